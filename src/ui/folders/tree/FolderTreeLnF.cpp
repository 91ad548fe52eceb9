/*
 * Builds the open or closed marker as an unclosed line of two strokes and paints it in one fixed
 * grey, whatever background colour or hover state is passed in.
 */
#include "ui/folders/tree/FolderTreeLnF.h"

juce::Path FolderTreeLnF::chevronPath (juce::Rectangle<float> area, bool isOpen)
{
    // An area 16 wide at x 0 gives x0 = 4.5. Below 7 the offset turns negative, so the marker
    // overhangs both sides evenly instead of shrinking.
    const float x0 = area.getX() + (area.getWidth() - 7.0f) * 0.5f;
    const float y0 = area.getY() + (area.getHeight() - 7.0f) * 0.5f;

    juce::Path chevron;
    if (isOpen)
    {
        chevron.startNewSubPath (x0, y0 + 1.75f);
        chevron.lineTo (x0 + 3.5f, y0 + 5.25f);
        chevron.lineTo (x0 + 7.0f, y0 + 1.75f);
    }
    else
    {
        chevron.startNewSubPath (x0 + 1.96f, y0);
        chevron.lineTo (x0 + 5.46f, y0 + 3.5f);
        chevron.lineTo (x0 + 1.96f, y0 + 7.0f);
    }
    return chevron;
}

void FolderTreeLnF::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour,
                                              bool isOpen, bool)
{
    g.setColour (juce::Colour (chevronColour));
    g.strokePath (chevronPath (area, isOpen),
                  juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
