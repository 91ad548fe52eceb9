// The audition clock the processor builds for its player: launch points.

#include "master/audition/MasterAudition.h"
#include "master/CorvaneMasterProcessor.h"

#include <gtest/gtest.h>

namespace MasterAuditionEngineTest
{
// Builds a snapshot with the transport running and both position and time signature marked valid;
// tests clear a flag afterwards to cover the other cases. A negative barStart, the default, means
// the bar start is unknown: barStartValid becomes false, although barStartPpq still holds the -1.
TransportSnapshot playingAt (double ppq, double blockBeats, int num = 4, int den = 4, double barStart = -1.0)
{
    TransportSnapshot s;
    s.playing = true;
    s.ppqValid = true;
    s.ppq = ppq;
    s.blockBeats = blockBeats;
    s.timeSigValid = true;
    s.numerator = num;
    s.denominator = den;
    s.barStartValid = barStart >= 0.0;
    s.barStartPpq = barStart;
    return s;
}

// The earliest usable point is the position plus twice blockBeats plus a tiny margin; the result
// is the next grid line from there. At 3.9 with blocks of 0.02 that is just over 3.94, so the bar
// at 4.0 is taken. At 3.97 it is past 4.01, so the launch moves a whole bar on, to 8.0.
TEST (MasterAuditionClock, launchPointsLieAtLeastTwoBlocksAheadOnTheBarGrid)
{
    // bar chooses the grid: true rounds up to a bar line, false to a beat. expected is in quarter
    // notes, like ppq.
    struct Case
    {
        const char* name;
        TransportSnapshot snapshot;
        bool bar;
        double expected;
    };
    TransportSnapshot stopped = playingAt (1.0, 0.02);
    stopped.playing = false;
    TransportSnapshot noPosition = playingAt (1.0, 0.02);
    noPosition.ppqValid = false;
    // With the signature flag cleared and no bar start given, both grids count from 0: from 5.3
    // the next beat is 6.0 and the next four-beat bar is 8.0.
    TransportSnapshot noSignature = playingAt (5.3, 0.02);
    noSignature.timeSigValid = false;
    // Bars are counted from the bar start, beats from 0. In 3/4 with a bar start at 1, the next
    // bar is 1 + 3 = 4.0. The beat case at 2.2 gives 3.0 and not 2.5, so the bar start at 1.5 does
    // not shift the beats. In 6/8 a beat is an eighth, 0.5 quarter notes, which takes 1.1 to 1.5.
    // A stopped transport or an unknown position gives 0.0.
    const Case cases[] = {
        { "well before the bar", playingAt (3.9, 0.02, 4, 4, 0.0), true, 4.0 },
        { "within two blocks of the bar", playingAt (3.97, 0.02, 4, 4, 0.0), true, 8.0 },
        // The first boundary at or after position + two blocks + the margin.
        { "exactly two blocks and the margin before", playingAt (3.9599, 0.02, 4, 4, 0.0), true, 4.0 },
        { "beat from 0 beside a bar start at 1.5", playingAt (2.2, 0.02, 4, 4, 1.5), false, 3.0 },
        { "3/4 from a bar start at 1", playingAt (2.0, 0.02, 3, 4, 1.0), true, 4.0 },
        { "6/8 beat", playingAt (1.1, 0.02, 6, 8, 0.0), false, 1.5 },
        { "beat without a signature", noSignature, false, 6.0 },
        { "bar without a signature", noSignature, true, 8.0 },
        { "stopped", stopped, true, 0.0 },
        { "no position", noPosition, true, 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (MasterAudition::nextLaunchBoundary (c.snapshot, c.bar), c.expected) << c.name;
}
} // namespace MasterAuditionEngineTest

#include "foundation/CorvaneSettings.h"
#include "foundation/MidiBootstrap.h"
#include "master/MasterProcessorTestSupport.h"
#include "support/TestEnvironment.h"

namespace MasterAuditionEngineTest
{
using namespace corvane::test::master;

// home is declared before processor, so it is in place when the processor is constructed and is
// destroyed only after it.
struct ProcessorRig
{
    corvane::test::ScopedTestHome home;
    std::unique_ptr<CorvaneMasterProcessor> processor = std::make_unique<CorvaneMasterProcessor>();
};

TEST (MasterAuditionOutputs, thePreviewRingHoldsSixtyThreeAndWaitsForTheSynthesiser)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    p.prepareToPlay (48000.0, 512);
    p.audition().setAuditionOutputTarget (0, false);   // the built-in synthesiser, not ready in a test
    // A ready synthesiser could take the queued notes during the block below, and the pops after
    // it would then find nothing.
    ASSERT_FALSE (p.audition().outputs().getSystemSynth().isReady());

    p.audition().previewDrumNoteOn (36);
    p.audition().previewDrumNoteOn (128);   // not a note: nothing
    p.audition().previewDrumNoteOff (36);
    // The block leaves both notes in the ring, so they can still be popped afterwards in the order
    // they were queued.
    runBlock (p);
    std::array<juce::uint8, 3> m {};
    ASSERT_TRUE (p.audition().popPreviewMidi (m));
    EXPECT_EQ (m, (std::array<juce::uint8, 3> { 0x99, 36, 100 }));
    ASSERT_TRUE (p.audition().popPreviewMidi (m));
    EXPECT_EQ (m, (std::array<juce::uint8, 3> { 0x89, 36, 0 }));
    EXPECT_FALSE (p.audition().popPreviewMidi (m));

    // The pops above emptied the ring, so its full capacity is measured here: notes 0 to 62 go in,
    // and note 63 is refused and counted as one overflow.
    int accepted = 0;
    for (int i = 0; i < 64; ++i)
        accepted += p.audition().pushPreviewMidi (0x90, (juce::uint8) i, 100) ? 1 : 0;
    EXPECT_EQ (accepted, 63);
    EXPECT_EQ (p.audition().getPreviewOverflowCount(), 1);

    // Forced (the output does not go to the synthesiser), they move at once.
    juce::MidiBuffer out;
    // An event already in the buffer shows that the drain clears it; if it were kept, the buffer
    // would end with 64 events instead of 63.
    out.addEvent (juce::MidiMessage::noteOn (2, 1, (juce::uint8) 1), 0);
    EXPECT_EQ (p.audition().drainPreviewMidi (out, 512, true), 63);
    EXPECT_EQ (out.getNumEvents(), 63);   // cleared first
    EXPECT_EQ (p.audition().getPreviewHoldBlocks(), 0);
    EXPECT_FALSE (p.audition().popPreviewMidi (m));
}

TEST (MasterAuditionOutputs, aQueuedPreviewNoteTakesOnlyMidiBytesAndIsDroppedWhenTheRingIsFull)
{
    ProcessorRig rig;
    auto& audition = rig.processor->audition();
    // The fields are int so that -1, 128 and 0x100 reach queuePreviewNote unchanged; narrowed to a
    // byte, 0x100 would arrive as 0.
    struct Case { int status, data1, data2; bool queued; };
    const Case cases[] = {
        { 0x99, 36, 100, true }, { 0x89, 36, 0, true },  { 0x79, 36, 100, false },
        { 0x100, 36, 0, false }, { 0x99, 128, 0, false }, { 0x99, -1, 0, false }, { 0x99, 36, 128, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (audition.queuePreviewNote (c.status, c.data1, c.data2), c.queued) << c.status << " " << c.data1 << " " << c.data2;

    std::array<juce::uint8, 3> m {};
    ASSERT_TRUE (audition.popPreviewMidi (m));
    EXPECT_EQ (m, (std::array<juce::uint8, 3> { 0x99, 36, 100 }));
    ASSERT_TRUE (audition.popPreviewMidi (m));
    EXPECT_EQ (m, (std::array<juce::uint8, 3> { 0x89, 36, 0 }));
    EXPECT_FALSE (audition.popPreviewMidi (m)) << "refused bytes never reach the ring";

    // The overflow count ends at 1, from the 64th note alone. The five messages refused above for
    // their bytes were not counted as overflow.
    int queued = 0;
    for (int i = 0; i < 64; ++i)
        queued += audition.queuePreviewNote (0x99, 40, 100) ? 1 : 0;
    EXPECT_EQ (queued, 63);
    EXPECT_EQ (audition.getPreviewOverflowCount(), 1);
}

// The hold is 0.6 seconds of samples divided by the block size, rounded up, and at least 4 blocks.
// At 44100 Hz that is 26460 / 512 = 51.7, so 52; at 48000 Hz it is 28800 / 2048 = 14.1, so 15. A
// block of 32768 would need only one, and a size of 0 has no quotient, so both give 4.
TEST (MasterAuditionOutputs, theHoldIsAboutSixHundredMillisecondsOfBlocks)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    struct Case { double rate; int block; int expected; };
    for (const auto& c : { Case { 44100.0, 512, 52 }, Case { 48000.0, 2048, 15 }, Case { 48000.0, 0, 4 },
                            Case { 48000.0, 32768, 4 } })
    {
        // Only the prepared size is raised to at least 1; previewHoldBlocks below still receives
        // the 0 itself.
        p.prepareToPlay (c.rate, juce::jmax (1, c.block));
        EXPECT_EQ (p.audition().previewHoldBlocks (c.block), c.expected) << c.rate << " " << c.block;
    }
}

// The two numberings run in opposite directions: target 0, the synthesiser, is route 2, and target
// 2 is route 0. Only 1 is the same in both.
TEST (MasterAuditionOutputs, routesAndTargetsUseTheirOwnNumbering)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    for (auto [target, route] : { std::pair { 0, 2 }, std::pair { 1, 1 }, std::pair { 2, 0 } })
    {
        p.audition().setAuditionOutputTarget (target, false);
        EXPECT_EQ (p.audition().getOutputRoute(), route) << target;
    }
    p.audition().setAuditionOutputTargetAndSave (1);
    EXPECT_EQ (CorvaneSettings().getUnifiedOutputMode(), 1);
}

// Reports every post as failed, so a request for the MIDI service leaves MidiBootstrap in Idle and
// can be made again.
bool failingPost (uint64_t) { return false; }

// Follows MidiBootstrap from Idle to Pending to ready. Listing never waits for the service: it
// returns an empty list and posts a request, and the service becomes ready only once the message
// loop has run.
TEST (MasterAuditionOutputs, listingOutputsBeforeTheMidiServiceExistsRequestsIt)
{
    corvane::test::ScopedTestHome home;
    // The post function is shared static state, so it is replaced before the processor is
    // constructed, because the constructor itself posts a request.
    const auto previous = MidiBootstrap::setPostFunction (&failingPost);
    {
        auto processor = std::make_unique<CorvaneMasterProcessor>();
        auto& p = *processor;
        ASSERT_FALSE (MidiBootstrap::isReady());
        ASSERT_EQ (MidiBootstrap::getState(), MidiBootstrap::Idle);   // the constructor's post failed
        EXPECT_TRUE (p.audition().outputs().listMidiOutputDevices().isEmpty());
        EXPECT_EQ (MidiBootstrap::getState(), MidiBootstrap::Idle);   // asked again, failed again
        // With the working post function back, the same listing call now gets its request through.
        // The list is still empty, as the posted message has not been delivered yet.
        MidiBootstrap::setPostFunction (previous);
        EXPECT_TRUE (p.audition().outputs().listMidiOutputDevices().isEmpty());
        EXPECT_EQ (MidiBootstrap::getState(), MidiBootstrap::Pending);
        EXPECT_FALSE (p.audition().outputs().isMidiServiceReady());
        deliverPendingMessages();
        EXPECT_TRUE (p.audition().outputs().isMidiServiceReady());
    }
    MidiBootstrap::setPostFunction (previous);
}

TEST (MasterAuditionOutputs, switchingHostFollowOffStopsAnAuditionWaitingForTheHost)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    p.prepareToPlay (48000.0, 512);
    auto clip = std::make_unique<AuditionClip>();
    clip->lengthBeats = 4.0;
    clip->dbId = 12;
    // This launch mode keeps the clip pending instead of starting it with the first block, which
    // gives the switches below something to cancel.
    clip->launchMode = AuditionClip::TransportStart;
    clip->events = { { 0.0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } };
    p.audition().getAuditionPlayer().startClip (std::move (clip));
    runBlock (p);
    ASSERT_TRUE (p.audition().getAuditionPlayer().getPlaybackState().launchPending);

    // Turning sync on must leave the waiting clip alone; only switching follow off, further down,
    // ends the wait. Each switch also writes its setting, read back through a new CorvaneSettings.
    p.audition().follow().setDawSyncEnabled (true);
    runBlock (p);
    EXPECT_TRUE (p.audition().getAuditionPlayer().getPlaybackState().launchPending);
    EXPECT_TRUE (CorvaneSettings().getDawSyncEnabled());

    p.audition().follow().setAutoFollowDawTransport (false);
    // The pending state is read after another block has run, so the stop has passed through the
    // audio callback by then.
    runBlock (p);
    EXPECT_FALSE (p.audition().getAuditionPlayer().getPlaybackState().launchPending);
    EXPECT_FALSE (CorvaneSettings().getAutoFollowDAWTransport());
}

// The clip's position shows the hold: it stays at exactly 0.0 while the synthesiser is neither
// ready nor failed, and advances once either is true.
TEST (MasterAuditionOutputs, anAuditionForTheSynthesiserWaitsWhileItOpensButNotOnceItFailed)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    p.audition().setAuditionOutputTarget (0, false);
    auto clip = std::make_unique<AuditionClip>();
    clip->lengthBeats = 4.0;
    clip->dbId = 3;
    clip->events = { { 0.0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } };
    p.audition().getAuditionPlayer().startClip (std::move (clip));

