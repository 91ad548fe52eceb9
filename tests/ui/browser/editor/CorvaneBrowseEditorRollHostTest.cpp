// The window's detail piano roll on a real processor in a temporary home:
// one roll at a time, its settings, help, snapping and loop edits, and what
// closing it does.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneActivity.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/LibraryTestSupport.h"
#include "master/MasterUpdateCheck.h"
#include "master/stack/MasterStack.h"
#include "master/audition/MasterAudition.h"
#include "master/audition/DawTransportFollow.h"
#include "master/transforms/MasterTransformSettings.h"
#include "foundation/AppDataFolders.h"
#include "support/FakePlayHead.h"
#include "support/LocalHttpServer.h"
#include "support/MidiTestFiles.h"
#include "support/PumpUntil.h"
#include "library/database/CorvaneDatabase.h"
#include "master/library/MasterLibrary.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "support/TestEnvironment.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "ui/browser/look/UiLanguage.h"
#include "analysis/read/NotePattern.h"
#include "analysis/transform/TransformChain.h"
#include "controller/presets/ControllerMapping.h"
#include "foundation/CorvaneLog.h"
#include "library/database/ScannedFileRecord.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/cells/ShiftCellComponent.h"
#include "ui/pianoroll/roll/RollCanvas.h"
#include "ui/browser/drawer/StackHost.h"
#include "ui/browser/drawer/TransformTools.h"
#include "ui/browser/listarea/BrowseTableColumns.h"
#include "ui/browser/listarea/FileActions.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/overlays/ControllerHost.h"
#include "ui/browser/overlays/DetailRollHost.h"
#include "ui/browser/overlays/WindowOverlays.h"
#include "ui/browser/status/WindowStatusBar.h"
#include "ui/inspector/actions/ControllerTexts.h"
#include "ui/inspector/actions/StackSetTexts.h"
#include "ui/inspector/roll/RollHostRules.h"

#include <gtest/gtest.h>

namespace CorvaneBrowseEditorRollHostTest
{
using corvane::test::master::deliverPendingMessages;

// Tests the detail piano roll and, on the same fixture, the stack set menu, the question about
// mapping conflicts and the sending of split parts. RollHost builds a processor and a sized editor
// and records roll events through the sink below; RollOfTheList adds files to the library and
// rebuilds the editor so that its list shows them. Rolls and dialogs are driven through their
// callbacks, and closing one takes exitModalState followed by a delivery of messages, since JUCE
// ends a modal state asynchronously. Renders and stored edits arrive later still, so tests pump
// until they see them.
struct EventNames final : CorvaneActivity::Sink
{
    void onEvent (const CorvaneActivity::Event& event, juce::int64) override
    {
        // Other activity is left out, so a test can compare the whole list with the exact events
        // it expects.
        if (event.name.startsWith ("detailroll."))
            names.add (event.name);
    }
    juce::StringArray names;
};

class RollHost : public ::testing::Test
{
protected:
    RollHost()
    {
        CorvaneLog::ensureLogger();
        seams.prompts.checkLowDiskSpace = [] {};
        seams.prompts.legacyConnectorInstalled = [] { return false; };
        seams.prompts.legacyImportCandidate = [] { return false; };
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        processor = corvane::test::master::makeSettledLibraryProcessor();
        processor->updateCheck().setUpdateVersionFileUrl (
            corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        // A fixed size gives the roll real bounds to fill; without it the editor would be as large
        // as its constructor makes it.
        editor->setSize (900, 600);
        deliverPendingMessages();
        // Added last, so that nothing reported while the window was being built gets into the
        // list.
        CorvaneActivity::addSink (&events);
    }

    ~RollHost() override
    {
        // The sink is a member of this fixture, so it has to be unregistered before it is
        // destroyed; this also keeps events from the closing window out of it.
        CorvaneActivity::removeSink (&events);
        editor.reset();
        CorvaneBrowseEditor::setSeamsForNewEditors ({});
        deliverPendingMessages();
    }

    // A single note of pitch 60 across four beats. The range and the lengths are filled in by
    // hand, because nothing here works them out from the notes.
    static NotePattern fourBeats()
    {
        NotePattern pattern;
        pattern.notes.push_back ({ 0.0, 4.0, 60, 100, 0 });
        pattern.lowestNote = pattern.highestNote = 60;
        pattern.lengthBeats = pattern.contentEndBeats = 4.0;
        return pattern;
    }

    // Just a path: the tests never write this file, since they hand the roll its notes directly.
    juce::File card() const { return home.home().getChildFile ("transforms").getChildFile ("card.mid"); }

    // Ends the roll's modal state and delivers the message that deletes it, so pointers to the
    // roll are dead after this call. The ASSERT leaves this helper, not the test that called it.
    void closeRoll()
    {
        ASSERT_NE (editor->roll().getDetailRoll(), nullptr);
        editor->roll().getDetailRoll()->exitModalState (0);
        deliverPendingMessages();
    }

    corvane::test::ScopedTestHome home;
    CorvaneBrowseEditor::Seams seams;
    std::unique_ptr<CorvaneMasterProcessor> processor;
    std::unique_ptr<CorvaneBrowseEditor> editor;
    EventNames events;
};

TEST_F (RollHost, OneRollAtATimeAndClosingDeletesIt)
{
    editor->roll().openDetailPianoRoll (fourBeats(), card(), "Card", false);
    auto* first = editor->roll().getDetailRoll();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), first);

