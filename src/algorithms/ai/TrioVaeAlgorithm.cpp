/*
 * Connects the trio model to the variation frame. Opening a run loads the model and encodes the
 * source once; every variant then decodes that same latent mean with the caller's generator and
 * temperature, and writes the result as a MIDI file. Failures while opening leave through openRun,
 * whereas standard exceptions inside a variant become a failure result.
 */
#include "algorithms/ai/TrioVaeAlgorithm.h"

#include "algorithms/ai/AiMidiFiles.h"
#include "algorithms/ai/TrioMidi.h"
#include "algorithms/ai/TrioVaeModel.h"

namespace
{
class TrioRun final : public AiAlgorithm::Run
{
public:
    TrioRun (const TrioVaeAlgorithm& algorithmToUse, const juce::File& modelFolder, const juce::File& source)
        : algorithm (algorithmToUse)
        , model (modelFolder.getFullPathName().toStdString())
    {
        // Not caught here: an unreadable source or a failed encoder run means there is no run at
        // all.
        latentMean = model.encode (readTrioSource (source));
    }

    std::optional<VariationResult> makeVariant (int variantNumber, const juce::String& label, std::mt19937& generator,
                                                double temperature, const juce::File& target,
                                                std::vector<juce::File>& written) override
    {
        // A failure inside one variant ends only that variant.
        try
        {
            const auto parts = model.decode (latentMean, temperature, generator);
            const int notes = writeTrioMidi (parts, target, AiMidiFiles::ticksPerQuarter);
            if (notes <= 0)
            {
                // A file without notes is no variant: it is not left behind.
                target.deleteFile();
                return algorithm.variantFailure (label, "trio_4bar variant " + juce::String (variantNumber)
                                                            + ": generated no notes");
            }
            // Recorded only after the file is written and known to contain notes, so the list
            // never names a file deleted above.
            written.push_back (target);
            return VariationResult{ target.getFullPathName(), label, true, {}, false };
        }
        catch (const std::exception& e)
        {
            return algorithm.variantFailure (label, "trio_4bar variant " + juce::String (variantNumber)
                                                        + " failed: " + juce::String::fromUTF8 (e.what()));
        }
    }

private:
    // Held by reference, so the algorithm must outlive its runs.
    const TrioVaeAlgorithm& algorithm;
    TrioVaeModel model;
    std::vector<float> latentMean;
};
} // namespace

std::unique_ptr<AiAlgorithm::Run> TrioVaeAlgorithm::openRun (const juce::File& sourceFile) const
{
    return std::make_unique<TrioRun> (*this, getModelPath(), sourceFile);
}
