// What the library scanner reads and writes: the upsert that refreshes what a
// scan measures while keeping what the user set, deletes, the stored stamps
// that change detection compares with the disk, the folder stamp; and the
// small reads of a folder's subtree.
//
// A folder's subtree is the half-open range [key, upper bound) of stored
// paths, where key is the folder's path followed by one '/' and the upper
// bound is the key with that '/' replaced by the next byte; SQLite compares
// text bytewise, so the range holds exactly the paths inside the folder and
// the index on file_path serves it.

#include "library/database/CorvaneDatabase.h"

#include "library/database/rules/GalaxyBlobCodec.h"
#include "library/database/rules/PathKeys.h"
#include "platform/Utf8View.h"

namespace
{

// Milliseconds since 1970, used for date_added and last_scan.
juce::int64 nowMs()
{
    return juce::Time::currentTimeMillis();
}

// The columns a scan writes, in the order of the upsert's parameters.
#define CORVANE_SCANNED_COLUMNS                                                                                    \
    "file_name, file_path, watched_folder_id, relative_path, key, duration, tempo, note_count, track_count, "     \
    "file_size, last_modified, midi_classification, instruments_data, genre, genre_source, date_added, "          \
    "time_signature, key_source, classification_source, key_unsure"

// A value the user set by hand ('manual' source) survives a rescan; the
// user's own columns (rating, description, offsets, play history, date added)
// are never assigned here.
#define CORVANE_SCANNED_CONFLICT                                                                                   \
    " ON CONFLICT(file_path) DO UPDATE SET "                                                                      \
    "time_signature = excluded.time_signature, "                                                                  \
    "file_name = excluded.file_name, "                                                                            \
    "watched_folder_id = excluded.watched_folder_id, "                                                            \
    "relative_path = excluded.relative_path, "                                                                    \
    "duration = excluded.duration, "                                                                              \
    "tempo = CASE WHEN midi_files.tempo_source = 'manual' THEN midi_files.tempo ELSE excluded.tempo END, "        \
    "note_count = excluded.note_count, "                                                                          \
    "track_count = excluded.track_count, "                                                                        \
    "file_size = excluded.file_size, "                                                                            \
    "last_modified = excluded.last_modified, "                                                                    \
    "instruments_data = excluded.instruments_data, "                                                              \
    "key = CASE WHEN midi_files.key_source = 'manual' THEN midi_files.key ELSE excluded.key END, "                \
    "key_source = CASE WHEN midi_files.key_source = 'manual' THEN 'manual' ELSE excluded.key_source END, "        \
    "key_unsure = CASE WHEN midi_files.key_source = 'manual' THEN midi_files.key_unsure ELSE excluded.key_unsure END, " \
    "midi_classification = CASE WHEN midi_files.classification_source = 'manual' "                                \
    "THEN midi_files.midi_classification ELSE excluded.midi_classification END, "                                 \
    "classification_source = CASE WHEN midi_files.classification_source = 'manual' "                              \
    "THEN 'manual' ELSE excluded.classification_source END, "                                                     \
    "genre = CASE WHEN midi_files.genre_source = 'manual' THEN midi_files.genre ELSE excluded.genre END, "        \
    "genre_source = CASE WHEN midi_files.genre_source = 'manual' THEN 'manual' ELSE excluded.genre_source END"

// The parameter numbers follow the scanned column list, and upsertMidiFile binds by these numbers:
// a column added to the list needs a new parameter here, a bind there, and the same in the
// staging. In the conflict part midi_files means the stored row before the update and excluded the
// scanned one, so the order of the assignments does not matter.
const char* const upsertSql =
    "INSERT INTO midi_files (" CORVANE_SCANNED_COLUMNS ") "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20)"
    CORVANE_SCANNED_CONFLICT;

// The staged records of a scan: the row's columns, then what is stored under
// its id. In this connection's temporary database, which no other connection
// sees and which takes no lock on the library.
const char* const stagingTableSql =
    "CREATE TEMP TABLE IF NOT EXISTS corvane_scan_staging ("
    "ord INTEGER PRIMARY KEY, " CORVANE_SCANNED_COLUMNS ", "
    "fp_version, melody_intervals, rhythm_onsets, chord_degrees, chord_count, articulation_score, "
    "has_vector, vector_version, vector, snippet_offset, quality)";

// Names no columns, so the 32 values must follow the table's column order: ord, the 20 scanned
// columns, then 11 for fingerprint and vector. With ord in front, each scanned column sits one
// parameter later than in upsertSql; key is ?5 there and ?6 here. The table declares no types for
// these columns, so values stay as they were bound.
const char* const stageRowSql =
    "INSERT INTO temp.corvane_scan_staging VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, "
    "?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28, ?29, ?30, ?31, ?32)";

