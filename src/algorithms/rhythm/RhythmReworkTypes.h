#pragma once

// What a rework (and a family pattern application) receives and returns, the
// status codes of the whole rhythm-transform engine and the note marks that
// tell a preview which note was kept, added, ghosted or belongs to a
// companion.

#include "tools/variations/DrumNoteAnalysis.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <vector>

/** The engine's status codes. 1..4 are refusals (nothing is written);
    5..12 come with the unchanged source, which is still written. */
struct RhythmTransformStatus
{
    enum : int
    {
        ok = 0,
        unsupportedMeter = 1,
        notDrums = 2,
        invalidPattern = 3,
        smpteTimeFormat = 4,
        noFreeSteps = 5,
        noMovableHits = 6,
        noNotesLeft = 7,
        noKickOrSnare = 8,
        nothingToDouble = 9,
        notLoopable = 10,
        nothingToShift = 11,
        tooEvenToWalk = 12
    };
};

/** What a note mark says about its note. */
struct RhythmMarkKind
{
    enum : int
    {
        kept = 0,       // a source note that stays
        added = 1,      // a note the transform placed
        ghost = 2,      // a quiet added note
        companion = 3   // a note of a companion part
    };
};

/** What a preview needs to colour one written note. */
struct RhythmNoteMark
{
    int kind = RhythmMarkKind::kept;
    juce::String label;   // role text for reworks; pattern role id, "ghost", "source" or companion id for patterns
    int timeKey = 0;      // markTimeKey of the note's start
    int note = 0;
    int channel = 10;     // replaced by the output channel when a file is written
};

/** The source as a rework sees it. */
struct RhythmReworkInput
{
    const juce::MidiMessageSequence* sequence = nullptr;   // all tracks merged
    int ticksPerQuarter = 0;                               // 0 or below: not in ticks per quarter note
    int bars = 0;                                          // 0 or below: the analysis computes it
    const DrumGrid* lanes = nullptr;                       // buildDrumGrid of the source
};

/** The outcome of a rework or a pattern application. */
struct RhythmReworkResult
{
    juce::MidiMessageSequence sequence;   // sorted by time, note pairs matched
    std::vector<RhythmNoteMark> marks;    // one per written note
    int kept = 0;
    int added = 0;
    int removed = 0;
    int status = RhythmTransformStatus::ok;
};
