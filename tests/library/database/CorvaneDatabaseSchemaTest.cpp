// The schema a new file gets, what reopening does to it, and how files of
// older layouts are brought up to date.

#include "DatabaseTestSupport.h"
#include "support/LogCapture.h"

#include "library/database/CorvaneDatabase.h"

#include <gmock/gmock.h>

#include <set>

using corvane::test::RawDb;
using corvane::test::ScopedLogCapture;
using corvane::test::freshLibraryPath;
using ::testing::ElementsAre;

namespace
{
// "sqlite%" drops sqlite_sequence and the automatic indexes behind UNIQUE and PRIMARY KEY. In the
// second pattern the last "_" stands for one more character, so the shadow tables go but
// midi_files_fts itself stays. The result is a set, so creation order doesn't matter.
std::set<std::string> namesOf (RawDb& raw, const std::string& type)
{
    // SQLite's own objects and the FTS shadow tables are not part of the schema.
    auto names = raw.column ("SELECT name FROM sqlite_master WHERE type = '" + type
                             + "' AND name NOT LIKE 'sqlite%' AND name NOT LIKE 'midi_files_fts_%'");
    return { names.begin(), names.end() };
}

// Returns the columns in table order, which lets callers check where an added column stands. It
// works for the full-text table too.
std::vector<std::string> columnsOf (RawDb& raw, const std::string& table)
{
    return raw.column ("SELECT name FROM pragma_table_info('" + table + "')");
}

// Makes any change to the schema visible, even one that ends with the same SQL: dropping and
// recreating an object can move its root page, and SQLite raises schema_version with each schema
// change. COALESCE is needed because automatic indexes have a NULL sql, which would turn the whole
// line into NULL.
std::vector<std::string> schemaDump (const juce::String& path)
{
    RawDb raw (path, false);
    auto rows = raw.column ("SELECT type || '|' || name || '|' || tbl_name || '|' || rootpage || '|' || COALESCE(sql, '') "
                            "FROM sqlite_master ORDER BY rowid");
    rows.push_back ("schema_version=" + raw.scalar ("PRAGMA schema_version"));
    return rows;
}

// These three sets are compared whole, so an extra object fails as surely as a missing one. A new,
// an upgraded and a repaired library are all held to them, so a change to the schema has to be
// entered here.
const std::set<std::string> expectedTables {
    "watched_folders", "midi_files", "app_config", "collection_keys", "collection_membership",
    "collection_stats", "search_cache", "midi_fingerprints", "galaxy_vectors", "galaxy_layout",
    "galaxy_layout_meta", "drum_subfolder_paths", "midi_files_fts", "refused_files",
};

const std::set<std::string> expectedIndexes {
    "idx_midi_files_folder", "idx_midi_files_folder_filename", "idx_midi_files_file_name", "idx_midi_files_key",
    "idx_midi_files_tempo", "idx_midi_files_rating", "idx_midi_files_last_played", "idx_midi_files_play_count",
    "idx_collection_membership_file", "idx_search_cache_expires", "idx_galaxy_vectors_version",
    "idx_midi_files_genre", "idx_midi_files_time_signature", "idx_midi_files_classification",
    "idx_midi_files_drums_key", "idx_midi_files_note_count", "idx_midi_files_fav_name", "idx_midi_files_recent_name",
    "idx_refused_files_folder",
};

const std::set<std::string> expectedTriggers {
    "update_midi_files_timestamp", "update_watched_folders_timestamp", "update_app_config_timestamp",
    "midi_files_ai", "midi_files_ad", "midi_files_au",
};
} // namespace

