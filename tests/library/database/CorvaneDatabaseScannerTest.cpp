// The scanner's writes and reads: the upsert's conflict rule, deletes, stored
// stamps of a folder's subtree, the folder stamp and the subtree reads.

#include "LibraryRows.h"
#include "platform/Utf8View.h"
#include "support/LogCapture.h"
#include "support/ScannedRecordValues.h"

#include <gmock/gmock.h>

using namespace corvane::test;

namespace
{
// Builds a record that differs from an empty one in many columns, so a column lost on the way to
// the database shows up as a changed value. The path is always "/music/a.mid": two unchanged
// results address the same row, and a test that wants another row has to replace filePath.
ScannedFileRecord fullScan (juce::int64 folder)
{
    auto s = scannedFile ("/music/a.mid", folder);
    s.relativePath = "a.mid";
    s.key = "C maj";
    s.duration = 8.0;
    s.tempo = 120;
    s.noteCount = 64;
    s.trackCount = 2;
    s.fileSize = 1000;
    s.lastModified = 111;
    s.timeSignature = "3/4";
    s.midiClassification = "bass";
    s.instrumentsData = "Bass";
    s.genre = "House";
    s.keyUnsure = true;
    return s;
}

// Sorted so that comparisons don't depend on the order in which rows come back. The comparison is
// by character code, which puts capitals first: "/d/Music/Sub/b.mid" comes before "/d/Music/a.mid"
// because 'S' is lower than 'a'. Expected lists have to be written in that order.
std::vector<juce::String> pathsOf (const std::vector<CorvaneDatabase::StoredFileStamp>& stamps)
{
    std::vector<juce::String> paths;
    for (auto& s : stamps)
        paths.push_back (s.filePath);
    std::sort (paths.begin(), paths.end());
    return paths;
}
} // namespace

// Inserts a file, edits its row as a user would, then upserts the same path with other measured
// values and checks column by column which side won.
TEST (CorvaneDatabaseScanner, ARescanRefreshesMeasuredValuesAndKeepsTheUsersOwn)
{
    OpenLibrary lib;
    auto& db = lib.db;
    const auto folder = db.addWatchedFolder ("/music", "music");
    const auto id = db.upsertMidiFile (fullScan (folder));
    ASSERT_GT (id, 0);
    // Read before the UPDATE below overwrites date_added with 5, so that the last check can still
    // look at the time the insert stamped.
    const auto dateAdded = scalarOn (db, "SELECT date_added FROM midi_files");

    // Gives each user-owned column a value that the scan doesn't supply. key_unsure becomes 0
    // while the rescan says true, so the check on the key also shows whether the flag stays with
    // the key it belongs to.
    execOn (db, "UPDATE midi_files SET key = 'A min', key_source = 'manual', key_unsure = 0, rating = 4, "
                "description = 'mine', octave_offset = 1, semitone_offset = -2, play_count = 7, last_played = 99, "
                "date_added = 5");

    auto rescan = fullScan (folder);
    rescan.key = "G maj";
    rescan.keyUnsure = true;
    rescan.tempo = 96;
    rescan.duration = 4.0;
    rescan.fileSize = 2000;
    // Two empty texts with different outcomes: the time signature ends up as NULL, the genre as an
    // empty string.
    rescan.timeSignature = {};
    rescan.genre = {};
    // Each flag starts as the opposite of what is expected, so an upsert that left its
    // out-parameters untouched would fail both checks.
    bool keyManual = false, classificationManual = true;
    // The same id as the first insert means the row was updated in place. A delete and insert
    // would give a new id and cascade away whatever refers to the old one.
    EXPECT_EQ (db.upsertMidiFile (rescan, &keyManual, &classificationManual), id);
    EXPECT_TRUE (keyManual);
    EXPECT_FALSE (classificationManual);

    // A manual key_source protects the key, its source and its unsure flag together: "G maj" and
    // the rescan's true are both dropped.
    EXPECT_EQ (scalarOn (db, "SELECT key || '|' || key_source || '|' || key_unsure FROM midi_files"), "A min|manual|0");
    // SQLite writes a REAL as text with a decimal point, hence "4.0" for the duration but "96" for
    // the integer tempo.
    EXPECT_EQ (scalarOn (db, "SELECT tempo || '|' || duration || '|' || file_size FROM midi_files"), "96|4.0|2000");
    // date_added still being 5 shows that the conflict branch doesn't stamp the time again.
    EXPECT_EQ (scalarOn (db, "SELECT rating || '|' || description || '|' || octave_offset || '|' || semitone_offset "
                             "|| '|' || play_count || '|' || last_played || '|' || date_added FROM midi_files"),
               "4|mine|1|-2|7|99|5");
    EXPECT_EQ (scalarOn (db, "SELECT time_signature IS NULL FROM midi_files"), "1");
    EXPECT_EQ (scalarOn (db, "SELECT quote(genre) FROM midi_files"), "''");   // auto genre: replaced, also by empty
    EXPECT_GT (std::stoll (dateAdded), 1700000000000LL);   // the first insert's time, in ms
}

