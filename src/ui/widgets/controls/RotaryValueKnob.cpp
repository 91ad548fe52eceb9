/*
 * Turns vertical mouse travel into an integer and draws the knob from that integer. Drags, double
 * clicks and owners all change it through setValue, which clamps, repaints and reports. The
 * painter takes its circle, value fraction and pointer angle from the same helpers that the public
 * getters use, so what is drawn matches what they return. A press stores the starting point that
 * later drag events measure from, and a release reports the end of a change.
 */
#include "ui/widgets/controls/RotaryValueKnob.h"

#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>
#include <cmath>

namespace
{
// Angles run clockwise from 12 o'clock. The track starts at 225 degrees (lower left) and ends 270
// degrees later at 135 (lower right), which leaves the opening at the bottom.
constexpr float startAngle = juce::MathConstants<float>::pi * 1.25f;
constexpr float sweep = juce::MathConstants<float>::pi * 1.5f;
constexpr float dragTravelPx = 150.0f;

juce::Path arc (float cx, float cy, float radius, float from, float to)
{
    juce::Path p;
    p.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
    return p;
}
} // namespace

RotaryValueKnob::~RotaryValueKnob()
{
    onValueChange = nullptr;
    onDragEnd = nullptr;
    valueToText = nullptr;
}

void RotaryValueKnob::setValue (int newValue)
{
    // The range is applied only here, so a new minValue or maxValue does not touch the stored
    // value until the next call.
    const int clamped = newValue < minValue ? minValue : std::min (newValue, maxValue);
    if (clamped == value)
        return;
    value = clamped;
    changedSinceRelease = true;
    repaint();
    // The callback comes last, so a handler that reads getValue sees the new number, and one that
    // sets the same number again stops at the early return.
    if (onValueChange)
        onValueChange (value);
}

float RotaryValueKnob::fraction() const
{
    // An empty or reversed range gives 0 instead of a division by zero. With 0 to 100, a value of
    // 25 gives 0.25 and a pointer angle of 225 + 67.5 = 292.5 degrees.
    return minValue < maxValue ? (float) (value - minValue) / (float) (maxValue - minValue) : 0.0f;
}

float RotaryValueKnob::getPointerAngle() const
{
    return startAngle + fraction() * sweep;
}

int RotaryValueKnob::labelBandHeight() const
{
    // Capped at the component's height so that the area left for the circle cannot go negative.
    return std::min (getHeight(), subtitle.isNotEmpty() ? 26 : 14);
}

RotaryValueKnob::Geometry RotaryValueKnob::getGeometry() const
{
    const int area = getHeight() - labelBandHeight();
    const int side = std::min (area, getWidth());
    Geometry geometry;
    // Leaves 9 px on each side of the circle. A 60 x 74 knob without a subtitle has a 60 px
    // square, so the diameter is 42 and the centre is at (30, 30).
    geometry.diameter = std::max (0.0f, (float) side - 18.0f);
    geometry.x0 = (float) ((getWidth() - side) / 2 + 9);
    geometry.y0 = (float) ((area - side) / 2 + 9);
    return geometry;
}

void RotaryValueKnob::mouseDown (const juce::MouseEvent& e)
{
    if (! interactive)
        return;
    // Each drag event is worked out from these two values, not from the previous event, so
    // rounding errors do not add up.
    dragStartValue = value;
    dragStartY = e.position.y;
}

void RotaryValueKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! interactive)
        return;
    // Screen y grows downwards, so moving up gives positive travel.
    const float travel = dragStartY - e.position.y;
    // With a range of 0 to 100, 30 px up adds 100 * 30 / 150 = 20. Results past either end are
    // clamped by setValue.
    setValue (dragStartValue + (int) std::lround ((float) (maxValue - minValue) * travel / dragTravelPx));
}

void RotaryValueKnob::mouseUp (const juce::MouseEvent&)
{
    if (! interactive || ! changedSinceRelease)
        return;
    changedSinceRelease = false;
    if (onDragEnd)
        onDragEnd();
}

void RotaryValueKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    if (interactive)
        setValue (defaultValue);
}

