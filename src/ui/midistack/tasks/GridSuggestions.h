#pragma once

// Library suggestions for the grid's cells, in two kinds:
// - similar files of one loaded cell: its re-roll button walks a list of
//   files like the one the cell held when the list was made (the first press
//   queries, the answer loads its first usable candidate at once);
// - column fill: a header click offers each empty cell of the column a
//   transient suggestion (a state 3 cell) with a list behind it that can be
//   cycled, accepted or rejected.
//
// Both lists come from the library on a worker thread with a connection of
// its own (read-only: a click never creates or migrates a library). This file
// holds the records, the worker bodies and the pure rules; the grid's side
// (which state changes when, the host calls, the log lines) is in
// GridSuggestionCommands.cpp. All state lives on the message thread; a
// worker sees only its copied request and the destroyed flag.

#include "library/database/CorvaneDatabase.h"
#include "ui/midistack/grid/StackGridSnapshot.h"

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

using SuggestionCandidates = std::vector<CorvaneDatabase::FileRecord>;

/** A cell's similar-file list. Idle (no list, not loading), querying
    (`loading`) or ready (`hasCandidates`): a press in the ready state loads,
    in the idle state queries, while querying does nothing. */
struct SimilarCandidateState
{
    SuggestionCandidates candidates;   // the last query's answer, at most 50
    /** The candidate loaded last; -1 while none of this list was loaded, so
        the first press after a query starts with the best candidate. */
    int index = -1;
    int generation = 0;                // a result of another generation is dropped
    bool loading = false;
    bool hasCandidates = false;
    juce::int64 sourceLibraryId = -1;  // the cell's file when the query started
    juce::String sourcePath;           // never loaded back from the list
};

/** The list behind a suggestion cell of a column fill. */
struct FillSuggestionState
{
    SuggestionCandidates candidates;
    int index = 0;                     // the candidate the cell shows
    bool active = false;
};

struct SimilarQueryRequest
{
    int row = 0, column = 0, generation = 0;
    juce::String role;
    int tempo = 0;
    juce::String key;
    juce::int64 sourceLibraryId = -1;
    juce::File library;
    std::vector<juce::int64> excludedIds;
};

struct SimilarQueryResult
{
    int row = 0, column = 0, generation = 0;
    bool libraryOpened = false;
    SuggestionCandidates candidates;
};

struct ColumnFillRequest
{
    int column = 0, generation = 0;
    juce::File library;
    std::array<bool, 4> needsFill {};
    std::array<juce::int64, 4> referenceIds { -1, -1, -1, -1 };
    int tempo = 0;
    juce::String key;
    std::vector<juce::int64> excludedIds;
};

struct ColumnFillResult
{
    int column = 0, generation = 0;
    bool libraryOpened = false;
    std::array<SuggestionCandidates, 4> rows;   // empty for a row not filled
};

/** Uniform draw in 0 .. bound-1. */
using FillPick = std::function<int (int bound)>;

/** "drums", "bass", "chord" or "melody" for rows 0..3; "" otherwise. */
juce::String suggestionRoleOfRow (int row);

/** What a column fill asks of the library, from the grid's stack copy (its
    column, generation and library are left to the caller):
    - tempo: the mean of the positive tempos of the column's loaded cells,
      halves up (120 and 125 give 123); without one, the set's tempo;
    - key: the key text most of those cells carry, ties to the first in byte
      order; without one, the set's key;
    - excluded: the library ids (above 0) of every loaded or suggested cell
      of the grid, in cell order;
    - per row: whether its cell is empty, and the id of its nearest loaded
      library cell, left first, then right (-1 for none). */
ColumnFillRequest buildColumnFillRequest (const StackGridSnapshot& snapshot, int column);

/** The ids (above 0) of every cell of the grid whatever its state: a similar
    query never offers a file the grid holds. */
std::vector<juce::int64> libraryIdsInGrid (const StackGridSnapshot& snapshot);

/** The next candidate a re-roll loads: positions (index + k) mod n for
    k = 1..n, skipping the list's source file, the ids `taken` (other loaded
    cells) and candidates whose path names no file. -1 when none is left. */
int nextUsableSimilar (const SimilarCandidateState& state, const std::vector<juce::int64>& taken);

/** The first candidate whose file name (exact, case-sensitive) none of the
    row's other files uses; 0 when all are taken. */
int firstFreeName (const SuggestionCandidates& candidates, const juce::StringArray& takenNames);

/** Moves the candidate at pick to the front, the others keeping their cyclic
    order (pick, pick + 1, ..., last, 0, ..., pick - 1). */
void rotateToPick (SuggestionCandidates& candidates, int pick);

/** The file name of a path ("" for a path that is not absolute). */
juce::String suggestionFileName (const juce::String& path);

/** What the processor shows for a candidate. */
StackCellSuggestion toCellSuggestion (const CorvaneDatabase::FileRecord& record);

/** The similar query: nothing when the grid is gone before it starts; a result
    without library when it cannot be opened; else the candidates. */
std::optional<SimilarQueryResult> runSimilarQuery (const SimilarQueryRequest& request, const std::atomic<bool>& destroyed);

/** The column fill: the rows that need a fill, in order, each with the fill
    up on. A row without reference and with two or more candidates starts at
    pick (min (count, 10)). Nothing when the grid goes before or between rows;
    a result without library when it cannot be opened. */
std::optional<ColumnFillResult> runColumnFill (const ColumnFillRequest& request, const std::atomic<bool>& destroyed,
                                               const FillPick& pick);

/** The workers' draw: a JUCE Random per thread, seeded at random on first use. */
int drawFillPick (int bound);
