#pragma once

// A built-in generator whose engine is not in this build yet: it carries the
// algorithm's identity, so listings, short tags and output names are already
// right, and answers every run with one failed result.

#include "algorithms/BaseAlgorithm.h"

#include <utility>

struct AlgorithmIdentity
{
    juce::String id;
    juce::String displayName;
    juce::String shortTag;
    juce::String description;
    int defaultVariationCount = 1;
    bool takesParameters = false;
};

class PendingAlgorithm final : public BaseAlgorithm
{
public:
    explicit PendingAlgorithm (AlgorithmIdentity identityToUse) : identity (std::move (identityToUse)) {}

    juce::String getId() const override { return identity.id; }
    juce::String getDisplayName() const override { return identity.displayName; }
    juce::String getShortTag() const override { return identity.shortTag; }
    juce::String getDescription() const override { return identity.description; }
    int getDefaultVariationCount() const override { return identity.defaultVariationCount; }
    bool takesParameters() const override { return identity.takesParameters; }

    /** One failed result: "<display name> is not available in this build". */
    std::vector<VariationResult> generate (const juce::File& sourceFile, const juce::File& outputFolder,
                                           const AlgorithmParameters& params) const override;

private:
    AlgorithmIdentity identity;
};
