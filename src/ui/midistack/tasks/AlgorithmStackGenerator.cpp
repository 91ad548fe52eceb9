/*
 * Forwards variation requests to a shared AlgorithmManager and copies its outcomes into the result
 * types of StackVariationGenerator. Failures come back as success flags and error texts inside
 * those results, so a caller has to check them.
 */
#include "ui/midistack/tasks/AlgorithmStackGenerator.h"

#include "algorithms/AlgorithmManager.h"

AlgorithmStackGenerator::AlgorithmStackGenerator (std::shared_ptr<AlgorithmManager> m) : manager (std::move (m))
{
    // Checks the member, since `m` has been moved from. The assertion acts in debug builds, and
    // the methods use the pointer without a test, so the manager must not be null.
    jassert (manager != nullptr);
}

StackVariationGenerator::Variant AlgorithmStackGenerator::generateSingleVariation (const juce::String& seedPath,
                                                                                   const juce::String& algorithmId,
                                                                                   int variantIndex, std::uint64_t rngSeed)
{
    const auto outcome = manager->generateSingleVariation (seedPath, algorithmId, variantIndex, rngSeed);
    // Filled by position: path, label, success, error, no-op. A change to the order of Variant's
    // fields must be followed here and in generateAllVariations.
    return { outcome.path, outcome.label, outcome.success, outcome.error, outcome.isNoOp };
}

StackVariationGenerator::Variants AlgorithmStackGenerator::generateAllVariations (const juce::String& seedPath,
                                                                                  const juce::String& algorithmId,
                                                                                  std::uint64_t rngSeed,
                                                                                  const juce::String& outputFolder,
                                                                                  const juce::var& parameters)
{
    // An empty or relative folder means the registry's own folder.
    const auto folder = juce::File::isAbsolutePath (outputFolder) ? juce::File (outputFolder) : juce::File();
    const auto outcome = manager->generateAllVariations (seedPath, algorithmId, rngSeed, folder, parameters);
    Variants variants;
    variants.algorithmId = outcome.algorithmId;
    // The overall error is copied beside the results, not instead of them, so whatever variants
    // the manager returned are passed on in its order.
    variants.error = outcome.error;
    for (const auto& r : outcome.results)
        variants.results.push_back ({ r.path, r.label, r.success, r.error, r.isNoOp });
    return variants;
}
