#pragma once

// Placing a few new files into the current Galaxy layout without moving any
// existing point.
//
// The files of the current layout that still have a vector are the anchors.
// A new file lands on the anchor whose prepared vector it shares, or else at
// the inverse-distance weighted mean position of its numNeighbors nearest
// anchors in feature space (Manhattan distance). Identical vectors are
// searched once: anchors and new files are grouped by prepared vector, and a
// group of anchors stands at the position of its lowest file id (layouts
// stored before identical vectors were merged may hold such a group at
// several places). New files never anchor each other, so the result does not
// depend on their order.

#include "analysis/layout/GalaxyLayoutTypes.h"

#include <vector>

/** One placement per new entry, in the order of newEntries; empty when either
    list is empty, when a vector is NaN or infinite, or when the search fails
    (each but the first logged). Only config.numNeighbors is used. */
std::vector<GalaxyPlacement> interpolateGalaxyPoints (const GalaxyLayoutConfig& config,
                                                      const std::vector<GalaxyAnchor>& anchors,
                                                      const std::vector<GalaxyVectorEntry>& newEntries);
