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
// Pure functions, safe on any thread; the key root table is built once. The
// record is the library database's, which stores it without interpreting it.

#include "library/database/MidiFingerprint.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace juce
{
class MidiFile;
}

/** The fingerprint of a file whose event times are still ticks, with fileId
    0 and version 1 for the caller to set. Never fails: whatever cannot be
    computed keeps its default. The chord and articulation parts need a key
    text that fingerprintKeyRoot understands. */
MidiFingerprint extractMidiFingerprint (const juce::MidiFile& fileInTicks, const juce::String& keyText);

/** The pitch class of a key text's root: its first word, trimmed, looked up
    exactly (C, C#, Db, ... B; case-sensitive). "Bb minor" gives 10; "c maj",
    "E# maj", "Unknown" and "" give none. */
std::optional<int> fingerprintKeyRoot (const juce::String& keyText);
