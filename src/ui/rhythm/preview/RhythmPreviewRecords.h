#pragma once

// The records of the Rhythm Transform panel's previews: what the panel asks
// for one row (RowSpec), what one rendered row becomes (RowResult), what one
// preview job posts back to the message thread (PreviewBatch) and one amount
// recompute waiting for the panel's timer (PendingRecompute).
//
// Plain values. A RowSpec carries copies of its catalogue records, so a job
// reads nothing of the panel; a RowResult is moved into its batch and the
// batch into the closure that the message thread runs.
//
// A row is known by its row key: the family id, "|" and the item id
// (rhythmRowKey).

#include "algorithms/rhythm/RhythmFamily.h"
#include "algorithms/rhythm/RhythmRework.h"
#include "algorithms/rhythm/RhythmReworkTypes.h"
#include "analysis/read/NotePattern.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

/** The request for one row, built on the message thread. */
struct RowSpec
{
    juce::String familyId;       // "rework" or the pattern family's id
    juce::String itemId;         // rework id, pattern id, or pattern id + ":companions"
    juce::String familyName;     // "Rework" or the family's name
    RhythmFamily family;         // pattern rows: a copy of the family
    RhythmPattern pattern;       // pattern rows: a copy of the pattern
    RhythmRework rework;         // rework rows: a copy of the rework
    bool isRework = false;
    bool keepGhosts = true;
    bool protectAccents = false;
    bool withCompanions = true;  // the engine adds the family's companion parts
    bool keepSource = false;     // keep the source beat, replace only kick and snare
    int amount = 0;              // the rework's parameter value (0 without one)
    bool companionsRow = false;  // the row's file holds the companion parts only
    bool preview = false;        // a throw-away render of a moving knob
};

/** One rendered row. */
struct RowResult
{
    juce::String familyId, itemId, familyName;   // the RowSpec's
    juce::String outputPath;        // full path of the written file; empty when nothing was written
    juce::String baseName;          // pattern or rework id, + "_companions" for a companions row
    juce::String displayName;       // the pattern's or the rework's name
    juce::String errorText;         // the engine's failure text or status name; empty when written as asked
    int status = RhythmTransformStatus::ok;   // 0..12; 5..12 still write the file
    int keptSteps = 0, addedSteps = 0, removedSteps = 0;
    std::vector<RhythmNoteMark> laneEvents;   // the engine's marks of the written notes
    juce::MidiMessageSequence notes;          // the events written (ticks); empty unless ok
    bool ok = false;                          // the file was written
    NotePattern pattern;                      // notes of the written file; empty unless ok
    std::vector<int> noteMarks;               // per note of `pattern`: RhythmMarkKind, -1 unmarked; empty unless ok
    std::optional<RhythmReworkParam> parameter;   // rework rows with a parameter
    int amount = 0;                 // the amount rendered
    int revision = 0;               // the job's revision (0 for a full batch)
    bool companionsRow = false;
    bool preview = false;
};

/** What one preview job posts back. The panel is not named here: the
    closure that posts the batch holds the panel's weak reference. */
struct PreviewBatch
{
    std::shared_ptr<const std::atomic<bool>> destroyed;   // the panel's destroyed flag
    int generation = 0;         // the panel's job generation at submit time
    int revision = 0;           // 0 for a full batch, else the recompute's sequence
    int channel = 10;           // MIDI channel the drums were written on
    bool sourceOk = false;      // the source could be read
    NotePattern sourcePattern;  // notes of the source; only for revision 0 with sourceOk
    std::vector<RowResult> rows;   // in request order
    bool complete = false;      // every RowSpec was rendered (a stopped job's batch is never posted)
};

/** One amount change of a rework row that waits for the panel's timer. */
struct PendingRecompute
{
    int amount = 0;
    int sequence = 0;           // the recompute counter when queued; the row's pending sequence
    bool preview = true;        // false once a committed value was queued
};

/** familyId + "|" + itemId. */
juce::String rhythmRowKey (const juce::String& familyId, const juce::String& itemId);
