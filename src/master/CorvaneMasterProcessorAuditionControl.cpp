// CorvaneMasterProcessor: the audition state every audition shares: output
// target, tempo, launch quantisation, looping and loop region, the record of
// the audition in progress, stop, the state query and the diagnostics flush.
//
// Message thread, except resolveAuditionTempo and customTempoOr, which the
// audio callback calls once per block: they read only relaxed atomic words,
// so a change takes effect with the next block.

#include "master/CorvaneMasterProcessor.h"

#include "foundation/music/AuditionTargetNames.h"
#include "foundation/CorvaneActivity.h"
#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"

namespace
{
// A factor of 0.25 plays at a quarter of the tempo, 4.0 at four times. The limits apply where the
// speed is set, not where it is read.
constexpr double minAuditionSpeed = 0.25, maxAuditionSpeed = 4.0;
constexpr double minCustomTempo = 20.0, maxCustomTempo = 1000.0;
} // namespace

//==============================================================================
void CorvaneMasterProcessor::setAuditionOutputTarget (int target, bool persist)
{
    // The parameter itself is rewritten, so everything below, including the saved setting, uses
    // the corrected value: target 2 in the standalone application is stored as 0.
    target = corvane::normalizeAuditionTarget (target);
    // The standalone application has no host output to send to.
    if (target == 2 && runsInStandalone)
        target = 0;
    if (target != 1)
        stopReceiverClip();

    // Targets 1 and 2 silence the preview output. Target 0 opens the system synthesiser instead,
    // but only when no preview device is open.
    if (target != 0)
    {
        if (previewSink != nullptr)
            previewSink->allNotesOff();
    }
    else if (systemSynth != nullptr && (previewSink == nullptr || ! previewSink->isOpen()))
    {
        systemSynth->requestOpen();
        systemSynth->requestProgramRefresh (true);
    }

    // Stored before the Receiver word is cleared, so a block that already sees the new target does
    // not look at the Receiver any more, whatever the word still holds.
    auditionOutputTarget = target;
    {
        const juce::ScopedLock sl (stackLock);
        // The word -1 unpacks to an invalid target. The offline flag is changed under the lock
        // because getPlaybackState reads it under the same lock.
        if (target != 1)
        {
            auditionReceiverSlotWord = -1;
            auditionReceiverOffline = false;
        }
    }
    // Only the saved setting depends on persist; the change itself applies either way.
    if (persist)
        CorvaneSettings().setUnifiedOutputMode (target);
}

//==============================================================================
double CorvaneMasterProcessor::customTempoOr (double bpm, bool allowCustom) const noexcept
{
    // Zero means that no tempo was typed, so the given bpm passes through unchanged.
    const double custom = customInternalGmBpm.load (std::memory_order_relaxed);
    return allowCustom && custom > 0.0 ? custom : bpm;
}

// Takes the first that applies: the typed tempo, the file's own tempo in the standalone
// application, then the given bpm; the last two are multiplied by the speed. With speed 1.5 and
// bpm 120 the result is 180, with a file tempo of 100 in use it is 150, and with 90 typed it is
// 90. processBlock passes allowCustom only in mode 2.
double CorvaneMasterProcessor::resolveAuditionTempo (double bpm, bool allowCustom) const noexcept
{
    const double custom = customInternalGmBpm.load (std::memory_order_relaxed);
    if (allowCustom && custom > 0.0)
        return custom;   // a typed tempo is what the user wants to hear: no speed on top
    const double speed = auditionSpeed.load (std::memory_order_relaxed);
    const double fileTempo = auditionFileTempo.load (std::memory_order_relaxed);
    if (allowCustom && runsInStandalone && auditionUsesFileTempo.load (std::memory_order_relaxed) && fileTempo > 0.0)
        return fileTempo * speed;
    return bpm * speed;
}

