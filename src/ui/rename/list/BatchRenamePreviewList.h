#pragma once

// The before/after table of the batch rename dialog: per file a check box,
// the current name, an arrow, the new name and a remark with a small status
// icon, under a two-line header whose two column dividers can be dragged
// (double-click: back to automatic). Double-clicking a new name opens an
// inline editor; a committed change goes to the dialog, which makes it the
// file's typed name and hands new rows back. The list keeps no rename logic:
// it draws what it is given and reports clicks and edits. Message thread only.

#include "ui/rename/list/BatchRenamePreviewColumns.h"
#include "ui/rename/list/BatchRenamePreviewRow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class BatchRenamePreviewList final : public juce::Component, public juce::ListBoxModel
{
public:
    using Row = BatchRenamePreviewRow;
    using RowKind = BatchRenamePreviewRow::Kind;

    static constexpr int rowHeight = 28, headerHeight = 40, listInset = 8, minDraggedWidth = 60;

    BatchRenamePreviewList();
    ~BatchRenamePreviewList() override;

    std::function<void (int row)> onRowToggle;
    std::function<void (int row, const juce::String& newName)> onNameEdited;

    /** Replaces the rows; an open edit stays open. */
    void setRows (std::vector<Row> newRows);
    const std::vector<Row>& getRows() const noexcept { return rows; }

    /** Negative widths are automatic; limits apply when laid out. */
    void setColumnWidths (int oldWidth, int noteWidth);
    int getOldColumnWidth() const noexcept { return oldColumnWidth; }
    int getNoteColumnWidth() const noexcept { return noteColumnWidth; }

    /** Off while a run is under way or its outcome shows: an open edit is
        dropped without being reported. */
    void setEditable (bool shouldBeEditable);
    bool isEditable() const noexcept { return editable; }
    void showResultHeaders();

    void beginEdit (int row);
    void commitEdit (bool apply);
    int getEditingRow() const noexcept { return editingRow; }
    juce::TextEditor& getEditor() noexcept { return editor; }
    juce::ListBox& getListBox() noexcept { return listBox; }

    /** The columns of the header strip, in list coordinates. */
    BatchRenamePreviewColumns headerColumns() const;
    /** 0 none, 1 the new-name column's left edge, 2 the remarks column's. */
    int dividerAt (juce::Point<int> position) const;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& event) override;
    juce::String getTooltipForRow (int row) override;

private:
    BatchRenamePreviewColumns rowColumns (int width, int height) const;
    int visibleRowWidth() const;
    void setHover (int divider);
    void paintHeaderCell (juce::Graphics& g, juce::Rectangle<int> cell, juce::Colour colour, const juce::String& title,
                          const juce::String& subtitle);
    void columnsChanged();

    std::vector<Row> rows;
    juce::ListBox listBox;
    juce::TextEditor editor;
    int editingRow = -1;
    bool editable = true;
    bool resultHeaders = false;
    int oldColumnWidth = -1, noteColumnWidth = -1;
    int hoverDivider = 0, dragDivider = 0, dragStartWidth = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BatchRenamePreviewList)
};
