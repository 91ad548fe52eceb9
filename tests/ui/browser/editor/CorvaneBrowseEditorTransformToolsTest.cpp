// The Key Shift, Chord Fit, Drum Map and Groove tools (drawer tabs 3 to 6) in
// the browser window on a real processor: a switch on a panel reaches the
// processor and the playing file, remote edits reload the open panel, the
// file menu sets Chord Fit's reference and a burst of groove edits is heard
// once, on the window's clock.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "analysis/drums/DrumMapProcessor.h"
#include "foundation/CorvaneActivity.h"
#include "master/FakeSynthOutput.h"
#include "master/MasterProcessorTestSupport.h"
#include "master/audition/MasterAudition.h"
#include "master/transforms/MasterTransformSettings.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/groove/CorvaneGroovePanel.h"
#include "ui/groove/knobs/GrooveControls.h"
#include "ui/harmony/chordfit/ChordFitPanel.h"
#include "ui/harmony/drummap/DrumMapPanel.h"
#include "ui/harmony/keyshift/KeyShiftPanel.h"

#include "support/MidiTestFiles.h"
#include "support/SettledProcessor.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <set>

namespace browse_editor_transform_tools_test
{
using corvane::test::deliverPendingMessages;
using corvane::test::pumpUntil;

/** Four bars of quarter notes of one pitch on one channel. */
juce::MidiMessageSequence quarters (int channel, int note)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    for (int beat = 0; beat < 16; ++beat)
    {
        track.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100), beat * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (channel, note), beat * 480.0 + 240.0);
    }
    track.updateMatchedPairs();
    return track;
}

/** C, F, G and C major triads, one bar each. */
juce::MidiMessageSequence chordBars()
{
    juce::MidiMessageSequence track;
    const int roots[] { 60, 65, 67, 60 };
    for (int bar = 0; bar < 4; ++bar)
        for (const int step : { 0, 4, 7 })
        {
            track.addEvent (juce::MidiMessage::noteOn (1, roots[bar] + step, (juce::uint8) 90), bar * 1920.0);
            track.addEvent (juce::MidiMessage::noteOff (1, roots[bar] + step), bar * 1920.0 + 1800.0);
        }
    track.updateMatchedPairs();
    return track;
}

struct RecordedEvents final : CorvaneActivity::Sink
{
    RecordedEvents() { CorvaneActivity::addSink (this); }
    ~RecordedEvents() override { CorvaneActivity::removeSink (this); }
    void onEvent (const CorvaneActivity::Event& event, juce::int64) override { events.push_back (event); }
    std::vector<CorvaneActivity::Event> events;
};

class TransformTools : public ::testing::Test
{
protected:
    TransformTools()
    {
        processor = corvane::test::makeSettledWindowProcessor (startupLog);
        // The window reads the clock the test moves; nothing else opens.
        CorvaneBrowseEditor::Seams seams;
        seams.clockMs = [this] { return nowMs; };
        seams.openSettings = [] {};
        seams.checkLowDiskSpace = [] (CorvaneBrowseEditor&) {};
        seams.legacyConnectorInstalled = [] { return false; };
        seams.legacyImportCandidate = [] { return false; };
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);

        const auto folder = home.home().getChildFile ("Music");
        addFile (folder.getChildFile ("Groove 01 120bpm.mid"), quarters (10, 36), "drums", "");
        addFile (folder.getChildFile ("Lead C.mid"), quarters (1, 60), "melody", "C");
        addFile (folder.getChildFile ("Chords.mid"), chordBars(), "chords", "C");
        corvane::test::master::installSilentSynth (*processor);
        processor->audition().setAuditionOutputTarget (2, false);   // the notes come out of the block
        processor->prepareToPlay (44100.0, 512);
    }

    ~TransformTools() override
    {
        editor.reset();
        processor->releaseResources();
        CorvaneBrowseEditor::setSeamsForNewEditors ({});
        deliverPendingMessages();
    }

    void addFile (const juce::File& file, const juce::MidiMessageSequence& track, const juce::String& type,
                  const juce::String& key)
    {
        ASSERT_TRUE (corvane::test::writeTrackFile (file, track));
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (processor->library().getLibraryDatabaseFile().getFullPathName()));
        if (folderId == 0)
            folderId = db.addWatchedFolder (file.getParentDirectory().getFullPathName(), "Music");
        ScannedFileRecord record;
        record.filePath = file.getFullPathName();
        record.fileName = file.getFileName();
        record.watchedFolderId = folderId;
        record.timeSignature = "4/4";
        record.midiClassification = type;
        record.key = key;
        record.tempo = 120;
        record.lastModified = file.getLastModificationTime().toMilliseconds();
        ASSERT_GT (db.upsertMidiFile (record), 0);
        paths.add (file.getFullPathName());
    }

    void openWindow (int tab)
    {
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (1280, 800);
        editor->selectDrawerTab (tab);
        ASSERT_TRUE (pumpUntil ([&] {
            return editor->getActiveModel() != nullptr && editor->getActiveModel()->getNumRows() == paths.size();
        }, 30000));
    }

    void select (const juce::String& fileName)
    {
        auto& model = *editor->getActiveModel();
        for (int row = 0; row < model.getNumRows(); ++row)
            if (model.getRow (row)->fileName == fileName)
            {
                ASSERT_TRUE (editor->selectListRow (row));
                deliverPendingMessages();
                return;
            }
        FAIL() << fileName.toStdString() << " is not listed";
    }

    /** Plays the selected file and returns the notes it sounds over two beats. */
    std::set<int> notesHeard()
    {
        std::set<int> notes;
        for (int block = 0; block < 90; ++block)
            for (const auto e : corvane::test::master::runBlock (*processor))
                if (e.getMessage().isNoteOn())
                    notes.insert (e.getMessage().getNoteNumber());
        return notes;
    }

    bool selectedFilePlays()
    {
        corvane::test::master::runBlock (*processor);
        const auto state = processor->audition().getPlaybackState();
        return state.active && state.dbId == editor->getSelectedFileId();
    }

    /** Drives the timer the way the 20 ms ticks would, on the test's clock. */
    void tickAt (double ms)
    {
        nowMs = ms;
        editor->timerCallback();
    }

    corvane::test::ScopedTestHome home;
    corvane::test::ScopedLogCapture startupLog;
    std::unique_ptr<CorvaneMasterProcessor> processor;
    std::unique_ptr<CorvaneBrowseEditor> editor;
    double nowMs = 1000.0;
    juce::int64 folderId = 0;
    juce::StringArray paths;
};

