// The Hooks (tab 8) and Rhythm Transform (tab 9) tools in the browser window
// on a real processor with library files on disk: the file selected in the
// list reaches them, only the open tab works, and their previews, loops and
// detail roll go through the window.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/AppDataFolders.h"
#include "foundation/userdata/ActiveCollection.h"
#include "foundation/userdata/BrowseSettings.h"
#include "master/MasterProcessorTestSupport.h"
#include "master/audition/MasterAudition.h"
#include "ui/analysis/hooks/panel/CorvaneHooksPanel.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "ui/rhythm/panel/CorvaneRhythmTransformPanel.h"

#include "support/ListedFilesWindow.h"
#include "support/QuietWindowSeams.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/drawer/AnalysisTools.h"
#include "ui/browser/drawer/Drawer.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/overlays/DetailRollHost.h"
#include "ui/inspector/panel/InspectorPanel.h"
#include "ui/rhythm/rows/RhythmRow.h"

#include <gtest/gtest.h>

namespace browse_editor_drawer_tools_test
{
using corvane::test::deliverPendingMessages;
using corvane::test::pumpUntil;

// The tests drive one browser window over three MIDI files that the fixture writes into a
// temporary home's Music folder. A test opens the window on a drawer tab, selects a file by name,
// then runs the message loop until the tool's job has settled before it reads the panel. Work is
// proved by counts, such as searches started or preview files on disk, and not by looks alone.
// Later tests follow a preview, loop region, drag or tab switch from the place it starts to the
// other parts of the window that must agree.
constexpr int hooksTab = 8, rhythmTab = 9;

/** Two bars of kick, snare and eighth hats on channel 10 in n/4. */
juce::MidiMessageSequence drumBars (int numerator)
{
    // A beat is 480 ticks throughout, so 4/4 gives 8 beats (the last starts at tick 3360) and 3/4
    // gives 6.
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (numerator, 4), 0.0);
    // 500000 microseconds per quarter note is 120 BPM, the tempo the Groove file's name states.
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    for (int beat = 0; beat < numerator * 2; ++beat)
    {
        const double t = beat * 480.0;
        // The alternation counts beats through both bars and does not restart at the bar line. In
        // 3/4 the second bar opens on beat 3, an odd one, and so with a snare.
        const int drum = beat % 2 == 0 ? 36 : 38;
        track.addEvent (juce::MidiMessage::noteOn (10, drum, (juce::uint8) 100), t);
        track.addEvent (juce::MidiMessage::noteOff (10, drum), t + 120.0);
        for (const double eighth : { 0.0, 240.0 })
        {
            track.addEvent (juce::MidiMessage::noteOn (10, 42, (juce::uint8) 80), t + eighth);
            track.addEvent (juce::MidiMessage::noteOff (10, 42), t + eighth + 60.0);
        }
    }
    // Note-ons find their note-offs only through this pairing, which addEvent does not do, so it
    // has to follow the last event added.
    track.updateMatchedPairs();
    return track;
}

/** Eight bars of a lead on channel 1: a five-note figure opens every other
    bar, one long note fills the bars between. */
juce::MidiMessageSequence melodyBars()
{
    // No time signature or tempo is written. The MIDI defaults of 4/4 and 120 BPM fit the layout,
    // where a bar is 1920 ticks, four beats of 480.
    juce::MidiMessageSequence track;
    const int figure[] { 60, 64, 67, 65, 62 };
    const int filler[] { 57, 53, 55, 52 };
    for (int bar = 0; bar < 8; ++bar)
    {
        const double start = bar * 1920.0;
        // The figure falls in bars 0, 2, 4 and 6, unchanged each time, which gives the hook search
        // a phrase that really repeats. Its last note ends at tick 1160 of the bar, so a gap sets
        // each occurrence apart.
        if (bar % 2 == 0)
            for (int k = 0; k < 5; ++k)
            {
                track.addEvent (juce::MidiMessage::noteOn (1, figure[k], (juce::uint8) 100), start + k * 240.0);
                track.addEvent (juce::MidiMessage::noteOff (1, figure[k]), start + k * 240.0 + 200.0);
            }
        else
        {
            // Integer division maps bars 1, 3, 5 and 7 to fillers 0, 1, 2 and 3. A longer loop
            // needs more filler notes, since bar 9 would ask for index 4.
            track.addEvent (juce::MidiMessage::noteOn (1, filler[bar / 2], (juce::uint8) 90), start);
            track.addEvent (juce::MidiMessage::noteOff (1, filler[bar / 2]), start + 1400.0);
        }
    }
    track.updateMatchedPairs();
    return track;
}

