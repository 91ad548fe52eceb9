/*
 * Works out where the neighbour card lies, what the pointer touches on it and which files it
 * lists, as free functions that keep no state. The rectangle from neighbourCardArea is the one to
 * pass to hitTestOverlay, whose answer neighbourCardHoverOf turns into the part to highlight.
 * Offsets count from the stack's current file: 0 is the current one, negative ones come before it,
 * and both the hit test and neighbourWindow use the range -2 to 2.
 */
#include "ui/galaxy/renderer/stack/GalaxyNeighbourOverlay.h"

#include <algorithm>

GalaxyOverlayHit hitTestOverlay (juce::Rectangle<int> card, juce::Point<int> p)
{
    using Zone = GalaxyOverlayZone;
    if (card.isEmpty() || ! card.contains (p))
        return {};

    // The first match wins, so a button has to be tested before the rows, and the bare card comes
    // last as the answer for everything in between.
    if (NeighbourCard::upButton (card).contains (p))
        return { Zone::previousButton, 0 };
    if (NeighbourCard::downButton (card).contains (p))
        return { Zone::nextButton, 0 };
    if (NeighbourCard::playButton (card).contains (p))
        return { Zone::playButton, 0 };
    if (NeighbourCard::row (card, 0).contains (p))
        return { Zone::currentRow, 0 };
    for (const int offset : { -2, -1, 1, 2 })
        if (NeighbourCard::row (card, offset).contains (p))
            return { Zone::neighbourRow, offset };
    return { Zone::card, 0 };
}

NeighbourCardHover neighbourCardHoverOf (GalaxyOverlayHit hit) noexcept
{
    switch (hit.zone)
    {
        case GalaxyOverlayZone::neighbourRow:   return NeighbourCardHover::row;
        case GalaxyOverlayZone::previousButton: return NeighbourCardHover::upButton;
        case GalaxyOverlayZone::nextButton:     return NeighbourCardHover::downButton;
        case GalaxyOverlayZone::playButton:     return NeighbourCardHover::playButton;
        // The current row and the bare card are hits but get no highlight.
        case GalaxyOverlayZone::none:
        case GalaxyOverlayZone::card:
        case GalaxyOverlayZone::currentRow:
        default:                                return NeighbourCardHover::none;
    }
}

std::vector<GalaxyNeighbourWindowEntry> neighbourWindow (const NeighbourStack& stack)
{
    std::vector<GalaxyNeighbourWindowEntry> window;
    const int size = (int) stack.fileIds.size();
    for (int offset = -2; offset <= 2; ++offset)
    {
        // Offsets beyond either end are left out, not wrapped: index 0 in a stack of 3 gives the
        // offsets 0, 1 and 2, and an empty stack gives nothing.
        const int at = stack.index + offset;
        if (at >= 0 && at < size)
            window.push_back ({ stack.fileIds[(size_t) at], offset });
    }
    return window;
}

juce::Rectangle<int> neighbourCardArea (int width, int height, int hudBottom,
                                        bool noticeShown, juce::Rectangle<int> noticeRect)
{
    const int x = 10;
    // A width of 400 gives 340, so the card spans 10 to 350 and leaves 50 pixels free on the
    // right.
    const int w = std::max (0, std::max (0, width - 20) - 40);
    int top = std::max (10, hudBottom + 6);
    // Keeps the bottom 10 pixels above the component's edge: with a height of 300 and hudBottom at
    // 40, top is 46 and h is 244, which ends at 290.
    int h = std::max (0, std::max (0, height - 20) + 10 - top);

    if (noticeShown && noticeRect.getWidth() > 0 && noticeRect.getHeight() > 0)
    {
        // The card ends 6 pixels above the notice: one that starts at 200 shortens the example to
        // 46 to 194. If the notice starts above the card's top, top moves up to bottom and the
        // height becomes 0, an empty card that hitTestOverlay never hits.
        const int bottom = std::min (top + h, noticeRect.getY() - 6);
        top = std::min (top, bottom);
        h = std::max (0, bottom - top);
    }
    return { x, top, w, h };
}

// Gives one candidate for each point, in the same order, so an index into the candidates is also
// an index into the points. Hidden points stay in the list, marked as not eligible.
std::vector<NeighbourCandidate> makeNeighbourCandidates (const std::vector<GalaxyPointData>& points, GalaxyViewMode mode)
{
    std::vector<NeighbourCandidate> candidates;
    candidates.reserve (points.size());
    const bool grid = mode == GalaxyViewMode::grid;
    for (const auto& p : points)
    {
        NeighbourCandidate c;
        c.fileId = p.fileId;
        // The coordinates must be those of the view on screen, since a file's neighbours in the
        // grid differ from those in the galaxy.
        c.x = grid ? p.gridX : p.x;
        c.y = grid ? p.gridY : p.y;
        c.eligible = ! p.hidden;
        c.pointClass = p.category != 0 ? 1 : 0;
        candidates.push_back (c);
    }
    return candidates;
}
