// MasterAudition: the audition state every audition shares: output target,
// tempo, launch quantisation, looping and loop region, the record of the
// audition in progress, stop, the state query and the diagnostics flush.

#include "master/audition/MasterAudition.h"

#include "foundation/CorvaneActivity.h"
#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/music/AuditionTargetNames.h"
#include "master/MasterContext.h"
#include "master/routing/MasterRouting.h"
#include "services/UsageMetrics.h"

#include <algorithm>

namespace
{
// Range of the speed factor. setAuditionSpeed clamps into it, so 8 is stored as 4 and 0 as 0.25;
// that setter never stores a zero or negative speed.
constexpr double minAuditionSpeed = 0.25, maxAuditionSpeed = 4.0;
// Range of a typed tempo in BPM. Zero lies below it, which leaves 0 free to mean "no custom
// tempo".
constexpr double minCustomTempo = 20.0, maxCustomTempo = 1000.0;
} // namespace

// dawFollow gets a reference to this object before construction has finished. It is declared last,
// so the other members already exist when it is built and still exist when it is destroyed; keep
// it last when adding members.
MasterAudition::MasterAudition (MasterContext& context) : ctx (context), dawFollow (context, *this) {}

MasterAudition::~MasterAudition() = default;

//==============================================================================
void MasterAudition::loadSettings()
{
    CorvaneSettings settings;
    auditionUsesFileTempo = settings.getAuditionUsesFileTempo();
    auditionDrumsOnChannel10 = settings.getAuditionDrumsOnChannel10();
    auditionOutputs.restoreSynthMasterVolume (settings.getSynthMasterVolume());

    // Other values mean the internal synthesiser; the setting is not written
    // back, so a later build that knows more modes still finds it. A new
    // session has chosen no Receiver yet: the last session's Receiver target
    // does not carry over.
    const int mode = corvane::startingAuditionTarget (settings.getUnifiedOutputMode(), false);
    // Stored directly instead of through applyAuditionOutputTarget: reading the settings stops no
    // Receiver clip and opens no synthesiser. A stored 2 (host output) becomes 0 in the standalone
    // program.
    auditionOutputTarget = (mode == 2 && ctx.host.runsInStandalone) ? 0 : mode;
}

// Each value is loaded on its own, so a change from another thread between two loads can be half
// included. Speed and the selected file's tempo are not part of what is saved.
MasterAudition::SavedValues MasterAudition::getSavedValues() const
{
    SavedValues values;
    values.unifiedOutputMode = synthTestActive.load() ? synthTestRememberedTarget.load() : auditionOutputTarget.load();
    values.customBpm = customInternalGmBpm.load();
    values.loop = auditionLoop.load();
    values.gmProgram = auditionGmProgram.load();
    values.gmDrums = auditionGmDrums.load();
    return values;
}

void MasterAudition::restoreSavedLoopTempoAndTarget (bool loop, double customBpm, int target)
{
    target = corvane::normalizeAuditionTarget (target);
    // The target is normalised and mapped before this single store, so a reader on another thread
    // never picks up an intermediate value from here.
    auditionOutputTarget = (target == 2 && ctx.host.runsInStandalone) ? 0 : target;
    auditionLoop = loop;
    // A saved value of 0 or less plays as no custom tempo, because the readers test for greater
    // than zero.
    customInternalGmBpm = customBpm;
    auditionPlayer->setLooping (loop);
}

void MasterAudition::restoreSavedSynthChoice (bool gmDrums, int gmProgram)
{
    // Only the flag changes: unlike setAuditionGmDrums, this requests no all-notes-off and leaves
    // the channel programs alone.
    auditionGmDrums = gmDrums;
    setAuditionGmProgram (gmProgram);
}

void MasterAudition::setAuditionOutputTarget (int target, bool persist)
{
    // An explicit choice may wake the synthesiser at once; a restore decides that from whether it
    // is in use.
    applyAuditionOutputTarget (target, persist, true);
}

