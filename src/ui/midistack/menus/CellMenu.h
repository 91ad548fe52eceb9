#pragma once

// The context menu of a grid cell: the file actions of a loaded cell
// (reveal, copy path, send to Variations or Split, rating, re-roll of a
// generated cell, per-cell key shift, whole-file loop, remove) and the
// column actions every cell offers.
// The menu is built from a copy taken when it opens; the grid applies the
// chosen id (MidiStackGridComponent::handleCellMenuResult).

#include "foundation/userdata/MidiStackModel.h"
#include "ui/midistack/grid/GridWorkers.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace CellMenuId
{
enum : int
{
    remove = 1,
    clearColumn = 2,
    loadSelection = 3,
    revealInLibrary = 4,
    openInFileManager = 5,
    copyPath = 6,
    sendToVariations = 7,
    reroll = 8,
    sendToSplit = 9,
    keyShift = 10,
    useWholeFile = 11,
    noRating = 20   // 21..25: one to five stars
};
}

/** What the menu captured when it opened. */
struct CellMenuContext
{
    GridWorkers::Flag destroyed;
    int row = -1;
    int column = -1;
    juce::int64 selectedLibraryId = 0;
    MidiStack::Cell cell;
    juce::String filePath;
};

/** Which of the window's actions exist, and what the library and the stack say. */
struct CellMenuOptions
{
    bool canRevealInLibrary = false;
    bool canRate = false;
    bool canSendToVariations = false;
    bool canSendToSplit = false;
    bool canLoadSelection = false;
    bool canReroll = false;      // the grid remembers what made the cell
    bool keyShiftOn = false;     // the stack's global key shift
    int currentRating = 0;       // as the library stores it; limited to 0..5 here
};

/** The path names an existing file (not a folder); false for "" or a relative path. */
bool cellFileExists (const juce::String& path);

juce::PopupMenu buildCellMenu (const CellMenuContext& context, const CellMenuOptions& options);
