// The Key Shift, Chord Fit, Drum Map and Groove tools (drawer tabs 3 to 6) in
// the browser window on a real processor: a switch on a panel reaches the
// processor and the playing file, remote edits reload the open panel and
// what is keyed on the transforms, the tools keep the selected file through
// a list refresh and take one chosen outside the rows, Chord Fit's last
// reference comes back when its tab is first chosen, the file menu sets
// that reference, and the timer's work runs on its own ticks of the window's
// clock.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "analysis/drums/DrumMapProcessor.h"
#include "analysis/harmony/ChordFitData.h"
#include "foundation/CorvaneActivity.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "master/FakeSynthOutput.h"
#include "master/MasterProcessorTestSupport.h"
#include "master/audition/MasterAudition.h"
#include "master/transforms/MasterTransformSettings.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/groove/CorvaneGroovePanel.h"
#include "ui/groove/knobs/GrooveControls.h"
#include "ui/harmony/chordfit/ChordFitPanel.h"
#include "ui/harmony/drummap/DrumMapPanel.h"
#include "ui/harmony/drummap/overlay/CreateMappingOverlay.h"
#include "ui/harmony/keyshift/KeyShiftPanel.h"

#include "support/ListedFilesWindow.h"
#include "foundation/CorvaneSettings.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/drawer/Drawer.h"
#include "ui/browser/drawer/TransformTools.h"
#include "ui/browser/drawer/VariationTools.h"
#include "ui/variations/panel/VariationsPanel.h"
#include "ui/variations/split/SplitPanel.h"
#include "ui/browser/galaxy/GalaxyHost.h"
#include "ui/browser/listarea/FileActions.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/inspector/actions/FileContextMenu.h"
#include "ui/widgets/controls/PillToggle.h"
#include "ui/widgets/overlays/HelpCardOverlay.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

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

class TransformTools : public corvane::test::ListedFilesWindow
{
protected:
    TransformTools()
    {
        // The window reads the clock the test moves; nothing else opens.
        CorvaneBrowseEditor::Seams seams;
        seams.clockMs = [this] { return nowMs; };
        seams.prompts.openSettings = [] {};
        seams.prompts.checkLowDiskSpace = [] {};
        seams.prompts.legacyConnectorInstalled = [] { return false; };
        seams.prompts.legacyImportCandidate = [] { return false; };
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);

        addFile (music().getChildFile ("Groove 01 120bpm.mid"), quarters (10, 36), { "drums" });
        addFile (music().getChildFile ("Lead C.mid"), quarters (1, 60), { "melody", "C" });
        addFile (music().getChildFile ("Chords.mid"), chordBars(), { "chords", "C" });
        // C sharp is no tone of the first bar's C major chord.
        addFile (music().getChildFile ("Lead C Sharp.mid"), quarters (1, 61), { "melody", "C" });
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

    juce::File music() const { return home.home().getChildFile ("Music"); }

    /** Plays the selected file and returns the notes it sounds over two beats. */
    std::set<int> notesHeard()
    {
        std::set<int> notes;
        for (const auto& [note, velocity] : notesAndVelocitiesHeard())
            notes.insert (note);
        return notes;
    }

    std::set<std::pair<int, int>> notesAndVelocitiesHeard()
    {
        std::set<std::pair<int, int>> heard;
        for (int block = 0; block < 90; ++block)
            for (const auto e : corvane::test::master::runBlock (*processor))
                if (e.getMessage().isNoteOn())
                    heard.insert ({ e.getMessage().getNoteNumber(), (int) e.getMessage().getVelocity() });
        return heard;
    }

    bool selectedFilePlays()
    {
        corvane::test::master::runBlock (*processor);
        const auto state = processor->audition().getPlaybackState();
        return state.active && state.dbId == editor->fileList().getSelectedFileId();
    }

    /** Drives the timer the way the 20 ms ticks would, on the test's clock. */
    void tickAt (double ms)
    {
        nowMs = ms;
        editor->timerCallback();
    }

