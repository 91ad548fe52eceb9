/*
 * Finds the model files of the AI generators in a local and a shared folder and registers the
 * generators whose files are there. Three generators need one file each and are driven by a table,
 * while the trio needs a whole folder of files and is handled apart. The lookup functions take
 * both folders as arguments, and thin overloads supply the program's own. An empty juce::File
 * stands for "none" throughout: no shared folder, no usable trio folder, or nothing missing.
 */
#include "algorithms/ai/AiAlgorithmRegistry.h"

#include "algorithms/ai/AttentionRnnAlgorithm.h"
#include "algorithms/ai/ChordImprovAlgorithm.h"
#include "algorithms/ai/DrumKitRnnAlgorithm.h"
#include "algorithms/ai/TrioVaeAlgorithm.h"
#include "algorithms/ai/TrioVaeModel.h"
#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"

#include <cstdlib>
#include <iterator>

namespace AiAlgorithmRegistry
{
juce::File localModelsFolder() { return getAppDataRoot().getChildFile ("models"); }

juce::File sharedModelsFolder()
{
    const char* value = std::getenv ("XDG_DATA_DIRS");
    // A variable that is set but empty counts as unset and gets the default list too.
    const juce::String dirs = value != nullptr && *value != '\0' ? juce::String::fromUTF8 (value)
                                                                 : juce::String ("/usr/local/share:/usr/share");
    for (const auto& dir : juce::StringArray::fromTokens (dirs, ":", {}))
    {
        // Relative entries are invalid in the variable and ignored.
        if (! juce::File::isAbsolutePath (dir))
            continue;
        const auto folder = juce::File (dir).getChildFile ("Corvane").getChildFile ("models");
        // The first existing folder wins whatever it contains; a model that is only in a later
        // entry is not found.
        if (folder.isDirectory())
            return folder;
    }
    return {};
}

juce::File chooseModelFile (const juce::String& fileName, const juce::File& localModels, const juce::File& sharedModels)
{
    const auto local = localModels.getChildFile (fileName);
    if (local.existsAsFile())
        return local;
    if (sharedModels != juce::File() && sharedModels.getChildFile (fileName).existsAsFile())
        return sharedModels.getChildFile (fileName);
    // Neither folder has the file. The local path is returned all the same, so callers must test
    // existsAsFile themselves, and can name this path in a message.
    return local;
}

namespace
{
/** The first trio file that is not there, or an empty File. */
juce::File firstMissingTrioFile (const juce::File& folder)
{
    // The order of modelFileNames decides which file is reported when several are missing.
    for (const auto* name : TrioVaeModel::modelFileNames())
        if (! folder.getChildFile (name).existsAsFile())
            return folder.getChildFile (name);
    return {};
}
} // namespace

juce::File chooseTrioFolder (const juce::File& localModels, const juce::File& sharedModels,
                             juce::File& firstMissingLocally)
{
    // Set even when the shared folder ends up being used, so a non-empty value alone does not mean
    // that the trio is unavailable; the returned folder tells.
    firstMissingLocally = firstMissingTrioFile (localModels);
    if (firstMissingLocally == juce::File())
        return localModels;
    // The folders are never combined: seven files here and all eight in the shared folder give the
    // shared one, but four in each give an empty File.
    if (sharedModels != juce::File() && sharedModels.isDirectory()
        && firstMissingTrioFile (sharedModels) == juce::File())
        return sharedModels;
    return {};
}

namespace
{
/** The single-file generators: id, model file, the word of their log lines. */
struct SingleFileModel
{
    const char* id;
    const char* fileName;
    const char* word;
};
// The entries must stay in the order of the makers in createAlgorithmManagerWithAi, which pairs
// the two by index. Each id must equal the getId of the class made for it.
constexpr SingleFileModel singleFileModels[] = {
    { "melody_ai_attention", "attention_rnn.onnx", "attention_rnn" },
    { "melody_ai_chords", "chord_improv.onnx", "chord_pitches_improv" },
    { "drums_ai", "drum_kit_rnn.onnx", "drum_kit_rnn" },
};
constexpr const char* trioId = "trio_ai";
} // namespace

juce::File missingModelFile (const juce::String& algorithmId, const juce::File& localModels,
                             const juce::File& sharedModels)
{
    for (const auto& single : singleFileModels)
        if (algorithmId == single.id)
        {
            const auto file = chooseModelFile (single.fileName, localModels, sharedModels);
            // When chooseModelFile finds nothing it returns the local path, so a file that does
            // not exist here is the one to report as missing.
            return file.existsAsFile() ? juce::File() : file;
        }
    if (algorithmId == trioId)
    {
        juce::File missingLocally;
        // A usable folder means nothing is missing, even if the local folder lacks files;
        // otherwise the first local gap is reported.
        return chooseTrioFolder (localModels, sharedModels, missingLocally) != juce::File() ? juce::File() : missingLocally;
    }
    // An unknown id gets the same empty answer as a generator with all its files, so this result
    // does not prove that the id exists.
    return {};
}

juce::File missingModelFile (const juce::String& algorithmId)
{
    return missingModelFile (algorithmId, localModelsFolder(), sharedModelsFolder());
}
} // namespace AiAlgorithmRegistry

