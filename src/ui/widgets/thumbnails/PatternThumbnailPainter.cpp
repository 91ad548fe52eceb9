/*
 * Draws one MIDI pattern as a small piano roll, stacked from back to front: frame, keyboard strip,
 * section bands, glow, notes, region boxes, bar grid, section labels, velocity lane, then
 * selection and playhead. The main function first cuts the rectangle into areas and derives one
 * pitch layout and one beat length, which the helpers share so that their rows and columns line
 * up. Beats become pixel columns through columnsOf and pitches become rows through rowTop or
 * cellOf. No state passes from one call to the next, except a per-thread mask buffer that is
 * cleared before each use.
 */
#include "ui/widgets/thumbnails/PatternThumbnailPainter.h"

#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Neutral fill for notes that are dimmed, outside the selection, or without a group while notes
// are coloured by group.
const juce::Colour ungroupedNoteColour { 0xff3d4650 };

// sectionColour wraps its index with a literal 9, the number of entries here, so both must change
// together.
const juce::uint32 sectionPalette[] { 0xff3d85c6, 0xffcc7a00, 0xff3d8b5c, 0xff7a4fa0, 0xff0e8a8a,
                                      0xffb85050, 0xff9a7a30, 0xff5a7abf, 0xff6a9a5a };

// Replaces the colour's own alpha instead of multiplying it, so a half-transparent input does not
// come out fainter.
juce::Colour alphaByte (juce::Colour c, int alpha)
{
    // The cast picks the byte overload of withAlpha; a plain int would be ambiguous between that
    // one and the float overload.
    return c.withAlpha ((juce::uint8) juce::jlimit (0, 255, alpha));
}

juce::Colour alphaFraction (juce::Colour c, double fraction)
{
    // Rounded to the nearest byte, so 0.92 gives 234.6 and then 235; alphaByte clamps fractions
    // outside 0..1.
    return alphaByte (c, (int) std::lround (fraction * 255.0));
}

// Each channel scaled by numerator / denominator, truncated; alpha kept.
juce::Colour scaledChannels (juce::Colour c, int numerator, int denominator)
{
    // The products are computed as int before the cast, so 255 * 10 / 13 gives 196 without
    // overflowing a byte.
    return juce::Colour ((juce::uint8) (c.getRed() * numerator / denominator),
                         (juce::uint8) (c.getGreen() * numerator / denominator),
                         (juce::uint8) (c.getBlue() * numerator / denominator), c.getAlpha());
}

// A null list, or one shorter than the pattern, reads as "not set", so owners may pass flags for
// fewer notes than are drawn.
bool flagSet (const std::vector<std::uint8_t>* flags, size_t index)
{
    return flags != nullptr && index < flags->size() && (*flags)[index] != 0;
}

// Returns -1 for "no group", also for notes beyond the end of the list; callers test for a
// negative value.
int groupOf (const std::vector<int>* groups, size_t index)
{
    return (groups != nullptr && index < groups->size()) ? (*groups)[index] : -1;
}

juce::Colour groupColour (int group, const PatternThumbnailStyle& style)
{
    // Group 4 needs its own case because the role palette repeats after four entries and would
    // give it the colour of group 0.
    return group == 4 ? style.otherGroupColour : roleGroupColour (group);
}

// Columns [x0, x1) of a beat range in a width, at least one column wide.
struct Columns
{
    int x0 = 0;
    int x1 = 0;
};

// The length must be above 0. With length 16 and width 200, a note from beat 4 to 4.01 gives x0 =
// 50 and x1 = 51, so very short notes stay visible. A start at or past the length is pulled into
// the last column, and x1 never exceeds the width. A width of 0 gives the empty range 0..0.
Columns columnsOf (double start, double end, double length, int width)
{
    Columns c;
    c.x0 = juce::jlimit (0, std::max (0, width - 1), (int) (start / length * width));
    c.x1 = std::min (width, std::max (c.x0 + 1, (int) (end / length * width)));
    return c;
}

// Rows are stacked upwards from the bottom of the area. With the bottom at 102, lowNote 48 and
// rows of 4 px, note 48 starts at y = 98 and note 49 at 94. The result stays fractional so that
// callers round once and errors do not add up over many rows.
double rowTop (const PitchLayout& layout, int note)
{
    return layout.area.getBottom() - (note - layout.lowNote + 1) * layout.rowHeight;
}

