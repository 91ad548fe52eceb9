// The Genre Wizard's rules without a window: entries from folder counts,
// threshold and slider range, grid, coverage, apply and texts.

#include "ui/genres/wizard/GenreWizardModel.h"

#include <gtest/gtest.h>

namespace
{
// Checks the wizard's rules as plain functions on plain data, with no window, database or thread.
// File paths become folder-name counts, buildGenreWizardEntries turns these and the existing
// genres into entries, and the layout, coverage, apply and text functions work on such entries.
// Built-in genres fill the first 14 entries in a fixed order and discovered ones follow, which is
// why several tests use index 14 as the border. Applying changes the working list that is passed
// in, so the order of calls matters in those tests.
GenreManager::Genre wizardTestGenre (const juce::String& name, juce::StringArray keywords = {})
{
    GenreManager::Genre genre;
    genre.name = name;
    genre.keywords = keywords;
    return genre;
}

// Returns a reference into the caller's vector, which must outlive it. A missing name records a
// failure and gives the first entry, so the test can go on; the vector must not be empty.
const GenreWizardEntry& wizardEntryNamed (const std::vector<GenreWizardEntry>& entries, const juce::String& name)
{
    for (const auto& entry : entries)
        if (entry.genre.name == name)
            return entry;
    ADD_FAILURE() << "no entry " << name;
    return entries.front();
}

// Adds one path per file instead of setting totals, so taking the folder name out of the path is
// tested as well.
FolderNameCounts wizardCountsFromPaths (const std::vector<std::pair<juce::String, int>>& foldersWithFiles)
{
    FolderNameCounts counts;
    for (const auto& [folder, files] : foldersWithFiles)
        for (int i = 0; i < files; ++i)
            addToFolderNameCounts (counts, folder + "/f" + juce::String (i) + ".mid");
    return counts;
}
} // namespace

TEST (GenreWizardEntries, CountFilesByWholeFolderNamesOncePerFolderName)
{
    // Dance/EDM gets 30 + 40 + 5 = 75. "Deep House Vol 2" and "Warehouse" contain the word but are
    // other folder names, so their 25 and 9 files stay out.
    const auto counts = wizardCountsFromPaths ({ { "/music/a/House", 30 }, { "/music/b/House", 40 }, { "/music/c/house", 5 },
                                           { "/music/Hip-Hop", 100 }, { "/music/Deep House Vol 2", 25 },
                                           { "/music/Warehouse", 9 } });
    const auto entries = buildGenreWizardEntries (counts, {});

    ASSERT_GE (entries.size(), 14u);
    EXPECT_EQ (entries[0].genre.name, "Dance/EDM");
    EXPECT_EQ (entries[13].genre.name, "Latin");
    EXPECT_EQ (wizardEntryNamed (entries, "Dance/EDM").fileCount, 75);
    EXPECT_EQ (wizardEntryNamed (entries, "Hip-Hop").fileCount, 100);   // three keywords meet "Hip-Hop": counted once
    EXPECT_EQ (wizardEntryNamed (entries, "Rock").fileCount, 0);
    // A built-in genre that is not in the library yet starts ticked when it has files and unticked
    // when it has none.
    EXPECT_TRUE (wizardEntryNamed (entries, "Dance/EDM").selected);
    EXPECT_FALSE (wizardEntryNamed (entries, "Rock").selected);
    for (int i = 0; i < 14; ++i)
        EXPECT_FALSE (entries[(size_t) i].discovered);
}

TEST (GenreWizardEntries, OfferOnlyFolderGenresNoBuiltInCovers)
{
    // Techno and Reggae have files too, but built-in genres already cover them, so only Zorblax
    // may be offered as discovered.
    const auto counts = wizardCountsFromPaths ({ { "/m/Zorblax", 40 }, { "/m/Techno", 60 }, { "/m/Reggae", 30 } });
    const auto entries = buildGenreWizardEntries (counts, { wizardTestGenre ("zorblax") });

    std::vector<juce::String> discovered;
    for (const auto& entry : entries)
        if (entry.discovered)
            discovered.push_back (entry.genre.name);

    ASSERT_EQ (discovered, std::vector<juce::String> { "Zorblax" });
    const auto& zorblax = wizardEntryNamed (entries, "Zorblax");
    EXPECT_EQ (zorblax.fileCount, 40);
    // Discovered genres start unticked however many files they have.
    EXPECT_FALSE (zorblax.selected);
    // The library's "zorblax" differs only in case and still counts as the same genre.
    EXPECT_TRUE (zorblax.exists);
    EXPECT_EQ (zorblax.genre.keywords, juce::StringArray { "zorblax" });
    EXPECT_EQ (zorblax.genre.color, 0xff78909cu);
    // Only discovered entries are compared, so the 60 Techno files do not matter here.
    EXPECT_EQ (largestDiscoveredCount (entries), 40);
}

