#pragma once

// Keeping the stored Galaxy layout in step with the stored feature vectors.
//
// The current layout is the highest layout version in the library. Each call
// compares its points with the files that have a vector of the current
// format (one waiting for a recompute after the user set the file's key or
// type included: it keeps its point meanwhile) and then
//   - does nothing when every file has a point (stale points of deleted files
//     are removed either way);
//   - places the new files into the current version by nearest-neighbour
//     interpolation while they are at most 5 percent of the vectors and
//     enough anchors exist;
//   - otherwise, when forced, or when the current layout came from another
//     algorithm, computes a whole new version with UMAP;
//   - or reports too little data (under 50 vectors).
//
// Nothing is kept between calls: the state lives in the library. A reserved
// version number is never handed out again, so a cancelled or failed
// recompute leaves a gap in the numbers.
//
// Runs on the calling thread (a library worker with its own connection) and
// blocks it for the whole computation. shouldCancel is polled between the
// steps and between the optimisation steps of UMAP; a cancelled run returns
// Cancelled at once. The callbacks are called on the calling thread.

#include "analysis/layout/GalaxyLayoutTypes.h"

#include <functional>

class CorvaneDatabase;

/** How many files with a vector the layout places have no point in the
    current layout: what a layout cut short leaves behind. 0 while there are
    too few vectors for a layout (then no layout would place them). Two id
    lists, no vectors; any thread, on the caller's connection. */
int countFilesMissingFromGalaxyLayout (CorvaneDatabase& database);

GalaxyLayoutResult computeGalaxyLayout (CorvaneDatabase& database,
                                        const GalaxyLayoutConfig& config,
                                        const bool& forceFull,
                                        std::function<bool()> shouldCancel,
                                        std::function<void (const juce::String&)> logLine,
                                        std::function<void (int, int)> onProgress);
