#pragma once

// The live transforms of one file, applied whenever the browser and the tools
// turn the file into notes (auditions, previews, split parts, drag exports):
// a semitone shift, key shift, chord fit, groove and drum map, always in that
// order, each step seeing the result of the ones before:
//
//   1. semitone shift  channel-10 notes stay in a file that holds other notes
//                      too (a drum note names a sound, and the shift is the
//                      pitched part's); a file whose every note is on
//                      channel 10 moves as the user asked;
//   2. key shift       channel-10 notes stay; a transposition starts from the
//                      key the semitone shift has moved the file to;
//   3. chord fit       only with chord data that holds chords;
//   4. groove          before the drum map, so lane strengths refer to the
//                      file's own drum notes;
//   5. drum map        only with a non-empty lookup, and only on the file's
//                      drum notes (findDrumNotes, DrumNotes.h).
//
// A chain is a value: built by its owner, copied into each render or job and
// applied there. Copies copy every list; the chord data alone is shared, and
// it is read-only. A default chain changes nothing.
//
//     TransformChain chain;
//     chain.semitones = 12 * octaveShift + semitoneShift;
//     chain.keyShift = processor.getKeyShiftParams();
//     if (chain.isActive())
//         applyTransformChain (sequence, chain, 480);

#include "analysis/drums/DrumMapStep.h"
#include "analysis/drums/DrumNotes.h"
#include "analysis/harmony/ChordFitParams.h"
#include "analysis/harmony/KeyShiftParams.h"
#include "analysis/rhythm/GrooveParams.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

struct TransformChain
{
    int semitones = 0;

    /** Whether the semitone shift moves channel-10 notes, read only when
        transposeDrumsSet: a caller that applies the chain to one part of a
        file at a time sets it for the whole file. Unset, the sequence the
        chain is given decides: drums move when every note of it is on
        channel 10 (a sequence without notes counts as drums). */
    bool transposeDrums = false;
    bool transposeDrumsSet = false;
    DrumMapStep drumMap;
    KeyShiftParams keyShift;
    ChordFitParams chordFit;
    GrooveParams groove;

    /** The name (or path) of the file the chain turns into notes: the rule
        of a file's drum notes reads it ("Kick Loop 124" on channel 1 is
        drums). Empty: the notes alone decide. */
    juce::String fileName;

    /** The drum notes of the whole file, for a caller that applies the chain
        to one part of it at a time (a track, a group of a picture), where
        the part alone would be judged wrongly. Unset: found on the sequence
        the chain is given. */
    std::optional<DrumNotes> fileDrumNotes;

    /** Makes this chain a copy of `other`. */
    void copyFrom (const TransformChain& other) { *this = other; }

    /** Hands every member of `source` to `target` without copying its lists.
        The source's texts and lists end empty: juce::String's move assignment
        swaps, which would leave the target's old texts in the source. */
    static void moveAssign (TransformChain& target, TransformChain& source);

    /** Whether applying the chain would change anything; callers skip
        rendering when it would not. */
    bool isActive() const;
};

/** Whether every note-on and note-off of the sequence is on channel 10 (true
    for a sequence without notes): a file of drums alone, which a semitone
    shift moves. */
bool everyNoteIsOnDrumChannel (const juce::MidiMessageSequence& sequence);

/** The same over every track of a file. */
bool everyNoteIsOnDrumChannel (const juce::MidiFile& file);

/** Whether two sequences hold the same events, to the byte and the time
    stamp (events of one time in any order). A chain whose output holds the same events as
    its input changed nothing: no file may then be named, reported or
    counted as transformed. */
bool holdSameEvents (const juce::MidiMessageSequence& a, const juce::MidiMessageSequence& b);

/** Applies the chain to a sequence of `ticksPerQuarter` resolution in place.
    Nothing can fail. */
void applyTransformChain (juce::MidiMessageSequence& sequence, const TransformChain& chain, int ticksPerQuarter);

/** The same for the notes of the file at `fileName` (its name or path),
    which stands in for the chain's own when that is empty. */
void applyTransformChain (juce::MidiMessageSequence& sequence, const TransformChain& chain, int ticksPerQuarter,
                          const juce::String& fileName);
