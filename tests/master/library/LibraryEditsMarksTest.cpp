// The processor's small library writes: drum folder marks, transposition
// offsets, ratings, notes and play tracking, which settle through editor
// callbacks or a done function instead of an edit completion.

#include "master/library/MasterLibrary.h"
#include "master/LibraryTestSupport.h"
#include "master/routing/RegistryHandle.h"

#include "registry/SessionRegistry.h"
#include "support/TestEnvironment.h"

namespace LibraryEditsMarksTest
{
using namespace corvane::test::master;

// Inserts a file row straight through SQL, past the processor's own edits. The extra columns and
// values are pasted in as they are, so each must start with a comma and both must list the same
// number of items: ", octave_offset" goes with ", 4".
void addRow (juce::int64 id, const juce::String& extraColumns = {}, const juce::String& extraValues = {})
{
    const auto sql = "INSERT INTO midi_files (id, file_name, file_path, date_added" + extraColumns + ") VALUES ("
                     + juce::String (id) + ", 'f" + juce::String (id) + ".mid', '/m/f" + juce::String (id) + ".mid', 0"
                     + extraValues + ")";
    // A fatal assertion leaves only this helper; the calling test carries on without the row.
    ASSERT_TRUE (execOnLibrary (sql.toRawUTF8())) << sql;
}

// Reads the stored content sequence. A library that has no such row yet gives a null subquery,
// which is read as 0.
juce::int64 storedSeq()
{
    return scalarOnLibrary ("SELECT COALESCE((SELECT CAST(value AS INTEGER) FROM app_config "
                            "WHERE key = 'library_content_seq'), 0)");
}

// The home is declared before the processor, so it exists when the processor is made and outlives
// it.
struct Marks : ::testing::Test
{
    corvane::test::ScopedTestHome home;
    std::unique_ptr<CorvaneMasterProcessor> p = makeSettledLibraryProcessor();
    int libraryNotices = 0;

    Marks()
    {
        // Counts each notice that the library content changed. Tests compare or reset the count to
        // tell edits that announce themselves from edits that are only confirmed per file.
        p->library().setLibraryContentChangedCallback ([this] { ++libraryNotices; });
    }