// Works out the tempo for display from the same rules as the audio callback: target 0 here
// corresponds to render mode 2 there, so allowCustom is the same for both.
double CorvaneMasterProcessor::getAuditionTempo() const
{
    const bool toSynth = auditionOutputTarget.load() == 0;
    const double selected = selectedFileTempo.load (std::memory_order_relaxed);
    // Nothing plays yet: show the tempo the selected file would play at.
    if (toSynth && runsInStandalone && auditionUsesFileTempo.load() && customInternalGmBpm.load() <= 0.0
        && ! auditionPlayer->getPlaybackState().playing && selected > 0.0)
        return selected * auditionSpeed.load (std::memory_order_relaxed);

    // Uses the same fallback of 120 as processBlock, so the shown tempo matches the played one
    // before a host has reported any.
    const double host = lastHostTempo.load (std::memory_order_relaxed);
    return resolveAuditionTempo (host > 0.0 ? host : 120.0, toSynth);
}

void CorvaneMasterProcessor::logAuditionTempo (const juce::String& source) const
{
    if (! runsInStandalone)
        return;
    const double host = lastHostTempo.load (std::memory_order_relaxed);
    // Logs what resolveAuditionTempo returns for the current state. The selected file's tempo,
    // which getAuditionTempo may show while nothing plays, is not considered here.
    const double resolved = resolveAuditionTempo (host > 0.0 ? host : 120.0, auditionOutputTarget.load() == 0);
    CorvaneLog::log ("audition tempo (" + source + "): file=" + juce::String (auditionFileTempo.load(), 1)
                     + " mode=" + (auditionUsesFileTempo.load() ? "on" : "off")
                     + " custom=" + juce::String (customInternalGmBpm.load(), 1)
                     + " speed=" + juce::String (auditionSpeed.load(), 2)
                     + " resolved=" + juce::String (resolved, 1));
}

void CorvaneMasterProcessor::setAuditionSpeed (double factor)
{
    // Values outside the limits are clamped: 5 becomes 4 and 0.1 becomes 0.25.
    auditionSpeed.store (juce::jlimit (minAuditionSpeed, maxAuditionSpeed, factor), std::memory_order_relaxed);
    // A typed tempo takes precedence over the speed, so without clearing it the new speed would
    // have no effect in mode 2.
    customInternalGmBpm.store (0.0, std::memory_order_relaxed);
}

void CorvaneMasterProcessor::setCustomTempo (double bpm)
{
    // Zero or a negative value removes the typed tempo; anything else is clamped, so 5 becomes 20
    // and 2000 becomes 1000.
    customInternalGmBpm.store (bpm > 0.0 ? juce::jlimit (minCustomTempo, maxCustomTempo, bpm) : 0.0,
                               std::memory_order_relaxed);
}

void CorvaneMasterProcessor::setSelectedFileTempo (double bpm)
{
    // Only remembers the tempo for getAuditionTempo to show while nothing plays; the playing
    // audition reads auditionFileTempo instead.
    selectedFileTempo.store (bpm > 0.0 ? bpm : 0.0, std::memory_order_relaxed);
}

void CorvaneMasterProcessor::setAuditionUsesFileTempo (bool enabled)
{
    // The setting is saved as well as applied, so it outlasts this instance; the atomic is what
    // the audio callback reads.
    CorvaneSettings().setAuditionUsesFileTempo (enabled);
    auditionUsesFileTempo = enabled;
}

void CorvaneMasterProcessor::setAuditionDrumsOnChannel10 (bool enabled)
{
    CorvaneSettings().setAuditionDrumsOnChannel10 (enabled);
    auditionDrumsOnChannel10 = enabled;
}

//==============================================================================
int CorvaneMasterProcessor::loadPlaybackQuantization()
{
    const auto text = CorvaneSettings().getPlaybackQuantization();
    // Any text other than "bar" or "song", including an empty setting, falls back to beat.
    const int mode = text == "bar" ? quantizeBar : (text == "song" ? quantizeSong : quantizeBeat);
    playbackQuantizationMode.store (mode, std::memory_order_relaxed);
    return mode;
}

