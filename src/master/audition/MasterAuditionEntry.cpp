// MasterAudition: the entry points that start an audition, of a file by path
// or of a library item by id, the pre-staging of a library item for the next
// host start and its commit, the automatic instrument choice and the
// synthesiser's test chord.
//
// Message thread only. Every refusal is one "Audition skipped: " line that
// leaves the player as it was; only a file that yields no playable events
// also stops what plays. The refusal is kept for the caller (getLastRefusal):
// a start that nobody hears must not pass for one that plays.

#include "master/audition/MasterAudition.h"

#include "analysis/transform/TransformChain.h"
#include "audition/AuditionLength.h"
#include "foundation/CorvaneLog.h"
#include "foundation/music/AuditionTargetNames.h"
#include "master/MasterContext.h"
#include "master/library/MasterLibrary.h"
#include "master/routing/MasterRouting.h"
#include "platform/files/PathPrefix.h"

#include <set>

namespace
{
juce::String auditionFileNameOf (const juce::String& path)
{
    // Linux paths split at '/' only: a '\\' is part of the name.
    return path.substring (path.lastIndexOfChar ('/') + 1);
}

juce::String auditionFileStemOf (const juce::String& path)
{
    const auto name = auditionFileNameOf (path);
    const int dot = name.lastIndexOfChar ('.');
    return dot > 0 ? name.substring (0, dot) : name;
}

/** A missing file counts as unreadable; a folder is not a file to play. */
bool isAuditionableFilePath (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return false;
    const juce::File file (path);
    return file.existsAsFile() && file.hasReadAccess();
}

juce::String autoDrumsDecisionText (const AuditionInstrumentChoice& choice)
{
    return choice.routeToDrums ? juce::String ("routed to drum channel")
                               : "set to GM program " + juce::String (choice.program);
}
} // namespace

//==============================================================================
bool MasterAudition::pathIsUnderAnyFolder (const juce::String& path, const std::vector<juce::String>& folders)
{
    // Below the folder, not the folder itself; compared exactly, as the file
    // system does, so "/m/DRUMS/x.mid" is not inside "/m/Drums".
    for (const auto& folder : folders)
        if (path.length() > folder.trimCharactersAtEnd ("/").length()
            && corvane::platform::isSameOrUnderPath (path, folder))
            return true;
    return false;
}

bool MasterAudition::isInDrumFolder (const juce::String& path) const
{
    return pathIsUnderAnyFolder (path, ctx.library().getDrumFolderPrefixes());
}

AuditionInstrumentChoice MasterAudition::chooseFileAuditionInstrument (const AuditionClip& clip,
                                                                       const juce::String& fileType,
                                                                       const juce::String& path,
                                                                       const juce::String& collection) const
{
    std::set<int> channels;
    for (const auto& e : clip.events)
        if (e.message.isNoteOnOrOff())
            channels.insert (e.message.getChannel());

    AuditionInstrumentQuery query;
    const int gmProgram = auditionGmProgram.load();
    const bool gmDrums = auditionGmDrums.load();
    query.fixedChoice = gmDrums || gmProgram >= 0;
    query.fixedIsDrumKit = gmDrums;
    query.fixedProgram = gmProgram;
    query.contextType = collection;
    query.inDrumFolder = isInDrumFolder (path);
    query.classification = fileType;
    query.fileStem = auditionFileStemOf (path);
    query.hasNotes = ! channels.empty();
    query.singleChannel = channels.size() == 1;
    query.usesChannel10 = channels.count (10) > 0;

    if (auditionOutputTarget.load() == 0)
        return query.fixedChoice ? AuditionInstrumentChoice {} : chooseAuditionInstrument (query);

    if (! auditionDrumsOnChannel10.load())
        return {};
    AuditionInstrumentChoice choice;
    choice.routeToDrums = chooseAuditionInstrument (query).routeToDrums;
    choice.byChannel10Rule = choice.routeToDrums;
    return choice;
}

