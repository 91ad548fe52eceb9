// The library start-up of the processor, the guard of its message-thread
// library entries and the library-change notice.

#include "master/library/MasterLibrary.h"
#include "master/LibraryTestSupport.h"
#include "master/routing/MasterRouting.h"
#include "master/routing/RegistryHandle.h"

#include "registry/SessionRegistry.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

namespace MasterLibraryTest
{
using namespace corvane::test::master;

TEST (ProcessorLibraryStartUp, opensTheLibraryWiresTheScannerAndLogsTheStartUpLinesOnce)
{
    corvane::test::ScopedTestHome home;
    LibraryLogCapture log;
    auto p = makeLibraryProcessor();

    EXPECT_TRUE (p->library().isDatabaseReady());
    EXPECT_NE (p->library().getLibraryScanner(), nullptr);
    EXPECT_TRUE (juce::File (libraryPath()).existsAsFile());
    EXPECT_EQ (log.count ("DB path: " + libraryPath()), 1);
    EXPECT_EQ (log.count ("Corvane: v2.2.6 ("), 1);
    EXPECT_TRUE (log.contains ("DB size: "));
    // This line and the next may come after the constructor has returned, so they are waited for,
    // unlike the ones above.
    EXPECT_TRUE (pumpUntil ([&] { return log.contains ("library: 0 files"); }));
    EXPECT_TRUE (pumpUntil ([&] { return log.contains ("backfill: done total="); }));

    // A second start-up while the library is open does nothing.
    p->library().initLibraryDatabase();
    // Matches the prefix over the whole capture, so one hit covers both the first start-up and the
    // repeated call.
    EXPECT_EQ (log.count ("DB path: "), 1);
}

/** An interrupted rename of one library file, "Take 1.mid" to "Beat 1.mid",
    left at its temporary name past its final marker. */
struct InterruptedRename
{
    // The members initialise in this order and build on one another, and they read the app data
    // root on construction. Create the struct after the ScopedTestHome, or the paths point
    // elsewhere.
    juce::File music = getAppDataRoot().getSiblingFile ("Music");
    juce::String oldPath = music.getChildFile ("Take 1.mid").getFullPathName();
    juce::String newPath = music.getChildFile ("Beat 1.mid").getFullPathName();
    // The old path with a suffix, as in "Take 1.mid.corvane-rename-1-0", so the temporary file
    // lies in the same folder as the song.
    juce::String tempPath = oldPath + ".corvane-rename-1-0";
    juce::File journal = getAppDataRoot().getChildFile ("rename_journal").getChildFile ("1700000000000.jsonl");

