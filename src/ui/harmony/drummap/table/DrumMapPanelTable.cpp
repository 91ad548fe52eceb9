// The drum-map table: the panel is its model. Columns, rows and their cells,
// sorting, the saved header layout, adding and deleting rows, one-shot note
// previews, and the hand-over of every edit to the processor.

#include "ui/harmony/drummap/DrumMapPanel.h"

#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "ui/harmony/drummap/table/DrumMapTableRules.h"
#include "ui/widgets/painters/PanelPainters.h"

namespace
{
// The header and row heights in pixels; rows of 24 px leave a 14 px step lane once paintCell has
// taken 5 px off above and below.
constexpr int drumTableHeaderHeight = 34;
constexpr int drumTableRowHeight = 24;
// How long the header must stay unchanged before its layout is saved. Each further change restarts
// the wait, so dragging a column edge ends in one save rather than one per mouse move.
constexpr int drumTableLayoutSaveDelayMs = 400;

bool isDrumNoteNumber (int note) noexcept { return note >= 0 && note <= 127; }

/** The existing cell component when it is of the wanted class; else it is
    deleted and a new one made. */
template <typename Cell>
Cell* reuseDrumCell (juce::Component* existing)
{
    // A null existing fails the cast and is harmless to delete, so a first-time cell takes the
    // same path as one of the wrong class. A reused cell still carries the text, tooltip and
    // callbacks of the row it last showed, so the caller has to set them all again.
    if (auto* cell = dynamic_cast<Cell*> (existing))
        return cell;
    delete existing;
    return new Cell();
}

// Names the editable text columns for the accessibility title of their editors; other ids give an
// empty string.
juce::String drumColumnTitle (int columnId)
{
    switch (columnId)
    {
        case DrumMapColumns::sourceName: return juce::translate ("Source Name");
        case DrumMapColumns::targetName: return juce::translate ("Target Name");
        case DrumMapColumns::comment: return juce::translate ("Comment");
        default: return {};
    }
}
} // namespace

void DrumMapPanel::setUpTable()
{
    using Flags = juce::TableHeaderComponent::ColumnPropertyFlags;
    // The default flags without resizable, for columns whose minimum and maximum widths are equal.
    // Sortable lets the header take such a column as its sort column, but sortDrumMapRows then
    // leaves the rows as they are.
    constexpr int fixedSortable = Flags::visible | Flags::draggable | Flags::appearsOnColumnMenu | Flags::sortable;
    auto& header = table.getHeader();

    header.addColumn ({}, DrumMapColumns::status, 24, 24, 24, Flags::visible | Flags::draggable | Flags::appearsOnColumnMenu, 0);
    header.addColumn (juce::translate ("Source Note"), DrumMapColumns::sourceNote, 120, 80, 200, Flags::defaultFlags);
    header.addColumn (juce::translate ("Source Name"), DrumMapColumns::sourceName, 150, 80, 300, Flags::defaultFlags);
    header.addColumn ({}, DrumMapColumns::targetPlay, 30, 30, 30, fixedSortable);
    header.addColumn (juce::translate ("Target Note"), DrumMapColumns::targetNote, 120, 80, 200, Flags::defaultFlags);
    header.addColumn (juce::translate ("Target Name"), DrumMapColumns::targetName, 150, 80, 300, Flags::defaultFlags);
    header.addColumn (juce::translate ("Sequencer View"), DrumMapColumns::sequencer, 250, 200, 400, Flags::defaultFlags);
    header.addColumn (juce::translate ("Drag"), DrumMapColumns::drag, 60, 60, 60, fixedSortable);
    header.addColumn (juce::translate ("Del"), DrumMapColumns::remove, 50, 50, 50, fixedSortable);
    header.addColumn (juce::translate ("Comment"), DrumMapColumns::comment, 200, 100, 400, Flags::defaultFlags);

    // Without stretching, the columns keep their own widths and may be wider than the panel, so
    // the table can scroll sideways.
    header.setStretchToFitActive (false);
    // This default sort stands when no layout is saved. A saved layout is restored after the
    // columns are added, since its entries are matched to existing columns by id, and it may
    // replace the order, widths, visibility and sort column.
    header.setSortColumnId (DrumMapColumns::sourceNote, true);
    if (const auto layout = BrowseSettings::getDrumMapTableLayout (settings); layout.isNotEmpty())
        header.restoreFromString (layout);
    // The header announces a new sort column asynchronously, so the rows are put in order here
    // directly instead of waiting for sortOrderChanged.
    applyHeaderSort();
    header.addListener (this);

    table.setHeaderHeight (drumTableHeaderHeight);
    table.setRowHeight (drumTableRowHeight);
    table.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff1a1a1a));
    table.setColour (juce::ListBox::outlineColourId, juce::Colour (0xff3a3a3a));
    table.setOutlineThickness (1);

    tableLookAndFeel.filterMarkersEnabled = false;
    tableLookAndFeel.headerBottomInset = 12; // the step strip lies there
    tableLookAndFeel.centredTitleColumns = { DrumMapColumns::drag, DrumMapColumns::remove };
    // The header keeps a plain pointer and does not own the look-and-feel: tableLookAndFeel has to
    // outlive the header or be detached from it first.
    header.setLookAndFeel (&tableLookAndFeel);

    table.getHorizontalScrollBar().addListener (this);
}

