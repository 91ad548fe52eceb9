#pragma once

// The key of a file, estimated from its notes and reconciled with the key in
// its name.
//
// detectKey estimates the key from the notes (a pitch-class profile scored
// against the 24 major and minor keys), falling back to the first key
// signature; mergeDetectedAndNamedKey lets a key named in the file name win
// whenever the notes do not contradict it, and marks doubtful results unsure.
// Detection runs on the file as loaded, with times in ticks. It collects
// pitched notes only: notes on channel 10 and the tracks the role rules call
// drums are left out before the note cap counts them. A file without pitched
// notes is read whole, drums included.
//
// Pure functions: the work on huge files is bounded by a count of notes
// (1000) and of events looked at, never by time, so one file always gives
// one key.

#include "analysis/harmony/KeyEstimateNotes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <optional>

/** The weighted pitch-class distribution of a file's notes. */
struct KeyProfile
{
    std::array<double, 12> weights {};  // share per pitch class; sums to 1 when there are notes
    std::int32_t firstPitchClass = -1;  // of the earliest note (the lower on a tie); -1 without notes
    std::int32_t noteCount = 0;         // notes collected
};

struct KeyEstimate
{
    bool ok = false;
    std::int32_t root = 0;  // 0..11
    bool major = true;
    double score = 0.0;
    double margin = 0.0;    // best score minus the best key outside the winner's relative pair
};

struct DetectedKey
{
    juce::String text;                // "C# minor" from the notes, "Eb maj" from a key signature, or empty
    std::array<float, 12> profile {}; // the profile weights, filled only when the key came from the notes
    std::int32_t noteCount = 0;
    bool fromNotes = false;
    float confidence = 0.0f;          // the estimate's margin when fromNotes
};

struct MergedKey
{
    juce::String text;  // the key to store and show
    bool unsure = false;
};

/** A key text such as "C# major" read back: root pitch class and mode. */
struct DetectedKeyRoot
{
    std::int32_t root = 0;
    bool major = true;
    bool valid = false;
};

DetectedKey detectKey (const juce::MidiFile& file);

KeyProfile computeKeyProfile (const juce::MidiFile& file);

KeyEstimate estimateKey (const KeyProfile& profile);

/** Share of the weight outside the major or natural minor scale on `root`;
    1 when the weights sum to nothing. */
float outOfScaleShare (const std::array<float, 12>& weights, int root, bool major);

/** Root up to the first blank, minor when the text contains "min" in any
    letter case. */
DetectedKeyRoot parseDetectedKeyText (const juce::String& keyText);

MergedKey mergeDetectedAndNamedKey (const DetectedKey& detected, const juce::String& fileName);

/** The key mergeDetectedAndNamedKey gives today for a key it stored when
    every lone letter of a file name read as a key (LoneLetterKeys::every),
    from the stored text and unsure flag alone: the text keeps what the notes
    said ("D (E maj)": the name's letter, then the notes' key; "D": the
    letter, the notes gave none; "E maj": the notes' key, which the letter
    agreed with). Nothing when the name reads today as it read then, when
    the text is of no such form ("-", a key of another kind) or when the
    letter did not lead it: such a key was not made from the letter. A key
    stored with one key twice, under the name's spelling and the notes'
    ("Eb min (D# min)"), gives the name's alone ("Eb min"), as the merge
    now stores it. */
std::optional<juce::String> rereadKeyOfFileName (const juce::String& storedKey, bool unsure, const juce::String& fileName);
