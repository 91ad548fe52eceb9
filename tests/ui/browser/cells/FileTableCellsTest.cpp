/*
 * Drives the cells that FileTableModel hands out for its columns and checks what they show and
 * report. A test fills a ListModel with rows, routes the model's callbacks into a log of strings,
 * asks for a cell through refreshComponentForCell, then calls its mouse, editor or paint functions
 * directly. Results are read back as log entries in their exact order, as shown texts, or as
 * pixels painted on black. The log has to be connected before a cell is made, and the model and
 * log have to outlive the cell, because a notes cell can still report while it is being destroyed.
 */
#include "ui/browser/cells/DragHandleCell.h"
#include "ui/browser/cells/NotesCell.h"
#include "ui/browser/cells/OctaveCellComponent.h"
#include "ui/browser/cells/PlayCell.h"
#include "ui/browser/cells/SemitoneCellComponent.h"
#include "ui/browser/cells/TypeCell.h"

#include "library/database/rules/FileTypeTable.h"
#include "ui/browser/listarea/BrowseTableColumns.h"
#include "ui/browser/filelist/FileTableRows.h"
#include "ui/widgets/WidgetTestSupport.h"
#include "foundation/userdata/MidiStackModel.h"
#include "ui/browser/filelist/FileTableModel.h"

#include <gtest/gtest.h>

#include <memory>

namespace file_table_cells_test
{
using Model = FileTableModel;
using Row = Model::Row;
namespace Column = BrowseTableColumns;

// The id also shapes the file path: row 31 gets /music/file31.mid, which a test below compares
// literally.
Row makeRow (juce::int64 id) { return corvane::test::makeTableRow (id); }

/** A model showing the rows as an explicit list. */
struct ListModel
{
    Model model;
    // The recorded lambdas hold a reference to this vector, so a ListModel must not move once
    // recordCallbacks has run. Cells are declared after it in the tests and are therefore
    // destroyed while it still exists.
    std::vector<juce::String> calls;

    explicit ListModel (std::vector<Row> rows)
    {
        model.loadedRows = std::move (rows);
        // The total matches the loaded rows at first. A test that raises it afterwards gets rows
        // that count as part of the table but have no data, such as row 550 of 600 with one row
        // loaded.
        model.totalRows = (juce::int64) model.loadedRows.size();
    }

