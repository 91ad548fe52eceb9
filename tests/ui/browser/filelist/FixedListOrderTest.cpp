#include "ui/browser/filelist/FixedListOrder.h"

#include "ui/browser/listarea/BrowseTableColumns.h"

#include <gtest/gtest.h>

namespace fixed_list_order_test
{
using Row = CorvaneDatabase::BrowseRow;
namespace Column = BrowseTableColumns;

Row row (juce::int64 id, const char* name, const char* key, int tempo)
{
    Row r;
    r.id = id;
    r.fileName = name;
    r.key = key;
    r.tempo = tempo;
    return r;
}

std::vector<juce::int64> orderOf (std::vector<Row> rows, const std::unordered_map<juce::int64, float>& scores, int column,
                                  bool forwards)
{
    FixedListOrder::sortRows (rows, scores, column, forwards);
    std::vector<juce::int64> ids;
    for (const auto& r : rows)
        ids.push_back (r.id);
    return ids;
}
} // namespace fixed_list_order_test

using namespace fixed_list_order_test;

TEST (FixedListOrder, SortsByTheColumnThenByNameThenById)
{
    // 1 is the source (score 1.0); 5 has no score; 3 and 4 share a name.
    const std::vector<Row> rows = { row (4, "beta.mid", "a min", 120), row (1, "Source.mid", "C maj", 90),
                                    row (3, "Beta.mid", "A min", 120), row (5, "alpha.mid", "", 100),
                                    row (2, "gamma.mid", "B maj", 0) };
    const std::unordered_map<juce::int64, float> scores = { { 1, 1.0f }, { 2, 0.5f }, { 3, 0.5f }, { 4, 0.25f } };

    struct Case
    {
        int column;
        bool forwards;
        std::vector<juce::int64> expected;
    };
    const Case cases[] = {
        { Column::similarity, false, { 1, 2, 3, 4, 5 } },   // the 0.5 tie by name, reversed: gamma before Beta
        { Column::similarity, true, { 5, 4, 3, 2, 1 } },    // no score counts as -1
        { Column::name, true, { 5, 3, 4, 2, 1 } },           // "Beta" and "beta" by id
        { Column::name, false, { 1, 2, 4, 3, 5 } },          // descending reverses the id tie-break too
        { Column::key, true, { 5, 3, 4, 2, 1 } },            // "a min" equals "A min" ignoring case
        { Column::tempo, true, { 2, 1, 5, 3, 4 } },
        { Column::genre, true, { 5, 3, 4, 2, 1 } },          // other columns sort by name
    };
    for (const auto& c : cases)
        EXPECT_EQ (orderOf (rows, scores, c.column, c.forwards), c.expected)
            << "column " << c.column << (c.forwards ? " ascending" : " descending");
}
