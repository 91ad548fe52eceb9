/*
 * Exercises the pill's four segments, Apply and the three transforms, without a window: labels and
 * tooltips, layout notices, hit testing, mouse releases and painted colours. State goes in through
 * setters such as setTransformStates and setApplyOn and is read back through the matching getters,
 * the callbacks or the rendered pixels. Segment numbers tie the tests together: 0 is Apply, 1 to 3
 * are Key, Groove and Chord Fit, and -1 is no segment. The pill needs a size before segmentAt or
 * painting mean anything, so those tests call setSize first, usually from getNaturalWidth.
 */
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
    // A point on no segment falls back to Apply's tooltip, so the pill has a text wherever the
    // pointer is.
    EXPECT_EQ (pill.getTooltipForSegment (-1), applyTip);
    EXPECT_EQ (pill.getTooltipForSegment (1), "Click to switch Key Shift on or off everywhere.");
    EXPECT_EQ (pill.getTooltipForSegment (2), "Click to switch Groove on or off everywhere.");
    EXPECT_EQ (pill.getTooltipForSegment (3), "Click to switch Chord Fit on or off everywhere.");

    // The arguments are the key's name, the on states of Key, Groove and Chord Fit, and last the
    // warning that no key was detected. The warning only adds a sentence to segment 1's tooltip.
    pill.setTransformStates ({}, true, false, false, true);
    EXPECT_EQ (pill.getTooltipForSegment (1), "Click to switch Key Shift on or off everywhere. "
                                              "This file has no detected key, so Key Shift cannot change it.");
}

TEST (SplitTransformPill, SetTransformStatesReportsALayoutChangeOnlyWhenSomethingDiffers)
{
    SplitTransformPill pill;
    int layoutChanges = 0;
    pill.onLayoutChanged = [&] { ++layoutChanges; };

    pill.setTransformStates ("C maj", true, false, true, false);
    EXPECT_EQ (pill.getSegmentLabel (1), "Key C maj");
    EXPECT_TRUE (pill.isSegmentOn (1));
    EXPECT_FALSE (pill.isSegmentOn (2));
    EXPECT_TRUE (pill.isSegmentOn (3));
    // The key name and the states arrive in one call, so the owner is told once, not once for each
    // value.
    EXPECT_EQ (layoutChanges, 1);

    pill.setTransformStates ("C maj", true, false, true, false);
    EXPECT_EQ (layoutChanges, 1);
    pill.setTransformStates ("C maj", true, false, true, true);  // the warning alone counts
    EXPECT_EQ (layoutChanges, 2);
    // Without a key name the label shrinks back to "Key", which is a difference and so a third
    // report.
    pill.setTransformStates ({}, true, false, true, true);
    EXPECT_EQ (pill.getSegmentLabel (1), "Key");
    EXPECT_EQ (layoutChanges, 3);
}

TEST (SplitTransformPill, SegmentsShareTheSpareWidthAndHitTestingFollowsThem)
{
    SplitTransformPill pill;
    // The flag asks for the expanded width with all four segments; false gives the width of Apply
    // alone.
    const auto natural = pill.getNaturalWidth (true);
    EXPECT_GT (natural, pill.getNaturalWidth (false));

    pill.setSize (natural + 40, 18); // 10 px more per segment
    // Apply starts at x 0, so its right edge is its own natural width plus its 10 px share. That
    // edge is exclusive: the pixel at firstRight already belongs to segment 1.
    const auto firstRight = pill.getNaturalWidth (false) + 10;
    EXPECT_EQ (pill.segmentAt (0), 0);
    EXPECT_EQ (pill.segmentAt (firstRight - 1), 0);
    EXPECT_EQ (pill.segmentAt (firstRight), 1);
    EXPECT_EQ (pill.segmentAt (natural + 39), 3);
    EXPECT_EQ (pill.segmentAt (natural + 40), -1);

    // Collapsed, the pill has Apply only, which then reaches to the last pixel.
    pill.setExpanded (false);
    pill.setSize (pill.getNaturalWidth (false), 18);
    EXPECT_EQ (pill.segmentAt (pill.getWidth() - 1), 0);
    EXPECT_EQ (pill.segmentAt (pill.getWidth()), -1);
}

namespace
{
// Builds the event mouseUp receives, with separate press and release points and the drag flag set
// by hand. That lets a test put press and release on different segments and still call it a click.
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
    pill.setSize (pill.getNaturalWidth (true), 18);
    std::vector<bool> applied;
    std::vector<int> asked;
    pill.onApplyChanged = [&] (bool on) { applied.push_back (on); };
    pill.onTransformClicked = [&] (SplitTransformPill::Transform t) { asked.push_back ((int) t); };

