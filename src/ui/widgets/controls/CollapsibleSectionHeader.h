#pragma once

// The header of a section a tool panel can fold away: a turning chevron, the
// upper-cased title and a small secondary text at the right (what the folded
// section holds, such as a file name). A press anywhere calls onToggle; the
// owner keeps the collapsed state and hands it back with setCollapsed, so the
// chevron always shows the owner's state. Message thread only.
//
//     header.setTitle (juce::translate ("Preview"));
//     header.onToggle = [this] { collapsed = ! collapsed; header.setCollapsed (collapsed, true); };

#include "ui/widgets/controls/AnimatedChevron.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class CollapsibleSectionHeader : public juce::Component
{
public:
    CollapsibleSectionHeader();
    ~CollapsibleSectionHeader() override;

    std::function<void()> onToggle;

    void setTitle (const juce::String& newTitle);
    const juce::String& getTitle() const noexcept { return title; }

    /** Drawn small and right-aligned; empty draws nothing. */
    void setSecondaryText (const juce::String& text);
    const juce::String& getSecondaryText() const noexcept { return secondaryText; }

    /** The chevron points down while open and turns (animated or at once). */
    void setCollapsed (bool shouldBeCollapsed, bool animate);
    bool isCollapsed() const noexcept { return collapsed; }

    const AnimatedChevron& getChevron() const noexcept { return chevron; }

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    AnimatedChevron chevron;
    juce::String title, secondaryText;
    bool collapsed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CollapsibleSectionHeader)
};
