/*
 * Answers a press on a cell's detail button in stages, cheapest first. The cell's facts are
 * checked, then a pattern the grid already holds goes straight to the detail view, and only
 * without one is the disk asked about the file and the pattern requested. Nothing is remembered
 * between calls, so a later press runs through the same stages again.
 */
#include "ui/midistack/input/CellDetailRequest.h"

#include "foundation/CorvaneLog.h"
#include "ui/midistack/input/CellDragPayloads.h"

namespace
{
constexpr double detailTicksPerQuarter = 480.0;
}

juce::String cellDetailName (const juce::String& path)
{
    const auto name = stackPathFileName (path);
    const auto dot = name.lastIndexOfChar ('.');
    // Only the last dot cuts, so "a.b.mid" gives "a.b" and ".mid" gives an empty name.
    return dot < 0 ? name : name.substring (0, dot);
}

CellDetailOutcome openCellDetail (int row, int column, const CellDetailCell& cell, const CellDetailSeams& seams)
{
    if (row < 0 || row > 3 || column < 0 || column > 3 || ! seams.openDetail || cell.state != 1)
        return CellDetailOutcome::ignored;
    if (cell.filePath.isEmpty())
        return CellDetailOutcome::ignored;

    // An unset cellPattern counts as a pattern that is not loaded. The file's existence is not
    // checked on this branch.
    if (auto pattern = seams.cellPattern ? seams.cellPattern (row, column) : nullptr)
    {
        // 7680 ticks / 480 give 16 beats; with 0 ticks the pattern's own length stands in.
        const auto beats = cell.loopTicks > 0 ? (double) cell.loopTicks / detailTicksPerQuarter : pattern->lengthBeats;
        seams.openDetail (*pattern, cell.filePath, cellDetailName (cell.filePath), row, column, beats);
        return CellDetailOutcome::opened;
    }

    // A path from a set written on Windows names nothing here: it is missing.
    if (! juce::File::isAbsolutePath (cell.filePath))
        return CellDetailOutcome::ignored;
    const juce::File file (cell.filePath);
    if (! file.existsAsFile())
        return CellDetailOutcome::ignored;

    if (seams.requestPattern)
        seams.requestPattern (cell.filePath, file.getLastModificationTime().toMilliseconds());
    CorvaneLog::log ("Grid Lupe: pattern pending, requested thumb row=" + juce::String (row) + " col=" + juce::String (column));
    return CellDetailOutcome::patternRequested;
}