TEST (CorvaneDatabaseSchema, ANewFileHoldsExactlyTheCurrentSchemaAndConnectionSettings)
{
    const auto path = freshLibraryPath();
    // Starts before the open, because the lines about added columns are written while the file is
    // being created.
    ScopedLogCapture log;
    {
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (path)) << db.getLastError();
        EXPECT_TRUE (db.getLastError().isEmpty());

        // Read on the database's own connection: apart from the journal mode, which is stored in
        // the file, these settings belong to a connection, and RawDb would report its own.
        db.withConnection ([] (sqlite3* c) {
            EXPECT_EQ (RawDb::column (c, "PRAGMA journal_mode"), std::vector<std::string> { "wal" });
            EXPECT_EQ (RawDb::column (c, "PRAGMA busy_timeout"), std::vector<std::string> { "30000" });
            EXPECT_EQ (RawDb::column (c, "PRAGMA foreign_keys"), std::vector<std::string> { "1" });
            // With this on, a trigger that updates its own table could fire itself again.
            EXPECT_EQ (RawDb::column (c, "PRAGMA recursive_triggers"), std::vector<std::string> { "0" });
            // 1 is NORMAL. In WAL mode this keeps the file consistent after a power loss, though
            // the latest commits may be lost.
            EXPECT_EQ (RawDb::column (c, "PRAGMA synchronous"), std::vector<std::string> { "1" });
        });
    }

    RawDb raw (path, false);
    EXPECT_EQ (namesOf (raw, "table"), expectedTables);
    EXPECT_EQ (namesOf (raw, "index"), expectedIndexes);
    EXPECT_EQ (namesOf (raw, "trigger"), expectedTriggers);
    EXPECT_TRUE (namesOf (raw, "view").empty());

    // Columns that later steps append stand last, in step order.
    auto files = columnsOf (raw, "midi_files");
    // Stops the test before the iterator arithmetic below, since end() - 4 is undefined on a
    // shorter list.
    ASSERT_GE (files.size(), 4u);
    EXPECT_THAT (std::vector<std::string> (files.end() - 4, files.end()),
                 ElementsAre ("key_source", "key_unsure", "classification_source", "tempo_source"));
    EXPECT_EQ (columnsOf (raw, "midi_fingerprints").back(), "rhythm_codec");
    EXPECT_THAT (columnsOf (raw, "midi_files_fts"), ElementsAre ("file_name", "description", "instruments_data"));

    // On a new file only those five columns are added.
    int added = 0;
    // Four columns of midi_files and rhythm_codec make five. A sixth line would mean that a column
    // missing from the CREATE statement is being added to each new file afterwards.
    for (auto& line : log.lines())
        added += line.startsWith ("DB added ") ? 1 : 0;
    EXPECT_EQ (added, 5);
    EXPECT_TRUE (log.contains ("DB added rhythm_codec column to midi_fingerprints"));
    // The shortened word catches both "migrating" and "migrated".
    EXPECT_FALSE (log.contains ("migrat"));
}

TEST (CorvaneDatabaseSchema, ReopeningAnUpToDateFileChangesNothing)
{
    const auto path = freshLibraryPath();
    {
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (path));
        // With a row in midi_files, an open that wrongly took the full-text index for empty would
        // rebuild it and log that.
        db.execSqlLogged ("INSERT INTO midi_files (file_name, file_path, date_added) VALUES ('a.mid', '/m/a.mid', 1)");
    }
    const auto before = schemaDump (path);

    // Created only after the first open, whose own "DB added" lines would otherwise fail the
    // checks below.
    ScopedLogCapture log;
    // Twice, so that something the first reopen left behind would show at the second.
    for (int i = 0; i < 2; ++i)
    {
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (path)) << db.getLastError();
    }

    EXPECT_EQ (schemaDump (path), before);
    EXPECT_FALSE (log.contains ("DB added"));
    // Rerunning a step that isn't guarded, such as adding a column that exists, would leave this
    // line even though the schema stays the same.
    EXPECT_FALSE (log.contains ("DB SQL failed"));
    EXPECT_FALSE (log.contains ("fts"));
}

