/*
 * Turns panel, row and toolbar sizes into rectangles, widths and a compact flag, with no state
 * kept between calls. The panel height picks the compact form, which then sets margins, box
 * heights and the split between top and results areas. Widths that run short are clamped at zero
 * instead of going negative.
 */
#include "ui/variations/split/SplitLayout.h"

juce::Colour getSplitPartColour (int channel)
{
    static constexpr std::array<juce::uint32, 5> palette { 0xffe06060, 0xff4caf50, 0xffab47bc, 0xffff9800, 0xffe91e63 };
    // The second modulo handles channels below 1, where % gives a negative value: channel 0 gives
    // -1, then 4, the last colour. Channel 6 wraps to 0, the first.
    const auto index = (((channel - 1) % 5) + 5) % 5;
    return juce::Colour (palette[(size_t) index]);
}

SplitLayoutMetrics getSplitLayoutMetrics (int panelHeight)
{
    SplitLayoutMetrics m;
    if (panelHeight < 151)
    {
        m.compact = true;
        m.margin = 6;
        m.tabRowHeight = 20;
        m.toolbarHeight = 18;
        m.selectionBarHeight = 22;
        m.pillHeight = 16;
        m.gap = 4;
    }
    return m;
}

int getSplitOptionsBoxHeight (SplitMode mode, bool compact)
{
    switch (mode)
    {
        case SplitMode::byVoice: return compact ? 104 : 132;
        case SplitMode::byDrums: return compact ? 50 : 62;
        case SplitMode::byChannels: break;
    }
    return 0;
}

SplitPanelAreas computeSplitPanelAreas (int width, int height, SplitMode mode, bool sourceCollapsed, int extraTopHeight)
{
    const auto metrics = getSplitLayoutMetrics (height);
    const bool compact = metrics.compact;
    const auto d = getSplitOptionsBoxHeight (mode, compact);
    const int smallTop = (compact ? 58 : 72) + extraTopHeight;

    // m is the border between the two areas. It leaves the results 120 px where it can, but stops
    // at what the top rows need. By Voice at height 400 with the source open: max (72, 280) is
    // 280, the limit is 156 + 132 + 6 = 294, so m is 280; top spans 10 to 270 and results 290 to
    // 390.
    auto m = juce::jmax (smallTop, height - 120);
    auto limit = sourceCollapsed ? smallTop : (compact ? 118 : 156) + extraTopHeight;
    if (d > 0)
        limit += (compact ? d - 2 : d) + 6;
    m = juce::jmin (juce::jmin (m, limit), height);

    SplitPanelAreas areas;
    const auto margin = metrics.margin;
    areas.top = { margin, margin, juce::jmax (0, width - 2 * margin), juce::jmax (0, m - (compact ? 12 : 20)) };
    areas.results = { margin, m + (compact ? 6 : 10), juce::jmax (0, width - 2 * margin),
                      juce::jmax (0, height - m - (compact ? 12 : 20)) };
    return areas;
}

std::array<int, 3> computeModeTabWidths (int room)
{
    if (room < 268)
    {
        const auto third = juce::jmax (0, room) / 3;
        // Room 100 gives 34, 33, 33, so the widths add up to the room exactly.
        return { third + juce::jmax (0, room) - 3 * third, third, third };
    }
    return { 96, 86, 86 };
}

SplitListColumns computeSplitListColumns (juce::Rectangle<int> row, bool withInstrument)
{
    const auto width = row.getWidth() < 13 ? 0 : row.getWidth() - 12;
    auto rest = juce::Rectangle<int> (row.getX() + 6, row.getY(), width, row.getHeight());

    SplitListColumns c;
    // Each call cuts from what the last one left, so the order of the calls is the order of the
    // columns from the right edge.
    auto takeRight = [&rest] (int wanted)
    {
        auto column = rest.removeFromRight (juce::jmin (wanted, rest.getWidth()));
        rest.removeFromRight (juce::jmin (4, rest.getWidth()));
        return column;
    };
    c.drag = takeRight (26);
    c.select = takeRight (46);
    c.stack = takeRight (30);
    c.muteSolo = takeRight (52);
    if (withInstrument)
    {
        c.remap = takeRight (56);
        c.instrument = takeRight (104);
    }

    const auto m = rest.getWidth();
    c.play = rest.removeFromLeft (juce::jmin (28, rest.getWidth()));
    rest.removeFromLeft (juce::jmin (4, rest.getWidth()));
    // The preview gives way first to keep 80 px for the name and the gap before it: with m at 200
    // it gets 200 - 112 = 88 and the name 76.
    c.preview = rest.removeFromLeft (juce::jmin (rest.getWidth(), juce::jlimit (60, 108, m - 28 - 4 - 80)));
    rest.removeFromLeft (juce::jmin (4, rest.getWidth()));
    c.name = rest;
    return c;
}

bool isSplitToolbarCompact (int toolbarWidth, int playAllWidth, int cardsWidth, int listWidth, int autoAssignWidth)
{
    // A visible button counts with 12 px of spacing, a hidden one leaves 6.
    const auto autoAssign = autoAssignWidth > 0 ? autoAssignWidth + 12 : 6;
    return toolbarWidth < playAllWidth + cardsWidth + listWidth + autoAssign;
}
