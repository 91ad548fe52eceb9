/*
 * Lays out a control at the right edge and paints the texts in the space left of it. resized takes
 * the control's own size and places it, and getTextColumn subtracts that same width, so text and
 * control stay apart. The setters store their state and then ask for a repaint, a new layout or
 * both.
 */
#include "ui/widgets/controls/SettingRow.h"
#include "ui/widgets/painters/TextFitting.h"

#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>

namespace
{
// The size of a standard pill toggle, for controls not sized yet.
constexpr int defaultControlWidth = 42;
constexpr int defaultControlHeight = 24;
} // namespace

SettingRow::SettingRow()
{
    // The row itself ignores the mouse, but its children still receive it.
    setInterceptsMouseClicks (false, true);
}

SettingRow::~SettingRow()
{
    if (control != nullptr)
        removeChildComponent (control);
}

void SettingRow::setTitle (const juce::String& text)
{
    title = text;
    repaint();
}

void SettingRow::setDescription (const juce::String& text)
{
    description = text;
    repaint();
}

void SettingRow::setDescriptionColour (juce::Colour colour)
{
    descriptionColour = colour;
    repaint();
}

void SettingRow::setControl (juce::Component* newControl)
{
    if (newControl == control)
        return;
    if (control != nullptr)
        removeChildComponent (control);
    // Only a raw pointer is kept, and layout and painting read the control's size through it. An
    // owner that destroys the control while the row is still in use must first pass null here.
    control = newControl;
    if (control != nullptr)
    {
        control->setVisible (true);
        addAndMakeVisible (control);
    }
    resized();
}

void SettingRow::setRowEnabled (bool enabled)
{
    if (rowEnabled == enabled)
        return;
    rowEnabled = enabled;
    if (control != nullptr)
        control->setEnabled (enabled);
    repaint();
}

void SettingRow::setIndented()
{
    indented = true;
    resized();
    repaint();
}

void SettingRow::setShowsSeparator (bool shows)
{
    showsSeparator = shows;
    repaint();
}

void SettingRow::resized()
{
    if (control == nullptr)
        return;
    int w = control->getWidth();
    int h = control->getHeight();
    // A control without a size gets the default one and keeps it as its own in later layouts.
    if (w <= 0 || h <= 0)
    {
        w = defaultControlWidth;
        h = defaultControlHeight;
    }
    // Keeps 4 px free at the right: in a 400 px row, a 42 px control starts at 354 and ends at
    // 396.
    control->setBounds (std::max (0, getWidth() - 8) + 4 - w, (getHeight() - h) / 2, w, h);
}

juce::Rectangle<int> SettingRow::getTextColumn() const
{
    const int left = indented ? 32 : 4;
    const int available = std::max (0, std::max (0, getWidth() - 8) - left + 4);
    // Keeps 12 px between text and control. In the same 400 px row the column is 392 - 54 = 338
    // wide and ends at 342. Indenting moves only its left edge, so it still ends there.
    const int width = control != nullptr ? std::max (0, available - (control->getWidth() + 12)) : available;
    return { left, 0, width, getHeight() };
}

void SettingRow::paint (juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    const auto column = getTextColumn();

    if (indented)
    {
        g.setColour (juce::Colour (0xff666666));
        // The connector mark spans x 12 to 22, left of the indented text at 32.
        g.fillRect (12, 26, 10, 1);
    }

    const auto alpha = (juce::uint8) (rowEnabled ? 0xff : 0x66);
    const int titleHeight = std::min (height, 22);
    g.setColour (juce::Colour (0xffe0e0e0).withAlpha (alpha));
    // Both texts shrink a little before they are cut; a row tall enough
    // gives its description a second line.
    drawFittedText (g, fitTextShrinking (title, makeUiFont (16.0f, juce::Font::plain), column.getWidth(), { 14.0f, 0.85f, 1 }),
                    juce::Rectangle<int> (column.getX(), 6, column.getWidth(), titleHeight), juce::Justification::centredLeft);

    if (description.isNotEmpty())
    {
        const juce::Rectangle<int> area (column.getX(), titleHeight + 8, column.getWidth(), std::max (0, height - titleHeight - 8));
        // Two lines need 30 px below the title, so a row must be at least 60 px high: 60 - 22 - 8
        // = 30.
        const TextShrink shrink { 12.0f, 0.85f, area.getHeight() >= 2 * 15 ? 2 : 1 };
        // withAlpha replaces the alpha of a custom colour, so only the row's enabled state sets
        // the opacity.
        g.setColour ((descriptionColour.isTransparent() ? juce::Colour (0xff888888) : descriptionColour).withAlpha (alpha));
        drawFittedText (g, fitTextShrinking (description, makeUiFont (14.0f, juce::Font::plain), area.getWidth(), shrink), area,
                        juce::Justification::topLeft);
    }

    if (showsSeparator)
    {
        g.setColour (juce::Colour (0xff3a3a3a));
        g.fillRect (0, height - 1, width, 1);
    }
}
