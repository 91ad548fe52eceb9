// Watched folders: adding, listing, ordering, removing everything of a folder
// in one transaction, the online flag, drum marks and the relocation probe.

#include "LibraryRows.h"
#include "support/StatementTrace.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

using namespace corvane::test;

namespace
{
// Passes false so that disabled folders are listed too; the names come in the order of the
// listing.
std::vector<juce::String> folderNames (CorvaneDatabase& db)
{
    std::vector<juce::String> names;
    for (auto& f : db.getWatchedFolders (false))
        names.push_back (f.displayName);
    return names;
}
} // namespace

TEST (CorvaneDatabaseFolders, AddingIsIdempotentByExactPathAndOrdersNewFoldersLast)
{
    OpenLibrary lib;
    auto& db = lib.db;
    const auto a = db.addWatchedFolder ("/d/a", "a");
    // The exact path decides: a second add under another name returns the id of the existing
    // folder and creates no row.
    EXPECT_EQ (db.addWatchedFolder ("/d/a", "renamed"), a);
    const auto upper = db.addWatchedFolder ("/d/A", "A");
    EXPECT_NE (upper, a);
    EXPECT_EQ (scalarOn (db, "SELECT group_concat(display_order) FROM (SELECT display_order FROM watched_folders ORDER BY id)"), "0,1");

    EXPECT_TRUE (db.removeWatchedFolder (a));
    db.addWatchedFolder ("/d/c", "c");
    // The order continues after the highest one in use. With the first folder gone, one folder
    // with order 1 is left; numbering by count would give 1 a second time.
    EXPECT_EQ (scalarOn (db, "SELECT display_order FROM watched_folders WHERE folder_path = '/d/c'"), "2");
    // In SQL || joins text, so "01" reads as is_drum 0 followed by enabled 1, the defaults of a
    // new folder.
    EXPECT_EQ (scalarOn (db, "SELECT is_drum || enabled FROM watched_folders WHERE folder_path = '/d/c'"), "01");

    EXPECT_EQ (db.addWatchedFolder ("", "x"), 0);
    // A database that was never opened returns 0, the same answer as for an empty path, so callers
    // have one value to check.
    CorvaneDatabase closed;
    EXPECT_EQ (closed.addWatchedFolder ("/d/x", "x"), 0);
}

TEST (CorvaneDatabaseFolders, ListingCountsFilesLiveInTheUsersOrder)
{
    OpenLibrary lib;
    auto& db = lib.db;
    const auto b = db.addWatchedFolder ("/d/b", "b");
    const auto a = db.addWatchedFolder ("/d/a", "a");
    const auto c = db.addWatchedFolder ("/d/c", "c");
    addFile (db, "/d/a/1.mid", a);
    addFile (db, "/d/a/2.mid", a);
    // Makes the stored count wrong and the online flag unknown. The listing must therefore count
    // the file rows itself and take NULL as online.
    execOn (db, "UPDATE watched_folders SET file_count = 99, is_online = NULL");

    auto folders = db.getWatchedFolders (false);
    ASSERT_EQ (folders.size(), 3u);
    // Added second, so it stands second, although by name it would come first.
    EXPECT_EQ (folders[1].id, a);
    EXPECT_EQ (folders[1].folderPath, "/d/a");
    EXPECT_EQ (folders[1].fileCount, 2);
    EXPECT_EQ (folders[0].fileCount, 0);
    EXPECT_TRUE (folders[0].isOnline);

    EXPECT_TRUE (db.reorderWatchedFolders ({ c, b }));
    EXPECT_EQ (folderNames (db), (std::vector<juce::String> { "c", "a", "b" }));   // a keeps 1; b moved to 1 too: by name

    execOn (db, "UPDATE watched_folders SET enabled = 0 WHERE id = " + std::to_string (b));
    EXPECT_EQ (db.getWatchedFolders (true).size(), 2u);
    // An id that matches no folder is passed over without an error, while an empty list is
    // refused.
    EXPECT_TRUE (db.reorderWatchedFolders ({ 777 }));
    EXPECT_FALSE (db.reorderWatchedFolders ({}));
}

