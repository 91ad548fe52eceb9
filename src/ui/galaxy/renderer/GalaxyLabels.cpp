/*
 * Turns the map's points into a short list of text labels and paints that list. Building sorts the
 * points into label groups and works in world coordinates; installing swaps the result in and
 * restarts the fade. Painting converts each label to the screen and searches a free place for it
 * anew every time, so labels can follow a pan without being rebuilt. Placement takes labels in
 * list order and earlier ones keep their place, so the order that building leaves decides which
 * label gives way.
 */
#include "ui/galaxy/renderer/GalaxyLabels.h"

#include "ui/galaxy/renderer/GalaxyPalette.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace
{
// Groups 1..8 are the categories but Drums, 9..14 the drum kinds.
constexpr int numLabelGroups = (numGalaxyCategories - 1) + numGalaxyDrumKinds;

// Must mirror labelGroupSlotOfPoint: slots 0..7 give keys 1..8, slots 8..13 give 100..105.
int labelGroupKeyOfSlot (int slot) noexcept
{
    return slot < numGalaxyCategories - 1 ? slot + 1 : GalaxyLabels::firstDrumKindKey + slot - (numGalaxyCategories - 1);
}

/** The slot of a point's label group, or -1 for a point that joins none
    (Drums without a kind, unknown categories). */
int labelGroupSlotOfPoint (const GalaxyPointData& p) noexcept
{
    if (p.category >= 1 && p.category < numGalaxyCategories)
        return p.category - 1;
    // A drum point of kind 2 lands in slot 8 + 2 = 10, whose key 102 names it "HiHat".
    if (p.category == 0 && p.drumKind >= 0 && p.drumKind < numGalaxyDrumKinds)
        return numGalaxyCategories - 1 + p.drumKind;
    return -1;
}

// The mean of the half-open range begin..end, which must not be empty because its length is the
// divisor. The sums are doubles so that large groups lose little precision.
juce::Point<float> labelMean (const std::vector<juce::Point<float>>& positions, size_t begin, size_t end)
{
    double sx = 0.0, sy = 0.0;
    for (size_t i = begin; i < end; ++i)
    {
        sx += positions[i].x;
        sy += positions[i].y;
    }
    const auto n = (double) (end - begin);
    return { (float) (sx / n), (float) (sy / n) };
}

/** Zoomed in: one label per run along x of at least `minimum` positions,
    where a gap wider than `gap` starts a new run. */
void addRunLabels (std::vector<juce::Point<float>>& positions, int minimum, float gap, const GalaxyLabelName& name,
                   std::vector<ClusterLabel>& out)
{
    // Reorders the caller's list. Once sorted by x, a run can only break between neighbours; y
    // plays no part in the cut.
    std::sort (positions.begin(), positions.end(), [] (auto a, auto b) { return a.x < b.x; });

    size_t runStart = 0;
    // Goes one past the last position so that the final run is closed too; the bounds test must
    // come first to keep positions[i] valid. With gap 0.0133 and minimum 4, x values 0.10, 0.11,
    // 0.12, 0.13, 0.30 give one label at 0.115 with count 4, and the lone 0.30 gives none.
    for (size_t i = 1; i <= positions.size(); ++i)
    {
        if (i < positions.size() && positions[i].x - positions[i - 1].x <= gap)
            continue;
        if (i - runStart >= (size_t) minimum)
        {
            const auto mean = labelMean (positions, runStart, i);
            out.push_back ({ name.text, mean.x, mean.y, (std::int32_t) (i - runStart), name.colour });
        }
        runStart = i;
    }
}

/** Zoomed out: one label over the densest part of the group, the mean of the
    3 × 3 cells around the fullest cell of a 12 × 12 count. */
void addDensestLabel (const std::vector<juce::Point<float>>& positions, const GalaxyLabelName& name,
                      std::vector<ClusterLabel>& out)
{
    constexpr int cells = 12;
    float minX = 1.0f, maxX = 0.0f, minY = 1.0f, maxY = 0.0f;
    for (const auto p : positions)
    {
        minX = std::min (minX, p.x);
        maxX = std::max (maxX, p.x);
        minY = std::min (minY, p.y);
        maxY = std::max (maxY, p.y);
    }

    // The label carries the size of the whole group, not of its densest part, so font size and
    // ranking follow the group.
    const auto count = (std::int32_t) positions.size();
    // A group that is nearly flat in either direction gets its plain mean, since cellOf divides by
    // both extents.
    if (maxX - minX < 0.001f || maxY - minY < 0.001f)
    {
        const auto mean = labelMean (positions, 0, positions.size());
        out.push_back ({ name.text, mean.x, mean.y, count, name.colour });
        return;
    }

    // The highest value would fall into a thirteenth cell, hence the clamp: between 0 and 1, 0.5
    // gives cell 6, and 1 gives 12, held at 11.
    const auto cellOf = [] (float v, float lo, float hi) {
        return juce::jlimit (0, cells - 1, (int) std::trunc ((v - lo) / (hi - lo) * (float) cells));
    };

    std::array<int, cells * cells> counts {};
    for (const auto p : positions)
        ++counts[(size_t) (cellOf (p.y, minY, maxY) * cells + cellOf (p.x, minX, maxX))];

    int best = 0;
    // The strict comparison lets the first of equally full cells win, so the same positions give
    // the same label spot.
    for (int i = 1; i < cells * cells; ++i)
        if (counts[(size_t) i] > counts[(size_t) best])
            best = i;
    const int bestRow = best / cells;
    const int bestColumn = best % cells;

    double sx = 0.0, sy = 0.0;
    int inside = 0;
    for (const auto p : positions)
    {
        // The neighbouring cells join in so that a cluster cut by a cell border still pulls the
        // label to its middle. At the edge of the table fewer than nine cells take part.
        if (std::abs (cellOf (p.x, minX, maxX) - bestColumn) <= 1 && std::abs (cellOf (p.y, minY, maxY) - bestRow) <= 1)
        {
            sx += p.x;
            sy += p.y;
            ++inside;
        }
    }
    // The fullest cell holds at least one position, so inside > 0.
    out.push_back ({ name.text, (float) (sx / inside), (float) (sy / inside), count, name.colour });
}

// Replaces the alpha held in argb rather than multiplying it.
juce::Colour labelColourAt (std::uint32_t argb, float alpha)
{
    return juce::Colour (argb).withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt (alpha * 255.0f)));
}
} // namespace

