// The grid's side of row fills and re-rolls: the "Overwrite Row" question,
// starting the jobs, applying their results, and the undo that brings the
// re-roll memory back with the cells. Members of MidiStackGridComponent;
// message thread. The records and worker bodies are in GridVariations.h.

#include "ui/midistack/grid/MidiStackGridComponent.h"

#include "foundation/CorvaneLog.h"

namespace
{
/** Raises the row's flag (its running job stops and drops its results) and
    installs a fresh one for the job about to start. */
GridWorkers::Flag restartRowFlag (GridWorkers::Flag& slot)
{
    slot->store (true);
    slot = std::make_shared<std::atomic<bool>> (false);
    return slot;
}
} // namespace

bool MidiStackGridComponent::rowIsEmpty (int row) const
{
    return snapshot.rowIsEmpty (row);
}

void MidiStackGridComponent::requestRowVariations (int row)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (row < 0 || row > 3)
        return;
    const auto values = variationRowValues (host.takeSnapshot(), row);
    bool full = true;
    for (const auto& cell : values)
        full = full && cell.occupied;
    if (! full || variations.skipRowOverwriteConfirm)
    {
        startRowVariations (row);
        return;
    }
    if (! askOverwriteRow)
        return;

    juce::Component::SafePointer<MidiStackGridComponent> safe (this);
    askOverwriteRow ([safe, destroyed = getDestroyedFlag(), row] (bool confirmed, bool dontAskAgain) {
        if (destroyed->load())
            return;
        if (auto* grid = safe.getComponent())
            grid->onOverwriteRowAnswered (row, confirmed, dontAskAgain);
    });
}

void MidiStackGridComponent::onOverwriteRowAnswered (int row, bool confirmed, bool dontAskAgain)
{
    // The tick counts even on Cancel: the user asked not to be asked.
    if (dontAskAgain)
        variations.skipRowOverwriteConfirm = true;
    if (confirmed)
        startRowVariations (row);
}

void MidiStackGridComponent::startRowVariations (int row)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (row < 0 || row > 3)
        return;
    RowVariationJob job;
    job.values = variationRowValues (host.takeSnapshot(), row);
    // Whatever the plan holds, the row's older job is over.
    job.cancel = restartRowFlag (rowCancelFlags[(size_t) row]);
    const int run = variations.rowGenerationRuns[(size_t) row]++;

    std::array<bool, 4> occupied {};
    std::array<juce::String, 4> paths;
    for (size_t c = 0; c < 4; ++c)
    {
        occupied[c] = job.values[c].occupied;
        paths[c] = job.values[c].path;
    }
    job.plan = MidiStackVariationService::buildPlan (row, occupied, paths, run, variations.rowSeedColumns[(size_t) row]);
    if (job.plan.jobs.empty())
        return;

    backupForUndo();
    job.service = variationService;
    startWorker ([job = std::move (job)] (const GridWorkers::Flag&, const PostToGrid& post) {
        runRowVariations (job, [&post, cancel = job.cancel] (VariationCellResult result) {
            post ([result = std::move (result), cancel] (MidiStackGridComponent& grid) { grid.applyVariationCell (result, cancel); });
        });
    });
}

void MidiStackGridComponent::rerollCell (int row, int column)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (row < 0 || row > 3 || column < 0 || column > 3)
        return;
    const auto entry = variations.rerollMemory.find ({ row, column });
    if (entry == variations.rerollMemory.end() || entry->second.sourcePath.isEmpty()
        || entry->second.algorithmId.isEmpty())
        return;
    // The seed moves on before the worker starts, so a re-roll whose result
    // is dropped still uses its seed up: the next one makes another variant.
    ++entry->second.seed;

    RerollJob job;
    job.generator = variationGenerator;
    job.row = row;
    job.column = column;
    job.info = entry->second;
    const auto cancel = restartRowFlag (rowCancelFlags[(size_t) row]);
    job.target = variationRowValues (host.takeSnapshot(), row)[(size_t) column];
    startWorker ([job = std::move (job), cancel] (const GridWorkers::Flag&, const PostToGrid& post) {
        post ([result = runReroll (job), cancel] (MidiStackGridComponent& grid) { grid.applyVariationCell (result, cancel); });
    });
}

void MidiStackGridComponent::applyVariationCell (const VariationCellResult& result, const GridWorkers::Flag& cancel)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (getDestroyedFlag()->load() || cancel == nullptr || cancel->load())
        return;
    // A cell the user filled or replaced while the job ran is theirs now:
    // loading over it would lose their file with no undo point of its own.
    const auto latest = host.takeSnapshot();
    const auto& now = latest.cell (result.row, result.column);
    if ((now.state == 0 ? juce::String() : now.filePath) != result.expectedPath)
    {
        CorvaneLog::log ("Grid variation: cell changed meanwhile, result dropped row=" + juce::String (result.row)
                         + " col=" + juce::String (result.column));
        afterStackEdit();
        return;
    }
    if (result.success && result.path.isNotEmpty())
    {
        // A generator names its files with absolute paths; anything else
        // cannot be copied, but the seed was used all the same.
        if (juce::File::isAbsolutePath (result.path))
            host.loadPathIntoStackCell (result.row, result.column, juce::File (result.path), result.tempo, result.key,
                                        result.loopStartBeats, result.loopLengthBeats);
        variations.rerollMemory[{ result.row, result.column }] = result.info;
    }
    afterStackEdit();
}

void MidiStackGridComponent::undoGridChange()
{
    JUCE_ASSERT_MESSAGE_THREAD
    // Jobs on the rows drop what they still post. Each row gets a fresh flag,
    // so a job started after the undo is not born cancelled.
    for (auto& flag : rowCancelFlags)
        restartRowFlag (flag);
    if (host.undoStackGridChange())
        variations.restoreRerollMemoryFromUndo();
    afterStackEdit();
}
