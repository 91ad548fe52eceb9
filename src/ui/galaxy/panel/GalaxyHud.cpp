/*
 * Draws the controls that lie over the galaxy map and turns pointer positions into hover states
 * and filter changes. Painting stores the rectangle of each control it draws, and the pointer
 * methods and overlayBottom work from those stored rectangles, so they answer for the layout last
 * painted and find no control before the first paint. The filters belong to the caller: painting
 * reads them and pointerReleased changes them in place. The scope notice has its own state, set by
 * showScopeNotice, laid out by paintNotice and kept pulsing by noticeTimerTick.
 */
#include "ui/galaxy/panel/GalaxyHud.h"

#include "ui/galaxy/panel/GalaxyPanelPainters.h"
#include "ui/galaxy/renderer/GalaxyPalette.h"
#include "ui/pianoroll/keypicker/OctaveKeyPicker.h"
#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"
#include "ui/widgets/painters/EditorFormatting.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
// The first match wins where rectangles overlap. The -1 for no hit is also the value that the
// filters use for nothing chosen.
int firstRectHolding (const std::vector<juce::Rectangle<int>>& list, juce::Point<int> p)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].contains (p))
            return (int) i;
    return -1;
}

// Pulse strength of the notice t ms after it started: one swell over 2.6 s.
float noticePulseLevel (const GalaxyScopeNotice& notice, double nowMs)
{
    // A start time of 0 means that no pulse was started. Hovering over the close box holds the
    // notice steady.
    if (notice.noticeStartMs == 0.0 || notice.noticeCloseHovered)
        return 0.0f;
    const double t = nowMs - notice.noticeStartMs;
    if (t < 0.0 || t >= GalaxyHud::noticePulseMs)
        return 0.0f;
    // The squared sine begins and ends at 0 without a jump: a quarter of the way through the level
    // is 0.5, halfway it is 1.
    const double s = std::sin (juce::MathConstants<double>::pi * t / GalaxyHud::noticePulseMs);
    return (float) (s * s);
}

// The genre chips in rows: widths and genre indices per row.
struct GenreChipRow
{
    // widths and names run in parallel, and names holds indices into the genre list, not texts.
    // width counts the 4 pixel gaps between chips but none after the last.
    std::vector<int> widths;
    std::vector<int> names;
    int width = 0;
};

std::vector<GenreChipRow> layoutGenreChipRows (const juce::StringArray& names, int rowLimit)
{
    const auto font = makeUiFont (11.0f, juce::Font::plain);
    std::vector<GenreChipRow> rows;
    for (int i = 0; i < names.size(); ++i)
    {
        const int w = textWidthCeil (font, names[i]) + 30;
        // Rows fill greedily in list order. With a limit of 100, chips of 40 and 50 share a row
        // (40 + 4 + 50 = 94), and a third of 30 would make 128, so it opens the next row. A chip
        // wider than the limit still gets a row to itself.
        if (rows.empty() || (! rows.back().names.empty() && rows.back().width + 4 + w > rowLimit))
            rows.emplace_back();
        auto& row = rows.back();
        row.width += (row.names.empty() ? 0 : 4) + w;
        row.widths.push_back (w);
        row.names.push_back (i);
    }
    return rows;
}
// The genre chips' rows may be as wide as the map less 10 pixels each side.
int genreRowWidth (int mapWidth) noexcept { return mapWidth - 20; }

// The fixed rows (legend, keyboard and chips) and 26 pixels per genre row.
int panelHeightForGenreRows (int rows) noexcept { return 75 + 26 * rows; }
} // namespace

int GalaxyHud::filterPanelHeight (int width, const juce::StringArray& genreNames)
{
    // Uses the same row layout as paintFilterPanel, so the answer matches the painted background
    // without painting: 75 for no genres, 127 for two rows.
    return panelHeightForGenreRows ((int) layoutGenreChipRows (genreNames, genreRowWidth (width)).size());
}

//==============================================================================
bool GalaxyHudHover::operator== (const GalaxyHudHover& other) const noexcept
{
    // pointerMoved repaints only when this comparison finds a difference, so a hover field left
    // out here would change without being redrawn.
    return hoveredCategoryTab == other.hoveredCategoryTab && hoveredDrumKind == other.hoveredDrumKind
           && hoveredKeyRoot == other.hoveredKeyRoot && hoveredModeChip == other.hoveredModeChip
           && hoveredTempoChip == other.hoveredTempoChip && hoveredGenreChip == other.hoveredGenreChip
           && clearHovered == other.clearHovered && favHovered == other.favHovered;
}

