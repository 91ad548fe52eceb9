#pragma once

// The order of a fixed list (a find-similar list) under the table's sort: such
// a list is sorted in memory, as it never passes through the browse
// statement. Pure; any thread.

#include "library/database/CorvaneDatabase.h"

#include <unordered_map>
#include <vector>

namespace FixedListOrder
{
/** Sorts the rows stably by the column: 4 key text (ignoring case), 5 tempo,
    6 bars, 8 rating, 10 the score (a row without one counts as -1), any other
    column the file name (ignoring case). Equal values go by file name
    (ignoring case), then by library id; descending reverses the tie-breaks
    as well. */
void sortRows (std::vector<CorvaneDatabase::BrowseRow>& rows, const std::unordered_map<juce::int64, float>& scores,
               int columnId, bool forwards);
} // namespace FixedListOrder