    // The second request is ignored while a roll is open: same pointer, and the title is still
    // "Card".
    editor->roll().openDetailPianoRoll (fourBeats(), card(), "Other", false);
    EXPECT_EQ (editor->roll().getDetailRoll(), first);
    EXPECT_EQ (first->getTitle(), "Card");

    closeRoll();
    EXPECT_EQ (editor->roll().getDetailRoll(), nullptr);
    // Two calls to open but a single open event, which shows that the refused one reported
    // nothing.
    EXPECT_EQ (events.names, juce::StringArray ({ "detailroll.open", "detailroll.close" }));
}

TEST_F (RollHost, SnapAndZoomChoicesOutliveTheRoll)
{
    editor->roll().openDetailPianoRoll (fourBeats(), card(), "Card", false);
    ASSERT_TRUE (editor->roll().getDetailRoll()->isSnapEnabled());
    // Both callbacks are called as the roll's own controls would call them, and are given false,
    // the opposite of what snapping starts with.
    editor->roll().getDetailRoll()->onSnapChanged (false);
    editor->roll().getDetailRoll()->onZoomGroupVisibilityChanged (false);
    closeRoll();

    editor->roll().openDetailPianoRoll (fourBeats(), card(), "Card", false);
    // This is a new roll object, so the value can no longer come from the first one; it was kept
    // outside the roll.
    EXPECT_FALSE (editor->roll().getDetailRoll()->isSnapEnabled());
    EXPECT_FALSE (editor->roll().getDetailRoll()->isZoomGroupVisible());
    closeRoll();
}

TEST_F (RollHost, HelpShowsTheKeysInANotice)
{
    editor->roll().openDetailPianoRoll (fourBeats(), card(), "Card", false);
    editor->roll().getDetailRoll()->onShowHelp();
    auto* notice = editor->overlays().getMessageOverlay();
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->getTitle(), "Piano Roll Help");
    EXPECT_TRUE (notice->getMessage().startsWith ("Space: play/stop\nLeft/Right: seek by 10%\n"));
    EXPECT_EQ (juce::StringArray::fromLines (notice->getMessage()).size(), 7);
}

TEST_F (RollHost, HelpNoticeFollowsTheChosenLanguage)
{
    struct EnglishAfterwards
    {
        // The language is global, so English is restored in a destructor, which also runs when an
        // ASSERT leaves the test early.
        ~EnglishAfterwards() { UiLanguage::installTranslations ("en"); }
    } restore;
    // Installed before the notice is built, because its text is translated at that point.
    UiLanguage::installTranslations ("de");
    editor->roll().openDetailPianoRoll (fourBeats(), card(), "Card", false);
    editor->roll().getDetailRoll()->onShowHelp();
    auto* notice = editor->overlays().getMessageOverlay();
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->getTitle(), "Pianorolle-Hilfe");
    EXPECT_TRUE (notice->getMessage().startsWith ("Leertaste: Wiedergabe/Stopp\n")) << notice->getMessage();
    EXPECT_EQ (juce::StringArray::fromLines (notice->getMessage()).size(), 7) << "one line per key, as in English";
}

TEST_F (RollHost, AnOutsideFileSnapsToItsBeatsAndKeepsLoopEditsInItsOpener)
{
    // The loop region lives in the test, which plays the part of the code that opened the roll.
    // The accessor reads and writes it and counts the writes.
    RollHostRules::LoopRegion own { 0.5, 0.75, true };
    int writes = 0;
    DetailRollHost::RollLoopAccessor accessor;
    accessor.getLoopRegion = [&] { return own; };
    accessor.setLoopRegion = [&] (double start, double end, bool enabled) {
        own = { start, end, enabled };
        ++writes;
    };
    editor->roll().openDetailPianoRoll (fourBeats(), card(), "Card", false, accessor);
    auto* roll = editor->roll().getDetailRoll();
    ASSERT_NE (roll, nullptr);
    // The roll starts from the region the accessor returned, not from an empty loop.
    EXPECT_EQ (roll->getLoopStart(), 0.5);
    EXPECT_TRUE (roll->isLoopActive());

    // Copied out of the roll so that it can still be called after the roll has been deleted.
    auto snap = roll->snapLoopPosition;
    // Positions are fractions of the four beats. 0.3 is beat 1.2, which rounds to beat 1 and gives
    // 0.25; 0.9 is beat 3.6, which rounds to 4 and gives 1.0.
    EXPECT_DOUBLE_EQ (snap (0.3), 0.25);
    EXPECT_DOUBLE_EQ (snap (0.9), 1.0);

    roll->onLoopRegionChanged (0.25, 0.5);
    // The roll reports just start and end; the enabled flag is added on the way to the accessor.
    EXPECT_EQ (own, (RollHostRules::LoopRegion { 0.25, 0.5, true }));
    roll->onLoopCleared();
    EXPECT_EQ (own, RollHostRules::LoopRegion());
    EXPECT_EQ (writes, 2);
    // The window's own store of loop regions must stay untouched, because this file's loop belongs
    // to its opener.
    EXPECT_FALSE (editor->fileList().getLoopRegions().getRegion (card().getFullPathName()).has_value());

    closeRoll();
    // Without a roll there are no beats to snap to, so the position comes back unchanged.
    EXPECT_DOUBLE_EQ (snap (0.3), 0.3);   // a late request after the roll went
}

