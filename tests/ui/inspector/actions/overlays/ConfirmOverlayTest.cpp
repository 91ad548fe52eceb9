// The question card: as high as its message needs, so that a one-line
// question leaves no empty band between its text and its buttons, while a
// question listing many files keeps every line.

#include "ui/inspector/actions/overlays/ConfirmOverlay.h"

#include <gtest/gtest.h>

namespace confirm_overlay_test
{
struct ConfirmOverlayTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
};

/** The rows of the message's text between the title and the buttons, as
    bands of rows holding a lit pixel: (first row, last row) each. */
std::vector<juce::Range<int>> messageBands (ConfirmOverlay& overlay)
{
    juce::Image image (juce::Image::ARGB, overlay.getWidth(), overlay.getHeight(), true);
    {
        juce::Graphics g (image);
        overlay.paint (g);   // the card and its texts, without the buttons
    }
    const auto card = overlay.cardBounds();
    const int top = card.getY() + 22 + 28;
    const int bottom = overlay.getCancelButton().getY();
    std::vector<juce::Range<int>> bands;
    bool inBand = false;
    for (int y = top; y < bottom; ++y)
    {
        bool lit = false;
        for (int x = card.getX() + 22; x < card.getRight() - 22 && ! lit; ++x)
            lit = image.getPixelAt (x, y).getBrightness() > 0.3f;
        if (lit && ! inBand)
            bands.push_back ({ y, y + 1 });
        else if (lit)
            bands.back().setEnd (y + 1);
        inBand = lit;
    }
    return bands;
}

TEST_F (ConfirmOverlayTest, TheCardIsAsHighAsItsMessageNeeds)
{
    juce::String many = "Delete 10 files from disk and library?\n\n";
    for (int i = 0; i < 8; ++i)
        many << "Groove " << i << ".mid\n";
    many << "...and 2 more";

    struct Case
    {
        const char* what;
        juce::String message;
        size_t lines;
    };
    const Case cases[] = {
        { "one file", "Delete \"5432gone_redfarn.mid\" from disk and library?", 1 },
        { "ten files", many, 10 },
    };
    for (const auto& c : cases)
    {
        ConfirmOverlay overlay ("Delete File(s)?", c.message, "Delete");
        overlay.setSize (1200, 800);
        const auto bands = messageBands (overlay);
        ASSERT_EQ (bands.size(), c.lines) << c.what << ": every line is drawn, none squeezed together";
        const int gap = overlay.getCancelButton().getY() - bands.back().getEnd();
        EXPECT_LE (gap, 24) << c.what << " card " << overlay.cardBounds().toString() << " last line " << bands.back().getStart() << ".." << bands.back().getEnd() << ": no empty band above the buttons";
        EXPECT_GE (gap, 6) << c.what << ": the text keeps clear of the buttons";
        EXPECT_TRUE (overlay.cardBounds().contains (overlay.getConfirmButton().getBounds())) << c.what;
    }

    // A window too low for the card: the card keeps 32 px inside it, never
    // less than its least height.
    ConfirmOverlay small ("Delete File(s)?", many, "Delete");
    small.setSize (600, 200);
    EXPECT_EQ (small.cardBounds().getHeight(), 168);
}
TEST_F (ConfirmOverlayTest, ALongerConfirmLabelWidensBothButtons)
{
    for (const char* label : { "Delete", "Rename...", "Apply to all files" })
    {
        ConfirmOverlay overlay ("Rename Files", "6 files have names that say nothing about their content.", label);
        overlay.setSize (888, 654);
        auto& confirm = overlay.getConfirmButton();
        EXPECT_GE (confirm.getWidth(), confirm.getWidthForWholeText()) << label << ": the label is drawn whole";
        EXPECT_GE (confirm.getWidth(), 88) << label;
        EXPECT_EQ (confirm.getWidth(), overlay.getCancelButton().getWidth()) << label;
        EXPECT_FALSE (confirm.getBounds().intersects (overlay.getCancelButton().getBounds())) << label;
        EXPECT_TRUE (overlay.cardBounds().contains (confirm.getBounds())) << label;
    }
}
} // namespace confirm_overlay_test
