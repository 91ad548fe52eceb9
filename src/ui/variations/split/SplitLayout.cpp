#include "ui/variations/split/SplitLayout.h"

juce::Colour getSplitPartColour (int channel)
{
    static constexpr std::array<juce::uint32, 5> palette { 0xffe06060, 0xff4caf50, 0xffab47bc, 0xffff9800, 0xffe91e63 };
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

SplitPanelAreas computeSplitPanelAreas (int width, int height, SplitMode mode, bool sourceCollapsed)
{
    const auto metrics = getSplitLayoutMetrics (height);
    const bool compact = metrics.compact;
    const auto d = getSplitOptionsBoxHeight (mode, compact);
    const int smallTop = compact ? 58 : 72;

    auto m = juce::jmax (smallTop, height - 120);
    auto limit = sourceCollapsed ? smallTop : (compact ? 118 : 156);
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
        return { third + juce::jmax (0, room) - 3 * third, third, third };
    }
    return { 96, 86, 86 };
}