TEST_F (RollHost, KeyShiftOffFromTheRollFollowsTheFileKey)
{
    auto ks = processor->transforms().getKeyShiftSettings();
    ks.enabled = true;
    ks.targetRoot = 2;
    ks.sourceRoot = 9;
    ks.sourceKeyKnown = true;
    // The target of 2 is marked as not chosen by the user, so switching the shift off may replace
    // it.
    ks.targetRootChosen = false;
    processor->transforms().setKeyShiftSettings (ks);

    editor->roll().openDetailPianoRoll (fourBeats(), card(), "Card", false);
    editor->roll().getDetailRoll()->onKeyShiftToggled (false);
    const auto after = processor->transforms().getKeyShiftSettings();
    EXPECT_FALSE (after.enabled);
    // The target falls back to the file's own root, 9, so no shift is left over from the old
    // target of 2.
    EXPECT_EQ (after.targetRoot, 9);
    closeRoll();
}

/** A 3/4 file of one note (pitch 60, one beat) per beat. */
void writeThreeFour (const juce::File& file, int beats)
{
    file.getParentDirectory().createDirectory();
    juce::MidiMessageSequence track;
    // The signature stands at tick 0, ahead of the notes; without it a reader has to assume its
    // default bar length.
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (3, 4), 0.0);
    for (int beat = 0; beat < beats; ++beat)
    {
        // At 480 ticks per beat, beat 2 starts at tick 960 and its note ends at 1200.
        track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), beat * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60), beat * 480.0 + 240.0);
    }
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    juce::FileOutputStream out (file);
    // FileOutputStream opens an existing file at its end, so the position is reset and the rest
    // cut off; otherwise the new data would follow the old.
    out.setPosition (0);
    out.truncate();
    midi.writeTo (out);
}

TEST_F (RollHost, ARenderAppliesTheChainAndReadsTheBarFromTheFile)
{
    const auto file = home.home().getChildFile ("three.mid");
    writeThreeFour (file, 3);
    TransformChain up;
    up.semitones = 2;
    const auto shifted = DetailRollHost::renderPatternWithChain (file.getFullPathName(), up);
    ASSERT_EQ (shifted.notes.size(), 3u);
    // Pitch 60 raised by two semitones gives 62, and since the three notes are alike, the lowest
    // and the highest agree.
    EXPECT_EQ (shifted.lowestNote, 62);
    EXPECT_EQ (shifted.highestNote, 62);
    // Three beats per bar come from the file's time signature; the missing file below falls back
    // to 4.
    EXPECT_DOUBLE_EQ (shifted.beatsPerBar, 3.0);

    const auto missing = DetailRollHost::renderPatternWithChain (home.home().getChildFile ("gone.mid").getFullPathName(), up);
    EXPECT_TRUE (missing.notes.empty());
    // With no notes the range is inverted, 127 for the lowest and 0 for the highest, so callers
    // have to test for empty notes before using it.
    EXPECT_EQ (missing.lowestNote, 127);
    EXPECT_EQ (missing.highestNote, 0);
    EXPECT_DOUBLE_EQ (missing.beatsPerBar, 4.0);
}