//==============================================================================
int GalaxyHud::activeFilterCount (const GalaxyFilters& filters) noexcept
{
    // This is the number on the button's badge. keyMode uses 0 for no choice where the other
    // numeric filters use -1, and a key root with a mode counts as two filters.
    return (filters.category >= 0 ? 1 : 0) + (filters.drumKind >= 0 ? 1 : 0) + (filters.keyRoot >= 0 ? 1 : 0)
           + (filters.keyMode != 0 ? 1 : 0) + (filters.tempoBand >= 0 ? 1 : 0) + (filters.favouritesOnly ? 1 : 0)
           + (filters.genre.isNotEmpty() ? 1 : 0);
}

int GalaxyHud::groupBadgeCount (const GalaxyPositionGroup& group, const GalaxyFilters& filters,
                                const GalaxyIdSets& sets) noexcept
{
    // The scope, the id filter and the similar highlight hide or single out points just as the
    // panel's filters do, so any of them switches the badge from all members to the visible ones.
    const bool narrowed = activeFilterCount (filters) > 0 || sets.scopeOn || sets.idFilterOn || sets.similarHighlightOn;
    return narrowed ? group.visibleCount : (int) group.members.size();
}

//==============================================================================
void GalaxyHud::paint (juce::Graphics& g, const GalaxyHudModel& model)
{
    // The order decides what covers what. The panel call is made even while the panel is closed,
    // because it then empties the rectangles of the panel's controls.
    paintBottomStrip (g, model);
    paintFilterButton (g, model.filters);
    paintFilterPanel (g, model);
}

void GalaxyHud::paintBottomStrip (juce::Graphics& g, const GalaxyHudModel& model)
{
    const int w = model.width, h = model.height;
    g.setColour (juce::Colour (0xff1e1e1e).withAlpha (0.75f));
    g.fillRect (0, h - 36, w, 36);

    if (notice.noticeShown)
    {
        paintNotice (g, model);
        return;
    }

    // With no notice drawn its rectangles are empty, and an empty noticeRect makes noticeTimerTick
    // ask for no repaint.
    notice.noticeRect = {};
    notice.noticeCloseRect = {};
    g.setFont (makeUiFont (13.0f, juce::Font::plain));
    g.setColour (juce::Colour (0xffd3d3d3).withAlpha (0.6f));
    g.drawText (countedText (model.totalPoints, juce::translate ("%d file"), juce::translate ("%d files")),
                juce::Rectangle<int> (0, h - 27, w, 18), juce::Justification::centred, true);
}

void GalaxyHud::paintNotice (juce::Graphics& g, const GalaxyHudModel& model)
{
    const int w = model.width, h = model.height;
    const auto font = makeUiFont (13.0f, juce::Font::plain);
    const int p = textWidthCeil (font, notice.noticePrefix);
    const int m = textWidthCeil (font, notice.noticeDescription);
    const int s = textWidthCeil (font, notice.noticeCount);

    // The 36 pixels beside the texts hold the margins and the close box. Texts of 60, 300 and 40
    // want 436 pixels; a map 400 wide caps the box at 376, which leaves the description 376 - 40 -
    // 60 - 36 = 240. The limit becomes a fixed 120 on maps narrower than 145.
    const int boxWidth = std::min (p + m + s + 36, w >= 145 ? w - 24 : 120);
    const int boxX = (w - boxWidth) / 2;
    notice.noticeRect = { boxX, h - 29, boxWidth, 22 };

    juce::Path box;
    box.addRoundedRectangle (notice.noticeRect.toFloat(), 10.0f);
    const float level = noticePulseLevel (notice, model.nowMs);
    const juce::Colour blue (noticeColour);
    // The glow is skipped when it would be too faint to see. The border below stays visible
    // between pulses at an alpha of 0.35 and rises to 0.75 at the peak.
    if (level > 0.01f)
    {
        juce::DropShadow (blue.withAlpha (0.65f * level), 6, {}).drawForPath (g, box);
        juce::DropShadow (blue.withAlpha (0.45f * level), 14, {}).drawForPath (g, box);
    }
    g.setColour (juce::Colour (0xff1e1e1e).withAlpha (0.9f));
    g.fillPath (box);
    g.setColour (blue.withAlpha (0.4f * level + 0.35f));
    g.drawRoundedRectangle (notice.noticeRect.toFloat(), 10.0f, 1.0f);

    // The description gets what prefix, count and margins leave; a long one
    // is shortened in the middle, where a folder path or search says least.
    const int room = boxWidth - s - p - 36;
    juce::String mainText = notice.noticeDescription;
    int mainWidth = m;
    if (room < 1)
    {
        mainText.clear();
        mainWidth = 0;
    }
    else if (m > room)
    {
        // When an ellipsis and 8 pixels would already fill the room, shortening would leave almost
        // no text. The description then stays as it is, and only its drawing width is held to the
        // room. In every case mainWidth must match what is drawn, because the count is placed
        // right after it.
        if (textWidthCeil (font, "...") + 8 >= room)
        {
            mainWidth = room;
        }
        else
        {
            mainText = shortenInMiddle (notice.noticeDescription, font, room);
            mainWidth = textWidthCeil (font, mainText);
        }
    }

    const int x = boxX + 8;
    const int closeX = boxX + boxWidth - 18;
    {
        // The texts stay inside the box, left of the close box, however long
        // the prefix and count are.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (boxX, h - 29, std::max (0, closeX - boxX), 22);
        g.setFont (font);
        if (notice.noticePrefix.isNotEmpty())
        {
            g.setColour (juce::Colour (0xffbbbbbb));
            g.drawText (notice.noticePrefix, juce::Rectangle<int> (x, h - 29, p + 2, 22), juce::Justification::centredLeft, false);
        }
        if (mainText.isNotEmpty())
        {
            g.setColour (blue);
            g.drawText (mainText, juce::Rectangle<int> (x + p, h - 29, mainWidth + 2, 22), juce::Justification::centredLeft, false);
        }
        if (notice.noticeCount.isNotEmpty())
        {
            g.setColour (juce::Colour (0xffbbbbbb));
            g.drawText (notice.noticeCount, juce::Rectangle<int> (x + p + mainWidth, h - 29, s + 4, 22),
                        juce::Justification::centredLeft, false);
        }
    }

    // Stored for pointerMoved and pointerReleased, which test this 16 pixel square and not the
    // whole notice.
    notice.noticeCloseRect = { closeX, h - 27, 16, 16 };
    if (notice.noticeCloseHovered)
    {
        g.setColour (juce::Colour (0xffff5050).withAlpha (0.3f));
        g.fillEllipse (notice.noticeCloseRect.toFloat());
    }
    g.setColour (juce::Colour (notice.noticeCloseHovered ? 0xffff6666 : 0xff888888));
    g.setFont (font);
    g.drawText ("x", notice.noticeCloseRect, juce::Justification::centred, false);
}

