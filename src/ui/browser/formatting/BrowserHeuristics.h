#pragma once

// Meaning read out of texts by the browser: the General MIDI instrument a
// track name suggests (analysis/roles/GmProgramFromName.h), key names
// (analysis/harmony/KeyNameParsing.h), the short summaries of the key-shift and
// groove choices, the UI scale step (the type-list and song tests, which the
// batch rename shares, come from analysis/roles/SongTypeList.h) and the chain
// that transposes a file as its table row says. Pure functions, safe on any
// thread, except makeTransposeChain, which reads a table model and so runs on
// the message thread.

#include "analysis/harmony/KeyNameParsing.h"
#include "analysis/harmony/KeyShiftSettings.h"
#include "analysis/roles/GmProgramFromName.h"
#include "analysis/roles/SongTypeList.h"
#include "analysis/rhythm/GrooveSettings.h"
#include "analysis/transform/TransformChain.h"

#include <juce_core/juce_core.h>

/** Prepares a split part's chain for its own key and moves it into chainOut:
    no transposition, the source key from the key text, and the key shift
    kept on only when it can still act (a known key, or a filter or constrain
    mode that needs none) and forceOff is false. */
void applySourceKeyToKeyShift (TransformChain& chainOut, TransformChain& chain, const juce::String& keyText,
                               bool forceOff);

/** A chain that only transposes the file: its semitone shift plus twelve
    times its octave shift (as the table model holds them) plus twelve times
    extraOctaves clamped to -4..4; moved into chainOut. The model is the
    browser's FileTableModel; it is a template parameter
    only because a nested class cannot be declared ahead, and this header must
    not pull the whole editor into everything that reads a key name. */
template <typename TableModel>
void makeTransposeChain (TransformChain& chainOut, const TableModel& model, juce::int64 fileId, int extraOctaves)
{
    TransformChain chain;
    chain.semitones = model.getSemitoneShift (fileId) + 12 * model.getOctaveShift (fileId)
                    + 12 * juce::jlimit (-4, 4, extraOctaves);
    TransformChain::moveAssign (chainOut, chain);
}

/** The scale mode that matters for the algorithm: after transposing or for quantising. */
juce::String activeScaleMode (const KeyShiftSettings& settings);

/** "D min", "Dmin" (compact), "F# phr.dom", or the root alone; empty when off. */
juce::String describeKeyShiftTarget (const KeyShiftSettings& settings, bool compact);

/** "Swing 55%" or the grid name ("1/16"); empty when the groove is off. */
juce::String describeGrooveSummary (const GrooveSettings& settings);

/** The UI scale step 1..6 (0.75 .. 2.0) nearest to the scale; ties take the lower. */
int snapUiScale (float scale);
