// The selected file's preview in the browser window on a real processor:
// the selected file's loop region is stored per path and reaches the
// audition the window started.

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
#include <gtest/gtest.h>
#include "master/audition/MasterAudition.h"
#include "ui/browser/filelist/LoopRegionStore.h"

namespace CorvaneBrowseEditorAuditionTest
{
using corvane::test::master::scalarOnLibrary;

void writeMidi (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    juce::MidiMessageSequence track;
    for (int beat = 0; beat < 16; ++beat)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), beat * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60), beat * 480.0 + 240.0);
    }
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    juce::FileOutputStream out (file);
    out.setPosition (0);
    out.truncate();
    midi.writeTo (out);
}

class BrowseAudition : public ::testing::Test
{
protected:
    BrowseAudition()
    {
        seams.checkLowDiskSpace = [] (CorvaneBrowseEditor&) {};
        seams.legacyConnectorInstalled = [] { return false; };
        seams.legacyImportCandidate = [] { return false; };
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        processor->updateCheck().setUpdateVersionFileUrl (
            corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
    }

    ~BrowseAudition() override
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
                writeMidi (juce::File (file.filePath));
                const auto id = db.upsertMidiFile (file);
                ASSERT_GT (id, 0);
                ids.push_back (id);
            }
        }
        if (octaveShift != 0)
            ASSERT_TRUE (corvane::test::master::execOnLibrary (
                ("UPDATE midi_files SET octave_offset = " + juce::String (octaveShift)).toRawUTF8()));
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (1200, 800);
        ASSERT_TRUE (corvane::test::pumpUntil ([&] { return rowsShown() == count; }, 10000));
    }

    juce::File loops() const { return home.home().getChildFile ("Loops"); }

    int rowsShown() { return editor->getActiveModel() != nullptr ? editor->getActiveModel()->getNumRows() : -1; }

    int shownSemitone (juce::int64 id)
    {
        auto* model = editor->getActiveModel();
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


TEST_F (BrowseAudition, TheSelectedFilesLoopRegionIsStoredAndReachesItsAudition)
{
    openWithFiles (1);
    editor->selectRow (0);
    corvane::test::deliverPendingMessages();
    const auto id = ids.front();
    const auto path = loops().getChildFile ("f0.mid").getFullPathName();
    ASSERT_EQ (editor->getSelectedFileId(), id);

    editor->setPreviewLoopRegion (0.25, 0.5);   // not started yet: only stored
    EXPECT_TRUE (editor->getLoopRegions().getRegion (path).has_value());
    EXPECT_FALSE (processor->audition().getAuditionLoopRegion().enabled);

    editor->toggleFilePreview (id);
    auto region = processor->audition().getAuditionLoopRegion();
    EXPECT_TRUE (region.enabled);
    EXPECT_DOUBLE_EQ (region.start, 0.25);

    // A region over the whole file is no region for the store; the running
    // audition still loops it.
    editor->setPreviewLoopRegion (0.0005, 0.9995);
    EXPECT_FALSE (editor->getLoopRegions().getRegion (path).has_value());
    region = processor->audition().getAuditionLoopRegion();
    EXPECT_TRUE (region.enabled);
    EXPECT_DOUBLE_EQ (region.end, 0.9995);

    EXPECT_EQ (editor->clearPreviewLoopRegion(), id);
    EXPECT_FALSE (processor->audition().getAuditionLoopRegion().enabled);
}
} // namespace CorvaneBrowseEditorAuditionTest
