#pragma once

// Putting a sequence into time order with the result of JUCE's
// MidiMessageSequence::sort (a stable sort on the time stamps), at less cost.
//
// JUCE sorts the array of event pointers and reads each event's time through
// its pointer at every comparison; on the half a million events of a large
// song most of those reads miss the cache, and a sequence already in order
// (the common case after a transform that moves no event) pays the full
// sort. Here the time stamps are read once into one array, an ordered
// sequence is left alone and any other is sorted on that array.
//
// Without NaN time stamps the comparison is a strict weak order, so every
// stable sort gives the same order as JUCE's; a sequence holding a NaN is
// handed to JUCE's own sort, whose order then depends on its algorithm.

#include <juce_audio_basics/juce_audio_basics.h>

namespace corvane
{
/** Sorts `sequence` by time stamp, keeping equal times in their order:
    exactly what sequence.sort() does. */
void sortByTime (juce::MidiMessageSequence& sequence);

/** Whether any event's time stamp is NaN. */
bool hasNanTime (const juce::MidiMessageSequence& sequence);
} // namespace corvane
