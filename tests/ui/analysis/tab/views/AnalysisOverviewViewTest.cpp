/*
 * Tests which parts of the overview appear at a given size and state, and how tall the histogram
 * bars are. A fixture supplies one analysed file; each test builds a view state from it, paints
 * into an image and compares exact pixel colours or the chip rectangle that paint returns. The
 * sampled points follow from the layout, so a change to tile positions or column widths must be
 * matched here.
 */
#include "ui/analysis/tab/views/AnalysisOverviewView.h"

#include <gtest/gtest.h>

namespace corvane_analysis_overview_view_test
{
const juce::Colour background { 0xff000000 };
const juce::Colour tileFill { 0xff141414 };
const juce::Colour barColour { 0xffff8c00 };

struct OverviewFixture : ::testing::Test
{
    CorvaneDatabase::FileRecord record;
    FileAnalysisResult report;

    // Runs before each test, so a test may change the report freely. Only two pitch classes have
    // counts, 10 and 1, which leaves the other columns without a bar.
    void SetUp() override
    {
        record.filePath = "/music/a.mid";
        record.fileName = "a.mid";
        record.key = "A Minor";
        record.tempo = 120;
        report.valid = true;
        report.pitchClassCounts[0] = 10;
        report.pitchClassCounts[1] = 1;
    }

    // The state points into the fixture: later changes to record or report show in states already
    // made.
    AnalysisViewState state (bool hasNotes = true)
    {
        AnalysisViewState s;
        s.record = &record;
        s.report = &report;
        s.hasFile = true;
        s.analysed = true;
        s.hasNotes = hasNotes;
        return s;
    }

    // Paints the view into an image of the content's size.
    juce::Image paint (int width, int height, const AnalysisViewState& s, juce::Rectangle<int>* chipOut = nullptr)
    {
        juce::Image image (juce::Image::RGB, width, height, true);
        juce::Graphics g (image);
        // A known background under the view keeps unpainted pixels distinct from the tile fill and
        // the bars.
        g.fillAll (background);
        const auto chip = AnalysisOverviewView::paint (g, { 0, 0, width, height }, s);
        if (chipOut != nullptr)
            *chipOut = chip;
        return image;
    }

    // Counts exact colour matches, so for a solid bar the result is its height in pixels.
    static int orangeInColumn (const juce::Image& image, int x)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            n += image.getPixelAt (x, y) == barColour ? 1 : 0;
        return n;
    }
};

TEST_F (OverviewFixture, PartsAppearAtTheirContentHeights)
{
    struct Case
    {
        int height;
        bool tiles, histogram, columns;
    };
    // Heights come in pairs one pixel either side of each threshold: tiles from 48, histogram from
    // 168, columns from 196.
    const Case cases[] { { 47, false, false, false }, { 48, true, false, false }, { 167, true, false, false },
                         { 168, true, true, false }, { 195, true, true, false }, { 196, true, true, true } };
    const int width = 720;
    for (const auto& c : cases)
    {
        const auto lay = AnalysisOverviewView::layout ({ 0, 0, width, c.height }, AnalysisOverviewView::chipWidth(),
                                                       AnalysisOverviewView::titleWidth());
        EXPECT_EQ (lay.tiles, c.tiles) << c.height;
        EXPECT_EQ (! lay.histogram.isEmpty(), c.histogram) << c.height;
        EXPECT_EQ (! lay.columns[0].isEmpty(), c.columns) << c.height;

        // What is painted agrees: a tile's fill, and the first bar's orange.
        const auto image = paint (width, c.height, state());
        EXPECT_EQ (image.getPixelAt (48, 24) == tileFill, c.tiles) << c.height;
        // Middle of the first of twelve columns: 720 / 12 / 2 = 30.
        const int firstBarX = width / 12 / 2;
        EXPECT_EQ (orangeInColumn (image, firstBarX) > 0, c.histogram) << c.height;
    }
}

TEST_F (OverviewFixture, HistogramBarsAreRelativeToTheLargestCount)
{
    const int width = 720, column = width / 12;
    const auto image = paint (width, 168, state());
    EXPECT_EQ (AnalysisOverviewView::barAreaHeight (92), 73);
    EXPECT_EQ (orangeInColumn (image, column / 2), 73);
    // The largest count, 10, fills all 73 pixels; a count of 1 gets 73 / 10 = 7.3, drawn as 7.
    EXPECT_EQ (orangeInColumn (image, column + column / 2), 7);
    EXPECT_EQ (orangeInColumn (image, 2 * column + column / 2), 0);

    // With all counts zero the largest is zero too, and no bar may be drawn.
    report.pitchClassCounts = {};
    const auto empty = paint (width, 168, state());
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (orangeInColumn (empty, i * column + column / 2), 0) << i;

    EXPECT_EQ (AnalysisOverviewView::barHeight (1, 8, 4), 0) << "0.5 goes to the even 0";
    EXPECT_EQ (AnalysisOverviewView::barHeight (3, 8, 4), 2) << "1.5 goes to the even 2";
}

TEST_F (OverviewFixture, ChipOnlyWhereTitleAndChipFitAndItsWidthNeverChanges)
{
    juce::Rectangle<int> chip;
    paint (720, 200, state(), &chip);
    ASSERT_FALSE (chip.isEmpty());
    EXPECT_EQ (chip.getRight(), 720);
    EXPECT_EQ (chip.getWidth(), AnalysisOverviewView::chipWidth());

    auto copied = state();
    copied.copyState = AnalysisCopyState::copied;
    juce::Rectangle<int> chipCopied;
    paint (720, 200, copied, &chipCopied);
    // Equal rectangles mean the chip neither moves nor resizes when its state turns to copied.
    EXPECT_EQ (chipCopied, chip);

    // A gap of 7 pixels between title and chip is too little, so paint returns an empty rectangle.
    const int narrow = AnalysisOverviewView::titleWidth() + AnalysisOverviewView::chipWidth() + 7;
    juce::Rectangle<int> none;
    paint (narrow, 200, state(), &none);
    EXPECT_TRUE (none.isEmpty());
}

TEST_F (OverviewFixture, StatusStatesShowNoTilesAndNoChip)
{
    // Still marked as analysed and with notes: the missing file alone must hide the tiles.
    auto noFile = state();
    noFile.hasFile = false;
    auto analysing = state (false);
    analysing.analysing = true;
    auto noNotes = state (false);
    for (const auto& s : { noFile, analysing, noNotes })
    {
        juce::Rectangle<int> chip;
        // At 720 by 300 every part would fit, so what is absent here is absent because of the
        // state, not the size.
        const auto image = paint (720, 300, s, &chip);
        EXPECT_TRUE (chip.isEmpty());
        EXPECT_NE (image.getPixelAt (48, 24), tileFill);
    }
}
} // namespace corvane_analysis_overview_view_test
