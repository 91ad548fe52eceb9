/*
 * Shows a notice in a card whose place and size come from cardBounds; paint and resized both ask
 * it, so the text and the button stay in step at any window size.
 */
#include "ui/inspector/actions/overlays/MessageOverlay.h"

#include "ui/inspector/actions/overlays/OverlayCard.h"
#include "ui/inspector/actions/overlays/OverlayKeys.h"

MessageOverlay::MessageOverlay (juce::String titleText, juce::String messageText)
    : title (std::move (titleText)), message (std::move (messageText)), okButton (TRANS ("OK"))
{
    okButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffff8c00));
    okButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffff9617));
    okButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffe8e8e8));
    okButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffe8e8e8));
    okButton.onClick = [this] { exitModalState (1); };
    addAndMakeVisible (okButton);
    // Lets the overlay itself take the keyboard focus, so Escape and Return reach keyPressed
    // without the button being focused.
    setWantsKeyboardFocus (true);
}

// In a 400 x 300 window the width is 400 - 32 = 368 and the height, 268, is cut to 230, so the
// card starts at 200 - 184 = 16 and 150 - 115 = 35.
juce::Rectangle<int> MessageOverlay::cardBounds() const
{
    const int cw = juce::jlimit (280, 460, getWidth() - 32);
    const int ch = juce::jlimit (180, 230, getHeight() - 32);
    return { getWidth() / 2 - cw / 2, getHeight() / 2 - ch / 2, cw, ch };
}

void MessageOverlay::paint (juce::Graphics& g)
{
    const auto card = cardBounds();
    OverlayCard::paintBackdropAndCard (g, card.toFloat());

    const int iw = juce::jmax (card.getWidth() - 44, 0);
    const int ih = card.getHeight() - 44;
    const int th = juce::jmin (ih, 28);
    g.setColour (juce::Colour (0xffe8e8e8));
    g.setFont (juce::Font (16.0f, juce::Font::bold));
    g.drawText (title, card.getX() + 22, card.getY() + 22, iw, th, juce::Justification::centredLeft, true);

    const int gap = juce::jmin (ih - th, 10);
    g.setColour (juce::Colour (0xff8a8a8a));
    g.setFont (juce::Font (13.0f));
    g.drawFittedText (message, card.getX() + 22, card.getY() + 22 + th + gap, iw, juce::jmin (ih - th - gap, 120),
                      juce::Justification::topLeft, 5);
}

void MessageOverlay::resized()
{
    const auto card = cardBounds();
    const int iw = juce::jmax (card.getWidth() - 44, 0);
    const int bw = juce::jmin (iw, 88);
    // Right-aligned in the inner area: the button ends 22 px inside the card's right edge, and 54
    // is its height of 32 plus the same 22 px below it.
    okButton.setBounds (card.getX() + 22 + iw - bw, card.getBottom() - 54, bw, 32);
}

bool MessageOverlay::keyPressed (const juce::KeyPress& key)
{
    if (OverlayKeys::isPlain (key, juce::KeyPress::escapeKey) || OverlayKeys::isPlain (key, juce::KeyPress::returnKey))
    {
        exitModalState (1);
        return true;
    }
    return false;
}
