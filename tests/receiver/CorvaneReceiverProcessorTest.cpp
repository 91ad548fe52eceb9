#include "ReceiverTestSupport.h"

#include "audition/AuditionClip.h"
#include "audition/AuditionClipFile.h"
#include "platform/NamedLock.h"
#include "receiver/ReceiverHeartbeatThread.h"
#include "support/LogCapture.h"
#include "support/PausedChildProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace corvane::test::receiver;
using corvane::registry::LiveRingEntry;

namespace receiver_processor_test
{
int panicCount (const CorvaneReceiverProcessor& rx) { return rx.getDiagnostics().read (ReceiverDiagnostics::panics); }
int panicMask (const CorvaneReceiverProcessor& rx) { return rx.getDiagnostics().lastPanicMask.load(); }

/** A prepared Receiver bound to a Radude; the bind's epoch change has been
    absorbed by one block. */
struct BoundReceiver : ::testing::Test
{
    void SetUp() override
    {
        rx = preparedReceiver();
        ASSERT_GE (rx->getSlot(), 0);
        ASSERT_TRUE (radude.bind (*rx));
        runBlock (*rx, 512);
        ASSERT_EQ (panicMask (*rx), CorvaneReceiverProcessor::panicEpochChanged) << "a new epoch silences everything";
        panicsBefore = panicCount (*rx);
    }

