#pragma once

// One press of Generate in the Variations tool: the chosen methods run one
// after the other on the source file and their files are moved into the
// application data's "transforms" folder as
// <source stem>_<method id>[_<label>]_<token>.mid, the token shared by the
// whole call. Any thread; it touches no processor state, so it may outlive
// the window that asked for it.

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

struct VariationBatchRequest
{
    juce::String sourcePath;
    juce::StringArray algorithmIds;
    int count = 4;                // limited to 1..8
    juce::String expansionFactor; // "1.25x"
    juce::String arrangement;     // "AABB", ...
    double temperature = 1.0;
    juce::var mirrorParams;
    std::shared_ptr<const std::atomic<bool>> stop; // checked between methods; handed to the AI generators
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

/** The generators' parameters for one method. */
juce::var variationBatchParameters (const VariationBatchRequest& request, const juce::String& algorithmId);

VariationBatchResult generateVariationBatch (const VariationBatchRequest& request);