void MasterAudition::applyAuditionInstrument (AuditionClip& clip, const AuditionInstrumentChoice& choice)
{
    if (choice.routeToDrums)
    {
        clip.routeToDrumChannel();
        if (! choice.byChannel10Rule)
            clip.drumRouted = 1;
    }
    else if (choice.program >= 0)
    {
        clip.applyProgram (choice.program);
        clip.program = choice.program;
    }
}

std::optional<AuditionInstrumentQuery> MasterAudition::makeDrumChannelQuery (const juce::String& path,
                                                                             const juce::String& classification) const
{
    if (! auditionDrumsOnChannel10.load())
        return std::nullopt;
    AuditionInstrumentQuery query;
    query.fixedChoice = false;
    query.autoDetect = true;
    query.fixedIsDrumKit = false;
    query.fixedProgram = -1;
    query.contextType = ctx.library().getActiveFlexibleCollectionId();
    query.inDrumFolder = isInDrumFolder (path);
    query.classification = classification;
    query.fileStem = auditionFileStemOf (path);
    return query;
}

void MasterAudition::startChannelsFromDefaults (AuditionClip& clip)
{
    // The General MIDI stream plays the program the audition settings choose
    // (the synthesiser's own tables put a fixed program over this one); the
    // synthesiser at the master volume, which it keeps as every channel's
    // volume, a preview device at the General MIDI default. An instrument
    // behind a Receiver or the host keeps the sound its user picked until
    // an audition changes its program: the next audition that sets none on
    // that channel puts it back on the General MIDI default.
    if (const int target = auditionOutputTarget.load(); target != 0)
    {
        auto& changed = target == 1 ? receiverProgramsChanged[ctx.routing().getAuditionReceiverUuid()]
                                    : hostProgramsChanged;
        const auto ownPrograms = clip.channelsWithProgramChanges();
        const auto reset = changed & ~ownPrograms;
        clip.startFromGeneralMidiDefaults (0, 100, reset);
        // A channel the clip plays on without a program of its own is back
        // on the default; the channels it changes are not.
        const auto resetNow = clip.channelsWithProgramChanges() & ~ownPrograms;
        changed = (changed & ~resetNow) | ownPrograms;
    }
    else if (previewDevice().isOpen())
        clip.startFromGeneralMidiDefaults (juce::jmax (0, auditionGmProgram.load()));
    else
        clip.startFromGeneralMidiDefaults (juce::jmax (0, auditionGmProgram.load()),
                                           SystemSynthEngine::masterVolumeLevel (synth().getMasterVolume()));
}

double MasterAudition::snappedStartFraction (double startFraction, double clipLength)
{
    const auto host = ctx.audio.readHostTransport();
    const double unit = playbackQuantizationMode.load (std::memory_order_relaxed) == quantizeBeat
                            ? host.beatLengthBeats()
                            : host.barLengthBeats();
    return snapNormalizedPosition (startFraction, clipLength, unit);
}

bool MasterAudition::hostClockHasLaunchPoints()
{
    const auto host = ctx.audio.readHostTransport();
    return host.playing && host.ppqValid;
}

bool MasterAudition::alignsToSong (int launchMode, double startFraction, bool keepPosition) const noexcept
{
    return playbackQuantizationMode.load (std::memory_order_relaxed) == quantizeSong
           && (launchMode == AuditionClip::Bar || launchMode == AuditionClip::TransportStart) && startFraction == 0.0
           && ! keepPosition;
}

void MasterAudition::prepareSynthForAudition()
{
    warmupHoldBlocks.store (0, std::memory_order_relaxed);
    synth().requestOpen();
}


bool MasterAudition::refuseUnheardAudition (bool askedFor)
{
    // Without a running audio device nothing calls the processor: a clip
    // would wait in the player for ever, on every output.
    auto refusal = AuditionRefusal::none;
    juce::String why;
    if (const auto device = whyNoAudioDeviceRuns(); device.blocks())
    {
        refusal = AuditionRefusal::noAudioDevice;
        why = "no audio device is running (" + device.detail + ")";
    }
    else if (auditionOutputTarget.load() == 1)
    {
        refusal = ctx.routing().confirmAuditionReceiver();
        why = refusal == AuditionRefusal::noReceiverConnected ? "no Receiver is connected"
            : refusal == AuditionRefusal::noReceiverSelected  ? "no Receiver is selected"
                                                              : "the Receiver is not live";
    }
    if (refusal == AuditionRefusal::none)
        return false;

    lastRefusal = refusal;
    CorvaneLog::log ("Audition skipped: " + why);
    if (askedFor && ctx.notifications.onAuditionRefused != nullptr)
        ctx.notifications.onAuditionRefused (refusal);
    return true;
}

