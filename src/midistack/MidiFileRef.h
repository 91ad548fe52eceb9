#pragma once

// Reading the MIDI file a cell names, and turning an already loaded file into
// the cell's events. Callers outside the stack describe the file they want
// with a cell: a non-zero state, the path and, where wanted, a loop region.
//
// Any thread; stateless.

#include "foundation/userdata/MidiStackModel.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** False for an empty cell, a cell without a path or a file that does not
    exist; else the file read with recovery (note-offs matched). */
bool loadMidiFileRef (const MidiStack::Cell& cell, juce::MidiFile& file);

/** Whether every note of the file is a drum note by findDrumNotes: what
    the drum row can play whole. False for a file that cannot be read. */
bool isDrumsAloneFile (const juce::File& file);

/** The stack form of the cell's events from its loaded file: 480 ticks per
    quarter, loop region, the cell's channel and octave. On the drum channel
    (10) only the file's drum notes (findDrumNotes) play: a song without
    drums plays nothing there. */
juce::MidiMessageSequence buildSequenceFromFileRef (const MidiStack::Cell& cell, const juce::MidiFile& file);

/** The cell's loop region with program changes and bank select kept, scaled
    to 480 ticks per quarter; tpq reports 480. Nothing when the file cannot
    be read. */
juce::MidiMessageSequence loadMergedSequence480 (const MidiStack::Cell& cell, int& tpq);

/** As loadMergedSequence480, from a file already loaded. */
juce::MidiMessageSequence buildFullSequenceFromFileRef (const MidiStack::Cell& cell, int& tpq, const juce::MidiFile& file);
