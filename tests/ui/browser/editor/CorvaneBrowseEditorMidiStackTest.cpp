// The MidiStack grid in the browser window on a real processor: it sits on
// drawer tab 0, follows the stack through the window's refreshes, and the
// window answers its hooks (reveal, loop regions in beats, cells sent to the
// Split and Variations tools, the chord-fit switch) and Space after a press
// inside it.

#include "ui/browser/editor/CorvaneBrowseEditor.h"
#include "foundation/CorvaneLog.h"
#include "library/database/CorvaneDatabase.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/MasterContext.h"
#include "master/MasterProcessorTestSupport.h"
#include "master/MasterUpdateCheck.h"
#include "master/audition/MasterAudition.h"
#include "master/library/MasterLibrary.h"
#include "master/stack/MasterStack.h"
#include "midistack/engine/MidiStackEngine.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "ui/variations/panel/VariationsPanel.h"
#include "ui/variations/split/SplitPanel.h"
#include "support/LocalHttpServer.h"
#include "support/PumpUntil.h"
#include "support/QuietWindowSeams.h"
#include "support/TestEnvironment.h"

#include "support/MidiTestFiles.h"
#include "analysis/read/NotePattern.h"
#include "foundation/userdata/MidiStackModel.h"
#include "library/database/ScannedFileRecord.h"
#include "ui/browser/drawer/Drawer.h"
#include "ui/browser/drawer/StackHost.h"
#include "ui/browser/drawer/VariationTools.h"
#include "ui/browser/editor/WindowNotifications.h"
#include "ui/browser/header/WindowHeader.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/BrowseTableColumns.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/overlays/DetailRollHost.h"
#include "ui/browser/search/SearchBar.h"
#include "ui/browser/status/WindowStatusBar.h"
#include "ui/inspector/roll/RollHostRules.h"
#include "ui/midistack/grid/MidiStackGridComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace browse_editor_midistack_test
{
/** Four bars of quarter notes, the last ending on the fourth bar line;
    with a tempo event when bpm is above 0. On channel 10: a kit, which plays
    on every row, the drum row too. */
void writeFourBars (const juce::File& file, double bpm = 0.0)
{
    juce::MidiMessageSequence track;
    // MIDI stores tempo as microseconds per quarter note: 100 bpm gives 60000000 / 100 = 600000.
    // With bpm 0 the event is left out and the file names no tempo.
    if (bpm > 0.0)
        track.addEvent (juce::MidiMessage::tempoMetaEvent ((int) std::lround (60000000.0 / bpm)), 0.0);
    for (int beat = 0; beat < 16; ++beat)
    {
        // Each note ends on the tick where the next begins. The last one starts at 15 * 480 = 7200
        // and ends at 7680, so the file fills its 16 beats without a gap.
        track.addEvent (juce::MidiMessage::noteOn (10, 60, (juce::uint8) 100), beat * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (10, 60), beat * 480.0 + 480.0);
    }
    corvane::test::writeTrackFile (file, track);
}

// Shared ground for the grid tests: a processor in a temporary home and, once open() has run, a
// window over two files. Tests change the stack through the processor, let the window's refresh
// carry the change to the grid, and read the grid, the status bar or the detail roll.
class StackGridWindow : public ::testing::Test
{
protected:
    StackGridWindow()
    {
        CorvaneLog::ensureLogger();
        // The update check is sent to a closed local port, so no test depends on a network.
        processor->updateCheck().setUpdateVersionFileUrl (
            corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
    }

    // Closes the window while the grid's processor, the quiet seams and the home are all still
    // there.
    ~StackGridWindow() override { editor.reset(); }

    /** A library of two files in one folder, shown in a window. */
    void open()
    {
        {
            // The inner block ends this database connection before the window is built.
            CorvaneDatabase db;
            ASSERT_TRUE (db.open (processor->library().getLibraryDatabaseFile().getFullPathName()));
            const auto folder = db.addWatchedFolder (loops().getFullPathName(), "Loops");
            for (int i = 0; i < 2; ++i)
            {
                ScannedFileRecord file;
                file.filePath = path (i);
                file.fileName = "f" + juce::String (i);
                file.watchedFolderId = folder;
                // The files really exist with 16 notes each, since cells are later loaded from
                // disk and their patterns counted.
                writeFourBars (juce::File (file.filePath));
                const auto id = db.upsertMidiFile (file);
                ASSERT_GT (id, 0);
                ids.push_back (id);
            }
        }
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (1200, 800);
        // The list fills through the message loop; tests that select rows rely on both being there
        // when open() returns.
        ASSERT_TRUE (corvane::test::pumpUntil (
            [&] { return editor->fileList().getActiveModel() != nullptr && editor->fileList().getActiveModel()->getNumRows() == 2; }, 10000));
        // The grid belongs to the window, so this pointer is dead after editor.reset().
        grid = editor->stack().getMidiStackGrid();
        ASSERT_NE (grid, nullptr);
    }

    juce::File loops() const { return home.home().getChildFile ("Loops"); }
    juce::String path (int i) const { return loops().getChildFile ("f" + juce::String (i) + ".mid").getFullPathName(); }

    // Changes just the processor's stack. The argument file picks both the path and the id, so it
    // must be 0 or 1, and open() must have filled ids first.
    void loadCell (int row, int column, int file)
    {
        processor->stack().loadStackCellFromFile (row, column, juce::File (path (file)), ids[(size_t) file], 120, {},
                                                  0.0, 0.0);
    }

    /** A left press and release through the window's peer, as the system would send it. */
    void clickThroughPeer (juce::Component& target, juce::Point<int> local)
    {
        // A peer exists once the editor is on the desktop, so addToDesktop has to come before this
        // call.
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        // The peer takes positions relative to the window, so the point is converted from the
        // target's coordinates to the editor's.
        const auto at = editor->getLocalPoint (&target, local).toFloat();
        const auto time = juce::Time::getCurrentTime().toMilliseconds();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                                juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, time);
        // The release has no button held, the same position and a time 10 ms later, which makes
        // the pair a click and not a drag.
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                time + 10);
    }

    corvane::test::ScopedTestHome home;
    // Made after the home above it, so the processor finds its library in the temporary folder.
    std::unique_ptr<CorvaneMasterProcessor> processor = std::make_unique<CorvaneMasterProcessor>();
    corvane::test::QuietWindowSeams quiet;   // its seams go before the processor
    std::unique_ptr<CorvaneBrowseEditor> editor;
    MidiStackGridComponent* grid = nullptr;
    std::vector<juce::int64> ids;
};

