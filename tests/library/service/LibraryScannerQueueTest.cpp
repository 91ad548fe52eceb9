// The request queue and its worker: ids, coalescing, order, cancellation,
// hand-over between worker threads, a library that cannot be opened, and
// shutdown.

#include "ScannerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include <sched.h>

using namespace corvane::test;
using Kind = LibraryScanner::RequestKind;

namespace
{
/** Reads of files whose name contains "hold" block until released, so a
    scan can be kept running while a test queues or cancels. */
struct HeldReads
{
    std::promise<void> release;
    std::shared_future<void> released { release.get_future().share() };
    std::atomic<int> holding { 0 };

    // The gate is copied into the reader, so a read that outlives the scanner still has something
    // to wait on. The counter is reached through this, so the HeldReads object has to be declared
    // before the harness that uses its seams.
    LibraryScanner::Seams seams()
    {
        LibraryScanner::Seams s;
        auto gate = released;
        s.reads.load = [gate, this] (const juce::File& file, juce::MidiFile& midi, MidiLoadStop&)
        {
            if (file.getFileName().contains ("hold"))
            {
                ++holding;
                gate.wait();
            }
            return loadMidiFileWithRecovery (file, midi, true).ok;
        };
        return s;
    }

    // Can be called only once per object, since setting a promise a second time throws. Every held
    // read, present or later, then passes the gate.
    void open()
    {
        release.set_value();
    }
};
} // namespace

TEST (LibraryScannerQueue, theParsePoolHasAllButOneOfTheCoresTheProcessMayUse)
{
    // Kept to two cores (as taskset keeps a process), a scanner made on that
    // thread analyses on one thread, not on one per core of the machine.
    int threads = 0;
    // The affinity is narrowed on a thread of its own, because it belongs to the calling thread
    // and the rest of the test program should keep its cores.
    std::thread pinned ([&threads]
    {
        cpu_set_t all, two;
        CPU_ZERO (&two);
        if (::sched_getaffinity (0, sizeof (all), &all) != 0)
            return;
        int kept = 0;
        // Takes the first two cores this process may use, not simply cores 0 and 1, which a
        // container or taskset may have withheld. With cores 4 to 7 allowed it keeps 4 and 5, and
        // two cores less one give one parse thread.
        for (size_t cpu = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu)
            if (CPU_ISSET (cpu, &all))
            {
                CPU_SET (cpu, &two);
                ++kept;
            }
        if (CPU_COUNT (&two) == 2 && ::sched_setaffinity (0, sizeof (two), &two) == 0)
            threads = LibraryScanner::parsePoolThreadCount();
    });
    pinned.join();
    // Zero is only the starting value: it is still there when the thread could not be pinned to
    // two cores, and then there is nothing to compare.
    if (threads == 0)
        GTEST_SKIP() << "this machine offers fewer than two cores";
    EXPECT_EQ (threads, 1);
}

TEST (LibraryScannerQueue, aFolderScanNeedsAPathAndAFolderId)
{
    ScannerHarness h;
    // An id of 0 means the request was refused at the door: no worker starts and no completion is
    // ever posted for it.
    EXPECT_EQ (h.scanner->requestScanFolder ({}, 3, 1, 0), 0);
    EXPECT_EQ (h.scanner->requestScanFolder ("/x", 0, 1, 0), 0);
    EXPECT_FALSE (h.scanner->isRunning());
    deliverPendingMessages();
    EXPECT_TRUE (h.completions.empty());
}

TEST (LibraryScannerQueue, requestsQueuedWhileTheWorkerIsBusyRunInOrderAndRebuildsCoalesce)
{
    HeldReads held;
    ScannerHarness h (held.seams());
    juce::File folder;
    h.addFolder ("music", &folder);
    writeMidi (folder, "hold.mid", simpleSong());

    ASSERT_TRUE (h.scanner->requestScanAll (0));
    // Until the first read is held, the worker might not have taken the scan yet. Waiting here
    // makes sure that everything requested next lands in the queue behind a running request.
    ASSERT_TRUE (pumpUntil ([&] { return held.holding.load() == 1; }));
    EXPECT_TRUE (h.scanner->isRunning());

    const auto rebuild = h.scanner->requestGalaxyRebuild (true);
    EXPECT_EQ (h.scanner->requestGalaxyRebuild (true), rebuild) << "coalesced into the queued rebuild";
    h.scanner->requestClearRecent();
    // Ids are handed out in sequence and a coalesced request uses none. The scan is 1, the rebuild
    // 2, clearing Recent 3, and the two rebuilds that must not coalesce are 4 and 5, which makes
    // five completions out of six calls.
    const auto clear = rebuild + 1;
    const auto secondRebuild = h.scanner->requestGalaxyRebuild (false);
    EXPECT_EQ (h.scanner->requestGalaxyRebuild (false), secondRebuild + 1) << "without coalescing each rebuild is queued";

    held.open();
    ASSERT_TRUE (h.waitForCompletions (5));
    // The last completion can be delivered shortly before the worker gives up its running flag, so
    // the flag is waited for and not checked at once.
    ASSERT_TRUE (pumpUntil ([&] { return ! h.scanner->isRunning(); }));

    std::vector<juce::int32> kinds;
    std::vector<juce::int64> ids;
    for (const auto& c : h.completions)
    {
        kinds.push_back (c.kind);
        ids.push_back (c.requestId);
        EXPECT_TRUE (c.success) << "request " << c.requestId;
    }
    EXPECT_EQ (kinds, (std::vector<juce::int32> { Kind::scanAll, Kind::galaxyRebuild, Kind::clearRecent,
                                                  Kind::galaxyRebuild, Kind::galaxyRebuild }));
    EXPECT_EQ (ids, (std::vector<juce::int64> { 1, rebuild, clear, secondRebuild, secondRebuild + 1 }));
    EXPECT_EQ (h.completions[0].added, 1);
}

