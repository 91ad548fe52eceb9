/*
 * Draws the keyboard column, pitch rows, beat grid and notes of a pattern, and turns mouse input
 * into callbacks, hover tooltips and panning. Setters store the view state and drop the cached
 * images it makes stale; paint rebuilds them on demand for the visible area. The static layer
 * holds keys and rows, and the picture is a copy of it with grid, notes and seam on top. Painting
 * and hover testing share noteFrame and geometryOf, so a tooltip matches the drawn rectangle.
 */
#include "ui/pianoroll/roll/RollCanvas.h"

#include "audition/AuditionLength.h"
#include "ui/pianoroll/roll/RollNoteFills.h"
#include "ui/pianoroll/roll/RollTextFormats.h"
#include "ui/widgets/painters/TimelinePainters.h"
#include "ui/widgets/thumbnails/PatternThumbnailStyle.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace DetailRoll
{
// Maps a beat to a column from 0 to width - 1: beat 10 in a view of 16 beats from 8, 800 px wide,
// gives 100. Beats outside the view land on the edge columns, so callers must drop those
// themselves. lengthBeats only has to be positive and does not affect the scale.
int beatToX (double beat, double lengthBeats, double start, double length, int width)
{
    if (width <= 0 || ! (lengthBeats > 0.0) || ! (length > 0.0))
        return 0;
    const double x = (beat - start) / length * width;
    // Limited before the cast because converting an out-of-range double to int is undefined;
    // infinities and NaN become 0.
    const int truncated = std::isfinite (x) ? (int) std::clamp (x, -1.0e9, 1.0e9) : 0;
    return std::clamp (truncated, 0, width - 1);
}

// The fallback keeps paintGrid from dividing by zero.
double beatsPerBarOf (const NotePattern& p)
{
    return p.beatsPerBar > 0.0 ? p.beatsPerBar : 4.0;
}

// The end of the content wins over the stored length; the fallback applies only when neither is
// positive.
double roundedPatternLength (const NotePattern& p, double fallback)
{
    if (p.contentEndBeats > 0.0)
        return roundUpToMultiple (p.contentEndBeats, p.beatsPerBar);
    if (p.lengthBeats > 0.0)
        return roundUpToMultiple (p.lengthBeats, p.beatsPerBar);
    return fallback;
}
} // namespace DetailRoll

namespace
{
bool rollIsBlackKey (int pitch)
{
    switch (pitch % 12)
    {
        case 1: case 3: case 6: case 8: case 10: return true;
        default: return false;
    }
}
} // namespace

using RollCanvas = DetailPianoRollOverlay::RollCanvas;

RollCanvas::RollCanvas() = default;

void RollCanvas::setPattern (const NotePattern& newPattern)
{
    pattern = newPattern;
    // Worked out once per pattern and read by geometryOf for each note. The empty test is needed
    // because all_of is true for an empty range.
    drumsAlone = ! pattern.notes.empty()
                 && std::all_of (pattern.notes.begin(), pattern.notes.end(), [] (const auto& n) { return n.channel == 10; });
    invalidatePicture();
    clearHover();
    repaint();
}

void RollCanvas::setLengthOverride (double beats)
{
    // Zero means no override, and negative values count as zero.
    beats = std::max (beats, 0.0);
    if (std::abs (beats - lengthOverrideBeats) < 1.0e-6)
        return;
    lengthOverrideBeats = beats;
    invalidatePicture();
    repaint();
}

// Hover is cleared even for an unchanged view; the image is dropped only when the range really
// changes.
void RollCanvas::setTimeView (double startBeats, double lengthBeats)
{
    if (startBeats != viewStartBeats || lengthBeats != viewLengthBeats)
        invalidatePicture();
    viewStartBeats = startBeats;
    viewLengthBeats = lengthBeats;
    clearHover();
    repaint();
}

void RollCanvas::setTransposeSemitones (int semitones)
{
    if (semitones != transposeSemitones)
        invalidatePicture();
    transposeSemitones = semitones;
    clearHover();
    repaint();
}

// The column is part of the static layer, so both images go. There is no repaint here;
// updateCanvasSize gets one through its later setTimeView call.
void RollCanvas::setKeyColumnWidth (int width)
{
    if (width == keyColumnWidth)
        return;
    keyColumnWidth = width;
    staticLayer = {};
    invalidatePicture();
}

