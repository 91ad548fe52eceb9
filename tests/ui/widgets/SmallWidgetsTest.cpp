/*
 * Checks small helpers by exact values: path tests, log lines, export events, panel painters and
 * the row that pairs texts with a control. Painters draw through render into an offscreen image
 * whose pixels are then probed, while a row is given a size and a control and then asked for the
 * bounds it worked out. Export events reach a sink registered through static calls, so the test
 * that listens has to take its sink off again. Nothing here shows a window or pumps messages.
 */
#include "ui/widgets/WidgetTestSupport.h"

#include "ui/widgets/helpers/DiagnosticLogLines.h"
#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/helpers/PathChecks.h"
#include "ui/widgets/controls/PillToggle.h"
#include "ui/widgets/controls/SettingRow.h"

#include "support/DrawnText.h"

#include <set>

#include "foundation/CorvaneActivity.h"
#include "ui/widgets/helpers/ExportEvents.h"

#include <gtest/gtest.h>

namespace small_widgets_test
{
using namespace widget_test;

// A folder counts as inside itself, and a longer path only if a separator follows the folder's
// name: "/data/LoopsX" shares the prefix "/data/Loops" but is another folder.
TEST (IsPathInsideAny, NeedsTheSeparatorAndTheExactCase)
{
    const juce::StringArray folders { "/data/Loops", "/home/me/MIDI" };
    const std::pair<const char*, bool> cases[] {
        { "/data/Loops", true },
        { "/data/Loops/Drums/a.mid", true },
        { "/data/LoopsX/a.mid", false },
        { "/data/Loop", false },
        { "/data/loops/a.mid", false },
        { "/home/me/MIDI/b.mid", true },
        { "/other/a.mid", false },
    };
    for (const auto& [path, inside] : cases)
        EXPECT_EQ (isPathInsideAny (path, folders), inside) << path;
    // With no folders to compare, the answer is false, not "anywhere is fine".
    EXPECT_FALSE (isPathInsideAny ("/data/Loops/a.mid", {}));
}

TEST (IsNetworkPath, LocalTemporaryFilesAreNotOnANetwork)
{
    // Holds only where the temporary directory is on a local disk. The empty and the relative path
    // below count as local too.
    EXPECT_FALSE (isNetworkPath (juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName()));
    EXPECT_FALSE (isNetworkPath ({}));
    EXPECT_FALSE (isNetworkPath ("relative/path.mid"));
}

TEST (DiagnosticLogLines, SongPositionJumpHasThreeDecimals)
{
    SongPosRealignInfo info;
    info.n = 7;
    info.expectedPpq = 16.0;
    info.hostPpq = 15.5;
    // The jump is host minus expected, 15.5 - 16.0 = -0.500, so a host that lies behind gives a
    // negative number.
    EXPECT_EQ (formatSongPosRealignLog ("audio", info),
               "[SongPos] realign side=audio n=7 expectedPpq=16.000 hostPpq=15.500 jump=-0.500");
}

TEST (DiagnosticLogLines, DisplayLineNamesItsAreas)
{
    juce::Displays::Display display;
    display.isMain = false;
    display.totalArea = { 0, 0, 1920, 1080 };
    display.userArea = { 0, 30, 1920, 1050 };
    display.scale = 1.25;
    display.dpi = 119.6;
    // Areas print as x, y, width, height. The dpi is rounded to a whole number (119.6 becomes
    // 120), while the scale keeps its fraction.
    EXPECT_EQ (formatDisplayInfoLog (display), "aux: total 0 0 1920 1080 | usable 0 30 1920 1050 | scale 1.25 | dpi 120");
}

// Keeps a copy of each event, so the test can read them after the sink has been removed.
struct RecordingSink : CorvaneActivity::Sink
{
    std::vector<CorvaneActivity::Event> events;
    void onEvent (const CorvaneActivity::Event& e, juce::int64) override { events.push_back (e); }
};

TEST (ExportEvents, RecordSurfaceAndCountUnderBrowse)
{
    RecordingSink sink;
    CorvaneActivity::addSink (&sink);
    recordDragExportEvent ("card", 3);
    recordBulkExportEvent ("table", 12);
    // The sink lives on the stack, so it has to go before the ASSERT below: a failed ASSERT leaves
    // the test at once and would skip a later removal.
    CorvaneActivity::removeSink (&sink);

    ASSERT_EQ (sink.events.size(), 2u);
    EXPECT_EQ (sink.events[0].category, CorvaneActivity::Category::Browse);
    EXPECT_EQ (sink.events[0].name, "file.export.drag");
    EXPECT_EQ (sink.events[0].detail, "Dragged MIDI export");
    EXPECT_EQ (sink.events[0].keys, (juce::StringArray { "surface", "count" }));
    // Values pair with keys by index, and the count travels as text: "surface" is "card", "count"
    // is "3".
    EXPECT_EQ (sink.events[0].values, (juce::StringArray { "card", "3" }));
    EXPECT_EQ (sink.events[1].name, "file.export.bulk");
    EXPECT_EQ (sink.events[1].detail, "Bulk exported MIDI files");
    EXPECT_EQ (sink.events[1].values, (juce::StringArray { "table", "12" }));
}

TEST (PanelPainters, EnableLabelsAndRowWidths)
{
    EXPECT_EQ (getEnableToggleLabel (0), "Enable KeyShift");
    EXPECT_EQ (getEnableToggleLabel (3), "Enable Groove");
    // Indices just past either end give an empty label instead of reading outside the table.
    EXPECT_EQ (getEnableToggleLabel (4), juce::String());
    EXPECT_EQ (getEnableToggleLabel (-1), juce::String());

    juce::Component panel;
    panel.setSize (40, 100);
    // At 40 px there is no room for the row, and the width stops at 0 rather than going negative.
    EXPECT_EQ (getEnableToggleRowWidth (panel), 0);
    // A narrow panel gives the switch all of the row left of the help
    // button rather than half, which would cut its label.
    panel.setSize (100, 100);
    EXPECT_EQ (getEnableToggleRowWidth (panel), 80 - 34);
    panel.setSize (2000, 100);
    // The row does not grow with the panel without limit: at 2000 px it still stays under 300 px.
    EXPECT_GT (getEnableToggleRowWidth (panel), 44);
    EXPECT_LT (getEnableToggleRowWidth (panel), 300);
}

TEST (PanelPainters, DisabledPanelIsDimmedExceptItsSwitchAndCornerButton)
{
    juce::Component panel;
    panel.setSize (400, 200);
    // The picture starts out transparent, so each pixel shows just what the painter added.
    const auto paint = [&] (bool enabled) {
        return render (400, 200, [&] (juce::Graphics& g) { paintEnableToggleRow (g, panel, enabled); });
    };
    // An enabled panel gets no veil at all: all 80000 pixels stay untouched.
    EXPECT_EQ (countPixels (paint (true), juce::Colours::transparentBlack), 400 * 200);
    const auto dimmed = paint (false);
    // The veil is grey 0x24 at alpha 0x8c, which is 140 of 255 or about 55 %, so the panel below
    // still shows through.
    EXPECT_EQ (argb (dimmed, 200, 100), 0x8c242424u);
    EXPECT_EQ (argb (dimmed, 12, 10), 0u);   // the enable row
    EXPECT_EQ (argb (dimmed, 385, 10), 0u);  // the corner button
    // Same x as the enable row's probe but 30 px lower: the gap in the veil ends with the row.
    EXPECT_EQ (argb (dimmed, 12, 40), 0x8c242424u);
}

TEST (PanelPainters, AiBadgeIsSqueezedIntoNarrowBounds)
{
    const int badge = getAiBadgeWidth();
    const auto image = render (60, 20, [] (juce::Graphics& g) { drawAiBadge (g, { 10, 0, 8, 20 }, juce::Colours::white); });
    // The squeeze is tested only if the badge would like to be wider than the 8 px it is given.
    ASSERT_GT (badge, 8);
    // The outline's top edge (row 3, above the text) stays within the 8 px.
    for (int x = 0; x < 60; ++x)
        if (x < 10 || x >= 18)
        {
            EXPECT_EQ (image.getPixelAt (x, 3).getAlpha(), 0) << x;
        }
    // Without this probe inside the bounds, a badge that drew nothing would pass the loop above.
    EXPECT_GT (image.getPixelAt (14, 3).getAlpha(), 0);
}

TEST (PanelPainters, DisabledChipIgnoresAccentAndHover)
{
    // Only accent and hover vary between the pictures; the other arguments stay fixed, so any
    // differing pixel comes from those two.
    const auto chip = [] (bool accent, bool hovered) {
        return render (80, 24, [&] (juce::Graphics& g) { drawChipButton (g, { 0, 0, 80, 24 }, {}, accent, hovered, true, 11.0f, false); });
    };
    const auto plain = chip (false, false);
    EXPECT_TRUE (samePixels (chip (true, true), plain));
    EXPECT_TRUE (samePixels (chip (true, false), plain));
    const auto middle = plain.getPixelAt (40, 12);
    // 40 % of 255 is 102; the tolerance of 2 takes up rounding in the blend.
    EXPECT_NEAR (middle.getAlpha(), 102, 2);  // 40 % opacity
}

TEST (SettingRow, ControlSitsAtTheRightAndTextsKeepClear)
{
    // In a 400 px row the text runs from 4 to 396, and an indent moves only its left edge, to 32.
    // A control sits 4 px from the right, centred in height: 400 - 4 - 60 = 336 and (40 - 30) / 2
    // = 5. The text gives up the control's width plus 12 px. A control of size 0 x 0 is given 42 x
    // 24, so the text loses 54.
    struct Case { bool indented; bool withControl; int controlW, controlH; int textLeft, textWidth; juce::Rectangle<int> controlBounds; };
    const Case cases[] {
        { false, false, 0, 0, 4, 392, {} },
        { false, true, 60, 30, 4, 392 - 72, { 336, 5, 60, 30 } },
        { true, true, 60, 30, 32, 364 - 72, { 336, 5, 60, 30 } },
        { false, true, 0, 0, 4, 392 - 54, { 354, 8, 42, 24 } },  // a control not sized yet
    };
    for (const auto& c : cases)
    {
        SettingRow row;
        row.setSize (400, 40);
        if (c.indented)
            row.setIndented();
        juce::Component control;
        // The size is set before the control joins the row, so the row can tell a sized control
        // from one it has to size itself.
        control.setSize (c.controlW, c.controlH);
        if (c.withControl)
            row.setControl (&control);
        EXPECT_EQ (row.getTextColumn().getX(), c.textLeft);
        EXPECT_EQ (row.getTextColumn().getWidth(), c.textWidth);
        if (c.withControl)
        {
            EXPECT_EQ (control.getBounds(), c.controlBounds);
            EXPECT_EQ (control.getParentComponent(), &row);
        }
    }
}

TEST (SettingRow, ALongDescriptionIsDrawnWholeOnTwoLinesOfAStandardRow)
{
    // A settings row of the overlay at the window's first size: 60 px high,
    // a switch at the right.
    const juce::String description ("Plays the file under the pointer as soon as it is selected in the list, "
                                    "without a click on its play button");
    SettingRow row;
    row.setSize (520, 60);
    row.setTitle ("Play on select");
    row.setDescription (description);
    juce::Component control;
    control.setSize (42, 24);
    row.setControl (&control);

    DrawnText drawn (row.getWidth(), row.getHeight());
    // Calling paint directly draws the row's own texts and not its child control, so the glyphs
    // recorded are texts alone.
    drawn.paintWith ([&] (juce::Graphics& g) { row.paint (g); });
    int drawnGlyphs = 0;
    // Glyphs on one line share a baseline, so the number of distinct values is the number of
    // lines.
    std::set<float> baselines;
    const auto column = row.getTextColumn();
    for (const auto& glyph : drawn.getGlyphs())
    {
        if (glyph.baseline.y <= 30.0f)   // the title's line
            continue;
        ++drawnGlyphs;
        baselines.insert (glyph.baseline.y);
        EXPECT_GE (glyph.baseline.x, (float) column.getX());
        EXPECT_LT (glyph.baseline.x, (float) column.getRight());
        EXPECT_LT (glyph.baseline.y, (float) row.getHeight());
        // The description has to fit by wrapping; shrinking the font below 12 would not count.
        EXPECT_GE (glyph.font.getHeight(), 12.0f);
    }
    // Spaces are left out of the comparison. A cut text or an added ellipsis would change the
    // count.
    EXPECT_EQ (drawnGlyphs, description.removeCharacters (" ").length()) << "every letter, no ellipsis";
    EXPECT_EQ (baselines.size(), 2u);
    // The title is whole too.
    EXPECT_TRUE (drawn.find ("Play on select").has_value());
}

TEST (SettingRow, DisablingTheRowDisablesItsControlAndLeavesItOwned)
{
    // Owned outside the inner scope, so it outlives the row and can show that the row does not
    // delete it.
    auto control = std::make_unique<PillToggle> ("Tooltips", PillToggle::switchStyle);
    {
        SettingRow row;
        row.setSize (400, 40);
        row.setControl (control.get());
        row.setRowEnabled (false);
        EXPECT_FALSE (control->isEnabled());
        row.setRowEnabled (true);
        EXPECT_TRUE (control->isEnabled());

        juce::Component other;
        row.setControl (&other);
        // Taking a new control detaches the old one from the row.
        EXPECT_EQ (control->getParentComponent(), nullptr);
        // Lets go of the second control while it still exists: declared after the row, it is
        // destroyed first.
        row.setControl (nullptr);
    }
    EXPECT_EQ (control->getWidth(), 42);  // still alive after the row is gone
}
} // namespace small_widgets_test
