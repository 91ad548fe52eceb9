#pragma once

// BatchRenameRunner: what the processor needs of the batch rename's runner,
// which renames many library files on a worker under a crash-safe journal.
// The processor's library start-up installs a CorvaneBatchRenameRunner;
// before that it has none and answers every run with a "busy" result. A
// runner is handed to the processor with setBatchRenameRunner and calls the processor's onBatchRenameFinished on
// the message thread when a run ends (after giving maintenance back).

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class BatchRenameRunner
{
public:
    /** One file to rename; the batch rename adds its name parts. */
    struct Item
    {
        juce::int64 dbId = 0;
        juce::String oldPath;       // full path before the rename
        juce::String newFileName;   // bare file name, extension included
    };

    struct ItemResult
    {
        int status = 1;          // 0 renamed, 1 pending (never tried), 2 failed
        juce::String message;    // empty when renamed; "stopped" or the error otherwise
    };

    struct RenamedPath
    {
        juce::String oldPath, newPath;
    };

    struct Result
    {
        std::vector<ItemResult> items;     // in the order of the items; empty when never started
        std::vector<RenamedPath> renamed;  // in the order the files were renamed
        juce::String error;                // empty when the run ended normally or was stopped
    };

    using Progress = std::function<void (int done, int total)>;
    using Completion = std::function<void (const Result&)>;

    virtual ~BatchRenameRunner() = default;

    /** False, after answering the completion with a "busy" result, when
        there are no items, a run is active, maintenance cannot be claimed or
        a scan runs; otherwise the rename runs on a worker. */
    virtual bool start (std::vector<Item> items, Progress progress, Completion completion,
                        std::shared_ptr<std::atomic<bool>> shutdownFlag) = 0;
    virtual bool isBusy() const = 0;
    /** The running rename stops at its next check. */
    virtual void requestStop() = 0;
};
