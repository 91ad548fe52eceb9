#pragma once

// CorvaneDatabase: one connection to the library file "Corvane_Library.db".
//
// Design
// - One object owns one SQLite connection and is used by one thread for its
//   whole life: the message thread, the scanner, each edit thread, each query
//   worker and each tool job opens its own object on the same path. There is
//   no pool, no statement cache and no thread of its own. Connections are
//   opened "no-mutex"; concurrency between connections (threads and processes)
//   rests on WAL, the busy timeout (30000 ms read-write, 5000 ms read-only),
//   BEGIN IMMEDIATE write transactions and their retries. An open sets the
//   busy timeout before its first statement: other processes may be opening
//   the same new library at the same moment. A new library's schema is built
//   in one transaction, so another process sees all of it or none; a
//   read-only open that finds none waits for it, as for a lock, and
//   answers "library is being created" when it does not come.
// - States: closed (new, after a failed open) and open. open() reaches "open"
//   only after every migration step passed; every failure of either open
//   leaves the object closed with lastError set and the path kept. Opening an
//   open object closes the old connection first; the destructor closes.
// - The file carries no schema version: each migration step inspects the
//   schema and adds only what is missing, so every open runs all of them and
//   an up-to-date file is left untouched.
// - Failures are values and log lines, never exceptions. Only the opens and
//   the migration steps set lastError; queries log a prefix naming the query
//   followed by getLastErrorMessage() and return false, 0, -1 or an empty
//   result. Without a connection every query returns its empty result at once
//   and logs nothing.
// - Three SQL functions are registered on every connection:
//     corvane_key_root_match (key, root, mode)   the key text rules
//     corvane_collection_match (path, name, instruments, classification)
//                                                 activeCollection's rule
//     corvane_column_filter_key (key)             activeColumnFilters' key filter
//   A query that uses the last two sets the context around its statements with
//   ScopedQueryContext, which restores the previous context on every return.
// - Long queries are cancelled through a caller-owned atomic flag, polled
//   every 10000 virtual-machine steps by SQLite's progress handler and between
//   the pauses of a wait for another connection's lock; the flag is the only
//   value another thread touches.
//
// The implementation is split by topic over CorvaneDatabase*.cpp files:
// the connection and statement utilities (CorvaneDatabase.cpp), the schema and
// migration steps (CorvaneDatabaseSchema.cpp), the SQL functions
// (CorvaneDatabaseFunctions.cpp), the browse list (CorvaneDatabaseBrowse.cpp),
// file rows and similar files (CorvaneDatabaseFiles.cpp), the scanner's reads
// and writes (CorvaneDatabaseScanner.cpp), the watched folders
// (CorvaneDatabaseFolders.cpp), the similarity data
// (CorvaneDatabaseSimilarity.cpp), the Galaxy layout
// (CorvaneDatabaseGalaxy.cpp), smart-collection membership and counts
// (CorvaneDatabaseCollections.cpp), user edits (CorvaneDatabaseEdits.cpp),
// statistics (CorvaneDatabaseStats.cpp), folder relocation and renames
// (CorvaneDatabaseRelocation.cpp), backfills (CorvaneDatabaseBackfills.cpp),
// optimise and integrity (CorvaneDatabaseMaintenance.cpp), safe import
// (CorvaneDatabaseImport.cpp) and picks for the stack grid
// (CorvaneDatabasePicks.cpp). Queries of later topics add their own files
// and declare their members in the sections below.

#include "analysis/similarity/MidiFingerprint.h"
#include "library/database/BrowseQueryPlan.h"
#include "library/database/DatabaseMaintenance.h"
#include "library/database/FolderRelocation.h"
#include "library/database/GalaxyVectorRecord.h"
#include "library/database/LibraryStats.h"
#include "library/database/rules/BrowseColumnFilters.h"
#include "library/database/ScannedFileRecord.h"
#include "library/database/SqliteStatement.h"

#include <juce_core/juce_core.h>
#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

struct FlexibleCollection;
struct GenreMatchTables;

class CorvaneDatabase
{
public:
    /** Identity of the library file, to notice a file replaced while open
        (device and inode on this system). valid only when both could be read
        and the inode is non-zero. */
    struct FileIdentity
    {
        bool valid = false;
        juce::uint64 volumeSerial = 0;
        juce::uint64 fileIndex = 0;
    };

    /** A library file and its schema cookie (SQLite's schema_version, which
        every change of the schema moves) at which a read-only open found the
        schema complete. A later read-only open of the same file at the same
        cookie would find the same, so it need not look again. */
    struct CheckedSchema
    {
        FileIdentity identity;
        juce::int64 schemaCookie = -1;
    };

    /** One named step of the open; run() returns false on failure. */
    struct MigrationStep
    {
        const char* name;
        std::function<bool()> run;
    };

    /** One row of the file list. */
    struct BrowseRow
    {
        juce::int64 id = 0;
        juce::String fileName;
        juce::String filePath;
        juce::String key;
        double duration = 0.0;          // bars
        int tempo = 0;                  // BPM
        int trackCount = 0;
        int rating = 0;                 // 0..5
        int octaveOffset = 0;
        int semitoneOffset = 0;
        juce::int64 lastModified = 0;
        juce::String description;
        juce::int64 lastPlayed = 0;
        juce::String createdAt;
        juce::String classification;
        juce::String genre;
        juce::String timeSignature;
        bool isDrum = false;
        int noteCount = 0;
    };

    /** One file's full record. */
    struct FileRecord
    {
        bool found = false;
        juce::int64 id = 0;
        juce::String filePath;
        juce::String fileName;
        juce::String key;
        double duration = 0.0;          // bars
        int tempo = 0;
        int noteCount = 0;
        int trackCount = 0;
        juce::String genre;
        juce::String classification;
        juce::String timeSignature;
        juce::String description;
        juce::int64 fileSize = 0;
        juce::int64 lastModified = 0;
        bool folderOnline = true;
        bool isDrum = false;
        bool keyUnsure = false;

        /** The library id when it is positive; otherwise a lasting stand-in
            from the path (textHash64 with bits 0, 62 and 63 cleared, then
            bit 0 set, negated): negative and odd, so it never meets a real
            id, and the same for the same path in every run. */
        juce::int64 stableId() const noexcept;
    };

    /** A file below a folder, for the folder tools. */
    struct FolderFileItem
    {
        juce::int64 id = 0;
        juce::String filePath;
        juce::String fileName;
        juce::String classification;
        juce::String genre;
        int tempo = 0;
    };

    /** A file as the similar-file and duplicate lists show it. */
    struct SimilarFileRecord
    {
        juce::int64 id = 0;
        juce::String fileName;
        juce::String filePath;
        juce::String key;
        double duration = 0.0;
        int tempo = 0;
        int noteCount = 0;
        int trackCount = 0;
        juce::int64 fileSize = 0;
        juce::String classification;
        juce::int64 lastModified = 0;
        float similarity = 0.0f;
        float melodySimilarity = -1.0f;  // -1: not computed
        float rhythmSimilarity = -1.0f;
        float chordSimilarity = -1.0f;   // -1: not computed or not comparable

        /** The eleven columns of similarFileColumns, from column 0. */
        static SimilarFileRecord read (sqlite3_stmt* statement);

        /** At a score of 0.98 or more: the same file name, or the same size,
            note count and (within 0.01) duration. */
        bool isNearDuplicate (const SimilarFileRecord& other, float score) const;
    };