TEST (LibraryScannerQueue, onlyTheRunningScanCanBeCancelledAndTheNextRequestRunsNormally)
{
    HeldReads held;
    ScannerHarness h (held.seams());
    juce::File folder;
    h.addFolder ("music", &folder);
    writeMidi (folder, "hold.mid", simpleSong());

    h.scanner->requestScanAll (0);
    ASSERT_TRUE (pumpUntil ([&] { return held.holding.load() == 1; }));
    const auto queued = h.scanner->requestScanFolder (folder.getFullPathName(), 1, 1, 0);

    EXPECT_FALSE (h.scanner->cancelRequest (0));
    EXPECT_FALSE (h.scanner->cancelRequest (queued)) << "queued requests cannot be cancelled";
    // The scan's only read is still held, so the scan cannot have finished before the cancel
    // reaches it. Opening the gate first would turn this into a race.
    EXPECT_TRUE (h.scanner->cancelRequest (1));
    held.open();

    ASSERT_TRUE (h.waitForCompletions (2));
    EXPECT_EQ (h.completions[0].outcome, LibraryScanner::ScanOutcome::cancelled);
    EXPECT_FALSE (h.completions[0].success);
    EXPECT_EQ (h.completions[1].requestId, queued);
    EXPECT_EQ (h.completions[1].outcome, LibraryScanner::ScanOutcome::completed);
    EXPECT_TRUE (h.completions[1].success);
    EXPECT_EQ (h.completions[1].added, 1) << "the file the cancelled scan left behind";
    EXPECT_FALSE (h.scanner->cancelRequest (1)) << "a finished request";
}

TEST (LibraryScannerQueue, rebuildsAndStaleRecomputesRefuseCancelRequestButNotCancelCurrent)
{
    ScannerHarness h;
    std::vector<bool> cancelAccepted;
    std::atomic<bool> cancelCurrentOnce { false };
    // The callback fills cancelAccepted on the scanner thread without a lock. The test reads it
    // only after both completions have arrived and before it asks for another rebuild, which would
    // append to it again.
    h.scanner->setOnProgress ([&] (int done, int total, int phase)
    {
        // The forced report with which each job starts, on the scanner thread
        // while the job is the running request.
        if (phase != LibraryScanner::ScanPhase::galaxyLayout || done != 0 || total != 1)
            return;
        bool accepted = false;
        // Trying ids 1 to 3 covers whichever request is running, so the callback need not know its
        // id. The call stands before the || so that it is made for every id, even after one was
        // accepted.
        for (juce::int64 id = 1; id <= 3; ++id)
            accepted = h.scanner->cancelRequest (id) || accepted;
        cancelAccepted.push_back (accepted);
        // The exchange uses up the flag, so a single job is cancelled however many reports follow.
        if (cancelCurrentOnce.exchange (false))
            h.scanner->cancelCurrent();
    });

    const auto rebuild = h.scanner->requestGalaxyRebuild (false);
    const auto stale = h.scanner->requestStaleRecompute (0);
    ASSERT_TRUE (h.waitForCompletions (2));
    EXPECT_EQ (cancelAccepted, (std::vector<bool> { false, false }));
    EXPECT_EQ (h.completions[0].requestId, rebuild);
    EXPECT_TRUE (h.completions[0].success);
    EXPECT_EQ (h.completions[1].requestId, stale);
    EXPECT_TRUE (h.completions[1].changed) << "a stale recompute always reports a change";

    cancelCurrentOnce = true;
    h.scanner->requestGalaxyRebuild (false);
    ASSERT_TRUE (h.waitForCompletions (3));
    // A cancelled rebuild reports neither success nor a change, so a listener has no reason to
    // reload anything.
    EXPECT_FALSE (h.completions[2].success);
    EXPECT_FALSE (h.completions[2].changed);
}

