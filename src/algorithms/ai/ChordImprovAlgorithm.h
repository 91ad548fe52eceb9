#pragma once

// The chord improvisation generator: a new 64-step melody over a C major chord, primed with the source's line, from "chord_improv.onnx". Registered only where its model
// files exist (createAlgorithmManagerWithAi); see AiAlgorithm for the frame.

#include "algorithms/ai/AiAlgorithm.h"

class ChordImprovAlgorithm final : public AiAlgorithm
{
public:
    explicit ChordImprovAlgorithm (juce::File modelPathToUse, StopFlag stopFlagToUse = {})
        : AiAlgorithm (std::move (modelPathToUse), std::move (stopFlagToUse))
    {
    }

    juce::String getId() const override { return "melody_ai_chords"; }
    juce::String getDisplayName() const override { return "AI: Melody (Chords)"; }
    juce::String getShortTag() const override { return "AIChordsMelody"; }

protected:
    std::unique_ptr<Run> openRun (const juce::File& sourceFile) const override;
    juce::String logPrefix() const override { return "ChordImprovAlgorithm: "; }
    juce::String modelWord() const override { return "chord_pitches_improv"; }
    double defaultTemperature() const override { return 1.0; }
};
