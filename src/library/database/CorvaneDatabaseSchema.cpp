// The schema and the named migration steps of the read-write open.
//
// The file has no version number. Each step inspects the schema (columns,
// objects, pragmas) and does only what is missing, so all of them run at
// every open: on a new file they build the current schema, on a file of any
// older layout they complete it, and on an up-to-date file they change
// nothing. On a file with a schema, DDL commits statement by statement, so a
// step that fails part-way leaves what it did, and the next open carries on
// from there. A file without one (a new library) is built in one transaction
// (runMigrationSteps): readers in other processes never see half a schema,
// and a failure leaves the file as empty as it was.
//
// Several processes may open a new library at the same moment (a DAW loading
// two Radudes, CorvaneMCP started beside one): between one step's look and its
// change another connection may make the same change. A change that fails
// because it is already there counts as made (execSchemaChange).

#include "library/database/CorvaneDatabase.h"

namespace
{

namespace sql
{
const char* const watchedFolders =
    "CREATE TABLE IF NOT EXISTS watched_folders ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "folder_path TEXT UNIQUE NOT NULL, "
    "display_name TEXT NOT NULL, "
    "enabled INTEGER DEFAULT 1, "
    "date_added INTEGER NOT NULL, "
    "last_scan INTEGER, "
    "file_count INTEGER DEFAULT 0, "
    "is_online INTEGER DEFAULT 1, "
    "display_order INTEGER DEFAULT 0, "
    "is_drum INTEGER DEFAULT 0, "
    "scan_pending INTEGER DEFAULT 0, "
    "created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP, "
    "updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP)";

const char* const midiFiles =
    "CREATE TABLE IF NOT EXISTS midi_files ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "file_name TEXT NOT NULL, "
    "file_path TEXT UNIQUE NOT NULL, "
    "watched_folder_id INTEGER, "
    "relative_path TEXT, "
    "key TEXT, "
    "duration REAL, "
    "tempo INTEGER, "
    "note_count INTEGER, "
    "track_count INTEGER, "
    "file_size INTEGER, "
    "last_modified INTEGER, "
    "rating INTEGER DEFAULT 0 CHECK(rating >= 0 AND rating <= 5), "
    "description TEXT, "
    "octave_offset INTEGER DEFAULT 0 CHECK(octave_offset >= -4 AND octave_offset <= 4), "
    "semitone_offset INTEGER DEFAULT 0 CHECK(semitone_offset >= -11 AND semitone_offset <= 11), "
    "date_added INTEGER NOT NULL, "
    "last_accessed INTEGER, "
    "last_played INTEGER, "
    "play_count INTEGER DEFAULT 0, "
    "instruments_data TEXT, "
    "midi_classification TEXT, "
    "genre TEXT, "
    "genre_source TEXT DEFAULT 'auto', "
    "time_signature TEXT, "
    "created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP, "
    "updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP, "
    "FOREIGN KEY (watched_folder_id) REFERENCES watched_folders(id) ON DELETE CASCADE)";

const char* const appConfig =
    "CREATE TABLE IF NOT EXISTS app_config ("
    "key TEXT PRIMARY KEY, "
    "value TEXT, "
    "updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP)";

const char* const fileIndexes[] = {
    "CREATE INDEX IF NOT EXISTS idx_midi_files_folder ON midi_files(watched_folder_id)",
    "CREATE INDEX IF NOT EXISTS idx_midi_files_folder_filename ON midi_files(watched_folder_id, file_name)",
    "CREATE INDEX IF NOT EXISTS idx_midi_files_file_name ON midi_files(file_name COLLATE NOCASE, id)",
    "CREATE INDEX IF NOT EXISTS idx_midi_files_key ON midi_files(key)",
    "CREATE INDEX IF NOT EXISTS idx_midi_files_tempo ON midi_files(tempo)",
    "CREATE INDEX IF NOT EXISTS idx_midi_files_rating ON midi_files(rating)",
    "CREATE INDEX IF NOT EXISTS idx_midi_files_last_played ON midi_files(last_played)",
    "CREATE INDEX IF NOT EXISTS idx_midi_files_play_count ON midi_files(play_count)",
};

// The timestamp triggers rely on recursive triggers being off (set explicitly
// by the connection), so that their own UPDATE does not fire them again.
const char* const timestampTriggers[] = {
    "CREATE TRIGGER IF NOT EXISTS update_midi_files_timestamp AFTER UPDATE ON midi_files "
    "BEGIN UPDATE midi_files SET updated_at = CURRENT_TIMESTAMP WHERE id = NEW.id; END",
    "CREATE TRIGGER IF NOT EXISTS update_watched_folders_timestamp AFTER UPDATE ON watched_folders "
    "BEGIN UPDATE watched_folders SET updated_at = CURRENT_TIMESTAMP WHERE id = NEW.id; END",
    "CREATE TRIGGER IF NOT EXISTS update_app_config_timestamp AFTER UPDATE ON app_config "
    "BEGIN UPDATE app_config SET updated_at = CURRENT_TIMESTAMP WHERE key = NEW.key; END",
};

const char* const ftsTable =
    "CREATE VIRTUAL TABLE IF NOT EXISTS midi_files_fts USING fts5("
    "file_name, description, instruments_data, content=midi_files, content_rowid=id)";

// The full-text triggers keep midi_files_fts equal to midi_files on every
// insert, delete and update. Their text is always the current one: an open
// replaces a trigger whose stored text differs.
struct NamedTrigger { const char* name; const char* createSql; };
const NamedTrigger ftsTriggers[] = {
    { "midi_files_ai",
      "CREATE TRIGGER midi_files_ai AFTER INSERT ON midi_files BEGIN "
      "INSERT INTO midi_files_fts(rowid, file_name, description, instruments_data) "
      "VALUES (new.id, new.file_name, new.description, new.instruments_data); END" },
    { "midi_files_ad",
      "CREATE TRIGGER midi_files_ad AFTER DELETE ON midi_files BEGIN "
      "INSERT INTO midi_files_fts(midi_files_fts, rowid, file_name, description, instruments_data) "
      "VALUES('delete', old.id, old.file_name, old.description, old.instruments_data); END" },
    { "midi_files_au",
      "CREATE TRIGGER midi_files_au AFTER UPDATE ON midi_files BEGIN "
      "INSERT INTO midi_files_fts(midi_files_fts, rowid, file_name, description, instruments_data) "
      "VALUES('delete', old.id, old.file_name, old.description, old.instruments_data); "
      "INSERT INTO midi_files_fts(rowid, file_name, description, instruments_data) "
      "VALUES (new.id, new.file_name, new.description, new.instruments_data); END" },
};

const char* const collectionKeys =
    "CREATE TABLE IF NOT EXISTS collection_keys ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "collection_key TEXT UNIQUE NOT NULL)";

const char* const collectionMembership =
    "CREATE TABLE IF NOT EXISTS collection_membership ("
    "collection_ref INTEGER NOT NULL, "
    "file_id INTEGER NOT NULL, "
    "PRIMARY KEY (collection_ref, file_id), "
    "FOREIGN KEY (collection_ref) REFERENCES collection_keys(id) ON DELETE CASCADE, "
    "FOREIGN KEY (file_id) REFERENCES midi_files(id) ON DELETE CASCADE) WITHOUT ROWID";

const char* const collectionMembershipIndex =
    "CREATE INDEX IF NOT EXISTS idx_collection_membership_file ON collection_membership(file_id)";

const char* const collectionStats =
    "CREATE TABLE IF NOT EXISTS collection_stats ("
    "collection_id TEXT PRIMARY KEY, "
    "file_count INTEGER DEFAULT 0, "
    "total_duration REAL DEFAULT 0, "
    "avg_tempo REAL DEFAULT 0, "
    "last_updated TIMESTAMP DEFAULT CURRENT_TIMESTAMP)";

const char* const searchCache =
    "CREATE TABLE IF NOT EXISTS search_cache ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "query_hash TEXT UNIQUE NOT NULL, "
    "result_count INTEGER NOT NULL, "
    "result_ids BLOB, "
    "created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP, "
    "expires_at TIMESTAMP)";

const char* const searchCacheIndex =
    "CREATE INDEX IF NOT EXISTS idx_search_cache_expires ON search_cache(expires_at)";

const char* const midiFingerprints =
    "CREATE TABLE IF NOT EXISTS midi_fingerprints ("
    "file_id INTEGER PRIMARY KEY, "
    "version INTEGER DEFAULT 1, "
    "melody_intervals BLOB, "
    "rhythm_onsets BLOB, "
    "chord_degrees BLOB, "
    "chord_count INTEGER DEFAULT 0, "
    "articulation_score INTEGER DEFAULT 128, "
    "FOREIGN KEY (file_id) REFERENCES midi_files(id) ON DELETE CASCADE)";

const char* const galaxyVectors =
    "CREATE TABLE IF NOT EXISTS galaxy_vectors ("
    "file_id INTEGER PRIMARY KEY, "
    "version INTEGER DEFAULT 1, "
    "vector BLOB NOT NULL, "
    "snippet_offset REAL DEFAULT 0, "
    "quality INTEGER DEFAULT 0, "
    "FOREIGN KEY (file_id) REFERENCES midi_files(id) ON DELETE CASCADE)";

const char* const galaxyVectorsIndex =
    "CREATE INDEX IF NOT EXISTS idx_galaxy_vectors_version ON galaxy_vectors(version)";

const char* const galaxyLayout =
    "CREATE TABLE IF NOT EXISTS galaxy_layout ("
    "file_id INTEGER NOT NULL, "
    "layout_version INTEGER NOT NULL, "
    "x REAL NOT NULL, "
    "y REAL NOT NULL, "
    "earth_x REAL, "
    "earth_y REAL, "
    "PRIMARY KEY (file_id, layout_version), "
    "FOREIGN KEY (file_id) REFERENCES midi_files(id) ON DELETE CASCADE)";

const char* const galaxyLayoutMeta =
    "CREATE TABLE IF NOT EXISTS galaxy_layout_meta ("
    "layout_version INTEGER PRIMARY KEY, "
    "created_at TEXT NOT NULL DEFAULT (datetime('now')), "
    "updated_at TEXT NOT NULL DEFAULT (datetime('now')), "
    "vector_count INTEGER NOT NULL, "
    "method TEXT NOT NULL, "
    "interpolated_count INTEGER DEFAULT 0, "
    "duration_ms INTEGER, "
    "trigger_reason TEXT, "
    "earth_grid_size INTEGER DEFAULT 0)";

const char* const drumSubfolderPaths =
    "CREATE TABLE IF NOT EXISTS drum_subfolder_paths ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "watched_folder_id INTEGER NOT NULL, "
    "subfolder_path TEXT NOT NULL, "
    "UNIQUE(watched_folder_id, subfolder_path), "
    "FOREIGN KEY (watched_folder_id) REFERENCES watched_folders(id) ON DELETE CASCADE)";

// Files a scan refused when it read them, by the stamps of what it read, so
// that the next scan reports them again without reading them (a bad file can
// take its whole read deadline).
const char* const refusedFiles =
    "CREATE TABLE IF NOT EXISTS refused_files ("
    "file_path TEXT PRIMARY KEY, "
    "watched_folder_id INTEGER NOT NULL, "
    "file_size INTEGER NOT NULL, "
    "last_modified INTEGER NOT NULL, "
    "reason TEXT NOT NULL, "
    "FOREIGN KEY (watched_folder_id) REFERENCES watched_folders(id) ON DELETE CASCADE)";

const char* const refusedFilesIndex =
    "CREATE INDEX IF NOT EXISTS idx_refused_files_folder ON refused_files(watched_folder_id)";
} // namespace sql

