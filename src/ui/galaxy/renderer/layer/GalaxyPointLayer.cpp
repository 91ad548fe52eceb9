/*
 * Paints the map's dots into an image and reports what was drawn and how. The visible world
 * rectangle picks the cells of the spatial index to visit, and the number of candidates or the
 * size of a grid cell decides between a dense and a detailed style. Dense layers write pixels
 * straight into the image, as a heat map in the grid or as tiny dots in the galaxy view; detailed
 * ones draw squares or discs through juce::Graphics. The selection, or the similar highlight in
 * its place, goes on top. Index entries must match the mode: point numbers in the grid, group
 * numbers otherwise.
 */
#include "ui/galaxy/renderer/layer/GalaxyPointLayer.h"

#include "ui/galaxy/renderer/GalaxyPalette.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float shownAlpha = 0.7f;
// Hidden files stay faintly visible: 0.08 becomes an alpha of 20 out of 255.
constexpr float hiddenAlpha = 0.08f;

/** The world rectangle in view and the cells it touches. */
struct LayerWindow
{
    float left = 0, top = 0, right = 0, bottom = 0;
    // First and last column and row, both inclusive.
    int c0 = 0, c1 = 0, r0 = 0, r1 = 0;

    // All four edges count as inside. A NaN coordinate fails every comparison, so points without a
    // usable position drop out here.
    bool contains (float x, float y) const noexcept { return x >= left && x <= right && y >= top && y <= bottom; }
    // With columns 2 to 4 and rows 1 to 2 this is 3 * 2 = 6. The result is at least 1, because the
    // caller divides by it.
    int numCells() const noexcept { return std::max (1, (c1 - c0 + 1) * (r1 - r0 + 1)); }

    template <typename Visit>
    void forEachCell (const GalaxySpatialIndex& index, Visit&& visit) const
    {
        // Goes row by row; a range whose end lies before its start visits nothing.
        for (int row = r0; row <= r1; ++row)
            for (int column = c0; column <= c1; ++column)
                visit (index.cellEntries (column, row));
    }
};

LayerWindow layerWindowOf (const GalaxyView& view, int width, int height)
{
    // The rectangle keeps its true edges even where the view reaches past the world; only the cell
    // range is cut to the world's 0 to 1.
    LayerWindow w;
    const auto topLeft = view.screenToWorld ({ 0.0f, 0.0f });
    const auto bottomRight = view.screenToWorld ({ (float) width, (float) height });
    w.left = topLeft.x;
    w.top = topLeft.y;
    w.right = bottomRight.x;
    w.bottom = bottomRight.y;
    // The index's own cell function: a point exactly on the right or bottom
    // edge must fall in a cell of the window, which other arithmetic (a
    // double product, say) does not promise.
    const auto first = GalaxySpatialIndex::cellOf ({ std::max (w.left, 0.0f), std::max (w.top, 0.0f) });
    const auto last = GalaxySpatialIndex::cellOf ({ std::min (w.right, 1.0f), std::min (w.bottom, 1.0f) });
    w.c0 = first.x;
    w.r0 = first.y;
    w.c1 = last.x;
    w.r1 = last.y;
    return w;
}

/** Writes pixels of an ARGB image directly, premultiplied as JUCE keeps them,
    replacing what was there; pixels outside the image are skipped. */
class DirectPixels
{
public:
    explicit DirectPixels (juce::Image& image)
        : data (image, juce::Image::BitmapData::writeOnly), width (image.getWidth()), height (image.getHeight())
    {
        // Rows are written as PixelARGB, so any other pixel format would be filled with wrong
        // bytes.
        jassert (image.getFormat() == juce::Image::ARGB);
    }

    // The right and bottom ends are exclusive. After clipping, fill (-1, 3, 1, 5) writes column 0
    // of rows 3 and 4; a rectangle wholly outside writes nothing.
    void fill (int x0, int y0, int x1, int y1, juce::PixelARGB premultiplied) noexcept
    {
        x0 = std::max (x0, 0);
        y0 = std::max (y0, 0);
        x1 = std::min (x1, width);
        y1 = std::min (y1, height);
        for (int y = y0; y < y1; ++y)
        {
            auto* row = reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (y));
            for (int x = x0; x < x1; ++x)
                row[x] = premultiplied;
        }
    }

private:
    juce::Image::BitmapData data;
    int width, height;
};