void GalaxyHud::paintFilterButton (juce::Graphics& g, const GalaxyFilters& filters)
{
    const auto font = makeUiFont (12.0f, juce::Font::plain);
    const auto label = juce::translate ("Filters");
    const int tw = textWidthCeil (font, label);
    int buttonWidth = tw + 58;

    const int active = activeFilterCount (filters);
    // The badge shows only while the panel is closed, since an open panel displays the filters
    // themselves. For a label 40 wide the button is 98 wide; a badge text of 7 makes a badge of 19
    // and, with its gap of 4, a button of 121.
    const bool withBadge = active >= 1 && ! filterPanelOpen;
    const auto badgeFont = makeUiFont (11.0f, juce::Font::bold);
    const juce::String badgeText (active);
    const int badgeWidth = withBadge ? textWidthCeil (badgeFont, badgeText) + 12 : 0;
    if (withBadge)
        buttonWidth += badgeWidth + 4;

    juce::Colour fill, text, border;
    if (filterPanelOpen)
    {
        fill = juce::Colour (0xff2d2d2d);
        text = juce::Colours::white;
        border = juce::Colours::white.withAlpha (0.35f);
    }
    else if (withBadge)
    {
        fill = juce::Colour (0xff1a1a2a);
        text = juce::Colour (accentColour);
        border = juce::Colour (accentColour).withAlpha (0.3f);
    }
    else
    {
        fill = juce::Colour (0xff1e1e1e);
        text = juce::Colour (0xff999999);
        border = juce::Colours::white.withAlpha (0.1f);
    }
    // Applied after the state colours are chosen, so hovering brightens whichever of the three
    // looks is in use; the border keeps its colour.
    if (filterButtonHovered)
    {
        fill = fill.brighter (0.15f);
        text = text.brighter (0.3f);
    }

    g.setColour (fill);
    g.fillRoundedRectangle (10.0f, 8.0f, (float) buttonWidth, 26.0f, 5.0f);
    g.setColour (border);
    // The half pixel inset centres the one pixel stroke on whole pixels, inside the filled shape.
    g.drawRoundedRectangle (10.5f, 8.5f, (float) buttonWidth - 1.0f, 25.0f, 5.0f, 1.0f);

    g.setColour (text);
    for (const int y : { 16, 20, 24 })
        g.fillRect (20, y, 10, 2);
    g.setFont (font);
    g.drawText (label, juce::Rectangle<int> (38, 8, tw + 4, 26), juce::Justification::centredLeft, false);

    if (filterPanelOpen)
    {
        g.setColour (text.withAlpha (0.6f));
        g.setFont (makeUiFont (10.0f, juce::Font::plain));
        g.drawText ("^", juce::Rectangle<int> (tw + 44, 8, 14, 26), juce::Justification::centred, false);
    }

    if (withBadge)
    {
        const juce::Rectangle<int> badge (tw + 62, 13, badgeWidth, 16);
        g.setColour (juce::Colour (accentColour));
        g.fillRoundedRectangle (badge.toFloat(), 8.0f);
        g.setColour (juce::Colours::white);
        g.setFont (badgeFont);
        g.drawText (badgeText, badge, juce::Justification::centred, false);
    }

    // Kept up to date whether the panel is open or closed, so the same click area both opens and
    // closes it.
    rects.filterButtonRect = { 10, 8, buttonWidth, 26 };
}

