#pragma once

// Small pure functions over a NotePattern that the pictures of a file share:
// cutting a beat range out of a pattern (loop regions, stack clips) and the
// role group that colours notes and cards by musical role. GUI-free, so the
// analysis side can fill groups without a graphics module. Any thread.

#include "analysis/read/NotePattern.h"

#include <juce_core/juce_core.h>

/** The notes between startBeat and endBeat, clipped to the range and shifted
    so that startBeat becomes 0. The result's lengths are the span even when
    its notes end earlier. A span of 0 or less returns the pattern unchanged. */
NotePattern slicePatternRange (const NotePattern& pattern, double startBeat, double endBeat);

/** Role group of a file's classification text ("drums; bass"): 0 drums,
    1 bass, 2 harmony, 3 melody. The first ";"-separated token that names a
    role decides; 3 when none does. */
int roleGroupFromClassification (const juce::String& classification);
