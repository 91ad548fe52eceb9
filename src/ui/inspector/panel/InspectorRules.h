#pragma once

// The inspector's small rules, kept apart from the component so the window
// and the tests use the very same arithmetic: the speed steps, the star under
// a point, what a star click asks for, the typed tempo's bounds and the notes'
// length.

#include <juce_core/juce_core.h>

namespace InspectorRules
{
constexpr int numSpeeds = 5;
constexpr int defaultSpeedIndex = 2;
constexpr int maxNotesLength = 500;

/** 0.25, 0.5, 1, 2, 4 for indices 0..4 (clamped). */
double speedFactor (int index);

/** A click on the speed chip: 1x -> 2x -> 4x -> 1/4 -> 1/2 -> 1x. */
int nextSpeedIndex (int index);

/** The audition speed the processor takes: below 0.25 becomes 0.25, above 4 becomes 4. */
double clampSpeedFactor (double factor);

/** The star (0..4) under x, measured from the stars' left edge, in stars
    `width` wide; -1 outside them or when they are narrower than 5 px. */
int starAt (int x, int width);

/** Rating a click on `star` asks for: clicking the current count clears it. */
int ratingAfterClick (int currentRating, int star);

/** A typed audition tempo: 0 (none) when not above 0, else within 20..1000 BPM. */
double clampTypedTempo (double bpm);

/** "C1-G3" for pitches 36 and 67 (pitch 60 is C3); "-" when highest < lowest (no notes). */
juce::String noteRangeText (int lowest, int highest);

/** The notes as stored: the first 500 characters. */
juce::String limitNotes (const juce::String& text);

/** Groove edits come in bursts (a knob dragged): the preview takes them
    120 ms after the last edit, or 250 ms after the first one of the burst
    when the edits keep coming. Times in milliseconds. */
struct GrooveRefreshDebounce
{
    static constexpr double quietMs = 120.0, longestMs = 250.0;

    bool pending = false;
    double firstMs = 0.0, dueMs = 0.0;
    juce::int64 fileId = 0;

    void note (double nowMs, juce::int64 id);
    void cancel() noexcept { pending = false; }
    bool isDue (double nowMs) const noexcept;
};
} // namespace InspectorRules
