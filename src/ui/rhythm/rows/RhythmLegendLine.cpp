/*
 * Paints a row of coloured dots with translated names, measuring each name as it goes, so the
 * number of entries shown follows from the width and the language.
 */
#include "ui/rhythm/rows/RhythmLegendLine.h"

#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"

RhythmLegendLine::RhythmLegendLine()
{
    setInterceptsMouseClicks (false, false);
}

void RhythmLegendLine::paint (juce::Graphics& g)
{
    // The colours of the pictures' marks (kept, added, ghost, companion).
    const std::pair<juce::String, juce::uint32> entries[] {
        { juce::translate ("Kept"), 0xff64d6ff },
        { juce::translate ("Added"), 0xffffc857 },
        { juce::translate ("Ghost"), 0xff7ee081 },
        { juce::translate ("Guitar") + "/" + juce::translate ("Bass"), 0xffe07be0 },
    };
    const auto font = makeUiFont (11.0f, juce::Font::plain);
    g.setFont (font);
    int x = 0;
    for (const auto& [text, colour] : entries)
    {
        const int textWidth = textWidthCeil (font, text);
        // The first entry that does not fit ends the line, even if a later one is shorter. With
        // names 30 and 40 wide in a width of 100, the second starts at 50 and ends exactly at 100,
        // so it is still drawn.
        if (x + 10 + textWidth > getWidth())
            break;
        g.setColour (juce::Colour (colour));
        g.fillEllipse ((float) x, (float) getHeight() / 2.0f - 3.0f, 6.0f, 6.0f);
        g.setColour (juce::Colour (0xff8a8a8a));
        g.drawText (text, x + 10, 0, textWidth, getHeight(), juce::Justification::centredLeft, false);
        x += 10 + textWidth + 10;
    }
}
