#pragma once

// The pure rules of the result tabs: which tab a close activates, where a
// dragged tab lands, how a tab record turns into its saved form and back, and
// how a file-table column maps to the sort code of a BrowseQuery. The editor
// (CorvaneBrowseEditorTabs.cpp) applies them to its tabs; nothing here
// touches a component, the settings or the library.

#include "foundation/userdata/SavedBrowseTab.h"
#include "ui/browser/tabs/TabState.h"

#include <functional>
#include <optional>

namespace ResultTabs
{
/** The tab to switch to before the active tab at `closing` is closed: the
    one on its left, or tab 1 when the first tab closes. */
int tabToActivateBeforeClosing (int closing);

/** The active index once the tab at `removed` is gone (it is not the active
    one): one lower when the removed tab was on the active tab's left. */
int activeIndexAfterRemoving (int active, int removed);

/** Where a tab dragged from `from` to the insertion index `to` (0..numTabs)
    ends up; nothing when the move is invalid or changes nothing. */
std::optional<int> reorderDestination (int from, int to, int numTabs);

/** The BrowseQuery sort code of a file-table column: Key 1, Tempo 2, Bars 3,
    Rating 4, every other column 0 (file name). */
int sortCodeForColumn (int columnId);

/** The saved form of a tab: its primary collection by name (a tab without
    collections as "all"), its scope, search, sort (a Sim% sort outside a
    special list as Name ascending), filters as JSON and its special list.
    Selection, scroll row and caption are not saved. */
SavedBrowseTab toSavedTab (const TabState& tab);

/** What a saved tab restores into a new record. The collection is kept only
    when its kind is not "all" and `isValidCollection` accepts it; folder ids
    that `isWatchedFolder` rejects are dropped, and a tab whose folders all
    went loses its collection too. The tab's own "columnFilters" win; a tab
    saved without them takes `globalFilters`. */
void restoreSavedTab (const SavedBrowseTab& saved, TabState& tab,
                      const BrowseColumnFilters& globalFilters,
                      const std::function<bool (const ActiveCollection&)>& isValidCollection,
                      const std::function<bool (juce::int64 folderId)>& isWatchedFolder);
} // namespace ResultTabs
