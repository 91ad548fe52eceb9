// Bulk rewrites of stored paths: watched folders moved to new roots (with
// their files and drum subfolders), and the database side of a batch rename.
//
// A relocation is checked first, against the plan itself and against the
// stored rows, and the rows are collected before the write transaction; the
// transaction then either moves everything of the plan or nothing. The
// timestamp and full-text triggers are dropped for its duration, so a move
// changes neither updated_at nor the full-text rows (file names and
// descriptions do not change), and are put back before the commit; a
// rollback restores them with everything else.

#include "library/database/CorvaneDatabase.h"

#include "library/database/rules/PathKeys.h"

#include <set>

namespace
{
// One row of midi_files taken up by the move. The check and the relocation each build their own
// list of these, so nothing passes between them except the plan.
struct MovedFile
{
    juce::int64 fileId = 0;
    juce::int64 folderId = 0;
    juce::String currentPath;
    juce::String newPath;
};

// Only drum subfolder rows whose path could be carried over get one of these; the others keep
// their stored path.
struct MovedSubfolder
{
    juce::int64 rowId = 0;
    juce::String newPath;
};

/** The text juce::File makes of a path, for comparing roots; a relative text
    stays as it is. */
juce::String fullPathOf (const juce::String& path)
{
    // The constructor drops a trailing slash, so "/Music/Loops/" and "/Music/Loops" become the
    // same text and count as the same root in the plan check.
    return juce::File::isAbsolutePath (path) ? juce::File (path).getFullPathName() : path;
}

// The error is a fixed code and the detail the path, id or step concerned; relocateWatchedFolders
// writes both to the log.
RelocationCheck failed (const juce::String& error, const juce::String& detail)
{
    return { false, error, detail };
}

// The order matters: relocateWatchedFolders keeps the triggers' SQL in a list parallel to this one
// and pairs the two by index.
const char* const relocatedTriggers[] = { "update_midi_files_timestamp", "midi_files_au" };
} // namespace

// Only reads, and stops at the first problem. The tests on the plan alone come first, then the
// watched folder roots, then the files, so the row queries run only for a plan that is consistent
// in itself.
RelocationCheck CorvaneDatabase::checkFolderRelocation (const std::vector<FolderRelocationItem>& plan)
{
    if (connection == nullptr || plan.empty())
        return failed ("invalid-relocate-request", {});

    std::set<juce::int64> planIds;
    juce::StringArray newRootsSoFar;
    for (auto& item : plan)
    {
        if (item.folderId < 1 || item.oldRoot.isEmpty() || item.newRoot.isEmpty())
            return failed ("invalid-relocate-item", item.oldRoot + " -> " + item.newRoot);
        // The insert doubles as the duplicate test. The finished set is needed again below, to
        // tell a root held by a folder of this plan from one held by a folder that stays where it
        // is.
        if (! planIds.insert (item.folderId).second)
            return failed ("duplicate-folder", juce::String (item.folderId));
        const auto newRoot = fullPathOf (item.newRoot);
        if (newRootsSoFar.contains (newRoot))
            return failed ("stack-overlap", item.newRoot);
        newRootsSoFar.add (newRoot);
    }

    for (size_t a = 0; a < plan.size(); ++a)
        for (size_t b = 0; b < plan.size(); ++b)
        {
            const auto& moved = plan[a];
            const auto& other = plan[b];
            // Each new root is compared with every old root of the plan. For a folder's own pair
            // (a == b) only containment is tested, so an unchanged root is not refused here; for
            // two different folders, taking over the other's old root exactly counts as an overlap
            // too.
            const bool overlaps = a == b ? isStrictlyInside (moved.newRoot, moved.oldRoot)
                                         : (isStrictlyInside (moved.newRoot, other.oldRoot) || isSamePath (moved.newRoot, other.oldRoot));
            if (overlaps)
                return failed ("stack-overlap", moved.newRoot);
        }

    {
        ScopedStatement s (connection, "SELECT id FROM watched_folders WHERE folder_path = ?1 LIMIT 1");
        if (! s)
            return failed ("prepare-failed", "watched-folder-check");
        for (auto& item : plan)
        {
            // SQLite refuses to bind to a statement that has been stepped and not reset, so the
            // reset comes before each new value.
            s.reset();
            s.bind (1, item.newRoot);
            // A root found in the table is a conflict only if its holder is not in the plan. With
            // folders 3 and 5 planned, a hit on 5 passes and a hit on 8 fails.
            if (s.step() == SQLITE_ROW && planIds.count (s.columnInt64 (0)) == 0)
                return failed ("target-exists", item.newRoot);
        }
    }

    std::vector<MovedFile> files;
    std::set<juce::int64> movedIds;
    for (auto& item : plan)
    {
        ScopedStatement s (connection, "SELECT id, file_path, COALESCE(relative_path, '') FROM midi_files "
                                       "WHERE watched_folder_id = ?1 ORDER BY id");
        if (! s)
            return failed ("prepare-failed", "relocate-row-check");
        s.bind (1, item.folderId);
        while (s.step() == SQLITE_ROW)
        {
            MovedFile file { s.columnInt64 (0), item.folderId, s.columnText (1), {} };
            bool usedFallback = false;
            file.newPath = mapFileIntoNewRoot (item.oldRoot, item.newRoot, file.currentPath, s.columnText (2), usedFallback);
            if (usedFallback)
                juce::Logger::writeToLog ("Relocate check: empty relative_path fallback for " + file.currentPath);
            // An empty result means that no path under the new root could be worked out. One such
            // file refuses the whole plan, since moving the rest would split the folder.
            if (file.newPath.isEmpty())
                return failed ("relative-path-derive-failed", file.currentPath);
            movedIds.insert (file.fileId);
            files.push_back (std::move (file));
        }
    }

    std::map<juce::String, juce::int64> ownerOfNewPath;
    for (auto& file : files)
    {
        // emplace keeps the first owner of a path. If files 7 and 9 both map to the same new path,
        // the second emplace finds 7 in the slot and the plan is refused.
        auto [slot, inserted] = ownerOfNewPath.emplace (file.newPath, file.fileId);
        if (! inserted && slot->second != file.fileId)
            return failed ("file-path-collision", file.newPath);
    }

    {
        ScopedStatement s (connection, "SELECT id FROM midi_files WHERE file_path = ?1 LIMIT 1");
        if (! s)
            return failed ("prepare-failed", "relocate-path-check");
        for (auto& file : files)
        {
            s.reset();
            s.bind (1, file.newPath);
            if (s.step() != SQLITE_ROW)
                continue;
            const auto holder = s.columnInt64 (0);
            // A stored row may already hold the new path if it is the file itself or another file
            // that moves as well; only a row outside the move blocks it.
            if (holder != file.fileId && movedIds.count (holder) == 0)
                return failed ("file-path-collision", file.newPath);
        }
    }

    return { true, {}, {} };
}

