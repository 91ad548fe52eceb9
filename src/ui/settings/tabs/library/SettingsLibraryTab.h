#pragma once

// The "Library" page of the settings: folder scanning, the duplicate
// strictness of the Analysis tab, the folder tree's counts and empty
// folders, and the button that writes the HTML library report. Every row
// only writes "settings.json"; the readers pick the keys up when they next
// need them. Message thread only.
//
// The report runs on the LibraryReport the window owns, so that a report
// started here still finishes (and opens) after the settings have closed;
// its completion reaches the tab only through a weak reference.

#include "ui/settings/frame/SettingsTabBase.h"
#include "ui/widgets/controls/PillToggle.h"
#include "ui/widgets/controls/SettingRow.h"
#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class LibraryReport;

class SettingsLibraryTab : public SettingsTabBase
{
public:
    /** Shows a written report; the default opens it in the default browser. */
    using ReportOpener = std::function<void (const juce::File& page)>;

    /** settingsFolder holds "settings.json" (empty: the data root);
        databaseFile is the library the report reads (empty: the data
        root's library database). */
    SettingsLibraryTab (LibraryReport& reportRunner, const juce::File& settingsFolder = {},
                        const juce::File& databaseFile = {}, ReportOpener openReport = {});
    ~SettingsLibraryTab() override;

    void refreshFromSettings() override;
    juce::String getResetDescription() const override;
    void resetToDefaults() override;
    int getContentHeight() const override { return contentHeight; }

    /** Asks before it writes a report ("Generate" / "Cancel"). */
    void confirmLibraryReport();
    /** Starts the report and shows "Generating..." on the button until it
        ends; then the row's description says where the page was written
        ("Saved to: <path>", or "Save failed: <path>"). */
    void generateLibraryReport();

    static constexpr int contentHeight = 528;

    void paint (juce::Graphics& g) override;
    void resized() override;

    PillToggle& getBackgroundScanToggle() noexcept { return backgroundScanToggle; }
    juce::ComboBox& getStrictnessBox() noexcept { return strictnessBox; }
    PillToggle& getFileCountsToggle() noexcept { return fileCountsToggle; }
    PillToggle& getEmptyFoldersToggle() noexcept { return emptyFoldersToggle; }
    StyledButton& getReportButton() noexcept { return reportButton; }
    SettingRow& getRow (int index) noexcept;

private:
    /** The completion of a report: called with the tab's weak reference, which may be gone. */
    static void onLibraryReportFinished (juce::Component::SafePointer<SettingsLibraryTab> tab, const ReportOpener& open,
                                         bool ok, const juce::File& page);

    LibraryReport& reportRunner;
    const juce::File settingsFolder;
    const juce::File databaseFile;
    ReportOpener openReport;

    SettingRow backgroundScanRow;
    PillToggle backgroundScanToggle { {}, 0 };
    SettingRow strictnessRow;
    juce::ComboBox strictnessBox { "DuplicateStrictness" };
    SettingRow fileCountsRow;
    PillToggle fileCountsToggle { {}, 0 };
    SettingRow emptyFoldersRow;
    PillToggle emptyFoldersToggle { {}, 0 };
    SettingRow reportRow;
    StyledButton reportButton { {}, 1 };

    std::vector<SettingsSectionCaption> laterSections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsLibraryTab)
};
