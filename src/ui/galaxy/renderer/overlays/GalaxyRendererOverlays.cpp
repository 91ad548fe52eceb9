// GalaxyRenderer: what it draws and hit-tests over the dots besides the
// neighbour card: the heads-up panel (GalaxyHud) with the filter panel and
// the scope caption, the map labels, the hovered group's badge and the
// hover card.

#include "ui/galaxy/renderer/GalaxyRenderer.h"

#include "ui/galaxy/cards/GalaxyHoverCard.h"
#include "ui/galaxy/panel/GalaxyPanelPainters.h"

#include <algorithm>
#include <cmath>

//==============================================================================
// The heads-up panel.

void GalaxyRenderer::paintHud (juce::Graphics& g)
{
    GalaxyHudModel model (filters, genreNames, genreColours);
    model.width = getWidth();
    model.height = getHeight();
    model.totalPoints = (int) points.size();
    model.visibleCount = visibleCount;
    // The same clock that showScopeNotice and tickCaption hand to the panel, so that its times can
    // be compared with each other.
    model.nowMs = now();
    hud.paint (g, model);
}

// Passes the pointer to the panel and carries out what it answers: repaint, cursor, hover state.
// True means that the pointer is over one of the panel's targets, false that it is over none of
// them.
bool GalaxyRenderer::hudMouseMove (juce::Point<int> m)
{
    const auto answer = hud.pointerMoved (m, filters);
    if (answer.repaintAll)
        repaint();
    else if (! answer.repaintArea.isEmpty())
        repaint (answer.repaintArea);
    // An unchanged answer must not reach setCursor, which would otherwise take it for the plain
    // cursor.
    if (answer.cursor != GalaxyHud::Cursor::unchanged)
        setCursor (answer.cursor == GalaxyHud::Cursor::pointingHand);

    switch (answer.target)
    {
        case GalaxyHud::Target::none:
            return false;
        case GalaxyHud::Target::filterButton:
            // No file is hovered while the pointer rests on the button.
            if (hoveredFileId >= 0)
            {
                hoveredFileId = -1;
                hideHoverCard();
            }
            return true;
        case GalaxyHud::Target::noticeClose:
        case GalaxyHud::Target::panelElement:
        default:
            endHovering();
            return true;
    }
}

// True when the click did something in the panel. The filters are handed over for the panel to
// work on, and the points' visibility is recomputed only when it reports that a filter was
// applied.
bool GalaxyRenderer::hudMouseUp (juce::Point<int> m)
{
    switch (hud.pointerReleased (m, filters, points))
    {
        case GalaxyHud::Click::panelToggled:
            panelChanged();
            return true;
        case GalaxyHud::Click::noticeClosed:
            // The callback is optional, and calling an empty std::function would throw. The click
            // counts as used either way.
            if (onNoticeClosed)
                onNoticeClosed();
            return true;
        case GalaxyHud::Click::filterApplied:
            recomputePointVisibility();
            return true;
        case GalaxyHud::Click::none:
        default:
            return false;
    }
}

void GalaxyRenderer::resetHudForNewPoints()
{
    hud.resetForNewPoints();
}

void GalaxyRenderer::resetHudPointerState()
{
    hud.resetPointerState();
}

void GalaxyRenderer::setFilterPanelOpen (bool open)
{
    // The panel reports whether its state really changed, so asking for the state it already has
    // costs no rebuild.
    if (hud.setFilterPanelOpen (open))
        panelChanged();
}

// Common to both ways of opening or closing the panel, the click and setFilterPanelOpen.
void GalaxyRenderer::panelChanged()
{
    updateTopInset();
    // Set here as well because updateTopInset returns early, without marking the layer, when the
    // inset stays the same.
    layerDirty = true;
    repaint();
}

void GalaxyRenderer::updateTopInset()
{
    // The open panel lies across the top: the content area, and so the
    // fitted view, starts as far below it as the closed map's starts below
    // the "Filters" button.
    constexpr float gapBelowOverlay = 10.0f;
    // A panel 200 pixels high gives an inset of 210; a very low one never brings it under the
    // default. The panel's height depends on the component's width and the genre names, so the
    // inset has to be worked out again when either changes.
    const float top = hud.isFilterPanelOpen()
                          ? std::max (GalaxyView::defaultTopInset,
                                      (float) GalaxyHud::filterPanelHeight (getWidth(), genreNames) + gapBelowOverlay)
                          : GalaxyView::defaultTopInset;
    // An exact comparison is enough, since the same inputs give the same float, and it saves the
    // layer and the labels from a needless rebuild.
    if (top == view.getTopInset())
        return;
    view.setTopInset (top);
    // The layer's key does not contain the inset, so without this flag the dots would stay where
    // the old inset put them.
    layerDirty = true;
    labelsDirty = true;
}

