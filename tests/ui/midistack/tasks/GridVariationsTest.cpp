// "+Var" row fills and re-rolls on a fake host with a scripted generator:
// which cells are made from which, with what seeds, what the loaded cells
// get, the "Overwrite Row" question, cancelling, and the undo of the cells
// together with what made them.

#include "support/PumpUntil.h"
#include "ui/midistack/grid/MidiStackGridComponent.h"
#include "ui/midistack/paint/RowHeaderPainter.h"
#include "ui/midistack/support/FakeGridHost.h"
#include "ui/widgets/WidgetTestSupport.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <utility>

namespace grid_variations_test
{
using namespace grid_fakes;
using corvane::test::pumpUntil;
using Service = MidiStackVariationService;
using Commands = std::vector<juce::String>;

/** Single variants named after their generator and seed
    ("/gen/<algorithm>-<seed>.mid"); every call is recorded. One call (by
    its number) can be held until release(), and seed files listed in
    `failFrom` fail. Calls come from worker threads. */
struct ScriptedGenerator final : StackVariationGenerator
{
    // One recorded request. Equality compares all four fields, so a test pins the source file, the
    // algorithm, the variant index and the seed together.
    struct Call
    {
        juce::String seedPath;
        juce::String algorithmId;
        int variantIndex = -1;
        std::uint64_t seed = 0;
        bool operator== (const Call& o) const
        {
            return seedPath == o.seedPath && algorithmId == o.algorithmId && variantIndex == o.variantIndex && seed == o.seed;
        }
        // Orders by seed alone, which is enough to sort the calls of two workers that may arrive
        // in either order.
        bool operator< (const Call& o) const { return seed < o.seed; }
        // GoogleTest finds this by argument lookup and prints a readable call instead of raw bytes
        // when a comparison fails.
        friend void PrintTo (const Call& c, std::ostream* out)
        {
            *out << c.seedPath << " " << c.algorithmId << " v" << c.variantIndex << " seed " << c.seed;
        }
    };

    // Set by the tests without the lock, like holdCall, so both are written only while no worker
    // is running.
    std::set<juce::String> failFrom;
    // Zero-based position in `calls` of the call to hold, or -1 for none. takeCalls() empties that
    // list, so the numbering starts again at 0 after it.
    int holdCall = -1;

    Variant generateSingleVariation (const juce::String& seedPath, const juce::String& algorithmId, int variantIndex,
                                     std::uint64_t seed) override
    {
        // Held for the whole call. Only the wait below gives the mutex up, which lets the test
        // thread use isHolding(), takeCalls() and release() while a worker is held.
        std::unique_lock<std::mutex> lock (mutex);
        const int number = (int) calls.size();
        calls.push_back ({ seedPath, algorithmId, variantIndex, seed });
        if (number == holdCall)
        {
            holding = true;
            // The predicate makes a spurious wake-up harmless, and the time limit ends the wait
            // even if release() is never called.
            released.wait_for (lock, std::chrono::seconds (20), [this] { return ! holding; });
        }
        // Checked after the call is recorded and after any hold, so a failing call still counts in
        // takeCalls().
        if (failFrom.count (seedPath) != 0)
            return { {}, {}, false, "scripted failure", false };
        return { fileFor (algorithmId, seed), "v" + juce::String (variantIndex), true, {}, false };
    }

    Variants generateAllVariations (const juce::String&, const juce::String& algorithmId, std::uint64_t, const juce::String&,
                                    const juce::var&) override
    {
        // The tests expect single variants only; this answers with an empty list and an error
        // text.
        return { algorithmId, {}, "not scripted" };
    }

    static juce::String fileFor (const juce::String& algorithmId, std::uint64_t seed)
    {
        // The seed is part of the name, so a load command shows which call its file came from.
        // Nothing is written to disk.
        return "/gen/" + algorithmId + "-" + juce::String (seed) + ".mid";
    }
    std::vector<Call> takeCalls()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // Hands over the calls so far and leaves the list empty, so a later check sees only what
        // happened since.
        return std::exchange (calls, {});
    }
    bool isHolding()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return holding;
    }
    void release()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        holding = false;
        // Also cleared so that no later call is held, even if takeCalls() has restarted the
        // numbering.
        holdCall = -1;
        released.notify_all();
    }