// Covers the three other values with a source column. 'manual' keeps the stored value, while
// 'auto' and NULL let the scan replace it.
TEST (CorvaneDatabaseScanner, ManualGenreClassificationAndTempoSurviveARescan)
{
    OpenLibrary lib;
    auto& db = lib.db;
    const auto folder = db.addWatchedFolder ("/music", "music");
    const auto id = db.upsertMidiFile (fullScan (folder));
    execOn (db, "UPDATE midi_files SET genre = 'Jazz', genre_source = 'manual', "
                "midi_classification = 'pad', classification_source = 'manual'");
    // Genre and classification get their source through SQL above, but here setFileTempo has to
    // mark the tempo as manual itself. The "90|manual" in the row check below confirms that it
    // does.
    ASSERT_TRUE (db.setFileTempo (id, 90));

    auto rescan = fullScan (folder);
    rescan.genre = "Techno";
    rescan.midiClassification = "drums";
    rescan.tempo = 60;   // what the file's name says
    // Again the opposite of the expected answers, so that a flag which isn't written is noticed.
    bool keyManual = true, classificationManual = false, tempoManual = false;
    db.upsertMidiFile (rescan, &keyManual, &classificationManual, &tempoManual);
    EXPECT_FALSE (keyManual);
    EXPECT_TRUE (classificationManual);
    EXPECT_TRUE (tempoManual) << "the vector the scan made from its own tempo is out of date";
    // "Techno", "drums" and 60 are all refused. The key is the scan's own, so keyManual is false,
    // and it reads "C maj" because both scans say so.
    EXPECT_EQ (scalarOn (db, "SELECT genre || '|' || genre_source || '|' || midi_classification || '|' || "
                             "classification_source || '|' || key || '|' || tempo || '|' || tempo_source FROM midi_files"),
               "Jazz|manual|pad|manual|C maj|90|manual");

    // A NULL source is not 'manual': the scan wins.
    execOn (db, "UPDATE midi_files SET genre_source = NULL, tempo_source = NULL");
    // In SQL a comparison with NULL yields NULL, neither true nor false, so the conflict rule has
    // to let that case fall on the scan's side. tempoManual is still true from the call before,
    // which makes the false below a real answer.
    db.upsertMidiFile (rescan, &keyManual, &classificationManual, &tempoManual);
    EXPECT_FALSE (tempoManual);
    EXPECT_EQ (scalarOn (db, "SELECT genre || '|' || tempo FROM midi_files"), "Techno|60");

    // A scanned tempo stays the scan's to change.
    execOn (db, "UPDATE midi_files SET tempo_source = 'auto'");
    rescan.tempo = 100;
    // The flag pointers are optional. A caller that stores no fingerprint or vector for the row
    // has no use for them.
    db.upsertMidiFile (rescan);
    EXPECT_EQ (scalarOn (db, "SELECT tempo || '|' || tempo_source FROM midi_files"), "100|auto");
}

// 0 can stand for failure because the ids SQLite hands out here start at 1.
TEST (CorvaneDatabaseScanner, UpsertFailuresReturnZero)
{
    OpenLibrary lib;
    ScopedLogCapture log;
    bool keyManual = true;
    // An empty path is refused. The flag is reset even so: it goes in as true and must come out
    // false, or a caller that reuses its variable would carry over the previous file's answer.
    EXPECT_EQ (lib.db.upsertMidiFile (scannedFile ("", 1), &keyManual), 0);
    EXPECT_FALSE (keyManual);
    // No such folder: the foreign key refuses the row.
    EXPECT_EQ (lib.db.upsertMidiFile (scannedFile ("/x/a.mid", 77)), 0);
    // SQLite enforces foreign keys only on connections that switch them on, so this message also
    // shows that the library's own connection has done so.
    EXPECT_TRUE (log.contains ("DB midi file upsert failed: FOREIGN KEY constraint failed"));

    CorvaneDatabase closed;
    // A database that was never opened gives the same 0, so callers need no separate check before
    // they write.
    EXPECT_EQ (closed.upsertMidiFile (scannedFile ("/x/a.mid", 1)), 0);
}

