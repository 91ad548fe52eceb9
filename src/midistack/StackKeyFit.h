#pragma once

// What key fit and chord fit do to one stack cell: the key-shift parameters
// a cell is rendered with, the summary the grid shows for it, and the chords
// of an anchor cell that the bass and melody rows are bent onto.
//
// The drum row is never transformed. Key fit shifts a cell from the key its
// file was analysed in (the cell's key text) to the target key of the
// processor's key-shift settings; chord fit applies only to rows 1 and 3 and
// never to the anchor row itself.
//
// Pure functions of their arguments: the processor copies its settings and
// cells under the stack lock and calls these on the copies. Any thread.

#include "analysis/harmony/KeyShiftParams.h"
#include "analysis/harmony/KeyShiftSettings.h"
#include "foundation/userdata/MidiStackModel.h"
#include "midistack/CellToSnapshot.h"

/** A cell chosen as chord anchor, with its key-shift parameters. */
struct CellRenderRequest
{
    bool valid = false;
    int row = -1;
    MidiStack::Cell cell;
    KeyShiftParams keyShift;
};

/** The grid's summary of what key fit does to one cell. */
struct CellKeyShiftInfo
{
    enum Status
    {
        drumRow = 0,          // key fit never applies
        nothingToShow = 1,    // key shift off, cell not loaded, or no such cell
        shifted = 2,
        unchanged = 3,        // the settings leave this clip as it is
        keyUnreadable = 4,    // transposing, but the cell's key text does not parse
        notUsable = 5,        // the parameters cannot work for this cell
        cellSwitchedOff = 6
    };

    int status = nothingToShow;
    juce::String sourceKey;
    juce::String targetKey;
};

/** The key-shift parameters of a cell in a row: inactive unless the settings
    are on, the row is not the drum row and the cell allows key shift. Only
    the algorithm "quantize" quantises; anything else transposes, from the
    root of the cell's key text. */
KeyShiftParams keyShiftParamsForCell (const KeyShiftSettings& settings, int row, const MidiStack::Cell& cell);

/** The summary for the cell at (row, column of the caller); a row outside
    0..3 gives nothingToShow. */
CellKeyShiftInfo resolveCellKeyShift (const KeyShiftSettings& settings, int row, const MidiStack::Cell& cell);

/** The chords of an anchor cell at 480 ticks per quarter, taken after its
    own key shift so they are in the key the other rows are shifted to.
    Enabled only when chords were found and some chord holds more than one
    pitch class. Reads the cell's file. */
StackChordFitContext anchorChordFitForCell (const CellRenderRequest& anchor);

/** The chord fit a row gets from an anchor: only rows 1 and 3 that are not
    the anchor row, and only when the anchor has chords. */
StackChordFitContext chordFitContextFromAnchor (int row, const StackChordFitContext& anchor);
