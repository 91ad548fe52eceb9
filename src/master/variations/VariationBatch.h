#pragma once

// One press of Generate in the Variations tool (the processor's variation
// generation): the chosen methods run one after the other on the source file
// and each kept variant is stored in the application data's "transforms"
// folder as <source stem>_<method id>[_<label>]_<run token>.mid, the 8-digit
// token shared by the whole call.
//
// Any thread; it touches no processor state, so it may outlive the window
// that asked for it. Each call builds its own generator registry and lets it
// write into a folder of its own inside the algorithm framework's per-user
// folder (owner-only, never the shared system temporary folder), which it
// removes before returning. A stored file is copied beside its final name
// under "<stem>_<id>_<token>.tmp-<32 hex>.mid" and renamed into place; a name
// already taken (two variants of one run with the same label) gets "_2",
// "_3", ... "_99" instead of replacing the earlier file. A long source stem
// is cut on a whole character so that every such name fits in 255 bytes.
//
// The stop flag is read before each method and before each variant is
// stored; a stopped call returns what it stored so far.
//
// Activity: one Transform event "transform.variations.generate" per call
// (keys "algoIds", "count") and one "transform.variations.algo.<id>" per
// requested id that is one of the twelve known methods.

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class AlgorithmManager;

struct VariationBatchRequest
{
    juce::String sourcePath;
    juce::StringArray algorithmIds;
    int count = 4;                // limited to 1..8
    juce::String expansionFactor; // "1.25x"
    juce::String arrangement;     // "AABB", ...
    double temperature = 1.0;
    juce::var mirrorParams;
    std::shared_ptr<const std::atomic<bool>> stop; // read between methods and variants; handed to the AI generators
};

struct VariationBatchFile
{
    juce::String path;
    juce::String algorithmId;
    juce::String label;
};

struct VariationBatchResult
{
    std::vector<VariationBatchFile> files;
    juce::StringArray unavailableIds; // methods that are not registered (AI model files missing)
    bool sourceMissing = false;
};

/** Makes the registry of one call; the stop flag goes to the AI generators. */
using VariationRegistryFactory
    = std::function<std::unique_ptr<AlgorithmManager> (std::shared_ptr<const std::atomic<bool>> stop)>;

/** The generators' parameters for one method. */
juce::var variationBatchParameters (const VariationBatchRequest& request, const juce::String& algorithmId);

/** With the built-in generators and the AI generators whose model files exist
    (createAlgorithmManagerWithAi). */
VariationBatchResult generateVariationBatch (const VariationBatchRequest& request);

/** The same with the registry that `makeRegistry` returns (tests). */
VariationBatchResult generateVariationBatch (const VariationBatchRequest& request,
                                             const VariationRegistryFactory& makeRegistry);