// Expects 0..11. The callers pass n % 12 for notes of the layout, which computePitchLayout keeps
// within 0..127, so the remainder is not negative.
bool isBlackPitchClass (int pitchClass)
{
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

// Works in three passes over the rows: lines between white keys, black keys on the left half, then
// optional names on the right half. The order matters, because the black keys must cover the left
// part of the lines that run through their rows.
void paintPianoKeyStrip (juce::Graphics& g, juce::Rectangle<int> k, const PitchLayout& layout,
                         const PatternThumbnailStyle& style)
{
    g.setColour (juce::Colour (0xff8a8a8a));
    g.fillRect (k);

    // Both edges are rounded separately, so the bottom of one row agrees with the top of the row
    // below even when the row height is fractional.
    const auto rowBounds = [&] (int note) {
        const double top = rowTop (layout, note);
        return std::pair { (int) std::lround (top), (int) std::lround (top + layout.rowHeight) };
    };

    // White keys meet either in the middle of a black key's row or, where no black key lies
    // between them, at the top of E (4) and B (11). For a black row covering pixels 10 to 14, (10
    // + 15 - 1) / 2 puts the line at 12.
    g.setColour (juce::Colours::black);
    for (int n = layout.lowNote; n <= layout.highNote; ++n)
    {
        const auto [top, bottom] = rowBounds (n);
        const int pc = n % 12;
        if (isBlackPitchClass (pc))
            g.fillRect (k.getX(), k.getY() + ((top - k.getY()) + (bottom - k.getY()) - 1) / 2, k.getWidth(), 1);
        else if (pc == 4 || pc == 11)
            g.fillRect (k.getX(), top, k.getWidth(), 1);
    }

    // In a strip 24 px wide the black keys are 12 px long: a solid lip of max (1, 12 * 3 / 16) = 2
    // px, then a 10 px gradient.
    const int half = k.getWidth() / 2;
    const int lip = std::max (1, half * 3 / 16);
    for (int n = layout.lowNote; n <= layout.highNote; ++n)
    {
        if (! isBlackPitchClass (n % 12))
            continue;
        const auto [top, bottom] = rowBounds (n);
        // Rows lower than a pixel can round to the same top and bottom; the minimum keeps their
        // black keys visible.
        const int height = std::max (1, bottom - top);
        g.setColour (juce::Colours::black);
        g.fillRect (k.getX(), top, lip, height);
        if (half - lip > 0)
        {
            const float left = (float) (k.getX() + lip);
            const float right = (float) (k.getX() + half);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a5a5a), left, 0.0f,
                                                     juce::Colour (0xff0a0a0a), right, 0.0f, false));
            g.fillRect (k.getX() + lip, top, half - lip, height);
        }
    }

    // Names need rows of at least 12 px, and the larger font needs 16 px. The vertical line marks
    // where the black keys end and the label column begins.
    if (style.showKeyLabels && layout.rowHeight >= 12.0)
    {
        g.setColour (alphaByte (juce::Colours::black, 0x73));
        g.fillRect (k.getX() + half, k.getY(), 1, k.getHeight());
        g.setColour (juce::Colour (0xff1a1a1a));
        g.setFont (makeUiFont (layout.rowHeight >= 16.0 ? 12.0f : 10.0f, juce::Font::plain));
        for (int n = layout.lowNote; n <= layout.highNote; ++n)
        {
            if (isBlackPitchClass (n % 12))
                continue;
            const int top = (int) std::lround (rowTop (layout, n));
            g.drawText (patternNoteName (n),
                        juce::Rectangle<int> (k.getX() + half, top, std::max (0, k.getWidth() - half),
                                              (int) std::lround (layout.rowHeight)),
                        juce::Justification::centred, true);
        }
    }

    if (style.showKeyboardOutline)
    {
        g.setColour (juce::Colours::black);
        g.drawRect (k, 1);
    }
}

// Bar 1 gets a label but no line, as it sits on the left edge. With 32 beats, 4 per bar and 104
// px, a bar is 13 px wide, so the step is 2 and lines appear at k = 2, 4 and 6 with the labels 3,
// 5 and 7.
void paintBarGrid (juce::Graphics& g, juce::Rectangle<int> n, double length, double beatsPerBar,
                   juce::Colour borderColour)
{
    // Written as a negated comparison so that NaN also falls back to 4 beats, as zero and negative
    // values do.
    if (! (beatsPerBar > 0.0))
        beatsPerBar = 4.0;
    // The spacing of 26 px leaves room for a label, which starts 2 px after its line and is 18 px
    // wide.
    const int step = barLabelStep (length, beatsPerBar, n.getWidth(), 26);

    g.setFont (makeUiFont (7.0f, juce::Font::plain));
    const int labelTop = std::max (n.getY(), n.getBottom() - 11);
    const auto drawLabel = [&] (int x, int number) {
        g.setColour (juce::Colour (0xb88a8a8a));
        g.drawText (juce::String (number), juce::Rectangle<int> (x, labelTop, 18, 9),
                    juce::Justification::centredLeft, false);
    };

    drawLabel (n.getX() + 2, 1);
    // The small tolerance drops a line that would fall on the end of the pattern because of
    // rounding. k counts bars from 0, hence k + 1 in the label.
    for (int k = step; k * beatsPerBar < length - 0.0001; k += step)
    {
        const int x = n.getX() + juce::jlimit (0, std::max (0, n.getWidth() - 1),
                                               (int) (k * beatsPerBar / length * n.getWidth()));
        g.setColour (alphaByte (borderColour, 0x99));
        g.fillRect (x, n.getY(), 1, n.getHeight());
        drawLabel (x + 2, k + 1);
    }
}

// Section columns, each end clamped to the note area; false when the section is empty.
bool sectionColumns (const PatternThumbnailStyle::Section& section, double length, int width, Columns& out)
{
    // The length must not be negative, as jlimit needs an ordered range. Clamping first means a
    // section wholly outside the pattern collapses to start == end and is rejected below.
    const double start = juce::jlimit (0.0, length, section.startBeat);
    const double end = juce::jlimit (0.0, length, section.endBeat);
    if (! (start < end))
        return false;
    out = columnsOf (start, end, length, width);
    // The right end stops one column short of the width, so the 2 px edge line that
    // paintSectionLabels draws from x1 - 1 still fits in the area. A section in the last column
    // can therefore end with x1 equal to x0.
    out.x1 = juce::jlimit (0, std::max (0, width - 1), out.x1);
    return true;
}

juce::Colour sectionColour (int colourIndex)
{
    // Negative indices take the first colour and large ones wrap round, so index 10 gives the
    // second entry.
    return juce::Colour (sectionPalette[std::max (colourIndex, 0) % 9]);
}

