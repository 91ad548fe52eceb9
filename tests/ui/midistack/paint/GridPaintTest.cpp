/*
 * Renders the grid into software images and checks chosen pixels, and in the last test the drawn
 * text. A test writes the fake host's snapshot, renders, changes one thing and renders again, so
 * most assertions compare two pictures instead of holding one against a stored image. A new
 * component is built for each render, so only the fixture's host, patterns and clock carry over
 * between pictures. The rectangles to look at come from computeLayout, which must be given the
 * same 800 x 600 size that render() uses.
 */
#include "ui/midistack/support/FakeGridHost.h"
#include "ui/midistack/grid/MidiStackGridComponent.h"
#include "ui/midistack/paint/GridPainter.h"

#include "support/DrawnText.h"

#include <gtest/gtest.h>

namespace grid_paint_test
{
using namespace grid_fakes;

struct GridPicture : ::testing::Test
{
    FakeGridHost host;
    FakePatternSource patterns;
    // Stands still during a test, so that a time-driven effect cannot make two renders differ.
    double now = 1000.0;

    juce::Image render()
    {
        MidiStackGridComponent::Options options;
        options.clock = [this] { return now; };
        // The component is in no window here, and JUCE's own isShowing() is false without one.
        options.showing = [] (const juce::Component&) { return true; };
        MidiStackGridComponent grid (host, patterns, options);
        grid.setSize (800, 600);
        // Has to come after the size and before the painting: the component is new and the test's
        // edits sit in the host.
        grid.refreshFromProcessor();
        // The software type keeps the pixels in plain memory for getPixelAt, and `true` starts the
        // image out transparent.
        juce::Image image (juce::Image::ARGB, 800, 600, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        // A direct call to paint() draws the component itself but not its children, so child
        // components are absent from these pictures.
        grid.paint (g);
        return image;
    }

    /** Pixels of a rectangle where red clearly leads (row 0's colour). */
    static int redPixels (const juce::Image& image, juce::Rectangle<int> r)
    {
        int n = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // Greys never count, because their channels are equal. (200, 100, 90) counts,
                // while (200, 150, 90) does not, since 200 is not above 150 + 60.
                n += c.getRed() > 120 && c.getRed() > c.getGreen() + 60 && c.getRed() > c.getBlue() + 60 ? 1 : 0;
            }
        return n;
    }

