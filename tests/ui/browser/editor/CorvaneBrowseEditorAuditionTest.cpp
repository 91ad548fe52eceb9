// The selected file's preview in the browser window on a real processor:
// the selected file's loop region is stored per path and reaches the
// audition the window started.

#include "ui/browser/editor/CorvaneBrowseEditor.h"
#include "foundation/CorvaneActivity.h"
#include "library/database/CorvaneDatabase.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/FakeSynthOutput.h"
#include "master/LibraryTestSupport.h"
#include "master/MasterProcessorTestSupport.h"
#include "analysis/transform/TransformChain.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"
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
#include "ui/variations/panel/VariationsPanel.h"
#include "ui/variations/split/SplitPanel.h"
#include "ui/browser/listarea/BrowseTableColumns.h"
#include "master/audition/DawTransportFollow.h"
#include "master/stack/MasterStack.h"
#include "support/LogCapture.h"
#include "midistack/engine/MidiStackEngine.h"
#include "ui/pianoroll/roll/DetailPianoRollOverlay.h"
#include "analysis/read/NotePattern.h"
#include "foundation/CorvaneSettings.h"
#include "library/database/ScannedFileRecord.h"
#include "midistack/engine/StackPlayRecords.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/drawer/Drawer.h"
#include "ui/browser/drawer/StackHost.h"
#include "ui/browser/drawer/TransformTools.h"
#include "ui/browser/drawer/VariationTools.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/overlays/DetailRollHost.h"
#include "ui/browser/search/SearchBar.h"
#include "ui/browser/status/WindowStatusBar.h"
#include "ui/variations/split/SplitTransformPill.h"
#include "master/routing/MasterRouting.h"
#include "registry/SessionRegistry.h"

