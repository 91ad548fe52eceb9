// Safe import of another library file: refusals, the disk check, cancelling,
// a source with a WAL, and crash safety of the swap in killed processes.

#include "DatabaseChildProcess.h"
#include "DatabaseTestSupport.h"
#include "support/LogCapture.h"

#include "library/database/CorvaneDatabase.h"
#include "library/database/rules/GalaxyBlobCodec.h"

#include <gtest/gtest.h>

#include <atomic>

using corvane::test::DatabaseChildProcess;
using corvane::test::RawDb;
using corvane::test::ScopedLogCapture;

namespace
{
// The seams are set through a static call and so reach any import in the process while the object
// lives. The destructor installs empty seams, not the previous ones, so two of these must not be
// nested.
struct ScopedMaintenanceSeams
{
    explicit ScopedMaintenanceSeams (const CorvaneDatabase::MaintenanceSeams& seams) { CorvaneDatabase::setMaintenanceSeams (seams); }
    ~ScopedMaintenanceSeams() { CorvaneDatabase::setMaintenanceSeams ({}); }
};

// Source and target are real files in separate subfolders. Neither folder is created during
// set-up, which lets a test show that a refused import created nothing.
class SafeImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A name not yet on disk keeps the files of earlier tests in the same process home out of
        // this one.
        folder = corvane::test::processTestHome().getNonexistentChildFile ("import", "");
        target = folder.getChildFile ("db/Corvane_Library.db");
        source = folder.getChildFile ("old/Corvane_Library.db");
    }

    /** A library holding one file whose name is the marker, plus a plain f32
        rhythm row, as older versions stored them. */
    static void makeLibrary (const juce::File& file, const juce::String& marker)
    {
        // The local object closes the library when the helper returns. That matters for a target,
        // because the import refuses to swap a file still open in this process.
        CorvaneDatabase db;
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE (db.open (file.getFullPathName())) << db.getLastError();
        ASSERT_TRUE (db.execSqlLogged ("INSERT INTO midi_files (file_name, file_path, date_added) VALUES ('" + marker + "', '/" + marker + ".mid', 1)"));
        // The row is stored with codec 0, and the import is expected to turn it into codec 1.
        const auto blob = GalaxyBlobCodec::encodeFloats ({ 0.5f, 1.5f });
        db.withConnection ([&] (sqlite3* c) {
            sqlite3_stmt* s = nullptr;
            // File id 1 is the row inserted just above, so the helper needs a path that holds no
            // library yet.
            sqlite3_prepare_v2 (c, "INSERT INTO midi_fingerprints (file_id, rhythm_onsets, rhythm_codec) VALUES (1, ?, 0)", -1, &s, nullptr);
            // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
            sqlite3_bind_blob (s, 1, blob.data(), (int) blob.size(), SQLITE_TRANSIENT);
            sqlite3_step (s);
            sqlite3_finalize (s);
        });
    }

    /** The marker of the library at the file after a full open, or what went wrong. */
    static juce::String markerOf (const juce::File& file)
    {
        // Opening a path creates a library there, as makeLibrary relies on, so a missing file has
        // to be noticed first or it would pass for an empty library.
        if (! file.existsAsFile())
            return "<no library>";
        CorvaneDatabase db;
        // Problems come back as text in place of the marker, so a failed comparison prints what
        // went wrong.
        if (! db.open (file.getFullPathName()))
            return "<unopenable: " + db.getLastError() + ">";
        juce::String marker = "<empty>";
        db.withConnection ([&] (sqlite3* c) {
            auto integrity = RawDb::column (c, "PRAGMA integrity_check");
            auto names = RawDb::column (c, "SELECT group_concat(file_name, ',') FROM midi_files");
            marker = integrity == std::vector<std::string> { "ok" } ? juce::String (names.front()) : "<damaged>";
        });
        return marker;
    }

    // Whatever lies beside the target counts, be it a temporary copy, a backup or a WAL sidecar;
    // directories are not listed.
    juce::StringArray leftovers() const
    {
        juce::StringArray names;
        for (auto& f : target.getParentDirectory().findChildFiles (juce::File::findFiles, false))
            if (f.getFileName() != target.getFileName())
                names.add (f.getFileName());
        return names;
    }

    // The flag is atomic and cannot be copied, so the import watches the fixture's own member and
    // a progress callback can set it during the run. In these tests code 0 is success, 1
    // cancelled, 2 refused or failed, and 3 too little disk space.
    SafeImportResult import (std::function<void (CorvaneDatabase::DbImportProgress)> progress = {})
    {
        return CorvaneDatabase::safeImportLegacyLibrary (source.getFullPathName(), target.getFullPathName(), std::move (progress), cancel);
    }

    juce::File folder, target, source;
    std::atomic<bool> cancel { false };
};
} // namespace

