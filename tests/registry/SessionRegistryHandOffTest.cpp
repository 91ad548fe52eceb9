/*
 * Checks how a bound Receiver slot hands over row snapshots, local commands and live events
 * through the registry's image. The fixture claims a Radude slot and a Receiver slot and binds
 * them, and each test starts from that state. Calls go through the registry, while many results
 * are read straight from the image, which shows what was really stored. Snapshots pass through
 * indexed buffers, commands through the staged, loaded and active generations, and live events
 * through a ring with an overflow flag.
 */
#include "RegistryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace corvane::test::registry;

namespace
{
struct HandOffFixture : ::testing::Test
{
    void SetUp() override
    {
        // The binding needs both claims first. A fatal failure in SetUp keeps the test body from
        // running with slot still at -1.
        ASSERT_EQ (registry.claimMasterSlot ("key", "token").status, SessionRegistry::claimedFreeSlot);
        slot = claimReceiverSlot (registry, "rx", "rx-instance", ownPid(), 0);
        ASSERT_TRUE (registry.bindReceiver (slot, "rx", "rx-instance", "key", 1));
        // Read after binding, so it is the epoch current for the bound slot; staging, activation
        // and live pushes are refused when given another.
        epoch = registry.getSlotEpochRealTime (slot);
    }

    ReceiverSlotImage& receiver() { return registry.image()->receivers[slot]; }

    std::unique_ptr<RowSnapshot> snapshotWithSerial (uint64_t serial)
    {
        auto s = std::make_unique<RowSnapshot>();
        s->resetToEmpty();
        s->serial = serial;
        return s;
    }

    // Members are initialised in declaration order and registry is built from file, so file must
    // stay above it.
    juce::File file = freshRegistryFile();
    SessionRegistry registry { file, {} };
    int slot = -1;
    int epoch = 0;
};
} // namespace

TEST_F (HandOffFixture, PublishedSnapshotsReachTheReaderSanitisedAndWithReservedBytesZero)
{
    auto s = snapshotWithSerial (11);
    s->midiChannel = 0;
    s->gmProgram = 200;
    // The two counts part ways: noteCount is cut to 4096, while sourceNoteCount stays 5000, so a
    // reader can still tell that notes were left out.
    s->noteCount = 5000;
    s->sourceNoteCount = 5000;
    s->tempo = std::numeric_limits<double>::quiet_NaN();
    s->notes[0].velocity = 0;
    const int32_t pitchOffset = 12;
    // A non-zero value goes in here, since otherwise the zero check on the image below would prove
    // nothing.
    std::memcpy (s->reserved40, &pitchOffset, sizeof (pitchOffset));

    int writer = 0;
    ASSERT_TRUE (registry.publishRowSnapshot (slot, "rx", "key", 1, writer, *s));

    auto out = std::make_unique<RowSnapshot>();
    int reader = 1;
    ASSERT_TRUE (registry.readRowSnapshotRealTime (slot, reader, *out));
    EXPECT_EQ (out->serial, 11u);
    EXPECT_EQ (out->midiChannel, 1);
    EXPECT_EQ (out->gmProgram, 127);
    EXPECT_EQ (out->noteCount, 4096);
    EXPECT_EQ (out->sourceNoteCount, 5000);
    EXPECT_EQ (out->tempo, 0.0);
    EXPECT_EQ (out->notes[0].velocity, 1);
    // The read call updates reader to the buffer it took, so this looks at the published copy and
    // not at buffer 1.
    for (auto b : receiver().snapshots[reader].reserved40)
        EXPECT_EQ (b, 0) << "the registry image keeps offset 40 zero";
    EXPECT_FALSE (registry.readRowSnapshotRealTime (slot, reader, *out)) << "taken once";
}

