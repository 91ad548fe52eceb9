// Watched-folder entries of the processor and what a scanner completion
// does: events, the cycle cursor, the rebuild after a user's folder scan and
// the texts of sizes and times.

#include "master/library/MasterLibrary.h"
#include "master/LibraryTestSupport.h"
#include "master/MasterContext.h"
#include "master/routing/MasterRouting.h"
#include "master/routing/RegistryHandle.h"

#include "registry/SessionRegistry.h"
#include "support/HeldWriteLock.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

namespace MasterLibraryFoldersTest
{
using namespace corvane::test::master;

// Each relation between a new folder and the watched ones has its own status: 0 accepted, 1 the
// same folder, 2 inside one, 3 around one, 4 not a folder. The message is checked word for word,
// so rewording one in the library means changing it here too.
TEST (ProcessorWatchedFolders, addingAFolderChecksOverlapWithEveryWatchedFolder)
{
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    // Loops lies two levels down so that it has both a child to try (Drums) and a parent to try
    // (data). The lower-case loops beside data is created now because the last add needs an
    // existing folder; without it the answer would be status 4 instead of 0.
    const auto data = home.home().getChildFile ("data");
    const auto loops = data.getChildFile ("Loops");
    ASSERT_TRUE (loops.getChildFile ("Drums").createDirectory());
    ASSERT_TRUE (home.home().getChildFile ("loops").createDirectory());

    const auto added = p->library().addWatchedFolder (loops);
    ASSERT_EQ (added.status, 0);
    EXPECT_GT (added.folderId, 0);
    ASSERT_TRUE (waitForScannerIdle (*p));

    struct Case { juce::String path; int status; juce::String message; };
    // The first two paths spell the watched folder differently: a trailing slash, and a step into
    // Drums and back out. Both must come out as Loops itself with status 1, not as something
    // inside it with status 2.
    const Case cases[] = {
        { loops.getFullPathName() + "/", 1, "This folder is already watched." },
        { loops.getFullPathName() + "/Drums/..", 1, "This folder is already watched." },
        { loops.getFullPathName() + "/Drums", 2, "This folder is already inside a watched folder." },
        { data.getFullPathName(), 3, "This folder contains an existing watched folder." },
        { loops.getFullPathName() + "/missing", 4, "The selected item is not a folder." },
    };
    for (const auto& c : cases)
    {
        const auto r = p->library().addWatchedFolder (juce::File (c.path));
        EXPECT_EQ (r.status, c.status) << c.path;
        // Statuses 3 and 4 report folder id 0. For 3 the new folder would surround the watched
        // one, so no single entry holds it, and for 4 there is no folder to speak of.
        EXPECT_EQ (r.message, c.message) << c.path;
        // Already watched, or inside: the watched folder that holds it.
        EXPECT_EQ (r.folderId, c.status == 1 || c.status == 2 ? added.folderId : 0) << c.path;
    }

    // Case matters: a sibling spelled in lower case is a folder of its own.
    EXPECT_EQ (p->library().addWatchedFolder (data.getSiblingFile ("loops")).status, 0);
    ASSERT_TRUE (waitForScannerIdle (*p));
    // Two entries, Loops and the lower-case loops: none of the five refused calls above left a row
    // behind.
    EXPECT_EQ (p->library().getWatchedFolders().size(), 2u);
}

TEST (ProcessorWatchedFolders, aFolderAddedDuringAScanIsAnsweredInEnglish)
{
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    // Enough files that the first folder's scan still runs when the second
    // folder comes.
    const auto busy = home.home().getChildFile ("Busy");
    ASSERT_TRUE (busy.createDirectory());
    for (int i = 0; i < 400; ++i)
        writeSmallMidiFile (busy.getChildFile ("Loop " + juce::String (i) + ".mid"));
    const auto next = home.home().getChildFile ("Next");
    ASSERT_TRUE (next.createDirectory());

    // There is deliberately no wait after this add. The second folder has to arrive while this
    // scan is still under way, since the message is chosen by whether the scanner is running at
    // that moment.
    ASSERT_EQ (p->library().addWatchedFolder (busy).status, 0);
    auto* scanner = p->library().getLibraryScanner();
    ASSERT_NE (scanner, nullptr);
    // Checks the premise of the test rather than the library. On a machine fast enough to finish
    // 400 files first, the test stops here with a clear reason instead of failing on the message
    // text below.
    ASSERT_TRUE (scanner->isRunning()) << "the first scan ended before the second folder came";
    const auto added = p->library().addWatchedFolder (next);
    EXPECT_EQ (added.status, 0);
    EXPECT_EQ (added.message, "Folder added; it is scanned after the running scan.");
    ASSERT_TRUE (waitForScannerIdle (*p));

    // With the scanner idle again the same call gives the short message, which shows that the
    // longer one depends on the running scan and not on the folder.
    const auto idle = home.home().getChildFile ("Idle");
    ASSERT_TRUE (idle.createDirectory());
    EXPECT_EQ (p->library().addWatchedFolder (idle).message, "Folder added.");
    ASSERT_TRUE (waitForScannerIdle (*p));
}

TEST (ProcessorWatchedFolders, removingAFolderRecordsItAndOtherThreadsAreRefused)
{
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    const auto folder = home.home().getChildFile ("Beats");
    ASSERT_TRUE (folder.createDirectory());
    const auto id = p->library().addWatchedFolder (folder).folderId;
    ASSERT_TRUE (waitForScannerIdle (*p));

    ActivityNames events;
    LibraryLogCapture log;
    // Starts as true so that the false expected below can only have come from the call itself. The
    // thread is joined at once, which makes reading the flag afterwards free of a race.
    bool offThread = true;
    std::thread ([&] { offThread = p->library().removeWatchedFolders ({ id }, {}); }).join();
    EXPECT_FALSE (offThread);
    EXPECT_EQ (log.count ("removeWatchedFolders skipped: not on message thread"), 1);

    // An optional tells "the callback has not come yet" apart from "it came with an empty list",
    // which a plain vector could not.
    std::optional<std::vector<juce::int64>> removed;
    const auto contentBefore = p->library().getLastLibraryContentSeq();
    ASSERT_TRUE (p->library().removeWatchedFolders ({ id, 999 }, [&] (const auto& ids) { removed = ids; }));
    // The outcome is delivered through the message loop, so it has to be pumped here; simply
    // waiting on this thread would keep the callback from ever arriving.
    ASSERT_TRUE (pumpUntil ([&] { return removed.has_value(); }));
    EXPECT_EQ (*removed, std::vector<juce::int64> { id }) << "a folder that is not watched is not reported";
    EXPECT_GT (p->library().getLastLibraryContentSeq(), contentBefore) << "the counts would go on showing its files";
    EXPECT_TRUE (p->library().getWatchedFolders().empty());
    EXPECT_EQ (log.count ("folder remove: " + folder.getFullPathName()), 1);
    const auto event = events.lastOf ("folder.remove");
    EXPECT_EQ (event.keys, juce::StringArray ({ "path", "id" }));
    EXPECT_EQ (event.values, juce::StringArray (folder.getFullPathName(), juce::String (id)));
}

TEST (ProcessorWatchedFolders, aFolderIsRemovedWhileTheMessageThreadGoesOn)
{
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    const auto folder = home.home().getChildFile ("Loops");
    ASSERT_TRUE (folder.createDirectory());
    const auto id = p->library().addWatchedFolder (folder).folderId;
    ASSERT_TRUE (waitForScannerIdle (*p));
    // The folder on disk is empty, so the two file rows are written straight into the database
    // under its id. They go in after the scan has ended and give the removal something to delete
    // whose count can be watched: 2 before, 0 after.
    const auto insert = "INSERT INTO midi_files (file_name, file_path, watched_folder_id, date_added) VALUES "
                        "('a.mid', '/Loops/a.mid', " + juce::String (id) + ", 0), ('b.mid', '/Loops/b.mid', "
                        + juce::String (id) + ", 0)";
    ASSERT_TRUE (execOnLibrary (insert.toRawUTF8()));

    // The lock holds the delete back: the call must come back at once,
    // with the rows still there, and the outcome arrive once it is free.
    corvane::test::HeldWriteLock lock (libraryPath());
    ASSERT_TRUE (lock.isHeld());
    std::optional<std::vector<juce::int64>> removed;
    // Returning true means only that the removal was accepted. The count read two lines on must
    // still be 2; a delete made on this thread would either have blocked on the lock or changed
    // that count.
    ASSERT_TRUE (p->library().removeWatchedFolders ({ id }, [&] (const auto& ids) { removed = ids; }));
    EXPECT_TRUE (p->library().isRemovingFolders());
    EXPECT_EQ (scalarOnLibrary ("SELECT count(*) FROM midi_files"), 2) << "the removal ran on the caller's thread";
    EXPECT_FALSE (p->library().removeWatchedFolders ({ id }, {})) << "one removal at a time";
    std::vector<juce::String> renameErrors;
    // The refused rename reports through its callback before the call returns: the error list is
    // compared right below with no pumping between. A caller therefore has to be ready for its
    // callback to run inside runBatchRename.
    EXPECT_FALSE (p->library().runBatchRename ({ { 1, "/Loops/a.mid", "c.mid" } }, {},
                                               [&] (const BatchRenameRunner::Result& r) { renameErrors.push_back (r.error); }));
    EXPECT_EQ (renameErrors, std::vector<juce::String> { "busy" }) << "no rename of the rows being removed";
    // Runs whatever is already queued for the message thread, so that the check after it proves
    // that no outcome was posted early, rather than that one was merely waiting to be delivered.
    deliverPendingMessages();
    EXPECT_FALSE (removed.has_value());

    lock.release();
    ASSERT_TRUE (pumpUntil ([&] { return removed.has_value(); }));
    EXPECT_EQ (*removed, std::vector<juce::int64> { id });
    EXPECT_FALSE (p->library().isRemovingFolders());
    // Removing the watched folder takes its file rows along. Both tables must be empty, because
    // file rows left without their folder would still be counted.
    EXPECT_EQ (scalarOnLibrary ("SELECT count(*) FROM midi_files"), 0);
    EXPECT_EQ (scalarOnLibrary ("SELECT count(*) FROM watched_folders"), 0);
}

TEST (ProcessorWatchedFolders, shrinkIsRefusedWhileAnotherLiveRadudeHoldsMaintenance)
{
    corvane::test::ScopedTestHome home;
    // Both processors open the same library under the one test home, so they compete for a single
    // maintenance field, as two instances in one host session would.
    auto first = makeLibraryProcessor();
    auto second = makeLibraryProcessor();
    // A holder counts as live while it keeps its Radude slot.
    first->routing().ensureMasterSlotAndHeartbeat();
    ASSERT_GE (first->routing().getMasterSlotIndex(), 0);
    ASSERT_TRUE (first->registry().isMaintenanceOwner());

    ActivityNames events;
    LibraryLogCapture log;
    EXPECT_FALSE (second->library().shrinkDatabase());
    EXPECT_EQ (log.count ("shrinkDatabase: not maintenance owner, skipped"), 1);
    EXPECT_EQ (events.count ("db.vacuum"), 0);

    // Once the first has no maintenance work left it gives the field back,
    // and the second's request goes through.
    first->library().onScanCompleted ({});
    // Asks through the variant that does not claim. A question that could take the free field
    // again would make the second processor's request below fail for a reason the test itself
    // created.
    EXPECT_FALSE (first->registry().isMaintenanceOwnerNoClaim());
    EXPECT_TRUE (second->library().shrinkDatabase());
    EXPECT_EQ (events.count ("db.vacuum"), 1);
    EXPECT_TRUE (waitForScannerIdle (*second));
    first->routing().stopMasterHeartbeat();
    first->routing().releaseMasterSlot();
}

TEST (ProcessorWatchedFolders, maintenanceRequestsWaitForARunningBatchRenameAndLeaveItsClaim)
{
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    ASSERT_TRUE (execOnLibrary ("INSERT INTO watched_folders (id, folder_path, display_name, date_added) VALUES "
                                "(77, '/old/a', 'a', 0)"));
    std::vector<MasterLibrary::RelocateResult> relocations;
    // Starts the relocation and collects its answers. The row with id 77 is inserted by hand and
    // neither path needs to exist on disk, since the test looks only at the path stored in the
    // database.
    auto relocate = [&] {
        p->library().relocateFoldersAsync ({ { 77, "/old/a", "/new/a" } },
                                           [&] (const MasterLibrary::RelocateResult& r) { relocations.push_back (r); });
    };
    auto folderPath = [] { return textOnLibrary ("SELECT folder_path FROM watched_folders WHERE id = 77"); };

    {
        // Keeps a batch rename in progress until run.release() is called. The rename and the
        // requests below belong to the same processor, so the maintenance claim alone cannot keep
        // them apart: it is already held by this instance.
        HeldBatchRename run (*p, home.home().getChildFile ("a.mid").getFullPathName());
        ASSERT_TRUE (run.started);

        ActivityNames events;
        LibraryLogCapture log;
        struct Case
        {
            juce::String request, event;
            std::function<bool()> call;   // whether the request went ahead
        };
        // A request returns false when refused. relocateFoldersAsync gives no such result, so its
        // entry builds one: a refusal calls back at once, relocations is then no longer empty, and
        // the expression is false like the other two. Its event name stays empty because no event
        // is checked for it.
        const std::vector<Case> cases {
            { "shrinkDatabase", "db.vacuum", [&] { return p->library().shrinkDatabase(); } },
            { "clearRecentCollection", "db.clearRecent", [&] { return p->library().clearRecentCollection(); } },
            { "relocateFoldersAsync", {}, [&] { relocate(); return relocations.empty(); } },
        };
        for (const auto& c : cases)
        {
            EXPECT_FALSE (c.call()) << c.request;
            EXPECT_EQ (log.count (c.request + ": batch rename running, skipped"), 1) << c.request;
            if (c.event.isNotEmpty())
            {
                EXPECT_EQ (events.count (c.event), 0) << c.request;
            }
            // A refused request must not hand back the claim on its way out. The claim belongs to
            // the running rename, and dropping it would let another instance begin maintenance
            // beside that rename.
            EXPECT_TRUE (p->registry().isMaintenanceOwnerNoClaim()) << c.request << ": the run keeps its claim";
        }
        ASSERT_EQ (relocations.size(), 1u);
        EXPECT_EQ (relocations[0].code, "maintenance-busy") << "an answer the relocation dialog knows";

        run.release();
        // The run ends through the message loop. Only after its delivery are the stored path, the
        // returned claim and the retried request meaningful, so the order of these steps matters.
        ASSERT_TRUE (pumpUntil ([&] { return ! p->library().isBatchRenameRunning(); }));
        EXPECT_EQ (folderPath(), "/old/a") << "the refused relocation never ran";
        EXPECT_FALSE (p->registry().isMaintenanceOwnerNoClaim()) << "the run's delivery gives it back";
        EXPECT_TRUE (p->library().shrinkDatabase()) << "the request goes through once the run ended";
        EXPECT_EQ (events.count ("db.vacuum"), 1);
        EXPECT_TRUE (waitForScannerIdle (*p));
    }
}

TEST (ProcessorWatchedFolders, aBatchRenameWaitsForARelocationOfThisInstance)
{
    // The relocation holds the maintenance claim the run's own claim would
    // answer yes to; the run must not rewrite paths beside it.
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    ASSERT_TRUE (execOnLibrary ("INSERT INTO watched_folders (id, folder_path, display_name, date_added) VALUES "
                                "(77, '/old/a', 'a', 0)"));
    std::vector<MasterLibrary::RelocateResult> relocations;
    p->library().relocateFoldersAsync ({ { 77, "/old/a", "/new/a" } },
                                       [&] (const MasterLibrary::RelocateResult& r) { relocations.push_back (r); });
    // Nothing has been pumped since the relocation was started, so its answer cannot have been
    // delivered. An entry here would mean that it was refused on the spot, and the rest of the
    // test would prove nothing.
    ASSERT_TRUE (relocations.empty()) << "the relocation is under way";

    std::vector<juce::String> errors;
    const auto file = home.home().getChildFile ("a.mid").getFullPathName();
    auto rename = [&] {
        return p->library().runBatchRename ({ { 1, file, "b.mid" } }, {},
                                            [&] (const BatchRenameRunner::Result& r) { errors.push_back (r.error); });
    };
    EXPECT_FALSE (rename());
    // The refusal has to arrive exactly once and without pumping. The vector keeps it at index 0,
    // so the later run's result lands at index 1 and the two cannot be confused.
    ASSERT_EQ (errors.size(), 1u);
    EXPECT_EQ (errors[0], "busy");

    ASSERT_TRUE (pumpUntil ([&] { return ! relocations.empty(); }));
    EXPECT_TRUE (relocations[0].ok) << relocations[0].code;
    EXPECT_TRUE (rename()) << "the run is let in once the relocation has delivered";
    ASSERT_TRUE (pumpUntil ([&] { return errors.size() == 2; }));
    // The file a.mid was never created in this test, so how the run ends is left open. What counts
    // is that it was let in and did not come back as busy.
    EXPECT_NE (errors[1], "busy");
    EXPECT_FALSE (p->registry().isMaintenanceOwnerNoClaim());
}

TEST (ProcessorScanCompletion, namesTheScanTimeBucketAndFormatsSizes)
{
    struct Bucket { juce::int64 ms; const char* text; };
    // The pairs sit on the edges of the buckets: a lower bound belongs to its own bucket, so 999
    // ms is still lt1s while 1000 ms is 1-5s, and 299999 ms is 1-5m while 300000 ms is gt5m.
    for (const auto& b : { Bucket { 0, "lt1s" }, Bucket { 999, "lt1s" }, Bucket { 1000, "1-5s" }, Bucket { 4999, "1-5s" },
                           Bucket { 5000, "5-15s" }, Bucket { 15000, "15-60s" }, Bucket { 59999, "15-60s" },
                           Bucket { 60000, "1-5m" }, Bucket { 299999, "1-5m" }, Bucket { 300000, "gt5m" } })
        EXPECT_EQ (MasterLibrary::scanTimeBucket (b.ms), b.text) << b.ms;

    struct Size { juce::int64 bytes; const char* disk; const char* mb; };
    // Units are powers of 1024: 1610612736 / 1073741824 gives 1.5 GB, and the same size in
    // megabytes is 1536.0. The disk text changes to GB at exactly 1073741824 bytes and drops the
    // decimal for 500 MB but keeps it for 1.5 MB, while the megabyte text shows one decimal in all
    // four cases.
    for (const auto& s : { Size { 1610612736, "1.5 GB", "1536.0 MB" }, Size { 524288000, "500 MB", "500.0 MB" },
                           Size { 1073741824, "1.0 GB", "1024.0 MB" }, Size { 1572864, "1.5 MB", "1.5 MB" } })
    {
        EXPECT_EQ (MasterLibrary::formatDiskBytes (s.bytes), s.disk) << s.bytes;
        EXPECT_EQ (MasterLibrary::formatMegabytes (s.bytes), s.mb) << s.bytes;
    }
}

TEST (ProcessorScanCompletion, aUsersFolderScanThatAddedAFileQueuesOneRebuildAndBumpsTheSequence)
{
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    ASSERT_TRUE (waitForScannerIdle (*p));
    std::vector<std::tuple<juce::int64, bool, bool>> finished;
    p->library().setFolderScanFinishedCallback ([&] (juce::int64 id, bool ok, bool changed) { finished.emplace_back (id, ok, changed); });

    ActivityNames events;
    LibraryLogCapture log;
    const auto seq0 = p->library().getLastLibraryContentSeq();

    // The completion is filled in by hand and passed straight to the handler, so no folder with id
    // 12 has to exist and the counts are known exactly. Only the added count speaks for a change
    // here, yet the callback below must report changed as true.
    LibraryScanner::Completion c;
    c.kind = LibraryScanner::RequestKind::scanFolder;
    c.folderId = 12;
    c.success = true;
    c.added = 1;
    c.scanned = 1;
    c.durationMs = 4999;
    p->library().onScanCompleted (c);

    EXPECT_EQ (log.count ("library rescan done: +1 ~0 -0"), 1);
    EXPECT_EQ (events.count ("scan.finish"), 1);
    EXPECT_EQ (events.lastOf ("scan.finish").values, juce::StringArray ({ "1", "1", "0", "0", "0" }));
    EXPECT_EQ (events.count ("perf.scan_ms.1-5s"), 0) << "only a scan of all folders is timed";
    // The sequence grows by exactly one per completion that changed something. Readers compare it
    // with the last value they saw, so a missing step would leave them with old content.
    EXPECT_EQ (p->library().getLastLibraryContentSeq(), seq0 + 1);
    ASSERT_EQ (finished.size(), 1u);
    EXPECT_EQ (finished[0], std::make_tuple ((juce::int64) 12, true, true));

    // The queued layout rebuild may already have finished by now, so it is
    // counted by the line each layout run writes rather than by the worker's
    // running flag.
    const juce::String layoutRun = "[Galaxy] computeGalaxyLayout() called";
    ASSERT_TRUE (waitForScannerIdle (*p));
    EXPECT_EQ (log.count (layoutRun), 1) << "one layout rebuild is queued";

    // The same completion from the background cycle queues no rebuild and
    // moves the cycle's cursor; a cancelled one leaves it.
    CorvaneSettings().setBackgroundScanFolderCursor (2);
    // The same completion is reused, still with its added file. Only the source differs, so the
    // missing rebuild can be put down to the background cycle and not to a scan without changes.
    c.source = 1;
    p->library().onScanCompleted (c);
    EXPECT_FALSE (p->library().getLibraryScanner()->isRunning());
    ASSERT_TRUE (waitForScannerIdle (*p));
    EXPECT_EQ (log.count (layoutRun), 1);
    EXPECT_EQ (CorvaneSettings().getBackgroundScanFolderCursor(), 3);
    c.outcome = LibraryScanner::ScanOutcome::cancelled;
    p->library().onScanCompleted (c);
    EXPECT_EQ (CorvaneSettings().getBackgroundScanFolderCursor(), 3);

    // A completion left at its defaults is treated as a scan of all folders and is therefore
    // timed. Although the folder completions above also lasted 4999 ms, the 1-5s event is expected
    // once, from the first round of this loop alone.
    LibraryScanner::Completion full;
    for (const auto ms : { (juce::int64) 4999, (juce::int64) 5000, (juce::int64) 300000 })
    {
        full.durationMs = ms;
        p->library().onScanCompleted (full);
    }
    EXPECT_EQ (events.count ("perf.scan_ms.1-5s"), 1);
    EXPECT_EQ (events.count ("perf.scan_ms.5-15s"), 1);
    EXPECT_EQ (events.count ("perf.scan_ms.gt5m"), 1);
}

TEST (ProcessorScanCompletion, theUserIsToldOfARefusedScanOfRecentClearedAndOfEveryOptimisation)
{
    using Kind = LibraryScanner::RequestKind;
    using Vacuum = LibraryScanner::VacuumStatus;
    using Dialog = ScanCompletionDialog::Kind;
    // One row is one completion with the dialog it must lead to; an empty optional means that the
    // user is shown nothing. Outcome 2 is the refusal for disk space and source 1 the background
    // cycle, so the third row differs from the first in its source alone.
    struct Case
    {
        const char* what;
        juce::int32 kind, outcome, source, vacuumStatus;
        bool success;
        juce::int64 before, after;
        std::optional<Dialog> shown;
    };
    // An optimisation that succeeds is judged by its sizes: 3000 to 1000 bytes counts as
    // optimised, 1000 to 1000 as notCompacted. A failed or aborted run gives notCompacted too,
    // while damage and a lock have dialogs of their own.
    const Case cases[] = {
        { "a user's folder scan refused for disk space", Kind::scanFolder, 2, 0, 0, false, 0, 0, Dialog::diskFull },
        { "a user's full scan refused for disk space", Kind::scanAll, 2, 0, 0, false, 0, 0, Dialog::diskFull },
        { "the background cycle's refusal", Kind::scanFolder, 2, 1, 0, false, 0, 0, std::nullopt },
        { "a scan that completed", Kind::scanFolder, 0, 0, 0, true, 0, 0, std::nullopt },
        { "Recent cleared", Kind::clearRecent, 0, 0, 0, true, 0, 0, Dialog::recentCleared },
        { "Recent not cleared", Kind::clearRecent, 0, 0, 0, false, 0, 0, std::nullopt },
        { "an optimisation that reclaimed space", Kind::vacuum, 0, 0, Vacuum::optimized, true, 3000, 1000, Dialog::optimised },
        { "one that reclaimed nothing", Kind::vacuum, 0, 0, Vacuum::optimized, true, 1000, 1000, Dialog::notCompacted },
        { "one that found the file damaged", Kind::vacuum, 0, 0, Vacuum::integrityFailed, false, 1000, 1000, Dialog::integrityIssue },
        { "one another tool locked out", Kind::vacuum, 0, 0, Vacuum::libraryLocked, false, 1000, 1000, Dialog::libraryLocked },
        { "one that failed otherwise", Kind::vacuum, 0, 0, Vacuum::optimizeFailed, false, 1000, 1000, Dialog::notCompacted },
        { "one the backfill kept from running", Kind::vacuum, 0, 0, Vacuum::aborted, false, 1000, 1000, Dialog::notCompacted },
        { "a galaxy rebuild", Kind::galaxyRebuild, 0, 0, 0, true, 0, 0, std::nullopt },
    };

    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    ASSERT_TRUE (waitForScannerIdle (*p));
    std::vector<ScanCompletionDialog> shown;
    LibraryLogCapture log;
    for (const auto& c : cases)
    {
        LibraryScanner::Completion completion;
        completion.kind = c.kind;
        completion.outcome = c.outcome;
        completion.source = c.source;
        completion.vacuumStatus = c.vacuumStatus;
        completion.success = c.success;
        completion.sizeBefore = c.before;
        completion.sizeAfter = c.after;
        // These two figures are set for every row, though only the disk-full dialog is checked for
        // carrying them. They differ from the vacuum sizes, so a mix-up of the fields would show.
        completion.needBytes = 5000;
        completion.freeBytes = 100;
        const auto dialog = MasterLibrary::dialogForCompletion (completion);
        // This has to be an ASSERT: the kind is read through the optional on both sides below, and
        // a mismatch would otherwise dereference an empty one.
        ASSERT_EQ (dialog.has_value(), c.shown.has_value()) << c.what;
        if (! dialog.has_value())
            continue;
        EXPECT_EQ (dialog->kind, *c.shown) << c.what;
        if (dialog->kind == Dialog::diskFull)
        {
            EXPECT_EQ (std::make_pair (dialog->needBytes, dialog->freeBytes), std::make_pair ((juce::int64) 5000, (juce::int64) 100));
        }
        else if (c.kind == Kind::vacuum)
        {
            EXPECT_EQ (std::make_pair (dialog->sizeBefore, dialog->sizeAfter), std::make_pair (c.before, c.after)) << c.what;
        }
    }

    // The completion hands its dialog to the window while one listens, and
    // only then; the integrity finding is logged either way.
    LibraryScanner::Completion damaged;
    damaged.kind = Kind::vacuum;
    damaged.vacuumStatus = Vacuum::integrityFailed;
    damaged.message = "row 7 missing from index";
    // The first delivery happens with no listener and the second with one. That is why the log
    // line is expected twice but only one dialog is collected.
    p->library().onScanCompleted (damaged);
    p->notifications().onScanCompletionDialog = [&] (const ScanCompletionDialog& d) { shown.push_back (d); };
    p->library().onScanCompleted (damaged);
    LibraryScanner::Completion refusedInBackground;
    refusedInBackground.kind = Kind::scanFolder;
    refusedInBackground.outcome = LibraryScanner::ScanOutcome::refusedDiskSpace;
    refusedInBackground.source = 1;
    p->library().onScanCompleted (refusedInBackground);
    // The callback refers to the local vector shown, which is destroyed before the processor
    // because it was declared later. Clearing it here keeps a late completion from writing into a
    // dead object.
    p->notifications().onScanCompletionDialog = nullptr;
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].kind, Dialog::integrityIssue);
    EXPECT_EQ (log.count ("DB optimize: aborted on integrity finding: row 7 missing from index"), 2);
    // The sizes read 0 because refusedInBackground leaves both at their defaults. The refusal
    // leaves this line in the log but no dialog, so a background refusal can be found only there.
    EXPECT_EQ (log.count ("DiskGuard: background scan refused (insufficient disk) need=0 free=0"), 1);
}

