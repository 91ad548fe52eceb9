// The grid's side of the cell menu: what it captures when the menu opens and
// what each item does when chosen.

#include "foundation/CorvaneLog.h"
#include "ui/midistack/grid/MidiStackGridComponent.h"
#include "ui/widgets/helpers/RevealPath.h"

// Takes the cell and path by value, so the menu and its later result refer to what was there when
// it opened. Without a selection callback the id is 0, which buildCellMenu treats as no selection.
CellMenuContext MidiStackGridComponent::makeCellMenuContext (int row, int column) const
{
    CellMenuContext context;
    context.destroyed = getDestroyedFlag();
    context.row = row;
    context.column = column;
    context.selectedLibraryId = getSelectedBrowserFileId ? getSelectedBrowserFileId() : 0;
    context.cell = snapshot.cell (row, column);
    context.filePath = context.cell.filePath;
    return context;
}

// An action counts as available when its callback is set. The host is asked for a rating only if
// the cell is loaded, has a library id and can be rated; otherwise the rating stays 0.
CellMenuOptions MidiStackGridComponent::makeCellMenuOptions (const CellMenuContext& context) const
{
    CellMenuOptions menuOptions;
    menuOptions.canRevealInLibrary = onRevealInLibrary != nullptr;
    menuOptions.canRate = onSetFileRating != nullptr;
    menuOptions.canSendToVariations = onSendToVariations != nullptr;
    menuOptions.canSendToSplit = onSendToSplit != nullptr;
    menuOptions.canLoadSelection = getSelectedBrowserFileId != nullptr;
    menuOptions.keyShiftOn = host.getKeyShiftSettings().enabled;
    // Re-roll memory is keyed by position, not by file. Edits that replace or clear a cell must
    // therefore forget its entry, or the menu would offer to re-roll a file the memory does not
    // describe.
    menuOptions.canReroll = variations.rerollMemory.count ({ context.row, context.column }) != 0;
    if (context.cell.state == 1 && context.cell.dbId > 0 && menuOptions.canRate)
        menuOptions.currentRating = host.getFileRating (context.cell.dbId);
    return menuOptions;
}

void MidiStackGridComponent::showCellMenu (int row, int column, juce::Point<int> screenPosition)
{
    if (row < 0 || row > 3 || column < 0 || column > 3)
        return;
    auto context = makeCellMenuContext (row, column);
    auto menu = buildCellMenu (context, makeCellMenuOptions (context));
    juce::Component::SafePointer<MidiStackGridComponent> safe (this);
    // The menu returns at once and the callback runs later, so the context is captured by value.
    // The SafePointer turns null if the grid is deleted in between, and the choice is then
    // dropped.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (
                            { screenPosition.x, screenPosition.y, 1, 1 }),
                        [safe, context] (int id) {
                            if (auto* grid = safe.getComponent())
                                grid->handleCellMenuResult (context, id);
                        });
}

// Applies a chosen item; 0 means the menu was dismissed. File and rating actions use the captured
// path and id, so they concern the file the user saw, while stack edits address the row and column
// as they are now. Those that take a backup do so before calling the host, so that it is made
// before the edit.
void MidiStackGridComponent::handleCellMenuResult (const CellMenuContext& c, int id)
{
    if (id == 0 || c.destroyed == nullptr || c.destroyed->load())
        return;
    const juce::int64 dbId = c.cell.dbId;
    // Reads the grid's present snapshot rather than the captured cell, because the cell may have
    // been emptied while the menu was open.
    auto cellStillLoaded = [this, &c] { return snapshot.cell (c.row, c.column).state != 0; };

    switch (id)
    {
        case CellMenuId::revealInLibrary:
            if (onRevealInLibrary && dbId > 0)
                onRevealInLibrary (dbId);
            return;
        case CellMenuId::openInFileManager:
            // A revealFile callback, when set, replaces the platform's file manager.
            if (revealFile)
                revealFile (juce::File (c.filePath));
            else if (juce::File::isAbsolutePath (c.filePath))
                revealPathInFileManagerOrSay (c.filePath, this);
            return;
        case CellMenuId::copyPath:
            juce::SystemClipboard::copyTextToClipboard (c.cell.filePath);
            return;
        case CellMenuId::sendToVariations:
            // The file is tested again, since it may have disappeared after the menu enabled this
            // item.
            if (onSendToVariations && cellFileExists (c.filePath))
                onSendToVariations (juce::File (c.filePath));
            return;
        case CellMenuId::sendToSplit:
            if (onSendToSplit && cellFileExists (c.filePath))
                onSendToSplit (juce::File (c.filePath));
            return;
        case CellMenuId::reroll:
            rerollCell (c.row, c.column);
            return;
        case CellMenuId::keyShift:
            backupForUndo();
            // Inverts the setting captured at opening, so the result is the opposite of the tick
            // the user saw, even if the setting has changed since.
            host.setStackCellKeyShiftEnabled (c.row, c.column, ! c.cell.keyShiftEnabled);
            afterStackEdit();
            return;
        case CellMenuId::useWholeFile:
            if (cellStillLoaded())
                backupForUndo();
            // A region of 0.0 and 0.0 stands for the whole file; the menu offers this item only
            // for a loop length above zero.
            host.setStackCellLoopRegion (c.row, c.column, 0.0, 0.0);
            afterStackEdit();
            return;
        case CellMenuId::remove:
            if (cellStillLoaded())
                backupForUndo();
            host.clearStackCell (c.row, c.column);
            variations.forgetCell (c.row, c.column);
            afterStackEdit();
            return;
        case CellMenuId::clearColumn:
        {
            // One backup covers the whole column, and none is made if no cell in it has state 1.
            bool anyLoaded = false;
            for (int row = 0; row < 4; ++row)
                anyLoaded = anyLoaded || snapshot.cell (row, c.column).state == 1;
            if (anyLoaded)
                backupForUndo();
            host.clearStackColumn (c.column);
            for (int row = 0; row < 4; ++row)
                variations.forgetCell (row, c.column);
            afterStackEdit();
            return;
        }
        case CellMenuId::loadSelection:
        {
            // A choice made in the menu: it replaces a filled cell without asking.
            const auto selected = c.selectedLibraryId;
            // An id below 1 or a missing callback gives the pair (0, 0), so the file is loaded
            // without a loop region.
            const auto region = selected >= 1 && getFileLoopRegion ? getFileLoopRegion (selected)
                                                                   : std::pair<double, double> {};
            // The file argument stays empty and the library id names the file. A failed load keeps
            // the cell's re-roll memory, as its content was not replaced.
            if (host.loadFileIntoStackCell (c.row, c.column, juce::File(), selected, region.first, region.second))
                variations.forgetCell (c.row, c.column);
            afterStackEdit();
            return;
        }
        default:
            break;
    }
    // Ratings are a range of ids, so they are handled after the switch, which they leave through
    // default. Id 23 gives 23 - 20 = 3 stars and id 20 gives 0.
    if (id >= CellMenuId::noRating && id <= CellMenuId::noRating + 5 && onSetFileRating && dbId > 0)
        onSetFileRating (dbId, id - CellMenuId::noRating);
}