TEST (CorvaneDatabaseScanner, DeletesByPathAndById)
{
    OpenLibrary lib;
    auto& db = lib.db;
    const auto folder = db.addWatchedFolder ("/m", "m");
    const auto a = addFile (db, "/m/a.mid", folder);
    addFile (db, "/m/b.mid", folder);
    const auto c = addFile (db, "/m/c.mid", folder);
    // Gives file a a dependent row, so that deleting the file can be seen to take its fingerprint
    // along.
    execOn (db, "INSERT INTO midi_fingerprints (file_id) VALUES (" + std::to_string (a) + ")");

    // No paths counts as success with nothing to do, whereas the empty id list below returns
    // false. Callers can't treat the two results alike.
    EXPECT_TRUE (db.deleteMidiFilesByPaths ({}));
    // A path without a row isn't an error. The result tells that the statement ran, not that each
    // path was found.
    EXPECT_TRUE (db.deleteMidiFilesByPaths ({ "/m/a.mid", "/m/missing.mid" }));
    EXPECT_EQ (scalarOn (db, "SELECT COUNT(*) FROM midi_fingerprints"), "0");
    EXPECT_FALSE (db.deleteMidiFilesByIds ({}));
    // Unknown id 999 is passed over in the same way, and c is still deleted.
    EXPECT_TRUE (db.deleteMidiFilesByIds ({ c, 999 }));
    // Of a, b and c only b is left. The stored name has no extension.
    EXPECT_EQ (scalarOn (db, "SELECT group_concat(file_name) FROM midi_files"), "b");

    // The full-text index follows the rows.
    BrowseQuery q;
    // Searches for the name of the file just deleted by id, whose entry would still be found if
    // the index kept it.
    q.text = "c";
    EXPECT_EQ (db.countBrowseMidiFiles (q), 0);

    CorvaneDatabase closed;
    // The same empty list that succeeded above fails here, so the check for an open connection
    // comes before the shortcut for an empty list.
    EXPECT_FALSE (closed.deleteMidiFilesByPaths ({}));
}

// Three watched folders: Nested lies inside Music but has its own id, and Music2 merely starts
// with the same letters. The stamps asked for are those that belong to Music by folder id and lie
// under the given path.
TEST (CorvaneDatabaseScanner, StampsOfAFolderSubtree)
{
    OpenLibrary lib;
    auto& db = lib.db;
    const auto music = db.addWatchedFolder ("/d/Music", "Music");
    const auto nested = db.addWatchedFolder ("/d/Music/Nested", "Nested");
    const auto music2 = db.addWatchedFolder ("/d/Music2", "Music2");
    addFile (db, "/d/Music/a.mid", music);
    addFile (db, "/d/Music/Sub/b.mid", music);
    addFile (db, "/d/Music/Nested/x.mid", nested);
    addFile (db, "/d/Music2/c.mid", music2);
    execOn (db, "UPDATE midi_files SET last_modified = 5, file_size = 6 WHERE file_name = 'a'");

    bool cancelled = false;
    // A path with a trailing slash works here and one without is passed further down. A null
    // callback means that the read can't be cancelled.
    const auto stamps = db.getFileStampsUnderPath (music, "/d/Music/", nullptr, cancelled);
    EXPECT_FALSE (cancelled);
    // "/d/Music/Nested/x.mid" lies under the path but belongs to the nested folder's id, so it is
    // left to that folder's own scan. Without this a scan of Music would see files that it doesn't
    // own.
    EXPECT_EQ (pathsOf (stamps), (std::vector<juce::String> { "/d/Music/Sub/b.mid", "/d/Music/a.mid" }));
    for (auto& s : stamps)
    {
        // Picks out a.mid alone, since "b.mid" has another ending. The check above has already
        // made sure that a.mid is among the stamps, so the loop can't pass by finding nothing.
        if (s.filePath.endsWith ("a.mid"))
        {
            EXPECT_EQ (s.lastModified, 5);
            EXPECT_EQ (s.fileSize, 6);
        }
    }

    // The read by folder id gives the same two files, because both rows carry Music's id.
    EXPECT_EQ (pathsOf (db.getFileStampsInFolder (music, nullptr, cancelled)), pathsOf (stamps));

    // The callback says no the first time it is asked and yes the second time, so the cancel
    // arrives when the read is already under way. This relies on the read asking at least twice
    // for two rows.
    int asked = 0;
    const auto cancelAfterOne = [&] { return ++asked > 1; };
    // A cancelled read returns nothing instead of the part read so far. The caller has to look at
    // the flag, because an empty result alone would look like a folder without stored files, and a
    // scan could take every file for new.
    EXPECT_TRUE (db.getFileStampsUnderPath (music, "/d/Music", cancelAfterOne, cancelled).empty());
    EXPECT_TRUE (cancelled);
    // Both are reset so that the second read has to set the flag itself and again gets one "no"
    // before the cancel.
    cancelled = false;
    asked = 0;
    EXPECT_TRUE (db.getFileStampsInFolder (music, cancelAfterOne, cancelled).empty());
    EXPECT_TRUE (cancelled);
}