TEST (ProcessorScanCompletion, anOfflineFolderWithoutChangesNotifiesWithoutBumping)
{
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    ASSERT_TRUE (waitForScannerIdle (*p));
    int notices = 0;
    p->library().setLibraryContentChangedCallback ([&] { ++notices; });
    ActivityNames events;
    const auto seq0 = p->library().getLastLibraryContentSeq();

    // No counts are set, only that an offline folder was seen. Listeners still need the notice to
    // redraw the folder's state, but the library's rows are the same, so the sequence stays and no
    // scan.finish event is written.
    LibraryScanner::Completion c;
    c.kind = LibraryScanner::RequestKind::scanFolder;
    c.success = true;
    c.offlineSeen = true;
    p->library().onScanCompleted (c);
    EXPECT_EQ (notices, 1);
    EXPECT_EQ (p->library().getLastLibraryContentSeq(), seq0);
    EXPECT_EQ (events.count ("scan.finish"), 0);

    // Clearing Recent counts as a change of what readers see.
    LibraryScanner::Completion recent;
    // The changed flag is enough by itself: all five values of the event are zero, and still the
    // event is written and the sequence moves by one.
    recent.kind = LibraryScanner::RequestKind::clearRecent;
    recent.success = true;
    recent.changed = true;
    p->library().onScanCompleted (recent);
    EXPECT_EQ (events.lastOf ("scan.finish").values, juce::StringArray ({ "0", "0", "0", "0", "0" }));
    EXPECT_EQ (p->library().getLastLibraryContentSeq(), seq0 + 1);
}
} // namespace MasterLibraryFoldersTest

