// The grid's kept pictures of its cells give the pixels drawing every cell
// straight gives, in every state a cell can show, and are drawn again only
// for the cells whose picture changed.

#include "ui/midistack/grid/MidiStackGridComponent.h"
#include "ui/midistack/support/FakeGridHost.h"

#include <gtest/gtest.h>

namespace cell_pictures_test
{
using namespace grid_fakes;

std::shared_ptr<const NotePattern> patternOf (int seed, int notes)
{
    auto p = std::make_shared<NotePattern>();
    for (int i = 0; i < notes; ++i)
        p->notes.push_back ({ i * (8.0 / notes), 0.2 + 0.1 * (i % 3), 40 + (i * 7 + seed) % 30, 60 + i % 60, 0 });
    p->lowestNote = 40;
    p->highestNote = 69;
    p->lengthBeats = 8.0;
    return p;
}

struct CellPictures : ::testing::Test
{
    FakeGridHost host;
    FakePatternSource patterns;
    double now = 1234.0;
    std::unique_ptr<MidiStackGridComponent> kept, straight;

    void SetUp() override
    {
        auto& s = host.snapshot;
        for (int i = 0; i < 16; ++i)
        {
            if (i == 15)
                continue;   // an empty cell
            auto& cell = s.cells[(size_t) i];
            cell = loadedCell (100 + i, "/music/Clip " + juce::String (i) + ".mid");
            cell.key = i % 2 == 0 ? "C min" : "F# maj";
            cell.bars = 1 + i % 4;
            patterns.ready[cell.dbId] = patternOf (i, 24 + 8 * i);
        }
        s.cells[1].octaveOffset = 2;
        s.cells[2].totalNotes = 5000;
        s.cells[3].fileMissing = true;
        s.cells[4].loopStartBeats = 2.0;   // cut to a loop
        s.cells[4].loopLenBeats = 4.0;
        s.cells[5].state = 3;              // a suggestion
        s.cells[6].snappedTicks = 3840.0;
        s.cells[6].rawTicks = 3000.0;
        s.cells[6].snappedBars = 2;
        s.cellKeyShift[7].status = 2;      // shifted, with its target
        s.cellKeyShift[7].targetKey = "A min";
        s.cellKeyShift[8].status = 4;
        s.cellKeyShift[9].status = 6;
        s.cells[10].state = 2;
        s.keyShift.enabled = true;
        s.hasLoadedCells = true;
        s.rows[1].activeVariation = 2;
        // Row 0 plays column 1 with its sweep; row 2 waits to launch column 3.
        s.rows[0].playingColumn = 1;
        s.rows[0].slotFlag = true;
        host.playback.rows[0] = { true, 0.0, 8.0, 0.0, false };
        host.playback.clockBeats = 3.0;
        s.rows[2].switchPending = true;
        s.rows[2].pendingLaunchKind = 1;
        s.rows[2].pendingColumn = 3;

        kept = make (true);
        straight = make (false);
    }

    std::unique_ptr<MidiStackGridComponent> make (bool keepPictures)
    {
        MidiStackGridComponent::Options options;
        options.clock = [this] { return now; };
        options.showing = [] (const juce::Component&) { return true; };
        options.cellPictures = keepPictures;
        auto grid = std::make_unique<MidiStackGridComponent> (host, patterns, options);
        grid->setSize (1000, 520);
        return grid;
    }

    static juce::Image paint (MidiStackGridComponent& grid)
    {
        grid.refreshFromProcessor();
        juce::Image image (juce::Image::ARGB, grid.getWidth(), grid.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        grid.paint (g);
        return image;
    }

    /** Paints both grids; the number of pixels in which they differ. */
    int differingPixels()
    {
        const auto a = paint (*kept), b = paint (*straight);
        int n = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return n;
    }

    void change (const std::function<void (GridViewState&)>& view)
    {
        kept->updateViewState (view);
        straight->updateViewState (view);
    }
};

TEST_F (CellPictures, KeptPicturesGiveThePixelsOfCellsDrawnStraightInEveryState)
{
    ASSERT_EQ (differingPixels(), 0);
    const int drawn = kept->getCellPicturesDrawn();
    // Every cell but the empty one and the one that waits to launch, and the
    // four row headers.
    EXPECT_EQ (drawn, 14 + 4);

    // A repaint with nothing changed draws no picture; the sweep moves on.
    host.playback.clockBeats = 5.5;
    now += 33.0;
    EXPECT_EQ (differingPixels(), 0);
    EXPECT_EQ (kept->getCellPicturesDrawn(), drawn);

    struct Step
    {
        const char* what;
        std::function<void()> apply;
        int picturesDrawn;   // how many the step makes the grid draw
    };
    auto& s = host.snapshot;
    const Step steps[] = {
        { "a key text changes", [&] { s.cells[0].key = "D min"; }, 1 },
        { "a key-shift target changes", [&] { s.cellKeyShift[7].targetKey = "B min"; }, 1 },
        { "an octave offset changes", [&] { s.cells[13].octaveOffset = -1; }, 1 },
        // The cell that plays keeps its picture as far as its notes only.
        { "the playing cell's key changes", [&] { s.cells[1].key = "G min"; }, 0 },
        { "a loop moves", [&] { s.cells[4].loopStartBeats = 1.0; }, 1 },
        { "a pattern is read again", [&] { patterns.ready[112] = patternOf (77, 40); }, 1 },
        { "a file goes missing", [&] { s.cells[12].fileMissing = true; }, 1 },
        { "a row stops", [&] { host.playback.rows[0].active = false; }, 1 },
        { "a cell is hovered", [&] { change ([] (GridViewState& v) { v.hoverRow = 3; v.hoverColumn = 1; }); }, 1 },
        // The cell left is kept whole again.
        { "a suggestion is hovered", [&] { change ([] (GridViewState& v) { v.hoverRow = 1; v.hoverColumn = 1; }); }, 2 },
        { "cells are selected", [&] { change ([] (GridViewState& v) { v.selectedCells = { { 0, 0 }, { 2, 2 } }; }); }, 0 },
        { "a row is muted", [&] { s.rows[1].muted = true; }, 1 },
        { "a row is renamed", [&] { s.rows[3].label = "Lead line"; }, 1 },
        { "a row goes to the synthesiser", [&] { s.rows[2].onSynth = true; s.rows[2].instrument = 33; }, 1 },
        { "chord fit is switched on", [&] { s.chordFitEnabled = true; s.keyFitAnchorRow = 1; }, 4 },
        // The launched cell and the row's former active one.
        { "the launch happens", [&] { s.rows[2].switchPending = false; s.rows[2].activeVariation = 3; }, 2 },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        const int before = kept->getCellPicturesDrawn();
        step.apply();
        EXPECT_EQ (differingPixels(), 0);
        EXPECT_EQ (kept->getCellPicturesDrawn() - before, step.picturesDrawn);
    }
}
} // namespace cell_pictures_test
