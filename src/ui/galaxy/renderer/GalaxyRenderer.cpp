/*
 * Keeps the state behind the map and fixes the order in which it changes. New points, selection,
 * filters, scope and highlight all enter here. Each change updates the points or id sets first,
 * then reruns the visibility pass where shown files may differ, and finally asks for a repaint.
 * Setting layerDirty redraws the dots, whereas a plain repaint only redraws what lies over them. A
 * timer tick drives everything that depends on elapsed time, from the resting pointer to the
 * playing ring.
 */
#include "ui/galaxy/renderer/GalaxyRenderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

GalaxyRenderer::GalaxyRenderer() : GalaxyRenderer (Options {})
{
}

GalaxyRenderer::GalaxyRenderer (Options options) : clock (std::move (options.clock))
{
    createControls();
    // An opaque component promises JUCE that paint covers its whole area, so nothing behind it is
    // drawn.
    setOpaque (true);
    setWantsKeyboardFocus (true);
    startTimer (timerIntervalMs);
}

GalaxyRenderer::~GalaxyRenderer()
{
    // Ends the ticks while the members they read still exist; the Timer base is destroyed only
    // after them.
    stopTimer();
}

double GalaxyRenderer::now() const
{
    return clock ? clock() : juce::Time::getMillisecondCounterHiRes();
}

int GalaxyRenderer::pointIndexOf (std::int64_t fileId) const
{
    return pointOfFile.find (fileId);
}

// The pointer refers into `points`, so it must not be kept across setPoints.
const GalaxyRenderer::PointData* GalaxyRenderer::findPoint (std::int64_t fileId) const
{
    const int i = pointIndexOf (fileId);
    return i >= 0 && (size_t) i < points.size() ? &points[(size_t) i] : nullptr;
}

juce::Point<float> GalaxyRenderer::screenPositionOf (const PointData& point) const noexcept
{
    return viewMode == GalaxyViewMode::grid ? view.worldToScreen ({ point.gridX, point.gridY })
                                            : view.worldToScreen ({ point.x, point.y });
}

//==============================================================================
void GalaxyRenderer::resetFiltersForNewPoints()
{
    filters = {};
    // New points arrive with their key texts unread, so the flag of the old list must not carry
    // over.
    keysParsed = false;
    idSets.scopeOn = false;
    idSets.scopeIds.clear();
    idSets.idFilterOn = false;
    idSets.filterIds.clear();
}

// The old hover card, filters and panel state go first, while the old list is still in place;
// groups, indices and counts are then built from the new one.
void GalaxyRenderer::setPoints (std::vector<PointData> newPoints)
{
    if (onInteraction)
        onInteraction();
    hideHoverCard();

    resetFiltersForNewPoints();
    resetHudForNewPoints();

    points = std::move (newPoints);
    groups = buildPositionGroups (points);

    emptyText.clear();
    emptyHint.clear();
    emptyMessageIndex = -1;
    selectedFileId = -1;
    hoveredFileId = -1;
    hoverTicks = 0;
    labelsDirty = true;
    clearLabels();
    settleTicks = 0;
    // Taking the current view as already settled keeps the next tick from seeing a move and
    // starting a label countdown.
    settledZoom = view.zoom;
    settledPanX = view.panX;
    settledPanY = view.panY;

    rebuildSpatialIndex();
    pointOfFile.assign (points);  // a later duplicate wins
    // Counts the flags the list came with, because no visibility pass runs here.
    visibleCount = (int) std::count_if (points.begin(), points.end(), [] (const PointData& p) { return ! p.hidden; });

    // std::set<juce::String> orders by String::compare: case-sensitive, as
    // the panel lists them. A library has few distinct genre texts: each is
    // split once.
    std::set<juce::String> names;
    std::unordered_set<juce::String> split;
    // Splitting "House; Techno;" yields "House" and "Techno": the parts are trimmed and empty ones
    // dropped.
    for (const auto& p : points)
        if (p.genres.isNotEmpty() && split.insert (p.genres).second)
            for (const auto& part : juce::StringArray::fromTokens (p.genres, ";", ""))
                if (const auto name = part.trim(); name.isNotEmpty())
                    names.insert (name);
    genreNames.clearQuick();
    for (const auto& name : names)
        genreNames.add (name);
    updateTopInset();   // an open panel grows or shrinks with the genres' rows

    clearNeighbourStack();
    neighbourRowCache.clear();
    tooltipCache.clear();

    // The groups were counted as they were built.
    layerDirty = true;
    repaint();
}