    /** Ticks until a slow tick has run (it takes a remote key-shift count),
        so that the next two ticks are fast ones and the third is slow. */
    void tickUpToASlowTick()
    {
        auto shift = processor->transforms().getKeyShiftSettings();
        shift.targetRoot = (shift.targetRoot + 1) % 12;
        shift.targetRootChosen = true;
        processor->transforms().setKeyShiftSettings (shift);
        processor->transforms().noteRemoteKeyShiftChange();
        for (int tick = 0; tick < 3 && editor->transforms().getKeyShiftPanel()->getTargetRoot() != shift.targetRoot; ++tick)
            tickAt (nowMs + 20.0);
        ASSERT_EQ (editor->transforms().getKeyShiftPanel()->getTargetRoot(), shift.targetRoot);
    }

    double nowMs = 1000.0;
};

TEST_F (TransformTools, EachToolsSwitchRecordsItsEventAndHearsThePlayingFileWithIt)
{
    // Every change is stored while its tool is off: only the switch can make
    // the playing file sound different.
    auto& transforms = processor->transforms();
    auto keyShift = transforms.getKeyShiftSettings();
    keyShift.algorithm = "transpose";
    keyShift.targetRoot = 2;   // C to D: up a whole tone
    keyShift.targetRootChosen = true;
    transforms.setKeyShiftSettings (keyShift);
    auto chordFit = transforms.getChordFitSettings();
    chordFit.mappingMode = "nearest";
    chordFit.referenceFile = paths[2];
    chordFit.chordData = MidiAlgorithms::loadChordFitReference (juce::File (paths[2]));
    ASSERT_NE (chordFit.chordData, nullptr);
    transforms.setChordFitSettings (chordFit);
    auto drumMap = transforms.getDrumMapSettings();
    drumMap.mapping = DrumMapProcessor::makeDrumMapData ({ { 36, "Kick", 38, "Snare", "" } });
    transforms.setDrumMapSettings (drumMap);
    auto groove = transforms.getGrooveSettingsCopy();
    groove.base = 0;
    groove.velocity = 100;
    groove.grooveTemplate.base = 0;
    groove.grooveTemplate.lengthSteps = 1;
    groove.grooveTemplate.steps = { { 0.0, 0.5f } };   // every note at half its velocity
    transforms.setGrooveSettings (groove);
    openWindow (0);

    using Heard = std::set<std::pair<int, int>>;
    struct Tool
    {
        int tab;
        const char* event;
        const char* file;
        std::function<juce::Component*()> panel;
        std::function<PillToggle&()> pill;
        std::function<bool()> processorOn;
        Heard off, on;
    };
    const Tool tools[] = {
        { 3, "transform.keyshift.enable", "Lead C.mid", [&] { return (juce::Component*) editor->transforms().getKeyShiftPanel(); },
          [&]() -> PillToggle& { return editor->transforms().getKeyShiftPanel()->getEnableToggle(); },
          [&] { return transforms.getKeyShiftSettings().enabled; }, { { 60, 100 } }, { { 62, 100 } } },
        { 4, "transform.chordfit.enable", "Lead C Sharp.mid", [&] { return (juce::Component*) editor->transforms().getChordFitPanel(); },
          [&]() -> PillToggle& { return editor->transforms().getChordFitPanel()->getEnableToggle(); },
          [&] { return transforms.getChordFitSettings().enabled; }, { { 61, 100 } }, { { 60, 100 } } },
        { 5, "transform.drummap.enable", "Groove 01 120bpm.mid", [&] { return (juce::Component*) editor->transforms().getDrumMapPanel(); },
          [&]() -> PillToggle& { return editor->transforms().getDrumMapPanel()->getEnableToggle(); },
          [&] { return transforms.getDrumMapSettings().enabled; }, { { 36, 100 } }, { { 38, 100 } } },
        { 6, "transform.groove.enable", "Groove 01 120bpm.mid", [&] { return (juce::Component*) editor->transforms().getGroovePanel(); },
          [&]() -> PillToggle& { return editor->transforms().getGroovePanel()->getEnableToggle(); },
          [&] { return transforms.getGrooveSettingsCopy().enabled; }, { { 36, 100 } }, { { 36, 50 } } },
    };

    for (const auto& tool : tools)
    {
        SCOPED_TRACE (tool.event);
        select (tool.file);
        if (! selectedFilePlays())
            editor->audition().toggleFilePreview (editor->fileList().getSelectedFileId());
        ASSERT_EQ (notesAndVelocitiesHeard(), tool.off);

        editor->drawer().selectDrawerTab (tool.tab);
        auto* panel = tool.panel();
        ASSERT_NE (panel, nullptr);
        EXPECT_TRUE (panel->isVisible());
        // Right below the strip (Chord Fit inside the view that scrolls it).
        const auto& strip = editor->drawer().getDrawerTabs();
        EXPECT_EQ (strip.getParentComponent()->getLocalPoint (panel, juce::Point<int>()).y, strip.getBottom());

        RecordedEvents recorded;
        const int version = editor->audition().getTransformVersion();
        tool.pill().triggerClick();
        deliverPendingMessages();
        EXPECT_TRUE (tool.processorOn());
        EXPECT_TRUE (tool.pill().getToggleState()) << "the window answers the panel's pill";
        ASSERT_FALSE (recorded.events.empty());
        EXPECT_EQ (recorded.events.back().name, tool.event);
        EXPECT_EQ (recorded.events.back().values, juce::StringArray ("1"));
        EXPECT_GT (editor->audition().getTransformVersion(), version);
        EXPECT_EQ (notesAndVelocitiesHeard(), tool.on) << "heard again with the transform";

        // Off again, the file is heard as it is, and the next tool starts clean.
        tool.pill().triggerClick();
        deliverPendingMessages();
        EXPECT_FALSE (tool.processorOn());
        EXPECT_EQ (notesAndVelocitiesHeard(), tool.off);
    }
    // Only one tool panel shows at a time.
    EXPECT_FALSE (editor->transforms().getKeyShiftPanel()->isVisible());
    EXPECT_TRUE (editor->transforms().getGroovePanel()->isVisible());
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
    editor->audition().toggleFilePreview (editor->fileList().getSelectedFileId());
    ASSERT_EQ (notesHeard(), std::set<int> { 36 });

    editor->transforms().getDrumMapPanel()->getEnableToggle().triggerClick();
    deliverPendingMessages();
    EXPECT_EQ (notesHeard(), std::set<int> { 38 });
    EXPECT_TRUE (editor->transforms().getDrumMapPanel()->isDrumMapEnabled());

    // The inspector's chip switches it off again, and the tool follows.
    editor->inspector().getInspector().onDrumMapToggled (false);
    EXPECT_FALSE (editor->transforms().getDrumMapPanel()->isDrumMapEnabled());
    EXPECT_FALSE (editor->transforms().getDrumMapPanel()->getEnableToggle().getToggleState());
    EXPECT_EQ (notesHeard(), std::set<int> { 36 });
}

