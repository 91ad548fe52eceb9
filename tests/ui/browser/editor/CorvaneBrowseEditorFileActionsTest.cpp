// The file actions on a real processor in a temporary home: quick transpose
// steps of one file stored once, a step made just before the window closes
// still stored, and the question a transpose of 100 files asks.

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
#include "ui/inspector/actions/TransposeCoalescer.h"

#include <gtest/gtest.h>

namespace CorvaneBrowseEditorFileActionsTest
{
using corvane::test::master::scalarOnLibrary;

class BrowseFileActions : public ::testing::Test
{
protected:
    BrowseFileActions()
    {
        seams.prompts.checkLowDiskSpace = [] {};
        seams.prompts.legacyConnectorInstalled = [] { return false; };
        seams.prompts.legacyImportCandidate = [] { return false; };
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        processor->updateCheck().setUpdateVersionFileUrl (
            corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
    }

    ~BrowseFileActions() override
    {
        editor.reset();
        CorvaneBrowseEditor::setSeamsForNewEditors ({});
        corvane::test::deliverPendingMessages();
    }

    /** A library of `count` files in one folder, shown in a window. */
    void openWithFiles (int count, int octaveShift = 0)
    {
        {
            CorvaneDatabase db;
            ASSERT_TRUE (db.open (processor->library().getLibraryDatabaseFile().getFullPathName()));
            const auto folder = db.addWatchedFolder (loops().getFullPathName(), "Loops");
            for (int i = 0; i < count; ++i)
            {
                ScannedFileRecord file;
                file.filePath = loops().getChildFile ("f" + juce::String (i) + ".mid").getFullPathName();
                file.fileName = "f" + juce::String (i);
                file.watchedFolderId = folder;
                const auto id = db.upsertMidiFile (file);
                ASSERT_GT (id, 0);
                ids.push_back (id);
            }
        }
        if (octaveShift != 0)
        {
            ASSERT_TRUE (corvane::test::master::execOnLibrary (
                ("UPDATE midi_files SET octave_offset = " + juce::String (octaveShift)).toRawUTF8()));
        }
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (1200, 800);
        ASSERT_TRUE (corvane::test::pumpUntil ([&] { return rowsShown() == count; }, 10000));
    }

    juce::File loops() const { return home.home().getChildFile ("Loops"); }

    int rowsShown() { return editor->fileList().getActiveModel() != nullptr ? editor->fileList().getActiveModel()->getNumRows() : -1; }

    int shownSemitone (juce::int64 id)
    {
        auto* model = editor->fileList().getActiveModel();
        const auto rows = model->findRowsForFile (id);
        return rows.empty() ? -99 : model->getRow (rows.front())->semitoneOffset;
    }

    static juce::int64 storedSemitone (juce::int64 id)
    {
        return scalarOnLibrary (("SELECT semitone_offset FROM midi_files WHERE id = " + juce::String (id)).toRawUTF8());
    }

    corvane::test::ScopedTestHome home;
    CorvaneBrowseEditor::Seams seams;
    std::unique_ptr<CorvaneMasterProcessor> processor = std::make_unique<CorvaneMasterProcessor>();
    std::unique_ptr<CorvaneBrowseEditor> editor;
    std::vector<juce::int64> ids;
};

constexpr int semitoneUp = 2;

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
    EXPECT_EQ (editor->fileActions().getTransposeCoalescer()->pendingValue (id, TransposeCoalescer::Which::semitone), 3);
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (storedSemitone (id), 0) << "nothing is written while steps keep coming";

    editor->fileActions().getTransposeCoalescer()->fireNow();
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return storedSemitone (id) == 3; }, 10000));
    EXPECT_FALSE (editor->fileActions().getTransposeCoalescer()->hasPending());
}

TEST_F (BrowseFileActions, AStepMadeJustBeforeTheWindowClosesIsStillStored)
{
    openWithFiles (1);
    editor->fileActions().confirmTransposeFolder ({ ids[0] }, semitoneUp, {});
    editor.reset();
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return storedSemitone (ids[0]) == 1; }, 10000));
}

TEST_F (BrowseFileActions, OctaveUpOnAHundredFilesAsksFirstCancelChangesNothingAndConfirmStoresAll)
{
    openWithFiles (100);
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
    for (auto* child : dialog->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            texts.add (label->getText());
    EXPECT_TRUE (texts.contains ("Octave Up for 100 files?")) << texts.joinIntoString ("|");
    EXPECT_EQ (dialog->getFirstButton().getButtonText(), "Octave Up");
    EXPECT_TRUE (dialog->getMessageLabel().getText().startsWith ("Corvane changes the stored pitch of 100 files."));

    dialog->getSecondButton()->triggerClick();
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
    EXPECT_TRUE (corvane::test::pumpUntil (
        [] { return scalarOnLibrary ("SELECT count(*) FROM midi_files WHERE octave_offset = 2") == 99; }, 10000));
}
TEST_F (BrowseFileActions, ACopyWithTransformationsIsWrittenOnlyForAFileTheyChange)
{
    ASSERT_TRUE (loops().createDirectory());
    ASSERT_TRUE (corvane::test::writeBeatsFile (loops().getChildFile ("f0.mid"), 4));
    openWithFiles (1);
    editor->fileActions().saveTransformedCopiesOfSelection (ids);
    EXPECT_EQ (loops().getNumberOfChildFiles (juce::File::findFiles), 1) << "nothing is transformed: nothing written";

    editor.reset();
    ids.clear();
    ASSERT_TRUE (corvane::test::master::execOnLibrary ("DELETE FROM midi_files"));
    openWithFiles (1, 1);
    Recorder recorder;
    editor->fileActions().saveTransformedCopiesOfSelection (ids);
    const auto copy = loops().getChildFile ("f0 +1 octave.mid");
    EXPECT_TRUE (copy.existsAsFile());
    EXPECT_EQ (loops().getNumberOfChildFiles (juce::File::findFiles), 2);
    EXPECT_EQ (trackNameOf (copy), "f0 +1 octave");
    ASSERT_EQ (recorder.events.size(), 1u);
    EXPECT_EQ (recorder.events[0].name, "file.export.bulk");
    EXPECT_EQ (recorder.events[0].values, (juce::StringArray { "selection", "1" }));

    // With a key shift too, the track inside is named as the file is.
    KeyShiftSettings keyShift;
    keyShift.enabled = true;
    keyShift.targetRoot = 2;
    processor->transforms().setKeyShiftSettings (keyShift);
    editor->fileActions().saveTransformedCopiesOfSelection (ids);
    const auto shifted = loops().getChildFile ("f0 +1 octave_D_Major__Constrain.mid");
    ASSERT_TRUE (shifted.existsAsFile());
    EXPECT_EQ (trackNameOf (shifted), "f0 +1 octave_D_Major__Constrain");
}
} // namespace CorvaneBrowseEditorFileActionsTest
