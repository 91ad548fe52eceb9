/*
 * Drives the grid component against a fake host and a fake pattern source, with its clock and
 * visibility test replaced by fixture fields, so repaints, thumbnail requests, worker lifetime and
 * toolbar wiring are checked without a window. A test changes the fake's snapshot or playback
 * first, then calls refreshFromProcessor or tick, and reads the outcome from the repaint counter,
 * the recorded requests or the view state. Both counters only grow, so expectations are relative
 * to a value taken earlier or are running totals. The worker tests also pump messages, because a
 * worker hands its result to the grid through a post callable.
 */
#include "support/PumpUntil.h"
#include "ui/midistack/grid/MidiStackGridComponent.h"
#include "ui/midistack/support/FakeGridHost.h"

#include <gtest/gtest.h>

#include <thread>

namespace grid_component_test
{
using namespace grid_fakes;
using corvane::test::pumpUntil;

// Three loaded cells cover the cases the thumbnail logic tells apart: a file with a library id, a
// file without one, and an id whose file does not exist.
struct GridComponent : ::testing::Test
{
    FakeGridHost host;
    FakePatternSource patterns;
    // Milliseconds. Time stands still until a test adds to this field, which makes limits such as
    // the 300 ms flash exact.
    double now = 1000.0;
    bool showing = true;
    juce::TemporaryFile midiA { ".mid" }, midiB { ".mid" };

    // The lambdas capture the fixture and read its fields at each call, so a test can change them
    // after the grid is built. The fixture must outlive the grid, which holds because the grids
    // are locals of the test bodies.
    MidiStackGridComponent::Options options (int joinTimeoutMs = 2000)
    {
        MidiStackGridComponent::Options o;
        o.clock = [this] { return now; };
        o.showing = [this] (const juce::Component&) { return showing; };
        o.workerJoinTimeoutMs = joinTimeoutMs;
        return o;
    }

    void SetUp() override
    {
        // A juce::TemporaryFile only picks a name, so the file has to be written before it exists.
        // One character is enough here: the fake source never needs real MIDI data.
        midiA.getFile().replaceWithText ("x");
        midiB.getFile().replaceWithText ("x");
        // Cells are stored row by row, four to a row: index 6 is row 1, column 2 and index 9 is
        // row 2, column 1.
        host.snapshot.cells[0] = loadedCell (11, midiA.getFile().getFullPathName());
        host.snapshot.cells[6] = loadedCell (-1, midiB.getFile().getFullPathName());
        host.snapshot.cells[9] = loadedCell (12, "/nowhere/Missing.mid");
    }
};

// The request totals run 2, 2, 4, 6, 9: each round asks for every readable cell, and a refresh
// without a change asks for none.
TEST_F (GridComponent, ARefreshRequestsThumbnailsOnlyWhenSomethingChanged)
{
    MidiStackGridComponent grid (host, patterns, options());
    grid.refreshFromProcessor();
    // The missing file gets no request; the file without library id uses its path key.
    ASSERT_EQ (patterns.requests.size(), 2u);
    EXPECT_EQ (patterns.requests[0].first, 11);
    EXPECT_EQ (patterns.requests[1].first, cellPatternKey (host.snapshot.cells[6]));
    EXPECT_LT (patterns.requests[1].first, 0);

    // Taken after the first refresh, so the repaint which that one causes is not counted.
    const int repaints = grid.getFullRepaintCount();
    grid.refreshFromProcessor();
    EXPECT_EQ (patterns.requests.size(), 2u);
    EXPECT_EQ (grid.getFullRepaintCount(), repaints);

    // Hidden, then shown again with nothing changed: every thumbnail once more.
    showing = false;
    grid.refreshFromProcessor();
    showing = true;
    grid.refreshFromProcessor();
    EXPECT_EQ (patterns.requests.size(), 4u);

    // A cleared cache (new generation) asks again too.
    ++patterns.generation;
    grid.refreshFromProcessor();
    EXPECT_EQ (patterns.requests.size(), 6u);

    // A changed cell repaints the whole grid.
    host.snapshot.cells[1] = loadedCell (13, midiA.getFile().getFullPathName());
    grid.refreshFromProcessor();
    EXPECT_EQ (grid.getFullRepaintCount(), repaints + 1);
    // Three more, not one: the new cell shares a file with cell 0 but has its own id 13, and the
    // two unchanged cells are asked for again as well.
    EXPECT_EQ (patterns.requests.size(), 9u);
}

// Path and library id stay the same throughout, so a grid comparing only those would miss all of
// these changes.
TEST_F (GridComponent, ACellReloadedWithANewRegionOfTheSameFileRepaintsAndAsksAgain)
{
    MidiStackGridComponent grid (host, patterns, options());
    grid.refreshFromProcessor();
    const auto requests = patterns.requests.size();
    int repaints = grid.getFullRepaintCount();

    // The flag asksAgain separates the fields that lead to new thumbnail requests (loop region,
    // note count) from those that only change what is painted.
    struct Change { const char* what; std::function<void (MidiStack::Cell&)> apply; bool asksAgain; };
    const Change changes[] {
        { "loop start", [] (MidiStack::Cell& c) { c.loopStartBeats = 4.0; }, true },
        { "loop length", [] (MidiStack::Cell& c) { c.loopLenBeats = 8.0; }, true },
        { "note count", [] (MidiStack::Cell& c) { c.totalNotes = 40; }, true },
        { "bars", [] (MidiStack::Cell& c) { c.bars = 2; }, false },
        { "key", [] (MidiStack::Cell& c) { c.key = "D min"; }, false },
    };
    // Running total of expected requests. The changes pile up on the same cell, so each step
    // differs from the previous one in a single field.
    auto asked = requests;
    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.what);
        change.apply (host.snapshot.cells[0]);
        grid.refreshFromProcessor();
        EXPECT_EQ (grid.getFullRepaintCount(), ++repaints);
        if (change.asksAgain)
            asked += 2;   // both readable cells
        EXPECT_EQ (patterns.requests.size(), asked);
    }
}