private:
    // Guards `calls` and `holding`, which worker threads and the test thread both touch.
    std::mutex mutex;
    std::condition_variable released;
    std::vector<Call> calls;
    bool holding = false;
};

using Calls = std::vector<ScriptedGenerator::Call>;

// The path depends only on the cell, so an expected call names the cell it was made from: row 1,
// column 0 gives "/seeds/r1c0.mid".
juce::String seedPath (int row, int column)
{
    return "/seeds/r" + juce::String (row) + "c" + juce::String (column) + ".mid";
}

/** The seed of column `column` in the row's n-th fill. */
std::uint64_t fillSeed (int run, int column)
{
    // `run` counts from 0, so the first fill multiplies by 1 and the second by 2. The product
    // wraps as unsigned 64-bit arithmetic does. The column goes in separately, so a column's seed
    // does not depend on how many other cells are made.
    return Service::variationSeed (((std::uint64_t) run + 1u) * 0xC2B2AE3D27D4EB4Full, column);
}

// Builds the text the fake host records for a load: the cell, the file name without its folder,
// then `rest`, for example "tempo=90 key=C maj loop=0+8".
juce::String loadOf (int row, int column, const juce::String& algorithmId, std::uint64_t seed, const juce::String& rest)
{
    return "load path " + FakeGridHost::cell (row, column) + " " + juce::File (ScriptedGenerator::fileFor (algorithmId, seed)).getFileName()
           + " " + rest;
}

// Drives a real grid through mouse and key events and reads the outcome from three places: the
// host's command list, the generator's calls and the grid's re-roll memory. The host and the
// pattern source are declared before the grid, so they outlive it.
struct GridVariations : ::testing::Test
{
    FakeGridHost host;
    FakePatternSource patterns;
    std::shared_ptr<ScriptedGenerator> generator = std::make_shared<ScriptedGenerator>();
    std::unique_ptr<MidiStackGridComponent> grid;
    // Answers still owed to the grid, one per question asked. The first bool means go ahead, the
    // second that "don't ask again" was ticked.
    std::vector<std::function<void (bool, bool)>> questions;

    void SetUp() override
    {
        MidiStackGridComponent::Options options;
        options.showing = [] (const juce::Component&) { return false; };
        options.variationGenerator = generator;
        grid = std::make_unique<MidiStackGridComponent> (host, patterns, options);
        grid->setSize (800, 600);
        // The answer is stored, not called, so a test can look at the state while the question is
        // still open.
        grid->askOverwriteRow = [this] (std::function<void (bool, bool)> answer) { questions.push_back (std::move (answer)); };
    }

    void TearDown() override
    {
        // Must come before the grid goes away: a worker still held would otherwise stay blocked
        // until the generator's time limit.
        generator->release();
        grid.reset();
    }

    /** A loaded cell of eight beats with the given tempo, key and loop region. */
    void put (int row, int column, int tempo = 120, const juce::String& key = "C maj", double loopStart = 0.0,
              double loopLength = 0.0)
    {
        // Cells lie row by row, four to a row, so row 2, column 1 is index 9.
        auto& cell = host.snapshot.cells[(size_t) (row * 4 + column)];
        cell = loadedCell (-1, seedPath (row, column));
        cell.tempo = tempo;
        cell.key = key;
        cell.loopStartBeats = loopStart;
        cell.loopLenBeats = loopLength;
        // Eight beats at 480 ticks each, 3840 ticks. With a loop length of 0 these eight beats are
        // what a made cell gets as its loop, "loop=0+8".
        cell.snappedTicks = 8 * 480.0;
        host.snapshot.hasLoadedCells = true;
        grid->refreshFromProcessor();
    }

