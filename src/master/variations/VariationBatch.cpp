#include "master/variations/VariationBatch.h"

#include "algorithms/AlgorithmManager.h"
#include "algorithms/ai/AiAlgorithmRegistry.h"
#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"

namespace
{
bool isAiMethod (const juce::String& id)
{
    return id == "melody_ai_attention" || id == "melody_ai_chords" || id == "drums_ai" || id == "trio_ai";
}
} // namespace

juce::var variationBatchParameters (const VariationBatchRequest& request, const juce::String& id)
{
    if (id == "mirror")
        return request.mirrorParams;
    if (id == "drum_mutation")
        return {}; // the generator's own default count; the batch keeps the last `count`
    auto* object = new juce::DynamicObject();
    if (id == "shrinkexpand")
    {
        object->setProperty ("expansionFactor", request.expansionFactor);
        object->setProperty ("count", 1);
    }
    else
        object->setProperty ("count", juce::jlimit (1, 8, request.count));
    if (id == "motifextractor")
        object->setProperty ("arrangement", request.arrangement);
    if (isAiMethod (id))
        object->setProperty ("temperature", request.temperature);
    return juce::var (object);
}

VariationBatchResult generateVariationBatch (const VariationBatchRequest& request)
{
    VariationBatchResult batch;
    const juce::File source (request.sourcePath);
    if (! source.existsAsFile())
    {
        CorvaneLog::log ("Variations skipped: source file not found " + request.sourcePath);
        batch.sourceMissing = true;
        return batch;
    }
    const auto root = getAppDataRoot();
    if (! ensureAppDataFolders (root))
    {
        CorvaneLog::log ("Variations skipped: could not create Corvane directories");
        return batch;
    }
    auto manager = createAlgorithmManagerWithAi (request.stop);
    if (manager == nullptr)
        return batch;

    const int count = juce::jlimit (1, 8, request.count);
    const auto transforms = getTransformsFolder (root);
    const auto token = juce::String::toHexString ((juce::int64) juce::Random().nextInt64()).paddedLeft ('0', 8).getLastCharacters (8);
    const auto scratch = transforms.getChildFile (".variations-" + token);
    for (const auto& id : request.algorithmIds)
    {
        if (request.stop != nullptr && request.stop->load())
            break;
        if (! manager->hasAlgorithm (id))
        {
            batch.unavailableIds.add (id);
            continue;
        }
        const auto seed = (std::uint64_t) juce::Time::currentTimeMillis() ^ (std::uint64_t) (request.sourcePath + id).hashCode64();
        const auto outcome = manager->generateAllVariations (request.sourcePath, id, seed, scratch,
                                                             variationBatchParameters (request, id));
        if (! outcome.success)
            CorvaneLog::log ("AlgorithmManager: " + id + ": " + outcome.error);
        std::vector<juce::File> keptFiles;
        std::vector<juce::String> keptLabels;
        for (const auto& result : outcome.results)
        {
            if (result.success && juce::File (result.path).existsAsFile())
            {
                keptFiles.emplace_back (result.path);
                keptLabels.push_back (result.label);
            }
            else if (result.error.isNotEmpty())
                CorvaneLog::log ("AlgorithmManager: " + result.error);
        }
        size_t first = 0;
        if (id == "drum_mutation" && keptFiles.size() > (size_t) count)
            first = keptFiles.size() - (size_t) count;

        for (size_t i = first; i < keptFiles.size(); ++i)
        {
            auto name = source.getFileNameWithoutExtension() + "_" + id;
            if (keptLabels[i].isNotEmpty())
                name << "_" << juce::File::createLegalFileName (keptLabels[i]);
            const auto target = transforms.getChildFile (name + "_" + token + ".mid").getNonexistentSibling();
            if (! keptFiles[i].moveFileTo (target))
            {
                CorvaneLog::log ("Variations skipped: could not copy temp file " + keptFiles[i].getFullPathName());
                continue;
            }
            batch.files.push_back ({ target.getFullPathName(), id, keptLabels[i] });
        }
    }
    scratch.deleteRecursively();
    CorvaneLog::log ("Variations wrote " + juce::String ((int) batch.files.size()) + " files from " + request.sourcePath);
    return batch;
}
