// MasterAudition: the audio thread's side: the clock the audition player
// sees, one block of the audition to its output with the warm-up hold of the
// built-in synthesiser, and the preview ring of single notes.

#include "master/audition/MasterAudition.h"

#include "master/MasterContext.h"
#include "master/routing/MasterRouting.h"

#include <cmath>

double MasterAudition::nextLaunchBoundary (const TransportSnapshot& snapshot, bool bar) noexcept
{
    return bar ? snapshot.nextBarBoundary() : snapshot.nextBeatBoundary();
}

// Both snapshots are always copied in full; useLaunchView only tells the player which set to
// follow. Block ends are start plus length in beats, so a host block at 16.0 that lasts 0.02 beats
// runs to 16.02. transportRunning follows the host's playing flag even when the launch view is
// chosen.
AuditionClock MasterAudition::makeAuditionClockRealTime (const TransportSnapshot& host,
                                                         const TransportSnapshot& launch,
                                                         bool useLaunchView) const noexcept
{
    AuditionClock c;
    c.hostPlaying = host.playing ? 1 : 0;
    c.transportRunning = c.hostPlaying;
    c.hostPositionValid = host.ppqValid ? 1 : 0;
    c.hostStartPpq = host.ppq;
    c.hostEndPpq = host.ppq + host.blockBeats;
    c.hostNextBarPpq = nextLaunchBoundary (host, true);
    c.hostNextBeatPpq = nextLaunchBoundary (host, false);
    c.useLaunchView = useLaunchView ? 1 : 0;
    // Parsed as (useLaunchView && launch.internal) ? 1 : 0, so an internal launch clock is
    // reported only while the launch view is in use.
    c.launchIsInternalClock = useLaunchView && launch.internal ? 1 : 0;
    c.launchPlaying = launch.playing ? 1 : 0;
    c.launchStartPpq = launch.ppq;
    c.launchEndPpq = launch.ppq + launch.blockBeats;
    c.launchNextBarPpq = nextLaunchBoundary (launch, true);
    c.launchNextBeatPpq = nextLaunchBoundary (launch, false);
    return c;
}

bool MasterAudition::auditionGoesToPreviewDeviceRealTime() const noexcept
{
    // The synth test is about the built-in synthesiser, whatever device is open.
    const auto* sink = auditionOutputs.previewSinkOrNull();
    return sink != nullptr && sink->isOpen() && ! synthTestActive.load (std::memory_order_relaxed);
}

bool MasterAudition::auditionAdvancesRealTime (int renderMode) noexcept
{
    // The audition waits at its start while the built-in synthesiser warms
    // up, so that its first beat is heard. Once the open sequence has failed
    // nothing will become ready: holding then would freeze every audition for
    // good, so the clip runs (and is not posted, as the engine is closed).
    if (renderMode == 2 && ! auditionGoesToPreviewDeviceRealTime() && ! synth().isReady()
        && ! synth().hasOpenFailed())
    {
        // Only the player's advance is held back: the caller still runs renderBlock for this
        // block, with advance false.
        ctx.audio.diagnostics.skippedSynthBlocks.fetch_add (1);
        warmupHoldBlocks.fetch_add (1, std::memory_order_relaxed);
        return false;
    }
    return true;
}

