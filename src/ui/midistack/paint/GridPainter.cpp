/*
 * Paints the MidiStack grid from one set of repaint inputs, back to front, so the order of calls
 * in paintGrid is the layering. Background, title, corner buttons and column headers come first,
 * then each row's header and its cells with their selection and hover outlines, and last the flash
 * and the learn marks, which may overlap what lies below. Pulses and fades are computed from the
 * one clock value in the inputs, so they stay in step within a repaint and no animation state is
 * kept here. The exit-learn button is painted by its own function, outside paintGrid, but its
 * bounds also decide where the title starts.
 */
#include "ui/midistack/paint/GridPainter.h"

#include "ui/midistack/paint/CellPainter.h"
#include "ui/midistack/paint/CellPictures.h"
#include "ui/midistack/paint/GridPalette.h"
#include "ui/midistack/paint/RowHeaderPainter.h"
#include "ui/widgets/painters/IconPaths.h"
#include "ui/widgets/painters/TextFitting.h"

#include <cmath>

using namespace GridPalette;

namespace
{
const juce::Colour gold (0xffe0a040);
const juce::Colour selectionGold (0xfff0d46a);
const juce::Colour red (0xffc85050);
const juce::Colour learnGreen (0xff6ed27a);
const juce::Colour learnText (0xff0e2410);

// The stroke is centred on the inset rectangle, so inset 1 with thickness 2 covers the outer two
// pixels of r and nothing outside it. The clamps stop a rectangle smaller than twice the inset
// from getting a negative size.
void outline (juce::Graphics& g, juce::Rectangle<int> r, int inset, float corner, float thickness)
{
    g.drawRoundedRectangle ((float) (r.getX() + inset), (float) (r.getY() + inset), (float) std::max (0, r.getWidth() - 2 * inset),
                            (float) std::max (0, r.getHeight() - 2 * inset), corner, thickness);
}

// The outline and icon sizes below are fixed numbers that fit buttons 34 pixels wide, while the
// height follows the stop button. A change of button width in GridLayout has to be carried over
// here.
void paintCornerButtons (juce::Graphics& g, const GridPaintInputs& in)
{
    const auto& l = in.layout;
    const auto& s = in.snapshot;

    const auto stop = l.stopAllButtonBounds();
    const int bh = stop.getHeight();
    // The half-pixel offset puts a one-pixel stroke onto whole pixels instead of smearing it over
    // two. The height is the stop button's for each rectangle passed in, as bh is captured.
    auto buttonOutline = [&] (juce::Rectangle<int> r, float thickness) {
        g.drawRoundedRectangle ((float) r.getX() + 0.5f, (float) r.getY() + 0.5f, 33.0f, (float) std::max (0, bh - 1), 4.0f, thickness);
    };
    g.setColour (secondaryText.withAlpha ((juce::uint8) 0x26));
    g.fillRoundedRectangle (stop.toFloat(), 4.0f);
    g.setColour (secondaryText.withAlpha ((juce::uint8) 0x8c));
    buttonOutline (stop, 1.0f);
    g.setColour (secondaryText);
    // The 10-pixel stop square starts 12 pixels in, which centres it in 34: 12 + 10 + 12.
    g.fillRect ((float) stop.getX() + 12.0f, (float) (stop.getY() + bh / 2) - 5.0f, 10.0f, 10.0f);

    if (s.hasLoadedCells && in.trashIcon != nullptr && in.trashIcon->isValid())
    {
        const auto r = l.clearAllButtonBounds();
        const bool hot = in.view.clearAllButtonHover;
        g.setColour (secondaryText.withAlpha (hot ? 0.32f : 0.15f));
        g.fillRoundedRectangle (r.toFloat(), 4.0f);
        g.setColour (hot ? red : secondaryText.withAlpha (0.55f));
        buttonOutline (r, hot ? 1.5f : 1.0f);
        // JUCE draws an image with the opacity of the current fill, so it is set for the icon and
        // put back to 1 afterwards; otherwise the alpha of the outline colour would dim the icon
        // too.
        g.setOpacity (hot ? 0.95f : 0.65f);
        g.drawImageWithin (*in.trashIcon, r.getX() + 4, r.getY() + 4, 26, std::max (0, bh - 8),
                           juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
        g.setOpacity (1.0f);
    }

    if (bh > 0)
    {
        const auto r = l.autoAssignButtonBounds();
        g.setColour (juce::Colour (0xff3a3a3a));
        g.fillRect (GridLayout::margin + 76, r.getY() + 4, 1, bh - 8);
        bool rowWithoutTarget = false;
        // A row lacks a target when it neither uses the synth nor names a receiver. The button
        // turns orange only if there is such a row and also at least one live receiver to give it.
        for (int row = 0; row < 4; ++row)
            rowWithoutTarget = rowWithoutTarget || (! s.rowUsesSynth (row) && s.rowReceiverUuid (row).isEmpty());
        const bool busy = ! s.liveReceivers.empty() && rowWithoutTarget;
        const bool hot = in.view.autoAssignButtonHover;
        const auto base = busy ? orange : secondaryText;
        g.setColour (base.withAlpha (hot ? 0.32f : 0.15f));
        g.fillRoundedRectangle (r.toFloat(), 4.0f);
        g.setColour (hot ? orange : base.withAlpha ((juce::uint8) 0xd9));
        buttonOutline (r, hot ? 1.5f : 1.0f);
        g.setColour (hot ? orange : base.withAlpha ((juce::uint8) 0xcc));
        g.fillPath (makeBoltIconPath (r.toFloat()));
    }
}

void paintFlash (juce::Graphics& g, const GridPaintInputs& in)
{
    const auto& v = in.view;
    // -2 means no flash. It must be ruled out before flashColumn is used, since that is -1 by
    // default.
    if (v.flashRow == -2)
        return;
    const double e = in.nowMs - v.flashStartMs;
    // A start time later than this repaint's clock gives a negative age and is skipped too, as it
    // would push the fade factor above 1.
    if (e >= 300.0 || e < 0.0)
        return;
    // Fades linearly from 1 to 0 over 300 ms: at 150 ms m is 0.5, so the fill has alpha 0.125 and
    // the outline 0.4.
    const float m = (float) (1.0 - e / 300.0);
    for (int r = 0; r < 4; ++r)
    {
        // A column flash lights only the cells of the column whose state is not 0, whereas a
        // single-cell flash lights its cell whatever the state.
        const bool hit = v.flashRow == -1 ? in.snapshot.cell (r, v.flashColumn).state != 0 : r == v.flashRow;
        if (! hit)
            continue;
        const auto cell = in.layout.cellBounds (r, v.flashColumn);
        g.setColour (orange.withAlpha (0.25f * m));
        g.fillRoundedRectangle (cell.toFloat(), 4.0f);
        g.setColour (orange.withAlpha (0.8f * m));
        outline (g, cell, 1, 3.0f, 2.0f);
    }
}

// Marks each control that can be learned. The action, row and column passed here must be the same
// triple that the learn state holds for an armed target, with -1 for a coordinate that does not
// apply, or the armed mark will not show.
void paintLearnMarks (juce::Graphics& g, const GridPaintInputs& in)
{
    if (in.learnAdapter == nullptr || ! in.learn.learnMode)
        return;
    auto mark = [&] (int action, int row, int column, juce::Rectangle<int> rect, float corner, bool showText) {
        // A control with no area at the moment, such as a column fill button without bounds, gets
        // no mark.
        if (rect.getWidth() <= 0 || rect.getHeight() <= 0)
            return;
        const auto label = in.learnAdapter->getMappingLabel (action, row, column);
        const bool armed = in.learn.armed && in.learn.action == action && in.learn.row == row && in.learn.column == column;
        // Armed wins over mapped, so a control that already has a mapping still shows the armed
        // look while it is being learned again.
        const int state = armed ? 2 : label.isNotEmpty() ? 1 : 0;
        paintLearnMark (g, rect, state, showText ? label : juce::String(), corner, in.nowMs);
    };
    const auto& l = in.layout;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            mark (GridLearnAction::cell, r, c, l.cellBounds (r, c), 3.0f, true);
    for (int c = 0; c < 4; ++c)
    {
        mark (GridLearnAction::column, -1, c, l.columnHeaderBounds (c), 4.0f, true);
        mark (GridLearnAction::columnFill, -1, c, l.columnFillButtonBounds (c), 4.0f, true);
    }
    for (int r = 0; r < 4; ++r)
    {
        const auto header = rowHeaderLayout (in, r);
        // Mute and solo pass no text, so a mapped one shows its green outline without a badge.
        mark (GridLearnAction::rowMute, r, -1, header.mute, 3.0f, false);
        mark (GridLearnAction::rowSolo, r, -1, header.solo, 3.0f, false);
    }
    mark (GridLearnAction::stop, -1, -1, l.stopAllButtonBounds(), 4.0f, true);
}
} // namespace

juce::String gridTitleText (const StackGridSnapshot& s)
{
    auto title = s.setName.isEmpty() ? juce::translate ("(please give the baby a name)") : s.setName;
    if (s.setDirty)
        title << " *";
    return title;
}

namespace
{
// Shared by the title's drawing and by gridTitleNarrowestWidth, so the measured minimum matches
// what the shrinking may really do.
const TextShrink titleShrink { 11.0f, 0.8f, 1 };
juce::Font titleFont() { return juce::Font (13.0f, juce::Font::bold); }
} // namespace

// The width the title needs at its smallest height and tightest horizontal scale. Rounding up and
// adding a pixel leaves slack: 57.2 becomes 59.
int gridTitleNarrowestWidth (const juce::String& title)
{
    const auto narrowest = titleFont().withHeight (titleShrink.minimumHeight).withHorizontalScale (titleShrink.minimumHorizontalScale);
    return (int) std::ceil (narrowest.getStringWidthFloat (title)) + 1;
}

// Empty outside learn mode. Both the title layout in paintGrid and paintExitLearnButton rely on
// that to leave the button out.
juce::Rectangle<int> exitLearnButtonBounds (const GridPaintInputs& in)
{
    if (in.learnAdapter == nullptr || ! in.learn.learnMode)
        return {};
    return in.layout.exitLearnButtonBounds (juce::Font (11.0f, juce::Font::bold).getStringWidthFloat (juce::translate ("Exit Learn")));
}

void paintColumnHeaders (juce::Graphics& g, const GridPaintInputs& in)
{
    const auto& s = in.snapshot;
    const float p = launchPulse (in.nowMs);
    for (int c = 0; c < 4; ++c)
    {
        const auto header = in.layout.columnHeaderBounds (c);
        // The visible header is a fixed 26-pixel band starting 2 pixels below the top of the
        // layout's rectangle, whatever that rectangle's height.
        const juce::Rectangle<int> r (header.getX(), header.getY() + 2, header.getWidth(), 26);
        bool playing = false, pending = false, hasEmpty = false, suggestions = false;
        for (int row = 0; row < 4; ++row)
        {
            const auto& st = s.rows[(size_t) row];
            // One playing row is enough to light the column, and likewise one pending row. Only a
            // pending launch of kind 2 counts here; a launch of another kind leaves the header as
            // it is.
            playing = playing || (st.slotFlag && st.playingColumn == c);
            pending = pending || (st.switchPending && st.pendingLaunchKind == 2 && st.pendingColumn == c);
            hasEmpty = hasEmpty || s.cell (row, c).state == 0;
            // The suggestion flags are stored row by row: row 2, column 1 is index 9.
            suggestions = suggestions || in.view.fillSuggestionActive[(size_t) (row * 4 + c)];
        }
        // Playing takes precedence over pending in the alphas below, so a column that is both is
        // lit steadily. One that is only pending swings its fill between 0.1 and 0.3 with the
        // pulse.
        const float pp = pending ? p : 0.0f;
        const auto colour = playing || pending ? playingGold : blue;
        g.setColour (colour.withAlpha (playing ? 0.28f : pending ? 0.1f + 0.2f * pp : 0.1f));
        g.fillRoundedRectangle (r.toFloat(), 4.0f);
        g.setColour (colour.withAlpha (playing ? 0.85f : pending ? 0.4f + 0.45f * pp : 0.35f));
        g.drawRoundedRectangle ((float) r.getX() + 0.5f, (float) header.getY() + 2.5f, (float) std::max (0, r.getWidth() - 1),
                                25.0f, 4.0f, 1.0f);
        const float cx = (float) (r.getX() + r.getWidth() / 2), cy = (float) (header.getY() + 2 + 13);
        if (playing)
        {
            g.setColour (colour);
            g.fillRect (cx - 4.5f, cy - 4.5f, 9.0f, 9.0f);
        }
        else
        {
            g.setColour (colour.withAlpha (pending ? 0.55f + 0.45f * pp : 1.0f));
            juce::Path t;
            t.addTriangle (cx - 5.0f, cy - 6.0f, cx - 5.0f, cy + 6.0f, cx + 6.0f, cy);
            g.fillPath (t);
        }

        const auto fill = in.layout.columnFillButtonBounds (c);
        // Leaves only the fill button out, as the header is already drawn. Anything added for each
        // column must go above this point or it is skipped along with the button.
        if (fill.isEmpty())
            continue;
        const auto fr = fill.reduced (2);
        const bool fillPending = in.view.columnFillPending[(size_t) c];
        // A column with neither suggestions nor empty cells has nothing to fill, so its button
        // fades to 0.3: the fill alpha becomes 0.024, the outline 0.09, and the symbol is left out
        // further down.
        const float k = suggestions || hasEmpty ? 1.0f : 0.3f;
        const auto fc = suggestions && ! fillPending ? selectionGold : blue;
        const float fcx = fr.toFloat().getCentreX(), fcy = fr.toFloat().getCentreY();
        if (fillPending)
        {
            g.setColour (fc.withAlpha (0.1f + 0.18f * p));
            g.fillRoundedRectangle (fr.toFloat(), 4.0f);
            g.setColour (fc.withAlpha (0.45f + 0.45f * p));
            g.drawRoundedRectangle (insetHalf (fr), 4.0f, 1.0f);
            // While a fill is pending a dot replaces the symbol, its radius moving between 2 and
            // 3.4 pixels with the same pulse as the alphas.
            const float radius = 2.0f + 1.4f * p;
            g.setColour (fc.withAlpha (0.55f + 0.45f * p));
            g.fillEllipse (fcx - radius, fcy - radius, 2.0f * radius, 2.0f * radius);
            continue;
        }
        g.setColour (fc.withAlpha (suggestions ? 0.22f : 0.08f * k));
        g.fillRoundedRectangle (fr.toFloat(), 4.0f);
        g.setColour (fc.withAlpha (suggestions ? 0.75f : 0.3f * k));
        g.drawRoundedRectangle (insetHalf (fr), 4.0f, 1.0f);
        if (! suggestions && ! hasEmpty)
            continue;
        g.setColour (fc.withAlpha (k));
        // Suggestions decide the symbol: a cross while the column has any, otherwise a downward
        // arrow, which is reached only when there is an empty cell.
        if (suggestions)
        {
            g.drawLine (fcx - 4.0f, fcy - 4.0f, fcx + 4.0f, fcy + 4.0f, 1.6f);
            g.drawLine (fcx + 4.0f, fcy - 4.0f, fcx - 4.0f, fcy + 4.0f, 1.6f);
        }
        else
        {
            g.drawLine (fcx, fcy - 5.0f, fcx, fcy + 4.0f, 1.6f);
            juce::Path arrow;
            arrow.addTriangle (fcx - 4.0f, fcy + 1.0f, fcx + 4.0f, fcy + 1.0f, fcx, fcy + 6.0f);
            g.fillPath (arrow);
        }
    }
}

// Draws state 0 (no mapping) as a pulsing orange outline, 1 (mapped) as a steady green one with an
// optional badge, and any other value as the armed look with halo and brackets. Text is ignored in
// state 0.
void paintLearnMark (juce::Graphics& g, juce::Rectangle<int> rect, int state, const juce::String& text, float corner,
                     double nowMs)
{
    // Swings between 0 and 0.8 about every 1571 ms (2 pi / 0.004), so an unmapped outline vanishes
    // completely at the low point.
    const float f = 0.4f + 0.4f * (float) std::sin (0.004 * nowMs);
    const auto r = rect.toFloat();
    if (state == 0)
    {
        g.setColour (orange.withAlpha (f));
        outline (g, rect, 1, corner, 1.5f);
        return;
    }
    if (state == 1)
    {
        g.setColour (learnGreen.withAlpha ((juce::uint8) 0x73));
        g.drawRoundedRectangle (insetHalf (rect), corner, 1.0f);
        if (text.isEmpty())
            return;
        const juce::Font font (9.0f, juce::Font::bold);
        const float u = font.getStringWidthFloat (text) + 8.0f;
        // The badge is anchored to the right edge and grows to the left with its text, without
        // regard to the rectangle's width: text 30 pixels wide gives a 38-pixel badge starting 41
        // pixels from the right edge.
        const juce::Rectangle<float> badge (r.getRight() - u - 3.0f, r.getY() + 3.0f, u, 12.0f);
        g.setColour (learnGreen.withAlpha ((juce::uint8) 0x8c));
        g.fillRoundedRectangle (badge, 6.0f);
        g.setColour (learnText);
        g.setFont (font);
        g.drawText (text, badge, juce::Justification::centred, false);
        return;
    }
    // Narrows the swing to between 0.6 and 0.92, so the armed mark pulses but never disappears.
    const float h = 0.6f + 0.4f * f;
    g.setColour (orange.withAlpha ((juce::uint8) 0x38));
    g.fillRoundedRectangle (r, corner);
    g.setColour (orange.withAlpha (0.2f * h));
    // The two halos lie 4 and 2 pixels outside the rectangle, over neighbouring controls, so marks
    // have to be painted after the cells and headers.
    g.drawRoundedRectangle (r.expanded (4.0f), corner + 4.0f, 1.5f);
    g.setColour (orange.withAlpha (0.45f * h));
    g.drawRoundedRectangle (r.expanded (2.0f), corner + 2.0f, 1.5f);
    g.setColour (orange.withAlpha (h));
    g.drawRoundedRectangle (insetHalf (rect), corner, 3.0f);

    // Arm length of the corner brackets, limited so that opposite arms never meet on a small
    // control: a 120 by 26 rectangle gives min (36, 7.8, 10) = 7.8.
    const float b = std::min ({ 0.3f * r.getWidth(), 0.3f * r.getHeight(), 10.0f });
    const float x = r.getX(), y = r.getY(), w = r.getWidth(), hh = r.getHeight();
    juce::Path brackets;
    // Each corner is an open sub-path of its own, from one arm's end through the corner to the
    // other's, so the stroke does not join the brackets to each other.
    auto corner3 = [&brackets] (juce::Point<float> a, juce::Point<float> m, juce::Point<float> c) {
        brackets.startNewSubPath (a);
        brackets.lineTo (m);
        brackets.lineTo (c);
    };
    corner3 ({ x, y + b }, { x, y }, { x + b, y });
    corner3 ({ x + w - b, y }, { x + w, y }, { x + w, y + b });
    corner3 ({ x, y + hh - b }, { x, y + hh }, { x + b, y + hh });
    corner3 ({ x + w - b, y + hh }, { x + w, y + hh }, { x + w, y + hh - b });
    g.setColour (juce::Colours::white);
    g.strokePath (brackets, juce::PathStrokeType (2.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    if (text.isEmpty())
        return;
    const juce::Font font (10.0f, juce::Font::bold);
    const float a = font.getStringWidthFloat (text) + 10.0f;
    const juce::Rectangle<float> badge (x + w - a - 4.0f, y + 4.0f, a, 13.0f);
    g.setColour (juce::Colour (0xcc000000));
    g.fillRoundedRectangle (badge, 2.0f);
    g.setColour (orange);
    g.setFont (font);
    g.drawText (text, badge, juce::Justification::centred, false);
}

void paintGrid (juce::Graphics& g, const GridPaintInputs& in, const GridChromeHooks& hooks)
{
    const auto& s = in.snapshot;
    const auto& l = in.layout;
    g.setOpacity (1.0f);
    if (cellsDrawnFromPictures (g, in))
    {
        // Sized before any cell is painted, because a change of size drops all pictures; growing
        // the canvas in the middle of the pass would throw away those just drawn. The extra reach
        // makes room for the border pixel of cells at the right and bottom edges.
        in.cellPictures->setGridSize (l.width + CellPictures::reach, l.height + CellPictures::reach);
        // Each cell and row header covers its own rectangle, so they are
        // left out here. Nothing drawn before them comes within their reach:
        // the column headers end two pixels above the cells, the row
        // headers' contents eight pixels left of them.
        juce::Graphics::ScopedSaveState save (g);
        // These exclusions must match the areas the cell and header pictures cover: a larger hole
        // would leave pixels unpainted. They end with this block, when the saved state restores
        // the clip, as the cells could not be drawn otherwise.
        for (int r = 0; r < 4; ++r)
        {
            g.excludeClipRegion (rowHeaderPictureArea (l.rowHeaderBounds (r)));
            for (int c = 0; c < 4; ++c)
                g.excludeClipRegion (l.cellBounds (r, c).expanded (CellPictures::reach));
        }
        g.fillAll (gridBackground);
    }
    else
    {
        // Without pictures the cells are drawn straight onto the grid, so the background has to
        // lie under them as well.
        g.fillAll (gridBackground);
    }

    auto [x0, x1] = hooks.titleSpan ? hooks.titleSpan() : std::pair<int, int> { GridLayout::margin, l.width - GridLayout::margin };
    // In learn mode the title starts 10 pixels right of the exit button, replacing the left end
    // from the hook or the margin; the right end is kept.
    if (const auto exit = exitLearnButtonBounds (in); ! exit.isEmpty())
        x0 = exit.getRight() + 10;
    g.setColour (s.setDirty ? gold : secondaryText);
    const auto titleArea = l.titleBounds (x0, x1);
    drawFittedText (g, fitTextShrinking (gridTitleText (s), titleFont(), titleArea.getWidth(), titleShrink), titleArea,
                    juce::Justification::centredLeft);

    paintCornerButtons (g, in);
    if (hooks.paintFollowButton)
        hooks.paintFollowButton (g, in);
    paintColumnHeaders (g, in);

    for (int r = 0; r < 4; ++r)
    {
        paintRowHeader (g, in, l.rowHeaderBounds (r), r);
        for (int c = 0; c < 4; ++c)
        {
            const auto cell = l.cellBounds (r, c);
            paintCell (g, in, cell, r, c);
            // Selection and hover outlines go onto the context after the cell, not into its
            // picture. Hover comes last and covers the outer two pixels; the thick selection line
            // covers the second and third, so a selected cell under the mouse shows both.
            if (in.view.selectedCells.count ({ r, c }) != 0)
            {
                g.setColour (selectionGold);
                outline (g, cell, 2, 3.0f, 2.0f);
                g.setColour (selectionGold.withAlpha ((juce::uint8) 0x38));
                outline (g, cell, 4, 3.0f, 1.0f);
            }
            if (in.view.hoverRow == r && in.view.hoverColumn == c)
            {
                g.setColour (rowColour (r).withAlpha ((juce::uint8) 0xe6));
                outline (g, cell, 1, 3.0f, 2.0f);
            }
        }
    }

    if (hooks.paintFollowMarkers)
        hooks.paintFollowMarkers (g, in);
    paintFlash (g, in);
    paintLearnMarks (g, in);
}

// Drawn apart from paintGrid, which only keeps the title clear of it, so the caller has to call
// this as well. The outer ring reaches past the button's bounds by more than 2 pixels, which
// matters when only part of the grid is repainted.
void paintExitLearnButton (juce::Graphics& g, const GridPaintInputs& in)
{
    const auto r = exitLearnButtonBounds (in);
    if (r.isEmpty())
        return;
    const float h = (float) r.getHeight();
    g.setColour (orange.withAlpha ((juce::uint8) 0x2e));
    g.drawRoundedRectangle (r.toFloat().expanded (2.0f), h / 2.0f + 2.0f, 1.5f);
    g.setColour (orange.withAlpha (in.view.learnTargetHovered ? 1.0f : 0.92f));
    g.fillRoundedRectangle (r.toFloat(), h / 2.0f);
    const float cx = (float) r.getX() + 12.0f, cy = (float) r.getY() + h / 2.0f;
    g.setColour (juce::Colour (0x55000000));
    // The disc spans 6 to 18 pixels from the left edge, and the label starts at 18. Taking 36 off
    // the label's width leaves the same room on the right, so the text stays centred in the whole
    // button.
    g.fillEllipse (cx - 6.0f, cy - 6.0f, 12.0f, 12.0f);
    g.setColour (juce::Colour (0xff1a0c00));
    g.drawLine (cx - 3.0f, cy - 3.0f, cx + 3.0f, cy + 3.0f, 1.5f);
    g.drawLine (cx - 3.0f, cy + 3.0f, cx + 3.0f, cy - 3.0f, 1.5f);
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xc7));
    g.drawText (juce::translate ("Exit Learn"),
                juce::Rectangle<int> (r.getX() + 18, r.getY(), std::max (0, r.getWidth() - 36), std::max (0, r.getHeight())),
                juce::Justification::centred, true);
}
