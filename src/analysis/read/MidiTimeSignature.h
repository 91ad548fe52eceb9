#pragma once

// The time signature of a MIDI file as the library stores it ('4/4', '6/8').

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

struct TimeSignature
{
    std::int32_t numerator = 4;
    std::int32_t denominator = 4;
};

/** The first time-signature meta event (type 0x58) met when the tracks are
    scanned in order, events in order within each track: numerator = its first
    data byte, denominator = 2 to the power of the low five bits of its second
    (at most 2^30). An event with fewer than two data bytes is passed over. 4/4
    when there is none. */
TimeSignature getTimeSignature (const juce::MidiFile& file);

/** getTimeSignature of a file on disk; 4/4 when it cannot be read. */
TimeSignature readFileTimeSignature (const juce::File& file);