void GalaxyHud::paintFilterPanel (juce::Graphics& g, const GalaxyHudModel& model)
{
    if (! filterPanelOpen)
    {
        emptyPanelRects();
        return;
    }

    const int w = model.width;
    const auto& filters = model.filters;
    const juce::Colour accent (accentColour);

    // One layout serves both the background height and the chips further down, so the two cannot
    // disagree.
    const auto genreRows = layoutGenreChipRows (model.genreNames, genreRowWidth (w));

    // Drawn after the "Filters" button, so it lies over it.
    g.setColour (juce::Colour (0xff1e1e1e).withAlpha (0.75f));
    g.fillRect (0, 0, w, panelHeightForGenreRows ((int) genreRows.size()));

    // The legend has to be painted before the drum-kind list at the end of this method, which
    // hangs from the first of these rectangles.
    rects.categoryTabRects.clear();
    paintCategoryLegend (g, w - 130, w + 110, filters.category, hover.hoveredCategoryTab, rects.categoryTabRects);

    // A third of the map's width, held between 180 and 240: a map 600 wide gives 200, one 900 wide
    // gives 240.
    const int keyboardWidth = juce::jlimit (180, 240, w / 3);
    const auto chipFont = makeUiFont (12.0f, juce::Font::plain);
    std::array<int, numGalaxyTempoBands> tempoWidths {};
    int tempoTotal = 0;
    for (int i = 0; i < numGalaxyTempoBands; ++i)
    {
        tempoWidths[(size_t) i] = textWidthCeil (chipFont, galaxyTempoBands[i].label) + 24;
        // The gap is counted after the last chip too, which matches how x advances when the chips
        // are drawn.
        tempoTotal += tempoWidths[(size_t) i] + 4;
    }
    // The chip is as wide as the English word; a translation is fitted into it.
    const int favWidth = textWidthCeil (chipFont, "Fav") + 30;
    // What the row leaves free once its variable parts are taken off. The 96 subtracted next are
    // its fixed gaps: 84 from the keyboard to the first tempo chip and 12 before the favourites
    // chip.
    const int rest = w - favWidth - tempoTotal - keyboardWidth;
    // Half of the remaining space goes to the left, which centres the row: a width of 1000 with
    // parts of 55, 300 and 240 leaves 405, so the keyboard starts at (405 - 96) / 2 = 154. It does
    // not start left of 120, even when that puts the row off centre.
    const int keyboardX = std::max (120, (rest - 96) / 2);

    paintKeyFilter (g, keyboardX, keyboardWidth, filters);

    const int modeX = keyboardX + keyboardWidth + 10;
    // The two mode chips are stacked in the 84 pixel gap between the keyboard and the tempo chips.
    // Their indices 0 and 1 stand for the filter values 1 and 2, hence the keyMode - 1 in the
    // loop.
    rects.modeChipRects = { { modeX, 32, 44, 17 }, { modeX, 52, 44, 17 } };
    const char* const modeLabels[] = { "min", "maj" };
    for (int i = 0; i < 2; ++i)
        paintChip (g, rects.modeChipRects[(size_t) i], modeLabels[i], i == filters.keyMode - 1, i == hover.hoveredModeChip,
                   filters.keyRoot < 0, accent);

    rects.tempoChipRects.clear();
    int x = keyboardX + keyboardWidth + 84;
    for (int i = 0; i < numGalaxyTempoBands; ++i)
    {
        const juce::Rectangle<int> chip (x, 39, tempoWidths[(size_t) i], 24);
        paintChip (g, chip, galaxyTempoBands[i].label, i == filters.tempoBand, i == hover.hoveredTempoChip,
                   filters.tempoBand >= 0 && filters.tempoBand != i, accent);
        // Pushed in band order, so a position in this list is the band number that a click stores
        // in the filter. Without the clear above, each paint would add another set.
        rects.tempoChipRects.push_back (chip);
        x += tempoWidths[(size_t) i] + 4;
    }
    const int afterTempo = x;

    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawVerticalLine (afterTempo + 3, 42.0f, 60.0f);

    paintFavouritesChip (g, afterTempo, favWidth, filters.favouritesOnly);

    const bool clearable = filters.keyRoot >= 0 || filters.tempoBand >= 0 || filters.favouritesOnly || filters.genre.isNotEmpty();
    int countRight = w - 10;
    // Left empty unless the Clear chip is drawn, so a chip that is not on screen can be neither
    // hovered nor clicked.
    rects.clearRect = {};
    if (clearable)
    {
        rects.clearRect = { w - 58, 39, 48, 24 };
        paintChip (g, rects.clearRect, "Clear", false, hover.clearHovered, false, accent);
        // Moves the visible count to 8 pixels left of the Clear chip. A category filter alone
        // shows the count without that chip.
        countRight = w - 66;
    }

    if (clearable || filters.category >= 0)
    {
        const auto countFont = makeUiFont (11.0f, juce::Font::plain);
        const auto countText = "(" + juce::String (model.visibleCount) + ")";
        const int countWidth = textWidthCeil (countFont, countText) + 6;
        g.setColour (accent);
        g.setFont (countFont);
        g.drawText (countText, juce::Rectangle<int> (countRight - countWidth, 39, countWidth, 24),
                    juce::Justification::centredRight, false);
    }

    rects.genreChipRects.clear();
    // The names are kept beside the rectangles because a click arrives with only a position: the
    // index of the hit rectangle picks the name, whatever row it is in.
    rects.genreChipNames.clear();
    for (size_t r = 0; r < genreRows.size(); ++r)
    {
        const auto& row = genreRows[r];
        // Each row is centred by its own width, so a short last row sits in the middle.
        int chipX = (w - row.width) / 2;
        const int y = 75 + 26 * (int) r;
        for (size_t c = 0; c < row.names.size(); ++c)
        {
            const auto& name = model.genreNames[row.names[c]];
            const juce::Rectangle<int> chip (chipX, y, row.widths[c], 22);
            const bool selected = name == filters.genre;
            std::optional<juce::Colour> dot;
            if (const auto found = model.genreColours.find (name); found != model.genreColours.end())
                dot = found->second;
            // The number of names stored so far is this chip's index across all rows, the same
            // numbering that genreChipAt returns. It must therefore be read before the name is
            // added below.
            paintChip (g, chip, name, selected, rects.genreChipNames.size() == hover.hoveredGenreChip,
                       filters.genre.isNotEmpty() && ! selected, accent, dot);
            rects.genreChipRects.push_back (chip);
            rects.genreChipNames.add (name);
            chipX += row.widths[c] + 4;
        }
    }

    rects.drumKindRects.clear();
    // Painted last, because the list drops down over the controls below the legend. For any other
    // category its rectangles stay cleared, so the hidden list cannot take a click.
    if (filters.category == 0 && ! rects.categoryTabRects.empty())
        paintDrumKindList (g, filters);
}