// Stores one file with a row in each of several dependent tables, then checks what the triggers,
// constraints and cascades do to them.
TEST (CorvaneDatabaseSchema, SchemaRulesHoldForRowsAndDependents)
{
    const auto path = freshLibraryPath();
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (path));

    // Parents come before their children, because foreign keys are enforced on this connection.
    // The ids are fixed so that the later statements can name the rows.
    ASSERT_TRUE (db.execSqlList ({
        "INSERT INTO watched_folders (id, folder_path, display_name, date_added) VALUES (1, '/m', 'm', 1)",
        "INSERT INTO midi_files (id, file_name, file_path, watched_folder_id, date_added, instruments_data) "
        "VALUES (7, 'groove.mid', '/m/groove.mid', 1, 1, 'Rhodes Piano')",
        "INSERT INTO collection_keys (id, collection_key) VALUES (3, 'bass')",
        "INSERT INTO collection_membership (collection_ref, file_id) VALUES (3, 7)",
        "INSERT INTO midi_fingerprints (file_id) VALUES (7)",
        "INSERT INTO galaxy_vectors (file_id, vector) VALUES (7, x'0000803F')",
        "INSERT INTO galaxy_layout (file_id, layout_version, x, y) VALUES (7, 1, 0.5, 0.5)",
        "UPDATE midi_files SET updated_at = '2000-01-01 00:00:00' WHERE id = 7",
    }));

    ScopedLogCapture log;
    // A second connection, so the checks see what has been committed to the file and not just the
    // writer's own view.
    RawDb raw (path, false);
    auto matches = [&] (const std::string& expression) {
        return raw.scalar ("SELECT COUNT(*) FROM midi_files_fts WHERE midi_files_fts MATCH '" + expression + "'");
    };

    // Found by the instrument text, since the file is called "groove.mid", and without regard to
    // case.
    EXPECT_EQ (matches ("rhodes*"), "1");

    // Updating only the rating rewrites the full-text row and the timestamp.
    EXPECT_EQ (db.updateFileRating (7, 4), 1);
    // The index stores no copy of the row's text, so an update has to take out the old entry and
    // add the new one. Leaving out the second half would make this 0.
    EXPECT_EQ (matches ("rhodes*"), "1");
    EXPECT_NE (raw.scalar ("SELECT updated_at FROM midi_files WHERE id = 7"), "2000-01-01 00:00:00");

    // CHECK constraints refuse out-of-range values; UNIQUE refuses a second path.
    EXPECT_EQ (db.updateFileRating (7, 6), -1);
    EXPECT_FALSE (db.execSqlLogged ("UPDATE midi_files SET semitone_offset = 12 WHERE id = 7"));
    EXPECT_FALSE (db.execSqlLogged ("INSERT INTO midi_files (file_name, file_path, date_added) VALUES ('x', '/m/groove.mid', 1)"));
    // updateFileRating returns the number of rows changed: 1 above, 0 for an id that doesn't
    // exist, and -1 when the statement is refused.
    EXPECT_EQ (db.updateFileRating (99, 3), 0);

    // Deleting the folder removes its files and everything stored for them.
    ASSERT_TRUE (db.execSqlLogged ("DELETE FROM watched_folders WHERE id = 1"));
    // The cascade takes two steps: the folder removes its files, and each file removes its rows in
    // the other four tables. collection_keys isn't listed, because a key doesn't depend on a file.
    for (auto* table : { "midi_files", "collection_membership", "midi_fingerprints", "galaxy_vectors", "galaxy_layout" })
        EXPECT_EQ (raw.scalar (std::string ("SELECT COUNT(*) FROM ") + table), "0") << table;
    EXPECT_EQ (matches ("rhodes*"), "0");
    // This shadow table has one row per indexed document, so 0 proves that the whole index is
    // empty, where the query above speaks for one word only.
    EXPECT_EQ (raw.scalar ("SELECT COUNT(*) FROM midi_files_fts_docsize"), "0");
}

