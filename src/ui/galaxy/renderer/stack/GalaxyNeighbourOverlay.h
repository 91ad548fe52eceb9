#pragma once

// The geometry of the Galaxy map's neighbour card, apart from the component:
// the zone under a point of the card, the five-entry window around the
// stack's current file, the area the card must stay inside, and the
// candidates the stack is built from. The card's picture is
// paintNeighbourCard's (ui/widgets/overlays), which shares these rectangles.
// Pure functions; message thread only, like the map.

#include "ui/galaxy/renderer/GalaxyPointData.h"
#include "ui/galaxy/renderer/GalaxySpatialIndex.h"
#include "ui/widgets/overlays/NeighbourCard.h"
#include "ui/widgets/overlays/NeighbourStack.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

/** What lies under the pointer on the neighbour card. */
enum class GalaxyOverlayZone
{
    none = 0,            // not on the card, or no card
    card = 1,            // the card's background
    currentRow = 2,
    neighbourRow = 3,    // with the row's offset
    previousButton = 4,
    nextButton = 5,
    playButton = 6
};

/** A zone and, for a neighbour row, its offset -2, -1, +1 or +2 (0 otherwise). */
struct GalaxyOverlayHit
{
    GalaxyOverlayZone zone = GalaxyOverlayZone::none;
    int offset = 0;

    bool operator== (const GalaxyOverlayHit& other) const noexcept { return zone == other.zone && offset == other.offset; }
    bool operator!= (const GalaxyOverlayHit& other) const noexcept { return ! operator== (other); }
};

/** The zone of `p` on the card: none outside it (or for an empty card);
    else the previous, next and play buttons, the current row, the neighbour
    rows -2, -1, +1, +2 (whether or not the stack has an entry there), and
    the card itself, tested in that order. */
GalaxyOverlayHit hitTestOverlay (juce::Rectangle<int> card, juce::Point<int> p);

/** How paintNeighbourCard shows a zone under the pointer. */
NeighbourCardHover neighbourCardHoverOf (GalaxyOverlayHit hit) noexcept;

/** One entry of the card's window: a file and its offset from the current one. */
struct GalaxyNeighbourWindowEntry
{
    std::int64_t fileId = -1;
    int offset = 0;

    bool operator== (const GalaxyNeighbourWindowEntry& other) const noexcept
    {
        return fileId == other.fileId && offset == other.offset;
    }
};

/** The entries at offsets -2..+2 around the current position, in that
    order, leaving out offsets outside the stack; empty for an empty stack. */
std::vector<GalaxyNeighbourWindowEntry> neighbourWindow (const NeighbourStack& stack);

/** The rectangle the card must stay inside, for a map of width × height:
    10 pixels in from every side and 40 more on the right, below the heads-up
    panel's lowest rectangle (`hudBottom`, 0 when it has none) by 6 pixels,
    and above a shown scope caption by 6 pixels. */
juce::Rectangle<int> neighbourCardArea (int width, int height, int hudBottom,
                                        bool noticeShown, juce::Rectangle<int> noticeRect);

/** One candidate per point, in point order, at the position of the view
    mode; files are only neighbours within their class (drums or not). */
std::vector<NeighbourCandidate> makeNeighbourCandidates (const std::vector<GalaxyPointData>& points, GalaxyViewMode mode);
