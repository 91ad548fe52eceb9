/*
 * Holds the outcome of a rename and paints it as a tinted, outlined box; setResult stores the
 * values and asks for the repaint that reads them.
 */
#include "ui/rename/view/BatchRenameResultBanner.h"

BatchRenameResultBanner::~BatchRenameResultBanner() = default;

void BatchRenameResultBanner::setResult (int newKind, const juce::String& newTitle, const juce::String& newDetail)
{
    kind = newKind;
    title = newTitle;
    detail = newDetail;
    repaint();
}

juce::Colour BatchRenameResultBanner::colourFor (int k)
{
    switch (k)
    {
        case success: return juce::Colour (0xff4caf50);
        case partial: return juce::Colour (0xffffc24b);
        case failure: return juce::Colour (0xffe04040);
        default: return juce::Colour (0xff8a8a8a);
    }
}

void BatchRenameResultBanner::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto colour = colourFor (kind);

    // The half-pixel inset puts the 1 px outline on pixel centres, so it does not blur across two
    // pixels.
    const juce::Rectangle<float> box (0.5f, 0.5f, (float) juce::jmax (0, w - 1), (float) juce::jmax (0, h - 1));
    g.setColour (colour.withAlpha ((juce::uint8) 0x1f));
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (colour);
    g.drawRoundedRectangle (box, 5.0f, 1.0f);

    // The icon keeps its 40 px even when the slot is narrower; it is centred
    // on the slot and may reach into the margin.
    const int iconSlot = juce::jmin (40, juce::jmax (0, w - 28));
    // With w 48 the slot is 20 px, so the icon starts at 14 - 10 = 4 and ends at 44, centred on 24
    // like the slot.
    const juce::Rectangle<int> icon (14 + (iconSlot - 40) / 2, (juce::jmax (0, h) - 40) / 2, 40, 40);
    g.setColour (colour);
    g.fillEllipse (icon.toFloat());
    g.setColour (juce::Colour (0xff141414));
    g.setFont (juce::Font (20.0f, juce::Font::bold));
    g.drawText (kind == success ? juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x93")) : juce::String ("!"), icon,
                juce::Justification::centred, false);

    // The gap is served before the text: w 300 leaves 232, of which 14 go to the gap and 218 to
    // the text, starting at x 68.
    const int rest = juce::jmax (0, w - 28) - iconSlot;
    const int gap = juce::jmin (14, rest);
    const int x = 14 + iconSlot + gap, width = rest - gap;
    // 38 is the title's 20 px plus the detail's 18 px, centred as one block.
    const int ty = (juce::jmax (0, h) - 38) / 2;
    if (width <= 0)
        return;

    g.setColour (juce::Colour (0xffe8e8e8));
    g.setFont (juce::Font (14.0f, juce::Font::bold));
    g.drawText (title, x, ty, width, 20, juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (0xff8a8a8a));
    g.setFont (juce::Font (12.0f, juce::Font::plain));
    g.drawText (detail, x, ty + 20, width, 18, juce::Justification::centredLeft, true);
}
