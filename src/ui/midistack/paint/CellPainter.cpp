/*
 * Draws one cell of the 4 x 4 grid: empty, a suggestion or loaded, with its notes, labels, play
 * sweep and hover controls. paintCell finds the pattern and then takes one of three ways: a kept
 * picture of the whole cell when nothing in it moves, a kept picture as far as the notes with the
 * moving parts painted over it, or drawing straight onto the grid. The paint helpers take the
 * Graphics as an argument, so the same code fills a picture or the screen. A picture is found
 * again by its key, so whatever changes its look must show in that key. Layers go from backdrop
 * and notes through sweep and labels to the controls.
 */
#include "ui/midistack/paint/CellPainter.h"

#include "ui/midistack/paint/CellPictures.h"

#include "ui/midistack/input/CellDragPayloads.h"
#include "ui/midistack/paint/GridPalette.h"

#include "analysis/read/NotePatternRanges.h"
#include "ui/widgets/painters/IconPaths.h"
#include "ui/widgets/painters/MagnifierIcon.h"
#include "ui/widgets/painters/TextFitting.h"
#include "ui/widgets/thumbnails/PatternThumbnailPainter.h"

#include <cmath>

using namespace GridPalette;

namespace
{
// Takes 4 pixels off each side and 2 off top and bottom: a 100 x 50 cell leaves 92 x 46. The clamp
// keeps a very small cell at size 0 instead of a negative one.
juce::Rectangle<int> innerOf (juce::Rectangle<int> r)
{
    return { r.getX() + 4, r.getY() + 2, std::max (0, r.getWidth() - 8), std::max (0, r.getHeight() - 4) };
}

juce::Font bold (float h) { return juce::Font (h, juce::Font::bold); }

void fillPill (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour c)
{
    g.setColour (c);
    g.fillRoundedRectangle (r.toFloat(), 3.0f);
}

// The plus has to be added by hand, while a negative number brings its own sign: 2 gives "+2", -1
// gives "-1".
juce::String octaveText (int offset) { return (offset > 0 ? "+" : "") + juce::String (offset); }

struct PendingCheck
{
    bool pending = false;
    float pulse = 0.0f;
};

// Centres the title in a pill as wide as the text plus 14 pixels, at most 12 less than the inner
// width; a longer title ends in an ellipsis. An inner width of 92 allows a pill of 80, and one of
// 12 or less draws none. The height of 18 is also the band that placeCellLabelY tests against the
// notes, so change both together.
void paintTitlePill (juce::Graphics& g, juce::Rectangle<int> inner, int labelY, const juce::String& title, juce::Colour pill,
                     juce::Colour text)
{
    const auto font = bold (10.5f);
    const int pw = std::min (inner.getWidth() - 12, (int) std::floor (font.getStringWidthFloat (title)) + 14);
    if (pw <= 0)
        return;
    const juce::Rectangle<int> r (inner.getX() + inner.getWidth() / 2 - pw / 2, labelY, pw, 18);
    fillPill (g, r, pill);
    g.setColour (text);
    g.setFont (font);
    g.drawText (title, r, juce::Justification::centred, true);
}

// Strokes in the colour already set on g. When struck, a line from bottom left to top right
// crosses the arrow out.
void strokeCornerArrow (juce::Graphics& g, juce::Rectangle<float> box, bool struck)
{
    g.strokePath (makeCornerArrowIconPath (box),
                  juce::PathStrokeType (1.1f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    if (struck)
        g.drawLine (box.getX(), box.getBottom(), box.getRight(), box.getY(), 1.2f);
}

void drawPlayTriangle (juce::Graphics& g, juce::Point<float> c)
{
    juce::Path p;
    p.addTriangle (c.x - 4.0f, c.y - 5.0f, c.x - 4.0f, c.y + 5.0f, c.x + 5.0f, c.y);
    g.fillPath (p);
}

// The border a loaded cell's state gives it, under its notes.
enum class CellBorder
{
    // The order counts: loadedLook turns each entry's number into part of a picture's look.
    idle,
    activeVariation,
    playing,
    launchPending,   // pulses: never kept in a picture
};

// The looks of a cell as far as its notes, as CellPictures tells them apart.
constexpr int suggestionLook = 1;
// Gives each pair of border and missing flag a number of its own, starting above suggestionLook:
// idle is 2 or 3, playing 6 or 7. With wholeCellLook added, a playing cell's whole picture is 106,
// so it cannot be mistaken for the one that stops at the notes.
int loadedLook (CellBorder border, bool missing) { return 2 + (int) border * 2 + (missing ? 1 : 0); }
// Added to a look for the picture of the whole cell.
constexpr int wholeCellLook = 100;

// A suggestion as far as its notes: background, dashed outline, faint notes.
void paintSuggestionBase (juce::Graphics& g, juce::Rectangle<int> cellRect, juce::Rectangle<int> inner, juce::Colour colour,
                          const NotePattern& pattern, const PatternThumbnailStyle& style, double beats)
{
    g.setColour (cellBackground);
    g.fillRoundedRectangle (cellRect.toFloat(), 3.0f);
    g.setColour (colour.withAlpha ((juce::uint8) 0x8c));
    drawDashedRect (g, insetHalf (cellRect));
    g.setOpacity (0.4f);
    paintPatternThumbnail (g, inner, pattern, style, -1.0f, beats, false, 0.0f, 1.0f, false, false);
    // The opacity stays on the Graphics until it is set again, so it is put back for whatever is
    // drawn next.
    g.setOpacity (1.0f);
}

// A loaded cell's background, with the tint of its state.
void paintLoadedFill (juce::Graphics& g, juce::Rectangle<int> cellRect, juce::Colour colour, bool missing, CellBorder border,
                      float pulse)
{
    // 0x66 of 0xff is 0.4, the same factor paintCell uses for the thumbnail background of a
    // missing file. The grid shows through it, which is why the backdrop must be painted first.
    g.setColour (cellBackground.withAlpha (missing ? (juce::uint8) 0x66 : (juce::uint8) 0xff));
    g.fillRoundedRectangle (cellRect.toFloat(), 3.0f);
    if (border == CellBorder::playing)
    {
        g.setColour (colour.withAlpha (0.18f));
        g.fillRoundedRectangle (cellRect.toFloat(), 3.0f);
    }
    else if (border == CellBorder::launchPending)
    {
        // The tint runs from 0.1 at pulse 0 to 0.3 at pulse 1.
        g.setColour (colour.withAlpha (0.1f + 0.2f * pulse));
        g.fillRoundedRectangle (cellRect.toFloat(), 3.0f);
    }
}

// The border of a loaded cell's state. It runs along the cell's edge, where
// nothing else of the cell is drawn, and reaches past it by up to a pixel:
// drawn after the cell's notes it gives the pixels it gives before them, so
// it is drawn straight over a cell's picture, never into it.
void paintLoadedBorder (juce::Graphics& g, juce::Rectangle<int> cellRect, juce::Colour colour, CellBorder border, float pulse)
{
    const auto outline = insetHalf (cellRect);
    switch (border)
    {
        case CellBorder::playing:
            g.setColour (colour.withAlpha (0.95f));
            g.drawRoundedRectangle (outline, 3.0f, 2.0f);
            break;
        case CellBorder::launchPending:
            g.setColour (colour.withAlpha (0.45f + 0.45f * pulse));
            g.drawRoundedRectangle (outline, 3.0f, 2.0f);
            break;
        case CellBorder::activeVariation:
            g.setColour (colour.withAlpha (0.3f));
            g.drawRoundedRectangle (outline, 3.0f, 1.5f);
            break;
        case CellBorder::idle:
            g.setColour (dimBorder.withAlpha (0.4f));
            g.drawRoundedRectangle (outline, 3.0f, 1.0f);
            break;
    }
}

void paintLoadedNotes (juce::Graphics& g, juce::Rectangle<int> inner, bool missing, const NotePattern& pattern,
                       const PatternThumbnailStyle& style, double beats)
{
    g.setOpacity (missing ? 0.3f : 0.85f);
    paintPatternThumbnail (g, inner, pattern, style, -1.0f, beats, false, 0.0f, 1.0f, false, false);
    g.setOpacity (1.0f);
}

// The %d is a plain text mark, replaced after the translation and not by a format call, so a
// translation has to keep it. 1 gives "1 bar", 4 gives "4 bars".
juce::String barsText (int bars)
{
    return juce::String (bars == 1 ? juce::translate ("%d bar") : juce::translate ("%d bars")).replace ("%d", juce::String (bars));
}

// The texts and badges of a loaded cell over its notes: title pill, bars
// and key line, octave, note-limit and key-shift badges. What they read of
// the cell, loadedCellLabelsKey repeats for the pictures of whole cells:
// keep the two together.
void paintLoadedCellLabels (juce::Graphics& g, juce::Rectangle<int> cellRect, juce::Rectangle<int> inner, int labelY,
                            const MidiStack::Cell& cell, const CellKeyShiftInfo& keyShift, bool missing,
                            bool hovered, bool tiny)
{
    // The title needs room. As innerOf takes 8 pixels off the width, the last test asks for a cell
    // at least 80 wide.
    if (cellRect.getHeight() >= 40 && cellRect.getWidth() >= 56 && inner.getWidth() >= 72)
    {
        const auto title = cellTitle (cell.filePath) + (missing ? " (?)" : "");
        const auto text = missing ? mutedText : hovered ? brightText.withAlpha ((juce::uint8) 0x80) : brightText;
        paintTitlePill (g, inner, labelY, title, hovered ? juce::Colour (0x48000000) : badgeBack, text);
    }

    if (! hovered)
    {
        const int y = inner.getY() + inner.getHeight() - 14;
        // The snapped length wins when there is one, otherwise the cell's own bars count; if both
        // are 0 the line is left out. loadedCellLabelsKey makes the same choice.
        const int bars = cell.snappedBars > 0 ? cell.snappedBars : cell.bars;
        if (bars > 0)
        {
            g.setFont (juce::Font (9.5f));
            g.setColour (secondaryText);
            const auto text = barsText (bars);
            g.drawText (text, juce::Rectangle<int> (inner.getX() + 2, y, inner.getWidth() / 2, 12),
                        juce::Justification::centredLeft, true);
        }
        if (cell.key.isNotEmpty())
        {
            static const juce::uint32 statusColours[] = { 0xff5a5a80, 0xffe8e8e8, 0xffff8c00, 0xffb0b0b0,
                                                          0xffff8c00, 0xffd86a6a, 0xff5a5a80 };
            // The table has seven colours, so a status outside 0 to 6 is moved to the nearest end
            // instead of reading past it.
            const int status = juce::jlimit (0, 6, keyShift.status);
            g.setFont (juce::Font (9.5f, status == 2 || status == 3 ? juce::Font::italic : juce::Font::plain));
            g.setColour (juce::Colour (statusColours[status]));
            // Bars take the left half of the bottom line and the key the right half, so they do
            // not run into each other. A long key is squeezed to 0.8 of its width at most.
            g.drawFittedText (cell.key, { inner.getX() + inner.getWidth() / 2, y, inner.getWidth() / 2, 12 },
                              juce::Justification::centredRight, 1, 0.8f);
        }
    }

    // While the cell is hovered, its control strip shows the offset where there is one; a tiny
    // cell keeps the badge.
    if (cell.octaveOffset != 0 && (! hovered || tiny))
    {
        const auto text = octaveText (cell.octaveOffset) + " oct";
        const auto font = bold (9.0f);
        const int w = std::min (inner.getWidth() - 4, (int) std::floor (font.getStringWidthFloat (text)) + 10);
        const juce::Rectangle<int> r (inner.getX() + 2, inner.getY() + 2, w, 13);
        fillPill (g, r, badgeBack);
        g.setColour (blue);
        g.setFont (font);
        g.drawText (text, r, juce::Justification::centred, false);
    }

    // The same limit as maxStackCellNotes, which the cell's tooltip names: 4096 notes show no
    // badge, 4097 do. The badge sits in the middle of the top line, between octave on the left and
    // key shift on the right.
    if (cell.totalNotes > 4096)
    {
        const juce::Rectangle<int> r (inner.getX() + inner.getWidth() / 2 - 8, inner.getY() + 2, 16, 13);
        fillPill (g, r, badgeBack);
        g.setColour (warningRed);
        g.setFont (bold (10.0f));
        g.drawText ("!", r, juce::Justification::centred, false);
    }

    // Status 2 names the target key, 4 and 5 both say "skipped", and 6 shows the struck arrow;
    // other values have no badge.
    const int ks = keyShift.status;
    if ((ks == 2 || ks == 4 || ks == 5 || ks == 6) && (! hovered || tiny))
    {
        if (ks == 6)
        {
            const juce::Rectangle<int> r (inner.getRight() - 24, inner.getY() + 2, 22, 13);
            fillPill (g, r, badgeBack);
            g.setColour (mutedText);
            strokeCornerArrow (g, { (float) r.getX() + 5.0f, (float) inner.getY() + 3.5f, 12.0f, 10.0f }, true);
        }
        else
        {
            const auto text = ks == 2 ? juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x92 ")) + keyShift.targetKey
                                      : juce::translate ("skipped");
            const auto font = bold (9.0f);
            const int w = std::min (inner.getWidth() - 4, (int) std::floor (font.getStringWidthFloat (text)) + 10);
            // Placed from the right edge, so a longer text grows to the left.
            const juce::Rectangle<int> r (inner.getRight() - 2 - w, inner.getY() + 2, w, 13);
            fillPill (g, r, badgeBack);
            g.setColour (ks == 2 ? orange : warningRed);
            g.setFont (font);
            g.drawText (text, r, juce::Justification::centred, false);
        }
    }

}

// Every input of paintLoadedCellLabels for a cell that is not hovered.
juce::String loadedCellLabelsKey (const MidiStack::Cell& cell, const CellKeyShiftInfo& keyShift, bool missing)
{
    // Holds the translated texts as well as the values, so a change of language gives another key
    // and with it a new picture. The note count goes in only as over or under the limit: going
    // from 100 to 200 notes changes nothing the labels show.
    const int bars = cell.snappedBars > 0 ? cell.snappedBars : cell.bars;
    juce::String key;
    // The line breaks keep neighbouring values apart, so two different cells do not run together
    // into the same text.
    key << cell.filePath << '\n' << (missing ? 1 : 0) << '\n' << (bars > 0 ? barsText (bars) : juce::String()) << '\n'
        << cell.key << '\n' << keyShift.status << '\n' << keyShift.targetKey << '\n' << juce::translate ("skipped") << '\n'
        << cell.octaveOffset << '\n' << (cell.totalNotes > 4096 ? 1 : 0);
    return key;
}

// Draws a cell as far as its notes, from the grid's picture of it when the
// grid keeps pictures and the context takes them one to one; returns the
// title pill's y over these notes, which `draw` gives.
int paintCellBase (juce::Graphics& g, const GridPaintInputs& in, int row, int column, CellPictures::Key key,
                   const CellPictures::Draw& draw)
{
    // Without pictures `draw` paints onto g itself. Both ways return the same y, in the grid's
    // coordinates, as `draw` works with the cell's own rectangle.
    if (! cellsDrawnFromPictures (g, in))
        return draw (g);
    // Copied first, because the key is moved from in the next call.
    const auto area = key.area;
    const auto& picture = in.cellPictures->get (row * 4 + column, std::move (key), gridBackground, draw);
    // An image is drawn with the current opacity, and an earlier step may have left a lower one.
    g.setOpacity (1.0f);
    g.drawImageAt (picture.image, area.getX(), area.getY());
    return picture.labelY;
}
} // namespace

static_assert (2 * CellPictures::reach <= GridLayout::gap, "two cells' pictures must not overlap in the gap between them");

bool cellsDrawnFromPictures (juce::Graphics& g, const GridPaintInputs& in)
{
    return in.cellPictures != nullptr && CellPictures::canCopyOnto (g);
}

juce::Colour rowColour (int row)
{
    static const juce::uint32 colours[] = { 0xffe84040, 0xff4080e8, 0xff9050d8, 0xff40c880 };
    // A row outside 0 to 3 gets a neutral grey.
    return juce::Colour (row >= 0 && row < 4 ? colours[row] : 0xff888888);
}

juce::String cellTitle (const juce::String& path)
{
    const auto name = stackPathFileName (path);
    const int dot = name.lastIndexOfChar ('.');
    // A dot at the very start is not taken for an extension: ".mid" stays whole, "a.b.mid" gives
    // "a.b", and a name without a dot is returned as it is.
    return dot > 0 ? name.substring (0, dot) : name;
}

// Runs smoothly from 0 to 1 and back in 760 ms: 0 at the start, 0.5 after 190 ms, 1 after 380 ms.
// It depends on the time alone, so cells painted with the same time pulse in step.
float launchPulse (double nowMs)
{
    const double t = std::fmod (nowMs, 760.0);
    return (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * t / 760.0));
}

// Draws each edge as dashes of 4 pixels with gaps of 3, starting afresh at each corner.
void drawDashedRect (juce::Graphics& g, juce::Rectangle<float> r)
{
    const juce::Point<float> corners[] = { r.getTopLeft(), r.getTopRight(), r.getBottomRight(), r.getBottomLeft() };
    for (int e = 0; e < 4; ++e)
    {
        const auto a = corners[e], b = corners[(e + 1) % 4];
        const float length = a.getDistanceFrom (b);
        // An edge without length has no direction, and the division below would be by zero.
        if (length <= 0.0f)
            continue;
        const auto dir = (b - a) / length;
        // The last dash is cut at the corner: on an edge of 23 pixels the dashes start at 0, 7, 14
        // and 21, and the last one is 2 long.
        for (float s = 0.0f; s < length; s += 7.0f)
            g.drawLine ({ a + dir * s, a + dir * std::min (length, s + 4.0f) }, 1.0f);
    }
}

void drawLoadingDots (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour colour)
{
    // The three dots, 3 wide and 6 apart, span 15 pixels; a smaller area is left without them.
    if (r.getWidth() < 18 || r.getHeight() < 12)
        return;
    const float cx = (float) (r.getX() + r.getWidth() / 2), cy = (float) (r.getY() + r.getHeight() / 2);
    g.setColour (colour);
    for (int i = -1; i <= 1; ++i)
        g.fillEllipse (cx - 1.5f + 6.0f * (float) i, cy - 1.5f, 3.0f, 3.0f);
}

// Finds the top of the title pill so that it does not hide the whole melody. The middle of the
// area is the first choice and stays unless the pill would touch every pitch in the pattern; then
// a lower place is taken, but only if no pitch lies there. Without notes, or with an empty pitch
// range, the answer is the middle.
int placeCellLabelY (juce::Rectangle<int> area, const NotePattern* pattern)
{
    // 9 is half the pill's height: an area 60 high starting at 0 gives 21.
    const int y0 = area.getY() + area.getHeight() / 2 - 9;
    if (pattern == nullptr || pattern->notes.empty() || pattern->highestNote < pattern->lowestNote)
        return y0;

    const auto layout = computePitchLayout (area.reduced (2), *pattern);
    const double noteHeight = std::max (2.0, (double) std::lround (layout.rowHeight));
    // A set, so a pitch that is repeated many times counts once.
    std::set<int> pitches;
    for (const auto& n : pattern->notes)
        pitches.insert (n.noteNumber);
    // The lowest pitch sits in the bottom row. With the bottom at 58, rows 5 high and lowNote 60,
    // pitch 62 starts at 58 - 3 * 5 = 43. A note that merely touches the edge of the band does not
    // count as overlapping.
    auto rowOverlaps = [&] (int pitch, int bandTop) {
        const double top = layout.area.getBottom() - (pitch - layout.lowNote + 1) * layout.rowHeight;
        return top < bandTop + 18 && top + noteHeight > bandTop;
    };

    int covered = 0;
    for (int p : pitches)
        covered += rowOverlaps (p, y0) ? 1 : 0;
    // One pitch left in sight is enough to keep the title in the middle.
    if (covered < (int) pitches.size())
        return y0;

    // Moves down by at least 17 pixels, and by more in tall cells: a height of 120 gives 51 + 21 =
    // 72, a height of 60 gives 21 + 17 = 38.
    const int y1 = y0 + std::max (17, area.getHeight() / 4 - 9);
    for (int p : pitches)
        if (rowOverlaps (p, y1))
            return y0;
    return y1;
}

double cellThumbnailBeats (const MidiStack::Cell& cell, const NotePattern& pattern, bool transformed)
{
    return cellThumbnailBeats (cell, pattern.lengthBeats, transformed);
}

// Gives the length the thumbnail should span, or 0 when the cell has no usable snapped length.
double cellThumbnailBeats (const MidiStack::Cell& cell, double patternLengthBeats, bool transformed)
{
    // A transformed pattern is measured straight from the snapped ticks at 480 to the beat: 7680
    // ticks are 16 beats.
    if (transformed)
        return cell.snappedTicks > 0.0 ? cell.snappedTicks / 480.0 : 0.0;
    // Otherwise the pattern's own length is stretched by the ratio of snapped to raw. With 7680
    // snapped ticks, 7200 raw ticks and a pattern of 15 beats the result is 16. The tests also
    // keep the division away from a raw length of 0.
    if (cell.snappedTicks > 0.0 && cell.rawTicks > 0.0 && patternLengthBeats > 0.0)
        return cell.snappedTicks / cell.rawTicks * patternLengthBeats;
    return 0.0;
}

// Draws the moving line at the row's play position with a fading trail behind it. A negative
// fraction means that there is no position to show. A silenced row keeps the line, in grey, but
// loses the trail.
void paintCellPlaySweep (juce::Graphics& g, const GridPaintInputs& in, juce::Rectangle<int> inner, int row, bool dimmed)
{
    if (row < 0 || row > 3)
        return;
    const double f = rowPlayFraction (in.playback, row);
    if (f < 0.0)
        return;
    const bool silenced = in.snapshot.rows[(size_t) row].silenced;
    // Silenced is tested first, so a dimmed cell in a silenced row gets 0.5 and not 0.6.
    const float k = silenced ? 0.5f : dimmed ? 0.6f : 1.0f;
    const auto colour = rowColour (row);

    // Restores the clip region and colours on return, so the clipping below does not reach what
    // the caller draws next.
    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (inner);
    const float x = (float) inner.getX(), y = (float) inner.getY(), h = (float) inner.getHeight();
    // Kept inside the last pixel: at fraction 1 in an area 92 wide the line stands at 91, where
    // the clip still shows it.
    const float px = juce::jlimit (x, x + (float) inner.getWidth() - 1.0f, x + (float) inner.getWidth() * (float) f);
    if (! silenced && px > x)
    {
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.0f), x, y, colour.withAlpha (0.16f * k), px, y, false));
        g.fillRect (x, y, px - x, h);
    }
    const juce::Colour line = silenced ? juce::Colour (0xff606060) : juce::Colours::white;
    g.setColour (line.withAlpha (0.18f * k));
    g.fillRect (px - 1.0f, y, 2.0f, h);
    g.setColour (line.withAlpha (0.9f * k));
    g.fillRect (px - 0.5f, y, 1.0f, h);
}

