/*
 * Decides by kind how an active collection is grouped, named and validated, and edits the active
 * list by those rules. toggle rests on two of them: collectionKey tells whether the clicked
 * collection is already active, exclusiveGroup which entry it has to replace. The switches must be
 * extended together, since a kind they don't list gets group -1, the key "static:all" and is
 * invalid, and a click on it empties the list.
 */
#include "ui/folders/scope/ActiveCollections.h"

#include <algorithm>

namespace ActiveCollections
{
int exclusiveGroup (const ActiveCollection& collection)
{
    switch (collection.kind)
    {
        case ActiveCollection::favorites:
        case ActiveCollection::unrated: return 0;
        case ActiveCollection::recent: return 1;
        case ActiveCollection::keyRoot: return 2;
        case ActiveCollection::tempoBucket: return 3;
        case ActiveCollection::genre: return 4;
        case ActiveCollection::flexible: return 5;
        default: return -1;
    }
}

// The prefix keeps the kinds apart: a genre called "recent" gives "genre:recent" and can't meet
// "static:recent".
juce::String collectionKey (const ActiveCollection& collection)
{
    switch (collection.kind)
    {
        case ActiveCollection::favorites: return "static:favorites";
        case ActiveCollection::recent: return "static:recent";
        case ActiveCollection::unrated: return "static:unrated";
        case ActiveCollection::keyRoot: return "key:" + collection.param;
        case ActiveCollection::tempoBucket: return "tempo:" + juce::String (collection.tempoIdx);
        // Genres are matched ignoring case, so "House" and "house" are one
        // collection with one count.
        case ActiveCollection::genre: return "genre:" + collection.param.toLowerCase();
        case ActiveCollection::flexible: return "flexible:" + collection.param;
        default: return "static:all";
    }
}

// Adding Unrated to [Favorites, genre House] gives [Unrated, genre House]; adding genre "house"
// next removes that entry, as the keys are equal. `collection` must not refer to an element of
// `active`, because the list is cleared before it is copied in.
void toggle (std::vector<ActiveCollection>& active, const ActiveCollection& collection, AddToActive add)
{
    const auto group = exclusiveGroup (collection);
    if (group >= 0 && add == AddToActive::yes)
    {
        const auto key = collectionKey (collection);
        const auto same = std::find_if (active.begin(), active.end(),
                                        [&key] (const ActiveCollection& c) { return collectionKey (c) == key; });
        if (same != active.end())
        {
            active.erase (same);
            return;
        }
        // The group is searched only after the key, or a second click would replace the collection
        // with itself instead of removing it. The first hit is enough, as a group has at most one
        // entry.
        const auto sameGroup = std::find_if (active.begin(), active.end(),
                                             [group] (const ActiveCollection& c) { return exclusiveGroup (c) == group; });
        if (sameGroup != active.end())
            *sameGroup = collection;   // in place: the primary stays first
        else
            active.push_back (collection);
        return;
    }

    // A plain click on a collection that is already active keeps it as the only one; it does not
    // switch it off.
    active.clear();
    if (group >= 0)
        active.push_back (collection);
}

bool isValid (const ActiveCollection& collection, const FindSmartCollection& find)
{
    switch (collection.kind)
    {
        case ActiveCollection::all:
        case ActiveCollection::favorites:
        case ActiveCollection::recent:
        case ActiveCollection::unrated: return true;
        case ActiveCollection::keyRoot:
        case ActiveCollection::genre: return collection.param.isNotEmpty();
        case ActiveCollection::tempoBucket: return collection.tempoIdx >= 0 && collection.tempoIdx < numTempoBuckets;
        // An empty `find` makes a smart collection invalid instead of throwing on the call.
        case ActiveCollection::flexible: return find && find (collection.param) != nullptr;
        default: return false;
    }
}

int keyRootMode (bool showMajor, bool showMinor)
{
    if (showMajor == showMinor)
        return 0;
    return showMajor ? 1 : 2;
}
} // namespace ActiveCollections