// Shared by layoutSectionLabels, which measures the text, and paintSectionLabels, which draws it;
// with different fonts the pills would not fit their labels.
juce::Font sectionLabelFont()
{
    return makeUiFont (11.0f, juce::Font::plain);
}

// Runs before the notes so that the tint lies behind them; the edges and labels follow in
// paintSectionLabels, after the notes.
void paintSectionBands (juce::Graphics& g, juce::Rectangle<int> n, double length,
                        const std::vector<PatternThumbnailStyle::Section>& sections)
{
    for (const auto& section : sections)
    {
        Columns c;
        if (! sectionColumns (section, length, n.getWidth(), c))
            continue;
        g.setColour (alphaByte (sectionColour (section.colourIndex), 0x1f));
        // The minimum of 1 covers a section whose columns coincide at the right edge.
        g.fillRect (n.getX() + c.x0, n.getY(), std::max (1, c.x1 - c.x0), n.getHeight());
    }
}

// All edge lines are drawn before the first pill, so the edge of an overlapping section does not
// cut through a label.
void paintSectionLabels (juce::Graphics& g, juce::Rectangle<int> n, double length,
                         const std::vector<PatternThumbnailStyle::Section>& sections)
{
    for (const auto& section : sections)
    {
        Columns c;
        if (! sectionColumns (section, length, n.getWidth(), c))
            continue;
        g.setColour (juce::Colour (0x667f7f7f));
        g.fillRect (n.getX() + c.x0, n.getY(), 2, n.getHeight());
        g.fillRect (n.getX() + c.x1 - 1, n.getY(), 2, n.getHeight());
    }

    g.setFont (sectionLabelFont());
    // The layout leaves out sections without room for a label, so each placement carries the index
    // of its section and its own position in the list must not be used instead.
    for (const auto& placed : layoutSectionLabels (n, length, sections))
    {
        g.setColour (juce::Colour (0xeb1a1a1a));
        g.fillRoundedRectangle (placed.pill.toFloat(), 4.0f);
        g.setColour (alphaByte (juce::Colours::white, 0xd9));
        g.drawText (sections[placed.section].label, placed.pill, juce::Justification::centred, false);
    }
}

void paintRegionBoxes (juce::Graphics& g, juce::Rectangle<int> n, double length, const PitchLayout& layout,
                       const std::vector<PatternThumbnailStyle::Region>& regions, int focusGroup)
{
    g.setFont (makeUiFont (8.0f, juce::Font::bold));
    for (const auto& region : regions)
    {
        // Regions are clipped to the drawn length; one that lies outside it, or has no duration,
        // is skipped.
        const double start = juce::jlimit (0.0, length, region.startBeat);
        const double end = juce::jlimit (0.0, length, region.endBeat);
        if (! (start < end))
            continue;
        const auto c = columnsOf (start, end, length, n.getWidth());
        const int left = n.getX() + c.x0;
        // A box is widened to 2 px where there is room. One that starts in the last column stays 1
        // px wide and is dropped by the size test below.
        const int right = std::min (n.getRight(), std::max (left + 2, n.getX() + c.x1));

        // Pitches outside the visible rows move to the nearest row, so a region that is partly off
        // the layout keeps a box at its border.
        const int high = juce::jlimit (layout.lowNote, layout.highNote, region.highNote);
        const int low = juce::jlimit (layout.lowNote, layout.highNote, region.lowNote);
        // The box reaches 2 px beyond its outer rows so that the outline does not lie on the
        // notes. The clamps then keep the top inside the area and the bottom at or above its lower
        // edge.
        int top = (int) std::lround (rowTop (layout, high)) - 2;
        int bottom = (int) std::lround (rowTop (layout, low) + layout.rowHeight) + 2;
        top = juce::jlimit (n.getY(), std::max (n.getY(), n.getBottom() - 1), top);
        bottom = std::min (n.getBottom(), std::max (top + 2, bottom));

        const auto box = juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom).getIntersection (n);
        if (box.getWidth() < 2 || box.getHeight() < 2)
            continue;

        const auto colour = roleGroupColour (region.group);
        const bool focused = focusGroup == region.group;
        if (focused)
        {
            g.setColour (alphaByte (colour, 0x2e));
            g.fillRoundedRectangle (box.toFloat(), 2.0f);
        }
        g.setColour (alphaByte (colour, 0xe6));
        g.drawRoundedRectangle (box.toFloat().reduced (0.5f), 2.0f, focused ? 2.0f : 1.0f);

        if (box.getWidth() > 13 && box.getHeight() > 9)
        {
            // Group 0 is A. Letters stop at Z for groups above 25, whereas the colours repeat
            // after four groups.
            const int letter = juce::jlimit (0, 25, region.group);
            g.setColour (alphaByte (colour, 0xf2));
            g.drawText (juce::String::charToString ((juce::juce_wchar) ('A' + letter)),
                        juce::Rectangle<int> (box.getX() + 2, box.getY() + 1, 12, 10),
                        juce::Justification::centredLeft, false);
        }
    }
}