void RollCanvas::setBackdropColour (juce::Colour colour)
{
    if (colour == backdrop)
        return;
    backdrop = colour;
    // An opaque component promises to cover its whole area, which holds because paint fills with
    // the backdrop in both of its paths.
    setOpaque (backdrop.isOpaque());
    staticLayer = {};
    invalidatePicture();
    repaint();
}

// Drops the upper image only, so a change of notes, time range or transpose reuses the painted
// keys and rows. Whatever alters the keys, rows or backdrop must also reset staticLayer.
void RollCanvas::invalidatePicture()
{
    picture = {};
}

void RollCanvas::resized()
{
    staticLayer = {};
    invalidatePicture();
}

void RollCanvas::lookAndFeelChanged()
{
    staticLayer = {};
    invalidatePicture();
}

// -1 stands for no hovered note, so the next mouseMove over a note sets its tooltip again.
void RollCanvas::clearHover()
{
    hoveredPitch = -1;
    setTooltip ({});
}

double RollCanvas::contentLengthBeats() const
{
    if (lengthOverrideBeats > 0.0)
        return lengthOverrideBeats;
    return DetailRoll::roundedPatternLength (pattern, 16.0);
}

juce::Rectangle<int> RollCanvas::timeArea() const
{
    return { keyColumnWidth, 0, std::max (getWidth() - keyColumnWidth, 0), getHeight() };
}

// Gathers what is the same for every note, once per paint or hover pass. A 12 px row gives a 10 px
// note with an inset of 1; a 30 px row gives the 16 px maximum with an inset of 7.
RollCanvas::NoteFrame RollCanvas::noteFrame() const
{
    NoteFrame frame;
    frame.area = timeArea();
    frame.lengthBeats = contentLengthBeats();
    frame.rowHeight = pitchRowHeight();
    frame.noteHeight = std::clamp (frame.rowHeight - 2.0, 3.0, 16.0);
    frame.inset = std::max ((frame.rowHeight - frame.noteHeight) / 2.0, 1.0);
    return frame;
}

RollCanvas::NoteGeometry RollCanvas::geometryOf (const NotePattern::Note& note, const NoteFrame& frame) const
{
    NoteGeometry geometry;
    const auto& area = frame.area;
    const double end = note.startBeat + note.lengthBeats;
    // Needed because beatToX pins outside beats to the edges: without it every note out of view
    // would show as a sliver at the left or right border.
    if (end < viewStartBeats || note.startBeat > viewStartBeats + viewLengthBeats)
        return geometry;

    // Drawn where the shift puts them in the sound: a song's channel-10 notes
    // stay, a file of drums alone moves.
    const int shift = note.channel == 10 && ! drumsAlone ? 0 : transposeSemitones;
    // Shifted pitches stop at 0 and 127, so notes pushed past the range share the outermost row.
    geometry.drawnPitch = std::clamp (note.noteNumber + shift, 0, 127);
    const double length = frame.lengthBeats;
    const int x1 = area.getX() + DetailRoll::beatToX (note.startBeat, length, viewStartBeats, viewLengthBeats, area.getWidth());
    const int x2 = area.getX() + DetailRoll::beatToX (end, length, viewStartBeats, viewLengthBeats, area.getWidth());
    // A note with no length, or one too short for the zoom, still gets one pixel.
    const int width = std::max (std::max (x2, x1 + 1) - x1, 1);
    // Pitch 0 is the bottom row. On a 1280 px canvas with 10 px rows, pitch 60 starts at 1280 - 61
    // * 10 = 670.
    const double rowTop = getHeight() - (geometry.drawnPitch + 1) * frame.rowHeight;
    const juce::Rectangle<float> bounds ((float) x1, (float) (rowTop + frame.inset), (float) width, (float) frame.noteHeight);
    geometry.bounds = bounds.getIntersection (area.toFloat());
    geometry.visible = ! geometry.bounds.isEmpty();
    return geometry;
}