TEST_F (StackGridWindow, TabZeroShowsTheGridBelowTheStripAndTheWindowsRefreshBringsLoadedCells)
{
    open();
    editor->drawer().selectDrawerTab (0);
    EXPECT_TRUE (grid->isVisible());
    const auto strip = editor->drawer().getDrawerTabs().getBounds();
    EXPECT_EQ (grid->getY(), strip.getBottom());
    EXPECT_EQ (grid->getWidth(), strip.getWidth());

    loadCell (1, 2, 0);
    EXPECT_EQ (grid->getSnapshot().cell (1, 2).state, 0);   // the grid holds its copy until a refresh
    // The window's own timer copies the stack into the grid, so pumping messages is enough and the
    // test calls no refresh itself.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return grid->getSnapshot().cell (1, 2).state == 1; }, 5000));
    EXPECT_EQ (grid->getCellFilePath (1, 2), path (0));

    // Stop All refreshes the grid at once, without waiting for the timer.
    loadCell (0, 0, 1);
    editor->header().stopAll();
    EXPECT_EQ (grid->getCellFilePath (0, 0), path (1));

    editor->drawer().selectDrawerTab (2);
    EXPECT_FALSE (grid->isVisible());
    editor->drawer().selectDrawerTab (0);
    // Tab 0 is chosen again first, so the collapse alone explains why the grid is hidden.
    editor->drawer().setDrawerCollapsed (true);
    EXPECT_FALSE (grid->isVisible());
}