// The rows are crossed on purpose: b.mid lies under /d/Music but belongs to another folder, and
// c.mid belongs to Music but lies under /d/Music2. Reads by path and reads by folder id therefore
// pick different files.
TEST (CorvaneDatabaseScanner, SubtreeReadsMatchByPathAlone)
{
    OpenLibrary lib;
    auto& db = lib.db;
    const auto music = db.addWatchedFolder ("/d/Music", "Music");
    const auto other = db.addWatchedFolder ("/elsewhere", "elsewhere");
    addFile (db, "/d/Music/a.mid", music);
    addFile (db, "/d/Music/Sub/b.mid", other);
    addFile (db, "/d/Music2/c.mid", music);

    // Counts a.mid and Sub/b.mid. "/d/Music2/c.mid" shares the leading characters but not the
    // folder, so the match has to end at a path separator.
    EXPECT_EQ (db.countFilesUnderPath ("/d/Music"), 2);
    EXPECT_EQ (db.countFilesUnderPath ("/d/Music/"), 2);
    EXPECT_EQ (db.getFileIdsUnderPath ("/d/Music").size(), 2u);
    EXPECT_TRUE (db.hasFilesUnderPath ("/d/Music/Sub"));
    // "/d/Mus" is the beginning of a folder's name, not a folder. A plain prefix match would
    // answer true.
    EXPECT_FALSE (db.hasFilesUnderPath ("/d/Mus"));
    // An empty path matches nothing. If it were treated as a prefix of all paths, a caller with an
    // unset folder would get the whole library.
    EXPECT_EQ (db.countFilesUnderPath (""), 0);
    // Also 2, but a different pair: a.mid and c.mid, the rows with Music's id.
    EXPECT_EQ (db.countFilesInFolder (music), 2);
}

TEST (CorvaneDatabaseScanner, FolderStampMarksTheFolderOnline)
{
    OpenLibrary lib;
    auto& db = lib.db;
    const auto folder = db.addWatchedFolder ("/m", "m");
    // Taken offline first, so that the 1 in the row check can only come from the stamp after the
    // scan.
    db.setWatchedFolderOnline (folder, false);
    EXPECT_TRUE (db.updateWatchedFolderAfterScan (folder, 42));
    // The time is compared inside SQL and comes back as 1 or 0, which keeps the expected text
    // independent of the clock.
    EXPECT_EQ (scalarOn (db, "SELECT is_online || '|' || file_count || '|' || (last_scan > 1700000000000) FROM watched_folders"),
               "1|42|1");
    // An UPDATE that matches no row is still a statement that succeeded, so a folder removed
    // during its scan doesn't turn into an error here.
    EXPECT_TRUE (db.updateWatchedFolderAfterScan (999, 1));
    EXPECT_TRUE (db.checkpointPassive());
}

// Two things decide: whether the folder has ever been stamped by a scan, and whether a scan is
// marked as pending. Pending outweighs an older stamp, and a disabled folder isn't reported in
// either case.
TEST (CorvaneDatabaseScanner, AFolderIsUnfinishedUntilAWholeScanFinishesIt)
{
    OpenLibrary lib;
    auto& db = lib.db;
    struct Case
    {
        // Doubles as the end of the folder path and as the display name, so a failing list shows
        // which case is wrong.
        const char* name;
        // Steps applied in this order: an earlier scan's stamp, the mark at the start of a scan,
        // the mark cleared at its end, then disabling.
        bool stampedAfterScan, markedPending, markedFinished, disabled;
        bool unfinished;
    };
    // "rescan cut short" is the case a check of the stamp alone would miss: the folder has a count
    // and a time from the earlier scan, yet files added since may not be stored.
    const Case cases[] = {
        { "added, never scanned", false, false, false, false, true },
        { "first scan cut short", false, true, false, false, true },
        { "scanned", true, false, false, false, false },
        { "rescan cut short", true, true, false, false, true },
        { "rescan finished", true, true, true, false, false },
        { "disabled, cut short", false, true, false, true, false },
    };
    // Collected in the order in which the folders are added, which is also the order the query has
    // to return.
    std::vector<juce::String> expected;
    for (const auto& c : cases)
    {
        const auto path = juce::String ("/m/") + c.name;
        const auto id = db.addWatchedFolder (path, c.name);
        ASSERT_GT (id, 0);
        if (c.stampedAfterScan)
        {
            ASSERT_TRUE (db.updateWatchedFolderAfterScan (id, 3));
        }
        if (c.markedPending)
        {
            ASSERT_TRUE (db.setFolderScanPending (id, true));
        }
        // Reached only by "rescan finished", which has already been marked as pending: clearing
        // the mark makes it count as finished again.
        if (c.markedFinished)
        {
            ASSERT_TRUE (db.setFolderScanPending (id, false));
        }
        if (c.disabled)
            execOn (db, "UPDATE watched_folders SET enabled = 0 WHERE id = " + std::to_string (id));
        if (c.unfinished)
            expected.push_back (path);
    }

    std::vector<juce::String> unfinished;
    for (const auto& folder : db.getFoldersWithUnfinishedScan())
        unfinished.push_back (folder.folderPath);
    EXPECT_EQ (unfinished, expected) << "in display order";
}

