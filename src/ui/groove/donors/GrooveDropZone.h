#pragma once

// The box of the Groove panel that takes groove donors and shows the current
// one: MIDI or Ableton .agr files dragged from the file manager, files dragged
// from the program's own lists (a description with "paths" and "dbIds"), or
// a file chosen with "Browse...". With a donor it shows the donor's name and
// description, a clear button, its groove profile and the panel's Timing and
// Velocity knobs, and a click in its header folds it to one 40 px line.
//
// The zone only collects and displays: the panel imports, extracts and
// clears (through the callbacks) and writes donorName, donorDescription and
// collapsed, then repaints. The zone holds a donor exactly when donorName is
// not empty. Message thread only.

#include "ui/widgets/controls/AnimatedChevron.h"
#include "ui/widgets/controls/RotaryValueKnob.h"
#include "ui/widgets/controls/StyledButton.h"
#include "ui/widgets/painters/GrooveProfileStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class GrooveDropZone : public juce::Component,
                       public juce::SettableTooltipClient,
                       public juce::FileDragAndDropTarget,
                       public juce::DragAndDropTarget
{
public:
    /** The red "X" that unloads the donor. */
    class ClearDonorButton : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        std::function<void()> onClick;
        bool hovered = false;

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
    };

    GrooveDropZone();
    ~GrooveDropZone() override;

    /** A donor file and its library id (-1 when it is not a library item). */
    std::function<void (const juce::String& path, juce::int64 libraryId)> onFilesDropped;
    std::function<void()> onBrowse;
    std::function<void()> onClear;
    std::function<void()> onCollapseToggled;

    juce::String donorName;
    juce::String donorDescription;
    bool dragHover = false;
    bool collapsed = false;

    AnimatedChevron chevron;
    StyledButton browseButton;
    ClearDonorButton clearButton;
    GrooveProfileStrip profileStrip;
    RotaryValueKnob* timingKnob = nullptr;     // the panel's, not owned
    RotaryValueKnob* velocityKnob = nullptr;   // the panel's, not owned

    bool hasDonor() const noexcept { return donorName.isNotEmpty(); }

    /** max(96, the width of "Browse..." at 13 px + 28). */
    int browseButtonWidth() const;

    /** The text after the donor's name: its description, and while folded
        the Timing and Vel values too. */
    juce::String infoText() const;

    /** The "Drop / replace" badge, empty while folded or when too narrow. */
    juce::Rectangle<int> badgeBounds() const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

private:
    void setDragHover (bool hover);
    int reservedHeaderWidth() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrooveDropZone)
};