    // Builds the state between the two moves of a rename: the file exists under its temporary name
    // alone, the library row still has the old path, and the journal has its final marker but no
    // done line. When it is called decides who finds it: before a processor is made, that
    // processor's start-up does.
    void write()
    {
        ASSERT_TRUE (music.createDirectory());
        ASSERT_TRUE (juce::File (tempPath).replaceWithText ("take"));
        ASSERT_TRUE (execOnLibrary (("INSERT INTO midi_files (file_name, file_path, date_added) VALUES ('Take 1.mid', '"
                                     + oldPath + "', 1)").toRawUTF8()));
        // Read back instead of assumed, since the journal entry must name the row by its id. The
        // query has no WHERE and relies on this being the one row in the library.
        const auto id = scalarOnLibrary ("SELECT id FROM midi_files");
        ASSERT_TRUE (journal.getParentDirectory().createDirectory());
        // Two lines of JSON: the entry with its id and three paths, then the final marker. The
        // repair adds a third line, {"done":true}, which the test below looks for.
        ASSERT_TRUE (journal.replaceWithText ("{\"id\":" + juce::String (id) + ",\"old\":\"" + oldPath + "\",\"new\":\""
                                              + newPath + "\",\"temp\":\"" + tempPath + "\",\"block\":1}\n{\"final\":1}\n"));
    }
};

TEST (ProcessorLibraryStartUp, finishesABatchRenameThatACrashCutShortAndGivesMaintenanceBack)
{
    corvane::test::ScopedTestHome home;
    InterruptedRename rename;
    rename.write();

    LibraryLogCapture log;
    auto p = makeLibraryProcessor();
    EXPECT_EQ (log.count ("BatchRename: journal repair checked 1, repaired 1"), 1);
    // The repair goes forward, not back: the row takes the new path, and the content "take" has
    // moved from the temporary file to "Beat 1.mid".
    EXPECT_EQ (textOnLibrary ("SELECT file_path FROM midi_files"), rename.newPath);
    EXPECT_EQ (juce::File (rename.newPath).loadFileAsString(), "take");
    EXPECT_FALSE (juce::File (rename.tempPath).exists());
    // The finished journal stays on disk and is closed by this line, which marks it as done.
    EXPECT_TRUE (rename.journal.loadFileAsString().endsWith ("{\"done\":true}\n"));

    // The field is free: while this Radude is live, another instance takes it.
    EXPECT_FALSE (p->registry().isMaintenanceOwnerNoClaim());
    // Gives the processor a slot and a heartbeat, so the claim that follows is made beside a live
    // instance and not beside one the registry does not know.
    p->routing().ensureMasterSlotAndHeartbeat();
    ASSERT_GE (p->routing().getMasterSlotIndex(), 0);
    auto& registry = p->registry().ensureSessionRegistry();
    EXPECT_TRUE (registry.claimMaintenanceOwnership ("another instance"));
    // Released under the same name that claimed it, so the test leaves no holder behind.
    registry.releaseMaintenanceOwnership ("another instance");
    // The heartbeat stops before the slot is released; keep this order when taking a slot in a
    // test.
    p->routing().stopMasterHeartbeat();
    p->routing().releaseMasterSlot();
}

TEST (ProcessorLibraryStartUp, leavesAnUnfinishedJournalToTheLiveRadudeThatHoldsMaintenance)
{
    corvane::test::ScopedTestHome home;
    // The holder may be the one whose rename is running right now.
    auto holder = makeLibraryProcessor();
    ASSERT_TRUE (waitForScannerIdle (*holder)) << "its start-up's work ends, and gives maintenance back";
    holder->routing().ensureMasterSlotAndHeartbeat();
    ASSERT_GE (holder->routing().getMasterSlotIndex(), 0);
    // Claims maintenance anew, after start-up has given it back. The rest of the test depends on
    // this claim being held.
    ASSERT_TRUE (holder->registry().isMaintenanceOwner());
    // Written after the holder's own start-up and before the second processor's. Any earlier and
    // the holder would repair the journal itself, leaving nothing to test.
    InterruptedRename rename;
    rename.write();
    // Kept for an exact comparison, since even an added done line would be a change to a journal
    // that belongs to someone else.
    const auto journalBefore = rename.journal.loadFileAsString();

    LibraryLogCapture log;
    auto p = makeLibraryProcessor();
    EXPECT_TRUE (p->library().isDatabaseReady());
    EXPECT_EQ (log.count ("BatchRename: journal repair"), 0);
    // The file, the row and the journal are each checked, because a repair touches all three and a
    // partial one would be as harmful as a whole one.
    EXPECT_EQ (juce::File (rename.tempPath).loadFileAsString(), "take");
    EXPECT_EQ (textOnLibrary ("SELECT file_path FROM midi_files"), rename.oldPath);
    EXPECT_EQ (rename.journal.loadFileAsString(), journalBefore);
    EXPECT_TRUE (holder->registry().isMaintenanceOwnerNoClaim());
    holder->routing().stopMasterHeartbeat();
    holder->routing().releaseMasterSlot();
}

TEST (ProcessorLibraryStartUp, anUnopenableLibraryLeavesNoScannerAndEveryEntryRefuses)
{
    corvane::test::ScopedTestHome home;
    // A folder where the library file should be: SQLite cannot open it.
    ASSERT_TRUE (juce::File (libraryPath()).createDirectory());

    LibraryLogCapture log;
    auto p = makeLibraryProcessor();

    EXPECT_EQ (log.count ("DB init failed: " + libraryPath()), 1);
    EXPECT_EQ (p->library().getLibraryScanner(), nullptr);
    EXPECT_FALSE (p->library().isDatabaseReady());

    // Drops the start-up's lines so that the counts below cover the refused calls alone.
    log.clear();
    // Each refused entry returns a harmless value and logs one line with its own name: an empty
    // list, a count of 0, a record that is not found.
    EXPECT_TRUE (p->library().getWatchedFolders().empty());
    EXPECT_EQ (p->library().countFilesUnderPath ("/data"), 0);
    const auto record = p->library().getLibraryFileById (3);
    EXPECT_FALSE (record.found);
    // The folder is reported online even though no record was found, so a refused read does not
    // make a folder look unplugged.
    EXPECT_TRUE (record.folderOnline);
    EXPECT_EQ (log.count ("getWatchedFolders skipped: database not ready"), 1);
    EXPECT_EQ (log.count ("countFilesUnderPath skipped: database not ready"), 1);
    EXPECT_EQ (log.count ("getLibraryFileById skipped: database not ready"), 1);

    // Nothing is scheduled for later either.
    p->library().backgroundScanTick();
    // An id of 0 means that the tick requested no scan.
    EXPECT_EQ (p->library().getLastBackgroundRequestId(), 0);
}

TEST (ProcessorLibraryFacade, refusesCallsFromOtherThreadsWithOneLineEach)
{
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    LibraryLogCapture log;

    // The four variables start with values that differ from what a refusal returns: one folder,
    // one signature, a rating of 0 and scanning true. A call that left its result untouched would
    // therefore fail the checks.
    std::vector<CorvaneDatabase::WatchedFolder> folders { {} };
    juce::StringArray signatures { "x" };
    int rating = 0;
    bool scanning = true;
    std::thread worker ([&] {
        folders = p->library().getWatchedFolders();
        signatures = p->library().getDistinctTimeSignatures();
        rating = p->library().getFileRating (1);
        scanning = p->library().isLibraryScanning();
    });
    // The join comes before the reads: the worker writes these plain variables, and only its end
    // makes them fit to read here.
    worker.join();

    EXPECT_TRUE (folders.empty());
    EXPECT_TRUE (signatures.isEmpty());
    // The refusal is -1 and not 0, because 0 is the answer for a file that exists without a
    // rating.
    EXPECT_EQ (rating, -1);
    EXPECT_FALSE (scanning);
    EXPECT_EQ (log.count ("getWatchedFolders skipped: not on message thread"), 1);
    EXPECT_EQ (log.count ("getDistinctTimeSignatures skipped: not on message thread"), 1);
    EXPECT_EQ (log.count ("isLibraryScanning skipped: not on message thread"), 1);
    // Four calls, three lines. The total also catches a stray line that the counts by name would
    // miss.
    EXPECT_EQ (log.lines().size(), 3u) << "the rating read refuses without a line";
}

TEST (ProcessorLibraryFacade, readsRatingsAndGenrePathsFromTheLibrary)
{
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    // Each row carries one edge: 7 lists two genres in one field, 8 has no rating, and 9 has a
    // genre with an SQL wildcard in its name.
    ASSERT_TRUE (execOnLibrary ("INSERT INTO midi_files (id, file_name, file_path, rating, genre, date_added) VALUES "
                                "(7, 'a.mid', '/m/a.mid', 4, 'House;Techno', 0), "
                                "(8, 'b.mid', '/m/b.mid', NULL, 'Tech', 0), "
                                "(9, 'c.mid', '/m/c.mid', 2, '100%', 0)"));
    LibraryLogCapture log;

    struct Case { juce::int64 id; int rating; };
    // File 8 has a NULL rating and gives 0; id 99 has no row and gives -1, as do 0 and -5, which
    // are no valid ids. Callers can thus tell "not rated" from "no such file".
    for (const auto& c : { Case { 7, 4 }, Case { 8, 0 }, Case { 99, -1 }, Case { 0, -1 }, Case { -5, -1 } })
        EXPECT_EQ (p->library().getFileRating (c.id), c.rating) << "id " << c.id;
    // An unknown id is an ordinary answer, not an error, so none of the five reads may log.
    EXPECT_TRUE (log.lines().empty());

    // Flattens the breakdown to "folder=count" strings, so one comparison covers the folders,
    // their counts and their order.
    const auto folders = [&p] (const juce::String& genre) {
        juce::StringArray found;
        for (auto& row : p->library().getGenreFolderBreakdown (genre))
            found.add (row.folder + "=" + juce::String (row.count));
        return found;
    };
    // Found inside "House;Techno": the field is split at the semicolon and matched item by item.
    EXPECT_EQ (folders ("Techno"), juce::StringArray ({ "/m=1" }));
    EXPECT_EQ (folders ("Tech"), juce::StringArray ({ "/m=1" })) << "only b.mid lists Tech as a whole item";
    // Wildcards in a genre name match only themselves.
    EXPECT_TRUE (folders ("1%").isEmpty());
    // Taken as a LIKE pattern, "1%" would have matched this very genre. The empty result above and
    // the hit here together show that the percent sign is compared as a plain character.
    EXPECT_EQ (folders ("100%"), juce::StringArray ({ "/m=1" }));
}

TEST (ProcessorLibraryFacade, notifyLibraryChangedBumpsTheStoredSequenceOnlyWhenAsked)
{
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    // The counter in the session registry is how other processes learn of a change, while the
    // sequence is stored in the library itself. The test follows both, along with the callback.
    auto& registry = p->registry().ensureSessionRegistry();
    ASSERT_TRUE (registry.isOpen());
    int notices = 0;
    p->library().setLibraryContentChangedCallback ([&] { ++notices; });

    const auto seq0 = scalarOnLibrary ("SELECT CAST(value AS INTEGER) FROM app_config WHERE key = 'library_content_seq'");
    const auto counter0 = registry.getLibraryChangeCounter();

    p->library().notifyLibraryChanged (true);
    const auto seq1 = scalarOnLibrary ("SELECT CAST(value AS INTEGER) FROM app_config WHERE key = 'library_content_seq'");
    // The sequence may not be stored yet, so a negative seq0 is raised to 0 first: -1 expects 1,
    // and 4 expects 5.
    EXPECT_EQ (seq1, juce::jmax<juce::int64> (seq0, 0) + 1);
    // The processor remembers the number it has just written, so its own change can be matched
    // with the stored one.
    EXPECT_EQ (p->library().getLastLibraryContentSeq(), seq1);
    EXPECT_EQ (registry.getLibraryChangeCounter(), counter0 + 1);

    p->library().notifyLibraryChanged (false);
    // Without the bump the stored sequence stays at seq1, while the registry counter and the
    // callback go ahead as before.
    EXPECT_EQ (scalarOnLibrary ("SELECT CAST(value AS INTEGER) FROM app_config WHERE key = 'library_content_seq'"), seq1);
    EXPECT_EQ (registry.getLibraryChangeCounter(), counter0 + 2);
    EXPECT_EQ (notices, 2);
}

TEST (ProcessorLibraryFacade, aFailedBumpStillTellsTheEditorButNotOtherProcesses)
{
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    auto& registry = p->registry().ensureSessionRegistry();
    // Makes each UPDATE of app_config fail with a known message. INSERT is not covered, so the row
    // added next still goes in.
    ASSERT_TRUE (execOnLibrary ("CREATE TRIGGER refuse_seq BEFORE UPDATE ON app_config "
                                "BEGIN SELECT RAISE(ABORT, 'seq refused'); END"));
    // Makes sure the row exists, so the bump has to update it and meets the trigger. OR IGNORE
    // leaves a value that start-up may have stored.
    ASSERT_TRUE (execOnLibrary ("INSERT OR IGNORE INTO app_config (key, value) VALUES ('library_content_seq', '1')"));
    int notices = 0;
    p->library().setLibraryContentChangedCallback ([&] { ++notices; });
    const auto counter0 = registry.getLibraryChangeCounter();

    LibraryLogCapture log;
    p->library().notifyLibraryChanged (true);
    EXPECT_TRUE (log.contains ("DB library content seq bump failed: "));
    // The text raised by the trigger has to reach the log, so the reason for a failed bump can be
    // read there.
    EXPECT_TRUE (log.contains ("seq refused"));
    // In the test above, a notice without a bump still raises this counter. Here it stays, so it
    // is the failed write that holds the notice back from other processes.
    EXPECT_EQ (registry.getLibraryChangeCounter(), counter0);
    EXPECT_EQ (notices, 1);
}

TEST (ProcessorLibraryStartUp, reportsAMissingLastSetAndLoadsAnExistingOne)
{
    corvane::test::ScopedTestHome home;
    // Written before the processor is made, because the set's name is looked up during start-up.
    writeSettings ([] (CorvaneSettings& s) { s.setLastSetName ("Gone"); });
    {
        // Each block has a log and a processor of its own, so a count covers one start-up and the
        // processor is gone before the next block begins.
        LibraryLogCapture log;
        auto p = makeLibraryProcessor();
        EXPECT_EQ (log.count ("MidiStack: last set 'Gone' not found, skipping auto-load"), 1);
    }

    // A folder of that name is not a set file either.
    getSetsFolder (getAppDataRoot()).getChildFile ("Gone.json").createDirectory();
    {
        LibraryLogCapture log;
        auto p = makeLibraryProcessor();
        // Same line as for a missing file: the check has to ask for a file, since a plain test for
        // existence would accept the folder.
        EXPECT_EQ (log.count ("MidiStack: last set 'Gone' not found, skipping auto-load"), 1);
    }

    writeSettings ([] (CorvaneSettings& s) { s.setLastSetName (""); });
    {
        LibraryLogCapture log;
        auto p = makeLibraryProcessor();
        // With an empty name there is nothing to look for, so start-up must not log a line with
        // this prefix at all, not even the one about a missing set.
        EXPECT_EQ (log.count ("MidiStack: "), 0);
    }
}
} // namespace MasterLibraryTest
