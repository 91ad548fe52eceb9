// Opening and failing to open, the statement utilities, chunked writes, the
// change counter, the SQL functions and cancellation.

#include "DatabaseTestSupport.h"
#include "support/LogCapture.h"

#include "library/database/CorvaneDatabase.h"
#include "library/database/rules/FlexibleCollection.h"

#include <gmock/gmock.h>

#include <limits>
#include <memory>
#include <thread>

using corvane::test::RawDb;
using corvane::test::RecordedRetryPauses;
using corvane::test::ScopedLogCapture;
using corvane::test::freshLibraryPath;

namespace
{
juce::String queryText (CorvaneDatabase& db, const std::string& sql)
{
    juce::String result = "<closed>";
    db.withConnection ([&] (sqlite3* c) {
        auto values = RawDb::column (c, sql);
        result = values.empty() ? "<none>" : juce::String (values.front());
    });
    return result;
}

/** A new library at `path` and a raw handle on it that has committed one
    app_config row with automatic checkpoints off, so that the row lies in
    the WAL alone while the handle stays open. */
std::unique_ptr<RawDb> libraryWithARowInItsWal (const juce::String& path, const char* key, const char* value)
{
    {
        // The library is created and closed in a scope of its own, so the schema is complete in
        // the file before the raw handle writes its row.
        CorvaneDatabase created;
        EXPECT_TRUE (created.open (path));
    }
    auto raw = std::make_unique<RawDb> (path, false);
    raw->exec ("PRAGMA wal_autocheckpoint=0");
    raw->exec (std::string ("INSERT INTO app_config (key, value) VALUES ('") + key + "', '" + value + "')");
    // The caller has to keep the handle. When the last connection to a database closes, SQLite
    // folds the WAL into the file and removes it, and the state wanted here is gone.
    return raw;
}

// What a database object must answer after a failed open: reads give 0 or false, counted writes
// give -1, and the error text stays "database not open".
void expectClosedAndInert (CorvaneDatabase& db)
{
    EXPECT_FALSE (db.isOpen());
    EXPECT_EQ (db.getLastErrorMessage(), "database not open");
    EXPECT_EQ (db.getMidiFileCount(), 0);
    EXPECT_FALSE (db.columnExists ("midi_files", "id"));
    EXPECT_FALSE (db.tableExists ("midi_files"));
    EXPECT_FALSE (db.execSqlLogged ("SELECT 1"));
    EXPECT_FALSE (db.bumpLibraryContentSeq());
    EXPECT_EQ (db.getLibraryContentSeq(), 0);
    EXPECT_EQ (db.updateFileRating (1, 1), -1);
    EXPECT_EQ (db.runChunkedWrite ("UPDATE midi_files SET rating = ?1 WHERE id = ?2", { 1 }, 1), -1);
}
} // namespace

// Opening for reading must leave no trace on the disk when there is no library, neither the file
// nor its folder. Otherwise a mistyped path would later look like an empty library.
TEST (CorvaneDatabaseConnection, ReadOnlyOpenOfAMissingFileCreatesNothing)
{
    const auto path = freshLibraryPath();
    ScopedLogCapture log;

    CorvaneDatabase db;
    EXPECT_FALSE (db.openReadOnly (path));
    EXPECT_EQ (db.getLastError(), "database file not found: " + path);
    EXPECT_TRUE (log.contains ("DB openReadOnly failed: database file not found: " + path));
    EXPECT_FALSE (juce::File (path).exists());
    EXPECT_FALSE (juce::File (path).getParentDirectory().exists());
    // The path asked for is kept although the open failed, so that it can still be named to the
    // user or tried again.
    EXPECT_EQ (db.getPath(), path);
    expectClosedAndInert (db);
}

