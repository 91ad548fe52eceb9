// The audio callback driven with a fake play head and a fake audition player:
// transport discontinuities, the DAW-synced seek, the Receiver live ring, and
// the absence of heap allocations.

#include "master/audio/ProcessorAudioState.h"
#include "master/audition/MasterAudition.h"
#include "master/routing/MasterRouting.h"
#include "master/routing/RegistryHandle.h"
#include "master/stack/MasterStack.h"
#include "MasterProcessorTestSupport.h"

#include "registry/SessionRegistry.h"
#include "registry/SharedWord.h"
#include "support/CountedAllocations.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <atomic>
#include <cstddef>
#include <thread>

namespace CorvaneMasterProcessorAudioTest
{
using namespace corvane::test::master;
using corvane::test::AllocationCounts;
using corvane::test::CountedAllocations;

struct Rig
{
    corvane::test::ScopedTestHome home;
    FakePlayHead playHead;
    FakeAuditionPlayer* player = nullptr;
    std::unique_ptr<CorvaneMasterProcessor> processor;

    explicit Rig (bool dawSync = false)
    {
        if (dawSync)
        {
            CorvaneSettings settings;
            settings.setDawSyncEnabled (true);
            settings.setAutoFollowDAWTransport (true);
        }
        processor = std::make_unique<CorvaneMasterProcessor>();
        auto fake = std::make_unique<FakeAuditionPlayer>();
        player = fake.get();
        processor->audition().setAuditionPlayer (std::move (fake));
        processor->setPlayHead (&playHead);
        processor->prepareToPlay (48000.0, 512);
        processor->audioState().consumeTransportDiscontinuity();
    }