    /** What change detection needs of one stored file. */
    struct StoredFileStamp
    {
        juce::int64 id = 0;
        juce::String filePath;
        juce::int64 lastModified = 0;
        juce::int64 fileSize = 0;
    };

    /** A file the scanner refused when it read it (not a MIDI file after
        all, cut short, a parse that failed or ran out of time), with the
        stamps of the content it read and the reason it gave. While the file
        keeps both stamps, scans report it again without reading it. */
    struct RefusedFileStamp
    {
        juce::String filePath;
        juce::int64 lastModified = 0;
        juce::int64 fileSize = 0;
        juce::String reason;
    };

    struct WatchedFolder
    {
        juce::int64 id = 0;
        juce::String folderPath;
        juce::String displayName;
        bool enabled = true;
        bool isDrum = false;
        bool isOnline = true;
        int fileCount = 0;              // counted live from midi_files; -1 when not asked for
    };

    struct RelocationProbeResult
    {
        int sampled = 0;
        int found = 0;
        int total = 0;
    };

    static constexpr int readWriteBusyTimeoutMs = 30000;
    static constexpr int readOnlyBusyTimeoutMs = 5000;
    static constexpr int chunkSize = 1000;

    CorvaneDatabase() = default;
    ~CorvaneDatabase();

    CorvaneDatabase (const CorvaneDatabase&) = delete;
    CorvaneDatabase& operator= (const CorvaneDatabase&) = delete;

    //==============================================================================
    // Opening

    /** Read-write open: creates the folder and the file when missing, then
        runs the migration steps. */
    bool open (const juce::String& path);

    /** Read-only open of an existing file (CorvaneMCP's queries): no folder,
        no file, no migration. A file without a schema yet (another process
        is creating the library) is waited for within the busy time-out,
        then refused with "library is being created". Then only the schema
        sanity check, which is skipped
        when the file and its schema cookie are still those of
        alreadyChecked (a caller that opens the same library again and
        again passes what getCheckedSchema gave it last time). */
    bool openReadOnly (const juce::String& path, const CheckedSchema& alreadyChecked);
    bool openReadOnly (const juce::String& newPath) { return openReadOnly (newPath, CheckedSchema()); }

    /** A worker's queries on a private read-only connection to the library
        file at path: nothing is created, migrated or optimised. cancel (may
        be null) is installed before the open, so that the open's own reads
        and its wait for a busy library give way to it too, and taken out
        again before the connection closes. False, and work never called,
        when the library does not open. Any thread. */
    static bool withReadOnlyConnection (const juce::String& path, const std::atomic<bool>* cancel,
                                        const std::function<void (CorvaneDatabase&)>& work);

    /** After a successful read-only open: the file and schema cookie whose
        schema it found (or was told was) complete; empty otherwise. */
    const CheckedSchema& getCheckedSchema() const noexcept { return checkedSchema; }

    /** After a successful read-write open, whose migrations leave the schema
        complete: the file and its schema cookie now, for read-only opens of
        the same file beside this one (they skip their own check while the
        cookie holds); empty when not open read-write. */
    CheckedSchema getMigratedSchema();

    bool isOpen() const noexcept { return connection != nullptr; }
    bool isReadOnly() const noexcept;
    const juce::String& getPath() const noexcept { return path; }

    /** Reason of the last failed open or migration step; empty after a clean open. */
    const juce::String& getLastError() const noexcept { return lastError; }

    /** SQLite's current message of the connection, or "database not open". */
    juce::String getLastErrorMessage() const;

    const FileIdentity& getFileIdentity() const noexcept { return identity; }

    /** 0 same file, 1 replaced (logged), 2 identity unknown. */
    int checkFileIdentity();

    /** TRUNCATE checkpoint of the WAL; logs a non-zero result with the tag. */
    int checkpointTruncate (const juce::String& tag);

    /** The library commits with synchronous=NORMAL, which survives a crash of
        the process but not a power cut. Work that writes markers elsewhere
        claiming a commit happened (the batch rename) turns durable commits on
        for its connection first; false when SQLite refused. */
    bool setDurableCommits (bool durable);
    /** True while the connection syncs every commit to disk (synchronous FULL or EXTRA). */
    bool hasDurableCommits() const;

    //==============================================================================
    // Statement utilities

    /** Runs one SQL text; a failure logs "DB SQL failed: " and the message. */
    bool execSqlLogged (const char* sql);
    bool execSqlLogged (const juce::String& sql) { return execSqlLogged (sql.toRawUTF8()); }

    /** Runs a null-terminated list of SQL texts, stopping at the first failure. */
    bool execSqlList (const char* const* list);
    bool execSqlList (std::initializer_list<const char*> list);

    bool beginImmediate() { return execSqlLogged ("BEGIN IMMEDIATE TRANSACTION"); }
    bool commit() { return execSqlLogged ("COMMIT"); }
    /** Rolls back the open transaction. SQLite has already rolled back by
        itself after some failures (a full disk, an I/O error, a trigger's
        RAISE(ROLLBACK)); then there is nothing left to do, nothing is logged
        and the result is true. */
    bool rollback();

    bool columnExists (const juce::String& table, const juce::String& column);
    /** type is "table", "index" or "trigger". */
    bool schemaObjectExists (const juce::String& type, const juce::String& name);
    bool tableExists (const juce::String& name) { return schemaObjectExists ("table", name); }

    /** Applies an UPDATE whose ?1 is value (int32) and ?2 a row id to every id,
        1000 ids per transaction, each tried up to 3 times (25 ms, then 50 ms
        apart). Returns the number of rows changed, or -1 when a chunk failed
        three times (earlier chunks stay committed). */
    int runChunkedWrite (const char* sql, const std::vector<juce::int64>& ids, int value);

    /** 1 changed, 0 no such row, -1 failure. */
    int updateFileRating (juce::int64 id, int rating);
    /** Marks the file's fingerprint and Galaxy vector for a recompute from
        its row (version 0) after a change of what they are derived from; a
        failure is logged under the change's name. */
    void markSimilarityRowsStale (juce::int64 id, const char* change);
    /** The two statements that mark one file's (?1) fingerprint and vector. */
    static constexpr const char* markFingerprintStaleSql = "UPDATE midi_fingerprints SET version = 0 WHERE file_id = ?1";
    static constexpr const char* markVectorStaleSql = "UPDATE galaxy_vectors SET version = 0 WHERE file_id = ?1";

    int getMidiFileCount();

    /** Calls fn with the raw connection when open; nothing otherwise. */
    template <typename Fn>
    void withConnection (Fn&& fn)
    {
        if (connection != nullptr)
            fn (connection);
    }

    //==============================================================================
    // Library change counter (app_config "library_content_seq")

    bool bumpLibraryContentSeq();
    juce::int64 getLibraryContentSeq();

    //==============================================================================
    // Query context

    /** Installs (non-null) or removes (null) the cancel flag. While the flag
        is true, the running statement is interrupted and fails, and a wait
        for another connection's lock gives up (SQLITE_BUSY). The flag may be
        installed before an open; the open then applies it. While a flag is
        installed the busy wait is the connection's own handler, with the same
        schedule and limit as the busy time-out it replaces ("PRAGMA
        busy_timeout" then reads 0); removing the flag restores the time-out. */
    void setQueryCancelFlag (const std::atomic<bool>* flag);