    const auto firstWidth = pill.getNaturalWidth (false);
    // Label widths depend on the font, so the segment at this x is looked up rather than assumed.
    // The assertion after it stops the test if the point still falls on Apply, where the
    // expectations below would mean nothing.
    const auto inGroove = firstWidth + measureChipRowWidth (pill, true) / 4; // somewhere past segment 1
    const auto grooveIndex = pill.segmentAt (inGroove);
    ASSERT_GE (grooveIndex, 1);

    // Apply starts on, so one click reports false. The press point on the transform plays no part.
    pill.mouseUp (releaseAt (pill, inGroove, 2, false));        // pressed on a transform, released on Apply
    EXPECT_EQ (applied, std::vector<bool> { false });
    EXPECT_FALSE (pill.isApplyOn());

    pill.mouseUp (releaseAt (pill, 2, inGroove, false));        // pressed on Apply, released on a transform
    EXPECT_EQ (asked, std::vector<int> { grooveIndex });
    EXPECT_FALSE (pill.isSegmentOn (grooveIndex));               // the owner answers, not the pill

    pill.mouseUp (releaseAt (pill, 2, 2, true));                 // a drag is no click
    pill.mouseUp (releaseAt (pill, 2, pill.getWidth() + 5, false)); // past the last segment
    // Neither the drag nor the release beyond the right edge added an entry to either list.
    EXPECT_EQ (applied.size(), 1u);
    EXPECT_EQ (asked.size(), 1u);
}

namespace
{
/** The brightest pixel inside segment `index` of the painted pill, away from
    its outline and separators: the core of its label's letters. */
juce::Colour brightestIn (const juce::Image& image, const SplitTransformPill& pill, int index)
{
    // Starting from opaque black, the first pixel with any colour replaces it; later ones must
    // have a larger sum of red, green and blue.
    juce::Colour best (0xff000000);
    for (int x = 0; x < image.getWidth(); ++x)
    {
        // Requiring the same segment 2 px to either side drops the columns next to a boundary,
        // where a separator could outshine the letters.
        if (pill.segmentAt (x) != index || pill.segmentAt (x - 2) != index || pill.segmentAt (x + 2) != index)
            continue;
        for (int y = 3; y < image.getHeight() - 3; ++y)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getRed() + c.getGreen() + c.getBlue() > best.getRed() + best.getGreen() + best.getBlue())
                best = c;
        }
    }
    return best;
}
} // namespace

TEST (SplitTransformPill, LabelsShowWhetherEachTransformActsAndDimWhileApplyIsOff)
{
    SplitTransformPill pill;
    pill.setTransformStates ("Dmin", false, true, false, false); // key off, groove on, chord fit off
    pill.setSize (pill.getNaturalWidth (true), 18);
    const juce::Colour orange (0xffff8c00), grey (0xff8a8a8a), dark (0xff565656);
    // The dimmed orange is translucent: it shows over the pill's background.
    const auto dimmedOrange = juce::Colour (0xff141414).overlaidWith (juce::Colour (0x73ff8c00));
    // Each row lists the wanted label colours of segments 0 to 3. With Apply on, Apply and Groove
    // are orange and the two transforms that are off are grey. With Apply off each falls a step:
    // Apply to grey, the off transforms to dark, Groove to the dimmed orange, about 126, 74, 11
    // over the background.
    const struct { bool apply; juce::Colour labels[4]; } cases[] {
        { true, { orange, grey, orange, grey } },
        { false, { grey, dark, dimmedOrange, dark } },
    };
    for (const auto& c : cases)
    {
        pill.setApplyOn (c.apply);
        // A fresh, cleared image for each case keeps bright pixels of the previous one out of the
        // search.
        juce::Image image (juce::Image::ARGB, pill.getWidth(), pill.getHeight(), true);
        {
            // The inner scope ends the Graphics before any pixel is read, so its drawing into the
            // image is complete.
            juce::Graphics g (image);
            pill.paintEntireComponent (g, false);
        }
        for (int i = 0; i < 4; ++i)
        {
            // Letters a pixel thin never cover a pixel whole: a few steps darker.
            const auto shown = brightestIn (image, pill, i);
            const auto wanted = c.labels[i];
            EXPECT_NEAR (shown.getRed(), wanted.getRed(), 6) << "apply " << c.apply << " segment " << i;
            EXPECT_NEAR (shown.getGreen(), wanted.getGreen(), 6) << "apply " << c.apply << " segment " << i;
            EXPECT_NEAR (shown.getBlue(), wanted.getBlue(), 6) << "apply " << c.apply << " segment " << i;
        }
    }
}
