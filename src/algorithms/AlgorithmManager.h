#pragma once

// The registry of variation generators, keyed by algorithm id.
//
// The constructor registers the nine built-ins; the AI model algorithms join
// from outside through registerExternal. Ids are ordered by plain comparison
// of their text, which is the order of listAlgorithms. A manager is used by
// one thread at a time (no lock); the built-ins hold no state, so two
// managers may run at once and share only the output folder.
//
// Every failure is a value in the returned record and a log line that starts
// with the calling function's name; no std::exception thrown by an algorithm
// leaves generateSingleVariation or generateAllVariations. The processor's
// batch call generate lets it pass.

#include "algorithms/BaseAlgorithm.h"
#include "algorithms/VariationResult.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class AlgorithmManager
{
public:
    AlgorithmManager();
    ~AlgorithmManager();

    AlgorithmManager (const AlgorithmManager&) = delete;
    AlgorithmManager& operator= (const AlgorithmManager&) = delete;

    /** Takes ownership; an algorithm already under `id` is destroyed. */
    void registerExternal (const juce::String& id, std::unique_ptr<BaseAlgorithm> algorithm);

    bool hasAlgorithm (const juce::String& id) const;

    /** One row per registered algorithm, in id order. */
    std::vector<AlgorithmInfo> listAlgorithms() const;

    /** The algorithm's own short tag; for the AI ids that are not registered
        their fixed tags, else "UnknownAlgorithm". */
    juce::String getShortTag (const juce::String& id) const;

    /** "corvane_variations" in this user's private runtime folder, created
        owner-only when it is not a directory (tested on every call). The
        shared system temporary folder would let other users read the
        variants or plant files under the names the generators pick. */
    static juce::File getDefaultOutputFolder();

    /** Runs the algorithm into the default folder with no parameters and
        returns the variant at `variantIndex`; every variant's file stays. */
    VariationOutcome generateSingleVariation (const juce::String& sourcePath, const juce::String& algorithmId,
                                              int variantIndex, std::uint64_t seed);

    /** Runs the algorithm into `outputFolder` (the default folder when it is
        empty) with a shallow copy of the parameters' top-level properties. */
    VariationBatchOutcome generateAllVariations (const juce::String& sourcePath, const juce::String& algorithmId,
                                                 std::uint64_t seed, const juce::File& outputFolder,
                                                 const juce::var& parameters);

    /** The processor's batch call: a derived seed, the default folder, the
        parameters as given. An exception of the algorithm reaches the caller. */
    std::vector<VariationSummary> generate (const juce::String& sourcePath, const juce::String& algorithmId,
                                            const juce::var& parameters);

private:
    void registerBuiltins();
    void put (const juce::String& id, std::unique_ptr<BaseAlgorithm> algorithm);
    const BaseAlgorithm* find (const juce::String& id) const;
    /** The algorithm of a run, with the run's seed in params (the given one,
        or one derived from the source and the algorithm when it is 0);
        nullptr with `error` set and logged after logPrefix when the id is
        unknown or the source file is missing. */
    const BaseAlgorithm* prepareRun (const juce::String& sourcePath, const juce::String& algorithmId, std::uint64_t seed,
                                     const juce::String& logPrefix, juce::String& error, AlgorithmParameters& params) const;

    std::map<juce::String, std::unique_ptr<BaseAlgorithm>> algorithms;
};
