#pragma once

// Small Standard MIDI Files written into a test's temporary home, and cells
// that point at them.

#include "foundation/userdata/MidiStackModel.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <initializer_list>
#include <vector>

namespace corvane::test::midistack
{
/** A note in quarter notes. */
struct FixtureNote
{
    double startBeats = 0.0;
    double lengthBeats = 1.0;
    int pitch = 60;
    int velocity = 100;
    int channel = 1;
};

/** Adds note-on/off pairs at tpq ticks per quarter to a track. */
inline void addNotes (juce::MidiMessageSequence& track, int tpq, std::initializer_list<FixtureNote> notes)
{
    for (const auto& n : notes)
    {
        track.addEvent (juce::MidiMessage::noteOn (n.channel, n.pitch, (juce::uint8) n.velocity).withTimeStamp (n.startBeats * tpq));
        track.addEvent (juce::MidiMessage::noteOff (n.channel, n.pitch, (juce::uint8) 0)
                            .withTimeStamp ((n.startBeats + n.lengthBeats) * tpq));
    }
}

inline juce::File writeMidiFile (const juce::File& file, int tpq, const std::vector<juce::MidiMessageSequence>& tracks)
{
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (tpq);
    for (auto track : tracks)
    {
        track.sort();
        midi.addTrack (track);
    }
    file.deleteFile();
    juce::FileOutputStream out (file);
    midi.writeTo (out, 1);
    return file;
}

/** A loaded cell of the given row's channel. */
inline MidiStack::Cell cellFor (const juce::File& file, int channel = 1)
{
    MidiStack::Cell cell;
    cell.state = 1;
    cell.filePath = file.getFullPathName();
    cell.assignedChannel = channel;
    return cell;
}

/** A one-track file of `count` quarter-note-long notes, one per step. */
inline juce::File writeNoteRun (const juce::File& file, int count, double stepBeats, double lengthBeats, int channel = 1)
{
    juce::MidiMessageSequence track;
    for (int i = 0; i < count; ++i)
        addNotes (track, 480, { { i * stepBeats, lengthBeats, 36 + i % 60, 100, channel } });
    return writeMidiFile (file, 480, { track });
}
} // namespace corvane::test::midistack