// Fixture that fills the library before a window exists. The base class supplies the home,
// processor, window and selection helpers; this class adds the three files and the helpers that
// read the tools.
class DrawerTools : public corvane::test::ListedFilesWindow
{
protected:
    DrawerTools()
    {
        const auto folder = home.home().getChildFile ("Music");
        // The order of these calls fixes the indexes used in the tests: paths and ids hold groove
        // at 0, waltz at 1 and lead at 2. The table sorts differently, with the lead between the
        // other two.
        addFile (folder.getChildFile ("Groove 01 120bpm.mid"), drumBars (4), { "drums" });
        addFile (folder.getChildFile ("Waltz Beat 3-4.mid"), drumBars (3), { "drums", "", "3/4" });
        addFile (folder.getChildFile ("Lead Line.mid"), melodyBars(), { "melody" });
    }

    ~DrawerTools() override
    {
        // Before the quiet seams, whose pager the window holds.
        editor.reset();
        // Messages the closed window left in the queue run here, in the destructor's body, while
        // the quiet seams and the base class's members still exist.
        deliverPendingMessages();
    }

    // Needs a model and a selected row, as nothing is checked: with no selection the row number is
    // -1. Call it after select().
    juce::String selectedPath() const { return editor->fileList().getActiveModel()->getRow (editor->table().getFileTable().getSelectedRow())->filePath; }

    /** The list or a whole-file text is up and no job runs. */
    static bool rhythmSettled (const CorvaneRhythmTransformPanel& panel)
    {
        // An idle panel that still says "Working..." counts as unsettled. The prompt to select a
        // file does pass, so a file has to be selected before this is waited on.
        return ! panel.isBusy() && (panel.isListShown() || panel.getEmptyStateText() != "Working...");
    }

    /** Preview files anywhere below the folder (each list has a folder of its own). */
    static int previewFilesIn (const juce::File& folder)
    {
        // A folder that does not exist yet gives an empty result and so 0, which lets a test ask
        // before the tool has written anything.
        return (int) folder.findChildFiles (juce::File::findFiles, true, "*.mid").size();
    }

    // Built before the constructor's body runs, so the seams are in place by the time a test opens
    // its window.
    corvane::test::QuietWindowSeams quiet;
};

TEST_F (DrawerTools, TheRhythmTabReworksThe44DrumFileAndRefusesThe34One)
{
    openWindow (rhythmTab);
    auto* panel = editor->analysisTools().getRhythmPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->isVisible());
    // Both values are relative to a parent component, so the comparison relies on the panel and
    // the tab strip sharing one.
    EXPECT_EQ (panel->getY(), editor->drawer().getDrawerTabs().getBottom());
    const auto sessions = getTransformsFolder (getAppDataRoot()).getChildFile ("rhythm");
    EXPECT_EQ (panel->getSessionFolder().getParentDirectory(), sessions);

    select ("Groove 01 120bpm.mid");
    ASSERT_TRUE (pumpUntil ([&] { return panel->isListShown() && ! panel->isBusy(); }, 60000))
        << panel->getEmptyStateText();
    EXPECT_GT (panel->getNumRows(), 6) << "the six reworks and the style patterns";
    EXPECT_FALSE (panel->isNotDrumsWarningShown());
    // Declined rows need no preview, so only half the row count is demanded: 7 rows ask for at
    // least 3 files.
    EXPECT_GE (previewFilesIn (panel->getSessionFolder()), panel->getNumRows() / 2);
    for (int i = 0; i < panel->getNumRows(); ++i)
    {
        const auto& model = panel->getRow (i)->getModel();
        if (! model.isDeclined())
        {
            // isAChildOf accepts any depth below the session folder, which allows for the
            // subfolder each list has.
            EXPECT_TRUE (juce::File (model.previewPath).isAChildOf (panel->getSessionFolder())) << model.previewPath;
        }
    }

    select ("Waltz Beat 3-4.mid");
    // A refused file never shows a list, so waiting for isListShown() as above would run into the
    // time limit.
    ASSERT_TRUE (pumpUntil ([&] { return rhythmSettled (*panel); }, 60000));
    EXPECT_EQ (panel->getEmptyStateText(), "Rhythm Transform needs a 4/4 drum file");
    EXPECT_TRUE (panel->isEmptyStateShown());
    // The groove's rows have to go with the refusal, or they could still be played under the
    // waltz's name.
    EXPECT_EQ (panel->getNumRows(), 0);
}

