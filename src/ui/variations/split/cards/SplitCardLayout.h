#pragma once

// Where the Split tool's part cards go inside the results viewport, as a list
// of rows under a 20 px column header or as a grid of one or two columns.
// The viewport's vertical scroll bar takes room only when the content is
// taller than the viewport, and a grid then decides its columns again from
// the narrower width. Pure; any thread.

#include <juce_graphics/juce_graphics.h>

#include <vector>

struct SplitCardLayoutInput
{
    int viewportWidth = 0;
    int viewportHeight = 0;
    int numCards = 0;
    bool listView = false;
    bool compactPanel = false;    // the panel is at most 150 px tall: shorter grid cards
    int scrollBarThickness = 0;
};

struct SplitCardLayout
{
    static constexpr int listHeaderHeight = 20;
    static constexpr int listRowPitch = 50;
    static constexpr int listRowHeight = 42;
    static constexpr int gridGap = 8;

    std::vector<juce::Rectangle<int>> cards; // in card order, in content coordinates
    int contentWidth = 0;                    // the width the cards were laid out in
    int contentHeight = 0;                   // at least the viewport's height
    int columns = 0;
    int rows = 0;
    int cardWidth = 0;

    /** Cards exist but have no room: the panel logs the numbers. */
    bool isAnomalous() const { return ! cards.empty() && (cardWidth <= 0 || rows <= 0); }
};

/** List: row i at y 20 + 50 i, full width, 42 high. Grid: 1 column below
    408 px, else 2; cards 166 high on a 174 px pitch (144 on 152 when
    compact), 8 px apart, width (width - columns x 8 + 8) / columns. */
SplitCardLayout layoutSplitResultCards (const SplitCardLayoutInput& input);
