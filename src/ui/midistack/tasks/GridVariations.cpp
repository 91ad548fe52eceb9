/*
 * Keeps the record of what made each generated cell in step with moves, clears and undo, and turns
 * generator output into results for the grid. variationRowValues copies a row out of the snapshot;
 * runRowVariations passes each service report through reportRowVariationCell, which joins it with
 * its seed cell's values. runReroll builds the same kind of result for one cell, from the target's
 * own values.
 */
#include "ui/midistack/tasks/GridVariations.h"

void GridVariationState::restoreRerollMemoryFromUndo()
{
    if (! rerollMemoryUndo.has_value())
        return;
    rerollMemory = std::move (*rerollMemoryUndo);
    // Moving out of the optional leaves it engaged, so without this reset a second undo would
    // restore the moved-from map over the live memory.
    rerollMemoryUndo.reset();
}

void GridVariationState::forgetRow (int row)
{
    for (auto it = rerollMemory.begin(); it != rerollMemory.end();)
        it = it->first.first == row ? rerollMemory.erase (it) : std::next (it);
}

void GridVariationState::moveCell (std::pair<int, int> from, std::pair<int, int> to, bool copyOnly)
{
    if (from == to)
        return;
    auto entryOf = [this] (std::pair<int, int> cell) {
        const auto it = rerollMemory.find (cell);
        return it == rerollMemory.end() ? std::optional<RerollInfo> {} : std::optional<RerollInfo> (it->second);
    };
    // Both entries are copied before the first erase, because the swap needs the target's old one.
    // Moving (1,0) onto (1,2) exchanges their entries; copying leaves (1,0) as it was.
    const auto source = entryOf (from);
    const auto target = entryOf (to);
    // Erased even when the source has no entry: a target overwritten by a clip that was not
    // generated must not stay re-rollable from its old source.
    rerollMemory.erase (to);
    if (source)
        rerollMemory[to] = *source;
    if (copyOnly)
        return;
    rerollMemory.erase (from);   // a move swaps the two cells
    if (target)
        rerollMemory[from] = *target;
}

void GridVariationState::reset()
{
    rerollMemory.clear();
    rerollMemoryUndo.reset();
    skipRowOverwriteConfirm = false;
}

VariationRowValues variationRowValues (const StackGridSnapshot& snapshot, int row)
{
    VariationRowValues values;
    if (row < 0 || row > 3)
        return values;
    for (int column = 0; column < 4; ++column)
    {
        const auto& cell = snapshot.cell (row, column);
        auto& v = values[(size_t) column];
        v.occupied = cell.state != 0;
        v.path = cell.filePath;
        v.tempo = cell.tempo;
        v.key = cell.key;
        // A loop region wins. Otherwise the start stays 0 and the length comes from ticks at 480
        // per beat, so 1920 snapped ticks give 4.0 beats.
        if (cell.loopLenBeats > 0.0)
        {
            v.loopStartBeats = cell.loopStartBeats;
            v.loopLengthBeats = cell.loopLenBeats;
        }
        else
            v.loopLengthBeats = cell.snappedTicks / 480.0;
    }
    return values;
}

std::optional<VariationCellResult> reportRowVariationCell (const RowVariationJob& job,
                                                           const MidiStackVariationService::CellResult& reported)
{
    for (const auto& item : job.plan.jobs)
    {
        if (item.column != reported.column)
            continue;
        if (item.seedColumn < 0 || item.seedColumn > 3)
            return std::nullopt;
        const auto& seed = job.values[(size_t) item.seedColumn];
        VariationCellResult result;
        result.row = (int) job.plan.row;
        result.column = reported.column;
        result.path = reported.path;
        result.success = reported.success;
        result.tempo = seed.tempo;
        result.key = seed.key;
        result.loopStartBeats = seed.loopStartBeats;
        result.loopLengthBeats = seed.loopLengthBeats;
        result.info = { seed.path, reported.algorithmId, reported.variantIndex, reported.rngSeed };
        result.expectedPath = job.values[(size_t) reported.column].occupied ? job.values[(size_t) reported.column].path
                                                                            : juce::String();
        return result;
    }
    return std::nullopt;
}

void runRowVariations (const RowVariationJob& job, const std::function<void (VariationCellResult)>& deliver)
{
    if (job.service == nullptr)
        return;
    // The lambda holds references to this call's arguments, so it must not be kept or called after
    // run returns.
    job.service->run (job.plan, job.cancel, [&job, &deliver] (MidiStackVariationService::CellResult& reported) {
        if (auto result = reportRowVariationCell (job, reported))
            deliver (std::move (*result));
    });
}

VariationCellResult runReroll (const RerollJob& job)
{
    VariationCellResult result;
    result.row = job.row;
    result.column = job.column;
    result.tempo = job.target.tempo;
    result.key = job.target.key;
    result.loopStartBeats = job.target.loopStartBeats;
    result.loopLengthBeats = job.target.loopLengthBeats;
    result.info = job.info;
    result.expectedPath = job.target.occupied ? job.target.path : juce::String();
    // The cell's position and values are filled in first, so a job without a generator still names
    // its cell, with success false and an empty path.
    if (job.generator == nullptr)
        return result;
    const auto variant = job.generator->generateSingleVariation (job.info.sourcePath, job.info.algorithmId,
                                                                 job.info.variantIndex, job.info.seed);
    result.path = variant.path;
    result.success = variant.success;
    return result;
}
