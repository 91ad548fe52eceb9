#pragma once

// The stack's variation generator over the registry of built-in generators:
// what the row fills (through MidiStackVariationService) and the re-rolls of
// the MidiStack grid run. The registry's records are copied field by field.
//
// Any thread. The registry only reads its table of generators, and the
// built-ins hold no state, so fills and re-rolls of several rows may run on
// one registry at once; a file name another run took in the meantime fails
// that variant, it never replaces the other run's file.

#include "midistack/StackVariationGenerator.h"

#include <memory>

class AlgorithmManager;

class AlgorithmStackGenerator final : public StackVariationGenerator
{
public:
    explicit AlgorithmStackGenerator (std::shared_ptr<AlgorithmManager> manager);

    Variant generateSingleVariation (const juce::String& seedPath, const juce::String& algorithmId, int variantIndex,
                                     std::uint64_t rngSeed) override;
    Variants generateAllVariations (const juce::String& seedPath, const juce::String& algorithmId, std::uint64_t rngSeed,
                                    const juce::String& outputFolder, const juce::var& parameters) override;

private:
    std::shared_ptr<AlgorithmManager> manager;
};
