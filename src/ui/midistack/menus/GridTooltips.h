#pragma once

// The tooltip texts of the grid's zones: one text per zone under the
// pointer (GridHit), read from the stack copy and the last transform pass.
// Pure; the grid's getTooltip passes what it holds.

#include "ui/midistack/grid/StackGridSnapshot.h"
#include "ui/midistack/input/GridHitTest.h"

#include <functional>

/** Notes a cell can play; a file holding more gets a tooltip saying so. */
inline constexpr int maxStackCellNotes = 4096;

struct GridTooltipState
{
    explicit GridTooltipState (const StackGridSnapshot& s) : snapshot (s) {}

    const StackGridSnapshot& snapshot;
    int anchorRow = -1;                 // of the last transform pass
    bool anchorChordsFound = false;
    bool transformStatusSettled = true;
    std::array<bool, 16> suggestionPending {};
    std::function<juce::String()> followStatusText;
    std::function<juce::String (int row)> rowTargetLabel;
};

/** The key-shift line of a cell ("" for the codes that show none). */
juce::String cellKeyShiftStatusText (const CellKeyShiftInfo& info);

juce::String gridTooltip (const GridHit& hit, const GridTooltipState& state);
