// Renders of a file with its live transforms, and the channel-10 copy of a
// single-channel drum file. A render keeps the source's track layout when it
// can; an unreadable or SMPTE source is written as one merged track.
#include "ui/pianoroll/export/MidiDragExport.h"

#include "analysis/read/MidiFileTempo.h"
#include "analysis/read/RobustMidiLoader.h"
#include "analysis/transform/KeySignatureChange.h"
#include "analysis/transform/Rechannel.h"
#include "foundation/CorvaneLog.h"
#include "foundation/DragFileFolders.h"
#include "foundation/music/MidiFileTracks.h"
#include "foundation/music/TimeOrder.h"
#include "midistack/MergedTracks.h"
#include "midistack/MidiFileRef.h"
#include "ui/pianoroll/export/DragFileWriting.h"

#include <cmath>

namespace MidiDragExport
{
namespace
{
bool isNameEvent (const juce::MidiMessage& m)
{
    return m.isMetaEvent() && (m.getMetaEventType() == 3 || m.getMetaEventType() == 4);
}

MidiStack::Cell cellFor (const juce::String& path)
{
    MidiStack::Cell cell;
    cell.state = 1;
    cell.filePath = path;
    return cell;
}

/** The merged sequence as one track, with tempo, metre and names in front. */
juce::MidiMessageSequence singleTrackForm (const juce::MidiMessageSequence& merged, const DragRenderSpec& spec)
{
    juce::MidiMessageSequence track;
    track.addEvent (detail::tempoEvent (spec.tempoBpm));
    track.addEvent (detail::timeSignatureEvent (spec.timeSigNumerator, spec.timeSigDenominator));
    track.addEvent (juce::MidiMessage::textMetaEvent (3, spec.outputName).withTimeStamp (0.0));
    track.addEvent (juce::MidiMessage::textMetaEvent (4, spec.outputName).withTimeStamp (0.0));
    for (const auto* holder : merged)
        if (! isNameEvent (holder->message))
            track.addEvent (holder->message);
    corvane::sortByTime (track);
    track.updateMatchedPairs();
    return track;
}

bool hasTimeSignature (const juce::MidiFile& midi)
{
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* holder : *midi.getTrack (t))
            if (holder->message.isTimeSignatureMetaEvent())
                return true;
    return false;
}

/** The first track carries the render's name (and the metre when the file
    has none); the tempo follows the request unless the file's own first tempo
    already rounds to it. The other tracks are moved out of `rebuilt`. */
juce::MidiFile fixUpFirstTrack (juce::MidiFile& rebuilt, const DragRenderSpec& spec)
{
    const bool timeSignatureFound = hasTimeSignature (rebuilt);
    juce::MidiFile result;
    result.setTicksPerQuarterNote (rebuilt.getTimeFormat());
    for (int t = 0; t < rebuilt.getNumTracks(); ++t)
    {
        if (t > 0)
        {
            corvane::addTrackByMove (result, corvane::writableTrack (rebuilt, t));
            continue;
        }
        juce::MidiMessageSequence first;
        bool named = false;
        for (const auto* holder : *rebuilt.getTrack (0))
        {
            const auto& m = holder->message;
            if (m.isMetaEvent() && m.getMetaEventType() == 4)
                continue;
            if (! named && m.isTrackNameEvent())
            {
                first.addEvent (juce::MidiMessage::textMetaEvent (3, spec.outputName).withTimeStamp (m.getTimeStamp()));
                named = true;
                continue;
            }
            first.addEvent (m);
        }
        if (! named)
            first.addEvent (juce::MidiMessage::textMetaEvent (3, spec.outputName).withTimeStamp (0.0));
        if (! timeSignatureFound)
            first.addEvent (detail::timeSignatureEvent (spec.timeSigNumerator, spec.timeSigDenominator));
        corvane::sortByTime (first);
        first.updateMatchedPairs();
        corvane::addTrackByMove (result, first);
    }

    const double bpm = spec.tempoBpm > 0.0 ? spec.tempoBpm : 120.0;
    const auto fileBpm = getFirstTempoBpm (result);
    if (! fileBpm.has_value() || std::round (*fileBpm) != std::round (bpm))
        setFileTempo (result, bpm);
    return result;
}

/** The source as read with its ticks taken as 480 per quarter note: the
    merge refuses SMPTE timing, and a drag file needs a beat grid. */
juce::MidiFile asMetrical480 (const juce::MidiFile& smpte)
{
    juce::MidiFile copy;
    copy.setTicksPerQuarterNote (480);
    for (int t = 0; t < smpte.getNumTracks(); ++t)
        copy.addTrack (*smpte.getTrack (t));
    return copy;
}
} // namespace

juce::String renderTransformedFile (const DragRenderSpec& spec)
{
    return renderTransformedFile (spec, getDragCacheFolder());
}

