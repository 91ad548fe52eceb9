#include "tools/split/SplitPartWriter.h"

#include "foundation/FileNameTokens.h"
#include "foundation/HexText.h"
#include "foundation/TextHash.h"
#include "foundation/music/NoteOffPairing.h"
#include "platform/files/DurableFile.h"
#include "platform/files/FileStamps.h"

namespace
{
constexpr size_t maxFileNameBytes = 255;
constexpr int partFileMode = 0644;
const juce::String partExtension (".mid");
const juce::String temporaryMarker (".tmp-");
constexpr size_t uuidHexDigits = 32;
constexpr int fallbackTicksPerQuarter = 480;

/** The caller's stem as a file name: what follows its last '/', "source"
    when that is empty, cut on a whole character to at most maxBytes bytes. */
juce::String fittedStem (const juce::String& stem, size_t maxBytes)
{
    auto name = stem.substring (stem.lastIndexOfChar ('/') + 1);
    if (name.isEmpty())
        name = "source";
    return corvane::cutToUtf8Bytes (name, maxBytes);
}

/** A copy of a matched sequence without the note links: juce::MidiFile
    copies each track it is given, and copying the links costs a search per
    note. Writing needs only the events. */
juce::MidiMessageSequence unlinked (const juce::MidiMessageSequence& events)
{
    juce::MidiMessageSequence copy;
    for (const auto* holder : events)
        copy.addEvent (holder->message);
    return copy;
}

/** The global events as the first track of a file: every track's end marker
    is among them, but a track may hold only one, as its last event. The
    latest one stays, moved behind every other event. */
juce::MidiMessageSequence conductorTrack (const juce::MidiMessageSequence& globalEvents)
{
    juce::MidiMessageSequence track;
    double endTime = -1.0;
    for (const auto* holder : globalEvents)
    {
        const auto& m = holder->message;
        if (m.isEndOfTrackMetaEvent())
            endTime = juce::jmax (endTime, m.getTimeStamp());
        else
            track.addEvent (m);
    }
    track.sort();
    if (endTime >= 0.0)
        track.addEvent (juce::MidiMessage::endOfTrack().withTimeStamp (juce::jmax (endTime, track.getEndTime())));
    return track;
}
} // namespace

SplitSourceIdentity makeSplitSourceIdentity (juce::int64 id, const juce::File& source)
{
    SplitSourceIdentity identity;
    identity.id = id;
    // Full milliseconds: a file rewritten within a second at the same size
    // must not find the parts of its earlier content.
    identity.modificationTimeMs = corvane::platform::fileModificationTimeMs (source.getFullPathName());
    identity.sizeBytes = corvane::platform::fileSizeBytes (source.getFullPathName());
    return identity;
}

juce::String makeSplitCacheKey (const SplitSourceIdentity& identity, const SplitOptions& options)
{
    juce::String key;
    key << "db=" << identity.id << "|mtime=" << identity.modificationTimeMs << "|size=" << identity.sizeBytes
        << "|mode=" << splitModeName ((int) options.mode) << "|sourcePart=" << options.sourcePart
        << "|voiceCount=" << options.voiceCount << "|direction=" << voiceDirectionName (options.direction)
        << "|drumMap=" << options.drumMap << "|remap=" << options.remap;
    return key;
}

juce::String makeSplitCacheTag (const SplitSourceIdentity& identity, const SplitOptions& options)
{
    return corvane::toHexString (corvane::textHash64 (makeSplitCacheKey (identity, options)));
}

juce::String sanitizePartName (const juce::String& name)
{
    const auto token = corvane::sanitizeFileToken (name);
    return token.isEmpty() ? juce::String ("part") : token;
}