TEST_F (SafeImport, AMissingOrEmptySourceIsRefusedBeforeAnythingIsCreated)
{
    ScopedLogCapture log;
    source.getParentDirectory().createDirectory();
    // The three cases are no file, an empty file and a directory. The unary plus turns each lambda
    // into a plain function pointer, which gives the list one element type.
    for (auto prepare : { +[] (const juce::File&) {}, +[] (const juce::File& f) { f.create(); }, +[] (const juce::File& f) { f.createDirectory(); } })
    {
        prepare (source);
        const auto result = import();
        EXPECT_EQ (result.code, 2);
        EXPECT_EQ (result.message, "legacy source is missing or empty");
        EXPECT_FALSE (target.getParentDirectory().exists());
        // The empty file or directory has to go before the next case prepares its own.
        source.deleteRecursively();
    }
    EXPECT_EQ (log.count ("DB safe import failed: legacy source is missing or empty"), 3);
}

TEST_F (SafeImport, ReplacesAnExistingLibraryAndLeavesNoBackupBehind)
{
    makeLibrary (source, "new");
    makeLibrary (target, "old");
    // These two carry the name of temporaries from an interrupted import; the sweep has to find
    // both, hence deleted=2.
    target.getSiblingFile ("Corvane_Library.import-.db").replaceWithText ("stale");
    target.getSiblingFile ("Corvane_Library.import-.db-wal").replaceWithText ("stale");

    ScopedLogCapture log;
    std::vector<int> stages;
    const auto result = import ([&] (CorvaneDatabase::DbImportProgress p) {
        // A stage may report progress many times, so repeats in a row are folded into one. A step
        // back to an earlier stage would still show in the list.
        if (stages.empty() || stages.back() != p.stage)
            stages.push_back (p.stage);
    });
    EXPECT_EQ (result.code, 0) << result.message;
    EXPECT_EQ (result.message, "imported with backup");
    EXPECT_EQ (stages, (std::vector<int> { 0, 1, 2, 3 }));
    EXPECT_TRUE (log.contains ("DB safe import: swept stale temps deleted=2 failed=0"));
    // The capture starts after both libraries are made and is read before markerOf opens the
    // target, so this backfill belongs to the import. It counts one file because makeLibrary
    // stores one rhythm row.
    EXPECT_TRUE (log.contains ("Rhythm codec backfill complete: 1 files updated"));
    EXPECT_TRUE (log.contains ("DB safe import: confirmed target backup at "));
    EXPECT_TRUE (log.contains ("DB safe import: swap completed"));

    EXPECT_EQ (markerOf (target), "new");
    EXPECT_TRUE (leftovers().isEmpty()) << leftovers().joinIntoString (", ");
    RawDb raw (target.getFullPathName(), false);
    EXPECT_EQ (raw.scalar ("SELECT rhythm_codec FROM midi_fingerprints"), "1");
}

TEST_F (SafeImport, ANewTargetIsImportedWithoutBackup)
{
    makeLibrary (source, "new");
    const auto result = import();
    EXPECT_EQ (result.code, 0);
    // Without an earlier library there is nothing to back up, and the message lacks "with backup".
    EXPECT_EQ (result.message, "imported");
    EXPECT_EQ (markerOf (target), "new");
    EXPECT_EQ (markerOf (source), "new") << "the source is only read";
}

TEST_F (SafeImport, SidecarsLeftByADeletedTargetAreNotReadWithTheNewLibrary)
{
    makeLibrary (source, "new");

    // A library whose newest rows are only in its WAL, deleted without its
    // sidecars.
    makeLibrary (target, "gone");
    {
        RawDb writer (target.getFullPathName(), false);
        // With automatic checkpoints off, the update below stays in the WAL and does not reach the
        // main file.
        writer.exec ("PRAGMA wal_autocheckpoint=0");
        writer.exec ("UPDATE midi_files SET file_name = 'stale'");
        // The sidecars are copied while the writer is still open, because closing the last
        // connection would checkpoint the WAL and remove it.
        for (auto* suffix : { "-wal", "-shm" })
            ASSERT_TRUE (juce::File (target.getFullPathName() + suffix).copyFileTo (folder.getChildFile (juce::String ("kept") + suffix)));
    }
    target.deleteFile();
    for (auto* suffix : { "-wal", "-shm" })
        ASSERT_TRUE (folder.getChildFile (juce::String ("kept") + suffix).moveFileTo (juce::File (target.getFullPathName() + suffix)));

    const auto result = import();
    EXPECT_EQ (result.code, 0) << result.message;
    EXPECT_EQ (result.message, "imported");
    // Had the old WAL stayed beside the swapped file, SQLite could have replayed its pages into
    // the new library, and the marker would read "stale" or "<damaged>".
    EXPECT_EQ (markerOf (target), "new");
}