//==============================================================================
void GalaxyRenderer::setSelectedFile (std::int64_t fileId)
{
    // Stepping to the stack's own current file keeps the stack; any other id closes it. The owner
    // is not told of the selection here, only in selectFile.
    if (! neighbourStack.fileIds.empty() && fileId != currentStackFile())
        clearNeighbourStack();
    for (auto& p : points)
        p.selected = p.fileId == fileId;
    selectedFileId = fileId;
    layerDirty = true;
    repaint();
}

std::int64_t GalaxyRenderer::getSelectedFile() const
{
    // The stored id may name no point, since setSelectedFile takes any id.
    return findPoint (selectedFileId) != nullptr ? selectedFileId : -1;
}

void GalaxyRenderer::selectFile (std::int64_t fileId)
{
    // Ending the highlight comes first because its visibility pass changes which files are shown,
    // and the stack is built from shown neighbours.
    if (idSets.similarHighlightOn && idSets.similarCentreId != fileId)
        endSimilarHighlight();
    setSelectedFile (fileId);
    if (neighbourStack.fileIds.empty() || fileId != currentStackFile())
        buildNeighbourStack (fileId);
    // Reported last, so the owner's callback finds the selection and the stack already in place.
    if (onFileSelected)
        onFileSelected (fileId);
}

void GalaxyRenderer::clearSelection()
{
    clearNeighbourStack();
    for (auto& p : points)
        p.selected = false;
    selectedFileId = -1;
    layerDirty = true;
    repaint();
}

void GalaxyRenderer::setPlayingFile (std::int64_t fileId)
{
    if (fileId == playingFileId)
        return;
    playingFileId = fileId;
    // The ring is painted over the point layer, so the layer need not be redrawn.
    repaint();
}

void GalaxyRenderer::setStatusText (bool on, const juce::String& text)
{
    statusTextOn = on;
    statusText = text;
    repaint();
}

void GalaxyRenderer::setEmptyText (const juce::String& text)
{
    emptyText = text;
    repaint();
}

void GalaxyRenderer::setEmptyHint (const juce::String& text)
{
    emptyHint = text;
    repaint();
}

//==============================================================================
void GalaxyRenderer::setScopeIds (std::set<std::int64_t> ids)
{
    idSets.scopeOn = true;
    idSets.scopeIds = std::move (ids);
    // Only these three filters are reset; the rest of `filters` and the id filter still apply
    // within the scope.
    filters.category = -1;
    filters.drumKind = -1;
    filters.favouritesOnly = false;
    recomputePointVisibility();
}

void GalaxyRenderer::resetScope()
{
    if (onInteraction)
        onInteraction();
    filters = {};
    idSets.scopeOn = false;
    idSets.scopeIds.clear();
    // Flags are cleared directly instead of by a pass. Drum files also get their common colour
    // back, since they may be wearing their kind's colour from a Drums filter.
    for (auto& p : points)
    {
        p.hidden = false;
        if (p.isDrumFile())
            p.colour = GalaxyPointData::drumColour;
    }
    visibleCount = (int) points.size();
    recountGroupVisibility (groups.groups, points);
    // The id filter outlives the scope, so it is applied again; onInteraction then fires a second
    // time.
    if (idSets.idFilterOn)
        recomputePointVisibility();
    layerDirty = true;
    repaint();
}

void GalaxyRenderer::setFilterIds (std::set<std::int64_t> ids)
{
    // The flag is separate from the set, so an empty set still counts as a filter that is on.
    idSets.idFilterOn = true;
    idSets.filterIds = std::move (ids);
    recomputePointVisibility();
}

void GalaxyRenderer::clearFilterIds()
{
    if (! idSets.idFilterOn)
        return;
    idSets.idFilterOn = false;
    idSets.filterIds.clear();
    recomputePointVisibility();
}

void GalaxyRenderer::setSimilarHighlight (std::int64_t centreId, std::set<std::int64_t> ids)
{
    // Asking for centre 7 twice turns the highlight on and then off; the second call's ids are
    // ignored and the selection stays.
    if (idSets.similarHighlightOn && idSets.similarCentreId == centreId)
    {
        endSimilarHighlight();
        return;
    }
    idSets.similarHighlightOn = true;
    idSets.similarCentreId = centreId;
    idSets.similarIds = std::move (ids);
    recomputePointVisibility();
    setSelectedFile (centreId);
    repaint();
}

void GalaxyRenderer::endSimilarHighlight()
{
    if (! idSets.similarHighlightOn)
        return;
    idSets.similarHighlightOn = false;
    idSets.similarCentreId = -1;
    idSets.similarIds.clear();
    recomputePointVisibility();
}