// The writer is closed before the read-only open, so the row can come from nowhere but the library
// on disk.
TEST (CorvaneDatabaseConnection, ReadOnlyOpenReadsButCannotWrite)
{
    const auto path = freshLibraryPath();
    {
        CorvaneDatabase writer;
        ASSERT_TRUE (writer.open (path));
        ASSERT_TRUE (writer.execSqlLogged ("INSERT INTO midi_files (file_name, file_path, date_added, key) VALUES ('a', '/a', 1, 'Db minor')"));
    }

    CorvaneDatabase db;
    ASSERT_TRUE (db.openReadOnly (path)) << db.getLastError();
    EXPECT_TRUE (db.isReadOnly());
    EXPECT_EQ (db.getMidiFileCount(), 1);
    EXPECT_EQ (queryText (db, "PRAGMA busy_timeout"), "5000");
    // The SQL functions have to be registered on a read-only connection too. The key "Db minor"
    // matches the root C# because both names stand for the same note, and mode 2 asks for minor.
    EXPECT_EQ (queryText (db, "SELECT corvane_key_root_match(key, 'C#', 2) FROM midi_files"), "1");

    ScopedLogCapture log;
    // A refused write is reported through the normal return values, -1 for a row update and false
    // for the counter, with SQLite's reason in the log.
    EXPECT_EQ (db.updateFileRating (1, 3), -1);
    EXPECT_FALSE (db.bumpLibraryContentSeq());
    EXPECT_TRUE (log.contains ("DB library content seq bump failed: attempt to write a readonly database"));
}

TEST (CorvaneDatabaseConnection, AWorkersReadOnlyConnectionRunsItsWorkUnderItsCancelFlagOnlyOnALibraryThatIsThere)
{
    const auto path = freshLibraryPath();
    int calls = 0;
    // Counts how often the work is run. On a missing library it must not run at all, so the count
    // stays 0 and the call returns false.
    const auto countCall = [&calls] (CorvaneDatabase&) { ++calls; };
    EXPECT_FALSE (CorvaneDatabase::withReadOnlyConnection (path, nullptr, countCall));
    EXPECT_EQ (calls, 0);
    EXPECT_FALSE (juce::File (path).exists()) << "no library is created";

    {
        CorvaneDatabase writer;
        ASSERT_TRUE (writer.open (path));
        ASSERT_TRUE (writer.execSqlLogged ("INSERT INTO midi_files (file_name, file_path, date_added) VALUES ('a', '/a', 1)"));
    }
    std::atomic<bool> cancel { false };
    EXPECT_TRUE (CorvaneDatabase::withReadOnlyConnection (path, &cancel, [&] (CorvaneDatabase& db) {
        ++calls;
        EXPECT_TRUE (db.isReadOnly());
        EXPECT_EQ (db.getMidiFileCount(), 1);
        EXPECT_EQ (queryText (db, "PRAGMA busy_timeout"), "0") << "the flag's own busy wait is installed";
    }));
    EXPECT_EQ (calls, 1);

    // The caller's flag stops the work's statements.
    cancel = true;
    // The return value tells that the work was run on an open library, not that its statements
    // succeeded. It is true here although the statement inside is interrupted.
    EXPECT_TRUE (CorvaneDatabase::withReadOnlyConnection (path, &cancel, [&] (CorvaneDatabase& db) {
        ++calls;
        // The recursion has no end condition, so the raised flag is the one thing that can stop
        // it. If it were ignored, the test would hang here.
        EXPECT_FALSE (db.execSqlLogged ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT COUNT(*) FROM n"));
    }));
    EXPECT_EQ (calls, 2);
}

TEST (CorvaneDatabaseConnection, OpenFailuresLeaveTheObjectClosedWithTheirReason)
{
    // A step that leaves its own reason: a view where a table must be.
    {
        const auto path = freshLibraryPath();
        {
            RawDb raw (path);
            // The view takes the name of a table the schema needs. The name exists but not as a
            // table, which the schema check has to notice.
            raw.exec ("CREATE VIEW collection_stats AS SELECT 1 AS collection_id");
        }
        ScopedLogCapture log;
        CorvaneDatabase db;
        EXPECT_FALSE (db.open (path));
        EXPECT_EQ (db.getLastError(), "missing table collection_stats");
        EXPECT_TRUE (log.contains ("DB schema check failed: missing table collection_stats"));
        EXPECT_TRUE (log.contains ("DB open failed: missing table collection_stats"));
        expectClosedAndInert (db);
    }

    // A step that fails without a reason of its own is named with SQLite's message.
    {
        const auto path = freshLibraryPath();
        {
            RawDb raw (path);
            // A table now holds the name of an index, so creating the schema fails in SQLite
            // itself. The reason is then built from the name of the step and SQLite's message.
            raw.exec ("CREATE TABLE idx_midi_files_tempo (x)");
        }
        CorvaneDatabase db;
        EXPECT_FALSE (db.open (path));
        EXPECT_EQ (db.getLastError(), "create schema failed: there is already a table named idx_midi_files_tempo");
        expectClosedAndInert (db);
    }

    // The folder cannot be created below a plain file.
    {
        const auto blocker = juce::File (freshLibraryPath ("blocker"));
        ASSERT_TRUE (blocker.create().wasOk());
        const auto path = blocker.getChildFile ("sub/Corvane_Library.db").getFullPathName();
        CorvaneDatabase db;
        EXPECT_FALSE (db.open (path));
        EXPECT_EQ (db.getLastError(), "could not create db directory " + blocker.getChildFile ("sub").getFullPathName());
    }

    // Not a database at all.
    {
        const auto path = freshLibraryPath();
        ASSERT_TRUE (juce::File (path).create().wasOk());
        // The text is 1500 bytes long, well over the 100 bytes of a SQLite file header, so SQLite
        // has a full header to refuse.
        ASSERT_TRUE (juce::File (path).replaceWithText (juce::String::repeatedString ("not a database ", 100)));
        CorvaneDatabase db;
        EXPECT_FALSE (db.open (path));
        // Just the end is compared, which is SQLite's own text. What stands before it depends on
        // the step that first read the file.
        EXPECT_TRUE (db.getLastError().endsWith ("file is not a database")) << db.getLastError();
        EXPECT_FALSE (db.isOpen());
    }
}

// The second open comes without a close in between. The row was written to the first library
// alone, so a count of 0 shows that nothing still reads through the old connection.
TEST (CorvaneDatabaseConnection, OpeningAgainReplacesTheConnection)
{
    const auto first = freshLibraryPath();
    const auto second = freshLibraryPath();
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (first));
    ASSERT_TRUE (db.execSqlLogged ("INSERT INTO midi_files (file_name, file_path, date_added) VALUES ('a', '/a', 1)"));
    ASSERT_TRUE (db.open (second));
    EXPECT_EQ (db.getPath(), second);
    EXPECT_EQ (db.getMidiFileCount(), 0);
}