//==============================================================================
namespace
{
/** A library as an older version left it: no display_order or is_drum on the
    folders, a full-text table without instruments_data, memberships keyed by
    text, fingerprints without the chord and codec columns, no layout tables. */
void buildLegacyLibrary (const juce::String& path)
{
    RawDb raw (path);
    raw.exec ("PRAGMA journal_mode=WAL");
    raw.exec ("CREATE TABLE watched_folders (id INTEGER PRIMARY KEY AUTOINCREMENT, folder_path TEXT UNIQUE NOT NULL, "
              "display_name TEXT NOT NULL, enabled INTEGER DEFAULT 1, date_added INTEGER NOT NULL, last_scan INTEGER, "
              "file_count INTEGER DEFAULT 0, is_online INTEGER DEFAULT 1, created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP, "
              "updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP)");
    raw.exec ("CREATE TABLE midi_files (id INTEGER PRIMARY KEY AUTOINCREMENT, file_name TEXT NOT NULL, "
              "file_path TEXT UNIQUE NOT NULL, watched_folder_id INTEGER, relative_path TEXT, key TEXT, duration REAL, "
              "tempo INTEGER, note_count INTEGER, track_count INTEGER, file_size INTEGER, last_modified INTEGER, "
              "rating INTEGER DEFAULT 0, description TEXT, octave_offset INTEGER DEFAULT 0, date_added INTEGER NOT NULL, "
              "last_accessed INTEGER, last_played INTEGER, play_count INTEGER DEFAULT 0, instruments_data TEXT, "
              "created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP, updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP, "
              "FOREIGN KEY (watched_folder_id) REFERENCES watched_folders(id) ON DELETE CASCADE)");
    // An index that the current schema no longer has, there to show that the upgrade drops it.
    raw.exec ("CREATE INDEX idx_midi_files_path ON midi_files(file_path)");
    raw.exec ("CREATE VIRTUAL TABLE midi_files_fts USING fts5(file_name, description, content=midi_files, content_rowid=id)");
    // Indexes the name and description only, so the instrument names can't be found until the
    // index has been rebuilt with its third column.
    raw.exec ("CREATE TRIGGER midi_files_ai AFTER INSERT ON midi_files BEGIN "
              "INSERT INTO midi_files_fts(rowid, file_name, description) VALUES (new.id, new.file_name, new.description); END");
    raw.exec ("CREATE TABLE collection_membership (collection_id TEXT NOT NULL, file_id INTEGER NOT NULL, "
              "PRIMARY KEY (collection_id, file_id))");
    raw.exec ("CREATE TABLE midi_fingerprints (file_id INTEGER PRIMARY KEY, version INTEGER DEFAULT 1, "
              "melody_intervals BLOB, rhythm_onsets BLOB)");

    // Inserted as b, a, c and not by name, so that an order backfilled by id can be told from one
    // backfilled by name.
    raw.exec ("INSERT INTO watched_folders (folder_path, display_name, date_added) VALUES ('/lib/b', 'b', 1), "
              "('/lib/a', 'a', 1), ('/lib/c', 'c', 1)");
    // Folder 2 is /lib/a and folder 1 is /lib/b, following the insert order above. "Celesta"
    // belongs to file 2.
    raw.exec ("INSERT INTO midi_files (file_name, file_path, watched_folder_id, date_added, instruments_data) VALUES "
              "('one.mid', '/lib/a/one.mid', 2, 1, 'Marimba'), ('two.mid', '/lib/b/two.mid', 1, 1, 'Celesta')");
    raw.exec ("INSERT INTO collection_membership VALUES ('bass', 1)");
}
} // namespace

