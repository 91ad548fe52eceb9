#pragma once

// Runs an import of the previous generation's data for one processor, with
// or without a window.
//
// The processor owns the runner, so the library half of the import belongs
// to it: start() claims library maintenance, closes the processor's library,
// asks the window's connections to let go (through the barrier, when a
// window is open) and runs the work on the runner's one-thread pool. The
// completion, back on the message thread, always logs, lets the window's
// connections reopen, reopens the processor's library, gives maintenance
// back (unless the reopened library keeps it for a Galaxy recompute), marks
// a successful import done in "settings.json" and only then tells the window,
// if one is still there. Closing the window detaches it and cancels; nothing
// waits for the job on the message thread. Destroying the runner cancels and
// waits for the job, so no worker outlives the processor.

#include "services/LegacyImportJob.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

/** What the import needs from the processor (message thread). */
class LegacyImportLibraryHost
{
public:
    virtual ~LegacyImportLibraryHost() = default;
    /** Makes sure the session registry exists and claims maintenance for
        this processor; false when another instance holds it. */
    virtual bool claimMaintenance() = 0;
    virtual void releaseMaintenance() = 0;
    /** Stops the scanner and closes the processor's library connection. */
    virtual void closeLibraryForImport() = 0;
    /** Worker thread: asks the backfill to stop and waits for it. */
    virtual bool waitForBackfillQuiesce() = 0;
    /** Reopens the library; true when a queued Galaxy recompute now holds
        maintenance until it ends. */
    virtual bool reopenLibraryAfterImport (bool databaseImported) = 0;
};

/** The window's library connections around the swap (message thread). */
class LegacyImportHandleBarrier
{
public:
    virtual ~LegacyImportHandleBarrier() = default;
    virtual void quiesceLibraryHandles() = 0;
    virtual void resumeLibraryHandles() = 0;
};

class LegacyImportRunner final
{
public:
    using Finished = std::function<void (const LegacyImportOutcome&)>;
    using Progress = std::function<void (juce::int64 done, juce::int64 total, int phase)>;

    /** The roots are the legacy and the data root (empty: the real ones);
        the database import is the safe import unless a test gives another. */
    LegacyImportRunner (LegacyImportLibraryHost& host, juce::File legacyRoot = {}, juce::File targetRoot = {});
    ~LegacyImportRunner();

    LegacyImportRunner (const LegacyImportRunner&) = delete;
    LegacyImportRunner& operator= (const LegacyImportRunner&) = delete;

    /** Message thread. False, with nothing stopped or closed, when an import
        runs already or maintenance could not be claimed. The barrier, the
        progress and the finished callback belong to the window; they are
        used until the import ends or detachWindow is called. */
    bool start (bool overwrite, LegacyImportHandleBarrier* barrier, Progress onProgress, Finished onFinished);

    /** Cancel pressed: the file items finish, the database import stops. */
    void cancel();

    /** The window is closing: forget its barrier and callbacks and cancel.
        Does not wait. */
    void detachWindow();

    bool isRunning() const noexcept { return running; }

    /** Tests: the database import used by the job. */
    void setDatabaseImportForTesting (decltype (LegacyImportContext::importDatabase) importer);

private:
    void finish (const LegacyImportOutcome& outcome);
    void recordOutcome (const LegacyImportOutcome& outcome);

    /** Marks a finished import done in "settings.json". */
    void markCompleted (const LegacyImportOutcome& outcome);

    LegacyImportLibraryHost& host;
    juce::File legacyRoot, targetRoot;
    decltype (LegacyImportContext::importDatabase) databaseImportOverride;
    std::shared_ptr<std::atomic<bool>> cancelFlag = std::make_shared<std::atomic<bool>> (false);
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
    LegacyImportHandleBarrier* barrier = nullptr;
    Progress onProgress;
    Finished onFinished;
    bool running = false;
    // The job's outcome, kept until the completion has handled it, so a
    // runner destroyed before its completion arrives can still settle it.
    std::mutex outcomeLock;
    std::optional<LegacyImportOutcome> undeliveredOutcome;
    juce::ThreadPool pool { 1 };
};