/** The roll of the selected file of a listed library. */
class RollOfTheList : public RollHost
{
protected:
    // Writes count files and their library rows, gives the rows an octave shift if asked, and
    // opens a new window that lists them. It returns when the list has the expected number of
    // rows, and ids then holds the file ids in the order of creation.
    void openWithFiles (int count, int octaveShift = 0)
    {
        {
            // The inner block closes this connection before the update below and the new window
            // use the library.
            CorvaneDatabase db;
            ASSERT_TRUE (db.open (processor->library().getLibraryDatabaseFile().getFullPathName()));
            const auto loops = home.home().getChildFile ("Loops");
            const auto folder = db.addWatchedFolder (loops.getFullPathName(), "Loops");
            for (int i = 0; i < count; ++i)
            {
                ScannedFileRecord record;
                record.filePath = loops.getChildFile ("f" + juce::String (i) + ".mid").getFullPathName();
                record.fileName = "f" + juce::String (i);
                record.watchedFolderId = folder;
                // File i has 2 + i notes, so f0 has two and f1 three. This is why tests that open
                // f0 wait for two notes.
                writeThreeFour (juce::File (record.filePath), 2 + i);
                const auto id = db.upsertMidiFile (record);
                ASSERT_GT (id, 0);
                ids.push_back (id);
            }
        }
        if (octaveShift != 0)
        {
            // The shift is put into the table directly, without the window's edit path, so it is
            // in place when the new window reads the rows.
            ASSERT_TRUE (corvane::test::master::execOnLibrary (
                ("UPDATE midi_files SET octave_offset = " + juce::String (octaveShift)).toRawUTF8()));
        }
        // The first window was opened on a library without these files, so it is closed and a new
        // one built that loads them.
        editor.reset();
        deliverPendingMessages();
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (1200, 800);
        // The list loads later and its model can be null at first, so that is checked before the
        // rows are counted.
        ASSERT_TRUE (corvane::test::pumpUntil (
            [&] { return editor->fileList().getActiveModel() != nullptr && editor->fileList().getActiveModel()->getNumRows() == count; }, 10000));
    }

    /** Selects the file's row and opens its roll with no notes. */
    void openRollOn (int index)
    {
        // The file has to be listed already, because front() needs at least one row for it.
        const auto row = editor->fileList().getActiveModel()->findRowsForFile (ids[(size_t) index]).front();
        ASSERT_TRUE (editor->fileList().selectListRow (row));
        ASSERT_EQ (editor->fileList().getSelectedFileId(), ids[(size_t) index]);
        const auto* shown = editor->fileList().getActiveModel()->getRow (row);
        // The notes are left empty on purpose: whatever the roll shows later must have come from a
        // render of the file.
        editor->roll().openDetailPianoRoll ({}, juce::File (shown->filePath), shown->fileName, true);
        ASSERT_NE (editor->roll().getDetailRoll(), nullptr);
    }

    int rowOf (juce::int64 id) { return editor->fileList().getActiveModel()->findRowsForFile (id).front(); }

    /** The lowest note as the roll draws it: its notes and the shift it
        draws over them. */
    static int drawnLowestNote (DetailPianoRollOverlay& roll)
    {
        // Adds the canvas's shift to the stored pitch. Note 60 under a shift of 12 and note 72
        // under none both give 72, while an octave applied twice would give 84. An empty pattern
        // gives -1.
        return roll.getPattern().notes.empty() ? -1 : roll.getPattern().notes.front().noteNumber + roll.getCanvas().getTransposeSemitones();
    }

    std::vector<juce::int64> ids;
};

TEST_F (RollOfTheList, StepsMoveTheRollAndTheSelectionAndStopAtTheEnds)
{
    openWithFiles (3);
    // The ids are read in list order, because the list need not sort the files in the order they
    // were created.
    const auto first = editor->fileList().getActiveModel()->getRow (0)->id;
    const auto second = editor->fileList().getActiveModel()->getRow (1)->id;
    const auto last = editor->fileList().getActiveModel()->getRow (2)->id;
    // Turns the id of the first row back into its position in ids, which is what openRollOn
    // expects.
    openRollOn ((int) (std::find (ids.begin(), ids.end(), first) - ids.begin()));
    auto* roll = editor->roll().getDetailRoll();

    roll->onNavigateFile (-1);   // already the first row
    // Gives a step that was wrongly started the chance to show before the unchanged state is
    // checked.
    deliverPendingMessages();
    EXPECT_EQ (roll->libraryFileId, first);
    EXPECT_EQ (editor->table().getFileTable().getSelectedRow(), 0);

    roll->onNavigateFile (1);
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return roll->libraryFileId == second; }, 10000));
    EXPECT_EQ (editor->table().getFileTable().getSelectedRow(), 1);
    EXPECT_EQ (editor->fileList().getSelectedFileId(), second);
    EXPECT_EQ (roll->getSourcePath(), editor->fileList().getActiveModel()->getRow (1)->filePath);
    // An id of -1 means no step is waiting any more.
    EXPECT_EQ (editor->roll().getPendingRollStep().id, -1);

    // Row 1 plus 5 would be row 6, so the step ends at row 2, the last of three.
    roll->onNavigateFile (5);    // clamped to the last row
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return roll->libraryFileId == last; }, 10000));
    EXPECT_EQ (editor->table().getFileTable().getSelectedRow(), 2);
    // From the last row a step forward leads nowhere, and the roll keeps its file.
    roll->onNavigateFile (1);
    deliverPendingMessages();
    EXPECT_EQ (roll->libraryFileId, last);
    closeRoll();
}