TEST_F (DrawerTools, AHiddenOrCollapsedToolDoesNoWorkUntilItIsShown)
{
    openWindow (0);
    auto* rhythm = editor->analysisTools().getRhythmPanel();
    auto* hooks = editor->analysisTools().getHooksPanel();
    ASSERT_NE (rhythm, nullptr);
    ASSERT_NE (hooks, nullptr);

    select ("Groove 01 120bpm.mid");
    deliverPendingMessages();
    EXPECT_FALSE (rhythm->isVisible());
    EXPECT_FALSE (rhythm->isBusy());
    EXPECT_EQ (rhythm->getEmptyStateText(), "Select a 4/4 drum file");
    // Counting files on disk shows that no job ran in the background, which the panel's text alone
    // would not prove.
    EXPECT_EQ (previewFilesIn (rhythm->getSessionFolder()), 0);
    EXPECT_EQ (hooks->getSearchesStarted(), 0);

    // A collapsed drawer hides its open tab as well.
    editor->drawer().selectDrawerTab (hooksTab);
    // The collapse comes before the next selection, so the lead reaches a tool whose tab is open
    // but hidden. The search count has to stay at 1 until the drawer opens again.
    editor->drawer().setDrawerCollapsed (true);
    select ("Lead Line.mid");
    deliverPendingMessages();
    EXPECT_FALSE (hooks->isActive());
    EXPECT_EQ (hooks->getSearchesStarted(), 1) << "the drum file's search, started when the tab opened";

    editor->drawer().setDrawerCollapsed (false);
    EXPECT_TRUE (hooks->isActive());
    ASSERT_TRUE (pumpUntil ([&] { return hooks->isResultValid(); }, 60000));
    // One search for the groove when the tab opened and one for the lead when the drawer was
    // expanded. The selection made while collapsed was held back, not lost, and ran once.
    EXPECT_EQ (hooks->getSearchesStarted(), 2);
    EXPECT_FALSE (hooks->getResult().motifs.empty());

    // The Rhythm tab, hidden through both selections, works on the file
    // selected now once it opens.
    EXPECT_EQ (previewFilesIn (rhythm->getSessionFolder()), 0);
    editor->drawer().selectDrawerTab (rhythmTab);
    EXPECT_FALSE (hooks->isActive());
    ASSERT_TRUE (pumpUntil ([&] { return rhythmSettled (*rhythm); }, 60000));
    // The warning tells which file was used: the lead is no drum file, whereas the groove raises
    // no warning. It does not refuse the file either, as previews are still written.
    EXPECT_TRUE (rhythm->isNotDrumsWarningShown());
    EXPECT_GT (previewFilesIn (rhythm->getSessionFolder()), 0);
}

TEST_F (DrawerTools, TheHooksTabSearchesTheMelodicFileOnceAndShowsCards)
{
    openWindow (hooksTab);
    auto* panel = editor->analysisTools().getHooksPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->isVisible());

    select ("Lead Line.mid");
    // The cards are read next, so this waits for the extraction to end as well as for a valid
    // result.
    ASSERT_TRUE (pumpUntil ([&] { return panel->isResultValid() && ! panel->isExtractionPending(); }, 60000));
    EXPECT_EQ (panel->getSearchesStarted(), 1);
    EXPECT_GE (panel->getNumMotifCards(), 1);
    EXPECT_TRUE (panel->getMotifCard (0)->isVisible());
    EXPECT_FALSE (panel->getEmptyLabel().isVisible());

    // Leaving the tab and coming back, or the same selection given again,
    // starts no second search.
    editor->drawer().selectDrawerTab (rhythmTab);
    editor->drawer().selectDrawerTab (hooksTab);
    select ("Lead Line.mid");
    // A search queued by the tab change or the repeated selection would start here, so the count
    // is read only afterwards.
    deliverPendingMessages();
    EXPECT_EQ (panel->getSearchesStarted(), 1);
}

