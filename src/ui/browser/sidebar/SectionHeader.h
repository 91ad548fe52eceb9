#pragma once

// The header of a sidebar section (Collections, Folders): a chevron that
// turns as the section opens, the upper-cased title, a count that counts up
// to its new value at the right, and an optional action button ("Genres").
// A press outside the visible action button calls onClick. Message thread only.

#include "ui/widgets/controls/AnimatedChevron.h"
#include "ui/browser/sidebar/CountUpDriver.h"
#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class SectionHeader : public juce::Component
{
public:
    using Clock = std::function<double()>;

    /** `clock` gives milliseconds (JUCE's millisecond counter by default). */
    explicit SectionHeader (Clock clock = {});

    juce::String title;
    juce::String summary;
    std::function<void()> onClick;
    StyledButton actionButton { "action", 2 };
    /** Pixels kept free at the right edge (for buttons laid over the header). */
    int rightReserve = 0;
    bool countAnimated = true;
    AnimatedChevron chevron;

    void setCount (int count, bool animate);
    int getShownCount() const noexcept { return counter.getShown(); }
    bool isCounting() const { return counter.isCounting(); }
    /** One step of the count (the 16 ms timer's callback). */
    void countStep() { counter.step(); }

    /** Whether the action button is visible and was left room beside the
        whole title. */
    bool isActionButtonShown() const { return actionButton.isVisible() && ! actionButton.getBounds().isEmpty(); }

    /** Where the title is drawn: it keeps its full width before the count
        and the action button get any room. */
    juce::Rectangle<int> getTitleArea() const;
    /** The upper-cased title's width in its font (0 without a title). */
    int titleWidth() const;

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override { chevron.setHovered (true); }
    void mouseExit (const juce::MouseEvent&) override { chevron.setHovered (false); }
    void mouseDown (const juce::MouseEvent&) override;

private:
    struct Areas
    {
        juce::Rectangle<int> title, summary;
    };
    Areas layOut() const;
    static juce::Font titleFont();

    CountUpDriver counter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionHeader)
};