// A key is either a positive library id or a negative value derived from the path, so both kinds
// can share one key space.
TEST_F (GridComponent, CellKeysNeverCollideWithLibraryIds)
{
    MidiStack::Cell a, b, none;
    a.filePath = b.filePath = "/music/Same.mid";
    EXPECT_EQ (cellPatternKey (a), cellPatternKey (b));
    EXPECT_LT (cellPatternKey (a), 0);
    EXPECT_EQ (cellPatternKey (none), -1);   // the hash of "" is 0
    // Zero does not count as a library id: the key falls back to the path and stays negative.
    a.dbId = 0;
    EXPECT_LT (cellPatternKey (a), 0);
    a.dbId = 5;
    EXPECT_EQ (cellPatternKey (a), 5);
}

TEST_F (GridComponent, AFlashRepaintsFor300MsAndOneFrameMore)
{
    MidiStackGridComponent grid (host, patterns, options());
    // The flash starts at the fixture's time 1000, so the ticks below happen at 1000, 1299, 1300
    // and 1300 again.
    grid.flashCell (1, 2);
    grid.tick();
    int repaints = grid.getFullRepaintCount();
    now += 299.0;
    grid.tick();
    EXPECT_EQ (grid.getViewState().flashRow, 1);
    EXPECT_EQ (grid.getFullRepaintCount(), ++repaints);
    now += 1.0;
    grid.tick();   // the frame after the flash
    // At exactly 300 ms the flash is over and the row reads -2. This tick must still repaint, or
    // the last highlighted frame would stay on screen.
    EXPECT_EQ (grid.getViewState().flashRow, -2);
    EXPECT_EQ (grid.getFullRepaintCount(), ++repaints);
    grid.tick();
    EXPECT_EQ (grid.getFullRepaintCount(), repaints);
}

TEST_F (GridComponent, TheTimerAnimatesWhilePlayingPendingOrFollowing)
{
    MidiStackGridComponent grid (host, patterns, options());
    // Two ticks let any repaint left over from construction happen before the idle count is taken.
    grid.tick();
    grid.tick();
    const int idle = grid.getFullRepaintCount();
    grid.tick();
    EXPECT_EQ (grid.getFullRepaintCount(), idle);

    // Row activity and the follow state take effect at the next tick without a refresh, unlike the
    // pending switch below, which is part of the snapshot.
    host.playback.rows[2].active = true;
    grid.tick();
    EXPECT_EQ (grid.getFullRepaintCount(), idle + 1);
    host.playback.rows[2].active = false;
    host.followRunning = true;
    grid.tick();
    EXPECT_EQ (grid.getFullRepaintCount(), idle + 2);
    host.followRunning = false;
    host.snapshot.rows[1].switchPending = true;
    grid.refreshFromProcessor();
    // Counted anew, since the refresh with a changed snapshot may itself repaint.
    const int pending = grid.getFullRepaintCount();
    grid.tick();
    EXPECT_EQ (grid.getFullRepaintCount(), pending + 1);
}

