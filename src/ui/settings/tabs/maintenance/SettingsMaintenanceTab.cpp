/*
 * Builds a page of button rows from tables indexed by the Row enum and turns each press into a
 * confirmed job. A click runs a confirm method, which hands its texts and a copy of its job to
 * confirmThenRun; on a yes that closes the overlay first and starts the job second. The legacy
 * import skips the question and follows the same close-then-start order. Since closing may destroy
 * the page, whatever is needed afterwards is copied beforehand. One layout function serves
 * placement, captions and content height, so these follow the same sequence of rows.
 */
#include "ui/settings/tabs/maintenance/SettingsMaintenanceTab.h"

#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "ui/settings/frame/SettingsPageLayout.h"
#include "ui/settings/frame/SettingsPagePainters.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

#include <algorithm>

namespace
{
// The row texts; translated where they are shown.
juce::String maintenanceRowTitle (int row)
{
    // The default case serves importRow, so a new Row value without a case of its own would appear
    // under the import title.
    switch (row)
    {
        case SettingsMaintenanceTab::quickScanRow: return juce::translate ("Quick Scan");
        case SettingsMaintenanceTab::fullScanRow: return juce::translate ("Full Scan");
        case SettingsMaintenanceTab::recalculateGalaxyRow: return juce::translate ("Recalculate Galaxy");
        case SettingsMaintenanceTab::clearRecentRow: return juce::translate ("Clear \"Recent\" collection");
        case SettingsMaintenanceTab::shrinkDatabaseRow: return juce::translate ("Shrink database");
        default: return juce::translate ("Import from Corvane (Legacy)");
    }
}

juce::String maintenanceRowDescription (int row)
{
    // As with the titles, the default text belongs to importRow; both switches need a case when a
    // row is added.
    switch (row)
    {
        case SettingsMaintenanceTab::quickScanRow: return juce::translate ("Re-index files that changed since last scan. Fast.");
        case SettingsMaintenanceTab::fullScanRow: return juce::translate ("Re-analyze every file - features, thumbnails, Galaxy embeddings.");
        case SettingsMaintenanceTab::recalculateGalaxyRow: return juce::translate ("Recompute the Galaxy 2D layout from current feature vectors.");
        case SettingsMaintenanceTab::clearRecentRow: return juce::translate ("Remove all items from the auto-populated \"Recent\" collection.");
        case SettingsMaintenanceTab::shrinkDatabaseRow: return juce::translate ("Compact the SQLite library to reclaim space. Safe anytime.");
        default: return juce::translate ("Copy your library, settings, MIDI mappings, and presets from the old Corvane app.");
    }
}

juce::String maintenanceButtonText (int row)
{
    // Here the default is "Run", shared by the two scans and the Galaxy row, and importRow has its
    // own case. The default thus stands for other rows than in the two functions above.
    switch (row)
    {
        case SettingsMaintenanceTab::clearRecentRow: return juce::translate ("Clear");
        case SettingsMaintenanceTab::shrinkDatabaseRow: return juce::translate ("Shrink");
        case SettingsMaintenanceTab::importRow: return juce::translate ("Import");
        default: return juce::translate ("Run");
    }
}

/** Where the rows and the two later captions go for a tab of this size. */
struct MaintenanceLayout
{
    // Indexed by the Row values, whatever the order in which the rows are placed.
    std::array<juce::Rectangle<int>, SettingsMaintenanceTab::rowCount> rows;
    // Index 0 is the caption above the clear and shrink rows, index 1 the one above the import
    // row. The page's first caption is not kept here; paintSettingsPage gets it as text.
    std::array<juce::Rectangle<int>, 2> captions;
    int contentHeight = 0;
};

// Takes the layout by value and uses it up from top to bottom, so the caller's choice of a bounded
// or an unbounded layout is the one difference between placing the page and measuring it.
MaintenanceLayout layOutMaintenanceTab (SettingsPageLayout layout)
{
    MaintenanceLayout parts;
    // Relies on the first three Row values following one another: 0, 1 and 2 come before the first
    // section break.
    for (int row = SettingsMaintenanceTab::quickScanRow; row <= SettingsMaintenanceTab::recalculateGalaxyRow; ++row)
        parts.rows[(size_t) row] = layout.takeRow();
    parts.captions[0] = layout.takeSection();
    parts.rows[SettingsMaintenanceTab::clearRecentRow] = layout.takeRow();
    parts.rows[SettingsMaintenanceTab::shrinkDatabaseRow] = layout.takeRow();
    parts.captions[1] = layout.takeSection();
    parts.rows[SettingsMaintenanceTab::importRow] = layout.takeRow();
    // Read after the last row is taken, so the height covers everything above plus a bottom
    // margin. A row added later has to be taken before this line.
    parts.contentHeight = layout.getNextY() + SettingsPageLayout::margin;
    return parts;
}
} // namespace

