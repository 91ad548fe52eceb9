/*
 * Draws a dimmed modal card with product details, links and an update row, and runs the update
 * check behind that row. The constructor fills the gaps in its seams, styles the children and
 * sizes the component. A press of the check button runs startUpdateCheck, whose asynchronous
 * result comes back through applyUpdateResult, and this rewrites the status text, the dot colour
 * and what the same button does next. resized places the children and stores the row rectangle
 * that paint later reads for the divider and the dot. Dismissal goes through exitModalState, after
 * which the modal manager deletes a launched card.
 */
#include "ui/about/AboutOverlay.h"

#include "ui/about/BuildRevision.h"

#include "CorvaneAboutImages.h"
#include "foundation/StaticConstants.h"
#include "platform/DesktopOpen.h"
#include "ui/widgets/overlays/ManualPdf.h"

namespace
{
const juce::Colour aboutLinkColour { 0xff00b4d8 };
const juce::Colour aboutErrorColour { 0xffe06060 };
const juce::Colour aboutUpdateColour { 0xff3d85c6 };
const juce::Colour aboutUpToDateColour { 0xff4caf50 };
const juce::Colour aboutIdleDotColour { 0xff5a5a5a };
const juce::Colour aboutStatusTextColour { 0xffaaaaaa };

// Takes the seams by value and fills just the empty fields, so a caller can override one and keep
// the build's values for the rest. updateLimits passes through as given.
AboutOverlay::Seams withBuildDefaults (AboutOverlay::Seams s)
{
    if (s.versionFileUrl.isEmpty())
        s.versionFileUrl = updateVersionUrl;
    if (s.downloadUrl.isEmpty())
        s.downloadUrl = downloadPageUrl;
    if (s.changelogUrl.isEmpty())
        s.changelogUrl = updateChangelogUrl;
    if (s.websiteUrl.isEmpty())
        s.websiteUrl = websiteUrl;
    if (s.websiteName.isEmpty())
        s.websiteName = websiteDomain;
    if (s.buildTime.isEmpty())
        s.buildTime = getBuildTimeText();
    if (! s.open)
        s.open = [] (const juce::String& url) { return corvane::platform::openWithDesktop (url); };
    // The manual link calls openManual without testing it, so this default must stay.
    if (! s.openManual)
        s.openManual = [] { openManualPdf(); };
    return s;
}

void styleAboutLabel (juce::Label& label, const juce::String& text, juce::Font font, juce::Colour colour)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (font);
    label.setColour (juce::Label::textColourId, colour);
}

// The texts of UpdateChecker's failures, each a key of the translations.
juce::String translatedUpdateError (const juce::String& error)
{
    // The match is on the exact text: a failure reworded in UpdateChecker without the same change
    // here falls through to the last line.
    if (error == "Could not connect to update server")
        return juce::translate ("Could not connect to update server");
    if (error == "Empty response from update server")
        return juce::translate ("Empty response from update server");
    if (error == "Invalid response from update server")
        return juce::translate ("Invalid response from update server");
    if (error == "Invalid version in server response")
        return juce::translate ("Invalid version in server response");
    // An unknown failure is shown untranslated rather than swallowed.
    return error;
}

// Cuts a row off the top of content, which shrinks by it, so the order of calls is the order on
// the card. The height is held to what is left: asking for 42 with 10 remaining gives a row of 10,
// and later rows are empty.
juce::Rectangle<int> takeRow (juce::Rectangle<int>& content, int height)
{
    return content.removeFromTop (juce::jlimit (0, content.getHeight(), height));
}
} // namespace

AboutOverlay::AboutOverlay (const juce::String& versionText) : AboutOverlay (versionText, Seams {}) {}

