// What the library start-up finishes that a killed program cut short: a
// folder whose scan did not finish is scanned again at once, not after the
// background cycle's ten idle minutes, and a layout killed after its scan is
// laid out again, so the new files do not stay off the map. The killed
// program is a child process (this executable again) running a scanner on
// the test's library, killed with SIGKILL while it reads the folder or while
// it lays out.

#include "master/library/MasterLibrary.h"
#include "master/LibraryTestSupport.h"
#include "master/routing/MasterRouting.h"
#include "master/routing/RegistryHandle.h"

#include "foundation/AppDataFolders.h"
#include "support/MidiTestFiles.h"
#include "support/TestChildProcess.h"
#include "support/TestEnvironment.h"

#include <atomic>

namespace MasterLibraryStartupWorkTest
{
using namespace corvane::test::master;
using corvane::test::childArguments;
using corvane::test::childRole;
using corvane::test::reportToParent;
using corvane::test::TestChildProcess;

/** A song of its own for each index: distinct vectors, so that a layout has
    as many places as files. */
juce::MidiMessageSequence distinctSong (int index)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (60000000 / (70 + index)), 0.0);
    for (int i = 0; i < 4 + index % 5; ++i)
    {
        const int note = 36 + (index * 7 + i * (1 + index % 4)) % 48;
        const double at = i * (240.0 + 60.0 * (index % 3));
        track.addEvent (juce::MidiMessage::noteOn (1 + index % 2, note, (juce::uint8) (60 + index % 60)), at);
        track.addEvent (juce::MidiMessage::noteOff (1 + index % 2, note), at + 200.0);
    }
    track.updateMatchedPairs();
    return track;
}

/** A watched folder of `count` songs in the test home, on a library made on
    disk without a processor (as the killed program found it). */
juce::int64 watchedFolderOfSongs (const juce::File& folder, int count)
{
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE (corvane::test::writeTrackFile (folder.getChildFile ("song " + juce::String (i) + ".mid"), distinctSong (i)));
    EXPECT_TRUE (ensureAppDataFolders (getAppDataRoot()));
    CorvaneDatabase db;
    EXPECT_TRUE (db.open (libraryPath()));
    return db.addWatchedFolder (folder.getFullPathName(), folder.getFileName());
}

/** The killed program. Role "scan": scans the folder and stops for good at
    its first analysed file. Role "layout": scans it whole, then stops for
    good inside the layout that follows. Arguments: library, folder, id. */
TEST (LibraryStartupChild, DISABLED_Main)
{
    const auto role = childRole();
    if (role != "scan" && role != "layout")
        GTEST_SKIP() << "runs only as a child process of the start-up tests";

    const auto args = childArguments();
    LibraryScanner scanner { juce::File (args[0]) };
    std::atomic<bool> told { false };
    const int heldPhase = role == "scan" ? LibraryScanner::ScanPhase::scanning : LibraryScanner::ScanPhase::galaxyLayout;
    scanner.setOnProgress ([&] (int done, int, int phase) {
        if (phase != heldPhase || done < 1)
            return;
        if (! told.exchange (true))
            reportToParent ("held");
        for (;;)
            juce::Thread::sleep (1000);
    });
    scanner.requestScanFolder (args[1], args[2].getLargeIntValue(), 0, 0);
    if (role == "layout")
        scanner.requestGalaxyRebuild (false);
    while (scanner.isRunning())
        juce::Thread::sleep (5);
    reportToParent ("done");
}

/** Runs the child in a role on the test's library and kills it where it holds. */
void killChildWhileItHolds (const juce::String& role, const juce::File& folder, juce::int64 folderId)
{
    TestChildProcess child ("LibraryStartupChild.DISABLED_Main", role,
                            { libraryPath(), folder.getFullPathName(), juce::String (folderId) });
    ASSERT_TRUE (child.started());
    ASSERT_TRUE (child.waitForLine ("held").has_value()) << role;
    child.kill();
    child.wait();
}

juce::int64 filesOnTheMap()
{
    return scalarOnLibrary ("SELECT COUNT(*) FROM galaxy_layout WHERE layout_version = "
                            "(SELECT MAX(layout_version) FROM galaxy_layout)");
}

