#pragma once

// The "Maintenance" page of the settings (sidebar group "Tools"): one-shot
// library and database jobs. Quick and full rescan, recalculating the Galaxy
// layout, clearing the "Recent" collection and shrinking the database each
// ask once more; a confirmed job first closes the settings overlay, so that
// its progress shows in the browser's status bar, and is then handed to the
// processor, which runs it in the background. "Import" closes the overlay
// and hands over to the window's re-import, which asks on its own.
//
// The page keeps no settings and no job state: its buttons are never
// disabled and it hears nothing of a job's outcome (the processor refuses
// clearing and shrinking in a Radude that does not own library maintenance,
// with a log line). "Reset to Defaults" has nothing to do here.
//
// The jobs are a seam: the program binds them to the processor
// (SettingsMaintenanceJobs::forProcessor); tests give their own. Message
// thread only.

#include "ui/settings/frame/SettingsTabBase.h"
#include "ui/widgets/controls/SettingRow.h"
#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class CorvaneMasterProcessor;

/** What the page's confirmed buttons start. Empty members do nothing. */
struct SettingsMaintenanceJobs
{
    std::function<void()> quickScan;          // re-index the files changed since the last scan
    std::function<void()> fullScan;           // re-analyse every file of every watched folder
    std::function<void()> recalculateGalaxy;  // stale Galaxy data, then a whole new layout
    std::function<void()> clearRecent;
    std::function<void()> shrinkDatabase;
    /** The library database whose size the shrink question states. */
    juce::File databaseFile;

    /** The processor's library jobs and its library database. */
    static SettingsMaintenanceJobs forProcessor (CorvaneMasterProcessor& processor);
};

class SettingsMaintenanceTab : public SettingsTabBase
{
public:
    /** onClose closes the settings overlay; onReimportLegacyData starts the
        window's re-import question (empty: "Import" only closes the overlay). */
    SettingsMaintenanceTab (CorvaneMasterProcessor& processor, std::function<void()> onClose,
                            std::function<void()> onReimportLegacyData = {});
    SettingsMaintenanceTab (SettingsMaintenanceJobs jobs, std::function<void()> onClose,
                            std::function<void()> onReimportLegacyData = {});
    ~SettingsMaintenanceTab() override;

    void refreshFromSettings() override {}
    int getContentHeight() const override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The buttons' actions: each asks, and a confirmation closes the overlay
    // and then starts its job; a cancel changes nothing.
    void confirmQuickScan();
    void confirmFullScan();
    void confirmRecalculateGalaxy();
    void confirmClearRecent();
    void confirmShrinkDatabase();
    /** No question of its own: closes the overlay, then asks the window. */
    void startLegacyReimport();

    /** The shrink question's size: bytes in MB with one decimal, "12.3 MB". */
    static juce::String formatDatabaseSize (juce::int64 bytes);

    enum Row
    {
        quickScanRow = 0,
        fullScanRow,
        recalculateGalaxyRow,
        clearRecentRow,
        shrinkDatabaseRow,
        importRow,
        rowCount
    };
    SettingRow& getRow (Row row) noexcept { return *rows[(size_t) row]; }
    StyledButton& getButton (Row row) noexcept { return *buttons[(size_t) row]; }

private:
    void confirmThenRun (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                         std::function<void()> job);

    SettingsMaintenanceJobs jobs;
    std::function<void()> onClose;
    std::function<void()> onReimportLegacyData;

    // Buttons first: each row lets go of its control when it goes.
    std::array<std::unique_ptr<StyledButton>, rowCount> buttons;
    std::array<std::unique_ptr<SettingRow>, rowCount> rows;
    std::array<juce::Rectangle<int>, 2> laterCaptions;   // "Database", "Migration"

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsMaintenanceTab)
};
