/*
 * Decides from plain values, without touching the window, whether an empty result may be blamed on
 * the scope, and words the hint.
 */
#include "ui/browser/search/NoResultsHint.h"

namespace NoResultsHint
{
bool isScopeLimited (const std::vector<ActiveCollection>& collections, const FolderScope& folders)
{
    if (! folders.isEmpty())
        return true;
    // An empty collection list, or one holding only the all kind, falls through to false.
    for (const auto& collection : collections)
        if (collection.kind != ActiveCollection::all)
            return true;
    return false;
}

bool shouldShow (const State& s)
{
    return s.hasModel && s.modelEmpty && ! s.loading && s.searchText.isNotEmpty() && s.scopeLimited && ! s.specialListShown
        && ! s.scanning && s.listViewShown;
}

juce::String text (const juce::String& scopeCaption)
{
    return TRANS ("No results in {source}").replace ("{source}", scopeCaption) + "\n"
         + TRANS ("The search only covers the selected folder.");
}
} // namespace NoResultsHint
