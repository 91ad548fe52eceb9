#pragma once

// The worker half of importing the previous generation's data, and the pool
// job that runs it.
//
// runLegacyImportWork runs on the import's one worker thread while the
// library is closed: it lets the backfill stop, copies the file items, then,
// unless a file item failed or the user cancelled, imports the library
// database through the safe import. Its outcome goes back to the message
// thread, where logLegacyImportOutcome writes the log lines and failure
// events that belong to it whether a window is open or not.

#include "services/LegacyMigration.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

struct LegacyImportOutcome
{
    int dbStatus = 0;                 // 0 imported, 1 cancelled, 2 failed, 3 not enough disk space
    juce::String dbMessage;
    std::vector<LegacyMigration::ItemResult> items;
    bool overwrite = false;
};

struct LegacyImportContext
{
    juce::File legacyRoot;            // the previous generation's folder
    juce::File targetRoot;            // empty: the data root
    juce::String legacyDatabasePath;  // legacy root's "db/Corvane_Library.db"; empty without a legacy root
    juce::String targetDatabasePath;
    bool overwrite = false;
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>> (false);

    /** Asks the backfill to stop and waits; false when it did not in time. */
    std::function<bool()> quiesceBackfill;

    /** Progress of the database import: done, total, phase (worker thread). */
    std::function<void (juce::int64, juce::int64, int)> onProgress;

    /** The database import; CorvaneDatabase::safeImportLegacyLibrary unless a
        test gives another. Returns (status, message). */
    std::function<std::pair<int, juce::String> (const juce::String& source, const juce::String& target,
                                                 const std::function<void (juce::int64, juce::int64, int)>& progress,
                                                 const std::atomic<bool>& cancel)> importDatabase;
};

/** Builds the context's paths from the two roots (empty target: the data
    root), with the real database import. */
LegacyImportContext makeLegacyImportContext (const juce::File& legacyRoot, const juce::File& targetRoot, bool overwrite);

/** Worker thread. */
LegacyImportOutcome runLegacyImportWork (const LegacyImportContext& context);

/** Message thread: the per-item lines, the database line, the finish line
    and, for a failed database import, the failure events. */
void logLegacyImportOutcome (const LegacyImportOutcome& outcome);

/** The key of an item in the import's log lines ("db", "genres", ...). */
juce::String legacyImportItemKey (int item);

/** A pool job named "LegacyImport" that calls its function once. */
class LegacyImportJob final : public juce::ThreadPoolJob
{
public:
    explicit LegacyImportJob (std::function<void()> work);
    JobStatus runJob() override;

private:
    std::function<void()> work;
};
