#pragma once

// Subtractive variations of a drum pattern: eight variants in a fixed order,
// each the source with notes removed by drum role and every velocity nudged
// by up to 4 steps. Indices 0-1 are light, 2-4 medium, 5-7 heavy; the
// MidiStack variation service picks by that order. A variant whose edit does
// not apply is written unedited (apart from the nudge) with its no-op flag
// set. One seed gives the same eight note lists: all nudges draw from one
// Mersenne Twister in a fixed order. Stateless; each run builds its own
// context.

#include "algorithms/BaseAlgorithm.h"
#include "analysis/plans/Random.h"
#include "analysis/read/NoteList.h"
#include "tools/variations/DrumNoteAnalysis.h"

#include <optional>

class DrumMutationAlgorithm final : public BaseAlgorithm
{
public:
    juce::String getId() const override { return "drum_mutation"; }
    juce::String getDisplayName() const override { return "Drum Mutation"; }
    juce::String getShortTag() const override { return "DrumMut"; }
    juce::String getDescription() const override
    {
        return "Subtractive drum variations across 3 intensity buckets (8 variants total)";
    }
    int getDefaultVariationCount() const override { return 8; }
    bool takesParameters() const override { return false; }

    /** Eight results in index order, also when the source cannot be read.
        Only the seed of the parameters is read. */
    std::vector<VariationResult> generate (const juce::File& sourceFile, const juce::File& outputFolder,
                                           const AlgorithmParameters& params) const override;

    /** The label of each variant index 0..7. */
    static const juce::StringArray& variantLabels();

private:
    /** What one generate call shares between its variants. */
    struct Run
    {
        juce::File sourceFile;
        juce::File outputFolder;
        NoteList source;
        DrumGrid lanes;
        int ticksPerQuarter = 480;
        size_t minNotes = 1;
        juce::String seedText;
        std::optional<Random> random;
    };

    VariationResult writeVariant (NoteList list, int ticksPerQuarter, const juce::File& sourceFile,
                                  const juce::File& outputFolder, const juce::String& label,
                                  const juce::String& seedText) const;
    std::optional<VariationResult> removeRoleLane (Run& run, int variantIndex, const std::vector<int>& lane) const;
    VariationResult writeUnchangedVariant (Run& run, int variantIndex) const;
    VariationResult writeEdited (Run& run, int variantIndex, NoteList list) const;
    static void fillFailureResults (std::vector<VariationResult>& results, const juce::String& message);
    static void removePitchFromFreeLanes (DrumGrid& lanes, int note);
    static NoteList jitteredCopy (Run& run);
};
