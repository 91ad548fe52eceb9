#include "algorithms/PendingAlgorithm.h"

std::vector<VariationResult> PendingAlgorithm::generate (const juce::File&, const juce::File&,
                                                         const AlgorithmParameters&) const
{
    VariationResult result;
    result.error = identity.displayName + " is not available in this build";
    return { result };
}
