// GalaxyRenderer: what it draws and hit-tests over the dots besides the
// neighbour card: the heads-up panel with the filter panel and the scope
// caption, the map labels, the hovered group's badge and the hover card.

#include "ui/galaxy/renderer/GalaxyRenderer.h"

void GalaxyRenderer::setFilterPanelOpen (bool open)
{
    if (open == filterPanelOpen)
        return;
    filterPanelOpen = open;
    layerDirty = true;
    repaint();
}

void GalaxyRenderer::showScopeNotice (const juce::String& prefix, const juce::String& description, const juce::String& count)
{
    const auto key = prefix + "|" + description;
    const bool restart = ! noticeShown || key != noticeKey;
    noticePrefix = prefix;
    noticeDescription = description;
    noticeCount = count;
    noticeShown = true;
    if (restart)
    {
        noticeKey = key;
        noticeStartMs = now();
    }
    repaint();
}

void GalaxyRenderer::clearScopeNotice()
{
    noticeShown = false;
    noticeCloseHovered = false;
    noticePrefix.clear();
    noticeDescription.clear();
    noticeCount.clear();
    noticeKey.clear();
    noticeStartMs = 0.0;
    noticeRect = {};
    noticeCloseRect = {};
    repaint();
}

void GalaxyRenderer::tickCaption()
{
    if (! noticeShown || noticeStartMs == 0.0 || noticeRect.isEmpty())
        return;
    const double t = now();
    const double elapsed = t - noticeStartMs;
    if (elapsed < 2600.0)
        repaint (noticeRect.expanded (20));
    else if (elapsed >= 10000.0 && ! noticeCloseHovered)
    {
        noticeStartMs = t;
        repaint (noticeRect.expanded (20));
    }
}

juce::Rectangle<int> GalaxyRenderer::currentNeighbourCardArea() const
{
    return neighbourCardArea (getWidth(), getHeight(), 0, noticeShown, noticeRect);
}

void GalaxyRenderer::resetHudForNewPoints() {}
void GalaxyRenderer::resetHudPointerState() { noticeCloseHovered = false; }
bool GalaxyRenderer::hudMouseMove (juce::Point<int>) { return false; }
bool GalaxyRenderer::hudMouseUp (juce::Point<int>) { return false; }
void GalaxyRenderer::paintHud (juce::Graphics&) {}
void GalaxyRenderer::paintGroupBadge (juce::Graphics&) {}
void GalaxyRenderer::rebuildLabels() { labelsDirty = false; }
void GalaxyRenderer::clearLabels() { labelFade = 1.0f; }
void GalaxyRenderer::paintLabels (juce::Graphics&) {}
void GalaxyRenderer::paintHoverCard (juce::Graphics&) {}
