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

    pill.setState ({}, true, false, false, true);
    EXPECT_EQ (pill.getTooltipForSegment (1), "Click to switch Key Shift on or off everywhere. "
                                              "This file has no detected key, so Key Shift cannot change it.");
}

TEST (SplitTransformPill, SetStateReportsALayoutChangeOnlyWhenSomethingDiffers)
{
    SplitTransformPill pill;
    int layoutChanges = 0;
    pill.onLayoutChanged = [&] { ++layoutChanges; };

    pill.setState ("C maj", true, false, true, false);
    EXPECT_EQ (pill.getSegmentLabel (1), "Key C maj");
    EXPECT_TRUE (pill.isSegmentOn (1));
    EXPECT_FALSE (pill.isSegmentOn (2));
    EXPECT_TRUE (pill.isSegmentOn (3));
    EXPECT_EQ (layoutChanges, 1);

    pill.setState ("C maj", true, false, true, false);
    EXPECT_EQ (layoutChanges, 1);
    pill.setState ("C maj", true, false, true, true);  // the warning alone counts
    EXPECT_EQ (layoutChanges, 2);
    pill.setState ({}, true, false, true, true);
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
