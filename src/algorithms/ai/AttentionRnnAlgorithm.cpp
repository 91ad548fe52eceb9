/*
 * Binds the attention model and melody functions to the frame in AiAlgorithm. Opening a run loads
 * the network and reads the primer once; each variant then samples from both. The base class's
 * attempts receives the sampling, the note test and the writing as callables.
 */
#include "algorithms/ai/AttentionRnnAlgorithm.h"

#include "algorithms/ai/AiMidiFiles.h"
#include "algorithms/ai/AttentionMelody.h"

namespace
{
// Members are initialised in declaration order, so the model is loaded before the source is read,
// and a failure of either leaves no run. The algorithm is held by reference and must outlive the
// run.
class AttentionRun final : public AiAlgorithm::Run
{
public:
    AttentionRun (const AttentionRnnAlgorithm& algorithmToUse, const juce::File& modelFile, const juce::File& source)
        : algorithm (algorithmToUse)
        , model (modelFile.getFullPathName().toStdString())
        , primer (readAttentionPrimer (source))
    {
    }

    std::optional<VariationResult> makeVariant (int variantNumber, const juce::String& label, std::mt19937& generator,
                                                double temperature, const juce::File& target,
                                                std::vector<juce::File>& written) override
    {
        return algorithm.attempts (
            variantNumber, label, target, written,
            [&] { return generateAttentionEvents (model, primer, 64, temperature, generator); },
            [] (int event) { return event >= 0; },
            [] (const std::vector<int>& events, const juce::File& file)
            { writeAttentionMidi (events, file, AiMidiFiles::ticksPerQuarter); });
    }

private:
    const AttentionRnnAlgorithm& algorithm;
    AttentionRnnModel model;
    std::vector<int> primer;
};
} // namespace

std::unique_ptr<AiAlgorithm::Run> AttentionRnnAlgorithm::openRun (const juce::File& sourceFile) const
{
    return std::make_unique<AttentionRun> (*this, getModelPath(), sourceFile);
}
