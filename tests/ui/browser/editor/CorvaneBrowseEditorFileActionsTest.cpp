// The file actions on a real processor in a temporary home: quick transpose
// steps of one file stored once, a step made just before the window closes
// still stored, the question a transpose of 100 files asks, and the copies
// saved with the transforms, which the library takes in at once.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneActivity.h"
#include "library/database/CorvaneDatabase.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/LibraryTestSupport.h"
#include "master/MasterUpdateCheck.h"
#include "master/library/MasterLibrary.h"
#include "master/transforms/MasterTransformSettings.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"
#include "support/LocalHttpServer.h"
#include "support/MidiTestFiles.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"
#include "analysis/harmony/KeyShiftSettings.h"
#include "library/database/ScannedFileRecord.h"
#include "ui/browser/drawer/TransformTools.h"
#include "ui/browser/listarea/FileActions.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/search/SearchBar.h"
#include "ui/browser/sidebar/folders/FolderOperations.h"
#include "ui/browser/status/WindowStatusBar.h"
#include "ui/inspector/actions/FileContextMenu.h"
#include "ui/inspector/actions/TransposeCoalescer.h"

#include <gtest/gtest.h>

namespace CorvaneBrowseEditorFileActionsTest
{
using corvane::test::master::scalarOnLibrary;

// File actions are run in a window whose library is a real database in a temporary home, and their
// results are checked on both sides: the value a table row shows at once and the value SQL reads
// back later. The rows are inserted before the window opens, so the list starts from known
// contents. Writes finish after the call that asked for them, which is why the tests run the
// message loop until the stored value appears. At the end the window goes first, then the seams
// shared by new windows are reset, and only then are leftover messages delivered.
class BrowseFileActions : public ::testing::Test
{
protected:
    BrowseFileActions()
    {
        // These stand in for the window's own start-up checks, so that what is installed or free
        // on the machine does not decide whether a prompt appears. They have to be set before the
        // first editor is built.
        seams.prompts.checkLowDiskSpace = [] {};
        seams.prompts.legacyConnectorInstalled = [] { return false; };
        seams.prompts.legacyImportCandidate = [] { return false; };
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        // The update check is pointed at a closed port, so it gets no answer and needs no network.
        processor->updateCheck().setUpdateVersionFileUrl (
            corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
    }

    ~BrowseFileActions() override
    {
        editor.reset();
        // The seams belong to the class, not to one window, so they would carry over into the next
        // test if they were not reset.
        CorvaneBrowseEditor::setSeamsForNewEditors ({});
        corvane::test::deliverPendingMessages();
    }

    /** A library of `count` files in one folder, shown in a window. */
    void openWithFiles (int count, int octaveShift = 0)
    {
        {
            // The inner block destroys this connection before the SQL below runs and before the
            // window reads the library.
            CorvaneDatabase db;
            ASSERT_TRUE (db.open (processor->library().getLibraryDatabaseFile().getFullPathName()));
            const auto folder = db.addWatchedFolder (loops().getFullPathName(), "Loops");
            for (int i = 0; i < count; ++i)
            {
                ScannedFileRecord file;
                // Only the record is made here. A test that reads or copies the MIDI file has to
                // write f0.mid into this folder first.
                file.filePath = loops().getChildFile ("f" + juce::String (i) + ".mid").getFullPathName();
                file.fileName = "f" + juce::String (i);
                file.watchedFolderId = folder;
                const auto id = db.upsertMidiFile (file);
                ASSERT_GT (id, 0);
                // ids[i] is the file named "f" plus i. The vector is only appended to, so a test
                // that calls this twice must clear it in between.
                ids.push_back (id);
            }
        }
        if (octaveShift != 0)
        {
            // There is no WHERE, so every file gets the shift. It happens before the window opens,
            // and the first rows shown already carry it.
            ASSERT_TRUE (corvane::test::master::execOnLibrary (
                ("UPDATE midi_files SET octave_offset = " + juce::String (octaveShift)).toRawUTF8()));
        }
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (1200, 800);
        ASSERT_TRUE (corvane::test::pumpUntil ([&] { return rowsShown() == count; }, 10000));
    }

    juce::File loops() const { return home.home().getChildFile ("Loops"); }

    juce::String notice() const { return editor->statusBar().getStatusPanel().getNoticeText(); }

    /** The menu's entries of these library files, as the table gives them. */
    static std::vector<FileMenuEntry> entriesOf (const std::vector<juce::int64>& fileIds)
    {
        std::vector<FileMenuEntry> entries;
        // Only the id is filled in, so an action tested through these entries has to find paths
        // and names by that id.
        for (auto id : fileIds)
            entries.push_back ({ id, {}, {}, {}, {}, 0 });
        return entries;
    }

    // Without a model the result is -1, which no expected count can equal, so a wait on it goes
    // on.
    int rowsShown() { return editor->fileList().getActiveModel() != nullptr ? editor->fileList().getActiveModel()->getNumRows() : -1; }

    int shownSemitone (juce::int64 id)
    {
        auto* model = editor->fileList().getActiveModel();
        const auto rows = model->findRowsForFile (id);
        // -99 marks a file the table does not show and lies outside the shifts these tests use. If
        // a file has several rows, the first one speaks for it.
        return rows.empty() ? -99 : model->getRow (rows.front())->semitoneOffset;
    }

    static juce::int64 storedSemitone (juce::int64 id)
    {
        // Read from the database directly, so a value the window only displays does not pass for a
        // stored one.
        return scalarOnLibrary (("SELECT semitone_offset FROM midi_files WHERE id = " + juce::String (id)).toRawUTF8());
    }

    // The order of these members matters. The home is built first so that the processor starts
    // inside it, and destruction runs in reverse, taking the window before the processor and the
    // home last.
    corvane::test::ScopedTestHome home;
    CorvaneBrowseEditor::Seams seams;
    std::unique_ptr<CorvaneMasterProcessor> processor = std::make_unique<CorvaneMasterProcessor>();
    std::unique_ptr<CorvaneBrowseEditor> editor;
    std::vector<juce::int64> ids;
};

// An action number, not an amount: each call with it moves a file by one semitone. The octave
// tests pass 0 for Octave Up.
constexpr int semitoneUp = 2;

// Listens for as long as it lives and keeps only events whose names begin with "file.export".
// Create it after the set-up whose events should not count.
struct Recorder : CorvaneActivity::Sink
{
    Recorder() { CorvaneActivity::addSink (this); }
    ~Recorder() override { CorvaneActivity::removeSink (this); }
    void onEvent (const CorvaneActivity::Event& event, juce::int64) override
    {
        if (event.name.startsWith ("file.export"))
            events.push_back (event);
    }
    std::vector<CorvaneActivity::Event> events;
};

/** The first track name a MIDI file holds, or "(none)". */
juce::String trackNameOf (const juce::File& file)
{
    juce::FileInputStream in (file);
    juce::MidiFile midi;
    // A file that cannot be opened or parsed gives its own text, so a failed check tells it apart
    // from a file without a track name.
    if (! in.openedOk() || ! midi.readFrom (in))
        return "(unreadable)";
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (auto* holder : *midi.getTrack (t))
            if (holder->message.isTrackNameEvent())
                return holder->message.getTextFromTextMetaEvent();
    return "(none)";
}

TEST_F (BrowseFileActions, ThreeQuickSemitoneStepsShowAtOnceAndAreStoredOnceAsThree)
{
    openWithFiles (2);
    const auto id = ids[0];
    for (int i = 0; i < 3; ++i)
        editor->fileActions().confirmTransposeFolder ({ id }, semitoneUp, {});
    EXPECT_EQ (shownSemitone (id), 3);
    ASSERT_NE (editor->fileActions().getTransposeCoalescer(), nullptr);
    // The waiting value is the sum of the steps, 1 + 1 + 1 = 3, and not the last step alone.
    EXPECT_EQ (editor->fileActions().getTransposeCoalescer()->pendingValue (id, TransposeCoalescer::Which::semitone), 3);
    // A write that had been posted as a message would run here, so the 0 below is not just a
    // matter of reading too early.
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (storedSemitone (id), 0) << "nothing is written while steps keep coming";

    // Ends the collecting now, so the test need not sit through the pause that would normally end
    // it.
    editor->fileActions().getTransposeCoalescer()->fireNow();
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return storedSemitone (id) == 3; }, 10000));
    EXPECT_FALSE (editor->fileActions().getTransposeCoalescer()->hasPending());
}