TEST_F (RollOfTheList, AFileShiftedAnOctaveIsRenderedNotTakenFromTheCache)
{
    openWithFiles (1, 1);
    auto& cache = editor->table().getNoteCache();
    const auto path = editor->fileList().getActiveModel()->getRow (0)->filePath;
    // Fills the cache first with notes that lack the octave, so that taking them for the roll
    // would show as 60 instead of 72.
    cache.request (ids[0], path, 0);
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return cache.getReady (ids[0]) != nullptr; }, 10000));
    openRollOn (0);
    auto* roll = editor->roll().getDetailRoll();
    // The opening asked for a render; a second request supersedes it.
    const int before = editor->roll().getRollRenderGeneration();
    EXPECT_GE (before, 1);
    editor->roll().refreshDetailRollPattern();
    // Each request raises the generation by one, which lets an older render be recognised as out
    // of date when it finishes.
    EXPECT_EQ (editor->roll().getRollRenderGeneration(), before + 1);
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return roll->getPattern().notes.size() == 2; }, 10000));
    for (const auto& note : roll->getPattern().notes)
        EXPECT_EQ (note.noteNumber, 72);
    EXPECT_EQ (drawnLowestNote (*roll), 72) << "the stored octave is drawn once, not over the render again";
    closeRoll();
}

TEST_F (RollOfTheList, SwitchingKeyShiftInTheRollRendersItsNotesAgain)
{
    openWithFiles (1);
    openRollOn (0);
    // Both counters are read just before the switch, so that the checks can ask for exactly one
    // more and would also notice a double render.
    const int generation = editor->roll().getRollRenderGeneration();
    const int version = editor->audition().getTransformVersion();
    editor->roll().getDetailRoll()->onKeyShiftToggled (true);
    EXPECT_EQ (editor->roll().getRollRenderGeneration(), generation + 1);
    EXPECT_EQ (editor->audition().getTransformVersion(), version + 1);
    // The roll has to carry the window's own transform version, or it would go on showing a
    // preview from before the switch.
    EXPECT_EQ (editor->roll().getDetailRoll()->getPreviewRevision(), version + 1);
    closeRoll();
}

TEST_F (RollOfTheList, TheRollsPlayAndLoopReachTheSelectedFilesAudition)
{
    openWithFiles (1);
    openRollOn (0);
    auto* roll = editor->roll().getDetailRoll();
    roll->onPlayStop();
    // The roll was opened on the selected row, so its play button must reach that file's audition.
    EXPECT_EQ (editor->audition().getLastAuditionedId(), ids[0]);

    roll->onLoopRegionChanged (0.25, 0.5);
    const auto loop = editor->audition().getPreviewLoopRegion();
    EXPECT_TRUE (loop.enabled);
    EXPECT_DOUBLE_EQ (loop.start, 0.25);
    // A library file keeps its loop in the window's store under its path, and the audition gets it
    // as well; a file opened with an accessor uses neither.
    EXPECT_TRUE (editor->fileList().getLoopRegions().getRegion (roll->getSourcePath()).has_value());
    roll->onLoopCleared();
    EXPECT_FALSE (editor->audition().getPreviewLoopRegion().enabled);
    closeRoll();
}

TEST_F (RollOfTheList, ABatchTransposeRestartsThePlayingFileAsAPreviewStartsAndRendersItsRollAgain)
{
    openWithFiles (2);
    openRollOn (0);
    auto* roll = editor->roll().getDetailRoll();
    // Waits for the first render at pitch 60, so that 72 further down can only come from a second
    // one.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return roll->getPattern().notes.size() == 2; }, 10000));
    ASSERT_EQ (roll->getPattern().notes.front().noteNumber, 60);

    // The host plays and the preview syncs to it: a preview starts on the
    // host's next bar.
    corvane::test::FakePlayHead playHead;
    processor->setPlayHead (&playHead);
    processor->prepareToPlay (44100.0, 512);
    auto& audition = processor->audition();
    audition.follow().setDawSyncEnabled (true);
    audition.setPlaybackQuantization (MasterAudition::quantizeBar);
    playHead.set (true, 8.5, 100.0);
    // The play head is read while a block is processed, so one has to run before the window can
    // tell that the host is playing.
    corvane::test::master::runBlock (*processor);
    ASSERT_EQ (editor->audition().currentPreviewStartMode(), 2);

    // Playing at once (as a start by hand may), then Octave Up on both files.
    editor->audition().startFileAudition (ids[0], 0.0, false, false, 0);
    // Runs a block so the audio side takes up the start; before that, the playback state would not
    // show it.
    corvane::test::master::runBlock (*processor);
    ASSERT_TRUE (audition.getPlaybackState().active);
    ASSERT_FALSE (audition.getPlaybackState().launchPending);
    editor->fileActions().confirmTransposeFolder ({ ids[0], ids[1] }, 0, {});

    // The restart waits for the host's bar, and the roll shows the file an octave up.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] {
        // No audio thread runs here, so each turn of the pump processes a block by hand; otherwise
        // the restart would never be taken up.
        corvane::test::master::runBlock (*processor);
        return audition.getPlaybackState().launchPending;
    }, 10000));
    // Mode 2 again, the one a preview uses, and not the 0 this playback was started with.
    EXPECT_EQ (audition.getPlaybackState().launchMode, 2);
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return roll->getPattern().notes.size() == 2
                                                        && roll->getPattern().notes.front().noteNumber == 72; }, 10000));
    // The shift must be in the rendered notes and gone from the canvas: 72 plus 0, where a shift
    // left on the canvas would give 84.
    EXPECT_EQ (drawnLowestNote (*roll), 72);
    EXPECT_EQ (roll->getOctaveShift(), 1);
    closeRoll();
    processor->releaseResources();
    // The play head is a local of this test, so the processor has to let go of it before it is
    // destroyed.
    processor->setPlayHead (nullptr);
}

