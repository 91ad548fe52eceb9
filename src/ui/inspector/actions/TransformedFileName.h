#pragma once

// The names of transformed copies of a library file: the file's own name
// followed by what the chain changes ("Song +1 octave +2 st_A_to_C"), so
// copies made with different transforms sit side by side. Any thread.

#include "analysis/transform/TransformChain.h"

/** The root's file-name text, the index clamped to 0..11: "C", "Cs", ...
    (no "#", which some programs refuse in names). */
juce::String fileSafeRootName (int pitchClass);

/** baseName (no extension) followed by the octave and semitone texts of the
    chain's transposition and, when the key-shift step changes notes, its
    roots, scale and mode. scaleName is the key shift's scale as stored. */
juce::String buildTransformedFileName (const juce::String& baseName, const TransformChain& chain,
                                       const juce::String& scaleName);
