/*
 * Covers the Radude slots of SessionRegistry and what keeps the file consistent around them:
 * claims and releases by token, the maintenance and MIDI input owners, binding, lookups, the text
 * dump and the clean-up of dead holders. Tests set up slots through the registry and the support
 * helpers, then damage single fields of the shared image to imitate an ended process, a reused pid
 * or a stale heartbeat. After that they call cleanupDead or a query and read the image again.
 * Radudes are judged by pid and process start time, Receivers by pid and by a heartbeat limit of
 * ten seconds. The header's change sequence and each slot's epoch serve as witnesses that a call
 * changed something or left it alone.
 */
#include "RegistryTestSupport.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace corvane::test::registry;

// The whole file is one namespace so that its helpers and fixtures cannot
// meet those of other files compiled with it in a unity batch.
namespace session_registry_slots_test
{
// A process id whose process has ended and been reaped.
int endedPid()
{
    // The child leaves through _exit, so it runs none of the exit handlers inherited from the test
    // program. Waiting for it matters as well: until it is reaped an ended child stays in the
    // process table, and its pid would still seem to exist.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit (0);
    ::waitpid (child, nullptr, 0);
    return static_cast<int> (child);
}

// The form of a key made by the registry itself. It tells such a key from one the caller supplied,
// since names like "savedKey" fail both conditions.
bool isLowerHex32 (const juce::String& key)
{
    return key.length() == 32 && key.containsOnly ("0123456789abcdef");
}

struct SlotsFixture : ::testing::Test
{
    // Declared before the registry because the registry's initialiser uses the clock and the file,
    // and members are initialised in declaration order.
    ManualClock clock;
    juce::File file = freshRegistryFile();
    SessionRegistry registry { file, {}, clock.seams() };

    RegistryFileImage& img() { return *registry.image(); }
    MasterSlotImage& master (int k) { return img().masters[k]; }
    ReceiverSlotImage& receiver (int i) { return img().receivers[i]; }
    // Reads the key with the field's full length of 40; an empty result means the Receiver is
    // unbound.
    juce::String boundKeyOf (int i) { return SessionRegistry::readFixedString (receiver (i).boundSessionKey, 40); }