// Draws one bar per pixel column, not per note: notes that start in the same column share a bar as
// high as the loudest of them.
void paintVelocityLane (juce::Graphics& g, juce::Rectangle<int> v, const NotePattern& pattern, double length,
                        bool showKeyboard)
{
    g.setColour (juce::Colour (0xff141414));
    g.fillRect (v);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillRect (v.getX(), v.getY(), v.getWidth(), 1);

    auto bars = v;
    if (showKeyboard)
    {
        // The same 24 px as the keyboard strip above, so that each bar stands under the start of
        // its note.
        const int column = std::min (24, v.getWidth());
        g.setColour (juce::Colour (0xff3a3a3a));
        g.fillRect (v.getX() + column - 1, v.getY(), 1, v.getHeight());
        g.setColour (juce::Colour (0xff8a8a8a));
        g.setFont (makeUiFont (9.0f, juce::Font::bold));
        g.drawText (juce::translate ("Vel"),
                    juce::Rectangle<int> (v.getX() + 3, v.getY(), std::max (0, column - 6), v.getHeight()),
                    juce::Justification::centred, false);
        bars.removeFromLeft (column);
    }

    const int width = bars.getWidth();
    // A width of 0 would give the column clamp below an upper limit of -1, and a length of 0 would
    // divide by zero.
    if (pattern.notes.empty() || width <= 0 || ! (length > 0.0))
        return;

    std::vector<float> loudest ((size_t) width, 0.0f);
    std::vector<int> counts ((size_t) width, 0);
    for (const auto& note : pattern.notes)
    {
        const int column = juce::jlimit (0, width - 1, (int) (note.startBeat / length * width));
        loudest[(size_t) column] = std::max (loudest[(size_t) column],
                                             juce::jlimit (0.0f, 1.0f, (float) note.velocity / 127.0f));
        ++counts[(size_t) column];
    }

    for (int column = 0; column < width; ++column)
    {
        if (counts[(size_t) column] == 0)
            continue;
        const float level = loudest[(size_t) column];
        // The 6 px are margins of 3 px above and below. In a lane 30 px high, velocity 64 gives
        // level 0.504, a bar of 12 px and an opacity of about 0.53; velocity 0 still gets 1 px.
        const int barHeight = std::max (1, (int) std::lround ((v.getHeight() - 6) * level));
        g.setColour (alphaFraction (juce::Colour (0xffff8c00), 0.25 + 0.55 * level));
        // A bar that stands for several notes is drawn 2 px wide instead of 1, the only sign that
        // notes share the column.
        g.fillRoundedRectangle ((float) (bars.getX() + column), (float) (v.getBottom() - barHeight - 3),
                                counts[(size_t) column] > 1 ? 2.0f : 1.0f, (float) barHeight, 1.5f);
    }
}

// A small triangle that hangs from the top edge with its tip on the selection line at x; the
// outline is a darker shade of the same colour.
void paintSelectionHandle (juce::Graphics& g, float x, float top, juce::Colour base)
{
    juce::Path handle;
    handle.addTriangle (x - 3.0f, top, x + 3.0f, top, x, top + 6.0f);
    g.setColour (alphaByte (base, 0xd9));
    g.fillPath (handle);
    g.setColour (alphaByte (scaledChannels (base, 10, 13), 0xd9));
    g.strokePath (handle, juce::PathStrokeType (1.0f));
}

// start and end are fractions of the width of s. The plain form gives a light tint and two lines,
// without darkening, handles or the brighter edges during a drag. If end is not after start, the
// inside is left unfilled but both lines are still drawn.
void paintSelectionOverlay (juce::Graphics& g, juce::Rectangle<int> s, float start, float end, bool dragging,
                            bool plain)
{
    const juce::Colour base { 0xffff8c00 };
    const float sx = (float) s.getX() + (float) s.getWidth() * start;
    const float ex = (float) s.getX() + (float) s.getWidth() * end;
    const float top = (float) s.getY();
    const float height = (float) s.getHeight();

    if (plain)
    {
        if (ex > sx)
        {
            g.setColour (alphaByte (base, 0x0f));
            g.fillRect (sx, top, ex - sx, height);
        }
        g.setColour (alphaByte (base, 0xb2));
        g.fillRect (sx, top, 1.0f, height);
        g.fillRect (ex, top, 1.0f, height);
        return;
    }

    // Darkens what lies outside the range, so the selected part stands out without being covered.
    g.setColour (juce::Colour (0x8c000000));
    if (sx > (float) s.getX())
        g.fillRect ((float) s.getX(), top, sx - (float) s.getX(), height);
    if ((float) s.getRight() > ex)
        g.fillRect (ex, top, (float) s.getRight() - ex, height);

    const float inside = ex - sx;
    // From 20 px up, the tint fades from both edges towards the centre and leaves the notes
    // readable. A narrower range has no room for the fade and gets an even tint.
    if (inside >= 20.0f)
    {
        juce::ColourGradient gradient (alphaByte (base, 0x47), sx, 0.0f, alphaByte (base, 0x47), ex, 0.0f, false);
        gradient.addColour (0.15, alphaByte (base, 8));
        gradient.addColour (0.5, alphaByte (base, 3));
        gradient.addColour (0.85, alphaByte (base, 8));
        g.setGradientFill (gradient);
        g.fillRect (sx, top, inside, height);
    }
    else if (inside > 0.0f)
    {
        g.setColour (alphaByte (base, 0x26));
        g.fillRect (sx, top, inside, height);
    }

    g.setColour (alphaByte (base, dragging ? 0xff : 0xb2));
    g.fillRect (sx, top, 1.0f, height);
    g.fillRect (ex, top, 1.0f, height);
    paintSelectionHandle (g, sx, top, base);
    paintSelectionHandle (g, ex, top, base);
}

