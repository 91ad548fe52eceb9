/*
 * Lays out a column of square icon markers, tracks hover and press on them, runs their click and
 * drag actions, and paints them. The owner hands the markers in as a vector; layoutMarkers gives
 * them their bounds, and hit testing, tooltips and painting all read those same bounds. The mouse
 * handlers store hover and press in the markers themselves, with pressedIndex linking a press to
 * the drag that may follow. A timer advances one phase while playing or armed is set, and the play
 * painters turn that phase into a growing or pulsing ring. The glyph follows a marker's id and the
 * ring follows the flags, so the two are set by separate calls.
 */
#include "ui/widgets/thumbnails/ThumbnailGutter.h"

#include <cmath>

namespace
{
const juce::Colour orange (0xffff8c00);
const juce::Colour discFill (0xff141414);
const juce::Colour discOutline (0xff3a3a3a);
const juce::Colour dimGrey (0xff8a8a8a);
const juce::Colour brightText (0xffe8e8e8);

bool isPlayOrStop (const juce::String& id) { return id == "play" || id == "stop"; }

// The tip points right at half the height; left and top are the corner of a square of side size.
juce::Path rightTriangle (float left, float top, float size)
{
    juce::Path p;
    p.addTriangle (left, top, left, top + size, left + size, top + size * 0.5f);
    return p;
}

// The stroke is centred on the radius, so the ring covers radius - stroke / 2 to radius + stroke /
// 2.
void drawRing (juce::Graphics& g, juce::Point<float> centre, float radius, float stroke)
{
    g.drawEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre), stroke);
}

void paintSmallPlay (juce::Graphics& g, const ThumbnailGutter::Marker& m, bool playing, float phase)
{
    const auto area = m.bounds.toFloat();
    const float d = juce::jmin (26.0f, area.getWidth(), area.getHeight());
    const auto disc = juce::Rectangle<float> (d, d).withCentre (area.getCentre());
    if (playing)
    {
        // The ring grows by 6 px while it fades from 0.55 to nothing, so the jump back to phase 0
        // starts from an invisible ring. It is drawn before the disc, which covers its inner part.
        g.setColour (orange.withAlpha ((1.0f - phase) * 0.55f));
        drawRing (g, disc.getCentre(), d * 0.5f + 6.0f * phase, 1.5f);
    }
    g.setColour (discFill);
    g.fillEllipse (disc);
    g.setColour (m.hovered && m.enabled ? orange : discOutline);
    g.drawEllipse (disc.reduced (0.5f), 1.0f);

    g.setColour (m.enabled ? orange : dimGrey);
    const float s = 0.4f * d;
    if (m.id == "stop")
        g.fillRoundedRectangle (juce::Rectangle<float> (s, s).withCentre (disc.getCentre()), 2.0f);
    else
        g.fillPath (rightTriangle (disc.getX() + 0.3f * d + 1.5f, disc.getY() + 0.3f * d, s));
}

void paintGrip (juce::Graphics& g, const ThumbnailGutter::Marker& m)
{
    const auto c = m.bounds.toFloat().getCentre();
    // The first pass draws the six dots in grey; the second lays translucent orange over the same
    // dots, and only for a hovered, enabled marker.
    for (int pass = 0; pass < 2; ++pass)
    {
        if (pass == 0)
            g.setColour (m.enabled ? juce::Colour (0xffd3d3d3) : juce::Colour (0xff555555));
        else if (m.hovered && m.enabled)
            g.setColour (juce::Colour (0xffffa500).withAlpha (0.6f));
        else
            break;
        for (int col = 0; col < 2; ++col)
            for (int row = 0; row < 3; ++row)
                g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre ({ c.x + (col - 0.5f) * 6.0f, c.y + (row - 1) * 6.0f }));
    }
}

void paintDonor (juce::Graphics& g, const ThumbnailGutter::Marker& m)
{
    const auto inner = m.bounds.toFloat().reduced (4.0f);
    const bool on = m.enabled && m.active;
    if (on)
    {
        // The cast selects the 0..255 overload of withAlpha; 0x33 is 20 % opacity. A plain int
        // would be ambiguous with the float overload.
        g.setColour (orange.withAlpha ((juce::uint8) 0x33));
        g.fillRoundedRectangle (inner, 3.0f);
    }
    g.setColour (on ? orange : ! m.enabled ? juce::Colour (0x598a8a8a) : m.hovered ? brightText : dimGrey);
    const float full = 0.55f * inner.getHeight();
    const float heights[] = { 0.5f, 1.0f, 0.7f };
    const float spacing = 5.4f, barW = 3.0f;
    // The bars share this baseline and differ only in height. Bounds 28 px high give inner 20 and
    // full 11, so the bars are 5.5, 11 and 7.7 high.
    const float bottom = inner.getCentreY() + full * 0.5f;
    for (int i = 0; i < 3; ++i)
    {
        const float cx = inner.getCentreX() + (i - 1) * spacing;
        const float h = full * heights[i];
        g.fillRect (juce::Rectangle<float> (cx - barW * 0.5f, bottom - h, barW, h));
    }
}

