// The keyword suggestions inside a real editor: the first expansion scans the
// library on the editor's own thread, the result fills the list, and a "+"
// adds the candidate to the selected genre's working copy.

#include "ui/genres/editor/GenreEditorFixture.h"
#include "ui/genres/suggestions/GenreSuggestions.h"

#include "library/database/CorvaneDatabase.h"
#include "ui/widgets/WidgetTestSupport.h"

namespace genre_editor_suggestions_test
{
class GenreEditorSuggestions : public GenreEditorFixture
{
protected:
    /** Files in folders named `folder`, written beside the processor's own connection. */
    void addFiles (const juce::String& folder, int count)
    {
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (getLibraryDatabaseFile (getAppDataRoot()).getFullPathName()));
        for (int i = 0; i < count; ++i)
        {
            // Only database rows are written and no files are created, so the folder names and
            // counts found by the scan come from these paths.
            const auto path = "/music/" + folder + "/" + juce::String (i) + ".mid";
            ASSERT_TRUE (db.execSqlLogged ("INSERT INTO midi_files (file_name, file_path, date_added) VALUES ('" + juce::String (i)
                                           + ".mid', '" + path + "', 0)"));
        }
    }

    // Position of the suggestion with exactly this display name, or -1 when the name is not
    // offered.
    int indexOf (const juce::String& name) const
    {
        for (size_t i = 0; i < panel->suggestions.size(); ++i)
            if (panel->suggestions[i].displayName == name)
                return (int) i;
        return -1;
    }

    // Presses the header, which toggles the list: a call while it is expanded collapses it.
    void expand()
    {
        panel->suggestionsHeader->mouseDown (widget_test::mouseAt (*panel->suggestionsHeader, { 100.0f, 20.0f }));
    }
};

TEST_F (GenreEditorSuggestions, TheFirstExpansionScansAndAPlusAddsTheNameAsWritten)
{
    openProcessor();
    // 20 files just reach the limit for a suggestion and 19 just miss it. The rows must be in
    // place before the panel opens and scans.
    addFiles ("Deep Tech", 20);
    addFiles ("Zorblax", 19);
    openPanel();
    // Copies taken before the press, because the panel changes its working genres and chips in
    // place.
    const auto keywordsBefore = panel->genres[0].keywords;
    const auto chipsBefore = panel->keywordChips.size();

    expand();
    EXPECT_TRUE (panel->suggestionsExpanded);
    // The flag is set within the press itself, while the result arrives later through the message
    // loop. That is why the test pumps messages before it looks at the list.
    EXPECT_TRUE (panel->suggestionsScanning);
    EXPECT_TRUE (panel->suggestionsViewport.isVisible());
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return panel->suggestionsScanned; }, 20000));
    EXPECT_FALSE (panel->suggestionsScanning);
    // The cache keeps each name with its count, including Zorblax with 19; the limit applies only
    // when suggestions are made from it.
    EXPECT_EQ (panel->folderNameCache, (FolderNameCounts { { "Deep Tech", 20 }, { "Zorblax", 19 } }));
    EXPECT_EQ (indexOf ("Zorblax"), -1);
    const auto index = indexOf ("Deep Tech");
    ASSERT_GE (index, 0);
    EXPECT_FALSE (panel->suggestions[(size_t) index].matchesExistingGenre);
    EXPECT_EQ (panel->suggestionsPanel->getHeight(), panel->suggestionsContentHeight());

    // Collapsing and expanding again shows the same list without a new scan.
    const auto generation = panel->suggestionsGeneration->load();
    // The first press collapses the list and the second expands it again. A new scan would show up
    // as a changed generation or a set scanning flag.
    expand();
    expand();
    EXPECT_FALSE (panel->suggestionsScanning);
    EXPECT_EQ (panel->suggestionsGeneration->load(), generation);

    auto& list = *panel->suggestionsPanel;
    // Rows are 26 pixels high and start at y = 2, so adding 13 hits the middle: row 0 is pressed
    // at y = 15. At x = 60 the press lands on the name, at x = 10 on the "+".
    list.mouseDown (widget_test::mouseAt (list, { 60.0f, 2.0f + 26.0f * (float) index + 13.0f }));   // the name: nothing
    EXPECT_FALSE (panel->dirty);
    list.mouseDown (widget_test::mouseAt (list, { 10.0f, 2.0f + 26.0f * (float) index + 13.0f }));

    auto expected = keywordsBefore;
    expected.add ("Deep Tech");
    EXPECT_EQ (panel->genres[0].keywords, expected);
    EXPECT_TRUE (panel->dirty);
    EXPECT_TRUE (panel->saveButton.isEnabled());
    EXPECT_EQ (panel->keywordChips.size(), chipsBefore + 1);
    // The row stays in the list and is marked as matched in place, so the index found earlier
    // still points to it.
    EXPECT_TRUE (panel->suggestions[(size_t) index].matchesExistingGenre);
    EXPECT_EQ (panel->suggestions[(size_t) index].matchedGenreName, panel->genres[0].name);
    EXPECT_TRUE (processor->library().getGenreManager().getGenres()[0].keywords == keywordsBefore) << "only the working copy changes";
}