    ~Rig() { processor->setPlayHead (nullptr); }
};

TEST (MasterAudioCallback, flagsADiscontinuityOnlyBeyondTheTolerance)
{
    struct Case
    {
        const char* name;
        bool secondPlaying;
        double secondPosition;
        bool expected;
    };
    const Case cases[] = {
        { "back by 2e-6", true, 8.0 - 2.0e-6, true },
        { "back by 0.5e-6", true, 8.0 - 0.5e-6, false },
        { "forward", true, 8.5, false },
        { "stopped", false, 8.0, true },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        rig.playHead.set (true, 8.0);
        runBlock (*rig.processor);
        rig.processor->audioState().consumeTransportDiscontinuity();
        rig.playHead.set (c.secondPlaying, c.secondPosition);
        runBlock (*rig.processor);
        EXPECT_EQ (rig.processor->audioState().consumeTransportDiscontinuity(), c.expected) << c.name;
    }
}

TEST (MasterAudioCallback, publishesTheHostAndTheEffectiveTransport)
{
    Rig rig;
    rig.playHead.set (true, 10.0, 90.0);
    runBlock (*rig.processor, 480);
    auto host = rig.processor->audioState().readHostTransport();
    EXPECT_TRUE (host.playing);
    EXPECT_DOUBLE_EQ (host.ppq, 10.0);
    EXPECT_DOUBLE_EQ (host.bpm, 90.0);
    EXPECT_DOUBLE_EQ (host.blockBeats, 480.0 / 48000.0 * 90.0 / 60.0);
    EXPECT_FALSE (rig.processor->audioState().readEffectiveTransport().internal);

    // A stopped host hands the rows to the internal transport, at the
    // remembered host tempo.
    rig.playHead.set (false, 10.0, 0.0);
    rig.playHead.info.setBpm ({});
    runBlock (*rig.processor, 480);
    const auto effective = rig.processor->audioState().readEffectiveTransport();
    EXPECT_TRUE (effective.internal);
    EXPECT_DOUBLE_EQ (effective.bpm, 90.0);
    EXPECT_FALSE (rig.processor->audioState().readHostTransport().playing);
}

// The message thread keeps reading the transports across a re-prepare; it
// must see them cleared, not the last block's.
TEST (MasterAudioCallback, aPrepareHandsTheReaderClearedTransports)
{
    Rig rig;
    rig.playHead.set (true, 9.0);
    runBlock (*rig.processor);
    ASSERT_TRUE (rig.processor->audioState().readHostTransport().playing);
    ASSERT_TRUE (rig.processor->audioState().readEffectiveTransport().playing);
    rig.processor->prepareToPlay (48000.0, 256);
    const TransportSnapshot cleared;
    for (const auto& t : { rig.processor->audioState().readHostTransport(), rig.processor->audioState().readEffectiveTransport() })
    {
        EXPECT_FALSE (t.playing);
        EXPECT_FALSE (t.ppqValid);
        EXPECT_EQ (t.ppq, cleared.ppq);
        EXPECT_EQ (t.numerator, 4);
        EXPECT_EQ (t.denominator, 4);
    }
}

TEST (MasterAudioCallback, theDawStartSeeksTheAuditionIntoPhase)
{
    struct Case
    {
        const char* name;
        bool hasClip;
        bool pending;
        double length;
        int status;
        double fraction;
    };
    const Case cases[] = {
        { "4-beat clip", true, false, 4.0, 0, 0.625 },
        { "no clip", false, false, 4.0, 1, -1.0 },
        { "clip change pending", true, true, 4.0, 2, -1.0 },
        { "empty clip", true, false, 0.0, 4, -1.0 },
    };
    for (const auto& c : cases)
    {
        Rig rig (true);
        rig.player->setState (c.hasClip, c.pending, c.length);
        rig.playHead.set (false, 10.5);
        runBlock (*rig.processor);
        EXPECT_EQ (rig.processor->audioState().diagnostics.seekCounter.load(), 0) << c.name;
        rig.playHead.set (true, 10.5);
        runBlock (*rig.processor);
        const auto& d = rig.processor->audioState().diagnostics;
        EXPECT_EQ (d.seekStatus.load(), c.status) << c.name;
        EXPECT_DOUBLE_EQ (d.seekFraction.load(), c.fraction) << c.name;
        EXPECT_EQ (d.seekCounter.load(), 1) << c.name;
        EXPECT_EQ (rig.player->seeks.size(), c.status == 0 ? 1u : 0u) << c.name;
        if (c.status == 0 && ! rig.player->seeks.empty())
        {
            EXPECT_DOUBLE_EQ (rig.player->seeks.front(), c.fraction);
        }

        runBlock (*rig.processor);   // still playing: not a start edge
        EXPECT_EQ (d.seekCounter.load(), 1) << c.name;
    }
}

TEST (MasterAudioCallback, withoutDawSyncTheStartDoesNotSeek)
{
    Rig rig (false);
    rig.player->setState (true, false, 4.0);
    rig.playHead.set (false, 10.5);
    runBlock (*rig.processor);
    rig.playHead.set (true, 10.5);
    runBlock (*rig.processor);
    EXPECT_EQ (rig.processor->audioState().diagnostics.seekCounter.load(), 0);
    EXPECT_TRUE (rig.player->seeks.empty());
}

TEST (MasterAudioCallback, directAuditionGoesToTheHostWithTheLiveEvents)
{
    Rig rig;
    rig.processor->audition().setAuditionOutputTarget (2, false);
    rig.player->eventsPerBlock = { juce::MidiMessage::noteOn (3, 64, (juce::uint8) 90) };
    ASSERT_TRUE (rig.processor->audition().pushLiveEvent (0x91, 40, 100));
    const auto midi = runBlock (*rig.processor);
    int noteOns = 0;
    for (const auto e : midi)
        if (e.getMessage().isNoteOn())
            ++noteOns;
    EXPECT_EQ (noteOns, 2);
}

TEST (MasterAudioCallback, aChangeOfAuditionOutputReleasesNotesWhereTheOldOutputSentThem)
{
    // From the host to the synthesiser: the release reaches the host.
    {
        Rig rig;
        rig.processor->audition().setAuditionOutputTarget (2, false);
        runBlock (*rig.processor);
        rig.player->heldNotes = { 61 };
        rig.processor->audition().setAuditionOutputTarget (0, false);
        const auto midi = runBlock (*rig.processor);
        ASSERT_EQ (midi.getNumEvents(), 1);
        EXPECT_TRUE ((*midi.begin()).getMessage().isNoteOff());
        EXPECT_EQ ((*midi.begin()).samplePosition, 0);
    }
    // From the synthesiser to the host: the release belongs to the
    // synthesiser, never to the host.
    {
        Rig rig;
        rig.processor->audition().setAuditionOutputTarget (0, false);
        runBlock (*rig.processor);
        rig.player->heldNotes = { 62 };
        rig.processor->audition().setAuditionOutputTarget (2, false);
        EXPECT_EQ (runBlock (*rig.processor).getNumEvents(), 0);
        EXPECT_TRUE (rig.player->heldNotes.empty());
    }
}

TEST (MasterAudioCallback, theLiveRingRefusesItsSixtyFourthEntry)
{
    Rig rig;
    int accepted = 0;
    for (int i = 0; i < 70; ++i)
        accepted += rig.processor->audition().pushLiveEvent (0x90, (juce::uint8) i, 100) ? 1 : 0;
    EXPECT_EQ (accepted, 63);
}

// Each push starts with the block's stamp (when the block began, for the
// Receiver to tell this cycle's events from the last one's), which takes a
// place of its own.
TEST (MasterAudioCallback, aReceiverRingWithTwoHundredFiftyUnreadEntriesTakesTheBlocksStampAndFiveOfTen)
{
    Rig rig;
    auto& registry = rig.processor->registry().ensureSessionRegistry();
    ASSERT_TRUE (registry.isOpen());
    auto& ring = registry.image()->receivers[2].liveRing;
    corvane::registry::shared::store (ring.readCounter, 1000u);
    corvane::registry::shared::store (ring.writeCounter, 1250u);
    corvane::registry::shared::store (ring.overflowFlag, 0u);

    rig.processor->audition().setAuditionOutputTarget (1, false);
    rig.processor->routing().setAuditionReceiverTarget ({ 2, registry.getSlotEpochRealTime (2) });
    for (int i = 0; i < 10; ++i)
        rig.player->eventsPerBlock.push_back (juce::MidiMessage::noteOn (1, 60 + i, (juce::uint8) 100));
    const auto before = corvane::registry::LiveEventRing::stampNow();
    const auto midi = runBlock (*rig.processor);
    const auto after = corvane::registry::LiveEventRing::stampNow();

    EXPECT_EQ (corvane::registry::shared::load (ring.writeCounter), 1256u);
    EXPECT_EQ (corvane::registry::shared::load (ring.overflowFlag), 1u);
    EXPECT_EQ (midi.getNumEvents(), 0);   // nothing of the audition reaches the host

    // Read as the Receiver reads it: five notes, each stamped with the
    // start of the block that wrote them.
    corvane::registry::shared::store (ring.readCounter, 1250u);
    std::array<corvane::registry::LiveRingEntry, 256> events {};
    std::array<uint64_t, 256> stamps {};
    uint64_t stampInForce = 0;
    const auto drained = corvane::registry::LiveEventRing::drainRealTime (ring, events.data(), stamps.data(), &stampInForce);
    ASSERT_EQ (drained.numEvents, 5);
    EXPECT_EQ (events[0].bytes[0], 0x90);
    EXPECT_EQ (events[0].bytes[1], 60);
    EXPECT_EQ (events[4].bytes[1], 64);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_GE (stamps[(size_t) i], before);
        EXPECT_LE (stamps[(size_t) i], after);
    }
}

