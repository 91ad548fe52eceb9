/*
 * Fills in missing links, then styles and wires the labels and buttons in the constructor, so the
 * card can be used as soon as it exists. A click or Escape runs straight through to links.open or
 * to one of the owner's callbacks; no answer is kept here. Both callbacks may be left empty and
 * are tested at each use. The constructor sets the default size, which runs resized, and a later
 * change of size lays the children out again from the new bounds.
 */
#include "ui/services/UpdateNotificationDialog.h"

#include "foundation/StaticConstants.h"
#include "platform/DesktopOpen.h"

namespace
{
void styleLabel (juce::Label& label, const juce::String& text, juce::Font font, juce::Colour colour)
{
    // The text is set without notifying, so label listeners don't take the setup for an edit.
    label.setText (text, juce::dontSendNotification);
    label.setFont (font);
    label.setColour (juce::Label::textColourId, colour);
}

void styleButton (juce::TextButton& button, const juce::String& text, juce::Colour background, juce::Colour textColour)
{
    button.setButtonText (text);
    button.setColour (juce::TextButton::buttonColourId, background);
    // The text colour is set for both toggle states, so it doesn't depend on which one the button
    // is in.
    button.setColour (juce::TextButton::textColourOffId, textColour);
    button.setColour (juce::TextButton::textColourOnId, textColour);
}

// Each field is filled in on its own: a caller can replace just open, for instance, and still get
// the default addresses. After this open is never empty, which is why the click handlers call it
// without a test.
UpdateNotificationDialog::Links withDefaults (UpdateNotificationDialog::Links links)
{
    if (links.changelogUrl.isEmpty())
        links.changelogUrl = updateChangelogUrl;
    if (links.downloadUrl.isEmpty())
        links.downloadUrl = downloadPageUrl;
    if (! links.open)
        links.open = [] (const juce::String& url) { return corvane::platform::openWithDesktop (url); };
    return links;
}
} // namespace

UpdateNotificationDialog::UpdateNotificationDialog (const juce::String& newVersion, const juce::String& currentVersion,
                                                    Links l)
    : links (withDefaults (std::move (l)))
{
    styleLabel (titleLabel, TRANS ("Update Available"), juce::Font (18.0f, juce::Font::bold), juce::Colours::white);
    // Only the words around the version numbers are translated. With "2.1" and "2.0" the
    // untranslated line reads "Corvane 2.1  -  you have 2.0".
    styleLabel (versionLabel, TRANS ("Corvane ") + newVersion + TRANS ("  -  you have ") + currentVersion,
                juce::Font (14.0f), juce::Colour (0xffaaaaaa));
    styleLabel (messageLabel, TRANS ("A new version of Corvane is available for download."), juce::Font (14.0f),
                juce::Colour (0xffb0b0b0));

    styleButton (changelogButton, TRANS ("Changelog"), juce::Colours::transparentBlack, juce::Colour (0xff00b4d8));
    styleButton (notNowButton, TRANS ("Not now"), juce::Colour (0xff3a3a3a), juce::Colours::white);
    styleButton (downloadButton, TRANS ("Download"), juce::Colour (0xff3d85c6), juce::Colours::white);

    // Opening the change log reports nothing to the owner, so the card stays up and still waits
    // for an answer.
    changelogButton.onClick = [this] { links.open (links.changelogUrl); };
    notNowButton.onClick = [this]
    {
        if (onDismiss)
            onDismiss();
    };
    downloadButton.onClick = [this]
    {
        // The address is used before onDownload runs, because the owner may take the card down in
        // that callback. The result of open is not looked at, so onDownload runs either way.
        links.open (links.downloadUrl);
        if (onDownload)
            onDownload();
    };

    for (auto* child : std::initializer_list<juce::Component*> { &titleLabel, &versionLabel, &messageLabel,
                                                                 &changelogButton, &notNowButton, &downloadButton })
        addAndMakeVisible (child);

    // Comes last because setSize calls resized at once, which places the children set up above.
    setSize (defaultWidth, defaultHeight);
}

UpdateNotificationDialog::~UpdateNotificationDialog()
{
    // The handlers capture this, so they are dropped before the members they use are destroyed.
    changelogButton.onClick = nullptr;
    notNowButton.onClick = nullptr;
    downloadButton.onClick = nullptr;
}

void UpdateNotificationDialog::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2a2a), 0.0f, 0.0f,
                                             juce::Colour (0xff1a1a1a), 0.0f, bounds.getHeight(), false));
    g.fillRoundedRectangle (bounds, 12.0f);
    g.setColour (juce::Colour (0xff4a4a4a));
    // The one-pixel outline is centred on its path. Pulling the path in by half a pixel keeps the
    // whole stroke inside the card instead of having its outer half clipped.
    g.drawRoundedRectangle (bounds.reduced (0.5f), 12.0f, 1.0f);
}

bool UpdateNotificationDialog::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey
        && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        if (onDismiss)
            onDismiss();
        // A plain Escape counts as handled even when onDismiss is empty, so it doesn't travel on
        // to a parent component.
        return true;
    }
    return false;
}

void UpdateNotificationDialog::resized()
{
    auto inner = getLocalBounds();
    // Margins are 24 at the sides and 16 above and below, with sizes held at zero or more. The
    // default 440 x 180 card leaves 392 x 148 at (24, 16).
    inner = juce::Rectangle<int> (inner.getX() + 24, inner.getY() + 16,
                                  juce::jmax (0, inner.getWidth() - 48), juce::jmax (0, inner.getHeight() - 32));

    auto column = inner;
    titleLabel.setBounds (column.removeFromTop (28));
    versionLabel.setBounds (column.removeFromTop (22));
    column.removeFromTop (4);
    messageLabel.setBounds (column.removeFromTop (22));

    // The button strip is cut from the bottom of the same area the text column started from, so on
    // a low card the two can overlap. At the default size the text ends at y = 92 and the buttons
    // span 132 to 162.
    auto strip = inner.removeFromBottom (36);
    strip.removeFromTop (4);
    auto row = strip.removeFromTop (30);
    // Buttons are placed from the right edge inwards. At the default width Download starts at x =
    // 316, Not now at 218 and Changelog at 120.
    downloadButton.setBounds (row.removeFromRight (100));
    row.removeFromRight (8);
    notNowButton.setBounds (row.removeFromRight (90));
    row.removeFromRight (8);
    changelogButton.setBounds (row.removeFromRight (90));
}
