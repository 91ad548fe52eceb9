// The collections list box with its model in a temporary home: pixel
// positions of header drops, the row and chip under the mouse, and the
// highlight that marks the primary (or default) row.

#include "ui/folders/collections/CollectionsListBox.h"
#include "ui/folders/collections/LeftCollapsedRail.h"

#include "support/TestEnvironment.h"

#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace collections_list_box_test
{
// Mouse coordinates are relative to the given component. The default of no modifiers means that no
// button is down, which suits the hover tests; the press test on the rail passes its button
// explicitly.
juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods = {})
{
    return widget_test::mouseAt (c, p.toFloat(), mods);
}

// Holds a real model and a real 200 x 300 box, joined by callbacks that read the fixture's fields.
// A test changes active or folderSelected and the next paint sees it, with no call in between.
// Nothing is put on screen: the tests call the handlers directly and paint rows into images of
// their own.
struct CollectionsListBoxFixture : public ::testing::Test
{
    CollectionsListBoxFixture()
    {
        folder.createDirectory();
        model = std::make_unique<CollectionsListModel> (CorvaneSettings (folder));
        // The spelled-out reference return type matters: without it the lambda would return a copy
        // of active instead of the fixture's own vector.
        model->getActiveCollections = [this]() -> const std::vector<ActiveCollection>& { return active; };
        model->isFolderSelected = [this] { return folderSelected; };
        box = std::make_unique<CollectionsListBox> (*model);
        box->setSize (200, 300);
        box->onHoverRowChanged = [this] (int row) { hovers.push_back (row); };
    }

    /** The alpha of a row's background left of its text. */
    int backgroundAlpha (int row)
    {
        // The image starts fully transparent, so an alpha above 0 can only come from the row's own
        // painting. The last argument of paintListBoxItem is the list's selected flag; it stays
        // false, so the highlight has to come from the model's scope callbacks.
        juce::Image image (juce::Image::ARGB, 200, CollectionsListModel::rowHeight, true);
        juce::Graphics g (image);
        model->paintListBoxItem (row, g, 200, CollectionsListModel::rowHeight, false);
        return image.getPixelAt (4, 5).getAlpha();
    }

    /** The strongest alpha painted in columns x0..x1 of a row. */
    int maxAlpha (int row, int x0, int x1)
    {
        juce::Image image (juce::Image::ARGB, 200, CollectionsListModel::rowHeight, true);
        {
            // This scope ends the Graphics before the pixels are read.
            juce::Graphics g (image);
            model->paintListBoxItem (row, g, 200, CollectionsListModel::rowHeight, false);
        }
        int alpha = 0;
        for (int x = x0; x <= x1; ++x)
            for (int y = 0; y < CollectionsListModel::rowHeight - 1; ++y)   // the separator line is left out
                alpha = juce::jmax (alpha, (int) image.getPixelAt (x, y).getAlpha());
        return alpha;
    }

    // The order of the members counts: folder is built from home, and the box refers to the model,
    // so it is declared later and destroyed first.
    corvane::test::ScopedTestHome home;
    juce::File folder = home.home().getChildFile ("settings");
    std::vector<ActiveCollection> active;
    bool folderSelected = false;
    std::unique_ptr<CollectionsListModel> model;
    std::unique_ptr<CollectionsListBox> box;
    std::vector<int> hovers;
};