void MasterAudition::renderAuditionRealTime (juce::MidiBuffer& midi, int n, int renderMode,
                                             double auditionTempo, const AuditionClock& clock,
                                             bool hostPlaying, bool liveJoinsAudition,
                                             ReceiverTarget auditionReceiver) noexcept
{
    auto& a = ctx.audio;
    if (! hostPlaying)
        a.firstNoteLogged = false;

    // Only render mode 1 has a receiver. The other modes compare as an empty target, so leaving
    // mode 1 counts as a target change and flushes the receiver that was in use.
    const ReceiverTarget target = renderMode == 1 ? auditionReceiver : ReceiverTarget {};
    if (target != a.prevAuditionTarget || auditionTargetResetRequest.exchange (false))
    {
        // The flush must use the old target, so prevAuditionTarget is replaced only afterwards;
        // otherwise the notes held on the old receiver would get no release.
        ctx.routing().streams().flushAuditionTargetRealTime (a.prevAuditionTarget);
        a.prevAuditionTarget = target;
    }

    if (renderMode != a.prevRenderMode)
    {
        // auditionBuffer serves as scratch space here: the player's note releases are collected in
        // it and sent to the output of the previous mode, not the new one. Going from 0 to 2, they
        // go into the host's buffer. Mode 1 needs no branch, since the target flush above has
        // already dealt with its receiver.
        a.auditionBuffer.clear();
        auditionPlayer->releaseHeldNotes (a.auditionBuffer, 0);
        if (a.prevRenderMode == 0)
            midi.addEvents (a.auditionBuffer, 0, -1, 0);
        else if (a.prevRenderMode == 2)
        {
            // The synthesiser's share cannot be sent from here. It is parked in its own buffer,
            // because auditionBuffer is cleared again below, and renderSynthOutputRealTime puts it
            // at the head of its stream.
            a.synthFlushBuffer.clear();
            a.synthFlushBuffer.addEvents (a.auditionBuffer, 0, -1, 0);
            a.synthFlushPending = true;
        }
        a.prevRenderMode = renderMode;
    }

    const bool advance = auditionAdvancesRealTime (renderMode);
    a.auditionBuffer.clear();
    auditionPlayer->renderBlock (a.auditionBuffer, n, auditionTempo, a.sampleRate, clock, advance);
    if (liveJoinsAudition)
    {
        // Live events are moved, not copied: without the clear, renderSynthOutputRealTime would
        // add the same liveBuffer to the stream a second time. A numSamples of -1 makes addEvents
        // take everything from the start sample on.
        a.auditionBuffer.addEvents (a.liveBuffer, 0, -1, 0);
        a.liveBuffer.clear();
    }
    // The panic packet goes where the audition goes; the synthesiser's share
    // is the General MIDI stream's (renderSynthOutputRealTime).
    if (auditionPanicRequest.exchange (false) && renderMode != 2)
        addControllersOnAllChannels (a.auditionBuffer, 0);

    if (renderMode == 0)
    {
        midi.addEvents (a.auditionBuffer, 0, -1, 0);
        return;
    }
    // In mode 2 the block stays in auditionBuffer, where renderSynthOutputRealTime picks it up, so
    // this method has to run before that one in a block.
    if (renderMode == 2 || ! target.isValid())
        return;
    if (ctx.routing().holdLiveEventsForStagedClipRealTime (target))
        return;

    ctx.routing().streams().sendBufferToTargetsRealTime (a.auditionBuffer, a.auditionHeld, &target, 1);
}

void MasterAudition::wakeSynthForPreviewNote() noexcept
{
    // The ring holds a note for the synthesiser until it is ready, so the
    // note opens it; for any other output nothing opens.
    auto* synthesiser = auditionOutputs.systemSynthOrNull();
    const auto* device = auditionOutputs.previewSinkOrNull();
    if (synthesiser == nullptr || (device != nullptr && device->isOpen()))
        return;
    auto& routing = ctx.routing();
    if (! liveNotesJoinAudition (getOutputRoute(), routing.getAuditionReceiverTarget(), routing.isReceiverClipEngaged()))
        synthesiser->requestOpen();
}

bool MasterAudition::pushLiveEvent (juce::uint8 status, juce::uint8 data1, juce::uint8 data2) noexcept
{
    return pushPreviewMidi (status, data1, data2);
}

juce::int64 MasterAudition::getPreviewOverflowCount() const noexcept { return ctx.audio.liveRing.dropCount.load(); }

bool MasterAudition::pushPreviewMidi (juce::uint8 status, juce::uint8 data1, juce::uint8 data2) noexcept
{
    // Pushes come from the message thread alone, so the ring has a single producer. The wake-up
    // comes before the push; if the ring refuses the event, the caller gets false and the
    // synthesiser may still have been asked to open.
    JUCE_ASSERT_MESSAGE_THREAD
    wakeSynthForPreviewNote();
    return ctx.audio.liveRing.push (status, data1, data2);
}

