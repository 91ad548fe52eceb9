// The connection: opening, closing, statement utilities, chunked writes, the
// library change counter and the query context.

#include "library/database/CorvaneDatabase.h"

#include "platform/files/FileIdentity.h"

#include <chrono>
#include <iterator>
#include <limits>
#include <thread>

namespace
{

juce::String messageOf (sqlite3* handle)
{
    if (handle == nullptr)
        return "unknown error";
    return juce::String::fromUTF8 (sqlite3_errmsg (handle));
}

/** Creates the folder and any missing parents. Several processes may open a
    new library at the same moment; a folder that one of them creates while
    another is creating it is there all the same, so it counts as created. */
bool createFolderTree (const juce::File& folder)
{
    if (folder.isDirectory())
        return true;
    const auto parent = folder.getParentDirectory();
    if (parent == folder || ! createFolderTree (parent))
        return false;
    return folder.createDirectory().wasOk() || folder.isDirectory();
}

/** Leading decimal digits of a trimmed text; 0 without any. A number beyond
    the 64-bit range (only a damaged file holds one) reads as the largest. */
juce::int64 leadingInteger (const juce::String& text)
{
    constexpr auto largest = std::numeric_limits<juce::int64>::max();
    const auto t = text.trim();
    juce::int64 value = 0;
    for (auto p = t.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c < '0' || c > '9')
            break;
        const int digit = (int) (c - '0');
        if (value > (largest - digit) / 10)
            return largest;
        value = value * 10 + digit;
    }
    return value;
}
} // namespace

//==============================================================================
CorvaneDatabase::~CorvaneDatabase()
{
    close();
}

void CorvaneDatabase::close()
{
    if (connection == nullptr)
        return;

    // Statements of an active write batch belong to this connection.
    if (writeBatch != nullptr)
        writeBatch->finalizeAll();

    // Refreshes the planner's statistics as the connection ends; a read-only
    // connection cannot write them. The analysis samples a few hundred rows
    // per index instead of reading whole tables: an index that stays empty
    // (nothing played yet) gets no statistics, so every close would analyse
    // the files table again, at 200,000 files for a good part of a second.
    if (sqlite3_db_readonly (connection, "main") == 0)
        sqlite3_exec (connection, "PRAGMA analysis_limit=400; PRAGMA optimize", nullptr, nullptr, nullptr);

    if (sqlite3_close (connection) != SQLITE_OK)
    {
        // A statement left unfinalised keeps the handle busy; let SQLite close
        // it when that statement goes rather than leaking the connection.
        juce::Logger::writeToLog ("DB close failed: " + messageOf (connection));
        sqlite3_close_v2 (connection);
    }
    connection = nullptr;
}

bool CorvaneDatabase::isReadOnly() const noexcept
{
    return connection != nullptr && sqlite3_db_readonly (connection, "main") == 1;
}

void CorvaneDatabase::resetForOpen (const juce::String& newPath)
{
    close();
    path = newPath;
    identity = {};
    checkedSchema = {};
    lastError.clear();
    ftsShapeMigrated = false;
}

CorvaneDatabase::FileIdentity CorvaneDatabase::readFileIdentity (const juce::String& filePath)
{
    FileIdentity id;
    if (! juce::File::isAbsolutePath (filePath))
        return id;
    if (auto found = corvane::platform::fileIdentityOf (juce::File (filePath)))
    {
        id.volumeSerial = found->device;
        id.fileIndex = found->inode;
        id.valid = id.fileIndex != 0;
    }
    return id;
}

int CorvaneDatabase::checkpointTruncateOn (sqlite3* db, const juce::String& tag)
{
    int logFrames = 0, checkpointed = 0;
    const int rc = sqlite3_wal_checkpoint_v2 (db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &checkpointed);
    if (rc != SQLITE_OK)
        juce::Logger::writeToLog ("WAL checkpoint(TRUNCATE) [" + tag + "]: rc=" + juce::String (rc)
                 + (rc == SQLITE_BUSY ? " (BUSY)" : "")
                 + " log=" + juce::String (logFrames) + " ckpt=" + juce::String (checkpointed));
    return rc;
}

int CorvaneDatabase::checkpointTruncate (const juce::String& tag)
{
    if (connection == nullptr)
        return SQLITE_MISUSE;
    return checkpointTruncateOn (connection, tag);
}

