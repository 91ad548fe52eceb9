// CorvaneMasterProcessor: the audition engine's side of the processor: the
// clock the audition player sees, the synthesiser and the preview device
// with the warm-up hold, the preview ring, the MIDI service calls and the
// host-follow switches.

#include "master/CorvaneMasterProcessor.h"

#include "foundation/CorvaneSettings.h"
#include "foundation/ScopedTimingLog.h"

#include <cmath>

double CorvaneMasterProcessor::nextLaunchBoundary (const TransportSnapshot& snapshot, bool bar) noexcept
{
    return bar ? snapshot.nextBarBoundary() : snapshot.nextBeatBoundary();
}

AuditionClock CorvaneMasterProcessor::makeAuditionClockRealTime (const TransportSnapshot& host,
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

bool CorvaneMasterProcessor::auditionGoesToPreviewDeviceRealTime() const noexcept
{
    // The synth test is about the built-in synthesiser, whatever device is open.
    return previewSink != nullptr && previewSink->isOpen() && ! synthTestActive.load (std::memory_order_relaxed);
}

bool CorvaneMasterProcessor::auditionAdvancesRealTime (int renderMode) noexcept
{
    // The audition waits at its start while the built-in synthesiser warms
    // up, so that its first beat is heard. Once the open sequence has failed
    // nothing will become ready: holding then would freeze every audition for
    // good, so the clip runs (and is not posted, as the engine is closed).
    if (renderMode == 2 && ! auditionGoesToPreviewDeviceRealTime() && ! systemSynth->isReady()
        && ! systemSynth->hasOpenFailed())
    {
        audio.diagnostics.skippedSynthBlocks.fetch_add (1);
        warmupHoldBlocks.fetch_add (1, std::memory_order_relaxed);
        return false;
    }
    return true;
}

void CorvaneMasterProcessor::routeAuditionToSynthRealTime (const juce::MidiBuffer& events) noexcept
{
    if (auditionGoesToPreviewDeviceRealTime())
    {
        previewSink->postBlock (events);
        return;
    }
    if (! auditionGmDrums.load())
    {
        systemSynth->postRenderBuffer (events);
        return;
    }
    // Drum mode: everything plays on the drum channel; programs and banks of
    // the file would only fight the kit.
    auto& drums = audio.synthPostBuffer;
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
    systemSynth->postRenderBuffer (drums);
}

//==============================================================================
void CorvaneMasterProcessor::initAuditionOutputs()
{
    previewSink = std::make_unique<MidiOutputSink>();
    systemSynth = std::make_unique<SystemSynthEngine>();
    systemSynth->setMasterVolume (synthMasterVolume.load());
    previewSink->restoreRememberedDevice();
}

void CorvaneMasterProcessor::prepareAuditionOutputs()
{
    systemSynth->requestReopen();
}

void CorvaneMasterProcessor::releaseAuditionOutputs()
{
    ScopedTimingLog timing ("MasterProcessor releaseResources internalGm");
    systemSynth->release();
}

juce::Array<juce::MidiDeviceInfo> CorvaneMasterProcessor::listMidiOutputDevices()
{
    if (! MidiBootstrap::isReady())
    {
        MidiBootstrap::ensure();
        return {};
    }
    return juce::MidiOutput::getAvailableDevices();
}

bool CorvaneMasterProcessor::isMidiServiceReady()
{
    if (MidiBootstrap::isReady())
        return true;
    MidiBootstrap::ensure();
    return false;
}

void CorvaneMasterProcessor::selectPreviewDevice (const juce::String& identifier, const juce::String& name)
{
    previewSink->selectDevice (identifier, name);
    previewSink->saveSelectedDevice();
}

void CorvaneMasterProcessor::clearPreviewDevice()
{
    previewSink->selectNone();
    previewSink->saveSelectedDevice();
}

//==============================================================================
bool CorvaneMasterProcessor::pushPreviewMidi (juce::uint8 status, juce::uint8 data1, juce::uint8 data2) noexcept
{
    return audio.liveRing.push (status, data1, data2);
}

void CorvaneMasterProcessor::previewDrumNoteOn (int note) noexcept
{
    if (juce::isPositiveAndBelow (note, 128))
        pushPreviewMidi (0x99, (juce::uint8) note, 100);
}

void CorvaneMasterProcessor::previewDrumNoteOff (int note) noexcept
{
    if (juce::isPositiveAndBelow (note, 128))
        pushPreviewMidi (0x89, (juce::uint8) note, 0);
}

bool CorvaneMasterProcessor::popPreviewMidi (std::array<juce::uint8, 3>& message) noexcept
{
    auto& ring = audio.liveRing;
    const int r = ring.readIndex.load (std::memory_order_relaxed);
    if (r == ring.writeIndex.load (std::memory_order_acquire))
        return false;
    message = ring.entries[(size_t) r];
    ring.readIndex.store ((r + 1) % LocalLiveEventRing::capacity, std::memory_order_release);
    return true;
}

int CorvaneMasterProcessor::drainPreviewMidi (juce::MidiBuffer& out, int blockSize, bool force) noexcept
{
    out.clear();
    if (! force && ! auditionGoesToPreviewDeviceRealTime() && ! systemSynth->isReady())
        return 0;
    const int moved = audio.liveRing.drain ([&out] (const std::array<juce::uint8, 3>& e)
    {
        const int length = juce::jlimit (1, 3, juce::MidiMessage::getMessageLengthFromFirstByte (e[0]));
        out.addEvent (e.data(), length, 0);
    });
    // More than one block's worth waited: the rest is stale by now.
    if (moved == LocalLiveEventRing::capacity)
        audio.liveRing.readIndex.store (audio.liveRing.writeIndex.load());
    if (moved > 0 && ! force)
        previewHold.store (previewHoldBlocks (blockSize));
    return moved;
}

int CorvaneMasterProcessor::previewHoldBlocks (int blockSize) const noexcept
{
    const double rate = audio.sampleRate;
    if (blockSize > 0 && rate > 0.0)
        return juce::jmax (4, (int) std::ceil (rate * 0.6 / blockSize));
    return 4;
}

//==============================================================================
int CorvaneMasterProcessor::getOutputRoute() const noexcept
{
    const int target = auditionOutputTarget.load();
    return target == 1 ? 1 : (target == 2 ? 0 : 2);
}

void CorvaneMasterProcessor::stopAuditionWaitingForHost()
{
    // An audition armed to start with the host transport would start after
    // the switch that makes it follow the host went off.
    if (prearmedDbId > 0)
    {
        stopPlayback();
        return;
    }
    const auto state = auditionPlayer->getPlaybackState();
    if (state.launchPending && state.launchMode == AuditionClip::TransportStart && state.launchDbId > 0)
        auditionPlayer->stop();
}

void CorvaneMasterProcessor::setDawSyncEnabled (bool enabled)
{
    CorvaneSettings().setDawSyncEnabled (enabled);
    dawSyncEnabled = enabled;
    if (! enabled)
        stopAuditionWaitingForHost();
    stackSeam->refreshStackPrearm();
}

void CorvaneMasterProcessor::setAutoFollowDawTransport (bool enabled)
{
    CorvaneSettings().setAutoFollowDAWTransport (enabled);
    autoFollowDAWTransport = enabled;
    if (! enabled)
        stopAuditionWaitingForHost();
    stackSeam->refreshStackPrearm();
}

void CorvaneMasterProcessor::refreshDawFollowSettings()
{
    CorvaneSettings settings;
    dawSyncEnabled = settings.getDawSyncEnabled();
    autoFollowDAWTransport = settings.getAutoFollowDAWTransport();
    if (! dawSyncEnabled.load() || ! autoFollowDAWTransport.load())
        stopAuditionWaitingForHost();
    stackSeam->refreshStackPrearm();
}
