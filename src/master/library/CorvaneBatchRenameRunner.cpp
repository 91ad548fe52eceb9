/*
 * Runs one batch rename at a time on a worker thread and delivers its outcome on the message
 * thread. start claims the busy flag and then maintenance through the hooks; the worker renames,
 * rewrites the stored paths and posts the last step, which updates the settings, gives maintenance
 * back and reports. The shared State keeps the flags and hooks alive for worker and posted call
 * alike, and the owner's flag stops late deliveries. busy is released last, which is what lets the
 * next start join the old thread.
 */
#include "master/library/CorvaneBatchRenameRunner.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "library/database/CorvaneDatabase.h"
#include "library/database/StoredPathRelocation.h"

#include <chrono>
#include <system_error>

struct CorvaneBatchRenameRunner::State
{
    Hooks hooks;
    juce::File dataRoot;
    Work work;
    std::atomic<bool> busy { false }, stop { false };
};

namespace
{

// Always returns false, so start can return it directly. The completion runs at once, on the
// caller's thread, before start returns.
bool answerRenameBusy (const BatchRenameRunner::Completion& completion)
{
    if (completion != nullptr)
    {
        BatchRenameRunner::Result refused;
        refused.error = "busy";
        completion (refused);
    }
    return false;
}

// start fills this by position, so the order of the fields matters.
struct BatchRenameJob
{
    std::shared_ptr<CorvaneBatchRenameRunner::State> state;
    std::shared_ptr<std::atomic<bool>> ownerDestroyed;
    std::vector<BatchRenameRunner::Item> items;
    BatchRenameRunner::Progress progress;
    BatchRenameRunner::Completion completion;
};

/** Opens the worker's own connection and runs the rename; the connection is
    closed before the stores are touched. */
BatchRenameRunner::Result renameOnBatchWorker (const BatchRenameJob& job)
{
    CorvaneDatabase db;
    if (! db.open (getLibraryDatabaseFile (job.state->dataRoot).getFullPathName()))
    {
        BatchRenameRunner::Result failed;
        failed.error = "could not open database";
        return failed;
    }

    BatchRenameRunner::Progress posted;
    if (job.progress != nullptr)
        posted = [progress = job.progress, destroyed = job.ownerDestroyed] (int done, int total) {
            // The owner's flag is read twice: here to avoid posting for nothing, and again on the
            // message thread, because the owner may go away while the call is queued.
            if (destroyed->load())
                return;
            juce::MessageManager::callAsync ([progress, destroyed, done, total] {
                if (! destroyed->load())
                    progress (done, total);
            });
        };
    return job.state->work (job.items, db, job.state->dataRoot.getChildFile ("rename_journal"), job.state->stop, posted);
}

void logRenameRelocationFailure (const StoredPathRelocationResult& stores)
{
    CorvaneLog::log ("BatchRename: path storage relocation failed: " + stores.errorCode
                     + (stores.errorDetail.isNotEmpty() ? " " + stores.errorDetail : juce::String()));
}

void runBatchRenameJob (BatchRenameJob job)
{
    auto result = renameOnBatchWorker (job);

    std::vector<PathPrefixPair> pairs;
    for (const auto& renamed : result.renamed)
        pairs.push_back ({ renamed.oldPath, renamed.newPath });
    StoredPathRelocationResult stores;
    // When the database could not be opened, renamed is empty: no store is touched, but the result
    // is still delivered, so maintenance and busy are given back.
    if (! pairs.empty())
    {
        stores = relocateStoredFiles (pairs, job.state->dataRoot);
        if (! stores.ok)
            logRenameRelocationFailure (stores);
    }

    if (job.ownerDestroyed->load())
        return;
    juce::MessageManager::callAsync ([job = std::move (job), result = std::move (result), pairs = std::move (pairs),
                                      stores]() mutable {
        if (job.ownerDestroyed->load())
            return;
        // The settings follow even when a store file could not be rewritten:
        // they do not depend on it.
        if (! pairs.empty())
        {
            relocateSettingsPaths (pairs, job.state->dataRoot, stores);
            if (stores.ok)
                logStoredPathRelocation (stores);
        }
        auto& hooks = job.state->hooks;
        hooks.end();
        hooks.onFinished (result, job.items);
        if (job.completion != nullptr)
            job.completion (result);
        // Cleared after the callbacks, so a start made from within the completion is still
        // answered "busy".
        job.state->busy.exchange (false);
    });
}
} // namespace

