#pragma once

// The generate frame that the four model-based generators share.
//
// One call opens the model holder and reads the source once (a subclass's
// openRun), reads "count" (1..8, default 3) and "temperature" (0.5..1.5,
// default per model), then makes the variants in order, each with a
// std::mt19937 seeded with the low 32 bits of seed + k that every random draw
// of the variant comes from. Exceptions stay inside: the subclass decides
// which ones end a single variant; any other std::exception ends the call
// with one "var1" failure record, and the files of the variants already
// written are removed, since their records are dropped.
//
// The loopback server's stop flag, when given, is read before every variant
// and attempt: a stopped call returns the records it has.
//
// Log lines and error texts start with the class name (log prefix) and the
// model word of each generator.

#include "algorithms/BaseAlgorithm.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <random>

class AiAlgorithm : public BaseAlgorithm
{
public:
    using StopFlag = std::shared_ptr<const std::atomic<bool>>;

    static constexpr int maxVariants = 8;
    static constexpr int maxAttempts = 5;

    AiAlgorithm (juce::File modelPathToUse, StopFlag stopFlagToUse)
        : modelPath (std::move (modelPathToUse))
        , stopFlag (std::move (stopFlagToUse))
    {
    }

    int getDefaultVariationCount() const override { return 3; }
    bool takesParameters() const override { return false; }

    std::vector<VariationResult> generate (const juce::File& sourceFile, const juce::File& outputFolder,
                                           const AlgorithmParameters& params) const override;

    /** "count" clamped to 1..8, 3 without it. */
    static int readVariantCount (const juce::var& parameters);
    /** "temperature" clamped to 0.5..1.5, `fallback` without it. */
    static double readTemperature (const juce::var& parameters, double fallback);

    const juce::File& getModelPath() const noexcept { return modelPath; }

    /** What one call needs besides the frame: the open model and the read
        source. */
    class Run
    {
    public:
        virtual ~Run() = default;

        /** Makes one variant: a record, or nothing when the stop flag ended
            it. Files it writes are added to `written`. */
        virtual std::optional<VariationResult> makeVariant (int variantNumber, const juce::String& label,
                                                            std::mt19937& generator, double temperature,
                                                            const juce::File& target,
                                                            std::vector<juce::File>& written) = 0;
    };

    bool stopRequested() const noexcept { return stopFlag != nullptr && stopFlag->load(); }

    /** Logs the error behind the prefix and returns the failure record. */
    VariationResult variantFailure (const juce::String& label, const juce::String& error) const;

    /** Up to five attempts of a melody model: an attempt's events are
        accepted with at least 4 notes (events for which `isNote` holds)
        and 2 distinct ones, then written by `writer`. */
    std::optional<VariationResult> attempts (
        int variantNumber, const juce::String& label, const juce::File& target, std::vector<juce::File>& written,
        const std::function<std::vector<int>()>& attempt, const std::function<bool (int)>& isNote,
        const std::function<void (const std::vector<int>&, const juce::File&)>& writer) const;

protected:
    /** Opens the model holder, then reads the source; throws on failure. */
    virtual std::unique_ptr<Run> openRun (const juce::File& sourceFile) const = 0;
    virtual juce::String logPrefix() const = 0;
    virtual juce::String modelWord() const = 0;
    virtual double defaultTemperature() const { return 1.0; }

private:
    juce::File modelPath;
    StopFlag stopFlag;
};
