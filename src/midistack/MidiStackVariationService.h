#pragma once

// Filling the other columns of a stack row with variations of one of its
// cells, on a worker thread.
//
// For each job the service chooses an algorithm and variant for the row and
// intensity, runs the generator and reports a CellResult through the
// callback. Drum rows generate every variant of the intensity's bucket and
// take the first that differs audibly (pitch-profile similarity below 0.92)
// from the seed, from the clip the column holds now and from the variants
// already chosen in this run. The cancel token stops the run between jobs.
//
// Runs hold their accepted profiles on their own stack, so runs of several
// rows may overlap on one service; the generator is shared read-only.
//
//     auto request = MidiStackVariationService::buildPlan (row, occupied, paths, runs[row]++, -1);
//     if (! request.jobs.empty())
//         service->run (request, cancelToken, [] (auto& result) { ... });

#include "midistack/StackVariationGenerator.h"

#include "analysis/similarity/PitchProfile.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class MidiStackVariationService
{
public:
    struct Job
    {
        int column = 0;       // target column
        int seedColumn = 0;   // index into seedPaths
        int intensity = 1;    // 1 light .. 3 strong
    };

    struct Request
    {
        std::uint32_t row = 0;
        std::vector<Job> jobs;
        std::array<juce::String, 4> seedPaths;   // "" for an empty cell
        std::uint64_t baseSeed = 0;
        int variationHint = 0;                   // rotates the drum variant; negative counts as 0
    };

    struct CellResult
    {
        int column = -1;
        juce::String path;
        bool success = false;
        bool isNoop = false;
        juce::String algorithmId;
        int variantIndex = -1;
        std::uint64_t rngSeed = 0;
        juce::String label;
    };

    struct Choice
    {
        juce::String algorithmId;   // empty: no algorithm for the row
        int variantIndex = -1;
    };

    /** The profiles a drum variant must differ from. */
    struct References
    {
        PitchProfile seed;
        std::optional<PitchProfile> replaced;
        std::vector<PitchProfile> accepted;
    };

    using CancelToken = std::shared_ptr<std::atomic<bool>>;
    using Callback = std::function<void (CellResult&)>;

    explicit MidiStackVariationService (std::shared_ptr<StackVariationGenerator> generator);

    /** The request of one fill of a row: a full row is made again from
        seedColumn (-1: column 0) at intensities 1, 2 and 3; otherwise each
        empty column of 1..3 is filled from the nearest occupied column to its
        left. baseSeed = (run + 1) x 0xC2B2AE3D27D4EB4F modulo 2^64 and the
        drum variant turns with the run, so the n-th fill of a row repeats.
        No jobs when nothing lies left of an empty column. Pure. */
    static Request buildPlan (int row, const std::array<bool, 4>& occupied, const std::array<juce::String, 4>& paths,
                              int run, int seedColumn);

    /** Processes the jobs in order; returns when all are done or the token
        was raised (checked before each job). No callback at all for a null
        token. Worker thread. */
    void run (const Request& request, CancelToken cancelToken, Callback callback) const;

    static Choice chooseAlgorithm (int row, int intensity, int variationHint);
    static juce::String chooseAlgorithmId (int row, int intensity);
    static int chooseVariantIndex (int row, int intensity, int variationHint);

    /** baseSeed XOR column x 0x9E3779B97F4A7C15 (modulo 2^64, the column
        sign-extended): each column its own, repeatable seed. */
    static std::uint64_t variationSeed (std::uint64_t baseSeed, int column);
    /** The drum variants of an intensity: [0, 2), [2, 5) or [5, 8). */
    static std::pair<int, int> drumBucket (int intensity);
    static int drumVariantIndex (int intensity, int variationHint);

    /** The first variant of [start, end), counted from start + hint and
        wrapping, that succeeded, is no no-op and differs from every
        reference; -1 when none. firstSuccessful receives the first successful
        index met when it is still -1. */
    static int pickDistinctVariant (const std::vector<StackVariationGenerator::Variant>& results, std::pair<int, int> bucket,
                                    int variationHint, const References& references, int& firstSuccessful);

private:
    std::shared_ptr<StackVariationGenerator> generator;
};