    std::unique_ptr<CorvaneReceiverProcessor> rx;
    RadudeSide radude;
    int panicsBefore = 0;
};

TEST_F (BoundReceiver, RingEventsLandInTheBlockWithTheirOffsetsClamped)
{
    struct Case
    {
        int offset;
        int blockSize;
        int expectedSample;
    };
    const Case cases[] = { { -5, 512, 0 }, { 10'000, 512, 511 }, { 100, 512, 100 }, { 7, 1, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.offset) + " in " + juce::String (c.blockSize));
        const int notesBefore = rx->getNotesEmitted();
        ASSERT_EQ (radude.push ({ RadudeSide::noteOn (60, c.offset, 2, 90) }), 1);
        std::vector<int> samples;
        const auto out = messagesOf (runBlock (*rx, c.blockSize), &samples);
        ASSERT_EQ (out.size(), 1u);
        EXPECT_TRUE (out[0].isNoteOn());
        EXPECT_EQ (out[0].getChannel(), 2);
        EXPECT_EQ (samples[0], c.expectedSample);
        EXPECT_EQ (rx->getNotesEmitted(), notesBefore + 1);
        EXPECT_EQ (rx->getLastVelocity(), 90);
    }
    EXPECT_EQ (panicCount (*rx), panicsBefore);
}

TEST_F (BoundReceiver, ABacklogOfMoreThan128EntriesGivesOnlyThePanic)
{
    ASSERT_EQ (radude.push ({ RadudeSide::noteOn (64) }), 1);
    runBlock (*rx, 512);   // note 64 is held now

    std::vector<LiveRingEntry> batch;
    for (int i = 0; i < 129; ++i)
        batch.push_back (RadudeSide::noteOn (30 + i % 50, i));
    ASSERT_EQ (radude.push (batch), 129);

    const auto out = messagesOf (runBlock (*rx, 512));
    EXPECT_EQ (panicCount (*rx), panicsBefore + 1);
    EXPECT_EQ (panicMask (*rx), CorvaneReceiverProcessor::panicBacklog);
    ASSERT_EQ (out.size(), 16u * 3u + 1u) << "three controllers per channel and the held note's end";
    for (const auto& m : out)
        EXPECT_FALSE (m.isNoteOn()) << m.getDescription();
    EXPECT_TRUE (out[3].isNoteOff());
    EXPECT_EQ (out[3].getNoteNumber(), 64);

    // Everything drained was dropped: the next block is empty.
    EXPECT_TRUE (runBlock (*rx, 512).isEmpty());
    EXPECT_EQ (panicCount (*rx), panicsBefore + 1);
}

TEST_F (BoundReceiver, HeldNotesOfASilentRadudeEndAfterTwoTenthsOfASecond)
{
    ASSERT_EQ (radude.push ({ RadudeSide::noteOn (60) }), 1);
    runBlock (*rx, 480);

    // While the Radude keeps streaming (empty blocks still advance its stream
    // generation) nothing fires, however long the silence.
    for (int i = 0; i < 40; ++i)
    {
        radude.push ({});
        runBlock (*rx, 480);
    }
    EXPECT_EQ (panicCount (*rx), panicsBefore);

    // Silent Radude at 48 kHz: 9,600 samples = 20 blocks of 480 after the
    // last generation change.
    for (int block = 1; block <= 19; ++block)
        runBlock (*rx, 480);
    EXPECT_EQ (panicCount (*rx), panicsBefore) << "19 blocks is 9,120 samples";
    const auto out = messagesOf (runBlock (*rx, 480));
    EXPECT_EQ (panicCount (*rx), panicsBefore + 1);
    EXPECT_EQ (panicMask (*rx), CorvaneReceiverProcessor::panicSilentRadude);
    ASSERT_EQ (out.size(), 49u);
    EXPECT_TRUE (out[3].isNoteOff());

    for (int block = 0; block < 30; ++block)
        runBlock (*rx, 480);
    EXPECT_EQ (panicCount (*rx), panicsBefore + 1) << "nothing is held any more";
}

TEST_F (BoundReceiver, AnOverflowedRingDropsItsBatch)
{
    std::vector<LiveRingEntry> many (300, RadudeSide::noteOn (50));
    EXPECT_EQ (radude.push (many), 256);

    const auto out = messagesOf (runBlock (*rx, 512));
    EXPECT_EQ (panicMask (*rx), CorvaneReceiverProcessor::panicRingOverflow | CorvaneReceiverProcessor::panicBacklog);
    EXPECT_EQ (out.size(), 48u);
}

// The host runs the Radude and the Receiver once per audio cycle each, in an
// order that changes from cycle to cycle. The Radude stamps each push with
// the start of its block; the Receiver plays every stamped event one cycle
// after it was written, so where the Radude wrote a note its length, on the
// Receiver's output it has the same length.
namespace live_timing
{
std::atomic<uint64_t> now { 0 };
uint64_t clock() noexcept { return now.load(); }
} // namespace live_timing

TEST_F (BoundReceiver, EveryStampedEventPlaysOneCycleAfterItWasWrittenWhicheverPluginRanFirst)
{
    constexpr int block = 512;                  // 10,667 us at 48 kHz
    constexpr uint64_t cycleMicros = 10667;
    rx->setStampClock (&live_timing::clock);

    // What the Radude writes in each cycle, and whether it runs before the
    // Receiver in that cycle. A note that starts in a cycle where the Radude
    // runs first and ends in one where it runs second (or the other way
    // round) would gain or lose a block if events played as they came.
    struct Written
    {
        int cycle;
        bool radudeFirst;
        LiveRingEntry event;
    };
    const std::vector<Written> written = {
        { 2, true, RadudeSide::noteOn (60, 100) },   { 9, false, { 100, 3, { 0x80, 60, 0 } } },
        { 11, false, RadudeSide::noteOn (62, 7) },   { 17, true, { 7, 3, { 0x80, 62, 0 } } },
        { 19, true, RadudeSide::noteOn (64, 300) },  { 23, true, { 40, 3, { 0x80, 64, 0 } } },
        { 25, false, RadudeSide::noteOn (65, 0) },   { 30, false, { 511, 3, { 0x80, 65, 0 } } },
    };
    auto radudeRunsFirstIn = [&written] (int cycle)
    {
        for (const auto& w : written)
            if (w.cycle == cycle)
                return w.radudeFirst;
        return (cycle % 3) == 0;   // cycles without events vary as well
    };

    std::vector<std::pair<juce::int64, juce::MidiMessage>> heard;   // sample since cycle 0, message
    for (int cycle = 0; cycle < 34; ++cycle)
    {
        const uint64_t cycleStart = 5'000'000 + (uint64_t) cycle * cycleMicros;
        auto radudeBlock = [&] (uint64_t startedAt)
        {
            std::vector<LiveRingEntry> events;
            for (const auto& w : written)
                if (w.cycle == cycle)
                    events.push_back (w.event);
            radude.push (events, startedAt);
        };
        auto receiverBlock = [&] (uint64_t startedAt)
        {
            live_timing::now = startedAt;
            std::vector<int> samples;
            const auto out = messagesOf (runBlock (*rx, block), &samples);
            for (size_t i = 0; i < out.size(); ++i)
                heard.push_back ({ (juce::int64) cycle * block + samples[i], out[i] });
        };
        // Each begins its block a little after the cycle starts, the one the
        // host calls second a little later.
        if (radudeRunsFirstIn (cycle))
        {
            radudeBlock (cycleStart + 40);
            receiverBlock (cycleStart + 310);
        }
        else
        {
            receiverBlock (cycleStart + 25);
            radudeBlock (cycleStart + 450);
        }
    }

    ASSERT_EQ (heard.size(), written.size());
    for (size_t i = 0; i < written.size(); ++i)
    {
        const auto& w = written[i];
        const auto wanted = (juce::int64) (w.cycle + 1) * block + w.event.sampleOffset;
        EXPECT_EQ (heard[i].first, wanted) << heard[i].second.getDescription() << " written in cycle " << w.cycle;
        EXPECT_EQ (heard[i].second.getNoteNumber(), w.event.bytes[1]);
    }
    EXPECT_EQ (panicCount (*rx), panicsBefore);
}

TEST_F (BoundReceiver, UnstampedEventsPlayAsTheyComeAndWaitingOnesGoWithARebind)
{
    rx->setStampClock (&live_timing::clock);
    live_timing::now = 9'000'000;

    // A Radude that stamps nothing: the event plays in the block that drains it.
    ASSERT_EQ (radude.push ({ RadudeSide::noteOn (70, 5) }), 1);
    const auto unstamped = messagesOf (runBlock (*rx, 512));
    ASSERT_EQ (unstamped.size(), 1u);
    EXPECT_TRUE (unstamped[0].isNoteOn());

    // This cycle's event waits for the next block; a re-bind in between
    // drops it with everything else, so it never sounds after the panic.
    ASSERT_EQ (radude.push ({ RadudeSide::noteOn (71, 5) }, live_timing::now.load() - 100), 1);
    const auto waiting = messagesOf (runBlock (*rx, 512));
    EXPECT_TRUE (waiting.empty());
    radude.registry.releaseMasterSlot (radude.masterSlot, "token-" + radude.key);
    radude.registry.cleanupDead();   // its Receiver is unbound: a new epoch
    ASSERT_TRUE (radude.bind (*rx));
    live_timing::now = live_timing::now.load() + 10667;
    for (const auto& m : messagesOf (runBlock (*rx, 512)))
        EXPECT_FALSE (m.isNoteOn() && m.getNoteNumber() == 71) << "a dropped event came back";
    EXPECT_EQ (panicMask (*rx), CorvaneReceiverProcessor::panicEpochChanged);
}

//==============================================================================
// Clip commands.

struct ClipHandOff : BoundReceiver
{
    juce::File writeClip (const juce::File& file)
    {
        AuditionClip clip;
        clip.lengthBeats = 4.0;
        clip.events.push_back ({ 0.0, juce::MidiMessage::noteOn (3, 67, (juce::uint8) 99) });
        clip.events.push_back ({ 1.0, juce::MidiMessage::noteOff (3, 67, (juce::uint8) 0) });
        EXPECT_TRUE (clip.writeToFile (file));
        return file;
    }

    juce::int64 stage (const juce::File& file, juce::int64 generation, int launchMode = LocalCommand::Bar)
    {
        LocalCommand command;
        command.kind = LocalCommand::loadAndPlay;
        command.launchMode = launchMode;
        command.clipPath = file.getFullPathName();
        command.libraryId = 7;
        return radude.registry.stageLocalCommand (radude.slot, radude.epoch, rx->getUuid(), radude.key, generation, command);
    }

    bool waitForAcknowledgement (juce::int64 generation, int timeoutMs = 2000)
    {
        for (int waited = 0; waited < timeoutMs; waited += 10)
        {
            if (radude.registry.getCommandGenerationsRealTime (radude.slot).loaded == generation)
                return true;
            juce::Thread::sleep (10);
        }
        return false;
    }
};

TEST_F (ClipHandOff, AStagedClipIsLoadedAcknowledgedAndPlaysOnlyOnceActivated)
{
    FakePlayHead head;
    head.set (true, 8.0);
    rx->setPlayHead (&head);

    const auto file = writeClip (CorvaneReceiverProcessor::clipFolder().getChildFile (auditionClipFileName (0x2a)));
    const auto passesBeforeStaging = rx->getHeartbeatPasses();
    ASSERT_EQ (stage (file, 0x2a), 0x2a);

    ASSERT_TRUE (waitForAcknowledgement (0x2a));
    // The pass running while the clip was staged may have polled before it;
    // the next one (every 50 ms) loads it.
    EXPECT_LE (rx->getPassOfLatestLoad() - passesBeforeStaging, 2) << "loaded by the first poll after staging";
    EXPECT_EQ (rx->getLoadedGeneration(), 0x2a);

    // A bar clip plays from the next bar once active; 512 samples at 48 kHz
    // and 120 bpm are 0.02133 quarter notes.
    const double blockQuarters = 512.0 / 48000.0 * 2.0;
    double ppq = 8.0;
    auto playFor = [&] (int blocks)
    {
        bool heard = false;
        for (int block = 0; block < blocks; ++block, ppq += blockQuarters)
        {
            head.set (true, ppq);
            for (const auto& m : messagesOf (runBlock (*rx, 512)))
                heard = heard || (m.isNoteOn() && m.getNoteNumber() == 67 && m.getChannel() == 3);
        }
        return heard;
    };

    // Loaded but not active: two bars pass in silence.
    EXPECT_FALSE (playFor (400));

    ASSERT_TRUE (radude.registry.activateLocalCommand (radude.slot, radude.epoch, rx->getUuid(), radude.key, 0x2a));
    EXPECT_TRUE (playFor (400));
    rx->setPlayHead (nullptr);
}

TEST_F (BoundReceiver, ABoundReceiverPollsEveryFiftyMillisecondsAndCountsItsPasses)
{
    // A pass of its own beside the running thread: nothing is staged, so it
    // only beats and polls.
    ReceiverHeartbeatThread probe (*rx->getRegistry(), *rx, std::make_shared<std::atomic<bool>> (false));
    const auto passes = rx->getHeartbeatPasses();
    EXPECT_EQ (probe.runOnePass(), 50);
    EXPECT_GE (rx->getHeartbeatPasses(), passes + 1);
}

TEST_F (ClipHandOff, AClipOutsideTheRuntimeFolderIsNeitherReadNorAcknowledgedAndItsFailureIsLoggedOnce)
{
    CorvaneLog::ensureLogger();   // its first use would replace the capture
    corvane::test::ScopedLogCapture log;
    const auto outside = writeClip (juce::File::getSpecialLocation (juce::File::tempDirectory)
                                        .getNonexistentChildFile ("audition-follow-", ".cvac"));
    // Also a link inside the folder that points outside it.
    ASSERT_TRUE (CorvaneReceiverProcessor::clipFolder().createDirectory());
    const auto link = CorvaneReceiverProcessor::clipFolder().getChildFile ("audition-follow-99.cvac");
    ASSERT_TRUE (outside.createSymbolicLink (link, true));

    ASSERT_EQ (stage (outside, 0x98), 0x98);
    EXPECT_FALSE (waitForAcknowledgement (0x98, 600));
    ASSERT_EQ (stage (link, 0x99), 0x99);
    EXPECT_FALSE (waitForAcknowledgement (0x99, 600));
    EXPECT_EQ (rx->getLoadedGeneration(), 0);

    // Retried every pass (about 12 passes per generation here), logged once each.
    EXPECT_EQ (log.count ("[REC-DIAG][LOCAL-RX] loadFailed commandGen=152 file=" + outside.getFileName()), 1);
    EXPECT_EQ (log.count ("[REC-DIAG][LOCAL-RX] loadFailed commandGen=153 file=audition-follow-99.cvac"), 1);
    link.deleteFile();
    outside.deleteFile();
}

TEST_F (ClipHandOff, AStopCommandIsAcknowledgedWithoutAFile)
{
    LocalCommand stop;
    stop.kind = LocalCommand::stop;
    ASSERT_EQ (radude.registry.stageLocalCommand (radude.slot, radude.epoch, rx->getUuid(), radude.key, 500, stop), 500);
    EXPECT_TRUE (waitForAcknowledgement (500));
    EXPECT_EQ (rx->getLoadedGeneration(), 500);
}

//==============================================================================
TEST (ReceiverProcessor, TheTwoBuildsDifferOnlyInNameAndMidiEffectFlag)
{
    CorvaneReceiverProcessor fx (CorvaneReceiverProcessor::Build::receiver);
    CorvaneReceiverProcessor instrument (CorvaneReceiverProcessor::Build::receiverInstrument);
    EXPECT_EQ (fx.getName(), "Corvane Receiver");
    EXPECT_EQ (instrument.getName(), "Corvane Receiver Instrument");
    EXPECT_TRUE (fx.isMidiEffect());
    EXPECT_FALSE (instrument.isMidiEffect());
    for (auto* p : { &fx, &instrument })
    {
        EXPECT_EQ (p->getBusCount (false), 1);
        EXPECT_EQ (p->getChannelCountOfBus (false, 0), 2);
        EXPECT_EQ (p->getBusCount (true), 0);
        EXPECT_EQ (p->getProgramName (0), p->getName());
        EXPECT_EQ (p->getUuid().length(), 32);
        EXPECT_TRUE (p->getUuid().containsOnly ("0123456789abcdef"));
    }
    EXPECT_NE (fx.getUuid(), instrument.getUuid());
}

TEST (ReceiverProcessor, DefaultNamesTakeTheLowestFreeNumberFromOne)
{
    // The names used when the registry cannot be asked.
    EXPECT_EQ (CorvaneReceiverProcessor::defaultDisplayName (-1), "Receiver");
    EXPECT_EQ (CorvaneReceiverProcessor::defaultDisplayName (0), "Receiver 1");
    EXPECT_EQ (CorvaneReceiverProcessor::defaultDisplayName (2), "Receiver 3");

    auto first = preparedReceiver();
    auto second = preparedReceiver();
    ASSERT_GE (first->getSlot(), 0);
    EXPECT_EQ (first->getDisplayName(), "Receiver 1");
    EXPECT_EQ (second->getDisplayName(), "Receiver 2");
    first->setDisplayName ("  Bass ");
    EXPECT_EQ (first->getDisplayName(), "  Bass ");
    EXPECT_FALSE (first->hasDefaultName());
    auto third = preparedReceiver();
    EXPECT_EQ (third->getDisplayName(), "Receiver 1") << "a name nobody carries any more is free";
    first->setDisplayName ("   ");
    EXPECT_EQ (first->getDisplayName(), "Receiver 3");
    EXPECT_TRUE (first->hasDefaultName());

    SessionRegistry other (SessionRegistry::defaultRegistryFile(), {});
    SessionRegistry::ReceiverInfo info;
    ASSERT_TRUE (other.getReceiverInfo (first->getSlot(), info));
    EXPECT_EQ (info.displayName, "Receiver 3") << "what the Radude lists";
}

TEST (ReceiverProcessor, ADefaultNameIsNumberedAgainWhenARadudeComesToOrLeavesItsProcess)
{
    // Another project (the test's parent stands in for its process) with a
    // Radude and its Receivers 1 and 2.
    namespace shared = corvane::registry::shared;
    const auto parent = static_cast<int32_t> (::getppid());
    SessionRegistry other (SessionRegistry::defaultRegistryFile(), {});
    for (const auto* uuid : { "theirs-1", "theirs-2" })
    {
        const auto claim = other.claimReceiverSlot ({}, uuid, {}, juce::String (uuid) + "-i");
        ASSERT_GE (claim.slot, 0);
        other.assignDefaultReceiverName (claim.slot, uuid, juce::String (uuid) + "-i", {});
        shared::exchange (other.image()->receivers[claim.slot].pid, parent);
    }
    const auto theirs = other.claimMasterSlot ("their-key", "their-token").slot;
    ASSERT_GE (theirs, 0);
    shared::exchange (other.image()->masters[theirs].pid, parent);
    shared::exchange (other.image()->masters[theirs].processCreationTime, uint64_t { 0 });

    // This process runs no Radude: that project's Radude may bind these.
    auto rx = preparedReceiver();
    auto named = preparedReceiver();
    named->setDisplayName ("Bass");
    EXPECT_EQ (rx->getDisplayName(), "Receiver 3") << "never a second Receiver 1 in the other Radude's list";

    auto beat = [] (CorvaneReceiverProcessor& r)
    {
        ReceiverHeartbeatThread probe (*r.getRegistry(), r, std::make_shared<std::atomic<bool>> (false));
        probe.runOnePass();
    };
    // This process's own Radude comes up: its Receivers are its own
    // project's, numbered among themselves.
    const auto mine = other.claimMasterSlot ("my-key", "my-token").slot;
    ASSERT_GE (mine, 0);
    beat (*rx);
    beat (*named);
    EXPECT_EQ (rx->getDisplayName(), "Receiver 1");
    EXPECT_EQ (named->getDisplayName(), "Bass") << "a name the user gave stays";
    SessionRegistry::ReceiverInfo info;
    ASSERT_TRUE (other.getReceiverInfo (rx->getSlot(), info));
    EXPECT_EQ (info.displayName, "Receiver 1") << "what the Radude lists";

    // It goes again: the other project's Radude may bind it once more.
    other.releaseMasterSlot (mine, "my-token");
    beat (*rx);
    EXPECT_EQ (rx->getDisplayName(), "Receiver 3");
    other.releaseMasterSlot (theirs, "their-token");
}

TEST (ReceiverProcessor, ALostSlotIsClaimedAgainByTheHeartbeatThread)
{
    CorvaneLog::ensureLogger();   // its first use would replace the capture
    corvane::test::ScopedLogCapture log;
    auto rx = preparedReceiver();
    const int first = rx->getSlot();
    ASSERT_GE (first, 0);
    ASSERT_TRUE (rx->isHeartbeatRunning());

    // Another handle releases it, as a reap does.
    SessionRegistry other (SessionRegistry::defaultRegistryFile(), {});
    other.releaseReceiverSlot (first, rx->getUuid());

    for (int waited = 0; waited < 3000 && ! log.contains ("CorvaneReceiverHB lost slot -> recovered"); waited += 20)
        juce::Thread::sleep (20);
    EXPECT_TRUE (log.contains ("CorvaneReceiverHB lost slot -> recovered slot=" + juce::String (rx->getSlot())
                               + " uuid=" + rx->getUuid()));
    EXPECT_EQ (other.checkReceiverSlot (rx->getSlot(), rx->getUuid(), rx->getInstanceId()), SessionRegistry::slotIsOurs);
}
TEST (ReceiverProcessor, AReceiverWhoseFirstClaimFailsKeepsClaimingUntilASlotIsFree)
{
    SessionRegistry other (SessionRegistry::defaultRegistryFile(), {});
    std::vector<SessionRegistry::ReceiverClaimResult> filler;
    for (int i = 0; i < corvane::registry::numReceiverSlots; ++i)
    {
        const auto c = other.claimReceiverSlot ("Filler", {}, {}, "filler-" + juce::String (i));
        if (c.slot >= 0)
            filler.push_back (c);
    }

    auto rx = preparedReceiver();
    EXPECT_EQ (rx->getSlot(), -1) << "the registry is full";
    EXPECT_TRUE (rx->isHeartbeatRunning()) << "it keeps trying instead of waiting for the next prepare";

    ASSERT_FALSE (filler.empty());
    other.releaseReceiverSlot (filler.back().slot, filler.back().uuid);
    for (int waited = 0; waited < 2000 && rx->getSlot() < 0; waited += 10)
        juce::Thread::sleep (10);
    EXPECT_EQ (rx->getSlot(), filler.back().slot);

    filler.pop_back();
    for (const auto& c : filler)
        other.releaseReceiverSlot (c.slot, c.uuid);
}

TEST (ReceiverProcessor, AReceiverPreparedWhileAnotherProcessHoldsTheRegistryLockClaimsOnceItIsFree)
{
    const auto registryFile = SessionRegistry::defaultRegistryFile();
    corvane::test::PausedChildProcess holder (
        corvane::platform::NamedLock (SessionRegistry::defaultLockNameFor (registryFile.getFullPathName())).getLockFile());
    ASSERT_TRUE (holder.holdsLock());

    auto rx = preparedReceiver();   // its registry cannot open while the lock is held
    EXPECT_EQ (rx->getSlot(), -1);
    EXPECT_TRUE (rx->isHeartbeatRunning()) << "it keeps trying instead of waiting for the next prepare";

    holder.end();
    for (int waited = 0; waited < 6000 && rx->getSlot() < 0; waited += 20)
        juce::Thread::sleep (20);
    ASSERT_GE (rx->getSlot(), 0);
    SessionRegistry other (registryFile, {});
    EXPECT_EQ (other.checkReceiverSlot (rx->getSlot(), rx->getUuid(), rx->getInstanceId()), SessionRegistry::slotIsOurs);
}
} // namespace receiver_processor_test