TEST_F (DrawerTools, TheHooksSourcePictureIsTheSelectedFilesPreviewLoopAndRoll)
{
    openWindow (hooksTab);
    auto* panel = editor->analysisTools().getHooksPanel();
    ASSERT_NE (panel, nullptr);
    select ("Lead Line.mid");
    ASSERT_TRUE (pumpUntil ([&] { return panel->isResultValid(); }, 60000));
    // The path is the key under which the loop region store keeps this file's range.
    const auto path = selectedPath();
    auto& picture = panel->getSourceThumbnail();

    // A range chosen on the picture is the file's loop region.
    picture.onRangeSelected (0.25, 0.5);
    // The callback is called as a drag on the picture would call it. Positions are fractions of
    // the file, so 0.25 to 0.5 is its second quarter.
    const auto stored = editor->fileList().getLoopRegions().getRegion (path);
    ASSERT_TRUE (stored.has_value());
    EXPECT_FLOAT_EQ (stored->first, 0.25f);
    EXPECT_FLOAT_EQ (stored->second, 0.5f);

    // One set elsewhere (the inspector) shows on the picture; a cleared one
    // gives the whole file back.
    editor->inspector().getInspector().onLoopRegionSet (0.5, 0.75);
    EXPECT_TRUE (picture.isSelectionVisible());
    EXPECT_DOUBLE_EQ (picture.getSelectionStart(), 0.5);
    EXPECT_DOUBLE_EQ (picture.getSelectionEnd(), 0.75);
    editor->inspector().getInspector().onLoopRegionCleared();
    EXPECT_FALSE (picture.isSelectionVisible());
    EXPECT_FALSE (editor->fileList().getLoopRegions().getRegion (path).has_value());

    // Its play marker is the browser's preview of the selected file.
    panel->triggerSourcePlay();
    EXPECT_EQ (editor->audition().getLastAuditionedId(), editor->fileList().getSelectedFileId());

    // The whole file opens in the roll as the selected library file.
    panel->openSourceDetailRoll();
    ASSERT_NE (editor->roll().getDetailRoll(), nullptr);
    EXPECT_EQ (editor->roll().getDetailRoll()->libraryFileId, editor->fileList().getSelectedFileId());
    // JUCE completes a modal exit through a posted message. Delivering it now closes the roll
    // while the window around it still exists.
    editor->roll().getDetailRoll()->exitModalState (0);
    deliverPendingMessages();
}

TEST_F (DrawerTools, APlayingRhythmRowIsMarkedByTheWindowsPlaybackRefresh)
{
    // The test renders audio blocks itself, so the processor must be prepared before the first
    // one. releaseResources() at the end is the counterpart.
    processor->prepareToPlay (48000.0, 512);
    openWindow (rhythmTab);
    auto* panel = editor->analysisTools().getRhythmPanel();
    select ("Groove 01 120bpm.mid");
    ASSERT_TRUE (pumpUntil ([&] { return panel->isListShown() && ! panel->isBusy(); }, 60000));
    CorvaneRhythmTransformPanel::RhythmRow* row = nullptr;
    // The row == nullptr condition ends the loop at the first row that was not declined.
    for (int i = 0; i < panel->getNumRows() && row == nullptr; ++i)
        if (! panel->getRow (i)->getModel().isDeclined())
            row = panel->getRow (i);
    ASSERT_NE (row, nullptr);

    panel->playRow (row->rowKey(), 0.0, false);
    // The start is checked after a processed block, and the stop further down is handled the same
    // way.
    corvane::test::master::runBlock (*processor);
    ASSERT_TRUE (processor->audition().getPlaybackState().playing);
    // The refresh is called by hand, so the row's mark does not depend on when the window would
    // next do it.
    editor->audition().updatePanelsPlaybackState();
    EXPECT_TRUE (row->getModel().playing);

    processor->audition().stopPlayback();
    corvane::test::master::runBlock (*processor);
    editor->audition().updatePanelsPlaybackState();
    EXPECT_FALSE (row->getModel().playing);
    EXPECT_TRUE (panel->getPlayingRowKey().isEmpty());
    processor->releaseResources();
}
} // namespace browse_editor_drawer_tools_test

