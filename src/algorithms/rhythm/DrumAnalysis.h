#pragma once

// The toolkit the six reworks are built on.
//
// Every rework: analyseDrumHits; when the analysis is not usable return
// unchangedReworkResult of it; edit a copy of its hits (drop them, move them
// with moveDrumHit, create them with makeRoleHit); return
// unchangedReworkResult with its own status when nothing changes, else
// reworkResultFromHits. Pure functions; an analysis points at its input,
// which must outlive it.

#include "algorithms/rhythm/DrumRoles.h"
#include "algorithms/rhythm/RhythmReworkTypes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <optional>
#include <vector>

/** One note-on of the source, or one note a rework adds. */
struct DrumHit
{
    juce::MidiMessage noteOn;
    std::optional<juce::MidiMessage> noteOff;
    double time = 0.0;     // where the note starts; the messages' own time stamps are not used
    double length = 0.0;   // note-off time - time; 0 without a note-off
    int role = DrumRole::other;
    int markKind = RhythmMarkKind::kept;
    bool fromSource = false;
    bool changed = false;  // moved or created

    int velocity() const { return (int) noteOn.getVelocity(); }
};

/** A source prepared for editing. */
struct DrumAnalysis
{
    const RhythmReworkInput* input = nullptr;
    std::vector<DrumHit> hits;                    // in drumHitLess order
    std::vector<juce::MidiMessage> otherEvents;   // everything but the hits' note-ons and matched note-offs
    DrumRoleMap roleByNote;
    int bars = 0;
    int sourceHitCount = 0;
    int status = RhythmTransformStatus::ok;
};

DrumAnalysis analyseDrumHits (const RhythmReworkInput& input);
bool isAnalysisUsable (const DrumAnalysis& analysis);

/** The source unchanged, every note-on marked kept, with the analysis's status. */
RhythmReworkResult unchangedReworkResult (const DrumAnalysis& analysis);

/** The result of an edited hit list: duplicates collapsed, the other events
    kept, note-offs cut at the loop end for notes that start before it. */
RhythmReworkResult reworkResultFromHits (const DrumAnalysis& analysis, std::vector<DrumHit> hits);

/** A new hit of `role` at `time` on channel 10, with the median velocity and
    length of the role's source hits and its most common note. */
DrumHit makeRoleHit (const DrumAnalysis& analysis, int role, double time, int markKind);

/** Moves the hit; it becomes changed when it moved by 1e-9 ticks or more.
    Returns the distance moved. */
double moveDrumHit (DrumHit& hit, double newTime);

/** 64-bit FNV-1a over each hit's time (8 bytes, little-endian), note and velocity. */
std::uint64_t hashDrumHits (const DrumAnalysis& analysis);

/** Earlier time, lower note, velocity, channel, shorter length, lower role. */
bool drumHitLess (const DrumHit& a, const DrumHit& b);
bool sameDrumHit (const DrumHit& a, const DrumHit& b);

/** Removes hits of one note at one time, unless all of them are untouched
    source hits; the loudest (first on a tie) survives. Sorted afterwards. */
std::vector<DrumHit> collapseDuplicateHits (std::vector<DrumHit> hits);

int medianInt (std::vector<int> values, int fallback);
double medianDouble (std::vector<double> values, double fallback);

/** The note most hits of `role` use, the lower on a tie; 36 for a kick and
    38 for any other role without hits. */
int mostCommonNoteOfRole (const DrumAnalysis& analysis, int role);

/** kept / (kept + removed); none when both are 0. */
std::optional<double> keptShare (int kept, int removed);

/** The length of every note the engine places: ticksPerQuarter x 80 / 384,
    rounded, at least 1 (100 ticks at 480). */
double defaultDrumNoteLength (int ticksPerQuarter);