    void pressVar (int row)
    {
        // The button's place comes from the same header layout and the current snapshot. An empty
        // rectangle means the row does not show the button.
        const auto header = computeRowHeaderLayout (grid->getLayout().rowHeaderBounds (row), rowHeaderFacts (host.snapshot, row));
        ASSERT_FALSE (header.addVariations.isEmpty());
        grid->mouseDown (widget_test::mouseAt (*grid, header.addVariations.getCentre().toFloat()));
    }

    void pressClearRow (int row)
    {
        const auto header = computeRowHeaderLayout (grid->getLayout().rowHeaderBounds (row), rowHeaderFacts (host.snapshot, row));
        ASSERT_FALSE (header.clearRow.isEmpty());
        grid->mouseDown (widget_test::mouseAt (*grid, header.clearRow.getCentre().toFloat()));
    }

    bool undoKey() { return grid->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)); }

    // Leaves out "backup", "undo" and other commands, for tests that care only about which files
    // reached the stack.
    Commands loads() const
    {
        Commands found;
        for (const auto& c : host.commands)
            if (c.startsWith ("load path"))
                found.push_back (c);
        return found;
    }

    /** Waits for every worker to end, then runs what they posted. */
    void settle()
    {
        // The order matters: a worker may have ended while its result still waits in the message
        // queue, so the queue is emptied only once no worker is left to post more.
        ASSERT_TRUE (pumpUntil ([this] { return grid->getRunningWorkerCount() == 0; }));
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
    }

    // A reference to the live map. Tests that compare with an earlier state take a copy with
    // `const auto`.
    const RerollMemory& memory() const { return grid->getVariationState().rerollMemory; }
};

TEST_F (GridVariations, AFullRowAsksFirstThenRemakesColumnsOneToThreeFromColumnZeroWithRisingIntensity)
{
    // The four cells differ in tempo and key, so the values in the load commands show which cell
    // they were taken from.
    put (1, 0, 100, "A min", 2.0, 4.0);
    put (1, 1, 90, "C maj");
    put (1, 2, 91, "D maj");
    put (1, 3, 92, "E maj");

    pressVar (1);
    ASSERT_EQ (questions.size(), 1u);
    settle();
    EXPECT_TRUE (host.commands.empty()) << "nothing happens before the answer";
    EXPECT_TRUE (generator->takeCalls().empty());

    // Go ahead, without the tick.
    questions[0] (true, false);
    settle();
    const auto seed = seedPath (1, 0);
    // All three come from column 0, although columns 1 and 2 hold files nearer to their right-hand
    // neighbours. The variant index counts 0, 1, 2 along the run, and the last of the run gets the
    // other algorithm. The list is compared unsorted, so the cells must be made one after another,
    // left to right.
    EXPECT_EQ (generator->takeCalls(), (Calls { { seed, "melodyvariationy", 0, fillSeed (0, 1) },
                                                { seed, "melodyvariationy", 1, fillSeed (0, 2) },
                                                { seed, "melodyvariationmarkov", 2, fillSeed (0, 3) } }));
    // Every made cell gets the seed cell's tempo, key and loop region.
    const juce::String seedValues = "tempo=100 key=A min loop=2+4";
    // There is one "backup", before the first load, so a single undo covers the whole row.
    EXPECT_EQ (host.commands, (Commands { "backup", loadOf (1, 1, "melodyvariationy", fillSeed (0, 1), seedValues),
                                          loadOf (1, 2, "melodyvariationy", fillSeed (0, 2), seedValues),
                                          loadOf (1, 3, "melodyvariationmarkov", fillSeed (0, 3), seedValues) }));
    // Keyed by row and column; the value holds everything needed to make the cell again: source
    // path, algorithm, variant index and seed.
    EXPECT_EQ (memory(), (RerollMemory { { { 1, 1 }, { seed, "melodyvariationy", 0, fillSeed (0, 1) } },
                                         { { 1, 2 }, { seed, "melodyvariationy", 1, fillSeed (0, 2) } },
                                         { { 1, 3 }, { seed, "melodyvariationmarkov", 2, fillSeed (0, 3) } } }));
}