TEST (CorvaneDatabaseConnection, OpeningFoldsAWalLeftBehindIntoTheLibraryFile)
{
    // A process killed after its commits leaves them in the WAL alone. The
    // next open folds them into the library file, so that the WAL does not
    // carry them, and grow, from one session to the next.
    const auto path = freshLibraryPath();
    const auto killed = libraryWithARowInItsWal (path, "left", "behind");   // never closed by its process
    // Without anything in the WAL, the checks below would pass even if the open folded nothing in.
    ASSERT_GT (juce::File (path + "-wal").getSize(), 0);

    ScopedLogCapture log;
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (path));
    // The message is logged when the checkpoint is not complete, as in the test with a reader
    // below, so its absence means that the fold went through.
    EXPECT_FALSE (log.contains ("WAL checkpoint(TRUNCATE) [open]"));
    EXPECT_EQ (juce::File (path + "-wal").getSize(), 0);

    // The library file alone, without its WAL, holds the row.
    const auto fileAlone = juce::File (path).getSiblingFile ("alone.db");
    // SQLite looks for a WAL under the database's own name with "-wal" added. The copy has a new
    // name and no such neighbour, so what it shows is in the main file.
    ASSERT_TRUE (juce::File (path).copyFileTo (fileAlone));
    RawDb alone (fileAlone.getFullPathName(), false);
    EXPECT_EQ (alone.scalar ("SELECT value FROM app_config WHERE key = 'left'"), "behind");
    EXPECT_EQ (queryText (db, "SELECT value FROM app_config WHERE key = 'left'"), "behind");
}