    /** The model's cell for the column, as the table would get it the first time. */
    template <typename Cell>
    std::unique_ptr<Cell> makeCell (int row, int columnId)
    {
        // Passing null as the existing component makes the model create a new one, which then
        // belongs to the caller.
        auto* component = model.refreshComponentForCell (row, columnId, false, nullptr);
        auto* cell = dynamic_cast<Cell*> (component);
        EXPECT_NE (cell, nullptr) << "column " << columnId;
        // A component of the wrong class has no owner once the cast fails, so it is deleted here
        // and the caller receives an empty pointer.
        if (cell == nullptr)
            delete component;
        return std::unique_ptr<Cell> (cell);
    }
};

juce::String describeMods (juce::ModifierKeys mods)
{
    // The leading space lets the result be appended as it is: "play 7" becomes "play 7 shift".
    return mods.isShiftDown() ? " shift" : "";
}

/** Routes every callback a cell copies into one log. */
void recordCallbacks (ListModel& m)
{
    auto& calls = m.calls;
    // The modifiers are dropped from this entry, while the up flag is kept so that the log tells
    // press from release.
    m.model.onCellSelectGesture = [&calls] (int row, juce::ModifierKeys, bool up) {
        calls.push_back ("select " + juce::String (row) + (up ? " up" : " down"));
    };
    m.model.onPlayClicked = [&calls] (juce::int64 id, juce::ModifierKeys mods) {
        calls.push_back ("play " + juce::String (id) + describeMods (mods));
    };
    m.model.onRowContextMenu = [&calls] (int row, juce::Point<int>) { calls.push_back ("menu " + juce::String (row)); };
    m.model.onTypeEditPressed = [&calls] (int row, juce::Rectangle<int> bounds) {
        // Rectangle::toString writes x, y, width and height separated by spaces, so a cell at (40,
        // 100) of 68 by 28 on row 0 logs "type edit 0 40 100 68 28".
        calls.push_back ("type edit " + juce::String (row) + " " + bounds.toString());
    };
    m.model.onTypeEditReleased = [&calls] { calls.push_back ("type edit released"); };
    m.model.onDragHandleDragged = [&calls] (int row, const juce::String& path, juce::int64 id) {
        calls.push_back ("drag " + juce::String (row) + " " + path + " " + juce::String (id));
    };
    m.model.onNotesChanged = [&calls] (juce::int64 id, const juce::String& text) {
        calls.push_back ("notes " + juce::String (id) + " " + text);
    };
    m.model.onOctaveChanged = [&calls] (juce::int64 id, int octave) {
        calls.push_back ("octave " + juce::String (id) + " " + juce::String (octave));
    };
    m.model.onSemitoneChanged = [&calls] (juce::int64 id, int semitones) {
        calls.push_back ("semitone " + juce::String (id) + " " + juce::String (semitones));
    };
    m.model.onFileSelected = [&calls] (juce::int64 id) { calls.push_back ("selected " + juce::String (id)); };
}

const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys shiftLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
const juce::ModifierKeys shiftRight (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::shiftModifier);

/** A press at `down` and a release at `up`, with the buttons held in both
    events as JUCE reports them. */
void clickCell (juce::Component& cell, juce::ModifierKeys mods, juce::Point<float> down = { 10, 10 },
                juce::Point<float> up = { 10, 10 })
{
    cell.mouseDown (widget_test::mouseAt (cell, down, down, mods));
    // The third argument is where the press happened. The release event thus keeps the press
    // position even when the pointer has moved elsewhere.
    cell.mouseUp (widget_test::mouseAt (cell, up, down, mods));
}

juce::Image paintOnBlack (juce::Component& cell)
{
    // Calling paint directly leaves out child components and needs no window, but the cell must
    // have its size by now. The opaque black backdrop makes translucent colours predictable.
    return widget_test::render (cell.getWidth(), cell.getHeight(), [&cell] (juce::Graphics& g) { cell.paint (g); },
                                juce::Colours::black);
}

bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    // Each colour channel may differ by the tolerance to absorb rounding in blends; alpha is not
    // compared. With the default of 3, a red of 252 matches 255 and 251 does not.
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

juce::Colour over (juce::Colour base, juce::Colour top)
{
    return base.overlaidWith (top);
}

//==============================================================================
// The model hands out the cells.

TEST (FileTableCells, EachComponentColumnGetsItsCellAndAReusedCellTakesTheNewRow)
{
    // Two rows with different ids show whether a reused cell really switched rows or kept its old
    // values.
    ListModel m ({ makeRow (21), makeRow (22) });
    auto* play = m.model.refreshComponentForCell (0, Column::play, false, nullptr);
    ASSERT_NE (dynamic_cast<Model::PlayCell*> (play), nullptr);
    EXPECT_EQ (m.model.refreshComponentForCell (1, Column::play, false, play), play) << "same class: reused";
    EXPECT_EQ (dynamic_cast<Model::PlayCell*> (play)->fileId, 22);

    // A component of another column's class is replaced and deleted.
    juce::Component::SafePointer<juce::Component> old (play);
    auto* octave = m.model.refreshComponentForCell (1, Column::octave, false, play);
    // A SafePointer turns null when its component is deleted, so this proves that the model
    // removed the play cell itself. The raw play pointer must not be used from here on.
    EXPECT_EQ (old, nullptr);
    ASSERT_NE (dynamic_cast<Model::OctaveCellComponent*> (octave), nullptr);
    auto* semitone = m.model.refreshComponentForCell (1, Column::semitone, false, octave);
    EXPECT_NE (dynamic_cast<Model::SemitoneCellComponent*> (semitone), nullptr) << "an octave cell is no semitone cell";

    // Pairs a column id with whether the model supplies a component for it. For a column without
    // one it must return null and still delete the component it was given.
    const std::pair<int, bool> columns[] = {
        { Column::type, true },    { Column::dragHandle, true }, { Column::comments, true }, { Column::name, false },
        { Column::pattern, false }, { Column::rating, false },    { 0, false },              { 42, false },
    };
    for (const auto& [column, hasComponent] : columns)
    {
        juce::Component::SafePointer<juce::Component> previous (semitone);
        auto* result = m.model.refreshComponentForCell (0, column, false, semitone);
        EXPECT_EQ (result != nullptr, hasComponent) << "column " << column;
        EXPECT_EQ (previous, nullptr) << "column " << column << ": the semitone cell went";
        // The next round needs a component to hand in. After a column with a cell that is the cell
        // just returned, so the drag handle replaces the type cell and the notes cell replaces the
        // drag handle; after a null result a new semitone cell is used.
        semitone = result != nullptr ? result : new Model::SemitoneCellComponent();
    }
    // The last column returns null, so the component left over is one created in the loop and
    // nobody else owns it.
    delete semitone;
}

TEST (FileTableCells, CellsTakeTheRowsValuesAndAnUnavailableRowGivesIdZero)
{
    auto row = makeRow (31);
    // Types are stored as keys separated by semicolons; the cell turns them into capitalised
    // labels joined by a comma and a space.
    row.classification = "bass;drums";
    // Both offsets lie outside what the cells show. Octaves stop at -4 and +4, semitones at -11
    // and +11, so 7 reads "+4" and -15 reads "-11".
    row.octaveOffset = 7;
    row.semitoneOffset = -15;
    ListModel m ({ row });
    m.model.totalRows = 2000; // rows past the list are in pages that never came

    const auto type = m.makeCell<Model::TypeCell> (0, Column::type);
    EXPECT_EQ (type->getShownText(), "Bass, Drums");
    const auto drag = m.makeCell<Model::DragHandleCell> (0, Column::dragHandle);
    EXPECT_EQ (drag->filePath, "/music/file31.mid");
    const auto octave = m.makeCell<Model::OctaveCellComponent> (0, Column::octave);
    EXPECT_EQ (octave->getShownText(), "+4") << "clamped";
    const auto semitone = m.makeCell<Model::SemitoneCellComponent> (0, Column::semitone);
    EXPECT_EQ (semitone->getShownText(), "-11") << "clamped";

    const auto missingPlay = m.makeCell<Model::PlayCell> (1500, Column::play);
    EXPECT_EQ (missingPlay->fileId, 0);
    // The row index is kept although there is no file behind it; only the id falls back to 0.
    EXPECT_EQ (missingPlay->rowIndex, 1500);
    const auto missingType = m.makeCell<Model::TypeCell> (1500, Column::type);
    EXPECT_EQ (missingType->getShownText(), "");
    const auto missingDrag = m.makeCell<Model::DragHandleCell> (1500, Column::dragHandle);
    EXPECT_EQ (missingDrag->filePath, "");
    const auto missingOctave = m.makeCell<Model::OctaveCellComponent> (1500, Column::octave);
    EXPECT_EQ (missingOctave->fileId, 0);
    EXPECT_EQ (missingOctave->getShownText(), "0");
}

//==============================================================================
// Play.

TEST (FileTableCells, PlayDiscFollowsThePlaybackStateWithoutARefresh)
{
    ListModel m ({ makeRow (7) });
    auto cell = m.makeCell<Model::PlayCell> (0, Column::play);
    // The sample points hold for this size only: the 18 px disc is centred at x (30 - 18) / 2 = 6
    // and y (28 - 18) / 2 = 5.
    cell->setSize (30, 28);
    // Disc (6, 5, 18, 18); triangle (12, 10) (12, 18) (18, 14); pause bars at x 11.5 and 16.1.
    const juce::Point<int> discOnly (9, 14), triangle (14, 14), leftBar (12, 14), betweenBars (15, 14);
    // At y 14 the triangle spans x 12 to 18. The point (9, 14) therefore sees the bare disc, while
    // (15, 14) is inside the triangle when idle but in the gap between the bars when playing,
    // which tells the two icons apart.
    const juce::Colour black (0xff000000), orange (0xffff8c00);

    auto image = paintOnBlack (*cell);
    EXPECT_EQ (image.getPixelAt (discOnly.x, discOnly.y).getARGB(), 0xff141414u);
    EXPECT_EQ (image.getPixelAt (triangle.x, triangle.y).getARGB(), 0xff8a8a8au) << "grey play triangle";
    EXPECT_EQ (image.getPixelAt (2, 14), black) << "outside the disc";

    m.model.playingFileId = 7; // after the refresh: the cell asks the model
    image = paintOnBlack (*cell);
    // Orange at alpha 36 over black comes to roughly (36, 20, 0), a faint tint and not the idle
    // disc's grey.
    const auto tinted = over (black, orange.withAlpha ((juce::uint8) 36));
    EXPECT_TRUE (near (image.getPixelAt (discOnly.x, discOnly.y), tinted));
    EXPECT_TRUE (near (image.getPixelAt (leftBar.x, leftBar.y), orange)) << "pause bar";
    EXPECT_TRUE (near (image.getPixelAt (betweenBars.x, betweenBars.y), tinted)) << "no triangle between the bars";

    // The drums preview paints in the drums type's accent.
    const auto* drums = findFileType ("drums");
    ASSERT_NE (drums, nullptr);
    bool drumsPreview = true;
    // The lambda reads the flag by reference, so setting it to false further down ends the preview
    // without making another cell.
    m.model.isDrumsPreviewActive = [&drumsPreview] { return drumsPreview; };
    cell = m.makeCell<Model::PlayCell> (0, Column::play);
    // The replacement cell starts without a size, so it needs the same one again for the sample
    // points to fit.
    cell->setSize (30, 28);
    image = paintOnBlack (*cell);
    EXPECT_TRUE (near (image.getPixelAt (leftBar.x, leftBar.y), juce::Colour (drums->accent)))
        << image.getPixelAt (leftBar.x, leftBar.y).toDisplayString (true);

    // Pending: a pulsing ring, and the triangle in the ring's colour.
    drumsPreview = false;
    // An id of -1 matches no row, so the file stops playing and is merely pending.
    m.model.playingFileId = -1;
    m.model.pendingFileId = 7;
    const auto triangleAt = [&] (float phase) {
        m.model.pulsePhase = phase;
        return paintOnBlack (*cell).getPixelAt (triangle.x, triangle.y);
    };
    // At phase 0 the triangle has alpha 153, at phase 0.5 only 64. Over the tinted disc, whose red
    // is about 36, that gives a red near 153 + 36 * 0.4 = 167 at the brightest and near 64 + 27 =
    // 91 at the faintest.
    const auto brightest = triangleAt (0.0f), faintest = triangleAt (0.5f);
    EXPECT_TRUE (near (brightest, over (tinted, orange.withAlpha ((juce::uint8) 153)))) << brightest.toDisplayString (true);
    EXPECT_TRUE (near (faintest, over (tinted, orange.withAlpha ((juce::uint8) 64)))) << faintest.toDisplayString (true);
    const auto ring = paintOnBlack (*cell).getPixelAt (5, 14); // the ring's left edge, just outside the disc
    // The phase is still 0.5 from the last call, so the ring is sampled at its faintest. The
    // bounds are loose because the pixel lies on a soft edge: it must be clearly lit and more red
    // than blue.
    EXPECT_GT (ring.getRed(), 20);
    EXPECT_GT (ring.getRed(), ring.getBlue());
    m.model.pendingFileId = -1;
    EXPECT_EQ (paintOnBlack (*cell).getPixelAt (5, 14), black) << "no ring";

    // Where nothing would be heard the idle disc is red and says why.
    EXPECT_EQ (cell->getTooltip(), juce::String());
    // One text serves as both switch and tooltip. While it is not empty the idle triangle is red,
    // and clearing it brings the grey back, again without refreshing the cell.
    m.model.playUnavailableText = "No sound here";
    EXPECT_EQ (paintOnBlack (*cell).getPixelAt (triangle.x, triangle.y).getARGB(), 0xffe04040u) << "red play triangle";
    EXPECT_EQ (cell->getTooltip(), "No sound here");
    m.model.playUnavailableText = {};
    EXPECT_EQ (paintOnBlack (*cell).getPixelAt (triangle.x, triangle.y).getARGB(), 0xff8a8a8au);
}

TEST (FileTableCells, PlayCellForwardsPressAndRelease)
{
    struct Case
    {
        juce::ModifierKeys mods;
        std::vector<juce::String> calls;
    };
    // The order of the entries is part of what is checked. A plain left click reports the release
    // to the selection before it plays, and a right click opens the menu between the two selection
    // calls. With shift held neither button touches the selection.
    const Case cases[] = {
        { left, { "select 0 down", "select 0 up", "play 7" } },
        { shiftLeft, { "play 7 shift" } }, // the drums preview leaves the selection alone
        { right, { "select 0 down", "menu 0", "select 0 up" } },
        { shiftRight, { "menu 0" } },
    };
    for (const auto& c : cases)
    {
        // A model per case starts with an empty log and a cell that was never pressed.
        ListModel m ({ makeRow (7) });
        recordCallbacks (m);
        auto cell = m.makeCell<Model::PlayCell> (0, Column::play);
        cell->setSize (30, 28);
        clickCell (*cell, c.mods);
        EXPECT_EQ (m.calls, c.calls) << describeMods (c.mods) << (c.mods.isRightButtonDown() ? " right" : "");
        EXPECT_FALSE (cell->isPressed());
    }

    // Released far outside the button, and on a row that is not loaded.
    ListModel m ({ makeRow (7) });
    // Makes row 550 part of the table while only row 0 has data.
    m.model.totalRows = 600;
    recordCallbacks (m);
    auto cell = m.makeCell<Model::PlayCell> (0, Column::play);
    clickCell (*cell, shiftLeft, { 10, 10 }, { 400, -50 });
    auto missing = m.makeCell<Model::PlayCell> (550, Column::play);
    clickCell (*missing, shiftLeft);
    // The release position does not matter for playing, so letting go at (400, -50) still counts.
    // A row without data reports id 0 instead of staying silent, so whoever handles onPlayClicked
    // has to expect that id.
    EXPECT_EQ (m.calls, (std::vector<juce::String> { "play 7 shift", "play 0 shift" }));
}

//==============================================================================
// Type.

TEST (FileTableCells, ShiftOnATypeCellAsksToEditTypesWithoutSelecting)
{
    struct Case
    {
        juce::ModifierKeys mods;
        std::vector<juce::String> calls;
    };
    // Shift changes only the left button here. Shift with the right button acts like a plain right
    // click and does report the selection, unlike on the play cell.
    const Case cases[] = {
        { shiftLeft, { "type edit 0 40 100 68 28", "type edit released" } },
        { left, { "select 0 down", "select 0 up" } },
        { right, { "select 0 down", "menu 0", "select 0 up" } },
        { shiftRight, { "select 0 down", "menu 0", "select 0 up" } },
    };
    for (const auto& c : cases)
    {
        ListModel m ({ makeRow (3) });
        recordCallbacks (m);
        juce::Component parent;
        // With the parent at (0, 0) and not on the desktop, the cell's position is the same
        // whether measured in the parent or on the screen, so the log shows the numbers set below.
        parent.setBounds (0, 0, 300, 200);
        auto cell = m.makeCell<Model::TypeCell> (0, Column::type);
        // The parent does not take ownership. The cell is declared later, is destroyed first and
        // removes itself from the parent. It stays invisible, which makes no difference to events
        // delivered by direct calls.
        parent.addChildComponent (*cell);
        cell->setBounds (40, 100, 68, 28);
        clickCell (*cell, c.mods);
        EXPECT_EQ (m.calls, c.calls) << describeMods (c.mods) << (c.mods.isRightButtonDown() ? " right" : "");
    }
}

/** The right edge of the painted text, so texts compare by width without
    depending on the font's pixels. */
int inkRight (const juce::Image& image)
{
    // Stays -1 when the image is entirely black, so a cell that draws nothing compares below one
    // with text.
    int rightmost = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != juce::Colours::black)
                rightmost = std::max (rightmost, x);
    return rightmost;
}

