#pragma once

// Rewrites every track from a first-order Markov model learnt from that same
// track, then thins the new line.
//
// A state joins pitch, the gap to the next onset, the velocity change, a
// length class and the eighth-note slot in the bar. A walk through the model
// over the source's own rhythm (the first note moved to tick 0) keeps the
// track's character; each variant draws how freely it jumps, how hard it
// thins and by which strategy. Drum tracks are treated like any other.
//
// All variants of a run draw from one Mersenne Twister in turn, so one seed
// gives the same files. Stateless: one object serves any number of runs.

#include "algorithms/BaseAlgorithm.h"
#include "analysis/plans/Random.h"
#include "analysis/read/NoteList.h"

#include <array>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

class MelodyVariationMarkovAlgorithm final : public BaseAlgorithm
{
public:
    juce::String getId() const override { return "melodyvariationmarkov"; }
    juce::String getDisplayName() const override { return "Melody Variation Markov"; }
    juce::String getShortTag() const override { return "MelodyVariationMarkov"; }
    juce::String getDescription() const override
    {
        return "Introduce melody variations based on statistical analysis";
    }
    int getDefaultVariationCount() const override { return 3; }
    bool takesParameters() const override { return false; }

    /** "count" variants (3 by default, at most 8; none for 0 or less),
        labelled "v<k>_<strategy>". */
    std::vector<VariationResult> generate (const juce::File& sourceFile, const juce::File& outputFolder,
                                           const AlgorithmParameters& params) const override;

    struct Settings
    {
        double jumpFactor = 0.0;          // chance of a random jump per step is 0.3 x this
        double thinningStrength = 0.0;
        juce::String strategy = "random";
        bool keepTiming = true;
        double temperature = 0.9;
        double nucleusMass = 0.9;
        double repetitionBase = 1.2;
        double harmonicBias = 0.0;
        double lengthSpread = 0.1;
    };

    struct State
    {
        int note = 0;
        int onsetGap = 0;
        int velocityChange = 0;           // -64..64
        std::uint8_t lengthClass = 0;     // 0..3
        std::uint8_t barPosition = 0;     // 0..7

        auto tied() const { return std::tie (note, onsetGap, velocityChange, lengthClass, barPosition); }
        bool operator< (const State& o) const { return tied() < o.tied(); }
        bool operator== (const State& o) const { return tied() == o.tied(); }
    };

    struct Transition
    {
        State next;
        double probability = 0.0;
    };

    using TransitionTable = std::map<State, std::vector<Transition>>;

    struct Key
    {
        int root = 0;
        bool major = true;
        std::array<int, 7> scale {};      // pitch classes in scale order
    };

    static const juce::StringArray& strategies();

    /** The jump factor, thinning strength and strategy of one variant. */
    static Settings pickVariantSettings (Random& random);

    static TransitionTable buildTransitions (const std::vector<NoteEvent>& notes, int ticksPerQuarter);
    static std::vector<NoteEvent> generateNotes (const std::vector<NoteEvent>& source, const TransitionTable& table,
                                                 const Settings& settings, int ticksPerQuarter, Random& random);
    static State chooseTransition (const std::vector<Transition>& transitions, const std::vector<int>& recentPitches,
                                   const Key& key, const Settings& settings, Random& random);

    static std::vector<NoteEvent> filterNotes (const std::vector<NoteEvent>& notes, double strength,
                                               const juce::String& strategy, int ticksPerQuarter, Random& random);
    static std::vector<NoteEvent> keepContourNotes (const std::vector<NoteEvent>& notes, Random& random);
    static std::vector<NoteEvent> keepHarmonicNotes (const std::vector<NoteEvent>& notes, double strength,
                                                     const Key& key, Random& random);

    static Key detectKeyScale (const std::vector<NoteEvent>& notes, int ticksPerQuarter);
    static bool isTriadTone (int note, const Key& key);
    static std::vector<std::pair<int, double>> findPhraseEnds (const std::vector<NoteEvent>& notes, int ticksPerQuarter);
    static int pickCadencePitchClass (const Key& key, Random& random);

    static int lengthClass (int length, int ticksPerQuarter);
    static int barPositionBin (int tick, int ticksPerQuarter);

private:
    VariationResult generateVariant (const juce::File& sourceFile, const juce::File& outputFolder,
                                     const Settings& settings, const juce::String& label, Random& random) const;
    static std::vector<NoteEvent> varyTrack (const std::vector<NoteEvent>& source, const TransitionTable& table,
                                             Settings settings, int ticksPerQuarter, Random& random);
};
