/*
 * Connects the chord improvisation model and its melody functions to the frame in AiAlgorithm. The
 * network and the primer are set up once when a run opens, and each variant draws 64 new steps
 * from them. How often to try and what to report is left to the base class's attempts.
 */
#include "algorithms/ai/ChordImprovAlgorithm.h"

#include "algorithms/ai/AiMidiFiles.h"
#include "algorithms/ai/ChordImprovMelody.h"

namespace
{
// The model is declared before the primer and so loads first; an exception from either ends
// openRun. The run refers to the algorithm without owning it, so the algorithm must live longer.
class ChordImprovRun final : public AiAlgorithm::Run
{
public:
    ChordImprovRun (const ChordImprovAlgorithm& algorithmToUse, const juce::File& modelFile, const juce::File& source)
        : algorithm (algorithmToUse)
        , model (modelFile.getFullPathName().toStdString())
        , primer (readMelodyPrimer (source))
    {
    }

    std::optional<VariationResult> makeVariant (int variantNumber, const juce::String& label, std::mt19937& generator,
                                                double temperature, const juce::File& target,
                                                std::vector<juce::File>& written) override
    {
        return algorithm.attempts (
            variantNumber, label, target, written,
            [&] { return generateChordImprovEvents (model, primer, 64, temperature, generator); },
            [] (int event) { return event >= 2; },
            [] (const std::vector<int>& events, const juce::File& file)
            { writeChordImprovMidi (events, file, AiMidiFiles::ticksPerQuarter); });
    }

private:
    const ChordImprovAlgorithm& algorithm;
    ChordImprovModel model;
    std::vector<int> primer;
};
} // namespace

std::unique_ptr<AiAlgorithm::Run> ChordImprovAlgorithm::openRun (const juce::File& sourceFile) const
{
    return std::make_unique<ChordImprovRun> (*this, getModelPath(), sourceFile);
}
