/*
 * Lays out, paints and hit-tests two fixed tabs. Painting and pressing both take their rectangles
 * from getTabBounds, worked out afresh each time, so the drawn tabs and the areas that answer stay
 * aligned. The active side is asked for at each paint. A press just calls onTabSelected and
 * triggers no repaint here, so a changed answer shows at the next repaint.
 */
#include "ui/inspector/strips/CenterTabStrip.h"

#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"

namespace
{
constexpr int glyphSize = 13;

void drawListGlyph (juce::Graphics& g, juce::Rectangle<float> glyph)
{
    const float barHeight = glyphSize * 0.17f;
    for (float at : { 0.14f, 0.47f, 0.80f })
        g.fillRoundedRectangle (glyph.getX(), glyph.getY() + glyph.getHeight() * at, glyph.getWidth(), barHeight, barHeight * 0.5f);
}

void drawGalaxyGlyph (juce::Graphics& g, juce::Rectangle<float> glyph)
{
    const auto centre = glyph.getCentre();
    const float big = glyph.getWidth() * 0.26f;
    g.fillEllipse (juce::Rectangle<float> (big, big).withCentre (centre));
    const float small = glyph.getWidth() * 0.14f;
    const float radius = glyph.getWidth() * 0.40f;
    // The satellites reach 0.40 + 0.07 = 0.47 of the width from the centre, so they stay inside
    // the glyph's box. The 0.3 rad offset turns the ring off the horizontal axis.
    for (int i = 0; i < 6; ++i)
    {
        const float angle = juce::MathConstants<float>::twoPi * (float) i / 6.0f + 0.3f;
        const juce::Point<float> at (centre.x + radius * std::cos (angle), centre.y + radius * std::sin (angle));
        g.fillEllipse (juce::Rectangle<float> (small, small).withCentre (at));
    }
}
} // namespace

// Opaque is a promise to cover every pixel, which paint keeps by starting with fillAll.
CenterTabStrip::CenterTabStrip() { setOpaque (true); }

juce::String CenterTabStrip::getTabLabel (int index) { return index == 0 ? TRANS ("List") : TRANS ("Galaxy"); }

int CenterTabStrip::getTabWidth (int index)
{
    // Measured in bold even for the inactive side, so the tabs keep their widths when the active
    // side changes.
    return textWidthCeil (makeUiFont (11.0f, juce::Font::bold), getTabLabel (index)) + 39;
}

juce::Rectangle<int> CenterTabStrip::getTabBounds (int index) const
{
    int usable = juce::jmax (getWidth() - 16, 0);
    int pen = 8;
    const int height = getHeight() >= 9 ? getHeight() - 8 : 0;
    for (int i = 0; i < 2; ++i)
    {
        const int width = getTabWidth (i);
        const juce::Rectangle<int> tab (pen, 4, juce::jmax (juce::jmin (usable, width), 0), height);
        if (i == index)
            return tab;
        // The step includes the 2 px gap but never exceeds what is left, so usable cannot go
        // negative. With a 100 px strip and tabs of 70 and 90, usable is 84: the first tab spans 8
        // to 78, and the second starts at 80 with the remaining 12 px.
        const int step = juce::jmin (usable, width + 2);
        pen += step;
        usable -= step;
    }
    return {};
}

void CenterTabStrip::setGalaxyAvailable (bool available)
{
    if (galaxyAvailable != available)
    {
        galaxyAvailable = available;
        repaint();
    }
}

int CenterTabStrip::activeIndex() const
{
    const int index = getActiveIndex ? getActiveIndex() : 0;
    return juce::jlimit (0, 1, index);
}

void CenterTabStrip::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRect (getLocalBounds(), 1);

    const int active = activeIndex();
    for (int i = 0; i < 2; ++i)
    {
        const auto tab = getTabBounds (i);
        if (tab.isEmpty())
            continue;
        const bool isActive = i == active;
        // The side with nothing behind it yet is drawn faded.
        const float alpha = (i == 1 && ! galaxyAvailable) ? 0.4f : 1.0f;
        if (isActive)
        {
            g.setColour (juce::Colour (0x24ff8c00));
            g.fillRoundedRectangle (tab.toFloat(), 4.0f);
            g.setColour (juce::Colour (0x8cff8c00));
            g.drawRoundedRectangle (tab.toFloat().reduced (0.5f), 4.0f, 1.0f);
        }

        // m is the room left for the glyph in a narrow tab. The glyph keeps its full 13 px and is
        // centred on that room: a 25 px tab gives m = 5, and the glyph starts 6 px into the tab
        // instead of 10.
        const int m = juce::jmin (juce::jmax (tab.getWidth() - 20, 0), glyphSize);
        const juce::Rectangle<float> glyph ((float) tab.getX() + 10.0f + (float) (m - glyphSize) / 2.0f,
                                            (float) tab.getCentreY() - glyphSize / 2.0f, (float) glyphSize, (float) glyphSize);
        g.setColour (juce::Colour (isActive ? 0xffff8c00 : 0xff8a8a8a).withMultipliedAlpha (alpha));
        if (i == 0)
            drawListGlyph (g, glyph);
        else
            drawGalaxyGlyph (g, glyph);

        const int labelX = tab.getX() + 10 + m;
        const int labelStart = labelX + juce::jmin (6, juce::jmax (0, tab.getRight() - labelX));
        g.setFont (makeUiFont (11.0f, isActive ? juce::Font::bold : juce::Font::plain));
        g.setColour (juce::Colour (isActive ? 0xffe8e8e8 : 0xff8a8a8a).withMultipliedAlpha (alpha));
        g.drawText (getTabLabel (i), juce::Rectangle<int> (labelStart, tab.getY(), juce::jmax (0, tab.getRight() - labelStart), tab.getHeight()),
                    juce::Justification::centredLeft, false);
    }
}

void CenterTabStrip::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    if (p.y < 4 || p.y >= getHeight() - 4)
        return;
    for (int i = 0; i < 2; ++i)
    {
        const auto tab = getTabBounds (i);
        // Only x is compared, as the rows were checked above. The gap between the tabs and a tab
        // squeezed to zero width match nothing. A press on the side already active is reported
        // too.
        if (p.x >= tab.getX() && p.x < tab.getRight())
        {
            if (i == 1 && ! galaxyAvailable)
                return;
            if (onTabSelected)
                onTabSelected (i);
            return;
        }
    }
}
