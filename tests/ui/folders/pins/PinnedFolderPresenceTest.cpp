// The disk test of pinned subfolders: it runs on the probe pool, never on the
// message thread, and reports only answers that changed.

#include "support/PumpUntil.h"
#include "ui/folders/pins/PinnedFolderPresence.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>

namespace PinnedFolderPresenceTest
{
TEST (PinnedFolderPresence, testsOffTheMessageThreadAndReportsChangesOnly)
{
    auto dir = juce::File::createTempFile ("presence");
    ASSERT_TRUE (dir.getChildFile ("Bass").createDirectory());
    const auto bass = dir.getChildFile ("Bass").getFullPathName();
    const auto gone = dir.getChildFile ("Gone").getFullPathName();

    std::atomic<int> tests { 0 }, onMessageThread { 0 };
    PinnedFolderPresence presence ([&] (const juce::String& path) {
        ++tests;
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            ++onMessageThread;
        return juce::File (path).isDirectory();
    });
    FolderProbePool pool (1);

    int changes = 0;
    EXPECT_FALSE (presence.lookup (bass).has_value());
    presence.request ({ bass, gone }, pool, [&] { ++changes; });
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return presence.lookup (bass).has_value() && presence.lookup (gone).has_value(); }));
    EXPECT_EQ (*presence.lookup (bass), true);
    EXPECT_EQ (*presence.lookup (gone), false);
    EXPECT_EQ (changes, 2);

    // The same answers again: tested again, no change reported.
    presence.request ({ bass, gone }, pool, [&] { ++changes; });
    EXPECT_EQ (presence.getNumPending(), 2);
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return presence.getNumPending() == 0; }));
    EXPECT_EQ (tests.load(), 4);
    EXPECT_EQ (changes, 2);

    // The folder is deleted: the next test says so once.
    ASSERT_TRUE (dir.getChildFile ("Bass").deleteRecursively());
    presence.request ({ bass }, pool, [&] { ++changes; });
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return changes == 3; }));
    EXPECT_EQ (*presence.lookup (bass), false);
    EXPECT_EQ (onMessageThread.load(), 0);
    dir.deleteRecursively();
}
} // namespace PinnedFolderPresenceTest