// What the other queries name, and so what every open (read-only included)
// must find.
const char* const requiredTables[] = {
    "watched_folders", "midi_files", "app_config", "collection_keys", "collection_membership",
    "collection_stats", "search_cache", "midi_fingerprints", "galaxy_vectors", "galaxy_layout",
    "galaxy_layout_meta", "drum_subfolder_paths", "midi_files_fts",
};

const char* const requiredTriggers[] = {
    "update_midi_files_timestamp", "update_watched_folders_timestamp", "update_app_config_timestamp",
    "midi_files_ai", "midi_files_ad", "midi_files_au",
};

const char* const requiredIndexes[] = {
    "idx_midi_files_folder", "idx_midi_files_folder_filename", "idx_midi_files_file_name",
    "idx_midi_files_key", "idx_midi_files_tempo", "idx_midi_files_rating", "idx_midi_files_last_played",
    "idx_midi_files_play_count", "idx_midi_files_genre", "idx_midi_files_classification",
    "idx_midi_files_time_signature", "idx_collection_membership_file", "idx_search_cache_expires",
    "idx_galaxy_vectors_version",
};

const char* const requiredColumns[][2] = {
    { "watched_folders", "display_order" }, { "watched_folders", "is_drum" }, { "watched_folders", "scan_pending" },
    { "midi_files", "midi_classification" }, { "midi_files", "genre" }, { "midi_files", "genre_source" },
    { "midi_files", "key_source" }, { "midi_files", "key_unsure" }, { "midi_files", "classification_source" },
    { "midi_files", "tempo_source" },
    { "midi_files", "time_signature" }, { "midi_files", "semitone_offset" },
    { "collection_membership", "collection_ref" }, { "collection_membership", "file_id" },
    { "collection_keys", "collection_key" },
    { "midi_fingerprints", "chord_degrees" }, { "midi_fingerprints", "chord_count" },
    { "midi_fingerprints", "articulation_score" },
    { "galaxy_layout", "earth_x" }, { "galaxy_layout", "earth_y" }, { "galaxy_layout_meta", "earth_grid_size" },
};
} // namespace