TEST_F (StackGridWindow, TheStatusBarNamesThePlayingStackCellUntilStopAll)
{
    open();
    processor->prepareToPlay (44100.0, 512);
    loadCell (0, 0, 0);
    processor->stack().playStackCell (0, 0);
    // A launch takes effect while audio blocks are processed, so blocks are run by hand until the
    // row sounds. 20 blocks of 512 samples at 44100 Hz are about 0.23 s.
    for (int i = 0; i < 20 && ! processor->stack().getStackPlaybackStatus()[0].audible; ++i)
        corvane::test::master::runBlock (*processor);
    ASSERT_TRUE (processor->stack().getStackPlaybackStatus()[0].audible);

    // Calls the window's timer by hand three times, enough for the status text to be brought up to
    // date, and returns that text.
    auto slowTick = [&] {
        for (int i = 0; i < 3; ++i)
            editor->timerCallback();
        return editor->statusBar().getStatusPanel().getStatusText();
    };
    slowTick();   // the grid's copy catches up with the launch
    corvane::test::master::runBlock (*processor);
    // The text names the row by its label, or by its number counted from 1 when the label is
    // empty. Slots count from 1 too, so column 0 is slot 1.
    const auto row = grid->getSnapshot().rows[0].label;
    EXPECT_TRUE (slowTick().startsWith ("Playing: " + (row.isEmpty() ? juce::String ("1") : row) + ", slot 1"))
        << editor->statusBar().getStatusPanel().getStatusText();

    editor->header().stopAll();
    // The stop reaches the playback in the next audio block. After it the grid reports -1, its
    // value for a row where nothing plays.
    corvane::test::master::runBlock (*processor);
    EXPECT_EQ (grid->getPlayingColumn (0), -1);
    EXPECT_FALSE (slowTick().contains ("slot"));
    // The window closes before the processor gives up its playback resources.
    editor.reset();
    processor->releaseResources();
}

TEST_F (StackGridWindow, WithoutTheAudioCallbackTheStatusNamesNoPlayingCell)
{
    double clock = 1000.0;
    // Gives the window a clock the test moves by hand. The seam has to be set before open(),
    // because an editor takes its seams when it is made.
    quiet.change ([&clock] (CorvaneBrowseEditor::Seams& s) { s.clockMs = [&clock] { return clock; }; });
    open();
    processor->prepareToPlay (44100.0, 512);
    loadCell (0, 0, 0);
    auto slowTick = [&] {
        for (int i = 0; i < 3; ++i)
            editor->timerCallback();
        return editor->statusBar().getStatusPanel().getStatusText();
    };
    processor->stack().playStackCell (0, 0);
    // The cell is launched, but without a block nothing can sound, so the status must not name it.
    EXPECT_FALSE (slowTick().contains ("slot")) << "no audio device: no block has ever run";

    for (int i = 0; i < 20 && ! processor->stack().getStackPlaybackStatus()[0].audible; ++i)
        corvane::test::master::runBlock (*processor);
    ASSERT_TRUE (processor->stack().getStackPlaybackStatus()[0].audible);
    slowTick();
    corvane::test::master::runBlock (*processor);
    EXPECT_TRUE (slowTick().contains ("slot 1")) << editor->statusBar().getStatusPanel().getStatusText();

    // The device stops: the row is still launched, but nothing moves.
    struct Step
    {
        double waitMs;
        bool block;
        bool named;
    };
    // The waits add up while no block runs. The first ends 100 ms short of the limit and the cell
    // is still named; 200 ms more is 100 ms past it and the name goes; 5000 ms later it is still
    // gone. The last step waits no time but runs one block, and that alone brings the name back.
    const Step steps[] = {
        { StackHost::audioStalledAfterMs - 100.0, false, true },
        { 200.0, false, false },
        { 5000.0, false, false },
        { 0.0, true, true },   // it comes back
    };
    for (const auto& step : steps)
    {
        clock += step.waitMs;
        if (step.block)
            corvane::test::master::runBlock (*processor);
        EXPECT_EQ (slowTick().contains ("slot 1"), step.named) << step.waitMs << " ms " << (step.block ? "with" : "without")
                                                              << " a block";
    }
    EXPECT_TRUE (processor->stack().getStackPlaybackStatus()[0].audible) << "the stack itself was left alone";
    // The seam's clock refers to a local variable of this test, so the window that reads it is
    // closed before the test ends.
    editor.reset();
    processor->releaseResources();
}

