/*
 * Paints the detail roll's buttons from vector paths and flat colours, without image files. The
 * owner sets flags and texts through setters that repaint, and paintButton() derives the whole
 * look from them plus the hover and press state. DetailButton has two painting routes: the snap
 * and zoom-group toggles fit cached paths into their area, while the other kinds draw text or an
 * icon computed from the button's size. The drag button and the label add only mouse handling, and
 * the key-shift chip paints itself.
 */
#include "ui/pianoroll/roll/DetailButtons.h"

#include "ui/widgets/painters/IconPaths.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <cmath>
#include <vector>

namespace DetailRoll
{
namespace
{
const juce::Colour orange (0xffff8c00);
const juce::Colour dark (0xff141414);
const juce::Colour border (0xff3a3a3a);
const juce::Colour lightText (0xffe8e8e8);
const juce::Colour dimText (0xff8a8a8a);

// The two toggle icons are designed on a 256-unit square.
const juce::Rectangle<float> iconDesignSquare (0.0f, 0.0f, 256.0f, 256.0f);

// Turns magnet coordinates into design-square coordinates. The factor s is sin 45° = cos 45°, so
// lengths survive the rotation: from centre (148, 108), axis 0 and across -80 give about (91.4,
// 51.4).
juce::Point<float> alongMagnet (juce::Point<float> centre, float axis, float across)
{
    // The magnet's axis runs from its open ends (lower left) to its bend
    // (upper right); "across" is perpendicular to it.
    const float s = 0.70710678f;
    return { centre.x + axis * s + across * s, centre.y - axis * s + across * s };
}

/** A horseshoe magnet, bend toward the upper right, poles toward the lower left:
    its outline and its pole caps. */
std::vector<juce::Path> makeMagnetPaths()
{
    const juce::Point<float> centre (148.0f, 108.0f);
    const float outer = 80.0f, inner = 32.0f, legs = 90.0f, cap = 26.0f;
    const float axisAngle = juce::MathConstants<float>::pi * 0.25f; // clockwise from 12 o'clock

    // One closed contour: around the outer bend, down one leg, back up its inner side, around the
    // inner bend and along the other leg. Each arc has to begin where the previous point ended,
    // otherwise a stray connecting line would be stroked.
    juce::Path outline;
    outline.startNewSubPath (alongMagnet (centre, 0.0f, -outer));
    outline.addCentredArc (centre.x, centre.y, outer, outer, 0.0f, axisAngle - juce::MathConstants<float>::halfPi,
                           axisAngle + juce::MathConstants<float>::halfPi);
    outline.lineTo (alongMagnet (centre, -legs, outer));
    outline.lineTo (alongMagnet (centre, -legs, inner));
    outline.lineTo (alongMagnet (centre, 0.0f, inner));
    // Swept backwards, from 135° to -45°, because the contour arrives on the side where the outer
    // arc ended.
    outline.addCentredArc (centre.x, centre.y, inner, inner, 0.0f, axisAngle + juce::MathConstants<float>::halfPi,
                           axisAngle - juce::MathConstants<float>::halfPi);
    outline.lineTo (alongMagnet (centre, -legs, -inner));
    outline.lineTo (alongMagnet (centre, -legs, -outer));
    outline.closeSubPath();

    juce::Path icon;
    juce::PathStrokeType (16.0f, juce::PathStrokeType::mitered).createStrokedPath (icon, outline);

    // The pole caps: the last stretch of each leg. They are a path of their
    // own, filled separately: overlapping the stroke's outline in one path
    // they would cancel out under the non-zero fill and show hollow.
    juce::Path caps;
    // Each cap covers the axis from -64 to -90 between the inner and outer radius, so it closes
    // flush with the leg's end.
    for (const float side : { -1.0f, 1.0f })
    {
        caps.startNewSubPath (alongMagnet (centre, -legs + cap, side * inner));
        caps.lineTo (alongMagnet (centre, -legs + cap, side * outer));
        caps.lineTo (alongMagnet (centre, -legs, side * outer));
        caps.lineTo (alongMagnet (centre, -legs, side * inner));
        caps.closeSubPath();
    }
    return { icon, caps };
}

/** A magnifier with a plus in its lens: ring, handle and plus. */
std::vector<juce::Path> makeMagnifierPaths()
{
    const juce::PathStrokeType stroke (16.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path ring;
    ring.addEllipse (112.0f - 80.0f, 112.0f - 80.0f, 160.0f, 160.0f);
    juce::Path ringOutline;
    stroke.createStrokedPath (ringOutline, ring);

    juce::Path handle;
    // The ring's outer edge has radius 80 + 8 = 88, half the stroke being outside. On the diagonal
    // that is 62.2 in x and y, so the handle starts at about (174.2, 174.2) and its round cap
    // overlaps the ring without a gap.
    const float d = 88.0f * 0.70710678f;
    handle.startNewSubPath (112.0f + d, 112.0f + d);
    handle.lineTo (224.0f, 224.0f);
    juce::Path handleOutline;
    stroke.createStrokedPath (handleOutline, handle);

    juce::Path plus;
    plus.startNewSubPath (80.0f, 112.0f);
    plus.lineTo (144.0f, 112.0f);
    plus.startNewSubPath (112.0f, 80.0f);
    plus.lineTo (112.0f, 144.0f);
    juce::Path plusOutline;
    stroke.createStrokedPath (plusOutline, plus);
    return { ringOutline, handleOutline, plusOutline };
}

/** The parts of a toggle's icon; each is filled on its own, so overlaps never cancel. */
const std::vector<juce::Path>& toggleIconPaths (int kind)
{
    // Built on the first call and kept for the rest of the run, so repaints only transform them
    // and the returned reference stays valid. A kind other than snapIcon yields the magnifier; the
    // caller passes just the two toggle kinds.
    static const auto magnet = makeMagnetPaths();
    static const auto magnifier = makeMagnifierPaths();
    return kind == snapIcon ? magnet : magnifier;
}

void drawCornerBrackets (juce::Graphics& g, juce::Rectangle<float> box)
{
    // Two facing arms take 90 % of the shorter side, which leaves a gap in the middle so the
    // corners read as brackets and not as a frame. The 2 px minimum keeps them visible in small
    // boxes, where they may meet.
    const float arm = juce::jmax (0.45f * juce::jmin (box.getWidth(), box.getHeight()), 2.0f);
    juce::Path p;
    const auto corner = [&] (juce::Point<float> c, float dx, float dy) {
        p.startNewSubPath (c.x + dx * arm, c.y);
        p.lineTo (c);
        p.lineTo (c.x, c.y + dy * arm);
    };
    corner (box.getTopLeft(), 1.0f, 1.0f);
    corner (box.getTopRight(), -1.0f, 1.0f);
    corner (box.getBottomLeft(), 1.0f, -1.0f);
    corner (box.getBottomRight(), -1.0f, -1.0f);
    g.strokePath (p, juce::PathStrokeType (1.4f));
}

// Draws in the colour already set on g. Text and the two toggle kinds are handled by paintButton()
// and do not get here.
void drawIcon (juce::Graphics& g, int kind, float w, float h)
{
    const juce::Rectangle<float> icon (0.3f * w, 0.28f * h, 0.4f * w, 0.44f * h);
    switch (kind)
    {
        case playIcon:
        {
            juce::Path p;
            p.addTriangle (icon.getTopLeft(), icon.getBottomLeft(), { icon.getRight(), icon.getCentreY() });
            g.fillPath (p);
            return;
        }
        case gripIcon:
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 3; ++j)
                {
                    // Offsets are fixed pixels, not shares of the size: columns at ±3.5 and rows
                    // at -6, 0 and +6 around the centre.
                    const float cx = w / 2.0f - 3.5f + 7.0f * (float) i;
                    const float cy = h / 2.0f - 6.0f + 6.0f * (float) j;
                    g.fillEllipse (cx - 1.6f, cy - 1.6f, 3.2f, 3.2f);
                }
            return;
        case loopFitIcon:
        {
            // Stroked on the rectangle's edges (drawRect would put the line
            // wholly inside them).
            juce::Path outline;
            // Pulled in by 2 px at top and bottom, so that the two bars below, which keep the full
            // icon height, stick out of the box.
            outline.addRectangle (icon.withTrimmedTop (2.0f).withTrimmedBottom (2.0f));
            g.strokePath (outline, juce::PathStrokeType (1.3f));
            for (const float f : { 0.25f, 0.75f })
                g.fillRect (juce::Rectangle<float> (icon.getX() + f * icon.getWidth() - 0.5f, icon.getY(), 1.0f,
                                                    icon.getHeight()));
            return;
        }
        case wholeFileIcon:
            // A wide, low box here and a narrow, tall one for fitPitchIcon: the shape tells the
            // time axis from the pitch axis.
            drawCornerBrackets (g, juce::Rectangle<float> (w - 6.0f, 0.62f * (h - 6.0f)).withCentre ({ w / 2.0f, h / 2.0f }));
            return;
        case fitPitchIcon:
            drawCornerBrackets (g, juce::Rectangle<float> (0.62f * (w - 6.0f), h - 6.0f).withCentre ({ w / 2.0f, h / 2.0f }));
            return;
        default: // the stop square, also for kinds this button does not know
            g.fillRect (icon);
            return;
    }
}
} // namespace

// The text also becomes the component's name. setText() later changes just what is drawn, not that
// name.
DetailButton::DetailButton (const juce::String& t) : juce::Button (t), text (t) {}

void DetailButton::setText (const juce::String& t)
{
    text = t;
    repaint();
}

void DetailButton::setIconKind (int k)
{
    iconKind = k;
    repaint();
}

void DetailButton::setHoverAccent (bool a)
{
    hoverAccent = a;
    repaint();
}

// A flag separate from juce::Button's toggle state: clicking does not change it, so the owner has
// to call this.
void DetailButton::setActive (bool a)
{
    active = a;
    repaint();
}

void DetailButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto whole = juce::Rectangle<float> (w, h);
    // Inset by half a pixel so that the 1 px line covers whole pixels instead of being blurred
    // across two or clipped at the edge.
    const auto outline = juce::Rectangle<float> (0.5f, 0.5f, w - 1.0f, h - 1.0f);