TEST_F (TransformTools, ARemoteKeyShiftOrGrooveEditReloadsTheOpenPanelOnlyWhenItsCounterMoves)
{
    openWindow (3);
    auto& transforms = processor->transforms();
    auto* keyShift = editor->transforms().getKeyShiftPanel();
    auto* groove = editor->transforms().getGroovePanel();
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
    // keep what they show, and nothing keyed on the transforms is redone.
    const int version = editor->audition().getTransformVersion();
    editor->transforms().reloadPanelsAfterRemoteEdits();
    EXPECT_NE (keyShift->getTargetRoot(), 7);
    EXPECT_NE (groove->getKnob (swingKnob).getValue(), 42);
    EXPECT_EQ (editor->audition().getTransformVersion(), version);

    transforms.noteRemoteKeyShiftChange();
    transforms.noteRemoteGrooveChange();
    // The slow tick (every third) looks at the counters.
    for (int i = 0; i < 3; ++i)
        tickAt (1000.0 + 20.0 * i);
    EXPECT_EQ (keyShift->getTargetRoot(), 7);
    EXPECT_EQ (groove->getKnob (swingKnob).getValue(), 42);
    // The inspector's picture, the Split cards and the DAW's arm are keyed on
    // the version: they are redone with the remote settings.
    EXPECT_GT (editor->audition().getTransformVersion(), version);
}