TEST (FileTableCells, TypeCellShowsTheTypesTheModelHoldsNow)
{
    auto row = makeRow (3);
    row.classification = "pad";
    ListModel m ({ row });
    auto cell = m.makeCell<Model::TypeCell> (0, Column::type);
    cell->setSize (300, 28);
    const int single = inkRight (paintOnBlack (*cell));
    EXPECT_GE (single, 6) << "the text starts at the 6 px margin";

    // Changes the types of file 3 in the model only. No refresh follows, so a wider text can only
    // come from the cell asking the model while it paints.
    m.model.applyFileTypes ({ { 3, "pad;bass;melody" } });
    const int three = inkRight (paintOnBlack (*cell));
    EXPECT_GT (three, single) << "the new types show without a refresh";

    m.model.loadedRows.clear(); // the row went: the text of the last refresh
    // The cell kept "Pad" from its refresh. The three types went into the model's row and
    // disappeared with it, so the fallback is the older text and not the last one painted.
    EXPECT_EQ (cell->getShownText(), "Pad");
    EXPECT_EQ (inkRight (paintOnBlack (*cell)), single);
}

//==============================================================================
// Drag handle.

TEST (FileTableCells, ADragStartsPastFivePixelsOncePerPress)
{
    juce::TemporaryFile midi (".mid");
    // The handle drags existing files only, so the path has to point to a real one. The temporary
    // file is deleted when the test ends.
    ASSERT_TRUE (midi.getFile().replaceWithText ("MThd"));
    auto row = makeRow (12);
    row.filePath = midi.getFile().getFullPathName();
    // The dragged row is the second one, so its index 1 and its id 12 cannot be mistaken for each
    // other in the log.
    ListModel m ({ makeRow (11), row });
    recordCallbacks (m);
    auto cell = m.makeCell<Model::DragHandleCell> (1, Column::dragHandle);
    cell->setSize (40, 28);
    const juce::Point<float> down (20, 14);
    const auto dragTo = [&] (float dx, float dy) {
        // Each offset counts from the press point, not from the previous drag event.
        cell->mouseDrag (widget_test::mouseAt (*cell, down + juce::Point<float> (dx, dy), down, left));
    };
    const auto expected = "drag 1 " + row.filePath + " 12";

    cell->mouseDown (widget_test::mouseAt (*cell, down, down, left));
    EXPECT_TRUE (cell->isPressed());
    // The limit is a straight-line distance that must be exceeded. The offset (3, 4) measures sqrt
    // (9 + 16) = 5 and does not start, although its steps add up to 7; (6, 0) is the first one
    // past the limit.
    dragTo (5, 0);
    dragTo (0, -5);
    dragTo (3, 4); // 5 px exactly
    EXPECT_TRUE (m.calls.empty()) << "5 px does not start";
    dragTo (6, 0);
    EXPECT_EQ (m.calls, std::vector<juce::String> { expected });
    EXPECT_TRUE (cell->hasDragStarted());
    // Starting the drag ends the pressed state at once, before the button is released. The
    // separate started flag then blocks further starts until the next press.
    EXPECT_FALSE (cell->isPressed());
    dragTo (20, 0);
    EXPECT_EQ (m.calls.size(), 1u) << "once per press";

    cell->mouseUp (widget_test::mouseAt (*cell, down, down, left));
    cell->mouseDown (widget_test::mouseAt (*cell, down, down, left));
    dragTo (0, 6);
    EXPECT_EQ (m.calls.size(), 2u) << "a new press starts again";
}