juce::MidiFile buildPartMidiFile (const SplitPart& part, const juce::String& name,
                                  const juce::MidiMessageSequence& globalEvents, int timeFormat)
{
    // The events are in the source's ticks, so the file keeps the source's
    // time format: written at another one, an SMPTE source's parts would
    // play at another speed.
    juce::MidiFile file;
    if (timeFormat < 0)
        file.setSmpteTimeFormat (-(timeFormat >> 8), timeFormat & 0xff);
    else
        file.setTicksPerQuarterNote (timeFormat > 0 ? timeFormat : fallbackTicksPerQuarter);

    juce::MidiMessageSequence track;
    if (name.isNotEmpty())
    {
        track.addEvent (juce::MidiMessage::textMetaEvent (3, name));
        track.addEvent (juce::MidiMessage::textMetaEvent (4, name));
    }
    for (const auto* holder : part.events)
    {
        const auto& m = holder->message;
        if (m.isTrackNameEvent() || (m.isMetaEvent() && m.getMetaEventType() == 4))
            continue;
        track.addEvent (m);
    }
    track.sort();
    corvane::matchNoteOffPairs (track);

    file.addTrack (conductorTrack (globalEvents));
    file.addTrack (unlinked (track));
    return file;
}

juce::String splitPartFileName (const juce::String& stem, const SplitOptions& options, int partIndex,
                                const SplitPart& part, const juce::String& cacheTag)
{
    juce::String rest;
    rest << "_split_" << splitModeName ((int) options.mode) << "_p" << partIndex << "_t" << (part.trackIndex + 1)
         << "c" << part.channel << "_" << sanitizePartName (part.name) << "_" << cacheTag << partExtension;

    // The temporary name is the longest the file gets.
    const auto reserved = rest.getNumBytesAsUTF8() + temporaryMarker.getNumBytesAsUTF8() + uuidHexDigits;
    const auto stemBytes = reserved < maxFileNameBytes ? maxFileNameBytes - reserved : (size_t) 0;
    return fittedStem (stem, stemBytes) + rest;
}

bool splitMidiFileToParts (const juce::File& folder, const juce::String& stem, const SplitSourceIdentity& identity,
                           const SplitOptions& options, const std::vector<SplitPart>& parts,
                           const juce::MidiMessageSequence& globalEvents, int timeFormat,
                           std::vector<SplitPartFile>& filesOut, juce::String* errorOut, int maxParts)
{
    auto fail = [errorOut] (const juce::String& error)
    {
        if (errorOut != nullptr)
            *errorOut = error;
        return false;
    };

    filesOut.clear();
    if (! folder.createDirectory().wasOk() || ! folder.isDirectory())
        return fail ("could not create transforms directory");

    const int count = (maxParts >= 0 && maxParts < (int) parts.size()) ? maxParts : (int) parts.size();
    const auto tag = makeSplitCacheTag (identity, options);

    for (int i = 0; i < count; ++i)
    {
        const auto& part = parts[(size_t) i];
        const auto fileName = splitPartFileName (stem, options, i, part, tag);
        const auto target = folder.getChildFile (fileName);

        // The name holds everything the content depends on: an existing file
        // is this very part, written by an earlier identical split.
        if (! target.existsAsFile())
        {
            const auto temporary = folder.getChildFile (fileName.dropLastCharacters (partExtension.length())
                                                        + temporaryMarker + juce::Uuid().toString() + partExtension);
            juce::MemoryOutputStream bytes (16384);
            if (! buildPartMidiFile (part, part.name, globalEvents, timeFormat).writeTo (bytes, 1))
            {
                temporary.deleteFile();
                return fail ("could not write temp file " + temporary.getFullPathName());
            }
            using Durable = corvane::platform::DurableFile;
            switch (Durable::writeThenRenameWithOutcome (temporary, target, bytes.getData(), bytes.getDataSize(),
                                                         partFileMode))
            {
                case Durable::Outcome::written:
                    break;
                case Durable::Outcome::writeFailed:
                    return fail ("could not write temp file " + temporary.getFullPathName());
                case Durable::Outcome::renameFailed:
                    return fail ("could not replace output " + target.getFullPathName());
            }
        }

        SplitPartFile file;
        file.name = part.name;
        file.channel = part.channel;
        file.lowestNote = part.lowestNote;
        file.highestNote = part.highestNote;
        file.noteCount = part.noteCount;
        file.trackIndex = part.trackIndex;
        file.filePath = target.getFullPathName();
        filesOut.push_back (std::move (file));
    }
    return true;
}
