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
// migration steps (CorvaneDatabaseSchema.cpp) and the SQL functions
// (CorvaneDatabaseFunctions.cpp). Queries of later topics add their own files
// and declare their members in the sections below.

#include "library/database/SqliteStatement.h"
#include "library/database/rules/BrowseColumnFilters.h"

#include <juce_core/juce_core.h>
#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <initializer_list>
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
    sqlite3* connection = nullptr;
    juce::String path;
    FileIdentity identity;
    juce::String lastError;
    bool ftsShapeMigrated = false;
    const FlexibleCollection* activeCollection = nullptr;
    const KeyFilterState* activeColumnFilters = nullptr;
    const std::atomic<bool>* cancelFlag = nullptr;
};