TEST_F (TransformTools, TheToolsKeepTheSelectionThroughARefreshAndTakeAFileChosenOutsideTheRows)
{
    openWindow (6);
    select ("Lead C.mid");
    auto* groove = editor->transforms().getGroovePanel();
    auto* keyShift = editor->transforms().getKeyShiftPanel();
    ASSERT_EQ (groove->getSourcePath(), paths[1]);
    ASSERT_EQ (keyShift->getSourceRoot(), 0);

    // A live search's refresh empties the rows before it reads them again;
    // the selection stands and the tools keep their file throughout.
    editor->fileList().refreshFiles();
    ASSERT_EQ (editor->fileList().getActiveModel()->getNumRows(), 0);
    EXPECT_EQ (groove->getSourcePath(), paths[1]);
    ASSERT_TRUE (pumpUntil ([&] { return editor->fileList().getActiveModel()->getNumRows() == paths.size(); }, 30000));
    EXPECT_EQ (groove->getSourcePath(), paths[1]);

    // A file in D entered since the list was read, picked on the map.
    addFile (music().getChildFile ("Lead D.mid"), quarters (1, 62), { "melody", "D" });
    const auto outside = ids.back();
    ASSERT_TRUE (editor->fileList().getActiveModel()->findRowsForFile (outside).empty());
    {
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (processor->library().getLibraryDatabaseFile().getFullPathName()));
        ASSERT_TRUE (db.setFileRating (outside, 4));
    }
    // Notes typed for it and not stored yet show as they would in a row.
    editor->table().getPendingEdits().notes.set (outside, "typed, not stored");
    editor->galaxy().galaxyPointClicked (outside);
    ASSERT_EQ (editor->fileList().getSelectedFileId(), outside);
    EXPECT_EQ (groove->getSourcePath(), paths[4]);
    EXPECT_EQ (keyShift->getSourceRoot(), 2);
    EXPECT_EQ (processor->transforms().getKeyShiftSettings().sourceRoot, 2) << "not the previous file's key";

    // The inspector and the Variations and Split tools show it too, with the
    // library's rating: not "No file selected" and not the previous file.
    auto& inspector = editor->inspector().getInspector();
    ASSERT_TRUE (inspector.hasShownFile());
    EXPECT_EQ (inspector.getFile().id, outside);
    EXPECT_EQ (inspector.getFile().filePath, paths[4]);
    EXPECT_EQ (inspector.getRating(), 4);
    EXPECT_EQ (inspector.getFile().description, "typed, not stored");
    EXPECT_EQ (editor->variationTools().getVariationsPanel()->getSourcePath(), paths[4]);
    EXPECT_EQ (editor->variationTools().getSplitPanel()->getSourcePath(), paths[4]);
}

TEST_F (TransformTools, ChordFitsLastReferenceComesBackTheFirstTimeItsTabIsChosenOnly)
{
    CorvaneSettings settings;
    BrowseSettings::setBrowseChordFitRecentRefs (settings, { paths[2] });
    auto& transforms = processor->transforms();
    const auto reference = [&] { return transforms.getChordFitSettings().referenceFile; };

    openWindow (0);
    deliverPendingMessages();
    EXPECT_TRUE (reference().isEmpty()) << "not before the tab is chosen";
    editor->drawer().selectDrawerTab (4);
    EXPECT_EQ (reference(), paths[2]);
    EXPECT_EQ (editor->transforms().getChordFitPanel()->getReferencePath(), paths[2]);

    // Lost again, it stays lost: the tab chosen a second time loads nothing.
    auto chordFit = transforms.getChordFitSettings();
    chordFit.referenceFile.clear();
    chordFit.chordData = nullptr;
    transforms.setChordFitSettings (chordFit);
    editor->drawer().selectDrawerTab (0);
    editor->drawer().selectDrawerTab (4);
    EXPECT_TRUE (reference().isEmpty());

    // A window that opens on the tab (restored from the settings) loads it
    // once it is built, not while it lays itself out.
    editor.reset();
    ASSERT_EQ (BrowseSettings::getDrawerActiveTab (settings), 4);
    editor = std::make_unique<CorvaneBrowseEditor> (*processor);
    editor->setSize (1280, 800);
    EXPECT_TRUE (editor->transforms().getChordFitPanel()->isVisible());
    EXPECT_TRUE (reference().isEmpty());
    deliverPendingMessages();
    EXPECT_EQ (reference(), paths[2]);
}