void paintExpand (juce::Graphics& g, const ThumbnailGutter::Marker& m)
{
    const auto area = m.bounds.toFloat();
    const float side = juce::jmin (24.0f, area.getWidth(), area.getHeight());
    const auto box = juce::Rectangle<float> (side, side).withCentre (area.getCentre());
    if (m.enabled)
        g.setColour (orange.withAlpha (m.hovered ? 0.22f : 0.16f));
    else
        g.setColour (dimGrey.withAlpha ((juce::uint8) 36));
    g.fillRoundedRectangle (box, 3.0f);

    // A lens and its handle.
    g.setColour (! m.enabled ? dimGrey : m.hovered ? orange : brightText);
    // Trimming right and bottom moves the lens to the upper left and leaves room for the handle: a
    // 24 px box gives a lens 9.6 px wide, from 6 to 15.6.
    const auto lens = box.reduced (side * 0.25f).withTrimmedRight (side * 0.1f).withTrimmedBottom (side * 0.1f);
    g.drawEllipse (lens, 1.4f);
    // 0.7071 is the cosine of 45 degrees, so the handle starts on the lens outline at its lower
    // right.
    const float k = 0.7071f * lens.getWidth() * 0.5f;
    g.drawLine (lens.getCentreX() + k, lens.getCentreY() + k, box.getRight() - side * 0.22f, box.getBottom() - side * 0.22f, 1.6f);
}
} // namespace

ThumbnailGutter::ThumbnailGutter()
{
    // Play, detail and drag leave the keyboard focus where it was: a click
    // here that took it would hand it to the first text field around.
    setMouseClickGrabsKeyboardFocus (false);
}

ThumbnailGutter::~ThumbnailGutter() { stopTimer(); }

void ThumbnailGutter::setEntries (std::vector<Marker> newMarkers)
{
    markers = std::move (newMarkers);
    // Incoming markers may be copies that still carry old hover or press flags. Hover returns with
    // the next mouse move.
    for (auto& m : markers)
        m.hovered = m.pressed = false;
    // Without this, a drag already under way could use the old index on a new marker and run its
    // action.
    pressedIndex = -1;
    dragStarted = false;
    layoutMarkers();
    repaint();
}

void ThumbnailGutter::setPlaying (bool isPlaying)
{
    if (playing == isPlaying)
        return;
    playing = isPlaying;
    updateAnimationTimer();
    repaint();
}

void ThumbnailGutter::setArmed (bool isArmed)
{
    if (armed == isArmed)
        return;
    armed = isArmed;
    updateAnimationTimer();
    repaint();
}

// Only the id changes; the marker keeps its callbacks, tooltip and bounds, so onClick has to serve
// both states.
void ThumbnailGutter::setPlayStopMarker (bool isPlaying)
{
    for (auto& m : markers)
    {
        if (! isPlayOrStop (m.id))
            continue;
        const juce::String wanted = isPlaying ? "stop" : "play";
        if (m.id != wanted)
        {
            m.id = wanted;
            repaint();
        }
        return;
    }
}

void ThumbnailGutter::updateAnimationTimer()
{
    // Call this after changing a flag. A running timer is left alone, so going from armed to
    // playing keeps the phase instead of restarting the cycle.
    if ((playing || armed) && ! isTimerRunning())
        startTimer (animationPeriodMs);
    else if (! playing && ! armed && isTimerRunning())
    {
        stopTimer();
        phase = 0.0f;
    }
}

void ThumbnailGutter::timerCallback()
{
    phase += 1.0f / 33.0f;
    // Keeps phase in 0 up to but not including 1; the painters use 1 - phase as an opacity factor,
    // which must not go negative.
    if (phase >= 1.0f)
        phase -= 1.0f;
    repaint();
}

int ThumbnailGutter::markerIndexAt (juce::Point<int> point) const
{
    for (size_t i = 0; i < markers.size(); ++i)
        if (markers[i].bounds.contains (point))
            return (int) i;
    return -1;
}