/** The point a position group is drawn with: its first shown member, else its first member. */
const GalaxyPointData* drawingPointOf (const GalaxyPositionGroup& group, const std::vector<GalaxyPointData>& points)
{
    const int member = group.representative >= 0 ? group.representative : group.firstMember;
    // An empty group or a stale index gives null, and the callers skip the group.
    if (member < 0 || (size_t) member >= points.size())
        return nullptr;
    return &points[(size_t) member];
}

juce::Point<float> layerPositionOf (const GalaxyPointData& p, GalaxyViewMode mode) noexcept
{
    return mode == GalaxyViewMode::grid ? juce::Point<float> { p.gridX, p.gridY } : juce::Point<float> { p.x, p.y };
}

bool isFinitePoint (juce::Point<float> p) noexcept
{
    return std::isfinite (p.x) && std::isfinite (p.y);
}

/** Drawn at the clamped position: the selected file may be panned billions
    of pixels out, past what the rasteriser's whole pixels can hold. */
void fillDisc (juce::Graphics& g, juce::Point<float> centre, float diameter, juce::Colour colour)
{
    const auto at = GalaxyView::clampToPixelRange (centre);
    g.setColour (colour);
    g.fillEllipse (at.x - diameter * 0.5f, at.y - diameter * 0.5f, diameter, diameter);
}

//==============================================================================
void drawHeatMap (juce::Image& layer, const GalaxyPointLayerScene& scene, const LayerWindow& window,
                  GalaxyPointLayerOutcome& outcome)
{
    // Works in two steps: counts the points of the window into square-ish bins, then paints each
    // bin that holds a file as one block. Hidden files take part in the total but not in the
    // colour.
    const auto& view = scene.view;
    const double contentW = (double) view.contentWidth();
    const double contentH = (double) view.contentHeight();
    const double zoom = view.zoom;

    struct Axis
    {
        double size = 0;    // bin size in world units
        double first = 0;   // first bin index
        int count = 1;
    };
    auto axisOf = [&] (double low, double high, double content)
    {
        Axis a;
        // Turns the wanted bin width in pixels into world units: at 1000 pixels of content and
        // zoom 2, the world is 2000 pixels wide and the width is divided by that. The lower limit
        // keeps the divisions below away from zero.
        a.size = std::max (1e-6, GalaxyPointLayerScene::heatBinPixels / (content * zoom));
        // Bins start at multiples of their size counted from world 0, not from the view's edge, so
        // panning moves the bins without regrouping the files.
        a.first = std::floor (low / a.size);
        // Counts both end bins: from 0.23 to 0.58 with bins of 0.1, the first is 2, the last is 5
        // and the count is 4.
        const double count = std::floor (high / a.size) - a.first + 1.0;
        if (count > GalaxyPointLayerScene::maxHeatBinsPerSide)
        {
            // Too many bins are made wider instead of being cut off: twice the allowed count gives
            // bins twice as wide. The first index depends on the size and has to be worked out
            // again.
            a.size *= count / GalaxyPointLayerScene::maxHeatBinsPerSide;
            a.count = GalaxyPointLayerScene::maxHeatBinsPerSide;
            a.first = std::floor (low / a.size);
        }
        else
        {
            a.count = std::max (1, (int) count);
        }
        return a;
    };
    const Axis bx = axisOf (window.left, window.right, contentW);
    const Axis by = axisOf (window.top, window.bottom, contentH);

    // Per bin: the total, then one count per category.
    constexpr int stride = 1 + numGalaxyCategories;
    // One flat array: row by row, each bin taking stride numbers, with category c at place 1 + c.
    std::vector<int> bins ((size_t) bx.count * (size_t) by.count * stride, 0);

    window.forEachCell (scene.index, [&] (const std::vector<std::int32_t>& cell) {
        for (const auto i : cell)
        {
            if (i < 0 || (size_t) i >= scene.points.size())
                continue;
            const auto& p = scene.points[(size_t) i];
            // Index cells at the border reach past the window, so their entries are tested one by
            // one.
            if (! window.contains (p.gridX, p.gridY))
                continue;
            // Widened bins no longer line up with the window, so its far edge can fall one bin
            // past the last; the clamp counts those points in the last bin.
            const int column = (int) std::clamp (std::floor (p.gridX / bx.size) - bx.first, 0.0, (double) (bx.count - 1));
            const int row = (int) std::clamp (std::floor (p.gridY / by.size) - by.first, 0.0, (double) (by.count - 1));
            int* bin = &bins[((size_t) row * (size_t) bx.count + (size_t) column) * stride];
            // With 3 hidden and 2 shown files the total is 5 and the categories add up to 2. The
            // total decides whether the bin is painted at all, the categories decide its colour.
            ++bin[0];
            if (! p.hidden)
                ++bin[1 + std::clamp (p.category, 0, numGalaxyCategories - 1)];
            ++(p.hidden ? outcome.hiddenDrawn : outcome.shownDrawn);
        }
    });

    // Rounded once for the whole map, so that all bins have the same whole-pixel size; at least 1
    // pixel.
    const int pw = std::max (1, juce::roundToInt (bx.size * zoom * contentW));
    const int ph = std::max (1, juce::roundToInt (by.size * zoom * contentH));
    // Screen position of the first bin's corner, with the pan and the insets of the view applied.
    const int ox = juce::roundToInt ((bx.first * bx.size - view.panX) * zoom * contentW + GalaxyView::leftInset);
    const int oy = juce::roundToInt ((by.first * by.size - view.panY) * zoom * contentH + view.getTopInset());

    const auto emptyBin = juce::Colour (GalaxyPointLayerScene::emptyHeatBinColour).getPixelARGB();
    DirectPixels pixels (layer);
    for (int row = 0; row < by.count; ++row)
    {
        for (int column = 0; column < bx.count; ++column)
        {
            const int* bin = &bins[((size_t) row * (size_t) bx.count + (size_t) column) * stride];
            // No file at all: the layer's background stays. A bin with only hidden files gets the
            // empty-bin colour instead.
            if (bin[0] <= 0)
                continue;

            int shown = 0;
            double r = 0, g = 0, b = 0;
            for (int c = 0; c < numGalaxyCategories; ++c)
            {
                const int n = bin[1 + c];
                if (n == 0)
                    continue;
                const juce::Colour colour (galaxyCategoryPalette[c].colour);
                // The colour is a mean weighted by files: three with red 100 and one with red 200
                // give (300 + 200) / 4 = 125.
                shown += n;
                r += n * (double) colour.getRed();
                g += n * (double) colour.getGreen();
                b += n * (double) colour.getBlue();
            }

            auto pixel = emptyBin;
            if (shown > 0)
            {
                const auto mixed = juce::Colour ((juce::uint8) juce::roundToInt (r / shown),
                                                 (juce::uint8) juce::roundToInt (g / shown),
                                                 (juce::uint8) juce::roundToInt (b / shown),
                                                 (juce::uint8) juce::roundToInt (shownAlpha * 255.0f));
                // getPixelARGB gives the premultiplied form that DirectPixels needs.
                pixel = mixed.getPixelARGB();
            }

            // The first row and column of every bin stay empty: a one-pixel gap.
            pixels.fill (ox + column * pw + 1, oy + row * ph + 1, ox + (column + 1) * pw, oy + (row + 1) * ph, pixel);
        }
    }
}

