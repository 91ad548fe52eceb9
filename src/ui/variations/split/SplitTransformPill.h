#pragma once

// The capsule switch at the right end of the Split tool's mode row. Segment 0,
// "Apply transforms", belongs to the Split tool alone; segments 1 to 3 mirror
// the program-wide Key Shift, Groove and Chord Fit switches. Clicking them
// only asks the owner (onTransformClicked); the owner answers with
// setTransformStates, so the pill never shows a state the settings do not
// hold. A header too narrow for all four shows only "Apply transforms"
// (setExpanded). Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class SplitTransformPill : public juce::Component, public juce::TooltipClient
{
public:
    /** The values are the segment indices. */
    enum class Transform { keyShift = 1, groove = 2, chordFit = 3 };

    SplitTransformPill();

    /** Stores the key-shift target text and the three switches; calls
        onLayoutChanged and repaints only when something differs. */
    void setTransformStates (const juce::String& keyTarget, bool keyShiftOn, bool grooveOn, bool chordFitOn,
                             bool noKeyWarning);

    /** measureChipRowWidth of this pill: the width it wants in either form. */
    int getNaturalWidth (bool expandedForm) const;

    bool isExpanded() const noexcept { return expanded; }
    void setExpanded (bool shouldExpand);

    bool isApplyOn() const noexcept { return applyOn; }
    void setApplyOn (bool on);

    juce::String getSegmentLabel (int index) const { return segments[(size_t) index].label; }
    bool isSegmentOn (int index) const { return segments[(size_t) index].on; }

    /** Index of the first shown segment whose right edge lies beyond x; -1 past the last. */
    int segmentAt (int x) const;
    /** The tooltip of a segment (-1 for none). */
    juce::String getTooltipForSegment (int index) const;

    std::function<void (bool)> onApplyChanged;
    std::function<void (Transform)> onTransformClicked;
    std::function<void()> onLayoutChanged;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    juce::String getTooltip() override;

private:
    struct Segment
    {
        juce::String label;
        bool on = false;
    };

    int numShown() const noexcept { return expanded ? 4 : 1; }
    int segmentWidth (int index, int extra) const;
    int extraPerSegment() const;
    void setHovered (int index);

    std::array<Segment, 4> segments;
    bool applyOn = true;
    bool expanded = true;
    bool noKeyWarning = false;
    int hoveredSegment = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SplitTransformPill)
};

/** Sum over the pill's first label (or all four when `all`) of the label's
    width in an 11 px plain font, truncated, + 16. */
int measureChipRowWidth (const SplitTransformPill& pill, bool all);