TEST (FileTableCells, ADragHandleWithoutAnExistingFileNeverStarts)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // Four ways to have no draggable file: no path, an absolute path with nothing there, a folder
    // that does exist, and a path that is not absolute.
    const juce::String paths[] = { "", "/music/gone.mid", folder.getFullPathName(), "relative/file.mid" };
    for (const auto& path : paths)
    {
        auto row = makeRow (5);
        row.filePath = path;
        ListModel m ({ row });
        recordCallbacks (m);
        auto cell = m.makeCell<Model::DragHandleCell> (0, Column::dragHandle);
        widget_test::MouseGesture gesture { *cell, { 20, 14 } };
        gesture.press();
        // This moves 40 px, far past the starting distance, so the path alone keeps the drag from
        // starting.
        gesture.dragTo ({ 60, 14 });
        EXPECT_TRUE (m.calls.empty()) << "\"" << path << "\"";
    }
}

TEST (FileTableCells, DragHandleDots)
{
    // The dots need no row, so the cell is made on its own without a model.
    Model::DragHandleCell cell;
    cell.setSize (40, 28);
    // Dots of 5 px from (14, 4.5), 7 px apart: centres near (16, 7) and (23, 21).
    const auto dotColours = [&cell] {
        // The first two samples hit dots and the last two hit gaps. Columns cover x 14 to 19 and
        // 21 to 26, which leaves x 20 empty; the first two rows cover y 4.5 to 9.5 and 11.5 to
        // 16.5, which leaves y 10 empty.
        const auto image = paintOnBlack (cell);
        return std::vector<juce::uint32> { image.getPixelAt (16, 7).getARGB(), image.getPixelAt (23, 21).getARGB(),
                                           image.getPixelAt (20, 7).getARGB(), image.getPixelAt (16, 10).getARGB() };
    };
    EXPECT_EQ (dotColours(), (std::vector<juce::uint32> { 0xff8a8a8a, 0xff8a8a8a, 0xff000000, 0xff000000 }));

    const auto me = widget_test::mouseAt (cell, { 20, 14 }, { 20, 14 }, left);
    cell.mouseEnter (me);
    // Light grey under orange at alpha 0x99, or 0.6, gives about (237, 183, 84).
    const auto hover = juce::Colour (0xffd3d3d3).overlaidWith (juce::Colour (0x99ffa500));
    EXPECT_TRUE (near (juce::Colour (dotColours()[0]), hover, 1));
    // The pointer never left, so the cell is hovered and pressed at once, and the pressed colour
    // must win.
    cell.mouseDown (me);
    EXPECT_EQ (dotColours()[1], 0xffff8c00u) << "pressed";
}

