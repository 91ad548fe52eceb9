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
    int octaveOffset = 0, semitoneOffset = 0;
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

TEST (PendingRowEdits, AShiftBurstSettlesWithItsLastAnswerAndRemembersAFailure)
{
    using Column = PendingShifts::Column;
    PendingRowEdits edits;
    edits.shifts.sent (5, Column::octave, 2, 1);
    edits.shifts.sent (5, Column::octave, 3, 2);   // what the rows showed before the first write stays
    edits.shifts.sent (5, Column::semitone, -4, 0);

    Row late { 5, 0, {}, {}, 0, 0 };
    edits.applyTo (late);
    EXPECT_EQ (late.octaveOffset, 3) << "the value sent last";
    EXPECT_EQ (late.semitoneOffset, -4);

    // Writes finish in any order; the first answer settles nothing.
    EXPECT_FALSE (edits.shifts.answered (5, Column::octave, false).has_value());
    const auto settled = edits.shifts.answered (5, Column::octave, true);
    ASSERT_TRUE (settled.has_value());
    EXPECT_TRUE (settled->anyFailed);
    EXPECT_EQ (settled->shownBefore, 1);
    EXPECT_EQ (edits.shifts.find (5, Column::octave), nullptr);
    ASSERT_NE (edits.shifts.find (5, Column::semitone), nullptr) << "the other column is still out";

    const auto semitone = edits.shifts.answered (5, Column::semitone, true);
    ASSERT_TRUE (semitone.has_value());
    EXPECT_FALSE (semitone->anyFailed);
    EXPECT_TRUE (edits.empty());
    EXPECT_FALSE (edits.shifts.answered (5, Column::semitone, true).has_value()) << "an answer nobody waits for";
}
} // namespace pending_row_edits_test