void RollCanvas::paint (juce::Graphics& g)
{
    if (getWidth() < 1 || getHeight() < 1)
        return;

    // An image of the picture lands on the device pixel for pixel only
    // where a component pixel is a device pixel; elsewhere (a scaled
    // display) the canvas paints itself each time.
    if (! backdrop.isOpaque() || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        if (backdrop.isOpaque())
            g.fillAll (backdrop);
        paintPicture (g);
        return;
    }

    // Only the part showing in the viewport is cached, so the images stay the size of the window
    // and not of all 128 rows. Scrolling changes this area and rebuilds both.
    const auto area = visibleArea();
    if (area.isEmpty())
        return;
    if (! picture.isValid() || pictureArea != area)
    {
        // Moves canvas coordinates into the image. The Graphics takes it through setOrigin; the
        // direct pixel writes in paintNotes need it passed separately.
        const auto origin = -area.getPosition();
        if (! staticLayer.isValid() || staticArea != area)
        {
            // A software image keeps its pixels in memory, where paintNotes writes to them. No
            // alpha channel is needed since the opaque backdrop fills it.
            staticLayer = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());
            staticArea = area;
            juce::Graphics layer (staticLayer);
            layer.fillAll (backdrop);
            layer.setOrigin (origin);
            paintKeys (layer);
            paintRows (layer);
        }
        // A real copy is required: assigning a juce::Image shares its pixels, and the notes would
        // then be drawn into the static layer too.
        picture = staticLayer.createCopy();
        pictureArea = area;
        juce::Graphics layer (picture);
        layer.setOrigin (origin);
        paintGrid (layer);
        {
            // Direct writes and Graphics fills alternate on the same memory while the notes are
            // painted; the inner scope ends the pixel access before the seam is drawn.
            juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readWrite);
            paintNotes (layer, &pixels, origin);
        }
        paintSeam (layer);
    }
    g.drawImageAt (picture, area.getX(), area.getY());
}

juce::Rectangle<int> RollCanvas::visibleArea() const
{
    // The view area is in the viewed component's coordinates, so it is used only when the canvas
    // itself is that component and not a child of it.
    if (auto* viewport = findParentComponentOfClass<juce::Viewport>(); viewport != nullptr && viewport->getViewedComponent() == this)
        return viewport->getViewArea().getIntersection (getLocalBounds());
    return getLocalBounds();
}

// Same steps in the same order as the cached path in paint; a change to one belongs in the other,
// or scaled displays will look different.
void RollCanvas::paintPicture (juce::Graphics& g) const
{
    paintKeys (g);
    paintRows (g);
    paintGrid (g);
    paintNotes (g);
    paintSeam (g);
}

void RollCanvas::paintSeam (juce::Graphics& g) const
{
    g.setColour (juce::Colour (0xd92a2a2a));
    g.fillRect (keyColumnWidth, 0, 1, getHeight());
}

void RollCanvas::paintKeys (juce::Graphics& g) const
{
    const int k = std::min (keyColumnWidth, getWidth());
    const double r = pitchRowHeight();
    const float h = (float) getHeight();
    const auto clip = g.getClipBounds();

    g.setFont (juce::Font (11.0f, juce::Font::bold));
    for (int pitch = 0; pitch < 128; ++pitch)
    {
        if (rollIsBlackKey (pitch))
            continue;
        // The same formula as in geometryOf, which keeps keys and notes on one line.
        const float top = (float) (h - (pitch + 1) * r);
        const float bottom = (float) (h - pitch * r);
        if (bottom < (float) clip.getY() || top > (float) clip.getBottom())
            continue;
        g.setColour (juce::Colour (0xffd6d6d6));
        g.fillRect (0.0f, top, (float) k, bottom - top);
        g.setColour (juce::Colour (0xff9c9c9c));
        g.fillRect (0.0f, bottom - 1.0f, (float) k, 1.0f);
        // Only the C keys are named, and only where the row is at least 7 px high for the text.
        if (pitch % 12 == 0 && bottom - top >= 7.0f)
        {
            g.setColour (juce::Colour (0xff555555));
            const int textWidth = k >= 7 ? k - 6 : 0;
            g.drawText (DetailRoll::noteName (pitch), juce::Rectangle<float> (3.0f, top, (float) textWidth, bottom - top),
                        juce::Justification::centredRight, false);
        }
    }

    for (int pitch = 0; pitch < 128; ++pitch)
    {
        if (! rollIsBlackKey (pitch))
            continue;
        const float top = (float) (h - (pitch + 1) * r);
        if (top + (float) r < (float) clip.getY() || top > (float) clip.getBottom())
            continue;
        // Black keys cover 62 percent of the column, so 37.2 px of a 60 px one.
        const juce::Rectangle<float> key (0.0f, top, (float) (0.62 * k), (float) r);
        g.setColour (juce::Colour (0xff1b1b1b));
        g.fillRoundedRectangle (key, 2.0f);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xbf));
        g.drawRoundedRectangle (key.getX() + 0.5f, key.getY() + 0.5f, key.getWidth() - 1.0f, key.getHeight() - 1.0f, 2.0f, 1.0f);
    }

    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillRect (k - 1, 0, 1, getHeight());
}