namespace CorvaneBrowseEditorAuditionTest
{
using corvane::test::master::scalarOnLibrary;

// Tests playback of listed files through the whole chain of window, processor and audio block.
// This function writes a small file of sixteen equal notes; the fixture lists such files in a
// temporary library and opens a window on them. Tests then act through the window's parts and read
// the state back from the processor. Starts and stops are requests taken by the next audio block,
// so soundingFile runs a block before it reads what plays. Timer work is stepped by hand, and
// selections are followed by a delivery of pending messages.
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

// Prepares seams and processor but no window. A test can therefore still change seams or restore
// state before it calls openWithFiles, which fills the library and then builds the window.
class BrowseAudition : public ::testing::Test
{
protected:
    BrowseAudition()
    {
        seams.prompts.checkLowDiskSpace = [] {};
        seams.prompts.legacyConnectorInstalled = [] { return false; };
        seams.prompts.legacyImportCandidate = [] { return false; };
        // Applies to windows built from now on, so it has to precede openWithFiles.
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        processor->updateCheck().setUpdateVersionFileUrl (
            corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
    }

    ~BrowseAudition() override
    {
        editor.reset();
        // Puts empty seams back, since the setting is static and would otherwise reach windows of
        // later tests.
        CorvaneBrowseEditor::setSeamsForNewEditors ({});
        corvane::test::deliverPendingMessages();
    }

    /** A library of `count` files in one folder, shown in a window. */
    void openWithFiles (int count, int octaveShift = 0)
    {
        {
            // Lives in its own block, so this connection is closed before the window starts
            // reading the library.
            CorvaneDatabase db;
            ASSERT_TRUE (db.open (processor->library().getLibraryDatabaseFile().getFullPathName()));
            const auto folder = db.addWatchedFolder (loops().getFullPathName(), "Loops");
            for (int i = 0; i < count; ++i)
            {
                ScannedFileRecord file;
                file.filePath = loops().getChildFile ("f" + juce::String (i) + ".mid").getFullPathName();
                file.fileName = "f" + juce::String (i);
                file.watchedFolderId = folder;
                // Written before the record is added, so no row ever points to a file that is not
                // there yet.
                writeMidi (juce::File (file.filePath));
                const auto id = db.upsertMidiFile (file);
                ASSERT_GT (id, 0);
                // Kept in row-name order: ids[1] belongs to f1.mid.
                ids.push_back (id);
            }
        }
        if (octaveShift != 0)
        {
            // Written straight into the database before the window loads it. One octave shows up
            // later as 12 semitones in the preview chain.
            ASSERT_TRUE (corvane::test::master::execOnLibrary (
                ("UPDATE midi_files SET octave_offset = " + juce::String (octaveShift)).toRawUTF8()));
        }
        corvane::test::master::installSilentSynth (*processor);
        // The default output for these tests; those concerned with the output choose another
        // target after the window is open.
        processor->audition().setAuditionOutputTarget (2, false);
        // Gives the processor a sample rate and block size before a block is run through it.
        processor->prepareToPlay (44100.0, 512);
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (1200, 800);
        // Rows arrive after the constructor returns, so the helper waits for the full count before
        // a test selects by row number.
        ASSERT_TRUE (corvane::test::pumpUntil ([&] { return rowsShown() == count; }, 10000));
    }

    juce::File loops() const { return home.home().getChildFile ("Loops"); }

    // Returns -1 while there is no model, so waiting for zero rows cannot succeed just because no
    // list exists yet.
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

    // Declared first and so destroyed last: the processor and window work with files in this
    // temporary home.
    corvane::test::ScopedTestHome home;
    // Kept as a member so that a test can add a seam and register the set again before opening its
    // window.
    CorvaneBrowseEditor::Seams seams;
    std::unique_ptr<CorvaneMasterProcessor> processor = std::make_unique<CorvaneMasterProcessor>();
    std::unique_ptr<CorvaneBrowseEditor> editor;
    std::vector<juce::int64> ids;
};


TEST_F (BrowseAudition, TheInspectorsLoopOfTheSelectedFileShowsOnTheVariationsSource)
{
    openWithFiles (1);
    editor->fileList().selectRow (0);
    // The panels take up a new selection through messages; without this the source path below
    // could still be the old one.
    corvane::test::deliverPendingMessages();
    auto& source = editor->variationTools().getVariationsPanel()->getSourceThumbnail();
    ASSERT_EQ (editor->variationTools().getVariationsPanel()->getSourcePath(), loops().getChildFile ("f0.mid").getFullPathName());

    // Calls the thumbnail's callback in place of a mouse drag, selecting the second quarter of the
    // file.
    editor->inspector().getInspector().thumbnail.onRangeSelected (0.25, 0.5);
    EXPECT_TRUE (source.isSelectionVisible());
    EXPECT_DOUBLE_EQ (source.getSelectionStart(), 0.25);
    editor->inspector().getInspector().thumbnail.onSelectionCleared();
    EXPECT_FALSE (source.isSelectionVisible());
}

TEST_F (BrowseAudition, TheInspectorsLoopOfTheSelectedFileShowsOnTheSplitSource)
{
    openWithFiles (1);
    // Brings the Split tool to the front before the selection is made, so it takes the file up as
    // the visible tool.
    editor->drawer().selectDrawerTab (2);
    editor->fileList().selectRow (0);
    corvane::test::deliverPendingMessages();
    auto& source = editor->variationTools().getSplitPanel()->getSourceThumbnail();

    editor->inspector().getInspector().thumbnail.onRangeSelected (0.25, 0.5);
    EXPECT_TRUE (source.isSelectionVisible());
    EXPECT_DOUBLE_EQ (source.getSelectionStart(), 0.25);
    editor->inspector().getInspector().thumbnail.onSelectionCleared();
    EXPECT_FALSE (source.isSelectionVisible());
}

TEST_F (BrowseAudition, TheSplitToolFollowsTheSelectionAndTheProgramWideTransforms)
{
    openWithFiles (1);
    // Gives the window a native peer and, with the next line, shows it, so its components count as
    // showing on screen.
    editor->addToDesktop (0);
    editor->setVisible (true);
    editor->drawer().selectDrawerTab (2);
    editor->fileList().selectRow (0);
    corvane::test::deliverPendingMessages();
    auto* split = editor->variationTools().getSplitPanel();
    ASSERT_EQ (split->getSourcePath(), loops().getChildFile ("f0.mid").getFullPathName());
    EXPECT_TRUE (split->getSourceSummary().contains ("track"));
    // The file holds a single track on one channel, so the finished split has one part.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return split->getNumCards() == 1; }));

    // A switch made outside the Split tool shows on its pill with the next
    // tick; the file has no key, so a transposing key shift warns that it
    // cannot act.
    auto& pill = split->getTransformPill();
    EXPECT_FALSE (pill.isSegmentOn (1));
    // Reads the current settings, changes two fields and writes the whole back, which leaves the
    // other fields as they were.
    auto keyShift = processor->transforms().getKeyShiftSettings();
    keyShift.algorithm = "transpose";
    keyShift.transposeScale = "keep";
    processor->transforms().setKeyShiftSettings (keyShift);
    editor->inspector().setKeyShiftEnabled (true);
    // Runs the window's tick by hand, so the test does not depend on when the real timer fires.
    editor->timerCallback();
    EXPECT_TRUE (pill.isSegmentOn (1));
    EXPECT_TRUE (pill.getTooltipForSegment (1).contains ("no detected key"));
    pill.onTransformClicked (SplitTransformPill::Transform::keyShift);
    // The click on the pill must reach the processor's shared settings, not just the pill's own
    // display. No tick is run before these two checks.
    EXPECT_FALSE (processor->transforms().getValues().keyShift.enabled);
    EXPECT_FALSE (pill.isSegmentOn (1));

    // A search that finds nothing leaves no selection, and no source.
    editor->search().getSearchBox().setText ("no such file anywhere", juce::dontSendNotification);
    // The text was set without a notification, so this call is what starts the search.
    editor->search().onSearchSubmitted();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return rowsShown() == 0; }));
    corvane::test::deliverPendingMessages();
    // An empty selection must also clear the tool; otherwise it would keep showing parts of a file
    // no longer in the list.
    EXPECT_EQ (split->getSourcePath(), "");
    EXPECT_EQ (split->getNumCards(), 0);
    EXPECT_EQ (split->getSourceThumbnail().getFilePath(), "");
    editor->removeFromDesktop();
}

