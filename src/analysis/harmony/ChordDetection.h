#pragma once

// Chord detection from notes: one chord per group of notes that start
// together (within half a beat of the group's first note), named by the
// chord-quality table, and then laid on a grid of whole bars.
//
// Pure functions; any thread. Times are ticks of the caller's resolution.

#include "analysis/harmony/ChordFitData.h"
#include "analysis/read/NoteList.h"

#include <vector>

namespace MidiAlgorithms
{
/** Every note-on of velocity above 0 of every track, in track order, drum
    notes included. A note lasts until its matched note-off, or 480 ticks
    when it has none; the tracks' note-offs must already be matched. */
std::vector<NoteEvent> notesFromMidiFile (const juce::MidiFile& midiFile);

/** The same for one sequence. */
std::vector<NoteEvent> notesFromSequence (const juce::MidiMessageSequence& sequence);

/** One chord per group of at least two notes whose onsets lie within
    ticksPerQuarter / 2 of the group's first note; not aligned to bars. The
    chord is named by the best match of its pitch classes against the
    chord-quality table (triads first, then sevenths, then the rest; lower
    roots and earlier names win ties), else as a plain major or minor triad
    when it holds a fifth and one kind of third, else "Unknown" on its
    lowest note. */
std::vector<DetectedChord> detectChordsFromNotes (const std::vector<NoteEvent>& notes, int ticksPerQuarter);

/** The chords of every track of a file (at its own resolution), widened to
    the whole bars of `beatsPerBar` beats they touch; a chord that repeats the
    one just before it in the next bar extends it. The file's drum notes
    (findDrumNotes, judged with `fileName`) take no part: a hi-hat beside a C
    chord would make it a C(b5). Empty for a file without a positive
    ticks-per-quarter resolution. */
std::vector<DetectedChord> detectChordsPerBar (const juce::MidiFile& midiFile, int beatsPerBar,
                                               const juce::String& fileName = {});

/** The same for one sequence; its note-offs are matched on a copy first. */
std::vector<DetectedChord> detectChordsPerBar (const juce::MidiMessageSequence& sequence, int ticksPerQuarter,
                                               int beatsPerBar, const juce::String& fileName = {});
} // namespace MidiAlgorithms
