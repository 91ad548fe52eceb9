// The user's edits of library files through the processor: rename and
// delete on disk, genre, type, key and tempo, drum folder marks, offsets,
// ratings, notes and play tracking.

#include "master/audition/MasterAudition.h"
#include "master/library/MasterLibrary.h"
#include "master/LibraryTestSupport.h"
#include "master/routing/RegistryHandle.h"

#include "analysis/read/MidiFileSummary.h"
#include "analysis/read/RobustMidiLoader.h"
#include "master/library/BatchRenameRunner.h"
#include "registry/SessionRegistry.h"
#include "support/TestEnvironment.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace LibraryFileEditsTest
{
using namespace corvane::test::master;

// Outcome of one edit as its completion reported it. The done flag tells a reported failure from a
// completion that has not arrived, since success is false in both.
struct EditCall
{
    bool done = false;
    bool success = false;
    juce::String message;
};

LibraryEdits::LibraryEditCompletion recordInto (EditCall& call)
{
    // The completion keeps a reference, so the EditCall must live until it has run; tests wait or
    // pump before the object leaves its scope.
    return [&call] (bool ok, const juce::String& message) {
        call.done = true;
        call.success = ok;
        call.message = message;
    };
}

juce::int64 addRow (juce::int64 id, const juce::String& path, const juce::String& extraColumns = {},
                    const juce::String& extraValues = {})
{
    const auto sql = "INSERT INTO midi_files (id, file_name, file_path, date_added" + extraColumns + ") VALUES ("
                     + juce::String (id) + ", '" + juce::File (path).getFileName().replace ("'", "''") + "', '"
                     + path.replace ("'", "''") + "', 0" + extraValues + ")";
    EXPECT_TRUE (execOnLibrary (sql.toRawUTF8())) << sql;
    return id;
}

juce::int64 storedSeq()
{
    // Gives 0 while the key has no row, so tests compare the value before and after an edit
    // instead of expecting a fixed number.
    return scalarOnLibrary ("SELECT COALESCE((SELECT CAST(value AS INTEGER) FROM app_config "
                            "WHERE key = 'library_content_seq'), 0)");
}

/** Sets or clears the immutable flag, which keeps even root from deleting
    the file; false when the file system does not support it. */
bool setImmutable (const juce::File& file, bool immutable)
{
    // Reading and setting inode flags goes through an open descriptor, for which read-only access
    // is enough.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;
    // The new flags are built from the ones just read, so the file's other flags survive. If the
    // read failed, flags would still be 0 and writing it would wipe them, so the write is skipped.
    if (ok)
    {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        // Linux lets a process change this flag only with the matching capability, so an ordinary
        // user gets false here even on a file system that supports it.
        ok = ::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close (fd);
    return ok;
}

// Fixture with a settled processor in its own test home. Member order matters: the home is made
// before the processor that works in it, and because members are destroyed in reverse, the
// processor is gone before the home.
struct FileEdits : ::testing::Test
{
    corvane::test::ScopedTestHome home;
    std::unique_ptr<CorvaneMasterProcessor> p = makeSettledLibraryProcessor();
    juce::File folder = home.home().getChildFile ("Music/Loops");

    juce::File makeFile (const juce::String& name)
    {
        auto file = folder.getChildFile (name);
        writeSmallMidiFile (file);
        return file;
    }

    // A failed ASSERT leaves just this helper. The test is marked as failed but its body goes on,
    // and the checks after it then see the default values of the EditCall.
    void waitFor (const EditCall& call) { ASSERT_TRUE (pumpUntil ([&] { return call.done; })); }
};

//==============================================================================
TEST_F (FileEdits, RenameCleansTheNameAndKeepsTheOldExtension)
{
    struct Case
    {
        const char* oldName;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        { "a.mid", "Kick/Snare?", "Kick_Snare_.mid" },
        { "b.mid", "b.txt", "b.txt.mid" },
        { "notes", "new", "new" },
        { "c.mid", "  <x>:\"y\"|*\\ ", "_x___y____.mid" },
    };
    juce::int64 id = 10;
    for (const auto& c : cases)
    {
        const auto file = makeFile (c.oldName);
        // The relative path starts with a folder part so that the check below can show that a
        // rename replaces its last part and keeps Loops/.
        addRow (++id, file.getFullPathName(), ", relative_path", ", 'Loops/" + juce::String (c.oldName) + "'");
        EditCall call;
        p->library().edits().renameFile (id, file.getFullPathName(), c.typed, recordInto (call));
        waitFor (call);

        const auto target = folder.getChildFile (c.expected);
        EXPECT_TRUE (call.success) << c.typed << ": " << call.message;
        EXPECT_TRUE (target.existsAsFile()) << c.expected;
        EXPECT_FALSE (file.exists()) << c.oldName;
        // Joining the three columns checks them in one query; a NULL in one of them would make the
        // whole result NULL and fail the comparison.
        EXPECT_EQ (textOnLibrary ("SELECT file_path || '|' || file_name || '|' || relative_path FROM midi_files WHERE id = "
                                  + juce::String (id)),
                   target.getFullPathName() + "|" + c.expected + "|Loops/" + c.expected);
    }
}

TEST_F (FileEdits, RenameToTheSameNameSucceedsWithoutTellingAnyone)
{
    const auto file = makeFile ("Groove.mid");
    addRow (4, file.getFullPathName());
    auto& registry = p->registry().ensureSessionRegistry();
    const auto seq0 = storedSeq();
    const auto counter0 = registry.getLibraryChangeCounter();

    EditCall call;
    // Trimmed and given its old extension, the typed text becomes Groove.mid again, so there is
    // nothing to move and no row to change.
    p->library().edits().renameFile (4, file.getFullPathName(), "  Groove ", recordInto (call));
    waitFor (call);
    EXPECT_TRUE (call.success);
    EXPECT_EQ (call.message, juce::String());
    EXPECT_TRUE (file.existsAsFile());
    // Equal numbers before and after show that other readers were not told to reload for a rename
    // that did nothing.
    EXPECT_EQ (storedSeq(), seq0);
    EXPECT_EQ (registry.getLibraryChangeCounter(), counter0);
}

TEST_F (FileEdits, RenameNeverReplacesAnotherFileEvenOneDifferingOnlyInCase)
{
    // On a case-sensitive file system groove.mid and Groove.mid are two files.
    const auto lower = makeFile ("groove.mid");
    const auto upper = folder.getChildFile ("Groove.mid");
    // The text marks this file's content, so a rename that replaced it would be noticed even
    // though the name would still exist.
    upper.replaceWithText ("the other file");
    const auto other = folder.getChildFile ("Other.mid");
    other.replaceWithText ("another one");
    addRow (5, lower.getFullPathName());

    struct Case
    {
        const char* typed;
        const char* collidingName;
    };
    // Typing Groove for groove.mid gives Groove.mid, which differs in case alone but exists as a
    // file of its own here, so it is refused like the plain collision with Other.mid.
    for (const auto& c : { Case { "Groove", "Groove.mid" }, Case { "Other", "Other.mid" } })
    {
        EditCall call;
        p->library().edits().renameFile (5, lower.getFullPathName(), c.typed, recordInto (call));
        waitFor (call);
        EXPECT_FALSE (call.success);
        EXPECT_EQ (call.message, "A file named \"" + juce::String (c.collidingName) + "\" already exists in this folder.");
    }
    EXPECT_TRUE (lower.existsAsFile());
    EXPECT_EQ (upper.loadFileAsString(), "the other file");
    EXPECT_EQ (other.loadFileAsString(), "another one");
    // The refusals must leave the row alone too, or the library would point at a file that belongs
    // to someone else.
    EXPECT_EQ (textOnLibrary ("SELECT file_path FROM midi_files WHERE id = 5"), lower.getFullPathName());
}

TEST_F (FileEdits, RenameNeverReplacesALinkOrTheFileALinkPointsTo)
{
    // A link and the file it reaches share device and inode, but they are two
    // names in the folder that differ in more than letter case: renaming one
    // onto the other is a collision that deletes neither the data nor a name.
    struct Case
    {
        bool symbolic;
        const char* rowName;   // the library row's file
        const char* typed;
        const char* collidingName;
    };
    const Case cases[] = {
        { true, "alias.mid", "Groove", "Groove.mid" },   // the link renamed onto its own target
        { true, "Groove.mid", "alias", "alias.mid" },    // the target renamed onto its link
        { false, "alias.mid", "Groove", "Groove.mid" },  // one hard link renamed onto another
    };
    juce::int64 id = 40;
    for (const auto& c : cases)
    {
        // Each case gets its own folder, since all of them use the names Groove.mid and alias.mid.
        // The folder number is taken before the id is raised, so case40 holds the file of row 41.
        const auto dir = folder.getChildFile ("case" + juce::String (id));
        ASSERT_TRUE (dir.createDirectory());
        const auto real = dir.getChildFile ("Groove.mid");
        ASSERT_TRUE (real.replaceWithText ("the only copy of the data"));
        const auto alias = dir.getChildFile ("alias.mid");
        // The symbolic link is a separate entry that points to Groove.mid. The hard link is a
        // second, equal name for the same inode, so isSymbolicLink is false for both of its names.
        if (c.symbolic)
            ASSERT_TRUE (real.createSymbolicLink (alias, true));
        else
            ASSERT_EQ (::link (real.getFullPathName().toRawUTF8(), alias.getFullPathName().toRawUTF8()), 0);
        const auto row = dir.getChildFile (c.rowName);
        addRow (++id, row.getFullPathName());

        EditCall call;
        p->library().edits().renameFile (id, row.getFullPathName(), c.typed, recordInto (call));
        waitFor (call);

        const auto label = juce::String (c.symbolic ? "symbolic " : "hard ") + c.rowName;
        // The message is checked for the hard links as well, where POSIX rename between two names
        // of one inode reports success and does nothing, so its result alone would not reveal the
        // collision.
        EXPECT_EQ (call.message, "A file named \"" + juce::String (c.collidingName) + "\" already exists in this folder.")
            << label;
        // Had the link been moved onto its target, Groove.mid would now be a link to itself and
        // the data would be lost; the content check below covers the same loss.
        EXPECT_FALSE (real.isSymbolicLink()) << label;
        EXPECT_EQ (real.loadFileAsString(), "the only copy of the data") << label;
        EXPECT_EQ (alias.isSymbolicLink(), c.symbolic) << label;
        EXPECT_EQ (alias.loadFileAsString(), "the only copy of the data") << label;
        EXPECT_EQ (textOnLibrary ("SELECT file_path FROM midi_files WHERE id = " + juce::String (id)),
                   row.getFullPathName())
            << label;
    }
}

TEST_F (FileEdits, RenameRefusesAStaleSelectionAndAnEmptyName)
{
    const auto file = makeFile ("a.mid");
    addRow (6, file.getFullPathName());
    ActivityNames events;

    struct Case
    {
        juce::int64 id;
        juce::String path;
        const char* typed;
        const char* message;
    };
    // Id and path must both match the row exactly. Row 6 with an upper-case path fails, as does id
    // 77 with a correct path, and three spaces count as an empty name once trimmed.
    const Case cases[] = {
        { 6, file.getFullPathName().toUpperCase(), "b", "Could not find the selected file in the Corvane library." },
        { 77, file.getFullPathName(), "b", "Could not find the selected file in the Corvane library." },
        { 6, file.getFullPathName(), "   ", "Please enter a file name." },
    };
    for (const auto& c : cases)
    {
        EditCall call;
        p->library().edits().renameFile (c.id, c.path, c.typed, recordInto (call));
        waitFor (call);
        EXPECT_EQ (call.message, c.message) << c.id << " " << c.typed;
    }
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (events.count ("file.rename"), 3) << "the request is recorded whatever its outcome";

    // Refused inputs leave no trace at all.
    EditCall refused;
    // An id of 0 or an empty path is turned away at the entry, so unlike the cases above there is
    // neither a completion nor an activity record.
    p->library().edits().renameFile (0, file.getFullPathName(), "b", recordInto (refused));
    p->library().edits().renameFile (6, {}, "b", recordInto (refused));
    // Waiting here gives a late completion time to arrive while the object it would write to still
    // exists.
    pumpUntil ([] { return false; }, 150);
    EXPECT_FALSE (refused.done);
    EXPECT_EQ (events.count ("file.rename"), 3);
}

TEST_F (FileEdits, ARenameWhoseRowCannotBeUpdatedPutsTheFileBack)
{
    const auto file = makeFile ("a.mid");
    addRow (7, file.getFullPathName());
    // RAISE(ABORT) makes an update of file_path fail while other statements still work. The file
    // has been moved by then, so the edit has to move it back to keep disk and row in step.
    ASSERT_TRUE (execOnLibrary ("CREATE TRIGGER test_refuse BEFORE UPDATE OF file_path ON midi_files "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EditCall call;
    p->library().edits().renameFile (7, file.getFullPathName(), "b", recordInto (call));
    waitFor (call);
    EXPECT_EQ (call.message, "Database update failed. File has been restored.");
    EXPECT_TRUE (file.existsAsFile());
    // Checking both names shows that the file was moved back and not copied, with nothing left
    // under the new name.
    EXPECT_FALSE (folder.getChildFile ("b.mid").exists());
}

TEST_F (FileEdits, ARenameThatCannotPutTheFileBackSaysWhereItIs)
{
    const auto file = makeFile ("a.mid");
    const auto target = folder.getChildFile ("b.mid");
    addRow (8, file.getFullPathName());

    // Hold the write lock so the worker's row update waits after its move;
    // meanwhile another file takes the old name and the update is refused.
    CorvaneDatabase holder;
    ASSERT_TRUE (holder.open (libraryPath()));
    // An immediate transaction takes the write lock at once. The worker can still read its row and
    // move the file, but its update has to wait.
    ASSERT_TRUE (holder.execSqlLogged ("BEGIN IMMEDIATE TRANSACTION"));
    EditCall call;
    p->library().edits().renameFile (8, file.getFullPathName(), "b", recordInto (call));
    // The new name showing up on disk proves that the move is done, so the old name is free for
    // the newcomer. Writing the newcomer earlier would change the very file that is to be renamed.
    ASSERT_TRUE (pumpUntil ([&] { return target.existsAsFile(); }, 10000));
    file.replaceWithText ("a newcomer");
    // The trigger becomes visible with the same commit that frees the lock, so the waiting update
    // cannot slip in between the two.
    ASSERT_TRUE (holder.execSqlLogged ("CREATE TRIGGER test_refuse BEFORE UPDATE OF file_path ON midi_files "
                                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    ASSERT_TRUE (holder.execSqlLogged ("COMMIT"));
    waitFor (call);

    EXPECT_FALSE (call.success);
    // With the old name taken, the file stays under its new name while the row keeps the old path.
    // The message is then how the user learns where the file went.
    EXPECT_TRUE (call.message.contains (target.getFullPathName())) << call.message;
    EXPECT_FALSE (call.message.contains ("restored"));
    EXPECT_EQ (file.loadFileAsString(), "a newcomer") << "the newcomer is never replaced";
    EXPECT_TRUE (target.existsAsFile());
}

//==============================================================================
TEST_F (FileEdits, DeleteRemovesFilesAndRowsAndSkipsStaleSelections)
{
    const auto kept = makeFile ("kept.mid");
    const auto gone = makeFile ("gone.mid");
    const auto missing = folder.getChildFile ("missing.mid");
    addRow (1, kept.getFullPathName());
    addRow (2, gone.getFullPathName());
    addRow (3, missing.getFullPathName());

    EditCall call;
    // Three kinds of selection in one call: a path in the wrong case is skipped, a matching file
    // is deleted with its row, and a row whose file is already gone is removed as well. None of
    // them makes the edit fail.
    p->library().edits().deleteFiles ({ 1, 2, 3 }, { kept.getFullPathName().toUpperCase(), gone.getFullPathName(), missing.getFullPathName() },
                    recordInto (call));
    waitFor (call);
    EXPECT_TRUE (call.success) << call.message;
    EXPECT_TRUE (kept.existsAsFile()) << "a path differing in letter case is another selection";
    EXPECT_FALSE (gone.exists());
    EXPECT_EQ (scalarOnLibrary ("SELECT group_concat(id) FROM midi_files"), 1);

    EditCall refused;
    // Ids and paths are paired by position, so two ids with one path are refused at the entry,
    // with no completion and no deletion.
    p->library().edits().deleteFiles ({ 1, 2 }, { kept.getFullPathName() }, recordInto (refused));
    pumpUntil ([] { return false; }, 150);
    EXPECT_FALSE (refused.done);
    EXPECT_TRUE (kept.existsAsFile());
}

TEST_F (FileEdits, UndeletableFilesAreListedFiveAtMostAndKeepTheirRows)
{
    struct Case
    {
        int files;
        juce::String expected;
    };
    // Up to five names are listed. Seven failures give a.mid to e.mid and a line for the other 2,
    // while exactly five give no such line and the text ends with the newline after e.mid.
    const Case cases[] = {
        { 7, "Could not delete 7 file(s):\n\na.mid\nb.mid\nc.mid\nd.mid\ne.mid\n...and 2 more" },
        { 5, "Could not delete 5 file(s):\n\na.mid\nb.mid\nc.mid\nd.mid\ne.mid\n" },
    };
    for (const auto& c : cases)
    {
        std::vector<juce::int64> ids;
        juce::StringArray paths;
        std::vector<juce::File> files;
        for (int i = 0; i < c.files; ++i)
        {
            auto file = makeFile (juce::String::charToString ((juce::juce_wchar) ('a' + i)) + ".mid");
            if (! setImmutable (file, true))
                GTEST_SKIP() << "this file system cannot make a file undeletable";
            files.push_back (file);
            // Ids from 100 up belong to this loop, which lets the count and the clean-up below
            // select them by range.
            ids.push_back (addRow (100 + i, file.getFullPathName()));
            paths.add (file.getFullPathName());
        }
        EditCall call;
        p->library().edits().deleteFiles (ids, paths, recordInto (call));
        waitFor (call);
        for (auto& file : files)
        {
            EXPECT_TRUE (file.existsAsFile());
            // The flag has to go before the next case writes files of the same names and before
            // the test home is removed, since neither works on an immutable file.
            setImmutable (file, false);
        }
        EXPECT_FALSE (call.success);
        EXPECT_EQ (call.message, c.expected);
        EXPECT_EQ (scalarOnLibrary ("SELECT COUNT(*) FROM midi_files WHERE id >= 100"), c.files);
        // The second case inserts ids 100 to 104 again and would fail on the primary key if the
        // rows stayed.
        ASSERT_TRUE (execOnLibrary ("DELETE FROM midi_files WHERE id >= 100"));
    }
}

//==============================================================================
TEST_F (FileEdits, SettingAGenreTogglesOnOneFileAndOnlyAddsOnSeveral)
{
    addRow (1, "/m/a.mid", ", genre, genre_source", ", 'House;Techno', 'manual'");
    addRow (2, "/m/b.mid", ", genre, genre_source", ", 'techno', 'manual'");
    addRow (3, "/m/c.mid", ", genre, genre_source", ", 'Ambient', 'auto'");

    struct Case
    {
        std::vector<juce::int64> ids;
        juce::int64 shown;
        const char* expected;
    };
    // The cases build on each other. File 1 loses Techno and then gets it back; file 2 loses its
    // lower-case techno, which leaves no genre and the source auto. With files 1 and 3 together,
    // file 1 keeps the Techno it has and file 3 gains it, and repeating that edit adds no second
    // copy.
    const Case cases[] = {
        { { 1 }, 1, "House|manual" },
        { { 1 }, 1, "House;Techno|manual" },
        { { 2 }, 2, "|auto" },
        { { 1, 3 }, 1, "House;Techno|manual" },
        { { 1, 3 }, 3, "Ambient;Techno|manual" },
    };
    for (const auto& c : cases)
    {
        EditCall call;
        p->library().edits().setFilesGenre (c.ids, "Techno", recordInto (call));
        waitFor (call);
        EXPECT_TRUE (call.success);
        EXPECT_EQ (textOnLibrary ("SELECT genre || '|' || genre_source FROM midi_files WHERE id = " + juce::String (c.shown)),
                   c.expected);
    }

    EditCall cleared;
    p->library().edits().clearFilesGenre ({ 1, 3 }, recordInto (cleared));
    waitFor (cleared);
    // Both rows give the same text, so the order in which group_concat visits them does not
    // matter.
    EXPECT_EQ (textOnLibrary ("SELECT group_concat(genre || '|' || genre_source) FROM midi_files WHERE id IN (1, 3)"),
               "|auto,|auto");
}

TEST_F (FileEdits, ATypeEditHandsTheAppliedPairsToTheEditorBeforeAnnouncingTheChange)
{
    addRow (1, "/m/a.mid", ", midi_classification", ", 'drums'");
    ASSERT_TRUE (execOnLibrary ("INSERT INTO midi_fingerprints (file_id, version) VALUES (1, 2)"));
    std::vector<juce::String> order;
    std::vector<LibraryEdits::FileTypeUpdate> seen;
    // Both callbacks write to one list, so its order shows which of them ran first.
    p->library().edits().setFileTypesChangedCallback ([&] (const std::vector<LibraryEdits::FileTypeUpdate>& applied) {
        order.push_back ("types");
        seen = applied;
    });
    p->library().setLibraryContentChangedCallback ([&] { order.push_back ("library"); });

    EditCall call;
    // An empty type clears the classification and hands the file back to automatic detection. Id
    // 99 has no row: its update matches nothing but is no error, so the pair still reaches the
    // callback.
    p->library().edits().updateFileTypes ({ { 1, "" }, { 99, "bass" } }, recordInto (call));
    waitFor (call);
    EXPECT_TRUE (call.success);
    EXPECT_EQ (order, (std::vector<juce::String> { "types", "library" }));
    ASSERT_EQ (seen.size(), 2u) << "a missing file's statement completed, so it is listed";
    EXPECT_EQ (textOnLibrary ("SELECT midi_classification || '|' || classification_source FROM midi_files WHERE id = 1"),
               "|auto");
    // The fingerprint was inserted with version 2, so the type edit itself must have set it to 0.
    EXPECT_EQ (scalarOnLibrary ("SELECT version FROM midi_fingerprints WHERE file_id = 1"), 0);

    // Choosing the same type again changes nothing and announces nothing.
    order.clear();
    EditCall again;
    // The row already holds the empty type, so no row changes. The edit still reports success, but
    // neither callback runs.
    p->library().edits().updateFileTypes ({ { 1, "" } }, recordInto (again));
    waitFor (again);
    EXPECT_TRUE (again.success);
    EXPECT_TRUE (order.empty());
}

TEST_F (FileEdits, ATypeEditWhoseCommitFailsIsReportedAsAFailure)
{
    addRow (1, "/m/a.mid", ", midi_classification", ", 'drums'");
    ASSERT_TRUE (execOnLibrary ("CREATE TABLE test_parent (id INTEGER PRIMARY KEY)"));
    // A deferred foreign key is checked at COMMIT and not at the statement. The trigger's insert
    // of 404, which has no parent row, is therefore accepted along with the type update, and the
    // failure comes when the transaction ends.
    ASSERT_TRUE (execOnLibrary ("CREATE TABLE test_child (parent INTEGER REFERENCES test_parent (id) DEFERRABLE INITIALLY DEFERRED)"));
    ASSERT_TRUE (execOnLibrary ("CREATE TRIGGER test_refuse AFTER UPDATE OF midi_classification ON midi_files "
                                "BEGIN INSERT INTO test_child VALUES (404); END"));
    bool typesCalled = false;
    p->library().edits().setFileTypesChangedCallback ([&] (const auto&) { typesCalled = true; });

    EditCall call;
    p->library().edits().updateFileTypes ({ { 1, "bass" } }, recordInto (call));
    waitFor (call);
    EXPECT_FALSE (call.success);
    EXPECT_TRUE (call.message.isNotEmpty());
    // The update had completed as a statement, so a callback sent before the commit would have
    // told the editor of a type that was rolled back.
    EXPECT_FALSE (typesCalled);
    EXPECT_EQ (textOnLibrary ("SELECT midi_classification FROM midi_files WHERE id = 1"), "drums");
}

TEST_F (FileEdits, AGivenKeyIsStoredAsTypedAndAnUnreadableFileIsSkipped)
{
    const auto file = makeFile ("a.mid");
    addRow (1, file.getFullPathName(), ", key, key_source", ", 'C major', 'auto'");
    addRow (2, folder.getChildFile ("missing.mid").getFullPathName(), ", key, key_source", ", 'D minor', 'auto'");
    ActivityNames events;

    EditCall given;
    // Outer spaces are trimmed, but F# min is not rewritten into the style of the stored C major.
    // A given key also sets the source to manual and clears the unsure mark.
    p->library().edits().updateFileKeyBatch ({ 1 }, " F# min ", recordInto (given));
    waitFor (given);
    EXPECT_TRUE (given.success);
    EXPECT_EQ (textOnLibrary ("SELECT key || '|' || key_source || '|' || key_unsure FROM midi_files WHERE id = 1"),
               "F# min|manual|0");
    EXPECT_EQ (events.lastOf ("file.key.set").values[1], "F# min");

    EditCall detected;
    // An empty key asks for detection from the file itself. File 2 does not exist on disk, so it
    // is skipped and keeps D minor, and the batch still counts as a success.
    p->library().edits().updateFileKeyBatch ({ 1, 2 }, "", recordInto (detected));
    waitFor (detected);
    EXPECT_TRUE (detected.success);
    EXPECT_EQ (events.lastOf ("file.key.set").values[1], "(detected)");
    EXPECT_EQ (textOnLibrary ("SELECT key_source FROM midi_files WHERE id = 1"), "auto");
    // What is detected depends on the notes in the small test file, so the check asks just that
    // the typed key is gone.
    EXPECT_NE (textOnLibrary ("SELECT key FROM midi_files WHERE id = 1"), "F# min");
    EXPECT_EQ (textOnLibrary ("SELECT key || '|' || key_source FROM midi_files WHERE id = 2"), "D minor|auto");
}

TEST_F (FileEdits, TempoEditsAcceptTwentyToOneThousandBeatsPerMinute)
{
    addRow (1, "/m/a.mid", ", tempo", ", 100");
    ActivityNames events;
    // 19 and 1001 lie one step outside the range. Both entry points turn them away without calling
    // back, so the test pumps for a while instead of waiting for a completion.
    for (int bpm : { 19, 1001 })
    {
        EditCall call;
        p->library().edits().updateFileTempoBatch ({ 1 }, bpm, recordInto (call));
        bool filesDone = false;
        p->library().edits().updateFileTempoInFiles ({ 1 }, bpm, [&] (int, int, const juce::String&, const juce::String&, const juce::StringArray&) {
            filesDone = true;
        });
        pumpUntil ([] { return false; }, 100);
        EXPECT_FALSE (call.done) << bpm;
        EXPECT_FALSE (filesDone) << bpm;
    }
    EXPECT_EQ (events.count ("file.bpm.set"), 0);

    // The limits themselves are accepted, and the stored tempo shows that they are not clamped or
    // shifted.
    for (int bpm : { 20, 1000 })
    {
        EditCall call;
        p->library().edits().updateFileTempoBatch ({ 1 }, bpm, recordInto (call));
        waitFor (call);
        EXPECT_EQ (scalarOnLibrary ("SELECT tempo FROM midi_files WHERE id = 1"), bpm);
    }
}

TEST_F (FileEdits, TempoInFilesTriesEveryFileAndReportsTheFirstFailure)
{
    const auto a = makeFile ("a.mid");
    const auto b = makeFile ("b.mid");
    const auto missing = folder.getChildFile ("missing.mid");
    addRow (1, a.getFullPathName(), ", tempo", ", 120");
    addRow (2, missing.getFullPathName(), ", tempo", ", 120");
    addRow (3, b.getFullPathName(), ", tempo", ", 120");

    int failed = -1, total = -1;
    juce::String firstError, firstPath;
    juce::StringArray folders;
    bool done = false;
    // Files 1 and 3 can be rewritten, file 2 is missing on disk and 404 has no row, which makes 2
    // failures out of 4. The failure of file 2 does not keep file 3 from being handled.
    p->library().edits().updateFileTempoInFiles ({ 1, 2, 3, 404 }, 90,
                               [&] (int f, int t, const juce::String& e, const juce::String& path, const juce::StringArray& fs) {
                                   failed = f, total = t, firstError = e, firstPath = path, folders = fs, done = true;
                               });
    ASSERT_TRUE (pumpUntil ([&] { return done; }));
    EXPECT_EQ (failed, 2);
    EXPECT_EQ (total, 4);
    EXPECT_EQ (firstError, "MIDI file is unavailable");
    EXPECT_EQ (firstPath, missing.getFullPathName());
    // Both rewritten files lie in the same folder, and it is listed once.
    EXPECT_EQ (folders, juce::StringArray (folder.getFullPathName()));
    // The inner query fixes the row order before the values are joined; the 120 in the middle
    // shows that a file that could not be written keeps its old tempo in the library.
    EXPECT_EQ (textOnLibrary ("SELECT group_concat(tempo, ',') FROM (SELECT tempo FROM midi_files ORDER BY id)"), "90,120,90");

    juce::MidiFile midi;
    juce::FileInputStream in (a);
    ASSERT_TRUE (midi.readFrom (in));
    juce::MidiMessageSequence tempos;
    midi.findAllTempoEvents (tempos);
    ASSERT_GT (tempos.getNumEvents(), 0);
    // MIDI stores the tempo as whole microseconds per quarter note: 90 BPM becomes 666667, which
    // reads back as about 89.99996 and needs the tolerance.
    EXPECT_NEAR (60.0 / tempos.getEventPointer (0)->message.getTempoSecondsPerQuarterNote(), 90.0, 0.01);
}

TEST_F (FileEdits, TempoInFilesLeavesAnSmpteFileAndItsRowAlone)
{
    const auto file = folder.getChildFile ("smpte.mid");
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60), 40.0);
        juce::MidiFile midi;
        // With 25 frames of 40 ticks, a second has 1000 ticks whatever the tempo. Event times do
        // not depend on beats, so a new tempo could not change the playing speed.
        midi.setSmpteTimeFormat (25, 40);
        midi.addTrack (track);
        // The output stream does not create missing folders, and this test writes its file without
        // makeFile. The stream closes at the end of the block, before the bytes are read back.
        folder.createDirectory();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (midi.writeTo (out));
    }
    juce::MemoryBlock before;
    ASSERT_TRUE (file.loadFileAsData (before));
    addRow (1, file.getFullPathName(), ", tempo", ", 120");

    juce::String firstError;
    // The list starts with an entry so that finding it empty proves that the callback delivered an
    // empty list.
    juce::StringArray folders { "x" };
    bool done = false;
    p->library().edits().updateFileTempoInFiles ({ 1 }, 90, [&] (int, int, const juce::String& e, const juce::String&, const juce::StringArray& fs) {
        firstError = e, folders = fs, done = true;
    });
    ASSERT_TRUE (pumpUntil ([&] { return done; }));
    EXPECT_EQ (firstError, "SMPTE time format is not supported");
    EXPECT_TRUE (folders.isEmpty());
    juce::MemoryBlock after;
    ASSERT_TRUE (file.loadFileAsData (after));
    // Comparing the bytes shows that the file was not even rewritten with equal music.
    EXPECT_EQ (before, after);
    EXPECT_EQ (scalarOnLibrary ("SELECT tempo FROM midi_files WHERE id = 1"), 120);
}

TEST_F (FileEdits, ATempoTheUserSetOutlastsTheRescanOfAFileWhoseNameStatesAnother)
{
    // Eight bars at 60 BPM under names that state 60, as the Smart renamer
    // writes them.
    const auto song = folder.getChildFile ("Drums-Bass-Song_60BPM_8bar_002.mid");
    const auto keys = folder.getChildFile ("Keys_60BPM_8bar_003.mid");
    // 32 beats make eight bars of four. At 60 BPM they would last 32 seconds, so the duration of
    // 8.0 checked below counts bars and has to stay the same when the tempo changes.
    ASSERT_TRUE (corvane::test::writeBeatsFileAtTempo (song, 32, 60));
    ASSERT_TRUE (corvane::test::writeBeatsFileAtTempo (keys, 32, 60));
    const auto added = p->library().addWatchedFolder (folder);
    ASSERT_EQ (added.status, 0) << added.message;
    // The rows exist once the scan has ended, and their ids, assigned by the scan, are looked up
    // afterwards.
    ASSERT_TRUE (waitForScannerIdle (*p));

    // Reads one SQL expression for the row of a file. The expression is pasted in unchanged, which
    // is why callers can join two columns in it, while quotes in the path are doubled.
    const auto column = [] (const char* what, const juce::File& file) {
        return textOnLibrary ("SELECT " + juce::String (what) + " FROM midi_files WHERE file_path = '"
                              + file.getFullPathName().replace ("'", "''") + "'");
    };
    const auto songId = column ("id", song).getLargeIntValue();
    const auto keysId = column ("id", keys).getLargeIntValue();
    ASSERT_EQ (column ("tempo || '|' || duration", song), "60|8.0");
    ASSERT_EQ (column ("tempo || '|' || duration", keys), "60|8.0");

    // Change BPM... 90 with the tempo written into the file, beside a row
    // that is gone; then the rescan of the rewritten folder that the window
    // starts.
    int failed = -1;
    juce::StringArray rewritten;
    bool done = false;
    p->library().edits().updateFileTempoInFiles ({ songId, 404 }, 90,
        [&] (int f, int, const juce::String&, const juce::String&, const juce::StringArray& folders) {
            failed = f, rewritten = folders, done = true;
        });
    ASSERT_TRUE (pumpUntil ([&] { return done; }));
    // The one failure is id 404. It must not keep the folder of the rewritten song out of the
    // list, because the rescan is started from that list.
    EXPECT_EQ (failed, 1);
    ASSERT_EQ (rewritten, juce::StringArray (folder.getFullPathName()));
    juce::MidiFile midi;
    ASSERT_TRUE (loadMidiFileWithRecovery (song, midi, true).ok);
    // The file now says 90 while its name still says 60, which is the conflict the rescan has to
    // settle.
    EXPECT_EQ (bpmFromMidi (midi), 90);

    // Change BPM... 75 in the library alone, and the file then saved again
    // by another program with the tempo its name states.
    EditCall libraryOnly;
    p->library().edits().updateFileTempoBatch ({ keysId }, 75, recordInto (libraryOnly));
    waitFor (libraryOnly);
    ASSERT_TRUE (libraryOnly.success);
    // The file is written with the same arguments as at the start, so its modification time is
    // what can tell the two saves apart; the pause lets the clock move on.
    juce::Thread::sleep (5);
    ASSERT_TRUE (corvane::test::writeBeatsFileAtTempo (keys, 32, 60));

    ASSERT_TRUE (p->library().startLibraryScan (folder, added.folderId));
    ASSERT_TRUE (waitForScannerIdle (*p));
    EXPECT_EQ (column ("tempo || '|' || duration", song), "90|8.0") << "the typed tempo wins over the name's 60";
    // Here both the name and the file say 60 and the row alone holds 75, so the result can come
    // from nothing but the tempo the user set.
    EXPECT_EQ (column ("tempo || '|' || duration", keys), "75|8.0");
}

//==============================================================================
/** Takes every run and does nothing with it. */
struct IdleRunner final : BatchRenameRunner
{
    // Saying yes without calling back leaves the files where they are, so later cases find the
    // names unchanged by a batch. It also means that no completion follows, which is why the batch
    // cases set done themselves.
    bool start (std::vector<Item>, Progress, Completion, std::shared_ptr<std::atomic<bool>>) override { return true; }
    bool isBusy() const override { return false; }
    void requestStop() override {}
};

TEST_F (FileEdits, RenameDeleteAndBatchRenameStopAnAuditionOfAFileTheyTouchBeforeTouchingIt)
{
    const auto a = makeFile ("a.mid");
    const auto b = makeFile ("b.mid");
    addRow (7, a.getFullPathName());
    addRow (8, b.getFullPathName());
    p->library().setBatchRenameRunner (std::make_unique<IdleRunner>());

    struct Case
    {
        const char* what;
        std::function<void (CorvaneMasterProcessor&, EditCall&)> edit;
        bool stops;
    };
    const auto pathA = a.getFullPathName(), pathB = b.getFullPathName();
    // Both renames lead back to the same name and so move nothing. The first delete removes both
    // rows and files, so the cases after it work on ids that are gone: the stop depends on the ids
    // and paths handed in, not on a row still being there. The genre edit shows that changing
    // library data alone leaves the audition playing.
    const Case cases[] = {
        { "rename of the playing file", [&] (auto& q, auto& c) { q.library().edits().renameFile (7, pathA, "a", recordInto (c)); }, true },
        { "rename of another file", [&] (auto& q, auto& c) { q.library().edits().renameFile (8, pathB, "b", recordInto (c)); }, false },
        { "delete including it", [&] (auto& q, auto& c) { q.library().edits().deleteFiles ({ 8, 7 }, { pathB, pathA }, recordInto (c)); }, true },
        { "delete of another file", [&] (auto& q, auto& c) { q.library().edits().deleteFiles ({ 8 }, { pathB }, recordInto (c)); }, false },
        { "batch rename including it",
          [&] (auto& q, auto& c) {
              q.library().runBatchRename ({ { 8, pathB, "c.mid" }, { 7, pathA, "d.mid" } }, {}, {});
              c.done = true;
          },
          true },
        { "batch rename of another file",
          [&] (auto& q, auto& c) {
              q.library().runBatchRename ({ { 8, pathB, "c.mid" } }, {}, {});
              c.done = true;
          },
          false },
        { "genre edit of it", [&] (auto& q, auto& c) { q.library().edits().setFilesGenre ({ 7 }, "House", recordInto (c)); }, false },
    };
    for (const auto& c : cases)
    {
        // An audition of library item 7 plays; the edits that rename or
        // delete it stop it at once, before their worker runs.
        auto player = std::make_unique<FakeAuditionPlayer>();
        player->setState (true, false, 4.0);
        player->state.dbId = 7;
        // Each case installs a new player, because the case before may have stopped the old one.
        p->audition().setAuditionPlayer (std::move (player));
        ActivityNames activity;
        EditCall call;
        c.edit (*p, call);
        // This is checked before messages are pumped, so the stop must have happened inside the
        // call itself. Waiting first would also accept a stop that came after the worker had
        // touched the file.
        EXPECT_EQ (activity.count ("file.stop"), c.stops ? 1 : 0) << c.what;
        waitFor (call);
    }
}
} // namespace LibraryFileEditsTest