TEST_F (BrowseAudition, TheSplitToolsPartsAndTheirMixPlayThroughTheProcessorsAudition)
{
    openWithFiles (1);
    editor->addToDesktop (0);
    editor->setVisible (true);
    editor->drawer().selectDrawerTab (2);
    editor->fileList().selectRow (0);
    corvane::test::deliverPendingMessages();
    auto* split = editor->variationTools().getSplitPanel();
    // Waits for the card's notes as well as the card, as a card may be there before its pattern is
    // filled in.
    ASSERT_TRUE (corvane::test::pumpUntil ([&]
    {
        return split->getNumCards() == 1 && ! split->getCard (0)->rawPattern.notes.empty();
    }));
    auto& audition = processor->audition();
    auto* card = split->getCard (0);
    // The part is a file of its own on disk, which is what the audition is given to play.
    ASSERT_TRUE (juce::File (card->getPart().path).existsAsFile());

    card->onPlay();
    EXPECT_EQ (audition.getCurrentAuditionPath(), card->getPart().path);
    EXPECT_EQ (split->getPlayingCard(), card);

    // The mix of the audible parts is the source's one preview file.
    split->playAllClicked();
    const juce::File mix (audition.getCurrentAuditionPath());
    // The name carries the source's library id, so playing the mix of the same source again uses
    // the same file name.
    EXPECT_EQ (mix.getFileName(), "split_mix_preview_" + juce::String (ids.front()) + ".mid");
    EXPECT_TRUE (mix.existsAsFile());
    EXPECT_TRUE (split->isMixPlaying());
    // The mix and a single part exclude each other: starting the mix takes the playing mark off
    // the card.
    EXPECT_EQ (split->getPlayingCard(), nullptr);

    // The same button stops the mix while it plays.
    split->playAllClicked();
    EXPECT_FALSE (split->isMixPlaying());
    EXPECT_FALSE (audition.getPlaybackState().playing);
    editor->removeFromDesktop();
}

TEST_F (BrowseAudition, SplitPartsTakeTheLiveTransformsWithoutTheFilesTranspositionOrTheDrumMap)
{
    openWithFiles (1, 1);  // the file is shifted up an octave in the table
    editor->fileList().selectRow (0);
    corvane::test::deliverPendingMessages();
    // Everything is switched on first, so whatever is missing from a chain below was left out by
    // makePartTransformChain and not by a setting.
    editor->inspector().setGrooveEnabled (true);
    editor->inspector().setChordFitEnabled (true);
    editor->inspector().setDrumMapEnabled (true);
    auto keyShift = processor->transforms().getKeyShiftSettings();
    keyShift.algorithm = "quantize";
    keyShift.foreignNotesMode = "constrain";  // acts without a known key
    processor->transforms().setKeyShiftSettings (keyShift);
    editor->inspector().setKeyShiftEnabled (true);
    auto* split = editor->variationTools().getSplitPanel();

    const auto melodic = split->makePartTransformChain (false);
    // The file itself is shifted by 12 semitones; the part's chain must not carry that shift.
    EXPECT_EQ (melodic.semitones, 0);
    EXPECT_FALSE (melodic.drumMap.enabled);
    EXPECT_TRUE (melodic.groove.enabled);
    EXPECT_TRUE (melodic.chordFit.enabled);
    EXPECT_TRUE (melodic.keyShift.enabled);

    // Drums keep their pitches; the groove still moves them.
    const auto drums = split->makePartTransformChain (true);
    // Key shift and chord fit change pitches, and on a drum part the pitch selects the instrument,
    // so both are dropped.
    EXPECT_FALSE (drums.keyShift.enabled);
    EXPECT_FALSE (drums.chordFit.enabled);
    EXPECT_TRUE (drums.groove.enabled);

    // The pill's apply switch overrides the rest: the chain is inactive although several
    // transforms are still on in the processor.
    split->getTransformPill().setApplyOn (false);
    EXPECT_FALSE (split->makePartTransformChain (false).isActive());
}

