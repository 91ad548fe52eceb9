// The window's find-similar ranking: one at a time on its own thread, and
// every way a ranking in flight is stopped (a newer one, cancel, the swap
// barrier's flag, the paused library, the owner going away).

#include "ui/browser/listarea/SimilarListRanking.h"

#include "support/MessagePump.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::pumpUntil;
using Outcome = SimilarListRanking::Outcome;

/** A ranking that holds until released or cancelled, and says what became
    of each one it was given. Its rows: one record whose id is the source's
    plus 100. */
struct HeldRanker
{
    // The returned function captures this, so the ranker has to outlive the ranking that calls it.
    // Each test declares it first, which destroys it last.
    SimilarListRanking::Ranker function()
    {
        return [this] (const juce::File&, juce::int64 id, int, const std::atomic<bool>& cancel) {
            offMessageThread = ! juce::MessageManager::getInstance()->isThisTheMessageThread();
            ++started;
            // Alternates between the cancel flag and a 2 ms wait for the release, so a cancel is
            // noticed quickly even if the release is never signalled.
            while (! cancel.load() && ! release.wait (2))
            {
            }
            SimilarListRanking::Rows rows;
            // The loop may have ended for either reason. If both hold, cancel wins and no row is
            // returned.
            if (cancel.load())
            {
                ++stoppedByCancel;
                return rows;
            }
            CorvaneDatabase::SimilarFileRecord record;
            record.id = id + 100;
            record.similarity = 0.5f;
            rows.push_back (record);
            return rows;
        };
    }

    // Written on the ranking's thread and read by the test, hence atomic.
    std::atomic<int> started { 0 }, stoppedByCancel { 0 };
    std::atomic<bool> offMessageThread { false };
    // Manual reset: once signalled it stays so, and a ranking that starts later passes straight
    // through.
    juce::WaitableEvent release { true };
};

struct Deliveries
{
    // Callbacks for different sources append to one list, so an unwanted delivery shows up as an
    // extra entry even if its source id is right.
    std::function<void (Outcome)> to (juce::int64 expectedSource)
    {
        return [this, expectedSource] (Outcome o) {
            EXPECT_EQ (o.sourceId, expectedSource);
            outcomes.push_back (std::move (o));
        };
    }
    std::vector<Outcome> outcomes;
};

// The flag handed to a ranking at construction: false lets it run, true stands for a paused
// library.
SimilarListRanking::Flag raised (bool up) { return std::make_shared<std::atomic<bool>> (up); }
} // namespace

TEST (SimilarListRanking, ANewerRankingStopsTheOneInFlightWhoseOutcomeNeverArrives)
{
    HeldRanker ranker;
    Deliveries got;
    SimilarListRanking ranking (raised (false), ranker.function());

    ranking.start ({}, 1, 2, got.to (1));
    // The first ranking must be inside the ranker before it is replaced, or there would be no
    // cancelled run to count below.
    ASSERT_TRUE (pumpUntil ([&] { return ranker.started == 1; }));
    ranking.start ({}, 2, 2, got.to (2));
    EXPECT_TRUE (pumpUntil ([&] { return ranker.stoppedByCancel == 1; })) << "the first ranking is told to stop";
    ASSERT_TRUE (pumpUntil ([&] { return ranker.started == 2; }));
    EXPECT_TRUE (ranking.isRunning());

    ranker.release.signal();
    ASSERT_TRUE (pumpUntil ([&] { return ! ranking.isRunning(); }));
    // Delivers what is still queued, so a late outcome of the first ranking would be seen before
    // the outcomes are counted.
    corvane::test::deliverPendingMessages();
    ASSERT_EQ (got.outcomes.size(), 1u);
    EXPECT_FALSE (got.outcomes[0].cancelled);
    ASSERT_EQ (got.outcomes[0].rows.size(), 1u);
    // Source 2 plus the ranker's 100, so the rows belong to the second ranking.
    EXPECT_EQ (got.outcomes[0].rows[0].id, 102);
    EXPECT_TRUE (ranker.offMessageThread);
}

TEST (SimilarListRanking, CancelStopsTheRankingAndDropsItsOutcome)
{
    HeldRanker ranker;
    Deliveries got;
    SimilarListRanking ranking (raised (false), ranker.function());

    ranking.start ({}, 1, 0, got.to (1));
    ASSERT_TRUE (pumpUntil ([&] { return ranker.started == 1; }));
    ranking.cancel();
    // Must be false as soon as cancel() returns, although the ranker may need another moment to
    // notice its flag; the next line waits for that.
    EXPECT_FALSE (ranking.isRunning());
    ASSERT_TRUE (pumpUntil ([&] { return ranker.stoppedByCancel == 1; }));
    corvane::test::deliverPendingMessages();
    EXPECT_TRUE (got.outcomes.empty());
}

TEST (SimilarListRanking, AFlagRaisedFromOutsideEndsTheWaitAsCancelled)
{
    // The swap barrier raises the flag in the slot and later puts a fresh
    // one there; the owner hears that its ranking stopped.
    HeldRanker ranker;
    Deliveries got;
    SimilarListRanking ranking (raised (false), ranker.function());

    ranking.start ({}, 7, 0, got.to (7));
    ASSERT_TRUE (pumpUntil ([&] { return ranker.started == 1; }));
    // A reference to the slot, not a copy of the pointer: store() raises the flag of the running
    // ranking, and the assignment then swaps in a lowered one. The outcome must still say
    // cancelled, whatever the new flag holds.
    auto& slot = ranking.getCancelFlagSlot();
    slot->store (true);
    slot = raised (false);
    ASSERT_TRUE (pumpUntil ([&] { return ! ranking.isRunning(); }));
    ASSERT_EQ (got.outcomes.size(), 1u);
    EXPECT_TRUE (got.outcomes[0].cancelled);
    EXPECT_TRUE (got.outcomes[0].rows.empty());
}

TEST (SimilarListRanking, WhileTheLibraryIsPausedNothingIsRanked)
{
    HeldRanker ranker;
    Deliveries got;
    // With the flag up from the start the ranker isn't called, yet the owner still gets one
    // cancelled outcome.
    SimilarListRanking ranking (raised (true), ranker.function());

    ranking.start ({}, 3, 0, got.to (3));
    ASSERT_TRUE (pumpUntil ([&] { return ! ranking.isRunning(); }));
    EXPECT_EQ (ranker.started, 0);
    ASSERT_EQ (got.outcomes.size(), 1u);
    EXPECT_TRUE (got.outcomes[0].cancelled);
}

TEST (SimilarListRanking, GoingAwayStopsTheRankingAndDeliversNothing)
{
    HeldRanker ranker;
    Deliveries got;
    {
        // Lives in its own block so that its destructor runs while the ranker and the list still
        // exist.
        SimilarListRanking ranking (raised (false), ranker.function());
        ranking.start ({}, 1, 0, got.to (1));
        ASSERT_TRUE (pumpUntil ([&] { return ranker.started == 1; }));
    }
    // Read without pumping: the count must already be 1 when the destructor returns.
    EXPECT_EQ (ranker.stoppedByCancel, 1) << "the destructor waited for the stopped ranking";
    corvane::test::deliverPendingMessages();
    EXPECT_TRUE (got.outcomes.empty());
}