namespace MasterLibraryFoldersTest
{
TEST (ProcessorLibraryEndToEnd, aWatchedFolderIsScannedIntoTheLibraryFile)
{
    corvane::test::ScopedTestHome home;
    const auto folder = home.home().getChildFile ("Music/Loops");
    // The files are in place before the folder is added, so the first scan must find them. One
    // lies in a subfolder, which makes the expected count of 2 depend on the scan going down the
    // tree.
    writeSmallMidiFile (folder.getChildFile ("one.mid"));
    writeSmallMidiFile (folder.getChildFile ("sub/two.mid"));

    auto p = makeSettledLibraryProcessor();
    bool finished = false;
    bool changed = false;
    // Set before the folder is added, because the scan starts with that call and its completion
    // might otherwise go unheard.
    p->library().setFolderScanFinishedCallback ([&] (juce::int64, bool, bool rowsChanged) {
        finished = true;
        changed = rowsChanged;
    });
    const auto added = p->library().addWatchedFolder (folder);
    ASSERT_EQ (added.status, 0);
    ASSERT_TRUE (pumpUntil ([&] { return finished; }, 60000));
    EXPECT_TRUE (changed);
    // The finished callback is not the end of the scanner's work: a user's folder scan that added
    // files also queues a layout rebuild. Waiting for idle keeps the queries below from running
    // beside it.
    ASSERT_TRUE (waitForScannerIdle (*p));

    EXPECT_EQ (juce::File (libraryPath()).getFileName(), "Corvane_Library.db");
    EXPECT_EQ (scalarOnLibrary ("SELECT COUNT(*) FROM midi_files"), 2);
    EXPECT_EQ (p->library().countFilesUnderPath (folder.getFullPathName()), 2);
    EXPECT_TRUE (p->library().hasFilesUnderPath (folder.getChildFile ("sub").getFullPathName()));
    EXPECT_EQ (p->library().getFileItemsUnderPath (folder.getFullPathName()).size(), 2u);
}
} // namespace MasterLibraryFoldersTest

