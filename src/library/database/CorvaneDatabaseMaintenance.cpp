// Whole-library maintenance: the integrity gate, optimise and clearing the
// Recent list, plus the bare-handle tools that safe import shares.
//
// Optimise runs under the library lock and leaves the connection as it found
// it on every path: its busy time-out back, the caller's cancel handler (if
// any) back, the lock released. Each step is its own statement; a failure
// keeps what earlier steps committed.

#include "library/database/CorvaneDatabase.h"

#include "library/database/LibraryDbLock.h"

#include <cstring>
#include <thread>

namespace
{
// Counted in SQLite virtual machine instructions, not time: the cancel callback is asked about
// once per 20000 of them while a statement runs.
constexpr int cancelPollInstructions = 20000;
constexpr int maintenanceBusyRetries = 3000;
constexpr int maintenanceBusySleepMs = 100;
constexpr const char* lockBusyMessage = "library is temporarily locked by maintenance, please retry";


// Context for both SQLite handlers below. SQLite keeps only its address, so the object must
// outlive their installation; optimize holds it on its stack and replaces the handlers before
// returning.
struct MaintenanceCallbacks
{
    // May be empty, which means the run cannot be cancelled; both handlers test for that before
    // calling it.
    std::function<bool()> isCancelled;
};

int interruptWhenCancelled (void* context)
{
    auto* callbacks = static_cast<MaintenanceCallbacks*> (context);
    // A non-zero answer makes SQLite stop the running statement with SQLITE_INTERRUPT, which the
    // caller sees as an ordinary failure.
    return callbacks->isCancelled && callbacks->isCancelled() ? 1 : 0;
}

/** Waits 100 ms per retry instead of the usual time-out, up to about 300 s,
    and gives up at once when cancelled. */
int waitWhileBusy (void* context, int retries)
{
    auto* callbacks = static_cast<MaintenanceCallbacks*> (context);
    if (callbacks->isCancelled && callbacks->isCancelled())
        return 0;
    // SQLite counts from 0 for each lock it meets, so retries 0 to 2999 sleep and 3000 gives up:
    // 3000 x 100 ms = 300 s per lock, not per run. Returning 0 ends the statement with
    // SQLITE_BUSY.
    if (retries >= maintenanceBusyRetries)
        return 0;
    std::this_thread::sleep_for (std::chrono::milliseconds (maintenanceBusySleepMs));
    return 1;
}

bool isDigitsOnly (const juce::String& text)
{
    // containsOnly is true for empty text, so without the first test "Page : never used" would
    // pass as a leak.
    return text.isNotEmpty() && text.containsOnly ("0123456789");
}

/** "Page <digits>: never used", or "Page <digits> is never used" as SQLite
    before 3.43 words it. */
bool isLeakedPageLine (const juce::String& line)
{
    if (! line.startsWith ("Page "))
        return false;
    // "Page 12: never used" has 19 characters and its ending 12, so substring (5, 7) leaves "12".
    // Anything but digits there makes the line count as damage.
    for (auto* ending : { ": never used", " is never used" })
        if (line.endsWith (ending) && isDigitsOnly (line.substring (5, line.length() - (int) std::strlen (ending))))
            return true;
    return false;
}
} // namespace

//==============================================================================
int integrityVerdictOf (const juce::StringArray& rows, juce::String& firstProblem)
{
    // Damage outranks leaks, and leaks outrank "ok", whatever order the lines come in.
    bool anyContent = false, anyLeak = false, anyDamage = false;
    for (auto& row : rows)
    {
        // One result row can hold several lines, so each line is judged by itself.
        for (auto line : juce::StringArray::fromLines (row))
        {
            line = line.trim();
            if (line.isEmpty() || (line.startsWith ("*** in database ") && line.endsWith (" ***")))
                continue;
            // Set for "ok" too, but not for blank lines or database headings. Rows holding only
            // those give noVerdict instead of passing as clean.
            anyContent = true;
            if (line == "ok")
                continue;
            if (isLeakedPageLine (line))
            {
                anyLeak = true;
                continue;
            }
            // Keeps the first damage line only. With leaks alone firstProblem stays as the caller
            // passed it.
            if (! anyDamage)
                firstProblem = line;
            anyDamage = true;
        }
    }
    if (! anyContent)
        return IntegrityVerdict::noVerdict;
    if (anyDamage)
        return IntegrityVerdict::damaged;
    return anyLeak ? IntegrityVerdict::leakedPagesOnly : IntegrityVerdict::clean;
}

// Stricter than integrityVerdictOf: the first row must be exactly "ok", so leaked pages alone also
// fail, as does a statement that cannot be prepared or stepped.
bool isIntegrityOk (sqlite3* handle)
{
    auto* statement = prepareStatement (handle, "PRAGMA integrity_check");
    const bool ok = statement != nullptr && sqlite3_step (statement) == SQLITE_ROW && columnText (statement, 0) == "ok";
    finalizeStatement (statement);
    return ok;
}

