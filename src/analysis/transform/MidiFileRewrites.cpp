#include "analysis/transform/MidiFileRewrites.h"

#include "analysis/read/MidiFileTempo.h"
#include "analysis/read/MidiMetaEvents.h"
#include "analysis/read/RobustMidiLoader.h"
#include "foundation/music/NoteOffPairing.h"
#include "platform/files/FileMode.h"

#include <cmath>

namespace
{
constexpr double minRewriteBpm = 20.0;
constexpr double maxRewriteBpm = 1000.0;
constexpr int writeBufferBytes = 16384;

bool verifyWrittenFile (const juce::File& written, int expectedFileType, double bpm)
{
    juce::MidiFile reread;
    const auto load = loadMidiFileWithRecovery (written, reread, true);

    if (! load.ok || load.salvaged || load.fileType != expectedFileType)
        return false;

    const auto tempo = getFirstTempoBpm (reread);
    return tempo.has_value() && std::lround (*tempo) == std::lround (bpm);
}
} // namespace

bool rewriteMidiFileTempo (const juce::File& file, double bpm, juce::String& error)
{
    if (! (bpm >= minRewriteBpm && bpm <= maxRewriteBpm))
    {
        error = "Invalid BPM";
        return false;
    }

    juce::MidiFile midi;
    const auto load = loadMidiFileWithRecovery (file, midi, true);

    if (! load.ok)
    {
        error = "Could not read MIDI file";
        return false;
    }

    if (load.salvaged)
    {
        error = "MIDI file is damaged (only " + juce::String (load.tracksLoaded) + " of "
                + juce::String (load.tracksDeclared) + " tracks could be read); it was not changed";
        return false;
    }

    if (midi.getTimeFormat() <= 0)
    {
        error = "SMPTE time format is not supported";
        return false;
    }

    setFileTempo (midi, bpm);

    // The temporary file is deleted by its destructor on every path that
    // does not move it over the target.
    juce::TemporaryFile temporary (file);

    {
        std::unique_ptr<juce::FileOutputStream> out (temporary.getFile().createOutputStream (writeBufferBytes));

        if (out == nullptr || ! out->openedOk())
        {
            error = "Could not create temporary MIDI file";
            return false;
        }

        if (! midi.writeTo (*out, load.fileType))
        {
            error = "Could not write temporary MIDI file";
            return false;
        }

        out->flush();

        if (out->getStatus().failed())
        {
            error = "Could not flush temporary MIDI file";
            return false;
        }
    }

    if (! verifyWrittenFile (temporary.getFile(), load.fileType, bpm))
    {
        error = "Temporary MIDI file verification failed";
        return false;
    }

    // Best effort: a file whose bits cannot be read keeps the defaults.
    corvane::platform::FileMode::copyPermissions (file, temporary.getFile());

    if (! temporary.overwriteTargetFileWithTemporary())
    {
        error = "Could not replace MIDI file";
        return false;
    }

    return true;
}

juce::MidiFile mergeMidiFiles (const std::vector<juce::MidiFile>& files)
{
    if (files.empty())
        return {};

    const auto& base = files.front();

    for (const auto& f : files)
        if (f.getTimeFormat() != base.getTimeFormat())
            return {};

    juce::MidiMessageSequence merged;
    if (base.getNumTracks() > 1)
        merged = *base.getTrack (1);

    for (size_t i = 1; i < files.size(); ++i)
    {
        for (int t = 0; t < files[i].getNumTracks(); ++t)
        {
            // Gathered per track and added in one go: addSequence appends
            // and sorts once, where single inserts would be quadratic.
            juce::MidiMessageSequence channelEvents;

            for (const auto* holder : *files[i].getTrack (t))
                if (corvane::midimeta::isChannelVoiceMessage (holder->message))
                    channelEvents.addEvent (holder->message);

            merged.addSequence (channelEvents, 0.0);
        }
    }

    merged.sort();
    corvane::matchNoteOffPairs (merged);

    juce::MidiFile result;
    result.setTicksPerQuarterNote (base.getTimeFormat());

    for (int t = 0; t < base.getNumTracks(); ++t)
        result.addTrack (t == 1 ? merged : *base.getTrack (t));

    if (base.getNumTracks() < 2)
        result.addTrack (merged);

    return result;
}