//==============================================================================
std::vector<CorvaneDatabase::MigrationStep> CorvaneDatabase::buildMigrationSteps()
{
    // The lists are copied into the step: an initializer list does not outlive
    // its expression.
    auto columns = [this] (std::vector<ColumnAddition> added, std::vector<const char*> indexes = {}) {
        return [this, added, indexes] { return addMissingColumns (added, indexes); };
    };
    auto single = [this] (std::vector<const char*> list) {
        return [this, list] { return addMissingColumns ({}, list); };
    };

    return {
        { "configure connection", [this] { return stepConfigureConnection(); } },
        { "fts shape", [this] { return stepFtsShape(); } },
        { "create schema", [this] { return stepCreateSchema(); } },
        { "fts rebuild", [this] { return stepFtsRebuild(); } },
        { "collection membership", [this] { return stepCollectionMembership(); } },
        { "genre columns", columns ({
              { "midi_files", "genre", "ALTER TABLE midi_files ADD COLUMN genre TEXT", "DB added genre column to midi_files" },
              { "midi_files", "genre_source", "ALTER TABLE midi_files ADD COLUMN genre_source TEXT DEFAULT 'auto'", "DB added genre_source column to midi_files" } },
              { "CREATE INDEX IF NOT EXISTS idx_midi_files_genre ON midi_files(genre)" }) },
        { "key_source column", columns ({
              { "midi_files", "key_source", "ALTER TABLE midi_files ADD COLUMN key_source TEXT DEFAULT 'auto'", "DB added key_source column to midi_files" } }) },
        { "key_unsure column", columns ({
              { "midi_files", "key_unsure", "ALTER TABLE midi_files ADD COLUMN key_unsure INTEGER DEFAULT 0", "DB added key_unsure column to midi_files" } }) },
        { "classification_source col", columns ({
              { "midi_files", "classification_source", "ALTER TABLE midi_files ADD COLUMN classification_source TEXT DEFAULT 'auto'", "DB added classification_source column to midi_files" } }) },
        { "time_signature column", columns ({
              { "midi_files", "time_signature", "ALTER TABLE midi_files ADD COLUMN time_signature TEXT", "DB added time_signature column to midi_files" } },
              { "CREATE INDEX IF NOT EXISTS idx_midi_files_time_signature ON midi_files(time_signature)" }) },
        { "semitone_offset column", columns ({
              { "midi_files", "semitone_offset", "ALTER TABLE midi_files ADD COLUMN semitone_offset INTEGER DEFAULT 0 CHECK(semitone_offset >= -11 AND semitone_offset <= 11)", "DB added semitone_offset column to midi_files" } }) },
        { "midi_classification column", columns ({
              { "midi_files", "midi_classification", "ALTER TABLE midi_files ADD COLUMN midi_classification TEXT", "DB added midi_classification column to midi_files" } },
              { "CREATE INDEX IF NOT EXISTS idx_midi_files_classification ON midi_files(midi_classification)",
                "CREATE INDEX IF NOT EXISTS idx_midi_files_drums_key ON midi_files(key) WHERE midi_classification = 'drums'" }) },
        { "rhythm_codec column", columns ({
              { "midi_fingerprints", "rhythm_codec", "ALTER TABLE midi_fingerprints ADD COLUMN rhythm_codec INTEGER DEFAULT 0", "DB added rhythm_codec column to midi_fingerprints" } }) },
        { "note_count index", single ({ "CREATE INDEX IF NOT EXISTS idx_midi_files_note_count ON midi_files(note_count)" }) },
        { "collection browse indexes", single ({
              "CREATE INDEX IF NOT EXISTS idx_midi_files_fav_name ON midi_files(file_name COLLATE NOCASE, id) WHERE rating > 0",
              "CREATE INDEX IF NOT EXISTS idx_midi_files_recent_name ON midi_files(file_name COLLATE NOCASE, id) WHERE last_played > 0" }) },
        { "display_order column", [this] { return stepDisplayOrderColumn(); } },
        { "is_drum column", columns ({
              { "watched_folders", "is_drum", "ALTER TABLE watched_folders ADD COLUMN is_drum INTEGER DEFAULT 0", "DB added is_drum column to watched_folders" } }) },
        { "scan_pending column", columns ({
              { "watched_folders", "scan_pending", "ALTER TABLE watched_folders ADD COLUMN scan_pending INTEGER DEFAULT 0", "DB added scan_pending column to watched_folders" } }) },
        { "chord fingerprint columns", columns ({
              { "midi_fingerprints", "chord_degrees", "ALTER TABLE midi_fingerprints ADD COLUMN chord_degrees BLOB", "DB added chord_degrees column to midi_fingerprints" },
              { "midi_fingerprints", "chord_count", "ALTER TABLE midi_fingerprints ADD COLUMN chord_count INTEGER DEFAULT 0", "DB added chord_count column to midi_fingerprints" },
              { "midi_fingerprints", "articulation_score", "ALTER TABLE midi_fingerprints ADD COLUMN articulation_score INTEGER DEFAULT 128", "DB added articulation_score column to midi_fingerprints" } }) },
        { "earth coords columns", columns ({
              { "galaxy_layout", "earth_x", "ALTER TABLE galaxy_layout ADD COLUMN earth_x REAL", "DB added earth_x column to galaxy_layout" },
              { "galaxy_layout", "earth_y", "ALTER TABLE galaxy_layout ADD COLUMN earth_y REAL", "DB added earth_y column to galaxy_layout" },
              { "galaxy_layout_meta", "earth_grid_size", "ALTER TABLE galaxy_layout_meta ADD COLUMN earth_grid_size INTEGER DEFAULT 0", "DB added earth_grid_size column to galaxy_layout_meta" } }) },
        { "refused_files table", [this] { return stepRefusedFilesTable(); } },
        // A tempo the user set outlasts rescans, as a key set by hand does.
        { "tempo_source column", columns ({
              { "midi_files", "tempo_source", "ALTER TABLE midi_files ADD COLUMN tempo_source TEXT DEFAULT 'auto'", "DB added tempo_source column to midi_files" } }) },
        { "schema sanity check", [this] { return stepSchemaSanityCheck(); } },
        { "runtime pragmas", [this] { return stepRuntimePragmas(); } },
    };
}

