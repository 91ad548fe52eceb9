#pragma once

// Matching two drum-kit presets row by row by the kind of sound each row
// names (kick, snare, hi-hat, tom, cymbal, other: drumKitClass of the row's
// source name), for a mapping made from a source kit and a target kit.
//
// Within one kind the members keep their row order and are spread
// proportionally: the k-th of n source members takes the target member at
// round (k x (m - 1) / (n - 1)) of the m target members (halves round up), a
// lone source member the middle one, (m - 1) / 2. So a kit with three toms
// mapped onto a kit with five takes the first, third and fifth.
//
// Pure; any thread.
//
//     auto targets = matchPresetDrumRows (sourceRows, targetRows);   // -1: no such kind

#include "analysis/drums/DrumMapProcessor.h"

#include <vector>

/** One target row index per source row, in source order; -1 where the
    target has no row of the source row's kind. */
std::vector<int> matchPresetDrumRows (const std::vector<DrumMapRow>& sourceRows,
                                      const std::vector<DrumMapRow>& targetRows);
