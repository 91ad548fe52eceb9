#pragma once

// Rendering one stack cell into a clip snapshot, and the loop length of a
// cell in whole bars.
//
// The audio thread and the Receivers play fixed-size RowSnapshot images, never
// files: CellToSnapshot loads the cell's events (MidiStackBuilder), applies
// the row's key fit and chord fit, repeats the clip to the requested length,
// pairs note-ons with note-offs and writes up to 4096 notes, sorted by start
// (starts within 1e-9 quarter notes count as equal), channel and pitch.
// The record is filled in place; the note list grows once and is sorted once.
//
// Both functions work on copies the caller made under the stack lock and
// take no lock: any thread.

#include "analysis/harmony/ChordFitData.h"
#include "analysis/harmony/KeyShiftParams.h"
#include "foundation/userdata/MidiStackModel.h"
#include "registry/RowSnapshot.h"

#include <cstdint>

/** The chord fit a row's clip gets: enabled only for rows that follow an
    anchor whose chords are known. */
struct StackChordFitContext
{
    bool enabled = false;
    int anchorRow = -1;
    MidiAlgorithms::ChordFitData::Ptr chordData;   // empty when there are no chords
};

/** Overwrites `out` with the cell's clip. targetLengthTicks (480 per quarter)
    of 0 or less plays the clip at its own loop length; sourceKey is
    row x 4 + column + 1 of the cell (0 none). */
void CellToSnapshot (RowSnapshot& out, const MidiStack::Cell& cell, std::uint64_t snapshotId, const KeyShiftParams& keyShift,
                     double targetLengthTicks, std::uint64_t sourceKey, int row, const StackChordFitContext& chordFit);

/** Fills the cell's loop-length record from its file: the loop region's
    length (or the clip's end) rounded to whole bars of the file's first time
    signature; half a bar is allowed on the drum row. All zero when the file
    cannot be read or holds nothing. */
void computeCellLoopLength (MidiStack::Cell& cell, int row);