//==============================================================================
bool CorvaneDatabase::runMigrationSteps()
{
    auto steps = buildMigrationSteps();
    auto failed = [this] (const char* name)
    {
        if (lastError.isEmpty())
            lastError = juce::String (name) + " failed: " + getLastErrorMessage();
        juce::Logger::writeToLog ("DB open failed: " + lastError);
        return false;
    };

    // The first step sets up the connection (WAL, busy time-out, foreign
    // keys), which a transaction would not allow.
    if (! steps.front().run())
        return failed (steps.front().name);

    // A new library gets its whole schema in one transaction: another process
    // opening it meanwhile sees all of it or none (and a reader waits for
    // it), never half of it. Another process building it at the same moment
    // holds the write lock until it is done; the steps then find everything
    // there and change nothing. An existing library's steps commit one by
    // one as before.
    const bool building = hasNoSchema();
    if (building && ! execSqlLogged ("BEGIN IMMEDIATE"))
        return failed ("create schema");

    for (size_t i = 1; i < steps.size(); ++i)
    {
        if (steps[i].run())
            continue;
        if (building)
            rollback();
        return failed (steps[i].name);
    }

    if (building && ! commit())
    {
        rollback();
        return failed ("create schema");
    }
    return true;
}

bool CorvaneDatabase::stepConfigureConnection()
{
    if (connection == nullptr)
        return false;

    // recursive_triggers is SQLite's default, set here anyway because the
    // timestamp triggers update the table they fire on.
    if (! switchJournalToWal()
        || ! execSqlList ({ "PRAGMA synchronous=NORMAL", "PRAGMA cache_size=-64000",
                            "PRAGMA temp_store=MEMORY", "PRAGMA mmap_size=268435456", "PRAGMA busy_timeout=30000",
                            "PRAGMA foreign_keys=ON", "PRAGMA recursive_triggers=OFF" }))
        return false;

    if (! registerSqlFunctions())
        return false;

    sqlite3_busy_timeout (connection, readWriteBusyTimeoutMs);
    return true;
}

