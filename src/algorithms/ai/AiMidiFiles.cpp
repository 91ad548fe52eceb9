/*
 * Forms the file boundary for the melody and drum generators: sources come in as JUCE MidiFile
 * objects, and generated events leave as a finished file. Callers gather Event entries in whatever
 * order suits them, and write sorts, stamps and distributes them to tracks. Failures travel as
 * std::runtime_error, so a caller gets either a usable result or an exception.
 */
#include "algorithms/ai/AiMidiFiles.h"

#include "algorithms/VariationFileWriter.h"
#include "analysis/read/RobustMidiLoader.h"

#include <algorithm>
#include <stdexcept>

namespace AiMidiFiles
{
namespace
{
// Ranks messages that share a tick. Note-offs come before note-ons so that a pitch repeated at
// tick 120 first ends and then starts again; the other way round, the off would cut the new note.
int orderOf (const juce::MidiMessage& m)
{
    if (m.isMetaEvent())
        return 0;
    if (m.isNoteOff())
        return 2;
    if (m.isNoteOn())
        return 3;
    return 1;
}
} // namespace

void checkPrimerLength (double steps)
{
    // The count stays a double so that a huge length can be compared before a caller turns it into
    // an int. 4096 itself passes.
    if (steps > (double) maxPrimerSteps)
        throw std::runtime_error ("source too long: " + juce::String ((juce::int64) steps).toStdString()
                                  + " sixteenth-note steps (at most " + std::to_string (maxPrimerSteps) + ")");
}

juce::MidiFile read (const juce::File& file)
{
    const auto failure = "Failed to read MIDI file: " + file.getFullPathName().toStdString();
    // The system's one reader: no event of it holds a data byte above 127,
    // and its division can time events.
    juce::MidiFile midi;
    if (! file.existsAsFile() || ! loadMidiFileWithRecovery (file, midi, false).ok)
        throw std::runtime_error (failure);
    return midi;
}

int ticksPerQuarterOf (const juce::MidiFile& midi) { return (int) midi.getTimeFormat(); }

juce::MidiMessage noteOn (int channelIndex, int key, int tick)
{
    // JUCE numbers channels from 1, so index 0 becomes channel 1.
    auto m = juce::MidiMessage::noteOn (channelIndex + 1, key, (juce::uint8) 80);
    m.setTimeStamp (tick);
    return m;
}

juce::MidiMessage noteOff (int channelIndex, int key, int tick)
{
    // A real note-off (0x80) with velocity 0, not a note-on of velocity 0.
    auto m = juce::MidiMessage::noteOff (channelIndex + 1, key, (juce::uint8) 0);
    m.setTimeStamp (tick);
    return m;
}

void write (const std::vector<Event>& events, int trackCount, int midiFileType, const juce::File& target,
            int ticksPerQuarterNote)
{
    std::vector<Event> sorted;
    sorted.reserve (events.size() + 1);
    auto tempo = juce::MidiMessage::tempoMetaEvent (500000);
    tempo.setTimeStamp (0);
    // Being first in a stable sort, the tempo stays ahead of other meta events at tick 0.
    sorted.push_back ({ 0, 0, tempo });
    sorted.insert (sorted.end(), events.begin(), events.end());
    std::stable_sort (sorted.begin(), sorted.end(),
                      [] (const Event& a, const Event& b)
                      {
                          if (a.tick != b.tick)
                              return a.tick < b.tick;
                          return orderOf (a.message) < orderOf (b.message);
                      });

    std::vector<juce::MidiMessageSequence> tracks ((size_t) std::max (trackCount, 1));
    for (const auto& e : sorted)
    {
        auto m = e.message;
        // The entry's tick replaces the message's own time stamp, so callers may build messages
        // with tick 0.
        m.setTimeStamp (e.tick);
        // A track number out of range lands on the nearest track; at least one exists even for a
        // trackCount of 0.
        tracks[(size_t) juce::jlimit (0, (int) tracks.size() - 1, e.track)].addEvent (m);
    }

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerQuarterNote);
    for (const auto& track : tracks)
        midi.addTrack (track);

    if (VariationFileWriter::writeNewFile (midi, midiFileType, target) != VariationFileWriter::Outcome::written)
        throw std::runtime_error ("Failed to write MIDI file: " + target.getFullPathName().toStdString());
}
} // namespace AiMidiFiles
