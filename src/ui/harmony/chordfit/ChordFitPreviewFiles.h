#pragma once

// What the Chord Fit preview computes and writes, as functions of MIDI data
// alone: the fitted preview of the selected file, the picture of a sequence,
// the file that plays reference and preview together, the files' names and
// their writing. Tick arithmetic that multiplies two resolutions runs in 64
// bits (a long file at 960 ticks per quarter times 480 passes 2^31).
// Pure; any thread.

#include "analysis/harmony/ChordFitData.h"
#include "analysis/read/NotePattern.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace ChordFitPreviewFiles
{
/** "chordfit_preview_<id>.mid", or "chordfit_preview.mid" without an id (< 0). */
juce::String previewFileName (juce::int64 libraryId);
/** "chordfit_both_<id>.mid", or "chordfit_both.mid". */
juce::String togetherFileName (juce::int64 libraryId);

/** The notes of a sequence: note-ons paired first in, first out per channel
    and note; a note that never ends, or ends where it starts, lasts a
    quarter of a beat. Empty for a resolution below 1. */
NotePattern buildPatternFromSequence (const juce::MidiMessageSequence& sequence, int ticksPerQuarter);

/** A file of one track holding the sequence. */
juce::MidiFile oneTrackFile (const juce::MidiMessageSequence& sequence, int ticksPerQuarter);

/** Every event of every track but end-of-track markers in one sequence,
    stably sorted by time, note-offs matched. */
juce::MidiMessageSequence mergeTracks (const juce::MidiFile& file);

struct FittedPreview
{
    juce::MidiMessageSequence sequence;
    /** Where the selected file ends in the chords' ticks when it outlasts
        them (the reference is then shown repeated to there); 0 otherwise. */
    juce::int64 selectedEndInChordTicks = 0;
};

/** The selected file (one merged sequence at its resolution) fitted to the
    chords in a mapping mode, drums kept: a file shorter than the chords is
    first repeated in whole bars to their length; past their end the chords
    repeat. */
FittedPreview fitPreview (const juce::MidiMessageSequence& selected, int ticksPerQuarter,
                          const MidiAlgorithms::ChordFitData& chords, int mode);

/** The shorter of reference and selected file repeated up to the longer
    one, each measured in whole bars of the chords (scaled to its own
    resolution): a reference of 3.5 bars repeats every 4. Unchanged without
    chords or a positive bar. */
void alignTogetherLengths (juce::MidiFile& reference, juce::MidiFile& selected,
                           const MidiAlgorithms::ChordFitData& chords);

/** One sequence at 480 ticks per quarter: a tempo of 500000 us per quarter
    (120 BPM) at tick 0, the reference's events on MIDI channel 1 and the
    selected file's on channel 2; their own tempo events and end-of-track
    markers are left out. */
juce::MidiMessageSequence buildTogetherSequence (const juce::MidiFile& reference, const juce::MidiFile& selected);

/** Writes a format 1 file of one track through a temporary file renamed
    over the target. False on any failure (the target is then untouched). */
bool writeSequenceFile (const juce::File& target, const juce::MidiMessageSequence& sequence, int ticksPerQuarter);

/** Bars of `ticks` at `ticksPerBar`, rounded to the nearest whole number. */
int roundedBars (juce::int64 ticks, int ticksPerBar);
} // namespace ChordFitPreviewFiles
