// Watched folders and drum subfolders: adding (idempotent by path), listing in
// the user's order, reordering, removing with everything stored for the
// folder's files, the online flag, the drum marks and the sample probe that
// checks a proposed new location before a folder is relocated.
//
// Removing and reordering are all-or-nothing transactions taken with BEGIN
// IMMEDIATE, so a scanner writing on another connection waits for them
// instead of failing half-way.

#include "library/database/CorvaneDatabase.h"

#include "library/database/rules/PathKeys.h"

#include <iterator>

// Keeps the watched_folders and drum_subfolder_paths tables and answers questions about them
// through short statements on the shared connection. The display_order that adding and reordering
// write is what the listings sort by, with name and path breaking ties. Changes to several rows
// run inside one transaction, where a local helper rolls back and logs on the first error.
// Listings give back an empty or shorter result on failure, while writers report through their
// return value. What true means differs: some writers require a changed row, others only a
// statement that ran.
std::vector<CorvaneDatabase::WatchedFolder> CorvaneDatabase::getWatchedFolders (bool enabledOnly, FolderFileCounts counts)
{
    std::vector<WatchedFolder> folders;
    // Counting runs a subquery for every folder, so callers that do not need it get -1, which
    // cannot be mistaken for an empty folder.
    const auto fileCount = counts == FolderFileCounts::counted
                               ? juce::String ("(SELECT COUNT(*) FROM midi_files mf WHERE mf.watched_folder_id = wf.id)")
                               : juce::String ("-1");
    // Binding 0 to ?1 switches the enabled test off, so one statement serves both cases.
    const auto sql = "SELECT wf.id, wf.folder_path, wf.display_name, COALESCE(wf.enabled, 1), "
                     "COALESCE(wf.is_drum, 0), COALESCE(wf.is_online, 1), " + fileCount
                     + " FROM watched_folders wf WHERE (?1 = 0 OR wf.enabled = 1) "
                       "ORDER BY wf.display_order, wf.display_name, wf.folder_path";
    ScopedStatement s (connection, sql.toRawUTF8());
    if (! s)
        return folders;
    s.bind (1, enabledOnly ? 1 : 0);
    while (s.step() == SQLITE_ROW)
    {
        WatchedFolder f;
        f.id = s.columnInt64 (0);
        f.folderPath = s.columnText (1);
        f.displayName = s.columnText (2);
        f.enabled = s.columnInt (3) != 0;
        f.isDrum = s.columnInt (4) != 0;
        f.isOnline = s.columnInt (5) != 0;
        f.fileCount = s.columnInt (6);
        folders.push_back (std::move (f));
    }
    return folders;
}

// Returns the id of the folder, new or already present, and 0 on failure. For a known path nothing
// is updated: the stored display name stays and the one passed in is ignored.
juce::int64 CorvaneDatabase::addWatchedFolder (const juce::String& folderPath, const juce::String& displayName)
{
    if (connection == nullptr || folderPath.isEmpty())
        return 0;

    {
        // The inner scope finalises the lookup statement before the insert is prepared.
        ScopedStatement s (connection, "SELECT id FROM watched_folders WHERE folder_path = ?1 LIMIT 1");
        if (! s)
            return 0;
        s.bind (1, folderPath);
        if (s.step() == SQLITE_ROW)
            return s.columnInt64 (0);
    }

    // The new folder goes to the end of the list. With orders 0 to 4 in use it gets 5, and in an
    // empty table MAX is NULL, so it gets 0.
    ScopedStatement s (connection,
                       "INSERT INTO watched_folders (folder_path, display_name, enabled, date_added, is_drum, display_order) "
                       "VALUES (?1, ?2, 1, ?3, ?4, (SELECT COALESCE(MAX(display_order)+1, 0) FROM watched_folders))");
    if (! s)
        return 0;
    s.bind (1, folderPath).bind (2, displayName).bind (3, juce::Time::currentTimeMillis()).bind (4, 0);
    if (s.step() != SQLITE_DONE)
    {
        juce::Logger::writeToLog ("DB watched folder insert failed: " + getLastErrorMessage());
        return 0;
    }
    // Must directly follow the insert, because a later insert on this connection would replace the
    // value.
    return (juce::int64) sqlite3_last_insert_rowid (connection);
}

