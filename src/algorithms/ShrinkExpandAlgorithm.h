#pragma once

// Stretches or compresses a file in time: every note start, note length and
// kept event time is multiplied by a factor, so the music plays slower
// (above 1) or faster (below 1) in beats. Writes one file per factor of a
// window of fixed factors around the requested one. Deterministic: the seed
// is not read. Only notes, tempo changes, time signatures and controllers
// are carried into the output. Stateless.

#include "algorithms/BaseAlgorithm.h"
#include "analysis/read/NoteList.h"

#include <array>
#include <vector>

class ShrinkExpandAlgorithm final : public BaseAlgorithm
{
public:
    juce::String getId() const override { return "shrinkexpand"; }
    juce::String getDisplayName() const override { return "Shrink or Expand"; }
    juce::String getShortTag() const override { return "ShrinkExpand"; }
    juce::String getDescription() const override { return "Shorten or lengthen notes"; }
    int getDefaultVariationCount() const override { return 1; }
    bool takesParameters() const override { return true; }

    /** One result per chosen factor, in ascending order; none for a count of
        0 or less. The parameters are never refused. */
    std::vector<VariationResult> generate (const juce::File& sourceFile, const juce::File& outputFolder,
                                           const AlgorithmParameters& params) const override;

    static const std::array<double, 9>& shrinkExpandFactors();

    /** The window of factors the parameters ask for: "expansionFactor" (a
        number, or a text such as "2x"; 1.25 when missing) and "count" (3). */
    static std::vector<double> chooseFactors (const juce::var& parameters);

    /** "0_25x", "2x", ...: the factor's shortest decimal form, "." as "_". */
    static juce::String factorLabel (double factor);

    static void scaleTimes (NoteList& list, double factor);
    static void scaleLengths (NoteList& list, double factor);

private:
    VariationResult writeScaled (const juce::File& sourceFile, const juce::File& outputFolder, double factor) const;
};