std::unique_ptr<AlgorithmManager> createAlgorithmManagerWithAi (const juce::File& localModels,
                                                                const juce::File& sharedModels,
                                                                AiAlgorithm::StopFlag stopFlag)
{
    auto manager = std::make_unique<AlgorithmManager>();

    // In the order of the single-file table.
    const std::function<std::unique_ptr<AiAlgorithm> (juce::File)> makers[] = {
        [&] (juce::File f) { return std::make_unique<AttentionRnnAlgorithm> (f, stopFlag); },
        [&] (juce::File f) { return std::make_unique<ChordImprovAlgorithm> (f, stopFlag); },
        [&] (juce::File f) { return std::make_unique<DrumKitRnnAlgorithm> (f, stopFlag); },
    };
    // Checks only that both arrays have the same length. A swapped order would still compile and
    // is caught by the jassert below, in debug builds only.
    static_assert (std::size (makers) == std::size (AiAlgorithmRegistry::singleFileModels));
    for (size_t i = 0; i < std::size (makers); ++i)
    {
        const auto& single = AiAlgorithmRegistry::singleFileModels[i];
        const auto file = AiAlgorithmRegistry::chooseModelFile (single.fileName, localModels, sharedModels);
        if (file.existsAsFile())
        {
            // The makers capture stopFlag by reference and copy it into each generator, so all of
            // them watch the same flag. It must not be moved from before the trio has been given
            // its copy too.
            auto algorithm = makers[i] (file);
            jassert (algorithm->getId() == single.id);
            // The id is read before the call because function arguments have no fixed order of
            // evaluation: read inside the call, it could come after the pointer has been moved
            // from.
            const auto id = algorithm->getId();
            manager->registerExternal (id, std::move (algorithm));
        }
        else
        {
            CorvaneLog::log ("AI " + juce::String (single.word) + " skipped: model not found at "
                             + file.getFullPathName());
        }
    }

    juce::File missingLocally;
    const auto trioFolder = AiAlgorithmRegistry::chooseTrioFolder (localModels, sharedModels, missingLocally);

    // chooseTrioFolder returns an empty folder only after finding a local gap, so missingLocally
    // names a real path whenever the else branch logs it.
    if (trioFolder != juce::File())
        manager->registerExternal (AiAlgorithmRegistry::trioId, std::make_unique<TrioVaeAlgorithm> (trioFolder, stopFlag));
    else
        CorvaneLog::log ("AI trio_4bar skipped: model file not found: " + missingLocally.getFullPathName());

    return manager;
}

std::unique_ptr<AlgorithmManager> createAlgorithmManagerWithAi (AiAlgorithm::StopFlag stopFlag)
{
    ensureAppDataFolders (getAppDataRoot());
    // Both folders are looked up anew on each call, so a change on disk shows in the next manager,
    // not in one already made.
    return createAlgorithmManagerWithAi (AiAlgorithmRegistry::localModelsFolder(),
                                         AiAlgorithmRegistry::sharedModelsFolder(), std::move (stopFlag));
}