TEST (MasterAudioCallback, aStaleEpochSendsNothingToTheReceiver)
{
    Rig rig;
    auto& registry = rig.processor->registry().ensureSessionRegistry();
    auto& ring = registry.image()->receivers[3].liveRing;
    const auto before = corvane::registry::shared::load (ring.writeCounter);
    rig.processor->audition().setAuditionOutputTarget (1, false);
    rig.processor->routing().setAuditionReceiverTarget ({ 3, registry.getSlotEpochRealTime (3) + 1 });
    rig.player->eventsPerBlock = { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) };
    runBlock (*rig.processor);
    EXPECT_EQ (corvane::registry::shared::load (ring.writeCounter), before);
}

// A host may run blocks before the message thread has made the registry; the
// audio thread then sees no registry or a whole one (the ThreadSanitizer
// build reports a plain pointer here as a race). A processor made on the
// host's own thread leaves the library start-up, which makes the registry,
// to the message thread, so the registry is made here while blocks run.
TEST (MasterAudioCallback, blocksRunningWhileTheRegistryIsMadeReachItsReceivers)
{
    corvane::test::ScopedTestHome home;
    std::unique_ptr<CorvaneMasterProcessor> processor;
    std::thread hostThread ([&processor] { processor = std::make_unique<CorvaneMasterProcessor>(); });
    hostThread.join();
    auto fake = std::make_unique<FakeAuditionPlayer>();
    fake->eventsPerBlock = { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) };
    processor->audition().setAuditionPlayer (std::move (fake));
    processor->audition().setAuditionOutputTarget (1, false);
    processor->routing().setAuditionReceiverTarget ({ 6, 0 });
    ASSERT_EQ (processor->registry().getSessionRegistry(), nullptr);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audioThread ([&]
    {
        juce::AudioBuffer<float> audio (2, 64);
        juce::MidiBuffer midi;
        while (! stop.load())
        {
            processor->processBlock (audio, midi);
            ++blocks;
        }
    });
    auto waitForBlocks = [&blocks] (int count)
    {
        const int target = blocks.load() + count;
        while (blocks.load() < target)
            std::this_thread::yield();
    };
    waitForBlocks (3);
    auto& registry = processor->registry().ensureSessionRegistry();
    processor->routing().setAuditionReceiverTarget ({ 6, registry.getSlotEpochRealTime (6) });

    // The test drains slot 6 as its Receiver would. The blocks write from the
    // moment the registry exists; without a reader they fill the ring within
    // 256 blocks, which a loaded machine runs before this thread gets on
    // again, and a full ring takes no more notes.
    corvane::registry::LiveRingEntry drained[corvane::registry::LiveRingArea::capacity];
    registry.drainLiveEventsRealTime (6, drained);
    waitForBlocks (3);
    stop = true;
    audioThread.join();
    const auto after = registry.drainLiveEventsRealTime (6, drained);
    ASSERT_GT (after.numEvents, 0);
    EXPECT_EQ (drained[0].bytes[0], 0x90);
    EXPECT_EQ (drained[0].bytes[1], 60);
}

