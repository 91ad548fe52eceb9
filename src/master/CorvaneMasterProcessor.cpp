// CorvaneMasterProcessor: construction and destruction in their order, the
// timers, preparing and releasing, the audio callback and the saved state's
// entry points.
//
// processBlock takes no lock and allocates nothing once prepareToPlay has
// sized the buffers. The host's own MIDI buffer is the one exception the
// processor cannot size in advance: the first block grows it once to the
// prepared room (hosts reuse their buffer, so later blocks find it large
// enough); a host that hands in a fresh undersized buffer every block pays
// that growth each time rather than losing note-offs.

#include "master/CorvaneMasterProcessor.h"

#include "foundation/CorvaneActivity.h"
#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/ProgramVersion.h"
#include "master/MasterContext.h"
#include "master/MasterEditorFactory.h"
#include "master/MasterUpdateCheck.h"
#include "master/audition/MasterAudition.h"
#include "master/controller/MasterController.h"
#include "master/library/MasterLibrary.h"
#include "master/remote/MasterRemote.h"
#include "master/routing/MasterRouting.h"
#include "master/stack/EngineStackSeam.h"
#include "master/stack/MasterStack.h"
#include "master/state/MasterSavedState.h"
#include "master/transforms/MasterTransformSettings.h"
#include "platform/SecureRandom.h"
#include "registry/LiveEventRing.h"
#include "services/UsageMetrics.h"

#include <cmath>

namespace
{
juce::String newUuidText() { return juce::Uuid().toString(); }

// The loopback server refuses to start with a token that is not 64 hex
// characters, so a failed generator leaves the token empty instead of weak.
juce::String makeLoopbackToken()
{
    std::array<juce::uint8, 32> bytes {};
    if (! corvane::platform::SecureRandom::fill (bytes.data(), bytes.size()))
        return {};
    return juce::String::toHexString (bytes.data(), (int) bytes.size(), 0).toLowerCase();
}

juce::String usageHostName (const juce::PluginHostType& host)
{
    if (host.isAbletonLive()) return "ableton_live";
    if (host.isGarageBand()) return "garageband";
    if (host.isLogic()) return "logic";
    if (host.isMainStage()) return "mainstage";
    if (host.isArdour()) return "ardour";
    if (host.isProTools()) return "pro_tools";
    if (host.isBitwigStudio()) return "bitwig";
    if (host.isSonar()) return "cakewalk";
    if (host.isDigitalPerformer()) return "digital_performer";
    if (host.isFruityLoops()) return "fl_studio";
    if (host.isReaper()) return "reaper";
    if (host.isReason()) return "reason";
    if (host.isRenoise()) return "renoise";
    if (host.isCubase()) return "cubase";
    if (host.isNuendo()) return "nuendo";
    if (host.isWavelab()) return "wavelab";
    if (host.isStudioOne()) return "studio_one";
    if (host.isTracktion()) return "tracktion";
    return "unknown";
}

std::atomic<bool> usageMetricsStarted { false };
constexpr double discontinuityToleranceBeats = 1.0e-6;

int renderModeForTarget (int target) noexcept
{
    return target == 1 ? 1 : (target == 2 ? 0 : 2);
}
} // namespace

//==============================================================================
class CorvaneMasterProcessor::ProcessorTimer final : public juce::Timer
{
public:
    explicit ProcessorTimer (std::function<void()> tick) : onTick (std::move (tick)) {}
    void timerCallback() override { onTick(); }

private:
    std::function<void()> onTick;
};

