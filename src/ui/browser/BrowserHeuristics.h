#pragma once

// Meaning read out of texts by the browser: type lists, whether a file looks
// like a whole song, the General MIDI instrument a track name suggests, key
// names, the short summaries of the key-shift and groove choices and the UI
// scale step. Pure functions, safe on any thread.

#include "analysis/harmony/KeyShiftSettings.h"
#include "analysis/rhythm/GrooveSettings.h"
#include "analysis/transform/TransformChain.h"

#include <juce_core/juce_core.h>

/** A key text's root; `pitchClass` (C = 0) is meaningful only when `valid`. */
struct KeyNameResult
{
    int pitchClass = 0;
    bool valid = false;
};

/** Whether the ";"-separated type list holds the type (trimmed, ignoring case). */
bool typeListContains (const juce::String& list, const juce::String& type);

/** Three or more tracks, at least 30 seconds, and several types (or one that
    is not a file of drums). */
bool looksLikeSong (const juce::String& types, int trackCount, bool drumHint, double lengthBars, double tempoBpm);

/** The list with ";song" appended when it looks like a song and has no "song" yet. */
juce::String addSongTagIfSong (const juce::String& types, int trackCount, bool drumHint, double lengthBars, double tempoBpm);

/** A General MIDI program 0..127 for a track name, 0 for drum names, -1 for none. */
int guessGmProgramFromName (const juce::String& name);

/** "C", "F#m", "Bb major", "a min": a root and an optional major or minor word. */
KeyNameResult parseKeyNameRoot (const juce::String& text);

/** As parseKeyNameRoot, ignoring a parenthesised remark: "A minor (relative)". */
KeyNameResult parseKeyName (const juce::String& text);

/** Prepares a split part's chain for its own key and moves it into chainOut:
    no transposition, the source key from the key text, and the key shift
    kept on only when it can still act (a known key, or a filter or constrain
    mode that needs none) and forceOff is false. */
void applySourceKeyToKeyShift (TransformChain& chainOut, TransformChain& chain, const juce::String& keyText,
                               bool forceOff);

/** The scale mode that matters for the algorithm: after transposing or for quantising. */
juce::String activeScaleMode (const KeyShiftSettings& settings);

/** "D min", "Dmin" (compact), "F# phr.dom", or the root alone; empty when off. */
juce::String describeKeyShiftTarget (const KeyShiftSettings& settings, bool compact);

/** "Swing 55%" or the grid name ("1/16"); empty when the groove is off. */
juce::String describeGrooveSummary (const GrooveSettings& settings);

/** The UI scale step 1..6 (0.75 .. 2.0) nearest to the scale; ties take the lower. */
int snapUiScale (float scale);