TEST_F (SafeImport, RowsStillInTheSourcesWalAreImported)
{
    makeLibrary (source, "new");
    // The writer stays open during the import, so no closing checkpoint moves the row into the
    // main file.
    RawDb writer (source.getFullPathName(), false);
    writer.exec ("PRAGMA wal_autocheckpoint=0");
    writer.exec ("INSERT INTO midi_files (file_name, file_path, date_added) VALUES ('walonly', '/walonly.mid', 1)");
    // Without this check the test could pass with an empty WAL and prove nothing.
    ASSERT_GT (juce::File (source.getFullPathName() + "-wal").getSize(), 0);

    EXPECT_EQ (import().code, 0);
    // A copy of the main file alone would give just "new".
    EXPECT_EQ (markerOf (target), "new,walonly");
}

TEST_F (SafeImport, TooLittleFreeSpaceStopsBeforeCopyingAndUnknownSpaceDoesNot)
{
    makeLibrary (source, "new");
    makeLibrary (target, "old");
    {
        // The second seam replaces the free space probe, and the 1000 it returns is quoted at the
        // end of the refusal message.
        ScopedMaintenanceSeams tight ({ 0, [] (const juce::File&) -> juce::int64 { return 1000; }, nullptr });
        ScopedLogCapture log;
        const auto result = import();
        EXPECT_EQ (result.code, 3);
        EXPECT_TRUE (result.message.startsWith ("need 256.")) << result.message;
        EXPECT_TRUE (result.message.endsWith (", 1000 bytes free")) << result.message;
        EXPECT_TRUE (log.contains ("DB safe import: insufficient disk space, need "));
        // A shortage has its own code and log line and is not reported as a general failure.
        EXPECT_FALSE (log.contains ("DB safe import failed"));
        EXPECT_EQ (markerOf (target), "old");
    }
    // Both -1 and 0 count as unknown, not as a full disk, so the import goes ahead.
    for (juce::int64 (*probe) (const juce::File&) : { +[] (const juce::File&) -> juce::int64 { return -1; },
                                                      +[] (const juce::File&) -> juce::int64 { return 0; } })
    {
        ScopedMaintenanceSeams unknown ({ 0, probe, nullptr });
        EXPECT_EQ (import().code, 0);
    }
}

TEST_F (SafeImport, CancellingDuringTheCopyRemovesTheTemporaryFiles)
{
    makeLibrary (source, "new");
    makeLibrary (target, "old");
    ScopedLogCapture log;
    // The flag is set by the first progress report, so the import has begun its work and has
    // something to clean up.
    const auto result = import ([this] (CorvaneDatabase::DbImportProgress) { cancel = true; });
    EXPECT_EQ (result.code, 1);
    EXPECT_EQ (result.message, "cancelled");
    EXPECT_TRUE (log.contains ("DB safe import cancelled"));
    EXPECT_TRUE (leftovers().isEmpty()) << leftovers().joinIntoString (", ");
    EXPECT_EQ (markerOf (target), "old");
}

TEST_F (SafeImport, ASourceThatIsNoLibraryIsRefused)
{
    source.getParentDirectory().createDirectory();
    // The 15 characters repeated 500 times make 7500 bytes, so the file gets past the
    // missing-or-empty check and is refused only once its copy is examined.
    source.replaceWithText (juce::String::repeatedString ("not a database ", 500));
    makeLibrary (target, "old");
    const auto result = import();
    EXPECT_EQ (result.code, 2);
    EXPECT_EQ (result.message, "copied database failed integrity check");
    EXPECT_TRUE (leftovers().isEmpty()) << leftovers().joinIntoString (", ");
    EXPECT_EQ (markerOf (target), "old");
}

TEST_F (SafeImport, TheSwapWaitsUntilThisProcessHasClosedTheTarget)
{
    makeLibrary (source, "new");
    makeLibrary (target, "old");
    // This connection stays open across the whole import, which then gives up as busy and does not
    // replace the file beneath it.
    CorvaneDatabase stillOpen;
    ASSERT_TRUE (stillOpen.open (target.getFullPathName()));

    ScopedLogCapture log;
    const auto result = import();
    EXPECT_EQ (result.code, 2);
    EXPECT_EQ (result.message, "library busy - another Corvane tool is using the database, please retry");
    EXPECT_TRUE (log.contains ("DB safe import: the target is still open in this process"));
    // The connection still reads its one row, so the refusal left the old library usable.
    EXPECT_EQ (stillOpen.getMidiFileCount(), 1);
}

