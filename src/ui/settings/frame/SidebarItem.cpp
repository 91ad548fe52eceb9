/*
 * Draws one tab name and reports a press on it. A press does not change the item's own look: that
 * waits for setSelected, so the owner decides which item is lit, while hovering is tracked here.
 */
#include "ui/settings/frame/SidebarItem.h"

#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>

SidebarItem::SidebarItem (const juce::String& itemName) : name (itemName)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

SidebarItem::~SidebarItem()
{
    onClick = nullptr;
}

void SidebarItem::setSelected (bool shouldBeSelected)
{
    selected = shouldBeSelected;
    repaint();
}

void SidebarItem::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const auto plate = juce::Rectangle<int> (2, 2, std::max (0, w - 4), std::max (0, h - 4)).toFloat();
    // Selected wins over hovered in the colours below, so a selected item looks the same under the
    // mouse.
    if (selected || hovered)
    {
        g.setColour (juce::Colour (selected ? 0xffff8c00 : 0xff303030));
        g.fillRoundedRectangle (plate, 5.0f);
    }

    g.setColour (juce::Colour (selected ? 0xff000000 : 0xffd0d0d0));
    g.setFont (makeUiFont (15.0f, selected ? juce::Font::bold : juce::Font::plain));
    // Leaves 16 px at each side and 6 px above and below: a 180 x 32 item gives the text 148 x 20.
    g.drawText (name, juce::Rectangle<int> (16, 6, std::max (0, w - 4 - 28), std::max (0, h - 4 - 8)),
                juce::Justification::centredLeft, true);
}

void SidebarItem::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void SidebarItem::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void SidebarItem::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}