TEST (GenreWizardEntries, ExistingGenresAreTickedOnlyWithKeywordsToMerge)
{
    // Holds every built-in Rock keyword in upper case, so nothing is left to merge if case is
    // ignored.
    auto fullRock = wizardTestGenre ("Rock");
    for (const auto& row : builtInGenreTable())
        if (row.name == "Rock")
            for (const auto& keyword : row.keywords)
                fullRock.keywords.add (keyword.toUpperCase());   // case ignored when deciding

    // There are no folder counts here, so the tick comes from the missing keywords alone and not
    // from files.
    const auto partial = buildGenreWizardEntries ({}, { wizardTestGenre ("rock", { "rock", "punk" }) });
    EXPECT_TRUE (wizardEntryNamed (partial, "Rock").exists);
    EXPECT_TRUE (wizardEntryNamed (partial, "Rock").selected);

    const auto full = buildGenreWizardEntries ({}, { fullRock });
    EXPECT_TRUE (wizardEntryNamed (full, "Rock").exists);
    EXPECT_FALSE (wizardEntryNamed (full, "Rock").selected);
}

TEST (GenreWizardThreshold, FollowsLibrarySizeAndLargestDiscoveredGenre)
{
    // In the cases below, a largest genre of 35 files pulls the threshold down to 35 so that it
    // still shows, but one of 10 files pulls it no lower than 20. A largest genre of 600 files
    // moves the slider's end from 500 to 610, so the slider can still go past it.
    struct Case { int total, largest, threshold, sliderMax; };
    for (const auto& c : { Case { 3000, 35, 35, 500 }, Case { 200000, 900, 200, 2000 }, Case { 10000, 0, 50, 500 },
                           Case { 0, 0, 50, 500 }, Case { 1000, 10, 20, 500 }, Case { 1000, 600, 50, 610 } })
    {
        SCOPED_TRACE (juce::String (c.total) + " / " + juce::String (c.largest));
        EXPECT_EQ (genreWizardThreshold (c.total, c.largest), c.threshold);
        EXPECT_EQ (genreWizardSliderMaximum (c.total, c.largest), c.sliderMax);
    }
}

TEST (GenreWizardLayoutTest, ColumnsFollowTheWidth)
{
    // The margins take 4 on each side and the gaps 6. Width 400 gives (392 - 6) / 2 = 193 for two
    // columns, and 600 gives (592 - 12) / 3 = 193 for three. A cell is never narrower than 40,
    // even when the width is 20.
    struct Case { int width, columns, cellWidth; };
    for (const auto& c : { Case { 300, 1, 292 }, Case { 400, 2, 193 }, Case { 600, 3, 193 }, Case { 20, 1, 40 } })
    {
        SCOPED_TRACE (c.width);
        // Goes in as the top of the grid and comes back as the position below its last row, where
        // the next section can start.
        int y = 26;
        std::vector<juce::Rectangle<int>> cells;
        layoutGenreWizardGrid (4, c.width, y, cells);
        ASSERT_EQ (cells.size(), 4u);
        EXPECT_EQ (cells[0], juce::Rectangle<int> (4, 26, c.cellWidth, 48));
        EXPECT_EQ (cells[(size_t) c.columns - 1].getX(), (c.cellWidth + 6) * (c.columns - 1) + 4);
        // The first card of the second row sits at 26 + 48 + 6 = 80. With four cards and at most
        // three columns, this index exists in every case.
        EXPECT_EQ (cells[(size_t) c.columns].getPosition(), juce::Point<int> (4, 80));
        // The row count is rounded up: four cards in three columns take two rows, so y ends at 26
        // + 108 = 134.
        EXPECT_EQ (y, 26 + 54 * ((4 + c.columns - 1) / c.columns));
    }
}