TEST_F (TransformTools, EachToolsSwitchRecordsItsEventAndHearsThePlayingFileWithIt)
{
    openWindow (0);
    auto& transforms = processor->transforms();
    struct Tool
    {
        int tab;
        const char* event;
        std::function<juce::Component*()> panel;
        std::function<PillToggle&()> pill;
        std::function<bool()> processorOn;
    };
    const Tool tools[] = {
        { 3, "transform.keyshift.enable", [&] { return (juce::Component*) editor->getKeyShiftPanel(); },
          [&]() -> PillToggle& { return editor->getKeyShiftPanel()->getEnableToggle(); },
          [&] { return transforms.getKeyShiftSettings().enabled; } },
        { 4, "transform.chordfit.enable", [&] { return (juce::Component*) editor->getChordFitPanel(); },
          [&]() -> PillToggle& { return editor->getChordFitPanel()->getEnableToggle(); },
          [&] { return transforms.getChordFitSettings().enabled; } },
        { 5, "transform.drummap.enable", [&] { return (juce::Component*) editor->getDrumMapPanel(); },
          [&]() -> PillToggle& { return editor->getDrumMapPanel()->getEnableToggle(); },
          [&] { return transforms.getDrumMapSettings().enabled; } },
        { 6, "transform.groove.enable", [&] { return (juce::Component*) editor->getGroovePanel(); },
          [&]() -> PillToggle& { return editor->getGroovePanel()->getEnableToggle(); },
          [&] { return transforms.getGrooveSettingsCopy().enabled; } },
    };

    select ("Groove 01 120bpm.mid");
    editor->toggleFilePreview (editor->getSelectedFileId());
    ASSERT_TRUE (selectedFilePlays());
    for (const auto& tool : tools)
    {
        SCOPED_TRACE (tool.event);
        editor->selectDrawerTab (tool.tab);
        auto* panel = tool.panel();
        ASSERT_NE (panel, nullptr);
        EXPECT_TRUE (panel->isVisible());
        EXPECT_EQ (panel->getY(), editor->getDrawerTabs().getBottom());

        RecordedEvents recorded;
        const int version = editor->getTransformVersion();
        tool.pill().triggerClick();
        deliverPendingMessages();
        EXPECT_TRUE (tool.processorOn());
        EXPECT_TRUE (tool.pill().getToggleState()) << "the window answers the panel's pill";
        ASSERT_FALSE (recorded.events.empty());
        EXPECT_EQ (recorded.events.back().name, tool.event);
        EXPECT_EQ (recorded.events.back().values, juce::StringArray ("1"));
        EXPECT_GT (editor->getTransformVersion(), version);
        EXPECT_TRUE (selectedFilePlays()) << "heard again, not stopped";
    }
    // Only one tool panel shows at a time.
    EXPECT_FALSE (editor->getKeyShiftPanel()->isVisible());
    EXPECT_TRUE (editor->getGroovePanel()->isVisible());
}

