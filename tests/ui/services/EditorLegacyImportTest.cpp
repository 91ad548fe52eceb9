// The window's half of the legacy import, against a real runner whose
// processor, handle barrier, overlay and dialogs are fakes.

#include "ui/services/EditorLegacyImport.h"

#include "foundation/CorvaneSettings.h"
#include "support/LogCapture.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace EditorLegacyImportTest
{
using corvane::test::ScopedLogCapture;

// Runs the JUCE message loop on the calling thread until the condition holds or the time is up.
// The import's outcome comes back through messages, so a plain sleep here would wait for something
// that never gets delivered. The condition is tested before the first dispatch, so one that
// already holds returns at once.
bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        // The argument makes the call return when the queue is empty instead of blocking, which
        // keeps the timeout working. The short sleep avoids a busy loop.
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
    }
    return true;
}

// Records the calls in order, so a test can compare the whole sequence, and lets a test refuse the
// claim.
struct FakeProcessor final : LegacyImportLibraryHost
{
    juce::StringArray calls;
    bool claimSucceeds = true;
    bool claimMaintenance() override { calls.add ("claim"); return claimSucceeds; }
    void releaseMaintenance() override { calls.add ("release"); }
    void closeLibraryForImport() override { calls.add ("close"); }
    // Answers at once and is not recorded, so the expected call lists do not contain it.
    bool waitForBackfillQuiesce() override { return true; }
    bool reopenLibraryAfterImport (bool) override { calls.add ("reopen"); return false; }
};

struct FakeBarrier final : LegacyImportHandleBarrier
{
    int quiesced = 0, resumed = 0;
    void quiesceLibraryHandles() override { ++quiesced; }
    void resumeLibraryHandles() override { ++resumed; }
};

// Keeps the cancel callback it is given, which lets a test press Cancel by calling it. Removal
// clears the callback, so it can be used just while the overlay is up.
struct FakeOverlay final : LegacyImportOverlayHost
{
    bool shown = false;
    int removed = 0;
    std::function<void()> onCancel;
    std::vector<std::tuple<juce::int64, juce::int64, int>> progress;
    void showImportOverlay (std::function<void()> cancel) override { shown = true; onCancel = std::move (cancel); }
    void setImportProgress (juce::int64 d, juce::int64 t, int p) override { progress.emplace_back (d, t, p); }
    void removeImportOverlay() override { shown = false; onCancel = nullptr; ++removed; }
};

// Leaves each dialog open until the test answers it. That separates what happens when a dialog
// appears from what happens once it closes.
struct FakeDialogs final : EditorDialogs
{
    struct Message
    {
        juce::String title, text;
        std::function<void()> onClosed;
    };
    std::vector<Message> messages;
    // Answers are never removed, so a test picks them by the order in which the questions were
    // asked.
    std::vector<std::function<void (bool)>> confirms;
    juce::String confirmTitle, confirmButton;

    void showMessage (const juce::String& title, const juce::String& text, std::function<void()> onClosed) override
    {
        messages.push_back ({ title, text, std::move (onClosed) });
    }
    void showConfirm (const juce::String& title, const juce::String&, const juce::String& confirmText,
                      const juce::String&, std::function<void (bool)> onResult) override
    {
        confirmTitle = title;
        confirmButton = confirmText;
        confirms.push_back (std::move (onResult));
    }
    // The assertion leaves just this helper, not the calling test. The message stays in the list,
    // so closing it twice would run its callback twice.
    void closeLast()
    {
        ASSERT_FALSE (messages.empty());
        // A message may come without a callback, and calling an empty std::function throws.
        if (messages.back().onClosed)
            messages.back().onClosed();
    }
};

struct EditorLegacyImportFlow : ::testing::Test
{
    juce::File base = juce::File::createTempFile ("editor-import");
    juce::File legacy = base.getChildFile ("roaming/Corvane");
    juce::File target = base.getChildFile ("local/Corvane");
    FakeProcessor processor;
    FakeBarrier barrier;
    FakeOverlay overlay;
    FakeDialogs dialogs;
    // Shared with the glue and its pending callbacks. Setting it to true tells them that the
    // editor has gone, even where the glue object itself still exists.
    std::shared_ptr<std::atomic<bool>> destroyed = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<LegacyImportRunner> runner;
    int doneCalls = 0;

    void SetUp() override
    {
        ASSERT_TRUE (legacy.createDirectory());
        ASSERT_TRUE (target.createDirectory());
        // Gives the import one small item to bring over.
        ASSERT_TRUE (legacy.getChildFile ("loop_regions.json").replaceWithText ("{}"));
        runner = std::make_unique<LegacyImportRunner> (processor, legacy, target);
    }
    void TearDown() override
    {
        // The runner goes first, so nothing of it is still at work in the folders when they are
        // deleted.
        runner.reset();
        base.deleteRecursively();
    }

