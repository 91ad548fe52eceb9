#pragma once

// The interface of every variation generator.
//
// An algorithm reads one source MIDI file and writes each variant it makes as
// a new MIDI file into an output folder; the source is never modified. The
// built-in algorithms hold no state, so one object serves any number of runs,
// on any thread. A variant that fails is reported inside its VariationResult
// and the algorithm goes on with the next; AlgorithmManager catches a
// std::exception that escapes anyway.

#include "algorithms/VariationResult.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class BaseAlgorithm
{
public:
    virtual ~BaseAlgorithm() = default;

    virtual juce::String getId() const = 0;
    virtual juce::String getDisplayName() const = 0;
    /** The tag used in output file names; the id unless overridden. */
    virtual juce::String getShortTag() const { return getId(); }
    virtual juce::String getDescription() const { return {}; }
    virtual int getDefaultVariationCount() const = 0;
    /** Whether the algorithm reads parameters of its own beyond "count". */
    virtual bool takesParameters() const = 0;
    /** Makes the variants, in the order they were made. */
    virtual std::vector<VariationResult> generate (const juce::File& sourceFile,
                                                   const juce::File& outputFolder,
                                                   const AlgorithmParameters& params) const = 0;

    /** A free file name for a variant in `outputFolder`: the filtered stem of
        the source name (its first 20 characters, then only A-Z, a-z, 0-9, "-"
        and "_"; "output" when nothing is left), "_" + tag, then "_" + each
        non-empty suffix, then the source's extension as it is (".mid" when
        it has none). A taken name gets "_2" ... "_99" before the extension;
        when all are taken the "_99" name is returned. Creates nothing, so
        two writers may pick the same name: they must refuse to write into a
        file that exists by then. */
    juce::File makeVariationOutputPath (const juce::File& outputFolder, const juce::String& sourceFileName,
                                        const juce::String& tag, const juce::String& firstSuffix,
                                        const juce::String& secondSuffix) const;

    /** The run's seed: the caller's, or one derived from the source path and
        this algorithm's tag when the caller gave none (salt 0). */
    std::uint64_t runSeed (const juce::File& sourceFile, const AlgorithmParameters& params) const;
};

/** A seed for a run the caller gave none: the low 16 bits of the millisecond
    clock, mixed with the low byte of the source path's and the tag's string
    hash (shifted to bits 8 and 16), XOR salt x 0x9E3779B9. Below 2^24 for
    salt 0. */
std::uint64_t deriveVariationSeed (const juce::String& sourcePath, const juce::String& shortTag, int salt);
