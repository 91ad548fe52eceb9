// The background scan cycle driven tick by tick with an injected clock.

#include "master/audition/MasterAudition.h"
#include "master/library/MasterLibrary.h"
#include "master/LibraryTestSupport.h"
#include "master/MasterProcessorTestSupport.h"
#include "master/routing/RegistryHandle.h"
#include "master/stack/MasterStack.h"

#include "registry/SessionRegistry.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include "foundation/AppDataFolders.h"

namespace MasterLibraryBackgroundScanTest
{
using namespace corvane::test::master;

// Every clock value in these tests is this base plus an offset in milliseconds, so a limit can be
// hit exactly: t0 + 599999 is one millisecond short of ten minutes, t0 + 600000 is on it.
constexpr juce::int64 t0 = 1700000000000;

// Changes one property of the stored settings and leaves the others as loaded. The test calls it
// after the processor is built, so it relies on the tick seeing a value saved later.
void setBackgroundScanEnabled (bool enabled)
{
    CorvaneSettings settings;
    auto object = settings.load();
    if (auto* o = object.getDynamicObject())
        o->setProperty ("backgroundScanEnabled", enabled);
    else
    {
        // The raw new does not leak: juce::var holds a reference count on the object and frees it
        // with the last reference.
        auto* fresh = new juce::DynamicObject();
        fresh->setProperty ("backgroundScanEnabled", enabled);
        object = juce::var (fresh);
    }
    settings.save (object);
}

// Member order matters. The test home is built before the processor and destroyed after it, and
// the clock outlives the processor that reads it.
struct CycleFixture
{
    corvane::test::ScopedTestHome home;
    juce::int64 clock = t0;
    std::unique_ptr<CorvaneMasterProcessor> p;
    std::vector<juce::File> folders;

    explicit CycleFixture (int numFolders)
    {
        p = makeSettledLibraryProcessor();
        // Set before the first folder is added, so the library's last activity is at t0 and the
        // ten idle minutes count from there. The lambda holds this, so a fixture must not be
        // copied or moved.
        p->setWallClock ([this] { return clock; });
        for (int i = 0; i < numFolders; ++i)
        {
            folders.push_back (home.home().getChildFile ("watched" + juce::String (i)));
            folders.back().createDirectory();
            EXPECT_EQ (p->library().addWatchedFolder (folders.back()).status, 0);
        }
        // The adds must have left the scanner idle, or their work would mix with what the ticks
        // request.
        EXPECT_TRUE (waitForScannerIdle (*p));
    }