TEST (MasterAudioCallback, changingTheReceiverTargetFlushesTheNotesHeldOnTheOldOne)
{
    Rig rig;
    auto& registry = rig.processor->registry().ensureSessionRegistry();
    auto& ring = registry.image()->receivers[4].liveRing;
    corvane::registry::shared::store (ring.readCounter, 0u);
    corvane::registry::shared::store (ring.writeCounter, 0u);
    rig.processor->audition().setAuditionOutputTarget (1, false);
    rig.processor->routing().setAuditionReceiverTarget ({ 4, registry.getSlotEpochRealTime (4) });
    rig.player->eventsPerBlock = { juce::MidiMessage::noteOn (2, 61, (juce::uint8) 100) };
    runBlock (*rig.processor);
    ASSERT_EQ (ringEventsFrom (ring, 0).size(), 1u);

    // The Receiver drains what it got; then the audition moves elsewhere.
    const auto drainedUpTo = corvane::registry::shared::load (ring.writeCounter);
    corvane::registry::shared::store (ring.readCounter, drainedUpTo);
    rig.player->eventsPerBlock.clear();
    rig.processor->routing().setAuditionReceiverTarget ({ 5, registry.getSlotEpochRealTime (5) });
    runBlock (*rig.processor);

    // 16 channels x (CC64, CC123, CC120) and one note-off for the held note.
    const auto written = ringEventsFrom (ring, drainedUpTo);
    EXPECT_EQ (written.size(), 16u * 3u + 1u);
    bool sawNoteOff = false;
    for (const auto& e : written)
        if (e.bytes[0] == 0x81 && e.bytes[1] == 61)
            sawNoteOff = true;
    EXPECT_TRUE (sawNoteOff);
}

