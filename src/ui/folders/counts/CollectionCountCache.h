#pragma once

// The file counts the Collections list shows beside its rows, kept by the
// collections' identity keys ("static:all", "tempo:1", "key:C", "genre:rock",
// "flexible:<id>") in three groups that go stale on their own:
//
// - static (All Files, Favorites, Recent, Unrated, the tempo ranges): when
//   the library changes, a file is edited (rating, batch update) or Recent
//   is cleared;
// - key+genre: when the library changes;
// - flexible (the enabled smart collections): when the library changes or
//   a smart collection's rules change; counted only while its group is
//   expanded.
//
// A group is valid at the stamp (change counter, generations, signature) it
// was counted at; computeNeeds compares that with the current stamp. A key
// whose group was dropped has no entry, and the list shows it as pending.
//
// Message thread only; pure (no database, no clock), so it is tested alone.

#include "library/database/LibraryStats.h"
#include "library/database/rules/FlexibleCollection.h"

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>

/** Which groups a refresh must count, and the stamp it counts at. */
struct CollectionCountNeeds
{
    bool staticGroup = false, keyGenreGroup = false, flexibleGroup = false;
    juce::int32 changeCounter = 0;          // the session registry's library change counter, 0 without one
    juce::int32 fileEditGeneration = 0;
    juce::int32 recentGeneration = 0;
    juce::String collectionsSignature;      // makeFlexibleCollectionsSignature of the enabled smart collections

    bool any() const noexcept { return staticGroup || keyGenreGroup || flexibleGroup; }
};

/** What a pass read for the static and key+genre groups. */
struct StaticAndKeyGenreCounts
{
    bool staticCounted = false, keyGenreCounted = false;
    bool keyGenreOk = true;                 // false: the key counts failed, nothing of the group applies
    LibraryStats stats;
    std::map<juce::String, KeyCounts> keyCounts;
    std::vector<std::pair<juce::String, juce::int32>> genreCounts;
    juce::int32 changeCounter = 0, fileEditGeneration = 0, recentGeneration = 0;
};

/** What a pass read for the smart collections. */
struct FlexibleCollectionCounts
{
    juce::StringArray ids;                  // the counted collections, in order
    std::map<juce::String, juce::int32> countsById;
    juce::int32 changeCounter = 0;
    juce::String collectionsSignature;
};

/** The counting signature of the enabled smart collections: ids, the flags
    and lists that decide membership; names, icons and colours are left out,
    so renaming or recolouring keeps the counts. */
juce::String makeFlexibleCollectionsSignature (const std::vector<FlexibleCollection>& collections);

class CollectionCountCache
{
public:
    enum class Group { staticGroup, keyGenre, flexible };

    /** The groups that are stale at `now` (its group flags are ignored). */
    CollectionCountNeeds computeNeeds (const CollectionCountNeeds& now, bool flexibleGroupExpanded) const;

    /** Marks each stale group of `needs` invalid and drops its entries. */
    void invalidate (const CollectionCountNeeds& needs);
    /** Drops every entry whose key begins with the prefix. */
    void dropByPrefix (const juce::String& prefix);
    /** Everything invalid and empty (counting switched off). */
    void clear();

    /** Applies a result that still matches `now`; true when its static part
        applied. The key+genre part applies only with keyGenreOk. */
    bool applyStaticAndKeyGenre (const StaticAndKeyGenreCounts& result, const CollectionCountNeeds& now,
                                 const juce::StringArray& enabledGenres, int keyMode);
    /** One smart collection's count while its pass runs; false when stale. */
    bool applyFlexibleCount (const juce::String& id, juce::int32 count, juce::int32 changeCounter,
                             const juce::String& signature, const CollectionCountNeeds& now);
    /** The whole flexible result; every counted collection gets an entry. */
    bool applyFlexibleCounts (const FlexibleCollectionCounts& result, const CollectionCountNeeds& now);

    /** Rewrites the "key:" entries for the By Key mode (0 all, 1 major, 2 minor). */
    void applyKeyMode (int keyMode);
    /** Rewrites the "genre:" entries for the enabled genres, matched with
        the case rule the genre filter uses, so a count equals what the
        genre's row lists. Only while the key+genre group is valid. */
    void applyGenreCounts (const juce::StringArray& enabledGenres);

    /** The entry under the key; none while it is being counted or unknown. */
    std::optional<int> find (const juce::String& key) const;
    /** One entry out (the Recent list was cleared). */
    void erase (const juce::String& key) { counts.erase (key); }
    bool isValid (Group group) const noexcept;
    const std::map<juce::String, int>& getEntries() const noexcept { return counts; }

    /** A running pass counted at `running` makes a request for `wanted`
        superfluous: same stamps for the groups it needs, and it counts them. */
    static bool isCoveredBy (const CollectionCountNeeds& running, const CollectionCountNeeds& wanted);

private:
    std::map<juce::String, int> counts;
    std::map<juce::String, KeyCounts> keyCountsByRoot;
    std::vector<std::pair<juce::String, juce::int32>> genreCounts;

    struct StaticState { bool valid = false; juce::int32 changeCounter = 0, fileEditGeneration = 0, recentGeneration = 0; };
    struct KeyGenreState { bool valid = false; juce::int32 changeCounter = 0; };
    struct FlexibleState { bool valid = false; juce::int32 changeCounter = 0; juce::String signature; };
    StaticState staticState;
    KeyGenreState keyGenreState;
    FlexibleState flexibleState;
};
