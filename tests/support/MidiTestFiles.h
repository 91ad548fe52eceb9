#pragma once

// Small MIDI files for the suites: a file written over whatever the path
// held, one track at 480 ticks per quarter, and the beats file of the
// audition and playback tests built on it.

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace corvane::test
{
/** `midi` as a type-1 file, replacing the file (its folder made when
    missing); true when written. */
inline bool writeMidiFile (const juce::File& file, const juce::MidiFile& midi)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && midi.writeTo (out);
}

/** The track as a type-1 file at 480 ticks per quarter, replacing the file
    (its folder made when missing); true when written. */
inline bool writeTrackFile (const juce::File& file, const juce::MidiMessageSequence& track)
{
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    return writeMidiFile (file, midi);
}

/** A note on every beat for `beats` beats, rising a semitone a beat from
    firstNote (and back down after an octave). */
inline bool writeBeatsFile (const juce::File& file, int beats, int channel = 1, int firstNote = 36, int velocity = 100,
                            double noteTicks = 240.0)
{
    juce::MidiMessageSequence track;
    for (int i = 0; i < beats; ++i)
    {
        const int note = firstNote + i % 12;
        track.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity), i * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (channel, note), i * 480.0 + noteTicks);
    }
    track.updateMatchedPairs();
    return writeTrackFile (file, track);
}

/** writeBeatsFile's notes with a tempo event of `bpm` at time 0; none when
    `bpm` is not above 0. */
inline bool writeBeatsFileAtTempo (const juce::File& file, int beats, double bpm)
{
    juce::MidiMessageSequence track;
    if (bpm > 0.0)
        track.addEvent (juce::MidiMessage::tempoMetaEvent ((int) std::lround (60000000.0 / bpm)), 0.0);
    for (int i = 0; i < beats; ++i)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, 48 + i % 12, (juce::uint8) 100), i * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 48 + i % 12), i * 480.0 + 240.0);
    }
    track.updateMatchedPairs();
    return writeTrackFile (file, track);
}
} // namespace corvane::test
