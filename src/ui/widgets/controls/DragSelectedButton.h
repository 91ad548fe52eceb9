#pragma once

// A StyledButton that also drags files out: a mouse drag of more than 5 px
// on the enabled button drags the files its owner names (the split and
// variation panels' results) into another program. Message thread only.

#include "ui/widgets/controls/StyledButton.h"

#include <functional>

class DragSelectedButton : public StyledButton
{
public:
    /** The files to drag; an empty list drags nothing. */
    std::function<juce::StringArray()> getFilesToDrag;

    /** Starts the external drag; replaceable so that tests need no real drag. */
    std::function<bool (const juce::StringArray&)> startExternalDrag;

    /** surface names the panel in the activity log: "variations" or "split". */
    DragSelectedButton (const juce::String& name, int buttonStyle, const juce::String& surface);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

private:
    juce::String surface;
    bool dragStarted = false;
};