bool MasterAudition::queuePreviewNote (int status, int data1, int data2) noexcept
{
    // The range check comes before the casts to a byte, which would wrap: a status of 0x190 would
    // become 0x90, a valid note-on. Data bytes must lie in 0 to 127.
    if (status < 0x80 || status > 0xff || ! juce::isPositiveAndBelow (data1, 128) || ! juce::isPositiveAndBelow (data2, 128))
        return false;
    return pushPreviewMidi ((juce::uint8) status, (juce::uint8) data1, (juce::uint8) data2);
}

void MasterAudition::previewDrumNoteOn (int note) noexcept
{
    // 0x99 is a note-on for channel 10 (0x90 plus channel index 9), and 0x89 in previewDrumNoteOff
    // is its note-off. A note outside 0 to 127 is ignored.
    if (juce::isPositiveAndBelow (note, 128))
        pushPreviewMidi (0x99, (juce::uint8) note, 100);
}

void MasterAudition::previewDrumNoteOff (int note) noexcept
{
    if (juce::isPositiveAndBelow (note, 128))
        pushPreviewMidi (0x89, (juce::uint8) note, 0);
}

bool MasterAudition::popPreviewMidi (std::array<juce::uint8, 3>& message) noexcept
{
    auto& ring = ctx.audio.liveRing;
    const int r = ring.readIndex.load (std::memory_order_relaxed);
    if (r == ring.writeIndex.load (std::memory_order_acquire))
        return false;
    // The entry is copied before readIndex moves on with release order, so the slot is not offered
    // for writing while it is still being read. Equal indices mean an empty ring, and the index
    // after capacity - 1 is 0.
    message = ring.entries[(size_t) r];
    ring.readIndex.store ((r + 1) % LocalLiveEventRing::capacity, std::memory_order_release);
    return true;
}

int MasterAudition::drainPreviewMidi (juce::MidiBuffer& out, int blockSize, bool force) noexcept
{
    out.clear();
    // Returning here leaves the events in the ring, so a note played during the warm-up is
    // delivered later instead of lost. An active preview device or force skips the wait.
    if (! force && ! ctx.audio.previewRouteActive && ! synth().isReady())
        return 0;
    const int moved = ctx.audio.liveRing.drain ([&out] (const std::array<juce::uint8, 3>& e)
    {
        // Ring entries always have three bytes, but the message may be shorter: a program change
        // (0xC0) takes two, and the third must not reach the buffer. All events land on sample 0.
        const int length = juce::jlimit (1, 3, juce::MidiMessage::getMessageLengthFromFirstByte (e[0]));
        out.addEvent (e.data(), length, 0);
    });
    // More than one block's worth waited: the rest is stale by now.
    if (moved == LocalLiveEventRing::capacity)
        ctx.audio.liveRing.readIndex.store (ctx.audio.liveRing.writeIndex.load());
    // Outside mode 2, renderSynthOutputRealTime passes live events to the stream only while this
    // hold is above zero, so it is started anew whenever something was drained. A forced drain
    // leaves it alone.
    if (moved > 0 && ! force)
        previewHold.store (previewHoldBlocks (blockSize));
    return moved;
}

// Turns 0.6 seconds into a block count, rounded up, with a floor of 4. At 48000 Hz and 512
// samples, 28800 / 512 = 56.25 gives 57 blocks; at 8192 samples, 3.5 gives 4. An unknown rate or
// block size also gives 4, which avoids dividing by zero.
int MasterAudition::previewHoldBlocks (int blockSize) const noexcept
{
    const double rate = ctx.audio.sampleRate;
    if (blockSize > 0 && rate > 0.0)
        return juce::jmax (4, (int) std::ceil (rate * 0.6 / blockSize));
    return 4;
}

