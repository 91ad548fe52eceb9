#pragma once

// Variants of a file graded from light to heavy that stay recognisable.
//
// Each track is analysed on its own (single line, chords or both; scale and
// root; two-beat chord windows; the direction of its line) and then varied by
// one musical move chosen from that analysis, the variant's intensity and the
// run's random source. Rhythm and note lengths never change; pitches (and in
// some moves velocities) do. Drum tracks only get humanised velocities.
//
// All variants of a run draw from one Mersenne Twister in turn, so one seed
// gives the same files, and variant k continues where variant k - 1 stopped.
// Stateless: one object serves any number of runs on any thread.

#include "algorithms/BaseAlgorithm.h"
#include "analysis/plans/Random.h"
#include "analysis/read/NoteList.h"

#include <vector>

class MelodyVariationYAlgorithm final : public BaseAlgorithm
{
public:
    juce::String getId() const override { return "melodyvariationy"; }
    juce::String getDisplayName() const override { return "Melody Variation Y"; }
    juce::String getShortTag() const override { return "MelodyVariationY"; }
    juce::String getDescription() const override
    {
        return "Generate natural melodic variations inspired by your melodies";
    }
    int getDefaultVariationCount() const override { return 3; }
    bool takesParameters() const override { return false; }

    /** "count" variants (3 by default, kept to 1..8), labelled "v<k>_<intensity>". */
    std::vector<VariationResult> generate (const juce::File& sourceFile, const juce::File& outputFolder,
                                           const AlgorithmParameters& params) const override;

    enum class Texture { melodic = 0, chordal = 1, mixed = 2 };
    enum class Contour { rising = 0, falling = 1, arch = 2, valley = 3, flat = 4 };

    struct ChordWindow
    {
        int root = 0;               // pitch class of the window's lowest note
        juce::String quality;       // "Major", "Minor" or "Diminished"
        int startBeat = 0;
        int lengthBeats = 0;        // the longest note, in whole beats
    };

    struct ChordShape
    {
        std::vector<int> pitchClasses;   // distinct, ascending
        int root = 0;                    // the smallest pitch class
        bool triad = false;
        juce::String quality;            // "Major" for a root-position major triad's classes
    };

    struct TrackProfile
    {
        Texture texture = Texture::melodic;
        std::vector<NoteEvent> melodyNotes;
        std::vector<NoteEvent> chordNotes;
        juce::String scaleName = "Major";
        int root = 0;
        std::vector<ChordWindow> chordWindows;
        bool shortChords = false;
        bool sustainedChords = false;
        Contour contour = Contour::flat;
    };

    /** The amount of variant k of n (0.6 alone, else 0.3 .. 0.9) and its word. */
    static double variationAmount (int k, int n);
    static juce::String intensityOf (double amount);

    static TrackProfile analyseTrack (const std::vector<NoteEvent>& notes, int ticksPerQuarter);
    static void splitTexture (const std::vector<NoteEvent>& notes, int ticksPerQuarter, TrackProfile& profile);
    static void detectScaleKey (const std::vector<NoteEvent>& notes, int ticksPerQuarter, TrackProfile& profile);
    static std::vector<ChordWindow> buildChordWindows (const std::vector<NoteEvent>& chordNotes, int ticksPerQuarter);
    static Contour detectContour (const std::vector<NoteEvent>& notes);

    /** Chooses the move for the track (always one unit draw first) and runs it. */
    static std::vector<NoteEvent> varyNotes (const std::vector<NoteEvent>& notes, const TrackProfile& profile,
                                             Random& random, const juce::String& intensity, double amount);

    static std::vector<NoteEvent> melodicAnswer (const std::vector<NoteEvent>& notes, const TrackProfile& profile,
                                                 Random& random, double amount);
    static std::vector<NoteEvent> melodicDevelopment (const std::vector<NoteEvent>& notes, const TrackProfile& profile,
                                                      Random& random, double amount, const juce::String& intensity);
    static std::vector<NoteEvent> mixedContinuation (const TrackProfile& profile, Random& random, double amount);
    static std::vector<NoteEvent> revoiceChords (const std::vector<NoteEvent>& notes, Random& random, double amount);
    static std::vector<NoteEvent> chordContinuation (const std::vector<NoteEvent>& notes, const TrackProfile& profile,
                                                     Random& random, double amount);
    static std::vector<NoteEvent> contourAwareChords (const std::vector<NoteEvent>& notes, const TrackProfile& profile,
                                                      Random& random, double amount);
    static std::vector<NoteEvent> humaniseDrums (const std::vector<NoteEvent>& notes, Random& random);

    static ChordShape classifyChord (const std::vector<NoteEvent>& notes);
    /** Groups of four or more keep only the notes 0, 3, 4, 7, 9 or 10
        semitones above the smallest pitch class present. */
    static std::vector<NoteEvent> thinChord (const std::vector<NoteEvent>& notes);
    static int moveByScaleSteps (int pitch, const std::vector<int>& intervals, int root, int steps);
    static int snapToPitchSet (int pitch, const std::vector<int>& intervals, int root);

private:
    VariationResult generateVariant (const juce::File& sourceFile, const juce::File& outputFolder,
                                     const juce::String& intensity, const juce::String& label, Random& random,
                                     double amount) const;
};
