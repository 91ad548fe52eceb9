#pragma once

// The pieces the Galaxy map's heads-up panel is drawn from: the rounded chip
// of its filters, the category legend row, the count badge of a position
// group, and the notice text shortened in the middle. Stateless; message
// thread only (they measure text). GalaxyHud lays them out.

#include "ui/galaxy/renderer/GalaxyPalette.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>
#include <vector>

/** One rounded filter chip. A selected chip is filled with the accent and has
    white text; the others are outlined, a hovered one also lightly filled.
    With a dot colour a 7 x 7 dot sits before the text. */
void paintChip (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& text, bool selected,
                bool hovered, bool dimmed, juce::Colour accent, std::optional<juce::Colour> dotColour = std::nullopt);

//==============================================================================
/** Nine colours indexed by category; the legend uses galaxyCategoryPalette's
    colours when none is given. */
using GalaxyCategoryColours = std::array<juce::Colour, numGalaxyCategories>;

/** Where the legend row's entries go: the font size (13 shrunk by 0.5 until
    the row fits availableWidth, never below 10), each label's width in it,
    the gap between a label and the next dot, and the first dot's x (never
    left of 120). */
struct GalaxyLegendLayout
{
    float fontSize = 13.0f;
    std::array<int, numGalaxyCategories> labelWidths {};
    int gap = 10;
    int startX = 120;
};

GalaxyLegendLayout layoutCategoryLegend (int availableWidth, int centreBase);

/** Paints the legend row at the top of the filter panel (dots at y 13, labels
    in 10..28) and appends one hit rectangle per category, in palette order.
    activeIndex and hoveredIndex are -1 for none. */
void paintCategoryLegend (juce::Graphics& g, int availableWidth, int centreBase, int activeIndex, int hoveredIndex,
                          std::vector<juce::Rectangle<int>>& rectsOut, const GalaxyCategoryColours* palette = nullptr);

//==============================================================================
/** The count badge of the hovered position group: a dark pill up and right of
    the group's screen position with the count in it. Counts below 2 draw
    nothing. */
void paintGroupBadge (juce::Graphics& g, juce::Point<float> groupPosition, int count);

//==============================================================================
/** The text shortened in the middle ("head...tail", one character fewer on
    each side per step) until it is at most maxWidth pixels wide in the font.
    The text itself when it fits; "..." when nothing around the dots fits,
    even if "..." alone is wider than maxWidth. */
juce::String shortenInMiddle (const juce::String& text, const juce::Font& font, int maxWidth);
