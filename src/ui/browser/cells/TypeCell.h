#pragma once

// The Type cell of a file-table row (column 7): the file's types by their
// display names, read live from the model so that a type change shows
// without a refresh. Shift with the left button asks to edit the types of
// the row (press, then release) and leaves the selection alone; any other
// press and release pass on for row selection, the right button also asks
// for the row's menu. Message thread only.

#include "ui/browser/filelist/FileTableModel.h"

#include <functional>

class FileTableModel::TypeCell : public juce::Component
{
public:
    TypeCell();
    ~TypeCell() override;

    int rowIndex = -1;
    juce::int64 fileId = 0;
    /** The types as they were when the cell was last refreshed. */
    juce::String storedText;
    /** The types of the cell's row as the model holds them now. */
    std::function<juce::String()> typesNow;

    // Copies of the model's callbacks.
    std::function<void (int, juce::ModifierKeys, bool)> onCellSelectGesture;
    std::function<void (int, juce::Point<int>)> onRowContextMenu;
    std::function<void (int, juce::Rectangle<int>)> onTypeEditPressed;
    std::function<void()> onTypeEditReleased;

    /** What the cell shows: typesNow, or the stored text without it. */
    juce::String getShownText() const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TypeCell)
};
