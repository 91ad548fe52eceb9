// The grid's side of the library suggestions: the re-roll walk through a
// cell's similar files, the column fill and its suggestion cells, and the
// presses that reach them. Members of MidiStackGridComponent; the records,
// rules and worker bodies are in GridSuggestions.cpp.
//
// State per cell: `similarCandidateStates` (the re-roll list) and
// `fillSuggestions` (the list behind a suggestion cell, mirrored into
// view.fillSuggestionActive for painting); per column the fill generation
// and view.columnFillPending. A worker's answer is applied only while its
// generation is current: a reset, a clear or a newer request bumps it, and
// whatever abandons a running column fill also clears its pending mark (the
// answer that would have cleared it is dropped).

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "ui/midistack/grid/MidiStackGridComponent.h"

namespace
{
bool isGridCell (int row, int column) { return row >= 0 && row < 4 && column >= 0 && column < 4; }

// Cells are numbered row by row, so row 2, column 3 gives 2 * 4 + 3 = 11. The same number indexes
// snapshot.cells, similarCandidateStates, fillSuggestions and view.fillSuggestionActive, so the
// four must keep one order. There is no range check here; check row and column before the call.
size_t cellIndexOf (int row, int column) { return (size_t) (row * 4 + column); }

juce::String rowAndColumn (int row, int column)
{
    return "row=" + juce::String (row) + " col=" + juce::String (column);
}

// A text that is not an absolute path becomes the empty File, since juce::File asserts in debug
// builds when it is given a relative one.
juce::File fileAt (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

// Puts a cell back to idle. This also clears `loading`, so a new query may start while the old
// worker is still running.
void resetSimilarState (SimilarCandidateState& state)
{
    // The generation moves on, so an answer still on its way is dropped.
    const int generation = state.generation + 1;
    state = {};
    state.generation = generation;
}
} // namespace

//==============================================================================
void MidiStackGridComponent::loadNextSimilar (int row, int column)
{
    // One press of the re-roll. With a list it loads the next usable candidate; without one it
    // starts a query, and applySimilarResult calls back here once the list has at least one entry,
    // so the two cannot call each other endlessly.
    JUCE_ASSERT_MESSAGE_THREAD
    if (! isGridCell (row, column))
        return;
    const auto here = cellIndexOf (row, column);
    auto& state = similarCandidateStates[here];
    if (! state.hasCandidates || state.candidates.empty())
    {
        startSimilarQuery (row, column);
        return;
    }

    // Gathered anew on each press, because cells may have been loaded since the query excluded its
    // ids. The cell itself is left out: when its current candidate is the only usable one, the
    // walk comes round to it and loads it again.
    std::vector<juce::int64> taken;
    for (size_t i = 0; i < snapshot.cells.size(); ++i)
        if (i != here && snapshot.cells[i].state == 1 && snapshot.cells[i].dbId > 0)
            taken.push_back (snapshot.cells[i].dbId);
    // A negative answer leaves list and index as they are, so a later press searches the same list
    // again and starts no new query.
    const int next = nextUsableSimilar (state, taken);
    if (next < 0)
    {
        CorvaneLog::log ("Grid similar: no valid candidate " + rowAndColumn (row, column));
        return;
    }
    // Stored before the load, so a candidate the host does not load is still passed over and the
    // next press goes on to the one after it.
    state.index = next;
    CorvaneLog::log ("Grid similar: load " + rowAndColumn (row, column) + " index=" + juce::String (next));
    const auto& candidate = state.candidates[(size_t) next];
    if (host.loadFileIntoStackCell (row, column, fileAt (candidate.filePath), candidate.id, 0.0, 0.0))
        variations.forgetCell (row, column);
    refreshAndPruneSelection();
}

void MidiStackGridComponent::startSimilarQuery (int row, int column)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! isGridCell (row, column))
        return;
    // One query per cell at a time: presses made while one runs are ignored, not queued.
    auto& state = similarCandidateStates[cellIndexOf (row, column)];
    if (state.loading)
        return;
    // A query needs a loaded cell with something to compare: a library id or a positive tempo. A
    // file with dbId 0 and tempo 120 still qualifies, one with dbId 0 and tempo 0 does not.
    const auto& cell = snapshot.cell (row, column);
    if (cell.state != 1 || (cell.dbId <= 0 && cell.tempo <= 0))
        return;

    // Must come before the request copies the number below, or the answer would be taken for an
    // old one and `loading` would stay set.
    ++state.generation;
    state.loading = true;
    state.hasCandidates = false;
    state.sourceLibraryId = cell.dbId;
    // applySimilarResult compares this path with the cell's current one to tell whether the answer
    // still concerns the file it was asked for.
    state.sourcePath = cell.filePath;

    SimilarQueryRequest request;
    request.row = row;
    request.column = column;
    request.generation = state.generation;
    request.role = suggestionRoleOfRow (row);
    request.tempo = cell.tempo;
    request.key = cell.key;
    request.sourceLibraryId = cell.dbId;
    request.library = suggestionLibrary();
    request.excludedIds = libraryIdsInGrid (snapshot);
    // The worker owns its request and does not capture the grid; the grid is handed to the posted
    // function when that runs.
    startWorker ([request = std::move (request)] (const GridWorkers::Flag& destroyed, const PostToGrid& post) {
        auto result = runSimilarQuery (request, *destroyed);
        if (! result)
            return;
        // `mutable` lets the captured result be moved on; in a const closure the candidate list
        // would be copied.
        post ([result = std::move (*result)] (MidiStackGridComponent& grid) mutable {
            grid.applySimilarResult (std::move (result));
        });
    });
}

