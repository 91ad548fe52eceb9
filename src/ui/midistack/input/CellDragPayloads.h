#pragma once

// What the grid accepts when something is dragged onto it, and how it reads
// it. Pure functions; any thread.
//
// - A cell dragged inside the grid carries the text "midistack_cell:" + row +
//   "," + column (makeCellDragText).
// - Files dragged from the browser's panels carry an object with the arrays
//   "paths" and "dbIds" (in the same order).
// - Files dropped from the desktop count only with a MIDI extension.
//
// The numbers of a cell text are read leniently, as the C library's atoi
// would, so a text from an older build still parses; whether the cell they
// name exists is a separate question (isCellInGrid), asked before anything
// touches the 4 x 4 model.

#include <juce_core/juce_core.h>

struct StackCellRef
{
    int row = -1;
    int column = -1;

    bool operator== (const StackCellRef& other) const noexcept { return row == other.row && column == other.column; }
    bool operator!= (const StackCellRef& other) const noexcept { return ! operator== (other); }
};

/** "midistack_cell:<row>,<column>". */
juce::String makeCellDragText (int row, int column);

/** The (row, column) a cell drag text names; (-1, -1) when the text has no
    comma after the prefix (or no prefix). Each number is read like atoi:
    leading blanks, an optional sign, digits up to the first non-digit, 0
    when there is no digit, so "x,y" gives (0, 0). The result is NOT checked
    against the grid's size: see isCellInGrid. */
StackCellRef parseCellDragText (const juce::String& text);

/** Row and column both within 0..3. */
bool isCellInGrid (StackCellRef cell) noexcept;

/** A text description that begins with "midistack_cell:". */
bool isCellDragDescription (const juce::var& description);

/** An object description whose "paths" property is an array with at least one entry. */
bool hasDraggedPaths (const juce::var& description);

/** The file's extension, lower-cased, is ".mid", ".midi" or ".kar". The name
    is cut at the last '/' and, for paths written on Windows (set files keep
    them), at the last '\\' too, so a dot in a folder name never counts. */
bool hasStackMidiExtension (const juce::String& path);

/** The last component of a path written with '/' or '\\' separators. */
juce::String stackPathFileName (const juce::String& path);

//==============================================================================
// A cell dropped on a cell.

enum class CellDropAction
{
    none,
    swap,   // the two cells trade places
    copy    // the source is copied onto the target (Ctrl held)
};

struct CellDropDecision
{
    CellDropAction action = CellDropAction::none;
    StackCellRef source;
};

enum class CopyModifier
{
    notHeld,
    held
};

/** What a drop of `dragText` on `target` does. Nothing for a text that is not
    a cell text, for a drop on the source itself, or when either cell lies
    outside the grid; an out-of-grid source is refused with one log line
    ("Grid itemDropped at ..."), as it can only come from a forged or broken
    drag text. */
CellDropDecision decideCellDrop (const juce::String& dragText, StackCellRef target, CopyModifier copy);
