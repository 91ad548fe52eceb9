#pragma once

// The drum-map table's rules that need no component: its column ids, how
// rows sort, which rows the "Hide unused notes" view shows, what a note cell
// reads, the colour of a row's status dot, the name a row's sound takes when
// its note changes and the mapping's summary beside the thumbnails. Pure
// functions.

#include "analysis/drums/DrumMapProcessor.h"

#include <juce_core/juce_core.h>

#include <set>
#include <vector>

namespace DrumMapColumns
{
constexpr int status = 6;
constexpr int sourceNote = 1;
constexpr int sourceName = 2;
constexpr int targetPlay = 3;
constexpr int targetNote = 4;
constexpr int targetName = 5;
constexpr int sequencer = 7;
constexpr int drag = 9;
constexpr int remove = 10;
constexpr int comment = 11;
} // namespace DrumMapColumns

/** The status dot colours. */
namespace DrumMapStatusColours
{
constexpr juce::uint32 unmapped = 0xffff0000;
constexpr juce::uint32 sharedTarget = 0xffffff00;
constexpr juce::uint32 valid = 0xff008000;
} // namespace DrumMapStatusColours

/** Whether rows can be sorted by the column (source and target note and
    name, comment); under any other column they keep their order. */
bool isSortableDrumMapColumn (int columnId) noexcept;

/** Sorts stably by the column: notes by number, texts ignoring case;
    backwards reverses the comparison, not the order of equal rows. */
void sortDrumMapRows (std::vector<DrumMapRow>& rows, int columnId, bool forwards);

/** Indices of the rows whose source note the inspected file plays, in order. */
std::vector<int> usedRowIndices (const std::vector<DrumMapRow>& rows, const std::set<int>& usedSourceNotes);

/** "36 C1" for a note, "-" outside 0..127. */
juce::String drumMapNoteCellText (int note);

/** Red for an unmapped row, yellow when another row of the whole mapping
    has the same target, else green. */
juce::uint32 drumMapStatusColour (const std::vector<DrumMapRow>& rows, size_t index);

/** The summary of the whole mapping: its text, colour and tooltip. */
struct DrumMapSummary
{
    juce::String text;
    juce::uint32 colour = 0;
    juce::String tooltip;
};

namespace DrumMapSummaryColours
{
constexpr juce::uint32 valid = 0xff4caf50;
constexpr juce::uint32 errors = 0xffe04040;
constexpr juce::uint32 empty = 0xff8a8a8a;
} // namespace DrumMapSummaryColours

/** "n errors" in red while rows have invalid source notes; else "Empty" in
    grey while no row maps a note to a target (no rows at all included),
    since such a mapping changes nothing; else "Valid" in green. */
DrumMapSummary drumMapSummary (const std::vector<DrumMapRow>& rows);

/** The row's name for its note on one side, trimmed; empty when the name is
    blank or "-", which names no sound. */
juce::String drumMapRowSoundName (const DrumMapRow& row, bool sourceSide);

/** The name row `editedRow` takes on one side when its note there becomes
    `note`: what the first other row calls that note on that side (the kit's
    own word for the sound), else the General MIDI drum name, empty outside
    35..81 and for an unmapped target (-1). */
juce::String drumMapNameForNewNote (const std::vector<DrumMapRow>& rows, size_t editedRow, bool sourceSide, int note);

/** The name row `editedRow` has on one side once its note there becomes
    `note`. A name the user typed stays. A name that only named the old
    note's sound, the old note's General MIDI drum name (in any case) or
    none at all (blank or "-"), follows the note: drumMapNameForNewNote. */
juce::String drumMapNameAfterNoteChange (const std::vector<DrumMapRow>& rows, size_t editedRow, bool sourceSide, int note);