    static int pixelsOtherThan (const juce::Image& image, juce::Rectangle<int> r, juce::Colour background)
    {
        // Compares exactly, alpha included, so the soft edges of antialiased text count too.
        int n = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                n += image.getPixelAt (x, y) != background ? 1 : 0;
        return n;
    }
};

TEST_F (GridPicture, ALoadedCellShowsItsNotesInTheRowColour)
{
    const auto cell = computeLayout (800, 600).cellBounds (0, 0);
    // The title pill covers the middle; look at the cell's upper band.
    const auto band = cell.reduced (6).withHeight (cell.getHeight() / 3);

    // Id 7 links the cell to its entry in `patterns`. The path is only text in the snapshot, so no
    // such file is needed.
    host.snapshot.cells[0] = loadedCell (7, "/music/Beat.mid");
    // The baseline takes in any red the cell shows without notes, which leaves the margin of 50 to
    // the notes alone.
    const int withoutNotes = redPixels (render(), band);
    patterns.ready[7] = somePattern();
    const int withNotes = redPixels (render(), band);
    EXPECT_GT (withNotes, withoutNotes + 50);

    // While the pattern loads, the cell shows its three dots (under the title pill) instead.
    patterns.ready.clear();
    // Neither ready nor loading: the picture the dots are compared with.
    const auto notLoading = render();
    patterns.loading.insert (7);
    const auto loading = render();
    const auto centre = juce::Rectangle<int> (cell.getX() + 4, cell.getY() + 2, cell.getWidth() - 8, cell.getHeight() - 4);
    // A window of 17 x 4 pixels about the cell's middle, from 8 left of it to 8 right of it. More
    // than 6 of its 68 pixels must change.
    const juce::Rectangle<int> dots (centre.getX() + centre.getWidth() / 2 - 8, centre.getY() + centre.getHeight() / 2 - 2, 17, 4);
    int changed = 0;
    for (int y = dots.getY(); y < dots.getBottom(); ++y)
        for (int x = dots.getX(); x < dots.getRight(); ++x)
            changed += loading.getPixelAt (x, y) != notLoading.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (changed, 6);
}

TEST_F (GridPicture, APlayingRowsCellDiffersFromAnIdleOne)
{
    host.snapshot.cells[0] = loadedCell (7, "/music/Beat.mid");
    host.snapshot.rows[0].activeVariation = 1;   // no active-variation border on the cell
    const auto cell = computeLayout (800, 600).cellBounds (0, 0);
    const auto idle = render();

    // The column and the flag are set together with the playback below, so that snapshot and
    // playback tell the same story: row 0 plays its column 0.
    host.snapshot.rows[0].playingColumn = 0;
    host.snapshot.rows[0].slotFlag = true;
    host.playback.rows[0] = { true, 0.0, 4.0, 0.0, false };
    host.playback.clockBeats = 2.0;   // half way: the sweep line stands in the middle
    const auto playing = render();

    // The playing border is the row colour; the idle one is grey.
    const juce::Point<int> leftEdge (cell.getX() + 1, cell.getCentreY());
    // A rectangle of one pixel turns the count into a yes or no.
    EXPECT_EQ (redPixels (idle, juce::Rectangle<int> (leftEdge.x, leftEdge.y, 1, 1)), 0);
    EXPECT_EQ (redPixels (playing, juce::Rectangle<int> (leftEdge.x, leftEdge.y, 1, 1)), 1);
    // The sweep's white line sits at half the inner width.
    const int sweepX = cell.getX() + 4 + (cell.getWidth() - 8) / 2;
    const auto line = playing.getPixelAt (sweepX, cell.getY() + 10);
    // Measured against the same pixel of the idle picture, so the cell's own background does not
    // matter.
    EXPECT_GT (line.getBrightness(), idle.getPixelAt (sweepX, cell.getY() + 10).getBrightness() + 0.3f);
}

TEST_F (GridPicture, AnEmptySetNameShowsThePlaceholder)
{
    host.snapshot.setName = "";
    EXPECT_EQ (gridTitleText (host.snapshot), "(please give the baby a name)");
    const juce::Rectangle<int> title (8, 4, 300, 34);
    const auto placeholder = render();
    // Whatever is not the background colour counts as text, which makes the count a rough measure
    // of the title's length.
    EXPECT_GT (pixelsOtherThan (placeholder, title, juce::Colour (0xff1e1e1e)), 100);

    host.snapshot.setName = "Live";
    host.snapshot.setDirty = true;
    EXPECT_EQ (gridTitleText (host.snapshot), "Live *");
    // "Live *" is far shorter than the placeholder.
    EXPECT_LT (pixelsOtherThan (render(), title, juce::Colour (0xff1e1e1e)),
               pixelsOtherThan (placeholder, title, juce::Colour (0xff1e1e1e)) / 2);
}

TEST_F (GridPicture, FollowMarkersStayOffTheColumnFillButtons)
{
    host.snapshot.cells[1] = loadedCell (7, "/music/Beat.mid");   // (0, 1)
    host.snapshot.cells[2] = loadedCell (8, "/music/Fill.mid");   // (0, 2)
    // The fake returns the snapshot as written and does not derive this flag from the cells.
    host.snapshot.hasLoadedCells = true;
    const auto layout = computeLayout (800, 600);
    const auto idle = render();

    // A reference into the host's snapshot, so the changes below reach the next render() without
    // being written back.
    auto& follow = host.snapshot.follow;
    follow.enabled = follow.active = true;
    follow.progress = { true, 0.9f, 4, 3, 4, 2, true };   // the last bar: beat dots at the strip's right end

    const auto changedPixels = [] (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> r) {
        int n = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return n;
    };

    // Round robin marks the next column's strip; random marks the columns that play.
    follow.mode = 0;
    follow.nextColumn = 1;
    const auto roundRobin = render();
    EXPECT_GT (changedPixels (idle, roundRobin, layout.columnHeaderBounds (1)), 50);
    // Must be exactly 0: even a soft edge of the marker on the button fails the test.
    EXPECT_EQ (changedPixels (idle, roundRobin, layout.columnFillButtonBounds (1)), 0);

    follow.mode = 1;
    follow.nextColumn = -1;
    host.snapshot.rows[0].playingColumn = 2;
    host.snapshot.rows[0].slotFlag = true;
    // A playing row changes the picture by itself, so the random mode needs its own baseline: same
    // playing cell, follow off. The lambda switches follow on again before it returns, and the
    // render after it relies on that.
    const auto playingIdle = [&] {
        follow.enabled = follow.active = false;
        auto image = render();
        follow.enabled = follow.active = true;
        return image;
    }();
    const auto random = render();
    EXPECT_GT (changedPixels (playingIdle, random, layout.columnHeaderBounds (2)), 20);
    EXPECT_EQ (changedPixels (playingIdle, random, layout.columnFillButtonBounds (2)), 0);
}

TEST_F (GridPicture, ALearnArmedCellShowsItsMarkOnlyInLearnMode)
{
    FakeLearnAdapter learn;
    // The host keeps a plain pointer, so the adapter must outlive the renders of this test.
    host.learn = &learn;
    // Cells lie row by row, four to a row: index 6 is row 1, column 2.
    host.snapshot.cells[6] = loadedCell (9, "/music/Keys.mid");
    const auto cell = computeLayout (800, 600).cellBounds (1, 2);
    const juce::Point<int> bracket (cell.getX() + 4, cell.getY());   // on the top-left corner bracket
    auto isWhite = [] (juce::Colour c) { return c.getRed() > 230 && c.getGreen() > 230 && c.getBlue() > 230; };

    // The order is learnMode, armed, action, row, column, so this cell is armed while learn mode
    // is off.
    learn.state = { false, true, GridLearnAction::cell, 1, 2 };
    EXPECT_FALSE (isWhite (render().getPixelAt (bracket.x, bracket.y)));

    learn.state.learnMode = true;
    const auto armed = render();
    EXPECT_TRUE (isWhite (armed.getPixelAt (bracket.x, bracket.y)));
    // Another cell is not armed: no bracket.
    const auto other = computeLayout (800, 600).cellBounds (2, 2);
    EXPECT_FALSE (isWhite (armed.getPixelAt (other.getX() + 4, other.getY())));

    // A mapped, unarmed cell carries a green badge at its top right.
    learn.state.armed = false;
    // Learn mode is still on here; only the arming has gone.
    learn.labels[{ GridLearnAction::cell, 1, 2 }] = "C3";
    const auto mapped = render();
    int green = 0;
    // Walks 27 pixels of a single line, 9 below the cell's top, and wants more than 5 of them
    // green.
    for (int x = cell.getRight() - 30; x < cell.getRight() - 3; ++x)
    {
        const auto c = mapped.getPixelAt (x, cell.getY() + 9);
        green += c.getGreen() > c.getRed() + 40 && c.getGreen() > c.getBlue() + 40 ? 1 : 0;
    }
    EXPECT_GT (green, 5);
}
TEST_F (GridPicture, InTheDrawerOfAWindowAtItsFirstSizeEveryLabelIsWholeOrLeftOut)
{
    // 296 x 362: the stack in the drawer of an 880 x 620 window, where the
    // bar holds the buttons' whole texts but not the set's name beside them.
    struct Case
    {
        int width;
        bool titleOnOwnLine;
    };
    const Case cases[] { { 296, true }, { 700, false } };
    const juce::String controllerText ("MIDI-Controller");
    host.snapshot.setName = "Untitled Set";
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        // Builds its own grid instead of calling render(), because the size varies and the toolbar
        // and layout are asked afterwards.
        MidiStackGridComponent::Options options;
        options.clock = [this] { return now; };
        options.showing = [] (const juce::Component&) { return true; };
        MidiStackGridComponent grid (host, patterns, options);
        grid.setSize (c.width, 362);
        grid.refreshFromProcessor();
        DrawnText drawn (c.width, 362);
        drawn.paint (grid);

        auto& toolbar = grid.getToolbar();
        const auto [x0, x1] = toolbarTitleSpan (toolbar.getLayout());
        const auto layout = grid.getLayout();
        EXPECT_EQ (layout.titleOnOwnLine, c.titleOnOwnLine);
        const auto titleArea = layout.titleBounds (x0, x1).toFloat();
        const auto title = drawn.find ("Untitled Set");
        // An ASSERT, since the lines below dereference the result. It ends the whole test, so a
        // failure at 296 skips the 700 case.
        ASSERT_TRUE (title.has_value()) << "the set's name is cut";
        // Half a pixel of tolerance, as the text's bounds are fractions while the area comes from
        // whole pixels.
        EXPECT_GE (title->bounds.getX(), titleArea.getX() - 0.5f);
        EXPECT_LE (title->bounds.getRight(), titleArea.getRight() + 0.5f);
        if (c.titleOnOwnLine)
        {
            // Under the bar, clear of its buttons, and above the grid's headers.
            EXPECT_GE (title->bounds.getY(), (float) toolbar.getMidiControllerButton().getBottom() - 4.0f);
            EXPECT_LE (titleArea.getBottom(), (float) layout.columnHeaderArea.getY());
        }

        EXPECT_EQ (toolbar.getMidiControllerButton().getButtonText(), controllerText);
        const auto button = drawn.find (controllerText);
        ASSERT_TRUE (button.has_value()) << controllerText << " is cut";
        EXPECT_TRUE (toolbar.getMidiControllerButton().getBounds().toFloat().contains (button->bounds));
        EXPECT_TRUE (drawn.find ("Set Menu").has_value());

        // The empty cells' hints: the role's whole name or nothing, never "Dr...".
        for (int row = 0; row < 4; ++row)
            for (const auto& glyph : drawn.getGlyphs())
                for (int column = 0; column < 4; ++column)
                    if (layout.cellBounds (row, column).toFloat().contains (glyph.baseline.translated (0.5f, -1.0f)))
                    {
                        const auto name = MidiStackModel::roleName (row);
                        bool inWholeName = false;
                        // The point tested lies slightly right of the glyph's origin and 1 above
                        // its baseline, inside the letter and not on its edge. A glyph of a
                        // shortened name lies in no run of the whole name, so it fails; a cell
                        // without glyphs passes.
                        for (const auto& run : drawn.findAll (name))
                            inWholeName = inWholeName || run.bounds.expanded (0.5f).contains (glyph.baseline.translated (0.5f, -1.0f));
                        EXPECT_TRUE (inWholeName) << "row " << row << " column " << column << " shows part of " << name;
                    }
    }
}
} // namespace grid_paint_test
