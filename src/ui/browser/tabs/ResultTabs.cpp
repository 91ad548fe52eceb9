/*
 * Works out tab positions and converts tab records, with no state kept between calls. A close
 * needs two of the rules in order: the neighbour to activate is chosen while the closing tab still
 * counts, and the active index is corrected once it has gone. Saving and restoring mirror each
 * other field by field, so a new field must be added to both or it is lost on the way. They are
 * not exact inverses: saving keeps one collection and may replace the sort, and restoring drops
 * what the caller's checks reject.
 */
#include "ui/browser/tabs/ResultTabs.h"

#include "ui/browser/listarea/BrowseTableColumns.h"

namespace ResultTabs
{
// Closing 3 gives 2 and closing 0 gives 1, so the caller needs a second tab.
int tabToActivateBeforeClosing (int closing) { return closing == 0 ? 1 : closing - 1; }

// With tab 3 active, removing 1 gives 2 and removing 5 leaves 3.
int activeIndexAfterRemoving (int active, int removed) { return removed < active ? active - 1 : active; }

std::optional<int> reorderDestination (int from, int to, int numTabs)
{
    // `to` may equal numTabs, the slot behind the last tab; `from` must name an existing tab.
    if (from < 0 || from >= numTabs || to < 0 || to > numTabs)
        return std::nullopt;
    // `to` counts the slots before the move: behind the dragged tab it is one
    // too far once the tab has left its place.
    const int destination = from < to ? to - 1 : to;
    // Both slots beside the dragged tab mean no move: from 1, slots 1 and 2 both give 1. Slot 4
    // gives 3, and from 3 to slot 1 gives 1.
    if (destination == from)
        return std::nullopt;
    return destination;
}

int sortCodeForColumn (int columnId)
{
    switch (columnId)
    {
        case BrowseTableColumns::key: return 1;
        case BrowseTableColumns::tempo: return 2;
        case BrowseTableColumns::bars: return 3;
        case BrowseTableColumns::rating: return 4;
        default: return 0;
    }
}

SavedBrowseTab toSavedTab (const TabState& tab)
{
    SavedBrowseTab saved;
    if (tab.activeCollections.empty())
    {
        saved.kind = ActiveCollection::kindName (ActiveCollection::all);
    }
    else
    {
        // Only the first collection is saved; further ones are lost.
        const auto& primary = tab.activeCollections.front();
        saved.kind = ActiveCollection::kindName (primary.kind);
        saved.param = primary.param;
        saved.tempoIdx = primary.tempoIdx;
    }
    saved.folderScope = tab.folderScope;
    saved.search = tab.search;
    saved.sortColumnId = tab.sortColumnId;
    saved.sortForwards = tab.sortForwards;
    // Sim% only sorts a special list; a plain list would come back unsortable.
    if (! tab.similarityActive && tab.sortColumnId == BrowseTableColumns::similarity)
    {
        saved.sortColumnId = BrowseTableColumns::name;
        saved.sortForwards = true;
    }
    saved.columnFilters = tab.columnFilters.toVar();
    saved.similarityActive = tab.similarityActive;
    saved.similarityIsRandomSet = tab.similarityIsRandomSet;
    saved.similarityPreserveOrder = tab.similarityPreserveOrder;
    saved.similaritySourceName = tab.similaritySourceName;
    saved.randomSetDrums = tab.randomSetDrums;
    saved.randomSetBass = tab.randomSetBass;
    saved.randomSetChords = tab.randomSetChords;
    saved.randomSetMelodies = tab.randomSetMelodies;
    saved.randomSetKey = tab.randomSetKey;
    saved.randomSetActive = tab.randomSetActive;
    saved.randomSetReferenceId = tab.randomSetReferenceId;
    saved.similarityResultIds = tab.similarityResultIds;
    // The pairs come in the hash map's arbitrary order; only similarityResultIds keeps an order.
    for (const auto& [id, score] : tab.similarityScores)
        saved.similarityScores.emplace_back (id, score);
    return saved;
}

void restoreSavedTab (const SavedBrowseTab& saved, TabState& tab,
                      const BrowseColumnFilters& globalFilters,
                      const std::function<bool (const ActiveCollection&)>& isValidCollection,
                      const std::function<bool (juce::int64 folderId)>& isWatchedFolder)
{
    ActiveCollection collection;
    collection.kind = ActiveCollection::kindFromName (saved.kind);
    collection.param = saved.param;
    collection.tempoIdx = saved.tempoIdx;
    tab.activeCollections.clear();
    // A missing check drops the collection, whereas a missing isWatchedFolder below keeps every
    // folder.
    if (collection.kind != ActiveCollection::all && isValidCollection && isValidCollection (collection))
        tab.activeCollections.push_back (collection);

    tab.folderScope.clear();
    for (auto id : saved.folderScope.folderIds)
        if (! isWatchedFolder || isWatchedFolder (id))
            tab.folderScope.addFolderId (id);
    // Path prefixes are taken over unchecked, so a scope with at least one of them does not count
    // as gone.
    for (const auto& path : saved.folderScope.pathPrefixes)
        tab.folderScope.addPathPrefix (path);
    // A tab limited to folders that are gone would otherwise widen to the
    // whole collection; it opens on all files instead.
    if (tab.folderScope.isEmpty() && ! saved.folderScope.isEmpty())
        tab.activeCollections.clear();

    tab.search = saved.search;
    tab.sortColumnId = saved.sortColumnId;
    tab.sortForwards = saved.sortForwards;
    // Only a missing value falls back to the global filters; a saved set with no filter active
    // stays as it is.
    tab.columnFilters = saved.columnFilters.isVoid() || saved.columnFilters.isUndefined()
                            ? globalFilters
                            : BrowseColumnFilters::fromVar (saved.columnFilters);
    tab.similarityActive = saved.similarityActive;
    tab.similarityIsRandomSet = saved.similarityIsRandomSet;
    tab.similarityPreserveOrder = saved.similarityPreserveOrder;
    tab.similaritySourceName = saved.similaritySourceName;
    tab.randomSetDrums = saved.randomSetDrums;
    tab.randomSetBass = saved.randomSetBass;
    tab.randomSetChords = saved.randomSetChords;
    tab.randomSetMelodies = saved.randomSetMelodies;
    tab.randomSetKey = saved.randomSetKey;
    tab.randomSetActive = saved.randomSetActive;
    tab.randomSetReferenceId = saved.randomSetReferenceId;
    tab.similarityResultIds = saved.similarityResultIds;
    // Cleared first, so no score of an earlier list survives; for a repeated id the last score
    // wins.
    tab.similarityScores.clear();
    for (const auto& [id, score] : saved.similarityScores)
        tab.similarityScores[id] = score;
}
} // namespace ResultTabs