void GalaxyHud::paintKeyFilter (juce::Graphics& g, int x, int width, const GalaxyFilters& filters)
{
    const auto keys = computeOctaveKeyRects ({ x, 32, width, 38 });
    // The rectangles are kept in two parts, from which keyAt puts the keyboard together again for
    // its hit test.
    rects.keyRects = keys.keys;
    rects.keyboardRect = keys.bounds;
    paintOctaveKeys (g, keys, filters.keyRoot, hover.hoveredKeyRoot, juce::Colour (accentColour), false, 10.0f, true);
}

void GalaxyHud::paintFavouritesChip (juce::Graphics& g, int x, int width, bool on)
{
    const juce::Rectangle<int> chip (x + 12, 39, width, 24);
    // The chip is painted without a label, since the star and the fitted text are drawn over it
    // separately.
    paintChip (g, chip, {}, on, hover.favHovered, false, juce::Colour (favouritesColour));

    juce::Path star;
    const juce::Point<float> centre ((float) x + 24.0f, 51.0f);
    // Ten corners, 36 degrees apart, alternate between radius 5 and radius 2, which makes five
    // points. The -90 degrees put the first corner straight above the centre, at y = 51 - 5 = 46.
    for (int i = 0; i < 10; ++i)
    {
        const float angle = juce::degreesToRadians ((float) i * 36.0f - 90.0f);
        const float radius = i % 2 == 0 ? 5.0f : 2.0f;
        const juce::Point<float> corner (centre.x + radius * std::cos (angle), centre.y + radius * std::sin (angle));
        if (i == 0)
            star.startNewSubPath (corner);
        else
            star.lineTo (corner);
    }
    star.closeSubPath();
    if (on)
    {
        g.setColour (juce::Colour (0xff222222));
        g.fillPath (star);
    }
    else
    {
        g.setColour (juce::Colour (hover.favHovered ? favouritesColour : 0xff888888));
        g.strokePath (star, juce::PathStrokeType (1.0f));
    }

    g.setColour (on ? juce::Colour (0xff222222) : hover.favHovered ? juce::Colours::white : juce::Colour (0xffcccccc).withAlpha (0.8f));
    g.setFont (makeUiFont (12.0f, juce::Font::plain));
    g.drawText (juce::translate ("Fav"), juce::Rectangle<int> (x + 32, 39, width - 28, 24), juce::Justification::centredLeft, true);
    rects.favRect = chip;
}