void MasterAudition::setSynthChannelPrograms (const std::array<int, 16>& programs)
{
    synth().setChannelPrograms (programs);
}

void MasterAudition::requestSynthProgramRefresh() { synth().requestProgramRefresh (false); }

bool MasterAudition::auditionFile (const juce::String& path, const TransformChain* chain, double startFraction,
                                   const std::array<int, 16>* programs, const AuditionLoopRegion* loop,
                                   bool useOverviewLength, int launchMode, double fileTempo,
                                   bool keepPosition, int forcedChannel, const juce::String* fileType)
{
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("Audition skipped: not on message thread");
        return false;
    }
    lastRefusal = AuditionRefusal::notStarted;
    if (! isAuditionableFilePath (path))
    {
        CorvaneLog::log ("Audition skipped: file missing at " + path);
        return false;
    }
    if (refuseUnheardAudition (true))
        return false;

    const bool toSynth = auditionOutputTarget.load() == 0;
    const std::array<int, 16>* clipPrograms = auditionGmDrums.load() ? nullptr : programs;
    auto clip = AuditionPlayer::buildClip (juce::File (path), chain, -1, startFraction, clipPrograms,
                                           useOverviewLength);
    const auto fileName = auditionFileNameOf (path);
    if (clip == nullptr)
    {
        CorvaneLog::log ("Audition skipped: no playable events in " + fileName);
        stopPlayback();
        lastRefusal = AuditionRefusal::noPlayableEvents;
        return false;
    }
    // A tool's preview (a part, a result, a take) plays at the tempo its own
    // file says; the file of the selection stands in when it says none.
    auditionFileTempo.store (fileTempo < 0.0 ? previewFileTempo (clip->fileTempoBpm) : fileTempo,
                             std::memory_order_relaxed);

    if (forcedChannel > 0)
        clip->routeToChannel (forcedChannel);
    else if (fileType != nullptr)
    {
        const auto choice = chooseFileAuditionInstrument (*clip, *fileType, path, {});
        applyAuditionInstrument (*clip, choice);
        if (choice.routeToDrums || choice.program >= 0)
            CorvaneLog::log ("[AutoDrums] file " + autoDrumsDecisionText (choice) + ": " + fileName + " type=" + *fileType);
    }

    startChannelsFromDefaults (*clip);

    // A Receiver hears a file audition only as live events: nothing is
    // staged, so nothing could wait for a launch point there.
    if (auditionOutputTarget.load() == 1)
        launchMode = AuditionClip::Immediate;
    else if (launchMode == AuditionClip::Beat || launchMode == AuditionClip::Bar)
        startFraction = snappedStartFraction (startFraction, clip->lengthBeats);
    clip->startFraction = startFraction;

    if (toSynth)
        prepareSynthForAudition();
    std::array<int, 16> synthPrograms;
    synthPrograms.fill (-1);
    if (clipPrograms != nullptr)
        synthPrograms = *clipPrograms;
    setSynthChannelPrograms (synthPrograms);

    if (loop != nullptr)
    {
        if (loop->enabled)
            setAuditionLoopRegion (loop->start, loop->end);
        else
            resetAuditionLoopRegion();
    }

    currentAuditionPath = path;
    currentAuditionDbId = -1;
    prearmedDbId = -1;
    prearmedName.clear();
    browserPrestaged = false;

    clip->launchMode = launchMode;
    clip->keepPosition = keepPosition ? 1 : 0;
    clip->alignToSong = alignsToSong (launchMode, startFraction, keepPosition) ? 1 : 0;

    ctx.routing().stopReceiverClip();
    auditionPlayer->startClip (std::move (clip));
    lastRefusal = AuditionRefusal::none;
    logAuditionTempo ("file");
    if (toSynth)
        requestSynthProgramRefresh();
    return true;
}