namespace browse_editor_drawer_tools_test
{
TEST_F (DrawerTools, ADragHandleOutsideTheSelectionJoinsItAndCarriesTheHeldRowFirst)
{
    // Auto-play on: a click on a row plays it, a drag's row must not.
    CorvaneSettings settings;
    BrowseSettings::setAutoPlayEnabled (settings, true);
    openWindow (hooksTab);
    auto& model = *editor->fileList().getActiveModel();
    auto rowOf = [&model] (const juce::String& name) {
        for (int row = 0; row < model.getNumRows(); ++row)
            if (model.getRow (row)->fileName == name)
                return row;
        return -1;
    };
    const auto groove = paths[0], waltz = paths[1], lead = paths[2];
    const int grooveRow = rowOf ("Groove 01 120bpm.mid"), leadRow = rowOf ("Lead Line.mid"),
              waltzRow = rowOf ("Waltz Beat 3-4.mid");
    // The drag lists expected below are built on the table order groove, lead, waltz. A changed
    // sort order fails here, not in a puzzling path comparison.
    ASSERT_LT (grooveRow, leadRow);
    ASSERT_LT (leadRow, waltzRow);
    auto& table = editor->table().getFileTable();
    auto& audition = editor->audition();

    // Groove (clicked: it plays) and waltz selected.
    select ("Groove 01 120bpm.mid");
    const auto grooveId = model.getRow (grooveRow)->id, leadId = model.getRow (leadRow)->id,
               waltzId = model.getRow (waltzRow)->id;
    ASSERT_EQ (audition.autoplayedId, grooveId) << "a click still auto-plays its row";
    processor->audition().stopPlayback();
    // The last argument keeps the groove selected while the waltz is added. The one before it only
    // stops the table from scrolling.
    table.selectRow (waltzRow, true, false);
    // Cleared after the selections above, so any other value found later must come from the drag.
    audition.autoplayedId = -1;

    // The lead's handle adds the lead; a drop that takes one file must get
    // the lead, so it comes first, the others in the table's order.
    auto drag = editor->table().rowsToDrag (model, leadRow);
    EXPECT_EQ (drag.paths, juce::StringArray (lead, groove, waltz));
    // Ids and paths have to run in the same order, as each position in the two lists describes one
    // file.
    EXPECT_EQ (drag.ids, juce::Array<juce::int64> (leadId, grooveId, waltzId));
    EXPECT_EQ (table.getNumSelectedRows(), 3);
    EXPECT_TRUE (table.isRowSelected (leadRow));
    EXPECT_EQ (editor->fileList().getSelectedFileId(), waltzId) << "the tools keep the file chosen last, not the one the drag added";
    EXPECT_EQ (audition.autoplayedId, -1) << "a drag's selection starts no audition";
    EXPECT_FALSE (processor->audition().getPlaybackState().active);

    // A selected row's handle takes the selection as it stands, that row first.
    EXPECT_EQ (editor->table().rowsToDrag (model, waltzRow).paths, juce::StringArray (waltz, groove, lead));
    EXPECT_EQ (table.getNumSelectedRows(), 3);
    BrowseSettings::setAutoPlayEnabled (settings, false);
}

TEST_F (DrawerTools, ATabSwitchBringsBackTheLoopOfTheFileItSelects)
{
    openWindow (hooksTab);
    auto& audition = editor->audition();
    auto& handles = editor->inspector().getInspector().thumbnail;
    // The active model is fetched on each call, since the test changes tabs between waits. The
    // engine must have stopped too, so a full row count alone does not end the wait.
    auto listed = [this] {
        return editor->fileList().getActiveModel() != nullptr && editor->fileList().getActiveModel()->getNumRows() == paths.size()
            && ! editor->fileList().getActiveEngine()->isRunning();
    };

    select ("Groove 01 120bpm.mid");
    audition.setPreviewLoopRegion (0.25, 0.75);
    ASSERT_TRUE (audition.getPreviewLoopRegion().enabled);

    // A second tab on another file, which has no loop.
    const int second = editor->fileList().openCollectionInNewTab (ActiveCollection {});
    // The new tab's collection is empty, which puts no limit on the list: the wait expects all
    // three files in it.
    ASSERT_TRUE (pumpUntil (listed, 10000));
    select ("Lead Line.mid");
    EXPECT_FALSE (audition.getPreviewLoopRegion().enabled);

    // The steps go back, forward and back again, so the loop has to return, vanish and return. No
    // file is selected in between: each tab must bring its own selection back.
    struct Step { int tab; const char* file; juce::int64 id; bool looped; };
    for (const auto& step : { Step { 0, "Groove 01 120bpm.mid", ids[0], true }, Step { second, "Lead Line.mid", ids[2], false },
                              Step { 0, "Groove 01 120bpm.mid", ids[0], true } })
    {
        editor->fileList().switchToTab (step.tab);
        ASSERT_TRUE (pumpUntil (listed, 10000));
        ASSERT_EQ (editor->fileList().getSelectedFileId(), step.id) << step.file;
        const auto loop = audition.getPreviewLoopRegion();
        EXPECT_EQ (loop.enabled, step.looped) << step.file;
        EXPECT_EQ (handles.isSelectionVisible(), step.looped) << step.file;
        // With no loop the handles rest at 0 and 1, the whole file, so a leftover 0.25 or 0.75
        // would show up here.
        EXPECT_DOUBLE_EQ (handles.getSelectionStart(), step.looped ? 0.25 : 0.0) << step.file;
        EXPECT_DOUBLE_EQ (handles.getSelectionEnd(), step.looped ? 0.75 : 1.0) << step.file;
        if (step.looped)
        {
            EXPECT_DOUBLE_EQ (loop.start, 0.25);
            EXPECT_DOUBLE_EQ (loop.end, 0.75);
        }
    }
}
} // namespace browse_editor_drawer_tools_test
