#pragma once

// The inspector panel's colours and fonts, shared by the panel and the parts
// that paint or style its controls.

#include "ui/widgets/painters/PanelPainters.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace InspectorStyle
{
inline const juce::Colour panelBackground { 0xff242424 }, fieldBackground { 0xff141414 }, lineColour { 0xff3a3a3a },
    accent { 0xffff8c00 }, brightText { 0xffe8e8e8 }, dimText { 0xff8a8a8a }, captionText { 0xa68a8a8a };

inline juce::Font plain (float height) { return makeUiFont (height, juce::Font::plain); }
inline juce::Font bold (float height) { return makeUiFont (height, juce::Font::bold); }

inline int textWidth (const juce::Font& font, const juce::String& text)
{
    return juce::roundToIntAccurate (std::ceil (font.getStringWidthFloat (text)));
}
} // namespace InspectorStyle
