/*
 * Hands the rename dialog's loads, run and stop request on to MasterLibrary and wraps the
 * callbacks on the way. Loads answer through a closure from whileWindowLives; a run gets two
 * guarded closures, one for progress and one for the result. The closures carry copies of the
 * window's destroyed flag and weak window reference, and they capture nothing of the host by
 * reference.
 */
#include "ui/browser/overlays/ProcessorBatchRenameHost.h"

#include "master/library/MasterLibrary.h"
#include "ui/browser/overlays/WindowOverlays.h"

ProcessorBatchRenameHost::ProcessorBatchRenameHost (WindowContext& owner, MasterLibrary& lib,
                                                    EditorDestroyedFlag windowDestroyed)
    : window (owner), library (lib), destroyed (std::move (windowDestroyed))
{
}

BatchRenameHost::InputsDelivery ProcessorBatchRenameHost::whileWindowLives (InputsDelivery deliver) const
{
    // The closure copies the flag and the weak reference instead of capturing this, so an answer
    // arriving after the host is deleted touches no host memory. A null deliver is accepted and
    // drops the rows.
    return [safe = window, flag = destroyed, deliver = std::move (deliver)] (RenameInputs inputs) {
        if (flag->load() || safe == nullptr || deliver == nullptr)
            return;
        deliver (std::move (inputs));
    };
}

void ProcessorBatchRenameHost::loadFolder (const juce::String& folderPath, InputsDelivery deliver)
{
    JUCE_ASSERT_MESSAGE_THREAD
    library.loadFilesUnderPathAsync (folderPath, whileWindowLives (std::move (deliver)));
}

void ProcessorBatchRenameHost::loadFiles (const std::vector<std::pair<juce::int64, juce::String>>& files,
                                          InputsDelivery deliver)
{
    JUCE_ASSERT_MESSAGE_THREAD
    library.loadFileListAsync (files, whileWindowLives (std::move (deliver)));
}

void ProcessorBatchRenameHost::startRun (std::vector<BatchRenameRunner::Item> items,
                                         BatchRenameRunner::Progress progress,
                                         BatchRenameRunner::Completion completion)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto guardedProgress = [safe = window, flag = destroyed, progress = std::move (progress)] (int done, int total) {
        if (flag->load() || safe == nullptr || progress == nullptr)
            return;
        progress (done, total);
    };
    // A refused start answers before runBatchRename returns; that answer
    // takes the same road.
    auto guardedResult = [safe = window, flag = destroyed,
                          completion = std::move (completion)] (const BatchRenameRunner::Result& result) {
        // completion is not tested for null here, as handleBatchRenameResult does that before
        // calling it.
        if (flag->load() || safe == nullptr)
            return;
        safe->overlays().handleBatchRenameResult (result, completion);
    };
    library.runBatchRename (std::move (items), std::move (guardedProgress), std::move (guardedResult));
}

void ProcessorBatchRenameHost::stopRun()
{
    JUCE_ASSERT_MESSAGE_THREAD
    library.requestBatchRenameStop();
}
