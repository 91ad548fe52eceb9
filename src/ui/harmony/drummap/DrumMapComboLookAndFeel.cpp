/*
 * Lays a dark band under the ticked item, then lets LookAndFeel_V4 draw the item itself. That
 * class is called by name, so an override of this method in a class between would be passed over.
 */
#include "ui/harmony/drummap/DrumMapComboLookAndFeel.h"

void DrumMapComboLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                                 bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                                 const juce::String& text, const juce::String& shortcutKeyText,
                                                 const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isTicked && ! isHighlighted && ! isSeparator)
    {
        g.setColour (juce::Colour (0xff1a1a1a));
        g.fillRect (area.reduced (1));
    }
    juce::LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text,
                                             shortcutKeyText, icon, textColour);
}