TEST_F (BrowseAudition, TheSelectedFilesLoopRegionIsStoredAndReachesItsAudition)
{
    openWithFiles (1);
    editor->fileList().selectRow (0);
    corvane::test::deliverPendingMessages();
    const auto id = ids.front();
    const auto path = loops().getChildFile ("f0.mid").getFullPathName();
    // The loop calls below act on the selected file, so the selection is made certain first.
    ASSERT_EQ (editor->fileList().getSelectedFileId(), id);

    editor->audition().setPreviewLoopRegion (0.25, 0.5);   // not started yet: only stored
    EXPECT_TRUE (editor->fileList().getLoopRegions().getRegion (path).has_value());
    EXPECT_FALSE (processor->audition().getAuditionLoopRegion().enabled);

    // Starting the preview must pick up the region stored above, without it being set again.
    editor->audition().toggleFilePreview (id);
    auto region = processor->audition().getAuditionLoopRegion();
    EXPECT_TRUE (region.enabled);
    EXPECT_DOUBLE_EQ (region.start, 0.25);

    // A region over the whole file is no region for the store; the running
    // audition still loops it.
    editor->audition().setPreviewLoopRegion (0.0005, 0.9995);
    // Both edges lie within 0.0005 of the file's ends, and the store drops such a region instead
    // of keeping it.
    EXPECT_FALSE (editor->fileList().getLoopRegions().getRegion (path).has_value());
    region = processor->audition().getAuditionLoopRegion();
    EXPECT_TRUE (region.enabled);
    EXPECT_DOUBLE_EQ (region.end, 0.9995);

    // Returns the file it acted on, and takes the loop off the running audition as well as out of
    // the store.
    EXPECT_EQ (editor->audition().clearPreviewLoopRegion(), id);
    EXPECT_FALSE (processor->audition().getAuditionLoopRegion().enabled);
}

/** What sounds after the audio thread took the last start or stop. */
juce::int64 soundingFile (CorvaneMasterProcessor& p)
{
    // A start or stop is a request that the audio side takes up in its next block. Without this
    // block the state could still describe what played before.
    corvane::test::master::runBlock (p);
    const auto state = p.audition().getPlaybackState();
    // The file's id while a playback is active, otherwise -1, so one comparison covers both which
    // file sounds and whether any does.
    return state.active ? state.dbId : -1;
}

TEST_F (BrowseAudition, SpacePlaysAndStopsTheSelectedFileAndIsTextInTheSearchBox)
{
    openWithFiles (2);
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    editor->fileList().selectRow (1);
    corvane::test::deliverPendingMessages();
    soundingFile (*processor);   // whatever the selection started is taken
    processor->audition().stopPlayback();
    ASSERT_EQ (soundingFile (*processor), -1);

    // Carries the character as well as the key code; the search box needs the character to insert
    // a blank.
    const juce::KeyPress space (juce::KeyPress::spaceKey, juce::ModifierKeys(), ' ');
    editor->table().getFileTable().grabKeyboardFocus();
    // Passing true also accepts focus in a child of the table, such as its list.
    ASSERT_TRUE (editor->table().getFileTable().hasKeyboardFocus (true));
    // Sent through the peer, so the key takes the usual route from the focused component upwards
    // instead of being handed to the window directly.
    EXPECT_TRUE (peer->handleKeyPress (space));
    EXPECT_EQ (soundingFile (*processor), ids[1]);
    EXPECT_TRUE (peer->handleKeyPress (space));
    EXPECT_EQ (soundingFile (*processor), -1);

    // Digits rate the selected rows; with Shift they do not.
    auto rating = [&] { return editor->fileList().getActiveModel()->getRow (1)->rating; };
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress ('3', juce::ModifierKeys(), '3')));
    EXPECT_EQ (rating(), 3);
    // Shift with 5 is given as the character '%'. Whether the key is used is left open; the rating
    // of 3 must stay.
    peer->handleKeyPress (juce::KeyPress ('5', juce::ModifierKeys::shiftModifier, '%'));
    EXPECT_EQ (rating(), 3);

    auto& search = editor->search().getSearchBox();
    search.grabKeyboardFocus();
    ASSERT_TRUE (search.hasKeyboardFocus (true));
    peer->handleKeyPress (space);
    // The same key that played the file from the table now starts nothing, because the search box
    // has the focus and takes it as text.
    EXPECT_EQ (soundingFile (*processor), -1);
    EXPECT_TRUE (search.getText().contains (" "));
    editor->removeFromDesktop();
}