void MidiStackGridComponent::applySimilarResult (SimilarQueryResult result)
{
    const int row = result.row, column = result.column;
    if (! isGridCell (row, column))
        return;
    auto& state = similarCandidateStates[cellIndexOf (row, column)];
    // An old answer leaves `loading` alone, since the flag may by now belong to a newer query of
    // the same cell.
    if (result.generation != state.generation)
        return;
    state.loading = false;
    if (! result.libraryOpened)
    {
        // The cell is idle again: the next press asks once more.
        CorvaneLog::log ("Grid similar: library not opened " + rowAndColumn (row, column));
        return;
    }

    // The snapshot may date from before the query, so it is renewed before the paths are compared.
    // If they differ, hasCandidates is still false from the start of the query, and the next press
    // asks about the new file.
    refreshFromProcessor();
    const auto& cell = snapshot.cell (row, column);
    if (cell.state != 1 || cell.filePath != state.sourcePath)
        return;   // the cell holds another file now: the list is not about it

    state.candidates = std::move (result.candidates);
    state.index = -1;
    state.hasCandidates = ! state.candidates.empty();
    if (! state.hasCandidates)
    {
        CorvaneLog::log ("Grid similar: no candidates " + rowAndColumn (row, column));
        return;
    }
    CorvaneLog::log ("Grid similar: candidates " + rowAndColumn (row, column) + " count="
                     + juce::String ((int) state.candidates.size()));
    loadNextSimilar (row, column);
}

//==============================================================================
void MidiStackGridComponent::fillColumn (int column)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (column < 0 || column > 3)
        return;
    CorvaneLog::log ("Grid click: column-fill col=" + juce::String (column));
    // Which rows need a fill is decided from the snapshot, so it has to be current before the
    // request is built.
    refreshFromProcessor();

    auto request = buildColumnFillRequest (snapshot, column);
    // Counting up also retires a fill still running for this column; its answer will no longer
    // match.
    request.generation = ++columnFillGeneration[(size_t) column];
    request.library = suggestionLibrary();
    view.columnFillPending[(size_t) column] = true;
    repaintWholeGrid();

    // options.fillPick, when set, replaces the random draw and so decides where a list without a
    // reference file starts.
    FillPick pick = options.fillPick ? options.fillPick : FillPick (drawFillPick);
    startWorker ([request = std::move (request), pick = std::move (pick)] (const GridWorkers::Flag& destroyed,
                                                                          const PostToGrid& post) {
        auto result = runColumnFill (request, *destroyed, pick);
        if (! result)
            return;
        post ([result = std::move (*result)] (MidiStackGridComponent& grid) mutable {
            if (result.libraryOpened)
                grid.applyColumnFillResult (std::move (result));
            else
                grid.finishColumnFillWithoutConnection (result.column, result.generation);
        });
    });
}