    if (iconKind == snapIcon || iconKind == zoomGroupIcon)
    {
        auto body = active ? dark.interpolatedWith (orange, 0.15f) : dark;
        if (highlighted || down)
            body = body.brighter (0.06f);
        g.setColour (body);
        g.fillRoundedRectangle (whole, 4.0f);
        g.setColour (active || highlighted ? orange : border);
        g.drawRoundedRectangle (outline, 4.0f, 1.0f);

        const auto area = juce::Rectangle<float> (4.0f, 2.0f, w - 8.0f, h - 4.0f);
        // A button up to 8 px wide or 4 px high leaves no area to scale the icon into. At 28 x 24
        // the area is 20 x 20, a scale of 20 / 256.
        if (area.isEmpty())
            return;
        const auto toArea = juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit (iconDesignSquare, area);
        g.setColour (active ? orange : dimText);
        for (const auto& part : toggleIconPaths (iconKind))
            g.fillPath (part, toArea);
        return;
    }

    // A disabled button never takes the orange hover look: it would read as
    // an action on offer.
    const bool orangeBody = hoverAccent && isEnabled() && (highlighted || down);
    juce::Colour body, edge;
    if (orangeBody)
    {
        // Pressing makes the accent body lighter than hovering does, since the smaller amount
        // darkens less.
        body = orange.darker (down ? 0.2f : 0.5f);
        edge = orange;
    }
    else
    {
        const auto base = active ? juce::Colour (0xffcd7000) : dark;
        body = down ? base.brighter (0.12f) : highlighted ? base.brighter (0.06f) : base;
        edge = border;
    }
    g.setColour (body);
    g.fillRoundedRectangle (whole, 4.0f);
    g.setColour (edge);
    g.drawRoundedRectangle (outline, 4.0f, 1.0f);