void MasterAudition::restoreAuditionOutputTarget (int target)
{
    // A project that opens plays nothing yet: the synthesiser opens with the
    // first thing that plays through it, unless it is in use already.
    const auto* synthesiser = auditionOutputs.systemSynthOrNull();
    // Persist is false, so opening a project does not overwrite the user's stored output setting
    // with the project's target.
    applyAuditionOutputTarget (target, false, synthesiser != nullptr && synthesiser->wasOpenRequested());
}

// Shared path of choosing and restoring a target. An unchanged target gets no early return:
// choosing 0 again still asks the synthesiser to open and refresh its programs, and any target but
// 1 stops a Receiver clip again.
void MasterAudition::applyAuditionOutputTarget (int target, bool persist, bool wakeSynth)
{
    target = corvane::normalizeAuditionTarget (target);
    // The standalone application has no host output to send to.
    if (target == 2 && ctx.host.runsInStandalone)
        target = 0;
    // A clip staged on a Receiver belongs to target 1. It is stopped while the old target still
    // stands, or it could sound on beside the new output.
    if (target != 1)
        ctx.routing().stopReceiverClip();

    // The outputs do not exist yet while the constructor reads the settings.
    auto* sink = auditionOutputs.previewSinkOrNull();
    auto* synthesiser = auditionOutputs.systemSynthOrNull();
    if (target != 0)
    {
        // The preview device takes part only with target 0. Notes it still holds could have their
        // note-offs sent elsewhere after the switch, so they are ended here.
        if (sink != nullptr)
            sink->allNotesOff();
    }
    else if (wakeSynth && synthesiser != nullptr && (sink == nullptr || ! sink->isOpen()))
    {
        // Reached for target 0 only while no preview device is open, since an open device takes
        // the notes in the synthesiser's place.
        synthesiser->requestOpen();
        synthesiser->requestProgramRefresh (true);
    }

    auditionOutputTarget = target;
    if (target != 1)
        ctx.routing().forgetResolvedAuditionReceiver();
    // The value saved is the mapped one: a request for 2 in the standalone program saves 0.
    if (persist)
        CorvaneSettings().setUnifiedOutputMode (target);
}

int MasterAudition::getOutputRoute() const noexcept
{
    const int target = auditionOutputTarget.load();
    // Targets and routes number the same three places differently: target 0 (synthesiser) is route
    // 2, target 1 (Receiver) is route 1 and target 2 (host) is route 0. Compare a number only with
    // its own kind; 0 and 2 swap meaning.
    return target == 1 ? 1 : (target == 2 ? 0 : 2);
}

MasterAudition::BuiltInSound MasterAudition::getBuiltInSound() const noexcept
{
    // Looked up through the call that may return null, so a plain query copes with a synthesiser
    // that does not exist yet and answers notInUse.
    const auto* synth = auditionOutputs.systemSynthOrNull();
    if (getOutputRoute() != 2 || auditionGoesToPreviewDeviceRealTime() || synth == nullptr)
        return BuiltInSound::notInUse;
    // Without a running audio device nothing calls the processor: a ready
    // synthesiser would be handed nothing.
    if (synth->getOpenFailure().blocks() || whyNoAudioDeviceRuns().blocks())
        return BuiltInSound::unavailable;
    // Whatever is neither failed nor ready reads as opening, so this answer does not prove that an
    // open was ever requested.
    return synth->isReady() ? BuiltInSound::ready : BuiltInSound::opening;
}

SoundBlock MasterAudition::whySynthIsSilent() const
{
    // When both the device and the synthesiser have a reason, the device's is the one returned.
    if (auto device = whyNoAudioDeviceRuns(); device.blocks())
        return device;
    const auto* synth = auditionOutputs.systemSynthOrNull();
    // A synthesiser that does not exist yet has not failed: the empty SoundBlock keeps "not tried"
    // apart from "failed".
    return synth != nullptr ? synth->getOpenFailure() : SoundBlock {};
}