void paintPlayheadAt (juce::Graphics& g, juce::Rectangle<int> s, float fraction, juce::Colour colour)
{
    // A negative fraction means "no playhead". The test for an empty area also protects the clamp
    // below, which needs a width of at least 1.
    if (fraction < 0.0f || s.isEmpty())
        return;
    // At fraction 1 the product equals the width, one column too far, so the clamp puts the line
    // on the last column.
    const int x = s.getX() + juce::jlimit (0, s.getWidth() - 1, (int) ((float) s.getWidth() * std::min (fraction, 1.0f)));
    paintPlayheadLine (g, s, x, colour);
}

// The playhead comes last so that the darkening outside the selection does not cover it.
void paintOverlays (juce::Graphics& g, juce::Rectangle<int> area, const PatternThumbnailStyle& style,
                    float playheadFraction, bool drawSelection, float selectionStart, float selectionEnd,
                    bool dragging, bool plain)
{
    if (drawSelection)
        paintSelectionOverlay (g, area, selectionStart, selectionEnd, dragging, plain);
    paintPlayheadAt (g, area, playheadFraction, style.playheadColour);
}

// Keeps the buffer between paints to save an allocation each time, and one per thread so that
// painting on two threads cannot mix masks. It can hold old data and be larger than needed, so the
// user must clear the part it reads.
std::vector<std::uint8_t>& threadMask()
{
    thread_local std::vector<std::uint8_t> mask;
    return mask;
}

// Columns are half-open and count from the left of the note area, while top and bottom are both
// inclusive and count from the top of the inner area. Loops over a cell must respect this
// difference.
struct NoteCell
{
    int x0 = 0, x1 = 0, top = 0, bottom = 0;
};

// Centres the note on its pitch row, then clamps to the inner area. With noteHeight 4 and the
// centre at row 50 the cell covers rows 48 to 51. These clamps, with those of columnsOf, are what
// keeps paintNotes inside its mask.
NoteCell cellOf (const NotePattern::Note& note, double length, int width, const PitchLayout& layout,
                 juce::Rectangle<int> inner, int noteHeight)
{
    NoteCell cell;
    const auto c = columnsOf (note.startBeat, note.startBeat + note.lengthBeats, length, width);
    cell.x0 = c.x0;
    cell.x1 = c.x1;
    const int maxRow = inner.getHeight() - 1;
    const double centre = layout.area.getBottom() - (note.noteNumber - layout.lowNote + 1) * layout.rowHeight
                          + layout.rowHeight / 2.0;
    const int c0 = juce::jlimit (0, maxRow, (int) std::lround (centre) - inner.getY());
    cell.top = juce::jlimit (0, maxRow, c0 - noteHeight / 2);
    cell.bottom = juce::jlimit (0, maxRow, cell.top + noteHeight - 1);
    return cell;
}

// Must run before paintNotes so that the halo lies under the notes. A selection list takes
// precedence over groups: then the flagged notes glow, otherwise the notes with a group, limited
// to the focused group when there is one.
void paintGlow (juce::Graphics& g, const NotePattern& pattern, const PatternThumbnailStyle& style, double length, juce::Rectangle<int> n, juce::Rectangle<int> inner,
                const PitchLayout& layout, int noteHeight)
{
    for (size_t i = 0; i < pattern.notes.size(); ++i)
    {
        juce::Colour colour;
        if (style.selectedNotes != nullptr)
        {
            if (! flagSet (style.selectedNotes, i))
                continue;
            colour = style.selectedNoteColour;
        }
        else
        {
            const int group = groupOf (style.noteGroups, i);
            if (group < 0 || (style.focusGroup >= 0 && group != style.focusGroup))
                continue;
            colour = groupColour (group, style);
        }

        const auto cell = cellOf (pattern.notes[i], length, n.getWidth(), layout, inner, noteHeight);
        const auto box = juce::Rectangle<float> ((float) (n.getX() + cell.x0), (float) (inner.getY() + cell.top),
                                                 (float) (cell.x1 - cell.x0), (float) noteHeight);
        // The wide, faint layer and the narrower, stronger one overlap, which makes the halo
        // denser near the note.
        g.setColour (alphaFraction (colour, 0.06));
        g.fillRoundedRectangle (box.expanded (4.0f), 4.0f);
        g.setColour (alphaFraction (colour, 0.14));
        g.fillRoundedRectangle (box.expanded (2.0f), 2.0f);
    }
}