// Data derived from a scanned value that the upsert did not take (the row
// keeps a manual key, classification or tempo) is stored stale, version 0,
// and recomputed from the row later, as the scan's write of one record does.
#define CORVANE_STALE_OR(column)                                                                                   \
    "CASE WHEN m.key_source = 'manual' OR m.classification_source = 'manual' OR m.tempo_source = 'manual' "       \
    "THEN 0 ELSE t." column " END"

// "WHERE true" is there for the parser: without it SQLite would read the ON of ON CONFLICT as a
// join condition of the SELECT. The order by ord makes the last record win if a path was staged
// twice.
const char* const writeStagedRowsSql =
    "INSERT INTO midi_files (" CORVANE_SCANNED_COLUMNS ") SELECT " CORVANE_SCANNED_COLUMNS
    " FROM temp.corvane_scan_staging WHERE true ORDER BY ord" CORVANE_SCANNED_CONFLICT;

// Finds each file's id by joining on the path, so it must run after writeStagedRowsSql. By then
// midi_files also shows whether a manual source was kept: a staged version 3 is stored as 3 for an
// ordinary row and as 0 for one with a manual key.
const char* const writeStagedFingerprintsSql =
    "INSERT OR REPLACE INTO midi_fingerprints (file_id, version, melody_intervals, rhythm_onsets, rhythm_codec, "
    "chord_degrees, chord_count, articulation_score) SELECT m.id, " CORVANE_STALE_OR ("fp_version")
    ", t.melody_intervals, t.rhythm_onsets, 1, t.chord_degrees, t.chord_count, t.articulation_score "
    "FROM temp.corvane_scan_staging t JOIN midi_files m ON m.file_path = t.file_path ORDER BY t.ord";

// An update never lowers the quality, as in storeGalaxyVector.
const char* const writeStagedVectorsSql =
    "INSERT INTO galaxy_vectors (file_id, version, vector, snippet_offset, quality) SELECT m.id, "
    CORVANE_STALE_OR ("vector_version") ", t.vector, t.snippet_offset, t.quality "
    "FROM temp.corvane_scan_staging t JOIN midi_files m ON m.file_path = t.file_path WHERE t.has_vector ORDER BY t.ord "
    "ON CONFLICT(file_id) DO UPDATE SET version = excluded.version, vector = excluded.vector, "
    "snippet_offset = excluded.snippet_offset, quality = MAX(quality, excluded.quality)";

#undef CORVANE_STALE_OR
#undef CORVANE_SCANNED_CONFLICT
#undef CORVANE_SCANNED_COLUMNS

/** Full path name of an absolute path; other text as given (juce::File
    accepts absolute paths only). */
juce::String fullPathNameOf (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path).getFullPathName() : path;
}

// Shared reading loop of the two stamp queries. The callback fills a row and returns false to
// leave it out. The flag is only ever set to true here, so the caller has to start it at false.
template <typename Row>
std::vector<Row> readStamps (ScopedStatement& s, const CorvaneDatabase::CancelCheck& isCancelled, bool& cancelled,
                             const std::function<bool (const ScopedStatement&, Row&)>& read)
{
    std::vector<Row> rows;
    for (;;)
    {
        // Asked before each step, so rows that the callback leaves out count as well and a long
        // run of them can still be cancelled. A cancelled read returns nothing, as a partial list
        // would make the remaining files look as if they were not stored.
        if (isCancelled && isCancelled())
        {
            cancelled = true;
            return {};
        }
        if (s.step() != SQLITE_ROW)
            return rows;
        Row row;
        if (read (s, row))
            rows.push_back (std::move (row));
    }
}
} // namespace

//==============================================================================
CorvaneDatabase::ScopedWriteBatch::ScopedWriteBatch (CorvaneDatabase& database) : db (database)
{
    // Only the outermost batch creates the statement cache. A nested one finds it present, stays
    // inactive and shares it.
    if (db.writeBatch == nullptr)
    {
        db.writeBatch = std::make_unique<WriteBatchStatements>();
        active = true;
    }
}

CorvaneDatabase::ScopedWriteBatch::~ScopedWriteBatch()
{
    // An inactive batch must not end the cache, because the outer batch that created it is still
    // using those statements.
    if (! active)
        return;
    // The statements are finalized while the batch still holds their pointers; SQLite cannot close
    // a connection properly while prepared statements remain.
    db.writeBatch->finalizeAll();
    db.writeBatch.reset();
}