bool CorvaneDatabase::switchJournalToWal()
{
    // Switching a file that is not yet in WAL (a new library) takes the write
    // lock while the statement already holds a read lock. SQLite calls no busy
    // handler for that upgrade (two connections waiting so would wait for each
    // other for ever) and answers "database is locked" at once; the statement
    // ends, its read lock goes, and the switch is tried again here for as long
    // as the busy time-out would have waited.
    static constexpr const char* walSql = "PRAGMA journal_mode=WAL";
    static constexpr int pauseMs = 5;
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) readWriteBusyTimeoutMs;
    for (;;)
    {
        const int rc = sqlite3_exec (connection, walSql, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return true;
        if ((rc & 0xff) != SQLITE_BUSY || juce::Time::getMillisecondCounter() >= deadline)
            return execSqlLogged (walSql);   // the last try logs its failure
        juce::Thread::sleep (pauseMs);
    }
}

CorvaneDatabase::SchemaChange CorvaneDatabase::execSchemaChange (const char* sqlText, const std::function<bool()>& isMade)
{
    if (sqlite3_exec (connection, sqlText, nullptr, nullptr, nullptr) == SQLITE_OK)
        return SchemaChange::made;
    if (isMade())
        return SchemaChange::madeElsewhere;
    // Not made elsewhere: try once more, which logs the failure and leaves its
    // message as the connection's error.
    return execSqlLogged (sqlText) ? SchemaChange::made : SchemaChange::failed;
}

