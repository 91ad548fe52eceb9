#pragma once

// A one-octave piano keyboard drawn into a rectangle, for picking a pitch
// class (a key root). Three stateless functions: the caller computes the
// layout once per resize and hands it to the hit test and the painter.
// Message thread (painting measures text).
//
//     keys = computeOctaveKeyRects (area);                  // in resized()
//     const int pc = hitTestOctaveKey (keys, e.getPosition()); // in mouseDown()
//     paintOctaveKeys (g, keys, root, -1, accent, false, 11.0f, true);

#include <juce_graphics/juce_graphics.h>

#include <array>

struct OctaveKeyRects
{
    /** What the keys cover: 7 white-key widths, never wider than the area. */
    juce::Rectangle<int> bounds;
    /** Indexed by pitch class, 0 = C .. 11 = B. */
    std::array<juce::Rectangle<int>, 12> keys;
};

/** Seven white keys of width area width / 7; black keys 7/10 as wide and 24/38 as high. */
OctaveKeyRects computeOctaveKeyRects (juce::Rectangle<int> area);

/** The pitch class under the point (black keys first, as they are drawn on top), or -1. */
int hitTestOctaveKey (const OctaveKeyRects& rects, juce::Point<int> point);

/** Draws the keys; a pitch class outside 0..11 marks no key, and the selected
    look wins when the secondary pitch class is the selected one. */
void paintOctaveKeys (juce::Graphics& g, const OctaveKeyRects& rects, int selectedPitchClass, int secondaryPitchClass,
                      juce::Colour selectedColour, bool dimmed, float labelFontHeight, bool glossyBlackKeys);

/** The colour, or when dimmed the colour blended 55 % toward 0xff242424. */
juce::Colour dimKeyColour (juce::Colour colour, bool dimmed);
