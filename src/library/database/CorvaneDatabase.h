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
//   BEGIN IMMEDIATE write transactions and their retries.
// - States: closed (new, after a failed open) and open. open() reaches "open"
//   only after all 21 migration steps passed; every failure of either open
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
//   every 10000 virtual-machine steps by SQLite's progress handler; the flag is
//   the only value another thread touches.
//
// The implementation is split by topic over CorvaneDatabase*.cpp files:
// the connection and statement utilities (CorvaneDatabase.cpp), the schema and
// migration steps (CorvaneDatabaseSchema.cpp), the SQL functions
// (CorvaneDatabaseFunctions.cpp), the browse list (CorvaneDatabaseBrowse.cpp),
// file rows and similar files (CorvaneDatabaseFiles.cpp), the scanner's reads
// and writes (CorvaneDatabaseScanner.cpp), the watched folders
// (CorvaneDatabaseFolders.cpp), the similarity data
// (CorvaneDatabaseSimilarity.cpp) and the Galaxy layout
// (CorvaneDatabaseGalaxy.cpp). Queries of later topics add their own files
// and declare their members in the sections below.

#include "library/database/BrowseQueryPlan.h"
#include "library/database/GalaxyVectorRecord.h"
#include "library/database/MidiFingerprint.h"
#include "library/database/ScannedFileRecord.h"
#include "library/database/SqliteStatement.h"
#include "library/database/rules/BrowseColumnFilters.h"

