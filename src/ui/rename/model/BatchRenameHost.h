#pragma once

// What the batch rename dialog needs from the program: the rows to rename,
// the start of a confirmed run with its progress and completion, and the
// stop request. The browser window fills it in; every call has a default
// that does nothing, so a dialog without a host only previews. Message
// thread only: the host delivers inputs, progress and results there.

#include "master/library/BatchRenameRunner.h"
#include "analysis/plans/RenameNameBuilder.h"

#include <functional>
#include <vector>

class BatchRenameHost
{
public:
    virtual ~BatchRenameHost() = default;

    using InputsDelivery = std::function<void (RenameInputs)>;

    /** Loads the library files under a folder; delivers them once. */
    virtual void loadFolder (const juce::String& folderPath, InputsDelivery deliver)
    {
        juce::ignoreUnused (folderPath, deliver);
    }

    /** Loads the given (library id, path) files; delivers them once. */
    virtual void loadFiles (const std::vector<std::pair<juce::int64, juce::String>>& files, InputsDelivery deliver)
    {
        juce::ignoreUnused (files, deliver);
    }

    /** Starts a confirmed run. The completion is called exactly once, maybe
        before this returns (a refused start answers "busy" at once). */
    virtual void startRun (std::vector<BatchRenameRunner::Item> items, BatchRenameRunner::Progress progress,
                           BatchRenameRunner::Completion completion)
    {
        juce::ignoreUnused (items, progress);
        if (completion)
            completion (BatchRenameRunner::Result { {}, {}, "busy" });
    }

    /** Asks the running rename to stop after its current block. */
    virtual void stopRun() {}
};
