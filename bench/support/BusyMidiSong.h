#pragma once

// A large, repeatable multitrack song for the benchmarks that read, cut or
// render whole files: a conductor track (tempo 120, 4/4, its name), then one
// named track per channel of sixteenth notes with random pitches and
// velocities and a modulation controller every bar, 480 ticks per quarter.
// Header-only.

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdlib>

namespace bench
{
struct BusySongShape
{
    juce::int64 seed = 1;
    int tracks = 8;
    int notesPerTrack = 1000;
    int drumTrack = -1;          // this track plays on channel 10; the others on track + 1
    int noteLow = 36, noteSpan = 48;
};

/** Writes the song to `file`; a benchmark without its input cannot run, so
    a failed write aborts. */
inline void writeBusySong (const juce::File& file, const BusySongShape& shape)
{
    juce::Random random (shape.seed);
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    juce::MidiMessageSequence conductor;
    conductor.addEvent (juce::MidiMessage::tempoMetaEvent (500000));
    conductor.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4));
    conductor.addEvent (juce::MidiMessage::textMetaEvent (3, "Song"));
    midi.addTrack (conductor);
    for (int t = 0; t < shape.tracks; ++t)
    {
        const int channel = t == shape.drumTrack ? 10 : t + 1;
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::textMetaEvent (3, "Track " + juce::String (t + 1)));
        if (channel != 10)
            track.addEvent (juce::MidiMessage::programChange (channel, t * 8));
        for (int n = 0; n < shape.notesPerTrack; ++n)
        {
            const double tick = n * 120.0;
            const int note = channel == 10 ? 35 + random.nextInt (12) : shape.noteLow + random.nextInt (shape.noteSpan);
            track.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) (40 + random.nextInt (80))), tick);
            track.addEvent (juce::MidiMessage::noteOff (channel, note), tick + 100.0);
            if (n % 16 == 0)
                track.addEvent (juce::MidiMessage::controllerEvent (channel, 1, random.nextInt (128)), tick);
        }
        track.updateMatchedPairs();
        midi.addTrack (track);
    }
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk() || ! midi.writeTo (out, 1))
        std::abort();
}
} // namespace bench
