#pragma once

// The similarity fingerprint: a compact musical summary of one MIDI file.
//
// It holds the interval contour and the rhythm of the file's most lead-like
// track, the movement of its bar chord roots relative to its key, and how
// legato its notes are. The scanner computes it from the file as read (times
// still in ticks) with the key it has just determined, and the library keeps
// one row per file; the Galaxy feature vector is derived from it.
//
//     auto fingerprint = extractMidiFingerprint (midiFileInTicks, "C maj");
//
// Pure functions, safe on any thread; the key root table is built once.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

struct MidiFingerprint
{
    std::vector<std::int8_t> melodyIntervals;   // successive pitch intervals, clamped to -127..127
    std::vector<float> rhythmOnsets;            // gaps between the melody's note-ons (ticks at a nominal 120 BPM, so twice the ticks)
    std::vector<std::uint8_t> chordDegrees;     // first bar root against the key root, then each root against the one before; 0..11
    std::uint8_t chordCount = 0;                // entries in chordDegrees, at most 255
    std::uint8_t articulationScore = 128;       // mean note length against a quarter: 0 staccato .. 255 legato

    bool operator== (const MidiFingerprint& other) const
    {
        return melodyIntervals == other.melodyIntervals && rhythmOnsets == other.rhythmOnsets
               && chordDegrees == other.chordDegrees && chordCount == other.chordCount
               && articulationScore == other.articulationScore;
    }
    bool operator!= (const MidiFingerprint& other) const { return ! operator== (other); }
};

/** The fingerprint of a file whose event times are still ticks. Never fails:
    whatever cannot be computed keeps its default. The chord and articulation
    parts need a key text that fingerprintKeyRoot understands. */
MidiFingerprint extractMidiFingerprint (const juce::MidiFile& fileInTicks, const juce::String& keyText);

/** The pitch class of a key text's root: its first word, trimmed, looked up
    exactly (C, C#, Db, ... B; case-sensitive). "Bb minor" gives 10; "c maj",
    "E# maj", "Unknown" and "" give none. */
std::optional<int> fingerprintKeyRoot (const juce::String& keyText);
