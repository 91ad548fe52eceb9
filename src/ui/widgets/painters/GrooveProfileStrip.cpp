/*
 * Draws a groove template as a row of bars, one column per step. The setters store the template
 * and the two amounts and ask for a repaint; paint() then calls layOutBars(), which does all the
 * timing and velocity arithmetic, and only adds background, grid marks and rounded shapes. Nothing
 * is cached between paints, so the bars follow the component's current size.
 */
#include "ui/widgets/painters/GrooveProfileStrip.h"

#include <algorithm>

namespace
{
// Templates are written at 480 ticks per quarter note.
constexpr int templateTicksPerQuarter = 480;
// A fraction of one step, compared after the timing amount is applied: an offset of 0.05 step is
// coloured at 100 percent but grey at 50.
constexpr double onGridLimit = 0.04;
} // namespace

GrooveProfileStrip::~GrooveProfileStrip() = default;

void GrooveProfileStrip::setProfile (const GrooveTemplate& groove)
{
    if (groove.isValid())
    {
        profile = groove;
        // The layout takes its step length from gridBase, not from the stored template, so both
        // must change together.
        gridBase = groove.base;
    }
    else
    {
        profile.reset();
    }
    repaint();
}

void GrooveProfileStrip::clearProfile()
{
    profile.reset();
    repaint();
}

void GrooveProfileStrip::setTimingAmount (int percent)
{
    const int value = juce::jlimit (0, 130, percent);
    // Compared after clamping, so repeated values beyond the limit cause no repaint.
    if (value == timingAmount)
        return;
    timingAmount = value;
    repaint();
}

void GrooveProfileStrip::setVelocityAmount (int percent)
{
    const int value = juce::jlimit (0, 100, percent);
    if (value == velocityAmount)
        return;
    velocityAmount = value;
    repaint();
}

std::vector<GrooveProfileStrip::Bar> GrooveProfileStrip::layOutBars() const
{
    std::vector<Bar> bars;
    if (! profile.has_value())
        return bars;
    // The smaller of the two lengths keeps the index inside steps even when lengthSteps claims
    // more.
    const int n = std::min ((int) profile->steps.size(), profile->lengthSteps);
    if (n < 1)
        return bars;

    const float s = (float) getWidth() / (float) n;
    // Bars fill 42 percent of a column but never get thinner than 2 pixels: a column of 3 would
    // give 1.26, so 2 is used.
    const float bw = std::max (2.0f, 0.42f * s);
    const float area = (float) (getHeight() - 6);
    const float baseline = (float) (getHeight() - 4);
    const double stepTicks = grooveGridStepLength (gridBase, templateTicksPerQuarter);
    const double ft = timingAmount / 100.0;
    const double fv = velocityAmount / 100.0;

    for (int i = 0; i < n; ++i)
    {
        const auto& step = profile->steps[(size_t) i];
        // The shift as a fraction of a step, positive to the right. With a step of 120 ticks, an
        // offset of 12 at 100 percent gives 0.1. A step length of zero would divide by zero, so it
        // counts as no shift.
        const double v = stepTicks != 0.0 ? ft * step.offset / stepTicks : 0.0;
        // Maps velocity factors 0.4 to 1.5 onto 0 to 1 and clamps the rest. A factor of 1, or any
        // factor at amount 0, gives 0.6 / 1.1 = 0.545 and a bar 0.627 of the area high; the lowest
        // bar still keeps 0.18.
        const double level = juce::jlimit (0.0, 1.0, ((step.velocity - 1.0) * fv + 1.0 - 0.4) / 1.1);
        const float bh = (float) (0.18 + 0.82 * level) * area;

        Bar bar;
        bar.colour = juce::Colour (v > onGridLimit ? 0xffff8a2a : v < -onGridLimit ? 0xff37b6e6 : 0xff8a8a92)
                         .withAlpha ((juce::uint8) 0xe6);
        bar.left = ((float) i + 0.5f) * s + (float) v * s * 0.9f - bw / 2.0f;
        bar.right = bar.left + bw;
        bar.top = baseline - bh;
        bar.bottom = baseline;
        bars.push_back (bar);
    }
    return bars;
}

void GrooveProfileStrip::paint (juce::Graphics& g)
{
    const auto bars = layOutBars();
    if (bars.empty())
        return;

    // Taken from the bars so that the grid uses the same column width as the layout.
    const int n = (int) bars.size();
    const float width = (float) getWidth();
    const float s = width / (float) n;
    const float baseline = (float) (getHeight() - 4);

    g.setColour (juce::Colour (0xff141416));
    g.fillRoundedRectangle (0.0f, 0.0f, width, (float) getHeight(), 4.0f);

    g.setColour (juce::Colour (0xff44444c));
    for (int i = 1; i < n; ++i)
        g.drawLine ((float) i * s, 2.0f, (float) i * s, baseline - 3.0f, 0.8f);
    // Short ticks mark the column centres, where an unshifted bar stands.
    for (int i = 0; i < n; ++i)
        g.fillRect (((float) i + 0.5f) * s - 0.5f, baseline - 3.0f, 1.0f, 3.0f);

    for (const auto& bar : bars)
    {
        const float bw = bar.right - bar.left;
        const float rx = std::min (bw / 2.0f, 2.0f);
        // Each radius is at most half the bar's size, so opposite corners cannot cross on small
        // bars. Only the top corners are rounded; the foot stays flat on the baseline.
        const float ry = std::min ((bar.bottom - bar.top) / 2.0f, 2.0f);
        juce::Path shape;
        shape.startNewSubPath (bar.left, bar.top + ry);
        shape.cubicTo (bar.left, bar.top + 0.45f * ry, bar.left + 0.45f * rx, bar.top, bar.left + rx, bar.top);
        shape.lineTo (bar.right - rx, bar.top);
        shape.cubicTo (bar.right - 0.45f * rx, bar.top, bar.right, bar.top + 0.45f * ry, bar.right, bar.top + ry);
        shape.lineTo (bar.right, bar.bottom);
        shape.lineTo (bar.left, bar.bottom);
        shape.closeSubPath();
        g.setColour (bar.colour);
        g.fillPath (shape);
    }
}
