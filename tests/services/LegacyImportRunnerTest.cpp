/*
 * Drives a whole import through the runner and checks the order in which it claims, closes,
 * reopens and releases the library. Fakes for the library's host and the window write their calls
 * into one shared list, so the order between the two can be compared as well. The file items are
 * copied for real between temporary folders, while tests with a legacy database put their own
 * function in its place. Completion arrives through the message loop, so the tests pump messages
 * until the outcome is there. The last two tests end an import early, by letting go of the window
 * and by destroying the runner.
 */
#include "services/LegacyImportRunner.h"

#include "foundation/CorvaneSettings.h"
#include "ServicesTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>

namespace LegacyImportRunnerTest
{
using corvane::test::pumpUntil;
using corvane::test::ScopedLogCapture;

// Shared by both fakes and the finish callback. The lock is there because the job runs on another
// thread and can reach a fake from there.
struct Calls
{
    std::mutex lock;
    juce::StringArray names;
    void add (const juce::String& name)
    {
        std::lock_guard<std::mutex> guard (lock);
        names.add (name);
    }
    // Hands out a copy, so a comparison is not disturbed by a call added meanwhile.
    juce::StringArray get()
    {
        std::lock_guard<std::mutex> guard (lock);
        return names;
    }
};

// The two switches choose the answers that change the runner's path: whether the claim is granted,
// and whether reopening keeps the maintenance claim. When it is kept, the runner must not release
// it.
struct FakeProcessor final : LegacyImportLibraryHost
{
    Calls& calls;
    bool claimSucceeds = true;
    bool galaxyKeepsMaintenance = false;
    explicit FakeProcessor (Calls& c) : calls (c) {}
    bool claimMaintenance() override { calls.add ("claim"); return claimSucceeds; }
    void releaseMaintenance() override { calls.add ("release"); }
    void closeLibraryForImport() override { calls.add ("close"); }
    bool waitForBackfillQuiesce() override { calls.add ("backfill"); return true; }
    bool reopenLibraryAfterImport (bool imported) override
    {
        // The argument is written into the name, so a test can tell a reopen after an import from
        // one that found the library unchanged.
        calls.add (imported ? "reopen imported" : "reopen unchanged");
        return galaxyKeepsMaintenance;
    }
};

struct FakeWindow final : LegacyImportHandleBarrier
{
    Calls& calls;
    explicit FakeWindow (Calls& c) : calls (c) {}
    void quiesceLibraryHandles() override { calls.add ("quiesce"); }
    void resumeLibraryHandles() override { calls.add ("resume"); }
};

// calls is declared before the two fakes because they take a reference to it. A small
// loop_regions.json is always present, so every import has at least one file item to work on.
struct LegacyImportRunnerFlow : ::testing::Test
{
    juce::File base = juce::File::createTempFile ("legacy-runner");
    juce::File legacy = base.getChildFile ("roaming/Corvane");
    juce::File target = base.getChildFile ("local/Corvane");
    Calls calls;
    FakeProcessor processor { calls };
    FakeWindow window { calls };
    std::optional<LegacyImportOutcome> finished;

    void SetUp() override
    {
        ASSERT_TRUE (legacy.createDirectory());
        ASSERT_TRUE (target.createDirectory());
        legacy.getChildFile ("loop_regions.json").replaceWithText ("{}");
    }
    void TearDown() override { base.deleteRecursively(); }

    LegacyImportRunner::Finished recordFinish()
    {
        // The name is added before the outcome is stored, so a test that waits for finished finds
        // the complete list.
        return [this] (const LegacyImportOutcome& outcome) { calls.add ("finished"); finished = outcome; };
    }