TEST (CorvaneDatabaseFolders, AListingWithoutCountsIsTheSameListAndReadsNoFileRow)
{
    using Counts = CorvaneDatabase::FolderFileCounts;
    OpenLibrary lib;
    auto& db = lib.db;
    const auto b = db.addWatchedFolder ("/d/b", "b");
    const auto a = db.addWatchedFolder ("/d/a", "a");
    db.addWatchedFolder ("/d/c", "c");
    addFile (db, "/d/a/1.mid", a);
    // Gives one folder the opposite of the defaults in all three flags, so a listing that did not
    // read them would differ from one that did.
    execOn (db, "UPDATE watched_folders SET enabled = 0, is_drum = 1, is_online = 0 WHERE id = " + std::to_string (b));

    // How many statements read midi_files, and how many listed the folders.
    auto listed = [&db] (bool enabledOnly, Counts counts) {
        // A new trace for each call, so the counters start at 0. It is attached only after the
        // watches are set and detached before the counters are read.
        StatementTrace trace;
        auto& fileReads = trace.watch ("midi_files");
        auto& listings = trace.watch ("FROM watched_folders");
        db.withConnection ([&trace] (sqlite3* c) { trace.attach (c); });
        auto folders = db.getWatchedFolders (enabledOnly, counts);
        trace.detach();
        // make_tuple copies the counters, which matters because the references point into the
        // trace that ends with this call.
        return std::make_tuple (std::move (folders), fileReads.starts, listings.starts);
    };

    for (bool enabledOnly : { false, true })
    {
        const auto [counted, countedFileReads, countedListings] = listed (enabledOnly, Counts::counted);
        const auto [skipped, skippedFileReads, skippedListings] = listed (enabledOnly, Counts::skipped);
        // ASSERT, because the loop below uses one index for both lists.
        ASSERT_EQ (skipped.size(), counted.size()) << enabledOnly;
        // The disabled folder is missing from the second pass, which leaves two of the three.
        ASSERT_EQ (counted.size(), enabledOnly ? 2u : 3u);
        for (size_t i = 0; i < counted.size(); ++i)
        {
            const auto& c = counted[i];
            const auto& s = skipped[i];
            // Compares each field except the file count, the one in which the two listings may
            // differ.
            EXPECT_EQ (std::tie (s.id, s.folderPath, s.displayName, s.enabled, s.isDrum, s.isOnline),
                       std::tie (c.id, c.folderPath, c.displayName, c.enabled, c.isDrum, c.isOnline)) << i;
            EXPECT_EQ (s.fileCount, -1) << i << ": not counted, and not a count of 0";
            EXPECT_EQ (c.fileCount, c.id == a ? 1 : 0) << i;
        }
        // The count reads midi_files, a million rows in a large library; the
        // listing without it does not touch the table at all.
        EXPECT_EQ (std::make_pair (countedListings, countedFileReads), std::make_pair (1, 1));
        // Both listings take a single statement for all folders, so the work does not grow into
        // one query per folder.
        EXPECT_EQ (std::make_pair (skippedListings, skippedFileReads), std::make_pair (1, 0));
    }
}