//==============================================================================
void MasterAudition::renderSynthOutputRealTime (int renderMode) noexcept
{
    // The block is built in two buffers. stream carries the flush, the audition and live events
    // and goes either to the preview device or into post; post is what the built-in synthesiser
    // gets, and stack rows are added to it alone.
    auto& a = ctx.audio;

    // The preview outputs' panic: the route starts afresh and the synthesiser
    // is silenced with this block.
    bool silenceSynth = false;
    if (a.previewRouteResetRequest.exchange (false))
    {
        // Clearing the held notes and the pedal bits along with the route lets the test below take
        // the device again in this same block.
        a.previewRouteActive = false;
        a.streamHeld.reset();
        a.streamHeldCount = 0;
        a.streamSustain = 0;
        silenceSynth = true;
    }

    // The stream moves to the preview device only between notes, so that no
    // note started on one output ends on the other; it moves back at once.
    const bool deviceTakesStream = auditionGoesToPreviewDeviceRealTime();
    if (! deviceTakesStream)
        a.previewRouteActive = false;
    else if (! a.previewRouteActive && a.streamHeldCount == 0 && a.streamSustain == 0)
        a.previewRouteActive = true;

    auto& stream = a.synthStreamBuffer;
    auto& post = a.synthPostBuffer;
    stream.clear();
    post.clear();
    if (a.synthFlushPending)
    {
        // The releases go in first: a MidiBuffer keeps events at the same sample in the order they
        // were added, so a note that starts again at sample 0 is not cut by its own old release.
        stream.addEvents (a.synthFlushBuffer, 0, -1, 0);
        a.synthFlushBuffer.clear();
        a.synthFlushPending = false;
    }

    if (renderMode == 2)
    {
        // A drum-mode change silences the channels the notes were on.
        if (synthAllNotesOffRequest.exchange (false))
            for (int ch = 1; ch <= 16; ++ch)
                stream.addEvent (juce::MidiMessage::controllerEvent (ch, 123, 0), 0);
        if (! auditionGmDrums.load())
            stream.addEvents (a.auditionBuffer, 0, -1, 0);
        else
            // Drum mode: everything plays on the drum channel; programs and
            // banks of the file would only fight the kit.
            for (const auto event : a.auditionBuffer)
            {
                // Channel 0 means a message without a channel, such as SysEx. Controllers 0 and 32
                // are bank select. A note 36 on channel 3 at sample 64 comes out on channel 10,
                // still at sample 64.
                auto m = event.getMessage();
                if (m.getChannel() == 0 || m.isProgramChange()
                    || (m.isController() && (m.getControllerNumber() == 0 || m.getControllerNumber() == 32)))
                    continue;
                m.setChannel (10);
                stream.addEvent (m, event.samplePosition);
            }
        stream.addEvents (a.liveBuffer, 0, -1, 0);
    }
    else if (const int hold = previewHold.load (std::memory_order_relaxed); hold > 0)
    {
        // Each block uses up one step of the hold that drainPreviewMidi started.
        stream.addEvents (a.liveBuffer, 0, -1, 0);
        previewHold.store (hold - 1, std::memory_order_relaxed);
    }

    // Noted separately because post also receives the panic and the rows, so its own contents
    // would not tell whether the stream went to the synthesiser.
    bool streamToSynth = false;
    if (a.previewRouteActive)
        previewDevice().postBlock (stream);
    else
    {
        post.addEvents (stream, 0, -1, 0);
        streamToSynth = ! stream.isEmpty();
    }
    if (silenceSynth)
        addControllersOnAllChannels (post, 0);

    // Runs after the route was chosen and whichever output took the stream, so the choice rests on
    // what was held at the end of the previous block.
    trackStreamNotesRealTime (stream);

    post.addEvents (a.synthRowsBuffer, 0, -1, 0);
    // The synthesiser goes on receiving buffers, empty ones too, for a while after the last row
    // event. Were synthTailBlocks 3, the last row block would set 3, the next two would post at 2
    // and 1, and the third would reach 0 and stop.
    if (a.rowOnSynthThisBlock || ! a.synthRowsBuffer.isEmpty())
        a.tailCounter = synthTailBlocks;
    else if (a.tailCounter > 0)
        --a.tailCounter;

    if (streamToSynth || silenceSynth || a.rowOnSynthThisBlock || a.tailCounter > 0)
        synth().postRenderBuffer (post);
    recordStackRouteRealTime (renderMode);
}