void DrumMapPanel::refreshTable()
{
    // updateContent asks for the row count again and refreshes the cell components, which renews
    // the row numbers their callbacks captured. Call this after rows or visibleRows changes.
    table.updateContent();
    table.repaint();
}

//==============================================================================
// Rows

int DrumMapPanel::getNumRows()
{
    // This count and rowIndexForDisplayRow have to follow the same toggle, or the table would ask
    // for display rows that map to nothing.
    return hideUnusedToggle.getToggleState() ? (int) visibleRows.size() : (int) rows.size();
}

// Turns a row on screen into an index into rows. With visibleRows {0, 2, 5}, display row 1 gives 2
// and display row 3 gives -1. While nothing is hidden the number comes back unchecked, so callers
// test the result against rows.size() themselves.
int DrumMapPanel::rowIndexForDisplayRow (int displayRow) const
{
    if (! hideUnusedToggle.getToggleState())
        return displayRow;
    if (displayRow < 0 || displayRow >= (int) visibleRows.size())
        return -1;
    return visibleRows[(size_t) displayRow];
}

// Runs whether or not unused rows are hidden, so switching the toggle needs just a table refresh.
// It must follow each change to the order, number or source notes of rows, because visibleRows
// holds positions, not rows.
void DrumMapPanel::rebuildVisibleRows()
{
    visibleRows = usedRowIndices (rows, usedSourceNotes);
}

void DrumMapPanel::setRows (std::vector<DrumMapRow> newRows)
{
    rows = std::move (newRows);
    rebuildVisibleRows();
    refreshTable();
}

void DrumMapPanel::setHideUnused (bool hide)
{
    // The toggle itself is the state that getNumRows reads, so it has to be right before the table
    // is refreshed below.
    if (hideUnusedToggle.getToggleState() != hide)
        hideUnusedToggle.setOn (hide, false);
    BrowseSettings::setDrumMapHideUnused (settings, hide);
    refreshTable();
}

//==============================================================================
// Painting

void DrumMapPanel::paintRowBackground (juce::Graphics& g, int rowNumber, int, int, bool rowIsSelected)
{
    // The selection colour is translucent (alpha 0x29, about 16 percent) and replaces the stripe,
    // so a selected row looks the same on odd and even rows.
    if (rowIsSelected)
        g.fillAll (juce::Colour (0x29ff8c00));
    else
        g.fillAll (juce::Colour (rowNumber % 2 != 0 ? 0xff141414 : 0xff242424));
}

