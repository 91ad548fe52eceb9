// The processor's half of importing the previous generation's data: the
// maintenance claim, the backfill wait, an import that finishes with no
// window open, and a processor destroyed while its import runs.

#include "master/library/MasterLibrary.h"
#include "master/LibraryTestSupport.h"
#include "master/routing/RegistryHandle.h"

#include "foundation/AppDataFolders.h"
#include "registry/SessionRegistry.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace MasterLibraryLegacyImportTest
{
using namespace corvane::test::master;

namespace
{
// Lays out a small legacy data folder: one JSON file and, on request, a file at
// db/Corvane_Library.db that holds nothing but the text "SQLite format 3". That is no usable
// database, so the test that asks for it replaces the database import with its own function. Call
// it after the ScopedTestHome exists.
void writeLegacyFiles (bool withDatabase)
{
    const auto legacy = getRoamingAppDataRoot();
    ASSERT_TRUE (legacy.createDirectory());
    ASSERT_TRUE (legacy.getChildFile ("loop_regions.json").replaceWithText ("{\"a\":1}"));
    if (withDatabase)
    {
        ASSERT_TRUE (legacy.getChildFile ("db").createDirectory());
        ASSERT_TRUE (legacy.getChildFile ("db/Corvane_Library.db").replaceWithText ("SQLite format 3"));
    }
}
} // namespace

TEST (ProcessorLegacyImport, anotherLiveRadudeHoldingMaintenanceRefusesAndStopsNothing)
{
    corvane::test::ScopedTestHome home;
    writeLegacyFiles (false);
    auto other = std::make_unique<CorvaneMasterProcessor>();
    ASSERT_TRUE (waitForScannerIdle (*other)) << "its start-up's work ends, and gives maintenance back";
    other->prepareToPlay (48000.0, 512);
    // Takes the claim as well as reporting it: start-up has handed maintenance back by now, yet
    // this must be true. The check at the end of the test uses the NoClaim variant, which looks
    // without taking.
    ASSERT_TRUE (other->registry().isMaintenanceOwner());

    auto p = makeLibraryProcessor();
    ASSERT_NE (p->library().getLibraryScanner(), nullptr);
    LibraryLogCapture log;
    bool finished = false;
    // The refusal is told by the return value alone. The completion belongs to an import that
    // started, so it must stay silent here.
    EXPECT_FALSE (p->library().getLegacyImportRunner().start (false, nullptr, {}, [&] (const auto&) { finished = true; }));
    EXPECT_TRUE (log.contains ("legacy import: aborted -- another instance holds maintenance"));
    EXPECT_FALSE (p->library().getLegacyImportRunner().isRunning());
    // A refused start must leave the scanner and the open database as they were, so the claim has
    // to be settled before either is shut down.
    EXPECT_NE (p->library().getLibraryScanner(), nullptr);
    EXPECT_TRUE (p->library().isDatabaseReady());
    // Gives a completion that was posted by mistake its chance to run before the flag is read.
    deliverPendingMessages();
    EXPECT_FALSE (finished);
    EXPECT_TRUE (other->registry().isMaintenanceOwnerNoClaim());
}

TEST (ProcessorLegacyImport, anImportWithNoWindowCopiesTheFilesAndGivesMaintenanceBack)
{
    corvane::test::ScopedTestHome home;
    writeLegacyFiles (false);
    auto p = makeLibraryProcessor();
    LibraryLogCapture log;

    // No window stands behind this import: the second argument is null and the completion is
    // empty, and it must still run to its end.
    ASSERT_TRUE (p->library().getLegacyImportRunner().start (false, nullptr, {}, {}));
    // The claim is already held when start returns, before the import has finished.
    EXPECT_TRUE (p->registry().isMaintenanceOwnerNoClaim());
    ASSERT_TRUE (pumpUntil ([&] { return ! p->library().getLegacyImportRunner().isRunning(); }));

    EXPECT_TRUE (log.contains ("backfill quiesced after "));
    EXPECT_TRUE (log.contains ("legacy import: db status=0"));
    EXPECT_EQ (log.count ("legacy import: scanner stopped and plugin database closed"), 1);
    EXPECT_EQ (getAppDataRoot().getChildFile ("loop_regions.json").loadFileAsString(), "{\"a\":1}");
    EXPECT_TRUE ((bool) CorvaneSettings().load()["legacyImportCompleted"]);
    // The reopened library may hold maintenance a little longer for the
    // Galaxy recompute it queues; it must still be given back.
    EXPECT_TRUE (pumpUntil ([&] { return ! p->registry().isMaintenanceOwnerNoClaim(); }));
    // Asks through a registry handle of its own, under another name, so the answer does not rest
    // on what p reports about itself.
    SessionRegistry observer;
    EXPECT_TRUE (observer.claimMaintenanceOwnership ("someone-else"));
}

TEST (ProcessorLegacyImport, destroyingTheProcessorMidImportCancelsAndWaitsForTheJob)
{
    corvane::test::ScopedTestHome home;
    writeLegacyFiles (true);
    auto p = makeLibraryProcessor();

    // Set on the import's thread and read on this one, hence atomic.
    std::atomic<bool> importing { false }, sawCancel { false };
    // Has to be in place before start. The replacement blocks until it is cancelled, so the
    // processor is sure to be destroyed in mid-import, whatever the machine's speed.
    p->library().getLegacyImportRunner().setDatabaseImportForTesting (
        [&] (const juce::String&, const juce::String&, const auto&, const std::atomic<bool>& cancel)
        {
            importing = true;
            while (! cancel.load())
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            sawCancel = true;
            return std::pair<int, juce::String> { 1, "cancelled" };
        });

    bool finished = false;
    ASSERT_TRUE (p->library().getLegacyImportRunner().start (true, nullptr, {}, [&] (const auto&) { finished = true; }));
    ASSERT_TRUE (pumpUntil ([&] { return importing.load(); }));

    // Copied now because the processor is gone by the time the registry is asked about it.
    const auto token = p->getInstanceToken();
    p.reset();   // the import ends only when cancelled: a processor that did not cancel it could not go
    // Read straight after reset with no further wait: the flag is set only if the destructor
    // stayed until the job had seen the cancel. The job also uses this test's locals by reference,
    // so it must not outlive them.
    EXPECT_TRUE (sawCancel.load());

    deliverPendingMessages();
    EXPECT_FALSE (finished);
    SessionRegistry observer;
    // The dead processor's token must not remain as the holder, or its claim would outlast it.
    EXPECT_FALSE (observer.isMaintenanceOwner (token));
}
} // namespace MasterLibraryLegacyImportTest
