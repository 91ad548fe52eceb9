/*
 * Keeps the variation generators in a map from id to owned object and runs them on a source MIDI
 * file. The two calls that return an outcome share one path: prepareRun finds the algorithm,
 * checks the source and settles the seed, then runCatching runs it and turns a std::exception into
 * an error text. generateSingleVariation then picks one result, while generateAllVariations hands
 * back the whole list. The batch call generate takes neither step and goes to the algorithm
 * directly.
 */
#include "algorithms/AlgorithmManager.h"

#include "algorithms/BassFromChordAlgorithm.h"
#include "algorithms/ChordMelodyShuffleAlgorithm.h"
#include "algorithms/DrumMutationAlgorithm.h"
#include "algorithms/MelodyVariationMarkovAlgorithm.h"
#include "algorithms/MelodyVariationYAlgorithm.h"
#include "algorithms/MirrorAlgorithm.h"
#include "algorithms/MotifExtractorAlgorithm.h"
#include "algorithms/RhythmTransformAlgorithm.h"
#include "algorithms/ShrinkExpandAlgorithm.h"
#include "foundation/CorvaneLog.h"
#include "platform/files/OwnerOnly.h"
#include "platform/XdgFolders.h"

#include <exception>

namespace
{
// A relative path names nothing here: juce::File only takes absolute ones.
juce::File sourceFileOf (const juce::String& sourcePath)
{
    return juce::File::isAbsolutePath (sourcePath) ? juce::File (sourcePath) : juce::File();
}

juce::String missingSourceError (const juce::String& sourcePath)
{
    // A relative path such as "loops/a.mid" becomes the empty File, which never exists, so it is
    // reported as not found with the text the caller gave. A folder fails the same test.
    return sourceFileOf (sourcePath).existsAsFile() ? juce::String() : "Source file not found: " + sourcePath;
}

/** The algorithm's variants; false with `error` set and logged after
    logPrefix when it throws. */
bool runCatching (const BaseAlgorithm& algorithm, const juce::String& sourcePath, const juce::File& folder,
                  const AlgorithmParameters& params, const juce::String& logPrefix,
                  std::vector<VariationResult>& results, juce::String& error)
{
    try
    {
        // The assignment happens only once generate has returned, so a throw leaves the caller's
        // list as it was, without the variants made before it.
        results = algorithm.generate (sourceFileOf (sourcePath), folder, params);
        return true;
    }
    catch (const std::exception& e)
    {
        error = "Exception in algorithm: " + juce::String (e.what());
        CorvaneLog::log (logPrefix + error);
        return false;
    }
}
} // namespace

AlgorithmManager::AlgorithmManager()
{
    registerBuiltins();
}

AlgorithmManager::~AlgorithmManager() = default;

void AlgorithmManager::registerBuiltins()
{
    put ("shrinkexpand", std::make_unique<ShrinkExpandAlgorithm>());
    put ("motifextractor", std::make_unique<MotifExtractorAlgorithm>());
    put ("drum_mutation", std::make_unique<DrumMutationAlgorithm>());
    put ("rhythm_transform", std::make_unique<RhythmTransformAlgorithm>());
    put ("bassfromchord", std::make_unique<BassFromChordAlgorithm>());
    put ("chordmelodyshuffle", std::make_unique<ChordMelodyShuffleAlgorithm>());
    put ("melodyvariationy", std::make_unique<MelodyVariationYAlgorithm>());
    put ("melodyvariationmarkov", std::make_unique<MelodyVariationMarkovAlgorithm>());
    put ("mirror", std::make_unique<MirrorAlgorithm>());
}

void AlgorithmManager::put (const juce::String& id, std::unique_ptr<BaseAlgorithm> algorithm)
{
    // Replacing an entry destroys the old object, so a pointer that find returned earlier for this
    // id dangles afterwards. The algorithm must not be null: listAlgorithms dereferences every
    // entry unchecked.
    algorithms[id] = std::move (algorithm);
}

const BaseAlgorithm* AlgorithmManager::find (const juce::String& id) const
{
    // A lookup with find, not operator[], so asking for an unknown id adds no empty entry to the
    // map.
    const auto it = algorithms.find (id);
    return it != algorithms.end() ? it->second.get() : nullptr;
}

void AlgorithmManager::registerExternal (const juce::String& id, std::unique_ptr<BaseAlgorithm> algorithm)
{
    put (id, std::move (algorithm));
    CorvaneLog::log ("AlgorithmManager: registered external algorithm " + id);
}

bool AlgorithmManager::hasAlgorithm (const juce::String& id) const
{
    return find (id) != nullptr;
}

std::vector<AlgorithmInfo> AlgorithmManager::listAlgorithms() const
{
    std::vector<AlgorithmInfo> rows;
    // The row carries the algorithm's own getId(), not the map key. The two have to match, or an
    // id taken from this list would not be found again.
    for (const auto& [id, algorithm] : algorithms)
        rows.push_back ({ algorithm->getId(), algorithm->getDisplayName(), algorithm->getDefaultVariationCount(),
                          algorithm->takesParameters() });
    return rows;
}

juce::String AlgorithmManager::getShortTag (const juce::String& id) const
{
    // The registry comes first, so an AI algorithm that has been registered answers with its own
    // tag and the fixed ones below no longer apply to it.
    if (const auto* algorithm = find (id))
        return algorithm->getShortTag();
    if (id == "melody_ai_chords")
        return "AIChordsImprov";
    if (id == "drums_ai")
        return "AIDrums";
    if (id == "trio_ai")
        return "AITrio";
    return "UnknownAlgorithm";
}

