#pragma once

// Analyses of drum material shared by the track-role classification and the
// rhythm tools. Pure functions over JUCE MIDI types; times are ticks.

#include <juce_audio_basics/juce_audio_basics.h>

/** True when a part is played like a drum track: always on channel 10;
    elsewhere when its note-ons (velocity above 0) use at least 5 distinct
    notes and highestNote - lowestNote is at most 12, as a drum rack played on
    another channel would. */
bool isDrumLikeTrack (const juce::MidiMessageSequence& events, int channel, int lowestNote, int highestNote);

#include <utility>
#include <vector>

/** The note numbers of a drum sequence sorted into four drum roles, plus the
    ones no role fits. Every note number played (note-on above velocity 0)
    stands in exactly one list; each list is ascending. A confidence is the
    mean best score of its list's notes, 0 for an empty list. */
struct DrumGrid
{
    std::vector<int> kickNotes;
    std::vector<int> snareNotes;
    std::vector<int> hatNotes;
    std::vector<int> percussionNotes;   // toms, cymbals, hand percussion
    std::vector<int> unassignedNotes;   // best score below 0.4
    float kickConfidence = 0.0f;
    float snareConfidence = 0.0f;
    float hatConfidence = 0.0f;
    float percussionConfidence = 0.0f;
};

/** The rhythm of one note number's hits; every share is 0..1. */
struct DrumHitFeatures
{
    int hitCount = 0;
    float barCoverage = 0.0f;     // share of bars with a hit
    float gridTightness = 0.0f;   // closeness to the sixteenth grid
    float downbeatShare = 0.0f;   // hits on beat 1
    float backbeatShare = 0.0f;   // hits on beats 2 and 4
    float peakiness = 0.0f;       // how unevenly the hits spread over the bars
    float density = 0.0f;         // hits per bar / 8
};

/** Classifies every note number of `events` (one time-ordered sequence of
    the whole file) into kick, snare, hi-hat, other percussion or unassigned.
    The General MIDI note sets decide; the rhythm only weighs in within them
    (its terms add up to at most 0.25). A ticksPerQuarter of 0 or less is
    taken as 480; the metre is the first time signature's, 4/4 without one. */
DrumGrid buildDrumGrid (const juce::MidiMessageSequence& events, int ticksPerQuarter);

/** The rhythm features of one note's hits, given as (time, velocity) pairs.
    All shares are 0 when there is no hit or a length is not positive. */
DrumHitFeatures computeDrumHitFeatures (const std::vector<std::pair<double, int>>& hits,
                                        int ticksPerQuarter, int barTicks, int bars);
