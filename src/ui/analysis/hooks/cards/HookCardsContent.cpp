/*
 * Stores the header rectangles and the motif count it is given and paints the section titles from
 * them; each setHeaders call asks for a repaint, so the next paint shows the new values.
 */
#include "ui/analysis/hooks/cards/HookCardsContent.h"

#include "ui/widgets/painters/PanelPainters.h"

void HookCardsContent::setHeaders (const Headers& newHeaders)
{
    headers = newHeaders;
    repaint();
}

void HookCardsContent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    g.setFont (makeUiFont (10.0f, juce::Font::bold));
    g.setColour (juce::Colour (0xff8a8a8a));
    const auto header = [&g] (const juce::Rectangle<int>& area, const juce::String& text)
    {
        // An empty rectangle marks a hidden section, so its title is skipped.
        if (area.getWidth() > 0 && area.getHeight() > 0)
            g.drawText (text, area, juce::Justification::bottomLeft, false);
    };
    if (headers.motifCards > 0)
        header (headers.motifs, juce::translate ("Motifs").toUpperCase() + " (" + juce::String (headers.motifCards) + ")");
    header (headers.gem, juce::translate ("Hidden Gem").toUpperCase());
    header (headers.loop, juce::translate ("Loop suggestion").toUpperCase());
}