void RotaryValueKnob::paint (juce::Graphics& g)
{
    const auto geo = getGeometry();
    const float d = geo.diameter;
    const float r = d / 2.0f;
    const float cx = geo.centreX();
    const float cy = geo.centreY();
    const float f = fraction();
    const float angle = getPointerAngle();
    const juce::Rectangle<float> square (geo.x0, geo.y0, d, d);
    const juce::PathStrokeType arcStroke (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    if (interactive && f > 0.01f)
    {
        // The widest and faintest ring comes first, and the smaller ones build up over it. Opacity
        // follows the value: at half range the inner ring gets 255 * 0.095 * 0.5, about 12.
        const std::pair<float, float> glows[] { { 12.0f, 0.055f }, { 8.0f, 0.075f }, { 4.0f, 0.095f } };
        for (const auto& [grow, k] : glows)
        {
            g.setColour (accentColour.withAlpha ((juce::uint8) std::lround (255.0f * juce::jlimit (0.0f, 1.0f, k * f))));
            g.fillEllipse (square.expanded (grow));
        }
    }

    g.setColour (juce::Colour (interactive ? 0xff383838 : 0xff2a2a2a));
    g.strokePath (arc (cx, cy, r, startAngle, startAngle + sweep), arcStroke);

    // Near the minimum the arc is skipped, as its rounded caps would still leave a dot.
    if (f > 0.001f)
    {
        auto colour = accentColour;
        if (! interactive)
        {
            colour = colour.withSaturation (0.0f);
            colour = colour.withBrightness (colour.getBrightness() * 0.45f);
        }
        g.setColour (colour);
        g.strokePath (arc (cx, cy, r, startAngle, angle), arcStroke);
    }

    // The same radius as Geometry::bodyRadius, so change both together. The 7.5 px hold half of
    // the 5 px track and a 5 px gap. Very small knobs get no body.
    const float n = r - 7.5f;
    if (n > 2.0f)
    {
        g.setColour (juce::Colour (0x60000000));
        g.fillEllipse (cx - n + 0.5f, cy - n + 2.0f, n * 2.0f, n * 2.0f);

        const juce::Rectangle<float> body (cx - n, cy - n, n * 2.0f, n * 2.0f);
        if (interactive)
        {
            juce::ColourGradient gradient (juce::Colour (0xff54545c), cx - 0.28f * n, cy - 0.32f * n,
                                           juce::Colour (0xff19191c), cx + 0.85f * n, cy + 0.85f * n, true);
            gradient.addColour (0.4, juce::Colour (0xff3a3a40));
            gradient.addColour (0.78, juce::Colour (0xff202024));
            g.setGradientFill (gradient);
        }
        else
            g.setColour (juce::Colour (0xff242428));
        g.fillEllipse (body);

        g.setColour (juce::Colour (0xff141416).withAlpha ((juce::uint8) (interactive ? 0x40 : 0x70)));
        g.drawEllipse (body, 1.0f);

        if (interactive)
        {
            g.setColour (juce::Colour (0x1affffff));
            // A thin highlight along the left rim, from about 207 to 333 degrees.
            g.strokePath (arc (cx, cy, n - 1.0f, 3.6128316f, 5.811947f), juce::PathStrokeType (1.0f));
        }
    }

    const float inner = std::max (3.0f, n - 12.0f);
    const float outer = n - 1.5f;
    juce::Path pointer;
    // Sine for x and negated cosine for y, because the angle starts at 12 o'clock and runs
    // clockwise.
    pointer.startNewSubPath (cx + std::sin (angle) * inner, cy - std::cos (angle) * inner);
    pointer.lineTo (cx + std::sin (angle) * outer, cy - std::cos (angle) * outer);
    g.setColour (juce::Colour (interactive ? 0xffe8e8e8 : 0xff5a5a62));
    g.strokePath (pointer, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Sits in the arc's opening, from 3 px below the body, and is clipped to the circle's square
    // so it cannot run into the name.
    const auto valueArea = juce::Rectangle<int> (juce::roundToInt (cx - r), juce::roundToInt (cy + n + 3.0f),
                                                 juce::roundToInt (d), juce::roundToInt (r - n - 1.0f))
                               .getIntersection (square.getSmallestIntegerContainer());
    g.setColour (juce::Colour (interactive ? 0xffe8e8e8 : 0x8c8a8a8a));
    g.setFont (makeUiFont (11.0f, juce::Font::plain));
    g.drawText (valueToText ? valueToText (value) : juce::String (value), valueArea, juce::Justification::centred, false);

    const int band = labelBandHeight();
    const int area = getHeight() - band;
    // The name takes the first 14 px of the band and a subtitle gets the rest, 12 px when the full
    // 26 fit.
    const int nameHeight = std::min (band, 14);
    g.setColour (juce::Colour (0xff8a8a8a).withAlpha ((juce::uint8) (interactive ? 0xff : 0x80)));
    g.setFont (makeUiFont (10.0f, juce::Font::plain));
    g.drawText (name.toUpperCase(), juce::Rectangle<int> (0, area, getWidth(), nameHeight), juce::Justification::centred, true);

    if (subtitle.isNotEmpty())
    {
        g.setColour (juce::Colour (0xff8a8a8a).withAlpha ((juce::uint8) (interactive ? 0xb8 : 0x6b)));
        g.setFont (makeUiFont (9.0f, juce::Font::plain));
        g.drawText (subtitle, juce::Rectangle<int> (0, area + nameHeight, getWidth(), band - nameHeight),
                    juce::Justification::centred, true);
    }
}
