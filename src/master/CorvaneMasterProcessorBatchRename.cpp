// CorvaneMasterProcessor: the library side of the batch rename: starting a
// confirmed run through the runner, and the finish handling that lets the
// MidiStack cells follow their renamed files and announces the change.

#include "master/CorvaneMasterProcessor.h"

#include "foundation/CorvaneLog.h"

// Starts a confirmed batch rename and, once it has finished, carries the new file names into the
// stack cells. runBatchRename stops an audition of any file in the batch and passes the work to
// the runner; onBatchRenameFinished then updates the cells under stackLock, announces the change
// and logs the totals. Cells are matched by database id, because the path is the very thing that
// changed.
bool CorvaneMasterProcessor::runBatchRename (std::vector<BatchRenameRunner::Item> items,
                                             BatchRenameRunner::Progress progress,
                                             BatchRenameRunner::Completion completion)
{
    if (batchRenameRunner == nullptr)
    {
        // Without a runner the caller still gets its completion, called before this method returns
        // false.
        BatchRenameRunner::Result busy;
        busy.error = "busy";
        if (completion != nullptr)
            completion (busy);
        return false;
    }
    // The ids are copied out first, because the items are moved into the runner below.
    std::vector<juce::int64> ids;
    for (const auto& item : items)
        ids.push_back (item.dbId);
    stopAuditionOfAny (ids);
    return batchRenameRunner->start (std::move (items), std::move (progress), std::move (completion), shutdownFlag);
}

bool CorvaneMasterProcessor::isBatchRenameRunning() const
{
    return batchRenameRunner != nullptr && batchRenameRunner->isBusy();
}

void CorvaneMasterProcessor::requestBatchRenameStop()
{
    if (batchRenameRunner != nullptr)
        batchRenameRunner->requestStop();
}

void CorvaneMasterProcessor::onBatchRenameFinished (const BatchRenameRunner::Result& result,
                                                    const std::vector<BatchRenameRunner::Item>& items)
{
    {
        const juce::ScopedLock sl (stackLock);
        // The two lists are paired by index; the smaller size keeps the loop in range if the
        // result holds fewer entries.
        const auto count = juce::jmin (items.size(), result.items.size());
        for (size_t i = 0; i < count; ++i)
        {
            if (result.items[i].status != 0)
                continue;
            // Only the name changes, not the folder: /a/x.mid with the new name y.mid becomes
            // /a/y.mid.
            const auto newPath = juce::File (items[i].oldPath).getSiblingFile (items[i].newFileName).getFullPathName();
            for (int row = 0; row < numStackRows; ++row)
                for (int column = 0; column < MidiStackModel::numColumns; ++column)
                {
                    auto cell = stackModel.cellAt (row, column);
                    if (cell.dbId != items[i].dbId)
                        continue;
                    // The search goes on after a match, since the same file can sit in several
                    // cells.
                    cell.filePath = newPath;
                    stackModel.setCell (row, column, cell);
                }
        }
    }

    notifyLibraryChanged (true);

    int renamed = 0, failed = 0;
    for (auto& item : result.items)
    {
        // Status 0 counts as renamed and 2 as failed; an item with another status appears in
        // neither total.
        renamed += item.status == 0 ? 1 : 0;
        failed += item.status == 2 ? 1 : 0;
    }
    CorvaneLog::log ("BatchRename: renamed " + juce::String (renamed) + ", failed " + juce::String (failed)
                     + (result.error.isNotEmpty() ? ", error: " + result.error : juce::String()));

    CorvaneActivity::record (CorvaneActivity::Category::Library, "file.rename.batch", "Renamed files",
                             { "renamed", "failed" }, { juce::String (renamed), juce::String (failed) });
}
