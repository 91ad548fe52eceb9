// A row's Receiver target list handed from the message thread to the audio
// thread: what the reader gets back after each publish.

#include "master/audio/ProcessorAudioState.h"

#include <gtest/gtest.h>

#include <vector>

namespace PublishedReceiverTargetListTest
{
// Builds entries that differ from one another, so a misplaced one shows: targets (2, 5) gives { 5,
// 1000 } and { 6, 1001 }.
std::vector<ReceiverTarget> targets (int count, int firstSlot)
{
    std::vector<ReceiverTarget> out;
    for (int i = 0; i < count; ++i)
        out.push_back ({ firstSlot + i, 1000 + i });
    return out;
}

TEST (PublishedReceiverTargetList, ReaderGetsEachPublishedListWhole)
{
    struct Case
    {
        const char* name;
        int count, firstSlot, expectedCount;
    };
    const Case cases[] {
        { "three targets", 3, 5, 3 },
        { "a shorter list after a longer one", 1, 40, 1 },
        { "no targets", 0, 0, 0 },
        { "exactly full", ReceiverTargetList::capacity, 0, ReceiverTargetList::capacity },
        { "more than fit: the first ones kept", ReceiverTargetList::capacity + 7, 3, ReceiverTargetList::capacity },
    };
    // One publisher and one reader list serve all cases in turn, so the order of the cases
    // matters: entries left from three targets must not show when one is published next.
    PublishedReceiverTargetList published;
    ReceiverTargetList read;
    // A count that no case expects first, so a read that left it alone would fail.
    read.count = 99;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto list = targets (c.count, c.firstSlot);
        published.publish (list);
        published.readInto (read);
        // Must stop the test on a mismatch, since the loop below indexes list by read.count.
        ASSERT_EQ (read.count, c.expectedCount);
        for (int i = 0; i < read.count; ++i)
            EXPECT_TRUE (read.entries[(size_t) i] == list[(size_t) i]) << "entry " << i;
    }
}
} // namespace PublishedReceiverTargetListTest
