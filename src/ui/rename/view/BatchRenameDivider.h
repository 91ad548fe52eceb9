#pragma once

// The strip between the batch rename dialog's left column and its preview.
// It paints nothing; it reports the start of a drag and the horizontal
// distance from the press, and only while it (and every parent) is enabled,
// so a running rename cannot resize the column. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class BatchRenameDivider final : public juce::Component
{
public:
    BatchRenameDivider();
    ~BatchRenameDivider() override;

    std::function<void()> onDragStart;
    /** The distance from the press, rounded to whole pixels. */
    std::function<void (int dx)> onDrag;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void enablementChanged() override;

private:
    void updateCursor();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BatchRenameDivider)
};