// What the callback counts of the stack's synthesiser route, its clock and
// the notes it sends to Receivers reaches the log through the state query's
// diagnostics flush.
TEST (MasterAudioCallback, theStackRouteClockAndReceiverNoteCountersReachTheDiagnosticsFlush)
{
    Rig rig;
    auto& p = *rig.processor;
    auto& registry = p.registry().ensureSessionRegistry();
    corvane::test::ScopedLogCapture log;
    auto text = [&log] {
        juce::StringArray all;
        for (const auto& line : log.lines())
            all.add (line);
        return all.joinIntoString ("\n");
    };
    p.audition().getPlaybackState();

    // A note of the audition to a Receiver while the host plays.
    auto& ring = registry.image()->receivers[4].liveRing;
    const auto written = corvane::registry::shared::load (ring.writeCounter);
    const int epoch = registry.getSlotEpochRealTime (4);
    p.audition().setAuditionOutputTarget (1, false);
    p.routing().setAuditionReceiverTarget ({ 4, epoch });
    rig.player->eventsPerBlock = { juce::MidiMessage::noteOn (3, 64, (juce::uint8) 90) };
    rig.playHead.set (true, 2.0);
    runBlock (p);
    runBlock (p);   // only the first note after the host started is recorded
    p.audition().getPlaybackState();
    EXPECT_EQ (log.count ("[REC-DIAG][NOTE-TX] ringSeq=" + juce::String (written + 1) + " slot=4 epoch=" + juce::String (epoch)
                          + " status=0x92 ch=3 note=64 vel=90 rawOffset=0 sourceBlock=512 sr=48000.0 "
                            "hostPpq=2.000000..2.021333"),
               1)
        << text();
    EXPECT_EQ (log.count ("[REC-DIAG][NOTE-TX]"), 1);

    // Row 1 on the built-in synthesiser, which is not open: its events are
    // handed over and counted as waiting for the warm-up.
    rig.player->eventsPerBlock.clear();
    p.audition().setAuditionOutputTarget (0, false);
    rig.playHead.set (false, 2.0);
    auto clip = std::make_unique<RowSnapshot>();
    clip->resetToEmpty();
    clip->serial = 500;
    clip->cellId = 2;
    clip->playable = 1;
    clip->midiChannel = 1;
    clip->length = 4.0;
    clip->noteCount = 16;
    for (int i = 0; i < 16; ++i)
        clip->notes[i] = { i * 0.25, 0.1, 48 + i, 100, 1, 0 };
    p.stack().publishClipToSlot (1, *clip);
    p.routing().setRowRouting (1, false, true);
    p.audioState().setInternalTransportRunning (true);
    log.clear();
    for (int block = 0; block < 200; ++block)
        runBlock (p);
    p.audition().getPlaybackState();
    const auto& rec = p.audition().getAuditionDiagnosticsRecord();
    const int blocks = rec.gridScheduledBlocks.load();
    const int events = rec.gridScheduledEvents.load();
    // 200 blocks of 512 samples at 120 BPM are 4.27 quarter notes: the
    // four-beat clip plays once through (16 notes on and 16 off) and a
    // little more. Its events lie a tenth of a beat or more apart, so each
    // block hands over at most one.
    EXPECT_GE (events, 33);
    EXPECT_LE (events, 35);
    EXPECT_EQ (blocks, events);
    EXPECT_EQ (rec.gridWarmupHeld.load(), blocks);
    EXPECT_EQ (log.count ("[GridGM] activeRows=1 scheduledBlocks="), 1) << text();
    EXPECT_EQ (log.count ("[GridClock] outTarget=2 systemSynth=0 hasPos=1 hostPlaying=0 hostStopped=1 "
                          "useInternalClock=1 heldWarmup="),
               1)
        << text();

    // The row leaves the synthesiser: the next flush says so, with the totals.
    p.routing().setRowRouting (1, false, false);
    runBlock (p);
    log.clear();
    p.audition().getPlaybackState();
    EXPECT_EQ (log.count ("[GridGM] activeRows=0 scheduledBlocks=" + juce::String (blocks) + " scheduledEvents="
                          + juce::String (events) + " warmupHeld=" + juce::String (blocks)),
               1)
        << text();
    p.audioState().setInternalTransportRunning (false);
}