SoundBlock MasterAudition::whyNoAudioDeviceRuns() const
{
    // Calling an empty std::function throws, and getBuiltInSound, which comes through here, is
    // noexcept, so the throw would end the process. An installed check must not throw either.
    if (audioDeviceCheck != nullptr)
        if (auto device = audioDeviceCheck(); device.blocks())
            return device;
    return {};
}

// The tests run from the widest cause to the narrowest, and the first that applies answers. After
// a failed open, retryFailed false gives silent without touching the synthesiser, while true goes
// on to the new open request.
MasterAudition::SynthCheck MasterAudition::checkBuiltInSynth (bool retryFailed)
{
    if (whyNoAudioDeviceRuns().blocks())
        return SynthCheck::silent;
    auto* synth = auditionOutputs.systemSynthOrNull();
    if (synth == nullptr || auditionGoesToPreviewDeviceRealTime() || synth->isReady())
        return SynthCheck::sounds;
    // An open already under way is reported before the failure test, so repeated polling does not
    // request another.
    if (synth->isOpening())
        return SynthCheck::opening;
    if (synth->hasOpenFailed() && ! retryFailed)
        return SynthCheck::silent;
    synth->requestOpen();
    return synth->isOpening() ? SynthCheck::opening : SynthCheck::sounds;
}

SoundBlock MasterAudition::whyAuditionsAreSilent() const
{
    // Only the built-in synthesiser's own failure adds to the device's.
    if (getOutputRoute() == 2 && ! auditionGoesToPreviewDeviceRealTime())
        return whySynthIsSilent();
    // Covers the host and Receiver routes and a preview device that takes the synthesiser's place.
    // An offline Receiver is not part of this answer; getPlaybackState reports it in
    // receiverOffline.
    return whyNoAudioDeviceRuns();
}

void MasterAudition::setAuditionGmProgram (int program)
{
    // The lower bound is -1, the field's initial value, and not 0, so "no program chosen" survives
    // the clamp: -7 becomes -1 and 200 becomes 127.
    const int p = juce::jlimit (-1, 127, program);
    auditionGmProgram = p;
    if (auto* synthesiser = auditionOutputs.systemSynthOrNull())
        synthesiser->setGlobalProgram (p);
}

void MasterAudition::setAuditionGmDrums (bool drums)
{
    // Stored before the request below; both are sequentially consistent, so a block that sees the
    // request also sees the new drum mode.
    auditionGmDrums = drums;
    // Notes started on a melodic channel would hang once everything moves to
    // the drum channel (and the other way round).
    synthAllNotesOffRequest.store (true);
    // A local array of int starts with indeterminate values, so it must be filled before it is
    // passed on. A -1 means no program override for that channel.
    std::array<int, 16> noOverrides;
    noOverrides.fill (-1);
    synth().setChannelPrograms (noOverrides);
}

void MasterAudition::setAuditionUsesFileTempo (bool enabled)
{
    CorvaneSettings().setAuditionUsesFileTempo (enabled);
    auditionUsesFileTempo = enabled;
}

void MasterAudition::setAuditionDrumsOnChannel10 (bool enabled)
{
    CorvaneSettings().setAuditionDrumsOnChannel10 (enabled);
    auditionDrumsOnChannel10 = enabled;
}

// Leaves out both the speed and the file tempo: 120 BPM at speed 2 without a custom tempo returns
// 120, where resolveAuditionTempo would give at least a doubled value.
double MasterAudition::customTempoOr (double bpm, bool allowCustom) const noexcept
{
    const double custom = customInternalGmBpm.load (std::memory_order_relaxed);
    return allowCustom && custom > 0.0 ? custom : bpm;
}

