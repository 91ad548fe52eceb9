/*
 * Computes where the panel's parts go, as plain rectangles worked out from sizes and flags,
 * without touching a component. The options are laid out first, because their height is an input
 * to the panel layout, which in turn leaves an area for the list. The list is laid out in its own
 * coordinates from y 0 and reports the height its content needs. Negative sizes are treated as 0.
 */
#include "ui/rhythm/panel/RhythmPanelLayout.h"

#include <algorithm>

namespace
{
constexpr int optionLineHeight = 28;
// The line height plus a gap of 4 pixels, so the two constants have to change together.
constexpr int optionLineStep = 32;
constexpr int optionGap = 6;
constexpr char reworkFamilyId[] = "rework";

/** Flows one item after `x` on the line at `y`, wrapping to a new line when
    it would cross the right edge and is not first on its line. */
juce::Rectangle<int> flowOption (int& x, int& y, int itemWidth, int width)
{
    const int w = std::min (itemWidth, width);
    // At width 200 with x at 150, an item of 60 would end at 210, so it moves to x 0 one line down
    // and the next starts at x 66. Without the x > 0 test an item as wide as the line would leave
    // an empty line above it.
    if (x > 0 && x + w > width)
    {
        x = 0;
        y += optionLineStep;
    }
    juce::Rectangle<int> placed (x, y, w, optionLineHeight);
    x += w + optionGap;
    return placed;
}
} // namespace

RhythmOptionVisibility rhythmOptionVisibility (const juce::String& filterFamily, bool keepSource)
{
    const bool reworkOnly = filterFamily == reworkFamilyId;
    // The second option also disappears while the source is kept; the other two depend on the
    // filter alone.
    return { ! reworkOnly, ! reworkOnly && ! keepSource, ! reworkOnly };
}

RhythmOptionsLayout layoutRhythmOptions (const RhythmOptionsInput& input)
{
    RhythmOptionsLayout layout;
    const int width = std::max (0, input.width);
    int x = 0, y = 0;
    for (const int chipWidth : input.chipWidths)
        layout.chips.push_back (flowOption (x, y, chipWidth, width));

    // The shown pills in their order, each followed by a gap, then the
    // channel button: one block kept together when it fits.
    std::vector<std::pair<std::optional<juce::Rectangle<int>>*, int>> pills;
    // Each entry points at its slot in the layout, so the loops below can fill the slots in order.
    // A pill without a width gets no entry and its slot stays empty.
    if (input.keepSourceWidth)
        pills.emplace_back (&layout.keepSource, *input.keepSourceWidth);
    if (input.ghostNotesWidth)
        pills.emplace_back (&layout.ghostNotes, *input.ghostNotesWidth);
    if (input.accentsWidth)
        pills.emplace_back (&layout.accents, *input.accentsWidth);
    // Pills of 90 and 80 with a channel button of 100 make a block of 100 + 96 + 86 = 282.
    int blockWidth = input.channelWidth;
    for (const auto& pill : pills)
        blockWidth += pill.second + optionGap;

    if (x > 0 && x + blockWidth > width)
    {
        x = 0;
        y += optionLineStep;
    }
    if (blockWidth <= width)
    {
        // The block sits against the right edge: at width 300 the 282-pixel block starts at 18,
        // its pills at 18 and 114, and the button runs from 200 to 300.
        int px = width - blockWidth;
        for (auto& [slot, pillWidth] : pills)
        {
            *slot = juce::Rectangle<int> (px, y, pillWidth, optionLineHeight);
            px += pillWidth + optionGap;
        }
        layout.channel = { px, y, input.channelWidth, optionLineHeight };
    }
    else
    {
        // Too wide for any line, the block breaks up and its items wrap one by one from the left,
        // like the chips.
        for (auto& [slot, pillWidth] : pills)
            *slot = flowOption (x, y, pillWidth, width);
        layout.channel = flowOption (x, y, input.channelWidth, width);
    }
    layout.height = y + optionLineHeight;
    return layout;
}

RhythmPanelLayout layoutRhythmPanel (int width, int height, bool warningShown, bool listShown, int optionsHeight)
{
    const int w = std::max (0, width);
    const int h = std::max (0, height);
    RhythmPanelLayout layout;
    layout.helpButton = { w - 28, 6, 22, 22 };

    // Below the 28-pixel title row and its 8-pixel gap, 10 pixels in from
    // every edge.
    juce::Rectangle<int> area (10, 10 + 28 + 8, std::max (0, w - 20), std::max (0, h - 20 - 28 - 8));
    if (warningShown)
    {
        layout.warning = area.removeFromTop (22);
        area.removeFromTop (8);
    }
    // The status line is taken from the bottom before the options, so tall options shrink the list
    // and not the status line.
    layout.status = area.removeFromBottom (22);
    if (listShown)
    {
        // Limited to the height that is left. In a 300 by 400 panel without a warning, 322 pixels
        // remain here; options of 60, the gap, the legend and the column titles leave 218 for the
        // list.
        layout.options = area.removeFromTop (juce::jlimit (0, area.getHeight(), optionsHeight));
        area.removeFromTop (8);
        layout.legend = area.removeFromTop (16);
        // The column titles stop where the list's scroll bar begins.
        layout.listHeader = area.removeFromTop (20).withTrimmedRight (12);
    }
    layout.list = area;
    return layout;
}

RhythmListLayout layoutRhythmList (int width, const std::vector<juce::String>& headerFamilies,
                                   const std::vector<RhythmListRowInput>& rows, const juce::String& filterFamily,
                                   const std::function<bool (const juce::String&)>& isCollapsed)
{
    RhythmListLayout layout;
    // The results run parallel to the inputs, and a filtered or folded entry keeps its default
    // value, so the caller can match by index.
    layout.headers.resize (headerFamilies.size());
    layout.rows.resize (rows.size());
    const int w = std::max (0, width);
    int y = 0;
    for (size_t h = 0; h < headerFamilies.size(); ++h)
    {
        const auto& family = headerFamilies[h];
        if (filterFamily.isNotEmpty() && family != filterFamily)
            continue;
        layout.headers[h] = juce::Rectangle<int> (0, y, w, 28);
        y += 33;
        // Without a callback every group counts as open; a folded one still takes the 33 pixels of
        // its header and gap.
        if (! (isCollapsed && isCollapsed (family)))
            for (size_t r = 0; r < rows.size(); ++r)
            {
                if (rows[r].familyId != family)
                    continue;
                const int rowHeight = rows[r].hasAmount ? 96 : 72;
                layout.rows[r] = juce::Rectangle<int> (0, y, w, rowHeight);
                y += rowHeight + 5;
            }
        y += 6;
    }
    // Drops the gap after the last group: a header, a 96-pixel row and a 72-pixel row give 33 +
    // 101 + 77 + 6 = 217, so 211. With no group shown y is 0, and the limit keeps the height from
    // going negative.
    layout.contentHeight = std::max (0, y - 6);
    return layout;
}
