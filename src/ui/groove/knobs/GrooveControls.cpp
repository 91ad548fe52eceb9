/*
 * Supplies the panel's knob, grid and seed data and computes rectangles for its page and header
 * from plain sizes, without touching a component. The page functions depend on one another:
 * contentHeight must add up the same pieces that layOutContent then hands out from top to bottom,
 * and both take their columns from knobColumns. layOutHeader works separately and chooses between
 * one, two or three rows by the width available.
 */
#include "ui/groove/knobs/GrooveControls.h"

#include <algorithm>

std::array<GrooveKnobSpec, grooveKnobCount> grooveKnobSpecs()
{
    // The entries must keep the order of the GrooveKnob enum, which indexes them. The three
    // numbers are minimum, maximum and default.
    const juce::Colour orange (0xffff8c00), blue (0xff3d85c6);
    return { {
        { juce::translate ("Swing"), 0, 100, 0, orange, juce::translate ("Swing amount on the off-beats") },
        { juce::translate ("Timing"), 0, 130, 100, orange,
          juce::translate ("Scale the groove timing offsets (100% = as recorded)") },
        { juce::translate ("Velocity"), 0, 100, 0, blue, juce::translate ("Apply the groove velocity accents") },
        { juce::translate ("Humanize"), 0, 100, 0, orange, juce::translate ("Add timing randomness (humanize)") },
        { juce::translate ("Quantize"), 0, 100, 0, blue,
          juce::translate ("Snap notes to the base grid before applying the groove") },
    } };
}

juce::String grooveKnobValueText (int value)
{
    return juce::String (value) + "%";
}

const std::array<GrooveGridSegment, 5>& grooveGridSegments()
{
    static const std::array<GrooveGridSegment, 5> segments { {
        { "1/8", 0 }, { "1/16", 1 }, { "1/32", 3 }, { "1/8T", 2 }, { "1/16T", 4 },
    } };
    return segments;
}

juce::String grooveGridLabel (GrooveGrid grid)
{
    for (const auto& segment : grooveGridSegments())
        if (segment.grid == grid)
            return segment.label;
    return {};
}

int grooveStepsPerBar (GrooveGrid grid)
{
    switch (grid)
    {
        case 0: return 8;
        case 2: return 12;
        case 3: return 32;
        case 4: return 24;
        // Covers id 1, the 1/16 grid, as well as unknown ids.
        default: return 16;
    }
}

juce::String grooveSeedDigits (juce::int64 seed)
{
    // Masking first keeps negative seeds to four digits: -1 gives "FFFF", 10 gives "000A".
    return juce::String::toHexString ((int) ((juce::uint64) seed & 0xffffu)).paddedLeft ('0', 4).toUpperCase();
}