void MasterAudition::auditionLibraryFile (juce::int64 dbId, const TransformChain* chain, double startFraction,
                                          bool useOverviewLength, int launchMode, bool playNow,
                                          bool countAsPlayed, bool keepPosition)
{
    if (MasterContext::isMessageThread())
        lastRefusal = AuditionRefusal::notStarted;
    if (! ctx.library().libraryGuard ("Audition"))
        return;
    const auto record = ctx.library().database().getMidiFileById (dbId);
    if (! record.found)
    {
        CorvaneLog::log ("Audition skipped: db id not found " + juce::String (dbId));
        return;
    }
    if (! isAuditionableFilePath (record.filePath))
    {
        CorvaneLog::log ("Audition skipped: file missing for db id " + juce::String (dbId) + " at " + record.filePath);
        return;
    }
    // A pre-stage for the host's start was not asked for by anyone: the
    // status bar already says where the Receiver stands.
    if (refuseUnheardAudition (playNow))
        return;

    const bool toSynth = auditionOutputTarget.load() == 0;
    auditionFileTempo.store (record.tempo >= 1 ? (double) record.tempo : 0.0, std::memory_order_relaxed);

    auto clip = AuditionPlayer::buildClip (juce::File (record.filePath), chain, dbId, startFraction, nullptr,
                                           useOverviewLength);
    if (clip == nullptr)
    {
        CorvaneLog::log ("Audition skipped: no playable events in " + auditionFileNameOf (record.filePath));
        stopPlayback();
        lastRefusal = AuditionRefusal::noPlayableEvents;
        return;
    }

    if (launchMode == AuditionClip::Beat || launchMode == AuditionClip::Bar)
        startFraction = snappedStartFraction (startFraction, clip->lengthBeats);
    clip->startFraction = startFraction;

    const auto browserCollection = ctx.library().getActiveFlexibleCollectionId();
    const auto choice = chooseFileAuditionInstrument (*clip, record.classification, record.filePath, browserCollection);
    applyAuditionInstrument (*clip, choice);
    if (choice.routeToDrums || choice.program >= 0)
        CorvaneLog::log ("[AutoDrums] library file " + autoDrumsDecisionText (choice) + ": " + record.fileName
                         + " type=" + record.classification
                         + " collection=" + (browserCollection.isEmpty() ? juce::String ("-") : browserCollection));

    startChannelsFromDefaults (*clip);

    if (toSynth)
        prepareSynthForAudition();
    std::array<int, 16> noPrograms;
    noPrograms.fill (-1);
    setSynthChannelPrograms (noPrograms);

    currentAuditionPath.clear();
    currentAuditionDbId = -1;
    clip->launchMode = launchMode;
    clip->keepPosition = keepPosition ? 1 : 0;
    clip->alignToSong = alignsToSong (launchMode, startFraction, keepPosition) ? 1 : 0;

    const bool toReceiver = auditionOutputTarget.load() == 1;
    const bool waitsForHostStart = launchMode == AuditionClip::TransportStart && ! playNow;
    const bool launchesOnHostGrid = (launchMode == AuditionClip::Beat || launchMode == AuditionClip::Bar)
                                    && ! ctx.host.runsInStandalone && dawFollow.getDawSyncEnabled() && hostClockHasLaunchPoints();
    const bool staged = toReceiver && (waitsForHostStart || launchesOnHostGrid)
                        && ctx.routing().stageClipOnReceiver (*clip, ctx.routing().isReceiverClipEngaged());
    if (! staged)
        ctx.routing().stopReceiverClip();

    auditionPlayer->startClip (std::move (clip));
    lastRefusal = AuditionRefusal::none;
    logAuditionTempo ("library");

    prearmedDbId = -1;
    prearmedName.clear();
    if (waitsForHostStart)
    {
        browserPrestaged = true;
        prearmedDbId = dbId;
        prearmedName = record.fileName;
    }
    else
    {
        browserPrestaged = false;
        if (playNow)
        {
            if (countAsPlayed && dbId > 0)
                ctx.library().edits().trackPlaybackOfFile (dbId);
            logFilePlayedEvent (corvane::auditionTargetName (auditionOutputTarget.load(), ctx.routing().hasResolvedAuditionReceiver()),
                                record.fileName, dbId, 0);
        }
    }
    if (toSynth)
        requestSynthProgramRefresh();
}