// Draws each position group as a block of 2 by 2 pixels. A cap of 0 means no limit; otherwise it
// limits what each cell may draw.
void drawPixelDots (juce::Image& layer, const GalaxyPointLayerScene& scene, const LayerWindow& window, int cap,
                    GalaxyPointLayerOutcome& outcome)
{
    const auto& view = scene.view;
    DirectPixels pixels (layer);

    window.forEachCell (scene.index, [&] (const std::vector<std::int32_t>& cell) {
        // Both budgets start again in every cell, so a crowded cell cannot use up the share of the
        // others.
        int shownDrawn = 0, hiddenDrawn = 0;
        for (const auto gi : cell)
        {
            if (gi < 0 || (size_t) gi >= scene.groups.size())
                continue;
            const auto& group = scene.groups[(size_t) gi];
            if (! window.contains (group.x, group.y))
                continue;
            const bool shown = group.visibleCount > 0;
            if (cap > 0)
            {
                // Shown groups first fill a cell's budget; once it is spent
                // the cell is done. Hidden ones only skip past their own.
                if (shown)
                {
                    if (shownDrawn >= cap)
                        break;
                    ++shownDrawn;
                }
                else
                {
                    // Shown and hidden groups have separate budgets: with a cap of 3, a cell draws
                    // at most 3 of each, 6 in all.
                    if (hiddenDrawn >= cap)
                        continue;
                    ++hiddenDrawn;
                }
            }
            const auto* p = drawingPointOf (group, scene.points);
            if (p == nullptr)
                continue;

            const auto s = view.worldToScreen ({ group.x, group.y });
            // A centre at 10.7 is cut to 10 and gives 9, so pixels 9 and 10 are filled. The fill
            // replaces pixels without blending; where dots overlap, the last one drawn wins.
            const int x = (int) s.x - 1;
            const int y = (int) s.y - 1;
            const auto pixel = galaxyColourAtAlpha (p->colour, shown ? shownAlpha : hiddenAlpha).getPixelARGB();
            pixels.fill (x, y, x + 2, y + 2, pixel);
            ++(shown ? outcome.shownDrawn : outcome.hiddenDrawn);
        }
    });
}

