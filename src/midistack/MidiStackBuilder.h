#pragma once

// The stack's event loaders and the builder that combines rows into one MIDI
// file.
//
// Every clip the stack plays, exports or drags starts here: a cell's file is
// read with recovery, its tracks flattened into one time-ordered sequence, the
// cell's loop region cut out and the result brought to the stack's resolution
// of 480 ticks per quarter note with the row's channel and the cell's octave.
// rebuild() then applies key shift and chord fit per row, repeats every row
// to the longest, rotates rows by their phase and closes each track with All
// Notes Off, behind a first track holding a tempo of 120 BPM.
//
// Notes are paired with matchNoteOffPairs after every change of order; every
// sequence handed out is sorted and paired.
//
// Stateless: any thread, any number at once; no lock, no shared state.
//
//     auto clip = MidiStackBuilder::loadCellSequence (cell);
//     auto file = MidiStackBuilder::rebuild (rows, MidiStackBuilder::maxLoopLength (cells));

#include "analysis/harmony/ChordFitData.h"
#include "analysis/harmony/KeyShiftParams.h"
#include "analysis/read/TrackFlattening.h"
#include "foundation/userdata/MidiStackModel.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** One row handed to MidiStackBuilder::rebuild. */
struct MidiStackRowInput
{
    int row = -1;                                        // 0..3, -1 for no row
    MidiStack::Cell cell;
    KeyShiftParams keyShift;                             // applied only when enabled
    bool chordFitEnabled = false;
    int anchorRow = -1;                                  // the stack's key-fit anchor, -1 none
    MidiAlgorithms::ChordFitData::Ptr chordFitData;      // may be null
    double phaseOffsetTicks = 0.0;                       // rotation inside the loop
};

class MidiStackBuilder
{
public:
    static constexpr int ticksPerQuarter = 480;
    static constexpr double barTicks = 1920.0;           // one 4/4 bar, when nothing else is known
    static constexpr int tempoMicrosecondsPerQuarter = 500000;
    /** No repetition runs past 1,024 bars of 4/4: a damaged loop length must
        not make a clip billions of copies long. */
    static constexpr double maxRepeatTicks = 1024.0 * barTicks;

    //==============================================================================
    // Loaders. An empty sequence means there is nothing to play.

    static juce::MidiMessageSequence flattenTracks (const juce::MidiFile& file, FlattenMode mode, int& tpq,
                                                    const juce::String& fileName);

    /** The stack form of a cell: 480 ticks, loop region, row channel, octave. */
    static juce::MidiMessageSequence loadCellSequence (const MidiStack::Cell& cell);

    /** The loop region at the file's own resolution, reported through tpq; no
        channel or octave. */
    static juce::MidiMessageSequence loadCellSequenceNative (const MidiStack::Cell& cell, int& tpq);

    /** A whole file without loop region, notes only or with programs and bank
        select; an unreadable file gives nothing and tpq 480. */
    static juce::MidiMessageSequence loadFileSequence (const juce::File& file, int& tpq);
    static juce::MidiMessageSequence loadFileSequenceFull (const juce::File& file, int& tpq);

    //==============================================================================
    // Sequence operations, in place.

    /** Cuts the cell's loop region out (at tpq ticks per quarter): the result
        starts at 0, every note is cut to the region, and the program, volume,
        pan and sustain in force at the region's start are put at 0. */
    static void applyLoopRegion (juce::MidiMessageSequence& sequence, const MidiStack::Cell& cell, int tpq);
    static void scaleTimes (juce::MidiMessageSequence& sequence, double factor);
    /** Every channel event onto clamp (channel, 1, 16). */
    static void setChannel (juce::MidiMessageSequence& sequence, int channel);
    /** Note numbers moved by 12 x octaves, clamped to 0..127. */
    static void transposeOctaves (juce::MidiMessageSequence& sequence, int octaves);
    /** 0 for no length, else whole 4/4 bars, at least one. */
    static double roundUpToBars (double ticks);
    /** Repeats the first loopTicks (whole bars of the clip when not positive)
        up to targetTicks (at most maxRepeatTicks), resetting notes,
        sustain, controllers and pitch wheel just before each repetition and
        ending with All Notes Off at the target. */
    static void repeatToLength (juce::MidiMessageSequence& sequence, double targetTicks, double loopTicks);
    /** Moves every event by offsetTicks around a loop of loopTicks. */
    static void rotateInLoop (juce::MidiMessageSequence& sequence, double loopTicks, double offsetTicks);
    /** Drops every event later than ticks (for ticks above 0). */
    static void trimAfter (juce::MidiMessageSequence& sequence, double ticks);

    /** The longest loop of the non-empty cells: the loop-length record when
        known, else the clip rounded up to bars. 0 when there is none. */
    static double maxLoopLength (const std::vector<const MidiStack::Cell*>& cells);

    /** The rows combined into a file at 480 ticks per quarter: a tempo track
        of 120 BPM, then one track per row that has events, in input order.
        No tracks at all when nothing plays. */
    static juce::MidiFile rebuild (const std::vector<MidiStackRowInput>& inputs, double targetTicks);
    /** rebuild of the cells as they are: no row, no key shift, no chord fit. */
    static juce::MidiFile rebuildFromCells (const std::vector<const MidiStack::Cell*>& cells, double targetTicks);
};