TEST_F (CollectionsListBoxFixture, AHeaderDropCountsItsUpperHalfAsBeforeAndItsLowerHalfAsAfter)
{
    // Rows are 21 px below a 1-px outline; the first header is row 4 (y 85..105).
    struct Case { int x, y, position; };
    // Every row has an upper half of 10 px here: y 95 is 10 px into the first header and still
    // gives 0, y 96 gives 1. Row 7 starts at y 148, so 150 is before the last header and 160 after
    // it. Below the rows the answer stays 4. The last case has the same y as a 4, but x 200 is
    // just outside the box and gives 0.
    for (const auto& c : { Case { 10, 86, 0 }, Case { 10, 95, 0 }, Case { 10, 96, 1 }, Case { 10, 105, 1 }, Case { 10, 120, 2 },
                           Case { 10, 150, 3 }, Case { 10, 160, 4 }, Case { 10, 299, 4 }, Case { 10, 0, 0 }, Case { 200, 160, 0 } })
        EXPECT_EQ (box->dropPositionToGroupIndex (c.x, c.y), c.position) << c.x << "," << c.y;

    std::vector<std::pair<juce::String, int>> drops;
    box->onGroupDropped = [&] (const juce::String& text, int position) { drops.emplace_back (text, position); };
    juce::DragAndDropTarget::SourceDetails header (juce::var ("CollGroup:genre"), nullptr, { 10, 86 });
    juce::DragAndDropTarget::SourceDetails other (juce::var ("file:/x.mid"), nullptr, { 10, 86 });
    // The text of the drag decides: a group key is accepted, a file is refused although it comes
    // from the same point.
    EXPECT_TRUE (box->isInterestedInDragSource (header));
    EXPECT_FALSE (box->isInterestedInDragSource (other));

    // Entering sets the insert mark from the drag's position, and dropping clears it to -1 and
    // reports the group once.
    box->itemDragEnter (header);
    EXPECT_EQ (box->getDropInsertIndex(), 0);
    box->itemDropped (header);
    EXPECT_EQ (box->getDropInsertIndex(), -1);
    ASSERT_EQ (drops.size(), 1u);
    EXPECT_EQ (drops[0], std::make_pair (juce::String ("CollGroup:genre"), 0));
}

TEST_F (CollectionsListBoxFixture, TheMouseReportsTheRowAndTheByKeyChipUnderIt)
{
    auto& listener = *box;   // the list's own events reach the same update
    CollectionsListBox::RowHoverListener hover (listener);

    hover.mouseMove (mouseEventAt (*box, { 50, 30 }));    // row 1
    hover.mouseMove (mouseEventAt (*box, { 50, 250 }));   // below the eight rows
    hover.mouseMove (mouseEventAt (*box, { 128, 90 }));   // "maj" on the By Key header
    EXPECT_EQ (model->getChipHover(), CollectionsListModel::HeaderChip::major);
    hover.mouseMove (mouseEventAt (*box, { 162, 90 }));
    EXPECT_EQ (model->getChipHover(), CollectionsListModel::HeaderChip::minor);
    hover.mouseMove (mouseEventAt (*box, { 162, 111 }));  // the same x on By Tempo
    EXPECT_EQ (model->getChipHover(), CollectionsListModel::HeaderChip::none);
    hover.mouseExit (mouseEventAt (*box, { 162, 90 }));

    // Each event reports its row, even when the row is unchanged: the two 4s come from moving
    // between the chips of one header. The exit gives -1 although its position lies on row 4.
    EXPECT_EQ (hovers, (std::vector<int> { 1, -1, 4, 4, 5, -1 }));
    EXPECT_EQ (model->getChipHover(), CollectionsListModel::HeaderChip::none);
}

