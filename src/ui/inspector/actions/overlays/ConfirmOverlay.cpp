#include "ui/inspector/actions/overlays/ConfirmOverlay.h"

#include "ui/inspector/actions/overlays/OverlayCard.h"
#include "ui/inspector/actions/overlays/OverlayKeys.h"

ConfirmOverlay::ConfirmOverlay (juce::String titleText, juce::String messageText, juce::String confirmLabel,
                                juce::String cancelLabel)
    : title (std::move (titleText)), message (std::move (messageText)),
      confirmButton (confirmLabel, StyledButton::danger),
      cancelButton (cancelLabel.isNotEmpty() ? cancelLabel : TRANS ("Cancel"), StyledButton::secondary)
{
    confirmButton.onClick = [this] {
        if (onConfirm != nullptr)
            onConfirm();
        exitModalState (1);
    };
    cancelButton.onClick = [this] { exitModalState (0); };
    addAndMakeVisible (confirmButton);
    addAndMakeVisible (cancelButton);
    setWantsKeyboardFocus (true);
}

juce::Rectangle<int> ConfirmOverlay::cardBounds() const
{
    const int cw = juce::jlimit (300, 460, getWidth() - 32);
    const int ch = juce::jlimit (200, 320, getHeight() - 32);
    return { getWidth() / 2 - cw / 2, getHeight() / 2 - ch / 2, cw, ch };
}

void ConfirmOverlay::paint (juce::Graphics& g)
{
    const auto card = cardBounds();
    OverlayCard::paintBackdropAndCard (g, card.toFloat());

    const auto inner = card.reduced (22);
    const int th = juce::jmin (inner.getHeight(), 28);
    g.setColour (juce::Colour (0xffe8e8e8));
    g.setFont (juce::Font (16.0f, juce::Font::bold));
    g.drawText (title, inner.getX(), inner.getY(), inner.getWidth(), th, juce::Justification::centredLeft, true);

    // Room for the ten lines of a delete question over several files.
    g.setColour (juce::Colour (0xff8a8a8a));
    g.setFont (juce::Font (13.0f));
    const int top = inner.getY() + th + 10;
    g.drawFittedText (message, inner.getX(), top, inner.getWidth(), juce::jmax (0, inner.getBottom() - 42 - top),
                      juce::Justification::topLeft, 12);
}

void ConfirmOverlay::resized()
{
    const auto inner = cardBounds().reduced (22);
    const int bw = juce::jmin (88, inner.getWidth() / 2 - 4);
    cancelButton.setBounds (inner.getRight() - bw, inner.getBottom() - 32, bw, 32);
    confirmButton.setBounds (cancelButton.getX() - 8 - bw, inner.getBottom() - 32, bw, 32);
}

bool ConfirmOverlay::keyPressed (const juce::KeyPress& key)
{
    if (OverlayKeys::isPlain (key, juce::KeyPress::escapeKey))
    {
        exitModalState (0);
        return true;
    }
    return false;
}