bool CorvaneDatabase::setDurableCommits (bool durable)
{
    if (connection == nullptr)
        return false;
    return execSqlLogged (durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL") && hasDurableCommits() == durable;
}

bool CorvaneDatabase::hasDurableCommits() const
{
    if (connection == nullptr)
        return false;
    ScopedStatement s (connection, "PRAGMA synchronous");
    // 2 is FULL, 3 EXTRA.
    return s && s.step() == SQLITE_ROW && s.columnInt (0) >= 2;
}

bool CorvaneDatabase::open (const juce::String& newPath)
{
    resetForOpen (newPath);

    const auto folder = juce::File::isAbsolutePath (path) ? juce::File (path).getParentDirectory() : juce::File();
    if (folder == juce::File() || ! createFolderTree (folder))
    {
        lastError = "could not create db directory " + (folder == juce::File() ? path : folder.getFullPathName());
        juce::Logger::writeToLog ("DB open failed: " + lastError);
        return false;
    }

    // Fold a WAL left behind by a crashed or killed process into the main file
    // before this connection starts appending to it. A handle that has read
    // nothing has not opened the WAL yet, and its checkpoint does nothing at
    // all: one read of the header opens it first. A process reading or
    // writing at that moment keeps the WAL, and the checkpoint logs BUSY.
    if (juce::File (path).existsAsFile())
    {
        sqlite3* temporary = nullptr;
        if (sqlite3_open_v2 (path.toRawUTF8(), &temporary, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        {
            sqlite3_exec (temporary, "PRAGMA schema_version", nullptr, nullptr, nullptr);
            checkpointTruncateOn (temporary, "open");
        }
        if (temporary != nullptr)
            sqlite3_close (temporary);
    }

    sqlite3* handle = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2 (path.toRawUTF8(), &handle, flags, nullptr) != SQLITE_OK)
    {
        const auto message = messageOf (handle);
        lastError = "sqlite open failed: " + message;
        juce::Logger::writeToLog ("DB open failed: " + message);
        if (handle != nullptr)
            sqlite3_close (handle);
        return false;
    }

    // Another process may be creating or writing the same file right now (two
    // Radudes loaded together, CorvaneMCP beside a Radude): from the first
    // statement on, a lock it holds is waited for rather than failing the
    // open. The first step switches the journal to WAL, which needs the write
    // lock on a new file.
    sqlite3_busy_timeout (handle, readWriteBusyTimeoutMs);

    if (defensive)
        sqlite3_db_config (handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);

    connection = handle;
    identity = readFileIdentity (path);

    if (! runMigrationSteps())
    {
        close();
        return false;
    }

    // Look-ups by path use the index implied by file_path's UNIQUE constraint.
    execSqlLogged ("DROP INDEX IF EXISTS idx_midi_files_path");
    // A flag installed before the open applies once the steps, which set
    // and read back the plain busy time-out, are done.
    if (cancelFlag != nullptr)
        applyQueryCancelFlag();
    return true;
}

bool CorvaneDatabase::openDefensive (const juce::String& newPath)
{
    defensive = true;
    const bool opened = open (newPath);
    defensive = false;
    return opened;
}

bool CorvaneDatabase::openReadOnly (const juce::String& newPath, const CheckedSchema& alreadyChecked)
{
    resetForOpen (newPath);

    if (! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
    {
        lastError = "database file not found: " + path;
        juce::Logger::writeToLog ("DB openReadOnly failed: " + lastError);
        return false;
    }

    sqlite3* handle = nullptr;
    if (sqlite3_open_v2 (path.toRawUTF8(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
    {
        const auto message = messageOf (handle);
        lastError = "sqlite open (read-only) failed: " + message;
        juce::Logger::writeToLog ("DB openReadOnly failed: " + message);
        if (handle != nullptr)
            sqlite3_close (handle);
        return false;
    }

    connection = handle;
    identity = readFileIdentity (path);

    // Before the first statement: another process may hold the lock right
    // now (creating the library, switching it to WAL), and even the pragmas
    // below read the schema. A flag installed before the open covers the
    // open's own reads and waits.
    applyQueryCancelFlag();

    // A reader's sorts (the whole list of a large library, a page in an order
    // no index gives) keep their rows packed in one buffer of up to the
    // cache size and spill to a temporary file only beyond it, about a
    // million rows. With temporary storage in memory SQLite allocates every
    // sorted row on its own: the quarter of a million blocks of one long
    // list, freed at its end, are merged by the allocator at the next larger
    // allocation, 25 ms of whatever statement comes next (the next list's
    // first page), and the sort itself runs a tenth slower.
    for (auto* pragma : { "PRAGMA cache_size=-64000", "PRAGMA temp_store=FILE", "PRAGMA mmap_size=268435456" })
    {
        char* error = nullptr;
        if (sqlite3_exec (connection, pragma, nullptr, nullptr, &error) == SQLITE_OK)
            continue;
        const auto message = error != nullptr ? juce::String::fromUTF8 (error) : getLastErrorMessage();
        sqlite3_free (error);
        juce::Logger::writeToLog ("DB SQL failed: " + message);
        lastError = "read-only pragma failed (" + juce::String (pragma) + "): " + message;
        juce::Logger::writeToLog ("DB openReadOnly failed: " + lastError);
        close();
        return false;
    }

    if (! registerSqlFunctions())
    {
        if (lastError.isEmpty())
            lastError = "custom function registration failed: " + getLastErrorMessage();
        close();
        return false;
    }

    if (! waitForSchemaBeingCreated())
    {
        juce::Logger::writeToLog ("DB openReadOnly failed: " + lastError);
        close();
        return false;
    }

    // The check reads dozens of schema rows and column lists, several times
    // the cost of a small query; a file already checked at this cookie has
    // the same schema.
    CheckedSchema now { identity, -1 };
    if (! runScalarInt ("PRAGMA schema_version", now.schemaCookie))
        now.schemaCookie = -1;
    const bool checkedBefore = now.identity.valid && alreadyChecked.identity.valid && now.schemaCookie >= 0
                            && now.identity.volumeSerial == alreadyChecked.identity.volumeSerial
                            && now.identity.fileIndex == alreadyChecked.identity.fileIndex
                            && now.schemaCookie == alreadyChecked.schemaCookie;
    if (! checkedBefore && ! stepSchemaSanityCheck())
    {
        if (lastError.isEmpty())
            lastError = "schema sanity check failed: " + getLastErrorMessage();
        juce::Logger::writeToLog ("DB openReadOnly failed: " + lastError);
        close();
        return false;
    }
    checkedSchema = now;
    return true;
}

CorvaneDatabase::CheckedSchema CorvaneDatabase::getMigratedSchema()
{
    CheckedSchema schema;
    if (connection == nullptr || isReadOnly())
        return schema;
    juce::int64 cookie = -1;
    if (! runScalarInt ("PRAGMA schema_version", cookie))
        return schema;
    schema.identity = identity;
    schema.schemaCookie = cookie;
    return schema;
}

juce::String CorvaneDatabase::getLastErrorMessage() const
{
    if (connection == nullptr)
        return "database not open";
    return juce::String::fromUTF8 (sqlite3_errmsg (connection));
}

int CorvaneDatabase::checkFileIdentity()
{
    const auto now = readFileIdentity (path);
    if (! identity.valid || ! now.valid)
        return 2;
    if (now.volumeSerial == identity.volumeSerial && now.fileIndex == identity.fileIndex)
        return 0;
    juce::Logger::writeToLog ("DB file replaced while open: " + path);
    return 1;
}

//==============================================================================
bool CorvaneDatabase::execSqlLogged (const char* sql)
{
    if (connection == nullptr)
        return false;
    char* error = nullptr;
    if (sqlite3_exec (connection, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    juce::Logger::writeToLog ("DB SQL failed: " + (error != nullptr ? juce::String::fromUTF8 (error) : getLastErrorMessage()));
    sqlite3_free (error);
    return false;
}

bool CorvaneDatabase::rollback()
{
    if (connection == nullptr)
        return false;
    // A second line for every failed write ("cannot rollback - no transaction
    // is active") would bury the failure that matters.
    if (sqlite3_get_autocommit (connection) != 0)
        return true;
    return execSqlLogged ("ROLLBACK");
}

bool CorvaneDatabase::execSqlList (const char* const* list)
{
    for (; list != nullptr && *list != nullptr; ++list)
        if (! execSqlLogged (*list))
            return false;
    return true;
}

bool CorvaneDatabase::execSqlList (std::initializer_list<const char*> list)
{
    for (auto* sql : list)
        if (! execSqlLogged (sql))
            return false;
    return true;
}

bool CorvaneDatabase::columnExists (const juce::String& table, const juce::String& column)
{
    ScopedStatement s (connection, "SELECT 1 FROM pragma_table_info(?) WHERE name = ? LIMIT 1");
    if (! s)
        return false;
    s.bind (1, table).bind (2, column);
    return s.step() == SQLITE_ROW;
}

bool CorvaneDatabase::schemaObjectExists (const juce::String& type, const juce::String& name)
{
    ScopedStatement s (connection, "SELECT 1 FROM sqlite_master WHERE type = ? AND name = ? LIMIT 1");
    if (! s)
        return false;
    s.bind (1, type).bind (2, name);
    return s.step() == SQLITE_ROW;
}

bool CorvaneDatabase::runScalarInt (const char* sql, juce::int64& result)
{
    ScopedStatement s (connection, sql);
    if (! s || s.step() != SQLITE_ROW)
        return false;
    result = s.columnInt64 (0);
    return true;
}

bool CorvaneDatabase::hasNoSchema()
{
    juce::int64 objects = 0;
    return runScalarInt ("SELECT COUNT(*) FROM sqlite_master", objects) && objects == 0;
}

bool CorvaneDatabase::waitForSchemaBeingCreated()
{
    // The process creating the library builds its schema in one transaction
    // (runMigrationSteps), so a schema is either whole or not there. A file
    // that cannot be read is left to the checks that follow, which say why.
    static constexpr int pauseMs = 20;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + readOnlyBusyTimeoutMs;
    for (;;)
    {
        juce::int64 objects = 0;
        if (! runScalarInt ("SELECT COUNT(*) FROM sqlite_master", objects))
        {
            // A writer held the file for the whole busy wait: the open says
            // so now, as a busy library, instead of waiting as long again in
            // each check that follows.
            const auto message = getLastErrorMessage();
            if (message.containsIgnoreCase ("locked") || message.containsIgnoreCase ("busy"))
            {
                lastError = "read-only open: " + message;
                return false;
            }
            return true;
        }
        if (objects != 0)
            return true;
        if (isQueryCancelled (this) != 0 || juce::Time::getMillisecondCounterHiRes() >= deadline)
        {
            lastError = "library is being created";
            return false;
        }
        juce::Thread::sleep (pauseMs);
    }
}

int CorvaneDatabase::runChunkedWrite (const char* sql, const std::vector<juce::int64>& ids, int value)
{
    if (connection == nullptr)
        return -1;

    static constexpr int retryPausesMs[] = { 25, 50 };
    int total = 0;

    for (size_t start = 0; start < ids.size(); start += (size_t) chunkSize)
    {
        const size_t end = juce::jmin (start + (size_t) chunkSize, ids.size());
        int changed = -1;

        for (int attempt = 0; attempt < 3 && changed < 0; ++attempt)
        {
            if (attempt > 0)
                pauseBeforeRetry (retryPausesMs[attempt - 1]);
            if (! beginImmediate())
                continue;

            int count = 0;
            bool ok = false;
            {
                ScopedStatement s (connection, sql);
                ok = (bool) s;
                for (size_t i = start; ok && i < end; ++i)
                {
                    s.reset();
                    s.bind (1, value).bind (2, ids[i]);
                    ok = s.step() == SQLITE_DONE;
                    if (ok)
                        count += sqlite3_changes (connection);
                }
            }

            if (ok && commit())
                changed = count;
            else
                rollback();
        }

        if (changed < 0)
            return -1;
        total += changed;
    }
    return total;
}

int CorvaneDatabase::updateFileRating (juce::int64 id, int rating)
{
    ScopedStatement s (connection, "UPDATE midi_files SET rating = ?1 WHERE id = ?2");
    if (! s)
        return -1;
    s.bind (1, rating).bind (2, id);
    if (s.step() != SQLITE_DONE)
        return -1;
    return sqlite3_changes (connection) > 0 ? 1 : 0;
}

int CorvaneDatabase::getMidiFileCount()
{
    juce::int64 count = 0;
    return runScalarInt ("SELECT COUNT(*) FROM midi_files", count) ? (int) count : 0;
}

//==============================================================================
bool CorvaneDatabase::bumpLibraryContentSeq()
{
    if (connection == nullptr)
        return false;
    ScopedStatement s (connection,
                       "INSERT INTO app_config (key, value) VALUES ('library_content_seq', '1') "
                       "ON CONFLICT(key) DO UPDATE SET value = CAST(CAST(value AS INTEGER) + 1 AS TEXT)");
    if (s && s.step() == SQLITE_DONE)
        return true;
    juce::Logger::writeToLog ("DB library content seq bump failed: " + getLastErrorMessage());
    return false;
}

juce::int64 CorvaneDatabase::getLibraryContentSeq()
{
    ScopedStatement s (connection, "SELECT value FROM app_config WHERE key = 'library_content_seq'");
    if (! s || s.step() != SQLITE_ROW)
        return 0;
    return leadingInteger (s.columnText (0));
}

//==============================================================================
int CorvaneDatabase::isQueryCancelled (void* context)
{
    auto* self = static_cast<CorvaneDatabase*> (context);
    return self->cancelFlag != nullptr && self->cancelFlag->load (std::memory_order_relaxed) ? 1 : 0;
}

int CorvaneDatabase::waitWhileBusyUnlessCancelled (void* context, int retries)
{
    // SQLite's own schedule for its busy time-out: short pauses first, then
    // 100 ms each, until the time-out is used up. The pauses are cut into
    // slices so that a raised flag ends the wait within one slice.
    static constexpr int pauses[] = { 1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100 };
    static constexpr int waitedBefore[] = { 0, 1, 3, 8, 18, 33, 53, 78, 103, 128, 178, 228 };
    static constexpr int steps = (int) std::size (pauses);
    static constexpr int sliceMs = 5;

    auto* self = static_cast<CorvaneDatabase*> (context);
    auto cancelled = [self] { return isQueryCancelled (self) != 0; };
    if (cancelled())
        return 0;

    int pause = pauses[steps - 1];
    int waited = waitedBefore[steps - 1] + pause * (retries - (steps - 1));
    if (retries < steps)
    {
        pause = pauses[retries];
        waited = waitedBefore[retries];
    }
    pause = std::min (pause, self->busyTimeoutMs - waited);
    if (pause <= 0)
        return 0;

    for (int slept = 0; slept < pause; slept += sliceMs)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (std::min (sliceMs, pause - slept)));
        if (cancelled())
            return 0;
    }
    return 1;
}

bool CorvaneDatabase::withReadOnlyConnection (const juce::String& path, const std::atomic<bool>* cancel,
                                              const std::function<void (CorvaneDatabase&)>& work)
{
    CorvaneDatabase db;
    db.setQueryCancelFlag (cancel);
    if (! db.openReadOnly (path))
        return false;
    if (work)
        work (db);
    db.setQueryCancelFlag (nullptr);
    return true;
}

void CorvaneDatabase::setQueryCancelFlag (const std::atomic<bool>* flag)
{
    cancelFlag = flag;
    applyQueryCancelFlag();
}

void CorvaneDatabase::applyQueryCancelFlag()
{
    if (connection == nullptr)
        return;
    // SQLite's progress handler does not run while a statement waits for a
    // lock, so the busy wait checks the flag too: a job stopped by its owner
    // must not sit out another connection's lock first.
    busyTimeoutMs = isReadOnly() ? readOnlyBusyTimeoutMs : readWriteBusyTimeoutMs;
    if (cancelFlag != nullptr)
    {
        sqlite3_progress_handler (connection, 10000, &CorvaneDatabase::isQueryCancelled, this);
        sqlite3_busy_handler (connection, &CorvaneDatabase::waitWhileBusyUnlessCancelled, this);
    }
    else
    {
        sqlite3_progress_handler (connection, 0, nullptr, nullptr);
        sqlite3_busy_timeout (connection, busyTimeoutMs);
    }
}

CorvaneDatabase::ScopedQueryContext::ScopedQueryContext (CorvaneDatabase& database,
                                                         const FlexibleCollection* collection,
                                                         const KeyFilterState* keyFilter)
    : db (database), previousCollection (database.activeCollection), previousKeyFilter (database.activeColumnFilters)
{
    db.activeCollection = collection;
    db.activeColumnFilters = keyFilter;
}

CorvaneDatabase::ScopedQueryContext::~ScopedQueryContext()
{
    db.activeCollection = previousCollection;
    db.activeColumnFilters = previousKeyFilter;
}
