#pragma once

// Which model-based generators a generation request may use: a fresh
// AlgorithmManager per request, holding the built-ins and every AI generator
// whose model files are found now (files added or removed while the program
// runs count from the next request). The runtime library is not looked for
// here: with the model files in place and the library missing, the
// generators are offered and their generate calls fail.
//
// Model folders on Linux: the local one is the data root's "models"; the
// shared one is "Corvane/models" in the first folder of $XDG_DATA_DIRS
// (default "/usr/local/share:/usr/share") that holds it. A single-file model
// is taken locally, else from the shared folder; the trio's eight files come
// wholly from one folder.

#include "algorithms/AlgorithmManager.h"
#include "algorithms/ai/AiAlgorithm.h"

#include <memory>

namespace AiAlgorithmRegistry
{
/** The data root's "models" folder. */
juce::File localModelsFolder();

/** "Corvane/models" in the first $XDG_DATA_DIRS folder that holds it as a
    folder; an empty File when none does. */
juce::File sharedModelsFolder();

/** The local file when it exists, else the shared one when it exists, else
    the local path again. */
juce::File chooseModelFile (const juce::String& fileName, const juce::File& localModels,
                            const juce::File& sharedModels);

/** The folder holding all eight trio files (local first), or an empty File;
    `firstMissingLocally` is set to the first local file that is missing. */
juce::File chooseTrioFolder (const juce::File& localModels, const juce::File& sharedModels,
                             juce::File& firstMissingLocally);

/** For an AI generator's id: the first model file it needs and would look
    for locally but is found in neither folder; an empty File when its
    models are there, and for any id that is not an AI generator's. */
juce::File missingModelFile (const juce::String& algorithmId, const juce::File& localModels,
                             const juce::File& sharedModels);
/** The same in the program's own folders. */
juce::File missingModelFile (const juce::String& algorithmId);
} // namespace AiAlgorithmRegistry

/** The built-ins plus each AI generator whose model files exist, registered
    in the order attention, chord improvisation, drum kit, trio. The stop
    flag, when given, is handed to the AI generators (AiAlgorithm). */
std::unique_ptr<AlgorithmManager> createAlgorithmManagerWithAi (AiAlgorithm::StopFlag stopFlag = {});

/** The same with explicit folders (tests). */
std::unique_ptr<AlgorithmManager> createAlgorithmManagerWithAi (const juce::File& localModels,
                                                                const juce::File& sharedModels,
                                                                AiAlgorithm::StopFlag stopFlag);