double MasterAudition::resolveAuditionTempo (double bpm, bool allowCustom) const noexcept
{
    // Supplies the file tempo of the current audition. getTempoForFile sends another file's tempo
    // through the same rules, so shown and played tempos follow one order of precedence.
    return resolveTempo (bpm, allowCustom, auditionFileTempo.load (std::memory_order_relaxed));
}

// Precedence is custom tempo, then file tempo, then the given BPM. With bpm 120, file 90 and speed
// 1.5, a custom tempo of 100 gives 100; without one, the standalone program with file tempo on
// gives 135, and a plug-in gives 180. With allowCustom false the result is 180 in each case.
double MasterAudition::resolveTempo (double bpm, bool allowCustom, double fileTempo) const noexcept
{
    const double custom = customInternalGmBpm.load (std::memory_order_relaxed);
    if (allowCustom && custom > 0.0)
        return custom;   // a typed tempo is what the user wants to hear: no speed on top
    const double speed = auditionSpeed.load (std::memory_order_relaxed);
    // allowCustom gates the file tempo too. The callers in this class pass whether the target is
    // the synthesiser, so auditions to the host or a Receiver keep to the given BPM. A file tempo
    // of 0 means unknown and falls through.
    if (allowCustom && ctx.host.runsInStandalone && auditionUsesFileTempo.load (std::memory_order_relaxed) && fileTempo > 0.0)
        return fileTempo * speed;
    return bpm * speed;
}

double MasterAudition::getAuditionTempo() const
{
    const bool toSynth = auditionOutputTarget.load() == 0;
    // The condition below repeats the file tempo rule of resolveTempo with the selected file in
    // place of the playing one, so a change to that rule must be made in both. While idle, a
    // selected file at 140 and speed 0.5 shows 70.
    const double selected = selectedFileTempo.load (std::memory_order_relaxed);
    // Nothing plays yet: show the tempo the selected file would play at.
    if (toSynth && ctx.host.runsInStandalone && auditionUsesFileTempo.load() && customInternalGmBpm.load() <= 0.0
        && ! auditionPlayer->getPlaybackState().playing && selected > 0.0)
        return selected * auditionSpeed.load (std::memory_order_relaxed);

    // lastHostTempo starts at 0 and is filled by the audio thread. Until then 120 stands in, so
    // speed 0.5 shows 60.
    const double host = lastHostTempo.load (std::memory_order_relaxed);
    return resolveAuditionTempo (host > 0.0 ? host : 120.0, toSynth);
}

double MasterAudition::getTempoForFile (double fileTempo) const
{
    const double host = lastHostTempo.load (std::memory_order_relaxed);
    // A file of unknown tempo takes the host's: with the host at 100, speed 2 and no custom tempo,
    // the answer is 200.
    return resolveTempo (host > 0.0 ? host : 120.0, auditionOutputTarget.load() == 0, std::max (fileTempo, 0.0));
}

double MasterAudition::previewFileTempo (double ownTempo) const noexcept
{
    return ownTempo > 0.0 ? ownTempo : selectedFileTempo.load (std::memory_order_relaxed);
}

void MasterAudition::logAuditionTempo (const juce::String& source) const
{
    // In a plug-in the file tempo never enters the result, so this line would explain nothing
    // there.
    if (! ctx.host.runsInStandalone)
        return;
    const double host = lastHostTempo.load (std::memory_order_relaxed);
    // Resolves with auditionFileTempo, so the line describes a new audition only if its file tempo
    // was stored before this call.
    const double resolved = resolveAuditionTempo (host > 0.0 ? host : 120.0, auditionOutputTarget.load() == 0);
    CorvaneLog::log ("audition tempo (" + source + "): file=" + juce::String (auditionFileTempo.load(), 1)
                     + " mode=" + (auditionUsesFileTempo.load() ? "on" : "off")
                     + " custom=" + juce::String (customInternalGmBpm.load(), 1)
                     + " speed=" + juce::String (auditionSpeed.load(), 2)
                     + " resolved=" + juce::String (resolved, 1));
}