// updateChecker is built from seams, and members initialise in the order of their declaration, so
// seams must stay declared ahead of it.
AboutOverlay::AboutOverlay (const juce::String& versionText, Seams s)
    : seams (withBuildDefaults (std::move (s))),
      checkButton (juce::translate ("Check for Updates"), StyledButton::secondary),
      updateChecker (seams.versionFileUrl, seams.updateLimits),
      okButton (juce::translate ("OK"), StyledButton::subtle)
{
    logo = juce::ImageCache::getFromMemory (CorvaneAboutImages::about_logo_png, CorvaneAboutImages::about_logo_pngSize);

    styleAboutLabel (titleLabel, "Corvane", juce::Font (24.0f, juce::Font::bold), juce::Colours::white);
    styleAboutLabel (subtitleLabel, juce::translate ("Professional MIDI File Manager"), juce::Font (18.0f),
                     juce::Colour (0xffd3d3d3));
    styleAboutLabel (versionLabel, juce::translate ("Version ") + versionText, juce::Font (16.0f), juce::Colour (0xffd3d3d3));
    styleAboutLabel (builtLabel, juce::translate ("Built: ") + seams.buildTime, juce::Font (14.0f), juce::Colour (0xff808080));
    // The sign is spelled as its two UTF-8 bytes and decoded by fromUTF8, because a plain char
    // literal given to juce::String is expected to be ASCII.
    styleAboutLabel (copyrightLabel, juce::String::fromUTF8 ("Copyright \xc2\xa9 2026 Corvane. All rights reserved."),
                     juce::Font (14.0f), juce::Colour (0xff808080));

    // The links carry no juce::URL: JUCE would open it through a shell
    // command line. Their clicks go to the desktop opener instead.
    contactLink.setButtonText (juce::translate ("Contact or download updates: ") + seams.websiteName);
    contactLink.setFont (juce::Font (14.0f), false, juce::Justification::centred);
    contactLink.setColour (juce::HyperlinkButton::textColourId, aboutLinkColour);
    contactLink.onClick = [this] { openUrl (seams.websiteUrl); };

    manualLink.setButtonText (juce::translate ("Manual (PDF)"));
    manualLink.setTooltip (juce::translate ("Open the Corvane manual"));
    manualLink.setFont (juce::Font (14.0f), false, juce::Justification::centred);
    manualLink.setColour (juce::HyperlinkButton::textColourId, aboutLinkColour);
    manualLink.onClick = [this] { seams.openManual(); };

    styleAboutLabel (creditsLabel,
                     juce::translate ("Built with JUCE Framework\nGoogle Magenta (AI) integration\nONNX Runtime (AI inference)")
                         + juce::translate ("\nVST is a trademark of Steinberg Media Technologies GmbH"),
                     juce::Font (13.0f), juce::Colour (0xff808080));

    styleAboutLabel (statusLabel, {}, juce::Font (13.0f), aboutStatusTextColour);

    checkButton.onClick = [this] { startUpdateCheck(); };

    changelogLink.setButtonText (juce::translate ("Changelog"));
    changelogLink.setFont (juce::Font (13.0f), false, juce::Justification::centred);
    changelogLink.setColour (juce::HyperlinkButton::textColourId, aboutLinkColour);
    changelogLink.onClick = [this] { openUrl (seams.changelogUrl); };
    // Added without being made visible: the link appears only once a check has found an update.
    addChildComponent (changelogLink);

    okButton.onClick = [this] { exitModalState (0); };

    for (auto* child : std::initializer_list<juce::Component*> { &titleLabel, &subtitleLabel, &versionLabel, &builtLabel,
                                                                 &copyrightLabel, &contactLink, &manualLink, &creditsLabel,
                                                                 &statusLabel, &checkButton, &okButton })
        addAndMakeVisible (child);

    // Runs resized at once, so the children must be added and the changelog link's visibility
    // settled before this.
    setSize (cardWidth, cardHeight);
    setWantsKeyboardFocus (true);
}

AboutOverlay::~AboutOverlay()
{
    // First, so that a result already queued for this card is dropped.
    onDestroyed->store (true);
    // Each of these handlers captures this; they are dropped while all the members still exist.
    contactLink.onClick = nullptr;
    manualLink.onClick = nullptr;
    changelogLink.onClick = nullptr;
    checkButton.onClick = nullptr;
    okButton.onClick = nullptr;
}

void AboutOverlay::launch (std::unique_ptr<AboutOverlay> owned, juce::Component* parent)
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (owned != nullptr);
    if (owned == nullptr)
        return;

    // From here on the modal manager owns it and deletes it when dismissed.
    auto* overlay = owned.release();
    launchOver (overlay, parent, cardWidth, defaultCardHeight);
    // Escape arrives in keyPressed only while the card or a child of it has the keyboard focus.
    overlay->grabKeyboardFocus();
}

// The card is centred in the component, which may be larger; the surplus is the dimmed backdrop.
// Both paint and resized start from this rectangle, so drawing and children stay aligned.
juce::Rectangle<int> AboutOverlay::getCardBounds() const
{
    return { (getWidth() - cardWidth) / 2, (getHeight() - cardHeight) / 2, cardWidth, cardHeight };
}

void AboutOverlay::openUrl (const juce::String& url) const
{
    if (url.isNotEmpty() && seams.open)
        seams.open (url);
}

void AboutOverlay::startUpdateCheck()
{
    statusLabel.setText (juce::translate ("Checking for updates..."), juce::dontSendNotification);
    statusLabel.setColour (juce::Label::textColourId, aboutStatusTextColour);
    statusColour = aboutIdleDotColour;
    // Keeps a second check from starting while one is pending; applyUpdateResult enables the
    // button again whatever the outcome.
    checkButton.setEnabled (false);
    // Hidden here for every new check, so the failure and up-to-date branches needn't hide it.
    changelogLink.setVisible (false);
    resized();
    repaint();

    // The lambda holds its own share of the flag, which therefore outlives the card. It must be
    // tested before anything touches this, which may be gone by then.
    updateChecker.checkAsync ([this, destroyed = onDestroyed] (const UpdateChecker::Result& result)
    {
        if (! destroyed->load())
            applyUpdateResult (result);
    });
}

