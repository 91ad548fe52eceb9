/*
 * Checks the preview list's painting, inline name editor, row clicks and column dividers on a list
 * of fixed size, by comparing pixels, bounds and callback records. The list is 1016 px wide, so
 * its rows get 1000 px and the columns have known widths in the tests. Painting and header tests
 * use list coordinates, 8 px right of the row coordinates that the row click handlers receive.
 * Edits and ticks leave the list only through two callbacks, which the fixture records.
 */
#include "ui/rename/list/BatchRenamePreviewList.h"

#include <gtest/gtest.h>

namespace batch_rename_preview_list_test
{
using Row = BatchRenamePreviewList::Row;

// One row of each kind these tests need. They address rows by index, so a new row belongs at the
// end: row 3 is the excluded one that refuses editing, row 4 the renamed one with the icon.
std::vector<Row> sampleRows()
{
    return {
        { "Take 0.mid", "Bass_124BPM_Fmin_4bar_001.mid", "", Row::plain, true },
        { "Take 1.mid", "Bass_124BPM_4bar_002.mid", "No key", Row::note, true },
        { "Take 2.mid", "Bass_003.mid", "Name already exists", Row::conflict, true },
        { "Take 3.mid", "Take 3.mid", "Excluded", Row::excluded, false },
        { "Take 4.mid", "Bass_005.mid", "Renamed", Row::renamed, true },
    };
}

// A list whose rows are 1000 px wide: the columns are 24/253/22/511/190,
// moved 8 px right in list coordinates.
struct Fixture
{
    Fixture()
    {
        // 1016 is 1000 for the rows plus 8 px on either side. All fixed x values below depend on
        // it.
        list.setBounds (0, 0, 1016, 400);
        list.setRows (sampleRows());
        list.onRowToggle = [this] (int row) { toggled.push_back (row); };
        list.onNameEdited = [this] (int row, const juce::String& text) { edits.push_back ({ row, text }); };
    }

    // Takes the current and the pressed position apart, because a drag is measured from where the
    // button went down. With left false no button is held at all.
    juce::MouseEvent event (juce::Point<float> at, juce::Point<float> down, bool left = true)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                 left ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &list, &list, juce::Time(),
                                 down, juce::Time(), 1, false);
    }
    // An event without movement: pressed where it is now.
    juce::MouseEvent at (float x, float y) { return event ({ x, y }, { x, y }); }

    BatchRenamePreviewList list;
    std::vector<int> toggled;
    std::vector<std::pair<int, juce::String>> edits;
};

TEST (BatchRenamePreviewList, HeaderAndRowsShareTheColumns)
{
    Fixture f;
    ASSERT_EQ (f.list.getListBox().getVisibleRowWidth(), 1000);
    const auto c = f.list.headerColumns();
    // 8 + 24 + 253 + 22 = 307 is the left edge of the new names; adding their 511 gives 818, where
    // the remarks begin.
    EXPECT_EQ (c.newName, juce::Rectangle<int> (8 + 24 + 253 + 22, 0, 511, 40));
    EXPECT_EQ (c.note, juce::Rectangle<int> (8 + 1000 - 190, 0, 190, 40));

    // Starts fully transparent, so a pixel with alpha 0 proves that nothing was painted there.
    juce::Image image (juce::Image::ARGB, 1016, 400, true);
    {
        juce::Graphics g (image);
        f.list.paintEntireComponent (g, false);
    }
    const int newX = c.newName.getX();
    EXPECT_EQ (image.getPixelAt (newX, 2), juce::Colour (0xff6a4410)) << "the band's edge";
    EXPECT_EQ (image.getPixelAt (newX + 3, 2), juce::Colour (0xff2e2214)) << "the band behind the header";
    EXPECT_EQ (image.getPixelAt (newX + 3, 44 + 3 * 28 + 2), juce::Colour (0xff2e2214)) << "and behind untinted rows";

    // Rows begin at y = 44 and are 28 high, so row 2 starts at 100. The tint is probed at x = 10,
    // away from the band behind the new names.
    auto rowPixel = [&] (int row, int x, int y) { return image.getPixelAt (x, 44 + row * 28 + y); };
    EXPECT_EQ (rowPixel (0, 10, 2).getAlpha(), 0) << "a plain row paints no tint";
    EXPECT_EQ (rowPixel (1, 10, 2), juce::Colour (0xff3a321a));
    EXPECT_EQ (rowPixel (2, 10, 2), juce::Colour (0xff3a1c1c));
    EXPECT_EQ (rowPixel (0, 8 + 7, 14), juce::Colour (0xff3d85c6)) << "a ticked box";
    EXPECT_NE (rowPixel (3, 8 + 9, 10), juce::Colour (0xff3d85c6)) << "an unticked box is only outlined";
    // The renamed row's icon is a filled green circle at the remarks' left.
    EXPECT_EQ (rowPixel (4, 8 + 1000 - 190 + 6 + 7, 14 - 5), juce::Colour (0xff4caf50));
}

