/*
 * Builds a cell's context menu purely from the captured context and options, without changing the
 * stack. Items that do not apply are either left out or shown disabled, and the chosen id is acted
 * on elsewhere, after the menu has closed.
 */
#include "ui/midistack/menus/CellMenu.h"

#include "ui/midistack/input/CellDragPayloads.h"

bool cellFileExists (const juce::String& path)
{
    // The path is checked before a juce::File is built from it, because JUCE's File expects an
    // absolute path and asserts on a relative one in debug builds.
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

juce::PopupMenu buildCellMenu (const CellMenuContext& c, const CellMenuOptions& options)
{
    juce::PopupMenu menu;
    if (c.cell.state == 1)
    {
        const bool exists = cellFileExists (c.filePath);
        menu.addItem (CellMenuId::revealInLibrary, TRANS ("Reveal in Library"), c.cell.dbId > 0);
        menu.addItem (CellMenuId::openInFileManager, TRANS ("Show in file manager"), exists);
        // Copying needs only a path, so it stays enabled when the file itself is gone, unlike the
        // items that depend on exists.
        menu.addItem (CellMenuId::copyPath, TRANS ("Copy path"), c.filePath.isNotEmpty());
        const bool midi = hasStackMidiExtension (c.filePath);
        if (midi && options.canSendToVariations)
            menu.addItem (CellMenuId::sendToVariations, TRANS ("Send to Variations..."), exists);
        if (midi && options.canSendToSplit)
            menu.addItem (CellMenuId::sendToSplit, TRANS ("Send to Split..."), exists);
        if (c.cell.dbId > 0 && options.canRate)
        {
            // A damaged library value (negative, or above five) still ticks one entry.
            const int rating = juce::jlimit (0, 5, options.currentRating);
            juce::PopupMenu stars;
            stars.addItem (CellMenuId::noRating, TRANS ("No rating"), true, rating == 0);
            // The id carries the rating: three stars is 20 + 3 = 23, and the handler subtracts
            // noRating again. Ids 20 to 25 must stay free of other items.
            for (int n = 1; n <= 5; ++n)
                stars.addItem (CellMenuId::noRating + n,
                               juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 ("\xe2\x98\x85")), n),
                               true, rating == n);
            menu.addSubMenu (TRANS ("Rating"), stars);
        }
        if (options.canReroll)
            menu.addItem (CellMenuId::reroll, TRANS ("Re-roll this variation"));
        menu.addSeparator();
        // Row 0 gets no key-shift item. While the stack's key shift is off the item is greyed, yet
        // its tick still shows the cell's own setting.
        if (c.row >= 1 && c.row <= 3)
            menu.addItem (CellMenuId::keyShift, TRANS ("Key Shift for this cell"), options.keyShiftOn,
                          c.cell.keyShiftEnabled);
        if (c.cell.loopLenBeats > 0.0)
            menu.addItem (CellMenuId::useWholeFile, TRANS ("Use whole file"));
        menu.addItem (CellMenuId::remove, TRANS ("Remove"));
    }
    // Outside the state test, so an empty cell offers it too.
    menu.addItem (CellMenuId::clearColumn, TRANS ("Clear column"));
    if (options.canLoadSelection && c.selectedLibraryId > 0)
        menu.addItem (CellMenuId::loadSelection, TRANS ("Load selection here"));
    return menu;
}