    /** Sets the smart collection and the key filter that the SQL functions
        test for the statements run during its lifetime, and puts the previous
        ones back when it ends. */
    class ScopedQueryContext
    {
    public:
        ScopedQueryContext (CorvaneDatabase& db, const FlexibleCollection* collection, const KeyFilterState* keyFilter);
        ~ScopedQueryContext();

        ScopedQueryContext (const ScopedQueryContext&) = delete;
        ScopedQueryContext& operator= (const ScopedQueryContext&) = delete;

    private:
        CorvaneDatabase& db;
        const FlexibleCollection* previousCollection;
        const KeyFilterState* previousKeyFilter;
    };

    const FlexibleCollection* getActiveCollection() const noexcept { return activeCollection; }
    const KeyFilterState* getActiveColumnFilters() const noexcept { return activeColumnFilters; }

    //==============================================================================
    // Similarity data (CorvaneDatabaseSimilarity.cpp)
    //
    // One midi_fingerprints row and one galaxy_vectors row per file. Rows with
    // a version below currentSimilarityVersion are stale and get recomputed;
    // the Galaxy layout reads its vectors with its own queries (below, with
    // the layout), which keep a file on the map while it waits. None of
    // these opens a transaction except deleteOrphanGalaxyVectors, so a store
    // made inside the caller's transaction becomes part of it.

    static constexpr int currentSimilarityVersion = 2;

    /** Inserts or replaces the file's fingerprint row; the rhythm is stored
        as a zlib rhythm blob (rhythm_codec 1), empty lists as NULL. False for
        a file id below 1 or a failed write (logged). */
    bool storeFingerprint (const MidiFingerprint& fingerprint);
    /** The stored row whatever its version, or null. */
    std::unique_ptr<MidiFingerprint> getFingerprint (juce::int64 fileId);

    /** Inserts the vector or updates the file's row; an update keeps the
        higher of the stored and the new quality. False for a file id below
        1, an empty vector or a failed write (logged). */
    bool storeGalaxyVector (const GalaxyVectorRecord& record);
    /** The stored row whatever its version (a corrupt blob gives an empty
        vector), or null. */
    std::unique_ptr<GalaxyVectorRecord> getGalaxyVector (juce::int64 fileId);
    /** (file id, vector) of the current rows of at least minQuality, by
        ascending file id; rows whose blob does not decode are left out. */
    std::vector<std::pair<juce::int64, std::vector<float>>> getGalaxyVectors (int minQuality);
    std::vector<juce::int64> getGalaxyVectorFileIds (int minQuality);

    /** Whether any vector row is stale; any failure, a busy database
        included, is logged and answered false for this cycle. */
    bool hasStaleGalaxyRows();
    int countStaleGalaxyVectors();
    /** Up to 500 ids above afterId, ascending, of files whose fingerprint or
        vector is missing or stale; page on with the last id. */
    std::vector<juce::int64> getFilesNeedingSimilarityData (juce::int64 afterId);

    /** Deletes vector and layout rows whose file is gone, each in its own
        statement. */
    bool deleteOrphanGalaxyRows();
    /** In one transaction, deletes the vector row of each given id that has
        no midi_files row; returns the ids whose row went (empty on failure). */
    std::vector<juce::int64> deleteOrphanGalaxyVectors (const std::vector<juce::int64>& fileIds);

    //==============================================================================
    // Galaxy layout (CorvaneDatabaseGalaxy.cpp)
    //
    // A layout is a numbered version: its points in galaxy_layout, one summary
    // row in galaxy_layout_meta, and the last number handed out in app_config
    // "galaxy_layout_version_seq". Readers use the highest version present in
    // galaxy_layout, so writing a higher version is what switches the map.

    /** A layout point; writers fill fileId, x, y and layoutVersion, readers
        every member (earth coordinates 0 where not stored). */
    struct GalaxyLayoutPoint
    {
        juce::int64 fileId = 0;
        float x = 0.0f, y = 0.0f;
        float earthX = 0.0f, earthY = 0.0f;
        juce::int64 layoutVersion = 0;
        juce::String classification;
        juce::int32 trackCount = 0;
        juce::String filePath;
        juce::String key;
        juce::int32 tempo = 0;
        juce::int32 rating = 0;
        juce::String genre;
        double duration = 0.0;
    };

    /** A layout point as the streaming reads hand it over: every member of
        GalaxyLayoutPoint but the path, left empty there and given as the
        UTF-8 of the String that columnText would make of it (the stored
        bytes themselves when they are UTF-8), valid until the next row. A
        reader that keeps the paths of a whole library together makes no
        String of each. */
    struct GalaxyLayoutRow
    {
        GalaxyLayoutPoint point;
        std::string_view filePath;
    };

    /** One galaxy_layout_meta row; the two times are set by the database. */
    struct GalaxyLayoutMeta
    {
        juce::int64 layoutVersion = 0;
        juce::String createdAt;
        juce::String updatedAt;
        juce::int32 vectorCount = 0;
        juce::String method;
        juce::int32 interpolatedCount = 0;
        juce::int32 durationMs = 0;
        juce::String triggerReason;
    };

    /** A point of a layout version with its file's current vector. */
    struct GalaxyPointVector
    {
        juce::int64 fileId = 0;
        std::vector<float> vector;
        float x = 0.0f, y = 0.0f;
    };

    /** Grid-snapped position of one point. */
    struct GalaxyEarthCoord
    {
        juce::int64 fileId = 0;
        float earthX = 0.0f, earthY = 0.0f;
    };

    /** Highest layout version with points; 0 when none or on failure. */
    juce::int64 getMaxGalaxyLayoutVersion();
    /** Method of the summary row of that version; empty when none. */
    juce::String getGalaxyLayoutMethod();
    /** Grid size of a summary row (negative: the highest summary row). */
    int getEarthGridSize (juce::int64 version);
    /** File ids of a version's points (negative: the highest version). */
    std::vector<juce::int64> getGalaxyLayoutFileIds (juce::int64 version);
    /** The vectors a layout places, by ascending file id: every current
        vector that decodes, also one of any quality and one marked for a
        recompute (version 0) that holds the current 58 values (a row marked
        before it was ever recomputed may hold an older format's). A file
        keeps its point while its vector waits to be derived again from what
        the user set. getGalaxyLayoutVectorFileIds lists the same rows. */
    std::vector<std::pair<juce::int64, std::vector<float>>> getGalaxyLayoutVectors();
    std::vector<juce::int64> getGalaxyLayoutVectorFileIds();
    /** Points of a version whose file has a 58-value vector the layout
        places, of at least minQuality. */
    std::vector<GalaxyPointVector> getGalaxyLayoutPointsWithVectors (juce::int64 version, int minQuality);
    /** Points of the highest version with their files' display data. */
    std::vector<GalaxyLayoutPoint> getGalaxyLayoutPoints();
    /** Gives the next rowid range to read, first and last included; false
        when there is none left. */
    using GalaxyRowidRanges = std::function<bool (juce::int64& firstRowid, juce::int64& lastRowid)>;
    /** The points of every version whose galaxy_layout rowid lies in each
        range nextRange gives, in rowid order (the order of the table's scan,
        which getGalaxyLayoutPoints returns), read as it reads them, so that
        several connections can each read a part of the table. One range
        after another on one statement until it gives none; each row is
        handed to `row` as it is read, never gathered (`row` may move its
        texts out). */
    void forEachGalaxyLayoutRowInRowidRanges (const GalaxyRowidRanges& nextRange,
                                              const std::function<void (GalaxyLayoutRow&)>& row);
    /** The first and last rowid of galaxy_layout; {0, -1} when it is empty
        or on failure. */
    std::pair<juce::int64, juce::int64> getGalaxyLayoutRowidRange();
    /** SQLite's data_version: two readings on this connection differ when
        another connection committed in between; -1 on failure. */
    juce::int64 getDataVersion();