    // Before the open sequence has run, the clip is held at its start.
    ASSERT_FALSE (p.audition().outputs().getSystemSynth().isReady());
    ASSERT_FALSE (p.audition().outputs().getSystemSynth().hasOpenFailed());
    p.prepareToPlay (48000.0, 512);
    runBlock (p);
    runBlock (p);
    EXPECT_EQ (p.audition().getAuditionPlayer().getPlaybackState().positionBeats, 0.0);
    // Each block held back for the synthesiser raises this counter, so the two blocks above add at
    // least 2.
    EXPECT_GE (p.audioState().diagnostics.skippedSynthBlocks.load(), 2);

    // Build machines have no audio device, so the synthesiser fails to open;
    // where one exists it opens. Either way the audition must then move on.
    const auto end = juce::Time::getMillisecondCounter() + 15000;
    // Messages are delivered on every pass while the synthesiser opens. The wait ends on success,
    // on failure or after 15 seconds, and the assertion after the loop tells a timeout from the
    // other two.
    while (! p.audition().outputs().getSystemSynth().isReady() && ! p.audition().outputs().getSystemSynth().hasOpenFailed()
           && juce::Time::getMillisecondCounter() < end)
    {
        deliverPendingMessages();
        juce::Thread::sleep (5);
    }
    ASSERT_TRUE (p.audition().outputs().getSystemSynth().isReady() || p.audition().outputs().getSystemSynth().hasOpenFailed());
    runBlock (p);
    runBlock (p);
    EXPECT_GT (p.audition().getAuditionPlayer().getPlaybackState().positionBeats, 0.0);
}
} // namespace MasterAuditionEngineTest
