#pragma once

// The drum kit generator: a new 64-step drum pattern continuing the source's drums, from "drum_kit_rnn.onnx". Registered only where its model
// files exist (createAlgorithmManagerWithAi); see AiAlgorithm for the frame.

#include "algorithms/ai/AiAlgorithm.h"

class DrumKitRnnAlgorithm final : public AiAlgorithm
{
public:
    explicit DrumKitRnnAlgorithm (juce::File modelPathToUse, StopFlag stopFlagToUse = {})
        : AiAlgorithm (std::move (modelPathToUse), std::move (stopFlagToUse))
    {
    }

    juce::String getId() const override { return "drums_ai"; }
    juce::String getDisplayName() const override { return "AI: Drums"; }
    juce::String getShortTag() const override { return "AIDrums"; }

protected:
    std::unique_ptr<Run> openRun (const juce::File& sourceFile) const override;
    juce::String logPrefix() const override { return "DrumKitRnnAlgorithm: "; }
    juce::String modelWord() const override { return "drum_kit_rnn"; }
    double defaultTemperature() const override { return 1.0; }
};