// A single open has to take the old layout all the way to the current one, ending with the same
// tables, indexes and triggers as a new file.
TEST (CorvaneDatabaseSchema, AnOlderLayoutIsCompletedInOneOpen)
{
    const auto path = freshLibraryPath();
    buildLegacyLibrary (path);

    ScopedLogCapture log;
    {
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (path)) << db.getLastError();
    }

    EXPECT_TRUE (log.contains ("DB migrating legacy midi_files_fts shape (missing instruments_data)"));
    EXPECT_TRUE (log.contains ("collection_membership migrated to int-normalized shape"));
    EXPECT_TRUE (log.contains ("DB added display_order column to watched_folders (backfilled 3 rows)"));
    EXPECT_TRUE (log.contains ("DB added is_drum column to watched_folders"));
    EXPECT_TRUE (log.contains ("DB added articulation_score column to midi_fingerprints"));
    EXPECT_FALSE (log.contains ("DB SQL failed"));
    EXPECT_EQ (RawDb (path, false).column ("SELECT tempo_source FROM midi_files ORDER BY id"),
               (std::vector<std::string> { "auto", "auto" })) << "rows from before hold the scanned tempo";

    RawDb raw (path, false);
    // Numbered by display name from 0. By id it would have been b=0, a=1, c=2.
    EXPECT_EQ (raw.column ("SELECT display_name || '=' || display_order FROM watched_folders ORDER BY display_name"),
               (std::vector<std::string> { "a=0", "b=1", "c=2" }));

    // The new full-text table was rebuilt from the existing rows and indexes
    // the instrument names.
    EXPECT_THAT (columnsOf (raw, "midi_files_fts"), ElementsAre ("file_name", "description", "instruments_data"));
    // No old trigger ever indexed this word, so the hit proves that the rows were read again from
    // midi_files.
    EXPECT_EQ (raw.column ("SELECT rowid FROM midi_files_fts WHERE midi_files_fts MATCH 'celesta*'"),
               std::vector<std::string> { "2" });

    EXPECT_THAT (columnsOf (raw, "collection_membership"), ElementsAre ("collection_ref", "file_id"));
    // The old membership of 'bass' isn't carried over: the table is recreated empty with its new
    // key.
    EXPECT_EQ (raw.scalar ("SELECT COUNT(*) FROM collection_membership"), "0");
    EXPECT_EQ (namesOf (raw, "table"), expectedTables);
    EXPECT_EQ (namesOf (raw, "trigger"), expectedTriggers);
    EXPECT_EQ (namesOf (raw, "index"), expectedIndexes); // the old path index is gone
}

TEST (CorvaneDatabaseSchema, AnEmptyFullTextIndexIsRebuiltAtTheNextOpen)
{
    const auto path = freshLibraryPath();
    {
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (path));
        ASSERT_TRUE (db.execSqlList ({
            "INSERT INTO midi_files (file_name, file_path, date_added) VALUES ('kick loop.mid', '/m/k.mid', 1)",
            "INSERT INTO midi_files (file_name, file_path, date_added) VALUES ('pad swell.mid', '/m/p.mid', 1)",
            // What a failed rebuild leaves: rows in midi_files, nothing indexed.
            "INSERT INTO midi_files_fts(midi_files_fts) VALUES('delete-all')",
        }));
    }
    {
        RawDb raw (path, false);
        // Confirms the damage before the repair. It has to be a MATCH query, because a plain
        // COUNT(*) on this table reads the rows of midi_files and would give 2 even with nothing
        // indexed.
        ASSERT_EQ (raw.scalar ("SELECT COUNT(*) FROM midi_files_fts WHERE midi_files_fts MATCH 'kick*'"), "0");
    }

    ScopedLogCapture log;
    {
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (path));
    }
    // Exactly once: the reason is logged and the rebuild isn't repeated within one open.
    EXPECT_EQ (log.count ("DB fts index empty while midi_files has rows -- rebuilding"), 1);
    {
        RawDb raw (path, false);
        // One word from each file, so both rows have to be back in the index.
        EXPECT_EQ (raw.scalar ("SELECT COUNT(*) FROM midi_files_fts WHERE midi_files_fts MATCH 'kick* OR swell*'"), "2");
    }

    // A healthy index is left alone.
    log.clear();
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (path));
    // The rebuild above has to last. If the check still took the index for empty, each open of a
    // large library would pay for a rebuild.
    EXPECT_FALSE (log.contains ("fts"));
}

