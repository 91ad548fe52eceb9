#pragma once

// The records that cross the algorithm framework: what a generator is given
// and what it and the manager give back. Plain values.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/** What one generator run is given besides the source and the folder. */
struct AlgorithmParameters
{
    juce::var parameters;     // void, or an object of JSON parameters ("count" and each algorithm's own keys)
    std::uint64_t seed = 0;   // 0: the algorithm derives a seed itself
};

/** One variant a generator made (or failed to make). */
struct VariationResult
{
    juce::String path;        // the written file; empty when the variant failed
    juce::String label;       // the algorithm's name for the variant
    bool success = false;
    juce::String error;       // empty on success
    bool isNoOp = false;      // written unchanged because the edit did not apply
};

/** The result of one requested variant (AlgorithmManager::generateSingleVariation). */
struct VariationOutcome
{
    juce::String path;
    juce::String label;
    juce::String algorithmId;
    bool success = false;
    juce::String error;
    bool isNoOp = false;
};

/** The result of a whole run (AlgorithmManager::generateAllVariations). */
struct VariationBatchOutcome
{
    juce::String algorithmId;
    std::uint64_t seed = 0;               // the seed used; 0 when the run did not start
    std::vector<VariationResult> results;
    bool success = false;                 // the algorithm ran to its end
    juce::String error;
};

/** One row of the processor's batch call (AlgorithmManager::generate). */
struct VariationSummary
{
    juce::String path;
    juce::String algorithmId;
    juce::String label;
    bool success = false;
};

/** One row of AlgorithmManager::listAlgorithms. */
struct AlgorithmInfo
{
    juce::String id;
    juce::String displayName;
    int defaultVariationCount = 0;
    bool takesParameters = false;
};