//==============================================================================
CorvaneMasterProcessor::CorvaneMasterProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      loopbackToken (makeLoopbackToken())
{
    const juce::PluginHostType host;
    MasterHostInfo hostInfo;
    hostInfo.runsInStandalone = juce::JUCEApplicationBase::isStandaloneApp();
    hostInfo.isBitwigHost = host.isBitwigStudio();
    const auto sessionKey = newUuidText();
    context = std::make_unique<MasterContext> (*this, hostInfo, newUuidText());
    auto& parts = context->parts;

    // A part's constructor reaches no sibling: each is made, then listed.
    transformsPart = std::make_unique<MasterTransformSettings> (*context);
    parts.transforms = transformsPart.get();
    auditionPart = std::make_unique<MasterAudition> (*context);
    parts.audition = auditionPart.get();
    routingPart = std::make_unique<MasterRouting> (*context, sessionKey);
    parts.routing = routingPart.get();
    stackPart = std::make_unique<MasterStack> (*context);
    parts.stack = stackPart.get();
    libraryPart = std::make_unique<MasterLibrary> (*context, [this] (bool run) {
        if (run)
            backgroundScanTimer->startTimer (1000);
        else
            backgroundScanTimer->stopTimer();
    });
    parts.library = libraryPart.get();
    savedStatePart = std::make_unique<MasterSavedState> (*context);
    parts.savedState = savedStatePart.get();
    updateCheckPart = std::make_unique<MasterUpdateCheck> (*context);
    controllerPart = std::make_unique<MasterController> (*context);
    parts.controller = controllerPart.get();

    auditionPart->follow().setStackSeam (std::make_unique<EngineStackSeam> (*stackPart, context->audio));
    libraryPart->loadCatalogues();
    for (auto& copy : context->audio.noteOwnerRow)
        copy.fill (-1);
    context->audio.programCache.fill (-1);

    adoptTimer = std::make_unique<ProcessorTimer> ([this] { routingPart->runAdoptionTick(); });
    transportFollowTimer = std::make_unique<ProcessorTimer> ([this, blockCount = 0, blockCountTime = 0.0]() mutable {
        auditionPart->follow().onDawTransportChange (blockCount, blockCountTime);
    });
    stackFollowTimer = std::make_unique<ProcessorTimer> ([this] { stackPart->onStackFollowTimer(); });
    backgroundScanTimer = std::make_unique<ProcessorTimer> ([this] {
        libraryPart->backgroundScanTick();
        libraryPart->checkGenerationsFolder();
    });

    {
        CorvaneSettings settings;
        settings.ensureGhostMopDefault();
        ghostMopEnabled = hostInfo.isBitwigHost && settings.getGhostMopEnabled();
    }
    CorvaneLog::log ("[GhostMop] enabled=" + juce::String (ghostMopEnabled ? 1 : 0));

    auditionPart->loadPlaybackQuantization();

    CorvaneLog::log ("CorvaneMasterProcessor ctor: session=" + sessionKey);
    const auto wrapperText = juce::AudioProcessor::getWrapperTypeDescription (wrapperType);
    CorvaneActivity::setContext (juce::String (wrapperText) + "/" + sessionKey.substring (0, 8));

    if (! usageMetricsStarted.exchange (true))
        UsageMetrics::getInstance().initSession (programVersionTag, juce::SystemStats::getOperatingSystemName(), wrapperText,
                                                 usageHostName (host));

    bool remoteControlEnabled = false;
    {
        CorvaneSettings settings;
        auditionPart->follow().loadDawFollowSwitches();
        auditionPart->loadSettings();
        remoteControlEnabled = settings.getRemoteControlEnabled();
        libraryPart->getGenreManager().loadFromVar (settings.getGenres());
    }

    libraryPart->initLibraryDatabaseAsync();
    auto flag = context->shutdownFlag;
    juce::MessageManager::callAsync ([this, flag] {
        if (! flag->load())
            stackPart->autoLoadLastStackSet();
    });

    if (! hostInfo.runsInStandalone)
        transportFollowTimer->startTimer (100);
    stackFollowTimer->startTimer (33);
    // The standalone program may have no audio device at all, and then no
    // prepareToPlay ever comes: its slot, its heartbeat and the adoption
    // tick (other Radudes, Receivers) do not wait for one.
    if (hostInfo.runsInStandalone)
        juce::MessageManager::callAsync ([this, flag = context->shutdownFlag] {
            if (! flag->load())
                startInstanceChecks();
        });

    auditionPart->outputs().initAuditionOutputs();
    // The mapping file, then the device it names (on the message thread).
    controllerPart->start();

    remotePart = std::make_unique<MasterRemote> (*context, remoteControlEnabled, loopbackToken, wrapperText);
    remotePart->startLoopbackServer();
}

