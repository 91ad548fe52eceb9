// Scan passes end to end: a folder on disk against the library's rows.

#include "ScannerTestSupport.h"

#include "library/database/CorruptedFilesLog.h"
#include "library/service/ReadMemoryBudget.h"
#include "library/service/ScanDiskEstimate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <unistd.h>

using namespace corvane::test;
using Outcome = LibraryScanner::ScanOutcome;

namespace
{
// Reports the same free space for every volume, so a scan's disk check can be driven to an exact
// byte.
LibraryScanner::Seams freeSpace (juce::int64 bytes)
{
    LibraryScanner::Seams seams;
    seams.bytesFreeOnVolume = [bytes] (const juce::File&) { return bytes; };
    return seams;
}
} // namespace

TEST (LibraryScannerScan, newChangedUnchangedAndVanishedFilesAreTold)
{
    ScannerHarness h;
    juce::File folder;
    const auto folderId = h.addFolder ("music", &folder);
    const auto keep = writeMidi (folder, "keep.mid", simpleSong());
    // The name says 128 and the content says 90, so the tempo stored later shows which of the two
    // was used.
    const auto change = writeSong (folder, "sub1/sub2/change 128bpm.mid", simpleSong (90.0));
    const auto vanish = writeMidi (folder, "vanish.MID", simpleSong (100.0));
    // The text file and the "._" companion are passed over without a trace: they count neither as
    // scanned nor as failed, although the companion here even holds valid MIDI data. The
    // upper-case ".MID" above does count, which gives three files.
    writeFile (folder, "readme.txt", notMidiBytes());
    writeMidi (folder, "._keep.mid", simpleSong());

    h.scanner->requestScanAll (0);
    ASSERT_TRUE (h.waitForCompletions (1));
    EXPECT_TRUE (h.last().success);
    EXPECT_EQ (h.last().added, 3);
    EXPECT_EQ (h.last().scanned, 3);
    EXPECT_EQ (h.last().failed + h.last().removed + h.last().updated, 0);

    const auto row = h.setup.getMidiFileByPath (change.getFullPathName());
    ASSERT_TRUE (row.found);
    EXPECT_EQ (row.tempo, 128) << "the tempo in the name wins over the file's";
    EXPECT_EQ (h.setup.getMidiFileByPath (keep.getFullPathName()).tempo, 120) << "no tempo anywhere";
    EXPECT_EQ (row.timeSignature, "4/4");
    EXPECT_EQ (h.scalar ("SELECT COUNT(*) FROM midi_files WHERE relative_path = 'sub1/sub2/change 128bpm.mid' "
                         "AND watched_folder_id = 1"), 1);
    // Version 2 marks similarity data as up to date. A scan stores a fingerprint and a vector
    // beside every row it adds, so all three counts agree.
    EXPECT_EQ (h.scalar ("SELECT COUNT(*) FROM midi_fingerprints WHERE version = 2"), 3);
    EXPECT_EQ (h.scalar ("SELECT COUNT(*) FROM galaxy_vectors WHERE version = 2"), 3);
    EXPECT_EQ (h.scalar ("SELECT file_count FROM watched_folders"), 3);

    // A row that stores its time in seconds still matches; a new size does not.
    h.exec ("UPDATE midi_files SET last_modified = last_modified / 1000 WHERE file_name = 'keep.mid'");
    writeSong (folder, change.getRelativePathFrom (folder), simpleSong (90.0, 40));
    ASSERT_TRUE (vanish.deleteFile());

    h.scanner->requestScanFolder (folder.getFullPathName(), folderId, 1, 0);
    ASSERT_TRUE (h.waitForCompletions (2));
    EXPECT_EQ (h.last().outcome, Outcome::completed);
    // Of the three rows, change has a new size and is updated, vanish is gone and removed, and
    // keep is in neither count because it was not read again.
    EXPECT_EQ (h.last().updated, 1);
    EXPECT_EQ (h.last().removed, 1);
    EXPECT_EQ (h.last().added, 0);
    EXPECT_EQ (h.scalar ("SELECT COUNT(*) FROM midi_files"), 2);

    // Forcing re-analyses every file that is still there.
    h.scanner->requestScanAll (1);
    ASSERT_TRUE (h.waitForCompletions (3));
    EXPECT_EQ (h.last().updated, 2);
    EXPECT_EQ (h.last().added + h.last().removed, 0);
}