std::optional<GalaxyLabelName> labelNameAndColour (int groupKey)
{
    if (groupKey >= 0 && groupKey < numGalaxyCategories)
    {
        const auto& e = galaxyCategoryPalette[groupKey];
        return GalaxyLabelName { e.label, e.colour };
    }
    const int kind = groupKey - GalaxyLabels::firstDrumKindKey;
    if (kind >= 0 && kind < numGalaxyDrumKinds)
    {
        const auto& e = galaxyDrumKindPalette[kind];
        return GalaxyLabelName { e.label, e.colour };
    }
    return std::nullopt;
}

std::vector<ClusterLabel> buildGalaxyLabels (const std::vector<GalaxyPointData>& points, const GalaxyView& view,
                                             GalaxyViewMode mode)
{
    const float zoom = view.zoom;

    // From zoom 2 on, only points in the view (widened by a tenth on every
    // side) count, so the labels name what the user is looking at.
    const bool cull = zoom >= 2.0f;
    juce::Rectangle<float> inView;
    if (cull)
    {
        // The corners are ordered by min and max, so the rectangle is valid whichever way the
        // view's axes run.
        const auto a = view.screenToWorld ({ 0.0f, 0.0f });
        const auto b = view.screenToWorld ({ view.getWidth(), view.getHeight() });
        const auto r = juce::Rectangle<float>::leftTopRightBottom (std::min (a.x, b.x), std::min (a.y, b.y),
                                                                   std::max (a.x, b.x), std::max (a.y, b.y));
        inView = r.expanded (r.getWidth() * 0.1f, r.getHeight() * 0.1f);
    }

    std::array<std::vector<juce::Point<float>>, numLabelGroups> groups;
    for (const auto& p : points)
    {
        if (p.hidden)
            continue;
        const int slot = labelGroupSlotOfPoint (p);
        if (slot < 0)
            continue;
        const juce::Point<float> pos = mode == GalaxyViewMode::grid ? juce::Point<float> { p.gridX, p.gridY }
                                                                    : juce::Point<float> { p.x, p.y };
        // A NaN would spoil the means and break the ordering that the sort by x relies on.
        if (! std::isfinite (pos.x) || ! std::isfinite (pos.y))
            continue;
        // Edges included (juce's contains() leaves out the right and bottom).
        if (cull && (pos.x < inView.getX() || pos.x > inView.getRight() || pos.y < inView.getY() || pos.y > inView.getBottom()))
            continue;
        groups[(size_t) slot].push_back (pos);
    }

    // Zoomed in, the size a run needs grows with the zoom: 4 points at zoom 3, 6 at zoom 4, 15 at
    // zoom 10.
    const int minimum = zoom >= 3.0f ? std::max (3, (int) std::trunc (1.5f * zoom)) : 5;

    std::vector<ClusterLabel> labels;
    for (int slot = 0; slot < numLabelGroups; ++slot)
    {
        auto& positions = groups[(size_t) slot];
        // No run in a smaller group could reach the minimum. This also keeps empty groups away
        // from the means below.
        if ((int) positions.size() < minimum)
            continue;
        const auto name = labelNameAndColour (labelGroupKeyOfSlot (slot));
        jassert (name.has_value());

        // The gap that splits runs shrinks as the zoom grows: 0.02 at zoom 2 would be 0.01 at zoom
        // 4, though runs are cut only from zoom 3 on.
        if (zoom >= 3.0f)
            addRunLabels (positions, minimum, 0.04f / zoom, *name, labels);
        else
            addDensestLabel (positions, *name, labels);
    }

    if ((int) labels.size() > GalaxyLabels::maxLabels)
    {
        // The labels standing for the most points survive, and equal counts keep their group
        // order. A list of ten or fewer is not sorted and stays in group order.
        std::stable_sort (labels.begin(), labels.end(), [] (const auto& a, const auto& b) { return a.count > b.count; });
        labels.resize ((size_t) GalaxyLabels::maxLabels);
    }
    return labels;
}

