// Drops onto the grid on a fake host: what each kind of drag loads where,
// and the question before a loaded cell is replaced (answered by the test).

#include "foundation/CorvaneSettings.h"
#include "ui/midistack/grid/MidiStackGridComponent.h"
#include "ui/midistack/support/FakeGridHost.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace grid_drops_test
{
using namespace grid_fakes;
using Commands = std::vector<juce::String>;

// Sends drags to a grid that sits on a fake host and compares the commands the host recorded, as
// text. A library drag is an object with a list of paths and a list of ids, matched by position; a
// desktop drag is a plain list of files; a cell drag is a text with its row and column. A drop on
// an empty cell loads at once, while one on a loaded cell first calls askReplaceCell, whose answer
// the fixture keeps until the test gives it.
juce::var payload (const juce::StringArray& paths, const juce::Array<juce::int64>& ids)
{
    juce::Array<juce::var> pathList, idList;
    for (const auto& p : paths)
        pathList.add (p);
    for (auto id : ids)
        idList.add (id);
    // The var returned below shares ownership of this reference-counted object, so nothing deletes
    // it by hand.
    auto* object = new juce::DynamicObject();
    object->setProperty ("paths", pathList);
    object->setProperty ("dbIds", idList);
    return juce::var (object);
}

struct GridDrops : ::testing::Test
{
    // Declared first, so it is in place before the host and the grid are built and is removed
    // after them.
    corvane::test::ScopedTestHome home;
    FakeGridHost host;
    FakePatternSource patterns;
    std::unique_ptr<MidiStackGridComponent> grid;
    std::vector<std::function<void (bool, bool)>> questions;   // unanswered, in order asked

    void SetUp() override
    {
        // Cells are stored row by row, four to a row: index 6 is 1 * 4 + 2, which is row 1, column
        // 2. These two are the cells that bring up the question.
        host.snapshot.cells[0] = loadedCell (11, "/music/Drums.mid");   // (0, 0)
        host.snapshot.cells[6] = loadedCell (12, "/music/Keys.mid");    // (1, 2)
        MidiStackGridComponent::Options options;
        options.showing = [] (const juce::Component&) { return false; };
        grid = std::make_unique<MidiStackGridComponent> (host, patterns, options);
        // Needed before any drop, because the points to drop on come from the cell bounds of the
        // laid-out grid.
        grid->setSize (800, 600);
        // The answer is kept, not given, so a test can look at the state while the question is
        // open. Its first argument confirms the replacement, the second is the "don't ask again"
        // tick.
        grid->askReplaceCell = [this] (std::function<void (bool, bool)> answer) { questions.push_back (std::move (answer)); };
        // File 5 is the one with a saved loop, which appears in a command as "loop=4+8"; the
        // others give "loop=0+0", the whole file.
        grid->getFileLoopRegion = [] (juce::int64 id) { return id == 5 ? std::pair { 4.0, 8.0 } : std::pair { 0.0, 0.0 }; };
        // Drops whatever building the grid may have sent, so the tests compare only their own
        // commands.
        host.commands.clear();
    }

    juce::Point<int> at (int r, int c) const { return grid->getLayout().cellBounds (r, c).getCentre(); }
    // The null is the source component: the grid has to decide from the description and the
    // position alone.
    void dropItem (const juce::var& description, juce::Point<int> p) { grid->itemDropped ({ description, nullptr, p }); }
    void dropFiles (const juce::StringArray& files, juce::Point<int> p) { grid->filesDropped (files, p.x, p.y); }
};

TEST_F (GridDrops, EachKindOfDragLoadsItsFirstFileIntoTheCellUnderIt)
{
    const auto twoIds = payload ({ "/lib/A.mid", "/lib/B.mid" }, { 5, 6 });
    struct Case
    {
        const char* what;
        std::function<void()> drop;
        Commands expected;
    };
    // The file type is read from the file's own name and without regard to case: "Song.KAR" is
    // taken, "mid.d/x" is not, though its folder contains "mid". A missing id is passed on as -1.
    // An empty list of commands means the drop did nothing.
    const Case cases[] = {
        { "two library files onto an empty cell: the first, with its saved loop",
          [&] { dropItem (twoIds, at (2, 1)); }, { "load 2,1 A.mid id=5 loop=4+8" } },
        { "a library file without an id: the whole file",
          [&] { dropItem (payload ({ "/lib/C.mid" }, {}), at (3, 3)); }, { "load 3,3 C.mid id=-1 loop=0+0" } },
        { "desktop files: the first MIDI one, copied in by the host",
          [&] { dropFiles ({ "/desk/notes.txt", "/desk/Song.KAR", "/desk/b.mid" }, at (3, 0)); },
          { "load outside 3,0 Song.KAR" } },
        { "desktop files without a MIDI file", [&] { dropFiles ({ "/desk/a.txt", "/desk/mid.d/x" }, at (3, 0)); }, {} },
        { "a file outside the cells", [&] { dropFiles ({ "/desk/b.mid" }, grid->getLayout().stopAllButtonBounds().getCentre()); }, {} },
        { "a relative path from a drag", [&] { dropItem (payload ({ "lib/A.mid" }, { 5 }), at (2, 1)); }, {} },
        { "an empty payload", [&] { dropItem (payload ({}, { 5 }), at (2, 1)); }, {} },
        { "a cell text moves the cell", [&] { dropItem ("midistack_cell:1,2", at (3, 0)); }, { "backup", "swap 1,2 3,0" } },
    };
    for (const auto& c : cases)
    {
        host.commands.clear();
        c.drop();
        EXPECT_EQ (host.commands, c.expected) << c.what;
    }
    EXPECT_TRUE (questions.empty()) << "no drop went onto a loaded cell";
}

TEST_F (GridDrops, ADropOfSeveralFilesOnOneCellSaysHowManyWereLeftOut)
{
    host.applyCellCommands = true;
    host.outsideLoads = true;
    std::vector<juce::String> notices;
    grid->onStatusNotice = [&notices] (const juce::String& text) { notices.push_back (text); };
    // Writes a real file into the test home, holding just the four letters that open a MIDI file,
    // and returns its absolute path. The refused case uses a path that was never created this way.
    const auto file = [this] (const char* name) {
        const auto f = home.home().getChildFile (name);
        f.replaceWithText ("MThd");
        return f.getFullPathName();
    };
    const auto a = file ("A.mid"), b = file ("B.mid"), c = file ("C.mid"), song = file ("Song.mid");

    struct Case
    {
        const char* what;
        std::function<void()> drop;
        std::vector<juce::String> expected;
    };
    // The number left out is the usable files less the one loaded: of the four desktop files the
    // text file does not count, so three remain and two were not placed. Each case has its own
    // empty cell, so none depends on an earlier load.
    const Case cases[] = {
        { "three library rows on an empty cell", [&] { dropItem (payload ({ a, b, c }, { 5, 6, 7 }), at (2, 1)); },
          { "A cell holds one file: \"A.mid\" went in, the other 2 files were not placed." } },
        { "two library rows", [&] { dropItem (payload ({ b, c }, { 6, 7 }), at (3, 3)); },
          { "A cell holds one file: \"B.mid\" went in, the other file was not placed." } },
        { "one row: nothing to say", [&] { dropItem (payload ({ c }, { 7 }), at (2, 2)); }, {} },
        { "desktop files: only the MIDI ones count", [&] { dropFiles ({ "/desk/notes.txt", song, a, "/desk/x.KAR" }, at (3, 0)); },
          { "A cell holds one file: \"Song.mid\" went in, the other 2 files were not placed." } },
        { "a refused load says nothing", [&] { dropItem (payload ({ "/gone/Lost.mid", a }, { -1, 5 }), at (3, 2)); }, {} },
    };
    for (const auto& k : cases)
    {
        notices.clear();
        k.drop();
        EXPECT_EQ (notices, k.expected) << k.what;
    }

    // Onto a loaded cell: said once the replacement is confirmed, not when it is cancelled.
    notices.clear();
    dropItem (payload ({ b, c }, { 6, 7 }), at (0, 0));
    // Stops the test if no question came, since indexing an empty list is undefined. Answered
    // questions stay in the list, so the next one is at index 1.
    ASSERT_EQ (questions.size(), 1u);
    questions[0] (false, false);
    EXPECT_TRUE (notices.empty());
    dropItem (payload ({ b, c }, { 6, 7 }), at (0, 0));
    ASSERT_EQ (questions.size(), 2u);
    questions[1] (true, false);
    EXPECT_EQ (notices.size(), 1u);
}

TEST_F (GridDrops, ALoadedCellIsReplacedOnlyAfterTheQuestionUntilDontAskAgainIsConfirmed)
{
    // Id 7 has no saved loop in the fixture, hence "loop=0+0" in the expected command.
    const auto file = payload ({ "/lib/A.mid" }, { 7 });
    const auto loadA = [] (const char* cell) { return juce::String ("load ") + cell + " A.mid id=7 loop=0+0"; };

    dropItem (file, at (0, 0));
    ASSERT_EQ (questions.size(), 1u);
    EXPECT_TRUE (host.commands.empty()) << "nothing loads before the answer";
    questions[0] (false, true);   // cancelled with the box ticked
    EXPECT_TRUE (host.commands.empty());
    // Asked through a settings object made on the spot, not through the grid, so it shows what was
    // stored.
    EXPECT_FALSE (CorvaneSettings().getStackReplaceConfirmDismissed()) << "a cancel never stores the tick";

    // The other loaded cell and a desktop file this time: both ways of dropping share the question
    // and the stored choice.
    dropFiles ({ "/desk/Song.mid" }, at (1, 2));
    ASSERT_EQ (questions.size(), 2u) << "still asked";
    questions[1] (true, false);
    EXPECT_EQ (host.commands, (Commands { "load outside 1,2 Song.mid" }));
    EXPECT_FALSE (CorvaneSettings().getStackReplaceConfirmDismissed());

    host.commands.clear();
    dropItem (file, at (0, 0));
    ASSERT_EQ (questions.size(), 3u);
    questions[2] (true, true);
    EXPECT_EQ (host.commands, (Commands { loadA ("0,0") }));
    EXPECT_TRUE (CorvaneSettings().getStackReplaceConfirmDismissed()) << "stored for the next start too";

    host.commands.clear();
    dropItem (file, at (1, 2));
    // The count is still 3 and the load follows within the drop itself.
    EXPECT_EQ (questions.size(), 3u) << "not asked again";
    EXPECT_EQ (host.commands, (Commands { loadA ("1,2") }));
}

TEST_F (GridDrops, AnAnswerAfterTheGridClosedLoadsNothing)
{
    dropItem (payload ({ "/lib/A.mid" }, { 7 }), at (0, 0));
    ASSERT_EQ (questions.size(), 1u);
    // A copy of the answer that outlives the grid, as a dialog left open would. It must not touch
    // the grid without checking that it still exists, but the tick has to be stored all the same.
    auto answer = questions[0];
    grid.reset();
    answer (true, true);
    EXPECT_TRUE (host.commands.empty());
    EXPECT_TRUE (CorvaneSettings().getStackReplaceConfirmDismissed()) << "the user's choice still counts";
}

TEST_F (GridDrops, TheGridTakesMidiFilesBrowserFilesAndCellsOnly)
{
    using Details = juce::DragAndDropTarget::SourceDetails;
    // One MIDI file among others is enough, and the extension may be in capitals.
    EXPECT_TRUE (grid->isInterestedInFileDrag ({ "/a.txt", "/b.MIDI" }));
    EXPECT_FALSE (grid->isInterestedInFileDrag ({ "/a.txt", "/mid.d/readme" }));
    EXPECT_TRUE (grid->isInterestedInDragSource (Details (payload ({ "/a.mid" }, { 1 }), nullptr, {})));
    EXPECT_FALSE (grid->isInterestedInDragSource (Details (payload ({}, {}), nullptr, {})));
    EXPECT_TRUE (grid->isInterestedInDragSource (Details ("midistack_cell:0,1", nullptr, {})));
    // A bare path is refused even with a MIDI extension: a text counts only when it names a cell.
    EXPECT_FALSE (grid->isInterestedInDragSource (Details ("/a.mid", nullptr, {})));

    // The highlight follows the drag over the cells, empty ones included, and goes with it.
    grid->fileDragEnter ({ "/a.mid" }, at (3, 2).x, at (3, 2).y);
    EXPECT_EQ (std::pair (grid->getViewState().hoverRow, grid->getViewState().hoverColumn), std::pair (3, 2));
    grid->fileDragExit ({ "/a.mid" });
    // -1 is the row when no cell is under a drag.
    EXPECT_EQ (grid->getViewState().hoverRow, -1);
}
} // namespace grid_drops_test