TEST (MasterAudioCallback, hostPanicSilencesEveryChannelAtTheLastSample)
{
    Rig rig;
    rig.processor->audioState().requestHostPanic();
    const auto midi = runBlock (*rig.processor, 256);
    int controllers = 0;
    for (const auto e : midi)
    {
        EXPECT_EQ (e.samplePosition, 255);
        if (e.getMessage().isController())
            ++controllers;
    }
    EXPECT_EQ (controllers, 48);
    EXPECT_EQ (rig.processor->audioState().diagnostics.panicCount.load(), 1);
    EXPECT_EQ (runBlock (*rig.processor, 256).getNumEvents(), 0);   // the request is consumed
}

// The count itself must see JUCE's allocations, or a zero below proves nothing.
TEST (MasterAudioCallback, theAllocationCountSeesAnUndersizedHostBufferGrow)
{
    SKIP_WITHOUT_ALLOCATION_COUNT();
    Rig rig;
    rig.processor->audioState().requestHostPanic();
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer unsized;
    AllocationCounts counts;
    std::thread audioThread ([&]
    {
        const CountedAllocations counting (counts);
        rig.processor->processBlock (audio, unsized);
    });
    audioThread.join();
    EXPECT_GT (counts.calls.load(), 0);
    EXPECT_EQ (unsized.getNumEvents(), 48);
}

// JUCE's VST3 wrapper reserves this much for the buffer it hands in.
constexpr size_t vst3HostBufferBytes = 2048;

