#pragma once

// The Galaxy map's view: zoom and pan over the unit square of world space,
// and the transform between world and screen (the component's pixels).
//
// The content area is inset from the component's edges so that the fitted
// view keeps every file clear of what the map draws over its edges: 44
// pixels at the top, below the "Filters" button (further down while the
// filter panel is open: the map sets the top inset to below the panel); 46
// at the bottom, above the strip with the file count or the scope chip; 48
// on the right, left of the column of zoom controls; 20 on the left. The
// content area is thus the part of the map the controls leave free. At zoom
// 1 and pan (0, 0) the unit square fills the content area exactly, and
// (panX, panY) is the world point at its top-left corner. The axes scale independently. A component
// too small for a content area in a dimension has none: screenToWorld gives
// (0, 0), drags do not pan and zoom anchors collapse to the origin.
//
// Invariant: zoom stays within minZoom..maxZoom whatever the caller asks for;
// the pan is never clamped. Zoom and pan change only the three floats, never
// the points. Message thread only, like the map that owns it.

#include <juce_graphics/juce_graphics.h>

class GalaxyView
{
public:
    static constexpr float minZoom = 0.5f;
    static constexpr float maxZoom = 200.0f;
    static constexpr float leftInset = 20.0f;
    /** The top inset while nothing lies across the top of the map. */
    static constexpr float defaultTopInset = 44.0f;
    static constexpr float rightInset = 48.0f;
    static constexpr float bottomInset = 46.0f;

    /** Wheel zoom factor per unit of vertical wheel delta. */
    static constexpr float wheelZoomPerUnit = 0.3f;
    static constexpr float zoomInFactor = 1.5f;
    static constexpr float zoomOutFactor = 0.67f;

    /** A press turns into a drag (a pan, or a file drag) only once the
        pointer has moved more than this many pixels from the press. */
    static constexpr float dragThresholdPixels = 5.0f;

    float zoom = 1.0f;
    float panX = 0.0f, panY = 0.0f;

    /** The component's size in pixels; the transform follows it. */
    void setSize (float width, float height) noexcept;
    float getWidth() const noexcept { return width; }
    float getHeight() const noexcept { return height; }
    bool hasContentArea() const noexcept;
    /** Where the content area starts from the top: defaultTopInset, or more
        while something lies across the top. Negative values count as 0. */
    void setTopInset (float inset) noexcept;
    float getTopInset() const noexcept { return topInset; }
    /** The content area's size: the component's less the insets (may be 0 or less). */
    float contentWidth() const noexcept { return width - leftInset - rightInset; }
    float contentHeight() const noexcept { return height - topInset - bottomInset; }
    /** The content area in the component's pixels (empty without one). */
    juce::Rectangle<float> getContentArea() const noexcept;

    juce::Point<float> worldToScreen (juce::Point<float> world) const noexcept;
    /** (0, 0) without a content area or with a zoom that is not positive. */
    juce::Point<float> screenToWorld (juce::Point<float> screen) const noexcept;

    /** Screen coordinates are clamped to ±this many pixels before they become
        ints: the pan is unbounded, and far out at zoom 200 a position leaves
        int's range (converting it is undefined), while a clamped one can still
        be offset by a card's width without overflow and stays off-screen. */
    static constexpr float maxPixelCoordinate = 1.0e6f;
    /** A screen coordinate clamped to ±maxPixelCoordinate (NaN as 0). */
    static float clampToPixelRange (float coordinate) noexcept;
    /** Both coordinates clamped: where to draw a shape at a screen position,
        since JUCE's rasteriser turns the shape's bounds into whole pixels. */
    static juce::Point<float> clampToPixelRange (juce::Point<float> screen) noexcept;
    /** A screen position as whole pixels: clamped, then truncated toward zero. */
    static juce::Point<int> toPixels (juce::Point<float> screen) noexcept;

    /** Sets the zoom (clamped) so that the world point under `anchor` stays
        under it. Returns the zoom set. */
    float zoomAbout (juce::Point<float> anchor, float newZoom) noexcept;

    /** The wheel's step: zoom × (1 + 0.3 × deltaY) about the pointer. A delta
        that gives a factor of zero or less lands on minZoom. */
    float zoomByWheel (juce::Point<float> pointer, float deltaY) noexcept;

    /** Zoom 1 and pan (0, 0): the whole unit square, so every point of the
        layout, fits the content area. */
    void reset() noexcept;

    juce::Point<float> getCentre() const noexcept { return { width * 0.5f, height * 0.5f }; }

    static float clampZoom (float z) noexcept;

    //==============================================================================
    // Panning by drag: the press remembers where it was and the pan at that
    // moment; each drag position then sets the pan from those.

    void beginPress (juce::Point<float> pointer) noexcept;
    /** Whether the pointer has left the press by more than the threshold. */
    bool isBeyondDragThreshold (juce::Point<float> pointer) const noexcept;
    /** Pans so that the world point under the press follows the pointer.
        Returns false (and leaves the pan) without a content area. */
    bool panTo (juce::Point<float> pointer) noexcept;

    /** One drag event of a press that may pan: nothing until the pointer
        first leaves the threshold, then every event pans (even back inside
        it). Returns whether the pan changed. */
    bool dragTo (juce::Point<float> pointer) noexcept;
    bool isPanning() const noexcept { return panning; }
    /** Ends the press; returns whether it panned (the map then reports a
        view change once). */
    bool endPress() noexcept;

    juce::Point<float> getPressPosition() const noexcept { return pressPosition; }

private:
    float width = 0.0f, height = 0.0f;
    float topInset = defaultTopInset;
    bool panning = false;
    juce::Point<float> pressPosition, panAtPress;
};