TEST_F (GridVariations, GapsAreFilledFromTheNearestCellToTheirLeftWithoutAQuestionAndAFailedCellKeepsItsContent)
{
    put (2, 0, 90, "C maj");         // no loop region: the whole eight beats
    put (2, 2, 140, "D min", 1.0, 2.0);
    // Column 3 will be made from column 2, so this makes only the second of the two calls fail.
    generator->failFrom = { seedPath (2, 2) };

    pressVar (2);
    settle();
    EXPECT_TRUE (questions.empty());
    // Each gap is a run of its own, so the variant index is 0 both times, while the seed still
    // follows the column: 1 and 3. A run of one cell gets the first algorithm.
    EXPECT_EQ (generator->takeCalls(), (Calls { { seedPath (2, 0), "melodyvariationy", 0, fillSeed (0, 1) },
                                                { seedPath (2, 2), "melodyvariationy", 0, fillSeed (0, 3) } }));
    EXPECT_EQ (host.commands,
               (Commands { "backup", loadOf (2, 1, "melodyvariationy", fillSeed (0, 1), "tempo=90 key=C maj loop=0+8") }));
    // The failed column 3 leaves neither a load nor a memory entry, so it will not be offered for
    // a re-roll.
    EXPECT_EQ (memory().size(), 1u);
    EXPECT_EQ (memory().count ({ 2, 1 }), 1u);
}

TEST_F (GridVariations, ARowWithOnlyColumnThreeMakesNothingButStopsTheRowsJobAndUsesUpItsRun)
{
    // An empty row's button does nothing at all.
    const auto rowZero = grid->getRowCancelFlag (0);
    pressVar (0);
    EXPECT_FALSE (rowZero->load());
    // The same flag object is still in place: no job was stopped and no new one begun.
    EXPECT_EQ (grid->getRowCancelFlag (0), rowZero);

    // Columns 0 to 2 are empty but have no cell to their left to be made from, so the plan is
    // empty.
    put (3, 3);
    // Kept from before the press, since the grid puts a new flag in its place and the old one has
    // to be read afterwards.
    const auto running = grid->getRowCancelFlag (3);
    pressVar (3);
    settle();
    EXPECT_TRUE (questions.empty());
    EXPECT_TRUE (host.commands.empty()) << "no undo point for an empty plan";
    EXPECT_TRUE (generator->takeCalls().empty());
    // The old flag is raised, which tells an earlier job of this row to stop; the new one is still
    // down.
    EXPECT_TRUE (running->load());
    EXPECT_FALSE (grid->getRowCancelFlag (3)->load());

    // The next fill of the row is its second: it gets the second seeds.
    put (3, 0);
    pressVar (3);
    settle();
    // The press that made nothing counted as run 0, so this one is run 1. Columns 1 and 2 form a
    // run of two, and its second cell, at index 1, already gets the other algorithm: the choice
    // follows the place in the run, not the index alone.
    EXPECT_EQ (generator->takeCalls(), (Calls { { seedPath (3, 0), "melodyvariationy", 0, fillSeed (1, 1) },
                                                { seedPath (3, 0), "melodyvariationmarkov", 1, fillSeed (1, 2) } }));
}

TEST_F (GridVariations, DontAskAgainCountsEvenOnCancelUntilTheNextSetIsLoaded)
{
    for (int column = 0; column < 4; ++column)
        put (1, column);

    pressVar (1);
    ASSERT_EQ (questions.size(), 1u);
    questions[0] (false, false);
    settle();
    EXPECT_TRUE (host.commands.empty());

    pressVar (1);
    ASSERT_EQ (questions.size(), 2u) << "a plain Cancel asks again";
    // Cancel with the tick set: this fill is refused, but the tick is remembered for the next
    // press.
    questions[1] (false, true);
    settle();
    EXPECT_TRUE (host.commands.empty()) << "cancelled: nothing made";
    EXPECT_TRUE (generator->takeCalls().empty());

    pressVar (1);
    settle();
    EXPECT_EQ (questions.size(), 2u) << "the tick was kept";
    // Columns 1 to 3 are remade straight away, with no answer given.
    EXPECT_EQ (generator->takeCalls().size(), 3u);
    EXPECT_EQ (loads().size(), 3u);

    // Clears the remembered tick, so the full row raises a question again.
    grid->resetAsyncState();
    pressVar (1);
    EXPECT_EQ (questions.size(), 3u) << "a set change asks again";
}