TEST (LibraryStartUpWork, aFolderWhoseScanWasKilledIsScannedAgainAtOnceAndTheStatusSaysSo)
{
    corvane::test::ScopedTestHome home;
    const auto folder = home.home().getChildFile ("Music/Big Folder");
    const auto id = watchedFolderOfSongs (folder, 60);
    killChildWhileItHolds ("scan", folder, id);
    ASSERT_EQ (scalarOnLibrary ("SELECT COUNT(*) FROM midi_files"), 0);

    LibraryLogCapture log;
    auto p = makeLibraryProcessor();
    EXPECT_EQ (log.count ("library start: scan of " + folder.getFullPathName() + " did not finish -> rescan queued"), 1);
    EXPECT_TRUE (p->library().isFinishingInterruptedScan()) << "the status bar's word for the running scan";
    EXPECT_TRUE (p->registry().isMaintenanceOwnerNoClaim()) << "no second Radude scans the folder beside it";

    ASSERT_TRUE (waitForScannerIdle (*p, 60000));
    EXPECT_EQ (scalarOnLibrary ("SELECT COUNT(*) FROM midi_files"), 60);
    EXPECT_EQ (scalarOnLibrary ("SELECT file_count FROM watched_folders"), 60);
    EXPECT_FALSE (p->library().isFinishingInterruptedScan());
    EXPECT_FALSE (p->registry().isMaintenanceOwnerNoClaim()) << "given back once the scan ended";
    EXPECT_EQ (filesOnTheMap(), 60) << "the rescan's files are laid out too";
    EXPECT_EQ (log.count ("background scan: skipped (foreground active)"), 0);

    // Finished now: the next start scans nothing again.
    p.reset();
    LibraryLogCapture again;
    p = makeLibraryProcessor();
    EXPECT_EQ (again.count ("did not finish"), 0);
    EXPECT_FALSE (p->library().isFinishingInterruptedScan());
    ASSERT_TRUE (waitForScannerIdle (*p));
}

TEST (LibraryStartUpWork, aLibraryClosedForAnImportWhileItResumesScansNoLongerWaitsForThemOnceReopened)
{
    // Three folders added and never scanned: start-up resumes each.
    corvane::test::ScopedTestHome home;
    for (const auto* name : { "Music/One", "Music/Two", "Music/Three" })
        ASSERT_GT (watchedFolderOfSongs (home.home().getChildFile (name), 4), 0);
    auto p = makeLibraryProcessor();
    ASSERT_TRUE (p->library().isFinishingInterruptedScan());

    // The import closes the library before any of those scans completes:
    // their scanner goes without a word. The folders were finished
    // meanwhile, so the reopened library resumes none of them.
    p->library().closeLibraryForLegacyImport();
    ASSERT_TRUE (execOnLibrary ("UPDATE watched_folders SET scan_pending = 0, last_scan = CURRENT_TIMESTAMP"));
    p->library().reopenLibraryAfterLegacyImport (false);

    ASSERT_TRUE (waitForScannerIdle (*p, 60000));
    EXPECT_FALSE (p->library().isFinishingInterruptedScan()) << "the status stops saying it resumes";
    EXPECT_TRUE (pumpUntil ([&] { return ! p->registry().isMaintenanceOwnerNoClaim(); }, 10000))
        << "maintenance is given back";
}

TEST (LibraryStartUpWork, aFolderGoneFromDiskOrAnotherRadudeHoldingMaintenanceQueuesNoRescan)
{
    corvane::test::ScopedTestHome home;
    const auto gone = home.home().getChildFile ("Music/Unplugged");
    const auto goneId = watchedFolderOfSongs (gone, 3);
    ASSERT_GT (goneId, 0);
    ASSERT_TRUE (gone.deleteRecursively());

    LibraryLogCapture goneLog;
    auto holder = makeLibraryProcessor();
    EXPECT_EQ (goneLog.count ("did not finish"), 0) << "an unplugged drive is not scanned empty";
    EXPECT_FALSE (holder->library().isFinishingInterruptedScan());
    ASSERT_TRUE (waitForScannerIdle (*holder));
    EXPECT_EQ (scalarOnLibrary ("SELECT is_online FROM watched_folders"), 1) << "nothing marked it missing";

    // Plugged in again while that Radude lives and holds maintenance: its
    // cycle scans the folder; a second Radude starting now leaves it alone.
    holder->routing().ensureMasterSlotAndHeartbeat();
    ASSERT_GE (holder->routing().getMasterSlotIndex(), 0);
    ASSERT_TRUE (holder->registry().isMaintenanceOwner());
    ASSERT_TRUE (gone.createDirectory());
    ASSERT_TRUE (corvane::test::writeTrackFile (gone.getChildFile ("back.mid"), distinctSong (1)));

    LibraryLogCapture log;
    auto p = makeLibraryProcessor();
    EXPECT_EQ (log.count ("did not finish"), 0);
    EXPECT_EQ (log.count ("library start: maintenance held elsewhere, unfinished scans left to its owner"), 1);
    EXPECT_FALSE (p->library().isFinishingInterruptedScan());
    ASSERT_TRUE (waitForScannerIdle (*p));
    EXPECT_EQ (scalarOnLibrary ("SELECT COUNT(*) FROM midi_files"), 0);
    holder->routing().stopMasterHeartbeat();
    holder->routing().releaseMasterSlot();
}