TEST_F (HandOffFixture, ThreePublicationsWithoutAReaderLeaveTheLastOneFreshAndTheReadersBufferUntouched)
{
    int writer = 0;
    int lastWritten = -1;
    for (uint64_t serial = 1; serial <= 3; ++serial)
    {
        lastWritten = writer;
        ASSERT_TRUE (registry.publishRowSnapshot (slot, "rx", "key", 1, writer, *snapshotWithSerial (serial)));
    }
    // The low bits name the buffer written last and bit 4 marks it as not yet read: a last write
    // to buffer 0 gives 4, to buffer 2 gives 6.
    EXPECT_EQ (receiver().snapshotState, static_cast<uint32_t> (lastWritten) | 4u);
    EXPECT_EQ (receiver().snapshots[1].serial, 0u) << "buffer 1 belongs to the reader after a reset";

    auto out = std::make_unique<RowSnapshot>();
    int reader = 1;
    ASSERT_TRUE (registry.readRowSnapshotRealTime (slot, reader, *out));
    EXPECT_EQ (out->serial, 3u);
}

TEST_F (HandOffFixture, PublicationIsRefusedUnlessTheSlotIsBoundToThisRadudeOnThisRow)
{
    auto s = snapshotWithSerial (5);
    int writer = 0;
    // Each refused call differs from the fixture's binding in one argument: row, key, uuid, then
    // slot.
    EXPECT_FALSE (registry.publishRowSnapshot (slot, "rx", "key", 0, writer, *s));
    EXPECT_FALSE (registry.publishRowSnapshot (slot, "rx", "other", 1, writer, *s));
    EXPECT_FALSE (registry.publishRowSnapshot (slot, "other", "key", 1, writer, *s));
    EXPECT_FALSE (registry.publishRowSnapshot (-1, "rx", "key", 1, writer, *s));
    // Still the state after a reset: index 2 without the fresh bit 4, so no refused call published
    // anything.
    EXPECT_EQ (receiver().snapshotState, 2u);

    int badIndex = 3;
    EXPECT_FALSE (registry.writeRowSnapshot (slot, badIndex, *s));

    // Once the slot moves to row 0, the publication refused at the start for that row is accepted.
    ASSERT_TRUE (registry.setReceiverRow (slot, "rx", "key", 0));
    EXPECT_FALSE (registry.setReceiverRow (slot, "rx", "other", 2));
    EXPECT_EQ (receiver().assignedRow, 0);
    EXPECT_TRUE (registry.publishRowSnapshot (slot, "rx", "key", 0, writer, *s));
}

TEST_F (HandOffFixture, StagingCopiesTheCommandWithClampsAndRestartsTheHandshake)
{
    LocalCommand command;
    command.kind = LocalCommand::loadAndPlay;
    command.launchMode = LocalCommand::Bar;
    // Longer than the 512-character field: 511 characters are kept, which leaves room for the
    // terminator.
    command.clipPath = juce::String::repeatedString ("p", 600);
    command.libraryId = 77;
    command.speed = 0.1;
    command.loop = 0;
    command.loopRegionEnabled = 1;
    command.regionStart = -0.2;
    command.regionEnd = 1.5;
    command.clipFlagA = 1;

    // Both start at a non-zero value so that the zeros expected later can only come from staging.
    // Without that reset, an old acknowledgement could pass for one of the new command.
    shared::store (receiver().loadedGeneration, juce::int64 { 3 });
    shared::store (receiver().activeGeneration, juce::int64 { 3 });
    EXPECT_EQ (registry.stageLocalCommand (slot, epoch, "rx", "key", 9, command), 9);

    auto& s = receiver();
    EXPECT_EQ (s.commandKind, 1);
    EXPECT_EQ (s.launchMode, 2);
    EXPECT_EQ (SessionRegistry::readFixedString (s.clipPath, 512).length(), 511);
    EXPECT_EQ (s.libraryId, 77);
    EXPECT_EQ (s.speed, 0.25);
    EXPECT_EQ (s.loop, 0);
    EXPECT_EQ (s.loopRegionEnabled, 1);
    EXPECT_EQ (s.regionStart, 0.0);
    EXPECT_EQ (s.regionEnd, 1.0);
    EXPECT_EQ (s.clipFlagA, 1);
    EXPECT_EQ (s.clipFlagB, 0);
    const auto generations = registry.getCommandGenerationsRealTime (slot);
    EXPECT_EQ (generations.staged, 9);
    EXPECT_EQ (generations.loaded, 0);
    EXPECT_EQ (generations.active, 0);

    struct SpeedCase
    {
        double given, stored;
    };
    // Speeds are limited to 0.25 to 4.0, so 9.0 becomes 4.0 and 2.5 is kept; NaN, which has no
    // place in a range, becomes 1.0. Staging generation 10 again is accepted each time.
    for (auto c : { SpeedCase { 9.0, 4.0 }, SpeedCase { 2.5, 2.5 }, SpeedCase { std::nan (""), 1.0 } })
    {
        command.speed = c.given;
        ASSERT_EQ (registry.stageLocalCommand (slot, epoch, "rx", "key", 10, command), 10);
        EXPECT_EQ (s.speed, c.stored) << c.given;
    }
}