CorvaneBatchRenameRunner::CorvaneBatchRenameRunner (Hooks hooks, juce::File dataRoot, Work work)
    : state (std::make_shared<State>())
{
    // The checks read the parameters, so they must stand before the moves below empty them.
    jassert (hooks.tryBegin != nullptr && hooks.isLibraryBusy != nullptr && hooks.end != nullptr
             && hooks.onFinished != nullptr && work != nullptr);
    state->hooks = std::move (hooks);
    state->dataRoot = std::move (dataRoot);
    state->work = std::move (work);
}

CorvaneBatchRenameRunner::~CorvaneBatchRenameRunner()
{
    if (! worker.joinable())
        return;
    // The stop request lets the work end early. The timed wait only decides whether the log line
    // is written; the join afterwards waits as long as it takes.
    state->stop.exchange (true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (shutdownWaitMs);
    while (! workerDone->load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    // A block still in its file moves or its transaction. The worker runs
    // this module's code, which may be unloaded once the destructor returns,
    // so it is never left behind: the run stops after its block.
    if (! workerDone->load())
        CorvaneLog::log ("BatchRename: worker still running at shutdown, waiting");
    worker.join();
}

bool CorvaneBatchRenameRunner::isBusy() const
{
    return state->busy.load();
}

void CorvaneBatchRenameRunner::requestStop()
{
    state->stop.exchange (true);
}

void CorvaneBatchRenameRunner::joinFinishedWorker()
{
    // Idle again means the previous job has delivered, so its thread is at
    // most returning.
    if (worker.joinable())
        worker.join();
}

bool CorvaneBatchRenameRunner::start (std::vector<Item> items, Progress progress, Completion completion,
                                      std::shared_ptr<std::atomic<bool>> ownerDestroyed)
{
    bool expected = false;
    // The empty test comes first, so a call without items never takes the flag. The exchange lets
    // just one of several callers turn it from false to true.
    if (items.empty() || ! state->busy.compare_exchange_strong (expected, true))
        return answerRenameBusy (completion);

    auto& hooks = state->hooks;
    if (! hooks.tryBegin())
    {
        // Maintenance was not obtained here, so only busy is given back; the branch below, which
        // did obtain it, also calls end.
        state->busy.exchange (false);
        return answerRenameBusy (completion);
    }
    if (hooks.isLibraryBusy())
    {
        hooks.end();
        state->busy.exchange (false);
        return answerRenameBusy (completion);
    }

    // Reset only once busy is held, so that a stop meant for an earlier run does not end this one
    // and a running job never loses its stop request.
    state->stop.exchange (false);
    // Has to happen before worker is assigned again: assigning to a std::thread that is still
    // joinable ends the program.
    joinFinishedWorker();

    // With a flag of its own that stays false, the job can read it everywhere without a null test.
    if (ownerDestroyed == nullptr)
        ownerDestroyed = std::make_shared<std::atomic<bool>> (false);
    BatchRenameJob job { state, std::move (ownerDestroyed), std::move (items), std::move (progress), std::move (completion) };
    // job is moved into the thread's closure before the thread constructor can throw, so the
    // failure path needs its own copy of the completion.
    const auto refusal = job.completion;
    auto done = std::make_shared<std::atomic<bool>> (false);
    try
    {
        worker = std::thread ([job = std::move (job), done]() mutable {
            runBatchRenameJob (std::move (job));
            // Set once the job function has returned, which can be before the posted delivery has
            // run: it tells that the thread is finished, not that the result has arrived.
            done->store (true);
        });
    }
    catch (const std::system_error&)
    {
        CorvaneLog::log ("BatchRename: could not start the worker");
        hooks.end();
        state->busy.exchange (false);
        return answerRenameBusy (refusal);
    }
    workerDone = std::move (done);
    return true;
}