TEST_F (GridComponent, ALoopRegionCutsThePatternAndResetCancelsRowJobs)
{
    host.snapshot.cells[0].loopStartBeats = 2.0;
    host.snapshot.cells[0].loopLenBeats = 2.0;
    // Stored under 11, the library id of cell (0, 0), which is the key the grid looks it up by.
    patterns.ready[11] = somePattern();
    MidiStackGridComponent grid (host, patterns, options());
    const auto cut = grid.getCellPattern (0, 0);
    ASSERT_NE (cut, nullptr);
    // The region starts at beat 2 and is 2 beats long, so it ends at beat 4.
    EXPECT_EQ (cut->notes.size(), 2u);   // notes starting at beats 2 and 3
    EXPECT_EQ (grid.getCellPattern (4, 0), nullptr);
    EXPECT_EQ (MidiStackGridComponent::cellLoopRange (host.snapshot.cells[0]), std::make_pair (2.0, 2.0));

    // A job started before the reset holds this flag. The reset must set it and give the row a new
    // one; clearing the same flag again would bring the old job back to life.
    const auto before = grid.getRowCancelFlag (3);
    grid.updateViewState ([] (GridViewState& v) { v.selectedCells.insert ({ 1, 1 }); v.hoverRow = 1; });
    grid.resetAsyncState();
    EXPECT_TRUE (before->load());
    EXPECT_FALSE (grid.getRowCancelFlag (3)->load());
    // A row outside the grid gets a cancelled flag of its own, never a real row's.
    for (int row : { -1, 4 })
    {
        EXPECT_TRUE (grid.getRowCancelFlag (row)->load());
        for (int r = 0; r < 4; ++r)
            EXPECT_NE (grid.getRowCancelFlag (row), grid.getRowCancelFlag (r));
    }
    EXPECT_TRUE (grid.getViewState().selectedCells.empty());
    EXPECT_EQ (grid.getViewState().hoverRow, -1);
}

// The worker spins until the grid's destructor raises the destroyed flag, so it is certain to be
// running when closing begins.
TEST_F (GridComponent, ClosingWaitsForARunningWorkerAndDropsItsResult)
{
    // Shared pointers captured by value, so the flags stay valid even if the worker outlives this
    // scope.
    auto finished = std::make_shared<std::atomic<bool>> (false);
    auto applied = std::make_shared<std::atomic<bool>> (false);
    {
        MidiStackGridComponent grid (host, patterns, options());
        grid.startWorker ([finished, applied] (const GridWorkers::Flag& destroyed, const MidiStackGridComponent::PostToGrid& post) {
            while (! destroyed->load())
                std::this_thread::yield();
            // Posted after destruction has begun: the grid reference would be invalid by the time
            // the callback ran, so it has to be dropped.
            post ([applied] (MidiStackGridComponent&) { applied->store (true); });
            finished->store (true);
        });
        EXPECT_EQ (grid.getRunningWorkerCount(), 1);
    }
    // The destructor returned only after the worker ended.
    EXPECT_TRUE (finished->load());
    // The condition is never true, so this pumps for its whole time and gives a wrongly kept
    // callback the chance to run.
    pumpUntil ([] { return false; }, 50);
    EXPECT_FALSE (applied->load());
}

TEST_F (GridComponent, ClosingGivesUpOnAStuckWorkerAfterTheBound)
{
    auto release = std::make_shared<std::atomic<bool>> (false);
    auto done = std::make_shared<std::atomic<bool>> (false);
    auto applied = std::make_shared<std::atomic<bool>> (false);
    {
        // A bound of 1 ms: this worker ignores the destroyed flag, so the destructor cannot wait
        // for its end.
        MidiStackGridComponent grid (host, patterns, options (1));
        grid.startWorker ([release, done, applied] (const GridWorkers::Flag&, const MidiStackGridComponent::PostToGrid& post) {
            while (! release->load())
                std::this_thread::yield();
            post ([applied] (MidiStackGridComponent&) { applied->store (true); });
            done->store (true);
        });
    }
    EXPECT_FALSE (done->load());   // the grid is gone, the worker still runs
    release->store (true);
    // The worker has to finish before the test does, and its late post must do nothing although
    // the grid no longer exists.
    pumpUntil ([&] { return done->load(); }, 5000);
    pumpUntil ([] { return false; }, 50);
    EXPECT_TRUE (done->load());
    EXPECT_FALSE (applied->load());
}

TEST_F (GridComponent, AWorkersResultReachesALivingGrid)
{
    MidiStackGridComponent grid (host, patterns, options());
    bool applied = false;
    grid.startWorker ([&applied] (const GridWorkers::Flag&, const MidiStackGridComponent::PostToGrid& post) {
        post ([&applied] (MidiStackGridComponent&) { applied = true; });
    });
    EXPECT_TRUE (pumpUntil ([&] { return applied; }, 5000));
}

