#pragma once

// The MIDI file a stack cell becomes when it is dragged out of the grid into
// another program: the cell's own file when nothing changes it, otherwise a
// one-track file with the cell's octave, key shift and loop region written
// into the drag cache.
//
// The cache is the one drag cache of every drag file, $XDG_CACHE_HOME/Corvane/
// DragCache (DragFileFolders), with its clean-up: the files there may be
// thrown away, and nothing may be written below the legacy roaming root,
// whose files would be offered for import.
//
// Message thread (it writes a file); no lock.

#include "analysis/harmony/KeyShiftParams.h"
#include "foundation/userdata/MidiStackModel.h"

#include <juce_core/juce_core.h>

#include <cstdint>

/** The file to put into a drag; ok false means there is nothing to drag. */
struct StackCellDragFile
{
    juce::String path;
    bool ok = false;
};

/** $XDG_CACHE_HOME/Corvane/DragCache (not created). */
juce::File stackDragCacheFolder();

/** The hash that tells drag files of one file and loop region apart:
    h = h x 31 + code point over the key's code points, wrapping in 32 bits. */
std::int32_t stackDragKeyHash (const juce::String& key);

/** Microseconds per quarter note for a whole-number tempo (below 1 counts
    as 120 BPM), kept within the three bytes a tempo event holds. */
int stackDragTempoMicroseconds (int bpm);

/** The drag file of a cell whose key-shift parameters are given; writes into
    cacheFolder (created when missing) when the cell needs a file of its own.
    Every failure after the cell was found valid falls back to its own file. */
StackCellDragFile renderStackCellDragFile (const MidiStack::Cell& cell, const KeyShiftParams& keyShift,
                                           const juce::File& cacheFolder);