TEST_F (StackGridWindow, ARollOnAStackCellShowsItsPlayheadWhileTheCellPlaysAndGoesWhenTheCellChanges)
{
    open();
    // A host that plays at 120 BPM: the stack runs on its clock.
    corvane::test::FakePlayHead host;
    double ppq = 0.0;
    processor->setPlayHead (&host);
    processor->prepareToPlay (44100.0, 512);
    // Plays one block on the host's clock. 512 samples at 44100 Hz are about 0.0116 s, and at 120
    // BPM, two beats a second, the position moves on by about 0.023 beats.
    auto block = [&] {
        host.set (true, ppq, 120.0);
        corvane::test::master::runBlock (*processor);
        ppq += 512.0 / 44100.0 * 2.0;
    };
    loadCell (0, 0, 0);
    loadCell (0, 1, 1);
    // The roll is opened for what the grid shows, so both cells must have reached the grid's copy
    // first.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] {
        editor->timerCallback();
        return grid->getCellFilePath (0, 0) == path (0) && grid->getCellFilePath (0, 1) == path (1);
    }, 5000));
    // A made-up picture of one note across 16 beats. The playhead needs its length, not the notes
    // of the file.
    NotePattern pattern;
    pattern.notes.push_back ({ 0.0, 16.0, 60, 100, 0 });
    pattern.lowestNote = pattern.highestNote = 60;
    pattern.lengthBeats = pattern.contentEndBeats = 16.0;
    ASSERT_TRUE (grid->onOpenCellDetail);
    // Calls the window's hook directly, as the grid would: the picture, file and name, then row 0,
    // column 0 and a length of 16 beats.
    grid->onOpenCellDetail (pattern, path (0), "f0", 0, 0, 16.0);
    auto* roll = editor->roll().getDetailRoll();
    ASSERT_NE (roll, nullptr);
    ASSERT_TRUE (editor->stack().detailRollShowsStackCell());

    // Runs the blocks, then lets the window's timer carry the stack's position to the roll. A
    // negative fraction means that no playhead is shown.
    auto playheadAfterBlocks = [&] (int blocks) {
        for (int i = 0; i < blocks; ++i)
            block();
        for (int i = 0; i < 3; ++i)
            editor->timerCallback();
        return roll->getPlayheadFraction();
    };
    EXPECT_LT (playheadAfterBlocks (1), 0.0f) << "nothing plays";

    processor->stack().playStackCell (0, 0);
    // The launch may wait for a musical boundary. 400 blocks are about 9.3 beats, more than two
    // bars of 4/4; the loop ends as soon as the grid sees column 0 playing.
    for (int i = 0; i < 400 && grid->getPlayingColumn (0) != 0; ++i)
        playheadAfterBlocks (1);
    ASSERT_EQ (grid->getPlayingColumn (0), 0);
    const float first = playheadAfterBlocks (1);
    EXPECT_GE (first, 0.0f);
    const float later = playheadAfterBlocks (40);   // about 0.46 s: about a beat of the four bars
    EXPECT_GT (later, first) << "the playhead moves with the stack";
    EXPECT_LT (later, 1.0f);

    // The same row playing the other cell is not this roll's cell.
    processor->stack().playStackCell (0, 1);
    for (int i = 0; i < 400 && grid->getPlayingColumn (0) != 1; ++i)
        playheadAfterBlocks (1);
    ASSERT_EQ (grid->getPlayingColumn (0), 1);
    EXPECT_LT (playheadAfterBlocks (1), 0.0f) << "another cell of the row plays";

    // The cell takes another file: the roll is hidden, closed and the cell forgotten.
    loadCell (0, 0, 1);
    playheadAfterBlocks (1);
    playheadAfterBlocks (1);
    EXPECT_FALSE (editor->stack().detailRollShowsStackCell());
    // The roll may be deleted by a message still in the queue, so at this point a hidden roll
    // counts as well as none. After the messages are delivered it must be gone.
    EXPECT_TRUE (editor->roll().getDetailRoll() == nullptr || ! editor->roll().getDetailRoll()->isVisible());
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (editor->roll().getDetailRoll(), nullptr);
    editor.reset();
    processor->releaseResources();
    // The play head is a local object and the fixture's processor outlives it, so the processor
    // must let go of it here.
    processor->setPlayHead (nullptr);
}

/** JUCE tells a standalone application by its application factory being
    set; the processor reads that when it is made, so this base goes first. */
struct StandaloneApplication
{
    StandaloneApplication()
    {
        // The factory is never meant to make an application here and returns null; that the
        // pointer is set is what counts.
        juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    }
    // The pointer is shared by the whole process; left set, it would make later tests look like a
    // standalone program too.
    ~StandaloneApplication() { juce::JUCEApplicationBase::createInstance = nullptr; }
};

// Bases are built in the order listed and destroyed in reverse, so the factory is set before
// StackGridWindow makes its processor and cleared after that processor is gone.
class StandaloneStackGridWindow : private StandaloneApplication, public StackGridWindow
{
};

