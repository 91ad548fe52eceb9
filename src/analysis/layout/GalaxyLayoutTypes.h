#pragma once

// Records of the Galaxy similarity layout: the settings of a run, its result,
// and the vectors, anchors and positions passed between the full layout, the
// interpolation of new files and the commits.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/** Settings of a layout run; every caller passes the defaults. */
struct GalaxyLayoutConfig
{
    std::int32_t numNeighbors = 15;   // neighbours of the UMAP graph and of the interpolation
    float minDist = 0.3f;             // UMAP minimum distance
    std::int32_t seed = 42;           // seed of UMAP's random start
};

/** The fewest files with a vector that a layout is computed for: below it
    the map has no points. */
constexpr int galaxyLayoutMinimumVectors = 50;

enum class GalaxyLayoutStatus : std::int32_t
{
    NotEnoughVectors = 0,   // fewer than galaxyLayoutMinimumVectors vectors
    UpToDate = 1,           // nothing to place
    Interpolated = 2,       // new points were placed into the current version
    FullRecompute = 3,      // a new version was computed and committed
    Cancelled = 4,          // the caller's cancel callback returned true
    Failed = 5              // reservation, computation or commit failed
};

struct GalaxyLayoutResult
{
    GalaxyLayoutStatus status = GalaxyLayoutStatus::Failed;
    juce::int64 layoutVersion = 0;   // current version after the call
    std::int32_t pointsWritten = 0;   // placements committed
    std::int32_t newPoints = 0;       // files with a vector but no point (M)
    std::int32_t stalePoints = 0;     // points whose file has no current vector (S)
};

/** One stored feature vector. */
struct GalaxyVectorEntry
{
    juce::int64 fileId = 0;
    std::vector<float> values;
};

/** A file of the current layout with its stored vector and position. */
struct GalaxyAnchor
{
    juce::int64 fileId = 0;
    std::vector<float> values;
    float x = 0.0f;
    float y = 0.0f;
};

/** One computed position. */
struct GalaxyPlacement
{
    juce::int64 fileId = 0;
    float x = 0.0f;
    float y = 0.0f;
};