void MidiStackGridComponent::applyColumnFillResult (ColumnFillResult result)
{
    const int column = result.column;
    if (column < 0 || column > 3 || result.generation != columnFillGeneration[(size_t) column])
        return;   // a newer fill or a clear owns the column
    view.columnFillPending[(size_t) column] = false;
    // Cells may have changed while the worker ran; the tests below need their present state.
    refreshFromProcessor();

    for (int row = 0; row < 4; ++row)
    {
        auto& list = result.rows[(size_t) row];
        if (list.empty() || snapshot.cell (row, column).state != 0)
            continue;   // nothing found, or the cell was filled meanwhile
        // File names of the row's other cells, loaded and suggested alike. Each turn reads only
        // its own row, so the snapshot need not be renewed after a suggestion is shown in an
        // earlier row.
        juce::StringArray namesInRow;
        for (int c = 0; c < 4; ++c)
            if (c != column && snapshot.cell (row, c).state != 0)
                namesInRow.add (suggestionFileName (snapshot.cell (row, c).filePath));

        const auto here = cellIndexOf (row, column);
        auto& entry = fillSuggestions[here];
        // Has to be worked out before the list is moved away on the next line. If the row already
        // shows kick1.mid and the list is kick1.mid, kick2.mid, the index is 1.
        entry.index = firstFreeName (list, namesInRow);
        entry.candidates = std::move (list);
        entry.active = true;
        view.fillSuggestionActive[here] = true;
        // The entry is marked active before the host has shown anything. If the cell does not
        // reach state 3, the refresh after the loop removes list and mark again.
        host.showStackCellSuggestion (row, column, toCellSuggestion (entry.candidates[(size_t) entry.index]));
    }
    refreshAndPruneSelection();
}

void MidiStackGridComponent::finishColumnFillWithoutConnection (int column, int generation)
{
    // A late failure must not take away the pending mark of a newer fill.
    if (column < 0 || column > 3 || generation != columnFillGeneration[(size_t) column])
        return;
    view.columnFillPending[(size_t) column] = false;
    repaintWholeGrid();
}

void MidiStackGridComponent::clearColumnFill (int column)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (column < 0 || column > 3)
        return;
    CorvaneLog::log ("Grid click: column-fill-clear col=" + juce::String (column));
    // Makes the answer of a fill still running stale, so it cannot put suggestions back into the
    // column just cleared.
    ++columnFillGeneration[(size_t) column];
    view.columnFillPending[(size_t) column] = false;
    for (int row = 0; row < 4; ++row)
    {
        const auto here = cellIndexOf (row, column);
        // Only a cell that still shows a suggestion is emptied; a loaded one stays.
        if (fillSuggestions[here].active && snapshot.cell (row, column).state == 3)
            host.clearStackCell (row, column);
        // Runs after the test above because it resets the `active` flag that test reads.
        resetFillSuggestion ((int) here);
    }
    refreshAndPruneSelection();
}

//==============================================================================
void MidiStackGridComponent::acceptSuggestion (int row, int column)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! isGridCell (row, column) || snapshot.cell (row, column).state != 3)
        return;
    CorvaneLog::log ("Grid suggestion: accept " + rowAndColumn (row, column));
    // A copy, not a reference into the snapshot, so the values given to the host hold even if the
    // snapshot is renewed during the call.
    const auto cell = snapshot.cell (row, column);
    resetFillSuggestion ((int) cellIndexOf (row, column));
    host.loadStackCellFromFile (row, column, fileAt (cell.filePath), cell.dbId, cell.tempo, cell.key, 0.0, 0.0);
    refreshAndPruneSelection();
}

void MidiStackGridComponent::cycleSuggestion (int row, int column)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! isGridCell (row, column))
        return;
    auto& entry = fillSuggestions[cellIndexOf (row, column)];
    if (! entry.active || entry.candidates.empty())
        return;
    // Wraps at the end: with three candidates, index 2 goes to 0. Names used elsewhere in the row
    // are not skipped here, so cycling reaches every candidate, and a list of one shows the same
    // file again.
    entry.index = (entry.index + 1) % (int) entry.candidates.size();
    CorvaneLog::log ("Grid suggestion: cycle " + rowAndColumn (row, column) + " index=" + juce::String (entry.index));
    host.showStackCellSuggestion (row, column, toCellSuggestion (entry.candidates[(size_t) entry.index]));
    refreshAndPruneSelection();
}

void MidiStackGridComponent::rejectSuggestion (int row, int column)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! isGridCell (row, column))
        return;
    CorvaneLog::log ("Grid suggestion: reject " + rowAndColumn (row, column));
    // The list goes whatever the cell holds now, but only a state 3 cell is emptied below, so a
    // file loaded in the meantime stays.
    resetFillSuggestion ((int) cellIndexOf (row, column));
    if (snapshot.cell (row, column).state == 3)
        host.clearStackCell (row, column);
    refreshAndPruneSelection();
}

//==============================================================================
bool MidiStackGridComponent::columnHasSuggestions (int column) const
{
    if (column < 0 || column > 3)
        return false;
    for (int row = 0; row < 4; ++row)
        if (fillSuggestions[cellIndexOf (row, column)].active)
            return true;
    return false;
}

bool MidiStackGridComponent::columnHasEmptyCell (int column) const
{
    // The column is tested inside the loop, so one outside 0..3 simply gives false.
    for (int row = 0; row < 4; ++row)
        if (isGridCell (row, column) && snapshot.cell (row, column).state == 0)
            return true;
    return false;
}

