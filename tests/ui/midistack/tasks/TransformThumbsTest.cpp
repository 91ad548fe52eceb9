// The grid's transform thumbnails: which cells a pass transforms and with
// what, the anchor's fallbacks, the pictures it builds from real files, and
// how the grid starts, skips, cancels and drops passes.

#include "support/LogCapture.h"
#include "support/MidiTestFiles.h"
#include "support/PumpUntil.h"
#include "ui/midistack/grid/MidiStackGridComponent.h"
#include "ui/midistack/support/FakeGridHost.h"
#include "ui/midistack/tasks/TransformThumbs.h"

#include <gtest/gtest.h>

namespace transform_thumbs_test
{
using namespace grid_fakes;
using corvane::test::pumpUntil;

// The member initialiser picks an unused temporary name before the constructor body runs, so the
// body can create a directory there. The destructor removes it along with everything a test wrote
// into it.
struct Folder
{
    Folder() { folder.createDirectory(); }
    ~Folder() { folder.deleteRecursively(); }
    juce::File folder = juce::File::createTempFile ("thumbs");
};

/** Notes of `pitches` one after another, a beat each. */
juce::File writeNotes (const juce::File& file, std::initializer_list<int> pitches)
{
    // Times are in ticks, 480 to the beat. A note sounds for 400 of its 480 ticks, so it ends 80
    // ticks before the next one starts and neighbours do not overlap.
    juce::MidiMessageSequence track;
    double t = 0.0;
    for (int pitch : pitches)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) 100), t);
        track.addEvent (juce::MidiMessage::noteOff (1, pitch), t + 400.0);
        t += 480.0;
    }
    track.updateMatchedPairs();
    // A non-fatal check, because ASSERT_TRUE returns without a value and does not compile in a
    // function that returns a File. A failed write is reported here and the test goes on with the
    // path.
    EXPECT_TRUE (corvane::test::writeTrackFile (file, track));
    return file;
}

/** A C major triad held for each of `bars` bars. */
juce::File writeTriads (const juce::File& file, int bars)
{
    juce::MidiMessageSequence track;
    for (int bar = 0; bar < bars; ++bar)
        for (int pitch : { 60, 64, 67 })
        {
            // A bar is 4 x 480 = 1920 ticks. With two bars the chords sound over 0..1800 and
            // 1920..3720.
            track.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) 90), bar * 1920.0);
            track.addEvent (juce::MidiMessage::noteOff (1, pitch), bar * 1920.0 + 1800.0);
        }
    track.updateMatchedPairs();
    EXPECT_TRUE (corvane::test::writeTrackFile (file, track));
    return file;
}

// The key matters to the shift: a cell in C with target root 2 moves up two semitones.
MidiStack::Cell keyedCell (juce::int64 id, const juce::String& path, const juce::String& key = "C")
{
    auto cell = loadedCell (id, path);
    cell.key = key;
    return cell;
}

// Cells come back in the job's own order. A plan without a job also gives an empty list, so tests
// assert plan.job first to tell "no job" from "no matching cell".
std::vector<std::pair<int, int>> jobCells (const TransformPassPlan& plan, bool chordFitOnly = false)
{
    std::vector<std::pair<int, int>> cells;
    if (plan.job)
        for (const auto& job : plan.job->cells)
            if (! chordFitOnly || job.chordFit)
                cells.push_back ({ job.row, job.column });
    return cells;
}

using Cells = std::vector<std::pair<int, int>>;