namespace
{
// The list is a function static because the observer lambda that fills it captures nothing.
std::vector<juce::String>& passedCheckpoints()
{
    static std::vector<juce::String> names;
    return names;
}
} // namespace

TEST_F (SafeImport, AProcessKilledAtAnyPointOfTheImportLeavesAWholeLibrary)
{
    // The points an import passes, from an undisturbed run.
    makeLibrary (source, "new");
    {
        ScopedMaintenanceSeams observe ({ 0, nullptr, [] (const char* name) { passedCheckpoints().push_back (name); } });
        // The target has to exist already, so that the observed run takes the backup path just as
        // the killed runs will.
        makeLibrary (target, "old");
        ASSERT_EQ (import().code, 0);
    }
    const auto points = passedCheckpoints();
    // A minimum keeps the loop below from passing because hardly any points were reported.
    ASSERT_GE (points.size(), 6u);

    const auto pristine = folder.getChildFile ("pristine");
    for (auto& point : points)
    {
        // An old library whose newest row is still only in its WAL, as a
        // crashed writer leaves it.
        target.getParentDirectory().deleteRecursively();
        pristine.deleteRecursively();
        makeLibrary (pristine.getChildFile ("lib.db"), "old");
        {
            RawDb writer (pristine.getChildFile ("lib.db").getFullPathName(), false);
            writer.exec ("PRAGMA wal_autocheckpoint=0");
            writer.exec ("INSERT INTO midi_files (file_name, file_path, date_added) VALUES ('old2', '/old2.mid', 1)");
            target.getParentDirectory().createDirectory();
            // Both files are copied while the writer is open, for its close would fold the WAL
            // into the main file. The -shm file can be left out, since SQLite rebuilds it from the
            // WAL.
            for (auto* suffix : { "", "-wal" })
                ASSERT_TRUE (juce::File (pristine.getChildFile ("lib.db").getFullPathName() + suffix)
                                 .copyFileTo (juce::File (target.getFullPathName() + suffix)));
        }

        DatabaseChildProcess child ("import", { source.getFullPathName(), target.getFullPathName(), point });
        ASSERT_TRUE (child.started());
        // A negative result is the signal that ended the child. One that never reached its point
        // would end in another way and fail here.
        EXPECT_EQ (child.wait(), -SIGKILL) << point;

        const auto after = markerOf (target);
        // A kill at "swapped" or at a later point must find the new library, a kill at an earlier
        // one the old. The positions in the observed list decide, so renaming that checkpoint
        // would make this false for all points.
        const bool swapped = std::find (points.begin(), points.end(), "swapped") <= std::find (points.begin(), points.end(), point);
        // The old library must come back with "old2" as well, the row that exists only in its WAL.
        EXPECT_EQ (after, swapped ? "new" : "old,old2") << "killed at " << point;
    }
}

TEST_F (SafeImport, TriggersKeptInAnOutsideFileCannotWriteTheIndexInternals)
{
    makeLibrary (source, "new");
    {
        RawDb raw (source.getFullPathName(), false);
        // The trigger empties the internal table of the full-text index whenever a file row is
        // inserted.
        raw.exec ("CREATE TRIGGER meddle AFTER INSERT ON midi_files BEGIN "
                  "DELETE FROM midi_files_fts_data; END");
    }

    ScopedLogCapture log;
    {
        // An ordinary open lets the trigger run and damage the index.
        CorvaneDatabase trusting;
        ASSERT_TRUE (trusting.open (source.getFullPathName()));
        trusting.execSqlLogged ("INSERT INTO midi_files (file_name, file_path, date_added) VALUES ('a', '/a', 1)");
        // This must be checked before the second insert, since both connections write to the same
        // capture.
        EXPECT_FALSE (log.contains ("may not be modified"));
    }

    CorvaneDatabase defensive;
    ASSERT_TRUE (defensive.openDefensive (source.getFullPathName())) << defensive.getLastError();
    // In SQLite's defensive mode the internal tables of a full-text index cannot be written by
    // ordinary SQL. The trigger's DELETE fails, and the INSERT that fired it fails with it.
    EXPECT_FALSE (defensive.execSqlLogged ("INSERT INTO midi_files (file_name, file_path, date_added) VALUES ('b', '/b', 1)"));
    EXPECT_TRUE (log.contains ("DB SQL failed: table midi_files_fts_data may not be modified"));
}
