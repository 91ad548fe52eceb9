// The window's swap barrier: what quiesce raises, drains and closes, what
// resume gives back, and the drained verdict of the log line.

#include "ui/services/EditorLibraryBarrier.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>

namespace EditorLibraryBarrierTest
{
using corvane::test::ScopedLogCapture;

/** A library job: stops when interrupted unless it is stubborn, in which
    case it runs until released. */
class LibraryJob final : public juce::ThreadPoolJob
{
public:
    // With a null release pointer the job obeys the pool's interrupt; with a flag it ignores the
    // interrupt and ends when the flag is set. Both are held by reference or pointer and must
    // outlive the job.
    LibraryJob (std::atomic<bool>& running, std::atomic<bool>* release)
        : juce::ThreadPoolJob ("library"), isRunning (running), releaseFlag (release) {}

    JobStatus runJob() override
    {
        // Lets a test wait until the job is really running. A job still waiting in the queue could
        // be removed without ever starting, and would prove nothing about stopping.
        isRunning = true;
        while (releaseFlag != nullptr ? ! releaseFlag->load() : ! shouldExit())
            juce::Thread::sleep (2);
        isRunning = false;
        return jobHasFinished;
    }

private:
    std::atomic<bool>& isRunning;
    std::atomic<bool>* releaseFlag;
};

// Polls up to 2000 times with a sleep of 1 ms, so about two seconds at least. The final load still
// catches a flag set during the last sleep.
bool waitFor (const std::atomic<bool>& flag)
{
    for (int i = 0; i < 2000 && ! flag.load(); ++i)
        juce::Thread::sleep (1);
    return flag.load();
}

TEST (EditorLibraryBarrier, quiesceStopsEveryLibraryUserAndResumeHandsOutFreshFlags)
{
    EditorLibraryBarrier barrier;
    int queryCancels = 0, deferredClears = 0, closes = 0;
    barrier.addQueryEngineCancel ([&] { ++queryCancels; });
    barrier.addQueryEngineCancel ([&] { ++queryCancels; });
    auto passA = std::make_shared<std::atomic<bool>> (false);
    EditorLibraryBarrier::Flag passB;   // a pass that does not exist (yet)
    barrier.addBackgroundPassFlag (passA);
    // The barrier keeps a reference to the variable, not a copy of the pointer: this one is null
    // now and is filled by the resume. The variable must therefore outlive the barrier's use of
    // it.
    barrier.addBackgroundPassFlag (passB);
    barrier.setClearDeferredCountRequests ([&] { ++deferredClears; });

    juce::ThreadPool galaxyPool (1), queryFirst (1), querySecond (1);
    std::atomic<bool> galaxyRunning { false }, firstRunning { false }, secondRunning { false };
    // The second argument hands the job over to the pool, which deletes it when it is done.
    galaxyPool.addJob (new LibraryJob (galaxyRunning, nullptr), true);
    queryFirst.addJob (new LibraryJob (firstRunning, nullptr), true);
    querySecond.addJob (new LibraryJob (secondRunning, nullptr), true);
    ASSERT_TRUE (waitFor (galaxyRunning) && waitFor (firstRunning) && waitFor (secondRunning));
    barrier.addLibraryPool (galaxyPool);
    barrier.setQueryService (queryFirst, querySecond, [&] { ++closes; });

    // A second owner, as a running pass would be, so the old flag can still be looked at after the
    // resume swaps it.
    const auto heldByAnOldJob = passA;
    {
        ScopedLogCapture log;
        barrier.quiesceLibraryHandles();
        EXPECT_TRUE (barrier.isLibraryPaused());
        EXPECT_TRUE (barrier.getLibraryPausedFlag()->load());
        EXPECT_EQ (queryCancels, 2);
        EXPECT_EQ (deferredClears, 1);
        EXPECT_TRUE (passA->load());
        // Checked right after the call with no waiting: quiesce returns once the jobs have ended,
        // and a connection can then be closed without one of them using it.
        EXPECT_FALSE (galaxyRunning.load() || firstRunning.load() || secondRunning.load());
        EXPECT_EQ (galaxyPool.getNumJobs(), 0);
        EXPECT_EQ (closes, 1);
        EXPECT_EQ (log.lines(), std::vector<juce::String> { "pluginDb handles quiesced (Windows swap barrier), browse pools drained=1" });
    }

    ScopedLogCapture log;
    barrier.resumeLibraryHandles();
    EXPECT_FALSE (barrier.isLibraryPaused());
    ASSERT_NE (passA, nullptr);
    ASSERT_NE (passB, nullptr);
    // It has to be a new object. Setting the old flag back to false would let a pass that had not
    // yet noticed its cancel carry on.
    EXPECT_NE (passA, heldByAnOldJob);
    EXPECT_FALSE (passA->load() || passB->load());
    EXPECT_TRUE (heldByAnOldJob->load());   // the old job stays cancelled
    EXPECT_EQ (log.lines(), std::vector<juce::String> { "pluginDb handles resumed (Windows swap barrier)" });
}

TEST (EditorLibraryBarrier, aQueryPoolThatDoesNotStopInTimeIsReportedAndKeepsItsConnectionWhenItIsTheSecond)
{
    struct Case { const char* name; bool firstStubborn; int closes; };
    // Either stuck pool gives the verdict 0, but the close is skipped just when the second one is
    // stuck, because closing would pull the connection away from a job still using it.
    const Case cases[] = { { "second pool stuck", false, 0 }, { "first pool stuck", true, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorLibraryBarrier barrier;
        juce::ThreadPool first (1), second (1);
        std::atomic<bool> running { false }, release { false };
        (c.firstStubborn ? first : second).addJob (new LibraryJob (running, &release), true);
        // The job must be running before the quiesce, or it would be dropped from the queue and
        // the pool would count as drained.
        ASSERT_TRUE (waitFor (running));
        int closes = 0;
        barrier.setQueryService (first, second, [&] { ++closes; });

        ScopedLogCapture log;
        barrier.quiesceLibraryHandles();
        EXPECT_TRUE (log.contains ("browse pools drained=0"));
        EXPECT_EQ (closes, c.closes);
        // The stubborn job does not listen to the interrupt, so this is what lets it end and the
        // pool shut down.
        release = true;
    }
}

TEST (EditorLibraryBarrier, theScopePassFlagIsRaisedWhenAPassIsCurrentAndNeverReplaced)
{
    // A scope pass makes its own flag when it starts; resume must neither
    // revive a cancelled pass's flag nor invent one where no pass runs.
    for (const bool passCurrent : { true, false })
    {
        SCOPED_TRACE (passCurrent ? "pass current" : "no pass");
        EditorLibraryBarrier barrier;
        EditorLibraryBarrier::Flag scope = passCurrent ? std::make_shared<std::atomic<bool>> (false) : nullptr;
        // A second pointer to the same flag, so a replacement shows up as a difference; with no
        // pass both are null and must stay so.
        const auto held = scope;
        barrier.setScopePassFlag (scope);

        barrier.quiesceLibraryHandles();
        EXPECT_EQ (scope, held);
        if (passCurrent)
        {
            EXPECT_TRUE (scope->load());
        }

        barrier.resumeLibraryHandles();
        EXPECT_EQ (scope, held);
        if (passCurrent)
        {
            // Still raised after the resume, unlike the background flags, which are replaced by
            // fresh ones.
            EXPECT_TRUE (scope->load());
        }
    }
}

TEST (EditorLibraryBarrier, withoutAQueryServiceThePoolsCountAsDrained)
{
    // Nothing is registered, so quiesce also has to cope without a close callback, a clear
    // callback or any pool.
    EditorLibraryBarrier barrier;
    ScopedLogCapture log;
    barrier.quiesceLibraryHandles();
    EXPECT_TRUE (log.contains ("browse pools drained=1"));
}
} // namespace EditorLibraryBarrierTest