TEST_F (BrowseAudition, PreviewChainsCarryTheLiveTransformsAndTheDrumMapAloneForItsMappedVersion)
{
    openWithFiles (1, 1);
    editor->fileList().selectRow (0);
    corvane::test::deliverPendingMessages();
    auto& transforms = processor->transforms();
    auto keyShift = transforms.getKeyShiftSettings();
    keyShift.enabled = true;
    transforms.setKeyShiftSettings (keyShift);
    auto drumMap = transforms.getDrumMapSettings();
    // Switched off on purpose: the mapped chain below must then turn the drum map on by itself.
    drumMap.enabled = false;
    transforms.setDrumMapSettings (drumMap);

    TransformChain full;
    editor->audition().buildSelectedFileChain (full);
    EXPECT_TRUE (full.keyShift.enabled);
    // One octave in the database becomes 12 semitones in the chain.
    EXPECT_EQ (full.semitones, 12);   // the file's octave in the table
    EXPECT_FALSE (full.drumMap.enabled);

    // The list's thumbnails stay raw; the inspector's chips follow a switch
    // made outside the inspector.
    editor->audition().refreshPatternPreview();
    EXPECT_EQ (editor->table().getFileTable().getHeader().getColumnName (BrowseTableColumns::pattern), "Pattern (raw)");
    EXPECT_TRUE (editor->inspector().getInspector().isTransformOn (0));

    TransformChain mapped;
    // This chain is for hearing the drum map alone, so neither the live key shift nor the file's
    // octave may enter it.
    editor->audition().buildDrumMapOnlyChain (mapped);
    EXPECT_TRUE (mapped.drumMap.enabled);   // whatever the toggle says
    EXPECT_FALSE (mapped.keyShift.enabled);
    EXPECT_EQ (mapped.semitones, 0);
}

TEST_F (BrowseAudition, TheMappedToggleSwitchesAPlayingUnmappedVersionAndStopsItsOwn)
{
    openWithFiles (1);
    const auto id = ids.front();
    // Starts the file without the drum map. Both versions carry the same library id, so what
    // sounds cannot tell them apart and isMappedPreviewActive is asked as well.
    editor->audition().toggleUnmappedPreview (id);
    ASSERT_EQ (soundingFile (*processor), id);
    EXPECT_FALSE (editor->audition().isMappedPreviewActive());

    editor->audition().toggleMappedPreview (id);   // switches, does not stop
    EXPECT_EQ (soundingFile (*processor), id);
    EXPECT_TRUE (editor->audition().isMappedPreviewActive());

    // The mapped version is now the one playing, so the same call stops it. The outcome of the
    // toggle depends on which version sounds, not just on the file.
    editor->audition().toggleMappedPreview (id);
    EXPECT_EQ (soundingFile (*processor), -1);
    EXPECT_FALSE (editor->audition().isMappedPreviewActive());
}

TEST_F (BrowseAudition, ATransformSwitchHearsThePlayingFileAgainAndAChipRevealExpandsTheDrawer)
{
    openWithFiles (1);
    const auto id = ids.front();
    editor->fileList().selectRow (0);
    corvane::test::deliverPendingMessages();
    editor->audition().toggleFilePreview (id);
    ASSERT_EQ (soundingFile (*processor), id);

    // Compared by difference, so the test does not rely on the count starting at a certain value.
    const auto before = editor->audition().getTransformVersion();
    editor->audition().applyChordFitToPreview();
    EXPECT_EQ (editor->audition().getTransformVersion(), before + 1);
    // The change is heard by starting the file again, so after the next block the same file must
    // still be sounding.
    EXPECT_EQ (soundingFile (*processor), id);
    editor->audition().applyGrooveToPreview();   // the debounced groove is no edit of its own
    EXPECT_EQ (editor->audition().getTransformVersion(), before + 1);

    // Switching a tool on in the inspector opens its tab in a collapsed drawer.
    editor->drawer().setDrawerCollapsed (true);
    editor->inspector().getInspector().onGrooveToggled (true);
    // The drawer was collapsed just before, so opening it is the work of the toggle. Tab 6 below
    // is the groove tool's.
    EXPECT_FALSE (editor->drawer().isDrawerCollapsed());
    EXPECT_EQ (editor->drawer().getDrawerActiveTab(), 6);
}