namespace GrooveLayout
{
int knobColumns (int contentWidth)
{
    // n columns of at least 84 px with 12 px gaps need 96n - 12 px; adding the missing gap makes
    // it a plain division. 276 gives 288 / 96 = 3 columns, 275 gives 2.
    const int columns = std::max (contentWidth + 12, 1) / 96;
    return juce::jlimit (1, 3, columns);
}

int knobRows (int columns)
{
    columns = std::max (columns, 1);
    // Three divided by columns, rounded up: 3, 2 and 1 rows for 1, 2 and 3 columns.
    return (columns + 2) / columns;
}

int knobAreaHeight (int columns, bool humanizeOn)
{
    return 88 * knobRows (columns) - 12 + (humanizeOn ? 20 : 0);
}

int laneListHeight (bool collapsed, int laneCount)
{
    // 81 is the lane list's 29 px header plus its 52 px hint. The numbers must agree with
    // GrooveLaneList::getPreferredHeight.
    return collapsed ? 29 : 81 + 26 * juce::jlimit (0, 11, laneCount);
}

int dropZoneHeight (bool collapsed, bool hasDonor)
{
    return collapsed && hasDonor ? 40 : 116;
}

int contentHeight (const ContentInputs& in)
{
    // Gaps, the preview header, the library row and 150 px of library list.
    constexpr int fixedPart = 212;
    // The fixed 212 is four 8 px gaps, the 22 px preview header, the 20 px library row and 150 px
    // of list, less 12 because 88 per knob row counts a gap after the last row that knobAreaHeight
    // leaves out.
    return in.laneListHeight + (in.previewCollapsed ? 0 : 88) + 88 * knobRows (knobColumns (in.width))
         + (in.humanizeOn ? 20 : 0) + fixedPart + in.dropZoneHeight;
}

ContentLayout layOutContent (const ContentInputs& in, int height)
{
    ContentLayout layout;
    const int c = std::max (in.width, 0);
    int y = 0;
    const auto take = [&] (int wanted) {
        // Cuts the wanted height to what is left, so once the page is full the later pieces get
        // height 0 instead of running past the bottom.
        const int h = juce::jlimit (0, std::max (height - y, 0), wanted);
        const juce::Rectangle<int> r (0, y, c, h);
        y += h;
        return r;
    };
    const auto gap = [&] { take (8); };

    layout.laneList = take (in.laneListHeight);
    gap();
    layout.previewHeader = take (22);
    layout.thumbnail = in.previewCollapsed ? juce::Rectangle<int>() : take (88);
    gap();

    const int columns = knobColumns (c);
    const auto grid = take (knobAreaHeight (columns, in.humanizeOn));
    const int columnWidth = std::max ((c - 12 * (columns - 1)) / columns, 84);
    int lastRowTop = 0;
    for (int position = 0; position < 3; ++position)
    {
        const int column = position % columns, row = position / columns;
        const int x = column * (columnWidth + 12);
        // The last column takes the rounding remainder so the row ends flush: for 400 px the
        // widths are 125, 125 and 126.
        const int width = column == columns - 1 ? c - x : columnWidth;
        layout.knobs[(size_t) position] = { x, grid.getY() + row * 88, std::max (width, 0), 76 };
        lastRowTop = grid.getY() + row * 88;
    }
    if (in.humanizeOn)
    {
        const auto& humanize = layout.knobs[1];
        // Below the last knob row, but in Humanize's column. 82 + 14 = 96 ends exactly at the 20
        // px that knobAreaHeight adds.
        layout.seed = { humanize.getX(), lastRowTop + 82, humanize.getWidth(), 14 };
    }
    gap();

    layout.libraryRow = take (20);
    const int presetsWidth = std::min (c, 72);
    layout.presetsButton = { layout.libraryRow.getRight() - presetsWidth, layout.libraryRow.getY(), presetsWidth,
                             layout.libraryRow.getHeight() };
    layout.dropZone = take (in.dropZoneHeight);
    gap();
    // Takes all the height left, which is 150 when the page has exactly contentHeight.
    layout.libraryViewport = take (std::max (height - y, 0));
    if (layout.libraryViewport.getHeight() == 0)
        layout.libraryViewport = {};
    return layout;
}

std::array<juce::Rectangle<int>, 5> splitSegments (juce::Rectangle<int> row)
{
    std::array<juce::Rectangle<int>, 5> segments;
    const int each = row.getWidth() / 5;
    for (int i = 0; i < 5; ++i)
    {
        const int x = row.getX() + i * each;
        // For 283 px the first four get 56 and the last 59, so no pixel is lost at the right.
        segments[(size_t) i] = { x, row.getY(), i == 4 ? row.getRight() - x : each, row.getHeight() };
    }
    return segments;
}

HeaderLayout layOutHeader (const HeaderInputs& in)
{
    HeaderLayout layout;
    const int w = in.width, h = in.height;
    layout.helpButton = { std::max (w - 28, 0), 6, 22, 22 };

    const int available = std::max (h - 20, 0);
    const int rowsStart = 10 + std::min (available, 26);
    const int inner = std::max (w - 20, 0);
    // The 34 px keep the toggle's row clear of the help button, which starts at w - 28.
    const int headerWidth = inner - std::min (inner, 34);
    const int right = 10 + headerWidth;
    const int buttonsWidth = in.resetWidth + in.rerollWidth + 8;

    layout.toggle = { 10, 8, std::min (in.toggleWidth, headerWidth), 28 };
    const auto placeButtons = [&] (int rightEdge, int y) {
        layout.reset = { rightEdge - in.resetWidth, y, in.resetWidth, 28 };
        layout.reroll = { layout.reset.getX() - 8 - in.rerollWidth, y, in.rerollWidth, 28 };
    };

    int lastRowBottom = rowsStart;
    // Besides the three given widths a single row needs 48 for the label, 280 for the segments and
    // three 8 px gaps, so 352; the limit of 360 leaves 8 spare and the segments get their full
    // 280.
    if (headerWidth >= in.toggleWidth + in.resetWidth + in.rerollWidth + 360)
    {
        placeButtons (right, 8);
        const int labelX = layout.toggle.getRight() + 8;
        layout.baseLabel = { labelX, 8, juce::jlimit (0, 48, right - labelX), 28 };
        const int segmentsX = layout.baseLabel.getRight();
        const int room = std::max (0, layout.reroll.getX() - 8 - segmentsX);
        layout.segments = splitSegments ({ segmentsX, 8, std::min (room, 280), 28 });
    }
    else
    {
        // In the narrow form label and segments move to a second row. The buttons stay beside the
        // toggle if they fit, else they get a third row. With w = 400, toggle 100, reset 60 and
        // re-roll 70, there are 238 px for 138, so they stay; the base row is at 44 to 72 and the
        // viewport starts at 80.
        const bool buttonsInHeader = right - (layout.toggle.getRight() + 8) >= buttonsWidth;
        if (buttonsInHeader)
            placeButtons (right, 8);

        const int baseY = rowsStart + 8;
        layout.baseLabel = { 10, baseY, std::min (inner, 48), 28 };
        layout.segments = splitSegments ({ layout.baseLabel.getRight(), baseY, juce::jlimit (0, 280, inner - 48), 28 });
        lastRowBottom = baseY + 28;

        if (! buttonsInHeader)
        {
            const int buttonsY = lastRowBottom + 8;
            placeButtons (10 + inner, buttonsY);
            lastRowBottom = buttonsY + 28;
        }
    }

    const int viewportY = lastRowBottom + 8;
    layout.viewport = { 10, viewportY, inner, std::max (0, h - 10 - viewportY) };
    return layout;
}
} // namespace GrooveLayout
