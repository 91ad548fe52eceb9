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
/** Labels closer than this on both axes are pushed apart by pushDown. */
constexpr float overlapWidth = 60.0f;
constexpr float overlapHeight = 20.0f;
constexpr float pushDown = 22.0f;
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

/** Where one label is drawn: its index in the list, its screen position
    after the de-overlap push and its font size. */
struct GalaxyLabelPlacement
{
    int index = 0;
    float x = 0.0f, y = 0.0f;
    float fontSize = GalaxyLabels::minFontSize;
};

/** The labels that lie on screen (50 pixels of slack left and right, 20 at
    the top and bottom), in list order, each pushed 22 pixels down for every
    earlier one that it would overlap. */
std::vector<GalaxyLabelPlacement> placeGalaxyLabels (const std::vector<ClusterLabel>& labels, const GalaxyView& view);

/** Draws one list at an opacity 0..1 (nothing below 0.01): each text with a
    dark outline, both at 0.8 of the opacity. */
void paintGalaxyLabels (juce::Graphics& g, const std::vector<ClusterLabel>& labels, const GalaxyView& view,
                        float opacity);

/** The cross-fade: the previous list fading out while labelFade is below 1,
    then the current one at min (labelFade, 1). */
void paintGalaxyLabelsCrossFade (juce::Graphics& g, const std::vector<ClusterLabel>& previousLabels,
                                 const std::vector<ClusterLabel>& labels, float labelFade, const GalaxyView& view);
