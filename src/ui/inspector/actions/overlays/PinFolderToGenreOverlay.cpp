/*
 * Puts a question with two answers and reports the choice twice, through a callback and through
 * the modal result. Painting and button layout both start from cardBounds, so they agree at any
 * window size.
 */
#include "ui/inspector/actions/overlays/PinFolderToGenreOverlay.h"

#include "ui/inspector/actions/overlays/OverlayCard.h"
#include "ui/inspector/actions/overlays/OverlayKeys.h"
#include "ui/widgets/painters/EditorFormatting.h"

PinFolderToGenreOverlay::PinFolderToGenreOverlay (juce::String messageText)
    : message (std::move (messageText)),
      applyNowButton (TRANS ("Apply Now"), StyledButton::primary),
      laterButton (TRANS ("Later"), StyledButton::secondary)
{
    // The callback is optional and runs before the modal state ends, because the owner deletes the
    // overlay after that.
    applyNowButton.onClick = [this] {
        if (onApplyNow != nullptr)
            onApplyNow();
        exitModalState (1);
    };
    laterButton.onClick = [this] {
        if (onLater != nullptr)
            onLater();
        exitModalState (2);
    };
    addAndMakeVisible (applyNowButton);
    addAndMakeVisible (laterButton);
    setWantsKeyboardFocus (true);
}

juce::Rectangle<int> PinFolderToGenreOverlay::cardBounds() const
{
    return OverlayCard::centredCard (getWidth(), getHeight(), { 280, 450 }, { 170, 210 });
}

void PinFolderToGenreOverlay::paint (juce::Graphics& g)
{
    const auto card = cardBounds();
    OverlayCard::paintBackdropAndCard (g, card.toFloat());

    const auto inner = card.reduced (22);
    const int th = OverlayCard::paintTitle (g, inner, TRANS ("Pin folder to Genre"));

    g.setColour (juce::Colour (0xff8a8a8a));
    g.setFont (juce::Font (13.0f));
    const int top = inner.getY() + th + juce::jmin (inner.getHeight() - th, 10);
    // Stops the message 10 px above the buttons: 42 is the button height of 32 plus that gap. In a
    // card 210 high the inner area has 166 px, so 166 - 38 - 42 = 86 are left for the text.
    g.drawFittedText (message, inner.getX(), top, inner.getWidth(), juce::jmax (0, juce::jmin (96, inner.getBottom() - 42 - top)),
                      juce::Justification::topLeft, 4);
}

void PinFolderToGenreOverlay::resized()
{
    // "Later" at the right of the card, "Apply Now" to its left; each as
    // wide as its text needs, at least 88 and 96 px, within the card.
    const auto inner = cardBounds().reduced (22);
    const int top = cardBounds().getBottom() - 54;
    // "Later" is sized first and "Apply Now" gets what remains. In the narrowest card the inner
    // width is 280 - 44 = 236, so a "Later" of 88 and the gap of 8 leave at most 140.
    const int laterWidth = juce::jmin (inner.getWidth(), juce::jmax (88, getTextButtonWidth (laterButton.getButtonText(), 0)));
    laterButton.setBounds (inner.getRight() - laterWidth, top, laterWidth, 32);
    const int gap = juce::jmin (8, inner.getWidth() - laterWidth);
    const int left = inner.getWidth() - laterWidth - gap;
    const int applyWidth = juce::jmin (left, juce::jmax (96, getTextButtonWidth (applyNowButton.getButtonText(),
                                                                                 juce::Font::bold)));
    applyNowButton.setBounds (laterButton.getX() - gap - applyWidth, top, applyWidth, 32);
}

// Return is not taken here, so the overlay has no default answer.
bool PinFolderToGenreOverlay::keyPressed (const juce::KeyPress& key)
{
    if (OverlayKeys::isPlain (key, juce::KeyPress::escapeKey))
    {
        exitModalState (0);
        return true;
    }
    return false;
}

// Acts on the press, and a click on the card's own text counts too.
void PinFolderToGenreOverlay::mouseDown (const juce::MouseEvent&)
{
    // The buttons take their own clicks; anywhere else dismisses.
    exitModalState (0);
}
