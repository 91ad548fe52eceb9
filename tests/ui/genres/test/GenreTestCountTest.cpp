// The Test count over a temporary library: which files the edited genre
// would receive, the loose keyword count, and reads that fail or stop.

#include "ui/genres/test/GenreTestCount.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace GenreTestCountTest
{
// Fills small library databases in a temporary home, runs the genre count over them and checks the
// totals, the outcome and the text made from them. Library writes the rows, makeGenre builds the
// rules, and countFor joins both into a request that runGenreTestCount answers from the database
// file. One test calls countGenreTestFiles with its own page reader instead, so that a page can
// fail halfway. Rows have to be inserted before a count starts, because the count gets only the
// file and not the writer's connection.
GenreManager::Genre makeGenre (const juce::String& name, juce::StringArray keywords, juce::StringArray pinned = {},
                               bool enabled = true)
{
    GenreManager::Genre genre;
    genre.name = name;
    genre.keywords = std::move (keywords);
    genre.pinnedFolders = std::move (pinned);
    genre.enabled = enabled;
    return genre;
}

// The home comes first because the file path is built from it, and because members are destroyed
// in reverse order: the writer closes before the home goes.
struct Library
{
    corvane::test::ScopedTestHome home;
    juce::File file = home.home().getChildFile ("db/Corvane_Library.db");
    CorvaneDatabase writer;

    explicit Library (const juce::StringArray& paths)
    {
        // ASSERT macros return from the function with a plain return, which gtest does not support
        // in a constructor, so failures here are recorded with EXPECT.
        EXPECT_TRUE (writer.open (file.getFullPathName()));
        for (const auto& path : paths)
            EXPECT_TRUE (writer.execSqlLogged ("INSERT INTO midi_files (file_name, file_path, date_added) VALUES ('f', '"
                                               + path.replace ("'", "''") + "', 0)"));
    }
};

GenreTestCountResult countFor (const Library& library, const std::vector<GenreManager::Genre>& genres, int selected,
                               int threads = 2)
{
    return runGenreTestCount (library.file, makeGenreTestCountRequest (genres, selected), threads, nullptr);
}

TEST (GenreTestCount, assignsByTheEditedRulesAndCountsLooseSubstringsSeparately)
{
    // "house" occurs in five of these paths when case is ignored, which gives the loose count of
    // 5. The empty path at the end must add to no total.
    const Library library ({ "/m/Deep House/a.mid", "/m/loops/house_loop_01.mid", "/m/x/Housework.mid",
                             "/m/x/warehouse.mid", "/m/Deep House/techno_1.mid", "/m/x/other.mid",
                             "/m/50x Off/c.mid", "/m/sale/d.mid", "/m/Jazz/a.mid", "/m/Jazz/Sub/b.mid",
                             "/m/Jazz Standards/c.mid", "/m/Jazz/Latin/d.mid", "" });

    // Jazz is pinned with a trailing slash and Latin without one; both forms must work.
    const std::vector<GenreManager::Genre> genres {
        makeGenre ("House", { "house" }),
        makeGenre ("Techno", { "Techno" }),
        makeGenre ("50%_Off", { "sale", "50%" }),
        makeGenre ("50xyOff", { "Off" }),
        makeGenre ("Jazz", {}, { "/m/Jazz/" }),
        makeGenre ("Latin", {}, { "/m/Jazz/Latin" }),
        makeGenre ("Sleeping", { "house" }, {}, false),
    };

    struct Case
    {
        int genre;
        int assigned;
        int loose;
    };
    // House: the Deep House folder and house_loop_01, not Housework or
    // warehouse, and not techno_1 (its name claims it for Techno first).
    // 50%_Off: only its own file; '%' and '_' are plain characters.
    // Jazz: its pinned folder and below, not "Jazz Standards", not the deeper
    // pin of Latin. Sleeping: disabled, so no rules of its own.
    for (const auto& c : { Case { 0, 2, 5 }, Case { 1, 1, 1 }, Case { 2, 1, 1 }, Case { 3, 1, 1 },
                           Case { 4, 2, 0 }, Case { 5, 1, 0 }, Case { 6, 0, 5 } })
    {
        // The whole list goes in for each case and only the index changes, because the other
        // genres' claims decide what is left for the selected one.
        const auto result = countFor (library, genres, c.genre);
        SCOPED_TRACE (genres[(size_t) c.genre].name);
        EXPECT_EQ (result.outcome, GenreTestCountResult::Outcome::counted);
        EXPECT_EQ (result.assigned, c.assigned);
        EXPECT_EQ (result.loose, c.loose);
    }
}

TEST (GenreTestCount, everyThreadCountGivesTheSameTotalsOverSeveralPages)
{
    Library library ({});
    // Every third x lands in "Deep House": 25000 / 3 gives 8333 assigned files. The rest lie in
    // "warehouse", which holds "house" only as a loose substring, so the loose count is all 25000.
    ASSERT_TRUE (library.writer.execSqlLogged (
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 25000) "
        "INSERT INTO midi_files (file_name, file_path, date_added) SELECT 'f', '/m/' || CASE x % 3 WHEN 0 THEN "
        "'Deep House' ELSE 'warehouse' END || '/' || x || '.mid', 0 FROM c"));

    const std::vector<GenreManager::Genre> genres { makeGenre ("House", { "house" }) };
    // Eight is more threads than there are pages, so the totals must also hold when threads
    // outnumber the work.
    for (int threads : { 1, 3, 8 })
    {
        const auto result = countFor (library, genres, 0, threads);
        SCOPED_TRACE (threads);
        EXPECT_EQ (result.outcome, GenreTestCountResult::Outcome::counted);
        EXPECT_EQ (result.pagesRead, 3);
        EXPECT_EQ (result.assigned, 8333);
        EXPECT_EQ (result.loose, 25000);
    }
}