// getCheckedSchema returns a file identity and a schema cookie. Handing them to a later
// openReadOnly lets it skip the check, as long as both still match the file.
TEST (CorvaneDatabaseSchema, AReadOnlyOpenChecksTheSchemaAgainOnlyForAnotherFileOrAChangedSchema)
{
    const auto path = freshLibraryPath();
    {
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (path));
    }
    CorvaneDatabase reader;
    ASSERT_TRUE (reader.openReadOnly (path)) << reader.getLastError();
    const auto checked = reader.getCheckedSchema();
    EXPECT_EQ (checked.identity.fileIndex, reader.getFileIdentity().fileIndex);

    // Dropping an index moves the cookie: the open looks again and finds it.
    {
        RawDb raw (path, false);
        // Done on another connection, as another process might do it. SQLite raises the cookie
        // with the drop.
        raw.exec ("DROP INDEX idx_midi_files_genre");
    }
    // The file is the same but its cookie has moved on, so the earlier result no longer counts and
    // the full check runs.
    EXPECT_FALSE (reader.openReadOnly (path, checked));
    EXPECT_EQ (reader.getLastError(), "missing index idx_midi_files_genre");

    // Told that this file was found complete at its present cookie, it does
    // not look; told so of another file, it does.
    RawDb raw (path, false);
    auto told = checked;
    told.schemaCookie = std::stoll (raw.column ("PRAGMA schema_version").at (0));
    // The index is still missing, yet the open succeeds: the matching identity and cookie are
    // taken at their word. A caller must therefore pass only values that came from a check that
    // succeeded.
    EXPECT_TRUE (reader.openReadOnly (path, told));
    // With another file index the cookie proves nothing, since two files can have the same one.
    // The check runs and finds the missing index again.
    told.identity.fileIndex += 1;
    EXPECT_FALSE (reader.openReadOnly (path, told));
}

TEST (CorvaneDatabaseSchema, MissingObjectsAreRecreatedByTheNextOpen)
{
    const auto path = freshLibraryPath();
    {
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (path));
    }
    {
        RawDb raw (path, false);
        // Removes objects of three kinds. The writing open has to find each of them missing by
        // itself, as nothing else in the file tells that it is incomplete.
        raw.exec ("DROP TABLE search_cache");
        raw.exec ("DROP INDEX idx_midi_files_genre");
        raw.exec ("DROP INDEX idx_midi_files_note_count");
        raw.exec ("DROP TRIGGER midi_files_au");
        raw.exec ("DROP TRIGGER update_app_config_timestamp");
    }

    // The read-only open only checks, and names what is missing.
    {
        CorvaneDatabase reader;
        EXPECT_FALSE (reader.openReadOnly (path));
        // Five objects are missing but one is named: the check stops at the first, and the table
        // comes before the indexes and triggers.
        EXPECT_EQ (reader.getLastError(), "missing table search_cache");
        // A refused open leaves no connection behind, so the reader can't be used by accident on
        // an incomplete file.
        EXPECT_FALSE (reader.isOpen());
    }

    CorvaneDatabase db;
    // The same file that the reader refused is repaired by an open that may write.
    ASSERT_TRUE (db.open (path)) << db.getLastError();
    RawDb raw (path, false);
    EXPECT_EQ (namesOf (raw, "table"), expectedTables);
    EXPECT_EQ (namesOf (raw, "index"), expectedIndexes);
    EXPECT_EQ (namesOf (raw, "trigger"), expectedTriggers);
}