CorvaneMasterProcessor::~CorvaneMasterProcessor()
{
    // Aborts an update request in flight and joins its thread.
    updateCheckPart.reset();
    // No remote command may run against a half-destroyed processor.
    remotePart.reset();
    // The controller's inputs and pad lights close and its owner field is
    // given back while the registry is still open; no controller action
    // reaches the stack after this.
    context->parts.controller = nullptr;
    controllerPart.reset();
    libraryPart->shutDownLegacyImport();

    backgroundScanTimer->stopTimer();
    transportFollowTimer->stopTimer();
    routingPart->stopReceiverClip();
    stackFollowTimer->stopTimer();
    auto& notes = context->notifications;
    notes.onNotification3 = nullptr;
    notes.onNotification4 = nullptr;
    notes.onNotification5 = nullptr;

    context->shutdownFlag->store (true);

    // What this processor counted goes into the shared counts file; a send
    // under way finishes on its own.
    UsageMetrics::shutdownStatic();

    libraryPart->closeForShutdown();
    context->registry.releaseMaintenanceOwnership();

    adoptTimer->stopTimer();
    routingPart->shutDownSlot();

    // Nothing reaches the registry through the audio thread's pointer after
    // this.
    context->registry.detachRealTime();

    // The rest goes in the order it always went: the library service (the
    // import's runner, the batch rename's runner, the generations session),
    // the registry, the synthesiser and the preview device; then the stack
    // and the audition with the other parts, as declared.
    context->parts.library = nullptr;
    libraryPart.reset();
    context->registry.close();
    auditionPart->outputs().close();
}

//==============================================================================
ProcessorAudioState& CorvaneMasterProcessor::audioState() noexcept { return context->audio; }
RegistryHandle& CorvaneMasterProcessor::registry() noexcept { return context->registry; }
MasterNotifications& CorvaneMasterProcessor::notifications() noexcept { return context->notifications; }
corvane::controller::MidiInputAdapter* CorvaneMasterProcessor::getMidiInputAdapter() const noexcept
{
    return controllerPart != nullptr ? controllerPart->getAdapter() : nullptr;
}

const juce::String& CorvaneMasterProcessor::getInstanceToken() const noexcept { return context->registry.getInstanceToken(); }

juce::uint32 CorvaneMasterProcessor::getGrooveRemoteChangeCount() const noexcept
{
    return (juce::uint32) transformsPart->getGrooveRevision();
}

juce::uint32 CorvaneMasterProcessor::getKeyShiftRemoteChangeCount() const noexcept
{
    return (juce::uint32) transformsPart->getKeyShiftRevision();
}

CorvaneMasterProcessor::CellShortenedNotice CorvaneMasterProcessor::getCellShortenedNotice() const noexcept
{
    const auto word = stackPart->getCellShortenedWord();
    return { word >> 32, (juce::uint32) (word & 0xffffffffu) };
}

void CorvaneMasterProcessor::setWallClock (std::function<juce::int64()> clock)
{
    context->setWallClock (std::move (clock));
    savedStatePart->restartReadinessClock();
}

bool CorvaneMasterProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.getMainInputChannels() > 0)
        return false;
    const auto out = layouts.getMainOutputChannelSet();
    if (out == juce::AudioChannelSet::stereo())
        return true;
    return out == juce::AudioChannelSet::mono() && wrapperType == wrapperType_AAX;
}

juce::AudioProcessorEditor* CorvaneMasterProcessor::createEditor()
{
    // The user may have changed the DAW-follow choice in another instance.
    auditionPart->follow().loadDawFollowSwitches();

    // The browser window, when the program installed it; a plain generic
    // frame otherwise keeps hosts that always open an editor working.
    if (auto* editor = MasterEditorFactory::create (*this))
        return editor;
    return new juce::GenericAudioProcessorEditor (*this);
}

void CorvaneMasterProcessor::startInstanceChecks()
{
    JUCE_ASSERT_MESSAGE_THREAD
    context->registry.ensureSessionRegistry();
    routingPart->ensureMasterSlotAndHeartbeat();
    if (! adoptTimer->isTimerRunning())
        adoptTimer->startTimer (500);
}

void CorvaneMasterProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    savedStatePart->getStateInformation (destData);
}

void CorvaneMasterProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    savedStatePart->setStateInformation (data, sizeInBytes);
}