// Returns true only after the commit. It opens its own transaction, so it must not be called
// inside another one: SQLite does not nest BEGIN.
bool CorvaneDatabase::relocateWatchedFolders (const std::vector<FolderRelocationItem>& plan, juce::int32* filesUpdated)
{
    // Set to 0 at once and to the real count only after the commit, so a caller never reads a
    // count for a move that was rolled back.
    if (filesUpdated != nullptr)
        *filesUpdated = 0;
    if (connection == nullptr || plan.empty())
        return false;

    const auto check = checkFolderRelocation (plan);
    if (! check.ok)
    {
        juce::Logger::writeToLog ("Relocate skipped: " + check.error + " " + check.detail);
        return false;
    }

    std::vector<MovedFile> files;
    std::vector<MovedSubfolder> subfolders;
    for (auto& item : plan)
    {
        // The same query and mapping as in the check, run again because the check hands back only
        // its verdict. Reading here keeps this work out of the time the write lock is held.
        ScopedStatement s (connection, "SELECT id, file_path, COALESCE(relative_path, '') FROM midi_files "
                                       "WHERE watched_folder_id = ?1 ORDER BY id");
        ScopedStatement d (connection, "SELECT id, subfolder_path FROM drum_subfolder_paths WHERE watched_folder_id = ?1 ORDER BY id");
        if (! s || ! d)
            return false;
        s.bind (1, item.folderId);
        while (s.step() == SQLITE_ROW)
        {
            bool usedFallback = false;
            files.push_back ({ s.columnInt64 (0), item.folderId, s.columnText (1),
                               mapFileIntoNewRoot (item.oldRoot, item.newRoot, s.columnText (1), s.columnText (2), usedFallback) });
        }
        d.bind (1, item.folderId);
        while (d.step() == SQLITE_ROW)
        {
            const auto remapped = remapPathByPrefix (d.columnText (1), { { item.oldRoot, item.newRoot } });
            if (remapped.found)
                subfolders.push_back ({ d.columnInt64 (0), remapped.path });
        }
    }

    if (! beginImmediateTransaction())
    {
        juce::Logger::writeToLog ("Relocate begin failed: " + getLastErrorMessage());
        return false;
    }

    // The message is fetched before the rollback, whose own statements could replace the
    // connection's last error. Returning false lets each failing step end with a single return.
    auto failAt = [this] (const juce::String& reason)
    {
        const auto message = getLastErrorMessage();
        rollbackTransaction();
        juce::Logger::writeToLog ("Relocate failed at " + reason + ": " + message);
        return false;
    };

    // The triggers' own text, to put back exactly what the schema has.
    juce::StringArray triggerSql;
    for (auto* name : relocatedTriggers)
    {
        ScopedStatement s (connection, "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?1");
        if (s)
        {
            s.bind (1, juce::String (name));
            triggerSql.add (s.step() == SQLITE_ROW ? s.columnText (0) : juce::String());
        }
        // There is no IF EXISTS, so a missing trigger makes the drop fail and the move is rolled
        // back instead of going on with a schema other than the expected one.
        if (! execSqlLogged ("DROP TRIGGER " + juce::String (name)))
            return failAt ("drop " + juce::String (name));
    }

    int changed = 0;
    {
        ScopedStatement folders (connection, "UPDATE watched_folders SET folder_path = ?1, is_online = 1 WHERE id = ?2");
        // Only file_path is rewritten. relative_path stays as stored, because it is counted from
        // the root and the root is what moves.
        ScopedStatement paths (connection, "UPDATE midi_files SET file_path = ?1 WHERE id = ?2");
        ScopedStatement drums (connection, "UPDATE drum_subfolder_paths SET subfolder_path = ?1 WHERE id = ?2");
        if (! folders || ! paths || ! drums)
            return failAt ("prepare updates");

        for (auto& item : plan)
        {
            folders.reset();
            folders.bind (1, item.newRoot).bind (2, item.folderId);
            if (folders.step() != SQLITE_DONE)
                return failAt ("update watched_folders");
        }
        for (auto& file : files)
        {
            paths.reset();
            paths.bind (1, file.newPath).bind (2, file.fileId);
            if (paths.step() != SQLITE_DONE)
                return failAt ("update midi_files");
            // Counts the rows really changed: a row deleted since it was collected adds 0 and does
            // not stop the move.
            changed += sqlite3_changes (connection);
        }
        for (auto& subfolder : subfolders)
        {
            drums.reset();
            drums.bind (1, subfolder.newPath).bind (2, subfolder.rowId);
            if (drums.step() != SQLITE_DONE)
                return failAt ("update drum_subfolder_paths");
        }
    }

    // An empty text means the trigger's SQL was not read. The move then fails here, since
    // committing would leave the library without that trigger for good.
    for (int i = 0; i < (int) std::size (relocatedTriggers); ++i)
        if (triggerSql[i].isEmpty() || ! execSqlLogged (triggerSql[i]))
            return failAt ("recreate " + juce::String (relocatedTriggers[i]));

    if (! commitTransaction())
        return failAt ("commit");

    if (filesUpdated != nullptr)
        *filesUpdated = changed;
    juce::Logger::writeToLog ("Relocate committed: folders=" + juce::String ((int) plan.size()) + " files=" + juce::String (changed));
    return true;
}