void GalaxyHud::paintDrumKindList (juce::Graphics& g, const GalaxyFilters& filters)
{
    const auto font = makeUiFont (11.5f, juce::Font::plain);
    int nameWidth = 0;
    for (const auto& kind : galaxyDrumKindPalette)
        nameWidth = std::max (nameWidth, textWidthCeil (font, kind.label));

    const auto& drums = rects.categoryTabRects.front();
    const int x0 = drums.getX(), y0 = drums.getBottom() + 2;
    // The width follows the longest label, but the height is fixed: 132 holds six rows of 20
    // pixels with 6 above and 6 below, and does not follow numGalaxyDrumKinds.
    const juce::Rectangle<float> box ((float) x0, (float) y0, (float) nameWidth + 36.0f, 132.0f);
    g.setColour (juce::Colour (0xee222222));
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (juce::Colour (0x33ffffff));
    g.drawRoundedRectangle (box, 6.0f, 1.0f);

    // A drum kind outside the palette counts as no selection, so all rows stay bright instead of
    // all being faded.
    const bool anySelected = filters.drumKind >= 0 && filters.drumKind < numGalaxyDrumKinds;
    g.setFont (font);
    for (int k = 0; k < numGalaxyDrumKinds; ++k)
    {
        const int y = y0 + 6 + 20 * k;
        const bool selected = k == filters.drumKind;
        const bool hovered = k == hover.hoveredDrumKind;
        const bool bright = ! anySelected || selected;

        const juce::Colour colour (galaxyDrumKindPalette[k].colour);
        g.setColour (bright ? colour : colour.withAlpha (0.3f));
        g.fillEllipse ((float) x0 + 6.0f, (float) y + 5.0f, 8.0f, 8.0f);
        if (selected)
        {
            g.setColour (juce::Colours::white.withAlpha (0.8f));
            g.drawEllipse ((float) x0 + 5.0f, (float) y + 4.0f, 10.0f, 10.0f, 1.5f);
        }

        g.setColour ((selected || hovered ? juce::Colours::white : juce::Colour (0xffe0e0e0)).withAlpha (bright ? 0.9f : 0.3f));
        g.drawText (galaxyDrumKindPalette[k].label, juce::Rectangle<int> (x0 + 20, y, nameWidth + 8, 20),
                    juce::Justification::centredLeft, false);
        // The whole row is the click area, not just the dot or the text, and its position in the
        // list is the drum kind's number.
        rects.drumKindRects.emplace_back (x0, y, nameWidth + 36, 20);
    }
}

void GalaxyHud::emptyPanelRects()
{
    // The button is still on screen when the panel is closed, so its rectangle has to survive the
    // reset or the panel could not be opened again before the next paint.
    const auto button = rects.filterButtonRect;
    rects = {};
    rects.filterButtonRect = button;
}

//==============================================================================
bool GalaxyHud::setFilterPanelOpen (bool shouldBeOpen)
{
    if (shouldBeOpen == filterPanelOpen)
        return false;
    filterPanelOpen = shouldBeOpen;
    if (! shouldBeOpen)
    {
        // Dropping the hover and the rectangles at once, without waiting for a paint, keeps the
        // closed panel from reacting to the pointer and from reopening with an old highlight.
        hover = {};
        emptyPanelRects();
    }
    return true;
}

GalaxyHud::PointerAnswer GalaxyHud::pointerMoved (juce::Point<int> position, const GalaxyFilters& filters)
{
    // The first hit decides: the filter button, then the notice's close box, then the open panel.
    // A repaint is asked for only when a hover state changes, so moving about inside one control
    // costs nothing.
    PointerAnswer answer;

    const bool overButton = rects.filterButtonRect.contains (position);
    if (overButton != filterButtonHovered)
    {
        filterButtonHovered = overButton;
        answer.cursor = overButton ? Cursor::pointingHand : Cursor::normal;
        answer.repaintAll = true;
    }
    if (overButton)
    {
        answer.target = Target::filterButton;
        return answer;
    }

    const bool overClose = notice.noticeShown && notice.noticeCloseRect.contains (position);
    if (overClose != notice.noticeCloseHovered)
    {
        notice.noticeCloseHovered = overClose;
        // Only the close box changes its look, so a small area around it is enough; the other
        // hover changes repaint everything.
        answer.repaintArea = notice.noticeCloseRect.expanded (4);
    }
    if (overClose)
    {
        answer.target = Target::noticeClose;
        answer.cursor = Cursor::pointingHand;
        return answer;
    }

    if (! filterPanelOpen)
        return answer;

    // The drum-kind list hangs over the keyboard, so it is asked first.
    GalaxyHudHover next;
    next.hoveredDrumKind = filters.category == 0 ? drumKindAt (position) : -1;
    if (next.hoveredDrumKind < 0)
        next.hoveredCategoryTab = categoryTabAt (position);
    // The controls underneath are asked only when both the drum-kind list and the legend were
    // missed, so a key covered by the list does not light up through it.
    if (next.hoveredDrumKind < 0 && next.hoveredCategoryTab < 0)
    {
        next.hoveredKeyRoot = keyAt (position);
        next.hoveredModeChip = modeChipAt (position);
        next.hoveredTempoChip = tempoChipAt (position);
        next.hoveredGenreChip = genreChipAt (position);
        next.clearHovered = rects.clearRect.contains (position);
        next.favHovered = rects.favRect.contains (position);
    }

    if (next != hover)
    {
        hover = next;
        answer.repaintAll = true;
    }
    // Compared with an empty hover state, not with the previous one: the pointer stays a hand over
    // a control even when nothing changed since the last move.
    if (next != GalaxyHudHover())
    {
        answer.target = Target::panelElement;
        answer.cursor = Cursor::pointingHand;
    }
    return answer;
}

