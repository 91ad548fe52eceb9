#pragma once

// The Galaxy map's hover card: the small box beside a point the mouse rests
// on, with the file's name, how many files share its spot, key, tempo,
// length, note count, rating, a thumbnail of its notes and the hint on what
// the user can do with it.
//
// The map keeps the card's state (when it opens, for which file, its texts)
// and calls paintGalaxyHoverCard last in its paint, over everything else,
// with a model it fills from that state at every paint: the group line and
// the thumbnail are read again each time, so a pattern that becomes ready
// makes the card taller at the next repaint. Nothing here knows the map's
// component. Message thread only (texts pass through the UI language).

#include "analysis/read/NotePattern.h"
#include "ui/galaxy/renderer/GalaxyHoverTexts.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>

/** Everything one paint of the card reads. */
struct GalaxyHoverCardModel
{
    int componentWidth = 0, componentHeight = 0;

    /** The point's screen position as whole pixels (GalaxyView::toPixels:
        clamped to ±1e6, then truncated); (0, 0) when the card's file no
        longer names a point. */
    juce::Point<int> anchor;

    GalaxyTooltipData data;

    /** The file's line for those who zoom far in (the map decides when). */
    bool deepZoom = false;

    /** The file's note pattern when the cache has it ready; none gives the
        shorter card without a thumbnail. */
    std::shared_ptr<const NotePattern> pattern;

    /** The point's position group in the galaxy view: its member count and
        how many of them are shown. 0 members in the grid view or without a
        group; the group line appears only for more than one member. */
    int groupMembers = 0;
    int groupVisible = 0;

    /** Whether any filter hides files: the filter panel, the scope, the id
        filter or the similar highlight. The group line then reads v/m. */
    bool anyFilterActive = false;
};

namespace GalaxyHoverCard
{
/** The card's width, unless its hint needs more (galaxyHoverCardWidth). */
constexpr int width = 220;
/** The text's inset from the card's left and right edges. */
constexpr int textInset = 8;
constexpr int baseHeight = 70;
constexpr int heightWithPattern = 110;
constexpr int deepZoomExtra = 16;
constexpr int groupLineExtra = 15;
/** The card keeps this far from the component's right, bottom and top edges. */
constexpr int edgeGap = 10;
/** Gap between the point and the card on the side the card opens. */
constexpr int pointGap = 15;
} // namespace GalaxyHoverCard

/** The card's height for its contents: 70, or 110 with a pattern, + 16 for
    the deep-zoom line, + 15 for a group of more than one file. */
int galaxyHoverCardHeight (bool hasPattern, bool deepZoom, int groupMembers) noexcept;

/** 220, or wider when the hint line (and the deep-zoom line while shown)
    needs it to be read whole, though never wider than the component leaves
    with 10 pixels on either side. */
int galaxyHoverCardWidth (const GalaxyHoverCardModel& model);

/** The hint at the card's foot and its font. */
juce::String galaxyHoverHintText();
juce::Font galaxyHoverHintFont();

/** Where the card goes: right of the anchor, or left of it when it would come
    closer than 10 pixels to the right edge; vertically centred on it, pushed
    up to end 10 pixels above the bottom and never starting above y = 10. */
juce::Rectangle<int> galaxyHoverCardBounds (const GalaxyHoverCardModel& model);

/** "C major | 120 BPM | 8 bars | 120 notes": the key, tempo, whole bars and
    note count that are present, joined by " | ". Empty when none is. */
juce::String galaxyHoverDetailLine (const GalaxyTooltipData& data);

/** "3 files here", or "1/3 files here" (shown of members) while a filter is
    active; empty for a group of one file or none. */
juce::String galaxyHoverGroupLine (int groupMembers, int groupVisible, bool anyFilterActive);

/** Paints the card. Sets every colour and font it uses. */
void paintGalaxyHoverCard (juce::Graphics& g, const GalaxyHoverCardModel& model);
