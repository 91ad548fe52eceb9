#pragma once

// Key shift: moves the notes of a sequence into another key, either by
// transposing them from the file's own key to the target root (the shorter
// way round, at most six semitones either way) or by quantising them onto the
// target scale, and optionally removes or bends the notes that do not belong
// to the target scale ("foreign" notes).
//
// Pure transforms on a sequence the caller owns; any thread. Note-on and
// note-off of one note move by the same rule, so pairs stay intact, and
// filtering removes both halves.
//
//     auto step = KeyShiftParams::fromSettings (settings);
//     applyKeyShiftExceptDrums (sequence, step);   // drums on channel 10 stay

#include "analysis/harmony/KeyShiftParams.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** The intervals of a scale of the key-shift table ("major", "dorian",
    "min_penta", ...). The name is compared in lower case; an unknown name
    gives the major scale. */
std::vector<int> getScaleIntervals (const juce::String& scaleName);

/** Whether the lower-cased name is in the key-shift scale table. Callers that
    must refuse unknown names test this first. */
bool isKnownScale (const juce::String& scaleName);

/** Applies the step to every note of the sequence except the notes on
    channel 10, which keep their pitch and time. Does nothing when the step is
    disabled. The entry every caller uses. */
void applyKeyShiftExceptDrums (juce::MidiMessageSequence& sequence, const KeyShiftParams& params);

/** The semitones by which the step transposes the notes: the shorter way
    (at most six either way) from the source root to the target root when it
    transposes a known key; 0 for a quantise or an unknown key. */
int keyShiftTransposition (const KeyShiftParams& params) noexcept;

/** Applies the step to every note, drums included. */
void applyKeyShift (juce::MidiMessageSequence& sequence, const KeyShiftParams& params);
