#pragma once

// The detail button of a loaded cell: hands the cell's notes to the window's
// large detail view, or, when the notes are not loaded yet, asks for them so
// that a second press can open the view. The grid supplies the cell's facts
// and three seams; nothing here knows the grid. Message thread.

#include "analysis/read/NotePattern.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

struct CellDetailCell
{
    int state = 0;               // 0 empty, 1 loaded, 2 persisted, 3 suggestion
    juce::String filePath;
    juce::int64 loopTicks = 0;   // the loop rounded to whole bars, 480 per quarter note; 0 unknown
};

struct CellDetailSeams
{
    /** The cell's pattern as the grid shows it (transformed, cut to its loop),
        or null while it is not loaded. */
    std::function<std::shared_ptr<const NotePattern> (int row, int column)> cellPattern;
    /** The window opens its detail view: pattern, path, name, row, column, beats. */
    std::function<void (const NotePattern&, const juce::String& path, const juce::String& name, int row, int column,
                        double beats)>
        openDetail;
    /** Asks the pattern cache for the file (its last write in ms since 1970, 0 unknown). */
    std::function<void (const juce::String& path, juce::int64 modifiedMs)> requestPattern;
};

enum class CellDetailOutcome
{
    ignored,          // out of range, not loaded, no path, no detail view, missing file
    opened,
    patternRequested
};

/** The file's name without its folder and its last extension, for paths
    written with '/' or '\\' ("C:\\Midi\\Groove.take.mid" -> "Groove.take"). */
juce::String cellDetailName (const juce::String& path);

/** Opens the detail view of the loaded cell at (row, column), or requests its
    pattern and logs "Grid Lupe: pattern pending, requested thumb row=...". */
CellDetailOutcome openCellDetail (int row, int column, const CellDetailCell& cell, const CellDetailSeams& seams);