void MasterAudition::setAuditionSpeed (double factor)
{
    auditionSpeed.store (juce::jlimit (minAuditionSpeed, maxAuditionSpeed, factor), std::memory_order_relaxed);
    // A custom tempo overrides the speed in resolveTempo, so leaving it set would make the new
    // speed inaudible. The two stores are separate, and one block may see only one of them.
    customInternalGmBpm.store (0.0, std::memory_order_relaxed);
}

void MasterAudition::setCustomTempo (double bpm)
{
    // Zero, negative and not-a-number input clears the custom tempo instead of being clamped up to
    // 20; 5 becomes 20 and 1200 becomes 1000. The speed stays stored and applies again once the
    // custom tempo is cleared.
    customInternalGmBpm.store (bpm > 0.0 ? juce::jlimit (minCustomTempo, maxCustomTempo, bpm) : 0.0,
                               std::memory_order_relaxed);
}

void MasterAudition::setSelectedFileTempo (double bpm)
{
    // Anything not above zero is stored as 0, the one value for "unknown".
    selectedFileTempo.store (bpm > 0.0 ? bpm : 0.0, std::memory_order_relaxed);
}

int MasterAudition::loadPlaybackQuantization()
{
    const auto text = CorvaneSettings().getPlaybackQuantization();
    // Any text other than "bar" or "song", including a setting never written, means beat, which is
    // also the field's initial value.
    const int mode = text == "bar" ? quantizeBar : (text == "song" ? quantizeSong : quantizeBeat);
    playbackQuantizationMode.store (mode, std::memory_order_relaxed);
    return mode;
}

void MasterAudition::setPlaybackQuantization (int value)
{
    playbackQuantizationMode.store (value, std::memory_order_relaxed);
    // These words must stay the ones loadPlaybackQuantization compares with, or a saved choice
    // would come back as beat.
    CorvaneSettings().setPlaybackQuantization (value == quantizeBar ? "bar" : (value == quantizeSong ? "song" : "beat"));
}

double MasterAudition::nextLaunchPpq()
{
    const auto host = ctx.audio.readHostTransport();
    // Only beat is told apart here: song quantisation waits for the next bar just as bar
    // quantisation does.
    return playbackQuantizationMode.load (std::memory_order_relaxed) == quantizeBeat ? host.nextBeatBoundary()
                                                                                      : host.nextBarBoundary();
}

void MasterAudition::setAuditionLooping (bool shouldLoop)
{
    // The loop flag exists twice: this one answers queries and goes into the saved state, the
    // player's decides what is played. Both must change together.
    auditionLoop = shouldLoop;
    auditionPlayer->setLooping (shouldLoop);
}

void MasterAudition::setAuditionLoopRegion (double start, double end)
{
    // A region counts as enabled only when it has length: 0.25 to 0.75 is enabled, while 0.5 to
    // 0.5 or a reversed pair is kept but disabled.
    auditionLoopRegion = { start, end, start < end };
    auditionPlayer->setLoopRegion (start, end);
}

void MasterAudition::resetAuditionLoopRegion()
{
    // The defaults span the whole clip, 0 to 1, with the region disabled.
    auditionLoopRegion = {};
    auditionPlayer->clearLoopRegion();
}

void MasterAudition::seekAudition (double fraction)
{
    auditionPlayer->seekTo (fraction);
}

// Clears only the record, not the player, the loop region or the last refusal. An id of -1 means
// no library item; the tests on prearmedDbId look for values above zero.
void MasterAudition::clearAuditionRecord()
{
    currentAuditionPath.clear();
    currentAuditionDbId = -1;
    prearmedDbId = -1;
    prearmedName.clear();
    browserPrestaged = false;
}

