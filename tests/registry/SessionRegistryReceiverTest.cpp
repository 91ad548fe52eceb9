/*
 * Drives the Receiver side of SessionRegistry through its public calls and checks their results
 * against the raw slot image in the registry file. The usual path is a claim by uuid and instance,
 * a Radude slot for a key, a bind to that key and a row, a staged command, and then the read and
 * the acknowledgement by the same uuid and instance. Binding raises the slot's epoch, so the epoch
 * handed to the staging call has to be read after the bind. Where a test needs a state that no
 * call here produces, such as another process's pid or an old heartbeat, it stores that into the
 * image directly. Time moves only when a test advances the manual clock, which makes heartbeat
 * values exact enough to compare for equality.
 */
#include "RegistryTestSupport.h"

#include "platform/NamedLock.h"
#include "support/PausedChildProcess.h"
#include "support/RecordedLockWaits.h"

#include <gtest/gtest.h>

using namespace corvane::test::registry;

// One namespace for the file: its helpers must not meet those of other files
// of the same unity batch.
namespace session_registry_receiver_test
{
// The length test matters for the empty string too, which containsOnly alone would accept because
// it holds no foreign character. Uppercase digits fail.
bool isLowerHex32 (const juce::String& text) { return text.length() == 32 && text.containsOnly ("0123456789abcdef"); }

// googletest builds a new fixture for each test, so slot numbers start again from 0 and no claim
// from one test is seen by the next.
struct ReceiverFixture : ::testing::Test
{
    // The clock and the file must stay declared above the registry: members are initialised in
    // declaration order, and the registry's initialiser uses both. Destruction runs the other way
    // round, so the registry goes before the clock whose seams it was given.
    ManualClock clock;
    juce::File file = freshRegistryFile();
    SessionRegistry registry { file, {}, clock.seams() };

    // Gives a reference into the image, not a copy: a test sees what later calls write there and
    // can store into the slot itself. The index is not checked, so the -1 of a failed claim must
    // not get here.
    ReceiverSlotImage& receiver (int i) { return registry.image()->receivers[i]; }
    // Takes only arrays of exactly 40 characters, so passing a field of another size does not
    // compile. The display name is read with its own length of 32 instead.
    juce::String text (const char (&field)[40]) { return SessionRegistry::readFixedString (field, 40); }

    // Takes the uuid and instance first and reorders them for the registry, which wants the name
    // first and the instance last. With the default empty key a new slot stays unbound, so
    // bindReceiver can follow.
    SessionRegistry::ReceiverClaimResult claim (const juce::String& uuid, const juce::String& instance,
                                                const juce::String& key = {}, const juce::String& name = "Rx")
    {
        return registry.claimReceiverSlot (name, uuid, key, instance);
    }