// Paints the two columns that have no cell component; the rest are drawn by the components from
// refreshComponentForCell. The index is checked first because a repaint can still ask for a row
// that is gone.
void DrumMapPanel::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    const auto index = rowIndexForDisplayRow (rowNumber);
    if (index < 0 || index >= (int) rows.size())
        return;
    if (columnId == DrumMapColumns::sequencer)
    {
        // The lane is inset 4 px left and right and 5 px above and below: a 250 by 24 cell gives
        // 242 by 14. Cells too small for at least 1 px inside get an empty rectangle instead of a
        // negative size.
        const auto area = width < 9 || height < 11 ? juce::Rectangle<int>() : juce::Rectangle<int> (4, 5, width - 8, height - 10);
        paintStepLane (g, area, rows[(size_t) index].sourceNote);
    }
    else if (columnId == DrumMapColumns::remove)
    {
        g.setColour (juce::Colour (0xdbe04040));
        g.setFont (makeUiFont (11.0f, juce::Font::bold));
        g.drawText ("X", 0, 0, width, height, juce::Justification::centred, false);
    }
}

//==============================================================================
// Cell components

juce::Component* DrumMapPanel::refreshComponentForCell (int rowNumber, int columnId, bool, juce::Component* existing)
{
    const auto index = rowIndexForDisplayRow (rowNumber);
    // The step lane and the delete cross are painted, not components. For the cross this also
    // matters for input: a child component would take the click before it reached cellClicked.
    if (index < 0 || index >= (int) rows.size() || columnId == DrumMapColumns::sequencer || columnId == DrumMapColumns::remove)
    {
        delete existing;
        return nullptr;
    }
    const auto& row = rows[(size_t) index];
    // Callbacks that hold these two copies can find out that the panel is going or gone without
    // touching it. They test the flag first and use the pointer after that.
    juce::Component::SafePointer<DrumMapPanel> safe (this);
    const auto flag = destroyed;

    switch (columnId)
    {
        case DrumMapColumns::sourceNote:
        case DrumMapColumns::targetNote:
        {
            auto* button = reuseDrumCell<juce::TextButton> (existing);
            const bool sourceSide = columnId == DrumMapColumns::sourceNote;
            button->setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
            button->setColour (juce::TextButton::textColourOffId, juce::Colour (0xffffffff));
            button->setButtonText (drumMapNoteCellText (sourceSide ? row.sourceNote : row.targetNote));
            button->onClick = [this, button, rowNumber, sourceSide]
            {
                const auto screen = button->getScreenBounds();
                // The keyboard is anchored to a strip 1 px wide and as high as the button, at its
                // centre: a button at x 100 and 120 wide gives x 100 + 119 / 2 = 159.
                showNoteKeyboard (rowNumber, sourceSide, { screen.getX() + (screen.getWidth() - 1) / 2, screen.getY(), 1, screen.getHeight() });
            };
            return button;
        }
        case DrumMapColumns::sourceName:
        case DrumMapColumns::targetName:
        case DrumMapColumns::comment:
        {
            auto* editor = reuseDrumCell<juce::TextEditor> (existing);
            editor->setFont (makeUiFont (11.0f, juce::Font::plain));
            editor->setJustification (juce::Justification::centredLeft);
            editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
            editor->setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
            editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xffff8c00));
            // The spoken row number counts from one in the whole mapping, so with unused rows
            // hidden it can be higher than the row's place on screen.
            editor->setTitle (drumColumnTitle (columnId) + ", row " + juce::String (index + 1));
            const auto& text = columnId == DrumMapColumns::sourceName ? row.sourceInst
                               : columnId == DrumMapColumns::targetName ? row.targetInst
                                                                        : row.comment;
            // A refresh may come while the user is typing, and setting the text then would throw
            // away what has been typed. The notification is left out because this is not an edit.
            if (! editor->hasKeyboardFocus (true))
                editor->setText (text, juce::dontSendNotification);
            // A focused editor also loses its focus while the panel is being
            // destroyed: then there is nothing left to commit to.
            auto commit = [this, flag, editor, rowNumber, columnId]
            {
                if (! flag->load())
                    commitTextCell (*editor, rowNumber, columnId);
            };
            // Return and focus loss share one commit, so pressing Return and then leaving the
            // field stores the same text twice and applies the mapping twice.
            editor->onReturnKey = commit;
            editor->onFocusLost = commit;
            return editor;
        }
        case DrumMapColumns::targetPlay:
        {
            auto* button = reuseDrumCell<DrumMapTargetPlayButton> (existing);
            button->enabled = isDrumNoteNumber (row.targetNote);
            button->setTooltip (button->enabled ? juce::translate ("Click to play the target note")
                                                : juce::translate ("No target note"));
            // The note is looked up at the click, not captured, so the button plays the row's
            // current target. The captured index is rechecked because rows may have become
            // shorter.
            button->onClick = [safe, flag, index]
            {
                auto* panel = safe.getComponent();
                if (flag->load() || panel == nullptr || index >= (int) panel->rows.size())
                    return;
                panel->playOneShotNote (panel->rows[(size_t) index].targetNote);
            };
            return button;
        }
        case DrumMapColumns::status:
        {
            auto* dot = reuseDrumCell<StatusIndicatorComponent> (existing);
            // The colour is judged over all rows, hidden ones included: a visible row stays yellow
            // when the row sharing its target is hidden.
            dot->colour = drumMapStatusColour (rows, (size_t) index);
            dot->note = row.sourceNote;
            // The tooltip is derived from the colour just set, so the text and the dot cannot
            // disagree.
            const auto meaning = dot->colour == DrumMapStatusColours::unmapped ? juce::translate ("Red: target unmapped or out of range")
                                 : dot->colour == DrumMapStatusColours::sharedTarget
                                     ? juce::translate ("Yellow: multiple sources map to same target")
                                     : juce::translate ("Green: mapping valid");
            dot->setTooltip (juce::translate ("Click to play the source note") + "\n" + meaning);
            dot->onClick = [safe, flag] (int note)
            {
                if (flag->load())
                    return;
                if (auto* panel = safe.getComponent())
                    panel->playOneShotNote (note);
            };
            dot->repaint();
            return dot;
        }
        case DrumMapColumns::drag:
        {
            // A row whose source note the file does not play has nothing to drag out, so its cell
            // stays empty. A handle left from an earlier refresh is deleted here.
            if (usedSourceNotes.count (row.sourceNote) == 0)
            {
                delete existing;
                return nullptr;
            }
            auto* handle = reuseDrumCell<DragIconButton> (existing);
            handle->onDragStart = [safe, flag, index]
            {
                if (flag->load())
                    return;
                if (auto* panel = safe.getComponent())
                    panel->dragRowNotes (index);
            };
            return handle;
        }
        default:
            delete existing;
            return nullptr;
    }
}

