#pragma once

// UMAP: a low-dimensional embedding that keeps each point near its nearest
// neighbours in the input space.
//
// A run has two phases.
//   1. Construction: the k nearest neighbours of every point (exact, from a
//      vantage-point tree or, where it cannot prune, from all pairs, on
//      numThreads threads), the fuzzy simplicial set over them, the curve
//      parameters a and b fitted from spread and minDist, the sampling
//      schedule of the edges and a random start: every coordinate uniform in
//      [-initialisationScale, initialisationScale].
//   2. Optimisation, on the calling thread: per epoch, every edge whose turn
//      has come pulls its two ends together and pushes its head away from
//      negativeSampleRate randomly drawn points, each move clipped to 4 and
//      scaled by a learning rate that falls linearly to 0 over the epochs.
//      An edge of weight w comes up every max(w) / w epochs, so strong edges
//      are sampled often and weak ones seldom, without weighting the moves.
//
// runUntil() advances the optimisation to a given epoch, so a caller can run
// it in steps and check for cancellation or report progress between them.
// Everything is determined by the data and the two seeds.
//
// Usage:
//     VantagePointTree tree (rows, n, dims);
//     UmapRun run (tree, options);
//     run.runUntil (run.getNumEpochs());
//     use (run.getEmbedding());   // n * numDims floats, row-major

#include "analysis/layout/FuzzySimplicialSet.h"
#include "analysis/layout/SplitMix64.h"
#include "analysis/layout/UmapCurve.h"
#include "analysis/layout/VantagePointTree.h"

#include <cstdint>
#include <vector>

namespace corvane::layout
{
struct UmapOptions
{
    int numDims = 2;
    int numNeighbors = 15;
    double minDist = 0.1;
    double spread = 1.0;
    double localConnectivity = 1.0;
    double bandwidth = 1.0;
    double mixRatio = 1.0;
    double repulsionStrength = 1.0;
    double learningRate = 1.0;
    double negativeSampleRate = 5.0;
    /** 0 chooses defaultUmapEpochs() for the number of points. */
    int numEpochs = 0;
    double initialisationScale = 10.0;
    std::uint64_t initialisationSeed = 42;
    std::uint64_t optimisationSeed = 1234567890;
    /** Threads of the neighbour search; the epochs always run on one. */
    int numThreads = 1;
};

/** 500 epochs up to 10,000 points; above that ceil(3,000,000 / n) + 200,
    since a large graph gets enough updates per point in fewer epochs. */
int defaultUmapEpochs (std::size_t numPoints) noexcept;

class UmapRun
{
public:
    /** Searches the neighbours in the tree, then sets the run up. The tree
        needs at least two points; the neighbour count is capped at n - 1. */
    UmapRun (const VantagePointTree& tree, const UmapOptions& options);

    /** Sets the run up from neighbour lists found beforehand. The lists are
        released once the graph is built; move them in to save their memory
        for the rest of the run. */
    UmapRun (NeighbourLists neighbours, const UmapOptions& options);

    int getNumEpochs() const noexcept { return numEpochs; }
    int getEpochsCompleted() const noexcept { return epoch; }
    const UmapCurve& getCurve() const noexcept { return curve; }
    std::size_t getNumEdges() const noexcept { return tails.size(); }

    /** Runs the epochs from the current one up to (not including) epoch
        `until`, capped at the total. */
    void runUntil (int until);

    /** numPoints * numDims coordinates, row-major. */
    const std::vector<float>& getEmbedding() const noexcept { return embedding; }

private:
    void runEpoch();

    UmapOptions options;
    std::size_t numPoints = 0;
    int numEpochs = 0;
    int epoch = 0;
    UmapCurve curve;

    // The edges, grouped by head in ascending (head, tail) order: the edges
    // of head h are firstEdgeOfHead[h] .. firstEdgeOfHead[h + 1] - 1. Only
    // what changes from epoch to epoch is kept per edge besides the tail and
    // the sampling period; the period of negative samples is derived.
    std::vector<std::size_t> firstEdgeOfHead;
    std::vector<std::uint32_t> tails;
    std::vector<double> epochsPerSample, nextSample, nextNegativeSample;
    std::vector<float> embedding;
    SplitMix64 negativeRandom;
};
} // namespace corvane::layout
