// The batch write with its retries and per-record fallback, and the delete
// guard that keeps rows when a listing cannot be trusted.

#include "ScannerTestSupport.h"

#include "support/ScannedRecordValues.h"

#include <gtest/gtest.h>


using namespace corvane::test;

namespace
{
std::vector<juce::String> pathsUnder (const juce::String& root, int from, int to)
{
    std::vector<juce::String> paths;
    for (int i = from; i < to; ++i)
        paths.push_back (root + "/f" + juce::String (i) + ".mid");
    return paths;
}

/** A network share that lists what the test says, where no file exists. */
struct GuardCase
{
    juce::String root = "/net/share";
    int known = 0;
    int missing = 0;
    int reenumerations = 0;
    std::vector<juce::String> secondListing;   // default: the same files present as before

    bool run (ScanPassCallbacks callbacks = {})
    {
        const auto knownPaths = pathsUnder (root, 0, known);
        const auto candidates = pathsUnder (root, 0, missing);
        if (secondListing.empty())
            secondListing = pathsUnder (root, missing, known);
        if (! callbacks.isNetworkPathOverride)
            callbacks.isNetworkPathOverride = [] (const juce::String&) { return true; };
        callbacks.reenumerateOverride = [this] (const juce::String&)
        {
            ++reenumerations;
            return secondListing;
        };
        if (! callbacks.fileExistsOverride)
            callbacks.fileExistsOverride = [] (const juce::String&) { return false; };
        return LibraryScanner::applyDeleteGuard (root, known, knownPaths, candidates, callbacks);
    }
};

LibraryScanner::ScannedFileRecord recordFor (const juce::File& file, juce::int64 folderId)
{
    auto record = LibraryScanner::analyseFile (file, file.getParentDirectory().getFullPathName(), folderId, {}, {}, nullptr);
    return record.value_or (LibraryScanner::ScannedFileRecord {});
}
} // namespace

TEST (ScanDeleteGuard, onlyALargeShareOfANetworkFolderIsListedAgain)
{
    struct Case
    {
        int known, missing;
        bool network;
        int expectedListings;
    };
    for (const auto& c : { Case { 10, 9, true, 0 }, Case { 30, 10, true, 1 }, Case { 40, 10, true, 0 },
                           Case { 50, 50, false, 0 } })
    {
        GuardCase guard;
        guard.known = c.known;
        guard.missing = c.missing;
        ScanPassCallbacks callbacks;
        callbacks.isNetworkPathOverride = [&] (const juce::String&) { return c.network; };
        EXPECT_TRUE (guard.run (callbacks)) << c.missing << " of " << c.known;
        EXPECT_EQ (guard.reenumerations, c.expectedListings) << c.missing << " of " << c.known;
    }
}

TEST (ScanDeleteGuard, aSecondListingThatDiffersKeepsEveryRow)
{
    for (int difference : { -1, +1 })
    {
        GuardCase guard;
        guard.known = 30;
        guard.missing = 10;
        guard.secondListing = pathsUnder (guard.root, 10 + difference, 30); // one more or one fewer missing
        ScopedLogCapture log;
        EXPECT_FALSE (guard.run());
        EXPECT_TRUE (log.contains ("WARNING scan delete guard: suppressed 10 network candidate(s); re-enumeration differed under /net/share"));
    }

    GuardCase same;
    same.known = 30;
    same.missing = 10;
    ScopedLogCapture log;
    EXPECT_TRUE (same.run());
    EXPECT_TRUE (log.contains ("scan delete guard: released 10 network candidate(s) after identical re-enumeration under /net/share"));
}

