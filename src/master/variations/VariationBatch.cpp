#include "master/variations/VariationBatch.h"

#include "algorithms/AlgorithmManager.h"
#include "algorithms/ai/AiAlgorithmRegistry.h"
#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneActivity.h"
#include "foundation/CorvaneLog.h"
#include "foundation/FileNameTokens.h"
#include "platform/files/DurableFile.h"
#include "platform/files/NoReplaceRename.h"
#include "platform/files/OwnerOnly.h"

namespace
{
constexpr size_t maxFileNameBytes = 255;
// sanitizeFileToken keeps at most 80 characters, all of them ASCII.
constexpr int maxLabelBytes = 80;
constexpr int lastSuffix = 99;

bool isAiMethod (const juce::String& id)
{
    return id == "melody_ai_attention" || id == "melody_ai_chords" || id == "drums_ai" || id == "trio_ai";
}

/** The methods the Variations tool offers; each use is an activity event. */
bool isKnownMethod (const juce::String& id)
{
    static const juce::StringArray known { "melodyvariationy", "melodyvariationmarkov", "bassfromchord",
                                           "drum_mutation", "chordmelodyshuffle", "shrinkexpand",
                                           "motifextractor", "mirror", "melody_ai_attention",
                                           "melody_ai_chords", "drums_ai", "trio_ai" };
    return known.contains (id);
}

bool stopRequested (const VariationBatchRequest& request)
{
    return request.stop != nullptr && request.stop->load();
}

juce::String freshHex32()
{
    return juce::Uuid().toString().toLowerCase();
}

/** A path as a file; nothing for a relative one. */
juce::File absoluteFile (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

void recordGenerateActivity (const VariationBatchRequest& request, int count)
{
    using CorvaneActivity::Category;
    CorvaneActivity::record (Category::Transform, "transform.variations.generate", "Generated variations",
                             { "algoIds", "count" }, { request.algorithmIds.joinIntoString (";"), juce::String (count) });
    for (const auto& id : request.algorithmIds)
        if (isKnownMethod (id))
            CorvaneActivity::record (Category::Transform, "transform.variations.algo." + id, "Variation algorithm used");
}

/** Where one call's generators write: a folder of its own inside the
    framework's owner-only folder, so two calls never meet on a name. */
juce::File makeRunFolder()
{
    const auto shared = AlgorithmManager::getDefaultOutputFolder();
    if (! corvane::platform::OwnerOnly::isPrivateToCurrentUser (shared))
        return {};
    const auto run = shared.getChildFile ("run-" + freshHex32());
    return corvane::platform::OwnerOnly::createPrivateFolder (run) ? run : juce::File();
}

struct StoreNames
{
    juce::File transforms;
    juce::File runFolder; // where the generators write
    juce::String base;    // fileStemForOutput of the source
    juce::String token;   // the call's run token
};

/** The source's stem, cut on a whole character so that the longest final
    name of a variant of `id` (an 80-character label and "_99") and its
    temporary name fit in a file name's 255 bytes. An 80-character stem in
    a script of three bytes a character would not. */
juce::String fittedBase (const StoreNames& names, const juce::String& id)
{
    const auto longestFinal = "_" + id + "_" + juce::String::repeatedString ("x", maxLabelBytes) + "_" + names.token
                              + "_" + juce::String (lastSuffix) + ".mid";
    const auto temporary = "_" + id + "_" + names.token + ".tmp-" + juce::String::repeatedString ("0", 32) + ".mid";
    const auto reserved = juce::jmax (longestFinal.getNumBytesAsUTF8(), temporary.getNumBytesAsUTF8());
    return corvane::cutToUtf8Bytes (names.base, reserved < maxFileNameBytes ? maxFileNameBytes - reserved : 0);
}

/** Deletes a generated file, but only inside the call's own folder: a
    generator that reported some other path (its source, say) does not get
    that file deleted. */
void discardGenerated (const StoreNames& names, const juce::File& generated)
{
    if (generated.isAChildOf (names.runFolder))
        generated.deleteFile();
}

/** Copies one generated variant into the transforms folder; the final path,
    or empty after logging why not. The generated file is deleted either way
    (the call's folder goes at the end in any case). */
juce::String storeVariant (const StoreNames& names, const juce::String& id, const VariationResult& result)
{
    using corvane::platform::NoReplaceRename;

    const auto generated = absoluteFile (result.path);
    if (! result.success || ! generated.existsAsFile())
    {
        CorvaneLog::log ("Variations skipped result for " + id + ": temp output missing or failed");
        return {};
    }

    const auto base = fittedBase (names, id);
    auto stem = base + "_" + id;
    if (const auto label = corvane::sanitizeFileToken (result.label); label.isNotEmpty())
        stem << "_" << label;
    stem << "_" << names.token;

    const auto temporary = names.transforms.getChildFile (base + "_" + id + "_" + names.token + ".tmp-"
                                                           + freshHex32() + ".mid");
    temporary.deleteFile();
    if (! corvane::platform::DurableFile::copyWhole (generated, temporary))
    {
        temporary.deleteFile();
        discardGenerated (names, generated);
        CorvaneLog::log ("Variations skipped: could not copy temp file " + generated.getFullPathName());
        return {};
    }

    // Two variants of one run may carry the same label: the later one takes
    // the next free suffix rather than replacing the earlier file.
    auto target = names.transforms.getChildFile (stem + ".mid");
    auto outcome = NoReplaceRename::rename (temporary, target);
    for (int suffix = 2; outcome == NoReplaceRename::Outcome::targetExists && suffix <= lastSuffix; ++suffix)
    {
        target = names.transforms.getChildFile (stem + "_" + juce::String (suffix) + ".mid");
        outcome = NoReplaceRename::rename (temporary, target);
    }
    if (outcome != NoReplaceRename::Outcome::renamed)
    {
        temporary.deleteFile();
        discardGenerated (names, generated);
        CorvaneLog::log (outcome == NoReplaceRename::Outcome::targetExists
                             ? "Variations skipped: could not find a free name for "
                                   + names.transforms.getChildFile (stem + ".mid").getFullPathName()
                             : "Variations skipped: could not replace output " + target.getFullPathName());
        return {};
    }
    discardGenerated (names, generated);
    return target.getFullPathName();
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
    return generateVariationBatch (request, [] (std::shared_ptr<const std::atomic<bool>> stop) {
        return createAlgorithmManagerWithAi (std::move (stop));
    });
}

VariationBatchResult generateVariationBatch (const VariationBatchRequest& request,
                                             const VariationRegistryFactory& makeRegistry)
{
    VariationBatchResult batch;
    const auto source = absoluteFile (request.sourcePath);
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

    const int count = juce::jlimit (1, 8, request.count);
    recordGenerateActivity (request, count);
    const auto finish = [&batch, &request]
    {
        CorvaneLog::log ("Variations wrote " + juce::String ((int) batch.files.size()) + " files from "
                         + request.sourcePath);
        return batch;
    };

    auto registry = makeRegistry != nullptr ? makeRegistry (request.stop) : nullptr;
    if (registry == nullptr)
        return finish();
    const auto runFolder = makeRunFolder();
    if (runFolder == juce::File())
    {
        CorvaneLog::log ("Variations skipped: could not create a private working folder for the generators");
        return finish();
    }
    const StoreNames names { getTransformsFolder (root), runFolder, corvane::fileStemForOutput (source.getFileName()),
                             freshHex32().substring (0, 8) };

    for (const auto& id : request.algorithmIds)
    {
        if (stopRequested (request))
            break;
        if (! registry->hasAlgorithm (id))
        {
            CorvaneLog::log ("AlgorithmManager: Unknown algorithm: " + id);
            batch.unavailableIds.add (id);
            continue;
        }
        // Seed 0: the registry derives one from the source, the method and the clock.
        const auto outcome = registry->generateAllVariations (request.sourcePath, id, 0, runFolder,
                                                              variationBatchParameters (request, id));
        const auto& results = outcome.results;
        for (const auto& result : results)
            if (! result.success && result.error.isNotEmpty())
                CorvaneLog::log ("AlgorithmManager: " + result.error);

        // The drum mutation makes its full set; its last `count` are the strongest.
        size_t first = 0;
        if (id == "drum_mutation" && results.size() > (size_t) count)
            first = results.size() - (size_t) count;

        for (size_t i = first; i < results.size() && ! stopRequested (request); ++i)
        {
            const auto stored = storeVariant (names, id, results[i]);
            if (stored.isNotEmpty())
                batch.files.push_back ({ stored, id, results[i].label });
        }
    }
    runFolder.deleteRecursively();
    return finish();
}