    /** Hands out a new version number, never one handed out before: one
        above both the stored counter and the highest version present. 0 on
        failure (logged with the failing stage). */
    juce::int64 reserveGalaxyLayoutVersion();
    /** Inserts or replaces the points in one transaction. Points rejected by
        a constraint (a NaN coordinate, a file deleted meanwhile) are skipped
        and logged; false when every point was rejected or on failure. */
    bool storeGalaxyLayoutBatch (const std::vector<GalaxyLayoutPoint>& points);
    /** Inserts or replaces a summary row, keeping its earth grid size. */
    bool storeGalaxyLayoutMeta (const GalaxyLayoutMeta& meta);
    /** Deletes the given files' points of one version, in one transaction. */
    bool deleteGalaxyLayoutPoints (juce::int64 version, const std::vector<juce::int64>& fileIds);
    /** Deletes every point of one version. */
    bool clearGalaxyLayoutVersion (juce::int64 version);
    /** Deletes every point of all versions below the given one; their
        summary rows stay. */
    bool clearGalaxyLayoutVersionsBelow (juce::int64 version);
    /** Stores earth coordinates of a version's points and its grid size, in
        one transaction; an empty list changes nothing. */
    bool storeGalaxyEarthCoords (juce::int64 version, const std::vector<GalaxyEarthCoord>& coords, int gridSize);

    enum class EarthCoordsStore
    {
        stored,
        nothingToStore,       // an empty list: no statement ran
        newerLayoutVersion,   // version is no longer the highest in galaxy_layout: nothing written
        failed                // rolled back; logged, a lock or a failed row or commit as
                              // "DB galaxy earth coords store failed: " and SQLite's message
    };

    /** storeGalaxyEarthCoords for a grid computed from the points of
        version, written only while version is still the highest version in
        galaxy_layout: the check and the writes share one BEGIN IMMEDIATE
        transaction, so a layout run that commits a newer version first
        leaves the library untouched. */
    EarthCoordsStore storeGalaxyEarthCoordsIfNewest (juce::int64 version, const std::vector<GalaxyEarthCoord>& coords,
                                                     int gridSize);

    //==============================================================================
    // The browse list (CorvaneDatabaseBrowse.cpp). A query with search text
    // that fails through the full-text index is run again with LIKE; the rank
    // and the probes have no such fallback. A query whose search text is
    // longer than BrowseQuery::maxSearchTextLength is refused with a log line
    // and the empty result (BrowseQuery::searchTextProblem says why).

    /** One page (limit clamped to 1..1000, negative offset 0), in the query's order. */
    std::vector<BrowseRow> browseMidiFiles (const BrowseQuery& query);
    /** Every matching id, in the query's order; empty on failure. */
    std::vector<juce::int64> browseMidiFileIds (const BrowseQuery& query);
    /** The same ids, and whether the query ran to its end: false, with no
        ids, when it was refused (search text too long), could not be
        prepared or failed while stepping (interrupted through the cancel
        flag, locked, a broken index). failure then holds why: the refusal
        or SQLite's message at the moment of the failure. A caller that
        must tell "no file matches" from "the query failed" uses this one. */
    bool browseMidiFileIds (const BrowseQuery& query, std::vector<juce::int64>& ids, juce::String& failure);
    /** The rows of the given ids in the given order; unknown ids are skipped. */
    std::vector<BrowseRow> browseMidiFilesByIds (const std::vector<juce::int64>& ids);
    /** 0 on failure. */
    juce::int64 countBrowseMidiFiles (const BrowseQuery& query);
    /** Rows sorted before the target; -1 when it does not match or on failure. */
    juce::int64 getBrowseRank (const BrowseQuery& query, juce::int64 targetId);
    /** Full-text matches of the collection, at most limit + 1; -1 without a
        full-text form or on failure. */
    juce::int64 probeFlexibleCollectionDensity (const FlexibleCollection& collection, int limit);
    /** Matching files, at most limit; -1 on failure. Column filters on
        stored values are counted through their value lists, so an indexed
        filter is counted in its index. */
    juce::int64 probeFilterDensity (const BrowseQuery& query, int limit);
    /** The largest file id, 0 for an empty library or on failure: at least
        the number of files, found in one step down the table. */
    juce::int64 getLargestFileId();

    /** Stored key texts (as stored) whose trimmed text has the root and mode. */
    juce::StringArray getKeysForRoot (const juce::String& root, int mode);
    /** Stored values selected by a column filter; absent when the read failed. */
    OptionalStringList getColumnFilterKeys (const BrowseColumnFilters& filters);
    OptionalStringList getGenreValuesForFilter (const GenreFilterState& filter);
    OptionalStringList getClassificationValuesForFilter (const TypeFilterState& filter);
    /** Paths of the given folders, in row order. */
    juce::StringArray getFolderPathsForIds (const std::vector<juce::int64>& ids);

    //==============================================================================
    // File rows and similar files (CorvaneDatabaseFiles.cpp)

    /** A missing id logs "getMidiFileById miss: ...". */
    FileRecord getMidiFileById (juce::int64 id);
    /** Exact, case-sensitive path; the first twelve fields only. */
    FileRecord getMidiFileByPath (const juce::String& path);
    /** Files at any depth below a folder. */
    std::vector<FolderFileItem> getFileItemsUnderPath (const juce::String& folderPath);
    /** id 0 when absent. */
    SimilarFileRecord getSimilarFileRecord (juce::int64 id);
    /** Nearest by tempo, note count, duration and key; rows missing any of
        these come after every complete row. */
    std::vector<SimilarFileRecord> findMetadataNeighbours (juce::int64 sourceId, int limit);
    /** strictness: 0 strict, 1 size within 2%, 2 strict with the same key. At most 20. */
    std::vector<SimilarFileRecord> findDuplicateFiles (juce::int64 sourceId, int strictness);
    /** The count most similar of the 1500 metadata neighbours, best first, by
        their fingerprints weighed per mode (0 Combined, 1 Melody, 2 Rhythm,
        3 Chords, 4 Arpeggios), without near duplicates of the source. A
        source without a fingerprint gets its metadata neighbours, unscored.
        A raised query cancel flag ends the search with an empty list. */
    std::vector<SimilarFileRecord> findSimilarFiles (juce::int64 sourceId, int count, int mode);

    //==============================================================================
    // The scanner's reads and writes, and path-subtree reads (CorvaneDatabaseScanner.cpp)

    /** For the lifetime of one call that writes many scanned files (a
        folder's batch write), upsertMidiFile, storeFingerprint and
        storeGalaxyVector prepare each of their statements once and reset and
        rebind it for every further file, instead of preparing it per file;
        preparing the upsert with its full-text triggers costs more than
        running it. The statements are finalised when the scope ends (or when
        the connection closes), so nothing is kept across calls. A scope
        opened while another is active leaves the outer one in charge. */
    class ScopedWriteBatch
    {
    public:
        explicit ScopedWriteBatch (CorvaneDatabase& db);
        ~ScopedWriteBatch();