void RollCanvas::paintRows (juce::Graphics& g) const
{
    const int k = keyColumnWidth;
    const int right = getWidth();
    if (right <= k)
        return;
    const double r = pitchRowHeight();
    const double h = getHeight();
    const auto dark = juce::Colours::black.withAlpha ((juce::uint8) 0x1c);
    const auto light = juce::Colours::white.withAlpha ((juce::uint8) 0x09);
    const auto cLine = juce::Colours::white.withAlpha ((juce::uint8) 0x40);
    for (int pitch = 0; pitch < 128; ++pitch)
    {
        const double top = h - (pitch + 1) * r;
        // Both tints are nearly transparent and let the backdrop through.
        g.setColour (rollIsBlackKey (pitch) ? dark : light);
        g.fillRect ((float) k, (float) top, (float) (right - k), (float) r);
        if (pitch % 12 == 0)
        {
            g.setColour (cLine);
            g.fillRect (k, juce::roundToInt (top), right - k, 1);
        }
    }
}

void RollCanvas::paintGrid (juce::Graphics& g) const
{
    const auto area = timeArea();
    const double length = contentLengthBeats();
    if (area.isEmpty() || ! (length > 0.0) || ! (viewLengthBeats > 0.0))
        return;

    const int w = area.getWidth();
    const double s = viewStartBeats;
    const double n = viewLengthBeats;
    // No line is drawn past the end of the content, even when the view reaches further.
    const double end = std::min (s + n, length);
    const double bpb = DetailRoll::beatsPerBarOf (pattern);

    // Beat lines need at least 7 px per beat: 800 px over 16 beats gives 50 and draws them, over
    // 128 beats 6.25 and leaves only bar lines.
    if (w / n >= 7.0)
    {
        g.setColour (juce::Colour (0x473a3a3a));
        for (double b = std::max (std::ceil (s), 0.0); b <= end + 1.0e-4; b += 1.0)
        {
            // Beats on a bar are left to the stronger loop below, as two translucent lines on one
            // column would add up.
            if (std::fmod (b, bpb) < 0.001)
                continue;
            g.fillRect (area.getX() + DetailRoll::beatToX (b, length, s, n, w), area.getY(), 1, area.getHeight());
        }
    }

    g.setColour (juce::Colour (0xbf3a3a3a));
    const int step = barLineStep (n, bpb, w, 28.0);
    const auto firstBar = (long long) std::max (std::ceil (s / bpb), 0.0);
    const auto lastBar = (long long) std::floor (end / bpb);
    // Starts at the first multiple of step at or after firstBar, so the same bars keep their lines
    // while panning: bar 5 with step 4 gives (5 + 3) / 4 * 4 = 8. The step must be at least 1.
    for (long long i = (firstBar + step - 1) / step * step; i <= lastBar; i += step)
        g.fillRect (area.getX() + DetailRoll::beatToX ((double) i * bpb, length, s, n, w), area.getY(), 1, area.getHeight());
}