    // Writes just a line of header text, no real tables. Both tests that use it also replace the
    // database import with a stub of their own.
    void addLegacyDatabase()
    {
        ASSERT_TRUE (legacy.getChildFile ("db").createDirectory());
        ASSERT_TRUE (legacy.getChildFile ("db/Corvane_Library.db").replaceWithText ("SQLite format 3"));
    }

    // The callback captures the fixture, and the count shows whether the window was allowed to
    // continue.
    std::function<void()> countDone()
    {
        return [this] { ++doneCalls; };
    }
};

TEST_F (EditorLegacyImportFlow, maintenanceHeldElsewhereShowsTheRefusalAndContinuesOnlyOnceItCloses)
{
    processor.claimSucceeds = false;
    EditorLegacyImport glue (*runner, barrier, overlay, dialogs, destroyed);
    glue.startLegacyImport (false, countDone());

    // The claim is the first step. When it fails nothing has been taken, so there is no release,
    // the window's handles stay open and no overlay appears.
    EXPECT_EQ (processor.calls, juce::StringArray { "claim" });
    EXPECT_EQ (barrier.quiesced, 0);
    EXPECT_FALSE (overlay.shown);
    ASSERT_EQ (dialogs.messages.size(), 1u);
    EXPECT_EQ (dialogs.messages[0].title, "Import Corvane data?");
    EXPECT_EQ (dialogs.messages[0].text,
               "Import could not start because another Corvane instance is maintaining the library.");
    EXPECT_EQ (doneCalls, 0);
    dialogs.closeLast();
    EXPECT_EQ (doneCalls, 1);
}

TEST_F (EditorLegacyImportFlow, aFirstRunImportCoversTheWindowThenReportsAndContinuesAfterTheDialog)
{
    EditorLegacyImport glue (*runner, barrier, overlay, dialogs, destroyed);
    glue.startLegacyImport (false, countDone());
    EXPECT_TRUE (overlay.shown);
    EXPECT_EQ (barrier.quiesced, 1);
    // No message has been dispatched since the start, so the result cannot have arrived yet and
    // this check does not race with the import.
    EXPECT_TRUE (glue.isAttached());

    ASSERT_TRUE (pumpUntil ([this] { return ! dialogs.messages.empty(); }));
    EXPECT_FALSE (overlay.shown);
    EXPECT_EQ (overlay.removed, 1);
    EXPECT_EQ (barrier.resumed, 1);
    EXPECT_FALSE (glue.isAttached());
    EXPECT_EQ (dialogs.messages[0].title, "Import complete.");
    EXPECT_TRUE (dialogs.messages[0].text.startsWith ("Your Corvane data is ready to use.\n\n"));
    // Showing the report is not enough; the window continues when the user closes it.
    EXPECT_EQ (doneCalls, 0);
    dialogs.closeLast();
    EXPECT_EQ (doneCalls, 1);
    // Read through a new settings object, which shows that the flag reached the target folder.
    EXPECT_TRUE ((bool) CorvaneSettings (target).load()["legacyImportCompleted"]);
}

