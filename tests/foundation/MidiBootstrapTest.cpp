/*
 * Drives the process-wide MIDI bootstrap guard from Idle through Pending to ready and back.
 * Creating a holder, or calling ensure while one exists, asks a replaceable post function to queue
 * a message, and runOnMessageThread does the work when that message is delivered. The message
 * carries the generation it was posted for, so one that outlives its holders can be recognised as
 * stale. The fixture swaps in a poster that counts and can be told to fail, and the tests pump the
 * queue by hand, which lets them look at the state between posting and delivery.
 */
#include "foundation/MidiBootstrap.h"

#include "support/LogCapture.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// Compared with the captured log, so a change to the logged wording has to be made here too.
constexpr const char* createdLine = "[MidiBootstrap] JUCE MIDI service created, messageThread=1";
constexpr const char* offThreadLine = "[MidiBootstrap] ERROR: bootstrap ran off message thread, messageThread=0";

// Atomic because the poster may be called from whichever thread calls ensure, as the test with 16
// threads does.
std::atomic<int> postCount { 0 };
std::atomic<bool> postingFails { false };

bool countingPost (uint64_t messageGeneration)
{
    // Counted before the failure check, so attempts that fail are included.
    ++postCount;
    if (postingFails.load())
        return false;
    // The generation is captured by value, fixed at the time of posting, and callAsync's own
    // result tells the guard whether the message was queued.
    return juce::MessageManager::callAsync ([messageGeneration] { MidiBootstrap::runOnMessageThread (messageGeneration); });
}

void deliverPendingMessages()
{
    // With true the call returns false once no message is pending, which ends the loop instead of
    // waiting for more.
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

// Every test starts with no holder and the counting poster, and must leave
// the process-wide guard the same way.
struct MidiBootstrapFixture : ::testing::Test
{
    void SetUp() override
    {
        // Drained first, so that no message left over from before can run in the middle of the
        // test.
        deliverPendingMessages();
        ASSERT_EQ (MidiBootstrap::getHolderCount(), 0);
        previous = MidiBootstrap::setPostFunction (&countingPost);
        postCount = 0;
        postingFails = false;
    }

    void TearDown() override
    {
        // The test body's holders are gone by now, so messages still queued are delivered without
        // a holder and before the next test begins.
        deliverPendingMessages();
        MidiBootstrap::setPostFunction (previous);
        EXPECT_EQ (MidiBootstrap::getHolderCount(), 0);
    }

    MidiBootstrap::PostFunction previous = nullptr;
    corvane::test::ScopedLogCapture log;
};
} // namespace

TEST_F (MidiBootstrapFixture, EnsureWithoutAHolderDoesNothing)
{
    MidiBootstrap::ensure();
    EXPECT_EQ (postCount.load(), 0);
    EXPECT_EQ (MidiBootstrap::getState(), MidiBootstrap::Idle);
}

TEST_F (MidiBootstrapFixture, ManyThreadsCallingEnsurePostExactlyOneMessage)
{
    // The holder's own ensure fails to post, leaving the guard Idle with a
    // holder: the state from which concurrent callers race.
    postingFails = true;
    MidiBootstrap::Holder holder;
    ASSERT_EQ (MidiBootstrap::getState(), MidiBootstrap::Idle);
    postingFails = false;
    // The holder's failed attempt was counted, so the count starts again for the race.
    postCount = 0;

    std::atomic<bool> go { false };
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i)
        threads.emplace_back ([&]
        {
            // The threads wait for the flag so that their calls overlap. Together they make 16
            // times 100, or 1600, calls to ensure, of which one may post.
            while (! go.load())
                std::this_thread::yield();
            for (int n = 0; n < 100; ++n)
                MidiBootstrap::ensure();
        });
    go = true;
    for (auto& t : threads)
        t.join();

    // The state is still Pending because the queued message runs only when this thread pumps the
    // queue.
    EXPECT_EQ (postCount.load(), 1);
    EXPECT_EQ (MidiBootstrap::getState(), MidiBootstrap::Pending);
    EXPECT_FALSE (MidiBootstrap::isReady()) << "not ready until the message loop has run the bootstrap";

    deliverPendingMessages();
    EXPECT_TRUE (MidiBootstrap::isReady());
    EXPECT_EQ (log.count (createdLine), 1);

    MidiBootstrap::ensure();
    EXPECT_EQ (postCount.load(), 1) << "ensure while Ready does nothing";
}

