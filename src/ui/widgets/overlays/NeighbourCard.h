#pragma once

// The floating card of the Galaxy neighbour stack: the current entry large
// (title, subtitle, pattern thumbnail, play, up and down buttons) and up to
// two entries before and after it as dimmer rows. Placed and painted from the
// stack on every repaint; it holds no state. The map view uses the same
// rectangles for its hit test. Message thread only.

#include "analysis/read/NotePattern.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

struct NeighbourCardEntry
{
    juce::int64 fileId = 0;
    int offset = 0;  // -2..+2 around the current entry
    juce::String title;
    juce::String subtitle;
    juce::Colour colour;
    std::shared_ptr<const NotePattern> pattern;
};

/** What the mouse is over: a neighbour row, the up, down or play button. */
enum class NeighbourCardHover
{
    none = 0,
    row = 3,
    upButton = 4,
    downButton = 5,
    playButton = 6
};

namespace NeighbourCard
{
constexpr int width = 290;
constexpr int height = 166;

juce::Rectangle<int> upButton (juce::Rectangle<int> card);
juce::Rectangle<int> downButton (juce::Rectangle<int> card);
juce::Rectangle<int> playButton (juce::Rectangle<int> card);
juce::Rectangle<int> row (juce::Rectangle<int> card, int offset);
} // namespace NeighbourCard

/** The card beside the point (px, py): right of it, or left when it would
    leave the view, kept inside the view. Empty when the view is too small. */
juce::Rectangle<int> placeNeighbourCard (float px, float py, juce::Rectangle<int> view);

void paintNeighbourCard (juce::Graphics& g, juce::Rectangle<int> card, const std::vector<NeighbourCardEntry>& entries,
                         NeighbourCardHover hoverKind, int hoverOffset, bool canGoUp, bool canGoDown, bool isPlaying);

/** The card's up or down button in its 20 × 20 square: a rounded fill and
    border, lit orange only when enabled and hovered, and an open chevron
    stroked from (cx - 4, cy + 2.5) to its tip (cx, cy - 3) and on to
    (cx + 4, cy + 2.5) when up, mirrored top to bottom when down. */
void paintStepButton (juce::Graphics& g, juce::Rectangle<int> bounds, bool up, bool enabled, bool hovered);