TEST (LibraryScannerQueue, aRequestArrivingWhileTheLastWorkerIsEndingIsServedByANewOne)
{
    // The ending worker lingers after giving up the queue, longer than a new
    // request waits for it.
    std::atomic<int> endings { 0 };
    std::atomic<bool> lingering { false };
    LibraryScanner::Seams seams;
    // The new request waits 20 ms for the old worker while that worker sleeps for 300 ms, so the
    // wait is sure to run out first on any ordinary run.
    seams.workerExitWaitMs = 20;
    seams.afterWorkerReleasedQueue = [&]
    {
        // Only the first worker lingers. Those started later pass straight through, so the final
        // waits are not slowed down.
        if (++endings == 1)
        {
            lingering = true;
            juce::Thread::sleep (300);
        }
    };
    ScannerHarness h (std::move (seams));
    ScopedLogCapture log;

    h.scanner->requestClearRecent();
    ASSERT_TRUE (pumpUntil ([&] { return lingering.load(); }));
    // The flag is already down although the thread still lives, and this gap is what the next
    // request has to cope with.
    EXPECT_FALSE (h.scanner->isRunning());

    const auto second = h.scanner->requestGalaxyRebuild (false);
    // The line is logged inside the request call itself, once its wait has run out. The request is
    // not lost: it stays queued and the flag is up again.
    EXPECT_TRUE (log.contains ("scanner: worker still running while inactive-flagged -- request stays queued"));
    EXPECT_TRUE (h.scanner->isRunning());

    ASSERT_TRUE (h.waitForCompletions (2));
    EXPECT_EQ (h.last().requestId, second);
    EXPECT_TRUE (pumpUntil ([&] { return ! h.scanner->isRunning(); })) << "the flag does not outlive its worker";

    // One more request after the hand-over shows that the queue still starts a worker once the
    // flag has gone down.
    h.scanner->requestClearRecent();
    EXPECT_TRUE (h.waitForCompletions (3));
}

TEST (LibraryScannerQueue, aLibraryThatCannotBeOpenedFailsEveryQueuedRequestOnce)
{
    const auto folder = freshFolder();
    const auto blocker = folder.getChildFile ("db");
    // With a plain file in the place of the parent folder, the database path can be neither opened
    // nor created, whatever rights the tests run with.
    blocker.replaceWithText ("a file where the database folder should be");
    LibraryScanner scanner (blocker.getChildFile ("Corvane_Library.db"));
    std::vector<LibraryScanner::Completion> completions;
    scanner.setOnComplete ([&] (const LibraryScanner::Completion& c) { completions.push_back (c); });
    ScopedLogCapture log;

    scanner.requestScanAll (0);
    scanner.requestVacuum();
    scanner.requestScanFolder ("/somewhere", 4, 1, 1);
    // Waits for the worker to end as well as for the count. The delivery that follows would then
    // bring in any second completion for a request, and the count of three would no longer hold.
    ASSERT_TRUE (pumpUntil ([&] { return completions.size() == 3 && ! scanner.isRunning(); }));
    deliverPendingMessages();

    ASSERT_EQ (completions.size(), 3u);
    for (const auto& c : completions)
    {
        EXPECT_FALSE (c.success);
        EXPECT_EQ (c.scanned + c.added + c.failed, 0);
        EXPECT_EQ (c.source, 0);
    }
    EXPECT_EQ (completions[2].folderId, 4);
    EXPECT_EQ (completions[1].kind, Kind::vacuum);
    EXPECT_TRUE (log.contains ("scanner DB open failed: " + blocker.getChildFile ("Corvane_Library.db").getFullPathName()));
}

TEST (LibraryScannerQueue, destroyingTheScannerStopsTheRunningScanAndDeliversNothingMore)
{
    HeldReads held;
    auto seams = held.seams();
    seams.reads.localTimeoutMs = 300; // the held read is given up at shutdown after this
    auto h = std::make_unique<ScannerHarness> (std::move (seams));
    juce::File folder;
    h->addFolder ("music", &folder);
    writeMidi (folder, "hold.mid", simpleSong());

    int delivered = 0;
    // Counts deliveries from here on. Both requests are made after this, so a completion of either
    // one that slipped through would show.
    h->scanner->setOnComplete ([&] (const LibraryScanner::Completion&) { ++delivered; });
    h->scanner->requestClearRecent();
    h->scanner->requestScanAll (0);
    // Waits without delivering: the clear-Recent completion stays posted.
    for (int waited = 0; held.holding.load() == 0 && waited < 10000; waited += 2)
        juce::Thread::sleep (2);
    ASSERT_EQ (held.holding.load(), 1);

    // The read stays held until after the scanner is gone: a scanner that
    // waited for it could never be destroyed; this one gives it up after its
    // deadline.
    h->scanner.reset();
    EXPECT_EQ (held.holding.load(), 1) << "the held read was the only one started";
    deliverPendingMessages();
    EXPECT_EQ (delivered, 0);

    // Lets go the reader thread that is still blocked in the abandoned read. It must come after
    // the checks, as the test is about destroying the scanner while the read is stuck.
    held.open();
}