void MasterAudition::stopPlayback()
{
    // A clip staged on a Receiver has its own stop, apart from the player's.
    ctx.routing().stopReceiverClip();
    clearAuditionRecord();
    // Removes the program overrides of the stopped clip, so they do not colour what the
    // synthesiser plays next.
    std::array<int, 16> noPrograms;
    noPrograms.fill (-1);
    synth().setChannelPrograms (noPrograms);

    // Read before stop(), since afterwards the state could no longer tell whether a library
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

void MasterAudition::stopAuditionWaitingForHost()
{
    // An audition armed to start with the host transport would start after
    // the switch that makes it follow the host went off.
    if (prearmedDbId > 0)
    {
        // The full stop is needed because it also clears prearmedDbId; stopping the player alone
        // would leave isPrearmedAudition true for that item.
        stopPlayback();
        return;
    }
    const auto state = auditionPlayer->getPlaybackState();
    // Narrow on purpose of the rule above: a launch waiting for another kind of start, a clip
    // already sounding with nothing pending, and a pending launch without a library id are left
    // alone. The audition record stays as it is.
    if (state.launchPending && state.launchMode == AuditionClip::TransportStart && state.launchDbId > 0)
        auditionPlayer->stop();
}

void MasterAudition::panicPreviewOutputs()
{
    const auto device = previewDevice().isOpen() ? previewDevice().getOpenDeviceName() : juce::String ("<none>");
    CorvaneLog::log ("[Panic] preview destinations: device=" + device
                     + ", built-in synth packet queued for the next block");
    // The device is silenced directly from this thread. The two requests after it take effect only
    // when a block runs, so without a running audio callback they stay pending.
    previewDevice().allNotesOff();
    auditionPanicRequest.store (true);
    ctx.audio.previewRouteResetRequest.store (true);
}

MasterAudition::PlaybackState MasterAudition::getPlaybackState()
{
    // The audio thread only leaves numbers behind; here they become log lines on the message
    // thread. A state query therefore has this side effect, and how often it is made sets how
    // finely changes are told apart.
    flushAuditionDiagnostics();

    const auto player = auditionPlayer->getPlaybackState();
    PlaybackState state;
    state.active = player.active;
    state.playing = player.playing;
    state.dbId = player.dbId;
    // Position 3 of 4 beats gives 0.75 and 5 of 4 is held at 1. A length of zero gives 0 instead
    // of a division by zero.
    state.progress = player.lengthBeats > 0.0
                         ? (float) juce::jlimit (0.0, 1.0, player.positionBeats / player.lengthBeats)
                         : 0.0f;
    state.lengthBeats = player.lengthBeats;
    state.launchPending = player.launchPending;
    state.launchDbId = player.launchDbId;
    state.launchMode = player.launchMode;
    state.drumRouted = player.drumRouted;
    state.program = player.program;
    // A file played by path has no library id in the player, so the message thread's record names
    // it. fileDbId can still be -1 when no library id was stored for that path.
    if (state.playing && state.dbId < 0)
    {
        state.fileDbId = currentAuditionDbId;
        state.filePath = currentAuditionPath;
    }
    state.receiverOffline = ctx.routing().isAuditionReceiverOffline() ? 1 : 0;
    return state;
}

void MasterAudition::setAuditionPlayer (std::unique_ptr<AuditionPlayer> player)
{
    // Null is ignored, which keeps auditionPlayer non-null for the many calls that use it
    // untested. Replacing it destroys the old player, so references from getAuditionPlayer must
    // not be kept across this call, and the old player's loop settings are not carried over.
    if (player != nullptr)
        auditionPlayer = std::move (player);
}

void MasterAudition::logFilePlayedEvent (const juce::String& targetText, const juce::String& name,
                                         juce::int64 dbId, int receiverCount)
{
    CorvaneActivity::record (CorvaneActivity::Category::Playback, "file.play." + targetText, "Played file",
                             { "name", "dbId" }, { name, juce::String (dbId) });
    // The metric receives the target and the Receiver count, but neither the file's name nor its
    // id.
    UsageMetrics::recordFirstPlayStatic (targetText, receiverCount);
}


//==============================================================================
AuditionDiagnosticsRecord& MasterAudition::getAuditionDiagnosticsRecord() noexcept { return ctx.audio.auditionRecord; }

// Apart from the warm-up, the sections below compare a counter or packed word with the one last
// written and log only on a difference. Changes between two flushes merge into one line: a count
// that went from 3 to 6 logs only 6.
void MasterAudition::flushAuditionDiagnostics()
{
    auto& written = diagnosticsWritten;
    const auto& diag = ctx.audio.diagnostics;
    const auto& rec = ctx.audio.auditionRecord;
    constexpr auto relaxed = std::memory_order_relaxed;

    synth().flushDiagnostics();
    previewDevice().flushDiagnostics();

    // The synthesiser's warm-up: said once, when a library audition that was
    // held for it becomes active.
    const bool active = auditionPlayer->getPlaybackState().active;
    // Looks for the step from inactive to active between two flushes, so polling during one
    // audition does not repeat the line. An audition that starts and ends between two flushes
    // leaves none.
    if (active && ! written.playerWasActive)
        if (const int held = warmupHoldBlocks.load (relaxed); held > 0)
            CorvaneLog::log ("[Audition] GM warmup: clock held " + juce::String (held)
                             + " block(s) at clip start, then released (beat-0 not lost)");
    written.playerWasActive = active;

    // Transport-start alignment.
    if (const auto count = diag.seekCounter.load (relaxed); count != written.alignmentCount)
    {
        written.alignmentCount = count;
        juce::String outcome;
        // Only status 0 carries a seek fraction; the others say why no seek was made. Codes
        // outside 0 to 3 read as a missing clip length, so a new code needs its own case here.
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
        // Only a changed row count triggers this line. The block and event counts are printed as
        // they stand and cause no line by themselves.
        written.gridActiveRows = rows;
        CorvaneLog::log ("[GridGM] activeRows=" + juce::String (rows)
                         + " scheduledBlocks=" + juce::String (rec.gridScheduledBlocks.load (relaxed))
                         + " scheduledEvents=" + juce::String (rec.gridScheduledEvents.load (relaxed))
                         + " warmupHeld=" + juce::String (rec.gridWarmupHeld.load (relaxed)));
    }

    if (const auto word = rec.packedClockWord(); word != written.clockWord)
    {
        // One comparison covers whatever packedClockWord packs. The values printed are loaded one
        // by one afterwards and may already belong to a later block.
        written.clockWord = word;
        auto flag = [] (const std::atomic<bool>& b) { return juce::String (b.load (std::memory_order_relaxed) ? 1 : 0); };
        // Stopped requires a valid host position. Without one, hasPos and hostStopped both print
        // 0, which keeps "unknown" apart from "stopped".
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
        written.domainSwitchCount = count;
        CorvaneLog::log ("[GridDomainSwitch] count=" + juce::String (count)
                         + " flushedNoteOffs=" + juce::String (diag.notesReleasedAtLastSwitch.load (relaxed)));
    }

    if (const auto count = diag.panicCount.load (relaxed); count != written.panicCount)
    {
        written.panicCount = count;
        CorvaneLog::log ("[OutputPanic] count=" + juce::String (count));
    }

    const auto launches = diag.ghostMopSweeps.load (relaxed);
    const auto notes = diag.ghostMopNotes.load (relaxed);
    if (launches != written.ghostLaunches || notes != written.ghostNotes)
    {
        // A change in either number is enough, and both are remembered as read. If the audio
        // thread had updated only one by then, the other causes a further line at the next flush.
        written.ghostLaunches = launches;
        written.ghostNotes = notes;
        CorvaneLog::log ("[GhostMop] launches=" + juce::String (launches) + " notesEmitted=" + juce::String (notes));
    }

    // The acquire load comes before the field reads: paired with a release store of the count, it
    // makes them see at least what was written before that count. A relaxed load could combine a
    // new count with older fields.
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
