#include "ui/rename/view/BatchRenameDivider.h"
#include "ui/rename/view/BatchRenameLayout.h"
#include "ui/rename/view/BatchRenameResultBanner.h"

#include "ui/rename/support/RenameTestRows.h"

#include <gtest/gtest.h>

namespace batch_rename_view_test
{
TEST (BatchRenameLayout, PanelColumnsAndDividerDrag)
{
    BatchRenameModel model (0);
    auto l = BatchRenameLayout::compute (1440, 700, model, 32);
    EXPECT_EQ (l.panel, juce::Rectangle<int> (20, 16, 1400, 668));
    EXPECT_EQ (l.leftWidth, 392);
    EXPECT_EQ (l.divider, juce::Rectangle<int> (20 + 392 - 4, 60, 8, 568));
    EXPECT_EQ (l.leftColumn, juce::Rectangle<int> (30, 70, 372, 548));
    EXPECT_EQ (l.list, juce::Rectangle<int> (412, 94, 1008, 568 - 34 - 28)) << "loading: no selection row";
    EXPECT_EQ (l.footer, juce::Rectangle<int> (20, 628, 1400, 56));

    const auto small = BatchRenameLayout::compute (1000, 600, model, 32);
    EXPECT_EQ (small.panel, juce::Rectangle<int> (20, 16, 960, 568)) << "40 px narrower and 32 px lower";

    model.beginDividerDrag (l.panel.getWidth());
    model.dragDivider (700, l.panel.getWidth());
    l = BatchRenameLayout::compute (1440, 700, model, 32);
    EXPECT_EQ (l.leftWidth, 980);
    EXPECT_EQ (l.list.getWidth(), 420);
}

TEST (BatchRenameLayout, SelectionRowAndBannerByPhase)
{
    BatchRenameModel model (0);
    model.setInputs (corvane::test::rename::takeRows (3));
    ASSERT_EQ (model.getPhase(), BatchRenameModel::Phase::preview);
    auto l = BatchRenameLayout::compute (1440, 700, model, 32);
    EXPECT_EQ (l.selectRow, juce::Rectangle<int> (412, 94, 1008, 32));
    EXPECT_EQ (l.list.getY(), 126);
    EXPECT_TRUE (l.banner.isEmpty());

    model.beginRun();
    model.showResult ({ { { 0, {} }, { 0, {} }, { 0, {} } }, {}, {} });
    l = BatchRenameLayout::compute (1440, 700, model, 32);
    EXPECT_TRUE (l.selectRow.isEmpty());
    EXPECT_EQ (l.banner, juce::Rectangle<int> (422, 104, 988, 64));
    EXPECT_EQ (l.list, juce::Rectangle<int> (412, 94 + 74, 1008, 568 - 34 - 28 - 74));
}

juce::Colour centreOfIcon (const juce::Image& image, int height)
{
    return image.getPixelAt (14 + 20, height / 2 - 14);   // inside the circle, clear of the glyph
}

TEST (BatchRenameResultBanner, PaintsTheOutcomesColour)
{
    struct Case { int kind; juce::uint32 colour; };
    for (const auto& c : { Case { 0, 0xff4caf50 }, Case { 1, 0xffffc24b }, Case { 2, 0xffe04040 }, Case { 7, 0xff8a8a8a } })
    {
        SCOPED_TRACE (c.kind);
        BatchRenameResultBanner banner;
        banner.setBounds (0, 0, 400, 64);
        banner.setResult (c.kind, "5 of 5 files renamed.", "The files now have their new names on disk.");
        juce::Image image (juce::Image::ARGB, 400, 64, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            banner.paintEntireComponent (g, false);
        }
        EXPECT_EQ (centreOfIcon (image, 64), juce::Colour (c.colour));
        // The box is tinted faintly in the same colour, outlined in full.
        const auto tint = image.getPixelAt (300, 6);
        const auto expected = juce::Colours::black.interpolatedWith (juce::Colour (c.colour), 0x1f / 255.0f);
        EXPECT_NEAR (tint.getRed(), expected.getRed(), 2);
        EXPECT_NEAR (tint.getGreen(), expected.getGreen(), 2);
        EXPECT_NEAR (tint.getBlue(), expected.getBlue(), 2);
        EXPECT_GT (image.getPixelAt (200, 0).getPerceivedBrightness(), tint.getPerceivedBrightness())
            << "the outline is stronger than the tint";
    }
}

TEST (BatchRenameResultBanner, NarrowBannerKeepsTheIconWholeAndNoText)
{
    BatchRenameResultBanner banner;
    banner.setBounds (0, 0, 50, 64);   // slot of 22 px
    banner.setResult (1, "Stopped. 2 of 5 files renamed.", "The rest keep their old names.");
    juce::Image image (juce::Image::ARGB, 50, 64, true);
    {
        juce::Graphics g (image);
        banner.paintEntireComponent (g, false);
    }
    // The 40 px circle is centred on the 22 px slot: it spans x 5 to 45.
    EXPECT_EQ (image.getPixelAt (8, 32), juce::Colour (0xffffc24b));
    EXPECT_EQ (image.getPixelAt (42, 32), juce::Colour (0xffffc24b));
}

TEST (BatchRenameDivider, ReportsDragsOnlyWhileEnabled)
{
    juce::Component parent;
    BatchRenameDivider divider;
    parent.addAndMakeVisible (divider);
    parent.setBounds (0, 0, 100, 100);
    divider.setBounds (40, 0, 8, 100);

    int starts = 0;
    std::vector<int> drags;
    divider.onDragStart = [&] { ++starts; };
    divider.onDrag = [&] (int dx) { drags.push_back (dx); };

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    auto event = [&] (juce::Point<float> at, juce::Point<float> down) {
        return juce::MouseEvent (source, at, {}, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &divider, &divider, juce::Time(), down, juce::Time(), 1, false);
    };

    divider.mouseDown (event ({ 4, 50 }, { 4, 50 }));
    divider.mouseDrag (event ({ 16.6f, 50 }, { 4, 50 }));
    divider.mouseDrag (event ({ -3.4f, 50 }, { 4, 50 }));
    EXPECT_EQ (starts, 1);
    EXPECT_EQ (drags, (std::vector<int> { 13, -7 }));
    EXPECT_EQ (divider.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));

    parent.setEnabled (false);
    divider.mouseDown (event ({ 4, 50 }, { 4, 50 }));
    divider.mouseDrag (event ({ 30, 50 }, { 4, 50 }));
    EXPECT_EQ (starts, 1);
    EXPECT_EQ (drags.size(), 2u);
    EXPECT_EQ (divider.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}
} // namespace batch_rename_view_test