TEST (ScanDeleteGuard, aCandidateThatExistsAgainStopsAllDeletesButAFolderOfThatNameDoesNot)
{
    const auto root = freshFolder();
    std::vector<juce::String> candidates;
    for (int i = 0; i < 50; ++i)
        candidates.push_back (root.getChildFile ("gone" + juce::String (i) + ".mid").getFullPathName());

    root.getChildFile ("gone7.mid").createDirectory();
    EXPECT_TRUE (LibraryScanner::applyDeleteGuard (root.getFullPathName(), 60, candidates, candidates, {}));

    writeMidi (root, "gone9.mid", simpleSong());
    ScopedLogCapture log;
    EXPECT_FALSE (LibraryScanner::applyDeleteGuard (root.getFullPathName(), 60, candidates, candidates, {}));
    EXPECT_TRUE (log.contains ("WARNING scan delete guard: suppressed 50 candidate(s); a candidate exists before threshold evaluation under "
                               + root.getFullPathName()));
}

TEST (ScanDeleteGuard, aCandidateThatCannotBeLookedAtCountsAsPresent)
{
    // A folder the scan cannot look into (here a link loop; permissions or a
    // failing disk give the same) hides its files from the walk and from the
    // existence test alike: its rows must stay.
    const auto root = freshFolder();
    const auto loop = root.getChildFile ("loop");
    ASSERT_TRUE (juce::File (loop.getFullPathName()).createSymbolicLink (loop, true));
    const std::vector<juce::String> hidden { loop.getChildFile ("a.mid").getFullPathName() };
    ScopedLogCapture log;
    EXPECT_FALSE (LibraryScanner::applyDeleteGuard (root.getFullPathName(), 5, hidden, hidden, {}));
    EXPECT_TRUE (log.contains ("WARNING scan delete guard: suppressed 1 candidate(s); a candidate exists before threshold evaluation"));

    const std::vector<juce::String> gone { root.getChildFile ("gone.mid").getFullPathName(),
                                           root.getChildFile ("gone.mid/below.mid").getFullPathName() };
    EXPECT_TRUE (LibraryScanner::applyDeleteGuard (root.getFullPathName(), 5, gone, gone, {}))
        << "a path that names nothing (or runs through a file) is gone";
}

//==============================================================================
struct ScanWriteFixture : ::testing::Test
{
    void SetUp() override
    {
        root = freshFolder();
        ASSERT_TRUE (db.open (root.getChildFile ("db/Corvane_Library.db").getFullPathName()));
        folderId = db.addWatchedFolder (root.getFullPathName(), "music");
        added.push_back (recordFor (writeMidi (root, "new.mid", simpleSong()), folderId));
        updated.push_back (recordFor (writeMidi (root, "changed.mid", simpleSong (100.0)), folderId));
        ASSERT_TRUE (added[0].filePath.isNotEmpty() && updated[0].filePath.isNotEmpty());
        plan.root = root.getFullPathName();

        // A second connection that takes the write lock; the scanner's
        // connection gives up at once instead of after the busy time-out.
        ASSERT_TRUE (other.open (db.getPath()));
        db.withConnection ([] (sqlite3* c) { sqlite3_busy_timeout (c, 0); });
    }

    LibraryScanner::BatchWriteResult write()
    {
        return LibraryScanner::writeBatchWithFallback (db, added, updated, plan, folderId, &deferred,
                                                       [] { return false; }, {}, &timing);
    }

    juce::File root;
    CorvaneDatabase db, other;
    juce::int64 folderId = 0;
    std::vector<LibraryScanner::ScannedFileRecord> added, updated;
    ScanFolderState plan;
    std::vector<LibraryScanner::DeferredWrite> deferred;
    LibraryScanner::BatchWriteTiming timing;
};

TEST_F (ScanWriteFixture, aBatchThatGetsTheLockOnItsSecondAttemptIsWrittenWhole)
{
    // The other connection lets go as soon as the first attempt has failed.
    ASSERT_TRUE (other.beginImmediate());
    db.withConnection ([this] (sqlite3* c)
    {
        sqlite3_busy_handler (c, [] (void* holder, int) { static_cast<CorvaneDatabase*> (holder)->rollback(); return 0; },
                              &other);
    });

    const auto result = write();
    EXPECT_EQ (result.written, 2);
    EXPECT_EQ (result.added, 1);
    EXPECT_EQ (result.updated, 1);
    EXPECT_EQ (timing.attempts, 2);
    EXPECT_FALSE (timing.fallbackUsed);
    EXPECT_TRUE (deferred.empty());
    EXPECT_EQ (db.getMidiFileCount(), 2);
}

