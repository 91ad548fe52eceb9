#pragma once

// The batch rename dialog's way to the program: the processor's two loads
// of the dialog's rows, its run with progress and result, and its stop
// request. The processor posts every answer to the message thread and drops
// it once the processor is being destroyed; this host drops it as well once
// the window is closing or gone, and the dialog's own closures drop what
// arrives after the dialog. A run's result reaches the dialog through the
// window's overlays (WindowOverlays::handleBatchRenameResult); the processor's
// finish notice has moved the window's loop regions and rows before.
// Message thread only.

#include "ui/browser/editor/WindowContext.h"
#include "ui/rename/model/BatchRenameHost.h"

class MasterLibrary;

class ProcessorBatchRenameHost final : public BatchRenameHost
{
public:
    /** Both must outlive the host; the flag is the window's destroyed flag. */
    ProcessorBatchRenameHost (WindowContext& window, MasterLibrary& library, EditorDestroyedFlag windowDestroyed);

    void loadFolder (const juce::String& folderPath, InputsDelivery deliver) override;
    void loadFiles (const std::vector<std::pair<juce::int64, juce::String>>& files, InputsDelivery deliver) override;
    void startRun (std::vector<BatchRenameRunner::Item> items, BatchRenameRunner::Progress progress,
                   BatchRenameRunner::Completion completion) override;
    void stopRun() override;

private:
    InputsDelivery whileWindowLives (InputsDelivery deliver) const;

    WindowRef window;
    MasterLibrary& library;
    EditorDestroyedFlag destroyed;
};