TEST (TransformThumbPlan, KeyShiftTransformsRowsOneToThreeAndChordFitOnlyBassAndMelodyAwayFromTheAnchor)
{
    StackGridSnapshot s;
    // Cells are stored row by row, four to a row: index = row * 4 + column. This fills column 0 of
    // all four rows; indices 5 and 6 below are row 1, columns 1 and 2.
    for (int row = 0; row < 4; ++row)
        s.cells[(size_t) (row * 4)] = keyedCell (row + 1, "/m/" + juce::String (row) + ".mid");
    s.cells[5] = keyedCell (20, "/m/off.mid");
    s.cells[5].keyShiftEnabled = false;
    s.cells[6] = keyedCell (21, "/m/gone.mid");
    s.cells[6].fileMissing = true;

    // With neither transform on, the signature is a fixed word and the plan carries no job,
    // although loaded cells are present.
    EXPECT_EQ (computeTransformSignature (s, 3), "off");
    EXPECT_FALSE (planTransformThumbPass (s, 1).job);

    // Key shift alone: every key-shifting cell of rows 1-3, never the drums,
    // not a cell switched off, not a missing file.
    s.keyShift.enabled = true;
    s.keyShift.algorithm = "transpose";
    s.keyShift.targetRoot = 2;
    auto plan = planTransformThumbPass (s, 7);
    ASSERT_TRUE (plan.job);
    EXPECT_EQ (plan.job->generation, 7);
    EXPECT_EQ (jobCells (plan), (Cells { { 1, 0 }, { 2, 0 }, { 3, 0 } }));
    // Cells that are only key-shifted are in the job but do not carry the chordFit flag.
    EXPECT_EQ (jobCells (plan, true), Cells {});
    // Without chord fit the plan names no anchor row and its status counts as settled. The chord
    // fit plan below reports the opposite on both.
    EXPECT_EQ (plan.anchorRow, -1);
    EXPECT_TRUE (plan.statusSettled);

    // Chord fit alone with Melody as anchor: only Bass is fitted, the switched-off cell too.
    s.keyShift.enabled = false;
    s.chordFitEnabled = true;
    s.keyFitAnchorRow = 3;
    plan = planTransformThumbPass (s, 8);
    ASSERT_TRUE (plan.job);
    // Cell (1, 1) is back because keyShiftEnabled takes a cell out of the key shift only. Harmony
    // at (2, 0) is left alone, Melody is the anchor itself, and the missing file at (1, 2) stays
    // out here too.
    EXPECT_EQ (jobCells (plan), (Cells { { 1, 0 }, { 1, 1 } }));
    EXPECT_EQ (jobCells (plan, true), (Cells { { 1, 0 }, { 1, 1 } }));
    EXPECT_TRUE (plan.job->hasAnchor);
    EXPECT_EQ (plan.job->anchor.cell.filePath, "/m/3.mid");
    EXPECT_EQ (plan.anchorRow, 3);
    EXPECT_FALSE (plan.statusSettled);
}

// Each case fills some cells and checks which one becomes the anchor. Outside a scene the active
// cells here are those of column 0, so index 5 (row 1, column 1) holds a file yet cannot be the
// anchor. While a column scene plays, that column is searched instead: with column 1, index 9 wins
// and index 12, in column 0, is passed over.
TEST (TransformThumbPlan, TheAnchorFallsBackToHarmonyThenMelodyAndFollowsAPlayingColumnScene)
{
    struct Case
    {
        const char* name;
        int anchorSetting;
        std::vector<int> filled;   // cell indices holding a file
        bool scenePlaying;
        int sceneColumn;
        juce::String expectedPath;  // "" when no anchor
    };
    const std::vector<Case> cases {
        { "anchor row's active cell", 1, { 4, 8, 12 }, false, -1, "/m/4.mid" },
        { "anchor row empty -> harmony", 1, { 8, 12 }, false, -1, "/m/8.mid" },
        { "no setting, harmony empty -> melody", -1, { 5, 12 }, false, -1, "/m/12.mid" },
        { "nothing in rows 1-3 active", -1, { 0, 5 }, false, -1, "" },
        { "scene column 1: its harmony cell", 3, { 8, 9, 12 }, true, 1, "/m/9.mid" },
        { "scene column, anchor row's cell there", 1, { 5, 9 }, true, 1, "/m/5.mid" },
    };
    for (const auto& c : cases)
    {
        StackGridSnapshot s;
        s.chordFitEnabled = true;
        s.keyFitAnchorRow = c.anchorSetting;
        s.sceneColumn = c.sceneColumn;
        s.columnScenePlaying = c.scenePlaying;
        for (int index : c.filled)
            s.cells[(size_t) index] = keyedCell (index + 1, "/m/" + juce::String (index) + ".mid");
        const auto anchor = findTransformAnchor (s);
        EXPECT_EQ (anchor.valid ? anchor.cell.filePath : juce::String(), c.expectedPath) << c.name;
        // The signature starts with the setting, the anchor found and the scene column. The first
        // case gives "s=1:a=1:/m/4.mid:c-1|" and the fifth "s=3:a=2:/m/9.mid:c1|". The column
        // counts as -1 unless a scene plays.
        const auto signature = computeTransformSignature (s, 0);
        EXPECT_TRUE (signature.startsWith ("s=" + juce::String (c.anchorSetting) + ":a=" + juce::String (anchor.row) + ":"
                                           + c.expectedPath + ":c" + juce::String (c.scenePlaying ? c.sceneColumn : -1)
                                           + "|"))
            << c.name << ": " << signature;
    }
}