void GalaxyHud::resetPointerState() noexcept
{
    hover = {};
    filterButtonHovered = false;
    notice.noticeCloseHovered = false;
}

void GalaxyHud::resetForNewPoints() noexcept
{
    // All rectangles go, the filter button's included, so no button or panel control can be hit
    // until the next paint lays them out. The panel stays open if it was, and the notice stays
    // shown.
    resetPointerState();
    rects = {};
}

GalaxyHud::Click GalaxyHud::pointerReleased (juce::Point<int> position, GalaxyFilters& filters,
                                             std::vector<GalaxyPointData>& points)
{
    // The controls are tested in the same order as in pointerMoved, so a click goes to the control
    // that was highlighted.
    if (rects.filterButtonRect.contains (position))
    {
        setFilterPanelOpen (! filterPanelOpen);
        return Click::panelToggled;
    }
    // This only reports the click. The notice stays until clearScopeNotice is called.
    if (notice.noticeShown && notice.noticeCloseRect.contains (position))
        return Click::noticeClosed;
    if (filterPanelOpen && applyPanelClick (position, filters, points))
        return Click::filterApplied;
    return Click::none;
}

bool GalaxyHud::applyPanelClick (juce::Point<int> p, GalaxyFilters& filters, std::vector<GalaxyPointData>& points)
{
    // The drum-kind list comes first because it covers other controls. Each test below returns at
    // once, so one click changes at most one control's filters.
    if (filters.category == 0)
        if (const int kind = drumKindAt (p); kind >= 0)
            return toggleDrumKind (kind, filters);

    if (const int category = categoryTabAt (p); category >= 0)
        return selectCategoryTab (category, filters, points);

    if (const int key = keyAt (p); key >= 0)
    {
        // A second click on the chosen key clears it. Either way the mode is dropped: with root 4
        // and a mode set, a click on key 7 gives root 7 without a mode, and another click on 7
        // leaves no root.
        filters.keyRoot = filters.keyRoot == key ? -1 : key;
        filters.keyMode = GalaxyKey::none;
        return true;
    }

    if (const int mode = modeChipAt (p); mode >= 0)
    {
        // Chip index 0 or 1 is stored as 1 or 2: a click on the second chip sets 2, and clicking
        // it again returns to none.
        filters.keyMode = filters.keyMode == mode + 1 ? GalaxyKey::none : mode + 1;
        return true;
    }

    if (const int band = tempoChipAt (p); band >= 0)
    {
        filters.tempoBand = filters.tempoBand == band ? -1 : band;
        return true;
    }

    if (const int chip = genreChipAt (p); chip >= 0 && chip < rects.genreChipNames.size())
    {
        const auto& name = rects.genreChipNames[chip];
        filters.genre = filters.genre == name ? juce::String() : name;
        return true;
    }

    if (rects.favRect.contains (p))
    {
        filters.favouritesOnly = ! filters.favouritesOnly;
        return true;
    }

    if (rects.clearRect.contains (p))
    {
        // The category and drum-kind filters are the legend's; Clear leaves them.
        filters.keyRoot = -1;
        filters.keyMode = GalaxyKey::none;
        filters.tempoBand = -1;
        filters.genre.clear();
        filters.favouritesOnly = false;
        return true;
    }
    // A click on the panel's empty background ends here and is reported as Click::none.
    return false;
}

