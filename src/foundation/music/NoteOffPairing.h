#pragma once

// Linear-time note-off pairing with the result of JUCE's
// MidiMessageSequence::updateMatchedPairs.
//
// JUCE scans forward from every note-on and inserts missing note-offs into the
// middle of the event array, which is quadratic: a few megabytes of
// unterminated notes take hours. These functions walk the events once, keeping
// the open note-on of each channel and note number, and give the same links
// and the same inserted events:
//   - a note-on is paired with the next note event of its channel and note
//     number when that is a note-off (or a note-on of velocity 0);
//   - when it is another note-on, a note-off of velocity 0 (note number masked
//     to seven bits) is inserted just before that note-on, at its time;
//   - when there is none, the note-on stays unpaired.
// Sequences must be in time order, as every sequence JUCE reads or sorts is.
// One difference, only in damaged files: a note-on whose note number is over
// 127 gets its inserted note-off here, where in JUCE an earlier note-on of
// the masked number may take it.

#include "foundation/StopCheck.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace corvane
{
/** Pairs the note-ons and note-offs of `sequence`. */
void matchNoteOffPairs (juce::MidiMessageSequence& sequence);

/** Pairs every track of `file` in place, as reading it with
    createMatchingNoteOffs would have. */
void matchNoteOffPairs (juce::MidiFile& file);

/** The same, asking `shouldStop` before each track and every few thousand
    events; false when it said to stop (the file is then partly paired, a
    track perhaps with inserted note-offs left at its end, and fit only to
    be thrown away). */
bool matchNoteOffPairs (juce::MidiFile& file, const StopCheck& shouldStop);
} // namespace corvane
