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
        ctx.audio.diagnostics.skippedSynthBlocks.fetch_add (1);
        warmupHoldBlocks.fetch_add (1, std::memory_order_relaxed);
        return false;
    }
    return true;
}

void MasterAudition::routeAuditionToSynthRealTime (const juce::MidiBuffer& events) noexcept
{
    if (auditionGoesToPreviewDeviceRealTime())
    {
        previewDevice().postBlock (events);
        return;
    }
    if (! auditionGmDrums.load())
    {
        synth().postRenderBuffer (events);
        return;
    }
    // Drum mode: everything plays on the drum channel; programs and banks of
    // the file would only fight the kit.
    auto& drums = ctx.audio.synthPostBuffer;
    drums.clear();
    for (const auto event : events)
    {
        auto m = event.getMessage();
        if (m.getChannel() == 0 || m.isProgramChange()
            || (m.isController() && (m.getControllerNumber() == 0 || m.getControllerNumber() == 32)))
            continue;
        m.setChannel (10);
        drums.addEvent (m, event.samplePosition);
    }
    synth().postRenderBuffer (drums);
}

void MasterAudition::renderAuditionRealTime (juce::MidiBuffer& midi, int n, int renderMode,
                                             double auditionTempo, const AuditionClock& clock,
                                             bool hostPlaying, bool liveJoinsAudition,
                                             ReceiverTarget auditionReceiver) noexcept
{
    auto& a = ctx.audio;
    if (! hostPlaying)
        a.firstNoteLogged = false;

    const ReceiverTarget target = renderMode == 1 ? auditionReceiver : ReceiverTarget {};
    if (target != a.prevAuditionTarget || auditionTargetResetRequest.exchange (false))
    {
        ctx.routing().streams().flushAuditionTargetRealTime (a.prevAuditionTarget);
        a.prevAuditionTarget = target;
    }

    if (renderMode != a.prevRenderMode)
    {
        a.auditionBuffer.clear();
        auditionPlayer->releaseHeldNotes (a.auditionBuffer, 0);
        if (a.prevRenderMode == 0)
            midi.addEvents (a.auditionBuffer, 0, -1, 0);
        else if (a.prevRenderMode == 2)
        {
            a.synthFlushBuffer.clear();
            a.synthFlushBuffer.addEvents (a.auditionBuffer, 0, -1, 0);
            a.synthFlushPending = true;
        }
        a.prevRenderMode = renderMode;
    }

    const bool advance = auditionAdvancesRealTime (renderMode);
    a.auditionBuffer.clear();
    auditionPlayer->renderBlock (a.auditionBuffer, n, auditionTempo, a.sampleRate, clock, advance);
    if (liveJoinsAudition || renderMode == 2)
    {
        a.auditionBuffer.addEvents (a.liveBuffer, 0, -1, 0);
        a.liveBuffer.clear();
    }
    // Message-thread requests: the panic packet goes wherever the audition
    // goes; a drum-mode change silences the synthesiser's channels.
    if (auditionPanicRequest.exchange (false))
        addControllersOnAllChannels (a.auditionBuffer, 0);
    if (renderMode == 2 && synthAllNotesOffRequest.exchange (false))
        for (int ch = 1; ch <= 16; ++ch)
            a.auditionBuffer.addEvent (juce::MidiMessage::controllerEvent (ch, 123, 0), 0);
    if (a.synthFlushPending)
    {
        synth().postRenderBuffer (a.synthFlushBuffer);
        a.synthFlushBuffer.clear();
        a.synthFlushPending = false;
    }

    if (renderMode == 0)
    {
        midi.addEvents (a.auditionBuffer, 0, -1, 0);
        return;
    }
    if (renderMode == 2)
    {
        routeAuditionToSynthRealTime (a.auditionBuffer);
        return;
    }
    if (! target.isValid())
        return;
    if (ctx.routing().holdLiveEventsForStagedClipRealTime (target))
        return;

    ctx.routing().streams().sendBufferToTargetsRealTime (a.auditionBuffer, a.auditionHeld, &target, 1);
}

bool MasterAudition::pushLiveEvent (juce::uint8 status, juce::uint8 data1, juce::uint8 data2) noexcept
{
    return ctx.audio.liveRing.push (status, data1, data2);
}

juce::int64 MasterAudition::getPreviewOverflowCount() const noexcept { return ctx.audio.liveRing.dropCount.load(); }

bool MasterAudition::pushPreviewMidi (juce::uint8 status, juce::uint8 data1, juce::uint8 data2) noexcept
{
    return ctx.audio.liveRing.push (status, data1, data2);
}

void MasterAudition::previewDrumNoteOn (int note) noexcept
{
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
    message = ring.entries[(size_t) r];
    ring.readIndex.store ((r + 1) % LocalLiveEventRing::capacity, std::memory_order_release);
    return true;
}

int MasterAudition::drainPreviewMidi (juce::MidiBuffer& out, int blockSize, bool force) noexcept
{
    out.clear();
    if (! force && ! auditionGoesToPreviewDeviceRealTime() && ! synth().isReady())
        return 0;
    const int moved = ctx.audio.liveRing.drain ([&out] (const std::array<juce::uint8, 3>& e)
    {
        const int length = juce::jlimit (1, 3, juce::MidiMessage::getMessageLengthFromFirstByte (e[0]));
        out.addEvent (e.data(), length, 0);
    });
    // More than one block's worth waited: the rest is stale by now.
    if (moved == LocalLiveEventRing::capacity)
        ctx.audio.liveRing.readIndex.store (ctx.audio.liveRing.writeIndex.load());
    if (moved > 0 && ! force)
        previewHold.store (previewHoldBlocks (blockSize));
    return moved;
}

int MasterAudition::previewHoldBlocks (int blockSize) const noexcept
{
    const double rate = ctx.audio.sampleRate;
    if (blockSize > 0 && rate > 0.0)
        return juce::jmax (4, (int) std::ceil (rate * 0.6 / blockSize));
    return 4;
}
