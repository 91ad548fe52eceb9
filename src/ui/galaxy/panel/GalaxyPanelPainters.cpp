/*
 * Draws filter chips, the category legend and count badges straight into the graphics context it
 * is given, and shortens text by cutting out its middle. Nothing is kept between calls: selection,
 * hover and colours arrive as arguments. The legend is measured first, then laid out from those
 * widths, then painted, and the painting step also hands back the hit rectangles, so what is
 * clicked matches what was drawn.
 */
#include "ui/galaxy/panel/GalaxyPanelPainters.h"

#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"

#include <algorithm>
#include <cmath>

// Selected wins over hovered, and hovered over dimmed: a selected chip ignores both flags, and
// dimming only fades the text of a chip that is neither.
void paintChip (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& text, bool selected,
                bool hovered, bool dimmed, juce::Colour accent, std::optional<juce::Colour> dotColour)
{
    const auto area = bounds.toFloat();
    juce::Colour textColour;
    if (selected)
    {
        g.setColour (accent);
        g.fillRoundedRectangle (area, 4.0f);
        textColour = juce::Colours::white;
    }
    else
    {
        if (hovered)
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0d));
            g.fillRoundedRectangle (area, 4.0f);
        }
        // The cast picks the 8-bit overload of withAlpha; the other one takes a float from 0 to 1.
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (hovered ? 0x33 : 0x14)));
        // The half-pixel inset centres the 1 px stroke on whole pixels, so it stays sharp and
        // inside the bounds.
        g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, area.getWidth() - 1.0f, area.getHeight() - 1.0f,
                                4.0f, 1.0f);
        textColour = hovered ? juce::Colours::white : juce::Colour (0xffcccccc).withAlpha (dimmed ? 0.35f : 0.8f);
    }

    auto textArea = bounds.reduced (4, 0);
    if (dotColour.has_value())
    {
        g.setColour (*dotColour);
        g.fillEllipse ((float) bounds.getX() + 6.0f, (float) bounds.getY() + (float) (bounds.getHeight() - 7) / 2.0f, 7.0f, 7.0f);
        // The dot ends 13 px in, so the text starts at 16 and keeps 8 px free on the right. A
        // dotted chip 24 px wide or less shows its dot alone.
        textArea = { bounds.getX() + 16, bounds.getY(), bounds.getWidth() - 24, bounds.getHeight() };
    }
    if (text.isEmpty() || textArea.getWidth() <= 0)
        return;

    g.setColour (textColour);
    // Text scales with the chip but never drops below 10: a height of 18 would give 8.64 and gets
    // 10, a height of 25 gets 12.
    g.setFont (makeUiFont (std::max (0.48f * (float) bounds.getHeight(), 10.0f), juce::Font::plain));
    g.drawText (text, textArea, juce::Justification::centred, true);
}

//==============================================================================
namespace
{
juce::Colour legendColourOf (int index, const GalaxyCategoryColours* palette)
{
    // The index is not checked, so callers must stay within the categories.
    return palette != nullptr ? (*palette)[(size_t) index] : juce::Colour (galaxyCategoryPalette[index].colour);
}

int measureLegendLabels (float fontSize, std::array<int, numGalaxyCategories>& widths)
{
    const auto font = makeUiFont (fontSize, juce::Font::plain);
    int sum = 0;
    for (int i = 0; i < numGalaxyCategories; ++i)
    {
        widths[(size_t) i] = textWidthCeil (font, galaxyCategoryPalette[i].label);
        // 23 is 13 px for the dot and its space plus the smallest gap of 10. The last entry counts
        // a gap too, which the caller takes off again.
        sum += widths[(size_t) i] + 23;
    }
    return sum;
}
} // namespace

GalaxyLegendLayout layoutCategoryLegend (int availableWidth, int centreBase)
{
    GalaxyLegendLayout layout;
    int sum = measureLegendLabels (layout.fontSize, layout.labelWidths);
    // Shrinks in half steps and measures again each time. At size 10 it gives up, so a very narrow
    // legend can still be wider than the space.
    while (sum - 10 > availableWidth && layout.fontSize > 10.0f)
    {
        layout.fontSize -= 0.5f;
        sum = measureLegendLabels (layout.fontSize, layout.labelWidths);
    }

    // Spare width is shared out in whole pixels: with 600 available and a sum of 530, 80 are spare
    // and the gap becomes 20.
    layout.gap = 10 + std::max (0, availableWidth - (sum - 10)) / 8;

    int total = 0;
    for (const int width : layout.labelWidths)
        total += width + layout.gap + 13;
    // total ends with a gap that shows nothing, so adding one gap back centres the visible part.
    // With base 800, gap 20 and total 620 this gives 100, which the left limit raises to 120.
    layout.startX = std::max (120, (centreBase + layout.gap - total) / 2);
    return layout;
}

