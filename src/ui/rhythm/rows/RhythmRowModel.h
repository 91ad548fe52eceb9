#pragma once

// What one row of the Rhythm Transform list shows: a rendered rework or
// style pattern, its picture and marks, its statistics, its file and, for a
// rework with a parameter, the amount. Built on the message thread from one
// rendered result; the row component owns its copy. Plain value.
//
// A row is named by its key: the family id, "|", and the item id (a rework
// id, a pattern id, or a pattern id + ":companions").

#include "algorithms/rhythm/RhythmRework.h"
#include "analysis/read/NotePattern.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

struct RhythmRowModel
{
    juce::String familyId;               // "rework" or a pattern family's id
    juce::String itemId;
    juce::String name;                   // the rework's or pattern's display name
    juce::String familyName;             // "Rework" or the family's name
    NotePattern pattern;                 // notes of the rendered file
    std::vector<int> noteMarks;          // per note: 0 kept, 1 added, 2 ghost, 3 companion
    std::optional<double> keptShare;     // kept / (kept + removed), when known
    int removedSteps = 0;
    int status = 0;                      // engine status; 0 rendered as asked, 5..12 declined
    juce::String previewPath;            // the rendered file
    bool playing = false;
    std::optional<RhythmReworkParam> parameter;   // a rework's amount parameter
    int amount = 0;
    int pendingSequence = 0;             // the last amount recompute asked for this row
    bool resultHasCompanions = false;    // a companions row: its file holds the companion parts too
    juce::String baseName;               // the result's base name ("maqsum", "simplify_companions")
    juce::String sourceName;             // the source file's name without folder and extension

    juce::String rowKey() const { return familyId + "|" + itemId; }
    bool isDeclined() const noexcept { return status != 0; }
};

/** The share of the source's steps a result kept: kept / (kept + removed),
    none when that sum is 0. */
std::optional<double> rhythmKeptShare (int keptSteps, int removedSteps);
