// The grid over the real processor: what the grid asks reaches the output,
// and the snapshot reads the engine's launches as the grid paints them.

#include "controller/adapter/MidiInputAdapter.h"
#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "master/stack/MasterStack.h"
#include "ui/midistack/grid/MidiStackGridComponent.h"
#include "ui/midistack/grid/ProcessorGridHost.h"
#include "ui/midistack/support/FakeGridHost.h"

#include "support/FakePlayHead.h"
#include "support/MidiTestFiles.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace processor_grid_host_test
{
// The escape key has to reach the output even when no cell is selected and no row plays, so that
// notes left hanging in an instrument can be ended.
TEST (ProcessorGridHost, EscapeWithNothingSelectedSilencesTheOutputWhileNothingPlays)
{
    corvane::test::ScopedTestHome home;
    auto processor = std::make_unique<CorvaneMasterProcessor>();
    // Block size and sample rate have to be announced before the first processBlock; the buffer
    // below uses the same 256 samples.
    processor->prepareToPlay (48000.0, 256);
    ProcessorGridHost host (*processor);
    grid_fakes::FakePatternSource patterns;
    MidiStackGridComponent grid (host, patterns);
    grid.setSize (800, 600);

    juce::AudioBuffer<float> audio (2, 256);
    // Runs one block with empty MIDI input and counts the controller events that come out, per
    // controller number. Other messages are left out of the count.
    const auto controllersOfNextBlock = [&] {
        juce::MidiBuffer midi;
        processor->processBlock (audio, midi);
        std::map<int, int> perController;
        for (const auto event : midi)
            if (event.getMessage().isController())
                ++perController[event.getMessage().getControllerNumber()];
        return perController;
    };
    // Shows that an idle processor sends no controllers by itself, so those counted below come
    // from the key press.
    EXPECT_TRUE (controllersOfNextBlock().empty());

    EXPECT_TRUE (grid.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // In the MIDI standard 64 is the sustain pedal, 120 all sound off and 123 all notes off. Each
    // is sent 16 times, matching the 16 MIDI channels.
    EXPECT_EQ (controllersOfNextBlock(), (std::map<int, int> { { 64, 16 }, { 120, 16 }, { 123, 16 } }));
    // The burst goes out once; the following block must not repeat it.
    EXPECT_TRUE (controllersOfNextBlock().empty());
    processor->releaseResources();
}

// Covers the whole path from a mouse press in the grid to the processor's own input adapter, with
// learn mode switched on at the adapter and not through the toolbar.
TEST (ProcessorGridHost, TheGridLearnsThroughTheProcessorsControllerInput)
{
    corvane::test::ScopedTestHome home;
    auto processor = std::make_unique<CorvaneMasterProcessor>();
    auto& adapter = *processor->getMidiInputAdapter();
    ProcessorGridHost host (*processor);
    grid_fakes::FakePatternSource patterns;
    MidiStackGridComponent::Options options;
    // Only the visibility test is replaced; the other options keep their defaults.
    options.showing = [] (const juce::Component&) { return false; };
    MidiStackGridComponent grid (host, patterns, options);
    grid.setSize (800, 600);
    EXPECT_TRUE (grid.getToolbar().getMidiControllerButton().isEnabled());

    adapter.setLearnMode (true);
    const auto cell = grid.getLayout().cellBounds (3, 1).getCentre().toFloat();
    grid.mouseDown (widget_test::mouseAt (grid, cell));
    const auto armed = adapter.getLearnState();
    EXPECT_TRUE (armed.armed);
    // Pressing a cell arms action 0 with that cell's row and column.
    EXPECT_EQ (std::make_tuple (armed.action, armed.row, armed.col), std::make_tuple (0, 3, 1));
    EXPECT_EQ (processor->stack().getStackEngine().getPendingLaunch (3).pending, false) << "a learn press plays nothing";

    // Escape steps out one level at a time: the armed learn, then learn mode.
    EXPECT_TRUE (grid.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (adapter.getLearnState().armed);
    // The first escape disarms but leaves learn mode on, so another cell can be picked straight
    // away.
    EXPECT_TRUE (adapter.learnMode.load());
    EXPECT_TRUE (grid.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (adapter.learnMode.load());
}

TEST (ProcessorGridHost, TheSnapshotShowsWhatPlaysAndWhatWaitsForTheLaunchPoint)
{
    corvane::test::ScopedTestHome home;
    // Written before the processor is constructed, so the setting is in place from its first
    // moment.
    CorvaneSettings().setDawSyncEnabled (true);
    auto processor = std::make_unique<CorvaneMasterProcessor>();
    corvane::test::FakePlayHead playHead;
    processor->setPlayHead (&playHead);
    processor->audition().setAuditionOutputTarget (2, false);
    processor->prepareToPlay (48000.0, 480);
    // Plays one block at the given beat position with the transport running. 480 samples at 48000
    // Hz last 10 ms, which is 0.02 beats at 120 BPM, the step used when the position is moved on
    // below.
    const auto blockAt = [&] (double ppq) {
        playHead.set (true, ppq);
        juce::AudioBuffer<float> audio (2, 480);
        juce::MidiBuffer midi;
        processor->processBlock (audio, midi);
    };

    for (const auto& [row, column] : { std::pair { 0, 0 }, std::pair { 1, 2 } })
    {
        const auto file = home.home().getChildFile ("cell" + juce::String (row) + juce::String (column) + ".mid");
        // A kit on the drum row, which plays drum notes alone.
        ASSERT_TRUE (corvane::test::writeBeatsFile (file, 4, row == 0 ? 10 : 1));
        // Returns 0 on success. The -1 means no library id, and the two zeros are loop start and
        // length, so no region is set.
        ASSERT_EQ (processor->stack().loadStackCellFromFile (row, column, file, -1, 120, "C maj", 0.0, 0.0), 0);
    }
    ProcessorGridHost host (*processor);

    // Cell (0, 0) launched on a running host waits for the next beat.
    blockAt (1.51);
    // Launched just after beat 1.5, so beat 2 is the launch point and the cell must still be
    // silent in the snapshot taken now.
    host.playStackCell (0, 0);
    auto s = host.takeSnapshot();
    EXPECT_EQ (s.cell (1, 2).state, 1);
    // The kind is 1 for a single cell's launch, 2 for a column's, and 0 when nothing waits.
    EXPECT_EQ (s.rows[0].pendingLaunchKind, 1);
    EXPECT_EQ (s.rows[0].pendingColumn, 0);
    EXPECT_TRUE (s.rows[0].slotFlag);
    EXPECT_FALSE (s.rows[0].switchPending);   // nothing sounded before: no switch
    EXPECT_EQ (s.rows[0].playingColumn, -1);
    EXPECT_FALSE (s.cellPlaying[0]);

    // Past the launch point it plays.
    for (double ppq = 1.53; ppq < 2.1; ppq += 0.02)
        blockAt (ppq);
    // The blocks ran from 1.53 to 2.09 and so crossed beat 2. The snapshot is a value, so a new
    // one is needed to see the change.
    s = host.takeSnapshot();
    EXPECT_EQ (s.rows[0].playingColumn, 0);
    EXPECT_TRUE (s.rows[0].slotFlag);
    EXPECT_FALSE (s.rows[0].switchPending);
    EXPECT_EQ (s.rows[0].pendingColumn, -1);
    EXPECT_EQ (s.rows[0].pendingLaunchKind, 0);
    EXPECT_TRUE (s.cellPlaying[0]);
    // Index 6 is cell (1, 2): loaded, but never launched.
    EXPECT_FALSE (s.cellPlaying[6]);

    // Column 2 queued: the playing row switches at the launch point, the
    // silent row only starts there.
    blockAt (2.51);
    // Only row 1 has a file in column 2. Row 0 is still shown as pending there, because the column
    // launch concerns it too.
    host.playStackColumn (2);
    s = host.takeSnapshot();
    for (int row : { 0, 1 })
    {
        SCOPED_TRACE (row);
        EXPECT_TRUE (s.rows[(size_t) row].slotFlag);
        EXPECT_EQ (s.rows[(size_t) row].pendingLaunchKind, 2);
        EXPECT_EQ (s.rows[(size_t) row].pendingColumn, 2);
    }
    // A switch needs something to switch from: row 0 is playing column 0, while row 1 is silent
    // and merely starts.
    EXPECT_TRUE (s.rows[0].switchPending);
    EXPECT_EQ (s.rows[0].playingColumn, 0);   // the baseline plays until the launch point
    EXPECT_TRUE (s.cellPlaying[0]);
    EXPECT_FALSE (s.rows[1].switchPending);
    EXPECT_EQ (s.rows[1].playingColumn, -1);
    EXPECT_FALSE (s.cellPlaying[6]);
    // The scene column names the queued column at once, not first at the launch point.
    EXPECT_EQ (s.sceneColumn, 2);

    processor->releaseResources();
    // The play head is declared after the processor and is destroyed before it, so the processor
    // must let go of the pointer here.
    processor->setPlayHead (nullptr);
}
// A MIDI file dropped from the desktop is copied into the stack folder, so the
// set keeps working when the original moves; an oversized one is refused.
TEST (ProcessorGridHost, ADesktopFileLandsInTheStackFolderAndAnOversizedOneIsRefused)
{
    corvane::test::ScopedTestHome home;
    auto processor = std::make_unique<CorvaneMasterProcessor>();
    ProcessorGridHost host (*processor);
    grid_fakes::FakePatternSource patterns;
    MidiStackGridComponent grid (host, patterns);
    grid.setSize (800, 600);
    // The centre of a cell in the grid's own coordinates, which is what filesDropped takes as its
    // drop position.
    const auto at = [&] (int r, int c) { return grid.getLayout().cellBounds (r, c).getCentre(); };
    const auto desktop = home.home().getChildFile ("Desktop");
    const auto stackFolder = getStackFolder (getAppDataRoot());

    // The upper-case extension is on purpose: a karaoke file has to be recognised whatever the
    // case of its ending.
    const auto song = desktop.getChildFile ("Song.KAR");
    ASSERT_TRUE (song.create().wasOk());
    ASSERT_TRUE (corvane::test::writeBeatsFile (song, 8));
    // The text file comes first in the list and must be skipped, so the song still lands in the
    // cell under the mouse.
    grid.filesDropped ({ desktop.getChildFile ("notes.txt").getFullPathName(), song.getFullPathName() }, at (2, 1).x,
                       at (2, 1).y);
    EXPECT_EQ (grid.getSnapshot().cell (2, 1).state, 1);
    EXPECT_EQ (juce::File (grid.getSnapshot().cell (2, 1).filePath), stackFolder.getChildFile ("Song.KAR"));

    const auto big = desktop.getChildFile ("Big.mid");
    ASSERT_TRUE (corvane::test::writeBeatsFile (big, 8));
    {
        // A juce::FileOutputStream opened on an existing file appends to it. The inner scope
        // closes the stream, so everything is on disk before the size is checked.
        juce::FileOutputStream out (big);
        const juce::MemoryBlock padding ((size_t) (5 * 1024 * 1024 + 1 - big.getSize()), true);
        out.write (padding.getData(), padding.getSize());
    }
    // 5 * 1024 * 1024 is 5242880, so this file is one byte over 5 MiB.
    ASSERT_EQ (big.getSize(), 5242881);
    grid.filesDropped ({ big.getFullPathName() }, at (3, 3).x, at (3, 3).y);
    EXPECT_EQ (grid.getSnapshot().cell (3, 3).state, 0);
    // Refusal has to come before the copy, otherwise the cell would be empty but the file would
    // remain in the stack folder.
    EXPECT_FALSE (stackFolder.getChildFile ("Big.mid").exists());
}

// A generator may write a new variant under an old name with the same size
// (only velocities changed): the stack folder must get the new bytes, not
// hand back the copy of the old file.
TEST (ProcessorGridHost, AVariantRewrittenUnderTheSameNameAndSizeIsCopiedAfreshNotServedStale)
{
    corvane::test::ScopedTestHome home;
    auto processor = std::make_unique<CorvaneMasterProcessor>();
    ProcessorGridHost host (*processor);
    const auto stackFolder = getStackFolder (getAppDataRoot());
    const auto generated = home.home().getChildFile ("variations/Bass_MVY_v1.mid");

    ASSERT_TRUE (corvane::test::writeBeatsFile (generated, 8, 1, 36, 100));
    juce::MemoryBlock firstBytes;
    ASSERT_TRUE (generated.loadFileAsData (firstBytes));
    // Tempo, key and loop region are handed over by the caller and must appear unchanged in the
    // snapshot.
    ASSERT_TRUE (host.loadPathIntoStackCell (1, 1, generated, 123, "A min", 2.0, 4.0));
    const auto first = host.takeSnapshot().cell (1, 1);
    EXPECT_TRUE (juce::File (first.filePath).isAChildOf (stackFolder));
    EXPECT_EQ (first.tempo, 123);
    EXPECT_EQ (first.key, "A min");
    EXPECT_EQ (first.loopStartBeats, 2.0);
    EXPECT_EQ (first.loopLenBeats, 4.0);
    EXPECT_EQ (first.dbId, -1);

    // Only the last argument, the velocity, differs from the first write.
    ASSERT_TRUE (corvane::test::writeBeatsFile (generated, 8, 1, 36, 60));
    juce::MemoryBlock secondBytes;
    ASSERT_TRUE (generated.loadFileAsData (secondBytes));
    // Guards the premise: with another size, or with equal bytes, the checks below would pass
    // without proving anything.
    ASSERT_EQ (secondBytes.getSize(), firstBytes.getSize());
    ASSERT_NE (secondBytes, firstBytes);
    ASSERT_TRUE (host.loadPathIntoStackCell (1, 2, generated, 123, "A min", 0.0, 0.0));
    const auto second = host.takeSnapshot().cell (1, 2);

    juce::MemoryBlock copied, kept;
    ASSERT_TRUE (juce::File (second.filePath).loadFileAsData (copied));
    ASSERT_TRUE (juce::File (first.filePath).loadFileAsData (kept));
    // The new bytes need a new file name, because overwriting the first copy would change what
    // cell (1, 1) plays.
    EXPECT_NE (second.filePath, first.filePath);
    EXPECT_EQ (copied, secondBytes) << "the cell plays the new variant";
    EXPECT_EQ (kept, firstBytes) << "the older cell keeps its own copy";

    // The same bytes again: the copy already made.
    ASSERT_TRUE (host.loadPathIntoStackCell (1, 3, generated, 123, "A min", 0.0, 0.0));
    // Equal content is recognised and shared, so loading the same file repeatedly does not fill
    // the folder with copies.
    EXPECT_EQ (host.takeSnapshot().cell (1, 3).filePath, second.filePath);
}

// "+Var" over the real processor and the built-in generators: the row's
// other cells get variations of column 0, copied into the stack folder, and
// Ctrl+Z empties them again.
TEST (ProcessorGridHost, PlusVarFillsTheRowWithVariationsOfItsFirstCellAndUndoEmptiesThem)
{
    corvane::test::ScopedTestHome home;
    auto processor = std::make_unique<CorvaneMasterProcessor>();
    ProcessorGridHost host (*processor);
    grid_fakes::FakePatternSource patterns;
    MidiStackGridComponent::Options options;
    options.showing = [] (const juce::Component&) { return false; };
    MidiStackGridComponent grid (host, patterns, options);
    grid.setSize (800, 600);
    const auto stackFolder = getStackFolder (getAppDataRoot());

    const auto bass = home.home().getChildFile ("Bass.mid");
    ASSERT_TRUE (corvane::test::writeBeatsFile (bass, 16, 2, 40));
    ASSERT_TRUE (host.loadPathIntoStackCell (1, 0, bass, 96, "E min", 0.0, 0.0));
    // The cell was loaded through the host, past the grid, so the grid has to read the snapshot
    // before it can find a source in column 0.
    grid.refreshFromProcessor();

    grid.requestRowVariations (1);
    const auto filled = [&] {
        const auto s = host.takeSnapshot();
        return s.cell (1, 1).state == 1 && s.cell (1, 2).state == 1 && s.cell (1, 3).state == 1;
    };
    // Waits for both conditions: the cells can be filled while the worker is still finishing.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return filled() && grid.getRunningWorkerCount() == 0; }));
    const auto s = host.takeSnapshot();
    for (int column = 1; column < 4; ++column)
    {
        const auto& cell = s.cell (1, column);
        EXPECT_TRUE (juce::File (cell.filePath).isAChildOf (stackFolder)) << cell.filePath;
        // The variations take over tempo and key from column 0.
        EXPECT_EQ (cell.tempo, 96) << column;
        EXPECT_EQ (cell.key, "E min") << column;
        // Each filled cell remembers its source, which is the stack folder's copy and not the
        // original Bass.mid. A missing entry makes at() throw and the test fail.
        EXPECT_EQ (grid.getVariationState().rerollMemory.at ({ 1, column }).sourcePath, s.cell (1, 0).filePath);
    }

    // commandModifier is Ctrl on Windows and Linux and Cmd on macOS. One undo has to take back all
    // three cells together.
    EXPECT_TRUE (grid.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)));
    const auto undone = host.takeSnapshot();
    EXPECT_EQ (undone.cell (1, 0).state, 1);
    for (int column = 1; column < 4; ++column)
        EXPECT_EQ (undone.cell (1, column).state, 0) << column;
    // The remembered sources go with the cells, so no entry is left for an empty one.
    EXPECT_TRUE (grid.getVariationState().rerollMemory.empty());
}
} // namespace processor_grid_host_test
