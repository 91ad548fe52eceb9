#pragma once

// The file table's nineteen columns: ids, header texts, widths and flags,
// the sort columns the table accepts, and the fix-ups applied after a saved
// header layout is restored. Message thread (they act on a header component).

#include <juce_gui_basics/juce_gui_basics.h>

namespace BrowseTableColumns
{
enum Id
{
    play = 1, name = 2, pattern = 3, key = 4, tempo = 5, bars = 6, type = 7, rating = 8, dragHandle = 9,
    similarity = 10, genre = 11, tracks = 12, filePath = 13, created = 14, lastPlayed = 15, comments = 16,
    octave = 17, timeSignature = 18, semitone = 19
};

/** The Rating column of a fresh header: wide enough that five stars read
    as stars, not as dots. */
constexpr int ratingWidth = 88;

/** The width a fresh header gives a column: its own default, widened to
    what its translated title needs beside its filter funnel. */
int defaultWidth (int columnId);

/** Appends the nineteen columns in their default order and sorts by Name ascending. */
void addColumns (juce::TableHeaderComponent& header);

/** Whether the table can be sorted by the column (Sim% only beside a similarity list). */
bool isSortable (int columnId, bool similarityShown);

/** The sort the table uses after a restore: the header's sort column when it
    is sortable, else Name ascending; the header is set to match. */
struct Sort
{
    int columnId = name;
    bool forwards = true;
};
Sort validateSort (juce::TableHeaderComponent& header, bool similarityShown);

/** The drag handle stays visible, 40 px wide and first. */
void keepDragHandleFirst (juce::TableHeaderComponent& header);

/** Sim% is shown only beside a similarity list, next to Name when Name is visible. */
void showSimilarityColumn (juce::TableHeaderComponent& header, bool similarityShown);
} // namespace BrowseTableColumns