// Deletes rows in the database only; the files on disk are not touched. False means either a
// failure that was rolled back or a folder id that had no row.
bool CorvaneDatabase::removeWatchedFolder (juce::int64 folderId)
{
    if (connection == nullptr || folderId <= 0)
        return false;

    if (sqlite3_exec (connection, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        juce::Logger::writeToLog ("DB watched folder remove begin failed: " + getLastErrorMessage());
        return false;
    }

    // The message is fetched before the rollback, since ROLLBACK is a call of its own on the
    // connection and replaces the last error.
    auto fail = [this] (const juce::String& place) {
        const auto message = getLastErrorMessage();
        sqlite3_exec (connection, "ROLLBACK", nullptr, nullptr, nullptr);
        juce::Logger::writeToLog ("DB watched folder remove failed at " + place + ": " + message);
        return false;
    };

    // Dependent rows first, the folder row last: the cascades then find
    // nothing left, and the last statement's change count says whether the
    // folder existed.
    static const char* const statements[] = {
        "DELETE FROM galaxy_layout WHERE file_id IN (SELECT id FROM midi_files WHERE watched_folder_id = ?1)",
        "DELETE FROM galaxy_vectors WHERE file_id IN (SELECT id FROM midi_files WHERE watched_folder_id = ?1)",
        "DELETE FROM midi_fingerprints WHERE file_id IN (SELECT id FROM midi_files WHERE watched_folder_id = ?1)",
        "DELETE FROM collection_membership WHERE file_id IN (SELECT id FROM midi_files WHERE watched_folder_id = ?1)",
        "DELETE FROM midi_files WHERE watched_folder_id = ?1",
        "DELETE FROM drum_subfolder_paths WHERE watched_folder_id = ?1",
        "DELETE FROM refused_files WHERE watched_folder_id = ?1",
        "DELETE FROM watched_folders WHERE id = ?1",
    };
    // The four statements that find their rows through midi_files must run before midi_files is
    // emptied, or their subqueries would match nothing. The index in the log names the statement
    // that failed, counted from 0.
    for (int i = 0; i < (int) std::size (statements); ++i)
    {
        ScopedStatement s (connection, statements[i]);
        if (! s)
            return fail ("prepare " + juce::String (i));
        s.bind (1, folderId);
        if (s.step() != SQLITE_DONE)
            return fail ("step " + juce::String (i));
    }

    // Holds the count of the last DELETE alone, so a statement added after it would change what
    // the return value means.
    const int removedFolders = sqlite3_changes (connection);
    // A commit that fails, for instance because the database is busy, can leave the transaction
    // open, so it is rolled back like any other failure.
    if (sqlite3_exec (connection, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail ("commit");
    return removedFolders > 0;
}

// Each folder's position in ids becomes its display_order: {7, 3, 9} gives folder 7 order 0,
// folder 3 order 1 and folder 9 order 2. Folders left out keep their old number and may tie with a
// listed one. An unknown id changes nothing and is no error, and for a repeated id the last
// position wins.
bool CorvaneDatabase::reorderWatchedFolders (const std::vector<juce::int64>& ids)
{
    if (connection == nullptr || ids.empty())
        return false;

    if (sqlite3_exec (connection, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        juce::Logger::writeToLog ("DB watched folder reorder begin failed: " + getLastErrorMessage());
        return false;
    }

    auto fail = [this] (const juce::String& place) {
        const auto message = getLastErrorMessage();
        sqlite3_exec (connection, "ROLLBACK", nullptr, nullptr, nullptr);
        juce::Logger::writeToLog ("DB watched folder reorder failed at " + place + ": " + message);
        return false;
    };

    {
        ScopedStatement s (connection, "UPDATE watched_folders SET display_order = ?1 WHERE id = ?2");
        if (! s)
            return fail ("prepare");
        for (size_t i = 0; i < ids.size(); ++i)
        {
            s.bind (1, (int) i).bind (2, ids[i]);
            if (s.step() != SQLITE_DONE)
                return fail ("step " + juce::String ((int) i));
            // SQLite refuses new bindings on a statement that has been stepped and not reset, so
            // the next round depends on this.
            s.reset();
        }
    }

    if (sqlite3_exec (connection, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail ("commit");
    return true;
}

// True means that the update ran, even if no folder has this id.
bool CorvaneDatabase::setWatchedFolderOnline (juce::int64 folderId, bool online)
{
    ScopedStatement s (connection, "UPDATE watched_folders SET is_online = ?1 WHERE id = ?2");
    if (! s)
        return false;
    s.bind (1, online ? 1 : 0).bind (2, folderId);
    if (s.step() == SQLITE_DONE)
        return true;
    juce::Logger::writeToLog ("DB watched folder online update failed: " + getLastErrorMessage());
    return false;
}

bool CorvaneDatabase::setWatchedFolderIsDrum (juce::int64 folderId, bool isDrum)
{
    if (connection == nullptr || folderId <= 0)
        return false;
    ScopedStatement s (connection, "UPDATE watched_folders SET is_drum = ?1 WHERE id = ?2");
    if (! s)
        return false;
    s.bind (1, isDrum ? 1 : 0).bind (2, folderId);
    // SQLite counts matched rows, changed in value or not. Marking a folder that is already marked
    // returns true, and only an unknown id or an error returns false.
    return s.step() == SQLITE_DONE && sqlite3_changes (connection) > 0;
}

// OR IGNORE lets an insert refused by a uniqueness constraint end normally, so adding a path that
// such a constraint already covers returns true.
bool CorvaneDatabase::addDrumSubfolderPath (juce::int64 folderId, const juce::String& subfolderPath)
{
    if (connection == nullptr || folderId <= 0 || subfolderPath.isEmpty())
        return false;
    ScopedStatement s (connection, "INSERT OR IGNORE INTO drum_subfolder_paths (watched_folder_id, subfolder_path) VALUES (?1, ?2)");
    if (! s)
        return false;
    s.bind (1, folderId).bind (2, subfolderPath);
    return s.step() == SQLITE_DONE;
}

// The path is compared exactly as stored, and false is also the answer when there was no such
// mark.
bool CorvaneDatabase::removeDrumSubfolderPath (juce::int64 folderId, const juce::String& subfolderPath)
{
    if (connection == nullptr || folderId <= 0 || subfolderPath.isEmpty())
        return false;
    ScopedStatement s (connection, "DELETE FROM drum_subfolder_paths WHERE watched_folder_id = ?1 AND subfolder_path = ?2");
    if (! s)
        return false;
    s.bind (1, folderId).bind (2, subfolderPath);
    return s.step() == SQLITE_DONE && sqlite3_changes (connection) > 0;
}

juce::StringArray CorvaneDatabase::getDrumSubfolderPaths (juce::int64 folderId)
{
    juce::StringArray paths;
    if (folderId <= 0)
        return paths;
    ScopedStatement s (connection, "SELECT subfolder_path FROM drum_subfolder_paths WHERE watched_folder_id = ?");
    if (! s)
        return paths;
    s.bind (1, folderId);
    while (s.step() == SQLITE_ROW)
        paths.add (s.columnText (0));
    return paths;
}

// Uses the same enabled test and order as getWatchedFolders with enabledOnly set. Drum subfolders
// inside ordinary folders are not included.
juce::StringArray CorvaneDatabase::getEnabledDrumFolderPaths()
{
    juce::StringArray paths;
    ScopedStatement s (connection,
                       "SELECT folder_path FROM watched_folders WHERE enabled = 1 AND COALESCE(is_drum, 0) != 0 "
                       "ORDER BY display_order, display_name, folder_path");
    if (! s)
        return paths;
    while (s.step() == SQLITE_ROW)
        paths.add (s.columnText (0));
    return paths;
}

// Does not look at the parent folders, so marks below disabled folders are returned as well.
juce::StringArray CorvaneDatabase::getAllDrumSubfolderPaths()
{
    juce::StringArray paths;
    ScopedStatement s (connection, "SELECT subfolder_path FROM drum_subfolder_paths");
    if (! s)
        return paths;
    while (s.step() == SQLITE_ROW)
        paths.add (s.columnText (0));
    return paths;
}

// Maps a sample of the folder's files to the new root and counts how many exist there. The result
// holds the sample size, the number found and the total; the database is only read.
CorvaneDatabase::RelocationProbeResult CorvaneDatabase::sampleRelocationProbe (juce::int64 folderId,
                                                                               const juce::String& newRootPath,
                                                                               int sampleSize)
{
    if (connection == nullptr || folderId <= 0 || newRootPath.isEmpty() || sampleSize <= 0)
        return {};

    juce::String oldRoot;
    {
        ScopedStatement s (connection, "SELECT folder_path FROM watched_folders WHERE id = ?1 LIMIT 1");
        if (! s)
            return {};
        s.bind (1, folderId);
        if (s.step() != SQLITE_ROW)
            return {};
        oldRoot = s.columnText (0);
    }

    juce::int64 total = 0;
    {
        ScopedStatement s (connection, "SELECT COUNT(*) FROM midi_files WHERE watched_folder_id = ?1");
        if (! s)
            return {};
        s.bind (1, folderId);
        if (s.step() != SQLITE_ROW)
            return {};
        total = s.columnInt64 (0);
    }

    // The sample never exceeds the number of files, which also keeps the offsets below distinct.
    const auto n = juce::jmin ((juce::int64) sampleSize, total);
    // Returning here for a folder without files avoids a sample of nothing and, further down, a
    // division by zero.
    if (n <= 0)
        return { (int) n, 0, (int) total };

    ScopedStatement s (connection, "SELECT file_path, COALESCE(relative_path, '') FROM midi_files "
                                   "WHERE watched_folder_id = ?1 ORDER BY id LIMIT 1 OFFSET ?2");
    if (! s)
        return {};

    int found = 0;
    for (juce::int64 i = 0; i < n; ++i)
    {
        // Resetting at the top also covers rounds that leave through continue.
        s.reset();
        // Spreads the sample evenly over the ids instead of taking the first files, which may
        // share one subfolder. With 10 files and a sample of 4 the offsets are 0, 2, 5 and 7.
        // Multiplying before dividing keeps the spacing, and 64 bits leave room for the product.
        s.bind (1, folderId).bind (2, (i * total) / n);
        // A row that cannot be read still counts in the sample size, so it lowers the share of
        // files found.
        if (s.step() != SQLITE_ROW)
            continue;

        bool usedFallback = false;
        const auto mapped = mapFileIntoNewRoot (oldRoot, newRootPath, s.columnText (0), s.columnText (1), usedFallback);
        if (usedFallback)
            juce::Logger::writeToLog ("Relocate probe: empty relative_path fallback for folder " + juce::String (folderId) + " -> " + mapped);
        // juce::File expects an absolute path, so the text is tested before a File is built from
        // it. A directory of the same name does not count as found.
        if (mapped.isNotEmpty() && juce::File::isAbsolutePath (mapped) && juce::File (mapped).existsAsFile())
            ++found;
    }
    return { (int) n, found, (int) total };
}