void CorvaneMasterProcessor::setPlaybackQuantization (int value)
{
    playbackQuantizationMode.store (value, std::memory_order_relaxed);
    // Writes the same three words that loadPlaybackQuantization reads; an unknown value is saved
    // as "beat". Change both methods together.
    CorvaneSettings().setPlaybackQuantization (value == quantizeBar ? "bar" : (value == quantizeSong ? "song" : "beat"));
}

double CorvaneMasterProcessor::nextLaunchPpq()
{
    // Song mode gets the next bar boundary here, the same as bar mode; only beat mode uses the
    // finer grid.
    const auto host = readHostTransport();
    return playbackQuantizationMode.load (std::memory_order_relaxed) == quantizeBeat ? host.nextBeatBoundary()
                                                                                      : host.nextBarBoundary();
}

//==============================================================================
void CorvaneMasterProcessor::setAuditionLooping (bool shouldLoop)
{
    // The processor keeps its own copy of the loop state beside the player's, so every change has
    // to go through these methods to keep the two equal.
    auditionLoop = shouldLoop;
    auditionPlayer->setLooping (shouldLoop);
}

void CorvaneMasterProcessor::setAuditionLoopRegion (double start, double end)
{
    // The third field tells whether the region is usable: start 4 with end 8 sets it, while an
    // empty or reversed region such as 4 to 4 is stored with it false.
    auditionLoopRegion = { start, end, start < end };
    auditionPlayer->setLoopRegion (start, end);
}

void CorvaneMasterProcessor::resetAuditionLoopRegion()
{
    auditionLoopRegion = {};
    auditionPlayer->clearLoopRegion();
}

void CorvaneMasterProcessor::seekAudition (double fraction)
{
    auditionPlayer->seekTo (fraction);
}

//==============================================================================
void CorvaneMasterProcessor::clearAuditionRecord()
{
    // An id of -1 stands for none, matching the test for negative ids in getPlaybackState.
    currentAuditionPath.clear();
    currentAuditionDbId = -1;
    prearmedDbId = -1;
    prearmedName.clear();
    browserPrestaged = false;
}

void CorvaneMasterProcessor::stopPlayback()
{
    stopReceiverClip();
    clearAuditionRecord();
    // Sets all 16 channels to -1 rather than 0, because 0 is a real program number.
    std::array<int, 16> noPrograms;
    noPrograms.fill (-1);
    systemSynth->setChannelPrograms (noPrograms);

    // Taken before the player stops, because afterwards it could no longer tell whether a library
    // audition was active.
    const auto before = auditionPlayer->getPlaybackState();
    // The audio thread flushes the audition Receiver's live stream with its
    // next block, so no note the stopped clip started keeps sounding there.
    auditionTargetResetRequest.store (true);
    auditionPlayer->stop();

    // Only a library audition counts as played, so only its stop is recorded.
    if (before.active)
    {
        CorvaneActivity::record (CorvaneActivity::Category::Playback, "file.stop", "Stopped playback");
    }
}

void CorvaneMasterProcessor::panicPreviewOutputs()
{
    // The device name is only for the log line; the silencing itself is the call on the preview
    // sink and the request flag below.
    const auto device = previewSink->isOpen() ? previewSink->getOpenDeviceName() : juce::String ("<none>");
    CorvaneLog::log ("[Panic] preview destinations: device=" + device
                     + ", built-in synth packet queued for the next block");
    previewSink->allNotesOff();
    auditionPanicRequest.store (true);
}