TEST_F (HandOffFixture, StagingIsRefusedForGenerationZeroAStaleEpochOrAnotherRadude)
{
    LocalCommand command;
    command.kind = LocalCommand::stop;

    // Zero is the refusal result, so it cannot also serve as a generation.
    EXPECT_EQ (registry.stageLocalCommand (slot, epoch, "rx", "key", 0, command), 0);
    EXPECT_EQ (registry.stageLocalCommand (slot, epoch - 1, "rx", "key", 5, command), 0);
    EXPECT_EQ (registry.stageLocalCommand (slot, epoch, "rx", "other", 5, command), 0);
    EXPECT_EQ (registry.stageLocalCommand (slot, epoch, "", "key", 5, command), 0);
    EXPECT_EQ (receiver().stagedGeneration, 0);
    EXPECT_EQ (receiver().commandKind, 0);
}

TEST_F (HandOffFixture, ActivationNeedsTheReceiverToHaveLoadedTheStagedGeneration)
{
    ASSERT_EQ (registry.stageLocalCommand (slot, epoch, "rx", "key", 7, LocalCommand {}), 7);
    // An acknowledgement of generation 6 does not count for the staged 7, so activation must fail
    // and leave active at 0.
    shared::store (receiver().loadedGeneration, juce::int64 { 6 });
    EXPECT_FALSE (registry.activateLocalCommand (slot, epoch, "rx", "key", 7));
    EXPECT_EQ (receiver().activeGeneration, 0);

    shared::store (receiver().loadedGeneration, juce::int64 { 7 });   // the Receiver's acknowledgement
    EXPECT_FALSE (registry.activateLocalCommand (slot, epoch + 1, "rx", "key", 7));
    EXPECT_TRUE (registry.activateLocalCommand (slot, epoch, "rx", "key", 7));
    EXPECT_EQ (registry.getCommandGenerationsRealTime (slot).active, 7);
}

TEST_F (HandOffFixture, LiveEventsFlowOnlyToTheEpochTheyWereAddressedTo)
{
    LiveRingEntry events[257];
    for (int i = 0; i < 257; ++i)
        events[i] = { i, 3, { 0x90, 60, 100 } };

    // A wrong epoch gives -1, not a count. Nothing is queued by it, so the next push still finds
    // room for 256 events.
    EXPECT_EQ (registry.pushLiveEventsRealTime (slot, epoch + 1, events, 1), -1);
    EXPECT_EQ (registry.pushLiveEventsRealTime (slot, epoch, events, 257), 256);
    EXPECT_EQ (receiver().liveRing.overflowFlag, 1u) << "the 257th unread event is dropped";

    // Sized for a full ring, as the drain call is given no separate length. Draining also reports
    // the overflow and clears its flag.
    LiveRingEntry out[256];
    const auto drained = registry.drainLiveEventsRealTime (slot, out);
    EXPECT_TRUE (drained.overflowed);
    EXPECT_EQ (drained.numEvents, 256);
    EXPECT_EQ (receiver().liveRing.overflowFlag, 0u);
}
