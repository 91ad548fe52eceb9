/*
 * Checks the decision taken when a cell's detail view is asked for: open it with a cached pattern,
 * request the pattern if only the file is there, or ignore the press. The code under test reaches
 * the outside only through a set of callables, which the fixture replaces with recorders. A
 * request does not open anything later by itself; the caller has to press again once the pattern
 * has arrived.
 */
#include "ui/midistack/input/CellDetailRequest.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace cell_detail_request_test
{
// One recorded call of openDetail. The defaults of -1 lie outside the valid values, so an unset
// field cannot pass for a real one.
struct Opened
{
    int notes = -1;
    juce::String path, name;
    int row = -1, column = -1;
    double beats = -1.0;
};

struct Fixture
{
    // Null stands for a pattern that is not cached yet.
    std::shared_ptr<const NotePattern> pattern;
    std::vector<Opened> opened;
    std::vector<std::pair<juce::String, juce::int64>> requests;

    // The callables refer to this fixture and read the pattern when called, so it must outlive
    // them.
    CellDetailSeams seams()
    {
        CellDetailSeams s;
        s.cellPattern = [this] (int, int) { return pattern; };
        s.openDetail = [this] (const NotePattern& p, const juce::String& path, const juce::String& name, int row, int column,
                               double beats) { opened.push_back ({ (int) p.notes.size(), path, name, row, column, beats }); };
        s.requestPattern = [this] (const juce::String& path, juce::int64 ms) { requests.emplace_back (path, ms); };
        return s;
    }
};

// The single note ends at beat 1 whatever the length, so a length taken from the notes would be
// noticed.
std::shared_ptr<const NotePattern> patternOfBeats (double beats)
{
    auto p = std::make_shared<NotePattern>();
    p->notes.push_back ({ 0.0, 1.0, 60, 100, 0 });
    p->lengthBeats = beats;
    return p;
}

TEST (CellDetailRequest, NameDropsFolderAndLastExtensionForEitherSeparator)
{
    EXPECT_EQ (cellDetailName ("C:\\Midi\\Groove.take.mid"), "Groove.take");
    EXPECT_EQ (cellDetailName ("/music/Groove.take.mid"), "Groove.take");
    // The dot belongs to a folder, so it must not be taken for the start of an extension.
    EXPECT_EQ (cellDetailName ("/music/v1.0/Groove"), "Groove");
    EXPECT_EQ (cellDetailName ("Groove"), "Groove");
}

TEST (CellDetailRequest, CachedPatternOpensWithTheLoopLengthOrItsOwn)
{
    Fixture f;
    f.pattern = patternOfBeats (7.5);
    // The braces hold state, path and loop length in ticks. At 480 ticks per beat, 3840 gives 8
    // beats.
    EXPECT_EQ (openCellDetail (2, 1, { 1, "/music/Groove.take.mid", 3840 }, f.seams()), CellDetailOutcome::opened);
    EXPECT_EQ (openCellDetail (0, 3, { 1, "/music/Groove.mid", 0 }, f.seams()), CellDetailOutcome::opened);
    ASSERT_EQ (f.opened.size(), 2u);
    EXPECT_EQ (f.opened[0].name, "Groove.take");
    EXPECT_EQ (f.opened[0].path, "/music/Groove.take.mid");
    EXPECT_EQ (f.opened[0].row, 2);
    EXPECT_EQ (f.opened[0].column, 1);
    EXPECT_DOUBLE_EQ (f.opened[0].beats, 8.0);   // 3840 ticks: two bars
    EXPECT_DOUBLE_EQ (f.opened[1].beats, 7.5);   // no loop known: the pattern's own length
    EXPECT_TRUE (f.requests.empty());
}

TEST (CellDetailRequest, UncachedPatternIsRequestedThenOpensOnTheNextPress)
{
    corvane::test::ScopedLogCapture log;
    juce::TemporaryFile temp (".mid");
    ASSERT_TRUE (temp.getFile().replaceWithText ("x"));
    const auto path = temp.getFile().getFullPathName();

    Fixture f;
    EXPECT_EQ (openCellDetail (1, 2, { 1, path, 1920 }, f.seams()), CellDetailOutcome::patternRequested);
    ASSERT_EQ (f.requests.size(), 1u);
    EXPECT_EQ (f.requests[0].first, path);
    // The request carries the file's modification time in milliseconds along with its path.
    EXPECT_EQ (f.requests[0].second, temp.getFile().getLastModificationTime().toMilliseconds());
    EXPECT_TRUE (log.contains ("Grid Lupe: pattern pending, requested thumb row=1 col=2"));
    EXPECT_TRUE (f.opened.empty());

    f.pattern = patternOfBeats (4.0);  // the thumbnail arrived
    EXPECT_EQ (openCellDetail (1, 2, { 1, path, 1920 }, f.seams()), CellDetailOutcome::opened);
    // Still one request: a cached pattern opens without asking again.
    EXPECT_EQ (f.requests.size(), 1u);
}

TEST (CellDetailRequest, NothingOpensForOtherCellsMissingFilesOrNoView)
{
    Fixture f;
    f.pattern = patternOfBeats (4.0);
    // A pattern is cached in this first half, so each press is ignored because of its own state,
    // position or path.
    EXPECT_EQ (openCellDetail (0, 0, { 3, "/music/a.mid", 0 }, f.seams()), CellDetailOutcome::ignored); // suggestion
    EXPECT_EQ (openCellDetail (0, 0, { 0, "", 0 }, f.seams()), CellDetailOutcome::ignored);             // empty
    EXPECT_EQ (openCellDetail (0, 0, { 2, "/music/a.mid", 0 }, f.seams()), CellDetailOutcome::ignored); // persisted
    EXPECT_EQ (openCellDetail (4, 0, { 1, "/music/a.mid", 0 }, f.seams()), CellDetailOutcome::ignored);
    EXPECT_EQ (openCellDetail (0, -1, { 1, "/music/a.mid", 0 }, f.seams()), CellDetailOutcome::ignored);
    EXPECT_EQ (openCellDetail (0, 0, { 1, "", 0 }, f.seams()), CellDetailOutcome::ignored);
    auto noView = f.seams();
    noView.openDetail = nullptr;
    EXPECT_EQ (openCellDetail (0, 0, { 1, "/music/a.mid", 0 }, noView), CellDetailOutcome::ignored);
    EXPECT_TRUE (f.opened.empty());

    f.pattern = nullptr;
    const auto gone = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-such-cell.mid");
    // Without a cached pattern the file has to exist, otherwise nothing is requested either.
    EXPECT_EQ (openCellDetail (0, 0, { 1, gone.getFullPathName(), 0 }, f.seams()), CellDetailOutcome::ignored);
    EXPECT_EQ (openCellDetail (0, 0, { 1, "C:\\Midi\\a.mid", 0 }, f.seams()), CellDetailOutcome::ignored);
    EXPECT_TRUE (f.requests.empty());
}
} // namespace cell_detail_request_test