TEST_F (StandaloneStackGridWindow, ARollOnAPlayingStackCellShowsTheTempoTheStackPlaysItAt)
{
    // The standalone program takes an audition's tempo from its file; the
    // stack plays every cell on its own clock, here 120 BPM.
    open();
    processor->audition().setAuditionUsesFileTempo (true);
    processor->prepareToPlay (44100.0, 512);
    // Written over the file from open(), which had no tempo event, and before loadCell, so the
    // cell is loaded from the content that says 100 bpm. The stack's 120 then differs from it, and
    // the two sources can be told apart.
    writeFourBars (juce::File (path (0)), 100.0);
    loadCell (0, 0, 0);
    ASSERT_TRUE (corvane::test::pumpUntil ([&] {
        editor->timerCallback();
        return grid->getCellFilePath (0, 0) == path (0);
    }, 5000));
    NotePattern pattern;
    pattern.notes.push_back ({ 0.0, 16.0, 60, 100, 0 });
    pattern.lowestNote = pattern.highestNote = 60;
    pattern.lengthBeats = pattern.contentEndBeats = 16.0;
    grid->onOpenCellDetail (pattern, path (0), "f0", 0, 0, 16.0);
    auto* roll = editor->roll().getDetailRoll();
    ASSERT_NE (roll, nullptr);
    ASSERT_TRUE (editor->stack().detailRollShowsStackCell());

    // Runs audio blocks and then the window's timer, which brings the roll's tempo up to date
    // before it is read.
    auto tempoAfterBlocks = [&] (int blocks) {
        for (int i = 0; i < blocks; ++i)
            corvane::test::master::runBlock (*processor);
        for (int i = 0; i < 3; ++i)
            editor->timerCallback();
        return roll->getTempoBpm();
    };
    EXPECT_NEAR (tempoAfterBlocks (1), 100.0, 1.0e-3) << "a cell that does not play: what a preview of its file plays at";

    processor->stack().playStackCell (0, 0);
    // Waits for the playhead to appear, the sign that the roll knows its cell is playing; until
    // then it would still show the file's tempo.
    for (int i = 0; i < 400 && roll->getPlayheadFraction() < 0.0f; ++i)
        tempoAfterBlocks (1);
    ASSERT_GE (roll->getPlayheadFraction(), 0.0f) << "the cell plays";
    EXPECT_NEAR (tempoAfterBlocks (1), 120.0, 1.0e-3) << "the stack's tempo, not the file's";

    processor->stack().stopStack();
    for (int i = 0; i < 400 && roll->getPlayheadFraction() >= 0.0f; ++i)
        tempoAfterBlocks (1);
    EXPECT_NEAR (tempoAfterBlocks (1), 100.0, 1.0e-3) << "stopped: the file's own tempo again";

    // Ending the modal state finishes through posted messages, so they are delivered while the
    // window still exists.
    roll->exitModalState (0);
    corvane::test::deliverPendingMessages();
    editor.reset();
    processor->releaseResources();
}

TEST_F (StackGridWindow, LoopRegionsReachTheGridInBeatsAndAWholeFileRegionCountsAsNone)
{
    open();
    ASSERT_TRUE (grid->getFileLoopRegion);
    auto& regions = editor->fileList().getLoopRegions();
    struct Case
    {
        float start, end;
        double beatsStart, beatsLength;
    };
    // Four bars: 16 beats.
    for (const auto& c : { Case { 0.25f, 0.75f, 4.0, 8.0 }, Case { 0.0f, 1.0f, 0.0, 0.0 }, Case { 0.5f, 1.0f, 8.0, 8.0 } })
    {
        // Fractions are scaled by the file's 16 beats: 0.25..0.75 starts at 4 and lasts 8, and
        // 0.5..1 starts at 8 and lasts 8. A region from 0 to 1 gives 0 and 0, the same answer as
        // no region.
        regions.setRegion (path (0), c.start, c.end);
        const auto [start, length] = grid->getFileLoopRegion (ids[0]);
        EXPECT_NEAR (start, c.beatsStart, 1.0e-3) << c.start << ".." << c.end;
        EXPECT_NEAR (length, c.beatsLength, 1.0e-3) << c.start << ".." << c.end;
    }
    // No region, an unknown id and no id at all.
    EXPECT_EQ (grid->getFileLoopRegion (ids[1]), std::make_pair (0.0, 0.0));
    EXPECT_EQ (grid->getFileLoopRegion (9999), std::make_pair (0.0, 0.0));
    EXPECT_EQ (grid->getFileLoopRegion (0), std::make_pair (0.0, 0.0));
}

TEST_F (StackGridWindow, RevealSelectsTheFileInTheList)
{
    open();
    editor->fileList().selectRow (0);
    ASSERT_TRUE (grid->onRevealInLibrary);
    // Picks whichever file is not selected, so the test does not depend on the list's sort order
    // and the reveal has to change something.
    const auto target = editor->fileList().getSelectedFileId() == ids[0] ? ids[1] : ids[0];
    grid->onRevealInLibrary (target);
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return editor->fileList().getSelectedFileId() == target; }, 5000));
}

