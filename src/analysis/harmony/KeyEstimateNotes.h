#pragma once

// Note collection and key scoring for the key estimate.
//
// The key estimate turns the notes of a file into a 12-bin pitch-class profile
// and scores the 24 major and minor keys against it. These are its building
// blocks; the estimate itself owns the note list, the running note count, the
// count of events looked at and the spent flag, and passes the same objects
// for every track so that the note cap (1000) and the work budget hold for
// the whole file.
//
// Everything here is reentrant: the functions touch only what the caller
// hands in. Tracks are read only.

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <vector>

/** One note-on or note-off taken from a track, alive during one collection. */
struct KeyEstimateEvent
{
    double time = 0.0;
    std::int32_t channel = 1;   // 1..16
    std::int32_t note = 0;      // 0..127
    bool isNoteOn = false;      // false for note-offs and note-ons of velocity 0
};

/** One timed note of the estimate. Note comes before channel here. */
struct KeyEstimateNote
{
    double start = 0.0;
    double duration = 1.0;      // 1 while open; at least 1 once ended
    std::int32_t note = 0;
    std::int32_t channel = 1;
};

/** The open note of one channel and note number. An index, never a pointer:
    the note list grows while notes are open. */
struct PendingNoteSlot
{
    bool pending = false;
    std::int64_t noteIndex = 0;
};

/** Krumhansl-Kessler probe-tone profiles by semitone step above the tonic. */
inline constexpr std::array<double, 12> majorKeyProfile { 6.35, 2.23, 3.48, 2.33, 4.38, 4.09,
                                                          2.52, 5.19, 2.39, 3.66, 2.29, 2.88 };
inline constexpr std::array<double, 12> minorKeyProfile { 6.33, 2.68, 3.52, 5.38, 2.60, 3.53,
                                                          2.54, 4.75, 3.98, 2.69, 3.34, 3.17 };

inline constexpr std::array<int, 7> majorScaleSteps { 0, 2, 4, 5, 7, 9, 11 };
inline constexpr std::array<int, 7> minorScaleSteps { 0, 2, 3, 5, 7, 8, 10 };

/** Most notes one estimate collects over all tracks. */
inline constexpr int keyEstimateNoteCap = 1000;

/** Work budget of one estimate: the track events it looks at, those the drum
    check reads included. It bounds the work on huge files the way a time limit
    would, but a file always stops at the same event, so one file always gives
    one key however the process is scheduled. Two million events take about
    51 ms on a typical machine. */
inline constexpr std::int64_t keyEstimateWorkBudget = 2'000'000;

/** Which notes a collection takes: all of them, or none on MIDI channel 10,
    which are then left out before the note cap counts them. */
enum class KeyNoteChannels
{
    all,
    skipDrumChannel
};

/** Collects the notes of one track into `notes`.

    Looks at note-on and note-off events on channels 1..16 with notes 0..127;
    before every 256th event it checks the work done, `eventsLookedAt` (from
    earlier tracks and checks) plus this track's events so far, and once that
    reaches the budget, sets `budgetSpent` and takes no further event of this
    track. Adds the events it looked at to `eventsLookedAt`. The events taken
    are paired per channel and note; note-ons beyond the cap of 1000 notes
    (counted by `noteCount` over all tracks) are ignored. Notes that never end
    keep duration 1. */
void collectTimedNotes (const juce::MidiMessageSequence& track,
                        std::vector<KeyEstimateNote>& notes,
                        int& noteCount,
                        std::int64_t& eventsLookedAt,
                        bool& budgetSpent,
                        KeyNoteChannels channels = KeyNoteChannels::all);

/** Time order; at equal times note-offs come before note-ons. */
bool keyEventBefore (const KeyEstimateEvent& a, const KeyEstimateEvent& b);

/** Ends the slot's open note at `time` (duration at least 1); a slot that is
    not pending is left alone. */
void closePendingNote (PendingNoteSlot& slot, std::vector<KeyEstimateNote>& notes, double time);

/** Score of one key against a profile (12 weights, bin = pitch class):
    the profile weighted by the key's probe-tone profile, minus 3 x the weight
    outside the key's scale, plus 0.6 when the tonic is the root hint. */
double scoreKeyCandidate (const std::array<double, 12>& profile, int tonic, bool isMajor, int rootHint);

/** The tonic of a major key, or of the major key relative to a minor one. */
int relativeMajorPitchClass (int tonic, bool isMajor);

/** True for notes not on MIDI channel 10. */
bool isNonDrumKeyNote (const KeyEstimateNote& note);
