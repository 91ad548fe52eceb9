#pragma once

// Chord names as musicians write them over a part: the root's note name
// (sharps) followed by the short suffix of its quality, "C", "Em", "G7",
// "Fmaj7", "Bdim". The detectors name qualities by words ("Minor", "Dom7",
// "Min7b5"); these are the names a user reads. A chord whose quality could
// not be told reads as its root and "?" ("D?"): its root alone would claim a
// major chord. Pure functions, any thread.

#include <juce_core/juce_core.h>

namespace MidiAlgorithms
{
/** The suffix of a quality name of either chord detector: "" for "Major",
    "m" for "Minor", "7" for "Dom7"..., "?" for an unknown quality. A name
    neither detector gives comes back unchanged. */
juce::String chordSymbolSuffix (const juce::String& quality);

/** The root's note name and the quality's suffix: (4, "Minor") gives "Em". */
juce::String chordSymbol (int root, const juce::String& quality);
} // namespace MidiAlgorithms