        ScopedWriteBatch (const ScopedWriteBatch&) = delete;
        ScopedWriteBatch& operator= (const ScopedWriteBatch&) = delete;

    private:
        CorvaneDatabase& db;
        bool active = false;
    };

    /** A scan's records staged for one write. The staging runs outside any
        transaction on the library (a temporary table of this connection, no
        lock), so a scan stages each record as its analysis ends; the
        folder's transaction then writes them all with three statements
        (writeStagedScanRecords) where one record at a time takes three each,
        and holds the library's write lock that much shorter. One staging per
        connection at a time, on the connection's own thread. */
    class ScanStaging
    {
    public:
        explicit ScanStaging (CorvaneDatabase& db);
        ~ScanStaging();

        ScanStaging (const ScanStaging&) = delete;
        ScanStaging& operator= (const ScanStaging&) = delete;

        /** Stages a record to be written at `order` (the write keeps the
            order), with its Galaxy vector when withGalaxyVector. A record
            that cannot be staged, or whose own write would fail (no path, no
            vector), leaves the staging unusable: the caller then writes
            record by record, as it would have without one. */
        void add (const ScannedFileRecord& record, bool withGalaxyVector, juce::int64 order);

        /** The record staged at `order`, as it was given to add: every
            text the same bytes, every list and number the same values. False
            when no record is staged there or it cannot be read. */
        bool readBack (juce::int64 order, ScannedFileRecord& record, bool& withGalaxyVector) const;

        int size() const noexcept { return staged; }
        /** How many of the staged records carry a Galaxy vector. */
        int withVectors() const noexcept { return stagedVectors; }
        bool isUsable() const noexcept { return usable; }

    private:
        CorvaneDatabase& db;
        sqlite3_stmt* insert = nullptr;
        int staged = 0;
        int stagedVectors = 0;
        bool usable = false;
    };

    /** Inside the caller's transaction: every staged row upserted as
        upsertMidiFile does, in order, then their fingerprints and vectors as
        storeFingerprint and storeGalaxyVector do, with version 0 where the
        row keeps a manual key, classification or tempo. False when any of
        them was not written; the caller rolls back. */
    bool writeStagedScanRecords (const ScanStaging& staging);

    /** Inserts or refreshes a scanned file, keeping every value the user set
        by hand. The id, or 0 when nothing was written. The flags tell which
        manual value the row kept: what the scan derived from its own value
        is then out of date. */
    juce::int64 upsertMidiFile (const ScannedFileRecord& record, bool* keyIsManual = nullptr,
                                bool* classificationIsManual = nullptr, bool* tempoIsManual = nullptr);
    /** Opens no transaction; a caller that needs the batch atomic wraps it. */
    bool deleteMidiFilesByPaths (const juce::StringArray& paths);
    bool deleteMidiFilesByIds (const std::vector<juce::int64>& ids);

    using CancelCheck = std::function<bool()>;
    /** Rows of the folder's subtree that belong to the folder. A cancelled read
        returns nothing and sets cancelled. */
    std::vector<StoredFileStamp> getFileStampsUnderPath (juce::int64 folderId, const juce::String& folderPath,
                                                         const CancelCheck& isCancelled, bool& cancelled);
    std::vector<StoredFileStamp> getFileStampsInFolder (juce::int64 folderId, const CancelCheck& isCancelled,
                                                        bool& cancelled);
    /** The refused files remembered for the folder: all of them, or those
        whose path lies under subtreePath (or is it) when it is not empty. */
    std::vector<RefusedFileStamp> getRefusedFiles (juce::int64 folderId, const juce::String& subtreePath = {});
    /** Forgets the paths, then remembers the refused files for the folder,
        in one transaction of its own. False (and nothing changed) on failure:
        those files are then simply read again by the next scan. */
    bool updateRefusedFiles (juce::int64 folderId, const std::vector<juce::String>& forget,
                             const std::vector<RefusedFileStamp>& remember);
    /** Every row; only the fields up to timeSignature are filled. */
    std::vector<FileRecord> getAllFileRecords();
    int countFilesInFolder (juce::int64 folderId);
    int countGalaxyVectors();
    /** Stamps the folder's scan time and file count and marks it online. */
    bool updateWatchedFolderAfterScan (juce::int64 folderId, int fileCount);
    /** A scan of the whole folder begins (pending) or has written all it
        found (not pending). A pass that is killed or cancelled leaves the
        mark, so the folder is known to lack files on disk until scanned
        again. */
    bool setFolderScanPending (juce::int64 folderId, bool pending);
    /** The enabled folders, in display order, whose last whole scan began
        and did not finish, or that no scan ever finished (a first scan cut
        short, or never started). */
    std::vector<WatchedFolder> getFoldersWithUnfinishedScan();
    bool checkpointPassive();

    std::vector<juce::int64> getFileIdsUnderPath (const juce::String& folderPath);
    bool hasFilesUnderPath (const juce::String& folderPath);
    int countFilesUnderPath (const juce::String& folderPath);
    /** By numerator, then denominator. */
    juce::StringArray getDistinctTimeSignatures();

    //==============================================================================
    // Watched folders and drum subfolders (CorvaneDatabaseFolders.cpp)

    /** Whether getWatchedFolders counts each folder's files. The counts read
        the whole folder index (some 80 ms at a million files), so the window's
        many reads that only want the folders themselves skip them. */
    enum class FolderFileCounts { counted, skipped };
    std::vector<WatchedFolder> getWatchedFolders (bool enabledOnly, FolderFileCounts counts = FolderFileCounts::counted);
    /** The id; an already watched path returns its id unchanged; 0 on failure. */
    juce::int64 addWatchedFolder (const juce::String& folderPath, const juce::String& displayName);
    /** Removes the folder with its files and everything stored for them, in
        one transaction. True when the folder existed. */
    bool removeWatchedFolder (juce::int64 folderId);
    bool reorderWatchedFolders (const std::vector<juce::int64>& ids);
    bool setWatchedFolderOnline (juce::int64 folderId, bool online);
    bool setWatchedFolderIsDrum (juce::int64 folderId, bool isDrum);
    bool addDrumSubfolderPath (juce::int64 folderId, const juce::String& subfolderPath);
    bool removeDrumSubfolderPath (juce::int64 folderId, const juce::String& subfolderPath);
    juce::StringArray getDrumSubfolderPaths (juce::int64 folderId);
    juce::StringArray getAllDrumSubfolderPaths();
    /** The paths of the enabled watched folders marked as drum folders, in
        getWatchedFolders' order, without counting their files. */
    juce::StringArray getEnabledDrumFolderPaths();
    /** How many of sampleSize files, spread over the folder in id order,
        exist below newRootPath. */
    RelocationProbeResult sampleRelocationProbe (juce::int64 folderId, const juce::String& newRootPath, int sampleSize);

    //==============================================================================
    // User edits of file rows (CorvaneDatabaseEdits.cpp)
    //
    // Each edit runs on the short-lived connection of an edit job. A closed
    // object, an id below 1 or a value outside its limits gives the failure
    // value at once, without a statement or a log line. Key, classification
    // and genre edits mark the value 'manual' so that a rescan keeps it.

    struct GenreFolderCount
    {
        juce::String folder;
        juce::int32 count = 0;
    };