void drawGridCells (juce::Graphics& g, const GalaxyPointLayerScene& scene, const LayerWindow& window,
                    float cellW, float cellH, GalaxyPointLayerOutcome& outcome)
{
    // The remaining 12 percent is the gap between cells: a cell 50 pixels wide gets a square of
    // 44. Squares never shrink below 2 pixels.
    const float w = std::max (2.0f, 0.88f * cellW);
    const float h = std::max (2.0f, 0.88f * cellH);
    window.forEachCell (scene.index, [&] (const std::vector<std::int32_t>& cell) {
        for (const auto i : cell)
        {
            if (i < 0 || (size_t) i >= scene.points.size())
                continue;
            const auto& p = scene.points[(size_t) i];
            if (! window.contains (p.gridX, p.gridY))
                continue;
            const auto s = scene.view.worldToScreen ({ p.gridX, p.gridY });
            g.setColour (galaxyColourAtAlpha (p.colour, p.hidden ? hiddenAlpha : shownAlpha));
            g.fillRect (s.x - w * 0.5f, s.y - h * 0.5f, w, h);
            ++(p.hidden ? outcome.hiddenDrawn : outcome.shownDrawn);
        }
    });
}

// Draws one disc per position group, however many files share the spot; the group looks shown as
// soon as one member is.
void drawDiscs (juce::Graphics& g, const GalaxyPointLayerScene& scene, const LayerWindow& window, float diameter,
                GalaxyPointLayerOutcome& outcome)
{
    window.forEachCell (scene.index, [&] (const std::vector<std::int32_t>& cell) {
        for (const auto gi : cell)
        {
            if (gi < 0 || (size_t) gi >= scene.groups.size())
                continue;
            const auto& group = scene.groups[(size_t) gi];
            if (! window.contains (group.x, group.y))
                continue;
            const auto* p = drawingPointOf (group, scene.points);
            if (p == nullptr)
                continue;
            const bool shown = group.visibleCount > 0;
            fillDisc (g, scene.view.worldToScreen ({ group.x, group.y }), diameter,
                      galaxyColourAtAlpha (p->colour, shown ? shownAlpha : hiddenAlpha));
            // Counts groups here, whereas the two grid painters count single files.
            ++(shown ? outcome.shownDrawn : outcome.hiddenDrawn);
        }
    });
}

const GalaxyPointData* layerPointOfFile (const GalaxyPointLayerScene& scene, std::int64_t fileId)
{
    // An id without a point, such as -1 for no selection, gives null, and the caller draws nothing
    // for it.
    const auto point = scene.pointOfFile.find (fileId);
    if (point < 0 || (size_t) point >= scene.points.size())
        return nullptr;
    return &scene.points[(size_t) point];
}

void drawSelection (juce::Graphics& g, const GalaxyPointLayerScene& scene, float size)
{
    const auto* p = layerPointOfFile (scene, scene.selectedFileId);
    if (p == nullptr)
        return;
    const auto world = layerPositionOf (*p, scene.mode);
    if (! isFinitePoint (world))
        return;
    const auto s = scene.view.worldToScreen (world);
    // The white disc lies under the coloured one and shows as a ring: size 4 gives diameters 10
    // and 4, a ring 3 pixels wide. The file's colour is used as stored, without the fading of
    // hidden files.
    fillDisc (g, s, 2.0f * (size + 1.0f), juce::Colours::white);
    fillDisc (g, s, size, juce::Colour (p->colour));
}

void fillCentred (juce::Graphics& g, juce::Point<float> centre, float w, float h, juce::Colour colour)
{
    g.setColour (colour);
    g.fillRect (centre.x - w * 0.5f, centre.y - h * 0.5f, w, h);
}

