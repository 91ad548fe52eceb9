/*
 * Checks how a row header's rectangle is divided into controls, how the target control is split
 * into segments, and where the channel chip goes below them. The height decides which controls
 * fit, while the flags passed with it decide what the detail line shows and whether the chord fit
 * pill exists. The last two tests feed fixed rectangles to the helpers, and the segments from
 * splitTargetSegments serve as input to placeChannelChip.
 */
#include "ui/midistack/layout/RowHeaderLayout.h"

#include <gtest/gtest.h>

namespace row_header_layout_test
{
using R = juce::Rectangle<int>;

TEST (RowHeaderLayout, TheMiddleBandHoldsTheTargetControlAndFromHeight90ADetailLine)
{
    const int y0 = 100;
    const auto h80 = computeRowHeaderLayout ({ 8, y0, 178, 80 }, {});
    EXPECT_EQ (h80.lineHeight, 20);
    EXPECT_EQ (h80.title, R (22, y0 + 6, 160, 20));
    EXPECT_EQ (h80.mute, R (130, y0 + 6, 24, 20));
    EXPECT_EQ (h80.solo, R (158, y0 + 6, 24, 20));
    EXPECT_EQ (h80.addVariations, R (130, y0 + 54, 52, 20));
    EXPECT_EQ (h80.outputTarget, R (22, y0 + 27, 160, 18));
    // A detail line at y0 + 49 would have only 4 px before it came within 1 px of the
    // addVariations button at y0 + 54, so it is left out.
    EXPECT_TRUE (h80.rowDetail.isEmpty());
    EXPECT_TRUE (h80.channelLine.isEmpty());

    const auto h90 = computeRowHeaderLayout ({ 8, y0, 178, 90 }, {});
    EXPECT_EQ (h90.rowDetail, R (22, y0 + 49, 160, 14));
    EXPECT_EQ (h90.channelLine, h90.rowDetail);
    // The detail line grows with the header only up to 18 px; at height 90 it had 14.
    EXPECT_EQ (computeRowHeaderLayout ({ 8, y0, 178, 100 }, {}).rowDetail.getHeight(), 18);
}

TEST (RowHeaderLayout, TheDetailLineShowsWhatTheRowPlaysOn)
{
    const R header (8, 0, 178, 130);
    // With both the second and the third flag set, the second wins: the instrument dropdown takes
    // the line and the receiver status stays empty.
    const auto synth = computeRowHeaderLayout (header, { false, true, true });
    EXPECT_FALSE (synth.instrumentDropdown.isEmpty());
    EXPECT_TRUE (synth.receiverStatus.isEmpty());
    const auto receiver = computeRowHeaderLayout (header, { false, false, true });
    EXPECT_FALSE (receiver.receiverStatus.isEmpty());
    EXPECT_TRUE (receiver.channelLine.isEmpty());
    const auto track = computeRowHeaderLayout (header, {});
    EXPECT_FALSE (track.channelLine.isEmpty());
    EXPECT_TRUE (track.instrumentDropdown.isEmpty());
}

TEST (RowHeaderLayout, ALowHeaderDropsTargetDetailAndClearButton)
{
    const auto low = computeRowHeaderLayout ({ 8, 0, 178, 52 }, { true, false, false });
    EXPECT_TRUE (low.outputTarget.isEmpty());
    EXPECT_TRUE (low.rowDetail.isEmpty());
    EXPECT_TRUE (low.clearRow.isEmpty());
    EXPECT_FALSE (low.chordFitPill.isEmpty());

    // Tall enough: the clear button sits 6 px under the detail line.
    const auto tall = computeRowHeaderLayout ({ 8, 0, 178, 130 }, {});
    EXPECT_EQ (tall.clearRow, R (158, tall.rowDetail.getBottom() + 6, 18, 18));
    // At height 100 the clear button would span 73 to 91 and run into the addVariations button,
    // which starts at 100 - 26 = 74.
    EXPECT_TRUE (computeRowHeaderLayout ({ 8, 0, 178, 100 }, {}).clearRow.isEmpty());
    EXPECT_TRUE (computeRowHeaderLayout ({ 8, 0, 178, 130 }, {}).chordFitPill.isEmpty());
}

TEST (RowHeaderLayout, TargetSegmentsSplitTheControlByIntegerArithmetic)
{
    const R control (22, 27, 160, 18);
    const auto three = splitTargetSegments (control, true, true);
    ASSERT_EQ (three.size(), 3u);
    EXPECT_EQ (three[0].kind, OutputTargetKind::synth);
    EXPECT_EQ (three[1].kind, OutputTargetKind::track);
    EXPECT_EQ (three[2].kind, OutputTargetKind::receiver);
    EXPECT_EQ (three[0].bounds.getWidth(), 53);
    EXPECT_EQ (three[1].bounds.getWidth(), 53);
    // 160 / 3 is 53, so the last segment takes the leftover pixel and the control is covered up to
    // its right edge.
    EXPECT_EQ (three[2].bounds.getWidth(), 54);
    EXPECT_EQ (three[2].bounds.getRight(), control.getRight());

    const auto standalone = splitTargetSegments (control, false, false);
    ASSERT_EQ (standalone.size(), 1u);
    EXPECT_EQ (standalone[0].bounds, control);
    EXPECT_TRUE (splitTargetSegments ({}, true, true).empty());
}

TEST (RowHeaderLayout, TheChannelChipCentresUnderTrackAndStaysInItsLine)
{
    const R line (22, 49, 160, 14);
    const auto segments = splitTargetSegments ({ 22, 27, 160, 18 }, true, false); // Synth 22..102, Track 102..182
    // The chip is the text width plus 22, here 62, centred on Track's middle at 142. A text of 100
    // gives 122, which would end at 203, so it is pushed left to end at 182.
    EXPECT_EQ (placeChannelChip (line, segments, 40), R (142 - 31, 49, 62, 14));
    // Wide text: clamped to the line's right end.
    EXPECT_EQ (placeChannelChip (line, segments, 100), R (182 - 122, 49, 122, 14));
    // With no segments the chip centres on the line itself, at 22 + 80 = 102, and it never gets
    // wider than the line.
    EXPECT_EQ (placeChannelChip (line, {}, 40), R (102 - 31, 49, 62, 14));
    EXPECT_EQ (placeChannelChip (line, {}, 400), line);
}
} // namespace row_header_layout_test
