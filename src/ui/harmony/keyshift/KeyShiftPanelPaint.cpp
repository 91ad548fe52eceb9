// The Key Shift panel's painting: tabs, the two keyboards with the shift
// line, the foreign-notes switch and the page headings, and the Keys page's
// scroll thumb.

#include "ui/harmony/keyshift/KeyShiftPanel.h"

#include "ui/harmony/keyshift/KeyShiftColours.h"
#include "ui/harmony/keyshift/KeyShiftTexts.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>

namespace
{
// Draws the panel from the state and rectangles that the mouse and layout code left behind,
// changing none of it. paint fills the background, draws the tabs, then clips to the content area
// for the open page and finally adds the scroll thumb. Hover and on/off state are checked again
// while drawing, because `enabled` can be written from outside without the pointer moving. resized
// must have run for the current page, or the rectangles used here are empty or out of date.
constexpr juce::uint32 keyShiftAccent = 0xffff8c00;
constexpr juce::uint32 keyShiftHeading = 0xff888888;

void drawKeyShiftHeading (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
{
    g.setColour (juce::Colour (keyShiftHeading));
    g.setFont (makeUiFont (11.0f, juce::Font::bold));
    g.drawText (text, area, juce::Justification::centredLeft, true);
}
} // namespace

void KeyShiftPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRect (getLocalBounds(), 1);

    paintTabs (g);

    {
        // A scrolled Keys page reaches beyond the content area, and the clip keeps it off the
        // tabs. The saved state ends with this block, so the thumb below is drawn without the
        // clip.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (contentArea);
        if (page == 0)
            paintKeysPage (g);
        else
            paintScalePage (g);
    }

    const int visible = contentArea.getHeight();
    // The thumb needs at least 1 px of overflow, the same limit mouseWheelMove uses, which also
    // keeps the division below from dividing by zero.
    if (page == 0 && contentHeight - visible >= 1 && contentArea.getWidth() >= 1 && visible >= 1)
    {
        const float v = (float) visible;
        // The thumb's share of the track equals the visible share of the content, but not less
        // than 20 px. With 100 visible of 250 it is 40 long; at offset 75 of 150 it starts 30
        // below the top, halfway along the 60 px it can travel.
        const float length = std::max (v * v / (float) contentHeight, 20.0f);
        const float top = (float) contentArea.getY() + (float) scrollOffset / (float) (contentHeight - visible) * (v - length);
        g.setColour (juce::Colour (0xff6d6d6d));
        g.fillRoundedRectangle ((float) contentArea.getRight() - 4.0f, top, 4.0f, length, 2.0f);
    }
}

void KeyShiftPanel::paintTabs (juce::Graphics& g)
{
    // The open tab gets no hover look, since clicking it does nothing.
    drawUnderlineTab (g, keysTab, juce::translate ("Keys"), page == 0, hoverKind == 2 && hoverIndex == 0 && page == 1);
    drawUnderlineTab (g, scaleTab, juce::translate ("Scale"), page == 1, hoverKind == 2 && hoverIndex == 1 && page == 0);
}

void KeyShiftPanel::paintKeysPage (juce::Graphics& g)
{
    drawKeyShiftHeading (g, juce::translate ("SOURCE KEY"), keysPage.sourceHeading);
    drawKeyShiftHeading (g, juce::translate ("TARGET KEY"), keysPage.targetHeading);

    // The source key is only chosen by hand when the clip is transposed.
    const bool sourceLive = enabled && algorithm == "transpose";
    // The hover key is checked again here: turning key shift off or leaving transpose mode can
    // happen with the pointer at rest, which leaves the old index in hoverSourceKey until the next
    // move.
    paintOctaveKeys (g, keysPage.sourceKeys, sourceRoot, sourceLive ? hoverSourceKey : -1, juce::Colour (keyShiftAccent),
                     ! sourceLive, 12.0f, true);
    paintOctaveKeys (g, keysPage.targetKeys, targetRoot, enabled ? hoverTargetKey : -1, juce::Colour (keyShiftAccent),
                     ! enabled, 12.0f, true);

    g.setColour (juce::Colour (keyShiftHeading));
    g.setFont (makeUiFont (11.0f, juce::Font::plain));
    g.drawText (getShiftLineText(), keysPage.shiftLine, juce::Justification::centredLeft, true);
}

void KeyShiftPanel::paintScalePage (juce::Graphics& g)
{
    paintForeignNotes (g);
    drawKeyShiftHeading (g, juce::translate ("Scale").toUpperCase(), scalePage.scaleHeading);
}

void KeyShiftPanel::paintForeignNotes (juce::Graphics& g)
{
    drawKeyShiftHeading (g, juce::translate ("Foreign notes").toUpperCase(), scalePage.foreignHeading);
    paintModeSegments (g);
}

void KeyShiftPanel::paintModeSegments (juce::Graphics& g)
{
    const bool dimmed = ! enabled;
    // The selection is derived from noteMode at each paint, so there is no second copy of it to
    // keep in step.
    const int selected = KeyShiftLayout::selectedModeOption (noteMode);
    const int hovered = hoverKind == 1 ? hoverIndex : -1;
    g.setFont (makeUiFont (11.0f, juce::Font::bold));

    for (int i = 0; i < (int) scalePage.options.size(); ++i)
    {
        const auto r = scalePage.options[(size_t) i];
        juce::Colour top (0xff2c2c2c), bottom (0xff262626);
        // Selection wins over hover, so pointing at the chosen option changes nothing. While
        // dimmed, the hover look is dropped but the selected one stays, in muted colours.
        if (i == selected)
        {
            top = juce::Colour (0xffffa12e);
            bottom = juce::Colour (0xffff8c00);
        }
        else if (i == hovered && ! dimmed)
        {
            top = juce::Colour (0xff333333);
            bottom = juce::Colour (0xff2c2c2c);
        }
        // Both end points share the same x, so the colour runs straight down from the top edge to
        // the bottom edge.
        g.setGradientFill (juce::ColourGradient (keyShiftDimmed (top, dimmed), (float) r.getX(), (float) r.getY(),
                                                 keyShiftDimmed (bottom, dimmed), (float) r.getX(), (float) r.getBottom(),
                                                 false));
        g.fillRect (r);

        juce::Colour text = i == selected ? juce::Colour (0xff241200) : juce::Colour (0xffcccccc);
        if (dimmed)
            text = i == selected ? juce::Colour (0xffcccccc) : juce::Colour (0xff666666);
        g.setColour (text);
        g.drawText (keyShiftModeOptionLabel (i), r, juce::Justification::centred, true);

        // Each segment but the first draws a 1 px line on its own left edge, after its fill, so
        // the fill does not cover it.
        if (i > 0)
        {
            g.setColour (juce::Colour (0xff3a3a3a));
            g.fillRect (r.getX(), r.getY(), 1, r.getHeight());
        }
    }

    // The first and last options span the whole row, so their union is the switch's outline. It is
    // drawn last so that no segment's fill hides it.
    const auto outline = scalePage.options.front().getUnion (scalePage.options.back());
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (outline.toFloat(), 4.0f, 1.0f);
}