juce::File AlgorithmManager::getDefaultOutputFolder()
{
    const auto folder = corvane::platform::XdgFolders::runtimeFolder().getChildFile ("corvane_variations");
    if (! folder.isDirectory())
        corvane::platform::OwnerOnly::createFolder (folder);
    return folder;
}

const BaseAlgorithm* AlgorithmManager::prepareRun (const juce::String& sourcePath, const juce::String& algorithmId,
                                                   std::uint64_t seed, const juce::String& logPrefix, juce::String& error,
                                                   AlgorithmParameters& params) const
{
    const auto* algorithm = find (algorithmId);
    // Assigned on success too, where it becomes empty; that clears any older text and lets one
    // test cover both failures. Past that test the algorithm is not null. With an unknown id the
    // source is not looked at.
    error = algorithm == nullptr ? "Unknown algorithm: " + algorithmId : missingSourceError (sourcePath);
    if (error.isNotEmpty())
    {
        CorvaneLog::log (logPrefix + error);
        return nullptr;
    }
    // Zero means "no seed given" and cannot be asked for as a seed: 12345 is used as it is, 0 is
    // replaced by a derived one.
    params.seed = seed != 0 ? seed : deriveVariationSeed (sourcePath, algorithm->getShortTag(), 0);
    return algorithm;
}

VariationOutcome AlgorithmManager::generateSingleVariation (const juce::String& sourcePath, const juce::String& algorithmId,
                                                            int variantIndex, std::uint64_t seed)
{
    static const juce::String prefix ("AlgorithmManager::generateSingleVariation: ");

    VariationOutcome outcome;
    outcome.algorithmId = algorithmId;

    AlgorithmParameters params;
    const auto* algorithm = prepareRun (sourcePath, algorithmId, seed, prefix, outcome.error, params);
    if (algorithm == nullptr)
        return outcome;

    std::vector<VariationResult> results;
    if (! runCatching (*algorithm, sourcePath, getDefaultOutputFolder(), params, prefix, results, outcome.error))
        return outcome;

    // The number of variants is known only after the run, so the index is tested here, with the
    // files already generated. With 3 results, 0 to 2 pass and 3 is refused; an empty list refuses
    // every index.
    if (variantIndex < 0 || variantIndex >= (int) results.size())
    {
        outcome.error = "Variant index " + juce::String (variantIndex) + " out of range (got "
                        + juce::String ((int) results.size()) + " results)";
        CorvaneLog::log (prefix + outcome.error);
        return outcome;
    }

    const auto& chosen = results[(size_t) variantIndex];
    outcome.path = chosen.path;
    outcome.label = chosen.label;
    // A failed variant still fills path and label, so callers have to look at success before using
    // them.
    outcome.success = chosen.success;
    outcome.isNoOp = chosen.isNoOp;
    if (! chosen.success)
        outcome.error = chosen.error;
    return outcome;
}

VariationBatchOutcome AlgorithmManager::generateAllVariations (const juce::String& sourcePath, const juce::String& algorithmId,
                                                               std::uint64_t seed, const juce::File& outputFolder,
                                                               const juce::var& parameters)
{
    static const juce::String prefix ("AlgorithmManager::generateAllVariations: ");

    VariationBatchOutcome outcome;
    outcome.algorithmId = algorithmId;

    AlgorithmParameters params;
    const auto* algorithm = prepareRun (sourcePath, algorithmId, seed, prefix, outcome.error, params);
    if (algorithm == nullptr)
        return outcome;
    // Stored before the run, so the caller learns the seed in use even when it passed 0 or the
    // algorithm throws.
    outcome.seed = params.seed;

    // A fresh object per run, so an algorithm cannot change the caller's
    // top-level properties; nested values are shared.
    if (auto* source = parameters.getDynamicObject())
    {
        auto copy = std::make_unique<juce::DynamicObject>();
        for (const auto& property : source->getProperties())
            copy->setProperty (property.name, property.value);
        // DynamicObject is reference counted: the var takes over the released pointer and frees
        // the object with its last reference. Parameters that are no object never get here, and
        // params.parameters keeps its default.
        params.parameters = juce::var (copy.release());
    }

    // Looked up, and created if absent, even when outputFolder then takes its place.
    auto folder = getDefaultOutputFolder();
    if (outputFolder != juce::File())
    {
        outputFolder.createDirectory();
        folder = outputFolder;
    }

    // True means that the algorithm returned without throwing. Single variants may still have
    // failed, or the list may be empty, so each result's own success counts.
    outcome.success = runCatching (*algorithm, sourcePath, folder, params, prefix, outcome.results, outcome.error);
    return outcome;
}

std::vector<VariationSummary> AlgorithmManager::generate (const juce::String& sourcePath, const juce::String& algorithmId,
                                                          const juce::var& parameters)
{
    std::vector<VariationSummary> summaries;

    // Uses find rather than prepareRun, so a missing source file is not caught here and reaches
    // the algorithm. An unknown id shows only as an empty list and a log line.
    const auto* algorithm = find (algorithmId);
    if (algorithm == nullptr)
    {
        CorvaneLog::log ("AlgorithmManager: Unknown algorithm: " + algorithmId);
        return summaries;
    }

    AlgorithmParameters params;
    // Copying a var that holds an object shares that object, so a change the algorithm made to it
    // would be visible to the caller.
    params.parameters = parameters;
    params.seed = deriveVariationSeed (sourcePath, algorithm->getShortTag(), 0);

    for (const auto& result : algorithm->generate (sourceFileOf (sourcePath), getDefaultOutputFolder(), params))
    {
        // Failed variants get a row as well, with success false; their error text goes only to the
        // log.
        summaries.push_back ({ result.path, algorithmId, result.label, result.success });
        if (! result.success)
            CorvaneLog::log ("AlgorithmManager: " + result.error);
    }
    return summaries;
}
