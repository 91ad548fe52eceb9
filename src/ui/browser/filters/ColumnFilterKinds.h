#pragma once

// The eight column filters named one by one: the codes by which the chips
// bar reports a filter, the words a chip shows for it, the inactive default a
// removed chip leaves behind and the header columns that carry an active
// filter's mark. Pure functions; message thread for the translated words.

#include "library/database/rules/BrowseColumnFilters.h"

#include <set>

/** The chips' fixed display order, not the order of the table's columns. */
namespace ColumnFilterKind
{
enum : int
{
    key = 0,
    tempo = 1,
    duration = 2,
    genre = 3,
    type = 4,
    rating = 5,
    timeSignature = 6,
    tracks = 7,
    count = 8
};
} // namespace ColumnFilterKind

namespace ColumnFilterKinds
{
/** Whether that member of the filters would narrow the list. */
bool isActive (const BrowseColumnFilters& filters, int kind);

/** The chip's words for an active member ("C, F# (maj)", ">= 9 tracks",
    "2.5-8 bars", "Unrated, 5 stars", "Bass, Drums"). */
juce::String describe (const BrowseColumnFilters& filters, int kind);

/** Sets that one member back to its inactive default; other codes change nothing. */
void reset (BrowseColumnFilters& filters, int kind);

/** The file-table column ids (Key 4, Tempo 5, Bars 6, Type 7, Rating 8,
    Genre 11, Tracks 12, Time Sig 18) whose filter is active. */
std::set<int> filteredColumnIds (const BrowseColumnFilters& filters);
} // namespace ColumnFilterKinds