void GalaxyRenderer::showScopeNotice (const juce::String& prefix, const juce::String& description, const juce::String& count)
{
    hud.showScopeNotice (prefix, description, count, now());
    repaint();
}

void GalaxyRenderer::clearScopeNotice()
{
    hud.clearScopeNotice();
    repaint();
}

void GalaxyRenderer::tickCaption()
{
    const auto area = hud.noticeTimerTick (now());
    // Only the area the panel names is repainted; an empty one means that this tick changed
    // nothing to show.
    if (! area.isEmpty())
        repaint (area);
}

juce::Rectangle<int> GalaxyRenderer::currentNeighbourCardArea() const
{
    const auto& notice = hud.getNotice();
    return neighbourCardArea (getWidth(), getHeight(), hud.overlayBottom(), notice.noticeShown, notice.noticeRect);
}

void GalaxyRenderer::paintGroupBadge (juce::Graphics& g)
{
    // The badge counts the files that share one position, which is how the galaxy view groups its
    // dots; the grid view has no such groups to draw.
    if (viewMode != GalaxyViewMode::galaxy)
        return;
    const int i = pointIndexOf (hoveredFileId);
    if (i < 0 || (size_t) i >= groups.groupOfPoint.size())
        return;
    // Two steps lead to the group: the file's point index looks up a group index, and that one
    // looks up the group. Each is checked before use, since a file may be without a point or a
    // point without a group.
    const int gi = groups.groupOfPoint[(size_t) i];
    if (gi < 0 || (size_t) gi >= groups.groups.size())
        return;
    // The leading :: below is needed: inside a member function the plain name finds this method
    // first and hides the free function that does the painting.
    const auto& group = groups.groups[(size_t) gi];
    ::paintGroupBadge (g, view.worldToScreen ({ group.x, group.y }), GalaxyHud::groupBadgeCount (group, filters, idSets));
}

//==============================================================================
// The map labels.

void GalaxyRenderer::rebuildLabels()
{
    installGalaxyLabels (labels, previousLabels, labelFade, buildGalaxyLabels (points, view, viewMode));
    labelsDirty = false;
}

// Drops both sets and ends the fade, so that labels of earlier points cannot fade out over new
// ones. It does not set labelsDirty; a caller that wants new labels has to do that.
void GalaxyRenderer::clearLabels()
{
    labels.clear();
    previousLabels.clear();
    labelFade = 1.0f;
}

void GalaxyRenderer::paintLabels (juce::Graphics& g)
{
    paintGalaxyLabelsCrossFade (g, previousLabels, labels, labelFade, view);
}

//==============================================================================
// The hover card.

void GalaxyRenderer::paintHoverCard (juce::Graphics& g)
{
    if (! cardVisible || cardFileId < 0)
        return;

    GalaxyHoverCardModel model;
    model.componentWidth = getWidth();
    model.componentHeight = getHeight();
    model.data = cardData;
    model.deepZoom = cardDeepZoom;
    // Without a pattern source the card is drawn with the model's default pattern.
    if (patternSource != nullptr)
        model.pattern = patternSource->getReady (cardFileId);
    model.anyFilterActive = GalaxyHud::activeFilterCount (filters) > 0 || idSets.scopeOn || idSets.idFilterOn
                            || idSets.similarHighlightOn;

    // The card follows cardFileId, not the hovered file. If that file has no point any more, the
    // card is still drawn from cardData, with the model's default anchor and group counts.
    const int i = pointIndexOf (cardFileId);
    if (i >= 0 && (size_t) i < points.size())
    {
        const auto s = screenPositionOf (points[(size_t) i]);
        // A position that is not finite cannot be turned into whole pixels, so the anchor keeps
        // its default.
        if (std::isfinite (s.x) && std::isfinite (s.y))
            model.anchor = GalaxyView::toPixels (s);
        if (viewMode == GalaxyViewMode::galaxy)
        {
            const int gi = groups.groupOfPoint[(size_t) i];
            if (gi >= 0 && (size_t) gi < groups.groups.size())
            {
                model.groupMembers = (int) groups.groups[(size_t) gi].members.size();
                model.groupVisible = groups.groups[(size_t) gi].visibleCount;
            }
        }
    }
    paintGalaxyHoverCard (g, model);
}