void DrumMapPanel::cellClicked (int rowNumber, int columnId, const juce::MouseEvent&)
{
    if (columnId != DrumMapColumns::remove)
        return;
    const auto index = rowIndexForDisplayRow (rowNumber);
    if (index < 0 || index >= (int) rows.size())
        return;
    // Positions after the erased row move down by one, so visibleRows has to be rebuilt before the
    // table reads it. With {0, 2, 5}, deleting row 2 turns the old 5 into 4 and the rebuilt list
    // is {0, 4}.
    rows.erase (rows.begin() + index);
    rebuildVisibleRows();
    refreshTable();
    applyMappingToProcessor (true);
}

void DrumMapPanel::commitTextCell (juce::TextEditor& editor, int displayRow, int columnId)
{
    const auto index = rowIndexForDisplayRow (displayRow);
    if (index < 0 || index >= (int) rows.size())
        return;
    auto& row = rows[(size_t) index];
    const auto text = editor.getText().trim();
    // A reference into the row, so the assignment below changes the mapping itself. The text has
    // been trimmed, so a field of blanks is stored as empty.
    auto& field = columnId == DrumMapColumns::sourceName ? row.sourceInst
                  : columnId == DrumMapColumns::targetName ? row.targetInst
                                                           : row.comment;
    field = text;
    applyMappingToProcessor (true);
}