TEST_F (GridVariations, ARerollUsesTheNextSeedAndOnlyTheLastOfTwoQuickOnesIsLoaded)
{
    put (1, 0, 100, "A min");
    pressVar (1);
    settle();
    ASSERT_EQ (memory().count ({ 1, 2 }), 1u);
    // A copy, because the re-rolls below change the entry itself.
    const auto made = memory().at ({ 1, 2 });
    // This also changes the cell's path, yet the re-roll still works from the remembered source,
    // as the expected calls show.
    put (1, 2, 133, "E min", 4.0, 4.0);   // the made cell as the stack now holds it
    generator->takeCalls();
    host.commands.clear();

    // The menu offers the re-roll for made cells only, after the file's own items.
    const auto itemsOf = [this] (int row, int column) {
        const auto context = grid->makeCellMenuContext (row, column);
        const auto menu = buildCellMenu (context, grid->makeCellMenuOptions (context));
        std::vector<int> ids;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                ids.push_back (it.getItem().itemID);
        return ids;
    };
    using Ids = std::vector<int>;
    EXPECT_EQ (itemsOf (1, 2), (Ids { CellMenuId::revealInLibrary, CellMenuId::openInFileManager, CellMenuId::copyPath,
                                      CellMenuId::reroll, CellMenuId::keyShift, CellMenuId::useWholeFile, CellMenuId::remove,
                                      CellMenuId::clearColumn }));
    EXPECT_EQ (itemsOf (1, 0), (Ids { CellMenuId::revealInLibrary, CellMenuId::openInFileManager, CellMenuId::copyPath,
                                      CellMenuId::keyShift, CellMenuId::remove, CellMenuId::clearColumn }));

    // No message is dispatched between these two re-rolls, so the second is asked for before the
    // first can deliver its result.
    grid->handleCellMenuResult (grid->makeCellMenuContext (1, 2), CellMenuId::reroll);
    grid->rerollCell (1, 2);
    settle();
    auto calls = generator->takeCalls();
    // Each re-roll may run on its own worker, so the calls can be recorded in either order.
    std::sort (calls.begin(), calls.end());
    // The second counts on from the first, +1 then +2, although the first result is never loaded.
    // The source, algorithm and variant index stay the same.
    EXPECT_EQ (calls, (Calls { { made.sourcePath, made.algorithmId, made.variantIndex, made.seed + 1 },
                               { made.sourcePath, made.algorithmId, made.variantIndex, made.seed + 2 } }));
    // The target cell keeps its own tempo, key and loop region; no undo point.
    EXPECT_EQ (host.commands, (Commands { loadOf (1, 2, made.algorithmId, made.seed + 2, "tempo=133 key=E min loop=4+4") }));
    // The memory follows the file that was loaded, so a further re-roll would go on from there.
    EXPECT_EQ (memory().at ({ 1, 2 }).seed, made.seed + 2);

    grid->rerollCell (1, 0);   // not a made cell
    settle();
    EXPECT_TRUE (generator->takeCalls().empty());
}

TEST_F (GridVariations, CancellingDuringColumnTwoKeepsColumnOnesResultAndMakesNothingMore)
{
    put (1, 0);
    generator->holdCall = 1;   // column 2
    pressVar (1);
    // Waits for both: column 1's result must have been loaded on this thread, and the worker must
    // be inside column 2's call. Resetting earlier could drop column 1 as well.
    ASSERT_TRUE (pumpUntil ([this] { return loads().size() == 1 && generator->isHolding(); }));

    // Cancels while the call is held; its result comes back after release() and must be thrown
    // away.
    grid->resetAsyncState();
    generator->release();
    settle();
    EXPECT_EQ (loads(), (Commands { loadOf (1, 1, "melodyvariationy", fillSeed (0, 1), "tempo=120 key=C maj loop=0+8") }));
    // The two calls are column 1 and the held column 2.
    EXPECT_EQ (generator->takeCalls().size(), 2u) << "column 3 was never started";
}