// Works in two passes inside one transaction: all rows are parked, then all get their final names.
// An invalid entry or a missing row anywhere undoes the whole batch.
bool CorvaneDatabase::applyFileRenames (const std::vector<FileRename>& renames)
{
    if (connection == nullptr || renames.empty() || ! beginImmediateTransaction())
        return false;

    auto rollBack = [this]
    {
        rollbackTransaction();
        return false;
    };

    ScopedStatement park (connection, "UPDATE midi_files SET file_path = ?1 WHERE id = ?2");
    // SQLite evaluates the right-hand sides against the row before the update, so file_name in the
    // CASE is still the old name. For "sub/a.mid" with name "a.mid", the 5 characters from
    // position 9 - 5 + 1 = 5 match, "sub/" is kept and "b.mid" appended. A relative_path that does
    // not end in the old name is left alone.
    ScopedStatement finish (connection,
                            "UPDATE midi_files SET file_path = ?1, file_name = ?2, relative_path = CASE "
                            "WHEN relative_path IS NOT NULL AND length(relative_path) >= length(file_name) "
                            "AND substr(relative_path, length(relative_path) - length(file_name) + 1) = file_name "
                            "THEN substr(relative_path, 1, length(relative_path) - length(file_name)) || ?2 "
                            "ELSE relative_path END WHERE id = ?3");
    if (! park || ! finish)
        return rollBack();

    // Every renamed row first moves to a path of its own, so that no new path
    // meets an old one that is still waiting for its change (a <-> b).
    for (auto& rename : renames)
    {
        if (rename.fileId < 1 || rename.newFilePath.isEmpty() || rename.newFileName.isEmpty())
            return rollBack();
        park.reset();
        // The id makes the parking path unique: file 17 waits at "__rename_tmp__/17".
        park.bind (1, "__rename_tmp__/" + juce::String (rename.fileId)).bind (2, rename.fileId);
        // An id without a row still ends in SQLITE_DONE, so the change count is what reveals it.
        if (park.step() != SQLITE_DONE || sqlite3_changes (connection) != 1)
            return rollBack();
    }

    for (auto& rename : renames)
    {
        finish.reset();
        finish.bind (1, rename.newFilePath).bind (2, rename.newFileName).bind (3, rename.fileId);
        if (finish.step() != SQLITE_DONE || sqlite3_changes (connection) != 1)
            return rollBack();
    }

    if (! commitTransaction())
        return rollBack();
    return true;
}
