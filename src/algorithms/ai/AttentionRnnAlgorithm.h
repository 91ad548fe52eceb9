#pragma once

// The attention melody generator: a new 64-step melody continuing the source's line, from "attention_rnn.onnx". Registered only where its model
// files exist (createAlgorithmManagerWithAi); see AiAlgorithm for the frame.

#include "algorithms/ai/AiAlgorithm.h"

class AttentionRnnAlgorithm final : public AiAlgorithm
{
public:
    explicit AttentionRnnAlgorithm (juce::File modelPathToUse, StopFlag stopFlagToUse = {})
        : AiAlgorithm (std::move (modelPathToUse), std::move (stopFlagToUse))
    {
    }

    juce::String getId() const override { return "melody_ai_attention"; }
    juce::String getDisplayName() const override { return "AI: Melody (attention)"; }
    juce::String getShortTag() const override { return "AIAttentionMelody"; }

protected:
    std::unique_ptr<Run> openRun (const juce::File& sourceFile) const override;
    juce::String logPrefix() const override { return "AttentionRnnAlgorithm: "; }
    juce::String modelWord() const override { return "attention_rnn"; }
    double defaultTemperature() const override { return 0.8; }
};