void MasterAudition::prestageAudition (juce::int64 dbId, const TransformChain* chain, double startFraction)
{
    auditionLibraryFile (dbId, chain, startFraction, true, AuditionClip::TransportStart, false, false, false);
    if (isPrearmedAudition (dbId))
        CorvaneLog::log (dawFollow.autoFollowLogPrefix() + "Pre-staged audition dbId=" + juce::String (dbId));
}

bool MasterAudition::commitPrearmedAudition()
{
    if (prearmedDbId <= 0)
        return false;
    if (ctx.host.runsInStandalone || ! dawFollow.getDawSyncEnabled() || ! dawFollow.getAutoFollowDawTransport()
        || dawFollow.getTransportFollowSource() != DawTransportFollow::followBrowser)
    {
        stopPlayback();
        return false;
    }

    // The clip itself started when it was pre-staged: the player launches it
    // with the transport.
    const auto id = prearmedDbId;
    const auto name = prearmedName;
    prearmedDbId = -1;
    prearmedName.clear();
    ctx.library().edits().trackPlaybackOfFile (id);
    logFilePlayedEvent (corvane::auditionTargetName (auditionOutputTarget.load(), ctx.routing().hasResolvedAuditionReceiver()), name,
                        id, 0);
    CorvaneLog::log (dawFollow.autoFollowLogPrefix() + "Committed pre-armed audition dbId=" + juce::String (id));
    return true;
}

bool MasterAudition::canPrearmBrowserAudition()
{
    if (ctx.host.runsInStandalone || ! dawFollow.getDawSyncEnabled() || ! dawFollow.getAutoFollowDawTransport()
        || dawFollow.getTransportFollowSource() != DawTransportFollow::followBrowser)
        return false;
    const auto host = ctx.audio.readHostTransport();
    return host.ppqValid && ! host.playing && ! auditionPlayer->getPlaybackState().playing;
}


void MasterAudition::startSynthTest()
{
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("Synth test skipped: not on message thread");
        return;
    }
    if (synthTestActive.load())
        stopSynthTest();

    synthTestRememberedTarget = auditionOutputTarget.load();
    synthTestRememberedLooping = auditionLoop.load();
    setAuditionOutputTarget (0, false);
    setAuditionLooping (false);
    resetAuditionLoopRegion();
    warmupHoldBlocks.store (0, std::memory_order_relaxed);
    synth().requestOpen();
    synth().requestProgramRefresh (true);

    // C, E and G for one bar on channel 1.
    auto clip = std::make_unique<AuditionClip>();
    clip->lengthBeats = 4.0;
    for (const int note : { 60, 64, 67 })
        clip->events.push_back ({ 0.0, juce::MidiMessage::noteOn (1, note, (juce::uint8) 102) });
    for (const int note : { 60, 64, 67 })
        clip->events.push_back ({ 4.0, juce::MidiMessage::noteOff (1, note, (juce::uint8) 0) });
    clip->sortEvents();
    startChannelsFromDefaults (*clip);

    clearAuditionRecord();
    auditionFileTempo.store (0.0, std::memory_order_relaxed);
    auditionPlayer->startClip (std::move (clip));
    synthTestActive = true;
    CorvaneLog::log ("Synth test started: C/E/G ch1, 2s at 120 BPM, TPQ 480");
}

void MasterAudition::stopSynthTest()
{
    stopPlayback();
    if (! synthTestActive.load())
        return;
    setAuditionLooping (synthTestRememberedLooping);
    // Cleared first, so the restore below is not mistaken for a test target.
    synthTestActive = false;
    setAuditionOutputTarget (synthTestRememberedTarget.load(), false);
    CorvaneLog::log ("Synth test stopped: audition buffer flushed and previous output restored");
}