TEST_F (ScanWriteFixture, recordsThatCannotBeWrittenEvenAloneAreDeferred)
{
    ASSERT_TRUE (other.beginImmediate());
    ScopedLogCapture log;

    const auto result = write();
    other.rollback();
    EXPECT_EQ (result.written + result.added + result.updated + result.deleted, 0);
    EXPECT_TRUE (timing.fallbackUsed);
    EXPECT_EQ (timing.attempts, 3);
    ASSERT_EQ (deferred.size(), 2u);
    EXPECT_EQ (deferred[0].record.filePath, added[0].filePath);
    EXPECT_EQ (deferred[0].isUpdate, 0);
    EXPECT_EQ (deferred[1].isUpdate, 1);
    EXPECT_TRUE (log.contains ("scan: batch write contended, per-record fallback folder=" + juce::String (folderId)));
    EXPECT_TRUE (log.contains ("scan: fallback incomplete folder=" + juce::String (folderId) + " failedRecords=2 folderCountFailed"));

    // Nothing is left half-done, and the deferred records write later.
    EXPECT_EQ (db.getMidiFileCount(), 0);
    for (const auto& d : deferred)
        EXPECT_TRUE (LibraryScanner::writeRecordInTransaction (db, d.record));
    EXPECT_EQ (db.getMidiFileCount(), 2);
}

TEST_F (ScanWriteFixture, aCallersPassCountsTheFilesItCouldNotWriteAsFailed)
{
    // The caller's one-folder pass has no later retry: files that stay out
    // of the library (a full disk, a library kept busy) must show in its
    // result instead of a clean pass with nothing added.
    ASSERT_TRUE (other.beginImmediate());
    ScanSharedState failedFiles;
    const auto pass = LibraryScanner::scanFolderPassNow (db, root.getFullPathName(), folderId,
                                                         LibraryScanner::FolderPassScope::wholeFolder, false, {}, {},
                                                         failedFiles);
    other.rollback();
    EXPECT_EQ (pass.scanned, 0);
    EXPECT_EQ (pass.added, 0);
    EXPECT_EQ (pass.failed, 2);
    EXPECT_EQ (pass.corrupted, 0);
    EXPECT_EQ (db.getMidiFileCount(), 0);
}

TEST_F (ScanWriteFixture, anEmptyFolderStillGetsItsCountAndScanTime)
{
    added.clear();
    updated.clear();
    const auto result = write();
    EXPECT_EQ (result.written, 0);
    EXPECT_EQ (timing.attempts, 1);
    juce::int64 lastScan = 0;
    db.withConnection ([&] (sqlite3* c)
    {
        ScopedStatement s (c, "SELECT last_scan FROM watched_folders");
        if (s.step() == SQLITE_ROW)
            lastScan = s.columnInt64 (0);
    });
    EXPECT_GT (lastScan, 0);
}

TEST_F (ScanWriteFixture, aWriteThatSqliteRollsBackItselfLogsOneLinePerFailure)
{
    // Like a full disk, the trigger's RAISE(ROLLBACK) ends the transaction
    // inside SQLite before the writer gets to roll it back.
    ASSERT_TRUE (other.execSqlLogged ("CREATE TRIGGER refuse_rows BEFORE INSERT ON midi_files "
                                      "BEGIN SELECT RAISE(ROLLBACK, 'forced write failure'); END"));
    updated.clear();
    ScopedLogCapture log;

    EXPECT_FALSE (LibraryScanner::writeRecordInTransaction (db, added[0]));
    EXPECT_EQ (log.count ("forced write failure"), 1);
    EXPECT_EQ (log.count ("no transaction is active"), 0);

    log.clear();
    const auto result = write();
    EXPECT_EQ (result.written, 0);
    ASSERT_EQ (deferred.size(), 1u);
    // Three batch attempts, then three attempts of the record alone.
    EXPECT_EQ (log.count ("forced write failure"), 6);
    EXPECT_EQ (log.count ("no transaction is active"), 0);

    // No transaction was left open: a real one still rolls back, and the
    // record writes once the cause is gone.
    ASSERT_TRUE (db.beginImmediate());
    ASSERT_TRUE (db.execSqlLogged ("DELETE FROM watched_folders"));
    EXPECT_TRUE (db.rollback());
    EXPECT_EQ (db.getWatchedFolders (false).size(), 1u);
    EXPECT_TRUE (db.rollback()) << "nothing left to roll back is no failure";
    ASSERT_TRUE (other.execSqlLogged ("DROP TRIGGER refuse_rows"));
    EXPECT_TRUE (LibraryScanner::writeRecordInTransaction (db, added[0]));
    EXPECT_EQ (db.getMidiFileCount(), 1);
    EXPECT_EQ (log.count ("no transaction is active"), 0);
}

