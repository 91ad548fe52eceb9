/*
 * Carries one import at a time from the message thread to a worker and back. start() claims
 * maintenance, closes the library and queues the job; the job stores its outcome and posts
 * finish(), which undoes those steps in turn. The posted calls capture the runner's address, so
 * they test the shared alive flag before touching it. If the runner goes first, its destructor
 * settles the stored outcome instead.
 */
#include "services/LegacyImportRunner.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/BrowseSettings.h"

#include <juce_events/juce_events.h>

#include <utility>

LegacyImportRunner::LegacyImportRunner (LegacyImportLibraryHost& h, juce::File legacy, juce::File target)
    : host (h), legacyRoot (std::move (legacy)), targetRoot (std::move (target))
{
}

LegacyImportRunner::~LegacyImportRunner()
{
    // Calls already posted must find alive false, and the cancel flag must be up before the wait,
    // which has no time limit.
    alive->store (false);
    cancelFlag->store (true);
    pool.removeAllJobs (true, -1);

    if (! running)
        return;

    // The completion will never run: a swap that happened while we waited
    // must not be offered again, and the claim must not outlive us.
    std::optional<LegacyImportOutcome> outcome;
    {
        const std::lock_guard<std::mutex> guard (outcomeLock);
        outcome = std::move (undeliveredOutcome);
    }
    // Empty when the job was removed from the queue before it ran; then there is nothing to log or
    // mark.
    if (outcome.has_value())
    {
        logLegacyImportOutcome (*outcome);
        markCompleted (*outcome);
    }
    running = false;
    host.releaseMaintenance();
}

void LegacyImportRunner::recordOutcome (const LegacyImportOutcome& outcome)
{
    const std::lock_guard<std::mutex> guard (outcomeLock);
    undeliveredOutcome = outcome;
}

void LegacyImportRunner::markCompleted (const LegacyImportOutcome& outcome)
{
    // A cancelled or failed import stays unmarked.
    if (outcome.dbStatus == 0)
        BrowseSettings::setLegacyImportCompleted (CorvaneSettings (targetRoot));
}

void LegacyImportRunner::setDatabaseImportForTesting (decltype (LegacyImportContext::importDatabase) importer)
{
    databaseImportOverride = std::move (importer);
}

bool LegacyImportRunner::start (bool overwrite, LegacyImportHandleBarrier* windowBarrier, Progress progress,
                                Finished finished)
{
    JUCE_ASSERT_MESSAGE_THREAD
    juce::Logger::writeToLog ("legacy import: starting (overwrite=" + juce::String (overwrite ? 1 : 0) + ")");
    if (running)
        return false;

    if (! host.claimMaintenance())
    {
        juce::Logger::writeToLog ("legacy import: aborted -- another instance holds maintenance");
        return false;
    }

    host.closeLibraryForImport();

    barrier = windowBarrier;
    onProgress = std::move (progress);
    onFinished = std::move (finished);
    if (barrier != nullptr)
        barrier->quiesceLibraryHandles();

    // A fresh flag for each run, or a cancel of the previous import would stop this one too.
    cancelFlag = std::make_shared<std::atomic<bool>> (false);
    running = true;

    const auto legacy = legacyRoot == juce::File() ? getRoamingAppDataRoot() : legacyRoot;
    auto context = makeLegacyImportContext (legacy, targetRoot, overwrite);
    context.cancel = cancelFlag;
    if (databaseImportOverride)
        context.importDatabase = databaseImportOverride;
    context.quiesceBackfill = [this] { return host.waitForBackfillQuiesce(); };

    const auto aliveFlag = alive;
    context.onProgress = [this, aliveFlag] (juce::int64 done, juce::int64 total, int phase)
    {
        // Runs on the message thread, where detachWindow clears onProgress, so the callback needs
        // no lock.
        juce::MessageManager::callAsync ([this, aliveFlag, done, total, phase]
        {
            if (aliveFlag->load() && onProgress)
                onProgress (done, total, phase);
        });
    };

    // The pool deletes the job when it is done, as the true argument asks.
    pool.addJob (new LegacyImportJob ([this, context, aliveFlag]
    {
        auto outcome = runLegacyImportWork (context);
        // Stored before the completion is posted, so a destructor that runs in between still finds
        // the outcome.
        recordOutcome (outcome);
        juce::MessageManager::callAsync ([this, aliveFlag, outcome]
        {
            if (aliveFlag->load())
                finish (outcome);
        });
    }), true);
    return true;
}

void LegacyImportRunner::cancel()
{
    cancelFlag->store (true);
}

// The import itself still ends through finish(), which then logs and reopens the processor's
// library with no window to tell.
void LegacyImportRunner::detachWindow()
{
    JUCE_ASSERT_MESSAGE_THREAD
    barrier = nullptr;
    onProgress = nullptr;
    onFinished = nullptr;
    cancel();
}

void LegacyImportRunner::finish (const LegacyImportOutcome& outcome)
{
    {
        const std::lock_guard<std::mutex> guard (outcomeLock);
        undeliveredOutcome.reset();
    }
    logLegacyImportOutcome (outcome);
    running = false;

    if (barrier != nullptr)
        barrier->resumeLibraryHandles();
    barrier = nullptr;

    if (! host.reopenLibraryAfterImport (outcome.dbStatus == 0))
        host.releaseMaintenance();

    markCompleted (outcome);

    onProgress = nullptr;
    // Moved into a local first and called last: the callback may start another import without its
    // new callbacks being cleared here.
    if (auto finished = std::exchange (onFinished, nullptr))
        finished (outcome);
}