TEST (LibraryStartUpWork, aLayoutKilledAfterItsScanIsLaidOutAgainAtStart)
{
    corvane::test::ScopedTestHome home;
    const auto folder = home.home().getChildFile ("Music/New Songs");
    const auto id = watchedFolderOfSongs (folder, 60);
    killChildWhileItHolds ("layout", folder, id);
    ASSERT_EQ (scalarOnLibrary ("SELECT COUNT(*) FROM midi_files"), 60) << "the scan finished before the layout";
    ASSERT_EQ (filesOnTheMap(), 0);

    auto p = makeLibraryProcessor();
    ASSERT_TRUE (waitForScannerIdle (*p, 60000));
    EXPECT_EQ (filesOnTheMap(), 60);
}
TEST (LibraryStartUpWork, filesRetaggedTransposedAndRetimedStayOnTheMapThroughARescanAndARestart)
{
    corvane::test::ScopedTestHome home;
    const auto folder = home.home().getChildFile ("Music/Producer");
    watchedFolderOfSongs (folder, 60);
    auto p = makeLibraryProcessor();
    ASSERT_TRUE (waitForScannerIdle (*p, 60000));
    ASSERT_EQ (filesOnTheMap(), 60);

    // The edits as the window makes them: a type, a key set by hand, a tempo
    // written into the files (whose folder is then scanned again).
    int done = 0;
    const auto count = [&done] (bool ok, const juce::String&) { done += ok ? 1 : 0; };
    p->library().edits().updateFileTypes ({ { 1, "bass" }, { 2, "pad" } }, count);
    p->library().edits().updateFileKeyBatch ({ 3, 4 }, "D minor", count);
    juce::StringArray rewritten;
    p->library().edits().updateFileTempoInFiles ({ 5, 3 }, 133, [&] (int failed, int, const juce::String&, const juce::String&,
                                                                      const juce::StringArray& folders) {
        done += failed == 0 ? 1 : 0;
        rewritten = folders;
    });
    ASSERT_TRUE (pumpUntil ([&] { return done == 3; }));
    ASSERT_EQ (rewritten.size(), 1);
    ASSERT_TRUE (p->library().startLibraryScan (juce::File (rewritten[0]), 1));
    ASSERT_TRUE (waitForScannerIdle (*p, 60000));
    EXPECT_EQ (scalarOnLibrary ("SELECT COUNT(*) FROM galaxy_vectors WHERE version = 0"), 5)
        << "waiting for a recompute: the types, the keys and the tempos set by hand";
    EXPECT_EQ (filesOnTheMap(), 60) << "after the rescan";

    p.reset();
    p = makeLibraryProcessor();
    ASSERT_TRUE (waitForScannerIdle (*p, 60000));
    EXPECT_EQ (filesOnTheMap(), 60) << "after a restart";
    EXPECT_EQ (filesOnTheMap(), scalarOnLibrary ("SELECT COUNT(*) FROM midi_files"));
}

TEST (LibraryStartUpWork, aLibraryWhoseKeysWereReadFromLettersOfNamesShowsTheNotesKeyAfterItsStart)
{
    // Three copies of an E major scale: a library scanned before names were
    // read as they are now stored the first two as "D (E maj)" and
    // "A (E maj)", the name's letter first.
    corvane::test::ScopedTestHome home;
    const auto folder = home.home().getChildFile ("Music/Copies");
    juce::MidiMessageSequence scale;
    scale.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    const int steps[] { 0, 2, 4, 5, 7, 9, 11 };
    for (int i = 0; i < 24; ++i)
    {
        const int note = 64 + 12 * (i / 7 % 2) + steps[i % 7];
        scale.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 90), i * 240.0);
        scale.addEvent (juce::MidiMessage::noteOff (1, note), i * 240.0 + 200.0);
    }
    scale.updateMatchedPairs();
    for (const auto* name : { "d10_take.mid", "06-A-busy-day.mid", "Chords in D.mid" })
        ASSERT_TRUE (corvane::test::writeTrackFile (folder.getChildFile (name), scale));
    const auto keyOf = [&] (const char* name) {
        return textOnLibrary ("SELECT key FROM midi_files WHERE file_name = '" + juce::String (name) + "'");
    };
    {
        auto p = makeSettledLibraryProcessor();
        ASSERT_EQ (p->library().addWatchedFolder (folder).status, 0);
        ASSERT_TRUE (waitForScannerIdle (*p, 60000));
    }
    ASSERT_EQ (keyOf ("d10_take.mid"), "E maj");
    ASSERT_EQ (keyOf ("Chords in D.mid"), "D (E maj)");
    ASSERT_TRUE (execOnLibrary ("UPDATE midi_files SET key = 'D (E maj)' WHERE file_name = 'd10_take.mid'"));
    ASSERT_TRUE (execOnLibrary ("UPDATE midi_files SET key = 'A (E maj)' WHERE file_name = '06-A-busy-day.mid'"));
    ASSERT_TRUE (execOnLibrary ("UPDATE galaxy_vectors SET version = 2"));
    ASSERT_TRUE (execOnLibrary ("DELETE FROM app_config WHERE key = 'name_keys_reread'"));

    auto p = makeSettledLibraryProcessor();
    EXPECT_EQ (keyOf ("d10_take.mid"), "E maj");
    EXPECT_EQ (keyOf ("06-A-busy-day.mid"), "E maj");
    EXPECT_EQ (keyOf ("Chords in D.mid"), "D (E maj)") << "what a name says stays";
    EXPECT_EQ (scalarOnLibrary ("SELECT COUNT(*) FROM galaxy_vectors WHERE version = 0"), 2)
        << "their chord degrees and vectors wait for the recompute from the new key";
    ASSERT_TRUE (waitForScannerIdle (*p));
}
} // namespace MasterLibraryStartupWorkTest