bool MidiStackGridComponent::columnHasLoadedCell (int column) const
{
    for (int row = 0; row < 4; ++row)
        if (isGridCell (row, column) && snapshot.cell (row, column).state == 1)
            return true;
    return false;
}

bool MidiStackGridComponent::cellHasContent (int row, int column) const
{
    return isGridCell (row, column) && snapshot.cell (row, column).state != 0;
}

const SimilarCandidateState& MidiStackGridComponent::getSimilarCandidateState (int row, int column) const
{
    // Static because a reference is returned: callers asking about a cell outside the grid get an
    // idle state that outlives the call.
    static const SimilarCandidateState none;
    return isGridCell (row, column) ? similarCandidateStates[cellIndexOf (row, column)] : none;
}

const FillSuggestionState& MidiStackGridComponent::getFillSuggestion (int row, int column) const
{
    static const FillSuggestionState none;
    return isGridCell (row, column) ? fillSuggestions[cellIndexOf (row, column)] : none;
}

//==============================================================================
void MidiStackGridComponent::refreshAndPruneSelection()
{
    // Comes first, as both cleanups below judge cells by the snapshot. Commands end with this
    // after their host calls.
    refreshFromProcessor();
    dropStaleSuggestions();
    pruneSelection();
    repaintWholeGrid();
}

bool MidiStackGridComponent::pruneSelection()
{
    auto& selected = view.selectedCells;
    const auto before = selected.size();
    for (auto it = selected.begin(); it != selected.end();)
    {
        const auto [r, c] = *it;
        // erase returns the following position, so the loop header does not advance; stepping on
        // from an erased iterator would be undefined. Suggestion cells stay selected, only empty
        // or impossible ones go.
        it = ! isGridCell (r, c) || snapshot.cell (r, c).state == 0 ? selected.erase (it) : std::next (it);
    }
    return selected.size() != before;
}

void MidiStackGridComponent::dropStaleSuggestions()
{
    // A suggestion the processor refused (its file is gone), or a cell that
    // was loaded or emptied some other way, keeps no list and no mark.
    for (size_t i = 0; i < fillSuggestions.size(); ++i)
        if (fillSuggestions[i].active && snapshot.cells[i].state != 3)
            resetFillSuggestion ((int) i);
}

void MidiStackGridComponent::resetFillSuggestion (int index)
{
    // List and painted mark are reset together, so a cell is not drawn as a suggestion without a
    // list behind it.
    fillSuggestions[(size_t) index] = {};
    view.fillSuggestionActive[(size_t) index] = false;
}

void MidiStackGridComponent::resetSuggestions()
{
    for (auto& state : similarCandidateStates)
        resetSimilarState (state);
    for (size_t i = 0; i < fillSuggestions.size(); ++i)
        resetFillSuggestion ((int) i);
    dropColumnFills();
}

void MidiStackGridComponent::resetRowSuggestions (int row)
{
    for (int column = 0; column < 4; ++column)
    {
        resetSimilarState (similarCandidateStates[cellIndexOf (row, column)]);
        resetFillSuggestion ((int) cellIndexOf (row, column));
    }
    // A fill running in any column may hold an answer for this row, so all four are dropped.
    // Suggestions already shown in other rows stay.
    dropColumnFills();
}

void MidiStackGridComponent::dropColumnFills()
{
    // Even columns with no fill running move on; that costs nothing, because generations are only
    // compared for equality.
    for (auto& generation : columnFillGeneration)
        ++generation;
    view.columnFillPending = {};
}

juce::File MidiStackGridComponent::suggestionLibrary() const
{
    return options.libraryFile != juce::File() ? options.libraryFile : getLibraryDatabaseFile (getAppDataRoot());
}

//==============================================================================
void MidiStackGridComponent::pressColumnFill (int column)
{
    // Suggestions win over empty cells: a column with both is cleared by the first press and
    // filled by the second. While a fill is running and nothing is shown yet, another press
    // replaces it with a new one.
    if (columnHasSuggestions (column))
        clearColumnFill (column);
    else if (columnHasEmptyCell (column))
        fillColumn (column);
    refreshFromProcessor();
}

void MidiStackGridComponent::pressSuggestionCell (const GridHit& hit)
{
    // The reject button, the centred next-suggestion circle, and anywhere else accepts.
    if (hit.part == CellPart::clear)
        rejectSuggestion (hit.row, hit.column);
    else if (hit.part == CellPart::reroll)
        cycleSuggestion (hit.row, hit.column);
    else
        acceptSuggestion (hit.row, hit.column);
}