TEST_F (GridVariations, UndoBringsBackTheMemoryOfBeforeTheFillAndDropsItsLateResults)
{
    put (1, 0);
    pressVar (1);
    settle();
    // Three entries, columns 1 to 3 of row 1: the state the undo has to bring back.
    const auto afterFirstFill = memory();
    ASSERT_EQ (afterFirstFill.size(), 3u);

    // A second fill, undone while its first cell is being made.
    put (2, 0);
    host.commands.clear();
    generator->takeCalls();
    // The list was just emptied, so 0 is the first call of the second fill.
    generator->holdCall = 0;
    pressVar (2);
    // The earlier memory is set aside at the press itself, before any result exists, so an undo
    // during the fill already finds it.
    ASSERT_TRUE (grid->getVariationState().rerollMemoryUndo.has_value());
    ASSERT_TRUE (pumpUntil ([this] { return generator->isHolding(); }));
    host.canUndo = true;
    EXPECT_TRUE (undoKey());
    generator->release();
    settle();
    // The undo also stopped the job: columns 2 and 3 of row 2 were never asked for.
    EXPECT_EQ (generator->takeCalls().size(), 1u);
    // No load follows the undo, although the held call did return a file. Loading it would put a
    // made cell back into the row just undone.
    EXPECT_EQ (host.commands, (Commands { "backup", "undo" }));
    EXPECT_EQ (memory(), afterFirstFill);
    EXPECT_FALSE (grid->getVariationState().rerollMemoryUndo.has_value());

    // An undo the stack could not do leaves the memory as it is.
    pressVar (2);
    settle();
    // Three entries from row 1 and three from row 2.
    ASSERT_EQ (memory().size(), 6u);
    // The fake host now fails to restore. Had the grid swapped the memory anyway, cells still
    // holding made files would have lost their entries.
    host.undoRestores = false;
    undoKey();
    EXPECT_EQ (memory().size(), 6u);
    host.undoRestores = true;
    // The failed attempt did not use up the saved memory, so this one can still go back to the
    // three entries.
    undoKey();
    EXPECT_EQ (memory(), afterFirstFill);
}

TEST_F (GridVariations, ClearingARowForgetsItsMadeCellsAndClearingAllForgetsEveryOneUntilTheUndo)
{
    put (1, 0);
    put (2, 0);
    pressVar (1);
    pressVar (2);
    settle();
    ASSERT_EQ (memory().size(), 6u);

    pressClearRow (2);
    for (const auto& [cell, info] : memory())
        EXPECT_EQ (cell.first, 1);
    EXPECT_EQ (memory().size(), 3u);

    // Taken after row 2 was cleared, so the undo has to bring back three entries, not the six from
    // before.
    const auto beforeClearAll = memory();
    grid->mouseDown (widget_test::mouseAt (*grid, grid->getLayout().clearAllButtonBounds().getCentre().toFloat()));
    EXPECT_TRUE (memory().empty());
    host.canUndo = true;
    undoKey();
    EXPECT_EQ (memory(), beforeClearAll);
}

