#pragma once

// Rearranges each track in time: a drum pattern by bars, a chord part by
// blocks of bars that hold one chord, a line by phrases. The units are
// shuffled and the track is rebuilt with them in the time slots of the
// source arrangement; a track that cannot be cut into two or more units stays
// as it is.
//
// Each variant has its own seed and its own strength (the amount, 40 for the
// first variant up to 100 for the last). The chord-block orders of one call
// are remembered so that its variants try not to repeat one another.
// Stateless: one object serves any number of runs.

#include "algorithms/BaseAlgorithm.h"
#include "analysis/plans/Random.h"
#include "analysis/read/NoteList.h"

#include <vector>

class ChordMelodyShuffleAlgorithm final : public BaseAlgorithm
{
public:
    juce::String getId() const override { return "chordmelodyshuffle"; }
    juce::String getDisplayName() const override { return "Shuffle Chords, Melodies or Drums"; }
    juce::String getShortTag() const override { return "ChordMelodyShuffle"; }
    juce::String getDescription() const override
    {
        return "Intelligently detects and shuffles chord progressions, melodic phrases, or drum patterns";
    }
    int getDefaultVariationCount() const override { return 3; }
    bool takesParameters() const override { return false; }

    /** "count" variants (3 by default, kept to 1..8), labelled "Shuffle<k>". */
    std::vector<VariationResult> generate (const juce::File& sourceFile, const juce::File& outputFolder,
                                           const AlgorithmParameters& params) const override;

    using BlockOrder = std::vector<int>;   // first-bar indices of the blocks, in placed order

    struct Segment
    {
        int startTick = 0;
        int endTick = 0;
        std::vector<NoteEvent> notes;
    };

    struct BarBlock
    {
        int startTick = 0;
        int lengthTicks = 0;
        int firstBar = 0;
        int barCount = 1;
        std::vector<NoteEvent> notes;
    };

    /** The shuffle strength of variant k of n: 70 alone, else 40 .. 100. */
    static int variantAmount (int k, int n);

    static bool isDrumPatternTrack (const std::vector<NoteEvent>& notes, int ticksPerQuarter);
    static std::vector<Segment> segmentDrumBars (const std::vector<NoteEvent>& notes, int ticksPerQuarter);
    static void shuffleDrumSegments (std::vector<Segment>& segments, Random& random);
    static std::vector<NoteEvent> placeSegmentsScaled (const std::vector<Segment>& slots,
                                                       const std::vector<Segment>& contents);

    /** New notes for a chord part, or false to leave the track as it is.
        `recordedOrder` is filled when it is still empty. */
    static bool shuffleChordBlocks (const std::vector<NoteEvent>& notes, const juce::MidiMessageSequence& track,
                                    int ticksPerQuarter, int amount, const std::vector<BlockOrder>& orderHistory,
                                    BlockOrder& recordedOrder, Random& random, std::vector<NoteEvent>& newNotes);

    static std::vector<Segment> segmentPhrases (const std::vector<NoteEvent>& notes, int ticksPerQuarter);
    static std::vector<NoteEvent> placeSegmentsShifted (const std::vector<Segment>& slots,
                                                        const std::vector<Segment>& contents);

private:
    VariationResult processVariant (const juce::File& sourceFile, const juce::File& outputFolder,
                                    const juce::String& label, Random& random, int amount,
                                    const std::vector<BlockOrder>& orderHistory, BlockOrder& recordedOrder) const;
};