TEST_F (TransformTools, ChordFitAndDrumMapRefreshesPutOffWhileHiddenRunOnTheSlowTick)
{
    const std::pair<int, std::function<bool()>> tools[] = {
        { 4, [&] { return editor->transforms().getChordFitPanel()->isRefreshPending(); } },
        { 5, [&] { return editor->transforms().getDrumMapPanel()->isRefreshPending(); } },
    };
    for (const auto& [tab, pending] : tools)
    {
        SCOPED_TRACE (tab);
        // The tab is open but the window is not on screen yet: the selection
        // leaves the tool's rebuild pending.
        openWindow (tab);
        select ("Groove 01 120bpm.mid");
        ASSERT_TRUE (pending());
        tickUpToASlowTick();
        editor->addToDesktop (0);
        editor->setVisible (true);

        tickAt (nowMs + 20.0);
        tickAt (nowMs + 20.0);
        EXPECT_TRUE (pending()) << "not on the fast ticks";
        tickAt (nowMs + 20.0);
        EXPECT_FALSE (pending());
        editor.reset();
    }
}

TEST_F (TransformTools, TheDrumMapsCreationDialogCoversTheWindowAfterAResize)
{
    openWindow (5);
    select ("Groove 01 120bpm.mid");
    auto* panel = editor->transforms().getDrumMapPanel();
    panel->openCreateMappingOverlay();
    auto* overlay = panel->getCreateOverlay();
    ASSERT_NE (overlay, nullptr);
    ASSERT_EQ (overlay->getParentComponent(), editor.get());
    EXPECT_EQ (overlay->getBounds(), editor->getLocalBounds());

    editor->setSize (1000, 700);
    EXPECT_EQ (overlay->getBounds(), juce::Rectangle<int> (0, 0, 1000, 700));
}

TEST_F (TransformTools, UseAsChordFitReferenceFromTheFileMenuLoadsTheFilesChords)
{
    openWindow (0);
    const auto chords = paths[2];
    FileMenuEntry entry { 3, chords, "Chords.mid", "chords", {}, 120 };
    editor->fileActions().handleFileMenuResult (FileMenuIds::useAsChordFitReference, { entry }, {});
    auto* panel = editor->transforms().getChordFitPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getReferencePath(), chords);
    ASSERT_NE (panel->getChordData(), nullptr);
    EXPECT_FALSE (panel->getChordData()->chords.empty());
    EXPECT_EQ (processor->transforms().getChordFitSettings().referenceFile, chords);
    // The tab strip names it.
    EXPECT_TRUE (editor->drawer().getDrawerTabs().getChordFitStatus().endsWith ("Chords"));
}

TEST_F (TransformTools, ABurstOfGrooveEditsIsHeardOnceAfterTheDebounce)
{
    openWindow (6);
    select ("Groove 01 120bpm.mid");
    auto* panel = editor->transforms().getGroovePanel();
    ASSERT_NE (panel, nullptr);
    editor->audition().toggleFilePreview (editor->fileList().getSelectedFileId());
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
        EXPECT_TRUE (editor->inspector().isGrooveRefreshPending());
    }
    tickAt (1240.0);
    EXPECT_TRUE (editor->inspector().isGrooveRefreshPending());
    EXPECT_EQ (notesHeard(), std::set<int> { 36 }) << "not heard again during the burst";
    tickAt (1250.0);
    EXPECT_FALSE (editor->inspector().isGrooveRefreshPending());
    EXPECT_EQ (notesHeard(), std::set<int> { 38 });

}
/** The two tools whose rows a short drawer scrolls, with a button of each
    that takes the keyboard focus when clicked. */
struct ScrolledTool
{
    int tab;
    std::function<juce::Component*()> panel;
    std::function<juce::Button&()> button;
    std::function<HelpCardOverlay&()> help;
    std::function<juce::Button&()> helpButton;
};