    struct ClassificationChange
    {
        juce::int64 id = 0;
        juce::String classification;   // roles joined by ";"; empty hands the value back to the scanner
    };

    bool beginImmediateTransaction() { return beginImmediate(); }
    bool commitTransaction() { return commit(); }
    bool rollbackTransaction() { return rollback(); }

    // Single-row writers, tried up to three times (25 ms, then 50 ms apart)
    // when a statement fails; true when the row changed.
    bool setFileDescription (juce::int64 id, const juce::String& description);
    bool setFileOctaveOffset (juce::int64 id, int octaves);        // clamped to -4..4
    bool setFileSemitoneOffset (juce::int64 id, int semitones);    // clamped to -11..11
    bool markFilePlayed (juce::int64 id);                          // now, and one more play
    bool setFileRating (juce::int64 id, int rating);               // 0..5, else false

    /** The stored rating (NULL reads 0); -1 when there is no such row. */
    int getFileRating (juce::int64 id);
    /** 20..1000 BPM, else false. The tempo counts as set by hand: a rescan
        keeps it, also when the file's name states another one. The file's
        similarity rows are marked stale (version 0): its vector holds the
        tempo. */
    bool setFileTempo (juce::int64 id, int bpm);
    /** A changed key marks the file's similarity rows stale (version 0). A
        manual key is never unsure. */
    bool setFileKey (juce::int64 id, const juce::String& key, bool manual, bool unsure);
    bool clearFileGenre (juce::int64 id);
    /** Removes the genre when the file lists it (ignoring case), else adds it
        and sorts the list; an emptied list goes back to genre_source 'auto'.
        The list is read and written in one write transaction. */
    bool toggleFileGenre (juce::int64 id, const juce::String& genre);
    /** A relative path that ends with the old name gets the new name. */
    bool renameFileRecord (juce::int64 id, const juce::String& newPath, const juce::String& newName);
    /** The row of a file moved on disk follows it to its new path, watched
        folder and relative path, keeping its rating, notes and genres;
        false when no row has the old path or the new one is taken. */
    bool moveFileRecord (const juce::String& oldPath, const juce::String& newPath, juce::int64 watchedFolderId,
                         const juce::String& relativePath);

    // Many files.
    /** One transaction, tried up to three times; true when a row changed. */
    bool setFilesRating (const std::vector<juce::int64>& ids, int rating);
    /** Rows changed; applied (when given) receives every pair that was
        written, changed or not, and stays empty when the commit fails.
        commitFailed (when given) tells a failed COMMIT from an edit that
        changed nothing: both return 0. */
    int setFilesClassification (const std::vector<ClassificationChange>& changes,
                                std::vector<ClassificationChange>* applied = nullptr,
                                bool* commitFailed = nullptr);
    /** Files whose row changed; every listed file gets genre_source 'manual'. */
    int addGenreToFiles (const std::vector<juce::int64>& ids, const juce::String& genre);
    /** Files already at the limit in the direction of the one non-zero delta;
        0 unless exactly one delta is non-zero. */
    int countFilesAtOffsetLimit (const std::vector<juce::int64>& ids, int octaveDelta, int semitoneDelta);
    /** Rows set back to 0, or -1. */
    int resetFileOffsets (const std::vector<juce::int64>& ids, bool octave);
    /** Rows moved by the one non-zero delta within the limits, or -1. */
    int shiftFileOffsets (const std::vector<juce::int64>& ids, int octaveDelta, int semitoneDelta);

    // Library-wide genre edits: the lists are read and written in one
    // transaction unless the caller has one open; false when a statement fails
    // (nothing is then changed).
    bool removeGenreFromAllFiles (const juce::String& genre);
    /** A file that already lists the new name keeps it once. */
    bool renameGenreInAllFiles (const juce::String& oldName, const juce::String& newName);
    /** The (at most 12) folders holding most files of the genre. */
    std::vector<GenreFolderCount> getGenreFolderBreakdown (const juce::String& genre);
    /** Paths of every file whose ';'-separated genre list holds the genre
        (exact item), in row order; empty for an empty genre. */
    juce::StringArray getFilePathsWithGenre (const juce::String& genre);

    // Whole-library reads of the genre editor's scans (Test, Wizard,
    // suggestions), on a private connection each.

    /** One page of (id, path) rows in id order after afterId. */
    struct FilePathPage
    {
        std::vector<std::pair<juce::int64, juce::String>> rows;   // NULL and empty paths left out
        juce::int64 lastId = 0;                                    // last id read, empty paths included
        int rowsRead = 0;                                          // 0: no row after afterId
    };
    /** False when the statement cannot be prepared or a step fails. */
    bool readFilePathPage (juce::int64 afterId, int limit, FilePathPage& page);
    /** Every non-empty file path in row order; visit returns false to stop.
        False when a statement fails (rows visited so far stay visited). */
    bool forEachFilePath (const std::function<bool (const juce::String&)>& visit);
    /** SELECT COUNT(*) of midi_files; -1 when the statement fails. */
    juce::int64 countAllFiles();

    //==============================================================================
    // Statistics (CorvaneDatabaseStats.cpp). Read-only; zeros when closed.

    /** Non-drum files per root ("C" .. "B", always all twelve). All or
        nothing: when a query fails every count is 0 and ok is false. */
    std::map<juce::String, KeyCounts> getKeyCountsExcludingDrums (bool* ok = nullptr);
    /** Files per genre list item, merged by the browse genre test's case rule
        (foldAsciiCase; the first spelling met names the entry), each file
        counted once per entry; sorted by name ignoring case. */
    std::vector<std::pair<juce::String, juce::int32>> getGenreCounts();
    /** The count of the entry that the given genre name selects by the same
        case rule, so it equals what browsing that genre lists; 0 when none. */
    static juce::int32 findGenreCount (const std::vector<std::pair<juce::String, juce::int32>>& counts,
                                       const juce::String& genre);
    LibraryStats getLibraryStats (juce::int64 playedSince);

    //==============================================================================
    // Folder relocation and file renames (CorvaneDatabaseRelocation.cpp)

    struct FileRename
    {
        juce::int64 fileId = 0;
        juce::String newFilePath;
        juce::String newFileName;
    };

    /** Checks a plan against itself and the stored rows; writes nothing. */
    RelocationCheck checkFolderRelocation (const std::vector<FolderRelocationItem>& plan);
    /** Moves the folders, their files and their drum subfolders in one
        transaction, leaving updated_at and the full-text index alone. */
    bool relocateWatchedFolders (const std::vector<FolderRelocationItem>& plan, juce::int32* filesUpdated = nullptr);
    /** All renames or none; paths may trade places within one list. */
    bool applyFileRenames (const std::vector<FileRename>& renames);

    //==============================================================================
    // Backfills (CorvaneDatabaseBackfills.cpp)
    //
    // Bring stored rows up to what newer versions store, a page at a time:
    // each page is read, computed outside any transaction and written in one
    // BEGIN IMMEDIATE transaction. Every written row leaves the selection, so
    // an interrupted run continues where it stopped. 0 when closed.

    using CancelTest = std::function<bool()>;
    using BackfillProgress = std::function<void (int done, int total)>;

