/*
 * Lays out, hit-tests and paints one octave of piano keys, keeping no state between calls. The
 * rectangles from computeOctaveKeyRects() are what both other steps work on, so what is clicked
 * matches what is drawn. Both tables below drive all three functions: white keys tile the width
 * and black keys straddle their boundaries. That overlap fixes the order, white before black when
 * painting and black before white when hit-testing.
 */
#include "ui/pianoroll/keypicker/OctaveKeyPicker.h"

#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>

namespace
{
// The position in this table is the key's place from the left, so G (7) at index 4 starts four key
// widths in.
constexpr std::array<int, 7> whitePitchClasses { 0, 2, 4, 5, 7, 9, 11 };
// Each black key sits on the boundary after this many white keys.
constexpr std::array<std::pair<int, int>, 5> blackKeys { { { 1, 1 }, { 3, 2 }, { 6, 4 }, { 8, 5 }, { 10, 6 } } };

const char* const keyLabels[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
} // namespace

OctaveKeyRects computeOctaveKeyRects (juce::Rectangle<int> area)
{
    const int x = area.getX(), y = area.getY();
    const int w = std::max (area.getWidth(), 0), h = std::max (area.getHeight(), 0);
    // Integer division keeps the white keys equally wide and leaves the remainder unused at the
    // right: a width of 150 gives d = 21, b = 14 and bounds of 147. Below 7 px d is 0, and the hit
    // test then finds nothing.
    const int d = w / 7;
    const int b = 7 * d / 10;

    OctaveKeyRects rects;
    rects.bounds = { x, y, 7 * d, h };
    for (int i = 0; i < 7; ++i)
        rects.keys[(size_t) whitePitchClasses[(size_t) i]] = { x + d * i, y, d, h };
    // Centred on its boundary: with x = 0, d = 21 and b = 14, C# starts at 21 - 7 = 14 and ends at
    // 28.
    for (const auto& [pitchClass, boundary] : blackKeys)
        rects.keys[(size_t) pitchClass] = { x + d * boundary - b / 2, y, b, h * 24 / 38 };
    return rects;
}

int hitTestOctaveKey (const OctaveKeyRects& rects, juce::Point<int> point)
{
    if (rects.bounds.getWidth() <= 0 || ! rects.bounds.contains (point))
        return -1;
    const auto holds = [&] (int pitchClass) {
        const auto& key = rects.keys[(size_t) pitchClass];
        return key.getWidth() > 0 && key.contains (point);
    };
    for (const auto& blackKey : blackKeys)
        if (holds (blackKey.first))
            return blackKey.first;
    for (const int pitchClass : whitePitchClasses)
        if (holds (pitchClass))
            return pitchClass;
    // Not reached with computed rectangles, whose white keys fill the bounds completely.
    return -1;
}

juce::Colour dimKeyColour (juce::Colour colour, bool dimmed)
{
    return dimmed ? colour.interpolatedWith (juce::Colour (0xff242424), 0.55f) : colour;
}

void paintOctaveKeys (juce::Graphics& g, const OctaveKeyRects& rects, int selectedPitchClass, int secondaryPitchClass,
                      juce::Colour selectedColour, bool dimmed, float labelFontHeight, bool glossyBlackKeys)
{
    const auto dim = [dimmed] (juce::Colour c) { return dimKeyColour (c, dimmed); };
    const auto isSelected = [&] (int pc) { return pc == selectedPitchClass; };
    // Selected is excluded here, so the two looks can never apply to one key. Passing -1 matches
    // no key.
    const auto isSecondary = [&] (int pc) { return pc == secondaryPitchClass && ! isSelected (pc); };

    for (const int pc : whitePitchClasses)
    {
        const auto key = rects.keys[(size_t) pc];
        g.setColour (dim (isSelected (pc) ? selectedColour : isSecondary (pc) ? juce::Colour (0xff5a5a6a) : juce::Colour (0xff505050)));
        g.fillRect (key.withTrimmedRight (1));
        g.setColour (dim (juce::Colour (0xff2a2a2a)));
        g.drawRect (key, 1);
        // The label is 1 px narrower than the key, so at this width it would have no room.
        if (key.getWidth() <= 1)
            continue;
        g.setColour (dim (isSelected (pc) ? juce::Colours::white : juce::Colour (0xffcccccc)));
        g.setFont (makeUiFont (labelFontHeight, juce::Font::plain));
        g.drawText (keyLabels[pc], juce::Rectangle<int> (key.getX(), key.getBottom() - 16, key.getWidth() - 1, 15),
                    juce::Justification::centred, true);
    }

    for (const auto& blackKey : blackKeys)
    {
        const int pc = blackKey.first;
        const auto key = rects.keys[(size_t) pc];
        if (isSelected (pc) || isSecondary (pc) || ! glossyBlackKeys)
        {
            g.setColour (dim (isSelected (pc) ? selectedColour : isSecondary (pc) ? juce::Colour (0xff4a4a5a) : juce::Colour (0xff1a1a1a)));
            g.fillRect (key);
        }
        else
        {
            // The dark band takes 3/16 of the height, at least 1 px: a key 36 px high gets 6 px of
            // band and 30 px of gradient.
            const int band = std::max (1, key.getHeight() * 3 / 16);
            g.setColour (dim (juce::Colours::black));
            g.fillRect (key.withHeight (band));
            if (key.getHeight() - band > 0)
            {
                const auto rest = key.withTrimmedTop (band);
                g.setGradientFill (juce::ColourGradient (dim (juce::Colour (0xff5a5a5a)), (float) rest.getX(), (float) rest.getY(),
                                                         dim (juce::Colour (0xff0a0a0a)), (float) rest.getX(), (float) rest.getBottom(), false));
                g.fillRect (rest);
            }
        }
        g.setColour (dim (juce::Colour (0xff0a0a0a)));
        g.drawRect (key, 1);
        if (key.getWidth() <= 0)
            continue;
        g.setColour (dim (isSelected (pc) ? juce::Colours::white : juce::Colour (0xffaaaaaa)));
        // Short keys shrink the font: a height of 14 limits it to 10, while at 36 the limit is
        // 25.7 and a label height of 11 stays.
        g.setFont (makeUiFont (std::min ((float) key.getHeight() / 1.4f, labelFontHeight), juce::Font::plain));
        g.drawText (keyLabels[pc], key.withTrimmedTop (2).withHeight (std::max (key.getHeight() - 4, 0)), juce::Justification::centred, true);
    }
}
