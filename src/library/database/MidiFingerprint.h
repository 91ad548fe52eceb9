#pragma once

// A file's musical fingerprint: the interval contour and rhythm of its most
// lead-like track, its chord-root movement relative to the key, and how legato
// it is. The analysis computes it; the library stores one row per file in
// midi_fingerprints without interpreting the values.

#include <juce_core/juce_core.h>

#include <vector>

struct MidiFingerprint
{
    juce::int64 fileId = 0;
    juce::int32 version = 1;                  // data version of the stored row
    std::vector<juce::int8> melodyIntervals;  // successive pitch intervals, -127..127
    std::vector<float> rhythmOnsets;          // successive gaps between note-ons
    std::vector<juce::uint8> chordDegrees;    // chord-root steps, 0..11
    juce::uint8 chordCount = 0;
    juce::uint8 articulationScore = 128;      // 0 staccato .. 255 legato
};
