#pragma once

// The classification the scanner stores for a file: the role words found in
// its music, then those its name suggests; "drums" exactly when the file has
// drum notes by the rule of DrumNotes.h (so the drum map, the type and the
// MidiStack's Drums row agree), "drums" alone for a file of drums alone (a
// kick loop on channel 1 is no bass), and no harmonic or melodic role beside
// drums ("drums;melody;song" is stored as "drums;song").

#include "analysis/drums/DrumNotes.h"

#include <juce_core/juce_core.h>

/** musicRoles: role words joined with ";" (empty items ignored); the result
    is joined the same way. The name words are matched in the file's stem.
    `drums`: findDrumNotes of the file. */
juce::String classifyScannedRoles (const juce::String& musicRoles, const juce::String& fullPath, const DrumNotes& drums);