// The selection and the similar highlight in the grid view while its cells
// are drawn as squares: each stays inside its own cell, as the discs of the
// galaxy view, grown around large cells, would cover the cells around it.
void drawGridSelection (juce::Graphics& g, const GalaxyPointLayerScene& scene, float cellW, float cellH)
{
    const auto* p = layerPointOfFile (scene, scene.selectedFileId);
    if (p == nullptr || ! isFinitePoint ({ p->gridX, p->gridY }))
        return;
    const auto s = scene.view.worldToScreen ({ p->gridX, p->gridY });
    fillCentred (g, s, cellW, cellH, juce::Colours::white);
    // In a cell of 50 pixels the coloured square is 38 wide, which leaves a white frame of 6 on
    // each side.
    fillCentred (g, s, 0.76f * cellW, 0.76f * cellH, juce::Colour (p->colour));
}

void drawSimilarCells (juce::Graphics& g, const GalaxyPointLayerScene& scene, float cellW, float cellH, int width, int height)
{
    const auto& sets = scene.idSets;
    const auto inView = [&] (juce::Point<float> s) {
        // The margin of a whole cell keeps squares whose centre is outside but which still reach
        // into the view.
        return s.x > -cellW && s.x < (float) width + cellW && s.y > -cellH && s.y < (float) height + cellH;
    };
    for (const auto id : sets.similarIds)
    {
        // The centre file may also be in the similar set; it is left out here and drawn last, in
        // its own style, on top of the others.
        if (id == sets.similarCentreId)
            continue;
        const auto* p = layerPointOfFile (scene, id);
        if (p == nullptr || ! isFinitePoint ({ p->gridX, p->gridY }))
            continue;
        const auto s = scene.view.worldToScreen ({ p->gridX, p->gridY });
        if (! inView (s))
            continue;
        fillCentred (g, s, cellW, cellH, juce::Colour (p->colour).withAlpha ((juce::uint8) 64));
        fillCentred (g, s, 0.88f * cellW, 0.88f * cellH, juce::Colour (p->colour).withAlpha ((juce::uint8) 242));
    }

    const auto* centre = layerPointOfFile (scene, sets.similarCentreId);
    if (centre == nullptr || ! isFinitePoint ({ centre->gridX, centre->gridY }))
        return;
    const auto s = scene.view.worldToScreen ({ centre->gridX, centre->gridY });
    // Three layers from the outside in: in a cell of 100 pixels, a pale white square fills the
    // cell, then white at 88 and the file's colour at 70.
    fillCentred (g, s, cellW, cellH, juce::Colours::white.withAlpha ((juce::uint8) 102));
    fillCentred (g, s, 0.88f * cellW, 0.88f * cellH, juce::Colours::white);
    fillCentred (g, s, 0.7f * cellW, 0.7f * cellH, juce::Colour (centre->colour));
}

void drawSimilarHalos (juce::Graphics& g, const GalaxyPointLayerScene& scene, float t, int width, int height)
{
    const auto& sets = scene.idSets;
    for (const auto id : sets.similarIds)
    {
        if (id == sets.similarCentreId)
            continue;
        const auto* p = layerPointOfFile (scene, id);
        if (p == nullptr)
            continue;
        const auto world = layerPositionOf (*p, scene.mode);
        if (! isFinitePoint (world))
            continue;
        // Files just outside the view still show the edge of their halo.
        const auto s = scene.view.worldToScreen (world);
        // The margin is enough for the halo's radius t. The galaxy view's marker is at most 6, so
        // t is at most 1.5 * 6 = 9, and dense layers use 6. Larger halos would need a larger
        // margin.
        if (s.x < -10.0f || s.x > (float) width + 10.0f || s.y < -10.0f || s.y > (float) height + 10.0f)
            continue;
        fillDisc (g, s, 2.0f * t, juce::Colour (p->colour).withAlpha ((juce::uint8) 64));
        fillDisc (g, s, t, juce::Colour (p->colour).withAlpha ((juce::uint8) 242));
    }

    const auto* centre = layerPointOfFile (scene, sets.similarCentreId);
    if (centre == nullptr)
        return;
    const auto world = layerPositionOf (*centre, scene.mode);
    if (! isFinitePoint (world))
        return;
    const auto s = scene.view.worldToScreen (world);
    // The centre stands out by size: with t = 6, big is 9, and the discs measure 18, 11 and 7.2
    // pixels.
    const float big = 1.5f * t;
    fillDisc (g, s, 2.0f * big, juce::Colours::white.withAlpha ((juce::uint8) 102));
    fillDisc (g, s, big + 2.0f, juce::Colours::white);
    fillDisc (g, s, 0.8f * big, juce::Colour (centre->colour));
}
} // namespace