// With picturePixels, small notes are written straight into the image; without it everything goes
// through g. Labels are collected along the way and drawn last, so no note covers them.
void RollCanvas::paintNotes (juce::Graphics& g, juce::Image::BitmapData* picturePixels, juce::Point<int> origin) const
{
    const auto area = timeArea();
    if (pattern.notes.empty() || area.isEmpty())
        return;

    const PatternThumbnailStyle style;
    const auto& palette = style.trackPalette;
    const auto baseColourOf = [&] (int track) {
        if (palette.empty())
            return style.noteColour;
        // Tracks wrap around the palette, and negative ones take the first colour: with 10
        // colours, track 12 uses index 2.
        return palette[(size_t) (std::max (track, 0) % (int) palette.size())];
    };

    // A note's colours follow from its palette colour and its velocity
    // alone: worked out once for each pair that occurs, not once a note.
    struct NoteColours
    {
        juce::Colour body, top, bottom;   // the colour; darkened by 0.22 and by 0.15
        bool known = false;
        // The body gradient's lookup table, which depends on its colours and
        // the table's size only.
        std::vector<juce::PixelARGB> bodyTable;
    };
    const auto paletteSize = std::max<size_t> (palette.size(), 1);
    // A flat table with 128 velocities per palette colour: colour 2 at velocity 100 is entry 2 *
    // 128 + 100 = 356. An empty palette still needs one block, hence the minimum above.
    std::vector<NoteColours> coloursByVelocity (paletteSize * 128);
    // Velocities past 0..127 give the colours of the nearest end.
    const auto coloursOf = [&] (const NotePattern::Note& note) -> NoteColours& {
        const auto compute = [&] {
            float v = std::clamp ((float) note.velocity / 127.0f, 0.0f, 1.0f);
            // Velocities 0 to 12 are drawn as if v were 0.35, a brightness of about 0.50; velocity
            // 127 reaches 0.73.
            if (v < 0.1f)
                v = 0.35f;
            const auto base = baseColourOf (note.track);
            const auto colour = juce::Colour::fromHSV (base.getHue(), std::clamp (base.getSaturation() + 0.05f * v, 0.0f, 1.0f),
                                                       std::clamp (0.38f + 0.35f * v, 0.0f, 1.0f), 1.0f);
            const auto darker = [&] (float amount) {
                // Divides each channel by 1 + amount, so 200 darkened by 0.22 becomes 163. Alpha
                // is left alone.
                const float f = 1.0f / (1.0f + amount);
                return juce::Colour ((juce::uint8) (colour.getRed() * f), (juce::uint8) (colour.getGreen() * f),
                                     (juce::uint8) (colour.getBlue() * f), colour.getAlpha());
            };
            return NoteColours { colour, darker (0.22f), darker (0.15f), true, {} };
        };
        const auto paletteIndex = palette.empty() ? (size_t) 0 : (size_t) (std::max (note.track, 0) % (int) palette.size());
        auto& entry = coloursByVelocity[paletteIndex * 128 + (size_t) std::clamp (note.velocity, 0, 127)];
        if (! entry.known)
            entry = compute();
        return entry;
    };

    std::set<int> tracks;
    // Counts the tracks of the whole pattern, not just the visible notes, so labels do not come
    // and go while panning.
    for (const auto& note : pattern.notes)
        tracks.insert (note.track);
    const auto frame = noteFrame();
    const double r = frame.rowHeight;
    const bool collectLabels = tracks.size() <= 2 && r >= 10.0;
    const float corner = (float) std::min (0.5 * r, 4.0);
    const auto clip = g.getClipBounds();

    struct Label { juce::Rectangle<float> bounds; int pitch; };
    std::vector<Label> labels;

    // One gradient, its ends and colours set again for each note: making a
    // new one a note costs more than the fill.
    juce::ColourGradient body (juce::Colours::black, 0.0f, 0.0f, juce::Colours::black, 0.0f, 1.0f, false);
    // The middle stop takes index 1 and moves the end colour to index 2; the setColour calls in
    // the loop rely on that order.
    body.addColour (0.5, juce::Colours::black);

    for (const auto& note : pattern.notes)
    {
        const auto geometry = geometryOf (note, frame);
        if (! geometry.visible)
            continue;
        const auto& rect = geometry.bounds;
        // The extra pixel covers the shadow, which reaches one pixel beyond the note to the right
        // and below.
        if (! rect.expanded (1.0f).getSmallestIntegerContainer().intersects (clip))
            continue;

        auto& colours = coloursOf (note);

        body.point1 = { 0.0f, rect.getY() };
        body.point2 = { 0.0f, rect.getBottom() };
        body.setColour (0, colours.top);
        body.setColour (1, colours.body);
        body.setColour (2, colours.bottom);
        // Cut to the time area so that the shadow of a note at the border does not spill out of
        // it.
        const auto shadow = rect.translated (1.0f, 1.0f).getIntersection (area.toFloat());
        // Up to 2 px in either direction, the body inside a one pixel outline would have no area
        // left, so such notes are filled without one.
        const bool outlined = rect.getWidth() > 2.0f && rect.getHeight() > 2.0f;

        if (rect.getWidth() <= 4.0f || rect.getHeight() <= 4.0f)
        {
            // A note this small has no visible corner: plain rectangles give
            // the same picture without building a path per note (a zoomed-out
            // roll draws thousands of them).
            const auto shadowColour = juce::Colours::black.withAlpha ((juce::uint8) 0x40);
            if (picturePixels != nullptr)
            {
                DetailRoll::fillRectInPicture (*picturePixels, origin, shadow, shadowColour);
                if (outlined)
                    DetailRoll::fillRectInPicture (*picturePixels, origin, rect, colours.bottom);
                const auto tableSize = DetailRoll::gradientLookupTableSize (origin, body);
                // Notes sharing this entry have the same three colours, so the size is all that
                // can make the table stale. A new entry starts with an empty table and is filled
                // here.
                if ((int) colours.bodyTable.size() != tableSize)
                    colours.bodyTable = DetailRoll::gradientLookupTable (body, tableSize);
                DetailRoll::fillRectInPicture (*picturePixels, origin, outlined ? rect.reduced (1.0f) : rect, body, colours.bodyTable);
            }
            else
            {
                // The same shadow, outline and body as the direct writes above, and the two need
                // to stay alike.
                g.setColour (shadowColour);
                g.fillRect (shadow);
                if (outlined)
                {
                    g.setColour (colours.bottom);
                    g.fillRect (rect);
                }
                g.setGradientFill (body);
                g.fillRect (outlined ? rect.reduced (1.0f) : rect);
            }
        }
        else
        {
            // The software renderer sizes a path's edge table by the clip, so
            // a clip around the note keeps each fill proportional to the note.
            juce::Graphics::ScopedSaveState noteClip (g);
            g.reduceClipRegion (rect.expanded (2.0f).getSmallestIntegerContainer());
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x40));
            g.fillRoundedRectangle (shadow, corner);
            if (outlined)
            {
                // The 1 px outline as a ring: the outline colour under a body
                // one pixel smaller; two fills cost far less than a stroke.
                g.setColour (colours.bottom);
                g.fillRoundedRectangle (rect, corner);
                g.setGradientFill (body);
                g.fillRoundedRectangle (rect.reduced (1.0f), std::max (corner - 1.0f, 1.0f));
            }
            else
            {
                g.setGradientFill (body);
                g.fillRoundedRectangle (rect, corner);
            }
        }

        if (collectLabels && rect.getWidth() >= 20.0f)
            labels.push_back ({ rect, geometry.drawnPitch });
    }

    if (labels.empty())
        return;

    // Widest notes first, so they win when the limits below run out; the stable sort keeps pattern
    // order among equals.
    std::stable_sort (labels.begin(), labels.end(),
                      [] (const Label& a, const Label& b) { return a.bounds.getWidth() > b.bounds.getWidth(); });
    // Spreads at most 60 labels over equal columns. An area 2000 px wide gets 10 buckets of (10 +
    // 59) / 10 = 6 labels, and 800 px gets the minimum of 8 buckets with 8 each.
    const int m = std::clamp (area.getWidth() / 200, 8, 14);
    const int perBucket = std::max ((m + 59) / m, 1);
    std::vector<int> bucketCounts ((size_t) m, 0);
    std::map<int, int> lastLabelX;
    int drawn = 0;
    g.setFont (juce::Font (13.0f));
    for (const auto& label : labels)
    {
        if (drawn >= 60)
            break;
        const auto rect = label.bounds.toNearestInt();
        // The left edge of the note alone decides its bucket, however far the note extends.
        const int bucket = std::clamp ((rect.getX() - area.getX()) * m / std::max (area.getWidth(), 1), 0, m - 1);
        if (bucketCounts[(size_t) bucket] >= perBucket)
            continue;
        // Compares with the label drawn last for this pitch, so quickly repeated notes do not show
        // a row of identical names.
        if (const auto it = lastLabelX.find (label.pitch); it != lastLabelX.end() && std::abs (it->second - rect.getX()) < 26)
            continue;

        juce::Graphics::ScopedSaveState save (g);
        const int h = std::max (rect.getHeight(), 3);
        // Cuts a name that is too long at the note's edge.
        g.reduceClipRegion (rect.getX(), rect.getY(), std::max (rect.getWidth(), 3), h);
        const int textWidth = rect.getWidth() < 7 ? 0 : rect.getWidth() - 6;
        const auto name = DetailRoll::noteName (label.pitch);
        // A dark copy one pixel lower goes under the light text to keep it readable on any note
        // colour.
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
        g.drawText (name, rect.getX() + 3, rect.getY() + 1, textWidth, h, juce::Justification::centredLeft, false);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xeb));
        g.drawText (name, rect.getX() + 3, rect.getY(), textWidth, h, juce::Justification::centredLeft, false);
        lastLabelX[label.pitch] = rect.getX();
        ++bucketCounts[(size_t) bucket];
        ++drawn;
    }
}