namespace
{
/** What the library holds of its files, fingerprints and vectors, by path
    (the times the database stamps left out). */
std::vector<std::string> storedRows (CorvaneDatabase& db)
{
    std::vector<std::string> rows;
    db.withConnection ([&] (sqlite3* c)
    {
        ScopedStatement s (c, "SELECT m.file_path || '|' || quote(m.key) || '|' || m.duration || '|' || m.tempo || '|' "
                              "|| m.note_count || '|' || m.track_count || '|' || m.file_size || '|' || m.last_modified "
                              "|| '|' || quote(m.midi_classification) || '|' || quote(m.instruments_data) || '|' "
                              "|| quote(m.genre) || '|' || quote(m.time_signature) || '|' || f.version || '|' "
                              "|| quote(f.melody_intervals) || '|' || quote(f.rhythm_onsets) || '|' "
                              "|| quote(f.chord_degrees) || '|' || f.chord_count || '|' || f.articulation_score || '|' "
                              "|| quote(v.vector) || '|' || quote(v.quality) FROM midi_files m "
                              "LEFT JOIN midi_fingerprints f ON f.file_id = m.id "
                              "LEFT JOIN galaxy_vectors v ON v.file_id = m.id ORDER BY m.file_path");
        while (s.step() == SQLITE_ROW)
            rows.push_back (s.columnText (0).toStdString());
    });
    return rows;
}
} // namespace