//==============================================================================
// Notes.

TEST (FileTableCells, NotesAreCutTo500CharactersAndLongOnesShowAsTooltip)
{
    ListModel m ({ makeRow (5) });
    recordCallbacks (m);
    auto cell = m.makeCell<Model::NotesCell> (0, Column::comments);

    // Characters are code points: the cut keeps "é" whole and drops the rest.
    const auto longNotes = juce::String::repeatedString ("a", 499) + juce::String::fromUTF8 ("\xc3\xa9\xf0\x9f\x98\x80")
                           + juce::String::repeatedString ("b", 99);
    // The text has 499 + 1 + 1 + 99 = 600 characters, with "é" as number 500 and so the last one
    // kept. Counting bytes would cut that character in half.
    cell->setNotes (longNotes);
    EXPECT_EQ (cell->getEditor().getText(), longNotes.substring (0, 500));
    EXPECT_EQ (cell->getCommittedNotes().getLastCharacter(), (juce::juce_wchar) 0xe9);
    // The committed text is the shortened one, equal to what the editor holds. Were only the
    // editor shortened, this commit would see a difference and report an edit that nobody made.
    cell->commit();
    EXPECT_TRUE (m.calls.empty()) << "notes from the library are not reported back";

    cell->getEditor().setText ("x", juce::dontSendNotification);
    cell->getEditor().moveCaretToEnd();
    // Inserting at the caret is the way typed text enters the field, so this tests the limit on
    // input and not the cut in setNotes: 1 + 600 characters end at 500.
    cell->getEditor().insertTextAtCaret (juce::String::repeatedString ("y", 600));
    EXPECT_EQ (cell->getEditor().getText().length(), 500) << "the field refuses more";

    for (const int length : { 30, 31 })
    {
        cell->setNotes (juce::String::repeatedString ("n", length));
        // The tooltip depends on length alone: 30 characters have none, 31 do.
        EXPECT_EQ (cell->getTooltip().isNotEmpty(), length > 30) << length;
    }
}

