#pragma once

// Transform thumbnails: the notes of rows 1-3 as key shift and chord fit make
// them sound, for the grid's cell pictures.
//
// The grid plans a pass on the message thread from its stack copy (which
// cells, with which key-shift parameters, whether chord fit bends them onto
// an anchor cell's chords), runs it on a worker, and applies the result only
// while the pass is still current. A text signature of everything a pass
// depends on decides when a new one is due, so unchanged refreshes read no
// file. The drum row is never transformed.
//
// Everything here but runTransformThumbPass is a pure function of the stack
// copy; runTransformThumbPass reads the cells' files and touches nothing else.

#include "analysis/harmony/KeyShiftParams.h"
#include "analysis/read/NotePattern.h"
#include "midistack/StackKeyFit.h"
#include "ui/midistack/grid/StackGridSnapshot.h"

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

/** One cell a pass transforms. */
struct TransformCellJob
{
    int row = 0;
    int column = 0;
    MidiStack::Cell cell;
    KeyShiftParams keyShift;
    bool chordFit = false;
};

/** Everything a pass needs, copied: it never reads the grid or the processor. */
struct TransformThumbJob
{
    int generation = 0;
    std::vector<TransformCellJob> cells;
    bool hasAnchor = false;
    CellRenderRequest anchor;   // row, cell and key-shift parameters of the anchor
    bool keyShiftOn = false;    // for the log line
    bool chordFitOn = false;
};

struct TransformThumbResult
{
    int generation = 0;
    int anchorRow = -1;
    bool chordsFound = false;
    bool keyShiftOn = false;
    bool chordFitOn = false;
    struct Cell
    {
        int row = 0;
        int column = 0;
        std::shared_ptr<const NotePattern> pattern;
    };
    std::vector<Cell> cells;
};

/** Key shift or chord fit is on in the copy. */
bool transformsActiveIn (const StackGridSnapshot& snapshot);

/** The cell whose chords rows 1 and 3 follow. While a column scene plays:
    the anchor row's cell of that column when set and not empty, else the
    column's Harmony cell, else its Melody cell. Otherwise the same order
    over each row's active cell. Not valid when none is occupied. */
CellRenderRequest findTransformAnchor (const StackGridSnapshot& snapshot);

/** "off" while neither transform is on; otherwise the anchor (with chord
    fit), the key-shift settings (with key shift), the pattern cache's
    generation and per cell its pattern key, key text and key-shift switch. */
juce::String computeTransformSignature (const StackGridSnapshot& snapshot, int patternCacheGeneration);

/** The pass for the copy, or nothing when no thread is needed (transforms
    off, or no cell to transform and no anchor to read). The anchor row and
    whether the row-header status is settled are reported either way. */
struct TransformPassPlan
{
    std::optional<TransformThumbJob> job;
    int anchorRow = -1;
    bool statusSettled = true;
};
TransformPassPlan planTransformThumbPass (const StackGridSnapshot& snapshot, int generation);

/** Runs a pass; nothing when a flag is raised before it ends (a cancelled
    or orphaned pass must not post). Any thread. */
std::optional<TransformThumbResult> runTransformThumbPass (const TransformThumbJob& job,
                                                           const std::atomic<bool>& destroyed,
                                                           const std::atomic<bool>& cancelled);