bool CorvaneDatabase::stepFtsShape()
{
    if (connection == nullptr)
        return false;

    {
        ScopedStatement s (connection, "SELECT 1 FROM sqlite_master WHERE type = ? AND name = ? LIMIT 1");
        if (! s)
            return true;
        s.bind (1, juce::String ("table")).bind (2, juce::String ("midi_files_fts"));
        if (s.step() != SQLITE_ROW)
            return true;
    }
    if (columnExists ("midi_files_fts", "instruments_data"))
        return true;

    juce::Logger::writeToLog ("DB migrating legacy midi_files_fts shape (missing instruments_data)");
    if (! execSqlList ({ "DROP TRIGGER IF EXISTS midi_files_ai", "DROP TRIGGER IF EXISTS midi_files_ad",
                         "DROP TRIGGER IF EXISTS midi_files_au", "DROP TABLE midi_files_fts" }))
        return false;
    ftsShapeMigrated = true;
    return true;
}

bool CorvaneDatabase::triggerIs (const char* name, const char* createSql)
{
    ScopedStatement s (connection, "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?");
    if (! s)
        return false;
    s.bind (1, juce::String (name));
    return s.step() == SQLITE_ROW && s.columnText (0) == juce::String::fromUTF8 (createSql);
}

bool CorvaneDatabase::replaceTriggerIfChanged (const char* name, const char* createSql)
{
    if (triggerIs (name, createSql))
        return true;
    const auto drop = "DROP TRIGGER IF EXISTS " + juce::String (name);
    return execSqlLogged (drop)
        && execSchemaChange (createSql, [&] { return triggerIs (name, createSql); }) != SchemaChange::failed;
}