TEST (FileTableCells, NotesAreCommittedOnReturnOnAnotherFileOnSelectionAndOnClose)
{
    auto first = makeRow (5), second = makeRow (6);
    second.description = "kept";
    ListModel m ({ first, second });
    recordCallbacks (m);
    auto cell = m.makeCell<Model::NotesCell> (0, Column::comments);
    auto& editor = cell->getEditor();

    // The text is set without a change notification, so a commit has to find the edit by comparing
    // the editor with the last committed text.
    editor.setText ("typed", juce::dontSendNotification);
    const auto pressReturn = [&editor] {
        editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        corvane::test::deliverPendingMessages(); // the field reports Return through a message
    };
    pressReturn();
    EXPECT_EQ (m.calls, std::vector<juce::String> { "notes 5 typed" });
    pressReturn();
    EXPECT_EQ (m.calls.size(), 1u) << "an unchanged text is not reported again";

    // The table reuses the cell for another file: the edit goes to the first.
    editor.setText ("more", juce::dontSendNotification);
    // The cell's class suits the column, so the model returns the same object and the unique_ptr
    // remains its owner. The pending edit must be reported under id 5 before the cell takes over
    // id 6 and its text.
    EXPECT_EQ (m.model.refreshComponentForCell (1, Column::comments, false, cell.get()), cell.get());
    EXPECT_EQ (m.calls.back(), "notes 5 more");
    EXPECT_EQ (editor.getText(), "kept");
    // Titles count rows from 1, so index 1 is announced as row 2.
    EXPECT_EQ (editor.getTitle(), "Notes, row 2");

    // A press makes it the model's notes cell; a selection change commits it first.
    cell->mouseDown (widget_test::mouseAt (*cell, { 1, 1 }, { 1, 1 }, left));
    EXPECT_EQ (m.model.activeNotesCell.getComponent(), cell.get());
    editor.setText ("kept, edited", juce::dontSendNotification);
    m.calls.clear();
    // Selecting row 0 reports file 5, but the edit belongs to file 6 and has to be logged first.
    m.model.selectedRowsChanged (0);
    EXPECT_EQ (m.calls, (std::vector<juce::String> { "notes 6 kept, edited", "selected 5" }));

    // Closing the table deletes the cell with an edit in progress.
    editor.setText ("last words", juce::dontSendNotification);
    m.calls.clear();
    // The destructor commits what is still in the editor, so the callback and its log must still
    // exist at this point.
    cell.reset();
    EXPECT_EQ (m.calls, std::vector<juce::String> { "notes 6 last words" });
    EXPECT_EQ (m.model.activeNotesCell.getComponent(), nullptr);
    // With no active notes cell left, a selection change simply reports the selected file.
    m.model.selectedRowsChanged (1);
    EXPECT_EQ (m.calls.back(), "selected 6");
}