CorvaneMasterProcessor::PlaybackState CorvaneMasterProcessor::getPlaybackState()
{
    // Asking for the state also writes out pending diagnostics, so how often the log is updated
    // depends on how often this is called.
    flushAuditionDiagnostics();

    const auto player = auditionPlayer->getPlaybackState();
    PlaybackState state;
    state.active = player.active;
    state.playing = player.playing;
    state.dbId = player.dbId;
    // Beat 6 of 16 gives 0.375. A position past the end is held at 1, and a clip without length
    // reports 0 instead of dividing by zero.
    state.progress = player.lengthBeats > 0.0
                         ? (float) juce::jlimit (0.0, 1.0, player.positionBeats / player.lengthBeats)
                         : 0.0f;
    state.lengthBeats = player.lengthBeats;
    state.launchPending = player.launchPending;
    state.launchDbId = player.launchDbId;
    state.launchMode = player.launchMode;
    state.drumRouted = player.drumRouted;
    state.program = player.program;
    // A playing clip without a library id is identified from the processor's own audition record,
    // which stopPlayback clears.
    if (state.playing && state.dbId < 0)
    {
        state.fileDbId = currentAuditionDbId;
        state.filePath = currentAuditionPath;
    }
    {
        const juce::ScopedLock sl (stackLock);
        state.receiverOffline = auditionReceiverOffline ? 1 : 0;
    }
    return state;
}