TEST_F (RollOfTheList, OneFilesShiftChangedInItsCellRestartsThePlayingFileAsABatchDoesAndRendersItsRollAgain)
{
    openWithFiles (2);
    openRollOn (0);
    auto* roll = editor->roll().getDetailRoll();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return roll->getPattern().notes.size() == 2; }, 10000));
    ASSERT_EQ (roll->getPattern().notes.front().noteNumber, 60);

    corvane::test::FakePlayHead playHead;
    processor->setPlayHead (&playHead);
    processor->prepareToPlay (44100.0, 512);
    auto& audition = processor->audition();
    audition.follow().setDawSyncEnabled (true);
    audition.setPlaybackQuantization (MasterAudition::quantizeBar);
    playHead.set (true, 8.5, 100.0);
    corvane::test::master::runBlock (*processor);
    ASSERT_EQ (editor->audition().currentPreviewStartMode(), 2);

    // Started by hand in mode 0, so the launch that becomes pending after the click can only come
    // from the restart.
    editor->audition().startFileAudition (ids[0], 0.0, false, false, 0);
    corvane::test::master::runBlock (*processor);
    ASSERT_TRUE (audition.getPlaybackState().active);
    ASSERT_FALSE (audition.getPlaybackState().launchPending);
    // Read before the click, as the base for the check that the version has risen.
    const auto revision = editor->audition().getTransformVersion();

    // The octave cell's up chevron on the playing, selected file's row.
    auto* cell = dynamic_cast<FileTableModel::ShiftCellComponent*> (
        editor->table().getFileTable().getCellComponent (BrowseTableColumns::octave, rowOf (ids[0])));
    ASSERT_NE (cell, nullptr);
    // Tables reuse cell components for other rows, so the id confirms that the click will hit the
    // intended file.
    ASSERT_EQ (cell->fileId, ids[0]);
    // The click is posted as a message, so the delivery below has to follow before the model can
    // show the new shift.
    cell->getUpButton().triggerClick();
    deliverPendingMessages();
    ASSERT_EQ (editor->fileList().getActiveModel()->getOctaveShift (ids[0]), 1);
    EXPECT_GT (editor->audition().getTransformVersion(), revision) << "the selected file's pictures render again";

    // The restart waits for the host's bar, as a batch's does, and the roll
    // shows the file an octave up.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] {
        corvane::test::master::runBlock (*processor);
        return audition.getPlaybackState().launchPending;
    }, 10000));
    EXPECT_EQ (audition.getPlaybackState().launchMode, 2);
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return roll->getPattern().notes.size() == 2
                                                        && roll->getPattern().notes.front().noteNumber == 72; }, 10000));
    EXPECT_EQ (drawnLowestNote (*roll), 72) << "the octave is drawn once";
    EXPECT_EQ (roll->getOctaveShift(), 1) << "the roll's octave reads as the row's";
    // The model changed at once but the library is written later, so the stored row is read after
    // the last pending edit has finished.
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return editor->table().getPendingEditCount() == 0; }, 10000));
    const auto stored = processor->library().getBrowseRowsByIds ({ ids[0] });
    ASSERT_EQ (stored.size(), 1u);
    EXPECT_EQ (stored.front().octaveOffset, 1);
    closeRoll();
    processor->releaseResources();
    processor->setPlayHead (nullptr);
}

TEST_F (RollOfTheList, AStepInTheRollIsDrawnOnceBeforeAndAfterTheLibraryHasIt)
{
    openWithFiles (2);
    openRollOn (0);
    auto* roll = editor->roll().getDetailRoll();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return roll->getPattern().notes.size() == 2; }, 10000));
    ASSERT_EQ (drawnLowestNote (*roll), 60);

    // The roll's own octave step: drawn at once over the notes it has, then
    // stored (after the steps' coalescing) and rendered with the new shift.
    ASSERT_TRUE (roll->keyPressed (juce::KeyPress ('+', juce::ModifierKeys(), '+')));
    // The notes are still at 60 here; the canvas adds the 12 semitones until the new render
    // arrives.
    EXPECT_EQ (drawnLowestNote (*roll), 72);
    // Waits for three things together: the stored octave, no edit left pending and the notes
    // rendered at 72.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] {
        const auto stored = processor->library().getBrowseRowsByIds ({ ids[0] });
        return ! stored.empty() && stored.front().octaveOffset == 1 && editor->table().getPendingEditCount() == 0
               && roll->getPattern().notes.front().noteNumber == 72;
    }, 10000));
    // The render now holds the octave, so the canvas must have dropped its 12 semitones; if both
    // applied, this would be 84.
    EXPECT_EQ (drawnLowestNote (*roll), 72);
    EXPECT_EQ (roll->getOctaveShift(), 1);
    closeRoll();
}

