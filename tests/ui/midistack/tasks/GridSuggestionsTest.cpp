// The grid's library suggestions: what a column fill asks for, the picks
// among candidates, the workers on a small real library, and the grid's
// re-roll walk, column fill and suggestion cells driven through presses.

#include "support/LogCapture.h"
#include "support/MidiTestFiles.h"
#include "support/PumpUntil.h"
#include "ui/midistack/grid/MidiStackGridComponent.h"
#include "ui/midistack/support/FakeGridHost.h"
#include "ui/midistack/tasks/GridSuggestions.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace grid_suggestions_test
{
using namespace grid_fakes;
using corvane::test::pumpUntil;
using Commands = std::vector<juce::String>;
using Ids = std::vector<juce::int64>;

/** A library file in a temporary folder, with a real MIDI file behind each row. */
struct SuggestionLibrary
{
    // Declared before file, which is built from it; members are initialised in this order.
    juce::File folder = juce::File::createTempFile ("suggestions");
    juce::File file = folder.getChildFile ("db").getChildFile ("Corvane_Library.db");
    std::unique_ptr<CorvaneDatabase> db = std::make_unique<CorvaneDatabase>();

    SuggestionLibrary()
    {
        folder.createDirectory();
        EXPECT_TRUE (db->open (file.getFullPathName())) << db->getLastError();
    }
    ~SuggestionLibrary()
    {
        // The database has to be closed before its folder goes, since an open file cannot be
        // deleted on every platform.
        db.reset();
        folder.deleteRecursively();
    }

    // Builds the path without creating anything, so tests can also use it for a file that does not
    // exist.
    juce::File midiFile (const juce::String& name) const { return folder.getChildFile ("files").getChildFile (name); }

    // Writes the MIDI file and inserts its row, then returns the row id that the grid and the
    // workers know the file by. The role is stored as midi_classification, which decides the grid
    // row a file can serve.
    juce::int64 add (const juce::String& name, const juce::String& role, int tempo, const juce::String& key)
    {
        const auto path = midiFile (name);
        EXPECT_TRUE (corvane::test::writeBeatsFile (path, 4));
        juce::int64 id = 0;
        db->withConnection ([&] (sqlite3* c) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2 (c, "INSERT INTO midi_files (file_name, file_path, date_added, midi_classification, tempo, key, "
                                   "note_count) VALUES (?, ?, 1, ?, ?, ?, ?)", -1, &s, nullptr);
            // SQLITE_TRANSIENT makes SQLite copy the text at once. The path below needs this, as
            // its temporary string is gone before the statement is stepped.
            sqlite3_bind_text (s, 1, name.toRawUTF8(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text (s, 2, path.getFullPathName().toRawUTF8(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text (s, 3, role.toRawUTF8(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int (s, 4, tempo);
            sqlite3_bind_text (s, 5, key.toRawUTF8(), -1, SQLITE_TRANSIENT);
            // Gives each row its own note count: 11 for the first file, 12 for the second.
            sqlite3_bind_int (s, 6, 10 + (int) ++rows);
            EXPECT_EQ (sqlite3_step (s), SQLITE_DONE);
            sqlite3_finalize (s);
            // Read inside the callback, on the connection that did the insert, because SQLite
            // keeps this id per connection.
            id = sqlite3_last_insert_rowid (c);
        });
        return id;
    }

    size_t rows = 0;
};

// In these tests state 0 is an empty cell, 1 a loaded one and 3 a suggestion; a dbId of -1 marks a
// file that is not from the library.
MidiStack::Cell cellWith (int state, juce::int64 dbId, int tempo = 0, const juce::String& key = {},
                          const juce::String& path = "/music/x.mid")
{
    MidiStack::Cell cell;
    cell.state = state;
    cell.dbId = dbId;
    cell.tempo = tempo;
    cell.key = key;
    cell.filePath = path;
    return cell;
}

// The name is what follows the last slash, "one.mid" for "/a/one.mid"; a path without a slash is
// its own name.
CorvaneDatabase::FileRecord record (juce::int64 id, const juce::String& path)
{
    CorvaneDatabase::FileRecord r;
    r.id = id;
    r.filePath = path;
    r.fileName = path.fromLastOccurrenceOf ("/", false, false);
    return r;
}

// Keeps the order of the list, since the tests check ranking and rotation as well as content.
Ids idsOf (const SuggestionCandidates& list)
{
    Ids ids;
    for (const auto& r : list)
        ids.push_back (r.id);
    return ids;
}

//==============================================================================
TEST (ColumnFillRequest, TempoAndKeyComeFromTheColumnsLoadedCellsElseFromTheSet)
{
    struct Case
    {
        const char* what;
        std::vector<MidiStack::Cell> column;   // rows 0.. of column 1
        int expectedTempo;
        juce::String expectedKey;
    };
    // Tempo is the rounded mean of the loaded cells: (120 + 125) / 2 = 122.5 gives 123, and (120 +
    // 121 + 90) / 3 = 110.3 gives 110. With one C maj and one A min the key expected is A min.
    // Tempo and key fall back to the set separately: in the last case the tempo is the cell's 98
    // while the key is the set's E min. The suggestions at 200 do not count.
    const Case cases[] = {
        { "two loaded cells", { cellWith (1, 1, 120, "C maj"), cellWith (1, 2, 125, "A min") }, 123, "A min" },
        { "the most frequent key", { cellWith (1, 1, 120, "C maj"), cellWith (1, 2, 121, "C maj"), cellWith (1, 3, 90, "A min") },
          110, "C maj" },
        { "no loaded cell", { cellWith (0, -1), cellWith (3, 4, 200, "B min") }, 100, "E min" },
        { "cells without tempo or key count for neither",
          { cellWith (1, 1, 0, ""), cellWith (1, 2, 98, ""), cellWith (3, 5, 200, "B min") }, 98, "E min" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StackGridSnapshot s;
        s.masterTempo = 99.5;   // halves go up
        s.masterKey = "E min";
        // Cells lie row by row, four to a row, so row 2 of column 1 is cells[9].
        for (size_t row = 0; row < c.column.size(); ++row)
            s.cells[row * 4 + 1] = c.column[row];
        const auto request = buildColumnFillRequest (s, 1);
        EXPECT_EQ (request.tempo, c.expectedTempo);
        EXPECT_EQ (request.key, c.expectedKey);
    }
}

TEST (ColumnFillRequest, EmptyRowsNeedAFillWithTheirNearestLoadedLibraryCellLeftFirst)
{
    StackGridSnapshot s;
    s.cells[0] = cellWith (1, 5);    // (0, 0)
    s.cells[2] = cellWith (1, 6);    // (0, 2): further right, loses to the left
    s.cells[5] = cellWith (1, 7);    // (1, 1): the column's own loaded cell
    s.cells[8] = cellWith (1, -1);   // (2, 0): loaded, but no library file
    s.cells[11] = cellWith (1, 8);   // (2, 3)
    s.cells[14] = cellWith (3, 9);   // (3, 2): a suggestion is no reference
    s.cells[15] = cellWith (0, 10);  // (3, 3): an empty cell keeps no id

    const auto request = buildColumnFillRequest (s, 1);
    // Row 1 needs nothing because (1, 1) is loaded; the other three cells of column 1 are empty.
    EXPECT_EQ (request.needsFill, (std::array<bool, 4> { true, false, true, true }));
    // Row 0 has neighbours at equal distance on both sides, and the left one, 5, wins. Row 2
    // passes over the file without a library id and reaches 8 in the last column. Row 3 holds just
    // a suggestion and an empty cell, so it stays at -1, as does row 1, which asks for no fill.
    EXPECT_EQ (request.referenceIds, (std::array<juce::int64, 4> { 5, -1, 8, -1 }));
    EXPECT_EQ (request.excludedIds, (Ids { 5, 6, 7, 8, 9 })) << "loaded and suggested library files, in cell order";
    // Id 10 sits in an empty cell: a column fill ignores it, a similar query still leaves it out.
    // The -1 of (2, 0) is in neither list.
    EXPECT_EQ (libraryIdsInGrid (s), (Ids { 5, 6, 7, 8, 9, 10 })) << "a similar query leaves out every id the grid holds";
}

TEST (SuggestionPicks, TheFirstFreeNameAndTheRotation)
{
    const SuggestionCandidates list { record (1, "/a/one.mid"), record (2, "/b/two.mid"), record (3, "/c/three.mid"),
                                      record (4, "/d/four.mid"), record (5, "/e/five.mid") };
    // The result is an index into the list, not an id.
    EXPECT_EQ (firstFreeName (list, {}), 0);
    EXPECT_EQ (firstFreeName (list, { "one.mid", "two.mid" }), 2);
    EXPECT_EQ (firstFreeName (list, { "One.mid" }), 0) << "names compare case-sensitively";
    // Index 0 is also the answer when no name is free, so a row with candidates still gets a
    // suggestion, if a repeated one.
    EXPECT_EQ (firstFreeName (list, { "one.mid", "two.mid", "three.mid", "four.mid", "five.mid" }), 0) << "all taken";

    auto rotated = list;
    rotateToPick (rotated, 2);
    // Moves the pick to the front and what stood before it to the end, so stepping through the
    // list still reaches each candidate once.
    EXPECT_EQ (idsOf (rotated), (Ids { 3, 4, 5, 1, 2 }));
    rotateToPick (rotated, 0);
    EXPECT_EQ (idsOf (rotated), (Ids { 3, 4, 5, 1, 2 }));
}

TEST (SuggestionPicks, TheSimilarWalkSkipsTheSourceTakenFilesAndPathsThatNameNoFile)
{
    SuggestionLibrary library;
    // Writes a real file for the name, because the walk accepts a candidate only if its path leads
    // to an existing file.
    const auto path = [&] (const char* name) {
        EXPECT_TRUE (corvane::test::writeBeatsFile (library.midiFile (name), 2));
        return library.midiFile (name).getFullPathName();
    };
    SimilarCandidateState state;
    state.sourceLibraryId = 2;
    // By index: 0 and 6 are usable, 1 is the source itself, 2 is taken by the id set, 3 does not
    // exist, 4 is a folder and 5 is a relative path.
    state.candidates = { record (1, path ("a.mid")), record (2, path ("source.mid")), record (3, path ("taken.mid")),
                         record (4, library.midiFile ("gone.mid").getFullPathName()), record (5, library.folder.getFullPathName()),
                         record (6, "relative.mid"), record (7, path ("b.mid")) };

    state.index = -1;   // a fresh list starts with its best candidate
    EXPECT_EQ (nextUsableSimilar (state, { 3 }), 0);
    state.index = 0;
    // Starting after 0, the walk has to pass five unusable entries in a row before it reaches 6.
    EXPECT_EQ (nextUsableSimilar (state, { 3 }), 6);
    state.index = 6;
    EXPECT_EQ (nextUsableSimilar (state, { 3 }), 0) << "wraps";
    // With 1 and 7 taken as well, a full round finds nothing and ends with -1, as the empty list
    // below does.
    EXPECT_EQ (nextUsableSimilar (state, { 1, 3, 7 }), -1) << "nothing usable";
    EXPECT_EQ (nextUsableSimilar (SimilarCandidateState {}, {}), -1);
}

// Calls the worker function directly, without a grid, so the pick can be set by hand and the
// ranked lists compared whole.
TEST (SuggestionWorkers, AFillRowWithoutReferenceStartsAtAPickAmongItsFirstTenOthersKeepTheirOrder)
{
    SuggestionLibrary library;
    Ids bass;
    // Tempos run from 100 to 111 against a request at 100, so the bass files rank in the order
    // they are added.
    for (int i = 0; i < 12; ++i)
        bass.push_back (library.add ("bass" + juce::String (i) + ".mid", "bass", 100 + i, "C"));
    const auto chord = library.add ("chord.mid", "chord", 100, "C");
    const auto melody = library.add ("melody.mid", "melody", 100, "C");
    const auto melody2 = library.add ("melody2.mid", "melody", 104, "C");

    ColumnFillRequest request;
    request.generation = 7;
    request.library = library.file;
    request.needsFill = { true, true, true, true };
    // Only the melody row has a reference, which also tells the worker to keep that row's order.
    request.referenceIds = { -1, -1, -1, melody };
    request.excludedIds = { melody };   // the reference is a loaded cell of the grid
    request.tempo = 100;
    request.key = "C";
    // Records each call of the pick function, which shows the rows that draw at all and the range
    // they draw from.
    std::vector<int> bounds;
    const auto result = runColumnFill (request, std::atomic<bool> (false), [&] (int bound) {
        bounds.push_back (bound);
        return 3;
    });

    ASSERT_TRUE (result.has_value());
    EXPECT_TRUE (result->libraryOpened);
    EXPECT_EQ (result->generation, 7);
    EXPECT_EQ (bounds, (std::vector<int> { 10 })) << "only the bass row: the chord row has one file, the melody row a reference";
    EXPECT_TRUE (result->rows[0].empty()) << "no drum files";
    // Pick 3 comes from the first ten, but the rotation covers all twelve: the list starts at
    // bass[3] and ends with bass[0] to bass[2].
    const Ids rotated { bass[3], bass[4], bass[5], bass[6], bass[7], bass[8], bass[9], bass[10], bass[11], bass[0], bass[1], bass[2] };
    EXPECT_EQ (idsOf (result->rows[1]), rotated);
    EXPECT_EQ (idsOf (result->rows[2]), (Ids { chord }));
    // The reference itself is excluded, which leaves the other melody file.
    EXPECT_EQ (idsOf (result->rows[3]), (Ids { melody2 }));

    request.needsFill = { false, true, false, false };
    // With the best match excluded and a pick of 0, the row must start at the second best.
    request.excludedIds = { bass[0] };
    const auto excluded = runColumnFill (request, std::atomic<bool> (false), [] (int) { return 0; });
    ASSERT_TRUE (excluded.has_value());
    ASSERT_FALSE (excluded->rows[1].empty());
    EXPECT_EQ (idsOf (excluded->rows[1]).front(), bass[1]);

    // A set cancel flag gives no result at all, whereas a library that does not open gives a
    // result with libraryOpened false. The caller needs the second one to end its pending state.
    EXPECT_FALSE (runColumnFill (request, std::atomic<bool> (true), drawFillPick).has_value()) << "the grid is gone";
    request.library = library.folder.getChildFile ("missing.db");
    const auto unopened = runColumnFill (request, std::atomic<bool> (false), drawFillPick);
    ASSERT_TRUE (unopened.has_value());
    EXPECT_FALSE (unopened->libraryOpened);
    // Opening a database could leave a new file behind, so the path is checked after the failed
    // run.
    EXPECT_FALSE (library.folder.getChildFile ("missing.db").exists()) << "a click never creates a library";
}

//==============================================================================
/** A grid over a fake host that applies its cell commands, on a library of its own. */
struct GridSuggestions : ::testing::Test
{
    // The grid is declared after the library, host and patterns it works with, so it is destroyed
    // before them.
    SuggestionLibrary library;
    FakeGridHost host;
    FakePatternSource patterns;
    corvane::test::ScopedLogCapture log;
    std::unique_ptr<MidiStackGridComponent> grid;
    // Shared with the fillPick lambda, which keeps the value alive for as long as a copy of the
    // lambda exists. It is atomic because the fill does its work on a worker.
    std::shared_ptr<std::atomic<int>> lastPickBound = std::make_shared<std::atomic<int>> (0);

    void SetUp() override { host.applyCellCommands = true; }

    // Most tests place their cells in the host's snapshot first and then call this, so the grid
    // starts with them. Without an argument it uses the fixture's library; a path that does not
    // exist tests the failing open.
    void makeGrid (juce::File libraryFile = {})
    {
        MidiStackGridComponent::Options options;
        options.showing = [] (const juce::Component&) { return false; };
        options.libraryFile = libraryFile == juce::File() ? library.file : libraryFile;
        options.fillPick = [bound = lastPickBound] (int b) {
            bound->store (b);
            // A pick of 0 leaves the ranked order as it is, so expected suggestions can be named
            // exactly.
            return 0;
        };
        grid = std::make_unique<MidiStackGridComponent> (host, patterns, options);
        grid->setSize (800, 600);
        // Drops whatever creating and sizing the grid sent, so a test sees just the commands of
        // its own presses.
        host.commands.clear();
    }

    // Calls mouseDown directly, so the press has been handled when this returns; what a worker has
    // to find comes later, after settle.
    void press (juce::Point<int> p) { grid->mouseDown (widget_test::mouseAt (*grid, p.toFloat())); }
    juce::Rectangle<int> cell (int r, int c) const { return grid->getLayout().cellBounds (r, c); }
    CellControls controls (int r, int c) const { return cellControls (cell (r, c), false); }
    void pressFill (int column) { press (grid->getLayout().columnFillButtonBounds (column).getCentre()); }

    /** Waits until every worker ended and its answer was applied. */
    void settle()
    {
        // An ended worker may still have its answer waiting in the message queue, so the count
        // alone is not enough.
        ASSERT_TRUE (pumpUntil ([&] { return grid->getRunningWorkerCount() == 0; }));
        // The condition is never true, so the queue is pumped for the whole time given and the
        // waiting answers get applied.
        pumpUntil ([] { return false; }, 100);
    }

    /** Lets the workers finish while their answers stay in the queue. */
    void waitForWorkersWithoutDelivering()
    {
        // Sleeps instead of pumping, so no message is delivered meanwhile. The count limits the
        // wait to about 20 seconds if a worker hangs.
        for (int waited = 0; grid->getRunningWorkerCount() > 0 && waited < 20000; ++waited)
            juce::Thread::sleep (1);
        ASSERT_EQ (grid->getRunningWorkerCount(), 0);
    }

    // Keeps the order of sending. The prefix "load" also finds the "load library" command of an
    // accepted suggestion.
    Commands commandsStartingWith (const juce::String& prefix) const
    {
        Commands found;
        for (const auto& c : host.commands)
            if (c.startsWith (prefix))
                found.push_back (c);
        return found;
    }

    // Puts a loaded file with library id -1 into the host's snapshot. Once a grid exists, tests
    // follow this with refreshFromProcessor where the next press has to see the new cell.
    void placeSource (int row, int column, const juce::String& name, int tempo, const juce::String& key)
    {
        const auto file = library.midiFile (name);
        EXPECT_TRUE (corvane::test::writeBeatsFile (file, 4));
        host.snapshot.cells[(size_t) (row * 4 + column)] = cellWith (1, -1, tempo, key, file.getFullPathName());
    }
};

TEST_F (GridSuggestions, ReRollLoadsTheBestCandidateFirstThenWalksTheListSkippingFilesLoadedElsewhere)
{
    // Against a source at 120 the three bass files rank A, B, C by tempo distance 0, 5 and 10. D
    // has the same tempo and key but another role, so the count below stays at 3.
    const auto a = library.add ("A.mid", "bass", 120, "A min");
    const auto b = library.add ("B.mid", "bass", 125, "A min");
    const auto c = library.add ("C.mid", "bass", 130, "A min");
    library.add ("D.mid", "chord", 120, "A min");
    placeSource (1, 2, "dropped.mid", 120, "A min");   // a file from outside the library: its tempo and key lead
    makeGrid();

    press (controls (1, 2).reroll.getCentre());
    EXPECT_TRUE (grid->getSimilarCandidateState (1, 2).loading);
    press (controls (1, 2).reroll.getCentre());   // while the query runs: nothing
    // The generation would be 2 if the second press had started another query.
    EXPECT_EQ (grid->getSimilarCandidateState (1, 2).generation, 1);
    settle();
    EXPECT_TRUE (log.contains ("Grid similar: candidates row=1 col=2 count=3"));
    EXPECT_TRUE (log.contains ("Grid similar: load row=1 col=2 index=0"));

    // The list is kept, so these presses move on at once without settle: index 1, then 2, then
    // back to 0.
    for (int i = 0; i < 3; ++i)
        press (controls (1, 2).reroll.getCentre());
    const auto load = [] (const char* name, juce::int64 id) {
        return "load 1,2 " + juce::String (name) + " id=" + juce::String (id) + " loop=0+0";
    };
    EXPECT_EQ (commandsStartingWith ("load"), (Commands { load ("A.mid", a), load ("B.mid", b), load ("C.mid", c), load ("A.mid", a) }));
    EXPECT_EQ (grid->getSimilarCandidateState (1, 2).sourcePath, library.midiFile ("dropped.mid").getFullPathName())
        << "the list stays about the file it was made for";

    // B now plays in another cell and C is only suggested there: B is skipped, C is not.
    host.snapshot.cells[4] = cellWith (1, b, 125, "A min", library.midiFile ("B.mid").getFullPathName());
    // cells[4] is (1, 0) and cells[5] is (1, 1); the state, 1 against 3, decides whether the file
    // counts as taken.
    host.snapshot.cells[5] = cellWith (3, c, 130, "A min", library.midiFile ("C.mid").getFullPathName());
    grid->refreshFromProcessor();
    host.commands.clear();
    press (controls (1, 2).reroll.getCentre());
    // The walk stands at A, so the next in line would be B; it goes on to C.
    EXPECT_EQ (host.commands, (Commands { load ("C.mid", c) }));
    EXPECT_EQ (log.count ("Grid similar: candidates"), 1) << "no second query";

    // Every other candidate plays elsewhere: nothing changes.
    host.snapshot.cells[5].state = 1;
    // Now B, C and A are loaded in (1, 0), (1, 1) and (1, 3), so a full round finds no file to
    // load.
    host.snapshot.cells[7] = cellWith (1, a, 120, "A min", library.midiFile ("A.mid").getFullPathName());
    grid->refreshFromProcessor();
    host.commands.clear();
    press (controls (1, 2).reroll.getCentre());
    EXPECT_TRUE (host.commands.empty());
    EXPECT_TRUE (log.contains ("Grid similar: no valid candidate row=1 col=2"));

    // A melody cell finds no melody file: the cell stays idle and asks again next time.
    placeSource (3, 3, "tune.mid", 120, "A min");
    grid->refreshFromProcessor();
    press (controls (3, 3).reroll.getCentre());
    settle();
    EXPECT_TRUE (log.contains ("Grid similar: no candidates row=3 col=3"));
    // An empty answer is not kept as a list, otherwise this press would walk nothing and files
    // added later would not be found.
    press (controls (3, 3).reroll.getCentre());
    EXPECT_TRUE (grid->getSimilarCandidateState (3, 3).loading);
    settle();
    EXPECT_TRUE (host.commands.empty());
}

// Covers two ways for an answer to come too late: the query was reset, or the cell holds another
// file by then.
TEST_F (GridSuggestions, AnAnswerForAnOlderQueryOrAnotherFileIsDropped)
{
    // The tempos are far apart so that the order shows which query answered: a source at 120 gives
    // A, B and one at 160 gives B, A.
    const auto a = library.add ("A.mid", "bass", 120, "A min");
    const auto b = library.add ("B.mid", "bass", 160, "A min");
    placeSource (1, 2, "dropped.mid", 120, "A min");
    makeGrid();

    // A reset while the query runs makes its answer stale; the next press
    // asks again, here for the same file with another tempo. Both answers
    // wait in the queue, the stale one first.
    grid->loadNextSimilar (1, 2);
    // The first answer must already be queued before the reset, otherwise the test would not show
    // that a delivered but stale answer is dropped.
    waitForWorkersWithoutDelivering();
    grid->resetAsyncState();
    EXPECT_FALSE (grid->getSimilarCandidateState (1, 2).loading);
    // cells[6] is (1, 2). The path stays the same, so comparing paths could not tell the two
    // answers apart.
    host.snapshot.cells[6].tempo = 160;
    grid->refreshFromProcessor();
    grid->loadNextSimilar (1, 2);
    waitForWorkersWithoutDelivering();
    settle();
    // Both queries find two files, so a count of 1 proves that just one answer was taken.
    EXPECT_EQ (log.count ("Grid similar: candidates row=1 col=2 count=2"), 1);
    EXPECT_EQ (commandsStartingWith ("load"), (Commands { "load 1,2 B.mid id=" + juce::String (b) + " loop=0+0" }));
    EXPECT_EQ (idsOf (grid->getSimilarCandidateState (1, 2).candidates), (Ids { b, a }));

    // The cell gets another file while its query runs: the list is not kept,
    // the cell is idle again, and the next press queries for the new file.
    grid->resetAsyncState();
    placeSource (1, 2, "first.mid", 120, "A min");
    grid->refreshFromProcessor();
    host.commands.clear();
    // Earlier queries logged the same text, which would defeat the check for its absence below.
    log.clear();
    grid->loadNextSimilar (1, 2);
    // Changes the file after the query for first.mid has started and before settle delivers its
    // answer.
    placeSource (1, 2, "second.mid", 120, "A min");
    settle();
    EXPECT_FALSE (grid->getSimilarCandidateState (1, 2).loading);
    EXPECT_FALSE (grid->getSimilarCandidateState (1, 2).hasCandidates);
    EXPECT_FALSE (log.contains ("Grid similar: candidates"));
    EXPECT_TRUE (host.commands.empty());

    grid->loadNextSimilar (1, 2);
    settle();
    EXPECT_EQ (grid->getSimilarCandidateState (1, 2).sourcePath, library.midiFile ("second.mid").getFullPathName());
    // One press, one load: the dropped answer must not add a late one.
    EXPECT_EQ (commandsStartingWith ("load").size(), 1u);
}

TEST_F (GridSuggestions, ALibraryThatCannotBeOpenedLeavesTheCellIdleAndTheColumnNotPending)
{
    // With neither an id nor a tempo or key there is nothing to compare by, so the press must not
    // even start a worker.
    host.snapshot.cells[0] = cellWith (1, 0, 0, "", "/music/unknown.mid");   // no library id, no tempo
    placeSource (1, 2, "dropped.mid", 120, "A min");
    makeGrid (library.folder.getChildFile ("nowhere").getChildFile ("Corvane_Library.db"));

    press (controls (0, 0).reroll.getCentre());
    EXPECT_EQ (grid->getRunningWorkerCount(), 0) << "nothing to look for";
    EXPECT_FALSE (log.contains ("Grid similar"));

    // The second round shows that a failed open does not block the cell: the press queries again
    // and logs again.
    for (int attempt = 1; attempt <= 2; ++attempt)
    {
        press (controls (1, 2).reroll.getCentre());
        EXPECT_TRUE (grid->getSimilarCandidateState (1, 2).loading) << "attempt " << attempt << " queries";
        settle();
        EXPECT_FALSE (grid->getSimilarCandidateState (1, 2).loading);
        EXPECT_EQ (log.count ("Grid similar: library not opened row=1 col=2"), attempt);
    }

    pressFill (1);
    // The pending mark is set by the press itself and has to be removed on the failure path too,
    // or the column would stay pending.
    EXPECT_TRUE (grid->getViewState().columnFillPending[1]);
    settle();
    EXPECT_FALSE (grid->getViewState().columnFillPending[1]);
    EXPECT_TRUE (commandsStartingWith ("suggest").empty());
    EXPECT_TRUE (commandsStartingWith ("load").empty());
    // The parent folder is checked, so not even a directory may be left behind by the attempts.
    EXPECT_FALSE (library.folder.getChildFile ("nowhere").exists());
}

TEST_F (GridSuggestions, AColumnFillSuggestsOnlyIntoCellsStillEmpty)
{
    const auto drums = library.add ("Drums.mid", "drums", 120, "A min");
    // Gives row 2 a real candidate, so its cell stays without a suggestion because it was filled,
    // not because nothing was found.
    library.add ("Keys.mid", "chord", 120, "A min");
    placeSource (1, 1, "bass.mid", 120, "A min");
    makeGrid();

    pressFill (1);
    EXPECT_TRUE (log.contains ("Grid click: column-fill col=1"));
    EXPECT_TRUE (grid->getViewState().columnFillPending[1]);
    // Comes after the request was built with row 2 still empty, so the check has to be made again
    // when the answer is applied.
    placeSource (2, 1, "played meanwhile.mid", 120, "A min");   // row 2's cell is filled while the fill runs
    settle();

    EXPECT_FALSE (grid->getViewState().columnFillPending[1]);
    // Of the four rows only row 0 is empty both at the press and at the answer and has a matching
    // file.
    EXPECT_EQ (commandsStartingWith ("suggest"), (Commands { "suggest 0,1 Drums.mid id=" + juce::String (drums) }))
        << "row 1 was loaded, row 2 filled meanwhile, row 3 found nothing";
    EXPECT_EQ (host.snapshot.cell (0, 1).state, 3);
    EXPECT_EQ (host.snapshot.cell (2, 1).filePath, library.midiFile ("played meanwhile.mid").getFullPathName());
    for (int row = 0; row < 4; ++row)
    {
        // The suggestion record and the flag in the view state are kept side by side and must
        // agree for each row.
        EXPECT_EQ (grid->getFillSuggestion (row, 1).active, row == 0) << "row " << row;
        EXPECT_EQ (grid->getViewState().fillSuggestionActive[(size_t) (row * 4 + 1)], row == 0) << "row " << row;
    }
    EXPECT_TRUE (grid->columnHasSuggestions (1));
    EXPECT_FALSE (grid->columnHasSuggestions (2));
}

// Follows one column through its whole cycle; each part builds on the cells and suggestions the
// part before it left behind.
TEST_F (GridSuggestions, SuggestionCellsCycleAcceptRejectAndAHeaderClickClearsThem)
{
    Ids drums;
    for (const auto* name : { "one.mid", "two.mid", "three.mid" })
        drums.push_back (library.add (name, "drums", 120, "A min"));
    const auto melody = library.add ("tune.mid", "melody", 120, "A min");
    // Row 0 plays a copy named like the best drum file: the suggestion starts at the second.
    placeSource (0, 0, "one.mid", 120, "A min");
    // The id stays -1, so the library's one.mid is not excluded as a loaded file and stays in the
    // list; just its name is taken.
    host.snapshot.cells[0].filePath = library.folder.getChildFile ("elsewhere/one.mid").getFullPathName();
    host.snapshot.cells[1 * 4 + 1] = cellWith (1, -1, 120, "A min", library.midiFile ("one.mid").getFullPathName());
    // Rows 1 and 2 of the column are now loaded, which leaves rows 0 and 3 to fill. Row 0 gets no
    // reference, as its loaded neighbour has no library id.
    host.snapshot.cells[2 * 4 + 1] = host.snapshot.cells[5];
    makeGrid();

    pressFill (1);
    settle();
    // Row 3 has a single melody file and so draws no pick that could overwrite this value.
    EXPECT_EQ (lastPickBound->load(), 3) << "no reference in row 0: a pick among its three files";
    EXPECT_EQ (commandsStartingWith ("suggest"),
               (Commands { "suggest 0,1 two.mid id=" + juce::String (drums[1]), "suggest 3,1 tune.mid id=" + juce::String (melody) }));
    // The pick of 0 keeps the list order, then the taken name moves the start from index 0 to 1.
    EXPECT_EQ (grid->getFillSuggestion (0, 1).index, 1);

    host.commands.clear();
    // Two steps from index 1 in a list of three lead to 2 and then to 0.
    press (controls (0, 1).suggestionNext.getCentre());
    press (controls (0, 1).suggestionNext.getCentre());
    EXPECT_EQ (host.commands, (Commands { "suggest 0,1 three.mid id=" + juce::String (drums[2]),
                                          "suggest 0,1 one.mid id=" + juce::String (drums[0]) }))
        << "cycling wraps and does not skip a taken name";
    EXPECT_TRUE (log.contains ("Grid suggestion: cycle row=0 col=1 index=2"));
    EXPECT_TRUE (log.contains ("Grid suggestion: cycle row=0 col=1 index=0"));

    host.commands.clear();
    press (controls (3, 1).suggestionReject.getCentre());
    // Rejecting clears this one cell; the suggestion in row 0 stays for the accept below.
    EXPECT_EQ (host.commands, Commands { "clear 3,1" });
    EXPECT_TRUE (log.contains ("Grid suggestion: reject row=3 col=1"));
    EXPECT_FALSE (grid->getFillSuggestion (3, 1).active);

    host.commands.clear();
    // A point near the corner hits the cell body and none of its controls, which accepts the
    // suggestion.
    press (cell (0, 1).getTopLeft() + juce::Point<int> (6, 6));
    // Accepting sends tempo and key along with the file, unlike the load of a re-roll.
    EXPECT_EQ (host.commands, (Commands { "load library 0,1 one.mid id=" + juce::String (drums[0]) + " tempo=120 key=A min loop=0+0" }));
    EXPECT_TRUE (log.contains ("Grid suggestion: accept row=0 col=1"));
    // Row 3 was rejected and row 0 accepted, so nothing is left to clear in the column.
    EXPECT_FALSE (grid->columnHasSuggestions (1));
    EXPECT_EQ (host.snapshot.cell (0, 1).state, 1);

    // Fill again, then a header click removes every suggestion of the column.
    host.snapshot.cells[1] = {};
    // (0, 1) was emptied above and (3, 1) by the reject, so the fill again has two rows to answer
    // for.
    grid->refreshFromProcessor();
    pressFill (1);
    settle();
    ASSERT_TRUE (grid->columnHasSuggestions (1));
    host.commands.clear();
    // The same button now clears, because the column holds suggestions; without them it would
    // start another fill.
    pressFill (1);
    EXPECT_TRUE (log.contains ("Grid click: column-fill-clear col=1"));
    EXPECT_EQ (host.commands, (Commands { "clear 0,1", "clear 3,1" }));
    EXPECT_FALSE (grid->columnHasSuggestions (1));

    // A fill cleared before it answers shows nothing when it does.
    pressFill (1);
    // Makes sure the clear below meets a fill that has not been answered yet.
    ASSERT_TRUE (grid->getViewState().columnFillPending[1]);
    grid->clearColumnFill (1);
    EXPECT_FALSE (grid->getViewState().columnFillPending[1]);
    // Emptied before settle, so a suggestion found afterwards can come only from the late answer.
    host.commands.clear();
    settle();
    EXPECT_TRUE (commandsStartingWith ("suggest").empty());
    EXPECT_FALSE (grid->columnHasSuggestions (1));

    // A full column without suggestions: the header click does nothing.
    log.clear();
    // (0, 1) and (3, 1) join the two loaded rows, so no cell of the column is left to fill.
    host.snapshot.cells[1] = cellWith (1, -1, 0, "", library.midiFile ("one.mid").getFullPathName());
    host.snapshot.cells[13] = cellWith (1, -1, 0, "", library.midiFile ("tune.mid").getFullPathName());
    grid->refreshFromProcessor();
    pressFill (1);
    // The text is also the beginning of the column-fill-clear entry, so this rules out both
    // actions.
    EXPECT_FALSE (log.contains ("Grid click: column-fill"));
    EXPECT_EQ (grid->getRunningWorkerCount(), 0);
}
} // namespace grid_suggestions_test
