/*
 * Tests the groove view in three steps: card rectangles, card texts, then painted pixels. The
 * first two work on plain values. The last paints into an image and samples a point that depends
 * on the card layout.
 */
#include "ui/analysis/tab/views/AnalysisGrooveView.h"

#include <gtest/gtest.h>

namespace corvane_analysis_groove_view_test
{
TEST (AnalysisGrooveView, BothCardRowsOrNone)
{
    // Strip 96 + gap 8, then 76 + 8 + 76.
    const auto fits = AnalysisGrooveView::layout ({ 10, 100, 400, 264 }, 96);
    // Three cards share the first row, (400 - 2 * 8) / 3 = 128 each; two share the second, (400 -
    // 8) / 2 = 196.
    EXPECT_EQ (fits[0], juce::Rectangle<int> (10, 204, 128, 76));
    EXPECT_EQ (fits[2].getRight(), 410);
    EXPECT_EQ (fits[3], juce::Rectangle<int> (10, 288, 196, 76));
    EXPECT_EQ (fits[4], juce::Rectangle<int> (214, 288, 196, 76));

    // One pixel short of 264 empties the first row too, although that row alone would fit.
    const auto oneRowOnly = AnalysisGrooveView::layout ({ 10, 100, 400, 263 }, 96);
    for (const auto& card : oneRowOnly)
        EXPECT_TRUE (card.isEmpty());
}

TEST (AnalysisGrooveView, FiguresRoundHalvesToEven)
{
    struct Case
    {
        double swing, tightness, bars;
        const char *swingText, *tightText, *barsText;
    };
    // Swing is already a percentage, tightness a fraction: 0.125 becomes 12.5, a tie that goes to
    // 12.
    const Case cases[] { { 62.5, 0.125, 4.0, "62%", "12%", "4 Bars" },
                         { 63.5, 0.2, 1.5, "64%", "20%", "1.5 Bars" },
                         { 0.0, 0.0, 8.0 / 3.0, "0%", "0%", "2.66667 Bars" } };
    for (const auto& c : cases)
    {
        FileAnalysisResult r;
        r.swingPercent = c.swing;
        r.tightness = c.tightness;
        r.grooveBars = c.bars;
        const auto cards = AnalysisGrooveView::cards (r);
        EXPECT_EQ (cards[0].second, "1/16");
        EXPECT_EQ (cards[1].second, c.barsText);
        EXPECT_EQ (cards[2].second, "No");
        EXPECT_EQ (cards[3].second, c.swingText);
        EXPECT_EQ (cards[4].second, c.tightText);
    }
}

TEST (AnalysisGrooveView, NoGrooveShowsOnlyTheDash)
{
    CorvaneDatabase::FileRecord record;
    FileAnalysisResult report;
    report.valid = true;
    AnalysisViewState state;
    state.record = &record;
    state.report = &report;
    state.hasFile = state.analysed = state.hasNotes = true;

    const auto paintRows = [&]
    {
        juce::Image image (juce::Image::RGB, 400, 300, true);
        juce::Graphics g (image);
        AnalysisGrooveView::paint (g, { 0, 0, 400, 300 }, 96, state);
        return image;
    };
    // The point lies in the first card, which starts at y = 96 + 8 = 104.
    EXPECT_NE (paintRows().getPixelAt (60, 110), juce::Colour (0xff141414));
    // The state points to this report, so the next paint sees the change.
    report.hasGroove = true;
    EXPECT_EQ (paintRows().getPixelAt (60, 110), juce::Colour (0xff141414));
}
} // namespace corvane_analysis_groove_view_test
