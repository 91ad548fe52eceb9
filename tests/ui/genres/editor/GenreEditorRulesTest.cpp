// The genre editor's rules without a window: the checks Save runs, the names
// of added genres, the selection after a delete and the geometry.

#include "ui/genres/editor/GenreEditorRules.h"

#include <gtest/gtest.h>

namespace
{
// Fills in only the name; the other fields keep the defaults of the Genre type.
std::vector<GenreManager::Genre> genresNamed (const juce::StringArray& names)
{
    std::vector<GenreManager::Genre> list;
    for (const auto& n : names)
    {
        GenreManager::Genre g;
        g.name = n;
        list.push_back (g);
    }
    return list;
}
} // namespace

// An empty expected text means that the list is valid. Names are trimmed and compared without
// regard to case, and the message shows the trimmed spelling of the later one, so " ROCK " after
// "Rock" is reported as ROCK. In the row with both an empty name and a duplicate, the empty name
// stands first and is the one reported.
TEST (GenreEditorRules, ValidationReportsTheFirstProblemInListOrder)
{
    struct Case
    {
        juce::StringArray names;
        juce::String expected;
    };
    const Case cases[] = {
        { { "Rock", "Pop" }, "" },
        { { "Rock", "   " }, "Genre name cannot be empty." },
        { { "Hip;Hop" }, "Genre name cannot contain ';' (used as separator for multi-genre)." },
        { { "Rock", "Pop", "Rock" }, "Duplicate genre name: Rock" },
        { { "Rock", "rock" }, "Duplicate genre name: rock" },
        { { "Rock", " ROCK " }, "Duplicate genre name: ROCK" },
        { { "", "Rock", "Rock" }, "Genre name cannot be empty." },
        { { "50%_Off", "50% Off" }, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (GenreEditorRules::validateGenres (genresNamed (c.names)), c.expected) << c.names.joinIntoString ("|");
}

TEST (GenreEditorRules, AddedGenresTakeTheFirstFreeNumber)
{
    auto list = genresNamed ({ "Rock", "New Genre", "New Genre 2" });
    juce::StringArray added;
    for (int i = 0; i < 3; ++i)
    {
        added.add (GenreEditorRules::makeUniqueGenreName (list, 7));
        // Each new name joins the list before the next call, so the numbers run on from 3 to 5
        // instead of repeating.
        list.push_back (genresNamed ({ added[i] }).front());
    }
    EXPECT_EQ (added, juce::StringArray ({ "New Genre 3", "New Genre 4", "New Genre 5" }));
    // Unlike the check on Save, this search minds case: "new genre" does not occupy "New Genre".
    EXPECT_EQ (GenreEditorRules::makeUniqueGenreName (genresNamed ({ "new genre" }), 7), "New Genre");

    // Takes the plain name and all numbers from 2 to 99. Only then is the second argument used as
    // the number; the calls above pass 7 and never see it.
    juce::StringArray all { "New Genre" };
    for (int n = 2; n <= 99; ++n)
        all.add ("New Genre " + juce::String (n));
    EXPECT_EQ (GenreEditorRules::makeUniqueGenreName (genresNamed (all), 1234567), "New Genre 1234567");
}

TEST (GenreEditorRules, SelectionAfterDeleteStaysAtTheIndexOrMovesToTheLastRow)
{
    // The arguments are the deleted index and the number of genres left. The result is the smaller
    // of the index and the last row, so an empty list gives -1.
    EXPECT_EQ (GenreEditorRules::selectionAfterDelete (2, 4), 2);  // third of five: the old fourth
    EXPECT_EQ (GenreEditorRules::selectionAfterDelete (4, 4), 3);  // fifth of five: the new last
    EXPECT_EQ (GenreEditorRules::selectionAfterDelete (0, 0), -1); // the only one
}

TEST (GenreEditorRules, CreatedNamesAreThoseNoSavedGenreHas)
{
    const auto saved = genresNamed ({ "Rock", "Pop" });
    // Compared by exact spelling, so "pop" counts as created beside a saved "Pop". The result
    // keeps the order of the edited list.
    EXPECT_EQ (GenreEditorRules::createdGenreNames (genresNamed ({ "Rock", "Jazz", "pop", "Pop" }), saved),
               juce::StringArray ({ "Jazz", "pop" }));
}

TEST (GenreEditorRules, DeleteQuestionNamesTheFilesOnlyWhenThereAreSome)
{
    EXPECT_EQ (GenreEditorRules::deleteGenreMessage ("Rock", 0), "Delete genre \"Rock\"?");
    EXPECT_EQ (GenreEditorRules::deleteGenreMessage ("Rock", 12),
               "Delete genre \"Rock\"?\n12 files are tagged with this genre. Their genre tags will be cleared on Save.");
}

TEST (GenreEditorRules, CardIsCentredAndCappedAndCountColumnGrowsWithDigits)
{
    // At most 760 by 520 and centred: (1200 - 760) / 2 = 220 and (800 - 520) / 2 = 140. Smaller
    // editors leave a margin of 34 all round, so 500 by 300 gives 432 by 232, and a size that
    // would turn negative becomes 0.
    EXPECT_EQ (GenreEditorRules::cardBounds (1200, 800), juce::Rectangle<int> (220, 140, 760, 520));
    EXPECT_EQ (GenreEditorRules::cardBounds (500, 300), juce::Rectangle<int> (34, 34, 432, 232));
    EXPECT_EQ (GenreEditorRules::cardBounds (40, 40), juce::Rectangle<int> (34, 34, 0, 0));
    EXPECT_EQ (GenreEditorRules::countColumnWidth (0), 38);
    EXPECT_EQ (GenreEditorRules::countColumnWidth (9999), 38);
    // Up to four digits fit the minimum of 38; the fifth adds 8.
    EXPECT_EQ (GenreEditorRules::countColumnWidth (12345), 46);
}

TEST (GenreEditorRules, KeywordChipsFlowIntoRowsAndALongOneTakesTheWholeWidth)
{
    // Chips are 22 high with 4 between them both ways. The long one does not fit beside "rock", so
    // it starts a row at y 26 and is cut to the 200 available. Three rows of 26 make a content
    // height of 78, which includes the gap below the last.
    const auto flow = GenreEditorRules::flowKeywordChips ({ "rock", "a keyword far too long for the column", "pop" }, 200);
    ASSERT_EQ (flow.chips.size(), 3u);
    EXPECT_EQ (flow.chips[0], juce::Rectangle<int> (0, 0, 56, 22));
    EXPECT_EQ (flow.chips[1], juce::Rectangle<int> (0, 26, 200, 22));
    EXPECT_EQ (flow.chips[2], juce::Rectangle<int> (0, 52, 50, 22));
    EXPECT_EQ (flow.contentHeight, 78);
    EXPECT_EQ (GenreEditorRules::flowKeywordChips ({}, 200).contentHeight, 0);
    const auto row = GenreEditorRules::flowKeywordChips ({ "ab", "cd" }, 200);
    EXPECT_EQ (row.chips[1], juce::Rectangle<int> (54, 0, 50, 22));
}

TEST (GenreEditorRules, ColourSwatchesKeepTheirSizeWhenTheyFitAndShrinkEvenlyWhenNot)
{
    struct Case
    {
        int available, width, gap;
    };
    // The gaps take 11 * 4 = 44 and the rest is shared: 307 - 44 = 263, and 263 / 12 gives 21. At
    // 30 the gaps alone would not fit, so they are dropped and 30 / 12 gives 2. Below 12 pixels no
    // width is left at all.
    for (const auto& c : { Case { 400, 22, 4 }, Case { 308, 22, 4 }, Case { 307, 21, 4 }, Case { 284, 20, 4 },
                           Case { 56, 1, 4 }, Case { 30, 2, 0 }, Case { 5, 0, 0 }, Case { 0, 0, 0 }, Case { -8, 0, 0 } })
    {
        const auto row = GenreEditorRules::colourSwatchRow (12, c.available);
        EXPECT_EQ (row.width, c.width) << c.available;
        EXPECT_EQ (row.gap, c.gap) << c.available;
        // A negative width is left out, because even an empty row of 0 is not less than or equal
        // to -8.
        if (c.available > 0)
        {
            EXPECT_LE (12 * row.width + 11 * row.gap, c.available) << c.available;
        }
    }
}
