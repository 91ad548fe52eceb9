#pragma once

// Generated variations in the MidiStack grid: "+Var" on a row header fills
// the row's other cells with variations of its own clips, and "Re-roll this
// variation" in a cell's menu makes the next variant of one generated cell.
//
// The grid keeps, per generated cell, what made it (`rerollMemory`), so a
// re-roll can run the same generator on the same source with the next seed.
// A copy of that memory is taken with every undo point of the grid and comes
// back with the undo, so the cells and the memory never disagree.
//
// Jobs run on the grid's counted workers with copies of everything they
// need. A row job captures its row's cancel flag when it starts; any later
// job of the row, a row or grid clear, an undo, a set change or the grid's
// end raises that flag, which stops the service before its next cell and
// makes the job's results already posted drop on arrival. Results are
// loaded on the message thread, one cell at a time, through the stack folder.
//
// Here: the records and the worker bodies (any thread, pure but for the
// generator). The grid's members that start jobs and apply their results
// are in GridVariationCommands.cpp.

#include "midistack/MidiStackVariationService.h"
#include "ui/midistack/grid/GridWorkers.h"
#include "ui/midistack/grid/StackGridSnapshot.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

/** What a generated cell was made from. */
struct RerollInfo
{
    juce::String sourcePath;    // the seed cell's file
    juce::String algorithmId;
    int variantIndex = -1;
    std::uint64_t seed = 0;     // of the generator run

    bool operator== (const RerollInfo& other) const
    {
        return sourcePath == other.sourcePath && algorithmId == other.algorithmId && variantIndex == other.variantIndex
               && seed == other.seed;
    }
};

/** (row, column) -> what made the cell, ordered by row then column. */
using RerollMemory = std::map<std::pair<int, int>, RerollInfo>;

/** What row fills and re-rolls keep between presses. Message thread. */
struct GridVariationState
{
    RerollMemory rerollMemory;
    /** Taken with every undo point, consumed by the undo. */
    std::optional<RerollMemory> rerollMemoryUndo;
    /** Fills started per row since the grid was made: the n-th fill of a
        row always gets the same seeds. */
    std::array<int, 4> rowGenerationRuns {};
    /** The column a full row is made from; -1 means column 0. */
    std::array<int, 4> rowSeedColumns { -1, -1, -1, -1 };
    /** "Don't ask again this session" in the "Overwrite Row" question. */
    bool skipRowOverwriteConfirm = false;

    void saveRerollMemoryForUndo() { rerollMemoryUndo = rerollMemory; }
    /** When a copy was taken, it becomes the memory and is used up. */
    void restoreRerollMemoryFromUndo();
    /** The row was cleared: its cells were not generated any more. */
    void forgetRow (int row);
    /** The cell was cleared or got a file the generator did not make. */
    void forgetCell (int row, int column) { rerollMemory.erase ({ row, column }); }
    /** A cell moved (swapping with the target) or was copied: what made it goes along. */
    void moveCell (std::pair<int, int> from, std::pair<int, int> to, bool copyOnly);
    /** The grid was cleared. */
    void forgetAll() { rerollMemory.clear(); }
    /** A set was loaded or created: the memory, its copy and the skip answer go. */
    void reset();
};

/** A cell as a job sees it when it starts. */
struct VariationCellValues
{
    bool occupied = false;          // state not 0
    juce::String path;
    int tempo = 0;
    juce::String key;
    double loopStartBeats = 0.0;    // the loop region, else (0, the cell's loop length)
    double loopLengthBeats = 0.0;
};

using VariationRowValues = std::array<VariationCellValues, 4>;

/** The row's four cells from the grid's stack copy; a row outside 0..3 reads as empty. */
VariationRowValues variationRowValues (const StackGridSnapshot& snapshot, int row);

/** One generated cell on its way to the message thread. */
struct VariationCellResult
{
    int row = -1;
    int column = -1;
    juce::String path;
    bool success = false;
    // What the loaded cell gets: the seed cell's for a row fill, the target
    // cell's own for a re-roll.
    int tempo = 0;
    juce::String key;
    double loopStartBeats = 0.0;
    double loopLengthBeats = 0.0;
    RerollInfo info;   // remembered for the cell once the result is applied
    /** The target cell's file when the job started ("" for an empty cell):
        a cell the user filled or changed meanwhile keeps what it got. */
    juce::String expectedPath;
};

/** A row fill, copied into its worker. */
struct RowVariationJob
{
    std::shared_ptr<MidiStackVariationService> service;
    MidiStackVariationService::Request plan;
    VariationRowValues values;
    GridWorkers::Flag cancel;   // the row's flag when the job started
};

/** A re-roll, copied into its worker: `info` already holds the new seed. */
struct RerollJob
{
    std::shared_ptr<StackVariationGenerator> generator;
    int row = -1;
    int column = -1;
    RerollInfo info;
    VariationCellValues target;
};

/** The message "+Var" asks before a full row is made again; the answer is
    (confirmed, "Don't ask again this session" ticked). May answer later. */
using OverwriteRowQuestion = std::function<void (std::function<void (bool confirmed, bool dontAskAgain)> answer)>;

/** Runs the plan through the service with the job's cancel flag; every cell
    the service reports goes to `deliver` (on this thread). Worker. */
void runRowVariations (const RowVariationJob& job, const std::function<void (VariationCellResult)>& deliver);

/** The cell result of one service report: the tempo, key and loop region of
    the item's seed column, and what made the cell. Nothing for a column the
    plan has no item for. */
std::optional<VariationCellResult> reportRowVariationCell (const RowVariationJob& job,
                                                           const MidiStackVariationService::CellResult& reported);

/** One variant of the remembered generator with the job's seed; generates
    even when the job is already cancelled (the result is dropped on
    arrival). Worker. */
VariationCellResult runReroll (const RerollJob& job);
