// The panel's section header and the two paint-only parts: which clicks the
// header answers, the play button's tooltip, and clicks falling through the
// parameter strip and the AI badge.

#include "ui/variations/cards/VariationPanelParts.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Builds the release that ends a drag. The press lies at down and the release at up, both carry
// the same time, and the final true marks the mouse as dragged, so the movement alone sets this
// event apart from a click.
juce::MouseEvent releaseAfterDrag (juce::Component& c, juce::Point<float> down, juce::Point<float> up)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), up, juce::ModifierKeys(),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, now, down, now, 1, true);
}
}

TEST (LocalHeader, AClickTogglesButADragDoesNot)
{
    LocalHeader header (LocalHeader::PlayButton::no);
    header.setSize (300, 24);
    int clicks = 0;
    header.onHeaderClicked = [&] { ++clicks; };

    // Press and release at the same point count as one click.
    widget_test::MouseGesture click { header, { 40.0f, 12.0f } };
    click.press();
    click.releaseAt ({ 40.0f, 12.0f });
    EXPECT_EQ (clicks, 1);

    // The handlers are called directly here, so the release can carry a press point 50 px to its
    // left.
    header.mouseDown (widget_test::mouseAt (header, { 40.0f, 12.0f }));
    header.mouseUp (releaseAfterDrag (header, { 40.0f, 12.0f }, { 90.0f, 12.0f }));
    EXPECT_EQ (clicks, 1) << "a drag across the header is not a click";
}

TEST (LocalHeader, PlayButtonCallsItsOwnCallbackAndNamesTheNextAction)
{
    LocalHeader plain (LocalHeader::PlayButton::no);
    EXPECT_FALSE (plain.getPlayButton().isVisible());

    LocalHeader header (LocalHeader::PlayButton::yes);
    header.setSize (300, 24);
    auto& play = header.getPlayButton();
    ASSERT_TRUE (play.isVisible());
    // In a 300 x 24 header a 26 px button with a 2 px margin starts at 300 - 2 - 26 = 272 and is
    // 24 - 4 = 20 high.
    EXPECT_EQ (play.getBounds(), juce::Rectangle<int> (272, 2, 26, 20)) << "the play button sits at the right end";

    int plays = 0, headerClicks = 0;
    header.onPlayClicked = [&] { ++plays; };
    header.onHeaderClicked = [&] { ++headerClicks; };
    // triggerClick only posts the click, so the count changes once messages have been pumped. By
    // then a click leaking into the header's own callback would show in headerClicks.
    play.triggerClick();
    ASSERT_TRUE (widget_test::pumpUntil ([&] { return plays == 1; }));
    EXPECT_EQ (headerClicks, 0);

    EXPECT_EQ (play.getTooltip(), "Play");
    header.setPlaying (true);
    EXPECT_EQ (play.getTooltip(), "Stop");
    EXPECT_TRUE (play.isPlaying());
    header.setPlaying (false);
    EXPECT_EQ (play.getTooltip(), "Play");
    EXPECT_FALSE (play.isPlaying());
}

TEST (VariationPanelParts, StripAndBadgeLetClicksThroughToWhatLiesBelow)
{
    juce::Component parent, below, onStrip;
    ParamStripComponent strip;
    AiBadgeComponent badge;
    parent.setSize (200, 100);
    // getComponentAt finds nothing in an invisible component, and a plain juce::Component starts
    // out invisible.
    parent.setVisible (true);
    below.setBounds (parent.getLocalBounds());
    strip.setBounds (0, 0, 200, 50);
    badge.setBounds (10, 60, 30, 16);
    onStrip.setBounds (10, 10, 40, 20);
    parent.addAndMakeVisible (below);
    parent.addAndMakeVisible (strip);
    parent.addAndMakeVisible (badge);
    strip.addAndMakeVisible (onStrip);

    // The points lie on the bare strip, on the strip's child (10 to 50 across, 10 to 30 down) and
    // on the badge (10 to 40 across, 60 to 76 down). The second one shows that the strip lets
    // clicks through its children as well as through itself.
    for (auto p : { juce::Point<int> (100, 40), juce::Point<int> (20, 20), juce::Point<int> (20, 68) })
        EXPECT_EQ (parent.getComponentAt (p), &below) << p.toString();
}
