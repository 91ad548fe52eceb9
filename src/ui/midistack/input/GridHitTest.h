#pragma once

// Which zone of the MidiStack grid a point lies in, tested in the order a
// press acts on them: each row header's zones (chord-fit anchor while chord
// fit is on, mute, solo, output target, instrument, channel, "+Var", and the
// clear-row button of a row that holds something), then the corner strip
// (clear-all only while a cell is loaded, auto-assign, follow button and
// arrow; the rest of the corner is the stop button), the column headers
// (fill button, then the launch strip; the gaps between them), and last the
// non-empty cells with the control under the point. Pure: presses, hover
// and the tooltips read the same answer, from the rectangles painting uses.

#include "ui/midistack/layout/RowHeaderLayout.h"
#include "ui/midistack/paint/GridPaintInputs.h"

enum class GridZone
{
    none,
    chordFitAnchor,
    mute,
    solo,
    outputTarget,     // `segment` names the segment; -1 between segments
    instrument,
    channel,
    addVariations,
    clearRow,
    clearAll,
    autoAssign,
    followButton,
    followMenuArrow,
    stop,             // the stop button and the corner between its buttons
    columnFill,
    columnLaunch,
    columnHeaderGap,
    cell              // a cell that is not empty; `part` is its control under the point
};

struct GridHit
{
    GridZone zone = GridZone::none;
    int row = -1;
    int column = -1;
    int segment = -1;
    OutputTargetKind target = OutputTargetKind::track;
    CellPart part = CellPart::none;
    bool inControlStrip = false;   // a loaded cell's bottom strip (octave steps, key shift, re-roll)
};

GridHit hitTestGrid (const GridPaintInputs& in, juce::Point<int> point);

/** The corner where the row headers meet the column headers. */
juce::Rectangle<int> gridCornerBounds (const GridLayout& layout);

/** The controls of a cell as painted: the key-shift toggle only on a loaded
    cell of rows 1..3 while the stack's key shift is on. */
CellControls paintedCellControls (const GridPaintInputs& in, int row, int column);
