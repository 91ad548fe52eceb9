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
    return OverlayCard::centredCard (getWidth(), getHeight(), { 300, 460 }, { 200, 320 });
}

void ConfirmOverlay::paint (juce::Graphics& g)
{
    const auto card = cardBounds();
    OverlayCard::paintBackdropAndCard (g, card.toFloat());

    const auto inner = card.reduced (22);
    const int th = OverlayCard::paintTitle (g, inner, title);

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