TEST (CorvaneDatabaseConnection, AnOpenBesideAReaderLeavesTheWalToItAndSaysSo)
{
    // Another process in the middle of a read keeps the WAL it reads: the
    // open cannot truncate it, says so, and opens all the same.
    const auto path = freshLibraryPath();
    const auto writer = libraryWithARowInItsWal (path, "read", "before");
    RawDb reader (path, false);
    // A plain BEGIN takes no snapshot yet. The SELECT that follows starts the read, and from then
    // on this reader holds on to the WAL.
    reader.exec ("BEGIN");
    ASSERT_EQ (reader.scalar ("SELECT value FROM app_config WHERE key = 'read'"), "before");
    const auto walSize = juce::File (path + "-wal").getSize();
    ASSERT_GT (walSize, 0);

    ScopedLogCapture log;
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (path));
    EXPECT_TRUE (log.contains ("WAL checkpoint(TRUNCATE) [open]: rc=5 (BUSY)"));
    // The size may grow, since the open can add writes of its own behind those the reader needs,
    // but it must not shrink while the reader is there.
    EXPECT_GE (juce::File (path + "-wal").getSize(), walSize);
    EXPECT_EQ (reader.scalar ("SELECT value FROM app_config WHERE key = 'read'"), "before");
    reader.exec ("COMMIT");
}

// The answers are 0 for the same file, 1 for another file at the path and 2 for no file. The open
// connection goes on using the old file in the last two cases, so reads alone would not reveal the
// change.
TEST (CorvaneDatabaseConnection, FileIdentityNoticesAReplacedFile)
{
    const auto path = freshLibraryPath();
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (path));
    ASSERT_TRUE (db.getFileIdentity().valid);
    EXPECT_EQ (db.checkFileIdentity(), 0);

    // Another file moved over the library's path (a restore, an import).
    const auto other = juce::File (path).getSiblingFile ("other.db");
    ASSERT_TRUE (juce::File (path).copyFileTo (other));
    // The rename puts a different file at the path with the same content. Comparing contents would
    // find nothing, so the check has to go by the identity of the file.
    ASSERT_EQ (::rename (other.getFullPathName().toRawUTF8(), path.toRawUTF8()), 0);

    ScopedLogCapture log;
    EXPECT_EQ (db.checkFileIdentity(), 1);
    EXPECT_TRUE (log.contains ("DB file replaced while open: " + path));

    ASSERT_TRUE (juce::File (path).deleteFile());
    EXPECT_EQ (db.checkFileIdentity(), 2);
}

// The counter is kept as text in app_config, so it can hold anything. A library that was never
// changed reads 0, and each bump adds one.
TEST (CorvaneDatabaseConnection, LibraryContentSeqCountsChanges)
{
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (freshLibraryPath()));
    EXPECT_EQ (db.getLibraryContentSeq(), 0);
    EXPECT_TRUE (db.bumpLibraryContentSeq());
    EXPECT_EQ (db.getLibraryContentSeq(), 1);
    EXPECT_TRUE (db.bumpLibraryContentSeq());
    EXPECT_EQ (db.getLibraryContentSeq(), 2);

    // Leading spaces are skipped and reading stops at the first character that is no digit, so "
    // 12abc" gives 12 and a text without a number gives 0.
    ASSERT_TRUE (db.execSqlLogged ("UPDATE app_config SET value = ' 12abc' WHERE key = 'library_content_seq'"));
    EXPECT_EQ (db.getLibraryContentSeq(), 12);
    ASSERT_TRUE (db.execSqlLogged ("UPDATE app_config SET value = 'x' WHERE key = 'library_content_seq'"));
    EXPECT_EQ (db.getLibraryContentSeq(), 0);
    ASSERT_TRUE (db.execSqlLogged ("UPDATE app_config SET value = '9223372036854775807' WHERE key = 'library_content_seq'"));
    EXPECT_EQ (db.getLibraryContentSeq(), std::numeric_limits<juce::int64>::max());
    // A number too large for 64 bits stays at the largest value and does not wrap round to a small
    // or negative one.
    ASSERT_TRUE (db.execSqlLogged ("UPDATE app_config SET value = '123456789012345678901234567890' WHERE key = 'library_content_seq'"));
    EXPECT_EQ (db.getLibraryContentSeq(), std::numeric_limits<juce::int64>::max());
}

//==============================================================================
namespace
{
// Records how a write is split into transactions. The update hook counts changed rows of "probe",
// and each commit moves that count into the list as one entry.
struct CommitCounter
{
    // Goes back to 0 at a commit but not at a rollback, so the rows of failed attempts add up
    // here.
    int pending = 0;
    std::vector<int> committed;

