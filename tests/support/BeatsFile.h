#pragma once

// A small MIDI file for audition and playback tests: one track at 480 ticks
// per quarter with a note on every beat, rising a semitone a beat from
// firstNote (and back down after an octave).

#include <juce_audio_basics/juce_audio_basics.h>

namespace corvane::test
{
inline void writeBeatsFile (const juce::File& file, int beats, int channel = 1, int firstNote = 36, int velocity = 100,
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
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    midi.writeTo (out);
}
} // namespace corvane::test
