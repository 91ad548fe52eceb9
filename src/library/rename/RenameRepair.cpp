#include "library/rename/JournaledRename.h"

#include "foundation/CorvaneLog.h"
#include "library/database/CorvaneDatabase.h"
#include "library/rename/RenameBlocks.h"
#include "library/rename/RenameJournal.h"
#include "platform/files/FileStamps.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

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

/** The size and last-write time the library knows a file by; a rename
    keeps both. */
struct FileStamp
{
    juce::int64 size = 0, modifiedMs = 0;

    bool isKnown() const { return size > 0 && modifiedMs > 0; }

    bool isOf (const juce::String& path) const
    {
        return isKnown() && corvane::platform::fileSizeBytes (path) == size
               && corvane::platform::fileModificationTimeMs (path) == modifiedMs;
    }
};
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
    std::map<juce::int64, FileStamp> stamps;   // by library id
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
        {
            stamps[entry.id] = { row.fileSize, row.lastModified };
            kept.push_back (std::move (entry));
        }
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

    // Before anything moves, what is on disk must be what the journal says.
    // A file a final block did not find at its temporary name was moved to
    // its new name, and the repair moves it on or writes its path. But
    // where that name is another file's old name in the block (names
    // traded, as in a swap) or another library file's path, the file there
    // may be one that never left it: a journal claiming moves that never
    // happened would have the repair trade the names itself. The library's
    // size and time of each file tell them apart (a rename keeps both); a
    // block where they do not is left as it is.
    std::map<std::pair<BlockKey, juce::String>, std::vector<const RenameJournal::Entry*>> byOldPath, byNewPath;
    for (const auto& entry : kept)
    {
        byOldPath[{ blockOf (entry), entry.oldPath }].push_back (&entry);
        byNewPath[{ blockOf (entry), entry.newPath }].push_back (&entry);
    }
    // Whether the file at path is this entry's: its size and time are the
    // entry's and no other file's that may be there (one of the block whose
    // name the path is on the other side, or the library's file at it).
    // Without size and time only a path that is no other file's qualifies.
    auto holdsOwnFile = [&] (const RenameJournal::Entry& entry, const juce::String& path, const auto& traders) {
        std::vector<FileStamp> others;
        if (const auto found = traders.find ({ blockOf (entry), path }); found != traders.end())
            for (const auto* other : found->second)
                if (other->id != entry.id)
                    others.push_back (stamps[other->id]);
        if (const auto row = database.getMidiFileByPath (path); row.found && row.id != entry.id)
            others.push_back ({ row.fileSize, row.lastModified });
        const auto& own = stamps[entry.id];
        if (! own.isKnown())
            return others.empty();
        return own.isOf (path)
               && std::none_of (others.begin(), others.end(), [&path] (const FileStamp& o) { return o.isOf (path); });
    };
    for (const auto& entry : kept)
    {
        if (! entry.finalReached || (entry.rollback != Rollback::none && entry.rollback != Rollback::begun)
            || held.count (blockOf (entry)) > 0 || entryExists (entry.tempPath) || ! entryExists (entry.newPath)
            || holdsOwnFile (entry, entry.newPath, byOldPath))
            continue;
        held.insert (blockOf (entry));
        // Every file of the block still where it was: the block never moved
        // and the journal can be closed.
        const bool allAtOldNames = std::all_of (kept.begin(), kept.end(), [&] (const RenameJournal::Entry& e) {
            return blockOf (e) != blockOf (entry) || (! entryExists (e.tempPath) && holdsOwnFile (e, e.oldPath, byNewPath));
        });
        CorvaneLog::log ("BatchRename: repair left block " + juce::String (entry.block) + " of "
                         + entry.journal.getFileName() + " as it is: " + entry.newPath
                         + (allAtOldNames ? " holds the file that never left it" : " may not hold the file moved there"));
        unfinished = unfinished || ! allAtOldNames;
    }

    for (const auto& entry : kept)
    {
        if (! entry.finalReached || held.count (blockOf (entry)) > 0)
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
    const bool movesForced = std::all_of (beingPutBack.begin(), beingPutBack.end(),
                                          [&held] (const auto& block) { return held.count (block.first) > 0; })
                             || syncTouchedFolders();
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
