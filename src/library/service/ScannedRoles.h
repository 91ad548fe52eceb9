#pragma once

// The classification the scanner stores for a file: the role words found in
// its music, then those its name suggests, and no harmonic or melodic role
// for a drum file ("drums;melody;song" is stored as "drums;song").

#include <juce_core/juce_core.h>

/** musicRoles: role words joined with ";" (empty items ignored); the result
    is joined the same way. The name words are matched in the file's stem. */
juce::String classifyScannedRoles (const juce::String& musicRoles, const juce::String& fullPath);