    g.setColour (isEnabled() ? lightText : dimText);
    if (iconKind == textIcon)
    {
        g.setFont (makeUiFont (14.0f, juce::Font::bold));
        g.drawText (text, getLocalBounds(), juce::Justification::centred, false);
        return;
    }
    drawIcon (g, iconKind, w, h);
}

DragButton::DragButton() : DetailButton ("Drag")
{
    setIconKind (gripIcon);
}

void DragButton::mouseDrag (const juce::MouseEvent& e)
{
    // The base class goes first so the button's own pressed and hover state stays up to date.
    DetailButton::mouseDrag (e);
    // A distance of 5.4 px rounds to 5 and does nothing, 5.6 px rounds to 6 and counts. Nothing
    // remembers that the drag has begun, so one long drag calls the handler repeatedly.
    const int distance = juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition));
    if (distance >= 6 && onDragStart)
        onDragStart();
}

KeyShiftButton::KeyShiftButton() : juce::Button ("Key Shift") {}

void KeyShiftButton::setState (bool on, const juce::String& t)
{
    isOn = on;
    label = t;
    repaint();
}

void KeyShiftButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // Both bodies are translucent, about 22 % opaque when on and 72 % when off, so what lies
    // behind the chip shows through.
    auto body = isOn ? orange.withAlpha ((juce::uint8) 0x38) : dark.withAlpha ((juce::uint8) 0xb8);
    if (down)
        body = body.brighter (0.12f);
    else if (highlighted)
        body = body.brighter (0.06f);
    g.setColour (body);
    g.fillRoundedRectangle (juce::Rectangle<float> (w, h), h / 2.0f);
    g.setColour (isOn ? orange : border);
    g.drawRoundedRectangle (juce::Rectangle<float> (0.5f, 0.5f, w - 1.0f, h - 1.0f), h / 2.0f, 1.0f);

    g.setColour (isOn ? orange : dimText);
    g.strokePath (makeCornerArrowIconPath ({ 5.0f, h / 2.0f - 6.0f, 12.0f, 12.0f }), juce::PathStrokeType (1.2f));

    g.setColour (isOn ? lightText : dimText);
    g.setFont (makeUiFont (11.0f, juce::Font::bold));
    // Starts right of the arrow, which ends at x = 17, and stops 5 px before the right edge.
    g.drawText (label, juce::Rectangle<int> (20, 0, getWidth() - 25, getHeight()), juce::Justification::centredLeft,
                false);
}

// A handler replaces the base behaviour entirely: while one is set, a double-click does not open
// the label's own editor.
void ValueLabel::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (onDoubleClick)
        onDoubleClick();
    else
        juce::Label::mouseDoubleClick (e);
}
} // namespace DetailRoll