// Later rules override earlier ones: base colour, track, override by pitch, highlighted pitch
// class, then selection or group, and finally dimming. Selection and group are alternatives, so
// group colours are ignored as soon as a selection list is present, even an empty one.
juce::Colour noteFillColour (const NotePattern::Note& note, size_t index, const PatternThumbnailStyle& style,
                             bool groupColouring)
{
    juce::Colour colour = style.noteColour;
    if (style.colourByTrack && ! style.trackPalette.empty())
        colour = style.trackPalette[(size_t) std::max (note.track, 0) % style.trackPalette.size()];
    if (style.noteColourOverrides != nullptr)
        if (const auto found = style.noteColourOverrides->find (note.noteNumber); found != style.noteColourOverrides->end())
            colour = found->second;
    // The test for a negative note number is needed because its remainder would be negative too
    // and index outside the mask.
    if (style.highlightPitchClasses && note.noteNumber >= 0 && style.pitchClassMask[(size_t) (note.noteNumber % 12)])
        colour = style.pitchClassColour;

    // The floor keeps soft notes visible: velocity 64 gives 0.504, while velocity 20 would give
    // 0.157 and is raised to 0.4.
    float brightness = style.velocityShading ? juce::jlimit (0.4f, 1.0f, (float) note.velocity / 127.0f) : 1.0f;
    double opacity = 0.92;

    if (style.selectedNotes != nullptr)
    {
        if (flagSet (style.selectedNotes, index))
            colour = style.selectedNoteColour;
        else
        {
            // Unselected notes drop velocity shading as well, so they recede as one even grey.
            colour = ungroupedNoteColour;
            brightness = 1.0f;
            opacity = 0.35;
        }
    }
    else if (groupColouring)
    {
        const int group = groupOf (style.noteGroups, index);
        if (group >= 0)
        {
            colour = groupColour (group, style);
            if (style.focusGroup >= 0 && group != style.focusGroup)
                opacity = 0.35;
        }
        else
        {
            colour = ungroupedNoteColour;
            brightness = 1.0f;
            // Ungrouped notes fade further while a group is in focus, to the same opacity as the
            // other groups.
            opacity = style.focusGroup >= 0 ? 0.35 : 0.55;
        }
    }

    // Comes last so that a dimmed note looks the same whether or not it is selected or grouped.
    if (flagSet (style.dimmedNotes, index))
    {
        colour = ungroupedNoteColour;
        brightness = 1.0f;
        opacity = 0.55;
    }

    // A factor of 1 must leave the colour exactly as given: skip the round trip
    // through hue, saturation and brightness.
    if (brightness != 1.0f)
        colour = colour.withMultipliedBrightness (brightness);
    return alphaFraction (colour, opacity);
}

// The mask has one byte per pixel, and the first note to reach a pixel owns it. Earlier notes thus
// lie on top, and translucent colours do not build up where notes overlap.
void paintNotes (juce::Graphics& g, const NotePattern& pattern, const PatternThumbnailStyle& style,
                 bool groupColouring, double length, juce::Rectangle<int> n, juce::Rectangle<int> inner,
                 const PitchLayout& layout, int noteHeight)
{
    const int width = n.getWidth();
    const size_t maskSize = (size_t) width * (size_t) inner.getHeight();
    auto& mask = threadMask();
    if (mask.size() < maskSize)
        mask.resize (maskSize);
    // Clears just the part used now, as the buffer may still have the size of a larger thumbnail.
    std::fill (mask.begin(), mask.begin() + (std::ptrdiff_t) maskSize, std::uint8_t { 0 });

    for (size_t i = 0; i < pattern.notes.size(); ++i)
    {
        const auto& note = pattern.notes[i];
        const auto cell = cellOf (note, length, width, layout, inner, noteHeight);
        g.setColour (noteFillColour (note, i, style, groupColouring));

        for (int y = cell.top; y <= cell.bottom; ++y)
        {
            auto* row = mask.data() + (size_t) y * (size_t) width;
            // Runs of still-free pixels are filled as one rectangle: the same
            // pixels as single-pixel fills, each painted once.
            int x = cell.x0;
            while (x < cell.x1)
            {
                while (x < cell.x1 && row[x] != 0)
                    ++x;
                const int runStart = x;
                while (x < cell.x1 && row[x] == 0)
                    row[x++] = 1;
                if (x > runStart)
                    g.fillRect (n.getX() + runStart, inner.getY() + y, x - runStart, 1);
            }
        }
    }
}
} // namespace

// Returns placements in section order, with no entry for sections that are empty, too narrow or
// crowded out. It draws nothing itself; paintSectionLabels paints the result.
std::vector<SectionLabelPlacement> layoutSectionLabels (juce::Rectangle<int> n, double lengthBeats,
                                                        const std::vector<PatternThumbnailStyle::Section>& sections)
{
    std::vector<SectionLabelPlacement> placed;
    if (! (lengthBeats > 0.0) || n.isEmpty())
        return placed;

    const auto font = sectionLabelFont();
    for (size_t i = 0; i < sections.size(); ++i)
    {
        const auto& section = sections[i];
        Columns c;
        if (! sectionColumns (section, lengthBeats, n.getWidth(), c))
            continue;

        // A label 30 px wide needs a section of at least 38 px. At exactly 38 the pill is min (40,
        // 34) = 34 px wide, which leaves 2 px on each side.
        const int u = c.x1 - c.x0;
        const int labelWidth = (int) std::ceil (font.getStringWidthFloat (section.label));
        if (u < labelWidth + 8)
            continue;
        const int pillWidth = std::min (std::max (labelWidth + 10, 20), u - 4);
        // The pill is centred when that leaves at least 3 px above it, and otherwise sits 2 px
        // below the top. A height of 24 gives an 18 px pill centred 3 px down; a height of 10
        // gives a 10 px pill that the intersection cuts to 8.
        const int pillHeight = juce::jlimit (10, 18, n.getHeight() - 4);
        const int half = (n.getHeight() - pillHeight) / 2;
        const int top = half >= 3 ? n.getY() + half : n.getY() + 2;
        const auto pill = juce::Rectangle<int> (n.getX() + c.x0 + (u - pillWidth) / 2, top, pillWidth, pillHeight)
                              .getIntersection (n);
        if (pill.isEmpty())
            continue;

        // Sections may overlap (two chords found in one bar both cover it):
        // the earlier one keeps its label, as it is the one a lookup finds,
        // and a later pill that would cover it or come within 2 px of it is
        // left out. Pills of sections side by side are always 4 px apart.
        const auto crowds = [&pill] (const SectionLabelPlacement& p) { return p.pill.expanded (2, 0).intersects (pill); };
        if (std::any_of (placed.begin(), placed.end(), crowds))
            continue;
        placed.push_back ({ i, pill });
    }
    return placed;
}

