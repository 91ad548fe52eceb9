#pragma once

// A square collapse button whose icon is a turning chevron (inspector, tool
// header). It never takes keyboard focus. Message thread only.

#include "ui/widgets/controls/AnimatedChevron.h"

class ChevronToggleButton : public juce::Button
{
public:
    explicit ChevronToggleButton (const juce::String& name, AnimatedChevron::Clock clock = {});

    /** Draws the accent border; set by the owner's layout. */
    bool active = false;

    void setOpen (bool open, bool animate) { chevron.setOpen (open, animate); }
    void startPulse() { chevron.startPulse(); }
    AnimatedChevron& getChevron() noexcept { return chevron; }

    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    AnimatedChevron chevron;
};