void CorvaneDatabase::WriteBatchStatements::finalizeAll()
{
    // The reference to the pointer lets the loop clear the slot itself, so no finalized statement
    // can be picked up again.
    for (auto*& statement : statements)
    {
        finalizeStatement (statement);
        statement = nullptr;
    }
}

// Inside a batch, each kind is prepared once and then reused for every row; outside, the statement
// belongs to the returned object. The SQL counts only the first time a kind is used in a batch, so
// a kind must go with the same text everywhere.
ScopedStatement CorvaneDatabase::writeStatement (WriteStatement kind, const char* sql)
{
    if (writeBatch == nullptr || connection == nullptr)
        return ScopedStatement (connection, sql);

    // A failed prepare is tried again on the next row.
    auto*& statement = writeBatch->statements[(int) kind];
    if (statement == nullptr)
        statement = prepareStatement (connection, sql);
    // Borrowed, because the batch keeps the statement for the next row and finalizes it at its own
    // end.
    return ScopedStatement (ScopedStatement::Borrow {}, statement);
}

// Reports failure through its state: unless the table exists, is empty and the insert is prepared,
// the staging stays unusable, add does nothing and writeStagedScanRecords returns false.
CorvaneDatabase::ScanStaging::ScanStaging (CorvaneDatabase& database) : db (database)
{
    // A second staging on one connection would share the first one's table.
    if (db.connection == nullptr || db.stagingActive)
        return;
    // The table outlives each staging on the connection, so it may exist already; the DELETE makes
    // sure that no earlier rows are written along with the new ones.
    if (sqlite3_exec (db.connection, stagingTableSql, nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec (db.connection, "DELETE FROM temp.corvane_scan_staging", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    // The system's SQLite overwrites every freed page with zeros, so that
    // deleted rows do not linger in a library file. The staging lives in
    // this connection's temporary database, in memory: there that guards
    // nothing, and emptying a folder's staging would rewrite each of its
    // pages at the end of every request. (Only speed is lost if it fails.)
    sqlite3_exec (db.connection, "PRAGMA temp.secure_delete=OFF", nullptr, nullptr, nullptr);
    // Comes after the table is created, since SQLite resolves the table name when it prepares.
    insert = prepareStatement (db.connection, stageRowSql);
    usable = insert != nullptr;
    // The connection is marked as taken only on success, so a failed attempt does not block the
    // next staging.
    db.stagingActive = usable;
}

CorvaneDatabase::ScanStaging::~ScanStaging()
{
    // Without an insert statement this object never owned the table. A second staging that was
    // turned away must neither empty the first one's rows nor clear its mark.
    if (insert == nullptr)
        return;
    // Tests on insert rather than usable, so a staging that failed halfway still cleans up after
    // itself. The empty table stays for the next one.
    finalizeStatement (insert);
    if (db.connection != nullptr)
        sqlite3_exec (db.connection, "DELETE FROM temp.corvane_scan_staging", nullptr, nullptr, nullptr);
    db.stagingActive = false;
}

// Takes one record into the staging. The first failure makes the staging unusable for good and
// later calls return at once, so a usable staging holds every record it was given. The order is
// the primary key: using a number twice fails the insert.
void CorvaneDatabase::ScanStaging::add (const ScannedFileRecord& r, bool withGalaxyVector, juce::int64 order)
{
    if (! usable)
        return;
    // What would make the record's own write fail fails the staging: the
    // caller's record-by-record write then fails exactly as it would have.
    if (r.filePath.isEmpty() || (withGalaxyVector && r.galaxyVector.vector.empty()))
    {
        usable = false;
        return;
    }

    ScopedStatement s (ScopedStatement::Borrow {}, insert);
    const auto blobs = fingerprintBlobs (r.fingerprint);
    s.bind (1, order).bind (2, r.fileName).bind (3, r.filePath).bind (4, r.watchedFolderId).bind (5, r.relativePath)
     .bind (6, r.key).bind (7, r.duration).bind (8, r.tempo).bind (9, r.noteCount).bind (10, r.trackCount)
     .bind (11, r.fileSize).bind (12, r.lastModified).bind (13, r.midiClassification).bind (14, r.instrumentsData)
     .bind (15, r.genre).bind (16, r.genreSource).bind (17, nowMs());
    // An unknown time signature is stored as NULL, as upsertMidiFile does, so both ways of writing
    // give the same row.
    if (r.timeSignature.isEmpty())
        s.bindNull (18);
    else
        s.bind (18, r.timeSignature);
    s.bind (19, r.keySource).bind (20, r.classificationSource).bind (21, r.keyUnsure ? 1 : 0)
     .bind (22, (int) r.fingerprint.version).bind (23, blobs.melody).bind (24, blobs.rhythm).bind (25, blobs.chords)
     .bind (26, (int) r.fingerprint.chordCount).bind (27, (int) r.fingerprint.articulationScore)
     .bind (28, withGalaxyVector ? 1 : 0).bind (29, (int) r.galaxyVector.version);
    // Without a vector, has_vector is 0 and the blob NULL, and the vector statement passes over
    // the row. Version, offset and quality are staged anyway, and readBack returns them.
    if (withGalaxyVector)
        s.bind (30, GalaxyBlobCodec::encodeFloats (r.galaxyVector.vector));
    else
        s.bindNull (30);
    s.bind (31, (double) r.galaxyVector.snippetOffset).bind (32, (int) r.galaxyVector.quality);
    if (s.step() != SQLITE_DONE)
    {
        usable = false;
        return;
    }
    // Counted only after the insert succeeded, since writeStagedScanRecords compares these counts
    // with the rows written.
    ++staged;
    if (withGalaxyVector)
        ++stagedVectors;
}

// Rebuilds a record from its staged row. It asks for the insert statement, not for usable, so
// records staged before a failure can still be fetched for writing one by one. Returns false for
// an order that was never staged.
bool CorvaneDatabase::ScanStaging::readBack (juce::int64 order, ScannedFileRecord& r, bool& withGalaxyVector) const
{
    if (insert == nullptr || db.connection == nullptr)
        return false;
    // The columns are read by position. Result columns count from 0 and parameters from 1, so what
    // add bound as ?6 is column 5 here.
    ScopedStatement s (db.connection, "SELECT * FROM temp.corvane_scan_staging WHERE ord = ?1");
    if (! s)
        return false;
    s.bind (1, order);
    if (s.step() != SQLITE_ROW)
        return false;

    // The texts exactly as bound: a path holds the file system's bytes,
    // which need not be UTF-8, and must name the same file again.
    const auto text = [&s] (int column) {
        // SQLite's pointer is valid only until the statement moves on, so the text is turned into
        // a string at once. NULL becomes an empty string, which gives an unknown time signature
        // back as it was staged.
        const auto* bytes = reinterpret_cast<const char*> (sqlite3_column_text (s.get(), column));
        return bytes == nullptr ? juce::String() : corvane::platform::stringOfUtf8 (bytes);
    };
    const auto blob = [&s] (int column) { return columnBytes (s.get(), column); };

    // Clears whatever the caller's record held, so that nothing is left over, such as an old
    // vector when this row has none.
    r = {};
    r.fileName = text (1);
    r.filePath = text (2);
    r.watchedFolderId = s.columnInt64 (3);
    r.relativePath = text (4);
    r.key = text (5);
    r.duration = s.columnDouble (6);
    r.tempo = s.columnInt (7);
    r.noteCount = s.columnInt (8);
    r.trackCount = s.columnInt (9);
    r.fileSize = s.columnInt64 (10);
    r.lastModified = s.columnInt64 (11);
    r.midiClassification = text (12);
    r.instrumentsData = text (13);
    r.genre = text (14);
    r.genreSource = text (15);
    // 16 is the time of staging, which the record does not hold.
    r.timeSignature = text (17);
    r.keySource = text (18);
    r.classificationSource = text (19);
    r.keyUnsure = s.columnInt (20) != 0;

    auto& fingerprint = r.fingerprint;
    fingerprint.version = s.columnInt (21);
    // The melody is read before the rhythm because decoding the onsets needs the melody's length.
    const auto melody = blob (22);
    fingerprint.melodyIntervals.assign (melody.begin(), melody.end());
    const auto rhythm = blob (23);
    fingerprint.rhythmOnsets = GalaxyBlobCodec::decodeRhythm (rhythm.data(), rhythm.size(), melody.size());
    fingerprint.chordDegrees = blob (24);
    fingerprint.chordCount = (juce::uint8) s.columnInt (25);
    fingerprint.articulationScore = (juce::uint8) s.columnInt (26);

    withGalaxyVector = s.columnInt (27) != 0;
    r.galaxyVector.version = s.columnInt (28);
    if (withGalaxyVector)
        r.galaxyVector.vector = columnFloats (s.get(), 29);
    r.galaxyVector.snippetOffset = (float) s.columnDouble (30);
    r.galaxyVector.quality = s.columnInt (31);
    return true;
}

// Moves the staged rows into the library with three statements. It opens no transaction, so the
// caller must hold one and roll it back on false: the rows may be written when the fingerprints
// fail.
bool CorvaneDatabase::writeStagedScanRecords (const ScanStaging& staging)
{
    if (connection == nullptr || ! staging.isUsable())
        return false;
    // An empty staging succeeds without touching the library.
    if (staging.size() == 0)
        return true;

    // Each statement must have written every staged row (every vector-bearing
    // one for the vectors); anything less leaves the transaction to be rolled
    // back. The staging counted them as it took them, so the write lock is
    // not held for another pass over the staged rows.
    auto writesAll = [this] (const char* sql, const char* what, juce::int64 rows)
    {
        // The count covers only rows the statement changed itself, not those changed by triggers,
        // and an upsert counts once whether it inserts or updates. With 500 records staged, 120 of
        // them with a vector, the statements must report 500, 500 and 120; with no vectors, 0
        // matches 0.
        if (sqlite3_exec (connection, sql, nullptr, nullptr, nullptr) == SQLITE_OK && sqlite3_changes64 (connection) == rows)
            return true;
        juce::Logger::writeToLog (juce::String ("DB staged ") + what + " write failed: " + getLastErrorMessage());
        return false;
    };
    // The rows go first because the other two look up their ids by path, and the && stops at the
    // first failure.
    return writesAll (writeStagedRowsSql, "midi file", staging.size())
        && writesAll (writeStagedFingerprintsSql, "fingerprint", staging.size())
        && writesAll (writeStagedVectorsSql, "galaxy vector", staging.withVectors());
}

// Writes one record and returns its row id, or 0 on failure. The flags tell the caller which
// scanned values the row did not take because the user's own were kept.
juce::int64 CorvaneDatabase::upsertMidiFile (const ScannedFileRecord& r, bool* keyIsManual, bool* classificationIsManual,
                                             bool* tempoIsManual)
{
    // Cleared before any early return, so the flags are defined even when the call fails.
    for (auto* flag : { keyIsManual, classificationIsManual, tempoIsManual })
        if (flag != nullptr)
            *flag = false;
    if (connection == nullptr || r.filePath.isEmpty())
        return 0;

    {
        // The block ends this use of the statement before the read-back starts.
        auto s = writeStatement (WriteStatement::upsert, upsertSql);
        if (! s)
            return 0;
        // These numbers must match the parameters of upsertSql. The time at ?16 takes effect only
        // for a new row, since the conflict part does not assign date_added.
        s.bind (1, r.fileName).bind (2, r.filePath).bind (3, r.watchedFolderId).bind (4, r.relativePath)
         .bind (5, r.key).bind (6, r.duration).bind (7, r.tempo).bind (8, r.noteCount).bind (9, r.trackCount)
         .bind (10, r.fileSize).bind (11, r.lastModified).bind (12, r.midiClassification)
         .bind (13, r.instrumentsData).bind (14, r.genre).bind (15, r.genreSource).bind (16, nowMs());
        if (r.timeSignature.isEmpty())
            s.bindNull (17);
        else
            s.bind (17, r.timeSignature);
        s.bind (18, r.keySource).bind (19, r.classificationSource).bind (20, r.keyUnsure ? 1 : 0);
        if (s.step() != SQLITE_DONE)
        {
            juce::Logger::writeToLog ("DB midi file upsert failed: " + getLastErrorMessage());
            return 0;
        }
    }

    // The id is read back by path because SQLite's last insert rowid does not change when an
    // upsert updates an existing row. The sources are those after the write, so "manual" means
    // that the user's value is still in place.
    auto s = writeStatement (WriteStatement::upsertReadBack,
                             "SELECT id, COALESCE(key_source,'auto'), COALESCE(classification_source,'auto'), "
                             "COALESCE(tempo_source,'auto') FROM midi_files WHERE file_path = ?1 LIMIT 1");
    if (! s)
        return 0;
    s.bind (1, r.filePath);
    if (s.step() != SQLITE_ROW)
        return 0;
    if (keyIsManual != nullptr)
        *keyIsManual = s.columnText (1) == "manual";
    if (classificationIsManual != nullptr)
        *classificationIsManual = s.columnText (2) == "manual";
    if (tempoIsManual != nullptr)
        *tempoIsManual = s.columnText (3) == "manual";
    return s.columnInt64 (0);
}

// A path without a row counts as deleted. The deletes are separate statements, so if one fails the
// earlier ones are undone only if the caller holds a transaction.
bool CorvaneDatabase::deleteMidiFilesByPaths (const juce::StringArray& paths)
{
    if (connection == nullptr)
        return false;
    if (paths.isEmpty())
        return true;
    ScopedStatement s (connection, "DELETE FROM midi_files WHERE file_path = ?1");
    if (! s)
        return false;
    for (auto& filePath : paths)
    {
        s.reset();
        s.bind (1, filePath);
        if (s.step() != SQLITE_DONE)
        {
            juce::Logger::writeToLog ("DB midi file delete failed: " + getLastErrorMessage());
            return false;
        }
    }
    return true;
}

// One statement for the whole list, so either all the rows go or none. Unlike the delete by paths,
// an empty list returns false.
bool CorvaneDatabase::deleteMidiFilesByIds (const std::vector<juce::int64>& ids)
{
    if (connection == nullptr || ids.empty())
        return false;
    juce::StringArray marks;
    for (size_t i = 0; i < ids.size(); ++i)
        marks.add ("?");
    // Three ids give "IN (?,?,?)". SQLite limits the number of parameters in a statement; a longer
    // list fails to prepare and the call returns false.
    const auto sql = "DELETE FROM midi_files WHERE id IN (" + marks.joinIntoString (",") + ")";
    ScopedStatement s (connection, sql.toRawUTF8());
    if (! s)
        return false;
    for (size_t i = 0; i < ids.size(); ++i)
        s.bind ((int) i + 1, ids[i]);
    return s.step() == SQLITE_DONE;
}

//==============================================================================
std::vector<CorvaneDatabase::StoredFileStamp> CorvaneDatabase::getFileStampsUnderPath (
    juce::int64 folderId, const juce::String& folderPath, const CancelCheck& isCancelled, bool& cancelled)
{
    if (connection == nullptr || folderPath.isEmpty())
        return {};
    ScopedStatement s (connection, "SELECT id, file_path, COALESCE(last_modified, 0), COALESCE(file_size, 0), "
                                   "watched_folder_id FROM midi_files "
                                   "WHERE file_path = ?1 OR (file_path >= ?2 AND file_path < ?3)");
    if (! s)
        return {};

    // A row stored under the folder's own path is read too. The full path
    // name has no trailing separator except for the root folder, which must
    // not become "//".
    const auto self = fullPathNameOf (folderPath);
    // "/Music/Loops" gives the range from "/Music/Loops/" up to "/Music/Loops0", as '0' is the
    // byte after '/'. "/Music/Loops/a.mid" lies inside, while "/Music/Loops2/a.mid" and
    // "/Music/Loops-old/a.mid" fall outside. For the root folder the range starts at "/".
    const auto lower = (self.endsWithChar ('/') ? self : self + "/").toStdString();
    s.bind (1, self).bind (2, lower).bind (3, folderPrefixUpperBound (lower));

    // A path below the folder may belong to another watched folder, for example one nested in it;
    // such rows are left out, or a scan of this folder would judge files that are not its own.
    return readStamps<StoredFileStamp> (s, isCancelled, cancelled, [folderId] (const ScopedStatement& row, StoredFileStamp& stamp) {
        // The NULL test is needed because SQLite reads a NULL integer as 0, which would pass for a
        // folder id of 0.
        if (row.columnIsNull (4) || row.columnInt64 (4) != folderId)
            return false;
        stamp = { row.columnInt64 (0), row.columnText (1), row.columnInt64 (2), row.columnInt64 (3) };
        return true;
    });
}

// Goes by the folder id alone, so it also returns rows whose path does not lie under the folder's
// current root.
std::vector<CorvaneDatabase::StoredFileStamp> CorvaneDatabase::getFileStampsInFolder (
    juce::int64 folderId, const CancelCheck& isCancelled, bool& cancelled)
{
    if (connection == nullptr)
        return {};
    ScopedStatement s (connection, "SELECT id, file_path, COALESCE(last_modified, 0), COALESCE(file_size, 0) "
                                   "FROM midi_files WHERE watched_folder_id = ?1");
    if (! s)
        return {};
    s.bind (1, folderId);
    return readStamps<StoredFileStamp> (s, isCancelled, cancelled, [] (const ScopedStatement& row, StoredFileStamp& stamp) {
        stamp = { row.columnInt64 (0), row.columnText (1), row.columnInt64 (2), row.columnInt64 (3) };
        return true;
    });
}

// An empty subtree path means the whole folder; otherwise the entry for that path itself and those
// below it are returned.
std::vector<CorvaneDatabase::RefusedFileStamp> CorvaneDatabase::getRefusedFiles (juce::int64 folderId,
                                                                                  const juce::String& subtreePath)
{
    std::vector<RefusedFileStamp> rows;
    if (connection == nullptr)
        return rows;
    ScopedStatement s (connection, subtreePath.isEmpty()
                                       ? "SELECT file_path, last_modified, file_size, reason FROM refused_files "
                                         "WHERE watched_folder_id = ?1"
                                       : "SELECT file_path, last_modified, file_size, reason FROM refused_files "
                                         "WHERE watched_folder_id = ?1 AND (file_path = ?2 OR (file_path >= ?3 AND file_path < ?4))");
    if (! s)
        return rows;
    s.bind (1, folderId);
    // ?2 to ?4 exist only in the longer statement, so they are bound only when that one was
    // chosen.
    if (subtreePath.isNotEmpty())
    {
        const auto self = fullPathNameOf (subtreePath);
        const auto lower = (self.endsWithChar ('/') ? self : self + "/").toStdString();
        s.bind (2, self).bind (3, lower).bind (4, folderPrefixUpperBound (lower));
    }
    while (s.step() == SQLITE_ROW)
        rows.push_back ({ s.columnText (0), s.columnInt64 (1), s.columnInt64 (2), s.columnText (3) });
    return rows;
}

// Makes both changes in one transaction of its own, so it cannot be called inside an open one.
// With nothing to change it returns true without taking the write lock.
bool CorvaneDatabase::updateRefusedFiles (juce::int64 folderId, const std::vector<juce::String>& forget,
                                          const std::vector<RefusedFileStamp>& remember)
{
    if (connection == nullptr)
        return false;
    if (forget.empty() && remember.empty())
        return true;
    if (! execSqlLogged ("BEGIN IMMEDIATE TRANSACTION"))
        return false;

    bool ok = true;
    {
        // Deletes come first, so a path in both lists ends up remembered. The match is by path
        // alone, whichever folder the entry was stored for.
        ScopedStatement drop (connection, "DELETE FROM refused_files WHERE file_path = ?1");
        ok = (bool) drop;
        for (size_t i = 0; ok && i < forget.size(); ++i)
        {
            drop.bind (1, forget[i]);
            ok = drop.step() == SQLITE_DONE;
            drop.reset();
        }
    }
    // ok carries the result from step to step: after the first failure no further row is written
    // and the function goes straight to the rollback.
    if (ok && ! remember.empty())
    {
        ScopedStatement keep (connection, "INSERT OR REPLACE INTO refused_files "
                                          "(file_path, watched_folder_id, file_size, last_modified, reason) "
                                          "VALUES (?1, ?2, ?3, ?4, ?5)");
        ok = (bool) keep;
        for (size_t i = 0; ok && i < remember.size(); ++i)
        {
            const auto& file = remember[i];
            keep.bind (1, file.filePath).bind (2, folderId).bind (3, file.fileSize).bind (4, file.lastModified)
                .bind (5, file.reason);
            ok = keep.step() == SQLITE_DONE;
            keep.reset();
        }
    }

    if (ok && commit())
        return true;
    // Logged before the rollback, so that the message is still that of the failed step. A failed
    // commit ends here as well.
    juce::Logger::writeToLog ("DB refused files update failed: " + getLastErrorMessage());
    rollback();
    return false;
}

// Gives 0 both for an empty folder and when the query fails.
int CorvaneDatabase::countFilesInFolder (juce::int64 folderId)
{
    ScopedStatement s (connection, "SELECT COUNT(*) FROM midi_files WHERE watched_folder_id = ?1");
    if (! s)
        return 0;
    s.bind (1, folderId);
    return s.step() == SQLITE_ROW ? s.columnInt (0) : 0;
}

// Leaves out vectors with a negative or NULL quality, so the result can be smaller than the number
// of rows in the table.
int CorvaneDatabase::countGalaxyVectors()
{
    ScopedStatement s (connection, "SELECT COUNT(*) FROM galaxy_vectors WHERE quality >= ?1");
    if (! s)
        return 0;
    s.bind (1, 0);
    return s.step() == SQLITE_ROW ? s.columnInt (0) : 0;
}

// Setting last_scan takes a folder that was never scanned off one of the two conditions of
// getFoldersWithUnfinishedScan. scan_pending is not touched, so the mark has to be cleared through
// setFolderScanPending.
bool CorvaneDatabase::updateWatchedFolderAfterScan (juce::int64 folderId, int fileCount)
{
    ScopedStatement s (connection, "UPDATE watched_folders SET last_scan = ?1, file_count = ?2, is_online = 1 WHERE id = ?3");
    if (! s)
        return false;
    s.bind (1, nowMs()).bind (2, fileCount).bind (3, folderId);
    if (s.step() == SQLITE_DONE)
        return true;
    juce::Logger::writeToLog ("DB watched folder update failed: " + getLastErrorMessage());
    return false;
}

// The mark is stored in the library, so a scan that was cut short is still known after a restart
// and getFoldersWithUnfinishedScan finds its folder.
bool CorvaneDatabase::setFolderScanPending (juce::int64 folderId, bool pending)
{
    ScopedStatement s (connection, "UPDATE watched_folders SET scan_pending = ?1 WHERE id = ?2");
    if (! s)
        return false;
    s.bind (1, pending ? 1 : 0).bind (2, folderId);
    if (s.step() == SQLITE_DONE)
        return true;
    juce::Logger::writeToLog ("DB folder scan mark failed: " + getLastErrorMessage());
    return false;
}

// Finds enabled folders that are marked as pending or have never completed a scan. NULLs read as
// not pending, not drum and online.
std::vector<CorvaneDatabase::WatchedFolder> CorvaneDatabase::getFoldersWithUnfinishedScan()
{
    std::vector<WatchedFolder> folders;
    ScopedStatement s (connection,
                       "SELECT id, folder_path, display_name, COALESCE(is_drum, 0), COALESCE(is_online, 1) "
                       "FROM watched_folders WHERE enabled = 1 "
                       "AND (COALESCE(scan_pending, 0) <> 0 OR last_scan IS NULL) "
                       "ORDER BY display_order, display_name, folder_path");
    if (! s)
        return folders;
    while (s.step() == SQLITE_ROW)
    {
        WatchedFolder f;
        f.id = s.columnInt64 (0);
        f.folderPath = s.columnText (1);
        f.displayName = s.columnText (2);
        f.isDrum = s.columnInt (3) != 0;
        f.isOnline = s.columnInt (4) != 0;
        // The query does not read the file count; -1 keeps that apart from a folder with 0 files.
        f.fileCount = -1;
        folders.push_back (std::move (f));
    }
    return folders;
}

// A passive checkpoint copies what it can from the write-ahead log without waiting for readers or
// writers. True means that it ran, not that the whole log was copied.
bool CorvaneDatabase::checkpointPassive()
{
    return connection != nullptr && execSqlLogged ("PRAGMA wal_checkpoint(PASSIVE)");
}

//==============================================================================
std::vector<juce::int64> CorvaneDatabase::getFileIdsUnderPath (const juce::String& folderPath)
{
    std::vector<juce::int64> ids;
    if (folderPath.isEmpty())
        return ids;
    ScopedStatement s (connection, "SELECT id FROM midi_files WHERE file_path >= ? AND file_path < ?");
    if (! s)
        return ids;
    // The range starts after the folder's '/', so a row stored under the folder's own path is not
    // included, unlike in getFileStampsUnderPath. Rows of every watched folder count here.
    const auto key = folderPrefixKey (folderPath);
    s.bind (1, key).bind (2, folderPrefixUpperBound (key));
    while (s.step() == SQLITE_ROW)
        ids.push_back (s.columnInt64 (0));
    return ids;
}

bool CorvaneDatabase::hasFilesUnderPath (const juce::String& folderPath)
{
    if (folderPath.isEmpty())
        return false;
    // LIMIT 1 lets SQLite stop at the first file found, which is cheaper than counting a large
    // folder.
    ScopedStatement s (connection, "SELECT 1 FROM midi_files WHERE file_path >= ? AND file_path < ? LIMIT 1");
    if (! s)
        return false;
    const auto key = folderPrefixKey (folderPath);
    s.bind (1, key).bind (2, folderPrefixUpperBound (key));
    return s.step() == SQLITE_ROW;
}

// Counts over the same range as getFileIdsUnderPath, so the two agree as long as the table does
// not change in between.
int CorvaneDatabase::countFilesUnderPath (const juce::String& folderPath)
{
    if (folderPath.isEmpty())
        return 0;
    ScopedStatement s (connection, "SELECT COUNT(*) FROM midi_files WHERE file_path >= ? AND file_path < ?");
    if (! s)
        return 0;
    const auto key = folderPrefixKey (folderPath);
    s.bind (1, key).bind (2, folderPrefixUpperBound (key));
    return s.step() == SQLITE_ROW ? s.columnInt (0) : 0;
}

juce::StringArray CorvaneDatabase::getDistinctTimeSignatures()
{
    juce::StringArray values;
    // Sorts by the numbers before and after the slash. For "12/8" instr gives 3, so the parts are
    // 12 and 8, and it comes after "6/8"; sorted as text it would stand before "2/4".
    ScopedStatement s (connection,
                       "SELECT DISTINCT time_signature FROM midi_files "
                       "WHERE time_signature IS NOT NULL AND time_signature != '' "
                       "ORDER BY CAST(substr(time_signature, 1, instr(time_signature, '/') - 1) AS INTEGER), "
                       "CAST(substr(time_signature, instr(time_signature, '/') + 1) AS INTEGER)");
    if (! s)
        return values;
    while (s.step() == SQLITE_ROW)
        values.add (s.columnText (0));
    return values;
}
