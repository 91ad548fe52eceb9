#pragma once

// The full Galaxy layout: every file's feature vector embedded in the unit
// square by UMAP.
//
// Before UMAP sees them, the vectors are prepared (cut or padded to 58 values,
// the drums flag weighted 25 times so that drum and non-drum files separate,
// signs of zero unified) and files with bit-identical prepared vectors are
// merged into one group: UMAP lays out each distinct vector once, and the
// members of a group share its position exactly. Groups become the rows of the
// data matrix in ascending order of their lowest file id, so a run depends
// only on the data and the configuration.
//
// Runs on the caller's thread; half the hardware threads help with the
// neighbour search. The optimisation runs in about twenty steps, between
// which the caller's cancel callback is polled and its progress callback
// told (epochs done, total).

#include "analysis/layout/GalaxyLayoutTypes.h"
#include "analysis/layout/Umap.h"

#include <array>
#include <functional>
#include <vector>

namespace corvane
{
/** Values of a Galaxy feature vector as the layout uses them. */
inline constexpr int galaxyVectorSize = 58;

using LayoutVector = std::array<float, galaxyVectorSize>;

/** Orders prepared vectors by their bit patterns, so that two keys are the
    same exactly when all 58 values are bit-identical. */
struct LayoutVectorBitsLess
{
    bool operator() (const LayoutVector& a, const LayoutVector& b) const noexcept;
};

/** How a run of totalEpochs epochs is stepped: progress and cancellation come
    at stepTargets; a remainder up to totalEpochs runs as one catch-up. */
struct GalaxyEpochPlan
{
    int step = 1;
    std::vector<int> stepTargets;
    bool needsCatchUp = false;
};

GalaxyEpochPlan planGalaxyEpochs (int totalEpochs);

/** Threads of the neighbour search: half the processors this process may
    run on (its affinity mask), at least one. */
int galaxyNeighbourSearchThreads() noexcept;

/** The UMAP settings of a Galaxy layout over uniqueCount distinct vectors. */
layout::UmapOptions galaxyUmapOptions (const GalaxyLayoutConfig& config, size_t uniqueCount);
} // namespace corvane

/** One distinct prepared vector and the files that share it. */
struct LayoutVectorGroup
{
    juce::int64 lowestFileId = 0;
    std::int32_t memberCount = 0;
    corvane::LayoutVector values {};
};

/** Prepares a stored vector for the layout: the first 58 values (zeros after
    a shorter one), element 30 (the drums flag) times 25, and every zero as
    +0 so that equal vectors are equal bit for bit. key and row receive the
    same values. Returns false when a value is NaN or infinite. */
bool prepareLayoutVector (const std::vector<float>& values, corvane::LayoutVector& key, corvane::LayoutVector& row);

/** One placement per entry, in entry order, in [0, 1] x [0, 1]; empty for an
    empty input, a non-finite vector, a cancellation or a failure (each but
    the first logged). The callbacks may be empty; both are released before
    the function returns. */
std::vector<GalaxyPlacement> runGalaxyUmap (const GalaxyLayoutConfig& config,
                                            const std::vector<GalaxyVectorEntry>& entries,
                                            std::function<void (int, int)> onProgress,
                                            std::function<bool()> shouldCancel);

