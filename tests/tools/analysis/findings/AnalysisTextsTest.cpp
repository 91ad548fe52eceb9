#include "tools/analysis/findings/AnalysisTexts.h"

#include <gtest/gtest.h>

#include <limits>

namespace AnalysisTextsTest
{
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

TEST (AnalysisTexts, PercentagesRoundToTheNearestWithHalvesToEven)
{
    struct Case
    {
        double percent;
        const char* expected;
    };
    for (const auto& c : { Case { 62.5, "62%" }, Case { 63.5, "64%" }, Case { 0.0, "0%" }, Case { 99.6, "100%" } })
        EXPECT_EQ (AnalysisTexts::wholePercent (c.percent), c.expected) << c.percent;

    // Shares are fractions: the rest share and the tightness.
    for (const auto& c : { Case { 0.125, "12%" }, Case { 0.375, "38%" }, Case { 0.2, "20%" }, Case { 1.0, "100%" } })
        EXPECT_EQ (AnalysisTexts::shareAsPercent (c.percent), c.expected) << c.percent;

    EXPECT_EQ (AnalysisTexts::nearestWhole (std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ (AnalysisTexts::nearestWhole (std::numeric_limits<double>::infinity()), 0);
    // Beyond what an int64 holds the value stops at the limit instead of
    // wrapping (the cast alone would be undefined).
    constexpr juce::int64 limit = 9'000'000'000'000'000'000LL;
    EXPECT_EQ (AnalysisTexts::nearestWhole (1.0e300), limit);
    EXPECT_EQ (AnalysisTexts::nearestWhole (-1.0e300), -limit);
}

TEST (AnalysisTexts, TempoShowsTheLibraryTempoAndTheFilesFirstChangeAsItPlays)
{
    struct Case
    {
        int libraryTempo;
        std::vector<TempoChange> fileTempi;   // as the report lists them: track by track
        const char* expected;
    };
    const Case cases[] = {
        { 120, { { 1, 120.0 }, { 1, 119.6 }, { 3, 140.0 } }, "120 → 140" },  // 119.6 comes to 120
        { 120, { { 1, 120.5 } }, "120" },                                   // halves to even
        { 120, {}, "120" },
        { 0, { { 1, 140.0 } }, "—" },                                       // no library tempo: the file's are not shown
        { -5, {}, "—" },
        // The library lists the tempo that holds longest: a file that goes
        // from 120 (one bar) to 150 (seven) is listed at 150 and still reads
        // as it plays, not "150 → 120".
        { 150, { { 1, 120.0 }, { 2, 150.0 } }, "120 → 150" },
        { 120, { { 1, 120.0 }, { 2, 150.0 } }, "120 → 150" },
        { 150, { { 1, 150.0 }, { 5, 120.0 } }, "150 → 120" },                // slowing down
        // One arrow at most: the first change.
        { 122, { { 1, 121.5 }, { 3, 150.0 }, { 6, 90.0 } }, "122 → 150" },
        // A tempo track after the notes' tracks: bar order, not track order.
        { 150, { { 2, 150.0 }, { 1, 120.0 } }, "120 → 150" },
        // Every track repeating the opening tempo is still one tempo.
        { 100, { { 1, 100.0 }, { 1, 100.0 }, { 1, 100.0 } }, "100" },
        // The library's tempo from the file's name, against the file's own.
        { 90, { { 1, 120.0 } }, "90 → 120" },
        { 90, { { 1, 120.0 }, { 2, 150.0 } }, "90 · 120 → 150" },
        { 150, { { 1, 120.0 }, { 2, 100.0 }, { 4, 150.0 } }, "150 · 120 → 100" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (AnalysisTexts::formatTempoText (c.libraryTempo, c.fileTempi), utf8 (c.expected))
            << c.libraryTempo << " / " << c.fileTempi.size() << " events, expected " << c.expected;
}

TEST (AnalysisTexts, ProgressionAndItsKeyReadMissingWithoutChords)
{
    FileAnalysisResult report;
    report.progression = { "i", "VI" };   // set, but no chord was detected
    report.scaleRoot = 9;
    report.scaleName = "Minor";
    EXPECT_EQ (AnalysisTexts::keyDisplayText (report, "fallback"), "fallback");
    EXPECT_EQ (AnalysisTexts::chordList (report), utf8 ("—"));

    report.hasHarmony = true;
    EXPECT_EQ (AnalysisTexts::keyDisplayText (report, "fallback"), "A Minor");
    EXPECT_EQ (AnalysisTexts::chordList (report), "i - VI");

    report.progression.clear();
    EXPECT_EQ (AnalysisTexts::chordList (report), utf8 ("—"));
    report.scaleRoot = 128;   // no pitch name outside a note's range
    EXPECT_EQ (AnalysisTexts::keyDisplayText (report, "fallback"), " Minor");
}

TEST (AnalysisTexts, ProgramsListEachChannelWithItsProgram)
{
    EXPECT_EQ (AnalysisTexts::programList ({ { 1, 0 }, { 10, 25 } }), "ch1:0, ch10:25");
    EXPECT_EQ (AnalysisTexts::programList ({}), "");
    EXPECT_EQ (AnalysisTexts::capitaliseFirstLetter ("pop"), "Pop");
    EXPECT_EQ (AnalysisTexts::capitaliseFirstLetter (""), "");
    EXPECT_EQ (AnalysisTexts::pitchName (1), "C#");
    EXPECT_EQ (AnalysisTexts::pitchName (12), "");
}
} // namespace AnalysisTextsTest