// Puts a button's ground over the notes. An empty rectangle means that the button is not there; in
// a tiny cell the ground is left out and the caller's icon stands alone.
void paintHoverButtonBackground (juce::Graphics& g, juce::Rectangle<int> rect, juce::Colour colour, float fillAlpha,
                                 float outlineAlpha, bool tinyCell)
{
    if (rect.isEmpty() || tinyCell)
        return;
    // The opaque cell background goes first, otherwise the notes would show through the faint
    // fill.
    g.setColour (cellBackground);
    g.fillRoundedRectangle (rect.toFloat(), 4.0f);
    g.setColour (colour.withAlpha (fillAlpha));
    g.fillRoundedRectangle (rect.toFloat(), 4.0f);
    g.setColour (colour.withAlpha (outlineAlpha));
    g.drawRoundedRectangle (insetHalf (rect), 4.0f, 1.0f);
}

// The arrow is there whenever the rectangle is, while fill and outline appear only under the
// pointer.
void paintOctaveStepButton (juce::Graphics& g, juce::Rectangle<int> rect, juce::Colour accent, bool up, bool hovered)
{
    if (rect.isEmpty())
        return;
    if (hovered)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0x4c));
        g.fillRoundedRectangle (insetHalf (rect), 3.0f);
        g.setColour (accent.withAlpha ((juce::uint8) 0xd9));
        g.drawRoundedRectangle (insetHalf (rect), 3.0f, 1.0f);
    }
    g.setColour (accent.withAlpha (hovered ? 1.0f : 0.85f));
    const float cx = (float) (rect.getX() + rect.getWidth() / 2), cy = (float) (rect.getY() + rect.getHeight() / 2);
    juce::Path p;
    if (up)
        p.addTriangle (cx - 4.0f, cy + 3.0f, cx + 4.0f, cy + 3.0f, cx, cy - 4.0f);
    else
        p.addTriangle (cx - 4.0f, cy - 3.0f, cx + 4.0f, cy - 3.0f, cx, cy + 4.0f);
    g.fillPath (p);
}