    /** A Radude slot for `key`, and the Receiver bound to it on `row` with a staged command. */
    juce::int64 bindAndStage (int slot, const juce::String& uuid, const juce::String& instance, const juce::String& key,
                              int row, juce::int64 generation)
    {
        registry.claimMasterSlot (key, key + "-token");
        // An ASSERT does not compile here, because it returns without a value from a function that
        // must return juce::int64. A failed bind therefore runs on into the staging, and the
        // callers check the returned generation.
        EXPECT_TRUE (registry.bindReceiver (slot, uuid, instance, key, row));
        LocalCommand command;
        command.kind = LocalCommand::loadAndPlay;
        command.clipPath = "/tmp/clip.cvac";
        // The epoch is read at this point because the bind has just raised it by one; the epoch
        // from the claim would be one behind. On success the result is the generation that was
        // passed in, hence the callers' test for a value above 0.
        return registry.stageLocalCommand (slot, registry.getSlotEpochRealTime (slot), uuid, key, generation, command);
    }
};

TEST_F (ReceiverFixture, AClaimTakesTheFirstFreeSlotAndAnEmptyUuidIsReplacedByANewOne)
{
    const auto first = claim ("aaaa", "inst-a", {}, "Bass");
    EXPECT_EQ (first.kind, SessionRegistry::ReceiverClaimResult::claimedFreeSlot);
    EXPECT_EQ (first.slot, 0);
    EXPECT_EQ (first.uuid, "aaaa");
    // The first hold of a fresh slot has epoch 1, which leaves 0 free as the answer of calls that
    // refuse, such as syncReceiverRing.
    EXPECT_EQ (first.epoch, 1);
    EXPECT_EQ (receiver (0).pid, ownPid());
    EXPECT_EQ (receiver (0).heartbeatMs, clock.now());
    // Rows count from 0, so an unbound slot is marked with -1 rather than 0.
    EXPECT_EQ (receiver (0).assignedRow, -1);
    EXPECT_EQ (SessionRegistry::readFixedString (receiver (0).displayName, 32), "Bass");
    EXPECT_EQ (text (receiver (0).instanceId), "inst-a");

    const auto second = claim ({}, "inst-b");
    EXPECT_EQ (second.kind, SessionRegistry::ReceiverClaimResult::claimedFreeSlot);
    EXPECT_EQ (second.slot, 1);
    EXPECT_TRUE (isLowerHex32 (second.uuid)) << second.uuid;
    // The uuid handed back must be the one stored in the slot, because heartbeats, reads and the
    // release are all matched against the stored text.
    EXPECT_EQ (text (receiver (1).uuid), second.uuid);
    EXPECT_EQ (registry.image()->header.liveReceiverCount, 2u);
}

TEST_F (ReceiverFixture, ARegistryWithAllSlotsTakenRefusesTheNextClaim)
{
    // The uuids must differ: a repeated uuid and instance would reattach to the slot already held
    // instead of using up another one. The i-th claim has to land in slot i, so the loop ends with
    // no free slot.
    for (int i = 0; i < numReceiverSlots; ++i)
        ASSERT_EQ (claim ("u" + juce::String (i), "i" + juce::String (i)).slot, i);

    const auto refused = claim ("one-too-many", "x");
    EXPECT_EQ (refused.slot, -1);
    EXPECT_EQ (refused.kind, SessionRegistry::ReceiverClaimResult::failed);
    // A failed claim does not echo the uuid it was asked for, so a caller cannot take the result
    // for an identity it holds.
    EXPECT_TRUE (refused.uuid.isEmpty());
}

// Reattaching is decided by uuid and instance together. What happens to the binding then depends
// on the key: an empty one leaves it alone, a given one replaces it.
TEST_F (ReceiverFixture, TheSameInstanceReattachesKeepingItsBindingUnlessItNamesAKey)
{
    const auto first = claim ("uuid-1", "inst");
    ASSERT_GT (bindAndStage (first.slot, "uuid-1", "inst", "radude-key", 2, 77), 0);
    // Read after the bind, which raises the epoch itself, so that the comparison below measures
    // the reattach alone.
    const auto boundEpoch = registry.getSlotEpochRealTime (first.slot);

    // Heartbeat pass lost the slot (for example after a lock outage) and
    // claims again with an empty key: binding, row and staged command stay.
    const auto again = claim ("uuid-1", "inst", {}, "Renamed");
    EXPECT_EQ (again.kind, SessionRegistry::ReceiverClaimResult::reattachedOwnUuid);
    EXPECT_EQ (again.slot, first.slot);
    // The slot number is unchanged but the epoch still rises by one, so whoever kept the epoch
    // from before must fetch it again.
    EXPECT_EQ (again.epoch, boundEpoch + 1);
    EXPECT_EQ (text (receiver (first.slot).boundSessionKey), "radude-key");
    EXPECT_EQ (receiver (first.slot).assignedRow, 2);
    EXPECT_EQ (receiver (first.slot).stagedGeneration, 77);
    // The display name does follow the new claim, even though the binding next to it is kept.
    EXPECT_EQ (SessionRegistry::readFixedString (receiver (first.slot).displayName, 32), "Renamed");

    // Naming a key replaces the binding and drops the Radude's hand-off.
    const auto rekeyed = claim ("uuid-1", "inst", "other-key");
    EXPECT_EQ (rekeyed.kind, SessionRegistry::ReceiverClaimResult::reattachedOwnUuid);
    EXPECT_EQ (text (receiver (first.slot).boundSessionKey), "other-key");
    EXPECT_EQ (receiver (first.slot).assignedRow, -1);
    // Row -1 and generation 0 are what a slot shows with no row assigned and nothing staged, so
    // the command 77 for the old key can no longer be picked up.
    EXPECT_EQ (receiver (first.slot).stagedGeneration, 0);
}

TEST_F (ReceiverFixture, ReleaseNeedsTheSlotsOwnUuidAndAnEmptyUuidReleasesNothing)
{
    const auto claimed = claim ("keep-me", "inst");
    const auto epoch = registry.getSlotEpochRealTime (claimed.slot);

    registry.releaseReceiverSlot (claimed.slot, {});
    // A blank uuid is refused like an empty one; the slot must not be freed by a caller that has
    // lost its identity.
    registry.releaseReceiverSlot (claimed.slot, "   ");
    registry.releaseReceiverSlot (claimed.slot, "someone-else");
    EXPECT_EQ (receiver (claimed.slot).alive, 1);
    // Refused releases leave the epoch alone too, so the owner's epoch stays valid through all
    // three attempts.
    EXPECT_EQ (registry.getSlotEpochRealTime (claimed.slot), epoch);

    registry.releaseReceiverSlot (claimed.slot, "keep-me");
    EXPECT_EQ (receiver (claimed.slot).alive, 0);
    EXPECT_EQ (receiver (claimed.slot).pid, 0);
    EXPECT_EQ (receiver (claimed.slot).heartbeatMs, 0);
    EXPECT_EQ (text (receiver (claimed.slot).uuid), "");
    EXPECT_EQ (text (receiver (claimed.slot).instanceId), "");
    // Freeing the slot raises the epoch instead of resetting it, so an epoch taken before the
    // release does not match the next holder's.
    EXPECT_EQ (registry.getSlotEpochRealTime (claimed.slot), epoch + 1);
    EXPECT_EQ (registry.image()->header.liveReceiverCount, 0u);
}

TEST_F (ReceiverFixture, OnlyTheOwnerOfASlotBeatsRenamesResyncsAndAcknowledges)
{
    const auto mine = claim ("mine", "inst");
    const int slot = mine.slot;
    ASSERT_GT (bindAndStage (slot, "mine", "inst", "key", 0, 5), 0);

    // One row per caller, with `ours` as the expected answer of each call in the loop. Only the
    // first row has both the uuid and the instance right.
    struct Caller
    {
        const char* uuid;
        const char* instance;
        bool ours;
    };
    const Caller callers[] = { { "mine", "inst", true },
                               { " mine ", "inst", false },   // identities are compared exactly
                               { "mine", "other-instance", false },
                               { "other-uuid", "inst", false },
                               { "", "", false } };

    for (const auto& c : callers)
    {
        SCOPED_TRACE (juce::String (c.uuid) + "/" + c.instance);
        // The time has to move in each pass. Otherwise the heartbeat from an earlier pass would
        // equal now, and a refused caller would look as if it had written one.
        clock.advance (1000);
        // Each pass starts from 9 events written and 3 read, so 6 are unread. The owner's resync
        // moves the read counter to 9 and clears the overflow flag; a refused one must leave 3 and
        // 1.
        shared::store (receiver (slot).liveRing.writeCounter, uint32_t { 9 });
        shared::store (receiver (slot).liveRing.readCounter, uint32_t { 3 });
        shared::store (receiver (slot).liveRing.overflowFlag, uint32_t { 1 });
        // Set back to 0, or the 5 acknowledged by the owner in the first pass would still be there
        // and hide what the refused callers did.
        shared::store (receiver (slot).loadedGeneration, juce::int64 { 0 });

        registry.writeReceiverHeartbeat (slot, c.uuid, c.instance);
        // The heartbeat call gives no result to test, so the stored time shows whether it was
        // accepted.
        EXPECT_EQ (receiver (slot).heartbeatMs == clock.now(), c.ours);
        EXPECT_EQ (registry.checkReceiverSlot (slot, c.uuid, c.instance),
                   c.ours ? SessionRegistry::slotIsOurs : SessionRegistry::slotLost);
        // The instance doubles as the new name. After the loop the slot must still read "inst",
        // although later rows tried "other-instance" and an empty name.
        EXPECT_EQ (registry.setReceiverDisplayName (slot, c.uuid, c.instance, c.instance), c.ours);
        // The owner gets the slot's current epoch. A refusal gives 0, which cannot be confused
        // with a held slot, as its epoch starts at 1.
        EXPECT_EQ (registry.syncReceiverRing (slot, c.uuid, c.instance), c.ours ? registry.getSlotEpochRealTime (slot) : 0);
        EXPECT_EQ (receiver (slot).liveRing.readCounter, c.ours ? 9u : 3u);
        EXPECT_EQ (receiver (slot).liveRing.overflowFlag, c.ours ? 0u : 1u);
        // Generation 5 is the one staged above, so a refusal in this loop comes from the identity
        // and not from the number.
        EXPECT_EQ (registry.acknowledgeCommand (slot, c.uuid, c.instance, 5), c.ours);
        EXPECT_EQ (receiver (slot).loadedGeneration, c.ours ? 5 : 0);
    }
    EXPECT_EQ (SessionRegistry::readFixedString (receiver (slot).displayName, 32), "inst");

    // One below the first index and one past the last are answered as a lost slot, so a Receiver
    // that has no slot yet may ask with -1.
    EXPECT_EQ (registry.checkReceiverSlot (-1, "mine", "inst"), SessionRegistry::slotLost);
    EXPECT_EQ (registry.checkReceiverSlot (numReceiverSlots, "mine", "inst"), SessionRegistry::slotLost);
}

TEST_F (ReceiverFixture, APendingCommandIsReadWholeOnceAndAReplacedGenerationIsNotAcknowledged)
{
    const auto c = claim ("rx", "inst");
    registry.claimMasterSlot ("key", "token");
    ASSERT_TRUE (registry.bindReceiver (c.slot, "rx", "inst", "key", 1));
    const auto epoch = registry.getSlotEpochRealTime (c.slot);

    // Speed, loop, library id and region end differ from what a cleared slot holds (1.0, 1, -1 and
    // 1.0), and the two clip flags differ from each other. A field that was dropped or swapped on
    // the way therefore shows up in the comparisons below.
    LocalCommand staged;
    staged.kind = LocalCommand::loadAndPlay;
    staged.launchMode = LocalCommand::Bar;
    staged.clipPath = "/data/runtime/audition-follow-ff.cvac";
    staged.libraryId = 42;
    staged.speed = 1.5;
    staged.loop = 0;
    staged.loopRegionEnabled = 1;
    staged.regionStart = 0.25;
    staged.regionEnd = 0.75;
    staged.clipFlagA = 1;
    staged.clipFlagB = 0;
    ASSERT_EQ (registry.stageLocalCommand (c.slot, epoch, "rx", "key", 255, staged), 255);

    // Starts at a value the call does not hand out here, so both the 255 and the later 0 must have
    // been written by the call.
    juce::int64 generation = -1;
    LocalCommand read;
    // The 0 is the generation this Receiver handled last, meaning none so far; the staged 255
    // differs from it and is handed over.
    ASSERT_TRUE (registry.readPendingCommand (c.slot, "rx", "inst", 0, generation, read));
    EXPECT_EQ (generation, 255);
    EXPECT_EQ (read.kind, LocalCommand::loadAndPlay);
    EXPECT_EQ (read.launchMode, LocalCommand::Bar);
    EXPECT_EQ (read.clipPath, staged.clipPath);
    EXPECT_EQ (read.libraryId, 42);
    EXPECT_DOUBLE_EQ (read.speed, 1.5);
    EXPECT_EQ (read.loop, 0);
    EXPECT_EQ (read.loopRegionEnabled, 1);
    EXPECT_DOUBLE_EQ (read.regionStart, 0.25);
    EXPECT_DOUBLE_EQ (read.regionEnd, 0.75);
    EXPECT_EQ (read.clipFlagA, 1);
    EXPECT_EQ (read.clipFlagB, 0);

    // Handled already, or not ours: nothing.
    EXPECT_FALSE (registry.readPendingCommand (c.slot, "rx", "inst", 255, generation, read));
    // A read that finds nothing sets the generation to 0 instead of leaving the 255 of the read
    // before, so a caller cannot act on the same command twice by looking at the number alone.
    EXPECT_EQ (generation, 0);
    EXPECT_FALSE (registry.readPendingCommand (c.slot, "rx", "other", 0, generation, read));

    // The Radude stages 256 before the Receiver acknowledges 255.
    ASSERT_EQ (registry.stageLocalCommand (c.slot, epoch, "rx", "key", 256, staged), 256);
    // By now the slot holds 256. Accepting 255 would report a command as loaded that is no longer
    // the staged one, so loadedGeneration has to stay 0.
    EXPECT_FALSE (registry.acknowledgeCommand (c.slot, "rx", "inst", 255));
    EXPECT_EQ (receiver (c.slot).loadedGeneration, 0);
    // Generation 0 stands for no command, so it is refused as an acknowledgement.
    EXPECT_FALSE (registry.acknowledgeCommand (c.slot, "rx", "inst", 0));
    EXPECT_TRUE (registry.acknowledgeCommand (c.slot, "rx", "inst", 256));
    // Completes the path of 256: staged, acknowledged by the Receiver, and now activated under the
    // Radude's key.
    EXPECT_TRUE (registry.activateLocalCommand (c.slot, epoch, "rx", "key", 256));
}

TEST_F (ReceiverFixture, WhileAnotherProcessHoldsTheLockTheNothingNewPollReturnsAtOnce)
{
    const auto c = claim ("rx", "inst");
    registry.claimMasterSlot ("key", "token");
    ASSERT_TRUE (registry.bindReceiver (c.slot, "rx", "inst", "key", 1));
    LocalCommand command;
    command.kind = LocalCommand::stop;
    // Claim, bind and stage have to be finished before the child process takes the lock, because
    // the test needs a slot with a known generation to poll.
    ASSERT_EQ (registry.stageLocalCommand (c.slot, registry.getSlotEpochRealTime (c.slot), "rx", "key", 9, command), 9);

    // The lock file is derived from the registry's own lock name, so the child blocks the very
    // lock that the calls below try to take.
    corvane::test::PausedChildProcess holder (corvane::platform::NamedLock (registry.getLockName()).getLockFile());
    // Stops the test if the child has no lock; the poll would then find it free and its empty wait
    // list would prove nothing.
    ASSERT_TRUE (holder.holdsLock());

    // The lock's waits are recorded, not slept: the poll must not wait at
    // all, the calls that need the lock wait their whole time-out.
    corvane::test::RecordedLockWaits waits;
    juce::int64 generation = -1;
    // Passing 9, the generation staged above, as already handled makes this the nothing-new case.
    EXPECT_FALSE (registry.readPendingCommand (c.slot, "rx", "inst", 9, generation, command));
    EXPECT_TRUE (waits.recordedPauses().empty()) << "nothing new: the lock is not waited for";

    // A check that cannot get the lock says so instead of "lost", so the
    // heartbeat thread does not claim a second slot during an outage.
    EXPECT_EQ (registry.checkReceiverSlot (c.slot, "rx", "inst"), SessionRegistry::slotCheckTimedOut);
    EXPECT_TRUE (waits.gaveUpAfter (SessionRegistry::lockTimeoutMs));
    // Forget the waits recorded so far, so that the next check measures the listing alone.
    waits.clear();
    // Starts as true so that the false must come from the call. The flag is needed because an
    // empty list looks the same with no Receivers and with no lock.
    bool obtained = true;
    EXPECT_TRUE (registry.listLiveReceivers (obtained).empty());
    EXPECT_FALSE (obtained);
    EXPECT_TRUE (waits.gaveUpAfter (SessionRegistry::lockTimeoutMs));

    // A lookup says it could not tell rather than "gone", within the wait
    // its caller chose.
    waits.clear();
    SessionRegistry::ReceiverLookup found;
    EXPECT_EQ (registry.lookUpReceiverForMaster ("key", "rx", found, 100), SessionRegistry::LookupResult::timedOut);
    EXPECT_TRUE (waits.gaveUpAfter (100));
    // This variant has only true and false to answer with, so a time-out reads like a missing
    // Receiver. Callers that must tell them apart need lookUpReceiverForMaster.
    EXPECT_FALSE (registry.findReceiverForMaster ("key", "rx", found));

    holder.end();
    EXPECT_EQ (registry.lookUpReceiverForMaster ("key", "rx", found, 100), SessionRegistry::LookupResult::found);
    EXPECT_EQ (found.slot, c.slot);
    // With the lock free again the same lookup can say `missing`, here because the Receiver is
    // bound to another key.
    EXPECT_EQ (registry.lookUpReceiverForMaster ("other-key", "rx", found, 100), SessionRegistry::LookupResult::missing);
}

TEST_F (ReceiverFixture, ARadudeIsAliveOnlyWhileItsProcessRunsUnderTheSameStartTime)
{
    const auto master = registry.claimMasterSlot ("live-key", "token");
    ASSERT_GE (master.slot, 0);
    EXPECT_TRUE (registry.isMasterAlive ("live-key"));
    // Blanks around a session key are ignored here, unlike those around a Receiver's uuid, which
    // is compared exactly.
    EXPECT_TRUE (registry.isMasterAlive (" live-key "));
    EXPECT_FALSE (registry.isMasterAlive ("unknown-key"));
    EXPECT_FALSE (registry.isMasterAlive (""));

    // The pid now belongs to a process started at another time.
    auto& m = registry.image()->masters[master.slot];
    // The pid is still that of this running process, so the changed start time alone makes the
    // Radude count as dead.
    shared::store (m.processCreationTime, m.processCreationTime + 1);
    EXPECT_FALSE (registry.isMasterAlive ("live-key"));

    // An unknown start time trusts the pid.
    shared::store (m.processCreationTime, uint64_t { 0 });
    EXPECT_TRUE (registry.isMasterAlive ("live-key"));
}

TEST_F (ReceiverFixture, TheListingsSeeAliveSlotsByBindingWithoutTestingHeartbeats)
{
    const auto a = claim ("a", "ia", {}, " Drums ");
    const auto b = claim ("b", "ib");
    const auto c = claim ("c", "ic");
    registry.claimMasterSlot ("key", "token");
    ASSERT_TRUE (registry.bindReceiver (b.slot, "b", "ib", "key", 3));
    clock.advance (60'000);   // every heartbeat is stale now; the listings do not care

    // Keeps the order of the list, so the comparisons below also require ascending slot numbers.
    auto slotsOf = [] (const std::vector<SessionRegistry::ReceiverInfo>& list)
    {
        std::vector<int> slots;
        for (auto& info : list)
            slots.push_back (info.slot);
        return slots;
    };

    bool ok = false;
    const auto alive = registry.listAliveReceiverSlots (ok);
    EXPECT_TRUE (ok);
    EXPECT_EQ (slotsOf (alive), (std::vector<int> { a.slot, b.slot, c.slot }));
    // Claimed as " Drums ": the blanks around a name are gone when it is listed.
    EXPECT_EQ (alive[0].displayName, "Drums");
    EXPECT_EQ (alive[1].boundSessionKey, "key");
    EXPECT_EQ (alive[1].assignedRow, 3);
    EXPECT_EQ (alive[1].instanceId, "ib");
    EXPECT_EQ (alive[1].pid, ownPid());

    ok = false;
    EXPECT_EQ (slotsOf (registry.listReceiverSlotsBoundTo ("key", ok)), (std::vector<int> { b.slot }));
    EXPECT_TRUE (ok);
    // An empty key gives an empty list, although the slots of a and c have an empty binding.
    // Unbound Receivers are listed by listUnboundReceiverSlots.
    EXPECT_TRUE (registry.listReceiverSlotsBoundTo ("", ok).empty());
    EXPECT_EQ (slotsOf (registry.listUnboundReceiverSlots()), (std::vector<int> { a.slot, c.slot }));

    bool obtained = false;
    // This listing returns the three stale slots as well, so being in it does not show that a
    // Receiver has beaten recently.
    EXPECT_EQ (slotsOf (registry.listLiveReceivers (obtained)), (std::vector<int> { a.slot, b.slot, c.slot }));
    EXPECT_TRUE (obtained);
}
} // namespace session_registry_receiver_test

namespace session_registry_receiver_test
{
TEST_F (ReceiverFixture, ADefaultNameKeepsAFreeReceiverNumberElseTakesTheLowestFreeOne)
{
    claim ("one", "i-one", {}, "Receiver 1");
    claim ("three", "i-three", {}, "Receiver 3");
    claim ("bass", "i-bass", {}, "Bass");
    const int stale = claim ("gone", "i-gone", {}, "Receiver 2").slot;
    // One millisecond past the ten seconds that a Receiver is kept without a heartbeat.
    shared::exchange (receiver (stale).heartbeatMs, clock.now() - 10'001);   // its name is free again
    const int own = claim ("me", "i-me").slot;

    struct Case
    {
        const char* current;
        const char* expected;
    };
    // Numbers 1 and 3 are taken. 7 and 9 are free and kept, 9 after trimming; 3 gives way to 2,
    // the lowest free number; "Receiver 07" and "Bass" are not in the default form and are
    // numbered anew.
    const Case cases[] = { { "", "Receiver 2" },           { "Receiver 7", "Receiver 7" }, { "Receiver 3", "Receiver 2" },
                           { "Receiver 07", "Receiver 2" }, { "Bass", "Receiver 2" },      { " Receiver 9 ", "Receiver 9" } };
    for (const auto& c : cases)
    {
        // The slot's own name does not count as taken: the third case stores "Receiver 2", and the
        // fourth is given "Receiver 2" again.
        EXPECT_EQ (registry.assignDefaultReceiverName (own, "me", "i-me", c.current), c.expected) << c.current;
        EXPECT_EQ (SessionRegistry::readFixedString (receiver (own).displayName, 32), c.expected) << c.current;
    }
    EXPECT_EQ (registry.assignDefaultReceiverName (own, "me", "another-instance", {}), "") << "not our slot";
}

TEST_F (ReceiverFixture, ADefaultNameIsNumberedAmongTheReceiversARadudeMayListBesideIt)
{
    // Another live process (the test's parent stands in for it) holds
    // "Receiver 1" and "Receiver 2"; this process holds two Receivers of its
    // own, claimed after them.
    const auto parent = static_cast<int32_t> (::getppid());
    for (const auto& [uuid, held] : { std::pair { "theirs-1", "Receiver 1" }, { "theirs-2", "Receiver 2" } })
    {
        const auto slot = claim (uuid, juce::String (uuid) + "-i", {}, held).slot;
        // The claim recorded this process's pid, so the slot is handed to the parent afterwards.
        shared::exchange (receiver (slot).pid, parent);
    }
    const int mine = claim ("mine", "i-mine", {}, "Receiver 3").slot;
    const int second = claim ("second", "i-second", {}, "Receiver 4").slot;
    // Slot-order numbering below expects `mine` to come first, so the order is made a condition of
    // the test.
    ASSERT_LT (mine, second);

    auto runRadude = [this] (const char* key, int32_t pid)
    {
        const int radude = registry.claimMasterSlot (key, juce::String (key) + "-token").slot;
        ASSERT_GE (radude, 0);
        shared::exchange (registry.image()->masters[radude].pid, pid);
        // The claim stored this process's start time, which would not fit the parent's pid. With
        // 0, meaning unknown, the pid alone decides.
        shared::exchange (registry.image()->masters[radude].processCreationTime, uint64_t { 0 });
    };
    using Choice = SessionRegistry::DefaultNameChoice;
    using Running = SessionRegistry::ProcessRadude;
    // Each call also stores the chosen name in the slot of `mine`, so the calls below build on one
    // another.
    auto name = [this, mine] (const juce::String& current, Choice choice)
    { return registry.assignDefaultReceiverName (mine, "mine", "i-mine", current, choice); };

    // Neither process runs a Radude: any Radude may list all four.
    EXPECT_EQ (registry.radudeInOwnProcess (mine, "mine", "i-mine"), Running::none);
    // 1 and 2 belong to the other process and 4 to `second`, so 3 is the lowest free number.
    EXPECT_EQ (name ({}, Choice::keepCurrentWhenFree), "Receiver 3");

    // The other process runs a Radude, this one none: that Radude may bind
    // this Receiver beside its own two, so their numbers stay taken.
    runRadude ("their-key", parent);
    EXPECT_EQ (name ({}, Choice::keepCurrentWhenFree), "Receiver 3") << "not Receiver 1 a second time in their list";
    EXPECT_EQ (name ("Receiver 1", Choice::keepCurrentWhenFree), "Receiver 3");
    EXPECT_EQ (name ({}, Choice::numberInSlotOrder), "Receiver 3") << "its place among all four";

    // This process runs its own Radude: the other project's names are free,
    // and its Receivers number in slot order among themselves.
    runRadude ("my-key", static_cast<int32_t> (::getpid()));
    EXPECT_EQ (registry.radudeInOwnProcess (mine, "mine", "i-mine"), Running::running);
    EXPECT_EQ (name ("Receiver 3", Choice::keepCurrentWhenFree), "Receiver 3") << "a free number is kept";
    // Slot order ignores that 3 is free and counts places: `mine` is the first Receiver of this
    // process, so it becomes 1 although the other process also shows a "Receiver 1".
    EXPECT_EQ (name ("Receiver 3", Choice::numberInSlotOrder), "Receiver 1");
    EXPECT_EQ (registry.assignDefaultReceiverName (second, "second", "i-second", "Receiver 4", Choice::numberInSlotOrder),
               "Receiver 2");
    // In whichever order the two renumber, they end as 1 and 2.
    EXPECT_EQ (name ("Receiver 1", Choice::numberInSlotOrder), "Receiver 1");
    // A caller that does not own the slot gets `unknown` rather than `none`, so it cannot conclude
    // that no Radude is running.
    EXPECT_EQ (registry.radudeInOwnProcess (mine, "mine", "another-instance"), Running::unknown);
}
} // namespace session_registry_receiver_test