TEST_F (BrowseAudition, TheInspectorAndTheListFollowTheAudition)
{
    openWithFiles (2);
    editor->fileList().selectRow (0);
    corvane::test::deliverPendingMessages();
    const auto id = ids.front();
    editor->audition().toggleFilePreview (id);
    soundingFile (*processor);
    // First the preview state is read from the processor, then the panels are updated from it. The
    // window's tick is not used here, which keeps each step under the test's control.
    editor->audition().refreshPreviewState();
    editor->audition().updatePanelsPlaybackState();
    EXPECT_TRUE (editor->inspector().getInspector().isPlaying());
    EXPECT_EQ (editor->fileList().getActiveModel()->playingFileId, id);

    // A library file played from elsewhere is followed once by the list.
    processor->audition().auditionFile (loops().getChildFile ("f1.mid").getFullPathName(), nullptr, 0.0, nullptr,
                                        nullptr, false, 0, -1.0, false, 0, nullptr);
    // The audition was started by path alone; the id is what lets the list find the matching row.
    processor->audition().setCurrentAuditionDbId (ids[1]);
    soundingFile (*processor);
    editor->audition().refreshPreviewState();
    EXPECT_EQ (editor->fileList().getSelectedFileId(), ids[1]);
    EXPECT_TRUE (editor->table().getFileTable().isRowSelected (1));
    // Returns to the first file, so the seek and drag checks start from a known playing file.
    editor->audition().toggleFilePreview (id);
    soundingFile (*processor);
    editor->audition().refreshPreviewState();
    editor->audition().updatePanelsPlaybackState();

    // Without the host's clock a seek moves only the file that plays.
    editor->audition().seekPreview (ids[1], 0.5);
    // The seek named the second file while the first one plays, so it must neither switch files
    // nor stop the playback.
    EXPECT_EQ (soundingFile (*processor), id);

    // A drag out stops the preview unless told not to.
    CorvaneSettings stored;
    // The preference is changed through a settings object of the test's own; the window must go by
    // the stored value when the drag begins.
    BrowseSettings::setStopPlaybackOnDrag (stored, false);
    editor->audition().stopPlaybackForDrag();
    EXPECT_EQ (soundingFile (*processor), id);
    BrowseSettings::setStopPlaybackOnDrag (stored, true);
    editor->audition().stopPlaybackForDrag();
    EXPECT_EQ (soundingFile (*processor), -1);
    editor->audition().refreshPreviewState();
    editor->audition().updatePanelsPlaybackState();
    EXPECT_FALSE (editor->inspector().getInspector().isPlaying());
    // -1 is the list's mark for no playing file.
    EXPECT_EQ (editor->fileList().getActiveModel()->playingFileId, -1);
}

TEST_F (BrowseAudition, AHostStartWithTheMidiStackFollowingPlaysItsRowsWhenNothingWasPrestaged)
{
    // Row 0 holds a cell, restored as a saved project would bring it.
    const auto cellFile = home.home().getChildFile ("row0.mid");
    writeMidi (cellFile);
    // Builds the saved state by hand: a root tree with a list of cells, holding a single cell at
    // row 0 and column 0 that names the file written above.
    juce::ValueTree tree ("CorvaneMaster"), cells ("Cells"), cell ("C");
    cell.setProperty ("rowId", 0, nullptr);
    cell.setProperty ("colId", 0, nullptr);
    cell.setProperty ("state", 1, nullptr);
    cell.setProperty ("path", cellFile.getFullPathName(), nullptr);
    cells.appendChild (cell, nullptr);
    tree.appendChild (cells, nullptr);
    tree.setProperty ("formatVersion", 12, nullptr);
    juce::MemoryOutputStream out;
    // Four tag bytes go in front of the serialised tree, as part of the data handed to
    // setStateInformation.
    out.write ("sMvC", 4);
    tree.writeToStream (out);
    // Restored before the window is built, so the window finds the stack already loaded.
    processor->setStateInformation (out.getData(), (int) out.getDataSize());
    corvane::test::deliverPendingMessages();
    openWithFiles (1);
    // Without a loaded cell the host start below would have nothing to play, and the test would
    // say nothing about the fallback.
    ASSERT_TRUE (processor->stack().hasLoadedStackCells());

    // Capturing starts here, so log lines from restoring the state and opening the window are not
    // counted.
    corvane::test::ScopedLogCapture log;
    processor->audition().follow().setTransportFollowSource (DawTransportFollow::followMidiStack);
    // Called directly in place of a host starting its transport; true means the hook took charge
    // of the start.
    EXPECT_TRUE (processor->audition().follow().editorStartHook());
    // The log line shows both halves: no prepared launch was committed, and the fallback ran,
    // exactly once.
    EXPECT_EQ (log.count ("[REC-DIAG][STACK-START] committedArm=0 fallback=1"), 1);
}