TEST_F (RollHost, ClosingTheWindowLeavesNothingFollowingTheTransport)
{
    // Sets a source other than 0 while the window is open, so that the 0 checked below must come
    // from closing it.
    processor->audition().follow().setTransportFollowSource (1);
    editor.reset();
    deliverPendingMessages();
    EXPECT_EQ (processor->audition().follow().getTransportFollowSource(), 0);
}
} // namespace CorvaneBrowseEditorRollHostTest

namespace CorvaneBrowseEditorStackSetsTest
{
using corvane::test::master::deliverPendingMessages;
using CorvaneBrowseEditorRollHostTest::RollHost;

// Takes just the window and the temporary home from RollHost; these tests open no roll.
class StackSets : public RollHost
{
protected:
    // The folder hangs under the app data root, and the tests write to and delete from it, so it
    // is resolved with the temporary home in place.
    juce::File sets() const { return getSetsFolder (getAppDataRoot()); }

    // Goes through the whole dialog as a user would: picks the menu item, types the name and
    // presses Return. The delivery lets the dialog close before the next step, so that any
    // question it raised can be looked up.
    void saveAs (const juce::String& typed)
    {
        editor->stack().handleStackSetMenuResult (StackHost::saveSetAsItem, {});
        auto* dialog = editor->overlays().getTextInputOverlay();
        ASSERT_NE (dialog, nullptr);
        dialog->getTextField().setText (typed, false);
        dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        deliverPendingMessages();
    }

    // Plays the confirm button: runs the action first, then ends the dialog with 1. It needs an
    // open question, so call it right after the step that raises one.
    void confirm()
    {
        auto* question = editor->overlays().getConfirmOverlay();
        ASSERT_NE (question, nullptr);
        question->onConfirm();
        question->exitModalState (1);
        deliverPendingMessages();
    }
};

TEST_F (StackSets, SaveAsCleansTheNameAndAsksBeforeOverwritingAnotherSet)
{
    // Surrounding spaces, the slash and the dot are removed, so " a/b.c " is stored as "abc".
    saveAs (" a/b.c ");
    EXPECT_TRUE (sets().getChildFile ("abc.json").existsAsFile());
    EXPECT_EQ (processor->stack().getStackSetName(), "abc");
    EXPECT_EQ (editor->overlays().getConfirmOverlay(), nullptr);

    saveAs (" abc ");   // the current set: saved again without a question
    EXPECT_EQ (editor->overlays().getConfirmOverlay(), nullptr);

    // After cleaning, no characters remain, so nothing is saved and the current name stays "abc".
    saveAs ("/ . /");   // nothing usable typed
    EXPECT_EQ (editor->overlays().getConfirmOverlay(), nullptr);
    EXPECT_EQ (processor->stack().getStackSetName(), "abc");

    // Written directly and not through the window, so it is a set other than the current one; its
    // content "{}" also marks it as not yet overwritten.
    ASSERT_TRUE (sets().getChildFile ("Other.json").replaceWithText ("{}"));
    saveAs ("Other");
    auto* question = editor->overlays().getConfirmOverlay();
    ASSERT_NE (question, nullptr);
    // The name must not change until the question is answered.
    EXPECT_EQ (processor->stack().getStackSetName(), "abc");
    confirm();
    EXPECT_EQ (processor->stack().getStackSetName(), "Other");
    // The content differs from the marker, so the set was really written and not just renamed in
    // memory.
    EXPECT_NE (sets().getChildFile ("Other.json").loadFileAsString(), "{}");
}

TEST_F (StackSets, TheMenuListsEachSetOnceAndDeleteLeavesAnEmptySet)
{
    const auto legacy = getAppDataRoot().getChildFile ("midi_stacks");
    ASSERT_TRUE (legacy.createDirectory());
    // This name differs from the set saved below just in its case, so the menu has to treat "live"
    // and "Live" as one set.
    ASSERT_TRUE (legacy.getChildFile ("live.json").replaceWithText ("{}"));
    saveAs ("Live");

    juce::StringArray paths;
    editor->stack().buildStackSetMenu (paths);
    // The one entry is the file in the sets folder, so that copy wins over the one in midi_stacks.
    EXPECT_EQ (paths, juce::StringArray (sets().getChildFile ("Live.json").getFullPathName()));

    // The paths from the menu just built are handed back, since the result is interpreted against
    // that list.
    editor->stack().handleStackSetMenuResult (StackHost::deleteSetItem, paths);
    auto* question = editor->overlays().getConfirmOverlay();
    ASSERT_NE (question, nullptr);
    confirm();
    EXPECT_FALSE (sets().getChildFile ("Live.json").exists());
    EXPECT_NE (processor->stack().getStackSetName(), "Live");
}
} // namespace CorvaneBrowseEditorStackSetsTest

