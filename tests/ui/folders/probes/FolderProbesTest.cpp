/*
 * Drives folder checks that run on a shared job pool, with a lister that can be held blocked to
 * imitate a dead mount. A check is started, its read runs on a pool thread, and the answer or the
 * time-out reaches the callback once messages are pumped. The tests therefore wait with pumpUntil
 * instead of sleeping. Before expecting that nothing more arrives, they first let the pool run
 * empty and then deliver the pending messages. The mount table test at the end works on plain text
 * and needs neither pool nor lister.
 */
#include "BlockingLister.h"

#include "support/LogCapture.h"
#include "support/PumpUntil.h"
#include "ui/folders/probes/FolderProbePool.h"
#include "ui/folders/probes/OtherVolume.h"
#include "ui/folders/probes/RootPresenceCheck.h"

#include <gtest/gtest.h>

using corvane::test::pumpUntil;
using corvane::test::ScopedLogCapture;

namespace
{
// Makes two folders under one temporary parent and removes the parent at the end, which also
// covers a test that has deleted one of them. The field base must stay declared before a and b,
// whose initialisers read it.
struct TempRoots
{
    TempRoots()
    {
        base.createDirectory();
        a.createDirectory();
        b.createDirectory();
    }
    ~TempRoots() { base.deleteRecursively(); }

    juce::File base = juce::File::createTempFile ("probe-roots");
    juce::File a = base.getChildFile ("Songs");
    juce::File b = base.getChildFile ("Loops");
};
} // namespace

TEST (FolderProbePool, StuckJobsCountTowardsTheCapAndFurtherChecksAreDroppedWithALogLine)
{
    // The pool and the lister are held by shared pointers, and each job copies the lister's
    // pointer, so a read that is still blocked keeps the lister alive.
    auto pool = std::make_shared<FolderProbePool>();
    auto lister = std::make_shared<BlockingLister>();
    ScopedLogCapture log;

    // Eight capped jobs fill the pool although only two threads run: the six
    // queued behind two stuck ones still count.
    for (int i = 0; i < FolderProbePool::defaultJobCap; ++i)
        ASSERT_TRUE (pool->tryAddJob ([lister] { lister->isExistingDirectory ("/"); }));
    // Waits until both threads sit inside a read. The lister lets a read through after five
    // seconds at the latest, so the refusals below have to be checked within that time.
    ASSERT_TRUE (pumpUntil ([&] { return lister->waiting.load() == 2; }));
    EXPECT_FALSE (pool->tryAddJob ([] {}));

    int answers = 0;
    RootPresenceCheck check (pool, lister, [&] (const std::vector<PresenceEntry>&) { ++answers; });
    // A refused start must not leave the check pending, or the later start on the same object
    // would return alreadyPending instead of started.
    EXPECT_EQ (check.start ({ { 1, "/tmp" } }), ProbeStart::droppedAtJobCap);
    EXPECT_FALSE (check.isPending());
    EXPECT_EQ (log.count ("Root presence check dropped (job cap reached)"), 1);

    NetworkFolderProbe probe (pool, lister, [] (const juce::String&, juce::int64, bool, bool) { return false; });
    EXPECT_EQ (probe.start ("/mnt/share", 3, false), ProbeStart::droppedAtJobCap);
    EXPECT_TRUE (log.contains ("Network folder probe dropped (job cap reached): /mnt/share"));

    // The job count can fall to zero only after the blocked reads return, so the release has to
    // come before the wait.
    lister->release();
    ASSERT_TRUE (pumpUntil ([&] { return pool->getNumJobsInFlight() == 0; }));
    EXPECT_EQ (check.start ({ { 1, "/tmp" } }), ProbeStart::started);
    // The one answer belongs to the second start; the dropped one never called back.
    ASSERT_TRUE (pumpUntil ([&] { return answers == 1; }));
}

TEST (FolderProbePool, TheLastHolderReleasesTheSharedPool)
{
    // Watches the pool without owning it, so the test itself does not keep it alive.
    std::weak_ptr<FolderProbePool> seen;
    {
        auto first = FolderProbePool::acquire();
        auto second = FolderProbePool::acquire();
        EXPECT_EQ (first, second);
        seen = first;
        // Hands in a job right before both holders go, so the release must also work with a job
        // just queued. Nothing is pumped before the check for expiry: the pool has to be gone as
        // soon as the scope ends.
        first->addJob ([] {});
    }
    EXPECT_TRUE (seen.expired());
}

// Entries without a usable id or path, and those the predicate claims for another probe, are
// filtered out before the job starts. Of the five below, ids 1 and 2 remain and are answered in
// their input order.
TEST (RootPresenceCheck, ARemovedRootIsReportedMissingAndOnlyOneCheckRunsAtATime)
{
    TempRoots roots;
    auto pool = std::make_shared<FolderProbePool>();
    auto lister = std::make_shared<DiskFolderLister>();
    std::vector<PresenceEntry> result;
    int answers = 0;
    RootPresenceCheck check (pool, lister, [&] (const std::vector<PresenceEntry>& entries) { result = entries; ++answers; });

    ASSERT_TRUE (roots.b.deleteRecursively());
    const std::vector<PresenceEntry> watched { { 1, roots.a.getFullPathName() },
                                               { 2, roots.b.getFullPathName() },
                                               { 0, "/no-id" },
                                               { 4, "" },
                                               { 5, "/probed/elsewhere" } };
    const auto probedElsewhere = [] (const juce::String& path) { return path == "/probed/elsewhere"; };

    ASSERT_EQ (check.start (watched, probedElsewhere), ProbeStart::started);
    // No messages are pumped between the two starts, so the first check still counts as pending
    // even if its read has already finished.
    EXPECT_EQ (check.start (watched, probedElsewhere), ProbeStart::alreadyPending);
    ASSERT_TRUE (pumpUntil ([&] { return answers == 1; }));

    ASSERT_EQ (result.size(), 2u);
    EXPECT_TRUE (result[0].present);
    EXPECT_EQ (result[1].folderId, 2);
    EXPECT_FALSE (result[1].present);
    EXPECT_FALSE (check.isPending());
    // When the filter leaves no entry, no job is started and the caller learns it from the return
    // value, not from an empty answer.
    EXPECT_EQ (check.start ({ { 0, "/x" } }), ProbeStart::nothingToCheck);
}