// The numerator is compared as a number first. Sorted as text, "12/8" would come before "3/4";
// sorted by the value of the fraction, 7/16 would come before 6/8.
TEST (CorvaneDatabaseScanner, TimeSignaturesInNumericOrderWithoutBlanks)
{
    OpenLibrary lib;
    auto& db = lib.db;
    const auto folder = db.addWatchedFolder ("/m", "m");
    int n = 0;
    // Holds one duplicate, 4/4, and one blank. Neither may add an entry to the list, so seven
    // files give five signatures.
    for (auto* ts : { "12/8", "4/4", "", "6/8", "3/4", "4/4", "7/16" })
    {
        auto s = scannedFile ("/m/" + juce::String (++n) + ".mid", folder);
        s.timeSignature = ts;
        db.upsertMidiFile (s);
    }
    EXPECT_EQ (db.getDistinctTimeSignatures(), (juce::StringArray { "3/4", "4/4", "6/8", "7/16", "12/8" }));
    // The duplicate and the blank are dropped from the list of signatures only; all seven files
    // are still stored.
    EXPECT_EQ (db.getAllFileRecords().size(), 7u);
    // An upsert by itself writes no vector. That takes storeGalaxyVector or a staged write.
    EXPECT_EQ (db.countGalaxyVectors(), 0);
}

// Reused statements keep their bindings until these are set again. The rows below differ in id,
// flags, time signature, melody interval and quality, so that a value left over from the row
// before is noticed.
TEST (CorvaneDatabaseScanner, AWriteBatchGivesEveryRowItsOwnValuesAndSurvivesFailuresAndReopens)
{
    OpenLibrary lib;
    auto& db = lib.db;
    const auto folder = db.addWatchedFolder ("/music", "music");
    const auto existingId = db.upsertMidiFile (fullScan (folder));
    execOn (db, "UPDATE midi_files SET key = 'A min', key_source = 'manual'");

    // The caller passes the row's index as the first interval, so a fingerprint stored under the
    // wrong file can be told from the right one.
    auto fingerprintFor = [] (juce::int64 id, juce::int8 interval)
    {
        MidiFingerprint f;
        f.fileId = id;
        f.version = 2;
        f.melodyIntervals = { interval, 2 };
        f.rhythmOnsets = { 0.5f, 0.25f };
        return f;
    };
    // Here the quality carries the row's index, for the same reason.
    auto vectorFor = [] (juce::int64 id, int quality)
    { return GalaxyVectorRecord { id, 2, std::vector<float> (58, 0.25f), 1.0f, quality }; };

    ScopedLogCapture log;
    {
        const CorvaneDatabase::ScopedWriteBatch batch (db);

        // Rows written one after another through the same statements: each
        // row's flags, id and NULL time signature are its own, not the last row's.
        auto b = fullScan (folder);
        b.filePath = "/music/b.mid";
        auto c = b;
        c.filePath = "/music/c.mid";
        c.timeSignature = {};

        struct Row { ScannedFileRecord record; bool keyManual; };
        std::vector<juce::int64> ids;
        // The row with the manual key goes first: if its flag stuck, the two rows after it would
        // report a manual key as well.
        for (const auto& row : { Row { fullScan (folder), true }, Row { b, false }, Row { c, false } })
        {
            // Starts as the opposite of what this row expects, so that it can't pass by being left
            // alone.
            bool keyManual = ! row.keyManual, classificationManual = true;
            const auto id = db.upsertMidiFile (row.record, &keyManual, &classificationManual);
            ASSERT_GT (id, 0) << row.record.filePath;
            EXPECT_EQ (keyManual, row.keyManual) << row.record.filePath;
            EXPECT_FALSE (classificationManual);
            // ids.size() is read before the push_back below, so the three rows store 0, 1 and 2.
            EXPECT_TRUE (db.storeFingerprint (fingerprintFor (id, (juce::int8) ids.size())));
            EXPECT_TRUE (db.storeGalaxyVector (vectorFor (id, (int) ids.size())));
            ids.push_back (id);
        }
        // The first record meets an existing row, where SQLite's last insert id isn't that row's
        // id. The returned id has to be the updated row's own.
        EXPECT_EQ (ids[0], existingId);
        EXPECT_EQ (std::set<juce::int64> (ids.begin(), ids.end()).size(), 3u);
        // The inner SELECT sets the order in which group_concat sees the rows: a, b, c. quote()
        // prints NULL as a bare word, so c's missing signature can't be mistaken for an empty
        // text.
        EXPECT_EQ (scalarOn (db, "SELECT group_concat(quote(time_signature), ',') FROM "
                                 "(SELECT time_signature FROM midi_files ORDER BY file_path)"),
                   "'3/4','3/4',NULL");
        EXPECT_EQ (scalarOn (db, "SELECT group_concat(file_id || ':' || quality, ',') FROM "
                                 "(SELECT file_id, quality FROM galaxy_vectors ORDER BY file_id)"),
                   std::to_string (ids[0]) + ":0," + std::to_string (ids[1]) + ":1," + std::to_string (ids[2]) + ":2");
        // 2 is the third row's index and the second 2 is the constant from fingerprintFor.
        EXPECT_EQ (db.getFingerprint (ids[2])->melodyIntervals, (std::vector<juce::int8> { 2, 2 }));

        // A row that fails leaves the statement usable for the next one.
        EXPECT_EQ (db.upsertMidiFile (scannedFile ("/x/refused.mid", 77)), 0);
        EXPECT_TRUE (log.contains ("DB midi file upsert failed: FOREIGN KEY constraint failed"));

        // An inner scope ending does not finalise the outer scope's statements.
        {
            const CorvaneDatabase::ScopedWriteBatch inner (db);
        }
        // Written after the inner scope has ended, so it needs the outer scope's statements to be
        // alive still.
        EXPECT_GT (addFile (db, "/music/d.mid", folder), 0);

        // Reopening closes the connection the batch's statements belong to:
        // they go with it, and the next rows are prepared on the new one.
        const auto path = scalarOn (db, "SELECT file FROM pragma_database_list WHERE name = 'main'");
        // Opens the same file again while the batch is alive. Statements kept from the closed
        // connection would be invalid for the next row.
        ASSERT_TRUE (db.open (path));
        EXPECT_GT (addFile (db, "/music/e.mid", folder), 0);
    }
    // sqlite3_close refuses a connection that still has prepared statements, so they have to be
    // finalised before the reopen and before the library closes.
    EXPECT_FALSE (log.contains ("DB close failed"));
    // a, b, c, d and e. The refused file left no row behind.
    EXPECT_EQ (scalarOn (db, "SELECT COUNT(*) FROM midi_files"), "5");
}