TEST_F (BrowseFileActions, AStepMadeJustBeforeTheWindowClosesIsStillStored)
{
    openWithFiles (1);
    editor->fileActions().confirmTransposeFolder ({ ids[0] }, semitoneUp, {});
    // No fireNow() here: closing the window has to hand the waiting step over by itself. The
    // processor lives on, so the write may finish after the window is gone.
    editor.reset();
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return storedSemitone (ids[0]) == 1; }, 10000));
}

int shownOctaveOf (FileTableModel& model, juce::int64 id)
{
    const auto rows = model.findRowsForFile (id);
    return rows.empty() ? -99 : model.getRow (rows.front())->octaveOffset;
}

TEST_F (BrowseFileActions, AShiftCellShowsItsValueOverPagesReadBeforeTheLibraryAnswers)
{
    openWithFiles (2);
    auto& model = *editor->fileList().getActiveModel();
    auto& table = editor->table();
    // Calling the model's callbacks takes the path of an edit in the cell. The two files get
    // different kinds of shift, so an overlay that mixes up files or fields would show.
    model.onOctaveChanged (ids[0], 2);
    model.onSemitoneChanged (ids[1], -3);
    EXPECT_EQ (shownOctaveOf (model, ids[0]), 2);

    // A page computed before the writes still holds the stored values; the
    // answers are delivered on the message thread, so none has come yet.
    auto page = processor->library().getBrowseRowsByIds (ids);
    ASSERT_EQ (page.size(), 2u);
    // The library may already have stored the new shifts when this page is read. Setting both
    // fields to 0 makes it an old page in every run.
    for (auto& row : page)
        row.octaveOffset = row.semitoneOffset = 0;
    table.applyPendingEditsToRows (page);
    for (const auto& row : page)
    {
        // Each edit covers its own field of its own file: ids[0] gets octave 2 and keeps semitone
        // 0, ids[1] gets semitone -3 and keeps octave 0.
        EXPECT_EQ (row.octaveOffset, row.id == ids[0] ? 2 : 0);
        EXPECT_EQ (row.semitoneOffset, row.id == ids[1] ? -3 : 0);
    }

    // Answered, the rows show what the library holds and pages are no longer
    // overlaid.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return table.getPendingEditCount() == 0; }, 10000));
    EXPECT_EQ (scalarOnLibrary (("SELECT octave_offset FROM midi_files WHERE id = " + juce::String (ids[0])).toRawUTF8()), 2);
    EXPECT_EQ (storedSemitone (ids[1]), -3);
    EXPECT_EQ (shownOctaveOf (model, ids[0]), 2);
    EXPECT_EQ (shownSemitone (ids[1]), -3);
    // With no edit pending the overlay must leave a page alone, so the 0 put in here has to stay.
    page[0].octaveOffset = 0;
    table.applyPendingEditsToRows (page);
    EXPECT_EQ (page[0].octaveOffset, 0);
}

