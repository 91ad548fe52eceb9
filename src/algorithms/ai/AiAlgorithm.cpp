/*
 * Runs a model-based generator from request to result records, leaving the model itself to the Run
 * object that openRun returns. generate reads the parameters, then asks that object for one
 * variant after another, handing each its own random generator and target path. A Run can use
 * attempts to repeat its sampling until the events hold enough notes to be worth writing. The list
 * of written files passes through all of these, so that generate can delete them when an exception
 * ends the call.
 */
#include "algorithms/ai/AiAlgorithm.h"

#include "foundation/CorvaneLog.h"
#include "foundation/VarNumbers.h"

#include <exception>
#include <set>

int AiAlgorithm::readVariantCount (const juce::var& parameters)
{
    // Parameters that are void or no object give a null pointer here and so the default of 3. A
    // count that is present is clamped: 20 becomes 8, and 0 becomes 1.
    if (auto* object = parameters.getDynamicObject(); object != nullptr && object->hasProperty ("count"))
        return VarNumbers::clampedInt (object->getProperty ("count"), 1, maxVariants, 1);
    return 3;
}

double AiAlgorithm::readTemperature (const juce::var& parameters, double fallback)
{
    if (auto* object = parameters.getDynamicObject(); object != nullptr && object->hasProperty ("temperature"))
        return juce::jlimit (0.5, 1.5, VarNumbers::doubleOr (object->getProperty ("temperature"), fallback));
    // Without the key the fallback is returned as it is, not limited to 0.5..1.5.
    return fallback;
}

VariationResult AiAlgorithm::variantFailure (const juce::String& label, const juce::String& error) const
{
    CorvaneLog::log (logPrefix() + error);
    VariationResult result;
    result.label = label;
    result.error = error;
    return result;
}

std::vector<VariationResult> AiAlgorithm::generate (const juce::File& sourceFile, const juce::File& outputFolder,
                                                    const AlgorithmParameters& params) const
{
    // Declared outside the try block so that the handler can still reach it.
    std::vector<juce::File> written;
    try
    {
        auto run = openRun (sourceFile);
        const int count = readVariantCount (params.parameters);
        const double temperature = readTemperature (params.parameters, defaultTemperature());

        std::vector<VariationResult> results;
        for (int k = 0; k < count && ! stopRequested(); ++k)
        {
            const auto label = "var" + juce::String (k + 1);
            // The sum is formed in 64 bits and then cut to the low 32: seed 4294967295 with k = 1
            // gives 4294967296, which seeds with 0. Since each variant has its own generator, its
            // draws do not depend on how many the variants before it used.
            std::mt19937 generator ((std::uint32_t) (params.seed + (std::uint64_t) k));
            const auto target =
                makeVariationOutputPath (outputFolder, sourceFile.getFileName(), getShortTag(), label, {});
            // An empty optional means the variant was stopped, so it leaves no record, neither
            // success nor failure.
            if (auto result = run->makeVariant (k + 1, label, generator, temperature, target, written))
                results.push_back (std::move (*result));
        }
        return results;
    }
    catch (const std::exception& e)
    {
        // The records of the finished variants are dropped, so their files
        // would be left without anyone knowing of them.
        for (const auto& file : written)
            file.deleteFile();
        // A failing openRun also ends here, with nothing written yet. The label is "var1"
        // whichever variant threw, because this record stands for the whole call.
        return { variantFailure ("var1", modelWord() + " failed: " + juce::String::fromUTF8 (e.what())) };
    }
}

std::optional<VariationResult> AiAlgorithm::attempts (
    int variantNumber, const juce::String& label, const juce::File& target, std::vector<juce::File>& written,
    const std::function<std::vector<int>()>& attempt, const std::function<bool (int)>& isNote,
    const std::function<void (const std::vector<int>&, const juce::File&)>& writer) const
{
    for (int n = 1; n <= maxAttempts; ++n)
    {
        if (stopRequested())
            return std::nullopt;

        const auto events = attempt();
        int notes = 0;
        std::set<int> pitches;
        for (int event : events)
            if (isNote (event))
            {
                ++notes;
                pitches.insert (event);
            }

        // Repeated notes count for the first test but not for the second: 60 60 62 64 passes with
        // 4 notes and 3 pitches, 60 60 60 60 fails with one pitch, and 60 62 64 fails with 3
        // notes.
        if (notes >= 4 && pitches.size() >= 2)
        {
            writer (events, target);
            // Added only after writer has returned, so when writer throws because the name is
            // taken, generate does not delete a file this call did not write.
            written.push_back (target);
            VariationResult result;
            result.path = target.getFullPathName();
            result.label = label;
            result.success = true;
            return result;
        }
        CorvaneLog::log (logPrefix() + "attempt " + juce::String (n) + " failed for " + label
                         + " notes=" + juce::String (notes) + " uniquePitches=" + juce::String ((int) pitches.size()));
    }
    return variantFailure (label, modelWord() + " variant " + juce::String (variantNumber)
                                      + ": insufficient content after 5 attempts");
}
