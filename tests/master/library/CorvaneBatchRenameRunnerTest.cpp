// The batch rename runner: its refusals, one run delivered on the message
// thread with the stores following the renamed files, the owner's destroyed
// flag and a worker that cannot open the library. The rename itself is a
// scripted stand-in here; the journaled rename has suites of its own.

#include "master/library/CorvaneBatchRenameRunner.h"
#include "master/LibraryTestSupport.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "library/database/CorvaneDatabase.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace CorvaneBatchRenameRunnerTest
{
using namespace corvane::test::master;
using Runner = CorvaneBatchRenameRunner;
using Item = BatchRenameRunner::Item;
using Result = BatchRenameRunner::Result;

/** What the hooks, the callbacks and the stand-in rename saw, in order. */
struct Trace
{
    bool allowBegin = true, scanning = false;
    std::vector<juce::String> calls;
    std::vector<juce::String> errors;
    std::vector<std::pair<int, int>> progress;
    bool stopSeen = false, connectionOpen = false;

    // The rename waits here until released, so a test can act mid-run.
    std::mutex lock;
    std::condition_variable cv;
    bool hold = false, entered = false;

    void release()
    {
        std::lock_guard<std::mutex> g (lock);
        hold = false;
        cv.notify_all();
    }
    void waitEntered()
    {
        std::unique_lock<std::mutex> g (lock);
        cv.wait (g, [this] { return entered; });
    }
};

/** Renames every item on paper: each is reported renamed, one progress step each. */
Runner::Work scriptedRename (Trace& trace)
{
    return [&trace] (const std::vector<Item>& items, CorvaneDatabase& db, const juce::File&,
                     const std::atomic<bool>& stop, const BatchRenameRunner::Progress& progress) {
        trace.connectionOpen = db.isOpen();
        trace.stopSeen = stop.load();
        {
            std::unique_lock<std::mutex> g (trace.lock);
            trace.entered = true;
            trace.cv.notify_all();
            trace.cv.wait (g, [&trace] { return ! trace.hold; });
        }
        Result result;
        for (size_t i = 0; i < items.size(); ++i)
        {
            result.items.push_back ({ 0, {} });
            result.renamed.push_back ({ items[i].oldPath,
                                        juce::File (items[i].oldPath).getSiblingFile (items[i].newFileName).getFullPathName() });
            if (progress != nullptr)
                progress ((int) i + 1, (int) items.size());
        }
        return result;
    };
}

struct RunnerTest : ::testing::Test
{
    std::unique_ptr<Runner> makeRunner (const juce::File& dataRoot)
    {
        Runner::Hooks hooks;
        hooks.tryBegin = [this] { trace.calls.push_back ("tryBegin"); return trace.allowBegin; };
        hooks.isLibraryBusy = [this] { trace.calls.push_back ("isLibraryBusy"); return trace.scanning; };
        hooks.end = [this] { trace.calls.push_back ("end"); };
        hooks.onFinished = [this] (const Result&, const std::vector<Item>&) { trace.calls.push_back ("onFinished"); };
        return std::make_unique<Runner> (std::move (hooks), dataRoot, scriptedRename (trace));
    }

    bool start (Runner& runner, std::vector<Item> items)
    {
        return runner.start (std::move (items), [this] (int d, int t) { trace.progress.emplace_back (d, t); },
                             [this] (const Result& r) {
                                 trace.calls.push_back ("completion");
                                 trace.errors.push_back (r.error);
                             },
                             destroyed);
    }

    corvane::test::ScopedTestHome home;
    juce::File root = home.home().getChildFile ("data");
    std::shared_ptr<std::atomic<bool>> destroyed = std::make_shared<std::atomic<bool>> (false);
    Trace trace;
    const std::vector<Item> oneItem { { 1, "/m/a.mid", "b.mid" } };
};

TEST_F (RunnerTest, refusalsAnswerBusyAtOnceAndGiveBackWhatTheyClaimed)
{
    struct Case
    {
        const char* what;
        bool empty, allowBegin, scanning;
        std::vector<juce::String> calls;
    };
    const Case cases[] = {
        { "empty list", true, true, false, { "completion" } },
        { "maintenance held elsewhere", false, false, false, { "tryBegin", "completion" } },
        { "scan running", false, true, true, { "tryBegin", "isLibraryBusy", "end", "completion" } },
    };
    for (const auto& c : cases)
    {
        trace.calls.clear();
        trace.errors.clear();
        trace.allowBegin = c.allowBegin;
        trace.scanning = c.scanning;
        auto runner = makeRunner (root);
        EXPECT_FALSE (start (*runner, c.empty ? std::vector<Item>() : oneItem)) << c.what;
        EXPECT_EQ (trace.calls, c.calls) << c.what;
        EXPECT_EQ (trace.errors, std::vector<juce::String> { "busy" }) << c.what;
        EXPECT_FALSE (runner->isBusy()) << c.what;
    }
    EXPECT_FALSE (trace.entered);   // no refusal reached the rename
}

TEST_F (RunnerTest, aRunIsDeliveredInOrderAndTheStoresFollowTheRenamedFiles)
{
    // Stored references: the renamed file, and a neighbour whose name only
    // begins with it.
    const juce::String beat = "/m/Beat 1.mid", bak = "/m/Beat 1.mid.bak";
    ASSERT_TRUE (root.createDirectory());
    ASSERT_TRUE (root.getChildFile ("loop_regions.json")
                     .replaceWithText ("{\"" + beat + "\": {\"a\": 1}, \"" + bak + "\": {\"a\": 2}}"));
    BrowseSettings::setBrowseFolderExpandedPaths (CorvaneSettings (root), { beat, bak });
    ASSERT_TRUE (CorvaneDatabase().open (getLibraryDatabaseFile (root).getFullPathName()));

    auto runner = makeRunner (root);
    runner->requestStop();   // while idle: no effect on the next run
    trace.hold = true;
    ASSERT_TRUE (start (*runner, { { 1, beat, "Kick.mid" }, { 2, "/m/c.mid", "d.mid" } }));
    EXPECT_TRUE (runner->isBusy());
    trace.waitEntered();
    EXPECT_FALSE (start (*runner, oneItem));   // a second run while this one is active
    EXPECT_EQ (trace.errors, std::vector<juce::String> { "busy" });
    trace.release();

    ASSERT_TRUE (pumpUntil ([&] { return ! runner->isBusy(); }));
    EXPECT_TRUE (trace.connectionOpen);
    EXPECT_FALSE (trace.stopSeen);
    EXPECT_EQ (trace.calls, (std::vector<juce::String> { "tryBegin", "isLibraryBusy", "completion", "end", "onFinished",
                                                         "completion" }));
    EXPECT_EQ (trace.errors, (std::vector<juce::String> { "busy", "" }));
    EXPECT_EQ (trace.progress, (std::vector<std::pair<int, int>> { { 1, 2 }, { 2, 2 } }));

    juce::var regions;
    regions = juce::JSON::parse (root.getChildFile ("loop_regions.json"));
    EXPECT_TRUE (regions.hasProperty ("/m/Kick.mid"));
    EXPECT_FALSE (regions.hasProperty (beat));
    EXPECT_TRUE (regions.hasProperty (bak));
    EXPECT_EQ (BrowseSettings::getBrowseFolderExpandedPaths (CorvaneSettings (root)),
               juce::StringArray (juce::String ("/m/Kick.mid"), bak));

    // Idle again, the runner takes the next run.
    trace.calls.clear();
    ASSERT_TRUE (start (*runner, oneItem));
    ASSERT_TRUE (pumpUntil ([&] { return ! runner->isBusy(); }));
    EXPECT_EQ (trace.calls.back(), "completion");
}

TEST_F (RunnerTest, nothingIsDeliveredOnceTheOwnerIsDestroyed)
{
    auto runner = makeRunner (root);
    trace.hold = true;
    ASSERT_TRUE (start (*runner, { { 1, "/m/a.mid", "b.mid" }, { 2, "/m/c.mid", "d.mid" } }));
    trace.waitEntered();
    // Progress is posted while the owner lives; the owner goes before it is delivered.
    trace.release();
    destroyed->store (true);
    runner.reset();   // waits for the worker, which still finishes its run
    deliverPendingMessages();
    EXPECT_EQ (trace.calls, (std::vector<juce::String> { "tryBegin", "isLibraryBusy" }));
    EXPECT_TRUE (trace.progress.empty());
    EXPECT_TRUE (trace.errors.empty());
}

TEST_F (RunnerTest, aWorkerThatCannotOpenTheLibraryStillDelivers)
{
    // A folder where the library file should be.
    ASSERT_TRUE (getLibraryDatabaseFile (root).createDirectory());
    auto runner = makeRunner (root);
    ASSERT_TRUE (start (*runner, oneItem));
    ASSERT_TRUE (pumpUntil ([&] { return ! runner->isBusy(); }));
    EXPECT_FALSE (trace.entered);
    EXPECT_EQ (trace.errors, std::vector<juce::String> { "could not open database" });
    EXPECT_EQ (trace.calls, (std::vector<juce::String> { "tryBegin", "isLibraryBusy", "end", "onFinished", "completion" }));
}
} // namespace CorvaneBatchRenameRunnerTest
