#pragma once

// The card that tells the user a newer version exists: the new and the
// running version, the change log, "Not now" and "Download".
//
// The card only shows, opens the two web pages and reports the answer through
// onDismiss ("Not now", Escape) and onDownload ("Download", after the
// download page has been opened). Remembering the answer, placing and
// removing the card are its owner's work. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class UpdateNotificationDialog final : public juce::Component
{
public:
    /** Where the two buttons lead, and how an address is opened; the build's
        addresses and the desktop's browser by default. */
    struct Links
    {
        juce::String changelogUrl;
        juce::String downloadUrl;
        std::function<bool (const juce::String&)> open;
    };

    UpdateNotificationDialog (const juce::String& newVersion, const juce::String& currentVersion, Links links = {});
    ~UpdateNotificationDialog() override;

    std::function<void()> onDismiss;
    std::function<void()> onDownload;

    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::Label& getVersionLabel() noexcept { return versionLabel; }
    juce::Label& getMessageLabel() noexcept { return messageLabel; }
    juce::TextButton& getChangelogButton() noexcept { return changelogButton; }
    juce::TextButton& getNotNowButton() noexcept { return notNowButton; }
    juce::TextButton& getDownloadButton() noexcept { return downloadButton; }

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    static constexpr int defaultWidth = 440;
    static constexpr int defaultHeight = 180;

private:
    Links links;
    juce::Label titleLabel, versionLabel, messageLabel;
    juce::TextButton changelogButton, notNowButton, downloadButton;
};