//==============================================================================
void CorvaneMasterProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const int blockLength = juce::jmax (1, maximumExpectedSamplesPerBlock);
    auto& a = context->audio;

    a.sampleRate = sampleRate;
    a.preparedBlockSize = blockLength;
    a.internalPosition = 0.0;
    a.prevInternal = -1;
    for (auto& generation : a.immediateLaunchGeneration)
        generation = 0;
    a.transportDiscontinuity = true;
    a.prevHostPosition = 0.0;
    a.prevHostPlaying = false;
    a.prevHostHadPosition = false;

    a.programCache.fill (-1);
    a.programCacheValid = false;
    a.tailCounter = 0;
    a.previewRouteActive = false;
    a.streamHeld.reset();
    a.streamHeldCount = 0;
    a.streamSustain = 0;

    const auto general = (size_t) juce::jmax (64 * blockLength, 65536);
    for (auto* b : { &a.auditionBuffer, &a.synthFlushBuffer, &a.rowsUnionBuffer, &a.synthRowsBuffer,
                     &a.synthPostBuffer, &a.synthStreamBuffer, &a.orphanNoteOffBuffer })
        b->ensureSize (general);
    a.liveBuffer.ensureSize ((size_t) juce::jmax (4 * blockLength, 4096));
    for (int r = 0; r < numStackRows; ++r)
        a.rowBuffers[(size_t) r].ensureSize (general);

    a.auditionHeld.reset();
    a.prevAuditionTarget = {};
    for (auto& list : a.prevRowTargets)
        list.clear();
    for (auto& held : a.rowReceiverHeld)
        held.reset();
    for (auto& ch : a.channelNoteCount)
        ch.fill (0);
    for (auto& row : a.rowNoteCount)
        for (auto& ch : row)
            ch.fill (0);
    for (auto& ch : a.noteOwnerRow)
        ch.fill (-1);
    a.lastCellId.fill (0);
    a.ghostEverOn.reset();
    a.ghostOnNow.reset();
    // The message thread reads these at any time, so they are cleared by
    // publishing an empty snapshot, never by resetting the buffers under it.
    a.hostTransport.publish ({});
    a.effectiveTransport.publish ({});
    stackPart->prepareRowsRealTime ((int) general);

    // The slot and heartbeat are shared with the adopt timer, which runs on
    // the message thread; a host that prepares on another thread has the
    // claim done there, in order, after anything posted before.
    context->callOnMessageThread ([this] { startInstanceChecks(); });

    if (! savedStatePart->isStateRestorePending())
        stackPart->republishStackSlots();
    auditionPart->outputs().prepareAuditionOutputs();
}

void CorvaneMasterProcessor::releaseResources()
{
    context->audio.resourcesReleased = true;
    auditionPart->follow().requestFollowReset();
    context->audio.transportDiscontinuity = true;
    auditionPart->outputs().releaseAuditionOutputs();
}