void AboutOverlay::applyUpdateResult (const UpdateChecker::Result& result)
{
    checkButton.setEnabled (true);
    if (result.error.isNotEmpty())
    {
        statusLabel.setText (translatedUpdateError (result.error), juce::dontSendNotification);
        statusColour = aboutErrorColour;
        checkButton.setStyle (StyledButton::secondary);
        checkButton.setButtonText (juce::translate ("Retry"));
        checkButton.onClick = [this] { startUpdateCheck(); };
    }
    else if (result.updateAvailable)
    {
        statusLabel.setText ("Version " + result.latestVersion + juce::translate (" available!"), juce::dontSendNotification);
        statusColour = aboutUpdateColour;
        checkButton.setStyle (StyledButton::primary);
        checkButton.setButtonText (juce::translate ("Download"));
        // From here the button opens the download page, so this card starts no further check.
        checkButton.onClick = [this] { openUrl (seams.downloadUrl); };
        changelogLink.setVisible (true);
    }
    else
    {
        statusLabel.setText (juce::translate ("You are up to date"), juce::dontSendNotification);
        statusColour = aboutUpToDateColour;
        checkButton.setStyle (StyledButton::secondary);
        checkButton.setButtonText (juce::translate ("Check for Updates"));
        checkButton.onClick = [this] { startUpdateCheck(); };
    }
    // Text and dot share the outcome's colour, while during a check they differ.
    statusLabel.setColour (juce::Label::textColourId, statusColour);
    // Showing the changelog link narrows the status label, which a visibility change alone does
    // not lay out. The repaint is for the dot, drawn by paint and not by a child.
    resized();
    repaint();
}

void AboutOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xcc000000));

    const auto card = getCardBounds();
    juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 128), 24, {}).drawForRectangle (g, card);

    const auto cardF = card.toFloat();
    g.setColour (juce::Colour (0xff2a2a2a));
    g.fillRoundedRectangle (cardF, 10.0f);
    g.setColour (juce::Colour (0xff4a4a4a));
    // Shifted by half a pixel and made one smaller, the one-pixel outline falls on whole pixels
    // inside the card: for a width of 100 its centre line runs from 0.5 to 99.5.
    g.drawRoundedRectangle (cardF.translated (0.5f, 0.5f).withSize (cardF.getWidth() - 1.0f, cardF.getHeight() - 1.0f),
                            10.0f, 1.0f);

    if (logo.isValid())
        g.drawImage (logo, juce::Rectangle<float> ((float) card.getRight() - 180.0f, (float) card.getY() + 10.0f, 160.0f, 80.0f),
                     juce::RectanglePlacement::centred);

    if (updateRowBounds.getWidth() > 0)
    {
        g.setColour (juce::Colour (0xff3a3a3a));
        g.fillRect (updateRowBounds.getX(), updateRowBounds.getY(), updateRowBounds.getWidth(), 1);
        g.setColour (statusColour);
        // The dot's centre is 22 + 4 = 26 below the row's top, level with the controls, which
        // start at 12 and are 28 high.
        g.fillEllipse ((float) updateRowBounds.getX(), (float) updateRowBounds.getY() + 22.0f, 8.0f, 8.0f);
    }
}

// Takes Escape without Shift, Ctrl or Alt and reports it as used; other keys are left to be
// handled elsewhere.
bool AboutOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        exitModalState (0);
        return true;
    }
    return false;
}

void AboutOverlay::resized()
{
    const auto card = getCardBounds();
    juce::Rectangle<int> content (card.getX() + 24, card.getY() + 24, cardWidth - 48, juce::jmax (0, cardHeight - 48));
    const auto contentBottom = content.getBottom();

    titleLabel.setBounds (takeRow (content, 30));
    subtitleLabel.setBounds (takeRow (content, 24));
    takeRow (content, 12);
    versionLabel.setBounds (takeRow (content, 22));
    builtLabel.setBounds (takeRow (content, 20));
    takeRow (content, 8);
    copyrightLabel.setBounds (takeRow (content, 20));
    takeRow (content, 6);
    contactLink.setBounds (takeRow (content, 22));
    takeRow (content, 4);
    manualLink.setBounds (takeRow (content, 22));
    takeRow (content, 8);
    creditsLabel.setBounds (takeRow (content, 70));
    takeRow (content, 6);
    // The rows and gaps down to here add up to 316. The OK button is placed from the bottom and
    // needs 32 more, so a content height below 348 makes it overlap this row.
    updateRowBounds = takeRow (content, 42);

    const int controlsY = updateRowBounds.getY() + 12;
    checkButton.setBounds (card.getX() + 326, controlsY, 130, 28);
    if (changelogLink.isVisible())
    {
        // The link spans 246 to 318, leaving 8 before the button at 326, and the status text gives
        // up its last 80 pixels: 206 wide instead of 286.
        changelogLink.setBounds (card.getX() + 246, controlsY, 72, 28);
        statusLabel.setBounds (card.getX() + 40, controlsY, 206, 28);
    }
    else
    {
        statusLabel.setBounds (card.getX() + 40, controlsY, 286, 28);
    }

    // Ends at 366 + 90 = 456, the same right edge as the check button's 326 + 130.
    okButton.setBounds (card.getX() + 366, contentBottom - 32, 90, 32);
}