TEST (TransformThumbPass, BassIsBentOntoTheAnchorsChordsAndACancelledPassPostsNothing)
{
    Folder tmp;
    StackGridSnapshot s;
    s.chordFitEnabled = true;
    // None of these pitches belongs to a C major triad (61, 66 and 70 are 1, 6 and 10 above a C),
    // so each note has to move for the check below to pass.
    s.cells[4] = keyedCell (1, writeNotes (tmp.folder.getChildFile ("bass.mid"), { 61, 66, 70, 61 }).getFullPathName());
    s.cells[8] = keyedCell (2, writeTriads (tmp.folder.getChildFile ("keys.mid"), 2).getFullPathName());

    const auto plan = planTransformThumbPass (s, 1);
    ASSERT_TRUE (plan.job);
    std::atomic<bool> destroyed { false }, cancelled { false };
    const auto result = runTransformThumbPass (*plan.job, destroyed, cancelled);
    ASSERT_TRUE (result);
    EXPECT_TRUE (result->chordsFound);
    EXPECT_EQ (result->anchorRow, 2);
    ASSERT_EQ (result->cells.size(), 1u);
    EXPECT_EQ (result->cells[0].row, 1);
    const auto& pattern = *result->cells[0].pattern;
    std::vector<int> pitches;
    for (const auto& note : pattern.notes)
        pitches.push_back (note.noteNumber);
    // Sorted so that front and back are the lowest and highest fitted pitch, which the range
    // checks rely on.
    std::sort (pitches.begin(), pitches.end());
    // Every note lands on a tone of the C major triad.
    for (int pitch : pitches)
        EXPECT_TRUE (pitch % 12 == 0 || pitch % 12 == 4 || pitch % 12 == 7) << pitch;
    // The picture's range still covers where the notes came from.
    EXPECT_EQ (pattern.lowestNote, juce::jmin (61, pitches.front()));
    // The range is the union of old and new notes: fitted pitches from 60 to 67 would give 60..70,
    // not 60..67.
    EXPECT_EQ (pattern.highestNote, juce::jmax (70, pitches.back()));

    // The same job has just produced a result, so the raised flag is the only thing that can make
    // this run return nothing.
    cancelled = true;
    EXPECT_FALSE (runTransformThumbPass (*plan.job, destroyed, cancelled));
}

// A grid with drums in row 0 and a bass of 48, 52, 55 in row 1, both in C and transposed to root
// 2. The fakes live in the fixture and the grid in the test body, so the grid is destroyed before
// the host and patterns it was given.
struct GridTransforms : ::testing::Test
{
    Folder tmp;
    FakeGridHost host;
    FakePatternSource patterns;
    corvane::test::ScopedLogCapture log;
    int patternsChanged = 0;

    void SetUp() override
    {
        const auto drums = writeNotes (tmp.folder.getChildFile ("drums.mid"), { 36, 38 });
        const auto bass = writeNotes (tmp.folder.getChildFile ("bass.mid"), { 48, 52, 55 });
        host.snapshot.cells[0] = keyedCell (1, drums.getFullPathName());
        host.snapshot.cells[4] = keyedCell (2, bass.getFullPathName());
        host.snapshot.keyShift.enabled = true;
        host.snapshot.keyShift.algorithm = "transpose";
        host.snapshot.keyShift.scaleType = "major";
        host.snapshot.keyShift.targetRoot = 2;
    }