    /** Waits until the workers the processor started have ended and their
        completions ran. */
    void settle() { pumpUntil ([] { return false; }, 300); }
};

//==============================================================================
TEST_F (Marks, DrumFolderEditsRefreshThePrefixesAndAnnounceOnlyAChange)
{
    const auto folder = home.home().getChildFile ("Beats");
    ASSERT_TRUE (folder.getChildFile ("Kicks").createDirectory());
    const auto added = p->library().addWatchedFolder (folder);
    // The scan that follows adding a folder has to end first, or its own notices could be counted
    // in the first case.
    ASSERT_TRUE (waitForScannerIdle (*p));
    const auto folderId = added.folderId;
    // A positive id is needed below, where 0 stands for a refused folder and the id plus 50 for
    // one that is not stored.
    ASSERT_GT (folderId, 0);
    const auto sub = folder.getChildFile ("Kicks").getFullPathName();

    // One edit with the notices it must cause and the prefixes that must hold afterwards. The
    // cases share one library and build on each other, so their order matters.
    struct Case
    {
        std::function<void()> call;
        int notices;
        std::vector<juce::String> prefixes;
    };
    // A path is removed only on an exact match, so the one with a trailing slash changes nothing.
    // Marking the whole folder as drum then makes the folder itself the prefix, and the two edits
    // on an unknown folder id leave that prefix alone.
    const Case cases[] = {
        { [&] { p->library().edits().addDrumSubfolderPath (folderId, sub); }, 1, { sub } },
        { [&] { p->library().edits().addDrumSubfolderPath (folderId, sub); }, 1, { sub } },   // already stored: still a change
        { [&] { p->library().edits().removeDrumSubfolderPath (folderId, sub + "/"); }, 0, { sub } },
        { [&] { p->library().edits().removeDrumSubfolderPath (folderId, sub); }, 1, {} },
        { [&] { p->library().edits().removeDrumSubfolderPath (folderId, sub); }, 0, {} },
        { [&] { p->library().edits().setWatchedFolderIsDrum (folderId, true); }, 1, { folder.getFullPathName() } },
        { [&] { p->library().edits().setWatchedFolderIsDrum (folderId + 50, true); }, 0, { folder.getFullPathName() } },
        { [&] { p->library().edits().addDrumSubfolderPath (folderId + 50, sub); }, 0, { folder.getFullPathName() } },
    };
    int i = 0;
    for (const auto& c : cases)
    {
        libraryNotices = 0;
        c.call();
        // Returns as soon as the expected state is reached, which for a case without notices may
        // be at once. The settle after it leaves time for a surplus notice to arrive before the
        // count is checked.
        pumpUntil ([&] { return libraryNotices == c.notices && p->library().getDrumFolderPrefixes() == c.prefixes; }, 5000);
        settle();
        EXPECT_EQ (libraryNotices, c.notices) << "case " << i;
        EXPECT_EQ (p->library().getDrumFolderPrefixes(), c.prefixes) << "case " << i;
        ++i;
    }

    LibraryLogCapture log;
    p->library().edits().addDrumSubfolderPath (0, sub);
    // The folder and path are valid here, so only the calling thread can be the reason for the
    // refusal. Joining at once makes sure the call is over before the log is read.
    std::thread ([&] { p->library().edits().addDrumSubfolderPath (folderId, sub); }).join();
    settle();
    EXPECT_EQ (log.count ("addDrumSubfolderPath skipped: not on message thread"), 1);
    // The subfolder was removed in the cases above and none of the later calls stored it again.
    // The drum mark of the whole folder is not a row in this table.
    EXPECT_EQ (scalarOnLibrary ("SELECT COUNT(*) FROM drum_subfolder_paths"), 0);
}

//==============================================================================
TEST_F (Marks, SingleFileOffsetsAreClampedAndConfirmedToTheEditorOnly)
{
    addRow (1);
    std::vector<juce::int64> semitones, octaves, failedSemitones, failedOctaves;
    p->library().edits().setFileSemitoneStoredCallback ([&] (juce::int64 id) { semitones.push_back (id); });
    p->library().edits().setFileOctaveStoredCallback ([&] (juce::int64 id) { octaves.push_back (id); });
    p->library().edits().setFileSemitoneFailedCallback ([&] (juce::int64 id) { failedSemitones.push_back (id); });
    p->library().edits().setFileOctaveFailedCallback ([&] (juce::int64 id) { failedOctaves.push_back (id); });
    // Read after the row was inserted, so only the edits below could move it.
    const auto seq0 = storedSeq();
    LibraryLogCapture log;

    // Offsets out of range are cut to the nearest limit and not refused: 15 semitones are stored
    // as 11, and -9 octaves as -4.
    p->library().edits().updateFileSemitone (1, 15);
    p->library().edits().updateFileOctave (1, -9);
    p->library().edits().updateFileSemitone (404, 2);
    p->library().edits().updateFileOctave (0, 2);
    // Waits for both confirmations and for the log line of the missing file; the settle further
    // down gives the failure callback time to arrive.
    ASSERT_TRUE (pumpUntil ([&] { return semitones.size() == 1 && octaves.size() == 1 && log.contains ("id=404"); }));
    EXPECT_EQ (scalarOnLibrary ("SELECT semitone_offset FROM midi_files WHERE id = 1"), 11);
    EXPECT_EQ (scalarOnLibrary ("SELECT octave_offset FROM midi_files WHERE id = 1"), -4);
    EXPECT_EQ (log.count ("updateFileSemitone worker write failed id=404"), 1);
    settle();
    EXPECT_EQ (semitones, (std::vector<juce::int64> { 1 }));
    // The file that is not in the library is answered as failed; an id of 0
    // is refused before any write and is answered by nothing.
    EXPECT_EQ (failedSemitones, (std::vector<juce::int64> { 404 }));
    EXPECT_TRUE (failedOctaves.empty());
    EXPECT_EQ (libraryNotices, 0);
    EXPECT_EQ (storedSeq(), seq0);
}

TEST_F (Marks, BatchShiftsAndResetsReportWhatMovedAndTellOtherProcessesOnly)
{
    // File 1 starts at the upper octave limit of 4, file 2 at 0, and file 3 has a null semitone
    // offset. The counts below follow from these three rows.
    addRow (1, ", octave_offset", ", 4");
    addRow (2, ", octave_offset", ", 0");
    addRow (3, ", octave_offset, semitone_offset", ", 0, NULL");
    auto& registry = p->registry().ensureSessionRegistry();
    const auto seq0 = storedSeq();
    const auto counter0 = registry.getLibraryChangeCounter();
    LibraryLogCapture log;

    std::vector<int> moved;
    // Each answer is appended, so the size of the vector tells how many batches have finished and
    // an index picks out one batch.
    auto done = [&] (int m) { moved.push_back (m); };
    p->library().edits().shiftTranspose ({ 1, 2, 3 }, 1, 0, done);
    ASSERT_TRUE (pumpUntil ([&] { return moved.size() == 1; }));
    // File 1 is already at 4 and cannot rise, while files 2 and 3 go from 0 to 1, so two of the
    // three moved.
    EXPECT_EQ (moved[0], 2);
    EXPECT_EQ (log.count ("transpose write: 3 files, shift octave 1 semitone 0 -> moved 2 in "), 1);
    // The batch is announced once, not once per file, and the registry counter likewise goes up by
    // one.
    EXPECT_EQ (libraryNotices, 1);
    EXPECT_EQ (storedSeq(), seq0) << "offsets leave the stored sequence alone";
    EXPECT_EQ (registry.getLibraryChangeCounter(), counter0 + 1);

    p->library().edits().shiftTranspose ({ 3 }, 0, -3, done);
    ASSERT_TRUE (pumpUntil ([&] { return moved.size() == 2; }));
    EXPECT_EQ (scalarOnLibrary ("SELECT semitone_offset FROM midi_files WHERE id = 3"), -3) << "null counts as 0";

    // Refused shifts never call their done function.
    p->library().edits().shiftTranspose ({ 1 }, 1, 1, done);
    // The shift above asks for octave and semitone at once, and this one asks for neither. An
    // empty list is refused by shifts and resets alike.
    p->library().edits().shiftTranspose ({ 1 }, 0, 0, done);
    p->library().edits().shiftTranspose ({}, 1, 0, done);
    p->library().edits().resetTranspose ({}, true, done);
    settle();
    EXPECT_EQ (moved.size(), 2u);

    libraryNotices = 0;
    // With false the reset is for semitones. File 2 has an octave offset of 1 but no semitone
    // offset, so nothing moves; the done function still runs, with 0, unlike after a refusal.
    p->library().edits().resetTranspose ({ 2 }, false, done);
    ASSERT_TRUE (pumpUntil ([&] { return moved.size() == 3; }));
    EXPECT_EQ (moved[2], 0);
    EXPECT_EQ (libraryNotices, 0) << "nothing moved, nothing announced";
    EXPECT_EQ (log.count ("reset semitone -> moved 0"), 1);

    // Counts the files that could not follow a shift up by one octave: file 1 at 4, but not files
    // 2 and 3 at 1. With no direction given, as in the next line, no file counts as being at a
    // limit.
    EXPECT_EQ (p->library().edits().countFilesAtOffsetLimit ({ 1, 2, 3 }, 1, 0), 1);
    EXPECT_EQ (p->library().edits().countFilesAtOffsetLimit ({ 1, 2, 3 }, 0, 0), 0);
}

//==============================================================================
TEST_F (Marks, RatingsAreCheckedRecordedAndSettledPerFile)
{
    addRow (1);
    addRow (2);
    std::vector<std::pair<juce::int64, int>> stored, failed;
    p->library().edits().setFileRatingStoredCallback ([&] (juce::int64 id, int stars) { stored.emplace_back (id, stars); });
    p->library().edits().setFileRatingFailedCallback ([&] (juce::int64 id, int stars) { failed.emplace_back (id, stars); });
    ActivityNames events;
    LibraryLogCapture log;
    auto& registry = p->registry().ensureSessionRegistry();
    const auto counter0 = registry.getLibraryChangeCounter();

    // Stars of 6 and -1 are out of range and an empty list has nothing to rate, so these four
    // calls end without an event and without either callback.
    p->library().edits().setFileRating (1, 6);
    p->library().edits().setFileRating (1, -1);
    p->library().edits().setFilesRating ({ 1 }, 6);
    p->library().edits().setFilesRating ({}, 3);
    // Only waiting can show that nothing arrives, so the workers get their time before the checks.
    settle();
    EXPECT_EQ (events.count ("rating.set"), 0);
    EXPECT_TRUE (stored.empty() && failed.empty());

    // Zero stars is a valid rating and is stored and confirmed like any other.
    p->library().edits().setFileRating (1, 0);
    ASSERT_TRUE (pumpUntil ([&] { return stored.size() == 1; }));
    EXPECT_EQ (stored[0], std::make_pair ((juce::int64) 1, 0));
    EXPECT_EQ (registry.getLibraryChangeCounter(), counter0 + 1) << "another Radude on the library re-reads it";

    // File 2 exists and 404 does not. The write counts as stored once one row has changed, and the
    // callback then runs for both ids in the order given.
    p->library().edits().setFilesRating ({ 2, 404 }, 4);
    ASSERT_TRUE (pumpUntil ([&] { return stored.size() == 3; }));
    EXPECT_EQ (stored[1], std::make_pair ((juce::int64) 2, 4));
    EXPECT_EQ (stored[2], std::make_pair ((juce::int64) 404, 4)) << "one changed row settles every file";

    // No row matches either id, so the whole batch fails and the failure callback runs once per
    // file.
    p->library().edits().setFilesRating ({ 404, 405 }, 2);
    ASSERT_TRUE (pumpUntil ([&] { return failed.size() == 2; }));
    EXPECT_EQ (log.count ("setFilesRating worker write failed count=2"), 1);
    // One event per accepted call, not per file: the single rating, the mixed batch and also the
    // batch whose write failed.
    EXPECT_EQ (events.count ("rating.set"), 3);
    EXPECT_EQ (libraryNotices, 0) << "this window's rows were set in place";
    EXPECT_EQ (registry.getLibraryChangeCounter(), counter0 + 2) << "the two stored ratings, not the failed one";
}

TEST_F (Marks, NotesAreCutToFiveHundredCharactersAndPlaysCountOncePerFile)
{
    addRow (5);
    addRow (7);
    juce::String storedNote;
    p->library().edits().setFileDescriptionStoredCallback ([&] (juce::int64, const juce::String& note) { storedNote = note; });
    int tracked = 0;
    p->library().edits().setPlaybackTrackedCallback ([&] { ++tracked; });
    LibraryLogCapture log;

    p->library().edits().updateFileDescription (5, juce::String::repeatedString ("n", 600));
    ASSERT_TRUE (pumpUntil ([&] { return storedNote.isNotEmpty(); }));
    // The callback carries the note as it was cut, so the editor can show the same 500 characters
    // that the database holds.
    EXPECT_EQ (storedNote.length(), 500);
    EXPECT_EQ (scalarOnLibrary ("SELECT length(description) FROM midi_files WHERE id = 5"), 500);

    // The repeated 5 counts once and the id 0 is left out, so two files get one play each and the
    // sum is 2. The callback runs once for the whole list.
    p->library().edits().trackPlayback ({ 5, 5, 0, 7 });
    ASSERT_TRUE (pumpUntil ([&] { return tracked == 1; }));
    EXPECT_EQ (scalarOnLibrary ("SELECT COUNT(*) FROM midi_files WHERE id IN (5, 7) AND play_count = 1"), 2);
    EXPECT_EQ (scalarOnLibrary ("SELECT SUM(play_count) FROM midi_files"), 2);
    EXPECT_GT (scalarOnLibrary ("SELECT MIN(last_played) FROM midi_files"), 0);

    // A file that is not in the library ends in a log line and no callback, and an id of 0 is not
    // tracked either.
    p->library().edits().trackPlayback ({ 404 });
    p->library().edits().trackPlaybackOfFile (0);
    ASSERT_TRUE (pumpUntil ([&] { return log.contains ("trackPlayback worker write failed"); }));
    // File 5 is a valid target, so the refusal comes from the thread alone, and the tracked count
    // stays at 1.
    std::thread ([&] { p->library().edits().trackPlaybackOfFile (5); }).join();
    settle();
    EXPECT_EQ (log.count ("trackPlayback skipped: not on message thread"), 1);
    EXPECT_EQ (tracked, 1);
    EXPECT_EQ (libraryNotices, 0);
}

TEST_F (Marks, NotesSentWhileTheFilesWriteIsOnItsWayLandInTheOrderSent)
{
    // Each write has a thread of its own: unordered, an earlier note could
    // land last and overwrite the one sent after it.
    addRow (5);
    addRow (6);
    std::vector<juce::String> stored, failed;
    auto& edits = p->library().edits();
    edits.setFileDescriptionStoredCallback ([&] (juce::int64 id, const juce::String& note) {
        // Id and note go into one string, so a single list shows both what was stored and in which
        // order.
        stored.push_back (juce::String (id) + " " + note);
    });
    edits.setFileDescriptionFailedCallback ([&] (juce::int64 id, const juce::String& note) {
        failed.push_back (juce::String (id) + " " + note);
    });

    // The second note waits for the first write and the third replaces it;
    // another file's note does not wait.
    edits.updateFileDescription (5, "first");
    // No messages are pumped between these calls, so the completion of the first write cannot be
    // handled before the later notes are queued.
    edits.updateFileDescription (5, "second");
    edits.updateFileDescription (6, "other file");
    edits.updateFileDescription (5, "third");
    // Four notes were sent but three are stored: the replaced "second" is never written and never
    // confirmed. The settle that follows would let it show up if it were.
    ASSERT_TRUE (pumpUntil ([&] { return stored.size() == 3; }));
    settle();
    EXPECT_EQ (std::count (stored.begin(), stored.end(), "6 other file"), 1);
    // The other file's write may finish at any point among these, so its entry is counted and then
    // taken out before the order for file 5 is compared.
    stored.erase (std::remove (stored.begin(), stored.end(), "6 other file"), stored.end());
    EXPECT_EQ (stored, (std::vector<juce::String> { "5 first", "5 third" }));
    EXPECT_EQ (textOnLibrary ("SELECT description FROM midi_files WHERE id = 5"), "third");

    // A write that fails (the file is gone) still lets the note behind it go.
    edits.updateFileDescription (404, "lost");
    // Nothing replaces this waiting note, so it is tried after the first one fails and is reported
    // as failed itself.
    edits.updateFileDescription (404, "lost again");
    ASSERT_TRUE (pumpUntil ([&] { return failed.size() == 2; }));
    EXPECT_EQ (failed, (std::vector<juce::String> { "404 lost", "404 lost again" }));
    edits.updateFileDescription (5, "after");
    // Two entries were left after the erase above, so a size of 3 means that this note was stored.
    // File 5 takes new notes again once its earlier ones are done.
    ASSERT_TRUE (pumpUntil ([&] { return stored.size() == 3; }));
    EXPECT_EQ (textOnLibrary ("SELECT description FROM midi_files WHERE id = 5"), "after");
}
} // namespace LibraryEditsMarksTest
