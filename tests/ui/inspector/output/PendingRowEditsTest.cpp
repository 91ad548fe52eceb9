// Edits in flight overlaid on rows that arrive late, and dropped once the
// library settles their write.

#include "ui/inspector/output/PendingRowEdits.h"

#include <gtest/gtest.h>

#include <vector>

namespace pending_row_edits_test
{
struct Row
{
    juce::int64 id = 0;
    int rating = 0;
    juce::String description, classification;
};

TEST (PendingRowEdits, ALatePageShowsTheEditsInFlight)
{
    PendingRowEdits edits;
    edits.ratings.set (1, 4);
    edits.notes.set (2, "new notes");
    edits.types.set (1, "Bass");

    std::vector<Row> page { { 1, 2, "old", "Lead" }, { 2, 1, "old", "Pad" }, { 3, 5, "kept", "Drums" } };
    for (auto& row : page)
        edits.applyTo (row);

    EXPECT_EQ (page[0].rating, 4);
    EXPECT_EQ (page[0].description, "old");
    EXPECT_EQ (page[0].classification, "Bass");
    EXPECT_EQ (page[1].rating, 1);
    EXPECT_EQ (page[1].description, "new notes");
    EXPECT_EQ (page[1].classification, "Pad");
    EXPECT_EQ (page[2].rating, 5);
    EXPECT_EQ (page[2].description, "kept");
}

TEST (PendingRowEdits, ASettledWriteLeavesTheMapUnlessANewerEditWaits)
{
    PendingRowEdits edits;
    for (juce::int64 id = 1; id <= 100; ++id)
    {
        edits.ratings.set (id, 3);
        edits.ratings.settle (id, 3);  // stored or failed: either way it is no longer in flight
    }
    EXPECT_TRUE (edits.ratings.empty());

    // Two edits of one file in flight: the first write's answer must not
    // take the second value off the rows.
    edits.notes.set (7, "first");
    edits.notes.set (7, "second");
    edits.notes.settle (7, "first");
    ASSERT_NE (edits.notes.find (7), nullptr);
    EXPECT_EQ (*edits.notes.find (7), "second");
    edits.notes.settle (7, "second");
    EXPECT_EQ (edits.notes.find (7), nullptr);
    EXPECT_TRUE (edits.empty());

    Row late { 7, 0, "from the database", "" };
    edits.applyTo (late);
    EXPECT_EQ (late.description, "from the database");
}
} // namespace pending_row_edits_test