TEST_F (BrowseFileActions, AShiftTheLibraryCouldNotStoreIsTakenBackInTheRows)
{
    openWithFiles (2, 1);
    auto& model = *editor->fileList().getActiveModel();
    // Another program removed the file from the library meanwhile: the write
    // changes no row.
    ASSERT_TRUE (corvane::test::master::execOnLibrary (("DELETE FROM midi_files WHERE id = " + juce::String (ids[0])).toRawUTF8()));
    // The table still has its row for the deleted file, so the edit shows 3 first. Once the write
    // is found to have changed nothing, the row returns to 1, the shift it was loaded with.
    model.onOctaveChanged (ids[0], 3);
    EXPECT_EQ (shownOctaveOf (model, ids[0]), 3);
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return shownOctaveOf (model, ids[0]) == 1; }, 10000));
    EXPECT_EQ (editor->table().getPendingEditCount(), 0u);

    // A file still in the library shows what it holds once its last write
    // is answered, whatever order the writes finished in.
    model.onOctaveChanged (ids[1], 2);
    model.onOctaveChanged (ids[1], 4);
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return editor->table().getPendingEditCount() == 0; }, 10000));
    const auto stored = scalarOnLibrary (("SELECT octave_offset FROM midi_files WHERE id = " + juce::String (ids[1])).toRawUTF8());
    // Either write may land last, so both values are allowed. What matters is the next check, that
    // the row shows the one the library kept.
    EXPECT_TRUE (stored == 2 || stored == 4) << stored;
    EXPECT_EQ (shownOctaveOf (model, ids[1]), stored);
}