namespace CorvaneBrowseEditorMappingConflictTest
{
using corvane::test::master::deliverPendingMessages;
using MappingConflict = CorvaneBrowseEditorRollHostTest::RollHost;

TEST_F (MappingConflict, OneQuestionAtATimeAndDontAskAgainOnlyAfterReplace)
{
    std::vector<bool> replies;
    // Records each answer in order, so the tests can see when a reply came as well as what it was.
    auto reply = [&] (bool replace) { replies.push_back (replace); };
    const ControllerTexts::Trigger c3 { 0, 60, 2, 0 };

    editor->controller().confirmMappingConflict (c3, "Play stack", reply);
    auto* alert = editor->controller().getMappingConflictAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "MIDI Mapping Conflict");
    editor->controller().confirmMappingConflict (c3, "Play stack", reply);
    EXPECT_EQ (editor->controller().getMappingConflictAlert(), alert);
    // The second question is answered with false at once, while the first stays open and has no
    // reply yet.
    EXPECT_EQ (replies, std::vector<bool> ({ false }));

    alert->exitModalState (1);   // Replace with the toggle off: asked again next time
    deliverPendingMessages();
    EXPECT_EQ (editor->controller().getMappingConflictAlert(), nullptr);
    EXPECT_EQ (replies, std::vector<bool> ({ false, true }));

    editor->controller().confirmMappingConflict (c3, "Play stack", reply);
    ASSERT_NE (editor->controller().getMappingConflictAlert(), nullptr);
    // Set without a notification, so the toggle's state has to be read when the alert closes;
    // there is no click to react to.
    editor->controller().getMappingConflictToggle()->setToggleState (true, juce::dontSendNotification);
    editor->controller().getMappingConflictAlert()->exitModalState (1);
    deliverPendingMessages();

    editor->controller().confirmMappingConflict (c3, "Play stack", reply);
    EXPECT_EQ (editor->controller().getMappingConflictAlert(), nullptr);
    // The last reply came without an alert and without delivering messages. The four entries are
    // the refusal, two confirmed replacements and this automatic one.
    EXPECT_EQ (replies, std::vector<bool> ({ false, true, true, true }));
}
} // namespace CorvaneBrowseEditorMappingConflictTest

namespace CorvaneBrowseEditorAutoSplitTest
{
using AutoSplitSend = CorvaneBrowseEditorRollHostTest::RollHost;

TEST_F (AutoSplitSend, PartsGoIntoOneFreeColumnOrTheNoticeSaysNoneIsFree)
{
    const auto folder = home.home().getChildFile ("parts");
    ASSERT_TRUE (folder.createDirectory());
    std::vector<StackSetTexts::SplitPart> parts;
    for (int i = 0; i < 2; ++i)
    {
        const auto file = folder.getChildFile ("part" + juce::String (i) + ".mid");
        corvane::test::master::writeSmallMidiFile (file);
        // Channels count from 1 while the loop counts from 0, so part0 belongs to channel 1.
        parts.push_back ({ i + 1, 4, file.getFullPathName() });
    }
    auto& stack = processor->stack();
    const auto labels = stack.getStackRowLabels();
    // Each of the two parts needs a row of its own, and the labels of the first two rows are used
    // below.
    ASSERT_GE (labels.size(), 2);

    stack.newEmptyStackSet();
    // The list gives the row for each part: part 0 goes to row 0 and part 1 to row 1, in the same
    // column. The notice counts columns from 1, so index 0 reads "column 1".
    editor->stack().sendAutoSplitToStack (parts, { 0, 1 }, 120, "C maj", 4.0, false);
    EXPECT_EQ (editor->statusBar().getStatusPanel().getNoticeText(),
               "Sent to column 1: " + labels[0] + " <- Ch 1 | " + labels[1] + " <- Ch 2");

    // Fills just row 0 in columns 0 to 3. That is enough to block the parts, because they need one
    // column that is free in both of their rows.
    for (int column = 0; column < 4; ++column)
        stack.loadPathIntoStackCell (0, column, juce::File (parts[0].path), 120, "C maj", 0.0, 4.0);
    editor->stack().sendAutoSplitToStack (parts, { 0, 1 }, 120, "C maj", 4.0, false);
    EXPECT_EQ (editor->statusBar().getStatusPanel().getNoticeText(), "No free column for all 2 tracks");

    // A known text is put up first, since an unchanged notice could not be told from a repeated
    // one otherwise.
    editor->statusBar().showStatusNotice ("before");
    editor->stack().sendAutoSplitToStack (parts, { 9, 9 }, 120, "C maj", 4.0, false);   // every part left out
    EXPECT_EQ (editor->statusBar().getStatusPanel().getNoticeText(), "before");
}
} // namespace CorvaneBrowseEditorAutoSplitTest