void ThumbnailGutter::layoutMarkers()
{
    const int n = (int) markers.size();
    // Also keeps n from being zero in the division below.
    if (n == 0)
        return;
    const int W = juce::jmax (0, getWidth() - 4);
    const int H = juce::jmax (0, getHeight() - 8);
    const auto centredX = [W] (int side) { return (W - side) / 2 + 2; };

    bool anyProminent = false;
    for (const auto& m : markers)
        anyProminent = anyProminent || m.prominent;

    // One prominent marker switches the whole column to fixed sides of 40 and 28 px, which only
    // the width can reduce. Width 48 and height 200 with one large and two normal markers: sum is
    // 96, the gaps take 20, and y starts at (192 - 20 - 96) / 2 + 4 = 42.
    if (anyProminent)
    {
        int sum = 0;
        for (const auto& m : markers)
            sum += juce::jmin (W, m.prominent ? 40 : 28);
        int y = juce::jmax (8, juce::jmax (0, (H - 10 * (n - 1) - sum) / 2) + 4);
        for (auto& m : markers)
        {
            const int side = juce::jmin (W, m.prominent ? 40 : 28);
            m.bounds = { centredX (side), y, side, side };
            y += side + 10;
        }
        return;
    }

    // Equal squares limited by width or by the shared height, stacked from the top. Four markers
    // in a height of 60 get (52 - 12) / 4 = 10 px each. With no room the side is 0, and such empty
    // bounds are neither painted nor hit.
    const int s = juce::jmax (0, juce::jmin (W, (H - 4 * (n - 1)) / n));
    int y = 4;
    for (auto& m : markers)
    {
        const int remaining = getHeight() - 4 - y;
        const int top = remaining < s ? y + (remaining - s) / 2 : y;
        m.bounds = { centredX (s), top, s, s };
        y += s + 4;
    }
}

void ThumbnailGutter::resized() { layoutMarkers(); }

void ThumbnailGutter::mouseMove (const juce::MouseEvent& e)
{
    const int index = markerIndexAt (e.getPosition());
    bool changed = false;
    for (size_t i = 0; i < markers.size(); ++i)
    {
        // Disabled markers receive the hover flag too; the painters decide whether it shows.
        const bool h = (int) i == index;
        changed = changed || markers[i].hovered != h;
        markers[i].hovered = h;
    }
    if (changed)
        repaint();
}

void ThumbnailGutter::mouseExit (const juce::MouseEvent&)
{
    for (auto& m : markers)
        m.hovered = m.pressed = false;
    pressedIndex = -1;
    repaint();
}

void ThumbnailGutter::mouseDown (const juce::MouseEvent& e)
{
    // A disabled marker is recorded here as well, so mouseDrag has to test enabled again.
    pressedIndex = markerIndexAt (e.getPosition());
    dragStarted = false;
    if (pressedIndex < 0 || ! markers[(size_t) pressedIndex].enabled)
        return;
    auto& m = markers[(size_t) pressedIndex];
    m.pressed = true;
    repaint();
    // A marker that can be dragged waits for the drag and never clicks.
    if (! m.onDrag && m.onClick)
    {
        auto action = m.onClick;   // the action may replace the markers
        // Must stay last: if the action calls setEntries, m no longer refers to a live marker.
        action();
    }
}

void ThumbnailGutter::mouseDrag (const juce::MouseEvent& e)
{
    if (dragStarted || pressedIndex < 0 || pressedIndex >= (int) markers.size())
        return;
    auto& m = markers[(size_t) pressedIndex];
    if (! m.enabled || ! m.onDrag)
        return;
    // The distance is rounded first, so 5.4 px is still a press and 5.6 px starts the drag.
    if (juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition)) <= 5)
        return;
    // Set before the action runs, so further movement in the same press cannot fire it again.
    dragStarted = true;
    m.pressed = false;
    repaint();
    auto action = m.onDrag;
    action();
}

// Releasing runs no action; it only ends the press.
void ThumbnailGutter::mouseUp (const juce::MouseEvent&)
{
    bool any = false;
    for (auto& m : markers)
    {
        any = any || m.pressed;
        m.pressed = false;
    }
    if (any)
        repaint();
    pressedIndex = -1;
    dragStarted = false;
}

juce::String ThumbnailGutter::getTooltip() { return tooltipAt (getMouseXYRelative()); }

juce::String ThumbnailGutter::tooltipAt (juce::Point<int> point) const
{
    const int index = markerIndexAt (point);
    if (index < 0 || ! markers[(size_t) index].enabled)
        return {};
    return markers[(size_t) index].tooltip;
}

void ThumbnailGutter::paint (juce::Graphics& g)
{
    for (const auto& m : markers)
        if (! m.bounds.isEmpty())
            paintMarker (g, m);
}

void ThumbnailGutter::paintMarker (juce::Graphics& g, const Marker& m) const
{
    if (isPlayOrStop (m.id))
    {
        if (m.prominent)
            paintPlayDisc (g, m.bounds.toFloat(), m.id == "stop", m.enabled, m.hovered, m.pressed, playing, armed, phase);
        else
            paintSmallPlay (g, m, playing, phase);
    }
    else if (m.id == "drag" || m.id == "export")
        paintGrip (g, m);
    else if (m.id == "donor")
        paintDonor (g, m);
    else if (m.id == "expand")
        paintExpand (g, m);
}