TEST_F (BrowseAudition, SpaceWithAuditionsOnAReceiverNobodyHearsSaysItDidNotPlay)
{
    openWithFiles (1);
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    // Sends auditions to a Receiver instead of the output chosen by openWithFiles. None is
    // connected at this point.
    processor->audition().setAuditionOutputTarget (1, false);
    editor->fileList().selectRow (0);
    corvane::test::deliverPendingMessages();
    editor->table().getFileTable().grabKeyboardFocus();
    const juce::KeyPress space (juce::KeyPress::spaceKey, juce::ModifierKeys(), ' ');

    // A registry object of the test's own on the same default file. It plays the Receiver's part,
    // so slots can come and go without a real plugin.
    SessionRegistry receiverSide (SessionRegistry::defaultRegistryFile(), {});
    // Declared outside the steps because one step fills it and the next one needs its slot and id.
    SessionRegistry::ReceiverClaimResult rx;
    struct Step
    {
        const char* what;
        std::function<void()> act;
        const char* notice;
    };
    // The order matters, since each step starts from what the one before left behind: first no
    // slot, then one claimed but not chosen, then that one chosen and released.
    const Step steps[] = {
        { "no Receiver", [] {}, "Not played: No Receiver plugins connected" },
        { "one bound, none chosen", [&] {
              rx = receiverSide.claimReceiverSlot ("Rx", {}, {}, "window-rx");
              // Runs the adoption by hand, so the new slot is noticed before Space is pressed.
              processor->routing().runAdoptionTick();
          }, "Not played: No receiver selected" },
        { "the chosen one removed", [&] {
              // Chosen first and released afterwards, so the choice points to a Receiver that has
              // gone. This must read differently from having chosen none.
              processor->routing().setAuditionReceiverUuid (rx.uuid);
              receiverSide.releaseReceiverSlot (rx.slot, rx.uuid);
          }, "Not played: Receiver is offline" },
    };
    for (const auto& step : steps)
    {
        step.act();
        // The key counts as used although nothing plays; the notice is how the user learns why.
        ASSERT_TRUE (peer->handleKeyPress (space)) << step.what;
        EXPECT_EQ (soundingFile (*processor), -1) << step.what;
        EXPECT_EQ (editor->statusBar().getStatusPanel().getNoticeText(), step.notice) << step.what;
    }
    editor->removeFromDesktop();
}

TEST_F (BrowseAudition, ASelectedFileGoneFromDiskIsNamedInTheStatusBarForEightSeconds)
{
    double clock = 1000.0;
    seams.clockMs = [&clock] { return clock; };
    // The constructor registered the seams without a clock, so the set is registered again before
    // the window is built.
    CorvaneBrowseEditor::setSeamsForNewEditors (seams);
    openWithFiles (1);
    const auto path = loops().getChildFile ("f0.mid");
    // Deleted after the library was filled and shown, so the row is still there to be selected.
    ASSERT_TRUE (path.deleteFile());
    editor->fileList().selectRow (0);
    corvane::test::deliverPendingMessages();

    // Three ticks in a row, enough to reach work that the window does not do on every tick.
    auto slowTick = [&] { for (int i = 0; i < 3; ++i) editor->timerCallback(); };
    slowTick();
    EXPECT_EQ (editor->statusBar().getStatusPanel().getNoticeText(), "File not found: " + path.getFullPathName());
    // The clock is moved by hand: 7900 ms after the notice appeared it must still be shown, and
    // another 200 ms brings it to 8100, past the eight seconds.
    clock += 7900.0;
    slowTick();
    EXPECT_TRUE (editor->statusBar().getStatusPanel().getNoticeText().isNotEmpty());
    clock += 200.0;
    slowTick();
    EXPECT_TRUE (editor->statusBar().getStatusPanel().getNoticeText().isEmpty());
}
TEST_F (BrowseAudition, AnOpenRollFollowsItsPlayingFileTheLoopAndTheAuditionTempo)
{
    openWithFiles (1);
    const auto id = ids.front();
    editor->fileList().selectRow (0);
    corvane::test::deliverPendingMessages();
    editor->audition().setPreviewLoopRegion (0.25, 0.5);
    // A pattern made by hand: one note held for all 16 beats, with the lowest and highest note set
    // to match.
    NotePattern pattern;
    pattern.notes.push_back ({ 0.0, 16.0, 60, 100, 0 });
    pattern.lowestNote = pattern.highestNote = 60;
    pattern.lengthBeats = pattern.contentEndBeats = 16.0;
    editor->roll().openDetailPianoRoll (std::move (pattern), loops().getChildFile ("f0.mid"), "f0", true);
    auto* roll = editor->roll().getDetailRoll();
    ASSERT_NE (roll, nullptr);
    // Ties the roll to the library file. The playhead and loop checks depend on it, because the
    // roll follows the file it belongs to.
    ASSERT_EQ (roll->libraryFileId, id);

    editor->audition().toggleFilePreview (id);
    ASSERT_EQ (soundingFile (*processor), id);
    editor->timerCallback();
    // Zero or more is a place in the file; a negative fraction, checked after the stop below,
    // means there is no playhead to show.
    EXPECT_GE (roll->getPlayheadFraction(), 0.0f);
    EXPECT_TRUE (roll->isLoopActive());
    EXPECT_DOUBLE_EQ (roll->getLoopStart(), 0.25);

    const double before = roll->getTempoBpm();
    processor->audition().setAuditionSpeed (2.0);
    // Makes sure that the new speed really changes the tempo. Otherwise the roll could pass the
    // next comparison without having followed anything.
    ASSERT_GT (std::abs (processor->audition().getAuditionTempo() - before), 0.01);
    editor->timerCallback();
    EXPECT_DOUBLE_EQ (roll->getTempoBpm(), processor->audition().getAuditionTempo());

    editor->audition().toggleFilePreview (id);
    ASSERT_EQ (soundingFile (*processor), -1);
    editor->timerCallback();
    // The tick after the stop must take the playhead away again, not leave it at its last place.
    EXPECT_LT (roll->getPlayheadFraction(), 0.0f);
    roll->exitModalState (0);
    corvane::test::deliverPendingMessages();
}