    // Reads the settings from disk again at each call. A flag that was never written is not a bool
    // and counts as not completed.
    bool completed() const { return CorvaneSettings (target).load()["legacyImportCompleted"].isBool(); }
};

// A refused claim ends the start at once: nothing is closed or quiesced, and nothing is released
// either, since nothing was obtained. The finish callback does not run; the return value is the
// caller's answer.
TEST_F (LegacyImportRunnerFlow, aClaimHeldElsewhereStopsNothing)
{
    processor.claimSucceeds = false;
    ScopedLogCapture log;
    LegacyImportRunner runner (processor, legacy, target);
    EXPECT_FALSE (runner.start (false, &window, {}, recordFinish()));
    EXPECT_EQ (calls.get(), juce::StringArray { "claim" });
    EXPECT_TRUE (log.contains ("legacy import: aborted -- another instance holds maintenance"));
    EXPECT_FALSE (runner.isRunning());
}

TEST_F (LegacyImportRunnerFlow, withoutALegacyDatabaseImportsTheFilesAndHandsTheLibraryBack)
{
    LegacyImportRunner runner (processor, legacy, target);
    ASSERT_TRUE (runner.start (false, &window, {}, recordFinish()));
    ASSERT_TRUE (pumpUntil ([this] { return finished.has_value(); }, 10000));

    // The library and the window's handles are let go before the backfill is awaited, and the
    // window resumes before the library is reopened. The claim is given back before the callback,
    // so whoever is told of the end finds the library free.
    const juce::StringArray expected { "claim", "close", "quiesce", "backfill", "resume", "reopen imported", "release", "finished" };
    EXPECT_EQ (calls.get(), expected);
    EXPECT_EQ (finished->dbStatus, 0);
    EXPECT_EQ (finished->dbMessage, "");
    // Having no legacy database counts as success, so the import is marked done and the reopen is
    // told "imported".
    EXPECT_TRUE (completed());
    EXPECT_EQ (target.getChildFile ("loop_regions.json").loadFileAsString(), "{}");
}

TEST_F (LegacyImportRunnerFlow, aFailedFileItemLeavesTheLibraryAndTheFlagAsTheyWere)
{
    // create also makes the missing db folder, which the write on the next line relies on.
    legacy.getChildFile ("db/Corvane_Library.db").create();
    legacy.getChildFile ("db/Corvane_Library.db").replaceWithText ("SQLite format 3");
    // A folder with something in it blocks the place of the file, so this item fails once
    // overwrite makes the runner try it.
    ASSERT_TRUE (target.getChildFile ("loop_regions.json/blocked").createDirectory());
    processor.galaxyKeepsMaintenance = true;

    LegacyImportRunner runner (processor, legacy, target);
    int databaseImports = 0;
    // Takes whatever arguments it is given, since it only counts. The count must stay 0: a failed
    // file item keeps the database from being touched.
    runner.setDatabaseImportForTesting ([&databaseImports] (auto&&...) { ++databaseImports; return std::pair<int, juce::String> { 0, "imported" }; });
    ASSERT_TRUE (runner.start (true, &window, {}, recordFinish()));
    ASSERT_TRUE (pumpUntil ([this] { return finished.has_value(); }, 10000));

    EXPECT_EQ (finished->dbStatus, 2);
    EXPECT_EQ (finished->dbMessage, "file migration failed");
    EXPECT_EQ (databaseImports, 0);
    EXPECT_FALSE (completed());
    EXPECT_TRUE (calls.get().contains ("reopen unchanged"));
    EXPECT_FALSE (calls.get().contains ("release"));   // the Galaxy recompute holds it
}

// Three flags keep the two threads in step: importing says the job is inside the database import,
// cancelled that it has seen the cancel, and letGo that it may return.
TEST_F (LegacyImportRunnerFlow, closingTheWindowMidImportCancelsWithoutWaitingAndStillReopensTheLibrary)
{
    legacy.getChildFile ("db").createDirectory();
    legacy.getChildFile ("db/Corvane_Library.db").replaceWithText ("SQLite format 3");

    LegacyImportRunner runner (processor, legacy, target);
    // The job, once cancelled, is held until the test lets it go: a
    // detachWindow that waited for it would never return.
    std::atomic<bool> importing { false }, cancelled { false }, letGo { false };
    runner.setDatabaseImportForTesting ([&] (const juce::String&, const juce::String&, const auto&, const std::atomic<bool>& cancel)
    {
        importing = true;
        while (! cancel.load())
            juce::Thread::sleep (5);
        cancelled = true;
        while (! letGo.load())
            juce::Thread::sleep (5);
        return std::pair<int, juce::String> { 1, "cancelled" };
    });
    ASSERT_TRUE (runner.start (false, &window, {}, recordFinish()));
    // Detaching before this point might cancel the job before it reaches the database, which would
    // be another case.
    ASSERT_TRUE (pumpUntil ([&importing] { return importing.load(); }, 10000));

    runner.detachWindow();
    // This cannot depend on timing: the job stays in its second loop until letGo is set below.
    EXPECT_TRUE (runner.isRunning()) << "the window is let go while the job still runs";
    EXPECT_TRUE (pumpUntil ([&cancelled] { return cancelled.load(); }, 10000)) << "and the job is cancelled";
    letGo = true;

    ASSERT_TRUE (pumpUntil ([&runner] { return ! runner.isRunning(); }, 10000));
    // The window is gone, so neither its resume nor the callback may be called. The library is
    // still reopened and the claim released, because those belong to the host and not to the
    // window.
    EXPECT_FALSE (finished.has_value());
    const auto names = calls.get();
    EXPECT_FALSE (names.contains ("resume"));
    EXPECT_TRUE (names.contains ("reopen unchanged"));
    EXPECT_TRUE (names.contains ("release"));
    EXPECT_FALSE (completed());
}
TEST_F (LegacyImportRunnerFlow, aRunnerDestroyedBeforeItsCompletionArrivesStillSettlesTheImport)
{
    // The owner goes away (the plug-in is unloaded) while the database import
    // is in a phase that does not stop on cancel: the swap happens, but the
    // posted completion is never delivered. A finished import must still be
    // marked done, or the offer returns and a second import replaces the
    // library again; the claim must be given back either way.
    struct Case
    {
        const char* name;
        int status;
        const char* message;
        bool markedDone;
    };
    // Both imports return only after the cancel. The first reports success all the same, the
    // second reports that it stopped, and just the first may be marked done.
    const Case cases[] = { { "finished", 0, "imported", true }, { "stopped", 1, "cancelled", false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Clears the flag that the first case leaves behind; otherwise the second would read it as
        // its own.
        CorvaneSettings (target).save (juce::var (new juce::DynamicObject()));
        legacy.getChildFile ("db").createDirectory();
        legacy.getChildFile ("db/Corvane_Library.db").replaceWithText ("SQLite format 3");
        // A list for each case, in place of the fixture's, so that the whole sequence can be
        // compared without the calls of the case before.
        Calls runCalls;
        FakeProcessor host { runCalls };

        auto runner = std::make_unique<LegacyImportRunner> (host, legacy, target);
        std::atomic<bool> importing { false };
        runner->setDatabaseImportForTesting ([&importing, c] (const juce::String&, const juce::String&, const auto&,
                                                              const std::atomic<bool>& cancel)
        {
            importing = true;
            while (! cancel.load())
                juce::Thread::sleep (2);
            return std::pair<int, juce::String> { c.status, c.message };
        });
        // Started without a window, which is why the expected calls hold no quiesce and no resume.
        ASSERT_TRUE (runner->start (false, nullptr, {}, recordFinish()));
        ASSERT_TRUE (pumpUntil ([&importing] { return importing.load(); }, 10000));

        ScopedLogCapture log;
        // The destructor has to cancel and then wait for the job: the import returns only after
        // the cancel, and its outcome is checked straight after this line, with no messages pumped
        // in between.
        runner.reset();
        EXPECT_TRUE (log.contains ("legacy import: db status=" + juce::String (c.status) + " (" + c.message + ")"));
        EXPECT_EQ (completed(), c.markedDone);
        // Nothing reopens a library that is being torn down.
        const juce::StringArray expected { "claim", "close", "backfill", "release" };
        EXPECT_EQ (runCalls.get(), expected);

        // The completion posted before the runner went does nothing.
        corvane::test::pumpFor (100);
        EXPECT_FALSE (finished.has_value());
        EXPECT_EQ (runCalls.get(), expected);
    }
}
} // namespace LegacyImportRunnerTest