TEST_F (CollectionsListBoxFixture, TheMouseFindsTheGenreEditorChipOnlyWhileItIsShown)
{
    auto& listener = *box;
    CollectionsListBox::RowHoverListener hover (listener);
    const int genreRow = 6;
    ASSERT_EQ (model->getRow (genreRow)->group, CollectionGroups::genre);
    // The chip's area is relative to its row, while mouse events are relative to the box, so the
    // row's position in the box is added to the chip's centre.
    const auto rowBounds = box->getRowPosition (genreRow, true);
    const auto onChip = rowBounds.getPosition()
                        + CollectionsListModel::genreEditorChipArea (rowBounds.getWidth(), rowBounds.getHeight()).getCentre();

    hover.mouseMove (mouseEventAt (*box, onChip));
    EXPECT_EQ (model->getChipHover(), CollectionsListModel::HeaderChip::none) << "hidden: nothing to find";

    model->setGenreEditorChipShown (true);
    hover.mouseMove (mouseEventAt (*box, onChip));
    EXPECT_EQ (model->getChipHover(), CollectionsListModel::HeaderChip::genreEditor);
    EXPECT_EQ (model->getTooltipForRow (genreRow), "Open Genre Editor");
    hover.mouseMove (mouseEventAt (*box, onChip.translated (0, CollectionsListModel::rowHeight)));   // the row below
    EXPECT_EQ (model->getChipHover(), CollectionsListModel::HeaderChip::none);
    // The move to the row below has already cleared the hover. It is set again here so that the
    // exit has something to clear.
    hover.mouseMove (mouseEventAt (*box, onChip));
    hover.mouseExit (mouseEventAt (*box, onChip));
    EXPECT_EQ (model->getChipHover(), CollectionsListModel::HeaderChip::none);
}

TEST_F (CollectionsListBoxFixture, AllFilesIsHighlightedOnlyWhileNothingNarrowsTheScope)
{
    EXPECT_GT (backgroundAlpha (0), 0);
    EXPECT_EQ (backgroundAlpha (1), 0);

    folderSelected = true;
    EXPECT_EQ (backgroundAlpha (0), 0);

    folderSelected = false;
    // The first entry is the primary collection and the second an added one; they belong to rows 1
    // and 2.
    active = { { ActiveCollection::favorites, {}, 0 }, { ActiveCollection::recent, {}, 0 } };
    EXPECT_EQ (backgroundAlpha (0), 0);
    const int primary = backgroundAlpha (1), added = backgroundAlpha (2);
    EXPECT_GT (primary, 0);
    EXPECT_GT (added, primary);   // an added collection is drawn stronger, with its bar
}
TEST_F (CollectionsListBoxFixture, CountsAreDrawnAtTheRowsEndDimmedWhileAFolderIsSelected)
{
    // "Recent" is short: the last 40 px of the row belong to its count alone.
    const int recentRow = 2, x0 = 150, x1 = 190;
    std::vector<juce::String> asked;
    model->getCount = [&] (const juce::String& key) -> std::optional<int> {
        asked.push_back (key);
        return 12345;
    };
    const int shown = maxAlpha (recentRow, x0, x1);
    EXPECT_GT (shown, 100);
    // Painting one row asks for that row's count alone, and just once.
    EXPECT_EQ (asked, std::vector<juce::String> { "static:recent" });

    folderSelected = true;
    const int dimmed = maxAlpha (recentRow, x0, x1);
    EXPECT_GT (dimmed, 0);
    // Dimmed means under 60 percent of the normal strength: with 200 shown, the limit would be
    // 120.
    EXPECT_LT (dimmed, shown * 6 / 10);

    folderSelected = false;
    model->getCount = [] (const juce::String&) { return std::optional<int>(); };
    EXPECT_GT (maxAlpha (recentRow, 175, x1), 0);   // "..." while unknown

    model->setCountsShown (false);
    // With no folder selected and no active collection the row has no highlight, so hiding the
    // count must leave these columns fully transparent.
    EXPECT_EQ (maxAlpha (recentRow, x0, x1), 0);
}

TEST (LeftCollapsedRail, OnlyALeftPressOpensTheSidebar)
{
    LeftCollapsedRail rail;
    rail.setSize (24, 300);
    int clicks = 0;
    rail.onClick = [&] { ++clicks; };
    // The press itself is what counts: no mouseUp is sent in this test.
    rail.mouseDown (mouseEventAt (rail, { 10, 100 }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (clicks, 0);
    rail.mouseDown (mouseEventAt (rail, { 10, 100 }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (clicks, 1);
    EXPECT_FALSE (rail.getWantsKeyboardFocus());
}
} // namespace collections_list_box_test