TEST (CorvaneDatabaseFolders, RemovingAFolderRemovesEverythingStoredForItsFiles)
{
    OpenLibrary lib;
    auto& db = lib.db;
    const auto gone = db.addWatchedFolder ("/d/gone", "gone");
    const auto kept = db.addWatchedFolder ("/d/kept", "kept");
    const auto g = addFile (db, "/d/gone/a.mid", gone);
    const auto k = addFile (db, "/d/kept/b.mid", kept);
    db.addDrumSubfolderPath (gone, "/d/gone/drums");
    db.addDrumSubfolderPath (kept, "/d/kept/drums");
    // The membership rows inserted below refer to this collection by its id 1, so it has to exist
    // first.
    execOn (db, "INSERT INTO collection_keys (id, collection_key) VALUES (1, 'c')");
    // Both files get the same set of rows, so a delete that forgot its condition on the folder
    // would also hit the kept file and show below.
    for (auto id : { g, k })
    {
        const auto s = std::to_string (id);
        execOn (db, "INSERT INTO midi_fingerprints (file_id) VALUES (" + s + ")");
        execOn (db, "INSERT INTO galaxy_vectors (file_id, vector) VALUES (" + s + ", x'00000000')");
        execOn (db, "INSERT INTO galaxy_layout (file_id, layout_version, x, y) VALUES (" + s + ", 1, 0, 0)");
        execOn (db, "INSERT INTO collection_membership (collection_ref, file_id) VALUES (1, " + s + ")");
    }

    EXPECT_TRUE (db.removeWatchedFolder (gone));
    for (auto* table : { "midi_files", "midi_fingerprints", "galaxy_vectors", "galaxy_layout", "collection_membership" })
    {
        const auto column = juce::String (table) == "midi_files" ? "id" : "file_id";
        // The concatenated ids must be exactly the kept one. A row left over from the removed
        // folder would turn the text into a list of two.
        EXPECT_EQ (scalarOn (db, std::string ("SELECT group_concat(") + column + ") FROM " + table), std::to_string (k)) << table;
    }
    EXPECT_EQ (db.getAllDrumSubfolderPaths(), juce::StringArray { "/d/kept/drums" });
    EXPECT_EQ (folderNames (db), std::vector<juce::String> { "kept" });

    // Nothing is left to remove the second time, and that is reported as false, just as for the id
    // 0.
    EXPECT_FALSE (db.removeWatchedFolder (gone));
    EXPECT_FALSE (db.removeWatchedFolder (0));
}

TEST (CorvaneDatabaseFolders, AFailedRemoveRollsEverythingBack)
{
    OpenLibrary lib;
    auto& db = lib.db;
    const auto folder = db.addWatchedFolder ("/d/a", "a");
    addFile (db, "/d/a/1.mid", folder);
    // The trigger below fires once per deleted row, so without this row the delete would go
    // through and nothing would fail.
    db.addDrumSubfolderPath (folder, "/d/a/drums");
    // RAISE(ABORT) undoes only the statement that hit it and leaves the transaction open, so
    // whatever the earlier steps deleted comes back only if the removal rolls back itself.
    execOn (db, "CREATE TRIGGER refuse BEFORE DELETE ON drum_subfolder_paths BEGIN SELECT RAISE(ABORT, 'refused'); END");

    ScopedLogCapture log;
    EXPECT_FALSE (db.removeWatchedFolder (folder));
    EXPECT_TRUE (log.contains ("DB watched folder remove failed at step 5: refused"));
    EXPECT_EQ (scalarOn (db, "SELECT COUNT(*) FROM midi_files"), "1");
    EXPECT_EQ (folderNames (db), std::vector<juce::String> { "a" });
    EXPECT_TRUE (db.isOpen());
    // SQLite refuses a BEGIN inside an open transaction, so success here shows that the failed
    // removal closed its own.
    EXPECT_TRUE (db.beginImmediate());   // no transaction was left open
    db.rollback();
}

TEST (CorvaneDatabaseFolders, OnlineFlagAndDrumMarks)
{
    OpenLibrary lib;
    auto& db = lib.db;
    const auto folder = db.addWatchedFolder ("/d/a", "a");

    EXPECT_TRUE (db.setWatchedFolderOnline (folder, false));
    EXPECT_FALSE (db.getWatchedFolders (false)[0].isOnline);
    // The online flag accepts an unknown folder id, whereas the drum mark below reports it as
    // false.
    EXPECT_TRUE (db.setWatchedFolderOnline (999, true));

    EXPECT_TRUE (db.setWatchedFolderIsDrum (folder, true));
    EXPECT_TRUE (db.getWatchedFolders (false)[0].isDrum);
    EXPECT_FALSE (db.setWatchedFolderIsDrum (999, true));
    EXPECT_FALSE (db.setWatchedFolderIsDrum (0, true));

    EXPECT_TRUE (db.addDrumSubfolderPath (folder, "/d/a/kit"));
    // Adding the same path twice succeeds both times but stores it once, as the listing below
    // shows.
    EXPECT_TRUE (db.addDrumSubfolderPath (folder, "/d/a/kit"));
    EXPECT_FALSE (db.addDrumSubfolderPath (folder, ""));
    EXPECT_FALSE (db.addDrumSubfolderPath (0, "/d/a/kit"));
    EXPECT_EQ (db.getDrumSubfolderPaths (folder), juce::StringArray { "/d/a/kit" });
    EXPECT_TRUE (db.removeDrumSubfolderPath (folder, "/d/a/kit"));
    // Removing is not forgiving in the same way: false says that there was no such path.
    EXPECT_FALSE (db.removeDrumSubfolderPath (folder, "/d/a/kit"));
    EXPECT_TRUE (db.getDrumSubfolderPaths (folder).isEmpty());
}