TEST_F (MidiBootstrapFixture, AFailedPostReturnsToIdleAndTheNextEnsurePostsAgain)
{
    postingFails = true;
    MidiBootstrap::Holder holder;
    EXPECT_EQ (postCount.load(), 1);
    EXPECT_EQ (MidiBootstrap::getState(), MidiBootstrap::Idle);
    EXPECT_EQ (log.lines().size(), 0u);

    postingFails = false;
    MidiBootstrap::ensure();
    EXPECT_EQ (postCount.load(), 2);
    deliverPendingMessages();
    EXPECT_TRUE (MidiBootstrap::isReady());
}

TEST_F (MidiBootstrapFixture, AMessageQueuedWhenTheLastHolderLeavesDoesNothing)
{
    {
        // The holder's message is queued but not delivered when the block ends, and leaving must
        // return the state to Idle without waiting for it.
        MidiBootstrap::Holder holder;
        EXPECT_EQ (MidiBootstrap::getState(), MidiBootstrap::Pending);
    }
    EXPECT_EQ (MidiBootstrap::getState(), MidiBootstrap::Idle);
    deliverPendingMessages();
    EXPECT_EQ (MidiBootstrap::getState(), MidiBootstrap::Idle);
    EXPECT_EQ (log.lines().size(), 0u);
}

TEST_F (MidiBootstrapFixture, AnOldGenerationsMessageIsIgnoredAndTheNewOneMakesItReady)
{
    // Held by pointer so that it can end before the second holder is created.
    auto first = std::make_unique<MidiBootstrap::Holder>();
    const auto firstGeneration = MidiBootstrap::getGeneration();
    first.reset();
    MidiBootstrap::Holder second;
    EXPECT_NE (MidiBootstrap::getGeneration(), firstGeneration);
    EXPECT_EQ (postCount.load(), 2);

    // Deliver the stale message by hand first: it must not touch the state.
    MidiBootstrap::runOnMessageThread (firstGeneration);
    EXPECT_EQ (MidiBootstrap::getState(), MidiBootstrap::Pending);

    deliverPendingMessages();
    EXPECT_TRUE (MidiBootstrap::isReady());
    // Both queued messages have been delivered by now, yet the service was created once.
    EXPECT_EQ (log.count (createdLine), 1);
}

TEST_F (MidiBootstrapFixture, SecondHolderSharesTheServiceAndItStaysReadyUntilTheLastLeaves)
{
    MidiBootstrap::Holder first;
    deliverPendingMessages();
    ASSERT_TRUE (MidiBootstrap::isReady());
    {
        MidiBootstrap::Holder second;
        EXPECT_TRUE (MidiBootstrap::isReady());
    }
    EXPECT_TRUE (MidiBootstrap::isReady());
    // The second holder found the service ready and did not post again.
    EXPECT_EQ (postCount.load(), 1);
    EXPECT_EQ (log.count (createdLine), 1);
}

TEST_F (MidiBootstrapFixture, ABootstrapRunOffTheMessageThreadLogsTheErrorAndReturnsToIdle)
{
    postingFails = true;   // keep the real message out of the way
    MidiBootstrap::Holder holder;
    postingFails = false;

    // Move to Pending without a message in the queue, then run the body on a
    // worker thread as a misrouted message would.
    MidiBootstrap::PostFunction silent = [] (uint64_t) { return true; };
    // This poster claims success without queueing anything, so the guard goes to Pending and the
    // call from the worker below is the only one to run.
    MidiBootstrap::setPostFunction (silent);
    MidiBootstrap::ensure();
    ASSERT_EQ (MidiBootstrap::getState(), MidiBootstrap::Pending);

    // The current generation is used, so the message is not turned down as stale and the wrong
    // thread is all that is left to object to.
    const auto g = MidiBootstrap::getGeneration();
    std::thread worker ([g] { MidiBootstrap::runOnMessageThread (g); });
    worker.join();

    EXPECT_EQ (log.count (offThreadLine), 1);
    EXPECT_EQ (MidiBootstrap::getState(), MidiBootstrap::Idle);
    MidiBootstrap::setPostFunction (&countingPost);
}
