#include "library/rename/JournaledRename.h"

#include "foundation/CorvaneLog.h"
#include "library/database/CorvaneDatabase.h"
#include "library/rename/RenameBlocks.h"
#include "library/rename/RenameJournal.h"

#include <map>
#include <set>

namespace CorvaneRename
{
namespace
{
// A journal is only a file in the user's folder: before the repair moves
// anything on its word, the entry must describe a rename this system could
// have written, inside one folder.
bool isPlausibleEntry (const RenameJournal::Entry& entry)
{
    const auto folder = entry.oldPath.upToLastOccurrenceOf ("/", false, false);
    const auto newName = entry.newPath.fromLastOccurrenceOf ("/", false, false);
    return entry.id > 0 && entry.block > 0 && entry.oldPath.startsWithChar ('/')
           && isSafeFileName (entry.oldPath.fromLastOccurrenceOf ("/", false, false))
           && entry.newPath.upToLastOccurrenceOf ("/", false, false) == folder && isSafeFileName (newName)
           && isRenameTempPathOf (entry.tempPath, entry.oldPath, entry.block);
}
} // namespace

void repairRenameJournal (CorvaneDatabase& database, const juce::File& journalFolder)
{
    // The journals are closed right after the repair's commit: it must reach
    // the disk first. The connection goes back to its usual setting after.
    const bool wasDurable = database.hasDurableCommits();
    if (! wasDurable && ! database.setDurableCommits (true))
    {
        CorvaneLog::log ("BatchRename: journal repair postponed: database commits cannot be made durable");
        return;
    }
    struct RestoreSetting
    {
        CorvaneDatabase& database;
        bool wasDurable;
        ~RestoreSetting()
        {
            if (! wasDurable)
                database.setDurableCommits (false);
        }
    } restore { database, wasDurable };

    std::vector<RenameJournal::Entry> kept;
    for (auto& entry : RenameJournal::readJournal (journalFolder))
    {
        if (! isPlausibleEntry (entry))
        {
            CorvaneLog::log ("BatchRename: repair skipped journal entry for id " + juce::String (entry.id)
                             + ": paths are not one folder's rename");
            continue;
        }
        const auto row = database.getMidiFileById (entry.id);
        if (row.found && row.filePath == entry.oldPath)
            kept.push_back (std::move (entry));
    }

    // Every folder the repair may have moved a file in: their entries reach
    // the disk before the database or the journal relies on the moves.
    std::set<juce::String> touched;
    for (const auto& entry : kept)
        touched.insert (entry.oldPath.upToLastOccurrenceOf ("/", false, false));
    auto syncTouchedFolders = [&touched] {
        if (RenameJournal::syncFolders (touched))
            return true;
        CorvaneLog::log ("BatchRename: repair could not force its folders to disk");
        return false;
    };

    // A file the repair could not put in its place keeps its journal open, so
    // the next start tries again instead of forgetting it.
    bool unfinished = false;

    using Rollback = RenameJournal::Rollback;
    using BlockKey = std::pair<juce::String, int>;   // journal, block
    auto blockOf = [] (const RenameJournal::Entry& entry) {
        return BlockKey { entry.journal.getFullPathName(), entry.block };
    };
    std::vector<const RenameJournal::Entry*> completed;
    std::map<BlockKey, const RenameJournal::Entry*> beingPutBack;
    std::set<BlockKey> held;
    for (const auto& entry : kept)
    {
        if (! entry.finalReached)
            continue;
        if (entry.rollback == Rollback::none)
        {
            if (entryExists (entry.tempPath))
                moveFileChecked (entry.tempPath, entry.newPath);
            if (entryExists (entry.newPath) && ! entryExists (entry.tempPath))
                completed.push_back (&entry);
        }
        else if (entry.rollback == Rollback::begun)
        {
            // The run was putting the block back and had not yet moved every
            // file off its new name. Every file of a final block had left its
            // old name, so one not at its temporary name is at its new name;
            // it goes on to its old name with the others below. A block
            // being put back never writes a path to the database.
            beingPutBack.emplace (blockOf (entry), &entry);
            if (! entryExists (entry.tempPath) && moveFileChecked (entry.newPath, entry.tempPath) != MoveOutcome::moved
                && entryExists (entry.newPath))
            {
                CorvaneLog::log ("BatchRename: repair could not move back " + entry.newPath);
                held.insert (blockOf (entry));
                unfinished = true;
            }
        }
    }

    // Once every file of such a block has left its new name, the journal
    // says so before any file takes its old name: a later start must not
    // take a file back at its old name for one still at its new name, which
    // for names traded inside the block is another file. A block with a file
    // still at its new name keeps all of them at their temporary names, as
    // its old names may be taken by it.
    const bool movesForced = beingPutBack.size() == held.size() || syncTouchedFolders();
    for (const auto& [block, entry] : beingPutBack)
        if (held.count (block) == 0
            && (! movesForced || ! RenameJournal::appendRollbackSecondPassTo (entry->journal, entry->block)))
        {
            CorvaneLog::log ("BatchRename: repair left block " + juce::String (entry->block) + " of "
                             + entry->journal.getFileName() + " at temporary names: "
                             + (movesForced ? "the journal cannot be written" : "its folder cannot be forced to disk"));
            held.insert (block);
            unfinished = true;
        }

    int repaired = 0;
    if (! completed.empty() && ! syncTouchedFolders())
    {
        // The files stay at their new names and the journal open: the next
        // start gives the database their paths.
        unfinished = true;
    }
    else if (! completed.empty())
    {
        std::vector<CorvaneDatabase::FileRename> records;
        for (const auto* entry : completed)
            records.push_back ({ entry->id, entry->newPath, entry->newPath.fromLastOccurrenceOf ("/", false, false) });
        if (database.applyFileRenames (records))
            repaired = (int) completed.size();
        else
            for (const auto* entry : completed)
                if (moveFileChecked (entry->newPath, entry->tempPath) != MoveOutcome::moved)
                {
                    CorvaneLog::log ("BatchRename: repair could not move back " + entry->newPath);
                    unfinished = true;
                }
    }

    for (const auto& entry : kept)
        if (held.count (blockOf (entry)) == 0 && entryExists (entry.tempPath)
            && moveFileChecked (entry.tempPath, entry.oldPath) != MoveOutcome::moved)
        {
            CorvaneLog::log ("BatchRename: repair left temporary file " + entry.tempPath);
            unfinished = true;
        }

    CorvaneLog::log ("BatchRename: journal repair checked " + juce::String ((int) kept.size()) + ", repaired "
                     + juce::String (repaired));
    if (! unfinished && syncTouchedFolders())
        RenameJournal::markAllDone (journalFolder);
}
} // namespace CorvaneRename
