#pragma once

// The Galaxy map's point layer: every dot drawn once into an image the size
// of the component, which paint then reuses until the view or the data
// changes. Apart from the component so that the drawing can be tested and
// measured on its own.
//
// Culling is by the 100 × 100 cell index, never by a scan of all points. The
// cells in view give the candidate count K; above 18,000 each visible cell
// is capped at 18,000 / (cells in view) entries of each kind (shown and
// hidden). Four ways of drawing:
// - galaxy view, sparse: a disc per position group, through juce::Graphics;
// - galaxy view, dense (K above 6,000, or above 4,000 when the last galaxy
//   layer was dense already): a 2 × 2 pixel dot per group, written straight
//   into the pixels;
// - grid view, sparse: a square per point;
// - grid view, dense (a cell 3 pixels or smaller): a heat map of 6-pixel
//   bins mixing the categories of their shown points, written straight into
//   the pixels with a one-pixel gap between bins.
// Direct writes store premultiplied ARGB, as JUCE keeps its ARGB images.
// Then the selected file's rim, or, while a similar highlight is on, the
// highlighted files' halos; in the grid view's squares both stay inside the
// file's cell.

#include "ui/galaxy/renderer/GalaxyFileIndex.h"
#include "ui/galaxy/renderer/GalaxyPointData.h"
#include "ui/galaxy/renderer/GalaxySpatialIndex.h"
#include "ui/galaxy/renderer/GalaxyView.h"
#include "ui/galaxy/renderer/GalaxyVisibility.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

struct GalaxyPointLayerScene
{
    static constexpr int candidateBudget = 18000;
    static constexpr int denseAbove = 6000;
    static constexpr int stayDenseAbove = 4000;
    static constexpr float denseGridCellPixels = 3.0f;
    static constexpr int heatBinPixels = 6;
    static constexpr int maxHeatBinsPerSide = 500;
    static constexpr std::uint32_t emptyHeatBinColour = 0x14555555;

    const std::vector<GalaxyPointData>& points;
    const std::vector<GalaxyPositionGroup>& groups;
    const GalaxySpatialIndex& index;
    const GalaxyFileIndex& pointOfFile;
    const GalaxyView& view;  // its size is the layer's
    GalaxyViewMode mode = GalaxyViewMode::galaxy;
    int gridSize = 100;
    std::int64_t selectedFileId = -1;
    const GalaxyIdSets& idSets;  // the similar highlight
    bool wasDense = false;       // the last galaxy-view layer's decision
};

struct GalaxyPointLayerOutcome
{
    bool dense = false;
    int candidates = 0;   // K, after the cap
    bool capped = false;
    float markerSize = 0.0f;
    int shownDrawn = 0;   // markers drawn for shown groups or points
    int hiddenDrawn = 0;  // and for hidden ones
};

/** Draws the scene into `layer`, which must be a cleared ARGB image of the
    view's size. */
GalaxyPointLayerOutcome drawGalaxyPointLayer (juce::Image& layer, const GalaxyPointLayerScene& scene);

/** A colour with its alpha replaced by a factor 0..1 taken to the nearest byte. */
juce::Colour galaxyColourAtAlpha (std::uint32_t argb, float alpha) noexcept;
