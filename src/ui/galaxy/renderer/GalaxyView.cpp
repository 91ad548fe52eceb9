/*
 * Converts between world and screen positions and changes the zoom and pan behind that transform.
 * Both directions use the same insets, content size, zoom and pan, so they undo each other while
 * there is a content area and the zoom is positive. A drag runs through beginPress, dragTo and
 * endPress, which share the press position, the pan at the press and the panning flag.
 */
#include "ui/galaxy/renderer/GalaxyView.h"

#include <algorithm>
#include <cmath>
#include <utility>

void GalaxyView::setSize (float newWidth, float newHeight) noexcept
{
    width = newWidth;
    height = newHeight;
}

void GalaxyView::setTopInset (float inset) noexcept
{
    topInset = inset > 0.0f ? inset : 0.0f;
}

juce::Rectangle<float> GalaxyView::getContentArea() const noexcept
{
    if (! hasContentArea())
        return {};
    return { leftInset, topInset, contentWidth(), contentHeight() };
}

bool GalaxyView::hasContentArea() const noexcept
{
    return contentWidth() > 0.0f && contentHeight() > 0.0f;
}

juce::Point<float> GalaxyView::worldToScreen (juce::Point<float> world) const noexcept
{
    // With a content width of 800, zoom 2 and panX 0.25, world x 0.5 lands at 20 + 0.25 × 2 × 800
    // = 420.
    return { leftInset + (world.x - panX) * zoom * contentWidth(), topInset + (world.y - panY) * zoom * contentHeight() };
}

float GalaxyView::clampToPixelRange (float coordinate) noexcept
{
    // std::clamp would let NaN through, and toPixels would then cast it to int, which is
    // undefined.
    if (std::isnan (coordinate))
        return 0.0f;
    return std::clamp (coordinate, -maxPixelCoordinate, maxPixelCoordinate);
}

juce::Point<float> GalaxyView::clampToPixelRange (juce::Point<float> screen) noexcept
{
    return { clampToPixelRange (screen.x), clampToPixelRange (screen.y) };
}

juce::Point<int> GalaxyView::toPixels (juce::Point<float> screen) noexcept
{
    return { (int) clampToPixelRange (screen.x), (int) clampToPixelRange (screen.y) };
}

juce::Point<float> GalaxyView::screenToWorld (juce::Point<float> screen) const noexcept
{
    const float contentW = contentWidth();
    const float contentH = contentHeight();
    if (contentW <= 0.0f || contentH <= 0.0f || zoom <= 0.0f)
        return {};

    return { (screen.x - leftInset) / (zoom * contentW) + panX, (screen.y - topInset) / (zoom * contentH) + panY };
}

float GalaxyView::clampZoom (float z) noexcept
{
    // Written so that a NaN request lands on the smallest zoom, never in the view.
    if (! (z >= minZoom))
        return minZoom;
    return std::min (z, maxZoom);
}

float GalaxyView::zoomAbout (juce::Point<float> anchor, float newZoom) noexcept
{
    // Has to be read before the zoom changes. With a content width of 800 and pan 0, the anchor x
    // 420 is world 0.5 at zoom 1 and 0.25 at zoom 2, so panX grows by 0.25.
    const auto before = screenToWorld (anchor);
    zoom = clampZoom (newZoom);
    const auto after = screenToWorld (anchor);
    panX += before.x - after.x;
    panY += before.y - after.y;
    return zoom;
}

float GalaxyView::zoomByWheel (juce::Point<float> pointer, float deltaY) noexcept
{
    return zoomAbout (pointer, zoom * (1.0f + wheelZoomPerUnit * deltaY));
}

void GalaxyView::reset() noexcept
{
    zoom = 1.0f;
    panX = panY = 0.0f;
}

void GalaxyView::beginPress (juce::Point<float> pointer) noexcept
{
    pressPosition = pointer;
    panAtPress = { panX, panY };
    panning = false;
}

bool GalaxyView::dragTo (juce::Point<float> pointer) noexcept
{
    if (! panning && ! isBeyondDragThreshold (pointer))
        return false;
    panning = true;
    return panTo (pointer);
}

bool GalaxyView::endPress() noexcept
{
    // Reads and clears the flag in one step, so a second call returns false.
    return std::exchange (panning, false);
}

bool GalaxyView::isBeyondDragThreshold (juce::Point<float> pointer) const noexcept
{
    return pointer.getDistanceFrom (pressPosition) > dragThresholdPixels;
}

bool GalaxyView::panTo (juce::Point<float> pointer) noexcept
{
    if (! hasContentArea())
        return false;

    // Measured from the press rather than the last event, so rounding does not build up and
    // returning to the press restores the pan.
    const auto d = pointer - pressPosition;
    panX = panAtPress.x - d.x / (zoom * contentWidth());
    panY = panAtPress.y - d.y / (zoom * contentHeight());
    return true;
}