// Paints a cell in the order its state calls for and returns as soon as it is complete: empty
// cells first, then suggestions, then loaded cells, whose hover controls come last. Everything is
// read from `in`; the one thing that may change is the grid's store of pictures. A row or column
// outside 0 to 3 paints nothing, as both serve as indexes below.
void paintCell (juce::Graphics& g, const GridPaintInputs& in, juce::Rectangle<int> cellRect, int row, int column)
{
    if (row < 0 || row > 3 || column < 0 || column > 3)
        return;
    const auto& cell = in.snapshot.cell (row, column);
    const auto& rowState = in.snapshot.rows[(size_t) row];
    const auto colour = rowColour (row);
    const auto inner = innerOf (cellRect);
    const bool hovered = in.view.hoverRow == row && in.view.hoverColumn == column;
    const auto sizeClass = cellSizeClass (cellRect);
    const bool tiny = sizeClass == CellSizeClass::tiny;
    const bool suggestion = cell.state == 3;
    g.setOpacity (1.0f);
    // Where the cells are drawn from pictures, the grid leaves their
    // rectangles to them: a cell drawn straight fills its backdrop first.
    const bool fillsBackdrop = cellsDrawnFromPictures (g, in);
    const auto backdrop = [&] {
        if (fillsBackdrop)
        {
            g.setColour (gridBackground);
            // Filled as far as a picture would reach, since borders go a little past the cell and
            // an old one would otherwise stay at the edge.
            g.fillRect (cellRect.expanded (CellPictures::reach));
        }
    };

    // An empty cell is cheap and has no pattern, so it is drawn straight and needs no picture.
    if (cell.state == 0)
    {
        backdrop();
        g.setColour (dimBorder.withAlpha ((juce::uint8) 0x80));
        drawDashedRect (g, insetHalf (cellRect));
        // The row's role as a hint, whole or not at all: the row header
        // names it anyway, and "Dr..." in every empty cell reads as noise.
        const auto hint = fitTextShrinking (MidiStackModel::roleName (row), juce::Font (12.0f), cellRect.getWidth() - 4,
                                            { 9.5f, 0.75f, 1 });
        if (hint.whole)
        {
            g.setColour (mutedText.withAlpha ((juce::uint8) 0x66));
            drawFittedText (g, hint, cellRect, juce::Justification::centred);
        }
        return;
    }

    // The pattern: transformed when transforms apply, else the cache's (cut
    // to the loop region, which is made only when the notes are drawn).
    std::shared_ptr<const NotePattern> pattern;
    if (in.transformedPattern)
        pattern = in.transformedPattern (row, column);
    // Has to be read before the cache is asked: after that a pattern from either source would look
    // alike, and cellThumbnailBeats measures the two differently.
    const bool transformed = pattern != nullptr;
    const auto key = cellPatternKey (cell);
    bool cutToLoop = false;
    if (pattern == nullptr && in.patterns != nullptr && cell.filePath.isNotEmpty())
    {
        pattern = in.patterns->getReady (key);
        // The loop is cut only from a cached pattern of a loaded cell. A suggestion shows the
        // whole pattern, and a transformed one is used as it comes.
        cutToLoop = pattern != nullptr && ! suggestion && cell.loopLenBeats > 0.0;
    }
    const bool loading = pattern == nullptr && in.patterns != nullptr && in.patterns->isLoading (key);
    // Holds the cut for the rest of this call. drawnPattern makes it at the first use and hands
    // out a reference to it, or to the pattern itself, so it must not be called without a pattern,
    // nor its result kept after paintCell returns.
    NotePattern sliced;
    bool slicedMade = false;
    const auto drawnPattern = [&] () -> const NotePattern& {
        if (! cutToLoop)
            return *pattern;
        if (! slicedMade)
        {
            sliced = slicePatternRange (*pattern, cell.loopStartBeats, cell.loopStartBeats + cell.loopLenBeats);
            slicedMade = true;
        }
        return sliced;
    };
    // slicePatternRange gives a cut as long as the loop.
    const double thumbnailBeats = pattern == nullptr ? 0.0
                                  : cellThumbnailBeats (cell, cutToLoop ? cell.loopLenBeats : pattern->lengthBeats, transformed);
    // Collects what tells one picture from another. The loop goes in only when it is cut here, so
    // its values do not matter to a picture that does not use them. The labels stay empty unless
    // the caller fills them in for a whole-cell picture.
    const auto pictureKey = [&] (int look) {
        CellPictures::Key k;
        k.pattern = pattern;
        if (cutToLoop)
        {
            k.loopStartBeats = cell.loopStartBeats;
            k.loopLengthBeats = cell.loopLenBeats;
        }
        k.thumbnailBeats = thumbnailBeats;
        k.area = cellRect.expanded (CellPictures::reach);
        k.look = look;
        k.colour = colour.getARGB();
        return k;
    };

    PatternThumbnailStyle style;
    // The alpha is 0, so the thumbnail's border is invisible; the cell draws its own.
    style.borderColour = juce::Colour (0x00444444);
    style.noteColour = colour;
    style.trackPalette.clear();

    const auto& playback = in.playback.rows[(size_t) row];
    const bool rowPlaysThis = playback.active && rowState.playingColumn == column;

    if (suggestion && ! hovered && ! rowPlaysThis && pattern != nullptr)
    {
        // Nothing of this cell moves: its whole picture is kept.
        style.backgroundColour = cellBackground;
        auto whole = pictureKey (suggestionLook + wholeCellLook);
        // The title is the one label on a suggestion, and it comes from the path, so the path is
        // enough as a key.
        whole.labels = cell.filePath;
        paintCellBase (g, in, row, column, std::move (whole), [&] (juce::Graphics& pg) {
            paintSuggestionBase (pg, cellRect, inner, colour, drawnPattern(), style, thumbnailBeats);
            const auto y = placeCellLabelY (inner, &drawnPattern());
            paintTitlePill (pg, inner, y, cellTitle (cell.filePath), juce::Colour (0x90000000),
                            secondaryText.withAlpha ((juce::uint8) 0xb8));
            return y;
        });
        return;
    }

    if (suggestion)
    {
        // The middle serves until a pattern gives a better place.
        int labelY = placeCellLabelY (inner, nullptr);
        if (pattern != nullptr)
        {
            style.backgroundColour = cellBackground;
            // Stops before the title, unlike the whole picture above: the sweep has to go between
            // the notes and the title.
            labelY = paintCellBase (g, in, row, column, pictureKey (suggestionLook), [&] (juce::Graphics& pg) {
                paintSuggestionBase (pg, cellRect, inner, colour, drawnPattern(), style, thumbnailBeats);
                return placeCellLabelY (inner, &drawnPattern());
            });
        }
        else
        {
            backdrop();
            g.setColour (cellBackground);
            g.fillRoundedRectangle (cellRect.toFloat(), 3.0f);
            g.setColour (colour.withAlpha ((juce::uint8) 0x8c));
            drawDashedRect (g, insetHalf (cellRect));
            if (loading)
                drawLoadingDots (g, inner, colour.withAlpha (0.45f));
        }
        if (rowPlaysThis)
            paintCellPlaySweep (g, in, inner, row, true);
        paintTitlePill (g, inner, labelY, cellTitle (cell.filePath), juce::Colour (0x90000000),
                        secondaryText.withAlpha ((juce::uint8) 0xb8));

        if (hovered)
        {
            // The second argument is false because a suggestion has no key-shift toggle.
            const auto controls = cellControls (cellRect, false);
            if (const auto r = controls.suggestionNext; ! r.isEmpty())
            {
                g.setColour (juce::Colour (0xcc000000));
                g.fillEllipse (r.toFloat());
                g.setColour (juce::Colours::white.withAlpha (0.35f));
                g.drawEllipse (r.toFloat().reduced (0.75f), 1.2f);
                const float cx = r.toFloat().getCentreX(), cy = r.toFloat().getCentreY();
                juce::Path chevrons;
                // Two open arrows side by side, 5 pixels apart.
                for (float off : { -4.0f, 1.0f })
                {
                    chevrons.startNewSubPath (cx + off - 1.75f, cy - 5.0f);
                    chevrons.lineTo (cx + off + 1.75f, cy);
                    chevrons.lineTo (cx + off - 1.75f, cy + 5.0f);
                }
                g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xe0));
                g.strokePath (chevrons, juce::PathStrokeType (1.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }
            if (const auto r = controls.suggestionReject; ! r.isEmpty())
            {
                g.setColour (warningRed.withAlpha (0.16f));
                g.fillRoundedRectangle (r.toFloat(), 4.0f);
                g.setColour (warningRed.withAlpha (0.65f));
                g.drawRoundedRectangle (insetHalf (r), 4.0f, 1.0f);
                g.setFont (bold (13.0f));
                g.drawText ("x", r, juce::Justification::centred, false);
            }
        }
        return;
    }

    // A loaded cell (states 1 and 2).
    const auto& keyShift = in.snapshot.cellKeyShift[(size_t) (row * 4 + column)];
    const bool missing = cell.fileMissing;
    const float k = missing ? 0.4f : 1.0f;
    // A missing file cannot be waiting for its launch, and the pending switch must be of launch
    // kind 1 and aimed at this very column.
    const bool launchPending = ! missing && rowState.switchPending && rowState.pendingLaunchKind == 1
                               && rowState.pendingColumn == column;
    // Waiting wins over playing: a cell that plays and is queued again pulses until the switch is
    // done.
    const bool playing = ! missing && rowPlaysThis && ! launchPending;
    const float p = launchPending ? launchPulse (in.nowMs) : 0.0f;
    // A missing file fails each of the first three tests and so gets the idle border.
    const auto border = playing ? CellBorder::playing
                        : launchPending ? CellBorder::launchPending
                        : ! missing && rowState.activeVariation == column ? CellBorder::activeVariation
                                                                           : CellBorder::idle;

    style.backgroundColour = cellBackground.withAlpha (k);
    // Differs from `playing` in that it stays true while a relaunch is pending, so the sweep keeps
    // running under the pulse.
    const bool sweeps = rowPlaysThis && ! missing;
    // Each test shuts out something that changes from one paint to the next: the pulse, the
    // controls under the pointer and the sweep. A picture with any of these in it would be out of
    // date at once.
    if (pattern != nullptr && border != CellBorder::launchPending && ! hovered && ! sweeps)
    {
        // Nothing of this cell moves: its whole picture is kept (what it
        // would draw below stops at its labels for such a cell).
        auto whole = pictureKey (loadedLook (border, missing) + wholeCellLook);
        whole.labels = loadedCellLabelsKey (cell, keyShift, missing);
        paintCellBase (g, in, row, column, std::move (whole), [&] (juce::Graphics& pg) {
            paintLoadedFill (pg, cellRect, colour, missing, border, p);
            // The border is part of the picture here, which is why the look carries it and the
            // picture's area goes past the cell.
            paintLoadedBorder (pg, cellRect, colour, border, p);
            paintLoadedNotes (pg, inner, missing, drawnPattern(), style, thumbnailBeats);
            const auto y = placeCellLabelY (inner, &drawnPattern());
            paintLoadedCellLabels (pg, cellRect, inner, y, cell, keyShift, missing, false, tiny);
            return y;
        });
        return;
    }

    int labelY = placeCellLabelY (inner, nullptr);
    if (pattern != nullptr && border != CellBorder::launchPending)
    {
        // For a cell that is hovered or swept: the costly notes come from a picture, and the
        // moving parts are painted over it below.
        labelY = paintCellBase (g, in, row, column, pictureKey (loadedLook (border, missing)), [&] (juce::Graphics& pg) {
            paintLoadedFill (pg, cellRect, colour, missing, border, p);
            paintLoadedBorder (pg, cellRect, colour, border, p);
            paintLoadedNotes (pg, inner, missing, drawnPattern(), style, thumbnailBeats);
            return placeCellLabelY (inner, &drawnPattern());
        });
    }
    else
    {
        // Reached while a launch is pending, as the pulse changes fill and border at each paint,
        // or when there is no pattern to draw yet.
        backdrop();
        paintLoadedFill (g, cellRect, colour, missing, border, p);
        paintLoadedBorder (g, cellRect, colour, border, p);
        if (pattern != nullptr)
        {
            paintLoadedNotes (g, inner, missing, drawnPattern(), style, thumbnailBeats);
            labelY = placeCellLabelY (inner, &drawnPattern());
        }
        else if (! missing && loading)
            drawLoadingDots (g, inner, colour.withAlpha (0.55f));
    }

    // Before the labels, so that the line passes under the title and the badges.
    if (sweeps)
        paintCellPlaySweep (g, in, inner, row, false);

    paintLoadedCellLabels (g, cellRect, inner, labelY, cell, keyShift, missing, hovered, tiny);

    // Row 0 has no toggle, nor has any cell while Key Shift is off for the grid or the cell is in
    // another state than 1.
    const bool keyShiftAllowed = row >= 1 && in.snapshot.keyShift.enabled && cell.state == 1;
    const auto controls = cellControls (cellRect, keyShiftAllowed);

    // Shows the pulsing play sign without the pointer; in a hovered cell the play button below
    // pulses instead.
    if (launchPending && ! hovered)
    {
        const auto r = controls.play;
        g.setColour (colour.withAlpha (0.12f + 0.2f * p));
        g.fillRoundedRectangle (r.toFloat(), 4.0f);
        g.setColour (colour.withAlpha (0.45f + 0.45f * p));
        g.drawRoundedRectangle (insetHalf (r), 4.0f, 1.5f);
        g.setColour (colour.withAlpha (0.65f + 0.35f * p));
        drawPlayTriangle (g, r.toFloat().getCentre());
    }

    if (! hovered)
        return;

    const auto accent = colour.brighter (0.35f);
    const auto hp = in.view.hoverPart;

    if (const auto strip = controls.controlStrip; ! strip.isEmpty())
    {
        g.setColour (juce::Colour (0xd10a0a0e));
        g.fillRect (strip);
        g.setFont (bold (9.0f));
        g.setColour (accent.withAlpha (0.85f));
        // With an offset the label gives its value, at 0 the word "OCT", so the strip is not
        // blank.
        g.drawText (cell.octaveOffset != 0 ? octaveText (cell.octaveOffset) : juce::String ("OCT"),
                    juce::Rectangle<int> (strip.getX() + 3, strip.getY(), 21, strip.getHeight()),
                    juce::Justification::centredLeft, false);
        paintOctaveStepButton (g, controls.octaveDown, accent, false, hp == CellPart::octaveDown);
        paintOctaveStepButton (g, controls.octaveUp, accent, true, hp == CellPart::octaveUp);
    }

    if (const auto r = controls.keyShiftToggle; ! r.isEmpty())
    {
        const bool hot = hp == CellPart::keyShiftToggle;
        if (hot)
        {
            g.setColour (orange.withAlpha (0.3f));
            g.fillRoundedRectangle (r.toFloat(), 3.0f);
            g.setColour (orange.withAlpha (0.85f));
            g.drawRoundedRectangle (insetHalf (r), 3.0f, 1.0f);
        }
        // Orange and uncrossed while the cell follows Key Shift, grey and struck out once it is
        // switched off.
        const auto iconColour = (cell.keyShiftEnabled ? orange : mutedText).withAlpha (hot ? 1.0f : 0.85f);
        g.setColour (iconColour);
        strokeCornerArrow (g, { (float) r.getX() + 3.0f, (float) (r.getY() + r.getHeight() / 2 - 6), 12.0f, 12.0f },
                           ! cell.keyShiftEnabled);
        // The arrow takes the first 17 pixels, so a width of 38 leaves 21 for the word.
        if (r.getWidth() >= 38)
        {
            // Translation keys ignore case, so the badge shares "Key" with the
            // mixed-case labels elsewhere and capitalises it itself.
            g.setFont (bold (8.5f));
            g.drawText (juce::translate ("Key").toUpperCase(),
                        juce::Rectangle<int> (r.getX() + 17, r.getY(), std::max (0, r.getWidth() - 17), r.getHeight()),
                        juce::Justification::centred, false);
        }
    }

    if (const auto r = controls.detail; ! r.isEmpty())
    {
        const bool hot = hp == CellPart::detail;
        paintHoverButtonBackground (g, r, accent, hot ? 0.24f : 0.12f, hot ? 0.9f : 0.45f, tiny);
        // The icon is slightly larger than the button's shorter side: 15 gives 16, and from 18 on
        // it stays at 19.2.
        const float side = std::min ((float) std::min (r.getWidth(), r.getHeight()) * 16.0f / 15.0f, 19.2f);
        drawMagnifierIcon (g, juce::Rectangle<float> (side, side).withCentre (r.toFloat().getCentre()),
                           accent.withAlpha (hot ? 1.0f : 0.85f), juce::Colours::transparentBlack);
    }

    {
        const auto r = controls.play;
        const bool hot = hp == CellPart::playStop;
        const bool cellPlaying = rowPlaysThis && ! missing && ! launchPending;
        const auto c = cellPlaying ? secondaryText : accent;
        // The pulse takes precedence over the hover look, so a waiting cell keeps pulsing even
        // with the pointer on its button.
        if (launchPending)
            paintHoverButtonBackground (g, r, c, 0.12f + 0.2f * p, 0.45f + 0.45f * p, tiny);
        else
            paintHoverButtonBackground (g, r, c, hot ? 0.28f : 0.14f, hot ? 0.9f : 0.5f, tiny);
        const float cx = (float) (r.getX() + r.getWidth() / 2), cy = (float) (r.getY() + r.getHeight() / 2);
        // A playing cell offers a stop square; any other, a waiting one included, shows the
        // triangle.
        if (cellPlaying)
        {
            g.setColour (c.withAlpha (0.95f));
            g.fillRect (cx - 5.0f, cy - 5.0f, 10.0f, 10.0f);
        }
        else
        {
            g.setColour (c.withAlpha (launchPending ? 0.65f + 0.35f * p : hot ? 1.0f : 0.9f));
            drawPlayTriangle (g, { cx, cy });
        }
    }

    if (const auto r = controls.dragHandle; ! r.isEmpty())
    {
        const bool hot = hp == CellPart::dragHandle;
        paintHoverButtonBackground (g, r, accent, hot ? 0.24f : 0.12f, hot ? 0.8f : 0.4f, tiny);
        g.setColour (accent.withAlpha (missing ? 0.35f : 0.8f));
        // Centres a block of two by three dots: it is 5.7 + 2.3 = 8 wide and 2 * 5.7 + 2.3 = 13.7
        // high, so half of each is 4 and 6.85.
        const float x0 = (float) (r.getX() + r.getWidth() / 2) - 4.0f, y0 = (float) (r.getY() + r.getHeight() / 2) - 6.85f;
        for (int dr = 0; dr < 3; ++dr)
            for (int dc = 0; dc < 2; ++dc)
                g.fillEllipse (x0 + (float) dc * 5.7f, y0 + (float) dr * 5.7f, 2.3f, 2.3f);
    }

    if (const auto r = controls.clear; ! r.isEmpty())
    {
        const bool hot = hp == CellPart::clear;
        paintHoverButtonBackground (g, r, warningRed, hot ? 0.22f : 0.12f, hot ? 0.9f : 0.55f, tiny);
        g.setColour (warningRed.withAlpha (hot ? 0.95f : 0.75f));
        g.setFont (bold (13.0f));
        g.drawText ("x", r, juce::Justification::centred, false);
    }

    if (const auto r = controls.reroll; ! r.isEmpty())
    {
        const bool hot = hp == CellPart::reroll;
        paintHoverButtonBackground (g, r, accent, hot ? 0.22f : 0.1f, hot ? 0.9f : 0.45f, tiny);
        // The image is optional; without a valid one an arc is drawn in its place.
        if (in.rerollIcon != nullptr && in.rerollIcon->isValid())
            g.drawImageWithin (*in.rerollIcon, r.getX() + 2, r.getY() + 2, r.getWidth() - 4, r.getHeight() - 4,
                               juce::RectanglePlacement::centred);
        else
        {
            juce::Path arc;
            const auto c = r.toFloat().getCentre();
            // Runs clockwise from about 27 to 306 degrees, leaving a gap of 81 degrees that makes
            // it read as a turn.
            arc.addCentredArc (c.x, c.y, 5.0f, 5.0f, 0.0f, 0.471239f, 5.34071f, true);
            g.setColour (accent.withAlpha (0.9f));
            g.strokePath (arc, juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
    }
    // Leaves full opacity behind for whatever the grid paints next with the same Graphics.
    g.setOpacity (1.0f);
}
