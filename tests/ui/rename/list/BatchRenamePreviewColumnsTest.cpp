#include "ui/rename/list/BatchRenamePreviewColumns.h"

#include <gtest/gtest.h>

namespace batch_rename_preview_columns_test
{
TEST (BatchRenamePreviewColumns, WidthsFromTheStripAndTheUsersChoice)
{
    struct Case { int width, oldWidth, noteWidth; int check, old, arrow, newName, note; };
    const Case cases[] {
        { 1000, -1, -1, 24, 253, 22, 511, 190 },   // automatic
        { 500, -1, -1, 24, 123, 22, 181, 150 },     // remarks at 30 %, under 190
        { 1000, 900, -1, 24, 794, 22, 160, 0 },     // a stored width larger than the room is drawn at the room
        { 1000, 120, 4000, 24, 120, 22, 160, 674 }, // the remarks take what the current name leaves
        { 206, -1, -1, 24, 0, 22, 160, 0 },         // only check box, arrow and new name
        { 30, 50, 50, 24, 0, 6, 0, 0 },             // less than the fixed parts
    };
    for (const auto& c : cases)
    {
        const auto cols = BatchRenamePreviewColumns::compute (c.width, 28, c.oldWidth, c.noteWidth);
        SCOPED_TRACE (juce::String (c.width) + " " + juce::String (c.oldWidth) + " " + juce::String (c.noteWidth));
        EXPECT_EQ (cols.check.getWidth(), c.check);
        EXPECT_EQ (cols.oldName.getWidth(), c.old);
        EXPECT_EQ (cols.arrow.getWidth(), c.arrow);
        EXPECT_EQ (cols.newName.getWidth(), c.newName);
        EXPECT_EQ (cols.note.getWidth(), c.note);
        // Adjacent, left to right, the remarks flush with the right edge.
        EXPECT_EQ (cols.oldName.getX(), cols.check.getRight());
        EXPECT_EQ (cols.arrow.getX(), cols.oldName.getRight());
        EXPECT_EQ (cols.newName.getX(), cols.arrow.getRight());
        EXPECT_EQ (cols.note.getRight(), c.width);
        EXPECT_EQ (cols.newName.getRight(), cols.note.getX());
        EXPECT_EQ (cols.newName.getHeight(), 28);
    }
}
} // namespace batch_rename_preview_columns_test