//==============================================================================
void CorvaneMasterProcessor::flushAuditionDiagnostics()
{
    // Holds the values as last logged. Each section compares them with the live counters and
    // writes a line only on a difference, so repeated calls with nothing new add no lines here.
    auto& written = diagnosticsWritten;
    const auto& diag = audio.diagnostics;
    const auto& rec = auditionDiagnostics;
    constexpr auto relaxed = std::memory_order_relaxed;

    systemSynth->flushDiagnostics();
    previewSink->flushDiagnostics();

    // The synthesiser's warm-up: said once, when a library audition that was
    // held for it becomes active.
    const bool active = auditionPlayer->getPlaybackState().active;
    // Reacts only to the change from inactive to active, and only if the clock was held for at
    // least one block.
    if (active && ! written.playerWasActive)
        if (const int held = warmupHoldBlocks.load (relaxed); held > 0)
            CorvaneLog::log ("[Audition] GM warmup: clock held " + juce::String (held)
                             + " block(s) at clip start, then released (beat-0 not lost)");
    // Updated on every call, not just when a line is logged, so that the next start is seen as a
    // change again.
    written.playerWasActive = active;

    // Transport-start alignment.
    if (const auto count = diag.seekCounter.load (relaxed); count != written.alignmentCount)
    {
        // Several transport starts between two calls give a single line, with the latest outcome.
        written.alignmentCount = count;
        juce::String outcome;
        // These are the status numbers processBlock stores; the default branch covers 4, a clip
        // without length.
        switch (diag.seekStatus.load (relaxed))
        {
            case 0: outcome = "aligned norm=" + juce::String (diag.seekFraction.load (relaxed), 4); break;
            case 1: outcome = "skipped (nothing sounding)"; break;
            case 2: outcome = "skipped (launch armed, anchors itself)"; break;
            case 3: outcome = "skipped (audition tempo differs from host)"; break;
            default: outcome = "skipped (no clip length)"; break;
        }
        CorvaneLog::log ("[PreviewAlign] transport start -> " + outcome);
    }

    // The stack's synthesiser route.
    if (const int rows = rec.gridActiveRows.load (relaxed); rows != written.gridActiveRows)
    {
        // Only a change in the number of active rows brings this line out; the other figures are
        // printed along with it but do not trigger it.
        written.gridActiveRows = rows;
        CorvaneLog::log ("[GridGM] activeRows=" + juce::String (rows)
                         + " scheduledBlocks=" + juce::String (rec.gridScheduledBlocks.load (relaxed))
                         + " scheduledEvents=" + juce::String (rec.gridScheduledEvents.load (relaxed))
                         + " warmupHeld=" + juce::String (rec.gridWarmupHeld.load (relaxed)));
    }

    // Comparing one packed word decides whether the clock state is logged again; the separate
    // fields are read only for the text.
    if (const auto word = rec.packedClockWord(); word != written.clockWord)
    {
        written.clockWord = word;
        auto flag = [] (const std::atomic<bool>& b) { return juce::String (b.load (std::memory_order_relaxed) ? 1 : 0); };
        // Derived the way processBlock does it: a host counts as stopped only if it gives a valid
        // position and is not playing.
        const bool hostStopped = rec.clockHostPositionValid.load (relaxed) && ! rec.clockHostPlaying.load (relaxed);
        CorvaneLog::log ("[GridClock] outTarget=" + juce::String (rec.clockOutputRoute.load (relaxed))
                         + " systemSynth=" + flag (rec.clockSynthReady) + " hasPos=" + flag (rec.clockHostPositionValid)
                         + " hostPlaying=" + flag (rec.clockHostPlaying) + " hostStopped=" + juce::String (hostStopped ? 1 : 0)
                         + " useInternalClock=" + flag (rec.clockInternal) + " heldWarmup=" + flag (rec.clockWarmupHeld)
                         + " fedPpq=" + juce::String (rec.clockFedPpq.load (relaxed), 3)
                         + "  (outTarget: 0=Direct 1=ViaReceiver 2=InternalGM)");
    }

    if (const auto count = diag.domainSwitches.load (relaxed); count != written.domainSwitchCount)
    {
        // Remembered before logging, as in the other sections, so the same switch is not reported
        // again on the next call.
        written.domainSwitchCount = count;
        CorvaneLog::log ("[GridDomainSwitch] count=" + juce::String (count)
                         + " flushedNoteOffs=" + juce::String (diag.notesReleasedAtLastSwitch.load (relaxed)));
    }

    if (const auto count = diag.panicCount.load (relaxed); count != written.panicCount)
    {
        // The count is a running total, so two panics between calls appear as one line with the
        // total raised by 2.
        written.panicCount = count;
        CorvaneLog::log ("[OutputPanic] count=" + juce::String (count));
    }

    const auto launches = diag.ghostMopSweeps.load (relaxed);
    const auto notes = diag.ghostMopNotes.load (relaxed);
    // Both counters are compared because a sweep that finds no notes still raises the sweep count,
    // and that is logged too.
    if (launches != written.ghostLaunches || notes != written.ghostNotes)
    {
        written.ghostLaunches = launches;
        written.ghostNotes = notes;
        CorvaneLog::log ("[GhostMop] launches=" + juce::String (launches) + " notesEmitted=" + juce::String (notes));
    }

    // The acquire load keeps the relaxed reads below from being moved ahead of it, so the fields
    // are not read before the count that announces them.
    if (const int count = rec.noteTxChangeCount.load (std::memory_order_acquire); count != written.noteTxChangeCount)
    {
        written.noteTxChangeCount = count;
        CorvaneLog::log ("[REC-DIAG][NOTE-TX] ringSeq=" + juce::String (rec.noteTxRingSequence.load (relaxed))
                         + " slot=" + juce::String (rec.noteTxSlot.load (relaxed))
                         + " epoch=" + juce::String (rec.noteTxEpoch.load (relaxed))
                         + " status=0x" + juce::String::toHexString (rec.noteTxStatus.load (relaxed)).toLowerCase()
                         + " ch=" + juce::String (rec.noteTxChannel.load (relaxed))
                         + " note=" + juce::String (rec.noteTxNote.load (relaxed))
                         + " vel=" + juce::String (rec.noteTxVelocity.load (relaxed))
                         + " rawOffset=" + juce::String (rec.noteTxRawOffset.load (relaxed))
                         + " sourceBlock=" + juce::String (rec.noteTxSourceBlock.load (relaxed))
                         + " sr=" + juce::String (rec.noteTxSampleRate.load (relaxed), 1)
                         + " hostPpq=" + juce::String (rec.noteTxHostStartPpq.load (relaxed), 6) + ".."
                         + juce::String (rec.noteTxHostEndPpq.load (relaxed), 6));
    }
}
