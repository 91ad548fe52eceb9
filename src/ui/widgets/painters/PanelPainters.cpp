/*
 * Draws the common panel parts directly into the caller's graphics context and measures the text
 * that sets their widths. Text drawn here takes its font from makeUiFont(), so measured and
 * painted widths agree as long as height and style match. The functions keep no state: selection,
 * hover and enabled flags come in with each call. Painting order matters in each painter, since
 * later fills cover earlier ones.
 */
#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>
#include <cmath>

juce::Font makeUiFont (float height, int styleFlags)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), height, styleFlags);
}

void addStyledLabel (juce::Component& parent, juce::Label& label, const juce::String& text, juce::Colour colour,
                     float height, int styleFlags)
{
    label.setText (text, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, colour);
    label.setFont (makeUiFont (height, styleFlags));
    parent.addAndMakeVisible (label);
}

void drawUnderlineTab (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& text, bool selected,
                       bool hovered)
{
    // Painted first, so the opaque fill of a selected or hovered tab covers it and the line shows
    // only under idle tabs.
    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillRect (bounds.getX(), bounds.getBottom() - 1, bounds.getWidth(), 1);

    if (selected || hovered)
    {
        g.setColour (juce::Colour (selected ? 0xff2c2c2c : 0xff202020));
        g.fillRect (bounds);
    }

    g.setColour (juce::Colour (selected ? 0xffe8e8e8 : hovered ? 0xffcccccc : 0xff8a8a8a));
    g.setFont (makeUiFont (11.0f, juce::Font::bold));
    g.drawText (text, bounds, juce::Justification::centred, true);

    if (selected)
    {
        g.setColour (juce::Colour (0xffff8c00));
        g.fillRect (bounds.getX(), bounds.getBottom() - 2, bounds.getWidth(), 2);
    }
}

void drawChipButton (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& text, bool accent,
                     bool hovered, bool disabled, float fontHeight, bool down)
{
    juce::Graphics::ScopedSaveState saved (g);
    // The whole chip is drawn opaque into a layer and faded once to 40 percent, so overlapping
    // parts do not show through each other. The layer must be ended under the same condition
    // below.
    if (disabled)
        g.beginTransparencyLayer (0.4f);

    // Disabled wins over accent and hover: such a chip has the plain colours, only faded.
    const bool a = accent && ! disabled;
    const bool hv = hovered && ! disabled;
    juce::Colour top, bottom;
    if (hv && a)
    {
        // The pressed look exists only while hovered; down has no effect on a chip the pointer has
        // left.
        const float k = down ? 0.16f : 0.06f;
        top = juce::Colour (0xffffa12e).brighter (k);
        bottom = juce::Colour (0xffff8c00).brighter (k);
    }
    else if (hv)
    {
        top = juce::Colour (down ? 0xff4c4c4c : 0xff333333);
        bottom = juce::Colour (down ? 0xff404040 : 0xff2c2c2c);
    }
    else
    {
        top = juce::Colour (a ? 0xffffa12e : 0xff2c2c2c);
        bottom = juce::Colour (a ? 0xffff8c00 : 0xff262626);
    }

    const auto area = bounds.toFloat();
    // Both gradient points share one x, so the colour changes only from top to bottom.
    g.setGradientFill (juce::ColourGradient (top, 0.0f, area.getY(), bottom, 0.0f, area.getBottom(), false));
    g.fillRoundedRectangle (area, area.getHeight() / 2.0f);

    // Moved in by half a pixel so that the 1-pixel stroke covers whole pixels and stays inside the
    // bounds.
    const auto outline = juce::Rectangle<float> (area.getX() + 0.5f, area.getY() + 0.5f,
                                                 std::max (area.getWidth() - 1.0f, 0.0f),
                                                 std::max (area.getHeight() - 1.0f, 0.0f));
    g.setColour (juce::Colour (a ? 0xffa85c00 : 0xff1c1c1c));
    g.drawRoundedRectangle (outline, outline.getHeight() / 2.0f, 1.0f);

    g.setColour (juce::Colour (a ? 0xff241200 : 0xffcccccc));
    g.setFont (makeUiFont (fontHeight, a ? juce::Font::bold : juce::Font::plain));
    // Keeps 8 pixels free on each side, so a chip 60 wide has 44 for its text; longer text ends in
    // an ellipsis.
    g.drawText (text,
                juce::Rectangle<int> (bounds.getX() + 8, bounds.getY(), std::max (bounds.getWidth() - 16, 0),
                                      std::max (bounds.getHeight(), 0)),
                juce::Justification::centred, true);

    if (disabled)
        g.endTransparencyLayer();
}

int getAiBadgeWidth()
{
    // Measures the translated text in the font drawAiBadge() paints with; change the two together
    // or the text no longer fits its frame.
    return (int) std::ceil (makeUiFont (9.0f, juce::Font::bold).getStringWidthFloat (juce::translate ("AI"))) + 6;
}

void drawAiBadge (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Colour colour)
{
    const int x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const int bw = std::min (w, getAiBadgeWidth());
    const int left = x + (w - bw) / 2;
    // The badge is 13 pixels high whatever the bounds: in a height of 20 it starts 3 pixels down.
    const int top = y + (h - 13) / 2;

    g.setColour (colour);
    g.drawRoundedRectangle ((float) left + 0.5f, (float) top + 0.5f, (float) std::max (bw - 1, 0), 12.0f, 3.0f, 1.0f);
    g.setFont (makeUiFont (9.0f, juce::Font::bold));
    g.drawText (juce::translate ("AI"), juce::Rectangle<int> (left, top, bw, 13), juce::Justification::centred, false);
}

juce::String getEnableToggleLabel (int kind)
{
    switch (kind)
    {
        case 0: return juce::translate ("Enable KeyShift");
        case 1: return juce::translate ("Enable ChordFit");
        case 2: return juce::translate ("Enable DrumMap");
        case 3: return juce::translate ("Enable Groove");
        default: return {};
    }
}

int getEnableToggleRowWidth (const juce::Component& panel)
{
    const auto font = makeUiFont (11.0f, juce::Font::plain);
    int widest = 0;
    // Measures all the labels, not just the panel's own, so panels of equal width get equal rows.
    // A new kind needs this limit raised too.
    for (int kind = 0; kind < 4; ++kind)
        widest = std::max (widest, (int) std::ceil (font.getStringWidthFloat (getEnableToggleLabel (kind))));

    // The row left of the help button, up to the widest label's need: the
    // switch's label is never cut to leave room for something beside it.
    int r = std::max (panel.getWidth() - 20, 0);
    r = std::max (0, r - std::min (r, 34));
    // A panel 300 wide leaves 280 - 34 = 246; with a widest label of 90 the row is 134. A panel 40
    // wide leaves 20, all of it taken by the button, so the row is 0.
    return std::min (r, widest + 44);
}

void paintEnableToggleRow (juce::Graphics& g, juce::Component& panel, bool enabled)
{
    if (enabled)
        return;

    // The veil is translucent and covers only what is already drawn, so this must run after the
    // content it dims. The two areas are cut out beforehand because they could not be brightened
    // again.
    juce::RectangleList<int> dimmed (panel.getLocalBounds());
    dimmed.subtract (juce::Rectangle<int> (10, 8, std::max (getEnableToggleRowWidth (panel), 0), 28));
    // A 22-pixel square, 6 pixels from the top and from the right edge.
    dimmed.subtract (juce::Rectangle<int> (std::max (panel.getWidth() - 28, 0), 6, 22, 22));
    g.setColour (juce::Colour (0x8c242424));
    g.fillRectList (dimmed);
}
