#pragma once

// The chords of a chord-fit reference: one chord per group of notes that
// start together, widened to the whole bars (of four beats) it touches, so
// that a fit can ask which chord sounds at a given tick.
//
// A ChordFitData is built once (from a reference file, a MIDI file in memory
// or the MidiStack's anchor clip) and then only read: holders share one
// instance through a shared pointer and replace it whole, so any number of
// threads may read it at once.
//
// Invariants after a build: chords are sorted by startTick; every startTick
// is a multiple of ticksPerBar and every lengthTicks a positive multiple of
// it; totalTicks reaches at least the end of every chord. Chords may overlap
// (two different chords starting in one bar both cover it); every lookup takes
// the first chord in list order that contains the tick.
//
//     auto data = std::make_shared<const MidiAlgorithms::ChordFitData> (
//         MidiAlgorithms::ChordFitData::fromFile (referenceFile));
//     if (auto* chord = data->chordAt (tick, true)) ...

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace MidiAlgorithms
{
struct DetectedChord
{
    int root = 0;                 // pitch class 0 (C) .. 11 (B)
    juce::String quality;         // a chord-quality name, "Major", "Minor" or "Unknown"
    int startTick = 0;
    int lengthTicks = 0;
    std::vector<int> pitches;     // note numbers that formed the chord, in onset order
};

/** A chord prepared for drawing over a piano roll. */
struct ChordSpan
{
    double startBeat = 0.0;
    double endBeat = 0.0;
    juce::String label;           // the chord's symbol: "C", "Em", "G7" (ChordSymbols.h)
    int chordIndex = 0;           // index into ChordFitData::chords
};

struct ChordFitData
{
    using Ptr = std::shared_ptr<const ChordFitData>;

    std::vector<DetectedChord> chords; // bar-aligned, in time order
    int ticksPerQuarter = 480;         // resolution of every time in this record
    int ticksPerBar = 1920;            // always 4 x ticksPerQuarter
    int totalTicks = 0;                // the larger of the last chord's end and the reference's end
    juce::String sourcePath;           // the reference file; empty for anchors

    /** The chords of a MIDI file on disk, or the defaults (no chords) when it
        does not exist or cannot be read. */
    static ChordFitData fromFile (const juce::File& file);

    /** The chords of a MIDI file in memory (times in ticks); `file` names
        the record's sourcePath and the log line. */
    static ChordFitData fromMidiFile (const juce::MidiFile& midiFile, const juce::File& file);

    /** The chord sounding at a tick, or nullptr. With wrap, ticks at or past
        totalTicks count from the start again. */
    const DetectedChord* chordAt (int tick, bool wrap) const noexcept;

    /** True when some chord holds two pitches of different pitch class. */
    bool hasPitchVariety() const noexcept;

    /** Back to the defaults. */
    void clear();
};

/** The detected chords moved into a new shared, read-only object. */
ChordFitData::Ptr makeSharedChordFitData (ChordFitData&& data);

/** The chords of a reference file, shared; null when the file holds none
    (or cannot be read): such a file is no reference. */
ChordFitData::Ptr loadChordFitReference (const juce::File& file);

/** The chords of the MidiStack's anchor clip, a single sequence (the callers
    use 480 ticks per quarter). A non-empty label names the anchor in the log. */
ChordFitData buildAnchorChordFit (const juce::MidiMessageSequence& sequence, int ticksPerQuarter,
                                  const juce::String& label);

/** The chords for drawing over a piano roll of `lengthBeats` beats: chords
    that start at or past the end are left out, the last is cut at it. */
std::vector<ChordSpan> chordSpans (const ChordFitData& data, double lengthBeats);
} // namespace MidiAlgorithms