    /** One tick at the given offset from the last library activity (t0). */
    void tickAt (juce::int64 offset)
    {
        // The offset is absolute, not added to the last one: two calls with 599999 tick at the
        // same instant.
        clock = t0 + offset;
        p->library().backgroundScanTick();
    }
};

TEST (BackgroundScanCycle, waitsTenIdleMinutesThenRequestsOneFolderEveryTenSeconds)
{
    CycleFixture f (2);
    // Created after the fixture, so lines logged during set-up are not counted.
    LibraryLogCapture log;

    f.tickAt (599999);
    f.tickAt (599999);
    // An id of 0 means that no background request has been made yet.
    EXPECT_EQ (f.p->library().getLastBackgroundRequestId(), 0);
    EXPECT_EQ (log.count ("background scan: skipped (foreground active)"), 1) << "once per activity stamp";

    f.tickAt (600000);
    EXPECT_NE (f.p->library().getLastBackgroundRequestId(), 0);
    EXPECT_EQ (log.count ("background scan: folder 1/2 " + f.folders[0].getFullPathName()), 1);
    ASSERT_TRUE (waitForScannerIdle (*f.p));
    // The cursor is read through a new settings object, so this proves it was stored. After folder
    // 1 of 2 it is 1, the index of the next folder.
    EXPECT_EQ (CorvaneSettings().getBackgroundScanFolderCursor(), 1);
    EXPECT_FALSE (f.p->registry().isMaintenanceOwnerNoClaim()) << "given back between steps";

    // The last request came at 600000, so this is 9999 ms later, one short of the ten-second step.
    f.tickAt (609999);
    EXPECT_EQ (log.count ("background scan: folder 2/2"), 0);
    f.tickAt (610000);
    EXPECT_EQ (log.count ("background scan: folder 2/2 " + f.folders[1].getFullPathName()), 1);
    ASSERT_TRUE (waitForScannerIdle (*f.p));

    // Both folders are done, so this third step requests no scan and closes the cycle instead. Its
    // own time, not that of the last scan, is stored as the completion time.
    f.tickAt (620000);
    EXPECT_EQ (log.count ("background scan: cycle complete, no changes"), 1);
    EXPECT_EQ (CorvaneSettings().getBackgroundScanCycleCompleteMs(), t0 + 620000);

    // No new cycle for a day after one completed.
    log.clear();
    // The first offset is ten seconds after completion, where a running cycle would take its next
    // step. The second is one millisecond short of 24 hours (86400000 ms).
    for (const auto offset : { (juce::int64) 630000, 620000 + (juce::int64) 86399999 })
        f.tickAt (offset);
    EXPECT_EQ (log.count ("background scan: folder"), 0);
    f.tickAt (620000 + (juce::int64) 86400000);
    EXPECT_EQ (log.count ("background scan: folder 1/2"), 1);
    ASSERT_TRUE (waitForScannerIdle (*f.p));
}

TEST (BackgroundScanCycle, aRunningBatchRenameKeepsOtherWorkOutAndKeepsMaintenance)
{
    CycleFixture f (1);
    auto& registry = f.p->registry();
    // The run stays open until release() is called, so the checks below see it in progress without
    // racing against it.
    HeldBatchRename run (*f.p, f.folders[0].getChildFile ("a.mid").getFullPathName());
    ASSERT_TRUE (run.started);
    ASSERT_TRUE (f.p->library().isBatchRenameRunning());

    f.tickAt (600000);
    EXPECT_EQ (f.p->library().getLastBackgroundRequestId(), 0) << "no scan during the run";
    EXPECT_TRUE (registry.isMaintenanceOwnerNoClaim());
    // The claim fails although this very processor holds maintenance: ownership by the run does
    // not count as a free pass for other work.
    EXPECT_FALSE (f.p->library().claimMaintenance()) << "an import waits for the run";
    EXPECT_TRUE (registry.isMaintenanceOwnerNoClaim());

    run.release();
    // The end of the run is delivered through the message loop, so the loop has to be pumped
    // before ownership can be checked.
    ASSERT_TRUE (pumpUntil ([&] { return ! f.p->library().isBatchRenameRunning(); }));
    EXPECT_FALSE (registry.isMaintenanceOwnerNoClaim()) << "the run's delivery gives it back";

    f.tickAt (610000);
    EXPECT_NE (f.p->library().getLastBackgroundRequestId(), 0) << "the cycle goes on once the run ended";
    ASSERT_TRUE (waitForScannerIdle (*f.p));
}

TEST (BackgroundScanCycle, aStaleLayoutMethodEndsTheCycleWithARebuild)
{
    CycleFixture f (1);
    ASSERT_TRUE (execOnLibrary ("INSERT INTO midi_files (id, file_name, file_path, date_added) VALUES (5, 'x.mid', '/nowhere/x.mid', 0)"));
    ASSERT_TRUE (execOnLibrary ("INSERT INTO galaxy_layout (file_id, layout_version, x, y) VALUES (5, 3, 0.5, 0.5)"));
    // Gives layout version 3 a method name that the cycle treats as stale. The rows go straight
    // into the database, so no layout has to be computed first.
    ASSERT_TRUE (execOnLibrary ("INSERT INTO galaxy_layout_meta (layout_version, vector_count, method) VALUES (3, 1, 'full_umap_v3')"));
    LibraryLogCapture log;

    // This tick scans the only folder. The next one finds no folder left, and only then is the
    // layout method looked at.
    f.tickAt (600000);
    ASSERT_TRUE (waitForScannerIdle (*f.p));
    // The registry counter has not moved since the cycle began (no registry
    // change from another process), and no vector is stale.
    f.tickAt (610000);
    EXPECT_EQ (log.count ("background scan: cycle complete, galaxy layout method stale -> rebuild queued"), 1);
    EXPECT_NE (f.p->library().getLastBackgroundRequestId(), 0);
    ASSERT_TRUE (waitForScannerIdle (*f.p));
}

TEST (BackgroundScanCycle, aVanishedFolderIsMarkedMissingAndTheNextOneScannedInTheSameTick)
{
    CycleFixture f (3);
    // The folder disappears from disk but stays in the watch list, so the cycle still counts three
    // folders and finds the gap at its second step.
    ASSERT_TRUE (f.folders[1].deleteRecursively());
    int notices = 0;
    f.p->library().setLibraryContentChangedCallback ([&] { ++notices; });
    LibraryLogCapture log;

    f.tickAt (600000);
    ASSERT_TRUE (waitForScannerIdle (*f.p));
    // Both lines must come from this one tick: a missing folder does not use up the step, and
    // folder 3 does not wait another ten seconds.
    f.tickAt (610000);
    EXPECT_EQ (log.count ("background scan: folder gone, marked missing: " + f.folders[1].getFullPathName()), 1);
    EXPECT_EQ (log.count ("background scan: folder 3/3 " + f.folders[2].getFullPathName()), 1);
    EXPECT_GE (notices, 1);
    ASSERT_TRUE (waitForScannerIdle (*f.p));
}

TEST (BackgroundScanCycle, nothingHappensWhenDisabledOrWhileTheHostPlays)
{
    CycleFixture f (1);
    setBackgroundScanEnabled (false);
    // Well past ten idle minutes, so only the setting can hold the scan back.
    f.tickAt (700000);
    EXPECT_EQ (f.p->library().getLastBackgroundRequestId(), 0);

    setBackgroundScanEnabled (true);
    FakePlayHead head;
    head.set (true, 0.0);
    f.p->setPlayHead (&head);
    f.p->prepareToPlay (48000.0, 512);
    // The processor reads the play head while it handles a block, so one block must run before the
    // tick can know that the host plays. The same goes for the stop below.
    runBlock (*f.p);
    f.tickAt (700000);
    EXPECT_EQ (f.p->library().getLastBackgroundRequestId(), 0);
    // The tick renewed the activity stamp: ten more idle minutes are needed.
    head.set (false, 0.0);
    runBlock (*f.p);
    // Counted from the playing tick at 700000: 1299999 is 599999 ms later, 1300000 is the full ten
    // minutes.
    f.tickAt (1299999);
    EXPECT_EQ (f.p->library().getLastBackgroundRequestId(), 0);
    f.tickAt (1300000);
    EXPECT_NE (f.p->library().getLastBackgroundRequestId(), 0);
    ASSERT_TRUE (waitForScannerIdle (*f.p));
    f.p->releaseResources();
    // The play head is a local declared after the fixture and is destroyed first, so the processor
    // must drop its pointer here.
    f.p->setPlayHead (nullptr);
}
TEST (BackgroundScanCycle, anAuditionOrAStackRowThatPlaysHoldsTheCycleBackLikeTheHost)
{
    struct Case
    {
        // Names the case in failure output through SCOPED_TRACE.
        const char* what;
        std::function<void (CycleFixture&, FakeAuditionPlayer&)> startPlaying, stopPlaying;
    };
    const Case cases[] = {
        { "an audition",
          [] (CycleFixture&, FakeAuditionPlayer& player) { player.setState (true, false, 4.0); },
          [] (CycleFixture&, FakeAuditionPlayer& player) { player.setState (false, false, 0.0); } },
        { "a stack row",
          [] (CycleFixture& f, FakeAuditionPlayer&) {
              const auto file = f.home.home().getChildFile ("row.mid");
              ASSERT_TRUE (writeBeatsFile (file, 4, 10));   // a kit, for the drum row
              f.p->stack().loadFileIntoSlot (0, file, -1, 120, {});
              f.p->stack().playStackAll();
              // The launch takes effect only after some blocks. The limit of 400 turns a launch
              // that never starts into a failed check instead of an endless loop.
              for (int block = 0; block < 400 && ! f.p->stack().isStackPlaybackActive(); ++block)
              {
                  runBlock (*f.p);
                  f.p->stack().expireStackLaunches();
              }
              // A failed ASSERT leaves only this lambda; the test body goes on.
              ASSERT_TRUE (f.p->stack().isStackPlaybackActive());
          },
          [] (CycleFixture& f, FakeAuditionPlayer&) {
              f.p->stack().stopStack();
              ASSERT_FALSE (f.p->stack().isStackPlaybackActive());
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CycleFixture f (1);
        auto player = std::make_unique<FakeAuditionPlayer>();
        // Taken before ownership moves to the audition, so the test can still steer the player.
        auto& fake = *player;
        f.p->audition().setAuditionPlayer (std::move (player));
        f.p->prepareToPlay (48000.0, 512);

        c.startPlaying (f, fake);
        f.tickAt (700000);
        EXPECT_EQ (f.p->library().getLastBackgroundRequestId(), 0) << "no scan while it plays";
        // The playing tick renewed the activity stamp: ten more idle minutes
        // after it stopped.
        c.stopPlaying (f, fake);
        f.tickAt (700000 + 599999);
        EXPECT_EQ (f.p->library().getLastBackgroundRequestId(), 0);
        f.tickAt (700000 + 600000);
        EXPECT_NE (f.p->library().getLastBackgroundRequestId(), 0);
        ASSERT_TRUE (waitForScannerIdle (*f.p));
        f.p->releaseResources();
    }
}
} // namespace MasterLibraryBackgroundScanTest

namespace MasterLibraryBackgroundScanTest
{
TEST (GenerationsWatch, rescansTheWatchedGenerationsFolderOnlyWhenItChanged)
{
    CycleFixture f (0);
    const auto root = getGenerationsRoot();
    ASSERT_TRUE (root.createDirectory());
    LibraryLogCapture log;
    // Holds the full path, so only a rescan of this root is counted.
    const juce::String line = "generations scan: folder changed -> rescan " + root.getFullPathName();

    // Not watched: nothing to do.
    f.clock = t0 + 60000;
    f.p->library().checkGenerationsFolder();
    EXPECT_EQ (log.count ("generations scan:"), 0);

    ASSERT_EQ (f.p->library().addWatchedFolder (root).status, 0);
    ASSERT_TRUE (waitForScannerIdle (*f.p));
    f.clock = t0 + 120000;
    f.p->library().checkGenerationsFolder();
    EXPECT_EQ (log.count (line), 1) << "the first check after start rescans";
    ASSERT_TRUE (waitForScannerIdle (*f.p));

    f.clock = t0 + 180000;
    // A full minute after the last check, so the check does run and finds nothing new.
    f.p->library().checkGenerationsFolder();
    EXPECT_EQ (log.count (line), 1) << "unchanged";

    writeSmallMidiFile (root.getChildFile ("v1.mid"));
    f.clock = t0 + 200000;
    // Only 20 seconds after the check at 180000, so the new file goes unnoticed for now. The
    // change is not lost: the check at 240000 finds it.
    f.p->library().checkGenerationsFolder();
    EXPECT_EQ (log.count (line), 1) << "checked at most once a minute";
    f.clock = t0 + 240000;
    f.p->library().checkGenerationsFolder();
    EXPECT_EQ (log.count (line), 2) << "a new file";
    ASSERT_TRUE (waitForScannerIdle (*f.p));
}
} // namespace MasterLibraryBackgroundScanTest
