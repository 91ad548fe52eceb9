/*
 * Paints the tool bar's two toggle pills and the glyphs of the follow pill. For a toggle,
 * drawButtonBackground lays down shadow, body, gloss and outline, and drawButtonText puts the icon
 * and label on top; both take their colours from `active`, not from the button's own toggle state.
 * The glyph functions keep no state: they map fixed coordinates through a GlyphGrid, so that shape
 * and line width scale together with the area.
 */
#include "ui/midistack/toolbar/StackToolButtonLAF.h"

#include <cmath>

using GridPalette::withAlphaScaled;

namespace
{
// Shared by both kinds of icon: the toggles pass a fixed 1.4 px, the follow glyphs 1.4 grid units.
juce::PathStrokeType iconStroke (float thickness)
{
    return juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

// The follow glyphs' grid: u = a sixteenth of the shorter side, the 16u
// square centred in the area.
struct GlyphGrid
{
    // u must stay declared first: members are initialised in declaration order, and x0 and y0 are
    // computed from it.
    float u, x0, y0;

    // A 32 x 20 area at the origin gives u = 20 / 16 = 1.25, x0 = 16 - 10 = 6 and y0 = 10 - 10 =
    // 0.
    explicit GlyphGrid (juce::Rectangle<float> area)
        : u (juce::jmin (area.getWidth(), area.getHeight()) / 16.0f),
          x0 (area.getCentreX() - 8.0f * u),
          y0 (area.getCentreY() - 8.0f * u)
    {
    }

    juce::Point<float> at (float a, float b) const { return { x0 + a * u, y0 + b * u }; }
};
} // namespace

// StackToolbar::layoutToolbar measures the Key Shift label with this same font, so a change here
// also changes that button's width.
juce::Font StackToolButtonLAF::labelFont()
{
    return juce::Font (10.5f, juce::Font::bold);
}

void StackToolButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool highlighted, bool)
{
    // One pixel less than the button, since the body starts at 0.5: a 96 px button gives w = 95,
    // and the 1 px outline centred on 0.5 and 95.5 covers exactly 0 to 96.
    const auto w = (float) juce::jmax (button.getWidth() - 1, 0);
    const auto h = (float) juce::jmax (button.getHeight() - 1, 0);
    // A collapsed pill draws nothing: JUCE would still stroke its outline as a line.
    if (w <= 0.0f || h <= 0.0f)
        return;

    auto top = juce::Colour (active ? 0xffffa530 : 0xff343434);
    auto bottom = juce::Colour (active ? 0xffe07d0a : 0xff262626);
    if (highlighted)
    {
        top = brightenTowardsWhite (top, 0.1f);
        bottom = brightenTowardsWhite (bottom, 0.08f);
    }

    // The shadow lies 1 px lower than the body, which then covers all but its lower rim. The cast
    // picks withAlpha's 0 to 255 overload; the other one takes a float from 0 to 1.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 76));
    g.fillRoundedRectangle (0.5f, 1.5f, w, h, 5.0f);

    g.setGradientFill (juce::ColourGradient (top, 0.5f, 0.5f, bottom, 0.5f, h + 0.5f, false));
    g.fillRoundedRectangle (0.5f, 0.5f, w, h, 5.0f);

    // At most 9 px of gloss, inset by 1 px. The clamps to 0 matter for tiny pills: a height of 2
    // gives h = 1 and would make this -1.
    const auto glossHeight = juce::jmax (juce::jmin (h - 2.0f, 9.0f), 0.0f);
    const auto glossWidth = juce::jmax (w - 2.0f, 0.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) (active ? 36 : 15)), 1.5f, 1.5f,
                                             juce::Colours::white.withAlpha ((juce::uint8) 0), 1.5f, glossHeight + 1.5f, false));
    g.fillRoundedRectangle (1.5f, 1.5f, glossWidth, glossHeight, 4.0f);

    g.setColour (juce::Colour (active ? 0xff9c5a06 : 0xff1c1c1c));
    g.drawRoundedRectangle (0.5f, 0.5f, w, h, 5.0f, 1.0f);
}

void StackToolButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto textColour = juce::Colour (active ? activeTextColour : inactiveTextColour);
    const auto font = labelFont();

    const int height = button.getHeight() < 1 ? 0 : button.getHeight();
    const int innerWidth = button.getWidth() >= 9 ? button.getWidth() - 8 : 0;
    const bool hasIcon = static_cast<bool> (iconPathFactory);
    // At 24 px height the icon is 20 px. In a 96 px button with a 50 px label, x becomes (88 - 50
    // - 4 - 20) / 2 + 4 = 11; the label then runs from 35 to 85, leaving 11 px on the right as
    // well.
    const int iconSize = hasIcon ? height - 4 : 0;
    const int gap = hasIcon ? 4 : 0;

    const auto label = labelProvider ? labelProvider() : button.getButtonText();
    const int textWidth = (int) std::ceil (font.getStringWidthFloat (label));

    // Icon, gap and label are centred as one block; no clipping, no ellipsis.
    int x = (innerWidth - textWidth - gap - iconSize) / 2 + 4;

    if (hasIcon)
    {
        const auto path = iconPathFactory (juce::Rectangle<float> ((float) x, 2.0f, (float) iconSize, (float) iconSize));
        if (! path.isEmpty())
        {
            g.setColour (withAlphaScaled (textColour, active ? 1.0f : 0.75f));
            g.strokePath (path, iconStroke (1.4f));
        }
        x += iconSize + gap;
    }

    g.setColour (textColour);
    g.setFont (font);
    // The 2 spare pixels fall to the right of the left-aligned label, so they do not shift it.
    g.drawText (label, juce::Rectangle<float> ((float) x, 0.0f, (float) (textWidth + 2), (float) height),
                juce::Justification::centredLeft, false);
}

void drawRoundRobinIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const GlyphGrid grid (area);
    // Each bar is 3 units wide with 0.7 between neighbours; the last ends at 15.1, inside the 16
    // unit square.
    const float barX[] = { 1.0f, 4.7f, 8.4f, 12.1f };
    const float barAlpha[] = { 1.0f, 0.7f, 0.5f, 0.35f };
    for (int i = 0; i < 4; ++i)
    {
        g.setColour (withAlphaScaled (colour, barAlpha[i]));
        const auto corner = grid.at (barX[i], 2.0f);
        g.fillRoundedRectangle (corner.x, corner.y, 3.0f * grid.u, 5.0f * grid.u, 0.6f * grid.u);
    }

    juce::Path path;
    // The return path runs below the bars, from the faintest one back to the first.
    path.startNewSubPath (grid.at (13.6f, 9.0f));
    path.lineTo (grid.at (13.6f, 11.6f));
    path.quadraticTo (grid.at (13.6f, 13.4f), grid.at (11.8f, 13.4f));
    path.lineTo (grid.at (3.2f, 13.4f));
    path.startNewSubPath (grid.at (5.0f, 11.4f));
    path.lineTo (grid.at (2.6f, 13.4f));
    path.lineTo (grid.at (5.0f, 15.4f));
    g.setColour (colour);
    g.strokePath (path, iconStroke (1.4f * grid.u));
}

void drawShuffleIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const GlyphGrid grid (area);
    juce::Path path;
    path.startNewSubPath (grid.at (1.5f, 4.5f));
    path.lineTo (grid.at (4.0f, 4.5f));
    // Halfway along, this curve passes through (8, 8), the middle of the gap left in the other
    // strand. Move one and the other has to follow.
    path.cubicTo (grid.at (7.0f, 4.5f), grid.at (9.0f, 11.5f), grid.at (12.0f, 11.5f));
    path.lineTo (grid.at (14.0f, 11.5f));

    path.startNewSubPath (grid.at (1.5f, 11.5f));
    path.lineTo (grid.at (4.0f, 11.5f));
    path.cubicTo (grid.at (5.4f, 11.5f), grid.at (6.4f, 10.0f), grid.at (7.2f, 8.6f));

    // Left open: the upper strand passes over the gap between (7.2, 8.6) and (8.8, 7.4).
    path.startNewSubPath (grid.at (8.8f, 7.4f));
    path.cubicTo (grid.at (9.6f, 6.0f), grid.at (10.6f, 4.5f), grid.at (12.0f, 4.5f));
    path.lineTo (grid.at (14.0f, 4.5f));

    path.startNewSubPath (grid.at (12.0f, 2.6f));
    path.lineTo (grid.at (14.2f, 4.5f));
    path.lineTo (grid.at (12.0f, 6.4f));

    path.startNewSubPath (grid.at (12.0f, 9.6f));
    path.lineTo (grid.at (14.2f, 11.5f));
    path.lineTo (grid.at (12.0f, 13.4f));

    g.setColour (colour);
    g.strokePath (path, iconStroke (1.4f * grid.u));
}