    // SQLite keeps a pointer to this object in both hooks, so the counter must not be moved or go
    // out of scope while the connection still runs statements.
    void install (sqlite3* c)
    {
        sqlite3_update_hook (c, [] (void* self, int op, const char*, const char* table, sqlite3_int64) {
            if (op == SQLITE_UPDATE && std::strcmp (table, "probe") == 0)
                ++static_cast<CommitCounter*> (self)->pending;
        }, this);
        sqlite3_commit_hook (c, [] (void* self) {
            auto* counter = static_cast<CommitCounter*> (self);
            counter->committed.push_back (counter->pending);
            counter->pending = 0;
            return 0;
        }, this);
    }
};

std::vector<juce::int64> idsUpTo (int n)
{
    std::vector<juce::int64> ids;
    for (int i = 1; i <= n; ++i)
        ids.push_back (i);
    return ids;
}
} // namespace

TEST (CorvaneDatabaseConnection, ChunkedWritesCommitAThousandRowsAtATime)
{
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (freshLibraryPath()));
    ASSERT_TRUE (db.execSqlList ({
        "CREATE TABLE probe (id INTEGER PRIMARY KEY, v INTEGER DEFAULT 0)",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500) INSERT INTO probe (id) SELECT i FROM n",
    }));

    // Installed after the table is filled, since the commits of that setup would otherwise stand
    // in the list as entries of 0 rows.
    CommitCounter counter;
    db.withConnection ([&] (sqlite3* c) { counter.install (c); });

    // The value is bound to ?1 and each id in turn to ?2. The 2500 ids make chunks of 1000, 1000
    // and 500, and the result is the sum of the rows changed.
    EXPECT_EQ (db.runChunkedWrite ("UPDATE probe SET v = ?1 WHERE id = ?2", idsUpTo (2500), 7), 2500);
    EXPECT_EQ (counter.committed, (std::vector<int> { 1000, 1000, 500 }));
    EXPECT_EQ (queryText (db, "SELECT COUNT(*) FROM probe WHERE v = 7"), "2500");

    // Ids without a row count nothing; an empty list runs no transaction.
    counter.committed.clear();
    // Id 9999 has no row, so the result is 1 for two ids. The empty list after it adds no entry to
    // the commits, which leaves the list at { 1 }.
    EXPECT_EQ (db.runChunkedWrite ("UPDATE probe SET v = ?1 WHERE id = ?2", { 1, 9999 }, 8), 1);
    EXPECT_EQ (db.runChunkedWrite ("UPDATE probe SET v = ?1 WHERE id = ?2", {}, 8), 0);
    EXPECT_EQ (counter.committed, (std::vector<int> { 1 }));
}

TEST (CorvaneDatabaseConnection, AChunkThatKeepsFailingIsTriedThreeTimesAndEarlierChunksStay)
{
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (freshLibraryPath()));
    ASSERT_TRUE (db.execSqlList ({
        "CREATE TABLE probe (id INTEGER PRIMARY KEY, v INTEGER DEFAULT 0)",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500) INSERT INTO probe (id) SELECT i FROM n",
        // The last row of the third chunk refuses every update.
        "CREATE TEMP TRIGGER refuse AFTER UPDATE ON probe WHEN NEW.id = 2500 BEGIN SELECT RAISE(ABORT, 'refused'); END",
    }));

    CommitCounter counter;
    db.withConnection ([&] (sqlite3* c) { counter.install (c); });

    // Set up before the write so that the pauses between the attempts are recorded and can be
    // checked below.
    RecordedRetryPauses retries;
    // The result is -1 although 2000 rows were already committed, so a caller must not read it as
    // "nothing was changed".
    EXPECT_EQ (db.runChunkedWrite ("UPDATE probe SET v = ?1 WHERE id = ?2", idsUpTo (2500), 5), -1);

    EXPECT_EQ (counter.committed, (std::vector<int> { 1000, 1000 }));
    // The trigger runs after its row is updated, so the refused row is counted as well: 500 rows
    // in each of three attempts give 1500, none of them committed.
    EXPECT_EQ (counter.pending, 3 * 500) << "each of the three attempts updated the chunk up to the refused row";
    EXPECT_EQ (retries.pauses(), (std::vector<int> { 25, 50 })) << "25 ms and 50 ms pauses between the attempts";
    // The first two chunks keep their 2000 rows, while the 499 rows updated before the refused one
    // are rolled back with it.
    EXPECT_EQ (queryText (db, "SELECT COUNT(*) FROM probe WHERE v = 5"), "2000");
}