void paintCategoryLegend (juce::Graphics& g, int availableWidth, int centreBase, int activeIndex, int hoveredIndex,
                          std::vector<juce::Rectangle<int>>& rectsOut, const GalaxyCategoryColours* palette)
{
    const auto layout = layoutCategoryLegend (availableWidth, centreBase);
    // An index outside the categories, such as -1, means no selection, and then no entry is faded.
    const bool anyActive = activeIndex >= 0 && activeIndex < numGalaxyCategories;
    g.setFont (makeUiFont (layout.fontSize, juce::Font::plain));

    int x = layout.startX;
    for (int i = 0; i < numGalaxyCategories; ++i)
    {
        const int labelWidth = layout.labelWidths[(size_t) i];
        const auto colour = legendColourOf (i, palette);
        const bool active = i == activeIndex;
        const bool hovered = i == hoveredIndex;

        g.setColour (anyActive && ! active ? colour.withAlpha (0.3f) : colour);
        g.fillEllipse ((float) x, 13.0f, 10.0f, 10.0f);
        if (active)
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 204));
            g.drawEllipse ((float) x - 1.0f, 12.0f, 12.0f, 12.0f, 1.5f);
        }

        g.setColour ((active || hovered ? juce::Colours::white : juce::Colour (0xffe0e0e0))
                         .withAlpha (anyActive && ! active ? 0.3f : 0.9f));
        g.drawText (galaxyCategoryPalette[i].label, juce::Rectangle<int> (x + 13, 10, labelWidth + 4, 18),
                    juce::Justification::centredLeft, false);

        if (hovered)
        {
            g.setColour (colour.withAlpha ((juce::uint8) 153));
            g.fillRect (x + 13, 27, labelWidth, 1);
        }

        // Appended, not replaced: the caller must pass an empty list for positions to equal
        // category indices. Each rectangle is as wide as the step to the next entry, so they touch
        // without overlapping and the gap belongs to the entry on its left.
        rectsOut.emplace_back (x - 2, 8, layout.gap + labelWidth + 13, 22);
        x += layout.gap + labelWidth + 13;
    }
}

//==============================================================================
void paintGroupBadge (juce::Graphics& g, juce::Point<float> groupPosition, int count)
{
    if (count <= 1)
        return;

    const auto font = makeUiFont (10.0f, juce::Font::plain);
    const juce::String text (count);
    const float width = std::ceil (font.getStringWidthFloat (text)) + 10.0f;
    // The pill sits up and to the right of the point, its lower edge 3 px above it, and widens
    // with the digits.
    const juce::Rectangle<float> pill (groupPosition.x + 4.0f, groupPosition.y - 18.0f, width, 15.0f);

    g.setColour (juce::Colour (0xdd20202a));
    g.fillRoundedRectangle (pill, 7.5f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xeb));
    g.setFont (font);
    g.drawText (text, pill, juce::Justification::centred, false);
}

//==============================================================================
juce::String shortenInMiddle (const juce::String& text, const juce::Font& font, int maxWidth)
{
    const auto fits = [&] (const juce::String& s) { return textWidthCeil (font, s) <= maxWidth; };
    if (fits (text))
        return text;

    const int n = text.length();
    const int k = n / 2;
    juce::String head = text.substring (0, k);
    // Both halves have k characters, so an odd length loses its middle one at once: "abcdefg"
    // starts as "abc...efg", then becomes "ab...fg".
    juce::String tail = text.substring (n - k);
    juce::String joined = head + "..." + tail;

    // Stops at "..." alone: once both sides are gone nothing shorter is left
    // to try, however narrow the space.
    while (! fits (joined) && (head.isNotEmpty() || tail.isNotEmpty()))
    {
        head = head.dropLastCharacters (1);
        tail = tail.substring (1);
        joined = head + "..." + tail;
    }
    return joined;
}