TEST_F (TransformTools, SwitchingTheDrumMapOnTheToolRestartsThePlayingFileWithTheMapping)
{
    openWindow (5);
    select ("Groove 01 120bpm.mid");
    // Kick to snare, stored while the map is off: the playing file is not
    // touched until the switch.
    auto map = processor->transforms().getDrumMapSettings();
    map.enabled = false;
    map.mapping = DrumMapProcessor::makeDrumMapData ({ { 36, "Kick", 38, "Snare", "" } });
    processor->transforms().setDrumMapSettings (map);
    editor->toggleFilePreview (editor->getSelectedFileId());
    ASSERT_EQ (notesHeard(), std::set<int> { 36 });

    editor->getDrumMapPanel()->getEnableToggle().triggerClick();
    deliverPendingMessages();
    EXPECT_EQ (notesHeard(), std::set<int> { 38 });
    EXPECT_TRUE (editor->getDrumMapPanel()->isDrumMapEnabled());

    // The inspector's chip switches it off again, and the tool follows.
    editor->getInspector().onDrumMapToggled (false);
    EXPECT_FALSE (editor->getDrumMapPanel()->isDrumMapEnabled());
    EXPECT_FALSE (editor->getDrumMapPanel()->getEnableToggle().getToggleState());
    EXPECT_EQ (notesHeard(), std::set<int> { 36 });
}

TEST_F (TransformTools, ARemoteKeyShiftOrGrooveEditReloadsTheOpenPanelOnlyWhenItsCounterMoves)
{
    openWindow (3);
    auto& transforms = processor->transforms();
    auto* keyShift = editor->getKeyShiftPanel();
    auto* groove = editor->getGroovePanel();
    ASSERT_NE (keyShift, nullptr);
    ASSERT_NE (groove, nullptr);

    auto ks = transforms.getKeyShiftSettings();
    ks.targetRoot = 7;
    ks.targetRootChosen = true;
    transforms.setKeyShiftSettings (ks);
    auto gr = transforms.getGrooveSettingsCopy();
    gr.swing = 42;
    transforms.setGrooveSettings (gr);

    // A change the window made itself carries no remote count: the panels
    // keep what they show.
    editor->reloadPanelsAfterRemoteEdits();
    EXPECT_NE (keyShift->getTargetRoot(), 7);
    EXPECT_NE (groove->getKnob (swingKnob).getValue(), 42);

    transforms.noteRemoteKeyShiftChange();
    transforms.noteRemoteGrooveChange();
    // The slow tick (every third) looks at the counters.
    for (int i = 0; i < 3; ++i)
        tickAt (1000.0 + 20.0 * i);
    EXPECT_EQ (keyShift->getTargetRoot(), 7);
    EXPECT_EQ (groove->getKnob (swingKnob).getValue(), 42);
}

TEST_F (TransformTools, UseAsChordFitReferenceFromTheFileMenuLoadsTheFilesChords)
{
    openWindow (0);
    const auto chords = paths[2];
    FileMenuEntry entry { 3, chords, "Chords.mid", "chords", {}, 120 };
    editor->handleFileMenuResult (FileMenuIds::useAsChordFitReference, { entry }, {});
    auto* panel = editor->getChordFitPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getReferencePath(), chords);
    ASSERT_NE (panel->getChordData(), nullptr);
    EXPECT_FALSE (panel->getChordData()->chords.empty());
    EXPECT_EQ (processor->transforms().getChordFitSettings().referenceFile, chords);
    // The tab strip names it.
    EXPECT_TRUE (editor->getDrawerTabs().getChordFitStatus().endsWith ("Chords"));
}

TEST_F (TransformTools, ABurstOfGrooveEditsIsHeardOnceAfterTheDebounce)
{
    openWindow (6);
    select ("Groove 01 120bpm.mid");
    auto* panel = editor->getGroovePanel();
    ASSERT_NE (panel, nullptr);
    editor->toggleFilePreview (editor->getSelectedFileId());
    ASSERT_EQ (notesHeard(), std::set<int> { 36 });
    // A kick-to-snare map switched on behind the audition's back shows when
    // the playing file is heard again with the full chain.
    auto map = processor->transforms().getDrumMapSettings();
    map.enabled = true;
    map.mapping = DrumMapProcessor::makeDrumMapData ({ { 36, "Kick", 38, "Snare", "" } });
    processor->transforms().setDrumMapSettings (map);

    // Edits every 50 ms: each pushes the 120 ms quiet time on, the burst's
    // 250 ms since its first edit ends the wait.
    for (const double t : { 1000.0, 1050.0, 1100.0, 1150.0, 1200.0 })
    {
        tickAt (t);
        nowMs = t;
        panel->onGrooveChanged();
        EXPECT_TRUE (editor->isGrooveRefreshPending());
    }
    tickAt (1240.0);
    EXPECT_TRUE (editor->isGrooveRefreshPending());
    EXPECT_EQ (notesHeard(), std::set<int> { 36 }) << "not heard again during the burst";
    tickAt (1250.0);
    EXPECT_FALSE (editor->isGrooveRefreshPending());
    EXPECT_EQ (notesHeard(), std::set<int> { 38 });

}
} // namespace browse_editor_transform_tools_test