juce::Colour roleGroupColour (int group)
{
    static const juce::uint32 colours[] { 0xff64d6ff, 0xffffc857, 0xff7ee081, 0xffe07be0 };
    // Zero and negative groups take the first colour, and the four colours repeat, so group 5
    // looks like group 1.
    const int index = group < 1 ? 0 : group % 4;
    return juce::Colour (colours[index]);
}

// For MIDI notes 0 to 127 the names run from C-2 to G8, with 60 as C3.
juce::String patternNoteName (int noteNumber)
{
    static const char* const names[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // The second remainder keeps the index within 0..11 for negative numbers too: -1 gives 11.
    const int pc = ((noteNumber % 12) + 12) % 12;
    return juce::String (names[pc]) + juce::String (noteNumber / 12 - 2);
}

// The gate for everything that divides by the pattern length or relies on its pitch range;
// computePitchLayout and paintPatternThumbnail both use it.
bool isDrawablePattern (const NotePattern& pattern)
{
    return ! pattern.notes.empty() && pattern.lengthBeats > 0.0 && pattern.lowestNote <= pattern.highestNote;
}

// Returns how many bars lie between two labels, as a power of two. With 128 beats, 4 per bar, 200
// px and a spacing of 26, a bar is 6.25 px; steps 1, 2 and 4 reach 25 px at most, so the result is
// 8.
int barLabelStep (double lengthBeats, double beatsPerBar, int width, int minSpacing)
{
    if (lengthBeats <= 0.0 || beatsPerBar <= 0.0 || width <= 0 || minSpacing <= 0)
        return 1;
    const double pixelsPerBar = width * beatsPerBar / lengthBeats;
    if (pixelsPerBar >= minSpacing)
        return 1;
    const double bars = lengthBeats / beatsPerBar;
    int step = 1;
    // The second condition ends the doubling once a step spans the whole pattern; paintBarGrid
    // then labels bar 1 alone.
    while (step * pixelsPerBar < minSpacing && step < bars)
        step *= 2;
    return step;
}

// The area must be the one the rows will fill, so the velocity lane has to be removed beforehand.
PitchLayout computePitchLayout (juce::Rectangle<int> area, const NotePattern& pattern)
{
    PitchLayout layout;
    layout.area = area;
    if (! isDrawablePattern (pattern))
    {
        // Without a drawable pattern the rows are notes 48 to 72, 25 in all, so that the keyboard
        // strip still has keys to show.
        layout.lowNote = 48;
        layout.highNote = 72;
        layout.rowHeight = area.getHeight() > 0 ? area.getHeight() / 25.0 : 0.0;
        return layout;
    }

    // The margin is a tenth of the pitch span, but 2 when that comes to less than 3: a span of 40
    // gives 4, a span of 25 gives 2.
    int margin = (int) ((pattern.highestNote - pattern.lowestNote) * 0.1);
    if (margin < 3)
        margin = 2;
    int top = std::min (127, pattern.highestNote + margin);
    int bottom = std::max (0, pattern.lowestNote - margin);
    // Shows at least 13 rows so that a few close pitches do not become huge bars. Note 60 alone
    // gives 58..62, which grows to 54..66. Near the limits the window is shifted, not shortened:
    // note 0 gives 0..12 and note 127 gives 115..127.
    if (top - bottom < 12)
    {
        bottom -= (12 - (top - bottom)) / 2;
        top = bottom + 12;
        if (bottom < 0)
        {
            bottom = 0;
            top = 12;
        }
        if (top > 127)
        {
            bottom = 115;
            top = 127;
        }
    }
    // Keeps the rows valid MIDI notes with low <= high even if the pattern holds pitches outside
    // 0..127.
    layout.lowNote = juce::jlimit (0, 127, bottom);
    layout.highNote = juce::jlimit (layout.lowNote, 127, top);
    layout.rowHeight = area.getHeight() > 0 ? area.getHeight() / (double) std::max (1, layout.highNote - layout.lowNote + 1)
                                            : 0.0;
    return layout;
}

// The glow bands are centred on x and overlap, so they grow stronger towards the line. They reach
// 5 px to each side and are not clipped to the area here.
void paintPlayheadLine (juce::Graphics& g, juce::Rectangle<int> area, int x, juce::Colour colour)
{
    const std::pair<int, double> glows[] { { 11, 0.05 }, { 7, 0.12 }, { 3, 0.3 } };
    for (const auto& [width, fraction] : glows)
    {
        g.setColour (alphaFraction (colour, fraction));
        g.fillRect (x - width / 2, area.getY(), width, area.getHeight());
    }
    g.setColour (colour);
    g.fillRect (x, area.getY(), 1, area.getHeight());
}

// Draws a warning triangle with an exclamation mark near the top left corner. Returns 0 when
// drawn, otherwise the minimum that b misses: 20 for the width or 9 for the height.
int drawCornerBadge (juce::Graphics& g, juce::Rectangle<int> b)
{
    if (b.getWidth() < 20)
        return 20;
    if (b.getHeight() < 9)
        return 9;

    // A box of 60 by 40 gives min (20, 37, 15) = 15 px at an offset of 4. The smallest box, 20 by
    // 9, gives 6 px at an offset of 1.
    const int size = std::min ({ b.getWidth() / 3, b.getHeight() - 3, 15 });
    const int offset = std::min ((b.getHeight() - size) / 2, 4);
    const float gs = (float) size;
    const float left = (float) (b.getX() + offset);
    const float top = (float) (b.getY() + offset);

    g.setColour (juce::Colour (0xd9141414));
    g.fillRoundedRectangle (left - 1.5f, top - 1.5f, gs + 3.0f, gs + 3.0f, 3.0f);

    const float apexX = left + gs / 2.0f;
    juce::Path triangle;
    triangle.addTriangle (apexX, top + 1.0f, left + gs - 0.5f, top + gs - 1.5f, left + 0.5f, top + gs - 1.5f);
    g.setColour (juce::Colour (0xffff8c00));
    g.fillPath (triangle);

    g.setColour (juce::Colour (0xff141414));
    const float barTop = top + 0.37f * gs;
    const float barHeight = 0.3f * gs;
    g.fillRect (apexX - 0.75f, barTop, 1.5f, barHeight);
    g.fillRect (apexX - 0.75f, barTop + barHeight + 0.09f * gs, 1.5f, 1.5f);
    return 0;
}

void paintPatternThumbnail (juce::Graphics& g, juce::Rectangle<int> r, const NotePattern& pattern,
                            const PatternThumbnailStyle& style, float playheadFraction, double lengthBeats,
                            bool drawSelection, float selectionStart, float selectionEnd,
                            bool selectionDragging, bool plainSelection)
{
    if (r.getWidth() < 1 || r.getHeight() < 1)
        return;

    g.setColour (style.backgroundColour);
    g.fillRoundedRectangle (r.toFloat(), 2.0f);
    g.setColour (style.borderColour);
    g.drawRoundedRectangle ((float) r.getX() + 0.5f, (float) r.getY() + 0.5f, (float) std::max (0, r.getWidth() - 1),
                            (float) std::max (0, r.getHeight() - 1), 2.0f, 1.0f);

    // The inset of 2 px keeps the content off the rounded border; a thumbnail too small to have an
    // inside ends with the frame alone.
    auto inner = juce::Rectangle<int> (r.getX() + 2, r.getY() + 2, std::max (0, r.getWidth() - 4),
                                       std::max (0, r.getHeight() - 4));
    if (inner.getWidth() < 1 || inner.getHeight() < 1)
        return;

    juce::Rectangle<int> lane;
    // The lane is left out unless more than 20 px of height remain for the notes.
    const int laneHeight = style.velocityLaneHeight;
    if (style.showVelocityLane && laneHeight > 0 && inner.getHeight() > laneHeight + 20)
        lane = inner.removeFromBottom (laneHeight);

    // Computed after the lane is cut off, because the rows divide the height that is left.
    const auto layout = computePitchLayout (inner, pattern);
    const auto overlays = [&] (juce::Rectangle<int> area) {
        paintOverlays (g, area, style, playheadFraction, drawSelection, selectionStart, selectionEnd,
                       selectionDragging, plainSelection);
    };

    auto notes = inner;
    if (style.showKeyboard)
    {
        // A picture this narrow has no room for notes beside the 24 px strip, so the keys fill it
        // and the overlays are drawn over them.
        if (inner.getWidth() <= 24)
        {
            paintPianoKeyStrip (g, inner, layout, style);
            overlays (inner);
            return;
        }
        const auto strip = notes.removeFromLeft (std::min (24, inner.getWidth()));
        paintPianoKeyStrip (g, strip, layout, style);
        g.setColour (alphaByte (scaledChannels (style.borderColour, 20, 27), 0xd9));
        g.fillRect (notes.getX(), inner.getY(), 1, inner.getHeight());
    }

    // Leaves before the beat calculations, which need a length above 0; selection and playhead are
    // still shown.
    if (! isDrawablePattern (pattern))
    {
        overlays (notes);
        return;
    }

    // A positive lengthBeats replaces the pattern's own length for all that follows, so notes,
    // sections, grid and lane keep one time scale.
    const double length = lengthBeats > 0.0 ? lengthBeats : pattern.lengthBeats;
    // Notes are at least 2 px high even when the rows are lower, so neighbouring pitches may
    // overlap; the mask in paintNotes settles who owns those pixels.
    const int noteHeight = std::max (2, (int) std::lround (layout.rowHeight));

    if (style.sections != nullptr && ! style.sections->empty())
        paintSectionBands (g, notes, length, *style.sections);
    // Called between the section bands and the notes, so what it paints covers the bands and lies
    // under the notes.
    if (style.backgroundPainter)
        style.backgroundPainter (g, notes, length);

    const bool groupColouring = style.colourByGroup && style.noteGroups != nullptr;
    if (style.selectedNotes != nullptr || (groupColouring && style.glowGroups))
        paintGlow (g, pattern, style, length, notes, inner, layout, noteHeight);
    paintNotes (g, pattern, style, groupColouring, length, notes, inner, layout, noteHeight);

    if (style.showRegions && style.regions != nullptr && ! style.regions->empty())
        paintRegionBoxes (g, notes, length, layout, *style.regions, style.focusGroup);
    if (style.showBarGrid)
        paintBarGrid (g, notes, length, style.beatsPerBar, style.borderColour);
    if (style.sections != nullptr && ! style.sections->empty())
        paintSectionLabels (g, notes, length, *style.sections);

    // With a lane, the selection and playhead run down through it, but they start at the left edge
    // of the notes and leave out the keyboard column.
    auto overlayArea = notes;
    if (! lane.isEmpty())
    {
        paintVelocityLane (g, lane, pattern, length, style.showKeyboard);
        overlayArea = juce::Rectangle<int>::leftTopRightBottom (notes.getX(), notes.getY(), lane.getRight(),
                                                                lane.getBottom());
    }
    overlays (overlayArea);
}
