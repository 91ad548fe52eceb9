// The queue of smart-collection membership builds: one request per
// collection and key, the tab's own collection first.

#include "ui/browser/data/MembershipBuildQueue.h"

#include <gtest/gtest.h>

namespace
{
// The name plays no part in whether two requests are equal. Tests use it as a label to see which
// of two equal requests was kept.
MembershipBuildRequest request (juce::int64 ref, const juce::String& key, const juce::String& name = {})
{
    MembershipBuildRequest r;
    r.collectionRef = ref;
    r.collection.name = name;
    r.key = key;
    return r;
}

/** Drains the queue into "ref:key:name" texts, front first. */
juce::StringArray drained (MembershipBuildQueue& queue)
{
    // Popping empties the queue, so a test calls this only after its other checks on that queue.
    juce::StringArray order;
    while (! queue.isEmpty())
    {
        const auto r = queue.popFront();
        order.add (juce::String (r.collectionRef) + ":" + r.key + ":" + r.collection.name);
    }
    return order;
}
} // namespace

TEST (MembershipBuildQueue, EqualRequestsAreQueuedOnceAndToFrontMovesTheQueuedOne)
{
    MembershipBuildQueue queue;
    queue.push (request (1, "k1", "first"), false);
    queue.push (request (2, "k2"), false);
    queue.push (request (2, "k2", "again"), false);
    EXPECT_EQ (queue.size(), 2u) << "same reference and key: one request";

    queue.push (request (2, "K2"), false);
    queue.push (request (3, "k1"), false);
    EXPECT_EQ (queue.size(), 4u) << "keys compare exactly, references too";

    // The queue holds 1:k1, 2:k2, 2:K2, 3:k1 here. This push moves the last one to the front but
    // drops the new name, and 4:k4 then goes in before it.
    queue.push (request (3, "k1", "newer copy"), true);
    queue.push (request (4, "k4"), true);
    EXPECT_EQ (drained (queue), juce::StringArray ({ "4:k4:", "3:k1:", "1:k1:first", "2:k2:", "2:K2:" }))
        << "the queued request moves first and keeps its own copy";
}

TEST (MembershipBuildQueue, AnEqualRequestAlreadyFirstOrPushedAtTheBackStaysWhereItIs)
{
    MembershipBuildQueue queue;
    queue.push (request (1, "a"), false);
    queue.push (request (2, "b"), false);
    queue.push (request (1, "a"), true);
    // If an equal request were removed and added again at the back, the order would become 2:b,
    // 1:a.
    queue.push (request (1, "a"), false);
    EXPECT_EQ (drained (queue), juce::StringArray ({ "1:a:", "2:b:" }));
}

TEST (MembershipBuildQueue, AQueuedRequestTakesTheMemberIdsOfAnEqualOneAndKeepsItsOwn)
{
    const auto ids = [] (std::vector<juce::int64> v) { return std::make_shared<const std::vector<juce::int64>> (std::move (v)); };
    MembershipBuildQueue queue;
    queue.push (request (1, "a"), true);            // a tab's pass: no ids
    auto counted = request (1, "a");
    // The queued request has no ids yet, so it takes 3 and 4 from this equal one while keeping its
    // place.
    counted.members = ids ({ 3, 4 });
    queue.push (counted, false);                     // the count pass read them
    auto other = request (1, "a");
    // By now the queued request has ids, so these are ignored and must not replace 3 and 4.
    other.members = ids ({ 9 });
    queue.push (other, false);

    ASSERT_EQ (queue.size(), 1u);
    const auto first = queue.popFront();
    ASSERT_NE (first.members, nullptr);
    EXPECT_EQ (*first.members, (std::vector<juce::int64> { 3, 4 }));
}