TEST (GenreWizardLayoutTest, SectionsAppearWithDiscoveredEntries)
{
    auto entries = buildGenreWizardEntries ({}, {});
    auto noDiscovered = computeGenreWizardLayout (400, entries, {});
    EXPECT_EQ (noDiscovered.standardCells.size(), 14u);
    // -1 means that the section is not there at all.
    EXPECT_EQ (noDiscovered.uncategorizedHeaderY, -1);
    EXPECT_EQ (noDiscovered.sliderY, -1);
    // 14 cards in two columns make 7 rows of 54, between the 26 of the header and 8 at the end.
    EXPECT_EQ (noDiscovered.contentHeight, 26 + 7 * 54 + 8);

    GenreWizardEntry found;
    found.discovered = true;
    found.fileCount = 30;
    entries.push_back (found);
    entries.push_back (found);

    // Both found genres have 30 files, so a threshold of 40 hides them. Header and slider stay, or
    // the threshold could not be lowered again; only the grid is missing.
    const auto hidden = computeGenreWizardLayout (400, entries, visibleDiscoveredEntries (entries, 40));
    const auto gridEnd = 26 + 7 * 54;
    EXPECT_EQ (hidden.uncategorizedHeaderY, gridEnd + 8);
    EXPECT_EQ (hidden.sliderY, gridEnd + 26);
    EXPECT_EQ (hidden.discoveredGridY, -1);
    EXPECT_EQ (hidden.contentHeight, gridEnd + 80 + 8);

    // The threshold is inclusive: genres with exactly 30 files show at 30.
    const auto shown = computeGenreWizardLayout (400, entries, visibleDiscoveredEntries (entries, 30));
    EXPECT_EQ (shown.discoveredGridY, gridEnd + 56);
    ASSERT_EQ (shown.discoveredCells.size(), 2u);
    EXPECT_EQ (shown.discoveredCells[1], juce::Rectangle<int> (203, gridEnd + 56, 193, 48));
    EXPECT_EQ (shown.contentHeight, gridEnd + 56 + 54 + 8);
    // These are indices into the full entry list, not positions among the discovered ones.
    EXPECT_EQ (visibleDiscoveredEntries (entries, 30), (std::vector<int> { 14, 15 }));
    EXPECT_EQ (countDiscoveredAtLeast (entries, 31), 0);
}

TEST (GenreWizardCoverageTest, CountsTaggedFilesAndTickedNewGenresUpToTheTotal)
{
    std::vector<GenreWizardEntry> entries (3);
    entries[0].selected = true;  entries[0].fileCount = 100;                            // counted
    entries[1].selected = true;  entries[1].fileCount = 500; entries[1].exists = true;  // already tagged
    entries[2].selected = false; entries[2].fileCount = 700;                            // not ticked

    // 200 + 50 tagged files plus 100 from the ticked new genre make 350 of 1000.
    EXPECT_DOUBLE_EQ (genreWizardCoverage (1000, { { "Rock", 200 }, { "Pop", 50 } }, entries), 0.35);
    // 200 + 100 is more than the total of 200, so the share is capped at 1.
    EXPECT_DOUBLE_EQ (genreWizardCoverage (200, { { "Rock", 200 } }, entries), 1.0);
    // An empty library gives 0 and must not divide by zero.
    EXPECT_DOUBLE_EQ (genreWizardCoverage (0, { { "Rock", 200 } }, entries), 0.0);
}