//==============================================================================
void CorvaneMasterProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    auto& a = context->audio;
    auto& diag = a.diagnostics;
    auto& audition = *auditionPart;
    auto& follow = audition.follow();
    const bool runsInStandalone = context->host.runsInStandalone;
    const int n = buffer.getNumSamples();
    const double sr = a.sampleRate;

    // 1-2. Block counter and start, the host's offline rendering for the
    // preview device, host position, silence.
    diag.blockCounter.fetch_add (1);
    a.blockStamp = corvane::registry::LiveEventRing::stampNow();
    audition.outputs().getPreviewSink().setOfflineRender (isNonRealtime());
    juce::Optional<juce::AudioPlayHead::PositionInfo> position;
    if (auto* hostPlayHead = getPlayHead())
        position = hostPlayHead->getPosition();
    const bool hasPosition = position.hasValue();
    buffer.clear();
    midi.clear();

    // 3. Tempo.
    double tempo = 0.0;
    if (hasPosition)
        if (auto bpm = position->getBpm(); bpm.hasValue() && *bpm > 0.0)
        {
            a.lastHostTempo = tempo = *bpm;
            audition.noteHostTempoRealTime (tempo);
        }
    if (tempo <= 0.0)
        tempo = a.lastHostTempo > 0.0 ? a.lastHostTempo : 120.0;

    // 4-5. Render mode and transport flags.
    const int renderMode = renderModeForTarget (audition.getAuditionOutputTarget());
    const bool hostPlaying = hasPosition && position->getIsPlaying();
    const bool hostStopped = hasPosition && ! position->getIsPlaying();
    const bool internal = runsInStandalone || ! hasPosition || hostStopped;
    const bool internalRestarted = a.restartInternalTransportRequest.exchange (false);
    if (internalRestarted)
        a.internalPosition = 0.0;

    // 6. Host snapshot.
    auto beatsFor = [sr, n] (double bpm) { return sr > 0.0 ? (double) n / sr * bpm / 60.0 : 0.0; };
    TransportSnapshot host;
    host.playing = hostPlaying;
    if (hasPosition)
    {
        if (auto ppq = position->getPpqPosition(); ppq.hasValue())
        {
            host.ppqValid = true;
            host.ppq = *ppq;
        }
        if (auto bar = position->getPpqPositionOfLastBarStart(); bar.hasValue())
        {
            host.barStartValid = true;
            host.barStartPpq = *bar;
        }
        if (auto sig = position->getTimeSignature(); sig.hasValue())
        {
            host.timeSigValid = true;
            host.numerator = sig->numerator;
            host.denominator = sig->denominator;
        }
    }
    host.blockBeats = beatsFor (tempo);
    host.bpm = tempo;

    // 7. Discontinuity and start edge.
    if (a.prevHostPlaying
        && (! hostPlaying
            || (a.prevHostHadPosition && host.ppqValid
                && a.prevHostPosition - host.ppq > discontinuityToleranceBeats)))
        a.transportDiscontinuity = true;
    const bool startEdge = ! a.prevHostPlaying && hostPlaying;
    a.prevHostPlaying = hostPlaying;
    a.prevHostHadPosition = host.ppqValid;
    a.prevHostPosition = host.ppq;
    diag.lastHostPlaying = hostPlaying;
    a.hostPlayingFlag.store (hostPlaying ? 1 : 0, std::memory_order_relaxed);

    // 8. Publish the host transport.
    a.hostTransport.publish (host);
    a.hostPosition = host.ppqValid ? host.ppq : 0.0;
    a.hostBlockEndPpq = a.hostPosition + host.blockBeats;
    a.blockSamples = n;
    if (host.timeSigValid)
    {
        a.numerator = host.numerator;
        a.denominator = host.denominator;
    }

    // 9. Effective transport. The internal clock keeps the host's tempo
    // while a host gives one (or gave one: a stopped host still sets the
    // pace), else the stack set's own; the standalone program has no host,
    // and its stack always runs at its set's tempo.
    const double customBpm = audition.getCustomInternalGmBpm();
    const double setTempo = a.stackSetTempo.load (std::memory_order_relaxed);
    const double hostOrSetTempo = a.lastHostTempo > 0.0 ? tempo : setTempo;
    const double internalTempo = runsInStandalone                          ? setTempo
                                 : (renderMode == 2 && customBpm > 0.0) ? customBpm
                                                                          : hostOrSetTempo;
    TransportSnapshot internalSnapshot;
    {
        const double barLength = a.numerator * 4.0 / (a.denominator < 2 ? 1 : a.denominator);
        internalSnapshot.playing = a.internalTransportRunning.load();
        internalSnapshot.internal = true;
        internalSnapshot.ppqValid = true;
        internalSnapshot.ppq = a.internalPosition;
        internalSnapshot.barStartValid = true;
        internalSnapshot.barStartPpq = barLength > 0.0 ? std::floor (a.internalPosition / barLength) * barLength : 0.0;
        internalSnapshot.timeSigValid = true;
        internalSnapshot.numerator = a.numerator;
        internalSnapshot.denominator = a.denominator;
        internalSnapshot.bpm = internalTempo;
        internalSnapshot.blockBeats = beatsFor (internalTempo);
    }
    const TransportSnapshot effective = internal ? internalSnapshot : host;

    // 10-11. Audition clock and tempo.
    const bool substitute = ! runsInStandalone && follow.getDawSyncEnabled() && hostStopped && renderMode != 1;
    const auto clock = audition.makeAuditionClockRealTime (host, substitute ? internalSnapshot : host, substitute);
    diag.effectiveSubstituted = substitute;
    const double auditionTempo = audition.resolveAuditionTempo (tempo, renderMode == 2);
    audition.getAuditionPlayer().onClockSourceChange (substitute, internalRestarted);

    // 12. DAW-synced seek on the host's start.
    if (startEdge && ! runsInStandalone && follow.getDawSyncEnabled() && follow.getAutoFollowDawTransport() && host.ppqValid)
    {
        const auto state = audition.getAuditionPlayer().getPlaybackState();
        int status = 0;
        double fraction = -1.0;
        if (! state.playing)
            status = 1;
        else if (state.launchPending)
            status = 2;
        else if (std::abs (auditionTempo - tempo) > 1.0e-6)
            status = 3;
        else if (state.lengthBeats <= 0.0)
            status = 4;
        else
        {
            fraction = std::fmod (juce::jmax (host.ppq, 0.0), state.lengthBeats) / state.lengthBeats;
            audition.getAuditionPlayer().seekTo (fraction);
        }
        diag.seekStatus = status;
        diag.seekFraction = fraction;
        diag.seekCounter.fetch_add (1);
    }

    // 13. Live events (the preview ring). They join the audition where it
    // goes to the host or to a Receiver that plays no staged clip; otherwise
    // they go to the General MIDI stream, where they wait in the ring until
    // the synthesiser is ready (unless the preview route takes the stream).
    a.liveBuffer.clear();
    const auto auditionReceiver = routingPart->getAuditionReceiverTarget();
    const bool liveJoinsAudition = ! a.previewRouteActive
                                   && MasterAudition::liveNotesJoinAudition (renderMode, auditionReceiver,
                                                                             routingPart->isReceiverClipEngaged());
    audition.drainPreviewMidi (a.liveBuffer, n, liveJoinsAudition);

    // 14. Audition.
    audition.renderAuditionRealTime (midi, n, renderMode, auditionTempo, clock, hostPlaying, liveJoinsAudition,
                                     auditionReceiver);

    // 15. Effective transport out.
    a.effectiveTransport.publish (effective);
    a.effectivePosition = effective.ppqValid ? effective.ppq : 0.0;

    // 16-22. Stack rows.
    stackPart->renderStackRowsRealTime (midi, n, internal, host, internalSnapshot, hasPosition);

    if (internal && sr > 0.0)
        a.internalPosition += (double) n / sr * internalTempo / 60.0;

    // 23. Host panic.
    const int lastSample = n < 2 ? 0 : n - 1;
    if (a.hostPanicRequest.exchange (false))
    {
        addControllersOnAllChannels (midi, lastSample);
        for (auto& ch : a.channelNoteCount)
            ch.fill (0);
        for (auto& row : a.rowNoteCount)
            for (auto& ch : row)
                ch.fill (0);
        a.ghostOnNow.reset();
        diag.panicCount.fetch_add (1);
    }

    // 24-25. GhostMop.
    for (const auto event : midi)
    {
        const auto m = event.getMessage();
        if (m.isNoteOn())
        {
            a.ghostEverOn.set (heldNoteIndex (m.getChannel(), m.getNoteNumber()));
            a.ghostOnNow.set (heldNoteIndex (m.getChannel(), m.getNoteNumber()));
        }
        else if (m.isNoteOff())
            a.ghostOnNow.reset (heldNoteIndex (m.getChannel(), m.getNoteNumber()));
    }
    if (ghostMopEnabled && a.ghostSweepDue)
    {
        const auto toSweep = a.ghostEverOn & ~a.ghostOnNow;
        makeRoomInHostBuffer (midi, toSweep.count() * midiBufferEventBytes (3));
        int swept = 0;
        for (int ch = 1; ch <= 16; ++ch)
            for (int note = 0; note < 128; ++note)
            {
                const auto i = heldNoteIndex (ch, note);
                if (a.ghostEverOn.test (i) && ! a.ghostOnNow.test (i))
                {
                    midi.addEvent (juce::MidiMessage::noteOff (ch, note, (juce::uint8) 0), lastSample);
                    ++swept;
                }
            }
        diag.ghostMopSweeps.fetch_add (1);
        diag.ghostMopNotes.fetch_add (swept);
    }
    a.ghostSweepDue = false;

    // 26. Diagnostics.
    diag.stackOutputEvents.fetch_add (a.rowsUnionBuffer.getNumEvents());
    diag.lastRenderMode = renderMode;
    diag.lastBlockInternal = internal;

    // 27. The programs of the rows that play on the synthesiser.
    stackPart->collectSynthRowProgramsRealTime (a.rowPrograms);
    if (! a.programCacheValid || a.rowPrograms != a.programCache)
    {
        audition.outputs().getSystemSynth().setRowProgramsRealTime (a.rowPrograms);
        a.programCache = a.rowPrograms;
        a.programCacheValid = true;
    }

    // 28. The General MIDI stream and the rows to the synthesiser or the
    // preview device.
    audition.renderSynthOutputRealTime (renderMode);
}
