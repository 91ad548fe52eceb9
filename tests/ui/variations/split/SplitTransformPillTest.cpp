#include "ui/variations/split/SplitTransformPill.h"

#include <gtest/gtest.h>

TEST (SplitTransformPill, SegmentsStartWithTheirLabelsAndEachHasItsTooltip)
{
    SplitTransformPill pill;
    EXPECT_EQ (pill.getSegmentLabel (0), "Apply transforms");
    EXPECT_EQ (pill.getSegmentLabel (1), "Key");
    EXPECT_EQ (pill.getSegmentLabel (2), "Groove");
    EXPECT_EQ (pill.getSegmentLabel (3), "Chord Fit");
    EXPECT_TRUE (pill.isApplyOn());
    EXPECT_TRUE (pill.isExpanded());

    const juce::String applyTip = "When on, split parts play with Key Shift, Groove and Chord Fit. Drum parts keep their pitch.";
    EXPECT_EQ (pill.getTooltipForSegment (0), applyTip);
    EXPECT_EQ (pill.getTooltipForSegment (-1), applyTip);
    EXPECT_EQ (pill.getTooltipForSegment (1), "Click to switch Key Shift on or off everywhere.");
    EXPECT_EQ (pill.getTooltipForSegment (2), "Click to switch Groove on or off everywhere.");
    EXPECT_EQ (pill.getTooltipForSegment (3), "Click to switch Chord Fit on or off everywhere.");

    pill.setKeyState ({}, true, false, false, true);
    EXPECT_EQ (pill.getTooltipForSegment (1), "Click to switch Key Shift on or off everywhere. "
                                              "This file has no detected key, so Key Shift cannot change it.");
}

TEST (SplitTransformPill, SetKeyStateReportsALayoutChangeOnlyWhenSomethingDiffers)
{
    SplitTransformPill pill;
    int layoutChanges = 0;
    pill.onLayoutChanged = [&] { ++layoutChanges; };

    pill.setKeyState ("C maj", true, false, true, false);
    EXPECT_EQ (pill.getSegmentLabel (1), "Key C maj");
    EXPECT_TRUE (pill.isSegmentOn (1));
    EXPECT_FALSE (pill.isSegmentOn (2));
    EXPECT_TRUE (pill.isSegmentOn (3));
    EXPECT_EQ (layoutChanges, 1);

    pill.setKeyState ("C maj", true, false, true, false);
    EXPECT_EQ (layoutChanges, 1);
    pill.setKeyState ("C maj", true, false, true, true);  // the warning alone counts
    EXPECT_EQ (layoutChanges, 2);
    pill.setKeyState ({}, true, false, true, true);
    EXPECT_EQ (pill.getSegmentLabel (1), "Key");
    EXPECT_EQ (layoutChanges, 3);
}

TEST (SplitTransformPill, SegmentsShareTheSpareWidthAndHitTestingFollowsThem)
{
    SplitTransformPill pill;
    const auto natural = pill.getPreferredWidth (true);
    EXPECT_GT (natural, pill.getPreferredWidth (false));

    pill.setSize (natural + 40, 18); // 10 px more per segment
    const auto firstRight = pill.getPreferredWidth (false) + 10;
    EXPECT_EQ (pill.segmentAt (0), 0);
    EXPECT_EQ (pill.segmentAt (firstRight - 1), 0);
    EXPECT_EQ (pill.segmentAt (firstRight), 1);
    EXPECT_EQ (pill.segmentAt (natural + 39), 3);
    EXPECT_EQ (pill.segmentAt (natural + 40), -1);

    pill.setExpanded (false);
    pill.setSize (pill.getPreferredWidth (false), 18);
    EXPECT_EQ (pill.segmentAt (pill.getWidth() - 1), 0);
    EXPECT_EQ (pill.segmentAt (pill.getWidth()), -1);
}

namespace
{
juce::MouseEvent releaseAt (juce::Component& c, int pressX, int releaseX, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> release ((float) releaseX, 5.0f), press ((float) pressX, 5.0f);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), release, juce::ModifierKeys(),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, now, press, now, 1, dragged);
}
} // namespace

TEST (SplitTransformPill, AReleaseActsOnTheSegmentUnderItAndTransformSegmentsOnlyAsk)
{
    SplitTransformPill pill;
    pill.setSize (pill.getPreferredWidth (true), 18);
    std::vector<bool> applied;
    std::vector<int> asked;
    pill.onApplyToggled = [&] (bool on) { applied.push_back (on); };
    pill.onTransformClicked = [&] (SplitTransformPill::Transform t) { asked.push_back ((int) t); };

    const auto firstWidth = pill.getPreferredWidth (false);
    const auto inGroove = firstWidth + measureChipRowWidth (pill, true) / 4; // somewhere past segment 1
    const auto grooveIndex = pill.segmentAt (inGroove);
    ASSERT_GE (grooveIndex, 1);

    pill.mouseUp (releaseAt (pill, inGroove, 2, false));        // pressed on a transform, released on Apply
    EXPECT_EQ (applied, std::vector<bool> { false });
    EXPECT_FALSE (pill.isApplyOn());

    pill.mouseUp (releaseAt (pill, 2, inGroove, false));        // pressed on Apply, released on a transform
    EXPECT_EQ (asked, std::vector<int> { grooveIndex });
    EXPECT_FALSE (pill.isSegmentOn (grooveIndex));               // the owner answers, not the pill

    pill.mouseUp (releaseAt (pill, 2, 2, true));                 // a drag is no click
    pill.mouseUp (releaseAt (pill, 2, pill.getWidth() + 5, false)); // past the last segment
    EXPECT_EQ (applied.size(), 1u);
    EXPECT_EQ (asked.size(), 1u);
}
