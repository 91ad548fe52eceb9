#pragma once

// The note-list edits of the drum mutation: bar starts from the time
// signatures, role masks per bar and the thinning rules. Pure functions over
// a NoteList; notes are matched to drum lanes by note number alone.

#include "analysis/read/NoteList.h"
#include "tools/variations/DrumNoteAnalysis.h"

#include <cstdint>
#include <vector>

/** Role bits of the bar masks: kick 1, backbeat 2, timekeeper 4, ornament 8. */
int roleBitOfPitch (const DrumGrid& lanes, int note);

/** The tick of every bar start below `endTick` (at most 4096); a metre change
    inside a bar starts a new bar there. Empty when a length is not positive. */
std::vector<std::int32_t> computeBarStarts (std::vector<TimeSignaturePoint> timeSignatures, int ticksPerQuarter,
                                            std::int32_t endTick);

/** The bar whose start is the last at or before `tick`; 0 when none. */
int barIndexOfTick (const std::vector<std::int32_t>& barStarts, std::int32_t tick);

/** Roles added bar by bar: the first bar the kick alone, the last all four. */
std::vector<int> makeRoleMasks (int barCount);
std::vector<int> makeReversedRoleMasks (int barCount);

/** Drops the notes whose role bit is not in their bar's mask, sparing those
    within ticksPerQuarter / 8 after a bar line or before the next one. True
    when a note was dropped. */
bool applyRoleMasks (NoteList& list, const DrumGrid& lanes, int ticksPerQuarter, const std::vector<int>& masks,
                     const std::vector<std::int32_t>& barStarts);

/** Thins alternate bars (not the last, and none much busier than the median)
    to the kick and backbeat notes, sparing the bar-edge windows. True when
    bars were chosen, also when nothing was dropped. */
bool thinAlternateBars (NoteList& list, const std::vector<int>& kickLane, const std::vector<int>& backbeatLane,
                        int ticksPerQuarter);

/** Keeps only the notes of the kick and backbeat lanes. */
void keepSkeletonLanes (NoteList& list, const DrumGrid& lanes);

/** Drops every note whose number is in `pitches`. */
void dropNotesOfPitches (NoteList& list, const std::vector<int>& pitches);
