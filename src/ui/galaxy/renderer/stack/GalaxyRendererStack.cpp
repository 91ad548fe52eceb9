// GalaxyRenderer: the neighbour stack (build, step, clear, validate), the
// card's row texts and thumbnail requests, and its painting on the map.

#include "ui/galaxy/renderer/GalaxyRenderer.h"

#include "foundation/CorvaneLog.h"
#include "ui/widgets/overlays/NeighbourCard.h"

#include <cmath>

// Builds a stack of files around a chosen one, steps through it and draws it as a card over the
// map. Building and stepping first change the stack, then have refreshNeighbourRows fill the row
// texts and request the current file's pattern; painting only looks up what is already there.
// Painting also decides cardBounds, so the rectangle always belongs to the last picture or is
// empty. An empty fileIds list means there is no stack.
void GalaxyRenderer::buildNeighbourStack (std::int64_t fileId)
{
    ::buildNeighbourStack (neighbourStack, makeNeighbourCandidates (points, viewMode), fileId);
    // Hover, press and rectangle belong to the previous card, so they go before the test below and
    // are dropped even when the new stack is empty.
    hoveredZone = {};
    pressedZone = {};
    cardBounds = {};

    if (neighbourStack.fileIds.empty())
        return;
    refreshNeighbourRows();
    // The list holds the file itself too, hence the minus one: six entries are five neighbours.
    CorvaneLog::log ("[Galaxy] Neighbour stack: " + juce::String ((int) neighbourStack.fileIds.size() - 1)
                     + " neighbours for fileId " + juce::String (fileId));
    repaint();
}

void GalaxyRenderer::stepNeighbourStack (int delta)
{
    // moveBy both checks and moves; when it refuses, neither the selection nor the listener is
    // touched.
    if (! neighbourStack.moveBy (delta))
        return;
    // A step shifts the five-entry window, so rows that were outside it may need their texts now.
    refreshNeighbourRows();
    const auto fileId = currentStackFile();
    setSelectedFile (fileId);  // the stack stays: the file is its current one
    if (onFileSelected)
        onFileSelected (fileId);
    CorvaneLog::log ("[Galaxy] Neighbour stack step " + juce::String (delta) + " -> fileId " + juce::String (fileId));
}

void GalaxyRenderer::clearNeighbourStack()
{
    if (neighbourStack.fileIds.empty())
        return;
    neighbourStack.clear();
    hoveredZone = {};
    pressedZone = {};
    cardBounds = {};
    repaint();
}

void GalaxyRenderer::validateNeighbourStack()
{
    for (const auto id : neighbourStack.fileIds)
    {
        const auto* p = findPoint (id);
        if (p == nullptr || p->hidden)
        {
            // One missing or hidden file drops the whole stack. Clearing changes the list this
            // loop walks, so the return must follow at once.
            clearNeighbourStack();
            return;
        }
    }
}

const GalaxyRenderer::TooltipData& GalaxyRenderer::cachedTooltip (std::int64_t fileId)
{
    // The result is stored even when it is empty, so the provider is not asked again while the
    // entry stays.
    auto found = tooltipCache.find (fileId);
    if (found == tooltipCache.end())
        found = tooltipCache.emplace (fileId, tooltipProvider ? tooltipProvider (fileId) : TooltipData {}).first;
    return found->second;
}

void GalaxyRenderer::refreshNeighbourRows()
{
    if (neighbourRowProvider)
        for (const auto& entry : neighbourWindow (neighbourStack))
            if (neighbourRowCache.find (entry.fileId) == neighbourRowCache.end())
                neighbourRowCache.emplace (entry.fileId, neighbourRowProvider (entry.fileId));

    const auto current = neighbourStack.fileIds.empty() ? std::int64_t (-1) : currentStackFile();
    // Testing the provider here also keeps cachedTooltip from storing an empty entry for want of
    // one.
    if (patternSource == nullptr || ! tooltipProvider || patternSource->getReady (current) != nullptr)
        return;
    const auto& tip = cachedTooltip (current);
    if (tip.path.isNotEmpty())
        patternSource->request (current, tip.path, tip.modifiedMs);
}

void GalaxyRenderer::paintNeighbourStack (juce::Graphics& g)
{
    if (neighbourStack.fileIds.empty())
        return;
    const auto current = currentStackFile();
    const auto* currentPoint = findPoint (current);
    // The substitute (0, 0) is finite, so the null test below is needed as well.
    const auto focus = currentPoint != nullptr ? screenPositionOf (*currentPoint) : juce::Point<float>();
    if (currentPoint == nullptr || ! std::isfinite (focus.x) || ! std::isfinite (focus.y))
    {
        cardBounds = {};  // nothing drawn, so nothing to hit
        return;
    }
    // The card rounds the position to whole pixels: a file panned far out must not leave int's range.
    cardBounds = placeNeighbourCard (GalaxyView::clampToPixelRange (focus.x), GalaxyView::clampToPixelRange (focus.y),
                                     currentNeighbourCardArea());

    // So are the ring and the lines and discs of the neighbours, drawn at
    // clamped positions.
    const auto ring = GalaxyView::clampToPixelRange (focus);
    std::vector<NeighbourCardEntry> rows;
    const float dashes[] = { 3.0f, 3.0f };
    for (const auto& entry : neighbourWindow (neighbourStack))
    {
        const auto* p = findPoint (entry.fileId);
        if (p == nullptr)
            continue;
        // Offset 0 is the current file, which gets the ring instead of a line and disc.
        if (entry.offset != 0)
        {
            const auto at = GalaxyView::clampToPixelRange (screenPositionOf (*p));
            g.setColour (juce::Colour (0xffff8c00).withAlpha ((juce::uint8) 115));
            g.drawDashedLine ({ ring, at }, dashes, 2, 1.0f);
            g.setColour (juce::Colour (p->colour));
            g.fillEllipse (at.x - 3.0f, at.y - 3.0f, 6.0f, 6.0f);
        }

        // A file without cached texts still gets its row, with title and subtitle left unset.
        NeighbourCardEntry row;
        row.fileId = entry.fileId;
        row.offset = entry.offset;
        row.colour = juce::Colour (p->colour);
        if (const auto texts = neighbourRowCache.find (entry.fileId); texts != neighbourRowCache.end())
        {
            row.title = texts->second.name;
            row.subtitle = texts->second.detail;
        }
        if (entry.offset == 0 && patternSource != nullptr)
            row.pattern = patternSource->getReady (entry.fileId);
        rows.push_back (std::move (row));
    }

    g.setColour (juce::Colour (0xffff8c00));
    g.drawEllipse (ring.x - 11.0f, ring.y - 11.0f, 22.0f, 22.0f, 2.0f);

    // The test against -1 keeps "nothing is playing" from counting as a match.
    paintNeighbourCard (g, cardBounds, rows, neighbourCardHoverOf (hoveredZone), hoveredZone.offset,
                        neighbourStack.canMoveBy (-1), neighbourStack.canMoveBy (1),
                        playingFileId != -1 && playingFileId == current);
}