//==============================================================================
SettingsMaintenanceJobs SettingsMaintenanceJobs::forProcessor (CorvaneMasterProcessor& processor)
{
    SettingsMaintenanceJobs jobs;
    // The jobs keep this bare pointer, also in the copies held by an open question, so the
    // processor must outlive them. The library is asked for at the time a job runs.
    auto* p = &processor;
    // The argument tells the two scans apart: 0 for the quick one, 1 for the full one.
    jobs.quickScan = [p] { p->library().requestFullRescan (0); };
    jobs.fullScan = [p] { p->library().requestFullRescan (1); };
    jobs.recalculateGalaxy = [p] { p->library().startGalaxyRebuild(); };
    jobs.clearRecent = [p] { p->library().clearRecentCollection(); };
    jobs.shrinkDatabase = [p] { p->library().shrinkDatabase(); };
    // Read once, when the jobs are made; the shrink question looks up the size of this file later.
    jobs.databaseFile = processor.library().getLibraryDatabaseFile();
    return jobs;
}

//==============================================================================
SettingsMaintenanceTab::SettingsMaintenanceTab (CorvaneMasterProcessor& processor, std::function<void()> close,
                                                std::function<void()> reimport)
    : SettingsMaintenanceTab (SettingsMaintenanceJobs::forProcessor (processor), std::move (close), std::move (reimport))
{
}

// The other constructor delegates here with the processor's jobs, so the rows are built in one
// place, whichever way the jobs are supplied.
SettingsMaintenanceTab::SettingsMaintenanceTab (SettingsMaintenanceJobs jobsToRun, std::function<void()> close,
                                                std::function<void()> reimport)
    : jobs (std::move (jobsToRun)), onClose (std::move (close)), onReimportLegacyData (std::move (reimport))
{
    // Must stand in the order of the Row enum, since the loop picks the action by row number. A
    // swapped pair would put one job's question behind another job's button.
    const std::array<std::function<void()>, rowCount> actions {
        [this] { confirmQuickScan(); },   [this] { confirmFullScan(); },       [this] { confirmRecalculateGalaxy(); },
        [this] { confirmClearRecent(); }, [this] { confirmShrinkDatabase(); }, [this] { startLegacyReimport(); },
    };
    for (int row = 0; row < rowCount; ++row)
    {
        const auto text = maintenanceButtonText (row);
        auto button = std::make_unique<StyledButton> (text, StyledButton::secondary);
        button->setSize (measureSettingsButtonWidth (text), 28);
        // The action captures this, which is fine for a button that the tab itself owns and
        // destroys.
        button->onClick = actions[(size_t) row];

        auto settingRow = std::make_unique<SettingRow>();
        // The row is given a plain pointer to the button. Moving the unique_ptr into the array
        // below leaves the button at the same address, so that pointer stays valid.
        addSettingRow (*settingRow, maintenanceRowTitle (row), maintenanceRowDescription (row), button.get());

        buttons[(size_t) row] = std::move (button);
        rows[(size_t) row] = std::move (settingRow);
    }
}

SettingsMaintenanceTab::~SettingsMaintenanceTab() = default;

// Measured with an unbounded height, because the tab's present height is not yet the answer while
// it is being asked for. Only the width goes in.
int SettingsMaintenanceTab::getContentHeight() const
{
    return layOutMaintenanceTab (SettingsPageLayout::unbounded (getWidth())).contentHeight;
}

//==============================================================================
void SettingsMaintenanceTab::confirmThenRun (const juce::String& title, const juce::String& message,
                                             const juce::String& confirmText, std::function<void()> job)
{
    // The question may outlive the page (the window can go while it is
    // open): the answer then does nothing.
    juce::Component::SafePointer<SettingsMaintenanceTab> self (this);
    // The job is moved into the callback, which therefore owns it and can run it when the page and
    // its jobs member no longer exist.
    showConfirmDialog (this, title, message, confirmText, juce::translate ("Cancel"),
                       [self, job = std::move (job)] (bool confirmed)
                       {
                           // A cancel and a vanished page end the same way: the overlay is not
                           // closed from here and no job starts.
                           if (! confirmed || self == nullptr)
                               return;
                           // Copied first: closing the overlay may take the page with it.
                           const auto close = self->onClose;
                           // From this call on self must not be read, as the page may be gone;
                           // close and job are both held outside it. An empty close or job is
                           // skipped, so a page without jobs still asks and closes.
                           if (close)
                               close();
                           if (job)
                               job();
                       });
}