TEST_F (StackGridWindow, ACellSentToAToolOpensItsTabInACollapsedDrawerAndStaysItsSourceUntilTheSelectionChanges)
{
    open();
    editor->fileList().selectRow (0);
    corvane::test::deliverPendingMessages();
    // Row 0 is selected, but which file it holds depends on the sort order, so the index is worked
    // out from the id. The cell gets the other file, so the two possible sources have different
    // paths.
    const int selected = editor->fileList().getSelectedFileId() == ids[0] ? 0 : 1;
    const int other = 1 - selected;
    loadCell (2, 1, other);
    grid->refreshFromProcessor();

    struct Case
    {
        int tab;
        // A pointer to the grid's hook, so one loop can drive the Split and the Variations tool
        // with the same steps.
        std::function<void (const juce::File&)> MidiStackGridComponent::*hook;
        std::function<juce::String()> sourcePath;
    };
    const Case cases[] = {
        { 2, &MidiStackGridComponent::onSendToSplit, [&] { return editor->variationTools().getSplitPanel()->getSourcePath(); } },
        { 1, &MidiStackGridComponent::onSendToVariations, [&] { return editor->variationTools().getVariationsPanel()->getSourcePath(); } },
    };
    for (const auto& c : cases)
    {
        editor->drawer().selectDrawerTab (0);
        editor->drawer().setDrawerCollapsed (true);
        // Before the hook is called the tool follows the list's selection; the check further down
        // shows the change came from the cell.
        ASSERT_EQ (c.sourcePath(), path (selected));

        (grid->*c.hook) (juce::File (path (other)));
        EXPECT_FALSE (editor->drawer().isDrawerCollapsed()) << c.tab;
        EXPECT_EQ (editor->drawer().getDrawerActiveTab(), c.tab);
        EXPECT_EQ (c.sourcePath(), path (other)) << c.tab;

        // The list read again keeps the cell; another selection replaces it.
        editor->fileList().refreshFiles();
        ASSERT_TRUE (corvane::test::pumpUntil (
            [&] { return editor->fileList().getActiveModel() != nullptr && editor->fileList().getActiveModel()->getNumRows() == 2; }, 10000));
        corvane::test::deliverPendingMessages();
        EXPECT_EQ (c.sourcePath(), path (other)) << c.tab;
        // Row 0 is already selected, so the test goes to row 1 and back to get a real change.
        // Messages are delivered after each step so that the two selections are handled one by
        // one.
        editor->fileList().selectRow (1);
        corvane::test::deliverPendingMessages();
        editor->fileList().selectRow (0);
        corvane::test::deliverPendingMessages();
        EXPECT_EQ (c.sourcePath(), path (selected)) << c.tab;
    }

    // A file the stack does not hold from the library leaves everything as it was.
    editor->drawer().selectDrawerTab (0);
    // This path is in no cell, so the window must neither switch tabs nor give the tool a new
    // source.
    grid->onSendToSplit (loops().getChildFile ("elsewhere.mid"));
    EXPECT_EQ (editor->drawer().getDrawerActiveTab(), 0);
    EXPECT_EQ (editor->variationTools().getSplitPanel()->getSourcePath(), path (selected));
}

TEST_F (StackGridWindow, ACellsDetailRollTakesTheGridsNewPictureOfThatCellWhileItIsOpen)
{
    open();
    loadCell (1, 2, 0);
    editor->drawer().selectDrawerTab (0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    grid->refreshFromProcessor();
    // The cell's picture is not there right after the load, so the grid is refreshed repeatedly
    // until it has one.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] {
        grid->refreshFromProcessor();
        return grid->getCellPattern (1, 2) != nullptr;
    }, 10000));

    // Opened with a picture of its own; the grid's changed cells replace it.
    grid->onOpenCellDetail (NotePattern {}, path (0), "f0", 1, 2, 16.0);
    auto* roll = editor->roll().getDetailRoll();
    ASSERT_NE (roll, nullptr);
    EXPECT_TRUE (editor->stack().detailRollShowsStackCell());
    EXPECT_TRUE (roll->getPattern().notes.empty());
    // Fires the grid's hook by hand. The window must then look up the picture for row 1, column 2,
    // the cell the roll was opened for.
    grid->onCellPatternsChanged();
    EXPECT_EQ (roll->getPattern().notes.size(), grid->getCellPattern (1, 2)->notes.size());
    // writeFourBars wrote 16 notes, so this also rules out that both pictures are merely empty.
    EXPECT_EQ (roll->getPattern().notes.size(), 16u);

    roll->exitModalState (0);
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return editor->roll().getDetailRoll() == nullptr; }, 5000));
    // Closing the roll must also forget its cell, or later pictures would be meant for a roll that
    // is gone.
    EXPECT_FALSE (editor->stack().detailRollShowsStackCell());
    editor->removeFromDesktop();
}