    /** Plain f32 rhythm blobs (rhythm_codec 0) to zlib rhythm blobs. */
    int backfillRhythmCodec (const CancelTest& isCancelled = {}, const BackfillProgress& progress = {});
    /** Reads the time signature of every file that has none stored. */
    int backfillTimeSignatures (const CancelTest& isCancelled = {}, const BackfillProgress& progress = {});
    /** Once per reading of names: the automatic keys stored with an
        earlier reading of file names (a letter that numbers a file, opens a
        phrase or stands as the article inside a title taken for the key) are
        derived again from the notes' key they keep, one key stored under two
        names is stored under the name's, and their similarity rows are
        marked stale, so the recompute derives the chord degrees and vector
        from the right key. Every row of the library is looked at once; a
        finished run leaves the reading's number in app_config
        ("name_keys_reread") and later calls return 0 at once until a newer
        reading comes. A cancelled run starts again from the first row next
        time. The number of keys changed. */
    int backfillKeysReadFromNames (const CancelTest& isCancelled = {}, const BackfillProgress& progress = {});
    /** Gives every file that was never looked at (genre NULL, not 'manual')
        its automatic genre, the empty text when none matches. */
    int backfillGenres (const GenreMatchTables& tables);
    /** Recomputes the automatic genre of every file not set by the user;
        counts every row written, changed or not. */
    int redetectGenres (const GenreMatchTables& tables);

    //==============================================================================
    // Smart collections: stored membership and counts (CorvaneDatabaseCollections.cpp)
    //
    // The member ids of a collection whose rule needs a scan are stored under
    // collection_keys' id for the collection (its "ref") together with a token
    // that the caller computes for the state of the collection and library
    // they were built for. Stored rows count only while the caller's token
    // equals the stored one; otherwise the caller asks for a rebuild.

    /** The collection's ref, created on first use; -1 on failure. */
    juce::int64 internCollectionKey (const FlexibleCollection& collection);
    /** The ref of an existing key; -1 when there is none. Never inserts. */
    juce::int64 findCollectionKeyId (const juce::String& key);
    /** The stored token; empty when there is none (or while a rebuild runs). */
    juce::String readMembershipToken (juce::int64 collectionRef);
    /** Stored members when the stored token equals token, else -1. */
    int countMembershipDirect (const FlexibleCollection& collection, const juce::String& token);
    /** Every file id the collection's rule selects; empty on failure. */
    std::vector<juce::int64> getCollectionMemberIds (const FlexibleCollection& collection);
    /** Replaces the stored members in transactions of 20000 rows, storing the
        token last. False when cancelled or on failure; the token is then absent.
        members, when given, are the rule's ids as read for the token (by the
        count's shared scan); otherwise the rule is read here. */
    bool rebuildCollectionMembership (juce::int64 collectionRef, const FlexibleCollection& collection,
                                      const juce::String& token, const std::vector<juce::int64>* members = nullptr);
    /** The member ids of each collection, by collection id. */
    using CollectionMemberLists = std::map<juce::String, std::vector<juce::int64>>;
    /** Counts each collection by its cheapest exact method: stored membership
        (for those in tokens, which maps ids to current tokens), full-text
        count, drum-folder ranges, full-text preselection with a row check, and
        one shared scan for the rest. Every collection gets an entry in result
        (0 until counted); onCount hears each count as it is known;
        rebuildList receives the ids whose stored membership is stale, and
        staleMembers the member ids the shared scan found for those of them it
        counted, so that their rebuilds need not read the library again. A
        cancel returns the counts gathered so far and no member ids. */
    const std::map<juce::String, juce::int32>& countFlexibleCollections (
        std::map<juce::String, juce::int32>& result, const std::vector<FlexibleCollection>& collections,
        const std::map<juce::String, juce::String>& tokens, juce::StringArray* rebuildList = nullptr,
        const std::function<void (const FlexibleCollection&, juce::int32)>& onCount = {},
        CollectionMemberLists* staleMembers = nullptr);
    /** The connection's cancel flag is installed and set. */
    bool isCancelRequested() const;

    //==============================================================================
    // Files picked for the stack grid (CorvaneDatabasePicks.cpp)
    //
    // A file fits role C when its classification is C or starts with C + ";";
    // for roles other than "drums", files mentioning drums and files in drum
    // folders are left out. Excluded ids are never returned.

    /** Candidates for a grid cell of the role, best first, at most 50, none
        of them excluded; here the drum role takes exactly "drums". With a reference id of 1 or more: the reference's
        similar files (Combined, at most 500 looked at) that fit the role,
        in similarity order, in any folder; with fillUp, or without a
        reference, the list is completed by the files of the role ordered by
        |tempo - t| / 140, plus 0.5 for another key text (a file without a
        tempo counts as 0; ties by id). A failed statement answers what was
        found before it. Every value is bound, never written into the SQL. */
    std::vector<FileRecord> findSimilarByMetadata (const juce::String& role, int tempo, const juce::String& key,
                                                   juce::int64 referenceId, const std::vector<juce::int64>& excludedIds,
                                                   bool fillUp);
    /** Up to count files of the role in random order; empty for a count of
        0 or less. */
    std::vector<juce::int64> pickRandomRoleFileIds (const juce::String& role, int count,
                                                    const std::vector<juce::int64>& excludedIds);
    /** Up to 100 files of the role whose key starts with either prefix
        (ASCII case ignored); the second prefix may be empty. */
    std::vector<juce::int64> pickFilesByKeyAndClassification (const juce::String& keyPrefix, const juce::String& otherKeyPrefix,
                                                              const juce::String& role, const std::vector<juce::int64>& excludedIds);
    /** Files in drum folders first, then files classified with drums; names
        of single hits (kick, snare, hat, clap) last within each. */
    std::vector<juce::int64> pickRandomDrumFileIds (int count, const std::vector<juce::int64>& excludedIds);
    /** A keyed non-drum file if there is one, else any keyed file, else any
        file; 0 for an empty library. */
    juce::int64 getRandomKeyedFileId();
    juce::String getRandomKey();

    //==============================================================================
    // Optimise, integrity and clearing Recent (CorvaneDatabaseMaintenance.cpp)

    /** Verdict of PRAGMA integrity_check (see integrityVerdictOf); the first
        line that shows damage goes to firstProblem. */
    int runIntegrityCheck (juce::String& firstProblem);

    /** Whole-library maintenance under the library lock: integrity gate,
        ANALYZE, duplicate paths, folder online flags, REINDEX, orphan rows,
        VACUUM and a final checkpoint. True only when every step ran. The
        connection is left as found (busy time-out, no progress handler).
        The result is written only when the lock or the integrity gate fails. */
    bool optimize (std::function<void (OptimizeStep)> progress, std::function<bool()> isCancelled,
                   bool allowLeakedPages, OptimizeResult* result);

    /** Sets last_played to 0 for every file. */
    bool clearRecentFiles();

    //==============================================================================
    // Safe import of another library file (CorvaneDatabaseImport.cpp)

    struct DbImportProgress
    {
        juce::int64 bytesDone = 0;
        juce::int64 bytesTotal = 0;
        juce::int32 stage = 0;   // 0 copying, 1 verifying, 2 converting, 3 compacting
    };

    /** Replaces the library at targetPath by a checked, migrated and compacted
        copy of sourcePath. The target is touched only in the final swap,
        under the library lock, and a crash at any moment leaves either the
        old or the new library in place. The caller closes its own
        connections to the target first; the import refuses to swap while
        this process still has the file open. Runs on a worker thread; cancel
        may be set from any thread. */
    static SafeImportResult safeImportLegacyLibrary (const juce::String& sourcePath, const juce::String& targetPath,
                                                     std::function<void (DbImportProgress)> progress,
                                                     const std::atomic<bool>& cancel);