TEST_F (GridComponent, TheKeyShiftLabelFollowsTheSettings)
{
    MidiStackGridComponent grid (host, patterns, options());
    std::vector<juce::String> labels;
    grid.onKeyShiftLabelChanged = [&labels] (const juce::String& text) { labels.push_back (text); };
    EXPECT_EQ (grid.keyShiftLabel(), "Key Shift");

    host.snapshot.keyShift.enabled = true;
    host.snapshot.keyShift.targetRoot = 2;
    host.snapshot.keyShift.scaleType = "dorian";
    grid.refreshFromProcessor();
    grid.refreshFromProcessor();   // unchanged: no second call
    // Root 2 is D, counted in semitones from C. The single entry also shows that setting the
    // callback does not report the current label.
    EXPECT_EQ (labels, std::vector<juce::String> { "Key Shift: D dorian" });
    EXPECT_EQ (grid.getToolbar().getKeyShiftLabel(), "Key Shift: D dorian");
}

TEST_F (GridComponent, TheGridListensToTheLearnAdapterWhileItLives)
{
    FakeLearnAdapter learn;
    // Set before the grid is built, because the listener count is already expected to be 1 right
    // after construction.
    host.learn = &learn;
    {
        MidiStackGridComponent grid (host, patterns, options());
        EXPECT_EQ (learn.listeners, 1);
    }
    EXPECT_EQ (learn.listeners, 0);
}

TEST_F (GridComponent, ExitLearnShowsInLearnModeUnlessTheHelpCardIsUp)
{
    FakeLearnAdapter learn;
    host.learn = &learn;
    MidiStackGridComponent grid (host, patterns, options());
    grid.setSize (800, 600);
    const auto pill = grid.getLayout().exitLearnButtonBounds (60.0f);
    // Paints only the overlay into a transparent image and tests one pixel for orange. Without the
    // pill that pixel stays transparent with red 0, so the result is false. The learn state is
    // read at each paint; no refresh is needed in between.
    const auto pillShown = [&grid, pill] {
        juce::Image image (juce::Image::ARGB, 800, 600, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        grid.paintOverChildren (g);
        const auto c = image.getPixelAt (pill.getRight() - 6, pill.getCentreY());   // right of the text
        return c.getRed() > 200 && c.getGreen() > 100 && c.getGreen() < 170 && c.getBlue() < 60;
    };

    EXPECT_FALSE (pillShown());
    learn.state.learnMode = true;
    EXPECT_TRUE (pillShown());
    grid.getToolbar().showHelp();
    EXPECT_FALSE (pillShown());
    grid.getToolbar().getHelpOverlay().dismiss();
    EXPECT_TRUE (pillShown());
    learn.state.learnMode = false;
    EXPECT_FALSE (pillShown());
}
} // namespace grid_component_test

namespace grid_component_test
{
TEST_F (GridComponent, TheToolBarButtonsAreTheGridsAndReachTheWindowsHooks)
{
    MidiStackGridComponent grid (host, patterns, options());
    grid.setSize (1000, 400);
    auto& bar = grid.getToolbar();
    EXPECT_EQ (bar.getSetMenuButton().getParentComponent(), &grid);
    EXPECT_EQ (bar.getHelpButton().getParentComponent(), &grid);

    int setMenus = 0, controllers = 0;
    std::vector<bool> keyShifts;
    grid.onSetMenuRequested = [&] { ++setMenus; };
    grid.onMidiControllerRequested = [&] { ++controllers; };
    grid.onKeyShiftToggled = [&] (bool on) { keyShifts.push_back (on); };

    // Calling onClick directly skips the button's enabled check, which is why the controller hook
    // is counted although that button is disabled.
    bar.getSetMenuButton().onClick();
    bar.getKeyShiftButton().onClick();
    bar.getMidiControllerButton().onClick();
    EXPECT_EQ (setMenus, 1);
    EXPECT_EQ (keyShifts, std::vector<bool> { true });
    EXPECT_EQ (controllers, 1);
    // No controller input in the program: learn can never be switched on.
    EXPECT_FALSE (bar.getMidiControllerButton().isEnabled());

    bar.getChordFitButton().onClick();
    EXPECT_EQ (host.commands, std::vector<juce::String> { "chordfit 1" });
    EXPECT_TRUE (bar.getChordFitButton().getToggleState());
    // Changing the snapshot alone does not move the button; syncChordFitButton carries the state
    // over.
    host.snapshot.chordFitEnabled = false;   // switched off by the processor
    grid.syncChordFitButton();
    EXPECT_FALSE (bar.getChordFitButton().getToggleState());

    // The set title runs from after Set Menu to before the leftmost visible tool button.
    const auto span = grid.chromeHooks.titleSpan();
    EXPECT_GT (span.first, bar.getSetMenuButtonBounds().getRight());
    EXPECT_LT (span.second, bar.getChordFitButton().getX());
    EXPECT_LT (span.first, span.second);
}
} // namespace grid_component_test