TEST_F (BrowseFileActions, OctaveUpOnAHundredFilesAsksFirstCancelChangesNothingAndConfirmStoresAll)
{
    openWithFiles (100);
    // Looks among the window's direct children each time it is called and ignores hidden dialogs,
    // so one already closed is not taken for an open question.
    const auto question = [&]() -> CorvaneMessageDialog* {
        CorvaneMessageDialog* found = nullptr;
        for (auto* child : editor->getChildren())
            if (auto* d = dynamic_cast<CorvaneMessageDialog*> (child); d != nullptr && d->isVisible())
                found = d;
        return found;
    };
    editor->fileActions().confirmTransposeFolder (ids, 0, {});

    auto* dialog = question();
    ASSERT_NE (dialog, nullptr);
    juce::StringArray texts;
    // The title is looked for among all the dialog's labels, so its place in the dialog does not
    // matter.
    for (auto* child : dialog->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            texts.add (label->getText());
    EXPECT_TRUE (texts.contains ("Octave Up for 100 files?")) << texts.joinIntoString ("|");
    EXPECT_EQ (dialog->getFirstButton().getButtonText(), "Octave Up");
    EXPECT_TRUE (dialog->getMessageLabel().getText().startsWith ("Corvane changes the stored pitch of 100 files."));

    dialog->getSecondButton()->triggerClick();
    // triggerClick() only posts the click. Without this delivery the count below would be 0 before
    // Cancel had even run.
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (scalarOnLibrary ("SELECT count(*) FROM midi_files WHERE octave_offset <> 0"), 0);

    editor->fileActions().confirmTransposeFolder (ids, 0, {});
    dialog = question();
    ASSERT_NE (dialog, nullptr);
    dialog->getFirstButton().triggerClick();
    EXPECT_TRUE (corvane::test::pumpUntil (
        [] { return scalarOnLibrary ("SELECT count(*) FROM midi_files WHERE octave_offset = 1") == 100; }, 10000));

    // One file fewer runs at once, without a question.
    editor->fileActions().confirmTransposeFolder (std::vector<juce::int64> (ids.begin(), ids.begin() + 99), 0, {});
    EXPECT_EQ (question(), nullptr);
    // The first 99 files go from 1 to 2 and the hundredth keeps its 1, so a count of 99 also shows
    // that the left-out file was not touched.
    EXPECT_TRUE (corvane::test::pumpUntil (
        [] { return scalarOnLibrary ("SELECT count(*) FROM midi_files WHERE octave_offset = 2") == 99; }, 10000));
}
TEST_F (BrowseFileActions, ACopyWithTransformationsIsWrittenOnlyForAFileTheyChange)
{
    ASSERT_TRUE (loops().createDirectory());
    // The name and folder must match the path openWithFiles() gives its first record.
    ASSERT_TRUE (corvane::test::writeBeatsFile (loops().getChildFile ("f0.mid"), 4));
    openWithFiles (1);
    editor->folderOps().saveChangedCopies (ids);
    EXPECT_EQ (loops().getNumberOfChildFiles (juce::File::findFiles), 1) << "nothing is transformed: nothing written";
    EXPECT_EQ (notice(), "No MIDI files imported (1 skipped)");

    // Starts over with a shifted file: the window is closed, the old id dropped and the record
    // deleted, so that f0 is inserted anew with octave 1.
    editor.reset();
    ids.clear();
    ASSERT_TRUE (corvane::test::master::execOnLibrary ("DELETE FROM midi_files"));
    openWithFiles (1, 1);
    Recorder recorder;
    editor->fileActions().handleFileMenuResult (FileMenuIds::saveTransformedCopy, entriesOf (ids), {});
    const auto copy = loops().getChildFile ("f0 +1 octave.mid");
    EXPECT_TRUE (copy.existsAsFile());
    EXPECT_EQ (loops().getNumberOfChildFiles (juce::File::findFiles), 2);
    EXPECT_EQ (trackNameOf (copy), "f0 +1 octave");
    EXPECT_EQ (notice(), "Copied 1 changed MIDI file");
    ASSERT_EQ (recorder.events.size(), 1u);
    EXPECT_EQ (recorder.events[0].name, "file.export.bulk");
    // The recorder was created after the unshifted attempt, so the single event and its count of 1
    // belong to this copy.
    EXPECT_EQ (recorder.events[0].values, (juce::StringArray { "selection", "1" }));

    // With a key shift too, the track inside is named as the file is.
    KeyShiftSettings keyShift;
    keyShift.enabled = true;
    // Root 2 is D, counting semitones up from C at 0. Nothing else is set, so "Major" and
    // "Constrain" in the expected name come from the settings' defaults.
    keyShift.targetRoot = 2;
    processor->transforms().setKeyShiftSettings (keyShift);
    editor->folderOps().saveChangedCopies (ids);
    const auto shifted = loops().getChildFile ("f0 +1 octave_D_Major__Constrain.mid");
    ASSERT_TRUE (shifted.existsAsFile());
    EXPECT_EQ (trackNameOf (shifted), "f0 +1 octave_D_Major__Constrain");

    // A second copy of the same changes never replaces the first.
    editor->folderOps().saveChangedCopies (ids);
    EXPECT_TRUE (loops().getChildFile ("f0 +1 octave_D_Major__Constrain_1.mid").existsAsFile());
}

TEST_F (BrowseFileActions, ASavedCopyIsInTheLibraryAndFoundByASearchRightAfterwards)
{
    ASSERT_TRUE (loops().createDirectory());
    ASSERT_TRUE (corvane::test::writeBeatsFile (loops().getChildFile ("f0.mid"), 4));
    openWithFiles (1, 1);
    editor->fileActions().handleFileMenuResult (FileMenuIds::saveTransformedCopy, entriesOf (ids), {});
    const auto copy = loops().getChildFile ("f0 +1 octave.mid");
    ASSERT_TRUE (copy.existsAsFile());

    // The folder's scan starts with the save: no rescan is asked for here.
    const auto copyRows = "SELECT count(*) FROM midi_files WHERE file_path = '" + copy.getFullPathName() + "'";
    // A count of exactly 1 also shows that the copy was not entered twice.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return scalarOnLibrary (copyRows.toRawUTF8()) == 1; }, 20000));

    // The text is set silently and the search submitted by hand, so it runs once and at a known
    // moment. Only the copy's name holds "octave"; the original is just "f0".
    editor->search().getSearchBox().setText ("octave", juce::dontSendNotification);
    editor->search().onSearchSubmitted();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return rowsShown() == 1; }, 10000));
    EXPECT_EQ (editor->fileList().getActiveModel()->getRow (0)->filePath, copy.getFullPathName());
}

TEST_F (BrowseFileActions, ACopyWhoseFolderIsNoLongerWatchedIsNotWritten)
{
    ASSERT_TRUE (loops().createDirectory());
    ASSERT_TRUE (corvane::test::writeBeatsFile (loops().getChildFile ("f0.mid"), 4));
    openWithFiles (1, 1);
    // The folder is switched off in the database after the window has opened, so a check made only
    // at opening would miss it.
    ASSERT_TRUE (corvane::test::master::execOnLibrary ("UPDATE watched_folders SET enabled = 0"));
    editor->folderOps().saveChangedCopies (ids);
    EXPECT_EQ (loops().getNumberOfChildFiles (juce::File::findFiles), 1);
    EXPECT_EQ (notice(), "Drop target is not watched");
}
} // namespace CorvaneBrowseEditorFileActionsTest
