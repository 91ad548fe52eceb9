#pragma once

// The two fills a small note is made of, written straight into the pixels
// of the canvas's RGB picture: a rectangle in one colour (the shadow and the
// outline) and one with a vertical gradient (the body). They lay down
// exactly the pixels JUCE's software renderer does for Graphics::fillRect of
// the same rectangle and fill in an untransformed context whose clip holds
// the rectangle, by the same steps: the same edge coverage in 1/256 pixel,
// the same gradient lookup table and row index, and JUCE's own pixel blends.
// `origin` is where the context's origin lies in the picture (as after
// Graphics::setOrigin); the renderer moves the rectangle and the gradient
// by it in floats, and so do these.
// Each call costs a few pixel writes, against a fill's set-up in the
// renderer (its regions, tables and copies of the fill), which is what a
// zoomed-out roll of thousands of notes spends its time on.
//
// The rectangle must lie inside the picture. Message thread.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace DetailRoll
{
/** As Graphics::setColour (colour) then fillRect (area). */
void fillRectInPicture (juce::Image::BitmapData& picture, juce::Point<int> origin, juce::Rectangle<float> area, juce::Colour colour);

/** As Graphics::setGradientFill (gradient) then fillRect (area), for a
    linear gradient whose two points share their x (a vertical one). */
void fillRectInPicture (juce::Image::BitmapData& picture, juce::Point<int> origin, juce::Rectangle<float> area,
                        const juce::ColourGradient& gradient);

/** The size of the renderer's lookup table for a fill with the gradient in
    a context with that origin. */
int gradientLookupTableSize (juce::Point<int> origin, const juce::ColourGradient& gradient);

/** The renderer's lookup table for a fill with the gradient: it depends on
    the gradient's colours and the table's size only, so fills of gradients
    that differ in their position alone can share one. */
std::vector<juce::PixelARGB> gradientLookupTable (const juce::ColourGradient& gradient, int size);

/** The same fill with the gradient's table made beforehand. */
void fillRectInPicture (juce::Image::BitmapData& picture, juce::Point<int> origin, juce::Rectangle<float> area,
                        const juce::ColourGradient& gradient, const std::vector<juce::PixelARGB>& lookupTable);
} // namespace DetailRoll