TEST (GenreWizardApply, MergesIntoExistingGenresAndCreatesNewOnes)
{
    // Lower-case "rock" has to match the built-in Rock, and "Deep-Tech" the folder "Deep Tech",
    // although neither is spelled the same.
    std::vector<GenreManager::Genre> working { wizardTestGenre ("rock", { "rock", "punk" }), wizardTestGenre ("Deep-Tech") };
    auto entries = buildGenreWizardEntries (wizardCountsFromPaths ({ { "/m/Jazz", 10 }, { "/m/Deep Tech", 30 } }), working);

    auto deepTech = std::find_if (entries.begin(), entries.end(), [] (const auto& e) { return e.genre.name == "Deep Tech"; });
    ASSERT_NE (deepTech, entries.end());
    EXPECT_TRUE (deepTech->discovered);
    EXPECT_TRUE (deepTech->exists);   // by its compacted name only
    // Ticked by hand because discovered entries start unticked. Jazz is already ticked for its
    // files, and Rock for its missing keywords.
    deepTech->selected = true;

    const auto outcome = applyGenreWizardEntries (entries, working);

    ASSERT_EQ (working.size(), 3u);
    EXPECT_EQ (working[0].name, "rock");
    // The two keywords already there keep their places and 14 new ones follow, so the first
    // addition is at index 2.
    EXPECT_EQ (working[0].keywords.size(), 16);
    EXPECT_EQ (working[0].keywords[2], "grunge");
    // The ticked "Deep Tech" neither creates a second genre nor adds keywords here: the one
    // created is Jazz and the one merged is Rock.
    EXPECT_EQ (working[1].keywords.size(), 0);
    EXPECT_EQ (working[2].name, "Jazz");
    EXPECT_EQ (outcome.created, 1);
    EXPECT_EQ (outcome.merged, 1);
    EXPECT_EQ (outcome.message, "1 genre created, 1 existing (keywords merged)");

    // Nothing left to merge still counts as merged; nothing ticked says nothing.
    for (auto& entry : entries)
        entry.selected = entry.genre.name == "Rock";
    EXPECT_EQ (applyGenreWizardEntries (entries, working).message, "1 existing (keywords merged)");
    // Applying the same entry twice adds no duplicates.
    EXPECT_EQ (working[0].keywords.size(), 16);
    for (auto& entry : entries)
        entry.selected = false;
    EXPECT_EQ (applyGenreWizardEntries (entries, working).message, "");
    EXPECT_EQ (working.size(), 3u);
}

TEST (GenreWizardApply, MenuKeywordIsTheLowerCasedNameAddedOnce)
{
    std::vector<GenreManager::Genre> working { wizardTestGenre ("Dance"), wizardTestGenre ("Techno", { "techno" }) };
    GenreWizardEntry entry;
    entry.genre.name = "Deep Tech";
    entry.discovered = true;

    // Choices count from 1, so 0 picks nothing and 3 lies past the two genres. Choice 2 is
    // working[1], and a second try returns false because the keyword is already there.
    EXPECT_FALSE (addGenreWizardKeyword (entry, 0, working));
    EXPECT_FALSE (addGenreWizardKeyword (entry, 3, working));
    EXPECT_TRUE (addGenreWizardKeyword (entry, 2, working));
    EXPECT_FALSE (addGenreWizardKeyword (entry, 2, working));
    EXPECT_EQ (working[1].keywords, (juce::StringArray { "techno", "deep tech" }));
    EXPECT_TRUE (working[0].keywords.isEmpty());
}

TEST (GenreWizardTexts, TooltipsAndCounts)
{
    GenreWizardEntry blues;
    blues.genre = wizardTestGenre ("Blues", { "blues", "delta blues" });
    EXPECT_EQ (genreWizardCardTooltip (blues, {}), "New genre. Will be created with keywords: blues, delta blues");
    blues.exists = true;
    EXPECT_EQ (genreWizardCardTooltip (blues, {}), "Already exists in your library.");
    // Names and keywords are compared without case, so "Blues" covers "blues" and only "delta
    // blues" is left to merge.
    EXPECT_EQ (genreWizardCardTooltip (blues, { wizardTestGenre ("BLUES", { "Blues" }) }),
               "Already exists. Will merge keywords: delta blues");
    EXPECT_EQ (genreWizardCardTooltip (blues, { wizardTestGenre ("blues", { "Delta Blues", "blues" }) }),
               "Already exists. No new keywords to merge.");
    // The exists flag is still set, but no genre in the empty list matches, so the text for a
    // discovered genre is used.
    blues.discovered = true;
    EXPECT_EQ (genreWizardCardTooltip (blues, {}), "Discovered from folder names. Will be created with keywords: blues, delta blues");

    EXPECT_EQ (formatCountInParentheses (87), "(87)");
    // 1000 is the first number that takes a separator; 1234567 needs two.
    EXPECT_EQ (formatCountInParentheses (1000), "(1,000)");
    EXPECT_EQ (formatCountInParentheses (1234567), "(1,234,567)");
    EXPECT_EQ (formatCountInParentheses (0), "(0)");
}
