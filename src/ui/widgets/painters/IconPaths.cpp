/*
 * Builds the shared icons as paths from fractions of the target rectangle. Most points go through
 * at(), or through the same sum written out, so those shapes stretch with a rectangle that is not
 * square, while the link's rings and the gear take one size for both axes and stay round. The
 * functions return geometry only: the caller chooses colour, stroke width and whether to stroke or
 * fill.
 */
#include "ui/widgets/painters/IconPaths.h"

#include <algorithm>

namespace
{
// Maps (0, 0) to the top left and (1, 1) to the bottom right, each axis scaled on its own.
juce::Point<float> at (juce::Rectangle<float> r, float fx, float fy)
{
    return { r.getX() + fx * r.getWidth(), r.getY() + fy * r.getHeight() };
}
} // namespace

juce::Path makeSwapArrowsIconPath (juce::Rectangle<float> r)
{
    juce::Path p;
    p.startNewSubPath (at (r, 0.125f, 0.16666667f * 2.0f));
    p.lineTo (at (r, 0.29166666f, 0.16666667f));
    p.lineTo (at (r, 0.45833334f, 0.16666667f * 2.0f));
    // The shaft is a subpath of its own, starting again at the tip, so that it is not joined to
    // the end of the head.
    p.startNewSubPath (at (r, 0.29166666f, 0.16666667f));
    p.lineTo (at (r, 0.29166666f, 0.16666667f * 4.0f));
    // The second arrow is the first turned by half a circle: x and y become 1 - x and 1 - y, so
    // 0.125, 1/3 becomes 0.875, 2/3. Change both together to keep the symmetry.
    p.startNewSubPath (at (r, 0.875f, 0.16666667f * 4.0f));
    p.lineTo (at (r, 0.7083333f, 0.8333333f));
    p.lineTo (at (r, 0.5416667f, 0.16666667f * 4.0f));
    p.startNewSubPath (at (r, 0.7083333f, 0.8333333f));
    p.lineTo (at (r, 0.7083333f, 0.16666667f * 2.0f));
    return p;
}

juce::Path makeLinkIconPath (juce::Rectangle<float> r)
{
    juce::Path p;
    const float d = 0.20833333f * r.getWidth();
    const auto first = at (r, 0.25f, 0.25f);
    const auto second = at (r, 0.75f, 0.75f);
    p.addEllipse (first.x - d / 2.0f, first.y - d / 2.0f, d, d);
    p.addEllipse (second.x - d / 2.0f, second.y - d / 2.0f, d, d);
    // In a square area the stroke starts on the lower edge of the first ring (0.25 + 0.104) and
    // ends on the left edge of the second (0.75 - 0.104), so no line shows inside the rings.
    p.startNewSubPath (at (r, 0.25f, 0.35416666f));
    p.lineTo (at (r, 0.25f, 0.5f));
    p.quadraticTo (at (r, 0.25f, 0.75f), at (r, 0.5f, 0.75f));
    p.lineTo (at (r, 0.6458333f, 0.75f));
    return p;
}

juce::Path makeBoltIconPath (juce::Rectangle<float> r)
{
    // The bolt's corners are fractions of this inner box, centred in the area. Negative sizes are
    // held at zero.
    const juce::Rectangle<float> box (r.getX() + 0.3f * r.getWidth(), r.getY() + 0.18f * r.getHeight(),
                                      std::max (0.0f, 0.4f * r.getWidth()), std::max (0.0f, 0.64f * r.getHeight()));
    const std::pair<float, float> corners[] { { 0.58f, 0.0f }, { 0.18f, 0.56f }, { 0.46f, 0.56f }, { 0.32f, 1.0f },
                                              { 0.86f, 0.42f }, { 0.54f, 0.42f }, { 0.66f, 0.0f } };
    juce::Path p;
    p.startNewSubPath (at (box, corners[0].first, corners[0].second));
    for (size_t i = 1; i < std::size (corners); ++i)
        p.lineTo (at (box, corners[i].first, corners[i].second));
    // Draws the short top edge from the last corner back to the first, which the loop leaves out.
    p.closeSubPath();
    return p;
}