TEST (GenreTestCount, aPageThatCannotBeReadFailsTheCountAndAStopEndsItBetweenPages)
{
    Library library ({ "/m/House/a.mid", "/m/House/b.mid", "/m/House/c.mid" });
    const auto request = makeGenreTestCountRequest ({ makeGenre ("House", { "house" }) }, 0);

    CorvaneDatabase reader;
    ASSERT_TRUE (reader.openReadOnly (library.file.getFullPathName()));
    int pages = 0;
    const auto failing = countGenreTestFiles (
        request,
        [&] (juce::int64 afterId, int, CorvaneDatabase::FilePathPage& page)
        {
            // Two rows per page; the table is gone before the second page.
            if (pages++ == 1)
            {
                // The condition holds on the second call only, after a.mid and b.mid were
                // delivered. EXPECT is needed because the lambda returns a value, and ASSERT would
                // return none.
                EXPECT_TRUE (library.writer.execSqlLogged ("DROP TABLE midi_files"));
            }
            return reader.readFilePathPage (afterId, 2, page);
        },
        2, nullptr);
    EXPECT_EQ (failing.outcome, GenreTestCountResult::Outcome::failed);
    // The page that failed is not added to the pages read.
    EXPECT_EQ (failing.pagesRead, 1);
    EXPECT_TRUE (genreTestResultText (failing).startsWith ("Test failed"));
    EXPECT_FALSE (genreTestResultText (failing).contains ("would be assigned"));

    Library again ({ "/m/House/a.mid" });
    int asked = 0;
    // The callback answers no once and yes from then on, so one page gets through before the stop.
    const auto stopped = runGenreTestCount (again.file, request, 2, [&] { return asked++ > 0; });
    EXPECT_EQ (stopped.outcome, GenreTestCountResult::Outcome::stopped);
    EXPECT_EQ (stopped.pagesRead, 1) << "the page in progress is finished first";

    const auto missing = runGenreTestCount (again.home.home().getChildFile ("none.db"), request, 2, nullptr);
    // A missing library has an outcome of its own, and trying to open it must not leave a new file
    // behind.
    EXPECT_EQ (missing.outcome, GenreTestCountResult::Outcome::notOpened);
    EXPECT_FALSE (again.home.home().getChildFile ("none.db").exists());
}

TEST (GenreTestCount, resultTextExplainsTheDifferenceOnlyWhenLooseExceedsAssigned)
{
    GenreTestCountResult result;
    result.genreName = "House";
    EXPECT_EQ (genreTestResultText (result), "0 files would be assigned to \"House\".");

    result.assigned = 2;
    result.loose = 5;
    // The difference in the text is loose minus assigned: 5 - 2 = 3.
    EXPECT_EQ (genreTestResultText (result),
               "2 files would be assigned to \"House\".\n\n5 files contain a keyword as a loose substring in their "
               "path. The difference (3) is either claimed by another genre (first-match-wins) or excluded by "
               "word-boundary matching (e.g. \"disco\" does not count \"discovery\").");

    result.genreName = "NUM NAME";
    // Now loose equals assigned, so there is no difference to explain and the second paragraph is
    // left out.
    result.loose = 2;
    EXPECT_EQ (genreTestResultText (result), "2 files would be assigned to \"NUM NAME\".");
}
} // namespace GenreTestCountTest