// Quiet blocks and blocks that carry a few notes fit the buffer as the host
// made it; a fresh buffer every block (some hosts do that) must not grow.
TEST (MasterAudioCallback, ordinaryBlocksOnAHostSizedBufferAllocateNothing)
{
    SKIP_WITHOUT_ALLOCATION_COUNT();
    struct Case { const char* what; bool hostPlaying; int auditionNotes; };
    const Case cases[] = {
        { "empty block, host stopped", false, 0 },
        { "empty block, host playing", true, 0 },
        { "a few audition notes to the host", true, 8 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Rig rig;
        rig.processor->audition().setAuditionOutputTarget (2, false);
        for (int i = 0; i < c.auditionNotes; ++i)
            rig.player->eventsPerBlock.push_back (juce::MidiMessage::noteOn (1, 60 + i, (juce::uint8) 100));
        rig.playHead.set (c.hostPlaying, 0.0);
        juce::AudioBuffer<float> audio (2, 512);
        {
            juce::MidiBuffer warm;
            warm.ensureSize (vst3HostBufferBytes);
            for (int i = 0; i < 3; ++i)
                rig.processor->processBlock (audio, warm);
        }
        juce::MidiBuffer fresh;
        fresh.ensureSize (vst3HostBufferBytes);
        AllocationCounts counts;
        std::thread audioThread ([&]
        {
            const CountedAllocations counting (counts);
            rig.processor->processBlock (audio, fresh);
        });
        audioThread.join();
        EXPECT_EQ (counts.calls.load(), 0);
        EXPECT_EQ (fresh.getNumEvents(), c.auditionNotes);
    }
}

TEST (MasterAudioCallback, allocatesNothingOnTheAudioThread)
{
    SKIP_WITHOUT_ALLOCATION_COUNT();
    Rig rig;
    auto& registry = rig.processor->registry().ensureSessionRegistry();
    rig.processor->audition().setAuditionOutputTarget (1, false);
    rig.processor->routing().setAuditionReceiverTarget ({ 6, registry.getSlotEpochRealTime (6) });
    for (int i = 0; i < 8; ++i)
        rig.player->eventsPerBlock.push_back (juce::MidiMessage::noteOn (1, 60 + i, (juce::uint8) 100));
    rig.player->setState (true, false, 4.0);

    // Dense looping clips on every row; row 2 streams to a Receiver.
    std::vector<std::unique_ptr<RowSnapshot>> clips;
    juce::uint64 serial = 100;
    auto publishClips = [&]
    {
        clips.clear();
        for (int slot = 0; slot < CorvaneMasterProcessor::numClipSlots; ++slot)
        {
            auto clip = std::make_unique<RowSnapshot>();
            clip->resetToEmpty();
            clip->serial = ++serial;
            clip->cellId = (uint64_t) (slot % 4 + 1);
            clip->playable = 1;
            clip->midiChannel = slot % 4 + 1;
            clip->gmProgram = 5;
            clip->length = 2.0;
            clip->noteCount = 64;
            for (int i = 0; i < 64; ++i)
                clip->notes[i] = { i / 32.0, 0.7, 40 + i % 40, 90, slot % 4 + 1, 0 };
            rig.processor->stack().publishClipToSlot (slot, *clip);
            clips.push_back (std::move (clip));
        }
    };
    rig.processor->routing().setRowRouting (2, true, false);
    rig.processor->routing().setRowReceiverTargets (2, { { 7, registry.getSlotEpochRealTime (7) } });
    // Row 1 plays on the built-in synthesiser, whose route the block counts.
    rig.processor->routing().setRowRouting (1, false, true);
    rig.processor->audioState().setInternalTransportRunning (true);

    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (vst3HostBufferBytes);

    // Blocks run on a thread of their own, as on a host's audio thread; the
    // test thread publishes between the phases, as the message thread does.
    double ppq = 0.0;
    AllocationCounts counts;
    auto runPhase = [&] (int count, bool hostPresent, bool hostPlaying)
    {
        std::thread audioThread ([&]
        {
            const CountedAllocations counting (counts);
            for (int i = 0; i < count; ++i)
            {
                rig.playHead.set (hostPlaying, ppq);
                rig.playHead.hasPosition = hostPresent;
                if (i % 20 == 7)
                    rig.processor->audioState().requestHostPanic();
                if (i % 30 == 11)
                    rig.processor->audioState().requestRowFlush (i % 4);
                rig.processor->processBlock (audio, midi);
                ppq += 0.25;
            }
        });
        audioThread.join();
    };

    publishClips();
    runPhase (100, true, true);                          // the host plays
    const auto afterHost = rig.processor->audioState().diagnostics.stackOutputEvents.load();
    publishClips();
    runPhase (100, false, false);                        // no position: internal transport, Receiver streaming
    publishClips();
    runPhase (50, true, false);                          // the host stops
    runPhase (50, true, true);                           // and starts again

    EXPECT_EQ (counts.calls.load(), 0);
    EXPECT_GT (afterHost, 500);                           // the rows did play
    EXPECT_GT (rig.processor->audioState().diagnostics.stackOutputEvents.load(), afterHost + 500);
}
} // namespace CorvaneMasterProcessorAudioTest