#include <juce_core/juce_core.h>
#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct FlexibleCollection;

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

    struct WatchedFolder
    {
        juce::int64 id = 0;
        juce::String folderPath;
        juce::String displayName;
        bool enabled = true;
        bool isDrum = false;
        bool isOnline = true;
        int fileCount = 0;              // counted live from midi_files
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
        no file, no migration; only the schema sanity check. */
    bool openReadOnly (const juce::String& path);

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
    bool rollback() { return execSqlLogged ("ROLLBACK"); }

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
        is true, the running statement is interrupted and fails. */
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
    // the reads that feed the Galaxy layout take only current rows. None of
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
    /** Points of a version whose file has a current 58-value vector of at
        least minQuality. */
    std::vector<GalaxyPointVector> getGalaxyLayoutPointsWithVectors (juce::int64 version, int minQuality);
    /** Points of the highest version with their files' display data. */
    std::vector<GalaxyLayoutPoint> getGalaxyLayoutPoints();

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

    //==============================================================================
    // The browse list (CorvaneDatabaseBrowse.cpp). A query with search text
    // that fails through the full-text index is run again with LIKE; the rank
    // and the probes have no such fallback.

    /** One page (limit clamped to 1..1000, negative offset 0), in the query's order. */
    std::vector<BrowseRow> browseMidiFiles (const BrowseQuery& query);
    /** Every matching id, in the query's order. */
    std::vector<juce::int64> browseMidiFileIds (const BrowseQuery& query);
    /** The rows of the given ids in the given order; unknown ids are skipped. */
    std::vector<BrowseRow> browseMidiFilesByIds (const std::vector<juce::int64>& ids);
    /** 0 on failure. */
    juce::int64 countBrowseMidiFiles (const BrowseQuery& query);
    /** Rows sorted before the target; -1 when it does not match or on failure. */
    juce::int64 getBrowseRank (const BrowseQuery& query, juce::int64 targetId);
    /** Full-text matches of the collection, at most limit + 1; -1 without a
        full-text form or on failure. */
    juce::int64 probeFlexibleCollectionDensity (const FlexibleCollection& collection, int limit);
    /** Matching files, at most limit; -1 on failure. */
    juce::int64 probeFilterDensity (const BrowseQuery& query, int limit);
    /** Files in a smart collection; 0 on failure. */
    int countFlexibleCollection (const FlexibleCollection& collection);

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
        source without a fingerprint gets its metadata neighbours, unscored. */
    std::vector<SimilarFileRecord> findSimilarFiles (juce::int64 sourceId, int count, int mode);

    //==============================================================================
    // The scanner's reads and writes, and path-subtree reads (CorvaneDatabaseScanner.cpp)

    /** Inserts or refreshes a scanned file, keeping every value the user set
        by hand. The id, or 0 when nothing was written. */
    juce::int64 upsertMidiFile (const ScannedFileRecord& record, bool* keyIsManual = nullptr,
                                bool* classificationIsManual = nullptr);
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
    /** Every row; only the fields up to timeSignature are filled. */
    std::vector<FileRecord> getAllFileRecords();
    int countFilesInFolder (juce::int64 folderId);
    int countGalaxyVectors();
    /** Stamps the folder's scan time and file count and marks it online. */
    bool updateWatchedFolderAfterScan (juce::int64 folderId, int fileCount);
    bool checkpointPassive();

    std::vector<juce::int64> getFileIdsUnderPath (const juce::String& folderPath);
    bool hasFilesUnderPath (const juce::String& folderPath);
    int countFilesUnderPath (const juce::String& folderPath);
    /** By numerator, then denominator. */
    juce::StringArray getDistinctTimeSignatures();

    //==============================================================================
    // Watched folders and drum subfolders (CorvaneDatabaseFolders.cpp)

    std::vector<WatchedFolder> getWatchedFolders (bool enabledOnly);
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
    /** How many of sampleSize files, spread over the folder in id order,
        exist below newRootPath. */
    RelocationProbeResult sampleRelocationProbe (juce::int64 folderId, const juce::String& newRootPath, int sampleSize);

private:
    //==============================================================================
    // Connection (CorvaneDatabase.cpp)
    void close();
    void resetForOpen (const juce::String& newPath);
    static FileIdentity readFileIdentity (const juce::String& path);
    static int checkpointTruncateOn (sqlite3* db, const juce::String& tag);
    static int isQueryCancelled (void* context);
    bool runScalarInt (const char* sql, juce::int64& result);

    //==============================================================================
    // SQL functions (CorvaneDatabaseFunctions.cpp)
    bool registerSqlFunctions();

    //==============================================================================
    // Schema and migration steps (CorvaneDatabaseSchema.cpp)
    std::vector<MigrationStep> buildMigrationSteps();
    bool stepConfigureConnection();
    bool stepFtsShape();
    bool stepCreateSchema();
    bool stepFtsRebuild();
    bool stepCollectionMembership();
    bool stepDisplayOrderColumn();
    bool stepSchemaSanityCheck();
    bool stepRuntimePragmas();
    struct ColumnAddition { const char* table; const char* column; const char* alterSql; const char* logLine; };
    bool addMissingColumns (const std::vector<ColumnAddition>& columns, const std::vector<const char*>& indexSql);
    bool replaceTriggerIfChanged (const char* name, const char* createSql);
    bool ftsIndexEmptyWhileFilesExist();

    //==============================================================================
    // Browse execution (CorvaneDatabaseBrowse.cpp)
    struct BrowseValueLists;
    BrowseValueLists computeBrowseValueLists (const BrowseQuery& query, bool withFilterLists);
    juce::StringArray folderRootsFor (const BrowseQuery& query);

    //==============================================================================
    sqlite3* connection = nullptr;
    juce::String path;
    FileIdentity identity;
    juce::String lastError;
    bool ftsShapeMigrated = false;
    const FlexibleCollection* activeCollection = nullptr;
    const KeyFilterState* activeColumnFilters = nullptr;
    const std::atomic<bool>* cancelFlag = nullptr;
};

/** "Combined", "Melody", "Rhythm", "Chords" or "Arpeggios" for modes 0..4;
    "Combined" for any other value. */
juce::String similarityModeName (int mode);

/** The eleven columns that every statement filling a SimilarFileRecord selects. */
extern const char* const similarFileColumns;