// A cell that no longer holds its generated file must not offer a re-roll,
// which would replace the new file with no undo point.
TEST_F (GridVariations, ACellClearedOnItsOwnForgetsWhatMadeItUntilTheUndo)
{
    put (1, 0);
    pressVar (1);
    settle();
    ASSERT_EQ (memory().count ({ 1, 2 }), 1u);
    const auto before = memory();

    // Puts a file into the cell by hand, so the delete key below acts on a loaded cell.
    host.snapshot.cells[(size_t) (1 * 4 + 2)] = loadedCell (-1, seedPath (1, 2));
    grid->refreshFromProcessor();
    grid->updateViewState ([] (GridViewState& v) { v.selectedCells = { { 1, 2 } }; });
    ASSERT_TRUE (grid->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (memory().count ({ 1, 2 }), 0u);
    // Only the deleted cell's entry goes; its neighbours in the row keep theirs.
    EXPECT_EQ (memory().size(), before.size() - 1);

    host.canUndo = true;
    undoKey();
    EXPECT_EQ (memory(), before);
}

TEST_F (GridVariations, EveryWayACellLosesItsGeneratedFileForgetsWhatMadeIt)
{
    using Action = std::function<void (MidiStackGridComponent&)>;
    // A real file on disk for the drop case; it is removed when the object goes out of scope at
    // the end of the test.
    juce::TemporaryFile dropped (".mid");
    ASSERT_TRUE (dropped.getFile().replaceWithText ("MThd"));
    // Turns a menu id into an action on cell (1, 2). The id is captured by value because the
    // lambda outlives this call.
    auto menu = [] (int id) {
        return [id] (MidiStackGridComponent& g) { g.handleCellMenuResult (g.makeCellMenuContext (1, 2), id); };
    };
    const std::pair<const char*, Action> cases[] = {
        { "menu Remove", menu (CellMenuId::remove) },
        { "menu Clear column", menu (CellMenuId::clearColumn) },
        { "a file dropped on it", [&dropped] (MidiStackGridComponent& g) {
              CellLoadRequest drop;
              drop.row = 1;
              drop.column = 2;
              drop.path = dropped.getFile().getFullPathName();
              drop.dbId = 9;
              g.loadIntoCellWithConfirm (drop);
          } },
    };
    for (const auto& [what, action] : cases)
    {
        // Each case starts from a new grid and an empty snapshot, so no memory or selection
        // carries over. SetUp() is called by hand because GoogleTest runs it only once per test.
        grid.reset();
        host.snapshot = {};
        host.commands.clear();
        // Off while the row is filled, where the cell is set by hand, and on again before the
        // action, whose effect on the cells is what counts.
        host.applyCellCommands = false;
        SetUp();
        // Answers yes at once, so a replace question cannot hold up the drop.
        grid->askReplaceCell = [] (std::function<void (bool, bool)> answer) { answer (true, false); };
        put (1, 0);
        pressVar (1);
        settle();
        ASSERT_EQ (memory().count ({ 1, 2 }), 1u) << what;
        host.snapshot.cells[(size_t) (1 * 4 + 2)] = loadedCell (-1, seedPath (1, 2));
        grid->refreshFromProcessor();
        host.applyCellCommands = true;

        action (*grid);
        EXPECT_EQ (memory().count ({ 1, 2 }), 0u) << what;
        // Clearing column 2 or replacing one cell must not touch column 1 of the same row.
        EXPECT_EQ (memory().count ({ 1, 1 }), 1u) << what << ": the other made cells keep theirs";
    }
}

// A cell filled while its row was being made stays the user's.
TEST_F (GridVariations, AResultForACellFilledMeanwhileIsDropped)
{
    put (1, 0);
    pressVar (1);
    // No message has been dispatched since the press, so no result can have been loaded yet. The
    // grid has to look at the cell when the result arrives, not rely on it having been empty at
    // the press.
    host.snapshot.cells[(size_t) (1 * 4 + 2)] = loadedCell (7, "/library/mine.mid");
    settle();
    const auto loaded = loads();
    // Only columns 1 and 3 are loaded; the dropped result does not stop the rest of the row.
    ASSERT_EQ (loaded.size(), 2u);
    EXPECT_TRUE (loaded[0].startsWith ("load path " + FakeGridHost::cell (1, 1)));
    EXPECT_TRUE (loaded[1].startsWith ("load path " + FakeGridHost::cell (1, 3)));
    // An entry here would offer a re-roll that replaces the user's own file.
    EXPECT_EQ (memory().count ({ 1, 2 }), 0u);
}

TEST (GridVariationMemory, AMovedCellTakesWhatMadeItAlongAndACopyLeavesTheSourceItsOwn)
{
    const RerollInfo a { "/seed/a.mid", "alg", 1, 11 }, b { "/seed/b.mid", "alg", 2, 22 };
    struct Case
    {
        bool copyOnly;
        bool targetMade;
        RerollMemory expected;
    };
    // A plain move empties the source's entry, or swaps the two when the target was made as well.
    // A copy leaves the source's entry and overwrites the target's, so b is gone in the last case.
    const Case cases[] = {
        { false, false, { { { 1, 3 }, a } } },
        { false, true, { { { 1, 1 }, b }, { { 1, 3 }, a } } },
        { true, false, { { { 1, 1 }, a }, { { 1, 3 }, a } } },
        { true, true, { { { 1, 1 }, a }, { { 1, 3 }, a } } },
    };
    for (const auto& c : cases)
    {
        GridVariationState state;
        state.rerollMemory[{ 1, 1 }] = a;
        if (c.targetMade)
            state.rerollMemory[{ 1, 3 }] = b;
        state.moveCell ({ 1, 1 }, { 1, 3 }, c.copyOnly);
        EXPECT_EQ (state.rerollMemory, c.expected) << "copy=" << c.copyOnly << " target made=" << c.targetMade;
    }
}

// Without a question of the test's own, the grid asks with its dialog.
TEST (GridVariationsDialog, OverwriteRowAsksInItsOwnWordsAndATickedCancelStopsTheAsking)
{
    FakeGridHost host;
    FakePatternSource patterns;
    auto generator = std::make_shared<ScriptedGenerator>();
    // Index 4 is the first cell of row 1, so the row is full and the question is due.
    for (int column = 0; column < 4; ++column)
        host.snapshot.cells[(size_t) (4 + column)] = loadedCell (-1, seedPath (1, column));
    juce::Component top;
    top.setBounds (0, 0, 900, 700);
    // Neither `showing` nor askOverwriteRow is replaced here, so the grid takes its own way of
    // asking.
    MidiStackGridComponent::Options options;
    options.variationGenerator = generator;
    MidiStackGridComponent grid (host, patterns, options);
    top.addAndMakeVisible (grid);
    grid.setBounds (0, 0, 800, 600);
    top.addToDesktop (0);

    grid.requestRowVariations (1);
    CorvaneMessageDialog* dialog = nullptr;
    // The dialog is looked for among the children of the top component, beside the grid, not
    // inside it.
    for (auto* child : top.getChildren())
        if (auto* d = dynamic_cast<CorvaneMessageDialog*> (child))
            dialog = d;
    ASSERT_NE (dialog, nullptr);
    juce::StringArray labels;
    for (auto* child : dialog->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            labels.add (label->getText());
    EXPECT_TRUE (labels.contains ("Overwrite Row")) << labels.joinIntoString ("|");
    EXPECT_EQ (dialog->getMessageLabel().getText(), "Generate variations for all cells in this row?\nExisting files will be replaced.");
    EXPECT_EQ (dialog->getFirstButton().getButtonText(), "Generate");
    ASSERT_NE (dialog->getSecondButton(), nullptr);
    EXPECT_EQ (dialog->getSecondButton()->getButtonText(), "Cancel");
    ASSERT_NE (dialog->getCheckBox(), nullptr);
    EXPECT_EQ (dialog->getCheckBox()->getButtonText(), "Don't ask again this session");
    EXPECT_FALSE (dialog->getCheckBox()->getToggleState());

    // The synchronous notification runs the listeners before the next line, so the tick is set by
    // the time Cancel is clicked.
    dialog->getCheckBox()->setToggleState (true, juce::sendNotificationSync);
    dialog->getSecondButton()->triggerClick();
    // triggerClick() only posts the click, so messages must be pumped before the answer reaches
    // the grid.
    ASSERT_TRUE (pumpUntil ([&] { return grid.getVariationState().skipRowOverwriteConfirm; }));
    EXPECT_TRUE (host.commands.empty());
    EXPECT_TRUE (generator->takeCalls().empty());
}
} // namespace grid_variations_test
