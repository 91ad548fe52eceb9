#pragma once

// The record of one result tab of the browser: its scope, search, sort,
// column filters, special list, selection, scroll row and caption, and, while
// the tab is not the active one, its parked table model and query engine.
//
// Always held by a std::shared_ptr (make one with TabState::create), so that
// results posted from the tab's query engine can find it by weak reference
// and drop themselves once the tab is gone or `closed` is set.
//
// While the tab is active the editor holds the live copy of every field from
// activeCollections to pendingSelectionRow (the record's `search` is the
// editor's searchText; randomSetActive and randomSetReferenceId live in the
// active table model) together with the model and the engine; the record's
// `model` and `engine` are then empty. A switch copies the live state back
// (storeEditorStateInTab) and parks the pair here again. The fields after
// `caption` live here whichever tab is active.
//
// Message thread only; only `closed` is read by other threads.

#include "foundation/userdata/ActiveCollection.h"
#include "foundation/userdata/FolderScope.h"
#include "library/database/rules/BrowseColumnFilters.h"
#include "library/database/CorvaneDatabase.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

class FileListQueryEngine;
class FileTableModel;

struct TabState
{
    /** A new record with the defaults below and a fresh, clear closed flag. */
    static std::shared_ptr<TabState> create();

    TabState();
    ~TabState();

    std::unique_ptr<FileTableModel> model;        // parked while inactive
    std::unique_ptr<FileListQueryEngine> engine;  // parked while inactive
    std::shared_ptr<std::atomic<bool>> closed = std::make_shared<std::atomic<bool>> (false);

    std::vector<ActiveCollection> activeCollections;   // the first is the primary one
    FolderScope folderScope;
    juce::String search;
    int sortColumnId = 2;      // Name
    bool sortForwards = true;
    BrowseColumnFilters columnFilters;

    // The special list (find similar or a random set) the tab shows instead of a query.
    bool similarityActive = false;
    bool similarityPreserveOrder = false;
    bool similarityIsRandomSet = false;
    std::vector<juce::int64> similarityResultIds;
    std::unordered_map<juce::int64, float> similarityScores;
    juce::String similaritySourceName;
    int randomSetDrums = 0, randomSetBass = 0, randomSetChords = 0, randomSetMelodies = 0;
    juce::String randomSetKey;
    bool randomSetActive = false;
    juce::int64 randomSetReferenceId = 0;

    juce::int64 selectedFileId = 0;
    juce::int64 pendingRevealId = 0;
    bool selectedByPlay = false;
    int pendingSelectionRow = -1;

    int scrollRow = 0;         // first visible row when the tab was left
    juce::String caption;

    // A pass that finds the library busy never shows the tab empty: the rows
    // on screen when the first of a run of refreshes began are kept here
    // until a result of a pass (provisional or final) arrives, however many
    // refreshes come meanwhile, and are put back while the library is busy.
    std::vector<CorvaneDatabase::BrowseRow> rowsBeforeRefresh;
    juce::int64 totalBeforeRefresh = 0;
    bool awaitingPassResult = false;        // rowsBeforeRefresh belong to the refresh in flight
    bool showingRowsBeforeRefresh = false;  // the model's loadedRows are those rows
    // Text typed with live search on that the timer had not searched yet when
    // the tab was left: searched once the tab is shown again.
    bool searchPending = false;
    // The tab was shown while a pass that an interrupt stopped had not ended:
    // it is refreshed once that pass ends.
    bool refreshWhenPassEnds = false;

    JUCE_DECLARE_NON_COPYABLE (TabState)
};
