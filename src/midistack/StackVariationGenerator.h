#pragma once

// What the row variation service needs of the generator registry: one
// variant of an algorithm, or all of its variants at once. The registry of
// rule-based generators implements it; tests give a scripted one.
//
// Every call may run on a worker thread.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class StackVariationGenerator
{
public:
    /** One generated variant. */
    struct Variant
    {
        juce::String path;
        juce::String label;
        bool success = false;
        juce::String error;
        bool isNoop = false;   // the variant equals its source
    };

    /** All variants of one run of an algorithm. */
    struct Variants
    {
        juce::String algorithmId;
        std::vector<Variant> results;
        juce::String error;
    };

    virtual ~StackVariationGenerator() = default;

    virtual Variant generateSingleVariation (const juce::String& seedPath, const juce::String& algorithmId, int variantIndex,
                                             std::uint64_t rngSeed) = 0;
    virtual Variants generateAllVariations (const juce::String& seedPath, const juce::String& algorithmId, std::uint64_t rngSeed,
                                            const juce::String& outputFolder, const juce::var& parameters) = 0;
};
