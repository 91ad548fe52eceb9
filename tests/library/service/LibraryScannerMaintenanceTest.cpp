// The scanner's maintenance requests: optimise (vacuum) and clearing Recent.

#include "ScannerTestSupport.h"

#include <gtest/gtest.h>

using namespace corvane::test;

TEST (LibraryScannerMaintenance, aVacuumGivesWayToABackfillThatWillNotStop)
{
    ScannerHarness h;
    // The hook stands in for asking the backfill to stop. Returning false means it is still
    // running, and the vacuum must then leave the database alone.
    h.scanner->setQuiesceBackfill ([] { return false; });
    ScopedLogCapture log;

    h.scanner->requestVacuum();
    ASSERT_TRUE (h.waitForCompletions (1));
    const auto& done = h.last();
    EXPECT_EQ (done.kind, LibraryScanner::RequestKind::vacuum);
    EXPECT_FALSE (done.success);
    EXPECT_EQ (done.vacuumStatus, LibraryScanner::VacuumStatus::aborted);
    // The size is measured even when nothing is optimised, and the same figure is given for after,
    // so the difference reads as zero bytes gained.
    EXPECT_GT (done.sizeBefore, 0);
    EXPECT_EQ (done.sizeAfter, done.sizeBefore);
    EXPECT_TRUE (log.contains ("runVacuum: aborted -- background backfill did not quiesce"));
}

TEST (LibraryScannerMaintenance, aVacuumReportsEachOptimiseStepAndTheSizes)
{
    ScannerHarness h;
    h.scanner->setQuiesceBackfill ([] { return true; });
    std::mutex lock;
    std::vector<std::pair<int, int>> steps;
    // Progress callbacks may run on the scanner's thread while the test thread waits, so the list
    // of steps is guarded by the mutex on both sides.
    h.scanner->setOnProgress ([&] (int done, int total, int phase)
    {
        std::lock_guard<std::mutex> guard (lock);
        if (phase == LibraryScanner::ScanPhase::optimizing)
            steps.emplace_back (done, total);
    });

    h.scanner->requestVacuum();
    ASSERT_TRUE (h.waitForCompletions (1));
    EXPECT_TRUE (h.last().success) << h.last().message;
    EXPECT_EQ (h.last().vacuumStatus, LibraryScanner::VacuumStatus::optimized);
    EXPECT_GT (h.last().sizeAfter, 0);

    std::lock_guard<std::mutex> guard (lock);
    // Each report gives the steps already done, so six steps count from 0 to 5 and no { 6, 6 }
    // follows.
    EXPECT_EQ (steps, (std::vector<std::pair<int, int>> { { 0, 6 }, { 1, 6 }, { 2, 6 }, { 3, 6 }, { 4, 6 }, { 5, 6 } }))
        << "forced, so none is throttled away";
}

TEST (LibraryScannerMaintenance, clearingRecentResetsEveryLastPlayedTime)
{
    ScannerHarness h;
    juce::File folder;
    h.addFolder ("music", &folder);
    writeMidi (folder, "a.mid", simpleSong());
    h.scanner->requestScanAll (0);
    ASSERT_TRUE (h.waitForCompletions (1));
    // Sets every row to a time other than zero, so that a maximum of 0 further down proves that no
    // row was passed over.
    ASSERT_TRUE (h.exec ("UPDATE midi_files SET last_played = 1234"));

    h.scanner->requestClearRecent();
    ASSERT_TRUE (h.waitForCompletions (2));
    EXPECT_TRUE (h.last().success);
    EXPECT_TRUE (h.last().changed);
    EXPECT_EQ (h.scalar ("SELECT MAX(last_played) FROM midi_files"), 0);
}