TEST (FileTableCells, ArrivingNotesReportTypingFirstAndAnUnavailableRowReportsNothing)
{
    ListModel m ({ makeRow (5) });
    m.model.totalRows = 600;
    recordCallbacks (m);
    auto cell = m.makeCell<Model::NotesCell> (0, Column::comments);
    cell->getEditor().setText ("typing", juce::dontSendNotification);
    // Text from outside replaces what the user was typing. The typed words are reported for file 5
    // first, otherwise they would be lost without a trace.
    cell->setNotes ("from elsewhere");
    EXPECT_EQ (m.calls, std::vector<juce::String> { "notes 5 typing" });
    EXPECT_EQ (cell->getEditor().getText(), "from elsewhere");

    auto missing = m.makeCell<Model::NotesCell> (550, Column::comments);
    missing->getEditor().setText ("lost", juce::dontSendNotification);
    // Without a file there is nothing to save the notes to, so the commit is dropped, whereas a
    // play cell in the same state still reports id 0.
    missing->commit();
    EXPECT_EQ (m.calls.size(), 1u);

    // A cell that outlives its model reports nothing.
    std::vector<juce::String> orphanCalls;
    // The model lives on the heap so that it can be destroyed before the cell. The separate log is
    // declared ahead of both and outlives them.
    auto orphanModel = std::make_unique<Model>();
    orphanModel->loadedRows = { makeRow (8) };
    orphanModel->totalRows = 1;
    orphanModel->onNotesChanged = [&orphanCalls] (juce::int64 id, const juce::String&) {
        orphanCalls.push_back ("notes " + juce::String (id));
    };
    std::unique_ptr<juce::Component> orphan (orphanModel->refreshComponentForCell (0, Column::comments, false, nullptr));
    auto* orphanCell = dynamic_cast<Model::NotesCell*> (orphan.get());
    ASSERT_NE (orphanCell, nullptr);
    orphanCell->getEditor().setText ("orphan", juce::dontSendNotification);
    orphanModel.reset();
    // The edit is pending and the model is gone, so the commit has to notice this and return
    // without calling anything.
    orphanCell->commit();
    EXPECT_TRUE (orphanCalls.empty());
}

TEST (FileTableCells, TypingStaysWhenAPageBringsTheSameFileAgain)
{
    auto row = makeRow (5);
    row.description = "stored";
    ListModel m ({ row });
    recordCallbacks (m);
    auto cell = m.makeCell<Model::NotesCell> (0, Column::comments);
    auto& editor = cell->getEditor();
    editor.moveCaretToEnd();
    // Appends at the caret as typing would, leaving the editor different from the committed
    // "stored".
    editor.insertTextAtCaret (" and more");

    // The file's page arrives; the table refreshes the cells it shows.
    m.model.loadedRows.clear();
    m.model.storePage (0, { row });
    // The row has the same id and the same stored notes as before, so the refresh must leave the
    // editor alone. A different id would commit the edit and load new text, as the tests above
    // show.
    EXPECT_EQ (m.model.refreshComponentForCell (0, Column::comments, false, cell.get()), cell.get());
    EXPECT_EQ (editor.getText(), "stored and more");
    EXPECT_TRUE (m.calls.empty()) << "nothing is committed while typing";

    cell->commit();
    EXPECT_EQ (m.calls, std::vector<juce::String> { "notes 5 stored and more" });
}

//==============================================================================
// Octave and semitone.

