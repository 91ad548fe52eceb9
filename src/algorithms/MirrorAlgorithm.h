#pragma once

// Flips the pitches of a file around an axis ("pitch"), reverses its time
// ("time"), or both ("both"): one file per requested type, in that order.
// Deterministic: seeds and counts are not read, and any key besides the four
// parameters is refused. Drum notes (channel 10) keep their pitches. With
// the "inkey" scale every mirrored note lands on a pitch class the source's
// own melodic notes use. A time-code source keeps its times. Stateless.

#include "algorithms/BaseAlgorithm.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <set>
#include <vector>

class MirrorAlgorithm final : public BaseAlgorithm
{
public:
    juce::String getId() const override { return "mirror"; }
    juce::String getDisplayName() const override { return "Mirror"; }
    juce::String getShortTag() const override { return "Mirror"; }
    juce::String getDescription() const override { return "Flip pitches, reverse time, or both"; }
    int getDefaultVariationCount() const override { return 1; }
    bool takesParameters() const override { return true; }

    std::vector<VariationResult> generate (const juce::File& sourceFile, const juce::File& outputFolder,
                                           const AlgorithmParameters& params) const override;

    struct MirrorParams
    {
        juce::StringArray types;       // "pitch", "time", "both"; no duplicates, never empty
        juce::String axis;             // "keyroot", "firstnote", "rangecenter"
        juce::String scale;            // "inkey", "chromatic"
        int keyRoot = -1;              // pitch class, -1 when not given
    };

    struct TimedMidiEvent
    {
        juce::MidiMessage message;
        double time = 0.0;             // ticks; the message's own time stamp is ignored
    };

    using Tracks = std::vector<std::vector<TimedMidiEvent>>;

    /** An error text, empty when `params` was filled. */
    static juce::String parseParams (const juce::var& json, MirrorParams& params);

    static void mirrorPitches (Tracks& tracks, const MirrorParams& params);
    static void mirrorTimes (Tracks& tracks, double endTime);

    static int foldIntoMidiRange (int note);
    static int nearestPitchClassNote (int note, const std::set<int>& pitchClasses);
    static bool compareTimedEvents (const TimedMidiEvent& a, const TimedMidiEvent& b);

private:
    /** The doubled axis and the pitch classes that mirrorPitches prepared. */
    struct PitchMirror
    {
        int doubledAxis = 0;
        bool inKey = false;
        std::set<int> pitchClasses;

        int mirrorNote (int note) const;
    };
};
