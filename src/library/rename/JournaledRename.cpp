#include "library/rename/JournaledRename.h"

#include "foundation/CorvaneLog.h"
#include "library/database/CorvaneDatabase.h"
#include "library/rename/RenameBlocks.h"
#include "library/rename/RenameJournal.h"
#include "platform/files/NoReplaceRename.h"

#include <algorithm>
#include <set>

namespace CorvaneRename
{
namespace
{
struct BlockEntry
{
    size_t index = 0;
    juce::String current, temp, target;
};

juce::String folderOf (const juce::String& path)
{
    return path.upToLastOccurrenceOf ("/", false, false);
}

// Puts a failed block's files back: files already at their new names go to
// their temporary names first, then everything returns to its old name in
// reverse order, so names traded inside the block are free when needed.
//
// The journal says which pass a crash cut short, since a file missing from
// its temporary name is at its new name during the first and at its old one
// during the second, and for names traded inside the block nothing on disk
// tells the two apart. When a marker cannot be written while files may sit
// at their new names, they stay where they are, and the repair at the next
// start finishes the block as the journal has it: forwards when even the
// first marker is missing, back to the old names after it. A file that
// cannot leave its new name holds the block before the second pass too: its
// old name may be the one another file of the block needs.
void rollbackBlock (std::vector<BlockEntry>& entries, const std::vector<RenameItem>& items, RenameJournal& journal,
                    int blockNumber, const std::set<juce::String>& folders, bool mayBeAtNewNames)
{
    auto leaveForRepair = [blockNumber] (const juce::String& why) {
        CorvaneLog::log ("BatchRename: rollback of block " + juce::String (blockNumber) + " left to the next start: "
                         + why);
    };
    if (! journal.appendRollingBack (blockNumber) && mayBeAtNewNames)
        return leaveForRepair ("the journal cannot be written");

    juce::StringArray stuck;
    for (auto& entry : entries)
    {
        const auto& oldPath = items[entry.index].oldPath;
        if (entry.current == oldPath || entry.current == entry.temp || ! entryExists (entry.current))
            continue;
        if (moveFileChecked (entry.current, entry.temp) == MoveOutcome::moved)
            entry.current = entry.temp;
        else
            stuck.add (entry.current);
    }
    if (! stuck.isEmpty())
        return leaveForRepair ("could not move back " + stuck.joinIntoString (", "));
    // The second-pass marker must not reach the disk before the moves it
    // reports.
    if (! RenameJournal::syncFolders (folders) && mayBeAtNewNames)
        return leaveForRepair ("the folder cannot be forced to disk");
    if (! journal.appendRollbackSecondPass (blockNumber) && mayBeAtNewNames)
        return leaveForRepair ("the journal cannot be written");

    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    {
        if (it->current != it->temp)
            continue;
        if (moveFileChecked (it->current, items[it->index].oldPath) == MoveOutcome::moved)
            it->current = items[it->index].oldPath;
        else
            CorvaneLog::log ("BatchRename: rollback move failed for " + it->current);
    }
    // A folder that cannot be forced is passed over here: whatever the last
    // marker says, the repair puts a file still at its temporary name back.
    RenameJournal::syncFolders (folders);
    // Without this marker a block whose final marker was written would read
    // like an interrupted one, and the repair could take a stranger's file
    // at a new name for a renamed one.
    journal.appendRolledBack (blockNumber);
}
} // namespace

RenameRunResult runBatchRenameWithJournal (const std::vector<RenameItem>& items, CorvaneDatabase& database,
                                           const juce::File& journalFolder, const std::atomic<bool>& stop,
                                           const RenameProgress& progress)
{
    RenameRunResult result;
    result.outcomes.resize (items.size());

    // A name that is no bare file name is refused before anything is
    // journaled or moved: found later, its block's files would already wait
    // under temporary names.
    for (size_t i = 0; i < items.size(); ++i)
        if (! isSafeFileName (items[i].newName))
            result.outcomes[i] = { ItemState::failed, "file move failed" };
    if (std::any_of (result.outcomes.begin(), result.outcomes.end(),
                     [] (const ItemOutcome& outcome) { return outcome.state == ItemState::failed; }))
    {
        result.error = "file move failed";
        for (auto& outcome : result.outcomes)
            if (outcome.state == ItemState::pending)
                outcome.message = result.error;
        return result;
    }

    // Each committed and the done marker are forced to disk right after the
    // commit they report, so the commit must be as durable as they are.
    if (! database.setDurableCommits (true))
    {
        result.error = "could not make database commits durable";
        return result;
    }

    RenameJournal journal (journalFolder);
    if (! journal.open())
    {
        result.error = "could not create rename journal";
        return result;
    }

    const auto blocks = buildRenameBlocks (items);
    const int total = (int) items.size();
    int done = 0, blockNumber = 0;

    for (const auto& block : blocks)
    {
        if (stop.load())
            break;
        ++blockNumber;

        std::vector<BlockEntry> entries;
        entries.reserve (block.size());
        std::set<juce::String> folders;
        juce::String error;
        bool finalAttempted = false;

        for (const auto index : block)
        {
            const auto& item = items[index];
            BlockEntry entry { index, item.oldPath, makeRenameTempPath (item.oldPath, blockNumber, (int) index),
                               renameTargetPath (item) };
            RenameJournal::Entry line;
            line.id = item.id;
            line.oldPath = item.oldPath;
            line.newPath = entry.target;
            line.tempPath = entry.temp;
            line.block = blockNumber;
            if (! journal.appendEntry (line))
            {
                error = "could not flush rename journal";
                break;
            }
            folders.insert (folderOf (item.oldPath));
            entries.push_back (std::move (entry));
        }

        if (error.isEmpty())
        {
            for (auto& entry : entries)
            {
                if (moveFileChecked (entry.current, entry.temp) != MoveOutcome::moved)
                {
                    error = "temporary file move failed";
                    break;
                }
                entry.current = entry.temp;
            }
        }
        if (error.isEmpty())
        {
            // The final marker promises that every file of the block is at its
            // temporary name.
            if (! RenameJournal::syncFolders (folders))
                error = "could not flush rename journal";
        }
        if (error.isEmpty())
        {
            // A failed append may still have put the line on disk.
            finalAttempted = true;
            if (! journal.appendFinal (blockNumber))
                error = "could not flush rename journal";
        }
        if (error.isEmpty())
        {
            for (auto& entry : entries)
            {
                const auto moved = moveFileChecked (entry.current, entry.target);
                if (moved != MoveOutcome::moved)
                {
                    error = moved == MoveOutcome::targetExists ? "target exists" : "file move failed";
                    break;
                }
                entry.current = entry.target;
            }
        }
        if (error.isEmpty())
        {
            // The database must never name a path whose rename a power cut
            // could still undo.
            std::vector<CorvaneDatabase::FileRename> records;
            records.reserve (entries.size());
            for (const auto& entry : entries)
                records.push_back ({ items[entry.index].id, entry.target, items[entry.index].newName });
            if (! RenameJournal::syncFolders (folders) || ! database.applyFileRenames (records))
                error = "database batch update failed";
        }

        if (error.isNotEmpty())
        {
            result.error = error;
            rollbackBlock (entries, items, journal, blockNumber, folders, finalAttempted);
            for (const auto index : block)
                result.outcomes[index] = { ItemState::failed, error };
            break;
        }

        for (const auto& entry : entries)
        {
            result.outcomes[entry.index] = { ItemState::renamed, {} };
            result.renamed.push_back ({ items[entry.index].oldPath, entry.target });
        }
        done += (int) entries.size();
        if (progress)
            progress (done, total);

        if (! journal.appendCommitted (blockNumber))
        {
            result.error = "could not mark rename block committed";
            break;
        }
    }

    for (auto& outcome : result.outcomes)
    {
        if (outcome.state != ItemState::pending)
            continue;
        if (result.error.isNotEmpty())
            outcome.message = result.error;
        else if (stop.load())
            outcome.message = "stopped";
    }
    if (result.error.isEmpty())
        journal.appendDone();
    return result;
}
} // namespace CorvaneRename