// Passes a copy of the job, as do the other confirm methods, and returns without starting
// anything; the start depends on the answer in confirmThenRun.
void SettingsMaintenanceTab::confirmQuickScan()
{
    confirmThenRun (juce::translate ("Quick Scan"),
                    juce::translate ("Re-index files that changed since the last scan. Start quick scan?"),
                    juce::translate ("Run"), jobs.quickScan);
}

void SettingsMaintenanceTab::confirmFullScan()
{
    // Says what the scan does: it runs in the background like every scan,
    // the program stays usable, and unreadable files go to corrupted.log.
    confirmThenRun (juce::translate ("Full Scan"),
                    juce::translate ("This will re-analyze every file of all added folders.\n\n- Runs in the background; progress shows in the status bar\n- You can keep using Corvane while it runs\n- Files that cannot be read are listed in corrupted.log in the logs folder, with the reason; one that took too long to read is read again at the next scan\n\nThis is recommended for initial library setup.\n\nStart full scan?"),
                    juce::translate ("Start Scan"), jobs.fullScan);
}

void SettingsMaintenanceTab::confirmRecalculateGalaxy()
{
    // The job recomputes what is missing or stale and then always lays out
    // the whole map again, whatever the share of missing files.
    confirmThenRun (juce::translate ("Recalculate Galaxy"),
                    juce::translate ("This will recompute the Galaxy data of files whose data is missing or out of date, then lay out the whole Galaxy map again.\n\n- Runs in the background; progress shows in the status bar\n- Can take a while for large libraries\n\nRecalculate Galaxy layout?"),
                    juce::translate ("Calculate"), jobs.recalculateGalaxy);
}

// The question's title and the row's title differ on purpose of display only; the job is the same
// clearRecent that the processor or a test supplied.
void SettingsMaintenanceTab::confirmClearRecent()
{
    confirmThenRun (juce::translate ("Clear Recent Files"),
                    juce::translate ("This will clear all recently played MIDI files from the 'Recent' collection.\n\nAre you sure you want to continue?"),
                    juce::translate ("Clear"), jobs.clearRecent);
}

void SettingsMaintenanceTab::confirmShrinkDatabase()
{
    // Looked up at each press, so the question states the size at that moment. A file that does
    // not exist counts as 0 bytes and is shown as "0.0 MB".
    const auto bytes = jobs.databaseFile.existsAsFile() ? jobs.databaseFile.getSize() : (juce::int64) 0;
    const auto message = juce::translate ("This will optimize and shrink the database by:\n- Removing duplicate file entries\n- Compacting database to reclaim unused space\n- Rebuilding indexes for faster searches\n- Analyzing tables for better query performance\n- Updating folder online status\n\nCurrent database size: ")
                         + formatDatabaseSize (bytes)
                         + juce::translate ("\n\nThis may take a few minutes for large databases.\nContinue?");
    confirmThenRun (juce::translate ("Shrink database"), message, juce::translate ("Optimize"), jobs.shrinkDatabase);
}

void SettingsMaintenanceTab::startLegacyReimport()
{
    // Copied before the overlay closes, for the same reason as in confirmThenRun: afterwards the
    // member may no longer exist. No SafePointer is needed, as there is no wait between the press
    // and this code.
    const auto reimport = onReimportLegacyData;
    if (onClose)
        onClose();
    if (reimport)
        reimport();
}

// Divides by 1024 * 1024 and keeps one decimal: 1572864 bytes become "1.5 MB" and 5242880 become
// "5.0 MB". A negative size is treated as 0.
juce::String SettingsMaintenanceTab::formatDatabaseSize (juce::int64 bytes)
{
    return juce::String ((double) std::max<juce::int64> (0, bytes) / 1048576.0, 1) + " MB";
}

//==============================================================================
void SettingsMaintenanceTab::paint (juce::Graphics& g)
{
    // Draws the later captions where the last resized put them, so the texts here must match the
    // order of laterCaptions.
    paintSettingsPage (g, juce::translate ("Maintenance"),
                       juce::translate ("One-shot actions for cleaning up the library and database."),
                       juce::translate ("Library"),
                       { { juce::translate ("Database"), laterCaptions[0] }, { juce::translate ("Migration"), laterCaptions[1] } });
}

void SettingsMaintenanceTab::resized()
{
    // Rows and captions come from the same pass, which keeps each caption next to its rows after a
    // size change.
    const auto parts = layOutMaintenanceTab (SettingsPageLayout (getWidth(), getHeight()));
    for (size_t row = 0; row < rows.size(); ++row)
        rows[row]->setBounds (parts.rows[row]);
    laterCaptions = parts.captions;
}
