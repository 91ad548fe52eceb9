// The debounce of the rhythm panel's amount knobs on a clock the test moves:
// nothing before the timer's first period, nothing while the pool is busy,
// then one row at a time, oldest first, and a committed value that a later
// preview cannot turn back into a preview.

#include "ui/rhythm/preview/RhythmRecomputeQueue.h"

#include <gtest/gtest.h>

namespace rhythm_recompute_queue_test
{
TEST (RhythmRecomputeQueue, DispatchesOneRowPerIdleTickOldestFirstAfterTheFirstPeriod)
{
    juce::int64 now = 1000;
    RhythmRecomputeQueue queue ([&now] { return now; });

    const auto first = queue.queue ("rework|simplify", 40, true);
    EXPECT_TRUE (first.startTimer);
    EXPECT_FALSE (queue.queue ("rework|syncopate", 70, true).startTimer);   // the timer runs already
    const auto moved = queue.queue ("rework|simplify", 45, true);          // the same row moves on
    EXPECT_GT (moved.sequence, first.sequence);
    EXPECT_EQ (queue.entries().size(), 2u);

    now += RhythmRecomputeQueue::tickMs - 1;
    EXPECT_FALSE (queue.tick (false).due);
    now += 1;
    EXPECT_FALSE (queue.tick (true).due);   // the pool still works on something

    // syncopate's entry is older than simplify's newest move.
    auto tick = queue.tick (false);
    ASSERT_TRUE (tick.due);
    EXPECT_EQ (tick.due->rowKey, "rework|syncopate");
    EXPECT_EQ (tick.due->recompute.amount, 70);

    tick = queue.tick (false);
    ASSERT_TRUE (tick.due);
    EXPECT_EQ (tick.due->rowKey, "rework|simplify");
    EXPECT_EQ (tick.due->recompute.amount, 45);
    EXPECT_EQ (tick.due->recompute.sequence, moved.sequence);
    EXPECT_TRUE (tick.due->recompute.preview);
    EXPECT_FALSE (tick.stopTimer);

    tick = queue.tick (false);
    EXPECT_FALSE (tick.due);
    EXPECT_TRUE (tick.stopTimer);

    // Stopped, the next change starts the timer and waits a period again.
    EXPECT_TRUE (queue.queue ("rework|simplify", 50, true).startTimer);
    EXPECT_FALSE (queue.tick (false).due);
    now += RhythmRecomputeQueue::tickMs;
    EXPECT_TRUE (queue.tick (false).due);
}

TEST (RhythmRecomputeQueue, APreviewQueuedAfterACommittedValueStaysCommitted)
{
    juce::int64 now = 0;
    RhythmRecomputeQueue queue ([&now] { return now; });
    queue.queue ("rework|polymeter", 2, true);
    queue.queue ("rework|polymeter", 3, false);
    const auto last = queue.queue ("rework|polymeter", 1, true);

    now = RhythmRecomputeQueue::tickMs;
    const auto tick = queue.tick (false);
    ASSERT_TRUE (tick.due);
    EXPECT_FALSE (tick.due->recompute.preview);
    EXPECT_EQ (tick.due->recompute.amount, 1);
    EXPECT_EQ (tick.due->recompute.sequence, last.sequence);

    // A cleared list drops what waits but never reuses a sequence.
    queue.queue ("rework|simplify", 10, false);
    queue.clear();
    EXPECT_TRUE (queue.isEmpty());
    EXPECT_GT (queue.queue ("rework|simplify", 10, false).sequence, last.sequence + 1);
}
} // namespace rhythm_recompute_queue_test