//==============================================================================
namespace corvane_database_scanner_test
{
/** Everything a scan stores, row by row in id order: the file rows (the
    times the database stamps left out), fingerprints, vectors, and what the
    full-text index finds. */
std::vector<std::string> storedScanRows (CorvaneDatabase& db)
{
    std::vector<std::string> rows;
    db.withConnection ([&] (sqlite3* c) {
        // quote() keeps NULL apart from an empty text and prints blobs as hex. It also guards the
        // row: in SQLite a single NULL operand makes a whole || chain NULL, which would hide the
        // other columns. The "fts " prefix keeps index hits apart from the other lines.
        for (const auto* sql : {
                 "SELECT id || '|' || file_name || '|' || file_path || '|' || watched_folder_id || '|' || quote(relative_path) "
                 "|| '|' || quote(key) || '|' || duration || '|' || tempo || '|' || note_count || '|' || track_count || '|' "
                 "|| file_size || '|' || last_modified || '|' || quote(midi_classification) || '|' || quote(instruments_data) "
                 "|| '|' || quote(genre) || '|' || genre_source || '|' || quote(time_signature) || '|' || key_source || '|' "
                 "|| classification_source || '|' || key_unsure || '|' || rating || '|' || tempo_source FROM midi_files ORDER BY id",
                 "SELECT file_id || '|' || version || '|' || quote(melody_intervals) || '|' || quote(rhythm_onsets) || '|' "
                 "|| rhythm_codec || '|' || quote(chord_degrees) || '|' || chord_count || '|' || articulation_score "
                 "FROM midi_fingerprints ORDER BY file_id",
                 "SELECT file_id || '|' || version || '|' || quote(vector) || '|' || snippet_offset || '|' || quality "
                 "FROM galaxy_vectors ORDER BY file_id",
                 "SELECT 'fts ' || rowid FROM midi_files_fts WHERE midi_files_fts MATCH 'lead OR Bass' ORDER BY rowid" })
        {
            for (auto& row : RawDb::column (c, sql))
                rows.push_back (row);
        }
    });
    return rows;
}
} // namespace corvane_database_scanner_test

