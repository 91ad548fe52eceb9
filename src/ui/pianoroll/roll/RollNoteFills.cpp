#include "ui/pianoroll/roll/RollNoteFills.h"

#include <algorithm>
#include <cmath>

// The steps below follow JUCE's software renderer (RenderingHelpers and
// EdgeTable) for a rectangle filled in an untransformed context: the coverage
// of its edges, which pixels get which of the renderer's blend calls, and how
// a linear gradient picks a row's colour. Any change there shows in the
// tests, which compare these fills with the renderer's, pixel for pixel.

namespace
{
forcedinline juce::PixelRGB* pixelAt (juce::Image::BitmapData& picture, int x, int y) noexcept
{
    return reinterpret_cast<juce::PixelRGB*> (picture.getPixelPointer (x, y));
}

// A pixel of a gradient fill: the renderer's full blend at full coverage,
// its blend with the coverage otherwise.
forcedinline void blendGradientPixel (juce::PixelRGB* pixel, juce::PixelARGB colour, int alpha) noexcept
{
    if (alpha >= 255)
        pixel->blend (colour);
    else
        pixel->blend (colour, (juce::uint32) alpha);
}

// A solid colour, as the renderer's filler for a colour that does not replace
// the pixels: single pixels blend with their coverage, runs multiply the
// colour by it first (and set the pixels when the result is opaque).
struct SolidFiller
{
    juce::Image::BitmapData& picture;
    juce::PixelARGB colour;

    void pixel (int x, int y, int alpha) const noexcept { pixelAt (picture, x, y)->blend (colour, (juce::uint32) alpha); }

    void rectangle (int x, int y, int width, int height, int alpha) const noexcept
    {
        auto p = colour;
        p.multiplyAlpha (alpha);
        for (int row = y; row < y + height; ++row)
        {
            auto* dest = pixelAt (picture, x, row);
            for (int i = 0; i < width; ++i, ++dest)
            {
                if (p.getAlpha() >= 0xff)
                    dest->set (p);
                else
                    dest->blend (p);
            }
        }
    }

    void line (int x, int y, int width, int alpha) const noexcept { rectangle (x, y, width, 1, alpha); }
};

// The renderer's split of one side of a rectangle that is not on whole
// pixels, from start to end in 1/256 of a pixel: the solid run [inner,
// innerEnd), the whole extent [total, totalEnd) with the partly covered
// pixels, and their coverage.
struct AxisCoverage
{
    AxisCoverage (int start, int end)
    {
        if ((start >> 8) == (end >> 8))
        {
            firstAlpha = end - start;
            lastAlpha = 0;
            total = start >> 8;
            totalEnd = innerEnd = inner = total + 1;
            return;
        }
        if ((start & 255) == 0)
        {
            firstAlpha = 0;
            inner = total = start >> 8;
        }
        else
        {
            firstAlpha = 255 - (start & 255);
            total = start >> 8;
            inner = total + 1;
        }
        lastAlpha = end & 255;
        innerEnd = end >> 8;
        totalEnd = innerEnd + (lastAlpha != 0 ? 1 : 0);
    }

    int inner = 0, innerEnd = 0, total = 0, totalEnd = 0, firstAlpha = 0, lastAlpha = 0;
};

// The same for both sides of a rectangle.
struct EdgeCoverage
{
    explicit EdgeCoverage (juce::Rectangle<float> area)
        : EdgeCoverage (AxisCoverage (juce::roundToInt (256.0f * area.getX()), juce::roundToInt (256.0f * area.getRight())),
                        AxisCoverage (juce::roundToInt (256.0f * area.getY()), juce::roundToInt (256.0f * area.getBottom())))
    {
    }

    EdgeCoverage (AxisCoverage x, AxisCoverage y)
        : left (x.inner), top (y.inner), right (x.innerEnd), bottom (y.innerEnd),
          totalTop (y.total), totalLeft (x.total), totalBottom (y.totalEnd), totalRight (x.totalEnd),
          topAlpha (y.firstAlpha), leftAlpha (x.firstAlpha), bottomAlpha (y.lastAlpha), rightAlpha (x.lastAlpha)
    {
    }

