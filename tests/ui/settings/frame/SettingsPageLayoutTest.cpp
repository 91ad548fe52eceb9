// The page frame every settings tab shares: where its title block, captions,
// rows and hints go, how a short tab squeezes them, and what the page paints.

#include "ui/widgets/WidgetTestSupport.h"

#include "ui/settings/frame/SettingsPageLayout.h"
#include "ui/settings/frame/SettingsPagePainters.h"
#include "ui/settings/frame/SettingsTabBase.h"

#include <gtest/gtest.h>

namespace settings_page_layout_test
{
TEST (SettingsPageLayout, StepsFollowEachOtherFromTheFirstControlAt114)
{
    SettingsPageLayout layout (800, 1000);
    // Margins are 32 px at the sides and 18 px above and below: 800 - 64 = 736 and 1000 - 36 =
    // 964.
    EXPECT_EQ (layout.getContentArea(), juce::Rectangle<int> (32, 18, 736, 964));
    EXPECT_EQ (layout.getFirstSectionCaption(), juce::Rectangle<int> (32, 80, 736, 28));
    EXPECT_EQ (layout.getNextY(), 114);
    EXPECT_EQ (layout.takeRow(), juce::Rectangle<int> (32, 114, 736, 60));
    EXPECT_EQ (layout.takeHint(), juce::Rectangle<int> (36, 174, 728, 24));
    // The hint ends at 174 + 24 = 198. A section adds 14 px above its 28 px caption and 6 px below
    // it, so the next row starts at 246.
    EXPECT_EQ (layout.takeSection(), juce::Rectangle<int> (32, 212, 736, 28));
    EXPECT_EQ (layout.takeRow (90), juce::Rectangle<int> (32, 246, 736, 90));
    layout.skip (10);
    EXPECT_EQ (layout.getNextY(), 346);
}

TEST (SettingsPageLayout, AShortTabSqueezesItsLastStepsToNothing)
{
    // Content ends at 18 + (150 - 36) = 132.
    SettingsPageLayout layout (800, 150);
    // The row wants 60 px but only 132 - 114 = 18 remain. Later steps, gaps included, stop at 132
    // and get no height.
    EXPECT_EQ (layout.takeRow(), juce::Rectangle<int> (32, 114, 736, 18));
    EXPECT_EQ (layout.takeHint().getHeight(), 0);
    EXPECT_EQ (layout.takeSection(), juce::Rectangle<int> (32, 132, 736, 0));
    EXPECT_EQ (layout.getNextY(), 132);

    SettingsPageLayout tiny (40, 50);
    // A width of 40 is less than the side margins, so the area has no width but keeps its origin.
    // It ends at 18 + 14 = 32, above the caption's usual 80, so the steps are pulled up to 32.
    EXPECT_EQ (tiny.getContentArea(), juce::Rectangle<int> (32, 18, 0, 14));
    EXPECT_EQ (tiny.getFirstSectionCaption().getHeight(), 0);
    EXPECT_EQ (tiny.getNextY(), 32);
    EXPECT_EQ (tiny.takeHint(), juce::Rectangle<int> (36, 32, 0, 0));
}

TEST (SettingsPageLayout, AnUnboundedLayoutAddsUpTheHeightATabNeeds)
{
    // Without a bottom edge no step is squeezed, so the final position is the full height used:
    // 114 + 1200 + 48 + 24 = 1386. The 48 is a section's 14 + 28 + 6.
    auto layout = SettingsPageLayout::unbounded (700);
    for (int i = 0; i < 20; ++i)
        layout.takeRow();
    layout.takeSection();
    layout.takeHint();
    EXPECT_EQ (layout.getNextY(), 114 + 20 * 60 + 48 + 24);
}

class PaintedPage : public SettingsTabBase
{
public:
    void refreshFromSettings() override {}
    void paint (juce::Graphics& g) override
    {
        paintSettingsPage (g, "Playback", "How files play", "Audition", { { "Sync", { 32, 300, 736, 28 } } });
    }
};

TEST (SettingsPageLayout, ThePagePaintsItsBackgroundAndCaptionLines)
{
    PaintedPage page;
    page.setSize (800, 600);
    const auto image = widget_test::renderComponent (page);
    using widget_test::argb;
    EXPECT_EQ (argb (image, 5, 5), 0xff2a2a2au);
    // A caption's line is its last pixel row: 80 + 28 - 1 = 107 here, and 300 + 28 - 1 = 327 for
    // "Sync".
    EXPECT_EQ (argb (image, 700, 107), 0xff3a3a3au) << "the first caption's line";
    EXPECT_EQ (argb (image, 700, 106), 0xff2a2a2au);
    EXPECT_EQ (argb (image, 700, 327), 0xff3a3a3au) << "a later caption's line";
    EXPECT_EQ (argb (image, 20, 107), 0xff2a2a2au) << "lines keep to the content area";
}

TEST (SettingsPageLayout, ButtonWidthsHaveAFloor)
{
    EXPECT_EQ (measureSettingsButtonWidth (""), 64);
    EXPECT_EQ (measureSettingsButtonWidth ("Run"), 64);
    const int wide = measureSettingsButtonWidth ("Rebuild the whole Galaxy map now");
    EXPECT_GT (wide, 64);
    // Above the floor, widths are compared only with each other, since the exact values depend on
    // the font.
    EXPECT_GT (measureSettingsButtonWidth ("Rebuild the whole Galaxy map now, please"), wide);
}
} // namespace settings_page_layout_test