void installGalaxyLabels (std::vector<ClusterLabel>& labels, std::vector<ClusterLabel>& previousLabels,
                          float& labelFade, std::vector<ClusterLabel> rebuilt)
{
    // With an empty current list, previousLabels and labelFade stay as they are. A rebuild during
    // a fade drops the older list at once and fades from the current one.
    if (! labels.empty())
    {
        previousLabels = std::move (labels);
        labelFade = 0.0f;
    }
    labels = std::move (rebuilt);
}

// Has to use the same font as paintGalaxyLabels, or the boxes would not match the drawn text.
float measureGalaxyLabel (const juce::String& text, float fontSize)
{
    return makeUiFont (fontSize, juce::Font::bold).getStringWidthFloat (text);
}

namespace
{
/** The box moved inside the area: left and top edges win when it is larger. */
juce::Rectangle<float> keptInside (juce::Rectangle<float> box, juce::Rectangle<float> area) noexcept
{
    box.setX (std::max (area.getX(), std::min (box.getX(), area.getRight() - box.getWidth())));
    box.setY (std::max (area.getY(), std::min (box.getY(), area.getBottom() - box.getHeight())));
    return box;
}

bool isFreeOf (const juce::Rectangle<float>& box, const std::vector<GalaxyLabelPlacement>& placed) noexcept
{
    // Each box grows by half the gap, 1 pixel a side, so two boxes that stay apart here keep 2
    // pixels between them.
    const auto padded = box.expanded (GalaxyLabels::labelGap * 0.5f);
    return std::none_of (placed.begin(), placed.end(), [&] (const GalaxyLabelPlacement& other) {
        return padded.intersects (other.box.expanded (GalaxyLabels::labelGap * 0.5f));
    });
}
} // namespace