void ThumbnailGutter::paintPlayDisc (juce::Graphics& g, juce::Rectangle<float> bounds, bool isStop, bool enabled, bool hovered,
                                     bool pressed, bool isPlaying, bool isArmed, float phase)
{
    const float D = juce::jmin (bounds.getWidth(), bounds.getHeight());
    if (D <= 0.0f)
        return;
    // A pressed disc shrinks to 96 % around the same centre, while u stays tied to the full size:
    // it is 1 at a diameter of 40 and scales shadows and rings.
    const float m = pressed ? 0.96f * D : D;
    const auto disc = juce::Rectangle<float> (m, m).withCentre (bounds.getCentre());
    const float u = D / 40.0f;
    const float r = m * 0.5f;
    const auto centre = disc.getCentre();

    if (enabled)
    {
        if (! pressed)
        {
            // Small discs would round to a radius of 0, but the shadow needs a positive one.
            const int radius = juce::jmax (1, juce::roundToInt ((hovered ? 7.0f : 6.0f) * u));
            const int offset = juce::jmax (1, juce::roundToInt ((hovered ? 3.0f : 2.0f) * u));
            juce::Path shape;
            shape.addEllipse (disc);
            juce::DropShadow (juce::Colours::black.withAlpha (hovered ? 0.55f : 0.5f), radius, { 0, offset }).drawForPath (g, shape);
        }
        const auto top = pressed ? juce::Colour (0xffe07800) : hovered ? juce::Colour (0xffffb54d) : juce::Colour (0xffffa733);
        const auto bottom = pressed ? juce::Colour (0xffcc6d00) : hovered ? juce::Colour (0xffff9614) : juce::Colour (0xfff08000);
        g.setGradientFill (juce::ColourGradient::vertical (top, disc.getY(), bottom, disc.getBottom()));
        g.fillEllipse (disc);

        juce::Path arc;
        // Angles run clockwise from the top in radians, so this highlight covers about 54 degrees
        // to either side of it.
        arc.addCentredArc (centre.x, centre.y, r - 1.0f, r - 1.0f, 0.0f, -0.95f, 0.95f, true);
        g.setColour (juce::Colours::white.withAlpha (pressed ? 0.18f : hovered ? 0.4f : 0.35f));
        g.strokePath (arc, juce::PathStrokeType (1.0f));

        if (pressed)
        {
            g.setColour (orange.withAlpha (0.25f));
            drawRing (g, centre, r + 1.5f * u, 3.0f * u);
        }
        else if (isArmed || isPlaying)
        {
            g.setColour (orange.withAlpha (0.3f));
            // The inner edge of this halo touches the disc, since the stroke is centred half its
            // width outside. Rings extend beyond the given bounds.
            drawRing (g, centre, r + 1.5f * u, 3.0f * u);
            if (isArmed)
            {
                g.setColour (orange.withAlpha ((1.0f - phase) * 0.55f));
                drawRing (g, centre, r + 2.0f * u + 10.0f * u * phase, 2.0f * u);
            }
            else
            {
                // Opacity swings from 0.6 at phase 0 down to 0.15 at 0.5 and back, so the wrap is
                // seamless. Armed takes precedence over playing.
                const float alpha = 0.375f + 0.225f * std::cos (juce::MathConstants<float>::twoPi * phase);
                g.setColour (orange.withAlpha (alpha));
                drawRing (g, centre, r + 6.0f * u, 2.0f * u);
            }
        }
    }
    else
    {
        g.setColour (discFill);
        g.fillEllipse (disc);
        g.setColour (discOutline);
        g.drawEllipse (disc.reduced (0.5f), 1.0f);
    }

    g.setColour (! enabled ? dimGrey : pressed ? juce::Colour (0xff141414) : juce::Colour (0xff1a1a1a));
    // While armed, the triangle is shown even for a stop marker.
    if (isStop && ! isArmed)
    {
        const float side = 0.36f * D;
        g.fillRoundedRectangle (juce::Rectangle<float> (side, side).withCentre (centre), juce::jmax (3.0f * u, 1.0f));
    }
    else
    {
        // Gives 0.4 D normally and 0.36 D when pressed: 16 and 14.4 for D = 40. The corner is
        // measured from the unshrunk square, so it stays put during a press.
        const float size = m - 0.6f * D;
        const auto outer = juce::Rectangle<float> (D, D).withCentre (bounds.getCentre());
        g.fillPath (rightTriangle (outer.getX() + 0.3f * D + 2.0f, outer.getY() + 0.3f * D, size));
    }
}
