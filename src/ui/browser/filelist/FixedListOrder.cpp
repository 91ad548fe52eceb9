/*
 * Builds one three-way comparison, with the chosen column first and the tie-breaks after it, and
 * turns its sign into the strict ordering that the stable sort asks for.
 */
#include "ui/browser/filelist/FixedListOrder.h"

#include "ui/browser/listarea/BrowseTableColumns.h"

#include <algorithm>

namespace
{
template <typename T>
int compareValues (const T& a, const T& b)
{
    // Needs only operator<: 3 against 5 gives -1, 5 against 3 gives 1, equal values give 0.
    return a < b ? -1 : (b < a ? 1 : 0);
}

// An unscored row ranks below a score of 0, so it comes first ascending and last descending.
float scoreOf (const std::unordered_map<juce::int64, float>& scores, juce::int64 id)
{
    const auto found = scores.find (id);
    return found != scores.end() ? found->second : -1.0f;
}
} // namespace

void FixedListOrder::sortRows (std::vector<CorvaneDatabase::BrowseRow>& rows,
                               const std::unordered_map<juce::int64, float>& scores, int columnId, bool forwards)
{
    using Row = CorvaneDatabase::BrowseRow;
    const auto compare = [&] (const Row& a, const Row& b) {
        int c = 0;
        switch (columnId)
        {
            case BrowseTableColumns::key: c = a.key.compareIgnoreCase (b.key); break;
            case BrowseTableColumns::tempo: c = compareValues (a.tempo, b.tempo); break;
            case BrowseTableColumns::bars: c = compareValues (a.duration, b.duration); break;
            case BrowseTableColumns::rating: c = compareValues (a.rating, b.rating); break;
            case BrowseTableColumns::similarity: c = compareValues (scoreOf (scores, a.id), scoreOf (scores, b.id)); break;
            default: break;
        }
        if (c == 0)
            c = a.fileName.compareIgnoreCase (b.fileName);
        if (c == 0)
            c = compareValues (a.id, b.id);
        // Tests the sign instead of negating the result: c == 0 must give false in both
        // directions, or the predicate would not be a strict ordering.
        return forwards ? c < 0 : c > 0;
    };
    std::stable_sort (rows.begin(), rows.end(), compare);
}