// Writes the same four records into two equal libraries, once by single calls and once through a
// staging, then compares the stored rows. Ids are part of the comparison, so the staged write has
// to insert new files in the order they were staged.
TEST (CorvaneDatabaseScanner, StagedRecordsAreStoredExactlyAsRecordByRecordWritesStoreThem)
{
    using corvane_database_scanner_test::storedScanRows;

    // The same start in two libraries: a row whose key the user set (its
    // data is stored stale) with a vector of high quality (never lowered),
    // and a row whose classification the user set.
    auto prepare = [] (CorvaneDatabase& db)
    {
        // The statements run in the same order in both libraries, so a.mid and "lead 2.mid" get
        // the same ids in each.
        const auto folder = db.addWatchedFolder ("/music", "music");
        const auto keyed = db.upsertMidiFile (fullScan (folder));
        db.storeGalaxyVector ({ keyed, 2, std::vector<float> (58, 0.5f), 2.0f, 3 });
        auto classified = scannedFile ("/music/lead 2.mid", folder);
        db.upsertMidiFile (classified);
        execOn (db, "UPDATE midi_files SET key = 'A min', key_source = 'manual', tempo = 90, tempo_source = 'manual' "
                    "WHERE file_path = '/music/a.mid'");
        execOn (db, "UPDATE midi_files SET midi_classification = 'pad', classification_source = 'manual', rating = 3 "
                    "WHERE file_path = '/music/lead 2.mid'");
        return folder;
    };

    struct Write
    {
        // The vector's file id inside the record is 0, because the row's id isn't known until the
        // file row has been written.
        ScannedFileRecord record;
        bool withVector;
    };
    auto writesFor = [] (juce::int64 folder)
    {
        std::vector<Write> writes;
        // Record 0 meets the row with the manual key and tempo, record 1 the one with the manual
        // classification, and 2 and 3 are new files. So each write covers both the update and the
        // insert.
        for (int i = 0; i < 4; ++i)
        {
            auto r = fullScan (folder);
            r.filePath = i == 0 ? "/music/a.mid" : i == 1 ? "/music/lead 2.mid" : "/music/new " + juce::String (i) + ".mid";
            r.fileName = r.filePath.fromLastOccurrenceOf ("/", false, false);
            // Decides the index hits: 0 and 2 match by "Bass", 1 by the "lead" in its name, and 3
            // by neither, which makes three.
            r.instrumentsData = i % 2 == 0 ? "Bass" : "";
            r.timeSignature = i == 3 ? juce::String() : juce::String ("6/8");
            r.fingerprint.version = 2;
            r.fingerprint.melodyIntervals = { (juce::int8) i, -3 };
            r.fingerprint.rhythmOnsets = { 0.5f, 0.25f * (float) i };
            r.fingerprint.chordDegrees = { 1, (juce::uint8) i };
            r.fingerprint.chordCount = (juce::uint8) i;
            // The quality is the record's number. Record 0 brings 0 for a.mid, whose stored vector
            // has 3.
            r.galaxyVector = { 0, 2, std::vector<float> (58, 0.1f * (float) i), 0.5f, i };
            // Record 2 is a new file without a vector, so three vector rows are expected for four
            // files.
            writes.push_back ({ r, i != 2 });
        }
        return writes;
    };

    // One record at a time, as a scan without a staging writes them.
    OpenLibrary byRecord;
    {
        const auto folder = prepare (byRecord.db);
        ASSERT_TRUE (byRecord.db.beginImmediate());
        for (const auto& w : writesFor (folder))
        {
            bool keyManual = false, classificationManual = false;
            const auto id = byRecord.db.upsertMidiFile (w.record, &keyManual, &classificationManual);
            ASSERT_GT (id, 0);
            auto fingerprint = w.record.fingerprint;
            fingerprint.fileId = id;
            // Version 0 marks the data as stale, since it was computed from the scan's key and
            // classification and not from the user's. Records 0 and 1 are stored with 0, records 2
            // and 3 with version 2. The staged write has to apply the same rule by itself.
            if (keyManual || classificationManual)
                fingerprint.version = 0;
            ASSERT_TRUE (byRecord.db.storeFingerprint (fingerprint));
            if (w.withVector)
            {
                auto vector = w.record.galaxyVector;
                vector.fileId = id;
                if (keyManual || classificationManual)
                    vector.version = 0;
                ASSERT_TRUE (byRecord.db.storeGalaxyVector (vector));
            }
        }
        ASSERT_TRUE (byRecord.db.commit());
    }

    // Staged first, then written in one go.
    OpenLibrary staged;
    {
        const auto folder = prepare (staged.db);
        CorvaneDatabase::ScanStaging staging (staged.db);
        // Numbers the records from 0 in the order of the loop above, which is the order that the
        // staged write must keep.
        juce::int64 order = 0;
        for (const auto& w : writesFor (folder))
            staging.add (w.record, w.withVector, order++);
        ASSERT_TRUE (staging.isUsable());
        ASSERT_EQ (staging.size(), 4);
        // The transaction belongs to the caller: it is begun after the staging has been filled and
        // committed after the write.
        ASSERT_TRUE (staged.db.beginImmediate());
        ASSERT_TRUE (staged.db.writeStagedScanRecords (staging));
        ASSERT_TRUE (staged.db.commit());
    }

    const auto expected = storedScanRows (byRecord.db);
    // Checked first, because two empty lists would also be equal.
    ASSERT_EQ (expected.size(), 4u + 4u + 3u + 3u) << "4 rows and fingerprints, 3 vectors, 3 found by the index";
    EXPECT_EQ (storedScanRows (staged.db), expected);
    EXPECT_EQ (scalarOn (staged.db, "SELECT tempo FROM midi_files WHERE file_path = '/music/a.mid'"), "90")
        << "a tempo set by hand outlasts the staged write too";
    EXPECT_EQ (scalarOn (staged.db, "SELECT COUNT(*) FROM temp.corvane_scan_staging"), "0") << "the staging is emptied";
}

