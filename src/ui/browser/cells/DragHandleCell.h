#pragma once

// The drag handle of a file-table row (column 9): six dots. Moving the
// pointer more than 5 px from the press starts a drag of the row's file,
// once per press, by asking the model's onDragHandleDragged (which drags
// the selected files out); a row without a path, or whose file is gone or
// is a folder, never starts one. Message thread only.

#include "ui/browser/filelist/FileTableModel.h"

#include <functional>
#include <optional>

class FileTableModel::DragHandleCell : public juce::Component
{
public:
    /** A drag starts when the pointer is further than this from the press
        (whole pixels). */
    static constexpr int dragThreshold = 5;

    DragHandleCell();
    ~DragHandleCell() override;

    int rowIndex = -1;
    juce::int64 fileId = 0;
    juce::String filePath;
    /** A copy of the model's callback: row, the file's full path, id. */
    std::function<void (int, const juce::String&, juce::int64)> onDragHandleDragged;

    bool isHovered() const noexcept { return hovered; }
    bool isPressed() const noexcept { return pressed; }
    bool hasDragStarted() const noexcept { return dragStarted; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    /** The file to drag, or none when the path names no existing file. */
    std::optional<juce::File> fileToDrag() const;

    bool hovered = false;
    bool pressed = false;
    bool dragStarted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragHandleCell)
};
