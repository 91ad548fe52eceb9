#pragma once

// CorvaneBatchRenameRunner: runs one confirmed batch rename at a time on a
// worker of its own, with a library connection of its own, and reports
// progress and the result on the message thread.
//
// A start is refused ("busy", answered at once on the caller's thread) for
// an empty list, while a run is active, when maintenance cannot be claimed
// (tryBegin) or while the library scans (isLibraryBusy, which gives the
// claim back through end). After the rename the worker rewrites the loop
// regions and set files that name the renamed files; "settings.json" is
// rewritten on the message thread, where the window writes it as well.
// Delivery order on the message thread: settings, end, onFinished, the
// caller's completion, then the runner is idle again.
//
// Lifetime. Everything a run touches (hooks, flags, items, callbacks) is
// shared with the job, so a job never reaches back into the runner object.
// Nothing is posted or delivered once the owner's destroyed flag is set; the
// run itself still finishes, so disk, journal and library stay consistent.
// The destructor asks the run to stop and waits for the worker before the
// code it runs may be unloaded; past shutdownWaitMs it logs that it is still
// waiting (the run stops after the block in progress).

#include "master/library/BatchRenameRunner.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <thread>

class CorvaneDatabase;

class CorvaneBatchRenameRunner final : public BatchRenameRunner
{
public:
    struct Hooks
    {
        std::function<bool()> tryBegin;        // claims library maintenance
        std::function<bool()> isLibraryBusy;   // a scan runs
        std::function<void()> end;             // gives maintenance back
        std::function<void (const Result&, const std::vector<Item>&)> onFinished;
    };

    /** The rename itself, on the worker: the items, the worker's connection,
        the journal folder, the stop flag (read before each block) and a
        progress callback (files renamed so far, item count). */
    using Work = std::function<Result (const std::vector<Item>&, CorvaneDatabase&, const juce::File& journalFolder,
                                       const std::atomic<bool>& stop, const Progress&)>;

    /** dataRoot holds "db", "rename_journal" and the stores whose paths
        follow the renamed files. */
    CorvaneBatchRenameRunner (Hooks hooks, juce::File dataRoot, Work work);
    ~CorvaneBatchRenameRunner() override;

    bool start (std::vector<Item> items, Progress progress, Completion completion,
                std::shared_ptr<std::atomic<bool>> ownerDestroyed) override;
    bool isBusy() const override;
    void requestStop() override;

    static constexpr int shutdownWaitMs = 10000;

    struct State;

private:
    void joinFinishedWorker();

    std::shared_ptr<State> state;
    std::thread worker;
    std::shared_ptr<std::atomic<bool>> workerDone;

    JUCE_DECLARE_NON_COPYABLE (CorvaneBatchRenameRunner)
};