    // A Receiver of this process, bound to `key` on `row`.
    int boundReceiver (const juce::String& uuid, const juce::String& key, int row = 0)
    {
        // The heartbeat is set to the present because a bind refuses a Receiver whose heartbeat is
        // too old. The instance is derived from the uuid, so tests can name it again as uuid plus
        // "-instance".
        const int slot = claimReceiverSlot (registry, uuid, uuid + "-instance", ownPid(), clock.now());
        // The key need not belong to a claimed Radude slot; some tests below bind to keys that no
        // Radude holds.
        EXPECT_TRUE (registry.bindReceiver (slot, uuid, uuid + "-instance", key, row));
        return slot;
    }
};

TEST_F (SlotsFixture, ClaimingMakesKeysReusesTheInstancesSlotAndFailsWhenFull)
{
    const auto first = registry.claimMasterSlot ({}, "tokenA");
    EXPECT_EQ (first.status, SessionRegistry::claimedFreeSlot);
    EXPECT_EQ (first.slot, 0);
    EXPECT_TRUE (isLowerHex32 (first.sessionKey)) << first.sessionKey;
    EXPECT_EQ (master (0).pid, ownPid());
    EXPECT_EQ (master (0).heartbeatMs, clock.now());
    // The start time is stored beside the pid so that a later process which happens to get the
    // same pid can be told from this one.
    EXPECT_EQ (master (0).processCreationTime, SessionRegistry::getProcessCreationTime (ownPid()));
    EXPECT_NE (master (0).processCreationTime, 0u);

    clock.advance (5000);
    // The token identifies the instance. Claiming again with "tokenA" finds slot 0, replaces its
    // generated key by "savedKey" and renews the heartbeat, without using up a second slot.
    const auto again = registry.claimMasterSlot ("savedKey", "tokenA");
    EXPECT_EQ (again.status, SessionRegistry::reusedOwnSlot);
    EXPECT_EQ (again.slot, 0);
    EXPECT_EQ (again.sessionKey, "savedKey");
    EXPECT_EQ (master (0).heartbeatMs, clock.now());

    const auto requested = registry.claimMasterSlot ("otherKey", "tokenB");
    EXPECT_EQ (requested.status, SessionRegistry::claimedFreeSlot);
    EXPECT_EQ (requested.sessionKey, "otherKey");

    // Slots 0 and 1 are taken, so these six claims fill 2 to 7 and the ninth token finds nothing
    // free.
    for (int k = 2; k < 8; ++k)
        EXPECT_EQ (registry.claimMasterSlot ({}, "token" + juce::String (k)).slot, k);
    const auto full = registry.claimMasterSlot ({}, "tokenZ");
    EXPECT_EQ (full.status, SessionRegistry::claimFailed);
    EXPECT_EQ (full.slot, -1);
    // A failed claim hands out no key, not even a generated one, so there is nothing the caller
    // could go on to bind with.
    EXPECT_TRUE (full.sessionKey.isEmpty());
}

TEST_F (SlotsFixture, ASavedKeyIsHandedBackAsTheSlotHoldsIt)
{
    // A key restored from a saved project may be longer than the field or
    // carry blanks; the key in use must be the one later comparisons see.
    const juce::String longKey = juce::String::repeatedString ("ab", 25);
    const auto claim = registry.claimMasterSlot (longKey, "tokenA");
    EXPECT_EQ (claim.status, SessionRegistry::claimedFreeSlot);
    // The 50 characters are cut to 39, which leaves one of the field's 40 for the terminator. A
    // caller that went on using its own longer text would not match the slot.
    EXPECT_EQ (claim.sessionKey, longKey.substring (0, 39));

    // The rival asks with the full 50 characters while the slot holds 39. The clash must be found
    // on the shortened form, or two Radudes would share one key.
    const auto rival = registry.claimMasterSlot (longKey, "tokenB");
    EXPECT_EQ (rival.status, SessionRegistry::claimedWithNewKey);
    EXPECT_TRUE (isLowerHex32 (rival.sessionKey)) << rival.sessionKey;

    const auto padded = registry.claimMasterSlot ("  spaced  ", "tokenC");
    // The blanks are removed before the key is stored, and the bind and the lookup below work with
    // the returned form.
    EXPECT_EQ (padded.sessionKey, "spaced");
    const int slot = claimReceiverSlot (registry, "rx", "rx-instance", ownPid(), clock.now());
    EXPECT_TRUE (registry.bindReceiver (slot, "rx", "rx-instance", padded.sessionKey, 0));
    SessionRegistry::ReceiverLookup found;
    EXPECT_TRUE (registry.findReceiverForMaster (padded.sessionKey, "rx", found));
}

TEST_F (SlotsFixture, OnlyTheExactNonEmptyTokenReleasesARadudeSlot)
{
    const auto claim = registry.claimMasterSlot ("key", "mine");
    // Taken after the claim, so that it is the release calls alone that can move it.
    const auto sequence = img().header.changeSequence;

    registry.releaseMasterSlot (claim.slot, {});
    registry.releaseMasterSlot (claim.slot, "someone-else");
    // A token is compared exactly: the leading blank makes it foreign, whereas blanks around a
    // session key are trimmed.
    registry.releaseMasterSlot (claim.slot, " mine");
    EXPECT_EQ (master (claim.slot).alive, 1) << "an empty or foreign token must not free the slot";
    EXPECT_EQ (img().header.changeSequence, sequence);

    registry.releaseMasterSlot (claim.slot, "mine");
    EXPECT_EQ (master (claim.slot).alive, 0);
    EXPECT_EQ (master (claim.slot).pid, 0);
    EXPECT_EQ (master (claim.slot).heartbeatMs, 0);
    EXPECT_EQ (master (claim.slot).processCreationTime, 0u);
    EXPECT_EQ (juce::String (master (claim.slot).sessionKey), "");
    EXPECT_EQ (juce::String (master (claim.slot).instanceToken), "");
    // Four release calls but a single step, since the three refused ones changed nothing.
    EXPECT_EQ (img().header.changeSequence, sequence + 1);
}

TEST_F (SlotsFixture, HeartbeatIsWrittenOnlyForTheMatchingKeyAndToken)
{
    const auto claim = registry.claimMasterSlot ("key", "token");
    // The claim writes a heartbeat itself, so this is the value that refused writes must leave in
    // place.
    const auto claimedAt = clock.now();
    clock.advance (1000);

    registry.writeMasterHeartbeat (claim.slot, "key", "other");
    registry.writeMasterHeartbeat (claim.slot, "other", "token");
    // An empty key and token must not pass as a match; the first two calls each have one of the
    // two right, which is not enough either.
    registry.writeMasterHeartbeat (claim.slot, "", "");
    EXPECT_EQ (master (claim.slot).heartbeatMs, claimedAt);

    registry.writeMasterHeartbeat (claim.slot, "key", "token");
    EXPECT_EQ (master (claim.slot).heartbeatMs, clock.now());
}

// Ownership is a token held in the header. It is granted when free, already held by the caller, or
// left by an instance without a live slot.
TEST_F (SlotsFixture, OwnerFieldsGoToTheFirstLiveClaimantAndAreTakenOverFromTheDead)
{
    // Both instances need live slots first, because a holder without one can be replaced and the
    // refusal of tokenB below would not happen.
    registry.claimMasterSlot ("keyA", "tokenA");
    registry.claimMasterSlot ("keyB", "tokenB");

    EXPECT_FALSE (registry.claimMaintenanceOwnership ({}));
    EXPECT_TRUE (registry.claimMaintenanceOwnership ("tokenA"));
    // Asking again as the holder succeeds and changes nothing, so a caller may repeat the claim as
    // often as it likes.
    EXPECT_TRUE (registry.claimMaintenanceOwnership ("tokenA"));
    EXPECT_FALSE (registry.claimMaintenanceOwnership ("tokenB")) << "held by a live instance";
    EXPECT_TRUE (registry.isMaintenanceOwner ("tokenA"));
    EXPECT_FALSE (registry.isMaintenanceOwner ("tokenB"));

    // A release by someone other than the holder has no effect.
    registry.releaseMaintenanceOwnership ("tokenB");
    EXPECT_TRUE (registry.isMaintenanceOwner ("tokenA"));
    registry.releaseMaintenanceOwnership ("tokenA");
    EXPECT_TRUE (registry.claimMaintenanceOwnership ("tokenB"));

    // MIDI input: a holder whose instance has no live slot is replaced.
    EXPECT_TRUE (registry.claimMidiInputOwnership ("tokenA"));
    // Slot 0 belongs to tokenA, the first claim. It does not give up the MIDI input by the release
    // call meant for that, so tokenB has to take it over.
    registry.releaseMasterSlot (0, "tokenA");
    EXPECT_TRUE (registry.claimMidiInputOwnership ("tokenB"));
    EXPECT_TRUE (registry.isMidiInputOwner ("tokenB"));
    registry.releaseMidiInputOwnership ("tokenB");
    EXPECT_FALSE (registry.isMidiInputOwner ("tokenB"));
    EXPECT_EQ (juce::String (img().midiInputOwner), "");
}

TEST_F (SlotsFixture, CountOtherLiveMastersIgnoresTheCallerAndDeadOrReusedPids)
{
    registry.claimMasterSlot ("keyA", "tokenA");
    registry.claimMasterSlot ("keyB", "tokenB");
    const auto reused = registry.claimMasterSlot ("keyC", "tokenC");
    const auto dead = registry.claimMasterSlot ("keyD", "tokenD");
    // Four Radudes are registered and the caller is left out, which gives 3.
    EXPECT_EQ (registry.countOtherLiveMasters ("tokenA"), 3);

    // The pid still runs, but with a start time off by one it counts as a process that took over
    // the number.
    shared::store (master (reused.slot).processCreationTime, master (reused.slot).processCreationTime + 1);
    shared::store (master (dead.slot).pid, endedPid());
    // C has the wrong start time and D has ended, so besides the caller only B is left.
    EXPECT_EQ (registry.countOtherLiveMasters ("tokenA"), 1);
    // An empty token belongs to no slot, so nobody is left out: A and B make 2.
    EXPECT_EQ (registry.countOtherLiveMasters ({}), 2);
}

TEST_F (SlotsFixture, AReceiverIsKeptForTenSecondsWithoutAHeartbeatAndReapedAfterThat)
{
    const auto uuidKept = "kept-uuid-0000";
    // These two slots sit on either side of the limit: exactly 10'000 ms without a heartbeat is
    // kept, 10'001 ms is reaped.
    const int kept = claimReceiverSlot (registry, uuidKept, "i1", ownPid(), clock.now() - 10'000);
    const int reaped = claimReceiverSlot (registry, "stale-uuid-1111", "i2", ownPid(), clock.now() - 10'001);
    // Heartbeat 0 means that none was written yet. It is not treated as a very old time, otherwise
    // a Receiver would be reaped before its first beat.
    const int neverBeaten = claimReceiverSlot (registry, "fresh-uuid", "i3", ownPid(), 0);
    const int deadProcess = claimReceiverSlot (registry, "dead-uuid", "i4", endedPid(), 0);
    const auto epochBefore = receiver (reaped).epoch;
    const auto sequenceBefore = img().header.changeSequence;

    // Give the stale slot some hand-off state that the reap must clear.
    receiver (reaped).launchMode = 0;
    receiver (reaped).speed = 2.0;
    receiver (reaped).stagedGeneration = 42;
    receiver (reaped).assignedRow = 2;

    // Must exist before cleanupDead runs, as the reap is logged during that call.
    corvane::test::ScopedLogCapture log;
    registry.cleanupDead();

    EXPECT_EQ (receiver (kept).alive, 1);
    EXPECT_EQ (receiver (neverBeaten).alive, 1) << "judged by its process alone";
    EXPECT_EQ (receiver (deadProcess).alive, 0);
    EXPECT_EQ (log.count ("SessionRegistry cleanupDead reaped receiver slot=" + juce::String (reaped) + " uuid=stale-uuid-1111"), 1);
    EXPECT_EQ (log.count ("SessionRegistry cleanupDead reaped receiver slot=" + juce::String (deadProcess) + " uuid=dead-uuid"), 1);

    auto& s = receiver (reaped);
    EXPECT_EQ (s.alive, 0);
    EXPECT_EQ (s.heartbeatMs, 0);
    EXPECT_EQ (s.pid, 0);
    EXPECT_EQ (s.assignedRow, -1);
    // The epoch is raised, not reset, so anyone still holding the old one can notice that the slot
    // has changed hands.
    EXPECT_EQ (s.epoch, epochBefore + 1);
    EXPECT_EQ (juce::String (s.uuid), "");
    EXPECT_EQ (s.snapshotState, 2u);
    EXPECT_EQ (s.stagedGeneration, 0);
    // A reaped slot goes back to its defaults and not to zero bytes: launch mode 3, speed 1.0,
    // library id -1, loop on and a region that ends at 1.0.
    EXPECT_EQ (s.launchMode, 3);
    EXPECT_EQ (s.speed, 1.0);
    EXPECT_EQ (s.libraryId, -1);
    EXPECT_EQ (s.loop, 1);
    EXPECT_EQ (s.regionEnd, 1.0);
    // The snapshots have defaults other than zero as well, so clearing the slot's memory with
    // zeros would fail here.
    EXPECT_EQ (s.snapshots[1].midiChannel, 1);
    EXPECT_EQ (s.snapshots[1].notes[4095].pitch, 60);

    EXPECT_EQ (img().header.liveReceiverCount, 2u);
    // Two slots were reaped in this pass, yet the sequence rises by one for the whole clean-up.
    EXPECT_EQ (img().header.changeSequence, sequenceBefore + 1);

    // Nothing to do: no bump.
    registry.cleanupDead();
    EXPECT_EQ (img().header.changeSequence, sequenceBefore + 1);
}

TEST_F (SlotsFixture, ADeadOrReusedRadudeIsReapedAndItsReceiversUnboundButAnOldHeartbeatAloneIsNot)
{
    const auto alive = registry.claimMasterSlot ("aliveKey", "aliveToken");
    const auto gone = registry.claimMasterSlot ("goneKey", "goneToken");
    const auto reused = registry.claimMasterSlot ("reusedKey", "reusedToken");
    ASSERT_TRUE (registry.claimMaintenanceOwnership ("goneToken"));

    const int boundToGone = boundReceiver ("rx-gone", "goneKey", 2);
    const int boundToReused = boundReceiver ("rx-reused", "reusedKey", 1);
    const int boundToAlive = boundReceiver ("rx-alive", "aliveKey", 3);
    // Read after the bind, which raises the epoch, so the check at the end sees the unbinding
    // alone.
    const auto epochGone = receiver (boundToGone).epoch;

    shared::store (master (gone.slot).pid, endedPid());
    // The pid stays valid and the start time alone is wrong, which is how a reused pid looks.
    shared::store (master (reused.slot).processCreationTime, master (reused.slot).processCreationTime + 7);
    // Unlike a Receiver, a Radude has no heartbeat limit: aliveKey has been silent for three hours
    // and survives because its process still runs.
    clock.advance (3 * 3600 * 1000);                               // hours without a Radude heartbeat
    // Without new heartbeats the three Receivers would be past their own ten seconds and be
    // reaped, instead of merely unbound.
    shared::store (receiver (boundToGone).heartbeatMs, clock.now());  // the Receivers themselves are fine
    shared::store (receiver (boundToReused).heartbeatMs, clock.now());
    shared::store (receiver (boundToAlive).heartbeatMs, clock.now());

    registry.cleanupDead();

    EXPECT_EQ (master (alive.slot).alive, 1);
    EXPECT_EQ (master (gone.slot).alive, 0);
    EXPECT_EQ (master (reused.slot).alive, 0);
    EXPECT_EQ (juce::String (master (gone.slot).sessionKey), "");
    // goneToken held the maintenance role, and reaping its slot also clears that field, so another
    // instance finds it free.
    EXPECT_EQ (juce::String (img().maintenanceOwner), "");

    for (int slot : { boundToGone, boundToReused })
    {
        EXPECT_EQ (receiver (slot).alive, 1);
        EXPECT_EQ (boundKeyOf (slot), "");
        EXPECT_EQ (receiver (slot).assignedRow, -1);
        EXPECT_TRUE (juce::String (receiver (slot).uuid).startsWith ("rx-")) << "the Receiver keeps its identity";
        EXPECT_EQ (juce::String (receiver (slot).displayName), "Receiver");
    }
    // Unbinding counts as a change of the slot like binding does, so the epoch goes up by one.
    EXPECT_EQ (receiver (boundToGone).epoch, epochGone + 1);
    EXPECT_EQ (boundKeyOf (boundToAlive), "aliveKey");
    EXPECT_EQ (receiver (boundToAlive).assignedRow, 3);
}

TEST_F (SlotsFixture, ABindingToAKeyNoLiveRadudeHoldsIsDropped)
{
    registry.claimMasterSlot ("key", "token");
    const int slot = boundReceiver ("rx", "key");
    // The Radude leaves in the regular way, so cleanupDead has no dead Radude to reap. It must
    // look at the bindings themselves to find this one.
    registry.releaseMasterSlot (0, "token");
    // Stored after the release. When the read counter has caught up to 17 below, it is the
    // clean-up that dropped the binding and not the release.
    shared::store (receiver (slot).liveRing.writeCounter, 17u);

    registry.cleanupDead();
    EXPECT_EQ (boundKeyOf (slot), "");
    EXPECT_EQ (receiver (slot).liveRing.readCounter, 17u) << "unbinding discards unread live events";
}

TEST_F (SlotsFixture, BindingNeedsAnUnboundFreshReceiverOfTheRightIdentity)
{
    const int slot = claimReceiverSlot (registry, "uuid", "instance", ownPid(), clock.now());
    // One millisecond over the limit; the slot is still alive in the file because no clean-up has
    // run.
    const int stale = claimReceiverSlot (registry, "old", "instance", ownPid(), clock.now() - 10'001);

    // One refused call per row. The free-slot row passes empty strings on purpose: a cleared slot
    // holds an empty uuid and instance, and equality there must not count as a match.
    struct Refusal
    {
        int slot;
        const char *uuid, *instance, *key;
    };
    const Refusal refusals[] = {
        { slot, "other", "instance", "key" },
        { slot, "uuid", "other", "key" },
        { slot, "uuid", "instance", "" },
        { stale, "old", "instance", "key" },
        { 128, "uuid", "instance", "key" },
        { 5, "", "", "key" },   // a free slot
    };
    for (const auto& r : refusals)
        EXPECT_FALSE (registry.bindReceiver (r.slot, r.uuid, r.instance, r.key, 0)) << r.slot << " " << r.uuid << " " << r.instance;

    const auto epoch = receiver (slot).epoch;
    // Left-overs in the ring from before the bind. The read counter must jump to 9, so that the
    // new Radude's Receiver does not play events meant for an earlier one.
    shared::store (receiver (slot).liveRing.writeCounter, 9u);
    shared::store (receiver (slot).liveRing.overflowFlag, 1u);
    shared::store (receiver (slot).liveRing.streamGeneration, 44u);
    ASSERT_TRUE (registry.bindReceiver (slot, "uuid", "instance", "key", 2));
    EXPECT_EQ (boundKeyOf (slot), "key");
    EXPECT_EQ (receiver (slot).assignedRow, 2);
    EXPECT_EQ (receiver (slot).epoch, epoch + 1);
    EXPECT_EQ (receiver (slot).liveRing.readCounter, 9u);
    EXPECT_EQ (receiver (slot).liveRing.overflowFlag, 0u);
    EXPECT_EQ (receiver (slot).liveRing.streamGeneration, 0u);

    // A bound Receiver is not moved to another key by a second bind, even with the right identity;
    // the binding has to be dropped first.
    EXPECT_FALSE (registry.bindReceiver (slot, "uuid", "instance", "another", 0)) << "already bound";
}

TEST_F (SlotsFixture, FindingAndListingReceiversOfARadude)
{
    const int a = boundReceiver ("uuid-a", "key");
    const int b = boundReceiver ("uuid-b", "key");
    boundReceiver ("uuid-c", "otherKey");

    EXPECT_EQ (registry.findBoundReceiverSlot ("uuid-b", "key"), b);
    // The uuid exists, but under another key, and both must match.
    EXPECT_EQ (registry.findBoundReceiverSlot ("uuid-b", "otherKey"), -1);

    SessionRegistry::ReceiverLookup found;
    ASSERT_TRUE (registry.findReceiverForMaster ("key", "uuid-a", found));
    EXPECT_EQ (found.slot, a);
    EXPECT_EQ (found.epoch, receiver (a).epoch);
    EXPECT_EQ (found.uuid, "uuid-a");
    EXPECT_EQ (found.displayName, "Receiver");
    EXPECT_FALSE (registry.findReceiverForMaster ("key", "", found));
    // A failed lookup resets the result to slot -1, so the slot found just before cannot be used
    // by mistake.
    EXPECT_EQ (found.slot, -1);

    auto listed = registry.listBoundReceivers ("key");
    // An ASSERT, since the next checks index into the list.
    ASSERT_EQ (listed.size(), 2u);
    EXPECT_EQ (listed[0].slot, a);
    EXPECT_EQ (listed[1].uuid, "uuid-b");

    // A stale first match hides a later live one with the same identity, and
    // stale slots are not listed.
    // (A claim never makes such a twin; write one into the file directly.)
    const int duplicate = boundReceiver ("uuid-a-twin", "key");
    // The search goes upwards through the slots, so the twin must sit behind the first for the
    // first to hide it.
    ASSERT_GT (duplicate, a);
    SessionRegistry::writeFixedString (receiver (duplicate).uuid, 40, "uuid-a");
    shared::store (receiver (a).heartbeatMs, clock.now() - 20'000);
    EXPECT_FALSE (registry.findReceiverForMaster ("key", "uuid-a", found));
    EXPECT_EQ (registry.findBoundReceiverSlot ("uuid-a", "key"), a) << "no liveness test here";
    listed = registry.listBoundReceivers ("key");
    // Still two entries, but different ones: the stale slot has dropped out and the twin has
    // joined.
    ASSERT_EQ (listed.size(), 2u);
    EXPECT_EQ (listed[0].slot, b);
    EXPECT_EQ (listed[1].slot, duplicate);

    SessionRegistry::ReceiverInfo info;
    ASSERT_TRUE (registry.getReceiverInfo (b, info));
    EXPECT_EQ (info.uuid, "uuid-b");
    EXPECT_EQ (info.boundSessionKey, "key");
    EXPECT_EQ (info.instanceId, "uuid-b-instance");
    EXPECT_EQ (info.assignedRow, 0);
    EXPECT_EQ (info.pid, ownPid());
    EXPECT_FALSE (registry.getReceiverInfo (100, info));
}

TEST_F (SlotsFixture, TheDumpDescribesEachAliveReceiverSlot)
{
    EXPECT_EQ (registry.describeSlots ("key"), "none");

    const int mine = boundReceiver ("0123456789abcdef", "key");
    // Heartbeat 0 makes the dump print an age of -1, and with no binding to "key" the slot shows
    // mine=0.
    const int other = claimReceiverSlot (registry, "fedcba9876543210", "x", ownPid(), 0, "Bass \"B\"");
    clock.advance (250);

    // The uuid is cut to its first eight characters, and quotes inside a name are written as they
    // are. Anything that parses this text must not take the second quote for the end of the name.
    const auto expected = "[slot=" + juce::String (mine) + " uuid=01234567 name=\"Receiver\" mine=1 pid=" + juce::String (ownPid())
                          + " hbAgeMs=250 alive=1] [slot=" + juce::String (other) + " uuid=fedcba98 name=\"Bass \"B\"\" mine=0 pid="
                          + juce::String (ownPid()) + " hbAgeMs=-1 alive=1]";
    EXPECT_EQ (registry.describeSlots ("key"), expected);

    // 250 and 10'000 ms make 10'250, which is over the limit. The dump then says alive=0 although
    // the slot is still occupied, because no clean-up has run.
    clock.advance (10'000);
    EXPECT_TRUE (registry.describeSlots ("key").contains ("hbAgeMs=10250 alive=0"));
}

TEST_F (SlotsFixture, BumpSequenceRecountsAliveReceivers)
{
    const auto before = img().header.changeSequence;
    const int slot = claimReceiverSlot (registry, "u1", "i1", ownPid(), 0);
    claimReceiverSlot (registry, "u2", "i2", ownPid(), 0);
    EXPECT_EQ (img().header.liveReceiverCount, 2u);
    releaseReceiverSlot (registry, slot, "u1");
    EXPECT_EQ (img().header.liveReceiverCount, 1u);
    // Two claims and one release, each raising the sequence by one, while the count of Receivers
    // goes to 2 and back to 1.
    EXPECT_EQ (img().header.changeSequence, before + 3);
}
} // namespace session_registry_slots_test
