#pragma once

// The Galaxy map's labels: the names of the categories (and, for drum files,
// of the drum kinds) written over the dots where their files gather, so the
// map reads as regions. At most ten, sized by how many files they stand for,
// outlined for legibility and cross-faded when rebuilt.
//
// Zoomed out (below zoom 3) each category gets one label over its densest
// part: a 12 × 12 cell count over the group's bounding box picks the fullest
// cell, and the label sits at the mean of the 3 × 3 cells around it. Zoomed
// in, each category is cut into runs along x and every run large enough gets
// a label of its own. From zoom 2 on, only points near the view count.
//
// The map owns the lists, the fade fraction and the dirty flag, and calls
// these functions from its paint; nothing here knows the component. Texts
// are drawn as they are, never translated. Message thread only.

#include "ui/galaxy/renderer/GalaxyPointData.h"
#include "ui/galaxy/renderer/GalaxySpatialIndex.h"
#include "ui/galaxy/renderer/GalaxyView.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

/** One label: its text, world position, the number of points it stands for
    and its colour (ARGB). */
struct ClusterLabel
{
    juce::String text;
    float x = 0.0f, y = 0.0f;
    std::int32_t count = 0;
    std::uint32_t colour = 0;
};

/** A label group's text and colour. */
struct GalaxyLabelName
{
    juce::String text;
    std::uint32_t colour = 0;
};

namespace GalaxyLabels
{
constexpr int maxLabels = 10;
/** Group keys: categories 0..8 as they are, drum kinds from 100. */
constexpr int firstDrumKindKey = 100;
constexpr float minFontSize = 12.0f;
constexpr float maxFontSize = 20.0f;
/** Points a label stands for per point of font size above the minimum. */
constexpr float pointsPerFontStep = 300.0f;
/** Space kept between two labels' text boxes. */
constexpr float labelGap = 2.0f;
/** How many box heights a label may move up or down to find a free place. */
constexpr int maxShiftSteps = 2 * maxLabels;
} // namespace GalaxyLabels

/** The text and colour of a group: keys 0..8 the categories ("Drums" ..
    "Other"), keys 100..105 the drum kinds ("Kick" .. "Drum Loop"); nothing
    for any other key. */
std::optional<GalaxyLabelName> labelNameAndColour (int groupKey);

/** The labels of the points as the view shows them now (`view` gives zoom,
    pan and the component's size; `mode` which position a point has). Hidden
    points and points without a finite position count nowhere. */
std::vector<ClusterLabel> buildGalaxyLabels (const std::vector<GalaxyPointData>& points, const GalaxyView& view,
                                             GalaxyViewMode mode);

/** Installs a rebuilt list: a non-empty current list becomes the previous
    one and the fade starts again from 0; an empty one starts no fade. */
void installGalaxyLabels (std::vector<ClusterLabel>& labels, std::vector<ClusterLabel>& previousLabels,
                          float& labelFade, std::vector<ClusterLabel> rebuilt);

/** Where one label is drawn: its index in the list, the box its text is
    centred in and its font size. */
struct GalaxyLabelPlacement
{
    int index = 0;
    juce::Rectangle<float> box;
    float fontSize = GalaxyLabels::minFontSize;
};

/** A label text's width in pixels at a font size (bold). */
using GalaxyLabelMeasure = std::function<float (const juce::String& text, float fontSize)>;

/** The width of the text in the bold UI font of that size. */
float measureGalaxyLabel (const juce::String& text, float fontSize);

/** The labels whose spot lies on screen (50 pixels of slack left and right,
    20 at the top and bottom), in list order. Each text box (the text's width
    and the font size, 4 pixels more each way) is centred on its spot and
    then kept inside the view's content area, the part of the map that the
    buttons, the panel and the bottom strip leave free. A box that would
    overlap an earlier one (2 pixels kept between them) moves up or down by
    whole box heights, nearest first and downwards first, to the first free
    place inside the area; a label that finds none within 20 steps is left
    out rather than drawn over another. */
std::vector<GalaxyLabelPlacement> placeGalaxyLabels (const std::vector<ClusterLabel>& labels, const GalaxyView& view,
                                                     const GalaxyLabelMeasure& measure = measureGalaxyLabel);

/** Draws one list at an opacity 0..1 (nothing below 0.01): each text with a
    dark outline, both at 0.8 of the opacity. */
void paintGalaxyLabels (juce::Graphics& g, const std::vector<ClusterLabel>& labels, const GalaxyView& view,
                        float opacity);

/** The cross-fade: the previous list fading out while labelFade is below 1,
    then the current one at min (labelFade, 1). */
void paintGalaxyLabelsCrossFade (juce::Graphics& g, const std::vector<ClusterLabel>& previousLabels,
                                 const std::vector<ClusterLabel>& labels, float labelFade, const GalaxyView& view);