void RollCanvas::mouseDown (const juce::MouseEvent& e)
{
    // The middle button pans only if a handler is set; otherwise the press is treated like any
    // other.
    if (e.mods.isMiddleButtonDown() && onPanStart)
    {
        isPanning = true;
        // Screen coordinates, because panning scrolls the canvas under the pointer and positions
        // relative to it would shift with each step.
        panAnchor = e.getScreenPosition();
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        onPanStart();
        return;
    }
    // Presses on the keys are not reported, but mouseDrag and mouseUp have no such test, so their
    // handlers can be called without a preceding onMouseDown.
    if (e.x >= keyColumnWidth && onMouseDown)
        onMouseDown (e.x, e.mods);
}

void RollCanvas::mouseDrag (const juce::MouseEvent& e)
{
    if (isPanning)
    {
        // Passes the whole distance from the anchor, the form panBy expects.
        if (onPanDrag)
            onPanDrag (e.getScreenPosition() - panAnchor);
        return;
    }
    if (onMouseDrag)
        onMouseDrag (e.x, e.mods);
}

void RollCanvas::mouseUp (const juce::MouseEvent& e)
{
    // The release that ends a pan is kept from onMouseUp, since its press was never reported
    // either.
    if (isPanning)
    {
        isPanning = false;
        setMouseCursor (juce::MouseCursor::NormalCursor);
        return;
    }
    if (onMouseUp)
        onMouseUp (e);
}