TEST_F (EditorLegacyImportFlow, cancelWhileTheDatabaseCopiesEndsCancelledAndForwardsProgress)
{
    addLegacyDatabase();
    std::atomic<bool> copying { false };
    // The stub has to run off the test thread: it loops until Cancel is pressed, and the test
    // thread is the one pressing it. Progress is reported before the flag goes up, so the test
    // finds the import stopped midway.
    runner->setDatabaseImportForTesting ([&] (const juce::String&, const juce::String&, const auto& progress,
                                              const std::atomic<bool>& cancel)
    {
        progress (5, 10, 0);
        copying = true;
        while (! cancel.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        return std::pair<int, juce::String> { 1, "cancelled" };
    });

    EditorLegacyImport glue (*runner, barrier, overlay, dialogs, destroyed);
    glue.startLegacyImport (false, countDone());
    // Waits for both: the flag is set directly by the job, while the progress still has to travel
    // to the overlay.
    ASSERT_TRUE (pumpUntil ([&] { return copying.load() && ! overlay.progress.empty(); }));
    EXPECT_EQ (overlay.progress[0], std::make_tuple ((juce::int64) 5, (juce::int64) 10, 0));

    ASSERT_TRUE (overlay.onCancel != nullptr);
    overlay.onCancel();
    ASSERT_TRUE (pumpUntil ([this] { return ! dialogs.messages.empty(); }));
    EXPECT_EQ (dialogs.messages[0].title, "Import cancelled.");
    EXPECT_EQ (dialogs.messages[0].text, "Your existing plugin library was kept unchanged.");
    // Checks that the key is absent, not that it is false: a missing value is no boolean.
    EXPECT_FALSE (CorvaneSettings (target).load()["legacyImportCompleted"].isBool());
}

TEST_F (EditorLegacyImportFlow, closingTheWindowMidImportCancelsWithoutWaitingAndTheProcessorStillFinishes)
{
    addLegacyDatabase();
    std::atomic<bool> copying { false }, release { false };
    // Ignores the cancel request until it is released, so the job is certain to outlive the glue.
    // Its result then shows whether the cancel had been raised. The two flags are captured by
    // reference, so the job has to end before this test does.
    runner->setDatabaseImportForTesting ([&] (const juce::String&, const juce::String&, const auto&,
                                              const std::atomic<bool>& cancel)
    {
        copying = true;
        while (! release.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        return std::pair<int, juce::String> { cancel.load() ? 1 : 0, "" };
    });

    // Held by pointer so that it can be destroyed in the middle of the test.
    auto glue = std::make_unique<EditorLegacyImport> (*runner, barrier, overlay, dialogs, destroyed);
    glue->startLegacyImport (false, countDone());
    ASSERT_TRUE (pumpUntil ([&] { return copying.load(); }));

    // The flag goes up before the glue is destroyed, so a callback that runs late already finds it
    // set.
    destroyed->store (true);
    glue.reset();   // the job is held until released below: waiting for it would never return
    EXPECT_TRUE (runner->isRunning()) << "the glue went while the job still runs";

    release = true;
    ASSERT_TRUE (pumpUntil ([this] { return ! runner->isRunning(); }));
    // Flushes whatever is still queued. Without it, a late callback into the closed window would
    // go unnoticed by the checks that nothing happened.
    corvane::test::deliverPendingMessages();
    // The processor's half runs through to the end: the library is reopened and the claim released
    // although no window is left to see it.
    const juce::StringArray expected { "claim", "close", "reopen", "release" };
    EXPECT_EQ (processor.calls, expected);
    EXPECT_EQ (barrier.resumed, 0);   // the window's connections went with it
    EXPECT_TRUE (dialogs.messages.empty());
    EXPECT_EQ (doneCalls, 0);
}

TEST_F (EditorLegacyImportFlow, aResultDialogClosingAfterTheEditorWentCallsNothing)
{
    EditorLegacyImport glue (*runner, barrier, overlay, dialogs, destroyed);
    glue.startLegacyImport (false, countDone());
    ASSERT_TRUE (pumpUntil ([this] { return ! dialogs.messages.empty(); }));
    // The editor is gone but its dialog is still open. Closing it must notice the flag and not
    // continue.
    destroyed->store (true);
    dialogs.closeLast();
    EXPECT_EQ (doneCalls, 0);
}

TEST_F (EditorLegacyImportFlow, theReimportAsksFirstAndImportsWithOverwriteOnlyWhenConfirmed)
{
    EditorLegacyImport glue (*runner, barrier, overlay, dialogs, destroyed);
    {
        // Has a scope of its own because the lines are compared as a complete list; later log
        // output must not mix in.
        ScopedLogCapture log;
        glue.confirmLegacyReimport();
        ASSERT_EQ (dialogs.confirms.size(), 1u);
        EXPECT_EQ (dialogs.confirmTitle, "Import Corvane data?");
        EXPECT_EQ (dialogs.confirmButton, "Import");
        dialogs.confirms[0] (false);
        const std::vector<juce::String> expected { "legacy reimport: requested (Settings re-trigger)",
                                                   "legacy reimport: user cancelled" };
        EXPECT_EQ (log.lines(), expected);
        EXPECT_TRUE (processor.calls.isEmpty());
    }

    // A confirmation arriving after the editor went starts nothing.
    glue.confirmLegacyReimport();
    destroyed->store (true);
    dialogs.confirms[1] (true);
    EXPECT_TRUE (processor.calls.isEmpty());
    // Back to a live editor, so the same glue can serve the confirmed case.
    destroyed->store (false);

    ScopedLogCapture log;
    glue.confirmLegacyReimport();
    // Index 2 is the third question: the first was declined, the second answered too late.
    dialogs.confirms[2] (true);
    EXPECT_TRUE (log.contains ("legacy reimport: user confirmed"));
    EXPECT_TRUE (log.contains ("legacy import: starting (overwrite=1)"));
    ASSERT_TRUE (pumpUntil ([this] { return ! dialogs.messages.empty(); }));
    // A re-import shows the per-item report.
    EXPECT_TRUE (dialogs.messages[0].text.contains ("Loop regions: Imported"));
    EXPECT_TRUE (dialogs.messages[0].text.contains ("Library database: Imported"));
}
} // namespace EditorLegacyImportTest
