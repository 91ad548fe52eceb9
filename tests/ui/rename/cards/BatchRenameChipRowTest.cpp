/*
 * Drives a row of draggable chips with synthetic mouse events and checks its flow layout,
 * toggling, reordering, hover and disabling. The fixture sizes the row and records both callbacks,
 * so a test can assert what was reported and also that nothing was. Chip widths come from the
 * chips themselves, so most expectations are built from bounds or ideal widths read back at run
 * time. An index is a position in the display order: after a drop or a new visible order the same
 * index can stand for another part.
 */
#include "ui/rename/cards/BatchRenameChipRow.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace batch_rename_chip_row_test
{
using CorvaneRename::InfoPart;
using Parts = std::vector<InfoPart>;
using Boxes = std::vector<juce::Rectangle<int>>;

// Leaves out folder and genre on purpose of the tests below: an order that names those two has no
// chip for them here.
const Parts sixParts { InfoPart::wordStem, InfoPart::keepOldName, InfoPart::type,
                       InfoPart::bpm,      InfoPart::key,         InfoPart::bars };

// A row with its callbacks recorded.
struct Fixture
{
    // At the default width the six chips fit on one line; tests that need wrapping pass 300
    // instead.
    explicit Fixture (const Parts& parts, int width = 1000) : row (parts)
    {
        row.setBounds (0, 0, width, 200);
        // Both lambdas hold the fixture's address, so a Fixture has to stay where it was built;
        // the tests create it as a local.
        row.onChipToggled = [this] (InfoPart part, bool on) { toggles.push_back ({ part, on }); };
        row.onOrderChanged = [this] (const Parts& order) { orders.push_back (order); };
    }

    // Reads the bounds at the time of the call. Copy the result before a gesture if the old place
    // is needed afterwards.
    juce::Rectangle<int> chipBounds (int index) const { return row.getChips()[(size_t) index].toggle->getBounds(); }
    juce::Point<float> centreOf (int index) const { return chipBounds (index).getCentre().toFloat(); }

    // Points are in the row's own coordinates. The one drag step goes to the release point, so the
    // distance between from and to alone decides whether this is a click or a drag.
    void gesture (juce::Point<float> from, juce::Point<float> to)
    {
        widget_test::MouseGesture g { row, from };
        g.press();
        g.dragTo (to);
        g.releaseAt (to);
    }

    BatchRenameChipRow row;
    std::vector<std::pair<InfoPart, bool>> toggles;
    std::vector<Parts> orders;
};

TEST (BatchRenameChipRow, FlowLayoutBreaksLinesOnlyAfterTheFirstBoxOfALine)
{
    struct Case
    {
        const char* what;
        std::vector<int> widths;
        int available;
        Boxes expected;
    };
    // Boxes are 22 high with 6 px between them both ways, so lines start at 0, 28 and 56. The
    // break is decided on the right edge: 47 + 6 + 47 = 100 fits into 100, while 47 + 6 + 48 = 101
    // does not. A box at x = 0 is placed whatever its width, which is why 200 px in a room of 100,
    // or 10 px in none, neither shrinks nor loops.
    const Case cases[] {
        { "none", {}, 100, {} },
        { "exact fit stays on the line", { 47, 47 }, 100, { { 0, 0, 47, 22 }, { 53, 0, 47, 22 } } },
        { "one pixel over breaks", { 47, 48 }, 100, { { 0, 0, 47, 22 }, { 0, 28, 48, 22 } } },
        { "three lines", { 50, 60, 70, 10 }, 130,
          { { 0, 0, 50, 22 }, { 56, 0, 60, 22 }, { 0, 28, 70, 22 }, { 76, 28, 10, 22 } } },
        { "a wide box takes a line of its own, unshrunk", { 30, 200, 30 }, 100,
          { { 0, 0, 30, 22 }, { 0, 28, 200, 22 }, { 0, 56, 30, 22 } } },
        { "no room at all", { 10, 10 }, 0, { { 0, 0, 10, 22 }, { 0, 28, 10, 22 } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (BatchRenameChipRow::flowLayout (c.widths, c.available), c.expected) << c.what;
}

TEST (BatchRenameChipRow, HeightFollowsTheFlowAndIs22WithoutChips)
{
    EXPECT_EQ (BatchRenameChipRow (Parts {}).getHeightForWidth (300), 22);

    BatchRenameChipRow row (sixParts);
    // The sum counts a 6 px gap after the last chip as well, so total - 6 is where that chip
    // really ends. At total - 7 it wraps, giving two lines: 22 + 28 = 50.
    int total = 0;
    for (const auto& chip : row.getChips())
        total += chip.toggle->getIdealWidth() + 6;
    EXPECT_EQ (row.getHeightForWidth (total), 22) << "all six on one line";
    EXPECT_EQ (row.getHeightForWidth (total - 6), 22) << "the last chip ends at the edge";
    EXPECT_EQ (row.getHeightForWidth (total - 7), 50) << "one pixel short: the last chip wraps";
    EXPECT_EQ (row.getHeightForWidth (1), 22 + 5 * 28) << "one chip a line";
}

TEST (BatchRenameChipRow, ChipsAreLaidOutInDisplayOrderWithTheirLabels)
{
    Fixture f (sixParts);
    int x = 0;
    for (int i = 0; i < 6; ++i)
    {
        const auto& toggle = *f.row.getChips()[(size_t) i].toggle;
        EXPECT_EQ (toggle.getLabel(), BatchRenameChipRow::chipLabel (sixParts[(size_t) i]));
        EXPECT_EQ (f.chipBounds (i), juce::Rectangle<int> (x, 0, toggle.getIdealWidth(), 22));
        // Both start as true, so the check passes only if the toggle reports false for its own
        // clicks and for those of its children.
        bool clicks = true, childClicks = true;
        toggle.getInterceptsMouseClicks (clicks, childClicks);
        EXPECT_FALSE (clicks || childClicks) << "the row takes every press";
        EXPECT_FALSE (toggle.getWantsKeyboardFocus()) << "no key can switch a chip behind the row's back";
        x += toggle.getIdealWidth() + 6;
    }
    EXPECT_EQ (BatchRenameChipRow::chipLabel (InfoPart::folder), "Folder");
    EXPECT_TRUE (BatchRenameChipRow::chipLabel ((InfoPart) 8).isEmpty());
}

TEST (BatchRenameChipRow, AShortMoveTogglesAndALongerOneDragsKeepingTheState)
{
    struct Case
    {
        float dx, dy;
        bool click;
    };
    // The distance is rounded: 2.4 px both ways is 3.39 (a click), 2.6 both
    // ways 3.68, which rounds to 4 (a drag).
    const Case cases[] { { 3, 0, true }, { 0, -3, true }, { 2.4f, 2.4f, true }, { 4, 0, false }, { 2.6f, 2.6f, false } };
    // A fresh fixture for each case, because a click leaves the part switched and a drag could
    // leave another order.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dx) + ", " + juce::String (c.dy));
        Fixture f ({ InfoPart::type, InfoPart::bpm, InfoPart::key });
        // Read instead of assumed, so the test does not depend on the state a part starts in.
        const bool before = f.row.isPartEnabled (InfoPart::type);
        // Pressed near the first chip's left end, a short drag lands it where it was.
        const juce::Point<float> from (3.0f, 11.0f);
        f.gesture (from, from + juce::Point<float> (c.dx, c.dy));

        // Click and drag must both clear the press, or the next mouse move would still belong to
        // this chip.
        EXPECT_EQ (f.row.getPressedIndex(), -1);
        EXPECT_FALSE (f.row.isDragging());
        if (c.click)
        {
            EXPECT_EQ (f.toggles, (std::vector<std::pair<InfoPart, bool>> { { InfoPart::type, ! before } }));
            EXPECT_EQ (f.row.isPartEnabled (InfoPart::type), ! before);
            EXPECT_TRUE (f.orders.empty());
        }
        else
        {
            EXPECT_TRUE (f.toggles.empty());
            EXPECT_EQ (f.row.isPartEnabled (InfoPart::type), before);
            ASSERT_EQ (f.orders.size(), 1u) << "a drag ends with the order, even an unchanged one";
            EXPECT_EQ (f.orders[0], (Parts { InfoPart::type, InfoPart::bpm, InfoPart::key }));
        }
    }
}

TEST (BatchRenameChipRow, DropPastTheLastChipPutsItLastAndAboveTheFirstLineFirst)
{
    // 300 px wide: the six chips flow into several lines.
    Fixture f (sixParts, 300);
    // The rest of the test needs more than one line; this stops it early if the labels ever become
    // narrow enough to share one.
    ASSERT_GT (f.row.getHeightForWidth (300), 22);

    const auto last = f.chipBounds (5);
    // The release is at the right edge on the last line, past the centre of the chips there, so
    // the first chip goes behind all the others.
    f.gesture (f.centreOf (0), { 299.0f, (float) last.getCentreY() });
    ASSERT_EQ (f.orders.size(), 1u);
    EXPECT_EQ (f.orders[0], (Parts { InfoPart::keepOldName, InfoPart::type, InfoPart::bpm, InfoPart::key, InfoPart::bars,
                                     InfoPart::wordStem }));
    EXPECT_EQ (f.row.getDisplayOrder(), f.orders[0]);

    // Index 1 is "type" by now, since the first drop moved the word stem from the front to the
    // end. At y = -10 the pointer is above the first line, so its x of 150 has no say and the chip
    // goes to the front.
    f.gesture (f.centreOf (1), { 150.0f, -10.0f });
    ASSERT_EQ (f.orders.size(), 2u);
    EXPECT_EQ (f.orders[1], (Parts { InfoPart::type, InfoPart::keepOldName, InfoPart::bpm, InfoPart::key, InfoPart::bars,
                                     InfoPart::wordStem }));

    // Far below every line counts as past the end too.
    f.gesture (f.centreOf (0), { 5.0f, 190.0f });
    // The pointer was at x = 5, at the left end, so it is y = 190 that sent the chip to the end.
    EXPECT_EQ (f.row.getDisplayOrder().back(), InfoPart::type);
    EXPECT_TRUE (f.toggles.empty());

    // After the drop every chip is back in the flow.
    std::vector<int> widths;
    // The widths have to be collected after the drops, in the new display order, because the flow
    // depends on the sequence of the boxes.
    for (const auto& chip : f.row.getChips())
        widths.push_back (chip.toggle->getIdealWidth());
    const auto boxes = BatchRenameChipRow::flowLayout (widths, 300);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (f.chipBounds (i), boxes[(size_t) i]) << i;
}

TEST (BatchRenameChipRow, DropIndexCountsLinesAboveAndCentresLeftOfThePointer)
{
    Fixture f (sixParts, 300);
    // Found from the layout, since how many chips share a line depends on the label widths. A chip
    // at x = 0 is the first of its line.
    std::vector<int> lineStarts;   // chip indices that begin a line
    for (int i = 0; i < 6; ++i)
        if (f.chipBounds (i).getX() == 0)
            lineStarts.push_back (i);
    // The cases below read lineStarts[1], which exists only with a second line.
    ASSERT_GE (lineStarts.size(), 2u);

    const auto first = f.chipBounds (0);
    const auto second = f.chipBounds (1);
    ASSERT_EQ (second.getY(), 0) << "two chips share the first line";
    // Integer division, so an odd width rounds down: 41 gives 20. The cases at centre and centre +
    // 1 rely on this same rounding.
    const int centre = first.getX() + first.getWidth() / 2;
    const int secondLineY = f.chipBounds (lineStarts[1]).getY();

    struct Case
    {
        juce::Point<int> at;
        int expected;
    };
    // The index is the number of chips in lines wholly above the pointer plus those on its own
    // line whose centre is left of it. A line's band reaches 3 px beyond it both ways: the first
    // covers y = -3 to 24, and the second, whose chips start at 28, takes over at 25. The bands
    // thus share the 6 px gap without a hole.
    const Case cases[] {
        { { centre, 10 }, 0 },                       // on the centre: not past it
        { { centre + 1, 10 }, 1 },
        { { 0, -4 }, 0 },                            // above the first band
        { { 299, -3 }, lineStarts[1] },              // the first band starts 3 px above the line
        { { 299, 24 }, lineStarts[1] },              // and ends 3 px below it
        { { 0, 24 }, 0 },                            // its last row: the line is not yet above
        { { 0, 25 }, lineStarts[1] },                // the line is above from its bottom + 3 on
        { { 0, secondLineY + 10 }, lineStarts[1] },
        { { 299, 199 }, 6 },
    };
    // Asked without a drag in progress, so all six chips count and the highest answer is 6. During
    // a drag the dragged chip is left out of the count.
    for (const auto& c : cases)
        EXPECT_EQ (f.row.dropIndexAt (c.at), c.expected) << c.at.toString();
}

TEST (BatchRenameChipRow, DraggedChipFollowsTheMouseAndTheOthersLeaveAGap)
{
    Fixture f ({ InfoPart::type, InfoPart::bpm, InfoPart::key });
    // Copied before the press, as the drag moves the chips these bounds were read from.
    const auto typeBox = f.chipBounds (0), bpmBox = f.chipBounds (1);
    widget_test::MouseGesture g { f.row, f.centreOf (0) };
    g.press();
    // The move is far beyond the click distance, so this one step starts the drag and also shifts
    // the chip by the same 10 and 40 px.
    g.dragTo (f.centreOf (0) + juce::Point<float> (10.0f, 40.0f));
    EXPECT_TRUE (f.row.isDragging());
    EXPECT_EQ (f.chipBounds (0), typeBox.translated (10, 40)) << "grabbed where it was pressed";

    // Past the centre "bpm" has among the others (it leads them), the gap
    // opens after it.
    const juce::Point<float> pastBpm ((float) (bpmBox.getWidth() / 2 + 2), (float) bpmBox.getCentreY());
    // With "type" lifted out, "bpm" would start at x = 0 and have its centre at half its width.
    // Two pixels more puts the pointer past it, so one chip lies before the drop.
    g.dragTo (pastBpm);
    EXPECT_EQ (f.row.getDropIndex(), 1);
    EXPECT_EQ (f.chipBounds (1).getX(), 0) << "bpm moved into the first place";
    // The gap is as wide as the dragged chip. The indices still follow the old order here; they
    // change only with the release.
    EXPECT_EQ (f.chipBounds (2).getX(), bpmBox.getWidth() + 6 + typeBox.getWidth() + 6) << "key after the gap";
    g.releaseAt (pastBpm);
    EXPECT_EQ (f.row.getDisplayOrder(), (Parts { InfoPart::bpm, InfoPart::type, InfoPart::key }));
    // Index 1 is now "type", resting where the gap was.
    EXPECT_EQ (f.chipBounds (1).getX(), bpmBox.getWidth() + 6);
}

TEST (BatchRenameChipRow, VisibleOrderSortsTheChipsSilently)
{
    Fixture f (sixParts);
    // Sets a hover first, so that its reset further down can be seen.
    f.row.mouseMove (widget_test::mouseAt (f.row, f.centreOf (2)));
    ASSERT_EQ (f.row.getHoverIndex(), 2);

    // Folder and genre have no chip in this row and are passed over.
    f.row.setVisibleOrder ({ InfoPart::folder, InfoPart::bars, InfoPart::genre, InfoPart::key, InfoPart::bpm,
                             InfoPart::type, InfoPart::keepOldName, InfoPart::wordStem });
    EXPECT_EQ (f.row.getDisplayOrder(), (Parts { InfoPart::bars, InfoPart::key, InfoPart::bpm, InfoPart::type,
                                                 InfoPart::keepOldName, InfoPart::wordStem }));
    EXPECT_EQ (f.chipBounds (0).getX(), 0) << "laid out again";
    EXPECT_EQ (f.chipBounds (1).getX(), f.chipBounds (0).getRight() + 6);
    // Index 2 was "type" and is "bpm" after the sorting, so a kept hover would light up the wrong
    // chip.
    EXPECT_EQ (f.row.getHoverIndex(), -1);

    // Parts the order lacks go last, in the sequence they had.
    f.row.setVisibleOrder ({ InfoPart::type });
    EXPECT_EQ (f.row.getDisplayOrder(), (Parts { InfoPart::type, InfoPart::bars, InfoPart::key, InfoPart::bpm,
                                                 InfoPart::keepOldName, InfoPart::wordStem }));
    // Setting the order from outside must not come back through the callbacks as if the user had
    // dragged.
    EXPECT_TRUE (f.toggles.empty());
    EXPECT_TRUE (f.orders.empty());
}

TEST (BatchRenameChipRow, AttachedComponentSitsBesideItsChipAndMovesWithIt)
{
    Fixture f ({ InfoPart::wordStem, InfoPart::type });
    // Declared after the fixture, so it is destroyed first; a juce::Component takes itself out of
    // its parent when it is destroyed.
    juce::Component field;
    f.row.attachToWordStemChip (field);
    EXPECT_EQ (field.getParentComponent(), &f.row);
    EXPECT_TRUE (field.isVisible());

    const int stemWidth = f.chipBounds (0).getWidth();
    // The field starts 2 px after the chip and is 130 wide. The next chip therefore leaves 132 px
    // for it and then the usual gap of 6.
    EXPECT_EQ (field.getBounds(), juce::Rectangle<int> (stemWidth + 2, 0, 130, 22));
    EXPECT_EQ (f.chipBounds (1).getX(), stemWidth + 132 + 6);
    EXPECT_EQ (f.row.chipAt ({ stemWidth + 20, 10 }), -1) << "the field is no part of the chip";

    widget_test::MouseGesture g { f.row, f.centreOf (0) };
    g.press();
    g.dragTo (f.centreOf (0) + juce::Point<float> (0.0f, 50.0f));
    EXPECT_EQ (field.getBounds(), juce::Rectangle<int> (stemWidth + 2, 50, 130, 22));
    // The field is dropped along with its chip: released at the far right of the first line, the
    // word stem becomes chip 1.
    g.releaseAt ({ 999.0f, 11.0f });
    EXPECT_EQ (f.row.getDisplayOrder(), (Parts { InfoPart::type, InfoPart::wordStem }));
    EXPECT_EQ (field.getX(), f.chipBounds (1).getRight() + 2);
}

TEST (BatchRenameChipRow, HoverIsPaintedOverTheChipOnlyWhileEnabled)
{
    // Declared before the fixture, so it outlives the row it holds. Disabling this parent instead
    // of the row shows that the row reacts to an inherited state too.
    juce::Component parent;
    Fixture f ({ InfoPart::type, InfoPart::bpm });
    parent.setBounds (0, 0, 1000, 200);
    parent.addAndMakeVisible (f.row);

    // Renders the row with its children on black and returns the brightness of one pixel in the
    // chip, 4 px in from its left edge.
    const auto probe = [&f] (int index) {
        const auto b = f.chipBounds (index);
        const auto image = widget_test::render (1000, 60, [&f] (juce::Graphics& g) { f.row.paintEntireComponent (g, false); },
                                                juce::Colours::black);
        return image.getPixelAt (b.getX() + 4, b.getCentreY()).getBrightness();   // inside, clear of the label
    };
    const float plain = probe (0);
    f.row.mouseMove (widget_test::mouseAt (f.row, f.centreOf (0)));
    EXPECT_EQ (f.row.getHoverIndex(), 0);
    EXPECT_GT (probe (0), plain + 0.03f) << "a faint white wash";
    // Chip 1 is compared with the unhovered chip 0, which works because both parts start out
    // looking the same.
    EXPECT_NEAR (probe (1), plain, 0.001f);

    parent.setEnabled (false);
    // The hover goes at the moment of disabling, without waiting for another mouse event.
    EXPECT_EQ (f.row.getHoverIndex(), -1);
    f.row.mouseMove (widget_test::mouseAt (f.row, f.centreOf (1)));
    EXPECT_EQ (f.row.getHoverIndex(), -1);
    // Called directly, since these two events at one point would be a plain click on an enabled
    // row.
    f.row.mouseDown (widget_test::mouseAt (f.row, f.centreOf (1)));
    f.row.mouseUp (widget_test::mouseAt (f.row, f.centreOf (1)));
    EXPECT_TRUE (f.toggles.empty()) << "a disabled row ignores presses";
}

TEST (BatchRenameChipRow, DisablingTheRowMidDragPutsTheChipBack)
{
    juce::Component parent;
    Fixture f ({ InfoPart::type, InfoPart::bpm });
    parent.setBounds (0, 0, 1000, 200);
    parent.addAndMakeVisible (f.row);
    const auto home = f.chipBounds (0);
    widget_test::MouseGesture g { f.row, f.centreOf (0) };
    g.press();
    g.dragTo (f.centreOf (0) + juce::Point<float> (200.0f, 60.0f));
    ASSERT_TRUE (f.row.isDragging());

    parent.setEnabled (false);
    EXPECT_FALSE (f.row.isDragging());
    EXPECT_EQ (f.chipBounds (0), home);
    // The button comes up after the drag was dropped. The chip is home again, so this is the very
    // point of the press, yet it must count neither as a click nor as a drop.
    g.releaseAt (f.centreOf (0));
    EXPECT_TRUE (f.orders.empty());
    EXPECT_TRUE (f.toggles.empty());
}
} // namespace batch_rename_chip_row_test