std::vector<ScrolledTool> scrolledTools (CorvaneBrowseEditor& editor)
{
    return {
        { 4, [&] { return (juce::Component*) editor.transforms().getChordFitPanel(); },
          [&]() -> juce::Button& { return editor.transforms().getChordFitPanel()->getBrowseButton(); },
          [&]() -> HelpCardOverlay& { return editor.transforms().getChordFitPanel()->getHelpCard(); },
          [&]() -> juce::Button& { return editor.transforms().getChordFitPanel()->getHelpButton(); } },
        { 5, [&] { return (juce::Component*) editor.transforms().getDrumMapPanel(); },
          [&]() -> juce::Button& { return editor.transforms().getDrumMapPanel()->getSaveButton(); },
          [&]() -> HelpCardOverlay& { return editor.transforms().getDrumMapPanel()->getHelpOverlay(); },
          [&]() -> juce::Button& { return editor.transforms().getDrumMapPanel()->getHelpButton(); } },
    };
}

TEST_F (TransformTools, ArrowKeysAfterAClickInAScrolledToolWalkTheFileListNotTheDrawer)
{
    openWindow (0);
    editor->setSize (880, 620);   // the window's first size: both tools scroll
    for (const auto& tool : scrolledTools (*editor))
    {
        SCOPED_TRACE (tool.tab);
        select ("Chords.mid");
        editor->drawer().selectDrawerTab (tool.tab);
        auto* panel = tool.panel();
        auto* view = panel->findParentComponentOfClass<juce::Viewport>();
        ASSERT_NE (view, nullptr);
        ASSERT_GT (panel->getHeight(), view->getHeight()) << "the tool must scroll for this test";
        const auto before = editor->fileList().getSelectedFileId();

        // A key goes from the focused button up through its parents, as the
        // window's peer hands it on, until one takes it.
        const juce::KeyPress down (juce::KeyPress::downKey);
        juce::Component* taker = nullptr;
        for (auto* c = (juce::Component*) &tool.button(); c != nullptr && taker == nullptr; c = c->getParentComponent())
            if (c->keyPressed (down))
                taker = c;
        deliverPendingMessages();
        EXPECT_EQ (taker, editor.get()) << "taken by " << (taker != nullptr ? taker->getName() : juce::String ("nobody"));
        EXPECT_EQ (view->getViewPositionY(), 0) << "the drawer did not scroll";
        EXPECT_NE (editor->fileList().getSelectedFileId(), before) << "the next file is selected";
        EXPECT_FALSE (view->getWantsKeyboardFocus());
    }
}

TEST_F (TransformTools, AScrolledToolsHelpCardLiesWhollyInTheDrawerUntilItIsDismissed)
{
    openWindow (0);
    editor->setSize (880, 620);
    select ("Chords.mid");
    for (const auto& tool : scrolledTools (*editor))
    {
        SCOPED_TRACE (tool.tab);
        editor->drawer().selectDrawerTab (tool.tab);
        auto* panel = tool.panel();
        auto* view = panel->findParentComponentOfClass<juce::Viewport>();
        ASSERT_NE (view, nullptr);
        const int wholeHeight = panel->getHeight();
        ASSERT_GT (wholeHeight, view->getHeight());
        view->setViewPosition (0, wholeHeight);   // scrolled down, as a user leaves it

        auto& help = tool.help();
        tool.helpButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return help.isVisible(); }, 5000));
        EXPECT_EQ (panel->getHeight(), view->getHeight()) << "nothing scrolls under the card";
        EXPECT_EQ (view->getViewPositionY(), 0);
        EXPECT_EQ (help.getBounds(), panel->getLocalBounds());
        const auto card = view->getLocalArea (&help, help.getCardBounds());
        EXPECT_TRUE (view->getLocalBounds().contains (card)) << card.toString() << " in " << view->getLocalBounds().toString();
        ASSERT_TRUE (help.hasFooter()) << "the drawer holds a card with its footer";
        EXPECT_TRUE (help.getManualLink().isVisible());
        EXPECT_TRUE (view->getLocalBounds().contains (view->getLocalArea (&help.getManualLink(), help.getManualLink().getLocalBounds())))
            << "the manual's link is in sight";

        help.dismiss();
        EXPECT_EQ (panel->getHeight(), wholeHeight) << "the rows are whole again";
    }
}
} // namespace browse_editor_transform_tools_test
