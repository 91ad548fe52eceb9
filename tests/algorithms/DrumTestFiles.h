/*
 * Data runs in a circle through these helpers: everyBar and joined make lists of Hit, sequenceOf
 * turns them into note events, writeMidi and readMidi take those to disk and back, and noteOnsOf
 * reduces a sequence to plain values that tests can compare. Times are ticks held as doubles, and
 * channels count from 1 as in JUCE.
 */
#pragma once

// Small drum fixtures built in code: hits on a sixteenth grid at 480 ticks
// per quarter note, sequences from hits and files written into a folder.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <initializer_list>
#include <vector>

namespace corvane::test::drums
{
constexpr int tpq = 480;
constexpr double sixteenth = tpq / 4.0;
constexpr double bar = 4.0 * tpq;

struct Hit
{
    int note;
    double time;            // ticks
    int velocity = 100;
    int channel = 10;
    double length = 60.0;   // <= 0: no note-off
};

inline juce::MidiMessageSequence sequenceOf (const std::vector<Hit>& hits)
{
    juce::MidiMessageSequence s;
    for (const auto& h : hits)
    {
        s.addEvent (juce::MidiMessage::noteOn (h.channel, h.note, (juce::uint8) h.velocity).withTimeStamp (h.time));
        if (h.length > 0)
            s.addEvent (juce::MidiMessage::noteOff (h.channel, h.note, (juce::uint8) 0).withTimeStamp (h.time + h.length));
    }
    // Sorting has to come first: each note-off was added right behind its note-on, and
    // updateMatchedPairs searches for it further on in the list.
    s.sort();
    s.updateMatchedPairs();
    return s;
}

/** `note` on the given sixteenth steps of every one of `bars` bars. */
inline std::vector<Hit> everyBar (int note, std::initializer_list<int> steps, int bars, int velocity = 100)
{
    std::vector<Hit> hits;
    // Step 4 of bar 1, for example, falls on 1920 + 4 x 120 = 2400.
    for (int b = 0; b < bars; ++b)
        for (int s : steps)
            hits.push_back ({ note, b * bar + s * sixteenth, velocity });
    return hits;
}

// Parts are put one after another without sorting; sequenceOf brings them into time order.
inline std::vector<Hit> joined (std::initializer_list<std::vector<Hit>> parts)
{
    std::vector<Hit> all;
    for (const auto& p : parts)
        all.insert (all.end(), p.begin(), p.end());
    return all;
}

inline juce::MidiMessage timeSignature (int numerator, int denominator, double time = 0.0)
{
    return juce::MidiMessage::timeSignatureMetaEvent (numerator, denominator).withTimeStamp (time);
}

inline juce::File writeMidi (const juce::File& file, const std::vector<juce::MidiMessageSequence>& tracks,
                             int ticksPerQuarter = tpq)
{
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerQuarter);
    for (const auto& t : tracks)
        midi.addTrack (t);
    // juce::FileOutputStream appends to an existing file, so an old one has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    // Several tracks need MIDI file type 1; a single track is written as type 0.
    midi.writeTo (out, tracks.size() > 1 ? 1 : 0);
    return file;
}

inline juce::MidiFile readMidi (const juce::File& file)
{
    juce::MidiFile midi;
    juce::FileInputStream in (file);
    midi.readFrom (in);
    return midi;
}

/** The note-ons of every track as (tick, channel, note, velocity). */
struct NoteOn
{
    double time;
    int channel;
    int note;
    int velocity;
    bool operator== (const NoteOn& o) const
    {
        return time == o.time && channel == o.channel && note == o.note && velocity == o.velocity;
    }
};

// Note-ons with velocity 0 are left out, because JUCE's isNoteOn treats them as note-offs by
// default.
inline std::vector<NoteOn> noteOnsOf (const juce::MidiMessageSequence& s)
{
    std::vector<NoteOn> out;
    for (const auto* h : s)
        if (h->message.isNoteOn())
            out.push_back ({ h->message.getTimeStamp(), h->message.getChannel(), h->message.getNoteNumber(),
                             (int) h->message.getVelocity() });
    return out;
}
} // namespace corvane::test::drums