//==============================================================================
TEST (CorvaneDatabaseConnection, KeyRootMatchFunctionTakesOnlyTexts)
{
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (freshLibraryPath()));

    struct Case { const char* expression; const char* expected; };
    // Mode 0 takes any mode and 2 takes minor, so "C#m" fails under 1. C# and Db are one root, and
    // outer spaces are ignored. NULL, a number and a blank root give 0 and neither NULL nor an
    // error, which keeps the function usable in a WHERE clause.
    const Case cases[] = {
        { "corvane_key_root_match('C#m', 'Db', 0)", "1" },
        { "corvane_key_root_match(' C#m ', ' Db ', 2)", "1" },
        { "corvane_key_root_match('C#m', 'Db', 1)", "0" },
        { "corvane_key_root_match('C#m', 'C', 0)", "0" },
        { "corvane_key_root_match('C maj', 'C', 7)", "1" },   // an unknown mode is any mode
        { "corvane_key_root_match(NULL, 'C', 0)", "0" },
        { "corvane_key_root_match(12, 'C', 0)", "0" },
        { "corvane_key_root_match('C', '  ', 0)", "0" },
    };
    for (auto& c : cases)
        EXPECT_EQ (queryText (db, std::string ("SELECT ") + c.expression), c.expected) << c.expression;
}

TEST (CorvaneDatabaseConnection, CollectionAndKeyFilterFunctionsFollowTheQueryContext)
{
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (freshLibraryPath()));
    // The first file can be found by its name and the second by its instrument, so each collection
    // below selects exactly one of them.
    ASSERT_TRUE (db.execSqlList ({
        "INSERT INTO midi_files (file_name, file_path, date_added, key, instruments_data, midi_classification) "
        "VALUES ('deep bass.mid', '/m/deep bass.mid', 1, 'Db minor', '', 'bass')",
        "INSERT INTO midi_files (file_name, file_path, date_added, key, instruments_data, midi_classification) "
        "VALUES ('chords.mid', '/m/chords.mid', 1, 'C maj', 'Piano', 'chord')",
    }));

    // The statement does not say which collection is meant: the function takes it from the query
    // context of the connection. The same text therefore gives different files below, and without
    // a match group_concat gives NULL, shown as "<null>".
    const std::string collectionSql = "SELECT group_concat(file_name) FROM midi_files "
                                      "WHERE corvane_collection_match(file_path, file_name, instruments_data, midi_classification) > 0";
    const std::string keySql = "SELECT group_concat(file_name) FROM midi_files WHERE corvane_column_filter_key(key) > 0";

    // Without a context nothing matches.
    EXPECT_EQ (queryText (db, collectionSql), "<null>");
    EXPECT_EQ (queryText (db, keySql), "<null>");

    FlexibleCollection bass;
    bass.id = "low end";
    bass.search_terms = { "BASS" };
    KeyFilterState sharpMinor;
    // Root 1 with mode 2 is C# minor, which finds the file stored as "Db minor".
    sharpMinor.roots = { 1 };
    sharpMinor.mode = 2;
    FlexibleCollection piano;
    piano.id = "keys";
    piano.search_terms = { "piano" };

    {
        // The context holds pointers to the collection and the key filter, so both are declared
        // before it and outlive it.
        CorvaneDatabase::ScopedQueryContext outer (db, &bass, &sharpMinor);
        EXPECT_EQ (queryText (db, collectionSql), "deep bass.mid");
        EXPECT_EQ (queryText (db, keySql), "deep bass.mid");
        {
            CorvaneDatabase::ScopedQueryContext inner (db, &piano, nullptr);
            EXPECT_EQ (queryText (db, collectionSql), "chords.mid");
            // The inner context replaces both parts. Its null key filter means no filter is set,
            // and the outer one does not shine through.
            EXPECT_EQ (queryText (db, keySql), "<null>");
        }
        // Leaving the inner scope brings back the very same objects, compared here by address, so
        // nested queries do not disturb the one around them.
        EXPECT_EQ (db.getActiveCollection(), &bass);
        EXPECT_EQ (db.getActiveColumnFilters(), &sharpMinor);
    }
    EXPECT_EQ (db.getActiveCollection(), nullptr);
    EXPECT_EQ (db.getActiveColumnFilters(), nullptr);
}