TEST (RootPresenceCheck, ACheckThatOutlivesItsTimeOutIsAbandonedAndItsLateResultIgnored)
{
    auto pool = std::make_shared<FolderProbePool>();
    auto lister = std::make_shared<BlockingLister>();
    ScopedLogCapture log;
    int answers = 0;
    // The last argument is the time-out. It must run out well before the lister's five-second
    // bound lets the read through, or a real answer would arrive first.
    RootPresenceCheck check (pool, lister, [&] (const std::vector<PresenceEntry>&) { ++answers; }, 50);

    ASSERT_EQ (check.start ({ { 1, "/tmp" } }), ProbeStart::started);
    ASSERT_TRUE (pumpUntil ([&] { return ! check.isPending(); }));
    EXPECT_TRUE (log.contains ("Root presence check timed out, retrying on the next folder refresh"));

    lister->release();
    ASSERT_TRUE (pumpUntil ([&] { return pool->getNumJobsInFlight() == 0; }));
    // An empty pool means that the read is over, but its result may still wait in the message
    // queue. Without this delivery the next check could pass merely because the late result had
    // not been looked at.
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (answers, 0);
}

TEST (NetworkFolderProbe, ATimedOutProbeCountsAsOfflineOnceAndLeadsToExactlyOneReconnectCheck)
{
    auto pool = std::make_shared<FolderProbePool>();
    auto lister = std::make_shared<BlockingLister>();
    ScopedLogCapture log;
    struct Answer { bool online; bool reconnect; };
    std::vector<Answer> answers;
    NetworkFolderProbe probe (pool, lister,
                              [&] (const juce::String&, juce::int64, bool online, bool reconnect)
                              {
                                  answers.push_back ({ online, reconnect });
                                  return true;
                              },
                              50, 20);

    ASSERT_EQ (probe.start ("/mnt/share", 3, false), ProbeStart::started);
    // While a probe of a path is in flight, a second start for that path does not add a job.
    EXPECT_EQ (probe.start ("/mnt/share", 3, false), ProbeStart::alreadyPending);

    // The time-out answers offline, then the reconnect check times out too.
    ASSERT_TRUE (pumpUntil ([&] { return answers.size() == 2; }));
    EXPECT_FALSE (answers[0].online);
    EXPECT_FALSE (answers[0].reconnect);
    EXPECT_FALSE (answers[1].online);
    EXPECT_TRUE (answers[1].reconnect);
    // One line comes from the first probe and one from the reconnect check. The second time-out
    // must not schedule another check, which would otherwise repeat for as long as the mount is
    // dead.
    EXPECT_EQ (log.count ("Network folder probe timed out (assuming offline): /mnt/share"), 2);

    EXPECT_EQ (probe.getNumReconnectsScheduled(), 1);

    // The late answers of both checks arrive and are ignored: no answer and
    // no further reconnect check.
    lister->release();
    ASSERT_TRUE (pumpUntil ([&] { return pool->getNumJobsInFlight() == 0; }));
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (answers.size(), 2u);
    EXPECT_EQ (probe.getNumReconnectsScheduled(), 1);
    EXPECT_FALSE (probe.isProbeInFlight ("/mnt/share"));
}

// The mount that counts is the one with the longest matching path, compared in whole folder names.
// "/mnt/usbx/Songs" is thus not under /mnt/usb and falls back to "/". A relative path belongs to
// no mount and gets false for both facts.
TEST (OtherVolume, AFolderCountsAsOtherVolumeWhenItsMountIsNotTheMountOfRoot)
{
    // The fifth field is the mount point, and the file system type follows the lone dash. A space
    // in a mount point is written as the octal escape \040, which must be decoded before "/mnt/my
    // share/Loops" can match; its type cifs makes it a network folder.
    const juce::String mountInfo = "21 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
                                   "30 21 8:17 / /mnt/usb rw - vfat /dev/sdb1 rw\n"
                                   "31 21 0:50 / /mnt/my\\040share rw - cifs //nas/share rw\n";
    struct Case { const char* path; bool other; bool network; };
    const MountTable table (mountInfo);
    for (const auto& c : { Case { "/home/me/Music", false, false },
                           Case { "/mnt/usb/Songs", true, false },
                           Case { "/mnt/usbx/Songs", false, false },
                           Case { "/mnt/my share/Loops", true, true },
                           Case { "relative/path", false, false } })
    {
        EXPECT_EQ (table.factsFor (c.path).otherVolume, c.other) << c.path;
        EXPECT_EQ (table.factsFor (c.path).network, c.network) << c.path;
    }
}
