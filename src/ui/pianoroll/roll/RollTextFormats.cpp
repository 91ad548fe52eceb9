// PLACEHOLDER of the contract branch: the buttons share replaces this file.
#include "ui/pianoroll/roll/RollTextFormats.h"

namespace DetailRoll
{
juce::String noteName (int) { return {}; }
juce::String formatBarBeat (double, double) { return {}; }
juce::String formatLoopRange (double, double, bool, double, double) { return {}; }
juce::String formatPitchRange (const NotePattern&) { return {}; }
juce::String formatBarCount (double, double) { return {}; }
juce::String formatSemitoneShift (int) { return {}; }
juce::String formatOctaveShift (int) { return {}; }
} // namespace DetailRoll