void RollCanvas::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (onDoubleClick)
        onDoubleClick (e);
}

void RollCanvas::mouseMove (const juce::MouseEvent& e)
{
    // The column test comes first, so no resize cursor appears over the keys.
    const bool overEdge = e.x >= keyColumnWidth && onHoverTest && onHoverTest (e.x);
    setMouseCursor (overEdge ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);

    int pitch = -1;
    if (timeArea().contains (e.getPosition()))
    {
        const auto point = e.position;
        const auto frame = noteFrame();
        // Runs through all notes without stopping: later ones are painted on top, so the last hit
        // is the one seen under the pointer.
        for (const auto& note : pattern.notes)
        {
            const auto geometry = geometryOf (note, frame);
            if (geometry.visible && geometry.bounds.contains (point))
                pitch = geometry.drawnPitch;
        }
    }
    // The tooltip is touched only when the pitch changes, not on every move.
    if (pitch != hoveredPitch)
    {
        hoveredPitch = pitch;
        setTooltip (pitch >= 0 ? DetailRoll::noteName (pitch) : juce::String());
    }
}

void RollCanvas::mouseExit (const juce::MouseEvent&)
{
    clearHover();
}

void RollCanvas::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The handler goes first; when it returns false, the base class passes the wheel on to the
    // parent component.
    if (onWheel && onWheel (e, wheel))
        return;
    juce::Component::mouseWheelMove (e, wheel);
}

// Scrolling moves the canvas under a resting pointer, so the remembered pitch may no longer be the
// one beneath it.
void RollCanvas::moved()
{
    clearHover();
}