    /** Process-wide seams of optimise and safe import, for tests: the time
        the library lock is waited for (0: the lock's default of 60 s), the
        free-space probe (null: the platform's; -1 means unknown), an
        observer told the name of each point of the swap that an import
        passes (null: none) and the pause before a failed write is tried
        again (null: a real sleep; tests record the pauses instead of timing
        them). Set while no maintenance runs. */
    struct MaintenanceSeams
    {
        int libraryLockTimeoutMs = 0;
        juce::int64 (*freeSpace) (const juce::File& folder) = nullptr;
        void (*checkpoint) (const char* name) = nullptr;
        void (*retryPause) (int milliseconds) = nullptr;
    };
    static void setMaintenanceSeams (const MaintenanceSeams& seams);
    static int libraryLockTimeoutMs();

    /** The pause before a failed write is tried again: the retryPause seam,
        else a sleep of that long. */
    static void pauseBeforeRetry (int milliseconds);

    /** Opens like open() with SQLite's defensive mode on, for files that come
        from outside: SQL kept in the file (triggers, views) can then write
        neither the schema nor the full-text index's shadow tables. */
    bool openDefensive (const juce::String& path);

private:
    /** The layout points of the rows the WHERE text picks, through the
        fallback forms of the query; with nextRange, of each range it gives,
        bound as ?1 and ?2, on the one statement. */
    void readGalaxyLayoutRows (const char* rowsWanted, const GalaxyRowidRanges& nextRange,
                               const std::function<void (GalaxyLayoutRow&)>& row);

    //==============================================================================
    // Connection (CorvaneDatabase.cpp)
    void close();
    void resetForOpen (const juce::String& newPath);
    static FileIdentity readFileIdentity (const juce::String& path);
    static int checkpointTruncateOn (sqlite3* db, const juce::String& tag);
    static int isQueryCancelled (void* context);
    static int waitWhileBusyUnlessCancelled (void* context, int retries);
    /** Installs the progress and busy handlers for cancelFlag, or puts the
        plain busy time-out back without one. */
    void applyQueryCancelFlag();
    bool runScalarInt (const char* sql, juce::int64& result);
    /** Waits while the file has no schema at all, within the read-only busy
        time-out. False, with lastError saying which, when it still has none
        ("library is being created") or a writer held it locked throughout;
        a file unreadable for another reason is left to the checks after. */
    bool waitForSchemaBeingCreated();

    //==============================================================================
    // SQL functions (CorvaneDatabaseFunctions.cpp)
    bool registerSqlFunctions();

    //==============================================================================
    // Schema and migration steps (CorvaneDatabaseSchema.cpp)
    std::vector<MigrationStep> buildMigrationSteps();
    /** Runs the steps in order; a new library's are one transaction. */
    bool runMigrationSteps();
    bool hasNoSchema();
    bool stepConfigureConnection();
    bool stepFtsShape();
    bool stepCreateSchema();
    bool stepFtsRebuild();
    bool stepCollectionMembership();
    bool stepDisplayOrderColumn();
    bool stepRefusedFilesTable();
    bool stepSchemaSanityCheck();
    bool stepRuntimePragmas();
    struct ColumnAddition { const char* table; const char* column; const char* alterSql; const char* logLine; };
    bool addMissingColumns (const std::vector<ColumnAddition>& columns, const std::vector<const char*>& indexSql);
    bool replaceTriggerIfChanged (const char* name, const char* createSql);
    bool triggerIs (const char* name, const char* createSql);
    bool ftsIndexEmptyWhileFilesExist();
    /** "PRAGMA journal_mode=WAL", tried again while another connection holds
        the lock, within the busy time-out. */
    bool switchJournalToWal();
    enum class SchemaChange { made, madeElsewhere, failed };
    /** Runs one schema change; when it fails and isMade() finds it made by
        another connection meanwhile, it is madeElsewhere, else it is tried once
        more (logged). */
    SchemaChange execSchemaChange (const char* sqlText, const std::function<bool()>& isMade);

    //==============================================================================
    // Galaxy layout (CorvaneDatabaseGalaxy.cpp)
    /** The updates of storeGalaxyEarthCoords inside the caller's open
        transaction; false (logged) on the first failed row or grid size. */
    bool writeGalaxyEarthCoords (juce::int64 version, const std::vector<GalaxyEarthCoord>& coords, int gridSize);

    //==============================================================================
    // Browse execution (CorvaneDatabaseBrowse.cpp)
    struct BrowseValueLists;
    BrowseValueLists computeBrowseValueLists (const BrowseQuery& query, bool withFilterLists);
    juce::StringArray folderRootsFor (const BrowseQuery& query);

    //==============================================================================
    // User edits (CorvaneDatabaseEdits.cpp)
    bool writeRowWithRetries (const char* sql, const std::function<void (ScopedStatement&)>& bind);
    /** Runs a read-modify-write edit in one BEGIN IMMEDIATE transaction,
        committed when edit() returns true and rolled back otherwise; inside a
        caller's transaction it only runs edit(). */
    bool runInWriteTransaction (const std::function<bool()>& edit);
    bool runGenreListRewrite (const juce::String& genre, const std::function<juce::String (const juce::String&, bool&)>& rewrite,
                              bool sourceFollowsEmptyList);

    //==============================================================================
    // Smart-collection membership (CorvaneDatabaseCollections.cpp)
    /** getCollectionMemberIds that also says whether the list is complete. */
    bool readCollectionMemberIds (const FlexibleCollection& collection, std::vector<juce::int64>& ids);

    /** A fingerprint's three blobs as the fingerprint table stores them. */
    struct FingerprintBlobs
    {
        std::vector<juce::uint8> melody, rhythm, chords;
    };
    static FingerprintBlobs fingerprintBlobs (const MidiFingerprint& fingerprint);

    //==============================================================================
    // Statements reused within one write batch (CorvaneDatabaseScanner.cpp)
    enum class WriteStatement { upsert, upsertReadBack, fingerprint, galaxyVector, count };
    struct WriteBatchStatements
    {
        sqlite3_stmt* statements[(int) WriteStatement::count] {};
        void finalizeAll();
    };
    /** The batch's statement for kind (prepared on first use), borrowed for one
        row; without a batch a statement of its own, finalised on return. */
    ScopedStatement writeStatement (WriteStatement kind, const char* sql);

    //==============================================================================
    std::unique_ptr<WriteBatchStatements> writeBatch;   // set while a ScopedWriteBatch is active
    bool stagingActive = false;                          // a ScanStaging is alive on this connection
    sqlite3* connection = nullptr;
    juce::String path;
    FileIdentity identity;
    CheckedSchema checkedSchema;
    juce::String lastError;
    bool ftsShapeMigrated = false;
    const FlexibleCollection* activeCollection = nullptr;
    const KeyFilterState* activeColumnFilters = nullptr;
    const std::atomic<bool>* cancelFlag = nullptr;
    int busyTimeoutMs = readWriteBusyTimeoutMs;   // the cancellable busy wait's limit
    bool defensive = false;
};

/** "Combined", "Melody", "Rhythm", "Chords" or "Arpeggios" for modes 0..4;
    "Combined" for any other value. */
juce::String similarityModeName (int mode);

/** The eleven columns that every statement filling a SimilarFileRecord selects. */
extern const char* const similarFileColumns;