// Stages two records and reads them back without writing them to the library, so a difference
// points at the staging itself.
TEST (CorvaneDatabaseScanner, AStagedRecordReadsBackExactlyAsItWasStaged)
{
    OpenLibrary lib;
    const auto folder = lib.db.addWatchedFolder ("/music", "music");

    // A path in a file system's bytes that are not UTF-8 (Latin-1 "é"), every
    // kind of list, fractions that a float or a double must keep to the last
    // bit; then a record with nothing but its path, without a vector.
    auto full = fullScan (folder);
    // Built from single bytes with its own terminating 0, because the byte 0xe9 followed by '.'
    // isn't a valid UTF-8 sequence.
    const char latin1Name[] = { '/', 'm', 'u', 's', 'i', 'c', '/', 'c', 'a', 'f', (char) 0xe9, '.', 'm', 'i', 'd', 0 };
    full.filePath = corvane::platform::stringOfUtf8 (latin1Name);
    // Makes sure that the string holds the raw bytes before anything is staged. A later mismatch
    // then comes from the staging and not from this conversion.
    ASSERT_EQ (std::string (full.filePath.toRawUTF8()), std::string (latin1Name));
    // Skips the seven characters of "/music/", which leaves the file name.
    full.fileName = corvane::platform::stringOfUtf8 (latin1Name + 7);
    full.relativePath = full.fileName;
    full.key = "F# min";
    full.duration = 1.0 / 3.0;
    // Too large for 32 bits. The cast comes before the shift, because shifting a 32-bit int by 40
    // is undefined.
    full.fileSize = (juce::int64) 1 << 40;
    full.lastModified = 1766880000123;
    full.genreSource = "manual";
    full.keySource = "auto";
    full.classificationSource = "manual";
    full.fingerprint.version = 3;
    // Values from both ends of the signed range, with a 0 between them: a blob read as signed text
    // or cut at a zero byte would come back different.
    full.fingerprint.melodyIntervals = { -127, 0, 5, 127 };
    full.fingerprint.rhythmOnsets = { 0.1f, 1.0f / 3.0f, 1e-7f, 480.0f };
    // 255 comes back as -1 if the bytes are read as signed, and the leading 0 would end the list
    // if it were handled as a C string.
    full.fingerprint.chordDegrees = { 0, 7, 11, 255 };
    full.fingerprint.chordCount = 4;
    full.fingerprint.articulationScore = 17;
    std::vector<float> vector (58);
    // Runs from -3 up to about 5.14 in steps of a seventh: negative values, an exact 0 at i = 21,
    // and mostly fractions that a float can't hold exactly, so any detour through rounded text
    // shows.
    for (size_t i = 0; i < vector.size(); ++i)
        vector[i] = (float) i / 7.0f - 3.0f;
    full.galaxyVector = { 0, 2, vector, 0.75f, 3 };

    auto bare = scannedFile ("/music/bare.mid", folder);
    bare.timeSignature = {};
    bare.galaxyVector.version = 1;

    CorvaneDatabase::ScanStaging staging (lib.db);
    staging.add (full, true, 0);
    staging.add (bare, false, 1);
    ASSERT_TRUE (staging.isUsable());

    const struct { juce::int64 order; const ScannedFileRecord* staged; bool withVector; } cases[] = {
        { 0, &full, true }, { 1, &bare, false },
    };
    for (const auto& c : cases)
    {
        ScannedFileRecord read;
        // Filled beforehand, so a readBack that sets only the fields with a value would leave this
        // text standing and fail the comparison.
        read.instrumentsData = "left from before";
        bool withVector = ! c.withVector;
        ASSERT_TRUE (staging.readBack (c.order, read, withVector)) << c.order;
        EXPECT_EQ (withVector, c.withVector) << c.order;
        EXPECT_EQ (recordValues (read, withVector), recordValues (*c.staged, c.withVector)) << c.order;
    }

    ScannedFileRecord none;
    bool withVector = false;
    // Orders 0 and 1 are taken; 2 is the first that isn't, and a missing record is reported by the
    // return value.
    EXPECT_FALSE (staging.readBack (2, none, withVector)) << "nothing is staged at that order";
}

TEST (CorvaneDatabaseScanner, AStagingThatCannotHoldARecordIsNotUsedAndOneAtATimePerConnection)
{
    OpenLibrary lib;
    const auto folder = lib.db.addWatchedFolder ("/music", "music");

    // A record whose own write would fail (no path, or a vector asked for
    // but empty) makes the staging unusable: its writer falls back to one
    // record at a time, which reports that record's failure.
    for (const bool emptyPath : { true, false })
    {
        // Declared inside the loop so that it is destroyed before the next pass, which needs the
        // connection free for a staging of its own.
        CorvaneDatabase::ScanStaging staging (lib.db);
        auto record = fullScan (folder);
        if (emptyPath)
            record.filePath = {};
        staging.add (fullScan (folder), false, 0);
        // Each pass has one fault: first the path is missing and no vector is asked for, then the
        // path is there but a vector is asked for that fullScan never fills in. The good record
        // staged before it doesn't rescue the staging.
        staging.add (record, ! emptyPath, 1);
        EXPECT_FALSE (staging.isUsable());
        // The write refuses an unusable staging as a whole, so the good record isn't stored on its
        // own.
        EXPECT_FALSE (lib.db.writeStagedScanRecords (staging));
    }

    // A second staging on a connection with one alive would share its table.
    CorvaneDatabase::ScanStaging first (lib.db);
    CorvaneDatabase::ScanStaging second (lib.db);
    // Asked after the second one was made: the refusal falls on the newcomer and leaves the first
    // staging as it was.
    EXPECT_TRUE (first.isUsable());
    EXPECT_FALSE (second.isUsable());
}
