#pragma once

// Small pitched fixtures built in code for the melodic generators: notes at
// 480 ticks per quarter note, tracks written to files, notes read back.

#include "DrumTestFiles.h"

#include "analysis/read/NoteList.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <vector>

namespace corvane::test::notes
{
constexpr int tpq = 480;

struct Note
{
    int note;
    int start;
    int length = 240;
    int velocity = 100;
    int channel = 1;   // 1-based, as juce::MidiMessage takes it
};

inline juce::MidiMessageSequence trackOf (const std::vector<Note>& notes)
{
    juce::MidiMessageSequence s;
    for (const auto& n : notes)
    {
        s.addEvent (juce::MidiMessage::noteOn (n.channel, n.note, (juce::uint8) n.velocity).withTimeStamp (n.start));
        s.addEvent (juce::MidiMessage::noteOff (n.channel, n.note, (juce::uint8) 0).withTimeStamp (n.start + n.length));
    }
    s.sort();
    s.updateMatchedPairs();
    return s;
}

/** One note every `step` ticks for each pitch, in order. */
inline std::vector<Note> line (std::initializer_list<int> pitches, int step = 240, int channel = 1)
{
    std::vector<Note> out;
    int t = 0;
    for (int p : pitches)
    {
        out.push_back ({ p, t, step, 100, channel });
        t += step;
    }
    return out;
}

/** Block chords, one per `length` ticks. */
inline std::vector<Note> blockChords (const std::vector<std::vector<int>>& chords, int length)
{
    std::vector<Note> out;
    int t = 0;
    for (const auto& chord : chords)
    {
        for (int p : chord)
            out.push_back ({ p, t, length, 90, 1 });
        t += length;
    }
    return out;
}

inline juce::File writeTracks (const juce::File& file, const std::vector<std::vector<Note>>& tracks, int format = tpq)
{
    std::vector<juce::MidiMessageSequence> sequences;
    for (const auto& t : tracks)
        sequences.push_back (trackOf (t));
    return drums::writeMidi (file, sequences, format);
}

/** The notes of one track of a written file. */
inline std::vector<NoteEvent> notesOf (const juce::File& file, int track)
{
    const auto midi = drums::readMidi (file);
    if (track >= midi.getNumTracks())
        return {};
    return extractNoteList (*midi.getTrack (track), midi.getTimeFormat() > 0 ? midi.getTimeFormat() : tpq).notes;
}

inline NoteEvent noteEvent (int note, int start, int length = 240, int velocity = 100, int channel = 0)
{
    return { note, start, length, velocity, channel };
}

/** A long chord track: C major and G major triads, a quarter note each, in
    turn. */
inline std::vector<NoteEvent> alternatingChords (int changes)
{
    // Named arrays: a loop over "c ? initializer list : initializer list"
    // reads arrays that ended with the condition's temporaries.
    static constexpr int cMajor[] { 60, 64, 67 };
    static constexpr int gMajor[] { 55, 59, 62 };
    std::vector<NoteEvent> notes;
    for (int i = 0; i < changes; ++i)
        for (const int p : i % 2 == 0 ? cMajor : gMajor)
            notes.push_back (noteEvent (p, i * tpq, tpq));
    return notes;
}
} // namespace corvane::test::notes
