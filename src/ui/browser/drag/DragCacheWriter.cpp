#include "ui/browser/drag/DragCacheWriter.h"

#include "foundation/AppDataFolders.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
// hash = hash * 31 + code point over the path, as a signed 32-bit number.
juce::String dragCachePathHash (const juce::String& path)
{
    juce::uint32 hash = 0;
    for (auto p = path.getCharPointer(); ! p.isEmpty();)
        hash = hash * 31u + (juce::uint32) p.getAndAdvance();
    return juce::String ((juce::int32) hash);
}

void pruneOldDragCacheFiles (const juce::File& folder)
{
    if (! folder.isDirectory())
        return;
    const auto now = juce::Time::getCurrentTime();
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.mid", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        const double ageHours = (double) (now - file.getLastModificationTime()).inMilliseconds() * 0.001 / 3600.0;
        if (ageHours > 1.0)
            file.deleteFile();
    }
}
} // namespace

juce::File getDragCacheFolder()
{
    return getRoamingAppDataRoot().getChildFile ("DragCache");
}

juce::String dragCacheSuffix (int shift)
{
    const int octaves = shift / 12;
    const int rest = shift % 12;
    juce::String suffix;
    if (octaves >= 1)
        suffix << " +" << octaves << " octave" << (octaves > 1 ? "s" : "");
    else if (octaves <= -1)
        suffix << " " << octaves << " octave" << (octaves < -1 ? "s" : "");
    if (rest >= 1)
        suffix << " +" << rest << " st";
    else if (rest <= -1)
        suffix << " " << rest << " st";
    return suffix;
}

juce::String writeDragCacheFile (const DragCacheRequest& request, const juce::File& cacheFolder)
{
    const int shift = juce::jlimit (-11, 11, request.semitoneShift) + juce::jlimit (-4, 4, request.octaveShift) * 12;
    if (shift == 0 || request.sourcePath.isEmpty())
        return {};

    if (! cacheFolder.isDirectory() && ! cacheFolder.createDirectory())
        return {};
    pruneOldDragCacheFiles (cacheFolder);

    const juce::File source (request.sourcePath);
    juce::MidiFile midi;
    {
        juce::FileInputStream in (source);
        if (! in.openedOk() || ! midi.readFrom (in, false))
            return {};
    }

    // File names on Linux are split at "/" only.
    const auto name = request.sourcePath.fromLastOccurrenceOf ("/", false, false);
    const auto stem = name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
    const auto label = stem + dragCacheSuffix (shift);
    const auto target = cacheFolder.getChildFile (label + "_" + dragCachePathHash (request.sourcePath) + ".mid");
    if (target.exists() && ! target.deleteFile())
        return {};

    juce::MidiFile shifted;
    const short timeFormat = midi.getTimeFormat();
    if (timeFormat > 0)
        shifted.setTicksPerQuarterNote (timeFormat);
    else
        shifted.setSmpteTimeFormat (-(timeFormat >> 8), timeFormat & 0xff);

    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        const auto* track = midi.getTrack (t);
        juce::MidiMessageSequence copy;
        if (t < 2)
        {
            copy.addEvent (juce::MidiMessage::textMetaEvent (3, label), 0.0);
            copy.addEvent (juce::MidiMessage::textMetaEvent (4, label), 0.0);
        }
        for (const auto* holder : *track)
        {
            auto message = holder->message;
            if (message.isMetaEvent() && (message.getMetaEventType() == 3 || message.getMetaEventType() == 4))
                continue;
            if (message.isNoteOnOrOff())
                message.setNoteNumber (juce::jlimit (0, 127, message.getNoteNumber() + shift));
            copy.addEvent (message);
        }
        copy.updateMatchedPairs();
        shifted.addTrack (copy);
    }

    bool written = false;
    {
        juce::FileOutputStream out (target);
        if (out.openedOk())
        {
            written = shifted.writeTo (out, 1);
            out.flush();
            written = written && out.getStatus().wasOk();
        }
    }
    if (! written)
    {
        target.deleteFile();
        return {};
    }
    return target.getFullPathName();
}