juce::Colour galaxyColourAtAlpha (std::uint32_t argb, float alpha) noexcept
{
    // Replaces the alpha stored in the colour, if any, instead of multiplying it. The limits keep
    // an alpha outside 0 to 1 from wrapping round in the 8-bit cast.
    return juce::Colour (argb).withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt (alpha * 255.0f)));
}

// Chooses the style first, then paints the dots, then the selection or highlight over them. The
// outcome carries the counts, the marker size and the dense flag; the caller hands that flag back
// as wasDense for the next layer. An image without any area returns the defaults.
GalaxyPointLayerOutcome drawGalaxyPointLayer (juce::Image& layer, const GalaxyPointLayerScene& scene)
{
    GalaxyPointLayerOutcome outcome;
    const int width = layer.getWidth();
    const int height = layer.getHeight();
    if (width < 1 || height < 1)
        return outcome;

    const auto& view = scene.view;
    const bool grid = scene.mode == GalaxyViewMode::grid;
    const auto window = layerWindowOf (view, width, height);

    // Candidates in view; above the budget each cell gets an equal share.
    long long total = 0;
    window.forEachCell (scene.index, [&] (const std::vector<std::int32_t>& cell) { total += (long long) cell.size(); });
    const int numCells = window.numCells();
    int cap = 0;
    if (total > GalaxyPointLayerScene::candidateBudget)
    {
        // Each cell gets the same whole share, and at least 1 even when there are more cells than
        // budget. Only drawPixelDots obeys the cap; the other painters visit every entry.
        cap = std::max (1, GalaxyPointLayerScene::candidateBudget / numCells);
        // From here on the total means what may be drawn, not what is there, and the choice of
        // style below uses this lowered number.
        total = std::min ((long long) numCells * cap, total);
        outcome.capped = true;
    }
    outcome.candidates = (int) total;

    float cellW = 0.0f, cellH = 0.0f;
    if (grid)
    {
        if (scene.gridSize >= 1)
        {
            // Pixels per grid cell: 1000 pixels of content at zoom 2 with 100 cells per side give
            // 20.
            cellW = view.contentWidth() * view.zoom / (float) scene.gridSize;
            cellH = view.contentHeight() * view.zoom / (float) scene.gridSize;
        }
        // The larger side decides, so the grid stays detailed while either side is above the
        // limit.
        outcome.dense = std::max (cellW, cellH) <= GalaxyPointLayerScene::denseGridCellPixels;
    }
    else
    {
        // The limit depends on the previous style; a lower one for staying dense keeps a count
        // near the border from switching styles back and forth.
        outcome.dense = total > (scene.wasDense ? GalaxyPointLayerScene::stayDenseAbove : GalaxyPointLayerScene::denseAbove);
    }

    // Dots shrink a little as the view zooms in: 6 pixels at zoom 1 or below, 5 at zoom 2, and
    // close to 4 at the highest zoom.
    float size = 2.0f;
    if (! outcome.dense)
        size = grid ? std::max ({ 0.88f * cellW, 0.88f * cellH, 2.0f })
                    : 2.0f / std::max (view.zoom, 1.0f) + 4.0f;
    outcome.markerSize = size;

    // Dense painting comes before the Graphics below is made: it holds the image's pixels
    // directly, and lets go of them when the painter returns.
    if (outcome.dense)
    {
        if (grid)
            drawHeatMap (layer, scene, window, outcome);
        else
            drawPixelDots (layer, scene, window, cap, outcome);
    }

    juce::Graphics g (layer);
    if (! outcome.dense)
    {
        if (grid)
            drawGridCells (g, scene, window, cellW, cellH, outcome);
        else
            drawDiscs (g, scene, window, size, outcome);
    }

    const bool gridCells = grid && ! outcome.dense;
    // While the similar highlight is on, the selection is not drawn. Squares are used only in the
    // detailed grid; a dense grid falls back to discs, as its cells are too small to hold a
    // marker.
    if (! scene.idSets.similarHighlightOn)
    {
        if (gridCells)
            drawGridSelection (g, scene, std::max (2.0f, cellW), std::max (2.0f, cellH));
        else
            drawSelection (g, scene, outcome.dense ? 4.0f : size);
    }
    else if (gridCells)
        drawSimilarCells (g, scene, std::max (2.0f, cellW), std::max (2.0f, cellH), width, height);
    else
        drawSimilarHalos (g, scene, outcome.dense ? 6.0f : std::max (6.0f, 1.5f * size), width, height);

    return outcome;
}