TEST (FileTableCells, ShiftLabelsAndStepperLimits)
{
    struct Case
    {
        int value;
        const char* octave;
        const char* semitone;
    };
    // Positive values get a plus sign and zero gets none. The value 11 separates the two ranges:
    // the octave cell stops at 4 while the semitone cell shows it in full.
    const Case cases[] = { { 0, "0", "0" },    { 1, "+1", "+1" },   { -1, "-1", "-1" }, { 4, "+4", "+4" },
                           { -4, "-4", "-4" }, { 11, "+4", "+11" }, { -11, "-4", "-11" } };
    for (const auto& c : cases)
    {
        Model::OctaveCellComponent octave;
        Model::SemitoneCellComponent semitone;
        octave.setValue (c.value);
        semitone.setValue (c.value);
        EXPECT_EQ (octave.getShownText(), c.octave);
        EXPECT_EQ (semitone.getShownText(), c.semitone);
    }

    // The up button ends at the top, the down button at the bottom.
    const std::tuple<int, bool, bool> enabled[] = { { 4, false, true }, { 3, true, true }, { -3, true, true },
                                                    { -4, true, false } };
    // Each entry holds the value, then whether the up button and the down button are enabled. At 3
    // and -3 one step is left in either direction.
    for (const auto& [value, up, down] : enabled)
    {
        Model::OctaveCellComponent octave;
        octave.setValue (value);
        EXPECT_EQ (octave.getUpButton().isEnabled(), up) << value;
        EXPECT_EQ (octave.getDownButton().isEnabled(), down) << value;
    }
    Model::SemitoneCellComponent semitone;
    semitone.setValue (10);
    // From 10 there is one step left to the limit of 11, where the button switches off.
    EXPECT_TRUE (semitone.getUpButton().isEnabled());
    semitone.setValue (11);
    EXPECT_FALSE (semitone.getUpButton().isEnabled());
    EXPECT_EQ (semitone.getTooltip(), "Source semitone shift (applied before Key Shift)");
}

TEST (FileTableCells, AStepForwardsTheRowsIdAndTheNewValue)
{
    auto atTop = makeRow (41), nearBottom = makeRow (42);
    atTop.octaveOffset = 4;
    nearBottom.octaveOffset = -3;
    nearBottom.semitoneOffset = 2;
    ListModel m ({ atTop, nearBottom });
    m.model.totalRows = 600;
    recordCallbacks (m);

    auto top = m.makeCell<Model::OctaveCellComponent> (0, Column::octave);
    // triggerClick only posts a message. The cells must therefore stay alive until the messages
    // are delivered below, and the clicks arrive in the order they were posted.
    top->getUpButton().triggerClick();
    auto bottom = m.makeCell<Model::OctaveCellComponent> (1, Column::octave);
    EXPECT_EQ (bottom->getDownButton().getTitle(), "Octave down, row 2");
    bottom->getDownButton().triggerClick();
    auto semitone = m.makeCell<Model::SemitoneCellComponent> (1, Column::semitone);
    EXPECT_EQ (semitone->getUpButton().getTitle(), "Semitone up, row 2");
    semitone->getUpButton().triggerClick();
    corvane::test::deliverPendingMessages();

    // The down step turns -3 into -4 and the up step turns 2 into 3. The cell already at +4 adds
    // no entry.
    EXPECT_EQ (m.calls, (std::vector<juce::String> { "octave 42 -4", "semitone 42 3" })) << "nothing past +4";
    EXPECT_EQ (top->getShownText(), "+4");
    EXPECT_EQ (bottom->getShownText(), "-4");
    EXPECT_FALSE (bottom->getDownButton().isEnabled());

    // An unavailable row changes its display but reports nothing.
    auto missing = m.makeCell<Model::SemitoneCellComponent> (550, Column::semitone);
    // Stepping the cell directly moves the display from 0 to +1, and the log keeps its two entries
    // because there is no file to store the value for.
    missing->step (1);
    EXPECT_EQ (missing->getShownText(), "+1");
    EXPECT_EQ (m.calls.size(), 2u);
}

TEST (FileTableCells, ChevronIsFaintWhileDisabled)
{
    Model::OctaveCellComponent cell;
    // The up button gets its size from the cell's layout, and the image rendered below takes its
    // dimensions from that button.
    cell.setSize (58, 28);
    auto& up = cell.getUpButton();
    // Takes the strongest alpha in the image, so the result depends on the opacity of the chevron
    // and not on its exact shape.
    const auto brightest = [&up] {
        const auto image = widget_test::render (up.getWidth(), up.getHeight(),
                                                [&up] (juce::Graphics& g) { up.paintButton (g, false, false); });
        int alpha = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                alpha = std::max (alpha, (int) image.getPixelAt (x, y).getAlpha());
        return alpha;
    };
    const int enabled = brightest();
    // 4 is the highest octave, which disables the up button.
    cell.setValue (4);
    const int disabled = brightest();
    // 217 of 255 is an opacity of about 0.85, 76 is about 0.3.
    EXPECT_EQ (enabled, 217);
    EXPECT_EQ (disabled, 76);
}
} // namespace file_table_cells_test
