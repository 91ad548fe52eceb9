/*
 * Produces one MIDI file per variant from a drum source. openRun builds a DrumKitRun, which loads
 * the model and reads the primer once; every makeVariant call then reuses both, samples 64 lane
 * sets, writes them and reports a result or a failure.
 */
#include "algorithms/ai/DrumKitRnnAlgorithm.h"

#include "algorithms/ai/AiMidiFiles.h"
#include "algorithms/ai/DrumKitPattern.h"

namespace
{
class DrumKitRun final : public AiAlgorithm::Run
{
public:
    // Members are built in declaration order, so a model that fails to load throws before the
    // source is read. The run keeps a reference to the algorithm, which must outlive it.
    DrumKitRun (const DrumKitRnnAlgorithm& algorithmToUse, const juce::File& modelFile, const juce::File& source)
        : algorithm (algorithmToUse)
        , model (modelFile.getFullPathName().toStdString())
        , primer (readDrumPrimer (source))
    {
    }

    std::optional<VariationResult> makeVariant (int variantNumber, const juce::String& label, std::mt19937& generator,
                                                double temperature, const juce::File& target,
                                                std::vector<juce::File>& written) override
    {
        // A failure inside one variant ends only that variant.
        try
        {
            const auto sets = generateDrumKitEvents (model, primer, 64, temperature, generator);
            // A lane set of 0 is a silent step: sets 0, 3, 0 count as two notes, while all zeros
            // fail the variant before a file is written.
            int notes = 0;
            for (int set : sets)
                notes += (int) drumLaneNotes (set).size();
            if (notes == 0)
                return algorithm.variantFailure (label, "drum_kit_rnn variant " + juce::String (variantNumber)
                                                            + ": generated no notes");
            writeDrumKitMidi (sets, target, AiMidiFiles::ticksPerQuarter);
            // Listed only after the write returned, so a failed write adds no entry.
            written.push_back (target);
            return VariationResult{ target.getFullPathName(), label, true, {}, false };
        }
        catch (const std::exception& e)
        {
            return algorithm.variantFailure (label, "drum_kit_rnn variant " + juce::String (variantNumber)
                                                        + " failed: " + juce::String::fromUTF8 (e.what()));
        }
    }

private:
    const DrumKitRnnAlgorithm& algorithm;
    DrumKitRnnModel model;
    std::vector<std::vector<int>> primer;
};
} // namespace

std::unique_ptr<AiAlgorithm::Run> DrumKitRnnAlgorithm::openRun (const juce::File& sourceFile) const
{
    return std::make_unique<DrumKitRun> (*this, getModelPath(), sourceFile);
}