void DrumMapPanel::addRow()
{
    // A new row maps note 36 to itself under its General MIDI name and goes to the end, whatever
    // the sort order. While unused rows are hidden it shows only if the file plays note 36.
    const auto name = gmDrumNameForNote (36);
    rows.push_back ({ 36, name, 36, name, {} });
    rebuildVisibleRows();
    refreshTable();
    applyMappingToProcessor (true);
}

//==============================================================================
// Sorting and the header

void DrumMapPanel::sortOrderChanged (int newSortColumnId, bool isForwards)
{
    // Sorting reorders the mapping itself, not a view of it. That is why visibleRows is rebuilt
    // and the processor gets the rows again, except during construction.
    sortDrumMapRows (rows, newSortColumnId, isForwards);
    rebuildVisibleRows();
    if (! constructing)
        applyMappingToProcessor (true);
    refreshTable();
}

void DrumMapPanel::applyHeaderSort()
{
    auto& header = table.getHeader();
    const auto column = header.getSortColumnId();
    if (isSortableDrumMapColumn (column))
    {
        sortDrumMapRows (rows, column, header.isSortedForwards());
    }
    else
    {
        // A restored layout may name a column that cannot order rows, such as the drag column. The
        // header is then set to the source note too, so its arrow matches the order of the rows.
        header.setSortColumnId (DrumMapColumns::sourceNote, true);
        sortDrumMapRows (rows, DrumMapColumns::sourceNote, true);
    }
    rebuildVisibleRows();
}

bool DrumMapPanel::isHeader (juce::TableHeaderComponent* header) const
{
    return header == &table.getHeader();
}

void DrumMapPanel::tableColumnsChanged (juce::TableHeaderComponent* header)
{
    if (! isHeader (header))
        return;
    // startTimer on a running timer starts the delay afresh, which folds a run of changes into one
    // save. The strip column below is updated at once and also during construction.
    if (! constructing)
        startTimer (drumTableLayoutSaveDelayMs);
    updateStripColumn();
}

void DrumMapPanel::tableColumnsResized (juce::TableHeaderComponent* header)
{
    tableColumnsChanged (header);
}

void DrumMapPanel::tableSortOrderChanged (juce::TableHeaderComponent* header)
{
    if (isHeader (header) && ! constructing)
        startTimer (drumTableLayoutSaveDelayMs);
}

void DrumMapPanel::tableColumnDraggingChanged (juce::TableHeaderComponent* header, int)
{
    tableSortOrderChanged (header);
}

void DrumMapPanel::timerCallback()
{
    // The timer repeats until stopped, so without this the layout would be stored again every 400
    // ms.
    stopTimer();
    storeTableLayout();
}

void DrumMapPanel::storeTableLayout()
{
    BrowseSettings::setDrumMapTableLayout (settings, table.getHeader().toString());
}

//==============================================================================
// The processor and one-shot notes

void DrumMapPanel::applyMappingToProcessor (bool notify)
{
    // The settings are built afresh from the panel's state on each call, not read back and
    // patched, so rows is the source of the mapping. The host gets them before the preview refresh
    // and the callback, so both run with the new mapping in place. Pass notify as false to leave
    // out the callback.
    DrumMapSettings next;
    next.enabled = drumMapEnabled;
    next.octaveEquivalence = true;
    next.activeFile = activeMappingName;
    next.mapping = DrumMapProcessor::makeDrumMapData (rows);
    host.setDrumMapSettings (next);
    refreshPreview();
    if (notify && onMappingChanged)
        onMappingChanged();
}

void DrumMapPanel::playOneShotNote (int note)
{
    // An unmapped target is -1 and ends here, so callers may pass a row's note unchecked.
    if (! isDrumNoteNumber (note))
        return;
    host.resetSystemSynthScheduler();
    soundPreviewNote (note);
    CorvaneLog::log ("[DrumMapPreview] one-shot note=" + juce::String (note)
                     + " midiDeviceReady=" + juce::String (host.isPreviewDeviceReady() ? 1 : 0)
                     + " builtInSynthAvailable=" + juce::String (host.isBuiltInSynthAvailable() ? 1 : 0));
}