bool GalaxyHud::selectCategoryTab (int index, GalaxyFilters& filters, std::vector<GalaxyPointData>& points)
{
    if (index < 0 || index >= numGalaxyCategories)
        return false;

    // Remembered before the filter changes, so that the recolouring below can tell whether the
    // drum category was entered or left.
    const bool wasDrums = filters.category == 0;
    if (index == filters.category)
    {
        filters.category = -1;
        filters.drumKind = -1;
    }
    else
    {
        filters.category = index;
        // A drum kind belongs to one visit to the drum category, so every change of category
        // starts without one.
        filters.drumKind = -1;
    }

    const bool isDrums = filters.category == 0;
    // Drum points carry their kind's colour only while the drum category is chosen. Going from
    // category 0 to 2 gives them the common drum colour back; going from 1 to 2 touches no point.
    if (wasDrums != isDrums)
        for (auto& point : points)
            if (point.isDrumFile())
                point.colour = isDrums ? point.drumKindColour : GalaxyPointData::drumColour;
    return true;
}

bool GalaxyHud::toggleDrumKind (int kind, GalaxyFilters& filters)
{
    if (kind < 0 || kind >= numGalaxyDrumKinds)
        return false;
    filters.drumKind = filters.drumKind == kind ? -1 : kind;
    return true;
}

//==============================================================================
void GalaxyHud::showScopeNotice (const juce::String& prefix, const juce::String& description, const juce::String& count,
                                 double nowMs)
{
    // The count is left out of the key: if the same folder goes from 12 files to 15, the text is
    // updated but the pulse does not start over.
    const auto key = prefix + "|" + description;
    const bool restart = ! notice.noticeShown || key != notice.noticeKey;
    notice.noticeShown = true;
    notice.noticePrefix = prefix;
    notice.noticeDescription = description;
    notice.noticeCount = count;
    if (restart)
    {
        notice.noticeKey = key;
        notice.noticeStartMs = nowMs;
    }
}

void GalaxyHud::clearScopeNotice()
{
    // The key is cleared as well, so the same notice pulses anew when it is shown again.
    notice = {};
}

juce::Rectangle<int> GalaxyHud::noticeTimerTick (double nowMs)
{
    // Before the first paint the notice has no rectangle, so there is no area to repaint yet.
    if (! notice.noticeShown || notice.noticeStartMs == 0.0 || notice.noticeRect.isEmpty())
        return {};

    const double elapsed = nowMs - notice.noticeStartMs;
    // The margin of 20 takes in the glow, whose larger shadow has a radius of 14.
    const auto area = notice.noticeRect.expanded (20);
    if (elapsed < noticePulseMs)
        return area;
    // Between the end of a pulse and the repeat time the result is empty, so the idle notice
    // causes no repaints. Hovering over the close box postpones the next pulse until a tick after
    // the pointer has left.
    if (elapsed >= noticeRepeatMs && ! notice.noticeCloseHovered)
    {
        notice.noticeStartMs = nowMs;
        return area;
    }
    return {};
}

//==============================================================================
int GalaxyHud::overlayBottom() const noexcept
{
    // The lowest edge of the button and panel controls as last painted; the notice is not counted.
    // Before any paint the result is 0, and with only the button it is 8 + 26 = 34. Empty
    // rectangles are skipped, since those belong to controls that are not drawn.
    int bottom = 0;
    const auto take = [&bottom] (const juce::Rectangle<int>& r) {
        if (r.getWidth() > 0)
            bottom = std::max (bottom, r.getBottom());
    };
    const auto takeAll = [&take] (const auto& list) {
        for (const auto& r : list)
            take (r);
    };

    take (rects.filterButtonRect);
    takeAll (rects.categoryTabRects);
    takeAll (rects.drumKindRects);
    takeAll (rects.keyRects);
    take (rects.keyboardRect);
    takeAll (rects.modeChipRects);
    takeAll (rects.tempoChipRects);
    takeAll (rects.genreChipRects);
    take (rects.favRect);
    take (rects.clearRect);
    return bottom;
}

//==============================================================================
int GalaxyHud::categoryTabAt (juce::Point<int> p) const { return firstRectHolding (rects.categoryTabRects, p); }
// The painters fill these lists in numeric order, so the index found is itself the kind, mode or
// band number. A genre index has to be looked up in genreChipNames.
int GalaxyHud::drumKindAt (juce::Point<int> p) const { return firstRectHolding (rects.drumKindRects, p); }
int GalaxyHud::modeChipAt (juce::Point<int> p) const { return firstRectHolding (rects.modeChipRects, p); }
int GalaxyHud::tempoChipAt (juce::Point<int> p) const { return firstRectHolding (rects.tempoChipRects, p); }
int GalaxyHud::genreChipAt (juce::Point<int> p) const { return firstRectHolding (rects.genreChipRects, p); }

int GalaxyHud::keyAt (juce::Point<int> p) const
{
    // Rebuilt from the last painted rectangles, so that hitTestOctaveKey decides which key is
    // meant and not firstRectHolding, which the other controls use.
    OctaveKeyRects keys;
    keys.bounds = rects.keyboardRect;
    keys.keys = rects.keyRects;
    return hitTestOctaveKey (keys, p);
}
