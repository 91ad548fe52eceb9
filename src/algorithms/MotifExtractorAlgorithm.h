#pragma once

// Finds short patterns that recur in a file (runs of notes with the same
// pitch steps and onset gaps) and lays one or two of them out in a small song
// form: Sequential, Alternating (ABAB), Call & Response (AABA) or
// Progressive (ABCD).
//
// findMotifs is shared: the hooks tab of the analysis panels runs it with
// options of its own. Each variant draws its motif count and pattern lengths
// from a Mersenne Twister seeded from the run's seed and the variant number.
// Stateless: one object serves any number of runs.

#include "algorithms/BaseAlgorithm.h"
#include "analysis/plans/Random.h"
#include "analysis/read/NoteList.h"

#include <optional>
#include <vector>

struct MotifSearchOptions
{
    int minLength = 2;          // intervals; below 2 counts as 1
    int maxLength = 8;          // intervals
    int maxResults = 0;         // 0 or less keeps all
    int minOccurrences = 2;     // non-overlapping; below 2 counts as 1
    int rhythmQuantum = 0;      // ticks; 0 or less compares exact gaps
    int ticksPerQuarter = 480;  // carried for the caller
    bool topLineOnly = false;
    bool rankByRepeats = false;
};

struct MotifOccurrence
{
    int startIndex = 0;
    int noteCount = 0;
    int startTick = 0;
    int startPitch = 0;
    std::vector<int> noteIndices;   // into the caller's note sequence
};

struct Motif
{
    std::vector<int> intervals;
    std::vector<int> gaps;
    std::vector<MotifOccurrence> occurrences;   // by start index, none overlapping
    int noteCount = 0;
    int occurrenceCount = 0;
    int score = 0;          // occurrences x notes
    int repeatScore = 0;    // notes x (occurrences - 1)
};

/** The motifs of notes sorted by start tick, best first. */
std::vector<Motif> findMotifs (const std::vector<NoteEvent>& notes, const MotifSearchOptions& options);

class MotifExtractorAlgorithm final : public BaseAlgorithm
{
public:
    juce::String getId() const override { return "motifextractor"; }
    juce::String getDisplayName() const override { return "Motif Extractor"; }
    juce::String getShortTag() const override { return "MotifExtract"; }
    juce::String getDescription() const override { return "Extract and arrange musical motifs"; }
    int getDefaultVariationCount() const override { return 1; }
    bool takesParameters() const override { return true; }

    /** Reads "arrangement", "count" (1 by default, as many as asked, none for
        0 or less), "numBars", "minMotifLength" and "maxMotifLength". */
    std::vector<VariationResult> generate (const juce::File& sourceFile, const juce::File& outputFolder,
                                           const AlgorithmParameters& params) const override;

    struct MotifAnchor
    {
        int startIndex = 0;
        int startTick = 0;
        int startPitch = 0;
    };

    struct MotifTemplate
    {
        std::vector<int> intervals;
        std::vector<int> gaps;
        int noteCount = 0;
        int occurrenceCount = 0;
        int score = 0;
        std::vector<MotifAnchor> anchors;
    };

    struct VariantConfig
    {
        juce::String arrangement = "Sequential";
        int maxLength = 8;
        int minLength = 3;
        int motifsToUse = 1;
        int numBars = 0;
    };

    enum class Form { sequential = 0, alternating = 1, callAndResponse = 2, progressive = 3 };

    /** For each run of notes on one start tick, the index of the highest. */
    static std::vector<int> pickTopNotePerOnset (const std::vector<NoteEvent>& notes);
    static Form parseArrangement (const juce::String& arrangement);

    static std::vector<MotifTemplate> extractMotifTemplates (const std::vector<NoteEvent>& notes,
                                                             const VariantConfig& config);
    static std::vector<NoteEvent> renderMotif (const MotifTemplate& motif, const std::vector<NoteEvent>& notes,
                                               int targetPitch, int targetStart);
    static std::vector<NoteEvent> arrangeMotifs (const MotifTemplate& a, const std::optional<MotifTemplate>& b,
                                                 const std::vector<NoteEvent>& notes, Form form, int repeatLength,
                                                 int targetLength, int ticksPerQuarter);

private:
    VariationResult generateVariant (const juce::File& sourceFile, const juce::File& outputFolder, Random& random,
                                     const VariantConfig& config) const;
};
