#pragma once

// Turns the chord tracks of a file into bass lines.
//
// Each variant plays one of eight bass patterns over the chords it finds: in
// the written file every non-drum track with chords becomes its bass line and
// every other track is copied unchanged. Bass pitches stay in 28..60 unless a
// pattern says otherwise. Each variant draws from its own Mersenne Twister,
// seeded from the run's seed and the variant number, so one seed gives the
// same files. Stateless: one object serves any number of runs.

#include "algorithms/BaseAlgorithm.h"
#include "analysis/plans/Random.h"
#include "analysis/read/NoteList.h"

#include <vector>

class BassFromChordAlgorithm final : public BaseAlgorithm
{
public:
    juce::String getId() const override { return "bassfromchord"; }
    juce::String getDisplayName() const override { return "Bass from Chord"; }
    juce::String getShortTag() const override { return "BassFromChord"; }
    juce::String getDescription() const override { return "Extract bass notes from chord progressions"; }
    int getDefaultVariationCount() const override { return 8; }
    bool takesParameters() const override { return false; }

    /** "count" variants (8 by default, kept to 1..8), labelled "v<k>_<pattern>". */
    std::vector<VariationResult> generate (const juce::File& sourceFile, const juce::File& outputFolder,
                                           const AlgorithmParameters& params) const override;

    enum class BassPattern { root = 0, walking, lowest, rolling8, rolling16, trevan, arpeggio, syncopated };

    struct VariantConfig
    {
        BassPattern pattern = BassPattern::root;
        double density = 0.25;
        bool approachNotes = false;
        int ticksPerQuarter = 480;
    };

    struct ChordSegment
    {
        int startTick = 0;
        std::vector<NoteEvent> notes;
        int length = 0;   // the longest of its notes
    };

    /** The settings of variant k (1-based; the eight rows repeat). */
    static VariantConfig variantConfig (int k);
    static juce::String patternName (BassPattern pattern);
    static juce::String variantLabel (int k, BassPattern pattern);

    static std::vector<ChordSegment> findChordSegments (const std::vector<NoteEvent>& notes, int ticksPerQuarter);
    static std::vector<NoteEvent> renderPattern (const std::vector<ChordSegment>& segments, const VariantConfig& config,
                                                 Random& random);

    /** The lowest note, or for a triad over a close voicing the lowest note of
        its root (a pitch class the chord holds). All fields zero for no notes. */
    static NoteEvent chordRootNote (const std::vector<NoteEvent>& notes);
    /** The chord's root moved by octaves to within a tritone of `reference`,
        kept to 28..60; the reference itself for no notes. */
    static int bassPitchNear (const std::vector<NoteEvent>& notes, int reference);

private:
    VariationResult generateVariant (const juce::File& sourceFile, const juce::File& outputFolder,
                                     const juce::String& label, Random& random, VariantConfig config) const;

    static std::vector<NoteEvent> renderRoot (const std::vector<ChordSegment>& segments);
    static std::vector<NoteEvent> renderLowest (const std::vector<ChordSegment>& segments);
    static std::vector<NoteEvent> renderWalking (const std::vector<ChordSegment>& segments, const VariantConfig& config,
                                                 Random& random);
    static std::vector<NoteEvent> renderRolling (const std::vector<ChordSegment>& segments, const VariantConfig& config,
                                                 Random& random);
    static std::vector<NoteEvent> renderTrevan (const std::vector<ChordSegment>& segments, const VariantConfig& config,
                                                Random& random);
    static std::vector<NoteEvent> renderArpeggio (const std::vector<ChordSegment>& segments, const VariantConfig& config);
    static std::vector<NoteEvent> renderSyncopated (const std::vector<ChordSegment>& segments, const VariantConfig& config);
};
