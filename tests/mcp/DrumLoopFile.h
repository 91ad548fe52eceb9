#pragma once

// The drum loop the tool suites use as a seed: two bars of eighth notes on
// channel 10 (kick on the beat, snare on the off-beat quarter, hats between).

#include "support/MidiTestFiles.h"

namespace corvane::test
{
/** True when the file was written. */
inline bool writeDrumLoop (const juce::File& file)
{
    juce::MidiMessageSequence track;
    for (int step = 0; step < 32; step += 2)
    {
        const int note = step % 8 == 0 ? 36 : step % 8 == 4 ? 38 : 42;
        track.addEvent (juce::MidiMessage::noteOn (10, note, (juce::uint8) 100).withTimeStamp (step * 120.0));
        track.addEvent (juce::MidiMessage::noteOff (10, note, (juce::uint8) 0).withTimeStamp (step * 120.0 + 60));
    }
    track.updateMatchedPairs();
    return writeTrackFile (file, track);
}
} // namespace corvane::test