juce::Path makeCornerArrowIconPath (juce::Rectangle<float> r)
{
    juce::Path p;
    // The shaft rises from the bottom left and bends into the arrow's line.
    p.startNewSubPath (at (r, 0.125f, 0.8333333f));
    p.lineTo (at (r, 0.125f, 0.5416667f));
    // The control point is the corner where shaft and line would meet, so the bend leaves and
    // arrives without a kink.
    p.quadraticTo (at (r, 0.125f, 0.375f), at (r, 0.2916667f, 0.375f));
    p.lineTo (at (r, 0.875f, 0.375f));
    // The head points right.
    p.startNewSubPath (at (r, 0.6666667f, 0.16666667f));
    p.lineTo (at (r, 0.875f, 0.375f));
    p.lineTo (at (r, 0.6666667f, 0.5833333f));
    return p;
}

juce::Path makeGrooveWaveIconPath (juce::Rectangle<float> area)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    juce::Path p;
    p.startNewSubPath (x + w / 12.0f, y + h / 2.0f);
    // Both control points lie at h / 12, but the curve only reaches 0.1875 h: a quarter of 1/2
    // plus three quarters of 1/12.
    p.cubicTo (x + w / 4.0f, y + h / 12.0f, x + w / 3.0f, y + h / 12.0f, x + w / 2.0f, y + h / 2.0f);
    // Mirrors the first half through the centre. Its first control point continues the line of the
    // previous one, which keeps the middle smooth.
    p.cubicTo (x + 2.0f * w / 3.0f, y + 11.0f * h / 12.0f, x + 3.0f * w / 4.0f, y + 11.0f * h / 12.0f, x + 11.0f * w / 12.0f, y + h / 2.0f);
    return p;
}

juce::Path makeDrumMapIconPath (juce::Rectangle<float> area)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    juce::Path p;
    p.startNewSubPath (x + 0.2083f * w, y + 0.0833f * h);
    p.lineTo (x + 0.4167f * w, y + 0.375f * h);
    p.startNewSubPath (x + 0.7917f * w, y + 0.0833f * h);
    p.lineTo (x + 0.5833f * w, y + 0.375f * h);
    // The ellipse is centred at 0.375 of the height, where the side walls start at its outermost
    // points; moving one means moving the other.
    p.addEllipse (x + 0.1875f * w, y + 0.2583f * h, 0.625f * w, 0.2333f * h);
    p.startNewSubPath (x + 0.1875f * w, y + 0.375f * h);
    p.lineTo (x + 0.1875f * w, y + 0.625f * h);
    // The curve passes half-way to its control point, so the lowest point of the drum is at about
    // 0.698 of the height.
    p.quadraticTo (x + 0.5f * w, y + 0.7708f * h, x + 0.8125f * w, y + 0.625f * h);
    p.lineTo (x + 0.8125f * w, y + 0.375f * h);
    return p;
}

juce::Path makeGearIconPath (juce::Rectangle<float> r)
{
    const auto centre = r.getCentre();
    const float outer = 0.5f * std::min (r.getWidth(), r.getHeight());
    const float root = 0.72f * outer;
    constexpr int teeth = 8;
    juce::Path p;
    // Each tooth: a flat top on the outer radius between two root points.
    for (int i = 0; i < teeth; ++i)
    {
        const float base = juce::MathConstants<float>::twoPi * (float) i / (float) teeth;
        const float step = juce::MathConstants<float>::twoPi / (float) teeth;
        // Angles run clockwise from the top, so the first tooth points up. Of the 45 degrees per
        // tooth, the foot takes 60 percent (27), the flat top 34 percent (15.3), and the remaining
        // 18 are the gap.
        const float angles[] { base - 0.30f * step, base - 0.17f * step, base + 0.17f * step, base + 0.30f * step };
        const float radii[] { root, outer, outer, root };
        for (int k = 0; k < 4; ++k)
        {
            const auto pt = centre.getPointOnCircumference (radii[k], angles[k]);
            // Only the very first point opens the outline. Every later one is joined by a line,
            // which also bridges the gaps between the teeth.
            if (i == 0 && k == 0)
                p.startNewSubPath (pt);
            else
                p.lineTo (pt);
        }
    }
    p.closeSubPath();
    p.addEllipse (juce::Rectangle<float> (0.64f * outer, 0.64f * outer).withCentre (centre));
    // With even-odd filling the inner circle is a hole whichever way it runs; non-zero winding
    // would make that depend on its direction.
    p.setUsingNonZeroWinding (false);
    return p;
}