void GalaxyRenderer::setPointRating (std::int64_t fileId, int rating)
{
    const int i = pointIndexOf (fileId);
    if (i >= 0 && (size_t) i < points.size())
    {
        points[(size_t) i].rating = rating;
        // With the favourites filter on, a new rating can show or hide the file; otherwise the
        // flags stay as they are.
        if (filters.favouritesOnly)
            recomputePointVisibility();
    }
    repaint();
}

void GalaxyRenderer::setGenreColours (std::map<juce::String, juce::Colour> colours)
{
    genreColours = std::move (colours);
    repaint();
}

// Every change of filter or id set ends here. It calls onInteraction first, so that callback runs
// before any flag has changed.
void GalaxyRenderer::recomputePointVisibility()
{
    if (onInteraction)
        onInteraction();
    const GalaxyMillisecondClock passClock = clock ? GalaxyMillisecondClock (clock) : GalaxyMillisecondClock {};
    visibleCount = ::recomputePointVisibility (points, groups.groups, filters, idSets, keysParsed, passClock);
    // Must follow the pass, as it closes the stack when one of its files has just been hidden.
    validateNeighbourStack();
    labelsDirty = true;
    layerDirty = true;
    repaint();
}

//==============================================================================
void GalaxyRenderer::hideHoverCard()
{
    // Reset even when no card is open, so a partly counted rest starts again from zero.
    hoverTicks = 0;
    if (! cardVisible && cardFileId < 0)
        return;
    cardVisible = false;
    cardFileId = -1;
    cardData = {};
    cardDeepZoom = false;
    repaint();
}

void GalaxyRenderer::openHoverCard (std::int64_t fileId)
{
    cardFileId = fileId;
    cardVisible = true;
    // The deep-zoom card is for every fifth id only: at zoom 160 file 10 gets it and file 12 does
    // not.
    cardDeepZoom = view.zoom > deepZoomAbove && fileId % 5 == 0;
    cardData = tooltipProvider ? tooltipProvider (fileId) : TooltipData {};
    // A provider that gives no rating leaves the point's own to be shown.
    if (cardData.rating <= 0)
        if (const auto* p = findPoint (fileId))
            cardData.rating = p->rating;
    // Loading is requested only when the pattern is not ready and the path is known.
    if (patternSource != nullptr && patternSource->getReady (fileId) == nullptr && cardData.path.isNotEmpty())
        patternSource->request (fileId, cardData.path, cardData.modifiedMs);
    repaint();
}

//==============================================================================
void GalaxyRenderer::timerCallback()
{
    tickHoverCard();
    tickSettle();
    tickLabelFade();
    tickCaption();
    tickPlayingPulse();
}

void GalaxyRenderer::tickHoverCard()
{
    if (hoveredFileId < 0 || cardVisible)
        return;
    // The stack's current file gets no hover card while the stack is open.
    if (! neighbourStack.fileIds.empty() && hoveredFileId == currentStackFile())
        return;
    // About 200 ms of rest on the same file.
    if (++hoverTicks >= hoverCardOpenTicks)
        openHoverCard (hoveredFileId);
}

void GalaxyRenderer::tickSettle()
{
    // Each tick that finds the view changed restarts the countdown at 10. That same tick already
    // lowers it to 9, so the labels become dirty nine ticks later if the view then stays still.
    if (! (view.zoom == settledZoom && view.panX == settledPanX && view.panY == settledPanY))
    {
        settledZoom = view.zoom;
        settledPanX = view.panX;
        settledPanY = view.panY;
        settleTicks = labelSettleTicks;
    }
    if (settleTicks > 0 && --settleTicks == 0)
    {
        // The labels follow the view half a second after it stops moving.
        labelsDirty = true;
        repaint();
    }
}

void GalaxyRenderer::tickLabelFade()
{
    if (labelFade >= 1.0f)
        return;
    // A fade from 0 takes seven ticks, about 350 ms: six steps reach 0.9 and the seventh is capped
    // at 1.
    labelFade = std::min (1.0f, labelFade + 0.15f);
    repaint();
}

void GalaxyRenderer::tickPlayingPulse()
{
    if (playingFileId < 0)
        return;
    // The phase wraps near a full turn, so one pulse lasts about 63 ticks, a little over three
    // seconds.
    pulsePhase += 0.1f;
    if (pulsePhase > 6.28f)
        pulsePhase -= 6.28f;
    if (const auto* p = findPoint (playingFileId))
    {
        const auto s = screenPositionOf (*p);
        // A point without a finite position has no pixel to convert to, so it is passed over.
        if (std::isfinite (s.x) && std::isfinite (s.y))
        {
            const auto at = GalaxyView::toPixels (s);
            // Repaints just a 30 by 30 pixel square centred on the dot, so the pulse does not
            // redraw the whole map each tick.
            repaint (at.x - 15, at.y - 15, 30, 30);
        }
    }
}