namespace MasterLibraryFoldersTest
{
TEST (ProcessorWatchedFolders, everySmartCollectionReceivesTheDrumFolderList)
{
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    const auto kit = home.home().getChildFile ("Kits");
    ASSERT_TRUE (kit.createDirectory());
    const auto id = p->library().addWatchedFolder (kit).folderId;
    ASSERT_TRUE (waitForScannerIdle (*p));
    // The drum flag and the subfolder are written behind the processor's back, so its cached list
    // knows nothing of them until refreshDrumFolderPrefixes reads the database again.
    ASSERT_TRUE (execOnLibrary (("UPDATE watched_folders SET is_drum = 1 WHERE id = " + juce::String (id)).toRawUTF8()));
    ASSERT_TRUE (execOnLibrary (("INSERT INTO drum_subfolder_paths (watched_folder_id, subfolder_path) VALUES ("
                                 + juce::String (id) + ", '/elsewhere/Perc/')").toRawUTF8()));

    p->library().refreshDrumFolderPrefixes();
    // Watched folders flagged as drums come first, then the single subfolders. The stored
    // '/elsewhere/Perc/' loses its trailing slash, and it is listed although it lies outside the
    // watched folder it is filed under.
    const juce::StringArray expected (kit.getFullPathName(), "/elsewhere/Perc");
    EXPECT_EQ (p->library().getDrumFolderPrefixes(), std::vector<juce::String> (expected.begin(), expected.end()));
    // The fixed count keeps the loop from passing on an empty map. Adding or dropping a built-in
    // collection means changing the 7 here.
    ASSERT_EQ (p->library().getFlexibleCollections().size(), 7u);
    for (const auto& [cid, collection] : p->library().getFlexibleCollections())
        EXPECT_EQ (collection.drum_folders, expected) << cid;
    ASSERT_NE (p->library().getFlexibleCollection ("drums"), nullptr);
    EXPECT_EQ (p->library().getFlexibleCollection ("nope"), nullptr);
}
} // namespace MasterLibraryFoldersTest
