// A scan killed at a random moment must leave a library that opens, passes
// its integrity check and holds no half-written file, and the next scan must
// finish the work. The scan runs in a real child process (this executable
// again, running the disabled test ScanCrashChild.DISABLED_Main) that is
// killed with SIGKILL.

#include "ScannerTestSupport.h"

#include "support/TestChildProcess.h"

#include <gtest/gtest.h>

#include <random>

using namespace corvane::test;

namespace
{
/** What a killed scan may leave: whole batches or nothing. */
void expectLibraryIntact (const juce::File& database, int run)
{
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (database.getFullPathName())) << "run " << run;
    db.withConnection ([run] (sqlite3* c)
    {
        auto count = [c] (const char* sql)
        {
            ScopedStatement s (c, sql);
            return s && s.step() == SQLITE_ROW ? s.columnInt64 (0) : -1;
        };
        ScopedStatement check (c, "PRAGMA integrity_check");
        ASSERT_EQ (check.step(), SQLITE_ROW);
        EXPECT_EQ (check.columnText (0), "ok") << "run " << run;

        EXPECT_EQ (count ("SELECT COUNT(*) FROM midi_files m WHERE "
                          "NOT EXISTS (SELECT 1 FROM midi_fingerprints f WHERE f.file_id = m.id) OR "
                          "NOT EXISTS (SELECT 1 FROM galaxy_vectors g WHERE g.file_id = m.id)"),
                   0)
            << "a file row without its similarity data, run " << run;
        EXPECT_EQ (count ("SELECT COUNT(*) FROM watched_folders w WHERE w.last_scan > 0 AND "
                          "w.file_count <> (SELECT COUNT(*) FROM midi_files WHERE watched_folder_id = w.id)"),
                   0)
            << "a folder count from another batch than its rows, run " << run;
    });
}
} // namespace

TEST (ScanCrashChild, DISABLED_Main)
{
    if (childRole() != "scan")
        GTEST_SKIP() << "runs only as a child process of the scanner crash test";

    LibraryScanner scanner { juce::File (childArguments()[0]) };
    scanner.requestScanAll (0);
    reportToParent ("scanning");
    while (scanner.isRunning())
        juce::Thread::sleep (5);
    reportToParent ("done");
}

/** Scans one folder (arguments: library, folder path, folder id) and stops
    its analysis for good at the first file: a scan the parent kills while it
    is still reading the folder, before anything is written. */
TEST (ScanCrashChild, DISABLED_FolderScanHeldInItsAnalysis)
{
    if (childRole() != "folder")
        GTEST_SKIP() << "runs only as a child process of the scanner crash test";

    const auto args = childArguments();
    LibraryScanner scanner { juce::File (args[0]) };
    std::atomic<bool> told { false };
    scanner.setOnProgress ([&] (int done, int, int) {
        if (done < 1)
            return;
        if (! told.exchange (true))
            reportToParent ("analysing");
        for (;;)
            juce::Thread::sleep (1000);
    });
    scanner.requestScanFolder (args[1], args[2].getLargeIntValue(), 0, 0);
    while (scanner.isRunning())
        juce::Thread::sleep (5);
    reportToParent ("done");
}

namespace
{
std::vector<juce::int64> unfinishedFolderIds (const juce::File& database)
{
    CorvaneDatabase db;
    EXPECT_TRUE (db.open (database.getFullPathName()));
    std::vector<juce::int64> ids;
    for (const auto& folder : db.getFoldersWithUnfinishedScan())
        ids.push_back (folder.id);
    return ids;
}
} // namespace

TEST (LibraryScannerCrash, aFolderWhoseScanWasKilledStaysUnfinishedUntilAWholeScanOfItFinishes)
{
    ScannerHarness h;
    juce::File folder;
    const auto id = h.addFolder ("songs", &folder);
    for (int i = 0; i < 12; ++i)
        writeSong (folder, juce::String (i < 6 ? "a/f" : "b/f") + juce::String (i) + ".mid", simpleSong (90.0 + i, 40 + i));
    const auto folderPath = folder.getFullPathName();

    // The first scan of the folder, then a rescan after more files came:
    // each killed before it could write.
    for (const auto* stage : { "first scan", "rescan" })
    {
        SCOPED_TRACE (stage);
        TestChildProcess child ("ScanCrashChild.DISABLED_FolderScanHeldInItsAnalysis", "folder",
                                { h.databaseFile.getFullPathName(), folderPath, juce::String (id) });
        ASSERT_TRUE (child.started());
        ASSERT_TRUE (child.waitForLine ("analysing").has_value());
        child.kill();
        child.wait();
        EXPECT_EQ (unfinishedFolderIds (h.databaseFile), std::vector<juce::int64> { id });

        if (std::string (stage) == "first scan")
        {
            EXPECT_EQ (h.scalar ("SELECT COUNT(*) FROM midi_files"), 0);
            h.scanner->requestScanFolder (folderPath, id, 0, 0);
            ASSERT_TRUE (h.waitForCompletions (h.completions.size() + 1));
            EXPECT_EQ (h.scalar ("SELECT COUNT(*) FROM midi_files"), 12);
            EXPECT_TRUE (unfinishedFolderIds (h.databaseFile).empty());
            for (int i = 0; i < 4; ++i)
                writeSong (folder, "c/n" + juce::String (i) + ".mid", simpleSong (70.0 + i, 50 + i));
        }
    }

    // A subtree's scan leaves the rest of the folder as the killed rescan
    // left it; only the whole folder's finishes it.
    h.scanner->requestScanFolder (folder.getChildFile ("a").getFullPathName(), id, 0, 0);
    ASSERT_TRUE (h.waitForCompletions (h.completions.size() + 1));
    EXPECT_EQ (unfinishedFolderIds (h.databaseFile), std::vector<juce::int64> { id });

    h.scanner->requestScanFolder (folderPath, id, 0, 0);
    ASSERT_TRUE (h.waitForCompletions (h.completions.size() + 1));
    EXPECT_EQ (h.last().added, 4);
    EXPECT_TRUE (unfinishedFolderIds (h.databaseFile).empty());
}

