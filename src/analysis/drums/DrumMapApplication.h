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
// sequence (DrumNotes): the notes on channel 10 where there are any, else
// every note of a sequence whose one channel plays as drums (a drum loop
// written on channel 1), else none. Octave equivalence would otherwise fold
// a bass line or a piano part onto drum pitch classes.
//
// Pure functions on the caller's data and thread; the lookup is only read.
//
//     applyDrumMapToDrumNotes (sequence, mapping->lookup, octaveEquivalence, 480);

#include "analysis/drums/DrumMapProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Which notes of a sequence are its drum notes. */
struct DrumNotes
{
    enum class Kind
    {
        none,        // the sequence has no drums
        drumChannel, // the notes on channel 10
        everyNote    // a sequence of drums on another channel, or of every note by the caller's word
    };

    Kind kind = Kind::none;

    static DrumNotes everyNote() noexcept { return { Kind::everyNote }; }

    /** Whether the message is a note-on or note-off of a drum note. */
    bool contains (const juce::MidiMessage& message) const noexcept;

    /** Whether a note on this channel (1..16; 0 when not known) is a drum
        note. */
    bool containsNoteOnChannel (int channel) const noexcept;
};

/** The drum notes of a sequence whose times are ticks of `ticksPerQuarter`
    (0 or less reads as 480): channel 10 where any note lies on it; else,
    when every note lies on one channel and that part plays as drums by the
    role rules, every note; else none. */
DrumNotes findDrumNotes (const juce::MidiMessageSequence& sequence, int ticksPerQuarter);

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
    like one: the sequence's drum notes (findDrumNotes) are mapped, with the
    octave offset they alone give when octave equivalence is on. Returns
    that offset (0 without drum notes or octave equivalence). */
int applyDrumMapToDrumNotes (juce::MidiMessageSequence& sequence, const DrumMapLookup& lookup, bool octaveEquivalence,
                             int ticksPerQuarter);
