#pragma once

// Runs live transforms over a note summary rather than over a file, so a tool
// can draw a part "as it will sound" without rendering the file first.
// Notes are grouped by their `track` value (a split picture's part, a file's
// track, the channel index of a single sequence), each group is turned back
// into events at 960 ticks per beat, on each note's own channel when the
// pattern knows it (so channel-10 notes stay as the chain leaves them in the
// sound), transformed with the chain its provider returns and summarised
// again. Pure; runs on any thread.

#include "analysis/read/NotePattern.h"
#include "analysis/transform/TransformChain.h"

#include <functional>

/** Ticks per beat of the sequences built from a pattern. */
inline constexpr int patternTransformTicksPerBeat = 960;

/** Whether any step of `chain` is switched on, whatever its parameters: a
    cheaper test than TransformChain::isActive, and the one that decides
    whether a group is rebuilt. */
bool anyTransformStepSwitchedOn (const TransformChain& chain);

/** A new pattern: `source`'s length, beats and bar length, its notes with
    each group passed through `chainFor (group)`, sorted stably by start. */
NotePattern applyTransformChainToPattern (const NotePattern& source,
                                          const std::function<TransformChain (int group)>& chainFor);