TEST_F (ScanWriteFixture, recordsLetGoOfOnceStagedAreWrittenWholeOnEveryPath)
{
    // What the folder's records store when the batch writes them as they
    // were analysed.
    ASSERT_FALSE (added[0].fingerprint.rhythmOnsets.empty()) << "the fixture's songs have notes";
    ASSERT_EQ (write().written, 2);
    const auto expected = storedRows (db);
    ASSERT_EQ (expected.size(), 2u);
    const auto whole = std::vector<LibraryScanner::ScannedFileRecord> { added[0], updated[0] };

    enum class Way { batch, recordByRecord, recordByRecordThenDeferred, fromAStagingThatStoppedTakingRecords };
    for (const auto way : { Way::batch, Way::recordByRecord, Way::recordByRecordThenDeferred,
                            Way::fromAStagingThatStoppedTakingRecords })
    {
        SCOPED_TRACE ((int) way);
        ASSERT_TRUE (db.execSqlLogged ("DELETE FROM midi_files"));
        deferred.clear();
        timing = {};

        // A pass stages each record as it is analysed and keeps only its path.
        CorvaneDatabase::ScanStaging staging (db);
        if (way == Way::fromAStagingThatStoppedTakingRecords)
        {
            ASSERT_TRUE (db.execSqlLogged ("CREATE TEMP TRIGGER staging_full BEFORE INSERT ON corvane_scan_staging "
                                           "WHEN NEW.ord = 1 BEGIN SELECT RAISE(ABORT, 'no room'); END"));
        }
        auto passAdded = std::vector { whole[0] };
        auto passUpdated = std::vector { whole[1] };
        LibraryScanner::stageAndRelease (staging, passAdded[0], 0);
        LibraryScanner::stageAndRelease (staging, passUpdated[0], 1);
        LibraryScanner::ScannedFileRecord pathOnly;
        pathOnly.filePath = whole[0].filePath;
        pathOnly.genreSource = pathOnly.keySource = pathOnly.classificationSource = {};
        EXPECT_EQ (recordValues (passAdded[0], true), recordValues (pathOnly, true));
        EXPECT_EQ (passAdded[0].stagedOrder, 0);
        if (way == Way::fromAStagingThatStoppedTakingRecords)
        {
            EXPECT_FALSE (staging.isUsable());
            EXPECT_EQ (recordValues (passUpdated[0], true), recordValues (whole[1], true)) << "not staged, kept whole";
        }

        // The batch cannot get the lock at all, or gets its records in but
        // fails at the folder's own row, which the record-by-record writes
        // leave for later.
        if (way == Way::recordByRecordThenDeferred)
        {
            ASSERT_TRUE (other.beginImmediate());
        }
        if (way == Way::recordByRecord)
        {
            ASSERT_TRUE (other.execSqlLogged ("CREATE TRIGGER refuse_folder BEFORE UPDATE ON watched_folders "
                                              "BEGIN SELECT RAISE(ABORT, 'folder row refused'); END"));
        }
        const auto result = LibraryScanner::writeBatchWithFallback (db, passAdded, passUpdated, plan, folderId, &deferred,
                                                                    [] { return false; }, {}, &timing, &staging);
        if (way == Way::recordByRecord)
        {
            ASSERT_TRUE (other.execSqlLogged ("DROP TRIGGER refuse_folder"));
        }
        EXPECT_EQ (timing.fallbackUsed, way == Way::recordByRecord || way == Way::recordByRecordThenDeferred);
        EXPECT_EQ (result.unwritable, 0);
        if (way == Way::recordByRecordThenDeferred)
        {
            other.rollback();
            EXPECT_EQ (result.written, 0);
            ASSERT_EQ (deferred.size(), 2u);
            for (size_t i = 0; i < 2; ++i)
            {
                EXPECT_EQ (recordValues (deferred[i].record, true), recordValues (whole[i], true)) << i;
                EXPECT_EQ (deferred[i].record.hasGalaxyVector, whole[i].hasGalaxyVector) << i;
                EXPECT_TRUE (LibraryScanner::writeRecordInTransaction (db, deferred[i].record)) << i;
            }
        }
        else
        {
            EXPECT_EQ (result.written, 2);
            EXPECT_TRUE (deferred.empty());
        }
        EXPECT_EQ (storedRows (db), expected);
    }
}

TEST_F (ScanWriteFixture, aStagedRecordThatCannotBeReadBackCountsAsNeitherWrittenNorDeferred)
{
    // The staging lost the second record's row: the batch writes the rows
    // it can, record by record, and the lost one is counted, not written as
    // the path alone it keeps and not deferred as such.
    const auto wholeAdded = added[0];
    CorvaneDatabase::ScanStaging staging (db);
    LibraryScanner::stageAndRelease (staging, added[0], 0);
    LibraryScanner::stageAndRelease (staging, updated[0], 1);
    ASSERT_TRUE (db.execSqlLogged ("DELETE FROM temp.corvane_scan_staging WHERE ord = 1"));
    ScopedLogCapture log;

    const auto result = LibraryScanner::writeBatchWithFallback (db, added, updated, plan, folderId, &deferred,
                                                                [] { return false; }, {}, &timing, &staging);
    EXPECT_TRUE (timing.fallbackUsed);
    EXPECT_EQ (result.written, 1);
    EXPECT_EQ (result.unwritable, 1);
    EXPECT_TRUE (deferred.empty());
    EXPECT_TRUE (log.contains ("scan: staged record could not be read back: " + updated[0].filePath));
    EXPECT_EQ (db.getMidiFileCount(), 1);
    EXPECT_EQ (storedRows (db).size(), 1u);
    EXPECT_TRUE (storedRows (db)[0].rfind (wholeAdded.filePath.toStdString() + "|", 0) == 0);
}