TEST (CorvaneDatabaseFolders, RelocationProbeSpreadsItsSamplesOverTheFolder)
{
    ScopedTestHome home;
    const auto newRoot = home.home().getChildFile ("moved");
    ASSERT_TRUE (newRoot.createDirectory());
    OpenLibrary lib;
    auto& db = lib.db;
    const auto folder = db.addWatchedFolder ("/old/root", "root");

    // Only the files that a sample of 20 over 1000 rows looks at (every 50th
    // by id) exist at the new place.
    db.beginImmediate();
    // One transaction around the 1000 upserts spares a commit for each. The ids follow the order
    // of the loop, which the probe's spacing relies on.
    for (int i = 0; i < 1000; ++i)
    {
        auto s = scannedFile ("/old/root/f" + juce::String (i) + ".mid", folder);
        s.relativePath = "f" + juce::String (i) + ".mid";
        db.upsertMidiFile (s);
        if (i % 50 == 0)
            newRoot.getChildFile (s.relativePath).replaceWithText ("x");
    }
    db.commit();

    auto r = db.sampleRelocationProbe (folder, newRoot.getFullPathName(), 20);
    // 1000 rows over 20 samples is a step of 50, so f0, f50 and so on to f950 are looked at, and
    // all exist. Taking the first 20 rows instead would find only f0.
    EXPECT_EQ (std::vector<int> ({ r.sampled, r.found, r.total }), std::vector<int> ({ 20, 20, 1000 }));
    r = db.sampleRelocationProbe (folder, newRoot.getFullPathName(), 40);
    // Forty samples halve the step to 25. Every second one, such as f25, does not exist at the new
    // place, so the number found stays at 20.
    EXPECT_EQ (r.found, 20);

    // Without a relative path the old root is swapped for the new one.
    execOn (db, "UPDATE midi_files SET relative_path = NULL WHERE id = 1");
    ScopedLogCapture log;
    r = db.sampleRelocationProbe (folder, newRoot.getFullPathName(), 20);
    // The row without a relative path is f0, the first one sampled. Its path /old/root/f0.mid
    // becomes f0.mid below the new root, which exists, so the result does not change.
    EXPECT_EQ (r.found, 20);
    EXPECT_TRUE (log.contains ("Relocate probe: empty relative_path fallback for folder " + juce::String (folder)
                               + " -> " + newRoot.getChildFile ("f0.mid").getFullPathName()));

    const auto empty = db.addWatchedFolder ("/old/empty", "empty");
    r = db.sampleRelocationProbe (empty, newRoot.getFullPathName(), 20);
    // A folder without files has nothing to spread samples over and gives zeros, as does an
    // unknown folder.
    EXPECT_EQ (std::vector<int> ({ r.sampled, r.found, r.total }), std::vector<int> ({ 0, 0, 0 }));
    r = db.sampleRelocationProbe (999, newRoot.getFullPathName(), 20);
    EXPECT_EQ (r.total, 0);
    // With no samples asked for, even the total stays 0 although the folder holds 1000 files, so a
    // total of 0 does not prove that a folder is empty.
    r = db.sampleRelocationProbe (folder, newRoot.getFullPathName(), 0);
    EXPECT_EQ (r.total, 0);
}