    std::unique_ptr<MidiStackGridComponent> makeGrid()
    {
        auto grid = std::make_unique<MidiStackGridComponent> (host, patterns);
        // The callback holds the fixture's this pointer, which stays valid because the grid is a
        // local of the test.
        grid->onCellPatternsChanged = [this] { ++patternsChanged; };
        return grid;
    }

    // The grid logs a line for each applied pass. Counting those lines is how the tests wait for a
    // worker's result to arrive.
    int applied() const { return log.count ("MidiStack transform thumbs: applied"); }
    // Reads the notes themselves, unlike lowestNote, which is widened to the untransformed range.
    // A pattern without notes gives 127.
    static int lowestSounding (const NotePattern& p)
    {
        int lowest = 127;
        for (const auto& n : p.notes)
            lowest = juce::jmin (lowest, n.noteNumber);
        return lowest;
    }
};

TEST_F (GridTransforms, APassShowsTheShiftedBassNotTheDrumsAndAnUnchangedRefreshStartsNone)
{
    auto grid = makeGrid();
    // No refresh was asked for: constructing the grid is enough to start the first pass.
    ASSERT_TRUE (pumpUntil ([&] { return applied() == 1; }));
    EXPECT_TRUE (log.contains ("MidiStack transform thumbs: applied 1 cell(s), keyShift=1 chordFit=0"));
    EXPECT_EQ (patternsChanged, 1);
    EXPECT_EQ (grid->getTransformedPattern (0, 0), nullptr);
    const auto bass = grid->getCellPattern (1, 0);
    ASSERT_NE (bass, nullptr);
    // The cell shows the transformed pattern object itself, not a copy of it.
    EXPECT_EQ (bass, grid->getTransformedPattern (1, 0));
    EXPECT_EQ (lowestSounding (*bass), 50);
    EXPECT_EQ (bass->lowestNote, 48);   // widened to the untransformed range
    EXPECT_EQ (bass->highestNote, 57);

    grid->refreshFromProcessor();
    EXPECT_EQ (grid->getRunningWorkerCount(), 0);
    EXPECT_EQ (patternsChanged, 1);

    // A cleared pattern cache restarts the pass.
    ++patterns.generation;
    grid->refreshFromProcessor();
    // The change is announced and the old thumbnail dropped during the refresh itself, before the
    // new pass has delivered anything.
    EXPECT_EQ (patternsChanged, 2);
    EXPECT_EQ (grid->getTransformedPattern (1, 0), nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return applied() == 2; }));
}

TEST_F (GridTransforms, OnlyTheLastOfTwoQuickPassesIsAppliedAndTurningTransformsOffStartsNoThread)
{
    auto grid = makeGrid();
    ASSERT_TRUE (pumpUntil ([&] { return applied() == 1; }));

    host.snapshot.keyShift.targetRoot = 4;
    grid->refreshFromProcessor();
    host.snapshot.keyShift.targetRoot = 5;
    grid->refreshFromProcessor();
    // Waiting for the workers to finish as well makes sure the overtaken pass has ended and is not
    // merely slow.
    ASSERT_TRUE (pumpUntil ([&] { return applied() == 2 && grid->getRunningWorkerCount() == 0; }));
    pumpUntil ([] { return false; }, 100);   // lets any late post of the first pass arrive
    EXPECT_EQ (applied(), 2);
    ASSERT_NE (grid->getTransformedPattern (1, 0), nullptr);
    // 48 + 5 = 53 is the second target; the overtaken pass would have shown 52.
    EXPECT_EQ (lowestSounding (*grid->getTransformedPattern (1, 0)), 53);

    // Taken as a baseline because the two passes above have already announced changes of their
    // own.
    const int before = patternsChanged;
    host.snapshot.keyShift.enabled = false;
    grid->refreshFromProcessor();
    EXPECT_EQ (grid->getRunningWorkerCount(), 0);
    EXPECT_EQ (grid->getTransformedPattern (1, 0), nullptr);
    EXPECT_EQ (patternsChanged, before + 1);
}
} // namespace transform_thumbs_test
