/*
 * Checks the text that a dragged grid cell travels as, from building and parsing it to the action
 * its drop leads to. Parsing is lenient and leaves the range check to decideCellDrop, which turns
 * the text, the target cell and the copy modifier into swap, copy or none. The remaining tests
 * tell cell drags from drags that carry a list of paths, and pick out MIDI files by their
 * extension.
 */
#include "ui/midistack/input/CellDragPayloads.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace cell_drag_payloads_test
{
TEST (CellDragPayloads, CellTextIsReadAsAtoiWould)
{
    struct Case
    {
        const char* text;
        int row, column;
    };
    // In these rows only a missing comma or prefix gives -1,-1. Otherwise each number is read by
    // itself, and 99999999999 stops at the largest int instead of wrapping.
    const Case cases[] = {
        { "midistack_cell:2,3", 2, 3 },
        { "midistack_cell:2", -1, -1 },      // no comma
        { "midistack_cell:,1", 0, 1 },       // an empty number reads 0
        { "midistack_cell:x,y", 0, 0 },      // no digits read 0
        { "midistack_cell: 1x,-2", 1, -2 },  // blanks, trailing junk, a sign
        { "midistack_cell:9,2", 9, 2 },      // parsed; the grid check refuses it
        { "midistack_cell:99999999999,0", std::numeric_limits<int>::max(), 0 },
        { "garbage midistack_cell:1,0", 1, 0 }, // the first prefix, wherever it stands
        { "paths", -1, -1 },
    };
    for (const auto& c : cases)
    {
        const auto cell = parseCellDragText (c.text);
        EXPECT_EQ (cell.row, c.row) << c.text;
        EXPECT_EQ (cell.column, c.column) << c.text;
    }
    EXPECT_EQ (parseCellDragText (makeCellDragText (3, 1)), (StackCellRef { 3, 1 }));
}

TEST (CellDragPayloads, DropOfACellSwapsCopiesOrRefusesOutsideTheGrid)
{
    corvane::test::ScopedLogCapture log;
    const StackCellRef target { 1, 1 };

    auto swap = decideCellDrop ("midistack_cell:2,3", target, CopyModifier::notHeld);
    EXPECT_EQ (swap.action, CellDropAction::swap);
    EXPECT_EQ (swap.source, (StackCellRef { 2, 3 }));
    EXPECT_EQ (decideCellDrop ("midistack_cell:2,3", target, CopyModifier::held).action, CellDropAction::copy);
    // Source and target are both (1,1) here, so nothing happens even with the copy modifier held.
    EXPECT_EQ (decideCellDrop ("midistack_cell:1,1", target, CopyModifier::held).action, CellDropAction::none);
    EXPECT_EQ (decideCellDrop ("midistack_cell:2", target, CopyModifier::notHeld).action, CellDropAction::none);
    // Rows run from 0 to 3, so target row 4 is one past the end. It is refused without a log line,
    // as the zero count below confirms.
    EXPECT_EQ (decideCellDrop ("midistack_cell:2,3", { 4, 0 }, CopyModifier::notHeld).action, CellDropAction::none);
    EXPECT_EQ (log.count ("Grid itemDropped at "), 0);

    // Indices past the 4 x 4 model would index out of it: refused, logged once each.
    for (const char* forged : { "midistack_cell:9,2", "midistack_cell:0,4", "midistack_cell:-3,0" })
        EXPECT_EQ (decideCellDrop (forged, target, CopyModifier::held).action, CellDropAction::none) << forged;
    // The logged row and column are the target's, the same for all three drops; the refused source
    // stands in brackets.
    EXPECT_EQ (log.count ("Grid itemDropped at row=1 col=1"), 3);
    EXPECT_TRUE (log.contains ("(9,2)"));
}

TEST (CellDragPayloads, DescriptionsAreRecognisedByKind)
{
    EXPECT_TRUE (isCellDragDescription ("midistack_cell:0,0"));
    // Recognition is stricter than parsing: the prefix must open the text, whereas
    // parseCellDragText also finds it further in.
    EXPECT_FALSE (isCellDragDescription ("xmidistack_cell:0,0"));
    EXPECT_FALSE (isCellDragDescription (juce::var (3)));

    auto withPaths = [] (juce::var paths)
    {
        // juce::var holds a counted reference to the object, so the bare new needs no delete.
        auto* object = new juce::DynamicObject();
        object->setProperty ("paths", paths);
        return juce::var (object);
    };
    EXPECT_TRUE (hasDraggedPaths (withPaths (juce::Array<juce::var> { "/music/a.mid" })));
    EXPECT_FALSE (hasDraggedPaths (withPaths (juce::Array<juce::var>())));
    EXPECT_FALSE (hasDraggedPaths (withPaths ("/music/a.mid")));     // not an array
    EXPECT_FALSE (hasDraggedPaths (juce::var (new juce::DynamicObject())));
    EXPECT_FALSE (hasDraggedPaths ("midistack_cell:0,0"));
    EXPECT_FALSE (isCellDragDescription (withPaths (juce::Array<juce::var> { "/music/a.mid" })));
}

TEST (CellDragPayloads, MidiExtensionIsTheLastNamesOwn)
{
    struct Case
    {
        const char* path;
        bool midi;
    };
    // The extension counts only after the last slash or backslash, in either case of letters: in
    // C:\Loops.mid\Bass it belongs to a folder.
    const Case cases[] = {
        { "C:\\Loops\\Bass.MID", true }, { "C:\\Loops\\Bass.Kar", true }, { "/music/loops/Bass.midi", true },
        { "Bass.mid", true },            { "C:\\Loops.mid\\Bass", false }, { "/music/loops.mid/Bass", false },
        { "C:\\Loops\\Bass", false },    { "Bass.midi.bak", false },      { "/music/Bass.smf", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (hasStackMidiExtension (c.path), c.midi) << c.path;
}
} // namespace cell_drag_payloads_test