bool CorvaneDatabase::stepCreateSchema()
{
    if (connection == nullptr)
        return false;

    if (! execSqlList ({ sql::watchedFolders, sql::midiFiles, sql::appConfig }))
        return false;
    for (auto* index : sql::fileIndexes)
        if (! execSqlLogged (index))
            return false;
    for (auto* trigger : sql::timestampTriggers)
        if (! execSqlLogged (trigger))
            return false;
    if (! execSqlLogged (sql::ftsTable))
        return false;
    for (auto& trigger : sql::ftsTriggers)
        if (! replaceTriggerIfChanged (trigger.name, trigger.createSql))
            return false;

    return execSqlList ({ sql::collectionKeys, sql::collectionMembership, sql::collectionMembershipIndex,
                          sql::collectionStats, sql::searchCache, sql::searchCacheIndex,
                          sql::midiFingerprints, sql::galaxyVectors, sql::galaxyVectorsIndex,
                          sql::galaxyLayout, sql::galaxyLayoutMeta, sql::drumSubfolderPaths });
}

bool CorvaneDatabase::ftsIndexEmptyWhileFilesExist()
{
    // The full-text table reads its text from midi_files, so counting its rows
    // would count midi_files; the docsize shadow table holds one row per
    // indexed document.
    juce::int64 haveFiles = 0, haveIndexed = 0;
    return runScalarInt ("SELECT EXISTS (SELECT 1 FROM midi_files)", haveFiles) && haveFiles != 0
        && runScalarInt ("SELECT EXISTS (SELECT 1 FROM midi_files_fts_docsize)", haveIndexed) && haveIndexed == 0;
}

bool CorvaneDatabase::stepFtsRebuild()
{
    if (connection == nullptr)
        return true;

    static const char* const rebuild = "INSERT INTO midi_files_fts(midi_files_fts) VALUES('rebuild')";

    if (ftsShapeMigrated)
    {
        if (! execSqlLogged (rebuild))
            juce::Logger::writeToLog ("DB fts rebuild after shape migration failed (non-fatal) -- search may need a manual rescan");
        return true;
    }

    // An index left empty by a failed rebuild (or emptied by any other
    // accident) matches nothing without an error, so searches would quietly
    // find nothing until the next optimise; rebuild it now instead.
    if (ftsIndexEmptyWhileFilesExist())
    {
        juce::Logger::writeToLog ("DB fts index empty while midi_files has rows -- rebuilding");
        if (! execSqlLogged (rebuild))
            juce::Logger::writeToLog ("DB fts rebuild of empty index failed (non-fatal) -- search may need a manual rescan");
    }
    return true;
}

bool CorvaneDatabase::stepCollectionMembership()
{
    ScopedStatement s (connection, "PRAGMA table_info(collection_membership)");
    if (! s)
    {
        juce::Logger::writeToLog ("collection_membership schema check failed: " + getLastErrorMessage());
        return false;
    }
    while (s.step() == SQLITE_ROW)
        if (s.columnText (1) == "collection_ref")
            return true;

    // Stored memberships are rebuilt on demand, so an older table is replaced
    // rather than converted.
    if (! execSqlList ({ "DROP TABLE IF EXISTS collection_membership", sql::collectionMembership,
                         sql::collectionMembershipIndex }))
        return false;
    juce::Logger::writeToLog ("collection_membership migrated to int-normalized shape");
    return true;
}

bool CorvaneDatabase::addMissingColumns (const std::vector<ColumnAddition>& columns,
                                         const std::vector<const char*>& indexSql)
{
    if (connection == nullptr)
        return false;
    for (auto& c : columns)
    {
        if (columnExists (c.table, c.column))
            continue;
        const auto change = execSchemaChange (c.alterSql, [&] { return columnExists (c.table, c.column); });
        if (change == SchemaChange::failed)
            return false;
        if (change == SchemaChange::made)
            juce::Logger::writeToLog (c.logLine);
    }
    for (auto* index : indexSql)
        if (! execSqlLogged (index))
            return false;
    return true;
}