void MasterAudition::recordStackRouteRealTime (int renderMode) noexcept
{
    auto& a = ctx.audio;
    auto& rec = a.auditionRecord;
    constexpr auto relaxed = std::memory_order_relaxed;

    // Rows hand the synthesiser their events whenever they have some (the
    // tail keeps it fed); before it is ready it drops them.
    const bool synthReady = synth().isReady();
    const int rowEvents = a.synthRowsBuffer.getNumEvents();
    // Counts blocks, while gridScheduledEvents counts events: a block with 5 row events before the
    // synthesiser is ready adds 5 there and 1 to gridWarmupHeld. After a failed open nothing is
    // being waited for, so it is not counted.
    const bool heldForWarmup = rowEvents > 0 && ! synthReady && ! synth().hasOpenFailed();
    rec.gridActiveRows.store (a.synthRowsPlaying, relaxed);
    if (rowEvents > 0)
    {
        rec.gridScheduledBlocks.fetch_add (1, relaxed);
        rec.gridScheduledEvents.fetch_add (rowEvents, relaxed);
    }
    if (heldForWarmup)
        rec.gridWarmupHeld.fetch_add (1, relaxed);

    rec.clockOutputRoute.store (renderMode, relaxed);
    rec.clockSynthReady.store (synthReady, relaxed);
    rec.clockHostPositionValid.store (a.prevHostHadPosition, relaxed);
    rec.clockHostPlaying.store (a.prevHostPlaying, relaxed);
    rec.clockInternal.store (a.prevInternal == 1, relaxed);
    rec.clockWarmupHeld.store (heldForWarmup, relaxed);
    rec.clockFedPpq.store (a.currentStackPosition, relaxed);
}

// Keeps streamHeldCount equal to the number of set bits in streamHeld, one bit per channel and
// note. The count moves only when a bit really changes: two note-ons and one note-off for the same
// note go 1, 1, 0, and a stray note-off cannot take it below zero.
void MasterAudition::trackStreamNotesRealTime (const juce::MidiBuffer& stream) noexcept
{
    auto& a = ctx.audio;
    for (const auto event : stream)
    {
        const auto m = event.getMessage();
        const int channel = m.getChannel();
        if (channel < 1 || channel > 16)
            continue;
        // One bit per channel, so channel 1 is 0x0001 and channel 10 is 0x0200.
        const auto bit = (std::uint16_t) (1u << (channel - 1));
        if (m.isNoteOn())
        {
            const auto i = heldNoteIndex (channel, m.getNoteNumber());
            if (! a.streamHeld.test (i))
            {
                a.streamHeld.set (i);
                ++a.streamHeldCount;
            }
        }
        else if (m.isNoteOff())
        {
            // JUCE reports a note-on with velocity 0 as a note-off, so such releases arrive here
            // too.
            const auto i = heldNoteIndex (channel, m.getNoteNumber());
            if (a.streamHeld.test (i))
            {
                a.streamHeld.reset (i);
                --a.streamHeldCount;
            }
        }
        else if (m.isController())
        {
            const int number = m.getControllerNumber();
            if (number == 64)
                a.streamSustain = m.getControllerValue() >= 64 ? (std::uint16_t) (a.streamSustain | bit)
                                                               : (std::uint16_t) (a.streamSustain & ~bit);
            else if (number == 120 || number == 121 || number == 123)
            {
                // Controllers 120, 121 and 123 clear all 128 notes of the channel. 123 leaves the
                // pedal bit set, so with the pedal down the stream still waits for controller 64
                // to fall below 64 before it may move to the preview device.
                for (int note = 0; note < 128; ++note)
                {
                    const auto i = heldNoteIndex (channel, note);
                    if (a.streamHeld.test (i))
                    {
                        a.streamHeld.reset (i);
                        --a.streamHeldCount;
                    }
                }
                if (number != 123)
                    a.streamSustain = (std::uint16_t) (a.streamSustain & ~bit);
            }
        }
    }
}

