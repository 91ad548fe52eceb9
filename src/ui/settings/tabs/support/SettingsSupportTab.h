#pragma once

// The last settings tab, for when something is wrong: the diagnostic report
// (in a highlighted card), the log, the settings file and the data folder,
// the usage-data consent switch with a preview of what would be sent, and
// three ways to reach the maker (e-mail, the web site's contact page and the
// in-program feedback form).
//
// The only setting it touches is "usageConsent", and only when the user
// flips the switch; it has nothing to reset. What leaves the tab (opening a
// file or address, the clipboard, the preview writer, notices, the pause of
// the "Copied" label) goes through seams that default to the real thing, so
// tests can watch without a desktop or a timer. Message thread only.

#include "foundation/ProgramVersion.h"
#include "ui/settings/frame/SettingsTabBase.h"
#include "ui/settings/support/DiagnosticReportJob.h"
#include "ui/widgets/controls/PillToggle.h"
#include "ui/widgets/controls/SettingRow.h"
#include "ui/widgets/controls/StyledButton.h"
#include "ui/widgets/helpers/DelayedCalls.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class SettingsSupportTab final : public SettingsTabBase,
                                 private DiagnosticReportJob::Listener
{
public:
    struct Seams
    {
        /** Opens a file, folder, web or "mailto:" address with the user's
            default application; false when that failed. */
        std::function<bool (const juce::String& target)> open;
        std::function<void (const juce::String& text)> copyToClipboard;
        /** Runs a call on the message thread once the pause is over;
            empty: the tab's own delayed calls, dropped with it. */
        std::function<void (int delayMs, std::function<void()> call)> delayedCall;
        /** Writes the usage batch that would be sent; false on failure. */
        std::function<bool (const juce::File& target)> writeUsagePreview;
        /** A notice with one "OK" button. */
        std::function<void (const juce::String& title, const juce::String& message)> tell;
        /** The diagnostic report, owned by something that outlives the tab
            (the window) and telling through that owner's dialogs, so that a
            report confirmed here finishes after the settings close. Empty:
            the process-wide one, its dialogs over the window. */
        DiagnosticReportJob* diagnosticReport = nullptr;
    };

    /** The processor gives the wrapper and host names for the feedback form
        and the report. An empty seam is the real thing: xdg-open, the system
        clipboard, juce::Timer, the usage counts' preview and the program's
        message dialog over this tab (the report's over the window). Files are those of the data root. */
    SettingsSupportTab (const juce::AudioProcessor& processor, Seams seams);
    explicit SettingsSupportTab (const juce::AudioProcessor& processor);
    ~SettingsSupportTab() override;

    void refreshFromSettings() override;
    int getContentHeight() const override { return contentHeight; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The notice for a missing file or folder, or its location when the
        desktop would not open it; nothing more when it opened. */
    void openFileOrShowLocation (const juce::File& file, const juce::String& label);
    void showUsagePreview();
    void copyContactAddress();
    void openFeedbackDialog();
    void revealDataFolder();

    enum Row
    {
        diagnosticRow = 0,
        logRow,
        configurationRow,
        dataFolderRow,
        consentRow,
        previewRow,
        emailRow,
        websiteRow,
        messageRow,
        rowCount
    };

    SettingRow& getRow (int index) { return rows[(size_t) index]; }
    /** The button of a row that has one (every row but consentRow and emailRow). */
    StyledButton& getButton (int index) { return *buttons[(size_t) index]; }
    PillToggle& getConsentToggle() noexcept { return consentToggle; }
    juce::HyperlinkButton& getEmailLink() noexcept { return emailLink; }
    StyledButton& getCopyButton() noexcept { return copyButton; }
    juce::Component& getContactContainer() noexcept { return contactContainer; }
    juce::Rectangle<int> getCardBounds() const noexcept { return card; }
    juce::Rectangle<int> getBadgeStrip() const noexcept { return badgeStrip; }
    DiagnosticReportJob& getDiagnosticReport() noexcept { return diagnosticReport; }

    static constexpr int contentHeight = 832;
    static constexpr int copiedLabelMs = 1500;
    static constexpr const char* programVersion = programVersionTag;

private:
    void diagnosticReportRunningChanged (bool running) override;
    void confirmDiagnosticReport();

    Seams seams;
    juce::String dawWrapper;
    juce::String hostName;

    std::array<SettingRow, rowCount> rows;
    std::array<std::unique_ptr<StyledButton>, rowCount> buttons;
    PillToggle consentToggle { "usageConsent", PillToggle::switchStyle };
    juce::Component contactContainer;
    juce::HyperlinkButton emailLink;
    StyledButton copyButton { "Copy", StyledButton::secondary };

    const bool usesSharedReport;
    DiagnosticReportJob& diagnosticReport;

    std::array<juce::Rectangle<int>, 3> sectionCaptions;
    juce::Rectangle<int> card;
    juce::Rectangle<int> badgeStrip;
    DelayedCalls ownDelayedCalls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsSupportTab)
};
