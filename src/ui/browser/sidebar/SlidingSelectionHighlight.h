#pragma once

// The accent bar behind the selected row of the collections list or the
// folder tree. Once placed it slides to a new row, 16 % of the remaining way
// per 16 ms step, and snaps when every edge is within 0.35 px. It takes no
// mouse clicks. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class SlidingSelectionHighlight : public juce::Component
{
public:
    SlidingSelectionHighlight();
    ~SlidingSelectionHighlight() override;

    /** Empty bounds hide the bar; the first move after that places it at once. */
    void moveTo (juce::Rectangle<int> rowBounds, bool animate);
    void hideHighlight();
    /** One slide step (the 16 ms timer's callback). */
    void slideStep();

    bool isSliding() const { return highlightTimer != nullptr && highlightTimer->isTimerRunning(); }
    bool isPlaced() const noexcept { return placed; }

    void paint (juce::Graphics&) override;

private:
    struct HighlightTimer : juce::Timer
    {
        explicit HighlightTimer (SlidingSelectionHighlight& h) : bar (h) {}
        void timerCallback() override { bar.slideStep(); }
        SlidingSelectionHighlight& bar;
    };

    void stop();

    std::unique_ptr<HighlightTimer> highlightTimer;
    juce::Rectangle<float> current, target;
    bool placed = false;
};