juce::String renderTransformedFile (const DragRenderSpec& spec, const juce::File& cacheFolder)
{
    if (! spec.transformsActive)
        return spec.sourcePath;

    juce::MidiFile source;
    const auto load = loadMidiFileWithRecovery (juce::File (spec.sourcePath), source, true);
    const bool readOk = load.ok;
    const bool smpte = readOk && source.getTimeFormat() < 1;

    const auto cell = cellFor (spec.sourcePath);
    int tickRate = 0;
    juce::MidiMessageSequence merged;
    if (! readOk)
        merged = loadMergedSequence480 (cell, tickRate);
    else if (smpte)
        merged = buildFullSequenceFromFileRef (cell, tickRate, asMetrical480 (source));
    else
        merged = buildFullSequenceFromFileRef (cell, tickRate, source);
    if (merged.getNumEvents() == 0 || tickRate < 1)
        return {};

    const auto untransformed = merged;
    applyTransformChain (merged, spec.transforms, tickRate, spec.sourcePath);
    // A chain that changed nothing (a key shift of a drum file, a drum map
    // without a note to map) leaves the file itself: no copy is named after
    // a transform it does not hold.
    if (holdSameEvents (merged, untransformed))
        return spec.sourcePath;

    const auto folder = detail::prepareCacheFolder (cacheFolder);
    if (folder == juce::File())
        return {};
    const auto target = folder.getChildFile (spec.outputName + "_" + detail::pathHash (spec.sourcePath) + ".mid");
    // An output name with a separator would lead out of the cache.
    if (target.getParentDirectory() != folder)
        return {};

    juce::MidiFile output;
    int format = 0;
    if (! readOk || smpte)
    {
        CorvaneLog::log ((readOk ? "[DragExport] original MIDI uses SMPTE timing; using merged export: "
                                 : "[DragExport] original MIDI load failed; using merged export: ")
                         + spec.sourcePath);
        output.setTicksPerQuarterNote (tickRate);
        output.addTrack (singleTrackForm (merged, spec));
    }
    else
    {
        auto rebuilt = rebuildTracksFromMerged (source, merged, tickRate);
        if (rebuilt.getNumTracks() == 0)
        {
            rebuilt.setTicksPerQuarterNote (source.getTimeFormat());
            rebuilt.addTrack (juce::MidiMessageSequence());
        }
        output = fixUpFirstTrack (rebuilt, spec);
        format = output.getNumTracks() > 1 ? 1 : 0;
    }
    // The key signature names the key the notes are in now.
    applyKeySignatureChange (output, keySignatureChangeOf (spec.transforms));

    if (! detail::writeMidiFile (output, format, target))
        return {};

    CorvaneLog::log ("[DragExport] rendered transform: " + target.getFileName()
                     + " transpose=" + juce::String (spec.transforms.semitones)
                     + " keyShift=" + (spec.transforms.keyShift.enabled ? "1" : "0")
                     + " src=" + juce::String (spec.transforms.keyShift.sourceRoot)
                     + " tgt=" + juce::String (spec.transforms.keyShift.targetRoot));
    return target.getFullPathName();
}

namespace
{
/** Whether the query, with its file flags filled, asks for the drum channel. */
bool wantsDrumChannel (const AuditionInstrumentQuery& q)
{
    if (q.fixedChoice)
        return ! q.fixedIsDrumKit && q.fixedProgram < 0 && chooseAuditionInstrument (q).routeToDrums;
    return q.autoDetect && chooseAuditionInstrument (q).routeToDrums;
}
} // namespace

juce::String prepareDrumChannelFile (const juce::String& path, const DragRenderSpec& spec)
{
    if (! spec.drumRequest.has_value() || path.isEmpty())
        return path;
    const juce::File file (path);
    if (! file.existsAsFile())
        return path;

    auto query = *spec.drumRequest;
    query.hasNotes = true;
    query.singleChannel = true;
    query.usesChannel10 = false;
    if (! wantsDrumChannel (query))
        return path;

    juce::MidiFile midi;
    const auto load = loadMidiFileWithRecovery (file, midi, false);
    if (! load.ok || midi.getTimeFormat() < 1)
    {
        CorvaneLog::log ("[DragExport] drum channel skipped, file not readable or SMPTE: " + file.getFileName());
        return path;
    }

    juce::uint32 channelMask = 0;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* holder : *midi.getTrack (t))
            if (holder->message.isNoteOnOrOff())
                channelMask |= 1u << (holder->message.getChannel() - 1);
    query.hasNotes = channelMask != 0;
    query.singleChannel = channelMask != 0 && (channelMask & (channelMask - 1)) == 0;
    query.usesChannel10 = (channelMask & (1u << 9)) != 0;
    if (! wantsDrumChannel (query))
        return path;

    juce::MidiFile moved;
    moved.setTicksPerQuarterNote (midi.getTimeFormat());
    for (int t = 0; t < midi.getNumTracks(); ++t)
        moved.addTrack (rechannelSequence (*midi.getTrack (t), 10));

    const auto folder = detail::prepareCacheFolder (getDragCacheFolder());
    // A generator of our own: JUCE's shared one is not thread-safe, and this
    // runs on preparation workers and the message thread at once.
    juce::Random random;
    const auto name = file.getFileNameWithoutExtension() + "_" + detail::pathHash (path) + "_"
                    + juce::String::toHexString ((juce::int64) (juce::uint32) random.nextInt())
                    + "_ch10.mid";
    const auto target = folder == juce::File() ? juce::File() : folder.getChildFile (name);
    const int format = load.fileType >= 0 ? load.fileType : (moved.getNumTracks() > 1 ? 1 : 0);
    if (target == juce::File() || ! detail::writeMidiFile (moved, format, target))
    {
        CorvaneLog::log ("[DragExport] drum channel: could not write " + name);
        return path;
    }
    CorvaneLog::log ("[DragExport] drum file moved to channel 10: " + file.getFileName());
    return target.getFullPathName();
}

juce::String prepareDragFile (const DragRenderSpec& spec)
{
    return prepareDrumChannelFile (renderTransformedFile (spec), spec);
}
} // namespace MidiDragExport