std::vector<GalaxyLabelPlacement> placeGalaxyLabels (const std::vector<ClusterLabel>& labels, const GalaxyView& view,
                                                     const GalaxyLabelMeasure& measure)
{
    using namespace GalaxyLabels;
    const float w = view.getWidth();
    const float h = view.getHeight();
    const auto area = view.getContentArea();

    std::vector<GalaxyLabelPlacement> placed;
    if (area.isEmpty())
        return placed;

    for (size_t i = 0; i < labels.size(); ++i)
    {
        const auto& label = labels[i];
        const auto s = view.worldToScreen ({ label.x, label.y });
        // Tested against the whole component, not the content area, so a label whose spot lies
        // under a button is moved into the free area instead of dropped. The negated form also
        // rejects NaN coordinates.
        if (! (s.x >= -50.0f && s.x <= w + 50.0f && s.y >= -20.0f && s.y <= h + 20.0f))
            continue;
        // 600 points give 600 / 300 + 12 = 14; the maximum of 20 is reached at 2400 points.
        const float size = juce::jlimit (minFontSize, maxFontSize, (float) label.count / pointsPerFontStep + minFontSize);
        const float tw = measure (label.text, size);
        const auto box = keptInside ({ s.x - tw / 2.0f, s.y - size / 2.0f, tw + 4.0f, size + 4.0f }, area);

        // The nearest free place: the spot itself, then one box height
        // down, one up, two down, and so on, never leaving the area.
        const float step = box.getHeight() + labelGap;
        for (int k = 0; k <= 2 * maxShiftSteps; ++k)
        {
            // k = 0, 1, 2, 3, 4 gives 0, 1, 1, 2, 2 steps; odd k goes down and even k up.
            const int steps = (k + 1) / 2;
            const auto candidate = box.translated (0.0f, (k % 2 == 1 ? 1.0f : -1.0f) * (float) steps * step);
            // Goes on instead of stopping, because the other direction may still have room. Only y
            // is tested, as the shifts leave x where keptInside put it.
            if (candidate.getY() < area.getY() || candidate.getBottom() > area.getBottom())
                continue;
            if (isFreeOf (candidate, placed))
            {
                // Keeps the position in labels, since skipped labels make the two lists differ in
                // length.
                placed.push_back ({ (int) i, candidate, size });
                break;
            }
        }
    }
    return placed;
}

void paintGalaxyLabels (juce::Graphics& g, const std::vector<ClusterLabel>& labels, const GalaxyView& view,
                        float opacity)
{
    // Written as a negation so that a NaN opacity draws nothing either.
    if (labels.empty() || ! (opacity >= 0.01f))
        return;

    const float alpha = 0.8f * std::min (opacity, 1.0f);
    const auto outline = labelColourAt (0xff333333, alpha);

    for (const auto& place : placeGalaxyLabels (labels, view))
    {
        const auto& label = labels[(size_t) place.index];
        const auto box = place.box.toNearestInt();
        g.setFont (makeUiFont (place.fontSize, juce::Font::bold));
        g.setColour (outline);
        // The outline is the text drawn eight times, one pixel off in each direction, so the
        // coloured text has to come last to lie on top.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx != 0 || dy != 0)
                    g.drawText (label.text, box.translated (dx, dy), juce::Justification::centred, false);

        g.setColour (labelColourAt (label.colour, alpha));
        g.drawText (label.text, box, juce::Justification::centred, false);
    }
}

void paintGalaxyLabelsCrossFade (juce::Graphics& g, const std::vector<ClusterLabel>& previousLabels,
                                 const std::vector<ClusterLabel>& labels, float labelFade, const GalaxyView& view)
{
    // At labelFade 0.3 the previous list is drawn at 0.7 and the current one over it at 0.3,
    // before the 0.8 factor. Each list is placed on its own, so old and new labels may overlap
    // during the fade.
    if (labelFade < 1.0f)
        paintGalaxyLabels (g, previousLabels, view, 1.0f - labelFade);
    paintGalaxyLabels (g, labels, view, std::min (labelFade, 1.0f));
}