TEST (LibraryScannerCrash, aFolderWithAFileThatCouldNotBeWrittenEvenOnItsRetryStaysUnfinished)
{
    // The library refuses one file's row (as a full disk or a library kept
    // busy would, the whole batch first, then the row alone and on its
    // retry); the folder beside it writes whole.
    enum class Pass { all, folder, folderNow };
    for (const auto pass : { Pass::all, Pass::folder, Pass::folderNow })
    {
        SCOPED_TRACE ((int) pass);
        ScannerHarness h;
        juce::File refusing, fine;
        const auto refusingId = h.addFolder ("refusing", &refusing);
        h.addFolder ("fine", &fine);
        for (int i = 0; i < 3; ++i)
            writeSong (refusing, i == 0 ? juce::String ("refused.mid") : "r" + juce::String (i) + ".mid",
                       simpleSong (90.0 + i, 40 + i));
        for (int i = 0; i < 2; ++i)
            writeSong (fine, "f" + juce::String (i) + ".mid", simpleSong (70.0 + i, 50 + i));
        ASSERT_TRUE (h.exec ("CREATE TRIGGER refuse_one BEFORE INSERT ON midi_files WHEN NEW.file_name = 'refused.mid' "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));

        const auto scan = [&]
        {
            if (pass == Pass::folderNow)
            {
                ScanSharedState failed;
                LibraryScanner::scanFolderPassNow (h.setup, refusing.getFullPathName(), refusingId,
                                                   LibraryScanner::FolderPassScope::wholeFolder, false, {}, {}, failed);
                return;
            }
            const auto before = h.completions.size();
            if (pass == Pass::all)
                h.scanner->requestScanAll (0);
            else
                h.scanner->requestScanFolder (refusing.getFullPathName(), refusingId, 0, 0);
            ASSERT_TRUE (h.waitForCompletions (before + 1));
        };

        scan();
        const auto refusingRows = "SELECT COUNT(*) FROM midi_files WHERE watched_folder_id = " + std::to_string (refusingId);
        EXPECT_EQ (h.scalar (refusingRows.c_str()), 2);
        const auto unfinished = unfinishedFolderIds (h.databaseFile);
        EXPECT_NE (std::find (unfinished.begin(), unfinished.end(), refusingId), unfinished.end())
            << "a file of the folder is not in the library";
        if (pass == Pass::all)
        {
            EXPECT_EQ (unfinished, std::vector<juce::int64> { refusingId }) << "the folder written whole is finished";
        }

        // Once the file can be written, the next scan finishes the folder.
        ASSERT_TRUE (h.exec ("DROP TRIGGER refuse_one"));
        scan();
        EXPECT_EQ (h.scalar (refusingRows.c_str()), 3);
        const auto after = unfinishedFolderIds (h.databaseFile);
        EXPECT_EQ (std::find (after.begin(), after.end(), refusingId), after.end());
    }
}

TEST (LibraryScannerCrash, aScanKilledAtAnyMomentLeavesAWholeLibraryAndTheNextScanFinishesIt)
{
    ScannerHarness h;
    constexpr int folders = 6, filesPerFolder = 40;
    for (int f = 0; f < folders; ++f)
    {
        juce::File folder;
        h.addFolder ("folder" + juce::String (f), &folder);
        for (int i = 0; i < filesPerFolder; ++i)
            writeMidi (folder, "f" + juce::String (i) + ".mid", simpleSong (80.0 + i, 40 + (i + f) % 40));
    }
    h.scanner.reset(); // the children own the library now
    h.setup.execSqlLogged ("PRAGMA wal_checkpoint(TRUNCATE)");

    const auto seed = (unsigned) juce::Time::currentTimeMillis();
    std::mt19937 random (seed);
    std::uniform_int_distribution<int> killAfterMs (0, 400);
    SCOPED_TRACE ("seed " + std::to_string (seed));

    int killedMidway = 0;
    for (int run = 0; run < 5; ++run)
    {
        TestChildProcess child ("ScanCrashChild.DISABLED_Main", "scan", { h.databaseFile.getFullPathName() });
        ASSERT_TRUE (child.started());
        ASSERT_TRUE (child.waitForLine ("scanning").has_value());
        juce::Thread::sleep (killAfterMs (random));
        child.kill();
        child.wait();
        expectLibraryIntact (h.databaseFile, run);
        if (h.scalar ("SELECT COUNT(*) FROM midi_files") < folders * filesPerFolder)
            ++killedMidway;
    }

    LibraryScanner scanner (h.databaseFile);
    std::vector<LibraryScanner::Completion> completions;
    scanner.setOnComplete ([&] (const LibraryScanner::Completion& c) { completions.push_back (c); });
    scanner.requestScanAll (0);
    ASSERT_TRUE (pumpUntil ([&] { return completions.size() == 1; }, 60000));
    EXPECT_TRUE (completions[0].success);
    EXPECT_EQ (h.scalar ("SELECT COUNT(*) FROM midi_files"), folders * filesPerFolder);
    expectLibraryIntact (h.databaseFile, -1);
    RecordProperty ("killedMidway", killedMidway);
}