TEST_F (StackGridWindow, TheStacksChordFitSwitchReachesTheGridsButtonWhileTheWindowLives)
{
    open();
    std::vector<bool> shown;
    // Replaces the grid's own hook with a recorder. Both switches must arrive in order and within
    // the calls, since no messages are pumped before the check.
    grid->onChordFitButtonSync = [&] (bool on) { shown.push_back (on); };
    processor->stack().setStackChordFitEnabled (true);
    processor->stack().setStackChordFitEnabled (false);
    EXPECT_EQ (shown, (std::vector<bool> { true, false }));

    editor.reset();
    // The processor outlives the window, so the window has to remove its callback; a later switch
    // would otherwise call into a destroyed editor.
    EXPECT_FALSE (processor->notifications().onStackChordFitChanged);
}

TEST_F (StackGridWindow, SpaceAfterAPressInsideTheGridStartsAndStopsTheStack)
{
    open();
    loadCell (0, 0, 0);
    editor->drawer().selectDrawerTab (0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    auto& stack = processor->stack();
    // No audio block runs in this test, so a start can stay a pending launch; it counts as
    // sounding just as active playback does.
    auto sounding = [&] { return stack.isStackPlaybackActive() || stack.getStackEngine().hasPendingStackLaunch(); };

    auto pressAt = [&] (juce::Component& target, juce::Point<int> local) { clickThroughPeer (target, local); };
    const juce::KeyPress space (juce::KeyPress::spaceKey, juce::ModifierKeys(), ' ');

    // Empty room at the grid's lower right corner, away from every control.
    pressAt (*grid, { grid->getWidth() - 2, grid->getHeight() - 2 });
    // The window remembers whether the last press fell inside the grid, and this decides who gets
    // Space.
    ASSERT_TRUE (editor->stack().getLastClickArea().lastPressInside);
    EXPECT_TRUE (peer->handleKeyPress (space));
    EXPECT_TRUE (sounding());
    EXPECT_TRUE (peer->handleKeyPress (space));
    EXPECT_FALSE (sounding());

    // A press elsewhere gives Space back to the list.
    pressAt (editor->table().getFileTable(), { 10, 40 });
    EXPECT_FALSE (editor->stack().getLastClickArea().lastPressInside);
    // The list may or may not use the key, so its return value is not checked; what matters is
    // that the stack stays silent.
    peer->handleKeyPress (space);
    EXPECT_FALSE (sounding());
    editor->removeFromDesktop();
}
TEST_F (StackGridWindow, CtrlZAfterTheCellMenusRemoveUndoesItWhereverTheFocusWent)
{
    open();
    loadCell (0, 0, 0);
    editor->drawer().selectDrawerTab (0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    grid->refreshFromProcessor();
    // commandModifier is Ctrl on Windows and Linux and Command on macOS.
    const juce::KeyPress undo ('z', juce::ModifierKeys::commandModifier, 0);
    // Hands the menu's result straight to the grid, with no menu on screen, and checks that the
    // cell is empty. State 0 is an empty cell and 1 a loaded one.
    const auto removeFromMenu = [&] {
        grid->handleCellMenuResult (grid->makeCellMenuContext (0, 0), CellMenuId::remove);
        ASSERT_EQ (grid->getSnapshot().cell (0, 0).state, 0);
    };
    const auto cellIsBack = [&] { return grid->getSnapshot().cell (0, 0).state == 1; };

    // The menu opened from a press in the grid; once it closed no component has the focus.
    clickThroughPeer (*grid, { grid->getWidth() - 2, grid->getHeight() - 2 });
    removeFromMenu();
    juce::Component::unfocusAllComponents();
    EXPECT_TRUE (peer->handleKeyPress (undo));
    EXPECT_TRUE (cellIsBack());

    // Focus on another part of the window that has no use for the key: the grid's undo still.
    removeFromMenu();
    // The last press was still inside the grid, so the undo remains the grid's although the focus
    // is now in the table.
    editor->table().getFileTable().grabKeyboardFocus();
    EXPECT_TRUE (peer->handleKeyPress (undo));
    EXPECT_TRUE (cellIsBack());

    // A text field keeps its own undo.
    removeFromMenu();
    // With the focus in the search box the key must not reach the grid, even though the last press
    // was there.
    editor->search().getSearchBox().grabKeyboardFocus();
    peer->handleKeyPress (undo);
    EXPECT_FALSE (cellIsBack());

    // After a press elsewhere the key is not the grid's.
    clickThroughPeer (editor->table().getFileTable(), { 10, 40 });
    juce::Component::unfocusAllComponents();
    peer->handleKeyPress (undo);
    EXPECT_FALSE (cellIsBack());
    editor->removeFromDesktop();
}

TEST_F (StackGridWindow, TheSetMenuOpensByItsButton)
{
    open();
    editor->drawer().selectDrawerTab (0);
    editor->addToDesktop (0);
    // With the window's top edge at 0 the button's screen position is roughly its depth in the
    // window, which the check for more than 200 relies on.
    editor->setTopLeftPosition (40, 0);
    editor->setVisible (true);
    auto& button = grid->getToolbar().getSetMenuButton();
    ASSERT_TRUE (button.isShowing());
    ASSERT_GT (button.getScreenBounds().getY(), 200) << "the button sits low enough to tell it from the window's corner";

    // Where the menu is sent to open, read when it would be shown: a real
    // menu window is dismissed by JUCE while another program holds the focus,
    // as the other tests' windows on the same X server do.
    const auto options = editor->stack().stackSetMenuOptions();
    EXPECT_EQ (options.getTargetComponent(), &button);
    EXPECT_EQ (options.getTargetScreenArea(), button.getScreenBounds());
    editor->removeFromDesktop();
}
// The pointer over a row's stars, moved there as the desktop moves it: the
// row previews the rating up to the star under it, until it leaves.
TEST_F (StackGridWindow, HoveringARowsStarPreviewsItsRating)
{
    open();
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    auto& table = editor->table().getFileTable();
    auto* model = editor->fileList().getActiveModel();
    auto& header = table.getHeader();
    ASSERT_GE (header.getIndexOfColumnId (BrowseTableColumns::rating, true), 0) << "the Rating column is shown by default";
    // Next to the drag handle, clear of the drawer beside the list.
    header.moveColumn (BrowseTableColumns::rating, 1);
    const auto column = header.getColumnPosition (header.getIndexOfColumnId (BrowseTableColumns::rating, true));
    // Looks up which component really lies at the column's centre, so a panel covering the table
    // is noticed here and not as a failed hover.
    auto* under = editor->getComponentAt (editor->getLocalPoint (&table, juce::Point<int> (column.getCentreX(), 60)));
    ASSERT_TRUE (under == &table || table.isParentOf (under)) << "the column lies in the table's visible part";
    // The second row is used, so a hover row of 1 cannot be mistaken for a default of 0.
    auto* row = table.getComponentForRowNumber (1);
    ASSERT_NE (row, nullptr);

    auto moveTo = [&] (juce::Component& over, juce::Point<int> local) {
        const auto at = editor->getLocalPoint (&over, local).toFloat();
        // An event without a pressed button is a plain move, so the rows react as to hovering and
        // not to a drag.
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::getCurrentTime().toMilliseconds());
    };
    struct Case
    {
        int x;   // from the column's left edge
        int star;
    };
    // 9 pixels inside the right edge is the fifth star and 9 inside the left edge the first. At 2
    // pixels the pointer is left of the stars: the star is 0 and the hover row goes back to -1.
    for (const auto& c : { Case { column.getWidth() - 9, 5 }, Case { 9, 1 }, Case { 2, 0 } })
    {
        moveTo (*row, { column.getX() + c.x, row->getHeight() / 2 });
        EXPECT_EQ (model->getRatingHoverStar(), c.star) << c.x;
        EXPECT_EQ (model->getRatingHoverRow(), c.star > 0 ? 1 : -1) << c.x;
    }
    // The last case left no hover, so it is set up again; otherwise the check after leaving the
    // table would pass without proving anything.
    moveTo (*row, { column.getX() + column.getWidth() - 9, row->getHeight() / 2 });
    ASSERT_EQ (model->getRatingHoverStar(), 5);
    moveTo (*editor, { 2, 2 });   // out of the table
    EXPECT_EQ (model->getRatingHoverRow(), -1);
}
} // namespace browse_editor_midistack_test