    bool isOnePixelWide() const noexcept { return right - left == 1 && leftAlpha + rightAlpha == 0; }
    int topLeftAlpha() const noexcept { return (topAlpha * leftAlpha) >> 8; }
    int topRightAlpha() const noexcept { return (topAlpha * rightAlpha) >> 8; }
    int bottomLeftAlpha() const noexcept { return (bottomAlpha * leftAlpha) >> 8; }
    int bottomRightAlpha() const noexcept { return (bottomAlpha * rightAlpha) >> 8; }

    int left, top, right, bottom;                  // the solid middle
    int totalTop, totalLeft, totalBottom, totalRight;   // with the edges
    int topAlpha, leftAlpha, bottomAlpha, rightAlpha;
};
} // namespace

namespace DetailRoll
{
void fillRectInPicture (juce::Image::BitmapData& picture, juce::Point<int> origin, juce::Rectangle<float> area, juce::Colour colour)
{
    jassert (picture.pixelStride == (int) sizeof (juce::PixelRGB));
    const SolidFiller r { picture, colour.getPixelARGB() };
    const EdgeCoverage f (area + origin.toFloat());
    const int clipLeft = 0, clipTop = 0, clipRight = picture.width, clipBottom = picture.height;

    if (! (f.totalBottom > clipTop && f.totalTop < clipBottom && f.totalRight > clipLeft && f.totalLeft < clipRight))
        return;

    if (f.isOnePixelWide())
    {
        if (f.topAlpha != 0 && f.totalTop >= clipTop)
            r.pixel (f.left, f.totalTop, f.topAlpha);

        const auto y1 = std::max (clipTop, f.top);
        const auto y2 = std::min (f.bottom, clipBottom);
        if (y2 - y1 > 0)
            r.rectangle (f.left, y1, 1, y2 - y1, 255);

        if (f.bottomAlpha != 0 && f.bottom < clipBottom)
            r.pixel (f.left, f.bottom, f.bottomAlpha);
        return;
    }

    const auto clippedLeft = std::max (f.left, clipLeft);
    const auto clippedWidth = std::min (f.right, clipRight) - clippedLeft;
    const bool doLeftAlpha = f.leftAlpha != 0 && f.totalLeft >= clipLeft;
    const bool doRightAlpha = f.rightAlpha != 0 && f.right < clipRight;

    // A row of single pixels at the corners and a run between them.
    const auto edgeRow = [&] (int row, int leftAlpha, int alpha, int rightAlpha) {
        if (doLeftAlpha)
            r.pixel (f.totalLeft, row, leftAlpha);
        if (clippedWidth > 0)
            r.line (clippedLeft, row, clippedWidth, alpha);
        if (doRightAlpha)
            r.pixel (f.right, row, rightAlpha);
    };

    if (f.topAlpha != 0 && f.totalTop >= clipTop)
        edgeRow (f.totalTop, f.topLeftAlpha(), f.topAlpha, f.topRightAlpha());

    const auto y1 = std::max (clipTop, f.top);
    const auto y2 = std::min (f.bottom, clipBottom);
    const auto h = y2 - y1;
    if (h == 1)
    {
        edgeRow (y1, f.leftAlpha, 255, f.rightAlpha);
    }
    else if (h > 1)
    {
        if (doLeftAlpha)
            r.rectangle (f.totalLeft, y1, 1, h, f.leftAlpha);
        if (clippedWidth > 0)
            r.rectangle (clippedLeft, y1, clippedWidth, h, 255);
        if (doRightAlpha)
            r.rectangle (f.right, y1, 1, h, f.rightAlpha);
    }

    if (f.bottomAlpha != 0 && f.bottom < clipBottom)
        edgeRow (f.bottom, f.bottomLeftAlpha(), f.bottomAlpha, f.bottomRightAlpha());
}

// The renderer moves a gradient by the context's origin and by half a pixel
// onto the pixel centres, as one translation.
juce::Point<float> gradientShift (juce::Point<int> origin) noexcept
{
    return { (float) origin.x + -0.5f, (float) origin.y + -0.5f };
}

int gradientLookupTableSize (juce::Point<int> origin, const juce::ColourGradient& gradient)
{
    // Three entries a pixel of its length (measured, as the renderer does,
    // between the moved points), at most 256 a colour step.
    const auto shift = gradientShift (origin);
    const int numColours = gradient.getNumColours();
    return juce::jlimit (1, std::max (1, (numColours - 1) << 8),
                         3 * (int) (gradient.point1 + shift).getDistanceFrom (gradient.point2 + shift));
}

std::vector<juce::PixelARGB> gradientLookupTable (const juce::ColourGradient& gradient, int size)
{
    std::vector<juce::PixelARGB> table ((size_t) size);
    gradient.createLookupTable (table.data(), size);
    return table;
}

void fillRectInPicture (juce::Image::BitmapData& picture, juce::Point<int> origin, juce::Rectangle<float> area,
                        const juce::ColourGradient& gradient)
{
    fillRectInPicture (picture, origin, area, gradient, gradientLookupTable (gradient, gradientLookupTableSize (origin, gradient)));
}

void fillRectInPicture (juce::Image::BitmapData& picture, juce::Point<int> origin, juce::Rectangle<float> area,
                        const juce::ColourGradient& gradient, const std::vector<juce::PixelARGB>& table)
{
    jassert (picture.pixelStride == (int) sizeof (juce::PixelRGB));

    // The renderer fills the part inside its clip as an edge table...
    area = (area + origin.toFloat()).getIntersection (juce::Rectangle<int> (0, 0, picture.width, picture.height).toFloat());
    if (area.isEmpty())
        return;

    constexpr int scale = 256;
    const int boundsY = juce::roundToInt (area.getY() * 256.0f) / scale;
    const int x1 = juce::roundToInt ((float) scale * area.getX());
    const int x2 = juce::roundToInt ((float) scale * area.getRight());
    const int y1 = juce::roundToInt ((float) scale * area.getY()) - boundsY * scale;
    const int y2 = juce::roundToInt ((float) scale * area.getBottom()) - boundsY * scale;
    if (x2 <= x1 || y2 <= y1)
        return;

    // ...with the gradient moved by half a pixel, onto the pixel centres, and
    // a row's colour the table's entry at the row's place along it.
    const auto shift = gradientShift (origin);
    const float firstY = (gradient.point1 + shift).y, lastY = (gradient.point2 + shift).y;
    constexpr int numScaleBits = 12;
    const int lastEntry = (int) table.size() - 1;
    const int gradientScale = juce::roundToInt ((double) ((juce::int64) lastEntry << numScaleBits) / (double) (lastY - firstY));
    const int start = juce::roundToInt (firstY * (float) gradientScale);

    const auto fillLine = [&] (int row, int level) {
        const auto colour = table[(size_t) juce::jlimit (0, lastEntry, (row * gradientScale - start) >> numScaleBits)];
        auto* const line = pixelAt (picture, 0, row);
        const auto pixel = [line, colour] (int x, int alpha) { blendGradientPixel (line + x, colour, alpha); };

        // One span of the edge table's line, from x1 to x2 in 1/256 pixel.
        int x = x1;
        int accumulated = 0;
        const int endOfRun = x2 / scale;
        if (endOfRun == x / scale)
        {
            accumulated += (x2 - x) * level;
        }
        else
        {
            accumulated = ((0x100 - (x & 0xff)) * level) / scale;
            x /= scale;
            if (accumulated > 0)
                pixel (x, accumulated);
            if (level > 0)
            {
                ++x;
                for (; x < endOfRun; ++x)
                    pixel (x, level);
            }
            accumulated = (x2 & 0xff) * level;
        }
        accumulated /= scale;
        if (accumulated > 0)
            pixel (x2 / scale, accumulated);
    };

    if (y1 / scale == y2 / scale)
    {
        fillLine (boundsY, y2 - y1);
        return;
    }
    fillLine (boundsY, 255 - (y1 & 255));
    int lineY = 1;
    for (; lineY < y2 / scale; ++lineY)
        fillLine (boundsY + lineY, 255);
    fillLine (boundsY + lineY, y2 & 255);
}
} // namespace DetailRoll
