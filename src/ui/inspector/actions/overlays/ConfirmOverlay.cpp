/*
 * Lays out and runs a modal question. cardBounds measures the message and is the one source of
 * geometry for both paint and resized, so the drawn card and the buttons stay aligned. The card is
 * computed anew on each call, from the current size and the message. The outcome leaves through
 * exitModalState, from a button or from Escape.
 */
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
        // The callback runs while the overlay is still modal, and it must not delete the overlay,
        // because exitModalState is called on it afterwards.
        if (onConfirm != nullptr)
            onConfirm();
        exitModalState (1);
    };
    cancelButton.onClick = [this] { exitModalState (0); };
    addAndMakeVisible (confirmButton);
    addAndMakeVisible (cancelButton);
    // Needed for Escape to reach keyPressed.
    setWantsKeyboardFocus (true);
}

namespace
{
// Used by both the measuring in cardBounds and the drawing in paint; a value changed in just one
// of them would cut the text or leave a gap.
constexpr int cardPadding = 22, titleGap = 10, buttonsBand = 42, messageLines = 12;
juce::Font messageFont() { return juce::Font (13.0f); }
} // namespace

juce::Rectangle<int> ConfirmOverlay::cardBounds() const
{
    // Only the width of this first card is used; the height depends on how the message wraps at
    // that width.
    const auto widest = OverlayCard::centredCard (getWidth(), getHeight(), { 300, 460 }, { 0, 0 });
    const int textWidth = juce::jmax (1, widest.getWidth() - 2 * cardPadding);
    juce::GlyphArrangement lines;
    // Laid out as paint draws it, with room to spare below.
    lines.addFittedText (messageFont(), message, 0.0f, 0.0f, (float) textWidth, 10000.0f, juce::Justification::topLeft,
                         messageLines);
    const auto font = messageFont();
    // Capped at the height of messageLines lines.
    const int textHeight = juce::jmin ((int) std::ceil (lines.getBoundingBox (0, -1, true).getBottom()),
                                       (int) std::ceil (font.getHeight() * messageLines));
    // The 28 stands for the title's height. A message 13 px high needs 44 + 28 + 10 + 13 + 42 =
    // 137 px, which the next step raises to 140.
    const int needed = 2 * cardPadding + 28 + titleGap + textHeight + buttonsBand;
    // Never past 320 px nor out of a window that has less room, never below 140.
    const int height = juce::jmax (140, juce::jmin (needed, 320, getHeight() - 32));
    return OverlayCard::centredCard (getWidth(), getHeight(), { 300, 460 }, { height, height });
}

void ConfirmOverlay::paint (juce::Graphics& g)
{
    const auto card = cardBounds();
    OverlayCard::paintBackdropAndCard (g, card.toFloat());

    const auto inner = card.reduced (cardPadding);
    const int th = OverlayCard::paintTitle (g, inner, title);

    // Room for the ten lines of a delete question over several files.
    g.setColour (juce::Colour (0xff8a8a8a));
    g.setFont (messageFont());
    const int top = inner.getY() + th + titleGap;
    // The height is held at 0 or more, since a low card can have no room between title and
    // buttons.
    g.drawFittedText (message, inner.getX(), top, inner.getWidth(), juce::jmax (0, inner.getBottom() - buttonsBand - top),
                      juce::Justification::topLeft, messageLines);
}

void ConfirmOverlay::resized()
{
    const auto inner = cardBounds().reduced (cardPadding);
    // Both buttons as wide as the longer label needs ("Rename..." is wider than 88 px in bold).
    const int wanted = juce::jmax (88, confirmButton.getWidthForWholeText(), cancelButton.getWidthForWholeText());
    // Half the width less 4 leaves the 8 px gap: a 300 px card has 256 px inside, so at most 124 +
    // 8 + 124.
    const int bw = juce::jmin (wanted, inner.getWidth() / 2 - 4);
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
    // Other keys, Return among them, are left unhandled.
    return false;
}