TEST_F (BrowseAudition, StoppingFromThePlayCellLeavesALaterLoopEditWithTheFile)
{
    openWithFiles (1);
    const auto id = ids.front();
    editor->fileList().selectRow (0);
    corvane::test::deliverPendingMessages();
    // A plain click stops; so does a Shift click while the host's output
    // cannot preview drums.
    for (const auto mods : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::shiftModifier) })
    {
        editor->audition().toggleFilePreview (id);
        ASSERT_EQ (soundingFile (*processor), id);
        // Calls the play cell's callback as a click would. The file is playing, so both kinds of
        // click must stop it.
        editor->fileList().getActiveModel()->onPlayClicked (id, mods);
        ASSERT_EQ (soundingFile (*processor), -1);
        editor->audition().setPreviewLoopRegion (0.25, 0.5);
        // An edit after the stop belongs to the file. If the window still took the file for the
        // one it started, the edit would reach the audition here.
        EXPECT_FALSE (processor->audition().getAuditionLoopRegion().enabled) << mods.getRawFlags();
        // Removes the stored region, so the second pass starts without a loop as the first one
        // did.
        editor->audition().clearPreviewLoopRegion();
    }
}

TEST_F (BrowseAudition, AWaitingMidiStackLaunchKeepsItsTabInFront)
{
    openWithFiles (1);
    editor->drawer().setDrawerCollapsed (false);
    editor->drawer().selectDrawerTab (0);
    ASSERT_EQ (editor->drawer().getDrawerActiveTab(), 0);
    // All rows start as false, and just row 0 is marked as waiting.
    std::array<bool, MidiStackEngine::numRows> rows {};
    rows[0] = true;
    processor->stack().getStackEngine().registerPendingLaunches (StackLaunchKind::cell, 0, 0, 16.0, rows);
    // Confirms that a launch is pending; without one the groove toggle could rightly change the
    // tab.
    ASSERT_TRUE (processor->stack().getStackEngine().hasPendingStackLaunch());

    // Turning the groove on otherwise brings its tool to the front, as the test with the collapsed
    // drawer shows. A waiting launch has to prevent that.
    editor->inspector().getInspector().onGrooveToggled (true);
    EXPECT_EQ (editor->drawer().getDrawerActiveTab(), 0);
}

TEST_F (BrowseAudition, TheInspectorShowsTheTempoFieldOnlyForTheBuiltInSynthesiser)
{
    openWithFiles (1);
    editor->fileList().selectRow (0);
    corvane::test::deliverPendingMessages();
    // Goes there and back, so the field must be hidden for target 2 and also return for target 0.
    for (const int target : { 0, 2, 0 })
    {
        processor->audition().setAuditionOutputTarget (target, false);
        // The inspector learns of the new target with the window's tick, which is run by hand.
        editor->timerCallback();
        EXPECT_EQ (editor->inspector().getInspector().isTempoFieldShown(), target == 0) << target;
    }
}

TEST_F (BrowseAudition, APlayedIdTheLibraryDoesNotKnowIsNotedOnce)
{
    openWithFiles (1);
    corvane::test::ScopedLogCapture log;
    processor->audition().auditionFile (loops().getChildFile ("f0.mid").getFullPathName(), nullptr, 0.0, nullptr,
                                        nullptr, false, 0, -1.0, false, 0, nullptr);
    // The library holds a single file, so its id plus 1000 belongs to no record.
    processor->audition().setCurrentAuditionDbId (ids.front() + 1000);
    soundingFile (*processor);
    editor->audition().refreshPreviewState();
    // The second refresh sees the same unknown id again, and the log must still hold one note, or
    // a repeating tick would fill it.
    editor->audition().refreshPreviewState();
    EXPECT_EQ (log.count ("reveal skipped: db id " + juce::String (ids.front() + 1000) + " not in library"), 1);
    // An unknown id must not become the list's selection either.
    EXPECT_NE (editor->fileList().getSelectedFileId(), ids.front() + 1000);
}
} // namespace CorvaneBrowseEditorAuditionTest
