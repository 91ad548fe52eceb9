#pragma once

// The chord progression of a file as a listener names it: the chords that
// hold, in Roman numerals of the melody scale, one entry per change.
//
// The chord detector names every group of notes that start together, and in
// a real arrangement most groups are not chord changes: the bass's fifth and a
// melody note make a two-note "chord" on every beat under a pad held for the
// bar, and a melody's sixth over a triad turns C into Am7 for a beat. Read
// group by group, an eight-bar I-vi-IV-V came out as thirty entries. So:
//
//   - a chord holds from its start until the next chord starts, and no
//     longer than its longest note; a chord of three or more pitch classes
//     is not ended by a dyad (two pitch classes or fewer) inside it;
//   - time is cut into slots of half a bar; a slot's chord is the numeral
//     that holds longest in it. Dyads count only in a slot that no fuller
//     chord reaches (a power-chord riff still has a progression). On a tie
//     the numeral of a chord standing on its own bass note wins, then the
//     one that came first;
//   - neighbouring slots with the same numeral are one entry, and a slot
//     that nothing holds (a rest) does not end the entry before it;
//   - a chord without a third (a quality that could not be told, or a
//     power chord) on the root of the entry before does not contradict it
//     and makes no entry ("i I? i" is "i"); an entry without a third is
//     replaced by the next on its root that has one ("I? i" is "i").
//
// Pure; any thread. Work is linear in the chords (plus a sort), whatever the
// file's length in slots.
//
//     const auto numerals = progressionOfChords (chords, scale, ticksPerBar / 2);

#include "analysis/harmony/ChordFitData.h"
#include "analysis/harmony/MelodyScale.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/** The progression of chords in time order (one per onset group, as
    detectChordsFromNotes gives them), each named by romanNumeralForChord.
    A slot of 0 ticks or less counts as one tick. */
juce::StringArray progressionOfChords (const std::vector<MidiAlgorithms::DetectedChord>& chords,
                                       const MidiAlgorithms::MelodyScale& scale, std::int64_t ticksPerSlot);