bool CorvaneDatabase::stepDisplayOrderColumn()
{
    if (connection == nullptr)
        return false;
    if (columnExists ("watched_folders", "display_order"))
        return true;

    // The ALTER commits by itself: a numbering that fails below is not tried
    // again, and the folders keep order 0 (their queries then order by name).
    // A connection that added the column at the same moment numbers them.
    const auto change = execSchemaChange ("ALTER TABLE watched_folders ADD COLUMN display_order INTEGER DEFAULT 0",
                                          [this] { return columnExists ("watched_folders", "display_order"); });
    if (change != SchemaChange::made)
        return change == SchemaChange::madeElsewhere;
    if (! execSqlLogged ("BEGIN IMMEDIATE"))
        return false;

    std::vector<juce::int64> ids;
    {
        ScopedStatement read (connection, "SELECT id FROM watched_folders ORDER BY display_name");
        if (! read)
        {
            rollback();
            return false;
        }
        while (read.step() == SQLITE_ROW)
            ids.push_back (read.columnInt64 (0));
    }

    {
        ScopedStatement update (connection, "UPDATE watched_folders SET display_order = ? WHERE id = ?");
        if (! update)
        {
            rollback();
            return false;
        }
        for (size_t i = 0; i < ids.size(); ++i)
        {
            update.bind (1, (int) i).bind (2, ids[i]);
            if (update.step() != SQLITE_DONE)
            {
                update.reset();
                rollback();
                return false;
            }
            update.reset();
        }
    }

    if (! commit())
    {
        rollback();
        return false;
    }
    juce::Logger::writeToLog ("DB added display_order column to watched_folders (backfilled " + juce::String ((int) ids.size()) + " rows)");
    return true;
}

bool CorvaneDatabase::stepRefusedFilesTable()
{
    if (connection == nullptr)
        return false;
    if (! tableExists ("refused_files")
        && execSchemaChange (sql::refusedFiles, [this] { return tableExists ("refused_files"); }) == SchemaChange::failed)
        return false;
    return execSqlLogged (sql::refusedFilesIndex);
}

bool CorvaneDatabase::stepSchemaSanityCheck()
{
    if (connection == nullptr)
        return false;

    auto fail = [this] (const juce::String& reason) {
        lastError = reason;
        juce::Logger::writeToLog ("DB schema check failed: " + lastError);
        return false;
    };

    for (auto* table : requiredTables)
        if (! schemaObjectExists ("table", table))
            return fail ("missing table " + juce::String (table));
    for (auto* trigger : requiredTriggers)
        if (! schemaObjectExists ("trigger", trigger))
            return fail ("missing trigger " + juce::String (trigger));
    for (auto* index : requiredIndexes)
        if (! schemaObjectExists ("index", index))
            return fail ("missing index " + juce::String (index));
    for (auto& column : requiredColumns)
        if (! columnExists (column[0], column[1]))
            return fail ("missing column " + juce::String (column[0]) + "." + column[1]);
    return true;
}

bool CorvaneDatabase::stepRuntimePragmas()
{
    if (connection == nullptr)
        return false;

    auto fail = [this] (const char* reason) {
        lastError = reason;
        juce::Logger::writeToLog ("DB pragma check failed: " + lastError);
        return false;
    };

    {
        ScopedStatement s (connection, "PRAGMA journal_mode");
        if (! s || s.step() != SQLITE_ROW || s.columnText (0).toLowerCase() != "wal")
            return fail ("journal_mode is not WAL");
    }
    {
        ScopedStatement s (connection, "PRAGMA foreign_keys");
        if (! s || s.step() != SQLITE_ROW || s.columnInt (0) != 1)
            return fail ("foreign_keys is not ON");
    }
    {
        ScopedStatement s (connection, "PRAGMA busy_timeout");
        if (! s || s.step() != SQLITE_ROW || s.columnInt (0) < readWriteBusyTimeoutMs)
            return fail ("busy_timeout is too low");
    }
    return true;
}
