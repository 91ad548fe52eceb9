#pragma once

// The modal About card: product line, version and build time, copyright,
// the maker's web site, the manual, the credits and an update row that asks
// the update service for a newer version on request.
//
// launch() puts the card over the top-level component of its parent (or, with
// no parent, on the desktop as a 480 x 456 temporary window), always on top
// and modal; it deletes itself when its modal state ends ("OK", Escape
// without Shift, Ctrl or Alt) or when the window under it goes (ModalOverlay).
// Nobody keeps a pointer to it.
//
// Update row: idle (grey dot, "Check for Updates") -> checking (button
// disabled) -> error (red, "Retry"), update available (blue, "Download" and
// the Changelog link) or up to date (green, "Check for Updates"). Opening the
// card starts no check. The result arrives on the message thread; the
// destructor raises a shared flag first, so a result still queued for a card
// being destroyed is dropped, then the checker's destructor hangs up and
// joins its worker.
//
// Addresses are opened through the desktop opener (an argument vector, never
// a shell string). Message thread only.

#include "services/UpdateChecker.h"
#include "ui/widgets/controls/StyledButton.h"
#include "ui/widgets/overlays/ModalOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

class AboutOverlay final : public ModalOverlay
{
public:
    /** What the card reaches outside itself; each empty field takes the
        build's value. Tests point the update check at a local server and
        record what would be opened. */
    struct Seams
    {
        juce::String versionFileUrl;   // the update service's version file
        juce::String downloadUrl;      // this platform's download page
        juce::String changelogUrl;
        juce::String websiteUrl;       // the contact link's target
        juce::String websiteName;      // the contact link's text after its prefix
        juce::String buildTime;        // "YYYY-MM-DD HH:MM:SS"
        UpdateChecker::Limits updateLimits = UpdateChecker::defaultLimits;
        std::function<bool (const juce::String& url)> open;
        std::function<void()> openManual;
    };

    explicit AboutOverlay (const juce::String& versionText);
    AboutOverlay (const juce::String& versionText, Seams seams);
    ~AboutOverlay() override;

    /** Shows the card over the parent's top-level component, or on the desktop
        without a parent, and hands it its own lifetime. */
    static void launch (std::unique_ptr<AboutOverlay> overlay, juce::Component* parent);

    static constexpr int cardWidth = 480;
    static constexpr int defaultCardHeight = 456;

    /** Asks the update service; the row shows "Checking..." until the answer. */
    void startUpdateCheck();

    juce::Rectangle<int> getCardBounds() const;
    juce::Rectangle<int> getUpdateRowBounds() const noexcept { return updateRowBounds; }
    juce::Colour getStatusColour() const noexcept { return statusColour; }
    bool hasLogo() const noexcept { return logo.isValid(); }

    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::Label& getSubtitleLabel() noexcept { return subtitleLabel; }
    juce::Label& getVersionLabel() noexcept { return versionLabel; }
    juce::Label& getBuiltLabel() noexcept { return builtLabel; }
    juce::Label& getCopyrightLabel() noexcept { return copyrightLabel; }
    juce::Label& getCreditsLabel() noexcept { return creditsLabel; }
    juce::Label& getStatusLabel() noexcept { return statusLabel; }
    juce::HyperlinkButton& getContactLink() noexcept { return contactLink; }
    juce::HyperlinkButton& getManualLink() noexcept { return manualLink; }
    juce::HyperlinkButton& getChangelogLink() noexcept { return changelogLink; }
    StyledButton& getCheckButton() noexcept { return checkButton; }
    StyledButton& getOkButton() noexcept { return okButton; }

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

private:
    void applyUpdateResult (const UpdateChecker::Result& result);
    void openUrl (const juce::String& url) const;

    Seams seams;
    juce::Image logo;
    juce::Label titleLabel, subtitleLabel, versionLabel, builtLabel, copyrightLabel, creditsLabel;
    juce::HyperlinkButton contactLink, manualLink;
    juce::Label statusLabel;
    StyledButton checkButton;
    juce::HyperlinkButton changelogLink;
    juce::Rectangle<int> updateRowBounds;
    int cardHeight = defaultCardHeight;
    juce::Colour statusColour { 0xff5a5a5a };
    UpdateChecker updateChecker;
    std::shared_ptr<std::atomic<bool>> onDestroyed = std::make_shared<std::atomic<bool>> (false);
    StyledButton okButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutOverlay)
};