// First the flag is installed but down, which must not disturb a statement. Then it is raised
// during a run, and at last it is removed while still raised.
TEST (CorvaneDatabaseConnection, ARaisedCancelFlagInterruptsTheRunningStatement)
{
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (freshLibraryPath()));
    const char* slow = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) SELECT COUNT(*) FROM n";

    std::atomic<bool> cancel { false };
    db.setQueryCancelFlag (&cancel);
    EXPECT_EQ (queryText (db, slow), "200000");

    // Raised from another thread while the statement runs.
    const char* endless = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT COUNT(*) FROM n";
    // The statement running meanwhile has no end of its own, so it returns only if the flag is
    // looked at again and again during the run and not just at its start.
    std::thread canceller ([&] {
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        cancel = true;
    });
    ScopedLogCapture log;
    EXPECT_FALSE (db.execSqlLogged (endless));
    canceller.join();
    EXPECT_TRUE (log.contains ("DB SQL failed: interrupted"));

    // Removing the flag removes the handler: a raised flag no longer matters.
    db.setQueryCancelFlag (nullptr);
    // The flag is still true here. The statement completes because the connection no longer looks
    // at it.
    EXPECT_EQ (queryText (db, slow), "200000");
}

TEST (CorvaneDatabaseConnection, ARaisedCancelFlagEndsAWaitForAnotherConnectionsLock)
{
    const auto path = freshLibraryPath();
    {
        CorvaneDatabase writer;
        ASSERT_TRUE (writer.open (path));
        ASSERT_TRUE (writer.execSqlLogged ("INSERT INTO midi_files (file_name, file_path, date_added) VALUES ('a', '/a', 1)"));
    }
    // With a rollback journal a writer's exclusive lock shuts readers out, so
    // the reader below waits in its busy handling.
    RawDb (path, false).exec ("PRAGMA journal_mode=DELETE");

    // The busy wait has to be set up in both orders: by an open that finds a flag already there,
    // and by a flag that reaches a connection already open.
    for (const bool flagBeforeOpen : { true, false })
    {
        SCOPED_TRACE (flagBeforeOpen ? "flag installed before the open" : "flag installed on the open connection");
        std::atomic<bool> cancel { false };
        // Declared after the flag and therefore destroyed before it, so the pointer the reader
        // holds stays valid for its whole life.
        CorvaneDatabase reader;
        if (flagBeforeOpen)
            reader.setQueryCancelFlag (&cancel);
        ASSERT_TRUE (reader.openReadOnly (path)) << reader.getLastError();
        if (! flagBeforeOpen)
            reader.setQueryCancelFlag (&cancel);

        RawDb holder (path, false);
        holder.exec ("BEGIN EXCLUSIVE");

        // The holder raises the flag while the read waits, then keeps the lock
        // until the read has ended. Its patience is well inside the reader's
        // 5000 ms wait, so a wait deaf to the flag would get the lock after
        // the release and end after it, with the row.
        std::atomic<bool> readEnded { false };
        // A plain bool is enough: the lock's thread writes it, and this thread reads it after the
        // join.
        bool endedWhileLocked = false;
        std::thread lockOwner ([&] {
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
            cancel = true;
            for (int waited = 0; waited < 3000 && ! readEnded; ++waited)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            // Taken before the lock is released. True therefore means that the read gave up
            // because of the flag and not because it got the lock.
            endedWhileLocked = readEnded;
            holder.exec ("COMMIT");
        });
        // Blocks in the busy wait until the flag goes up. The thread above already runs by then,
        // as nothing else would end the wait early.
        const int count = reader.getMidiFileCount();
        readEnded = true;
        lockOwner.join();

        EXPECT_TRUE (endedWhileLocked);
        // The library holds one file, so 0 is the answer of a failed read. The message below gives
        // the lock as the reason.
        EXPECT_EQ (count, 0);
        EXPECT_EQ (reader.getLastErrorMessage(), "database is locked");

        // Lowered, the same connection reads again; removed, the plain
        // time-out is back.
        cancel = false;
        // Giving up a wait leaves the connection usable. Once the lock is gone and the flag is
        // down, it reads the file without being opened again.
        EXPECT_EQ (reader.getMidiFileCount(), 1);
        reader.setQueryCancelFlag (nullptr);
        EXPECT_EQ (queryText (reader, "PRAGMA busy_timeout"), "5000");
    }
}