TEST (BatchRenamePreviewList, InlineEditReportsOnlyChangedText)
{
    Fixture f;
    f.list.beginEdit (1);
    EXPECT_EQ (f.list.getEditingRow(), 1);
    EXPECT_TRUE (f.list.getEditor().isVisible());
    EXPECT_EQ (f.list.getEditor().getText(), "Bass_124BPM_4bar_002.mid");
    // The editor covers the new name column (24 + 253 + 22 = 299 in the row) and leaves 2 px above
    // and below: row 1 starts at 72, the editor at 74 with a height of 24.
    EXPECT_EQ (f.list.getEditor().getBounds(), juce::Rectangle<int> (8 + 299, 44 + 28 + 2, 511, 24));

    f.list.commitEdit (true);
    EXPECT_TRUE (f.edits.empty()) << "an unchanged text is not reported";
    EXPECT_FALSE (f.list.getEditor().isVisible());

    f.list.beginEdit (1);
    f.list.getEditor().setText ("Fusion No1.mid ");
    f.list.beginEdit (2);   // commits the first edit before opening the second
    ASSERT_EQ (f.edits.size(), 1u);
    EXPECT_EQ (f.edits[0].first, 1);
    EXPECT_EQ (f.edits[0].second, "Fusion No1.mid ") << "passed as typed, space included";
    EXPECT_EQ (f.list.getEditingRow(), 2);

    f.list.getEditor().setText ("Other.mid");
    // Row 2 is open with changed text here, and the count of edits below stays at 1, so the text
    // was dropped.
    f.list.commitEdit (false);   // Escape
    f.list.beginEdit (0);
    f.list.getEditor().setText ("Other.mid");
    f.list.setEditable (false);   // a run starts: dropped, not reported
    EXPECT_EQ (f.edits.size(), 1u);
    EXPECT_EQ (f.list.getEditingRow(), -1);

    f.list.beginEdit (9);
    EXPECT_EQ (f.list.getEditingRow(), -1) << "a row outside the list opens nothing";
}

TEST (BatchRenamePreviewList, ClicksOpenAndTickOnlyTheirColumns)
{
    Fixture f;
    struct Case { int row; float x; bool editable; bool opens; };
    // The x values are row coordinates, where the new names span 299 to 810: 100 is in the old
    // name and 900 in the remarks. Row 3 is refused at a matching x because it is excluded.
    for (const auto& c : { Case { 0, 100, true, false }, Case { 0, 310, false, false }, Case { 0, 400, true, true },
                           Case { 3, 400, true, false }, Case { 0, 900, true, false }, Case { 0, 400, false, false } })
    {
        f.list.setEditable (c.editable);
        f.list.listBoxItemDoubleClicked (c.row, f.at (c.x, 14));
        EXPECT_EQ (f.list.getEditingRow() == c.row, c.opens) << c.row << " at " << c.x;
        f.list.commitEdit (false);
    }

    f.list.setEditable (true);
    // The check box column is the first 24 px, so x = 10 ticks and x = 30 does not. The later
    // click on row 1 hits the box but comes while editing is off, which leaves one entry.
    f.list.listBoxItemClicked (2, f.at (10, 14));
    f.list.listBoxItemClicked (2, f.at (30, 14));
    f.list.setEditable (false);
    f.list.listBoxItemClicked (1, f.at (10, 14));
    EXPECT_EQ (f.toggled, (std::vector<int> { 2 }));
}

TEST (BatchRenamePreviewList, ColumnDividersDragAndReset)
{
    Fixture f;
    // The dividers stand at the left edges of the new names and the remarks, here 307 and 818.
    // They can be grabbed from at least 4 px beside the edge.
    const float newX = 8 + 299, noteX = 8 + 810;
    EXPECT_EQ (f.list.dividerAt ({ (int) newX + 4, 20 }), 1);
    EXPECT_EQ (f.list.dividerAt ({ (int) noteX - 4, 20 }), 2);
    EXPECT_EQ (f.list.dividerAt ({ (int) newX, 40 }), 0) << "only in the header";

    f.list.mouseDown (f.at (newX, 20));
    f.list.mouseDrag (f.event ({ newX - 1000, 20 }, { newX, 20 }));
    EXPECT_EQ (f.list.getOldColumnWidth(), 60) << "never narrower than 60";
    // The room is what the fixed parts leave: 1000 - 24 - 22 - 160 for the new names' minimum =
    // 794.
    f.list.mouseDrag (f.event ({ newX + 2000, 20 }, { newX, 20 }));
    EXPECT_EQ (f.list.getOldColumnWidth(), 794) << "at most the room";
    f.list.mouseUp (f.at (newX + 2000, 20));
    // The drag pushed the divider from 307 to 848, so the double click has to aim at the new
    // place.
    const float movedX = 8 + 24 + 794 + 22;
    f.list.mouseDoubleClick (f.at (movedX, 20));
    EXPECT_EQ (f.list.getOldColumnWidth(), -1) << "back to automatic";

    f.list.mouseDown (f.at (noteX, 20));
    f.list.mouseDrag (f.event ({ noteX + 500, 20 }, { noteX, 20 }));
    EXPECT_EQ (f.list.getNoteColumnWidth(), 60) << "dragging right shrinks the remarks";
    f.list.mouseDrag (f.event ({ noteX - 1000, 20 }, { noteX, 20 }));
    // The current name is back at its automatic 253, so the remarks can grow to 541 at most.
    EXPECT_EQ (f.list.getNoteColumnWidth(), 794 - 253);
    f.list.mouseUp (f.at (noteX - 1000, 20));

    // The column was reset to automatic above, so any width other than -1 below would come from
    // this buttonless drag.
    f.list.mouseDown (f.event ({ newX, 20 }, { newX, 20 }, false));
    f.list.mouseDrag (f.event ({ newX + 50, 20 }, { newX, 20 }, false));
    EXPECT_EQ (f.list.getOldColumnWidth(), -1) << "only the left button drags";
}
} // namespace batch_rename_preview_list_test
