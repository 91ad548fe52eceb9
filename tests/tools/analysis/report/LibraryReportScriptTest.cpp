// The chart data written into the page's script: string literals that no
// label can break out of, colours by position with gray for the gaps, and
// the lists each chart receives.

#include "tools/analysis/report/LibraryReport.h"

#include "foundation/StaticConstants.h"

#include <gtest/gtest.h>

namespace LibraryReportScriptTest
{
// Follows the chart data from a single label to the finished script: jsString makes the literal,
// buildChartArrays turns a list into labels, counts and colours, and pageScript places them in one
// cvChart call per canvas. The checks compare the generated text; no script is run.
TEST (LibraryReportScript, LabelsBecomeStringLiteralsThatCannotEndTheStringOrTheScript)
{
    const struct
    {
        juce::String label;
        juce::String literal;
    } cases[] = {
        { "House", "\"House\"" },
        { "say \"hi\"", "\"say 'hi'\"" },
        { "a\\b", "\"a\\\\b\"" },
        { "line\nbreak\ttab\r", "\"line\\u000abreak\\u0009tab\\u000d\"" },
        { "</script>", "\"\\u003c/script\\u003e\"" },
        { "R&B", "\"R\\u0026B\"" },
        { juce::String::fromUTF8 ("a\xe2\x80\xa8" "b"), "\"a\\u2028b\"" },
        { juce::String::fromUTF8 ("Caf\xc3\xa9"), juce::String::fromUTF8 ("\"Caf\xc3\xa9\"") },
        { "", "\"\"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (LibraryReport::jsString (c.label), c.literal) << c.label;
}

TEST (LibraryReportScript, ColoursFollowThePositionAndGapsAreGrayWithoutTakingTheNextColour)
{
    std::vector<LibraryReport::LabelCount> list;
    for (int i = 0; i < 25; ++i)
        list.push_back ({ i == 3 ? juce::String ("No Genre") : i == 7 ? juce::String ("Unclassified") : "G" + juce::String (i),
                          25 - i });
    const auto arrays = LibraryReport::buildChartArrays (list);

    juce::StringArray colours;
    // Drops the outer brackets and splits at the commas; the tokens keep their quotes, so the
    // expected values have them too.
    colours.addTokens (arrays.colours.substring (1, arrays.colours.length() - 1), ",", "\"");
    ASSERT_EQ (colours.size(), 25);
    EXPECT_EQ (colours[3], "\"#4a4a5a\"");
    EXPECT_EQ (colours[7], "\"#4a4a5a\"");
    // Position 4 gets palette entry 4, not 3: a gray entry uses up its own position's colour.
    EXPECT_EQ (colours[4], "\"" + juce::String (accentColourPalette[4]) + "\"");
    // By position 20 the palette has started over.
    EXPECT_EQ (colours[20], "\"" + juce::String (accentColourPalette[0]) + "\"");
    EXPECT_TRUE (arrays.data.startsWith ("[25,24,23,"));
    EXPECT_TRUE (arrays.labels.startsWith ("[\"G0\",\"G1\",\"G2\",\"No Genre\","));

    const auto empty = LibraryReport::buildChartArrays ({});
    EXPECT_EQ (empty.colours + empty.data + empty.labels, "[][][]");
}

TEST (LibraryReportScript, TheGenreChartReceivesTheFirst21GenresAndEveryChartItsList)
{
    LibraryReport::ReportData data;
    data.totalFiles = 1000;
    for (int i = 0; i < 30; ++i)
        data.genres.push_back ({ "Genre" + juce::String (i), 30 - i });
    data.keys = { { "C maj", 4 } };
    data.tempoBuckets = { { "120-139", 9 } };
    const auto script = LibraryReport::pageScript (data);

    // Cut down to one line, so that the checks cannot match another chart's data.
    const auto genreLine = script.fromFirstOccurrenceOf ("cvChart('genreChart'", false, false).upToFirstOccurrenceOf ("\n", false, false);
    // Counting from 0, Genre20 is the 21st; the bracket shows that the labels end there.
    EXPECT_TRUE (genreLine.contains ("\"Genre20\"]")) << genreLine;
    EXPECT_FALSE (genreLine.contains ("Genre21"));
    EXPECT_TRUE (genreLine.contains ("Math.max(1000,1)"));   // the tooltip's share of the library

    // Each canvas gets its call, also where the record has no list for it.
    for (const char* canvas : { "genreChart", "typeDonut", "trackChart", "noteChart", "barChart", "keyChart",
                                "tempoChart", "instChart" })
        EXPECT_GE (script.indexOf (juce::String ("cvChart('") + canvas + "'"), 0) << canvas;
    // The key chart takes one colour for all bars instead of an array.
    EXPECT_TRUE (script.contains ("cvChart('keyChart',{labels:[\"C maj\"],data:[4],colours:'rgba(167,139,250,0.75)'"));
    EXPECT_TRUE (script.contains ("cvChart('tempoChart',{labels:[\"120-139\"],data:[9],"));
    EXPECT_TRUE (script.contains ("cvChart('instChart',{labels:[],data:[],colours:[]"));
}
} // namespace LibraryReportScriptTest
