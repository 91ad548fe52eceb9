// The roles that the cross-process tests run in a child process. Run only
// through DatabaseChildProcess, which enables this disabled test.

#include "DatabaseChildProcess.h"

#include "library/database/CorvaneDatabase.h"
#include "library/database/LibraryDbLock.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <vector>

using namespace corvane::test;

namespace
{
juce::String& crashPoint()
{
    static juce::String name;
    return name;
}

/** Dies on the spot, as a killed process does, at the chosen point. */
void dieAtCrashPoint (const char* name)
{
    if (crashPoint() == name)
        ::raise (SIGKILL);
}

void importLibrary (const juce::StringArray& args)
{
    crashPoint() = args[2];
    CorvaneDatabase::setMaintenanceSeams ({ 0, nullptr, dieAtCrashPoint });
    std::atomic<bool> cancel { false };
    const auto result = CorvaneDatabase::safeImportLegacyLibrary (args[0], args[1], {}, cancel);
    reportToParent ("imported", juce::String (result.code) + " " + result.message);
}

/** Opens the library at every path the parent sends, one line each, and
    reports "1 " or "0 " followed by the open's last error. A line may name a
    marker file after a tab: the opener then first reports "marker seen" or
    "marker missing", whether that file existed when the open returned. */
void openOnRequest()
{
    reportToParent ("ready");
    while (const auto line = readLineFromParent())
    {
        const auto path = line->upToFirstOccurrenceOf ("\t", false, false);
        const auto marker = line->fromFirstOccurrenceOf ("\t", false, false);
        CorvaneDatabase db;
        const bool opened = db.open (path);
        if (marker.isNotEmpty())
            reportToParent ("marker", juce::File (marker).exists() ? "seen" : "missing");
        reportToParent ("opened", juce::String (opened ? 1 : 0) + " " + db.getLastError());
    }
}

/** Opens the library read-only at every path the parent sends, one line
    each, and reports "1 " or "0 " followed by the open's last error, as
    openOnRequest does. A line may end in a tab and "until-found": the
    reader then tries again while its open finds no file, for up to 10 s,
    so that it meets a library that another process is creating. */
void openReadOnlyOnRequest()
{
    reportToParent ("ready");
    while (const auto line = readLineFromParent())
    {
        const auto path = line->upToFirstOccurrenceOf ("\t", false, false);
        const bool untilFound = line->fromFirstOccurrenceOf ("\t", false, false) == "until-found";
        CorvaneDatabase db;
        bool opened = db.openReadOnly (path);
        for (int tries = 0; untilFound && ! opened && db.getLastError().startsWith ("database file not found") && tries < 10000; ++tries)
        {
            juce::Thread::sleep (1);
            opened = db.openReadOnly (path);
        }
        reportToParent ("opened", juce::String (opened ? 1 : 0) + " " + db.getLastError());
    }
}

/** Builds a library's whole schema at args[0] in one transaction, as a new
    library's first open does, from the schema of a library made at args[1],
    and keeps the transaction open until the parent closes its input. Before
    it commits it creates the marker file args[2]. */
void createSchemaSlowly (const juce::StringArray& args)
{
    juce::StringArray schema;
    {
        CorvaneDatabase model;
        if (! model.open (args[1]))
            return reportToParent ("creating", "0 model: " + model.getLastError());
        model.withConnection ([&] (sqlite3* c)
        {
            sqlite3_stmt* s = nullptr;
            // The full-text table makes its own shadow tables.
            sqlite3_prepare_v2 (c, "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' "
                                   "AND name NOT LIKE 'midi_files_fts_%' ORDER BY rowid", -1, &s, nullptr);
            while (s != nullptr && sqlite3_step (s) == SQLITE_ROW)
                schema.add (juce::String::fromUTF8 ((const char*) sqlite3_column_text (s, 0)));
            sqlite3_finalize (s);
        });
    }

    juce::File (args[0]).getParentDirectory().createDirectory();
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2 (args[0].toRawUTF8(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK
              && sqlite3_exec (db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK
              && sqlite3_exec (db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const auto& sql : schema)
        ok = ok && sqlite3_exec (db, sql.toRawUTF8(), nullptr, nullptr, nullptr) == SQLITE_OK;
    reportToParent ("creating", ok ? "1" : juce::String ("0 ") + sqlite3_errmsg (db));
    waitForParentToCloseInput();
    juce::File (args[2]).create();
    sqlite3_exec (db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close (db);
}

/** Creates the file at args[0] when missing and holds SQLite's write lock on
    it for args[1] milliseconds, as any writer in another process may, then
    creates the marker file args[2] and only after it releases the lock: an
    open that still needed the lock cannot return before the marker exists. */
void holdWriteLock (const juce::StringArray& args)
{
    juce::File (args[0]).getParentDirectory().createDirectory();
    sqlite3* db = nullptr;
    const bool locked = sqlite3_open_v2 (args[0].toRawUTF8(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK
                        && sqlite3_exec (db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    reportToParent ("locked", locked ? "1" : "0");
    juce::Thread::sleep (args[1].getIntValue());
    juce::File (args[2]).create();
    sqlite3_exec (db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close (db);
    reportToParent ("released");
    waitForParentToCloseInput();
}

/** Edits the genre lists of the library at args[0] one unit for every line
    the parent sends (the unit's number k): "toggle" args[2] on the k-th run of
    args[3] files in id order, or "rename" args[2] to args[3] across the
    library (and back for odd k). Reports "unit" and the number of edits of the
    unit that said they failed. */
void editGenres (const juce::StringArray& args)
{
    CorvaneDatabase db;
    if (! db.open (args[0]))
        return reportToParent ("ready", "open failed: " + db.getLastError());

    std::vector<juce::int64> ids;
    db.withConnection ([&] (sqlite3* c) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2 (c, "SELECT id FROM midi_files ORDER BY id", -1, &s, nullptr);
        while (s != nullptr && sqlite3_step (s) == SQLITE_ROW)
            ids.push_back (sqlite3_column_int64 (s, 0));
        sqlite3_finalize (s);
    });
    reportToParent ("ready", "ok");

    while (const auto line = readLineFromParent())
    {
        const int k = line->getIntValue();
        int failed = 0;
        if (args[1] == "toggle")
        {
            const auto run = (size_t) args[3].getIntValue();
            for (size_t i = (size_t) k * run; i < juce::jmin (ids.size(), (size_t) (k + 1) * run); ++i)
                failed += db.toggleFileGenre (ids[i], args[2]) ? 0 : 1;
        }
        else if (args[1] == "rename")
        {
            failed += db.renameGenreInAllFiles (args[2 + k % 2], args[3 - k % 2]) ? 0 : 1;
        }
        reportToParent ("unit", juce::String (failed));
    }
}

void holdLock (const juce::StringArray& args)
{
    LibraryDbLock lock (args[0], 5000);
    reportToParent ("locked", lock.isHeld() ? "1" : "0");
    waitForParentToCloseInput();
}
} // namespace

TEST (DatabaseChild, DISABLED_Main)
{
    const auto role = childRole();
    if (role.isEmpty())
        GTEST_SKIP() << "runs only as a child process of the database tests";
    shareParentRuntimeFolder();

    const auto args = childArguments();
    if (role == "hold-lock")
        holdLock (args);
    else if (role == "import")
        importLibrary (args);
    else if (role == "open-on-request")
        openOnRequest();
    else if (role == "open-read-only-on-request")
        openReadOnlyOnRequest();
    else if (role == "create-schema-slowly")
        createSchemaSlowly (args);
    else if (role == "hold-write-lock")
        holdWriteLock (args);
    else if (role == "edit-genres")
        editGenres (args);
    else
        FAIL() << "unknown role " << role;
}
