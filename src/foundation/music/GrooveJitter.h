#pragma once

// Building blocks of the groove applicator: the notes of a sequence as
// records, a 64-bit hash chain that turns a note and the groove's seed into a
// reproducible humanise offset, and a non-negative modulo.
//
// The humanise offset is not drawn from a random generator: it is computed
// from the seed and the note alone, so the same groove gives the same note
// times in every process and on every run. Nothing here keeps state; every
// function may run on any thread.

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** One sounding note of a sequence being grooved. The holders point into the
    sequence and stay valid while no event is added or removed; changing event
    times and re-sorting keeps them valid. */
struct GrooveNote
{
    GrooveNote() = default;

    juce::MidiMessageSequence::MidiEventHolder* noteOn = nullptr;
    juce::MidiMessageSequence::MidiEventHolder* noteOff = nullptr; // the matched off, if any
    double start = 0.0;     // note-on time when collected, in ticks
    double end = 0.0;       // matched note-off time; start when there is none
    int channel = 1;        // 1..16
    int noteNumber = 0;     // 0..127
    int duplicateIndex = 0; // earlier notes with the same channel, key and start
};

/** The IEEE-754 bit pattern of x. */
juce::uint64 doubleBits (double x) noexcept;

/** The output step of the SplitMix64 generator for state x (increment
    included). */
juce::uint64 splitMix64 (juce::uint64 x) noexcept;

/** Folds value into state, stores the new state and returns it. */
juce::uint64 hashCombine64 (juce::uint64& state, juce::uint64 value) noexcept;

/** Maps the top 53 bits of h onto -1.0 .. 1.0, both ends included. */
double hashToSignedUnit (juce::uint64 h) noexcept;

/** a modulo b in 0 .. b - 1 for b > 0 (0 for any other b). */
int positiveModulo (int a, int b) noexcept;

/** The note-ons with velocity above 0 of the sequence, in event order. The
    caller matches the sequence's note pairs first (updateMatchedPairs). */
std::vector<GrooveNote> collectGrooveNotes (const juce::MidiMessageSequence& sequence);
