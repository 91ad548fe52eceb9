/*
 * Paints a section header and passes mouse events on. The title, secondary text and collapsed flag
 * are plain state that the setters store before a repaint; hovering goes only to the chevron. A
 * press calls onToggle and changes nothing here, so the look follows once setCollapsed is called.
 */
#include "ui/widgets/controls/CollapsibleSectionHeader.h"

#include "ui/widgets/painters/PanelPainters.h"

#include <cmath>

CollapsibleSectionHeader::CollapsibleSectionHeader() : chevron (*this)
{
    // Matches the initial collapsed = false, without a turn when the header first shows.
    chevron.setOpen (true, false);
}

CollapsibleSectionHeader::~CollapsibleSectionHeader() = default;

void CollapsibleSectionHeader::setTitle (const juce::String& newTitle)
{
    if (title == newTitle)
        return;
    title = newTitle;
    repaint();
}

void CollapsibleSectionHeader::setSecondaryText (const juce::String& text)
{
    if (secondaryText == text)
        return;
    secondaryText = text;
    repaint();
}

void CollapsibleSectionHeader::setCollapsed (bool shouldBeCollapsed, bool animate)
{
    collapsed = shouldBeCollapsed;
    // The chevron's flag is the inverse of collapsed. Repeating the same state at rest starts no
    // new turn, as setOpen returns early.
    chevron.setOpen (! collapsed, animate);
    repaint();
}

void CollapsibleSectionHeader::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setColour (juce::Colour (0xff141414));
    g.fillRect (getLocalBounds());
    g.setColour (juce::Colour (0xbf3a3a3a));
    // Half a pixel up, the 1 px line fills the bottom row exactly.
    g.drawLine (0.0f, (float) h - 0.5f, (float) w, (float) h - 0.5f);

    const int cw = juce::jmin (w, 18);
    chevron.draw (g, { 4.0f, 5.0f, (float) juce::jmax (cw - 8, 0), (float) juce::jmax (h - 10, 0) },
                  juce::Colour (0xff8a8a8a));

    auto rest = juce::Rectangle<int> (cw, 0, juce::jmax (w - cw - 6, 0), h);
    const auto titleFont = makeUiFont (10.0f, juce::Font::bold);
    const auto titleText = title.toUpperCase();
    const int titleWidth = juce::roundToInt (std::ceil (titleFont.getStringWidthFloat (titleText)));

    if (secondaryText.isNotEmpty())
    {
        // The title keeps its width; the secondary text takes what is left.
        const auto smallFont = makeUiFont (10.0f, juce::Font::plain);
        // At width 200 with a 60 px title, rest is 176 wide and room is 108, which leaves the
        // title 68. If the title needs all the space, room is 0 and the title itself is shortened
        // to fit.
        const auto room = juce::jmax (0, rest.getWidth() - titleWidth - 8);
        g.setFont (smallFont);
        g.setColour (juce::Colour (0xff8a8a8a));
        g.drawText (secondaryText, rest.removeFromRight (room), juce::Justification::centredRight, true);
    }

    g.setFont (titleFont);
    g.setColour (juce::Colour (0xeb8a8a8a));
    g.drawText (titleText, rest, juce::Justification::centredLeft, true);
}

void CollapsibleSectionHeader::mouseEnter (const juce::MouseEvent&)
{
    chevron.setHovered (true);
}

void CollapsibleSectionHeader::mouseExit (const juce::MouseEvent&)
{
    chevron.setHovered (false);
}

void CollapsibleSectionHeader::mouseDown (const juce::MouseEvent&)
{
    if (onToggle)
        onToggle();
}