TEST (LibraryScannerScan, aValueSetByHandSurvivesARescanAndTheSimilarityDataOfTheScannedOneIsMarkedStale)
{
    // The file reads C major, "" (no role) and 120 BPM; the user set
    // another key, type or tempo. The rescan keeps it, stores what it
    // derived from its own reading as stale, and the recompute derives it
    // again from the row: the vector's tempo feature is the tempo / 200.
    struct Case
    {
        const char* name;
        // The SET part of an UPDATE. It writes the value together with its source column, since
        // 'manual' is what tells a rescan to keep the value.
        const char* setByHand;
        const char* keptSql;
        const char* kept;
        // The expected tempo feature after the recompute: 120 / 200 = 0.6 where the tempo was left
        // alone, and 150 / 200 = 0.75 where the user set it.
        float vectorTempo;
    };
    const Case cases[] = {
        { "key", "key = 'F# min', key_source = 'manual'", "SELECT key FROM midi_files", "F# min", 0.6f },
        { "type", "midi_classification = 'pad', classification_source = 'manual'",
          "SELECT midi_classification FROM midi_files", "pad", 0.6f },
        { "tempo", "tempo = 150, tempo_source = 'manual'", "SELECT tempo FROM midi_files", "150", 0.75f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScannerHarness h;
        juce::File folder;
        h.addFolder ("music", &folder);
        const auto file = writeMidi (folder, "song.mid", simpleSong());
        h.scanner->requestScanAll (0);
        ASSERT_TRUE (h.waitForCompletions (1));

        h.exec (juce::String ("UPDATE midi_files SET ") + c.setByHand);
        // Only the time moves, by five seconds, and the bytes stay the same. That is enough for
        // the scan to take the file as changed and analyse it again, which is the moment a manual
        // value could be overwritten.
        setModificationTime (file, file.getLastModificationTime().toMilliseconds() + 5000);
        h.scanner->requestScanAll (0);
        ASSERT_TRUE (h.waitForCompletions (2));
        EXPECT_EQ (h.last().updated, 1);
        h.setup.withConnection ([&] (sqlite3* connection) {
            ScopedStatement kept (connection, c.keptSql);
            // A failed ASSERT leaves only this lambda and not the test, so the checks after it
            // still run.
            ASSERT_TRUE (kept && kept.step() == SQLITE_ROW);
            EXPECT_EQ (kept.columnText (0), c.kept);
        });
        // Version 0 is the stale mark. The row holds the user's value while the fingerprint and
        // vector come from the file's reading, so the two disagree until a recompute.
        EXPECT_EQ (h.scalar ("SELECT version FROM midi_fingerprints"), 0);
        EXPECT_EQ (h.scalar ("SELECT version FROM galaxy_vectors"), 0);

        h.scanner->requestStaleRecompute (0);
        ASSERT_TRUE (h.waitForCompletions (3));
        EXPECT_EQ (h.scalar ("SELECT version FROM galaxy_vectors"), CorvaneDatabase::currentSimilarityVersion);
        // The library is new and holds a single file, so its row has id 1.
        const auto vector = h.setup.getGalaxyVector (1);
        ASSERT_NE (vector, nullptr);
        // The length is asserted before element 24, the tempo feature, is read, so that a vector
        // of another length ends the test and not the process.
        ASSERT_EQ (vector->vector.size(), 58u);
        EXPECT_FLOAT_EQ (vector->vector[24], c.vectorTempo);
    }
}

TEST (LibraryScannerScan, corruptFilesAreCountedLoggedAndReported)
{
    // The report is written to Downloads in the user's home. A home made for this test starts
    // without reports, so exactly one can be expected later, and the real one is left alone.
    ScopedTestHome home;
    home.home().getChildFile ("Downloads").createDirectory();
    ScannerHarness h;
    juce::File folder;
    const auto folderId = h.addFolder ("music", &folder);
    writeMidi (folder, "good.mid", simpleSong());
    const auto bad = writeFile (folder, "bad.mid", notMidiBytes());
    writeFile (folder, "tiny.mid", { 'M', 'T', 'h', 'd' });
    ScopedLogCapture log;

    // The third argument is 0, and no report file is saved. The test of unlistable folders passes
    // 1 to the same call and finds one.
    h.scanner->requestScanFolder (folder.getFullPathName(), folderId, 0, 0);
    ASSERT_TRUE (h.waitForCompletions (1));
    EXPECT_EQ (h.last().added, 1);
    EXPECT_EQ (h.last().failed, 2);
    EXPECT_EQ (h.last().corrupted, 2);
    EXPECT_TRUE (log.contains ("Scan complete: 2 corrupted file(s)"));
    EXPECT_FALSE (log.contains ("Corrupted files report saved to: ")) << "a folder scan reports only when asked";

    const auto corruptLog = getCorruptedLogFile().loadFileAsString();
    EXPECT_GE (corruptLog.indexOf ("Corrupted MIDI file: " + bad.getFullPathName()), 0);
    // The first match of the full line and the last match of its beginning must be at the same
    // place. If the file were logged twice in the pass, the last match would lie further on.
    EXPECT_EQ (corruptLog.indexOf ("Corrupted MIDI file: " + bad.getFullPathName() + " - Reason: Invalid MIDI header (no MThd)"),
               corruptLog.lastIndexOf ("Corrupted MIDI file: " + bad.getFullPathName()))
        << "once per pass";
    EXPECT_TRUE (corruptLog.contains ("tiny.mid - Reason: Truncated MIDI file (it ends inside its header or a track)"))
        << "it starts like a MIDI file and stops after four bytes";

    // A full scan saves the report without being asked. Both bad files are counted again although
    // neither has changed since the folder scan, so the user hears of them each time.
    h.scanner->requestScanAll (0);
    ASSERT_TRUE (h.waitForCompletions (2));
    EXPECT_EQ (h.last().corrupted, 2);
    const auto reports = home.home().getChildFile ("Downloads").findChildFiles (juce::File::findFiles, false, "*.txt");
    ASSERT_EQ (reports.size(), 1);
    EXPECT_TRUE (reports[0].loadFileAsString().contains (bad.getFullPathName() + "; Invalid MIDI header (no MThd)"));
    EXPECT_TRUE (log.contains ("Corrupted files report saved to: " + reports[0].getFullPathName()));
}

TEST (LibraryScannerScan, whatTheWalkCannotListIsReportedAndAFileDeletedMidScanIsNotCorrupt)
{
    ScopedTestHome home;
    const auto downloads = home.home().getChildFile ("Downloads");
    downloads.createDirectory();

    // Tests run as root, whom permissions do not stop: the listing seam
    // refuses the locked folder as the system would for another user. The
    // read seam deletes one file while it is being read.
    std::atomic<bool> lockFolder { false };
    juce::String lockedPath;
    LibraryScanner::Seams seams;
    seams.listFolder = [&] (const std::string& path)
    {
        // An error number with no entries is what a refused listing looks like. EACCES is also
        // where the "Permission denied" in the expected reason comes from.
        if (lockFolder && juce::String (path) == lockedPath)
            return corvane::platform::FolderListing { EACCES, {} };
        return corvane::platform::listFolder (path);
    };
    seams.reads.load = [] (const juce::File& file, juce::MidiFile& midi, MidiLoadStop&)
    {
        // Removes the file when its read begins, after the walk has already listed it. The load
        // then fails just as it does for a corrupt file, and the scan has to tell the two apart.
        if (file.getFileName() == "deleted while scanning.mid")
            file.deleteFile();
        return loadMidiFileWithRecovery (file, midi, true).ok;
    };
    ScannerHarness h (std::move (seams));
    juce::File folder;
    const auto folderId = h.addFolder ("music", &folder);
    // The seam holds a reference to this string, so it can be filled in after the harness is
    // built, provided that no scan has been requested yet.
    lockedPath = folder.getChildFile ("locked").getFullPathName();

    const auto good = writeMidi (folder, "good.mid", simpleSong());
    const auto umlaut = writeMidi (folder, juce::CharPointer_UTF8 ("F\xc3\xbcr Elise.mid"), simpleSong (90.0));
    const auto kanji = writeSong (folder, juce::CharPointer_UTF8 ("\xe6\x9b\xb2/\xe6\x97\xa5\xe6\x9c\xac.kar"), simpleSong());
    const auto inLocked = writeSong (folder, "locked/inside.mid", simpleSong());
    const auto deleted = writeMidi (folder, "deleted while scanning.mid", simpleSong());
    // The single byte 0xFC is "ü" in Latin-1 but is not valid UTF-8, so the name has to be written
    // raw, past juce::String. It looks the same to a user as the valid name above, and it is a
    // separate file on disk.
    writeFileWithRawName (folder, "F\xfcr Elise.mid", bytesOf (simpleSong()));
    // The double backslash is meant: the scanner prints the bad byte as the four characters \xfc,
    // which keeps the log and the report valid UTF-8.
    const auto latin1 = folder.getFullPathName() + "/F\\xfcr Elise.mid";
    const juce::String latin1Reason = "file name is not valid UTF-8; rename it to add it to the library";
    ScopedLogCapture log;

    h.scanner->requestScanAll (0);
    ASSERT_TRUE (h.waitForCompletions (1));
    EXPECT_TRUE (h.last().success);
    EXPECT_EQ (h.last().added, 4) << "every valid name, non-ASCII ones too";
    for (const auto& file : { good, umlaut, kanji, inLocked })
        EXPECT_TRUE (h.setup.getMidiFileByPath (file.getFullPathName()).found) << file.getFullPathName();
    EXPECT_EQ (h.setup.getMidiFileByPath (umlaut.getFullPathName()).tempo, 90);
    // The two counts cover different files here. The deleted file is only in failed, and the badly
    // named one, which is never read, is only in corrupted.
    EXPECT_EQ (h.last().failed, 1) << "the deleted file gave no record";
    EXPECT_EQ (h.last().corrupted, 1) << "only the name that cannot be stored";
    EXPECT_EQ (h.last().unreadableFolders, 0);

    EXPECT_EQ (log.count ("scan: skipped " + latin1 + ": " + latin1Reason), 1);
    EXPECT_TRUE (log.contains ("scan: skipped " + deleted.getFullPathName() + ": it vanished during the scan"));
    const auto reports = downloads.findChildFiles (juce::File::findFiles, false, "*.txt");
    ASSERT_EQ (reports.size(), 1);
    const auto report = reports[0].loadFileAsString();
    EXPECT_TRUE (report.contains (latin1 + "; " + latin1Reason)) << report;
    EXPECT_FALSE (report.contains ("deleted while scanning")) << report;
    EXPECT_FALSE (getCorruptedLogFile().loadFileAsString().contains ("deleted while scanning"));
    // Clears the way for the next scan: the single report found after it can then only be its own.
    reports[0].deleteFile();

    // Now the sub-folder cannot be listed: it is told and counted, and what
    // is in it keeps its rows.
    lockFolder = true;
    log.clear();
    h.scanner->requestScanFolder (folder.getFullPathName(), folderId, 1, 0);
    ASSERT_TRUE (h.waitForCompletions (2));
    EXPECT_TRUE (h.last().success);
    EXPECT_EQ (h.last().unreadableFolders, 1);
    // The list names the folder and not the files in it, which the scan cannot know. The badly
    // named file is still counted in corrupted but has no entry here.
    ASSERT_EQ (h.last().skipped.size(), 1u);
    EXPECT_EQ (h.last().skipped[0].path, lockedPath);
    EXPECT_EQ (h.last().skipped[0].reason, "folder cannot be read: Permission denied");
    // inside.mid was not seen in this pass, yet missing from an incomplete walk is no proof of
    // deletion. Taking it as such would drop the rows of a whole folder whenever its permissions
    // are wrong for a while.
    EXPECT_EQ (h.last().removed, 0);
    EXPECT_EQ (h.last().added + h.last().updated, 0);
    EXPECT_EQ (h.last().corrupted, 1);
    EXPECT_TRUE (h.setup.getMidiFileByPath (inLocked.getFullPathName()).found);
    EXPECT_EQ (log.count ("scan: skipped " + lockedPath + ": folder cannot be read: Permission denied"), 1);
    EXPECT_EQ (log.count ("scan: skipped " + latin1 + ": " + latin1Reason), 1) << "once per scan";
    ASSERT_EQ (downloads.findChildFiles (juce::File::findFiles, false, "*.txt").size(), 1);

    // Reachable again: a file really gone from the folder loses its row.
    lockFolder = false;
    ASSERT_TRUE (inLocked.deleteFile());
    h.scanner->requestScanFolder (folder.getFullPathName(), folderId, 0, 0);
    ASSERT_TRUE (h.waitForCompletions (3));
    EXPECT_EQ (h.last().unreadableFolders, 0);
    // Now that the folder is listed in full, the absence of inside.mid counts and its row goes.
    // This is the counterpart of the check above: rows are held back only for as long as the
    // folder is unreadable.
    EXPECT_EQ (h.last().removed, 1);
    EXPECT_FALSE (h.setup.getMidiFileByPath (inLocked.getFullPathName()).found);
}

TEST (LibraryScannerScan, theDiskFloorRefusesBelowOneGibibyteAndUnknownSpacePasses)
{
    struct Case
    {
        juce::int64 free;
        juce::int32 outcome;
    };
    // The limit is 2^30 = 1,073,741,824 bytes: one byte less is refused and the exact number
    // passes. Free space of 0 means that it is not known and passes as well, while 1 is a real
    // measurement and is refused.
    for (const auto& c : { Case { 1'073'741'823, Outcome::refusedDiskSpace }, Case { 1'073'741'824, Outcome::completed },
                           Case { 0, Outcome::completed }, Case { 1, Outcome::refusedDiskSpace } })
    {
        ScannerHarness h (freeSpace (c.free));
        juce::File folder;
        h.addFolder ("music", &folder);
        writeMidi (folder, "a.mid", simpleSong());
        ScopedLogCapture log;

        h.scanner->requestScanAll (0);
        ASSERT_TRUE (h.waitForCompletions (1));
        const auto& done = h.last();
        EXPECT_EQ (done.outcome, c.outcome) << c.free;
        if (c.outcome == Outcome::refusedDiskSpace)
        {
            EXPECT_FALSE (done.success);
            // The completion carries both numbers, what is needed and what is free, so that a
            // message to the user can be made from it alone.
            EXPECT_EQ (done.needBytes, scanHardFloorBytes);
            EXPECT_EQ (done.freeBytes, c.free);
            EXPECT_EQ (done.added, 0);
            EXPECT_TRUE (log.contains ("scan: refused (disk hard-floor) need=1073741824 free=" + juce::String (c.free)));
        }
        else
        {
            EXPECT_EQ (done.added, 1);
        }
    }
}

TEST (LibraryScannerScan, anOfflineFolderIsSkippedAndMarked)
{
    ScannerHarness h;
    juce::File folder, gone;
    h.addFolder ("music", &folder);
    const auto goneId = h.addFolder ("gone", &gone);
    writeMidi (folder, "a.mid", simpleSong());
    // Only the folder on disk goes. Its row among the watched folders stays, which is what makes
    // it offline and not unwatched.
    ASSERT_TRUE (gone.deleteRecursively());
    ScopedLogCapture log;

    h.scanner->requestScanAll (0);
    ASSERT_TRUE (h.waitForCompletions (1));
    EXPECT_TRUE (h.last().offlineSeen);
    // A missing folder does not make the scan fail. The other folder is scanned as usual, and
    // offlineSeen tells the listener that something was left out.
    EXPECT_TRUE (h.last().success);
    EXPECT_EQ (h.last().added, 1);
    EXPECT_TRUE (log.contains ("scan: folder offline, skipped: " + gone.getFullPathName()));
    EXPECT_EQ (h.scalar (("SELECT is_online FROM watched_folders WHERE id = " + juce::String (goneId)).toRawUTF8()), 0);

    // Asks for a path below the missing root. It is treated like the root itself: the pass ends as
    // completed with the offline mark, and not with an error.
    h.scanner->requestScanFolder (gone.getChildFile ("sub").getFullPathName(), goneId, 1, 1);
    ASSERT_TRUE (h.waitForCompletions (2));
    EXPECT_TRUE (h.last().offlineSeen);
    EXPECT_EQ (h.last().outcome, Outcome::completed);
}

TEST (LibraryScannerScan, aCancelledFullScanKeepsTheCountsOfFoldersAlreadyWritten)
{
    // The second folder's first read cancels the scan: the first folder is
    // already committed and must still be reported.
    LibraryScanner* scanner = nullptr;
    std::atomic<juce::int64> scanId { 0 };
    LibraryScanner::Seams seams;
    seams.reads.load = [&] (const juce::File& file, juce::MidiFile& midi, MidiLoadStop&)
    {
        if (file.getParentDirectory().getFileName() == "second")
            scanner->cancelRequest (scanId.load());
        return loadMidiFileWithRecovery (file, midi, true).ok;
    };
    ScannerHarness h (std::move (seams));
    scanner = h.scanner.get();
    juce::File first, second;
    h.addFolder ("first", &first);
    h.addFolder ("second", &second);
    for (int i = 0; i < 3; ++i)
        writeMidi (first, "f" + juce::String (i) + ".mid", simpleSong());
    writeMidi (second, "s.mid", simpleSong());

    // The first request of a new scanner has id 1. It is stored before the request is made,
    // because the reads may begin before requestScanAll has returned.
    scanId = 1;
    h.scanner->requestScanAll (0);
    ASSERT_TRUE (h.waitForCompletions (1));
    EXPECT_EQ (h.last().outcome, Outcome::cancelled);
    EXPECT_FALSE (h.last().success);
    // The three files of the first folder stand in the counts and in the table. The file of the
    // second was read, but its folder's pass was cancelled before writing, so it appears in
    // neither.
    EXPECT_EQ (h.last().added, 3);
    EXPECT_EQ (h.last().scanned, 3);
    EXPECT_EQ (h.scalar ("SELECT COUNT(*) FROM midi_files"), 3);
}

TEST (LibraryScannerScan, cancellingAFolderScanDuringAnalysisWritesNothing)
{
    LibraryScanner* scanner = nullptr;
    LibraryScanner::Seams seams;
    seams.reads.load = [&] (const juce::File& file, juce::MidiFile& midi, MidiLoadStop&)
    {
        // Cancels from within the read and then lets the read succeed, so that only the
        // cancellation can be the reason why no row is written.
        scanner->cancelRequest (1);
        return loadMidiFileWithRecovery (file, midi, true).ok;
    };
    ScannerHarness h (std::move (seams));
    scanner = h.scanner.get();
    juce::File folder;
    const auto folderId = h.addFolder ("music", &folder);
    writeMidi (folder, "a.mid", simpleSong());
    ScopedLogCapture log;

    h.scanner->requestScanFolder (folder.getFullPathName(), folderId, 1, 0);
    ASSERT_TRUE (h.waitForCompletions (1));
    EXPECT_EQ (h.last().outcome, Outcome::cancelled);
    EXPECT_EQ (h.last().added + h.last().scanned + h.last().failed, 0);
    EXPECT_EQ (h.scalar ("SELECT COUNT(*) FROM midi_files"), 0);
    // The line with the folder's name and its timings belongs to a pass that ran to its end, so a
    // cancelled one must not log it.
    EXPECT_FALSE (log.contains ("scan 'music'")) << "no timing line";
}

TEST (LibraryScannerScan, progressReportsFilesOfThePassAtMostEveryThirtyMilliseconds)
{
    // A clock that moves 10 ms per look: only every third report goes through.
    std::atomic<juce::int64> clock { 0 };
    LibraryScanner::Seams seams;
    // The addition is atomic, so two threads that ask at the same moment get different times, and
    // the clock moves only when somebody looks at it.
    seams.hiResMs = [&] { return (double) (clock += 10); };
    ScannerHarness h (std::move (seams));
    juce::File folder;
    h.addFolder ("music", &folder);
    for (int i = 0; i < 12; ++i)
        writeMidi (folder, "f" + juce::String (i) + ".mid", simpleSong());

    std::mutex lock;
    std::vector<std::pair<int, int>> reports;
    h.scanner->setOnProgress ([&] (int done, int total, int phase)
    {
        if (phase == LibraryScanner::ScanPhase::scanning)
        {
            std::lock_guard<std::mutex> guard (lock);
            reports.emplace_back (done, total);
        }
    });
    h.scanner->requestScanAll (0);
    ASSERT_TRUE (h.waitForCompletions (1));

    std::lock_guard<std::mutex> guard (lock);
    EXPECT_FALSE (reports.empty());
    // Which counts get through depends on when the clock is looked at, so the test checks bounds
    // and not a fixed list: at least one report, fewer than one per file, and each with the pass's
    // total of 12.
    EXPECT_LT (reports.size(), 12u);
    for (const auto& r : reports)
    {
        EXPECT_EQ (r.second, 12);
        EXPECT_GE (r.first, 1);
        EXPECT_LE (r.first, 12);
    }
}

TEST (LibraryScannerScan, aFileRewrittenWhileItIsReadIsReadAgainByTheNextScan)
{
    // The first read parses the old content, then the file is replaced (a
    // program finishing its save): the row must not claim the new content.
    std::atomic<int> reads { 0 };
    juce::File song;
    LibraryScanner::Seams seams;
    seams.reads.load = [&] (const juce::File& file, juce::MidiFile& midi, MidiLoadStop&)
    {
        // The parse has to come before the replacement. The other way round the read would see the
        // new content, and the stored stamp would be right by accident.
        const bool ok = loadMidiFileWithRecovery (file, midi, true).ok;
        // Only the first read swaps the file. If every read did, the second scan's stamp would be
        // out of date again and the final checks could not hold.
        if (++reads == 1)
        {
            writeMidi (file.getParentDirectory(), file.getFileName(), simpleSong (100.0, 48));
            // Two writes in quick succession may get the same time. Moving the second one five
            // seconds on makes sure that its stamp differs from the one the scan noted before
            // reading.
            setModificationTime (file, file.getLastModificationTime().toMilliseconds() + 5000);
        }
        return ok;
    };
    ScannerHarness h (std::move (seams));
    juce::File folder;
    h.addFolder ("music", &folder);
    song = writeMidi (folder, "song.mid", simpleSong());

    h.scanner->requestScanAll (0);
    ASSERT_TRUE (h.waitForCompletions (1));
    ASSERT_EQ (h.last().added, 1);

    h.scanner->requestScanAll (0);
    ASSERT_TRUE (h.waitForCompletions (2));
    EXPECT_EQ (h.last().updated, 1) << "the stored stamp is that of the content that was read";
    // 100 is the tempo of the second content, so the rescan did replace the row's data and not
    // just its stamp.
    EXPECT_EQ (h.setup.getMidiFileByPath (song.getFullPathName()).tempo, 100);
    EXPECT_EQ (h.scalar ("SELECT last_modified FROM midi_files"),
               corvane::platform::fileModificationTimeMs (song.getFullPathName()));
}

/** How "bad.mid" is refused: its parse fails, as a corrupt file's does, or
    it works past its allowed time, as a big file on a loaded machine may. */
enum class Refusal { parseFails, parseWorksTooLong };

class RefusedFileRescans : public ::testing::TestWithParam<Refusal>
{
};

TEST_P (RefusedFileRescans, areReportedAgainAndReadAgainOnlyWhenChangedOrRefusedForTime)
{
    // "bad.mid" passes the header walk and is then refused; the load seam
    // counts the reads of each file. The work clock jumps past the allowed
    // time on the reader thread that parses a costly "bad.mid". A file whose
    // bytes do not parse is remembered and not read again until it changes;
    // one refused for its time is read again by every scan, and nothing of
    // it is remembered.
    static thread_local bool inCostlyParse = false;
    std::mutex readsLock;
    std::map<juce::String, int> reads;
    std::atomic<bool> badParses { false };
    LibraryScanner::Seams seams;
    // 1.0e9 ms are 1,000,000 seconds, the figure that the expected reason shows against the 5
    // seconds allowed.
    seams.reads.workClockMs = [] { return inCostlyParse ? 1.0e9 : 0.0; };
    seams.reads.load = [&] (const juce::File& file, juce::MidiFile& midi, MidiLoadStop& stop)
    {
        {
            const std::lock_guard<std::mutex> guard (readsLock);
            ++reads[file.getFileName()];
        }
        if (file.getFileName() == "bad.mid" && ! badParses)
        {
            // For parseFails the condition is settled before startParsing is called, so the load
            // just fails. For the costly case the call marks where the parse begins, and the work
            // clock may only jump after that.
            if (GetParam() == Refusal::parseFails || ! stop.startParsing())
                return false;
            inCostlyParse = true;
            // Spins as a long parse would, which looks at the stop now and then. The jumped clock
            // is what makes it answer yes, and the loop has no other way out.
            while (! stop.stopRequested())
                std::this_thread::yield();
            // Reader threads are used again for other files. With the flag left up, the next parse
            // on this thread would be refused for its time as well.
            inCostlyParse = false;
            return false;
        }
        return loadMidiFileWithRecovery (file, midi, true).ok;
    };
    // Takes the same lock as the load seam, since reader threads write the map. A file that was
    // never read is entered with 0.
    auto readsOf = [&] (const char* name)
    {
        const std::lock_guard<std::mutex> guard (readsLock);
        return reads[name];
    };
    ScannerHarness h (std::move (seams));
    juce::File folder;
    const auto folderId = h.addFolder ("music", &folder);
    writeMidi (folder, "good.mid", simpleSong());
    const auto bad = writeMidi (folder, "bad.mid", simpleSong (90.0));
    // Only a refusal that comes from the bytes is worth keeping. Too little time says nothing
    // lasting about the file, so a later scan may well succeed.
    const bool remembered = GetParam() == Refusal::parseFails;
    const juce::String reason = remembered ? "Failed to parse MIDI data (timeout or corrupted)"
                                           : "Too many notes to analyse in time (1000000.0 s of work, 5.0 s allowed); "
                                             "it is read again at the next scan";

    enum class Scan { oneFolder, all, allForced };
    struct Step
    {
        const char* what;
        Scan scan;
        bool touchFirst;
        int badReads;       // in all, after the step
    };
    auto touch = [&] { setModificationTime (bad, bad.getLastModificationTime().toMilliseconds() + 5000); };
    // The expected total reads of bad.mid after the six steps are 1, 1, 1, 2, 2, 3 when the
    // refusal is remembered. When it is refused for its time they are 1, 2, 3, 4, 5, 6, one for
    // every scan, and the number of scans done is used in place of the column.
    const Step steps[] = {
        { "first scan", Scan::oneFolder, false, 1 },
        { "unchanged: reported, not read", Scan::oneFolder, false, 1 },
        { "unchanged, full scan", Scan::all, false, 1 },
        { "touched: read again", Scan::oneFolder, true, 2 },
        { "unchanged again", Scan::all, false, 2 },
        { "forced: read again", Scan::allForced, false, 3 },
    };
    size_t done = 0;
    for (const auto& step : steps)
    {
        if (step.touchFirst)
            touch();
        ScopedLogCapture log;
        if (step.scan == Scan::oneFolder)
            h.scanner->requestScanFolder (folder.getFullPathName(), folderId, 0, 0);
        else
            h.scanner->requestScanAll (step.scan == Scan::allForced ? 1 : 0);
        // The harness counts completions from its start, so the number to wait for goes up with
        // each scan.
        ASSERT_TRUE (h.waitForCompletions (++done)) << step.what;
        EXPECT_EQ (readsOf ("bad.mid"), remembered ? step.badReads : (int) done) << step.what;
        // Holds on the steps that do not read the file too. A remembered refusal is counted and
        // logged again, so an unchanged bad file does not drop out of sight.
        EXPECT_EQ (h.last().corrupted, 1) << step.what;
        EXPECT_EQ (h.last().failed, 1) << step.what;
        EXPECT_TRUE (log.contains ("Scan complete: 1 corrupted file(s)")) << step.what;
        EXPECT_EQ (h.scalar ("SELECT COUNT(*) FROM refused_files"), remembered ? 1 : 0) << step.what;
    }
    EXPECT_EQ (readsOf ("good.mid"), 2) << "the first scan and the forced one";
    const int badReadsSoFar = readsOf ("bad.mid");
    EXPECT_TRUE (getCorruptedLogFile().loadFileAsString().contains (bad.getFullPathName() + " - Reason: " + reason));

    // Mended: read once more, stored, and no longer remembered as refused.
    badParses = true;
    touch();
    h.scanner->requestScanFolder (folder.getFullPathName(), folderId, 0, 0);
    ASSERT_TRUE (h.waitForCompletions (++done));
    EXPECT_EQ (readsOf ("bad.mid"), badReadsSoFar + 1);
    // The file counts as added and not as updated, because a refused file never had a row among
    // the stored ones.
    EXPECT_EQ (h.last().added, 1);
    EXPECT_EQ (h.last().corrupted, 0);
    EXPECT_EQ (h.scalar ("SELECT COUNT(*) FROM refused_files"), 0);

    // A stored file that turns bad keeps its row and is remembered (when its
    // bytes are the cause); once deleted, both go.
    badParses = false;
    touch();
    h.scanner->requestScanFolder (folder.getFullPathName(), folderId, 0, 0);
    ASSERT_TRUE (h.waitForCompletions (++done));
    EXPECT_EQ (readsOf ("bad.mid"), badReadsSoFar + 2);
    EXPECT_EQ (h.scalar ("SELECT COUNT(*) FROM refused_files"), remembered ? 1 : 0);
    // The row written while the file was sound stays, even though its content can no longer be
    // read, because the file itself is still on disk.
    EXPECT_TRUE (h.setup.getMidiFileByPath (bad.getFullPathName()).found);
    ASSERT_TRUE (bad.deleteFile());
    h.scanner->requestScanFolder (folder.getFullPathName(), folderId, 0, 0);
    ASSERT_TRUE (h.waitForCompletions (++done));
    // removed counts only the stored row. The note in refused_files goes along with it but is not
    // added to the number.
    EXPECT_EQ (h.last().removed, 1);
    EXPECT_EQ (h.scalar ("SELECT COUNT(*) FROM refused_files"), 0);
}

INSTANTIATE_TEST_SUITE_P (LibraryScannerScan, RefusedFileRescans,
                          ::testing::Values (Refusal::parseFails, Refusal::parseWorksTooLong),
                          [] (const auto& test) { return test.param == Refusal::parseFails ? "Unparsable" : "TooCostly"; });

TEST (LibraryScannerScan, aLinkedFileIsOneRowAndADanglingLinkIsToldAsSuch)
{
    ScannerHarness h;
    juce::File folder;
    const auto folderId = h.addFolder ("music", &folder);
    const auto real = writeMidi (folder, "real.mid", simpleSong());
    // This file lies outside the watched folder, so the only way it can get into the library is
    // through a link.
    const auto outside = writeMidi (h.root, "outside.mid", simpleSong (90.0));
    const auto link = [&] (const juce::File& target, const char* name)
    {
        return ::symlink (target.getFullPathName().toRawUTF8(), folder.getChildFile (name).getFullPathName().toRawUTF8());
    };
    // Sorting before "real.mid", this link is likely to be met first, and one after the real name
    // follows. A rule of first come, first stored would keep the link's path.
    ASSERT_EQ (link (real, "a link to real.mid"), 0);      // sorts before the real name
    ASSERT_EQ (link (real, "zz link.mid"), 0);
    ASSERT_EQ (link (outside, "outside link.mid"), 0);
    // symlink does not look at its target, so making a link to a missing file succeeds.
    ASSERT_EQ (link (h.root.getChildFile ("missing.mid"), "dangling.mid"), 0);
    ScopedLogCapture log;

    h.scanner->requestScanFolder (folder.getFullPathName(), folderId, 0, 0);
    ASSERT_TRUE (h.waitForCompletions (1));
    // Five names lead to two rows: real.mid stands for itself and its two links, outside.mid is
    // stored under its link's path, and the dangling link gives none.
    EXPECT_EQ (h.last().added, 2);
    EXPECT_EQ (h.scalar ("SELECT COUNT(*) FROM midi_files"), 2);
    EXPECT_TRUE (h.setup.getMidiFileByPath (real.getFullPathName()).found) << "the file's own path wins";
    EXPECT_TRUE (h.setup.getMidiFileByPath (folder.getChildFile ("outside link.mid").getFullPathName()).found);
    EXPECT_EQ (h.last().failed, 1);
    // A dangling link has no content that could be corrupt, so it counts as failed only. The log
    // must also not claim that it vanished, since nothing was there when the scan began.
    EXPECT_EQ (h.last().corrupted, 0);
    const auto dangling = folder.getChildFile ("dangling.mid").getFullPathName();
    EXPECT_TRUE (log.contains ("scan: skipped " + dangling + ": a link whose target does not exist"));
    EXPECT_FALSE (log.contains ("vanished"));
}

TEST (LibraryScannerScan, aLinkToAFileOfAWatchedFolderAddsNoRowWhicheverPartIsScanned)
{
    ScannerHarness h;
    juce::File music, drums;
    const auto musicId = h.addFolder ("music", &music);
    const auto drumsId = h.addFolder ("drums", &drums);
    const auto real = writeSong (music, "a/real.mid", simpleSong());
    const auto kick = writeMidi (drums, "kick.mid", simpleSong (90.0));
    const auto outside = writeMidi (h.root, "outside.mid", simpleSong (100.0));
    // The links have a folder of their own beside "a", so that it can be scanned without the walk
    // ever meeting the file that one of them points to.
    const auto links = music.getChildFile ("b");
    ASSERT_TRUE (links.createDirectory());
    const auto link = [&] (const juce::File& target, const char* name)
    {
        return ::symlink (target.getFullPathName().toRawUTF8(), links.getChildFile (name).getFullPathName().toRawUTF8());
    };
    ASSERT_EQ (link (real, "same folder.mid"), 0);
    ASSERT_EQ (link (kick, "other folder.mid"), 0);
    ASSERT_EQ (link (outside, "outside.mid"), 0);

    // Lists the stored paths in sorted order, which makes the comparison independent of the order
    // in which the passes wrote them.
    const auto rows = [&]
    {
        std::vector<juce::String> paths;
        h.setup.withConnection ([&] (sqlite3* c)
        {
            ScopedStatement s (c, "SELECT file_path FROM midi_files ORDER BY file_path");
            while (s.step() == SQLITE_ROW)
                paths.push_back (s.columnText (0));
        });
        return paths;
    };
    const std::vector<juce::String> expected { drums.getChildFile ("kick.mid").getFullPathName(),
                                               real.getFullPathName(),
                                               links.getChildFile ("outside.mid").getFullPathName() };

    using Scope = LibraryScanner::FolderPassScope;
    ScanSharedState failed;
    // Runs a pass on the calling thread and returns its counts, so nothing has to be waited for.
    // Forcing is off, and files already stored are left as they are.
    const auto scan = [&] (const juce::File& path, juce::int64 folderId, Scope scope)
    {
        return LibraryScanner::scanFolderPassNow (h.setup, path.getFullPathName(), folderId, scope, false, {}, {}, failed);
    };
    EXPECT_EQ (scan (drums, drumsId, Scope::wholeFolder).added, 1);
    // Two rows from four names: a/real.mid and the link to the file outside. The links to real.mid
    // and to the other folder's kick.mid are not stored, as both targets belong to watched
    // folders.
    EXPECT_EQ (scan (music, musicId, Scope::wholeFolder).added, 2);
    EXPECT_EQ (rows(), expected);

    // Scanning only the links' folder, then the whole folder again, neither
    // adds the links' rows nor takes any row away.
    for (const auto& [path, scope] : { std::pair { links, Scope::subtree }, std::pair { music, Scope::wholeFolder } })
    {
        const auto pass = scan (path, musicId, scope);
        EXPECT_EQ (pass.added + pass.removed, 0) << path.getFullPathName();
        EXPECT_EQ (rows(), expected) << path.getFullPathName();
    }

    // A library whose earlier scans stored a row for a link loses that row,
    // and the link on disk does not hold back the folder's other deletes.
    const auto gone = writeMidi (music, "gone.mid", simpleSong (110.0));
    EXPECT_EQ (scan (music, musicId, Scope::wholeFolder).added, 1);
    const auto linkPath = links.getChildFile ("same folder.mid").getFullPathName();
    h.setup.withConnection ([&] (sqlite3* c)
    {
        // Written by hand, as a scan no longer makes such a row. The link does exist on disk, so
        // the row has to go for being a link and not because its file is missing.
        ScopedStatement s (c, "INSERT INTO midi_files (file_name, file_path, watched_folder_id, date_added) VALUES ('same folder.mid', ?, ?, 1)");
        s.bind (1, linkPath).bind (2, musicId);
        ASSERT_EQ (s.step(), SQLITE_DONE);
    });
    ASSERT_TRUE (gone.deleteFile());
    // The two are the link's row and the row of gone.mid. A count of 1 would mean that one of them
    // held back the other.
    EXPECT_EQ (scan (music, musicId, Scope::wholeFolder).removed, 2);
    EXPECT_EQ (rows(), expected);
}

TEST (LibraryScannerScan, aProcessStoppedWhileItsFilesParseLosesNoneOfThem)
{
    // The wall clock leaps an hour while every file parses, as it does for a
    // process stopped and continued (a debugger, a suspended session, a
    // machine under load): the reads count their work, not the clock, so
    // every sound file gets in and none is reported corrupt.
    std::atomic<double> fakeNow { 0.0 };
    LibraryScanner::Seams seams;
    // Replaces only the wall clock of the reads. The work clock stays the real one, so a parse is
    // still limited by the work it does.
    seams.reads.steadyClockMs = [&fakeNow] { return fakeNow.load(); };
    seams.reads.load = [&] (const juce::File& file, juce::MidiFile& midi, MidiLoadStop& stop)
    {
        // The parse has to be declared before the clock leaps. Waiting for a read to come back
        // from the disk is another matter, and the leap is meant to fall into the parse.
        if (! stop.startParsing())
            return false;
        // One hour in milliseconds, added for every file, far beyond any time a single read could
        // be allowed.
        fakeNow = fakeNow + 3'600'000.0;
        return loadMidiFileWithRecovery (file, midi, true).ok;
    };
    ScannerHarness h (std::move (seams));
    juce::File folder;
    h.addFolder ("music", &folder);
    for (int i = 0; i < 12; ++i)
        writeMidi (folder, "song " + juce::String (i) + ".mid", simpleSong (80.0 + i));

    h.scanner->requestScanAll (0);
    ASSERT_TRUE (h.waitForCompletions (1));
    EXPECT_EQ (h.last().added, 12);
    EXPECT_EQ (h.last().failed, 0);
    EXPECT_EQ (h.last().corrupted, 0);
    // A sound file wrongly noted here would be passed over by later scans until it changed, so an
    // empty table matters as much as the counts.
    EXPECT_EQ (h.scalar ("SELECT COUNT(*) FROM refused_files"), 0);
}

TEST (LibraryScannerScan, aPassHoldsNoMoreBigFilesAtOnceThanFitItsMemoryBudget)
{
    // Each read waits a while for another to join it. Four workers would read
    // four files at once; a budget with room for one file, then for two,
    // holds them to that, and every file still gets in.
    constexpr int files = 6;
    for (const int fitting : { 1, 2 })
    {
        SCOPED_TRACE (fitting);
        ScannerHarness h;
        juce::File folder;
        const auto folderId = h.addFolder ("music", &folder);
        for (int i = 0; i < files; ++i)
            writeMidi (folder, "song " + juce::String (i) + ".mid", simpleSong (80.0 + i));
        // The songs differ only in tempo, and a tempo event always has three data bytes, so every
        // file has the size of this one and the budget below fits a whole number of them.
        const auto size = folder.getChildFile ("song 0.mid").getSize();

        corvane::ReadMemoryBudget budget (fitting * corvane::ReadMemoryBudget::costOf (size));
        corvane::MidiReaderPool readers (4, 0);
        std::mutex lock;
        std::condition_variable arrived;
        int inFlight = 0, mostInFlight = 0;
        juce::int64 mostHeld = 0;
        FolderPassWork work;
        // Four workers and four readers for room of one or two files, so neither of them can be
        // what holds the reads back; only the budget can.
        work.analysisThreads = 4;
        work.reads.pool = &readers;
        work.reads.memory = &budget;
        work.reads.load = [&] (const juce::File& file, juce::MidiFile& midi, MidiLoadStop&)
        {
            {
                std::unique_lock<std::mutex> guard (lock);
                // Counts this read in and notes the highest number at once, under the lock, so
                // that no peak is missed between the two.
                mostInFlight = std::max (mostInFlight, ++inFlight);
                mostHeld = std::max (mostHeld, budget.bigBytesInFlight());
                arrived.notify_all();
                // Waits for one read more than the budget admits. As that should not come, the
                // wait normally runs its full 300 ms, which gives a surplus read ample time to
                // show up. The lock is free meanwhile, so others can enter.
                arrived.wait_for (guard, std::chrono::milliseconds (300), [&] { return inFlight > fitting; });
            }
            const bool ok = loadMidiFileWithRecovery (file, midi, true).ok;
            const std::lock_guard<std::mutex> guard (lock);
            --inFlight;
            return ok;
        };

        ScanSharedState failed;
        const auto pass = LibraryScanner::scanFolderPassNow (h.setup, folder.getFullPathName(), folderId,
                                                             LibraryScanner::FolderPassScope::wholeFolder, false, {}, {},
                                                             failed, work);
        EXPECT_EQ (pass.added, files);
        // Equal and not merely at most: with room for two files, two are really read together, so
        // the budget is used and does not just force one read after the other.
        EXPECT_EQ (mostInFlight, fitting);
        EXPECT_LE (mostHeld, budget.getBudgetBytes());
        // Every read has given its share back. A share left behind would shrink the room for all
        // later reads that use the same budget.
        EXPECT_EQ (budget.readsInFlight(), 0);
    }
}

TEST (LibraryScannerScan, theSynchronousPassAnalysesOnItsWorkersAndWritesTheSameRows)
{
    // The first reads wait until `threads` reads are under way at once: one
    // worker after the other never gets there. However slow the machine, the
    // workers get there in the end; if they never do, the first wait gives up
    // after a minute and no read waits again, so the test fails, not hangs.
    constexpr int threads = 3;
    std::mutex lock;
    std::condition_variable arrived;
    int inFlight = 0, mostInFlight = 0;
    bool gaveUp = false;
    // One reader more than the workers need, so that the pool is never the reason why fewer than
    // three reads are under way.
    corvane::MidiReaderPool readers (threads + 1, 0);
    auto work = [&] (int analysisThreads, bool waitForOthers)
    {
        FolderPassWork w;
        w.analysisThreads = analysisThreads;
        w.reads.pool = &readers;
        w.reads.localTimeoutMs = 300000;    // longer than any wait below
        // waitForOthers is copied because it is a parameter of the enclosing lambda and is gone
        // once the work has been returned. The other names belong to the test and outlive the
        // scans.
        w.reads.load = [&, waitForOthers] (const juce::File& file, juce::MidiFile& midi, MidiLoadStop&)
        {
            {
                std::unique_lock<std::mutex> guard (lock);
                mostInFlight = std::max (mostInFlight, ++inFlight);
                arrived.notify_all();
                // Looks at the highest number so far and not at the present one. Once three reads
                // have met, the condition stays true, so the last files, which may have no
                // companions left, do not wait in vain.
                if (waitForOthers && ! arrived.wait_for (guard, std::chrono::seconds (60),
                                                         [&] { return mostInFlight >= threads || gaveUp; }))
                    gaveUp = true;
            }
            const bool ok = loadMidiFileWithRecovery (file, midi, true).ok;
            const std::lock_guard<std::mutex> guard (lock);
            --inFlight;
            return ok;
        };
        return w;
    };

    auto scanWith = [&] (int analysisThreads, const juce::String& name)
    {
        ScannerHarness h;
        juce::File folder;
        const auto folderId = h.addFolder (name, &folder);
        // Six songs over two sub-folders, each with its own tempo (80 to 85) and its own second
        // argument (48 to 53), so that rows mixed up between workers would show in the comparison.
        for (int i = 0; i < 2 * threads; ++i)
            writeSong (folder, "set" + juce::String (i % 2) + "/song " + juce::String (i) + ".mid", simpleSong (80.0 + i, 48 + i));
        writeFile (folder, "broken.mid", notMidiBytes());
        ScanSharedState failed;
        // Both are shared by the two scans and have to start afresh. No read is under way at this
        // point, so the lock is not needed.
        mostInFlight = 0;
        gaveUp = false;
        const auto pass = LibraryScanner::scanFolderPassNow (h.setup, folder.getFullPathName(), folderId,
                                                             LibraryScanner::FolderPassScope::wholeFolder, false, {}, {},
                                                             failed, work (analysisThreads, analysisThreads > 1));
        EXPECT_EQ (pass.added, 2 * threads);
        EXPECT_EQ (pass.corrupted, 1);
        // Every stored value, the ids (in walk order) included, with the
        // folder's own name taken out of the paths.
        juce::StringArray rows;
        h.setup.withConnection ([&] (sqlite3* c)
        {
            // The inner joins leave out a file that lacks its fingerprint or its vector, which the
            // check on the number of rows then catches. hex turns the binary columns into text
            // that can be joined and compared.
            ScopedStatement s (c, "SELECT m.id, m.relative_path, m.key, m.duration, m.tempo, m.note_count, m.track_count, "
                                  "m.file_size, m.time_signature, m.midi_classification, m.instruments_data, "
                                  "hex(f.melody_intervals), hex(f.rhythm_onsets), hex(g.vector) FROM midi_files m "
                                  "JOIN midi_fingerprints f ON f.file_id = m.id JOIN galaxy_vectors g ON g.file_id = m.id "
                                  "ORDER BY m.id");
            while (s.step() == SQLITE_ROW)
            {
                juce::StringArray columns;
                for (int i = 0; i < 14; ++i)
                    columns.add (s.columnText (i));
                rows.add (columns.joinIntoString ("|"));
            }
        });
        return rows;
    };

    const auto oneByOne = scanWith (1, "one");
    // To be checked before the next scan, which sets the number back.
    EXPECT_EQ (mostInFlight, 1);
    const auto onWorkers = scanWith (threads, "many");
    EXPECT_EQ (mostInFlight, threads) << "the files are read by several workers at once";
    // Without this check two empty lists would pass as equal rows.
    EXPECT_EQ (oneByOne.size(), 2 * threads);
    EXPECT_EQ (onWorkers, oneByOne);
}

TEST (LibraryScannerScan, aFolderTooLargeToHoldWholeInMemoryStoresEveryFileAsASmallOneWould)
{
    // Past recordsKeptWhole a pass keeps only the paths of the records it
    // has staged. Ten songs, each in many copies spread over the folder in
    // walk order: every copy must store what the first copies store. The
    // names hold no digits, which could read as a role ("808", "303").
    constexpr int songs = 10, files = LibraryScanner::recordsKeptWhole + 200;
    // Writes i in base 4 with the letters q, x, z, j, the lowest digit first: 6 is 2 + 1 * 4 and
    // gives "song zxqqqqq.mid". Seven digits tell 16384 numbers apart. With the lowest digit in
    // front, neighbouring numbers lie far apart in sorted order, which spreads each song's copies.
    const auto nameOf = [] (int i) {
        juce::String name ("song ");
        for (int digit = 0; digit < 7; ++digit, i /= 4)
            name << juce::String::charToString ("qxzj"[i % 4]);
        return name + ".mid";
    };
    std::map<juce::String, int> songOf;
    ScannerHarness h;
    juce::File folder;
    const auto folderId = h.addFolder ("large", &folder);
    std::vector<juce::MemoryBlock> bytes;
    // Each song is turned into bytes once and then written many times, so its copies are identical
    // to the byte, and a difference in what is stored can only come from the pass.
    for (int k = 0; k < songs; ++k)
    {
        juce::MemoryOutputStream out;
        simpleSong (80.0 + k, 48 + k).writeTo (out, 1);
        bytes.push_back (out.getMemoryBlock());
    }
    for (int i = 0; i < files; ++i)
    {
        // The assignment in the index does two things: it notes which song the file name stands
        // for and picks that song's bytes.
        const auto& song = bytes[(size_t) (songOf[nameOf (i)] = i % songs)];
        ASSERT_TRUE (folder.getChildFile (nameOf (i)).replaceWithData (song.getData(), song.getSize()));
    }

    ScanSharedState failed;
    const auto pass = LibraryScanner::scanFolderPassNow (h.setup, folder.getFullPathName(), folderId,
                                                         LibraryScanner::FolderPassScope::wholeFolder, false, {}, {},
                                                         failed);
    EXPECT_EQ (pass.added, files);
    EXPECT_EQ (pass.failed, 0);

    std::map<int, std::set<juce::String>> storedPerSong;
    int rows = 0;
    h.setup.withConnection ([&] (sqlite3* c)
    {
        ScopedStatement s (c, "SELECT m.file_name, m.key, m.duration, m.tempo, m.note_count, m.file_size, "
                              "m.midi_classification, m.instruments_data, hex(f.melody_intervals), hex(f.rhythm_onsets), "
                              "hex(f.chord_degrees), f.articulation_score, hex(g.vector), g.quality FROM midi_files m "
                              "JOIN midi_fingerprints f ON f.file_id = m.id JOIN galaxy_vectors g ON g.file_id = m.id");
        while (s.step() == SQLITE_ROW)
        {
            ++rows;
            juce::StringArray columns;
            // Starts at 1 to leave out the file name, the one column in which copies of a song may
            // differ.
            for (int i = 1; i < 14; ++i)
                columns.add (s.columnText (i));
            // Equal rows fall together in the set, so its size is the number of different ways in
            // which a song was stored. The name is looked up with at, which throws if the table
            // holds a name that was never written.
            storedPerSong[songOf.at (s.columnText (0))].insert (columns.joinIntoString ("|"));
        }
    });
    EXPECT_EQ (rows, files) << "every file has its row, fingerprint and vector";
    // All ten songs have to appear before their sets are compared, as a song without any row would
    // otherwise go unnoticed in the loop.
    ASSERT_EQ (storedPerSong.size(), (size_t) songs);
    for (const auto& [song, stored] : storedPerSong)
        EXPECT_EQ (stored.size(), 1u) << "song " << song << " is stored " << stored.size() << " ways";
}