// The message from sqlite3_exec is allocated by SQLite and must go back through sqlite3_free,
// which accepts null; without one, the handle's last error is logged.
bool execSqlLoggedOn (sqlite3* handle, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec (handle, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    juce::Logger::writeToLog ("DB SQL failed: " + (error != nullptr ? juce::String::fromUTF8 (error) : juce::String::fromUTF8 (sqlite3_errmsg (handle))));
    sqlite3_free (error);
    return false;
}

//==============================================================================
int CorvaneDatabase::runIntegrityCheck (juce::String& firstProblem)
{
    juce::int64 pageCount = 0;
    if (! runScalarInt ("PRAGMA page_count", pageCount))
        pageCount = 0;
    // SQLite stops listing after this many problems, 100 by default. Scaling with the page count
    // keeps a long run of leaked pages from filling the list before real damage appears: 800 pages
    // give 2000, 5000 give 6000, and a failed count gives 2000.
    const auto limit = pageCount <= 1000 ? (juce::int64) 2000 : pageCount + 1000;

    const auto sql = "PRAGMA integrity_check(" + juce::String (limit) + ")";
    ScopedStatement s (connection, sql.toRawUTF8());
    if (! s)
    {
        juce::Logger::writeToLog ("DB optimize: integrity_check prepare failed: " + getLastErrorMessage());
        return IntegrityVerdict::noVerdict;
    }

    juce::StringArray rows;
    int rc;
    while ((rc = s.step()) == SQLITE_ROW)
        rows.add (s.columnText (0));
    // A cancelled or blocked check ends here too. Its partial rows are dropped, since they could
    // look clean while the rest was not examined.
    if (rc != SQLITE_DONE)
    {
        juce::Logger::writeToLog ("DB optimize: integrity_check did not complete, rc=" + juce::String (rc));
        return IntegrityVerdict::noVerdict;
    }
    return integrityVerdictOf (rows, firstProblem);
}

// Returns true only when the run reaches its end. The result is written only for a busy lock (3)
// or a failed integrity gate (1 or 2); later failures return false and leave it untouched.
bool CorvaneDatabase::optimize (std::function<void (OptimizeStep)> progress, std::function<bool()> isCancelled,
                                bool allowLeakedPages, OptimizeResult* result)
{
    if (connection == nullptr)
    {
        juce::Logger::writeToLog ("DB optimize skipped: database not open");
        return false;
    }

    LibraryDbLock lock (path, libraryLockTimeoutMs());
    if (! lock.isHeld())
    {
        juce::Logger::writeToLog ("DB optimize skipped: " + juce::String (lockBusyMessage));
        if (result != nullptr)
            *result = { 3, lockBusyMessage };
        return false;
    }

    // isCancelled is moved from here, so later code must go through callbacks.
    MaintenanceCallbacks callbacks { std::move (isCancelled) };
    if (callbacks.isCancelled)
        sqlite3_progress_handler (connection, cancelPollInstructions, interruptWhenCancelled, &callbacks);
    sqlite3_busy_handler (connection, waitWhileBusy, &callbacks);

    // Puts back what this call changed on the connection.
    auto restoreConnection = [this]
    {
        // Setting a time-out replaces waitWhileBusy, and with it the pointer to the local
        // callbacks.
        sqlite3_busy_timeout (connection, isReadOnly() ? readOnlyBusyTimeoutMs : readWriteBusyTimeoutMs);
        setQueryCancelFlag (cancelFlag);
    };
    auto abort = [&restoreConnection]
    {
        restoreConnection();
        return false;
    };
    auto report = [&progress] (OptimizeStep step)
    {
        if (progress)
            progress (step);
    };
    auto execPlain = [this] (const char* sql) { return sqlite3_exec (connection, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };

    juce::Logger::writeToLog ("DB optimize: start");
    report (OptimizeStep::integrityCheck);
    juce::String firstProblem;
    const int verdict = runIntegrityCheck (firstProblem);
    if (verdict == IntegrityVerdict::leakedPagesOnly && allowLeakedPages)
    {
        juce::Logger::writeToLog ("DB optimize: integrity check reported leaked pages only -- VACUUM will reclaim them");
    }
    else if (verdict != IntegrityVerdict::clean)
    {
        // Code 2 means the check gave no verdict, 1 means damage or leaks that were not allowed.
        // For leaks alone the problem text is empty.
        if (result != nullptr)
            *result = { verdict == IntegrityVerdict::noVerdict ? 2u : 1u, firstProblem };
        juce::Logger::writeToLog ("DB optimize: integrity gate failed (verdict=" + juce::String (verdict) + "), aborting"
                 + (firstProblem.isNotEmpty() ? ": " + firstProblem : juce::String()));
        return abort();
    }

    report (OptimizeStep::analyze);
    if (! execSqlLogged ("ANALYZE"))
    {
        juce::Logger::writeToLog ("DB optimize ANALYZE failed: " + getLastErrorMessage());
        return abort();
    }
    // Failure here is only logged, as the ANALYZE before it has already succeeded.
    if (! execSqlLogged ("PRAGMA optimize"))
        juce::Logger::writeToLog ("DB optimize PRAGMA optimize failed: " + getLastErrorMessage());

    // Of rows sharing a path the newest (highest id) survives.
    report (OptimizeStep::removeDuplicates);
    // With ids 3, 7 and 9 on one path, 9 stays. This runs before the orphan clean-up, which then
    // catches fingerprints of the rows removed here.
    if (! execPlain ("DELETE FROM midi_files WHERE id NOT IN (SELECT MAX(id) FROM midi_files GROUP BY file_path)"))
    {
        juce::Logger::writeToLog ("DB optimize remove duplicates failed: " + getLastErrorMessage());
        return abort();
    }
    juce::Logger::writeToLog ("DB optimize: removed " + juce::String (sqlite3_changes (connection)) + " duplicate file_path rows");

    report (OptimizeStep::folderStatus);
    int statusUpdates = 0;
    for (auto& folder : getWatchedFolders (false))
    {
        // The path is tested first because juce::File expects an absolute one. A folder on an
        // unplugged drive counts as offline.
        const bool online = folder.folderPath.isNotEmpty() && juce::File::isAbsolutePath (folder.folderPath)
                            && juce::File (folder.folderPath).isDirectory();
        if (online != folder.isOnline && setWatchedFolderOnline (folder.id, online))
            ++statusUpdates;
    }
    juce::Logger::writeToLog ("DB optimize: updated " + juce::String (statusUpdates) + " folder online statuses");

    report (OptimizeStep::reindex);
    juce::Logger::writeToLog ("DB optimize: REINDEX start");
    if (! execSqlLogged ("REINDEX"))
    {
        juce::Logger::writeToLog ("DB optimize REINDEX failed: " + getLastErrorMessage());
        return abort();
    }
    juce::Logger::writeToLog ("DB optimize: REINDEX done");
    // In FTS, inserting into the column named after the table is a command: it merges index
    // segments and adds no row.
    if (execPlain ("INSERT INTO midi_files_fts(midi_files_fts) VALUES('optimize')"))
        juce::Logger::writeToLog ("DB optimize: FTS optimize done");
    else
        juce::Logger::writeToLog ("DB optimize FTS optimize failed (non-fatal): " + getLastErrorMessage());

    report (OptimizeStep::cleanup);
    if (! execPlain ("DELETE FROM midi_fingerprints WHERE file_id NOT IN (SELECT id FROM midi_files)"))
    {
        juce::Logger::writeToLog ("DB optimize delete orphan fingerprints failed: " + getLastErrorMessage());
        return abort();
    }
    juce::Logger::writeToLog ("DB optimize: removed " + juce::String (sqlite3_changes (connection)) + " orphan fingerprint rows");

    if (! deleteOrphanGalaxyRows())
    {
        juce::Logger::writeToLog ("DB optimize delete orphan galaxy rows failed: " + getLastErrorMessage());
        return abort();
    }
    // Comes after the deletes so that their pages are reclaimed as well. SQLite refuses VACUUM
    // inside an open transaction.
    if (! execPlain ("VACUUM"))
    {
        juce::Logger::writeToLog ("DB optimize VACUUM failed: " + getLastErrorMessage());
        return abort();
    }
    // The first statistics predate the deletes, so they are gathered again.
    if (! execSqlLogged ("ANALYZE"))
    {
        juce::Logger::writeToLog ("DB optimize post-VACUUM ANALYZE failed: " + getLastErrorMessage());
        return abort();
    }

    // Restored before the checkpoint, so that its tries use the usual time-out instead of waiting
    // up to 300 s each.
    restoreConnection();
    // Only SQLITE_BUSY is retried, at most three tries in all. The outcome does not change the
    // return value, because the work is already committed.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (checkpointTruncate ("optimize") != SQLITE_BUSY)
            break;
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
    }

    juce::Logger::writeToLog ("DB optimize: done");
    return true;
}

// A single UPDATE over the whole table, so a failure leaves the old values in place; an empty
// table succeeds.
bool CorvaneDatabase::clearRecentFiles()
{
    if (connection == nullptr)
    {
        juce::Logger::writeToLog ("clearRecentFiles skipped: database not open");
        return false;
    }
    if (! execSqlLogged ("UPDATE midi_files SET last_played = 0"))
    {
        juce::Logger::writeToLog ("clearRecentFiles failed: " + getLastErrorMessage());
        return false;
    }
    juce::Logger::writeToLog ("clearRecentFiles: last_played reset for all files");
    return true;
}
