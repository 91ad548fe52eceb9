#pragma once

// The trio generator: four bars of piano, bass and drums decoded from the source's first four bars, from the eight trio model files of one folder. Registered only where its model
// files exist (createAlgorithmManagerWithAi); see AiAlgorithm for the frame.

#include "algorithms/ai/AiAlgorithm.h"

class TrioVaeAlgorithm final : public AiAlgorithm
{
public:
    explicit TrioVaeAlgorithm (juce::File modelPathToUse, StopFlag stopFlagToUse = {})
        : AiAlgorithm (std::move (modelPathToUse), std::move (stopFlagToUse))
    {
    }

    juce::String getId() const override { return "trio_ai"; }
    juce::String getDisplayName() const override { return "AI: Piano/Bass/Drums"; }
    juce::String getShortTag() const override { return "AITrio"; }

protected:
    std::unique_ptr<Run> openRun (const juce::File& sourceFile) const override;
    juce::String logPrefix() const override { return "TrioVaeAlgorithm: "; }
    juce::String modelWord() const override { return "trio_4bar"; }
    double defaultTemperature() const override { return 1.0; }
};