TEST_F (GenreEditorSuggestions, AllRowsShowUntilAnotherGenreIsSelected)
{
    openPanel();
    ASSERT_GE (panel->genres.size(), 2u);
    panel->suggestions.clear();
    for (int i = 0; i < 40; ++i)
    {
        GenreFolderSuggestion s;
        s.displayName = "Zorblax " + juce::String (i);
        s.fileCount = 100 - i;
        panel->suggestions.push_back (s);
    }
    // Rows put in by hand together with this flag make the expansion show them as they are,
    // without a scan that would replace them.
    panel->suggestionsScanned = true;
    expand();
    ASSERT_TRUE (panel->suggestionsExpanded);
    ASSERT_EQ (panel->suggestionsPanel->getHeight(), 416);

    auto& list = *panel->suggestionsPanel;
    // Fifteen rows end at y = 2 + 15 * 26 = 392, so y = 400 lies on the line below them that shows
    // the rest.
    list.mouseDown (widget_test::mouseAt (list, { 100.0f, 15.0f * 26.0f + 10.0f }));
    EXPECT_TRUE (panel->showAllSuggestions);
    EXPECT_EQ (list.getHeight(), 1044);

    // Selecting another genre goes back to the short list, and the height must follow: from 1044
    // to 416.
    panel->genreList.selectRow (1);
    ASSERT_EQ (panel->selectedIndex, 1);
    EXPECT_FALSE (panel->showAllSuggestions);
    EXPECT_EQ (list.getHeight(), 416);
}

TEST_F (GenreEditorSuggestions, AResultOfAnOvertakenScanIsDropped)
{
    openPanel();
    GenreSuggestionsScanResult result;
    result.editor = panel.get();
    result.destroyedFlag = panel->destroyedFlag;
    result.generationCounter = panel->suggestionsGeneration;
    // One less than the panel's counter marks the result as belonging to an earlier scan. The flag
    // and the counter are the panel's own, so the generation is the only thing that can cause the
    // rejection.
    result.generation = panel->suggestionsGeneration->load() - 1;
    result.suggestions.push_back ({ "Dub", { "dub" }, 30, false, {} });
    result.counts = { { "Dub", 30 } };

    // A copy is delivered here, because the same result is sent once more below with the current
    // generation. Only that number differs between the two deliveries.
    panel->applySuggestionsScanResult (GenreSuggestionsScanResult (result));
    EXPECT_FALSE (panel->suggestionsScanned);
    EXPECT_TRUE (panel->suggestions.empty());

    result.generation = panel->suggestionsGeneration->load();
    panel->applySuggestionsScanResult (std::move (result));
    EXPECT_TRUE (panel->suggestionsScanned);
    ASSERT_EQ (panel->suggestions.size(), 1u);
    // An accepted result fills the name cache as well as the list.
    EXPECT_EQ (panel->folderNameCache.at ("Dub"), 30);
}

TEST_F (GenreEditorSuggestions, WithoutASelectedGenreAPlusAddsNothing)
{
    openPanel();
    panel->suggestions.push_back ({ "Dub", { "dub" }, 30, false, {} });
    panel->suggestionsScanned = true;
    panel->genreList.deselectAllRows();
    ASSERT_EQ (panel->selectedIndex, -1);
    const auto before = panel->genres;
    // Called directly with a valid index, so the missing selection is the only reason to do
    // nothing. The row must not be marked as matched either.
    panel->addSuggestionAsKeyword (0);
    EXPECT_FALSE (panel->dirty);
    EXPECT_FALSE (panel->suggestions[0].matchesExistingGenre);
    // Goes through all genres, since a selectedIndex of -1 must not lead to a keyword in some
    // other genre.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ (panel->genres[i].keywords, before[i].keywords);
}
} // namespace genre_editor_suggestions_test
