#pragma once

// The short texts of the detail roll: note names, bar.beat positions, the
// loop range, the pitch range, bar counts and the two shift labels. Words
// pass through the UI translation. Pure; message thread (translation).

#include "analysis/read/NotePattern.h"

#include <juce_core/juce_core.h>

namespace DetailRoll
{
/** 60 -> "C3", 0 -> "C-2", 127 -> "G8". */
juce::String noteName (int noteNumber);

/** Bar and beat, both from 1: (5.5, 4) -> "2.2"; negative positions -> "1.1". */
juce::String formatBarBeat (double beats, double beatsPerBar);

/** "1.1-3.1" for a set loop, else "Off". */
juce::String formatLoopRange (double startFraction, double endFraction, bool loopSet, double lengthBeats,
                              double beatsPerBar);

/** "C2-G3", or "--" without notes. */
juce::String formatPitchRange (const NotePattern& pattern);

/** "2 Bars" (at least 1). */
juce::String formatBarCount (double beats, double beatsPerBar);

/** "Semitone +2", "Semitone 0", "Semitone -3". */
juce::String formatSemitoneShift (int shift);

/** "Octave +1", "Octave -2". */
juce::String formatOctaveShift (int shift);
} // namespace DetailRoll
