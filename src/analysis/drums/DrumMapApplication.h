#pragma once

// Applying a drum mapping to MIDI data: every note of a source note that the
// mapping knows is replaced by its target notes (several targets duplicate
// the note), every other event passes unchanged and no note is ever removed.
//
// Two helps let a mapping written for the General MIDI drum octave catch
// files that play their kit higher up: an octave offset detected from the
// notes (only ever subtracted), and octave equivalence, which folds a note
// onto its pitch class in the drum octave 35..46.
//
// A mapping names drum sounds, so it may touch only the drum notes of a
// file (DrumNotes.h holds the rule): octave equivalence would otherwise fold
// a bass line or a piano part onto drum pitch classes.
//
// Pure functions on the caller's data and thread; the lookup is only read.
//
//     applyDrumMapToDrumNotes (sequence, mapping->lookup, octaveEquivalence, findDrumNotes (sequence, 480, name));

#include "analysis/drums/DrumMapProcessor.h"
#include "analysis/drums/DrumNotes.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The note of the same pitch class in the drum octave: C 36, C# 37 ... A# 46,
    and B 35. Negative notes count down from C (-1 is B). */
int pitchClassDrumNote (int note);

/** 0, or a positive multiple of 12 by which at least 70 % of the sequence's
    notes sit above the usual drum range (judged by the median note). */
int detectDrumOctaveOffset (const juce::MidiMessageSequence& sequence);

/** The same, judged by the drum notes alone. */
int detectDrumOctaveOffset (const juce::MidiMessageSequence& sequence, const DrumNotes& drums);

/** The lookup key that a note plays: the note itself, else the note shifted
    down by the offset, else (with octave equivalence) the drum-octave note of
    its pitch class; -1 when none is a key. */
int resolveMappedSource (int note, const DrumMapLookup& lookup, int octaveOffset, bool octaveEquivalence);

/** Rewrites the sequence's notes through the lookup in place. A mapped
    note-off (or note-on of velocity 0) becomes a real note-off for every
    target. The note-on/note-off links are not rebuilt. */
void applyDrumMapToFile (juce::MidiMessageSequence& sequence, const DrumMapLookup& lookup, int octaveOffset,
                         bool octaveEquivalence);

/** The same for the drum notes alone; every other event passes unchanged. */
void applyDrumMapToFile (juce::MidiMessageSequence& sequence, const DrumMapLookup& lookup, int octaveOffset,
                         bool octaveEquivalence, const DrumNotes& drums);

/** The drum map of a transform chain, and of every preview that must sound
    like one: the given drum notes (findDrumNotes) are mapped, with the
    octave offset they alone give when octave equivalence is on. Returns
    that offset (0 without drum notes or octave equivalence). */
int applyDrumMapToDrumNotes (juce::MidiMessageSequence& sequence, const DrumMapLookup& lookup, bool octaveEquivalence,
                             const DrumNotes& drums);
