/*
 * Paints the small parts of the panel: a clickable header with chevron, title, subtitle and
 * optional play button, a plain strip and a badge. The header hands out its width from left to
 * right, each piece taking from what is left, while resized places the play button in a slot that
 * paint keeps free. Clicks on the header and on its button go out through separate callbacks.
 */
#include "ui/variations/cards/VariationPanelParts.h"

#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>

namespace
{
const juce::Colour panelFill (0xff141414);
const juce::Colour outline (0xff3a3a3a);
const juce::Colour dimText (0xff8a8a8a);
const juce::Colour brightText (0xffe8e8e8);
constexpr int playButtonSlot = 30;   // the header's right end, kept free for its play button
}

LocalHeader::LocalHeader (PlayButton withPlayButton)
    : withPlay (withPlayButton == PlayButton::yes)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    playButton.setTooltip (TRANS ("Play"));
    playButton.onClick = [this]
    {
        if (onPlayClicked)
            onPlayClicked();
    };
    addChildComponent (playButton);
    playButton.setVisible (withPlay);
}

void LocalHeader::setTexts (const juce::String& newTitle, const juce::String& newSubtitle)
{
    title = newTitle;
    subtitle = newSubtitle;
    repaint();
}

void LocalHeader::setPlaying (bool isPlaying)
{
    playButton.setPlaying (isPlaying);
    playButton.setTooltip (isPlaying ? TRANS ("Stop") : TRANS ("Play"));
}

// A click on the play button goes to that child, not here, so playing does not also raise
// onHeaderClicked.
void LocalHeader::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mouseWasDraggedSinceMouseDown() && onHeaderClicked)
        onHeaderClicked();
}

void LocalHeader::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (panelFill);
    g.fillRoundedRectangle (bounds, 4.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (bounds, 4.0f, 1.0f);

    // 7 px stay free at either end, plus the button's slot if there is one: a 200 px header with a
    // button has 156 px for chevron and texts.
    const int available = std::max (0, getWidth() - 14 - (withPlay ? playButtonSlot : 0));
    const int side = std::min (available, 14);
    const juce::Rectangle<float> square (7.0f, (float) (getHeight() - side) * 0.5f, (float) side, (float) side);
    if (side > 0)
    {
        // A 9 x 9 chevron scaled into its square.
        const auto box = square.withSizeKeepingCentre ((float) side * 9.0f / 14.0f, (float) side * 9.0f / 14.0f);
        juce::Path chevron;
        // The chevron points right when collapsed and down when open.
        if (collapsed)
        {
            chevron.startNewSubPath (box.getX() + box.getWidth() * 0.3f, box.getY());
            chevron.lineTo (box.getRight() - box.getWidth() * 0.2f, box.getCentreY());
            chevron.lineTo (box.getX() + box.getWidth() * 0.3f, box.getBottom());
        }
        else
        {
            chevron.startNewSubPath (box.getX(), box.getY() + box.getHeight() * 0.3f);
            chevron.lineTo (box.getCentreX(), box.getBottom() - box.getHeight() * 0.2f);
            chevron.lineTo (box.getRight(), box.getY() + box.getHeight() * 0.3f);
        }
        g.setColour (dimText);
        g.strokePath (chevron, juce::PathStrokeType (1.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    int left = 7 + side;
    int rest = available - side;
    const int gap = std::min (3, std::max (0, rest));
    left += gap;
    rest -= gap;
    if (rest <= 0)
        return;

    const auto titleFont = makeUiFont (13.0f, juce::Font::bold);
    // The 8 px of slack keep the title from being squeezed when there is room. In that 200 px
    // header 139 px remain from x = 24; a title 60 px wide takes 68, and the subtitle gets 68 px
    // from x = 95.
    const int titleWidth = std::min (rest, (int) std::ceil (titleFont.getStringWidthFloat (title)) + 8);
    g.setColour (brightText);
    g.setFont (titleFont);
    g.drawFittedText (title, { left, 0, titleWidth, getHeight() }, juce::Justification::centredLeft, 1, 0.75f);
    left += titleWidth;
    rest -= titleWidth;

    // With 8 px or less the subtitle is left out, which also keeps the width positive after the 3
    // px gap.
    if (subtitle.isEmpty() || rest <= 8)
        return;
    left += 3;
    rest -= 3;
    g.setColour (dimText);
    g.setFont (makeUiFont (11.0f, juce::Font::plain));
    g.drawFittedText (subtitle, { left, 0, rest, getHeight() }, juce::Justification::centredLeft, 1, 0.75f);
}

void LocalHeader::resized()
{
    if (! withPlay)
        return;
    const int slot = std::min (getWidth(), playButtonSlot);
    // The button sits 2 px inside its slot: in a 200 px header it starts at x = 172 and is 26 px
    // wide. The limits keep the size from going negative in a tiny header.
    playButton.setBounds (getWidth() - slot + 2, 2, std::max (0, slot - 4), std::max (0, getHeight() - 4));
}

ParamStripComponent::ParamStripComponent()
{
    // The strip is a backdrop, so clicks on it reach whatever lies behind.
    setInterceptsMouseClicks (false, false);
}

void ParamStripComponent::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (juce::Colour (0xff242424));
    g.fillRoundedRectangle (bounds, 4.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (bounds, 4.0f, 1.0f);
}

AiBadgeComponent::AiBadgeComponent()
{
    setInterceptsMouseClicks (false, false);
}

void AiBadgeComponent::paint (juce::Graphics& g)
{
    drawAiBadge (g, getLocalBounds(), juce::Colour (0xffffc24b));
}
