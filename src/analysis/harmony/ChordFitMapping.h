#pragma once

// Chord fit: rewrites the notes of a MIDI part so that they agree with the
// chords of a ChordFitData. Every note looks up the chord sounding at its
// start and moves by one of three mapping modes:
//
//   0 "nearest"  every note moves to the nearest chord tone;
//   1 "scale"    chord tones and notes of a scale built from the chord stay,
//                other notes move to the nearest chord tone;
//   2 "root"     every note becomes the chord's root in the note's octave.
//
// Any other mode leaves notes unchanged. Times, velocities, channels and all
// other events stay as they are; a note's note-off moves with its note-on.
// Pure functions on the caller's thread; the chord data is only read.
//
//     auto fitted = MidiAlgorithms::fitSequenceToChords (clip, *anchorChords, 0, 480, true, true);

#include "analysis/harmony/ChordFitData.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** The name of a mapping mode: "nearest", "scale" or "root" ("nearest" for
    any other value). */
juce::String chordFitModeName (int mode);

/** The mode of a name: "scale" 1, "root" 2, any other text 0. The comparison
    is exact, so "Scale" reads as 0. */
int parseChordFitMode (const juce::String& name);

/** The note whose pitch class is among those of `chordPitches` nearest to
    `note`: the shortest move, at most a tritone and a tritone always down;
    between equal moves the entry listed first. A move that would leave
    0..127 takes the nearest such note inside the range instead (the lower on
    a tie). An empty list leaves the note. */
int nearestChordTone (int note, const std::vector<int>& chordPitches);

namespace MidiAlgorithms
{
/** One note moved onto a chord by a mapping mode (see above). */
int mapNoteToChord (int note, const DetectedChord& chord, int mode);

/** The sequence (ticksPerQuarter of its own) with its notes fitted to the
    chords. With wrap, notes past the chords' end use the chords from the
    start again; with skipDrums, channel-10 notes stay. A copy when the data
    has no chords or the resolution is not positive. */
juce::MidiMessageSequence fitSequenceToChords (const juce::MidiMessageSequence& sequence, const ChordFitData& data,
                                               int mode, int ticksPerQuarter, bool skipDrums, bool wrap);

/** Every track of the file fitted to the chords. With loop, the file is
    first repeated in whole bars to the chords' length, and the chords wrap. */
juce::MidiFile fitMidiFileToChords (const juce::MidiFile& midiFile, const ChordFitData& data, int mode,
                                    bool skipDrums, bool loop);

/** The largest event time over all tracks, truncated; 0 without events. */
int getLastEventTick (const juce::MidiFile& midiFile);

/** The file's events repeated every `periodTicks` (its own length when that
    is not positive) up to `lengthTicks`; events past the length are left
    out. */
juce::MidiFile loopMidiFileToLength (const juce::MidiFile& midiFile, int lengthTicks, int periodTicks);

/** The file repeated in whole bars of `barTicks` up to `lengthTicks`; a copy
    when it is already that long. */
juce::MidiFile loopToChordLength (const juce::MidiFile& midiFile, int lengthTicks, int barTicks);
} // namespace MidiAlgorithms
