#pragma once

// The generator through which AlgorithmManager reaches the rhythm-transform
// engine: JSON parameters become one engine request (a style family pattern
// or a named rework), the engine rewrites the drum file into the output
// folder, and one result comes back. Deterministic; the seed is ignored.

#include "algorithms/BaseAlgorithm.h"
#include "algorithms/rhythm/RhythmTransform.h"

class RhythmTransformAlgorithm final : public BaseAlgorithm
{
public:
    juce::String getId() const override { return "rhythm_transform"; }
    juce::String getDisplayName() const override { return "Rhythm Transform"; }
    int getDefaultVariationCount() const override { return 1; }
    bool takesParameters() const override { return true; }

    /** Exactly one result; its no-op flag is set when the engine's status is
        not Ok (a rework that found nothing to do still writes its file). */
    std::vector<VariationResult> generate (const juce::File& sourceFile, const juce::File& outputFolder,
                                           const AlgorithmParameters& params) const override;

    /** Fills `request` from the JSON object; the text of the first failing
        check, empty on success. Names and ids compare exactly. */
    static juce::String parseParams (const juce::var& parameters, RhythmTransformRequest& request);

    static bool isKnownParameter (const juce::String& name);
};
