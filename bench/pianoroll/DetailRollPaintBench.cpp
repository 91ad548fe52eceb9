// Cost of one paint of the detail roll's note canvas at full zoom-out (the
// whole file, all 128 rows) against the simplest way of covering the same
// picture: one fillRect per note into an image of the same size.
//
// The pattern is a dense 128-bar song of 20,000 notes on three tracks
// (chords, a bass line and drums, velocities 30..127). The canvas lies on the
// overlay's panel colour, as in the roll.
//
// PaintDetailRollCanvas          a frame: the canvas painted again with
//                                nothing it shows changed (a moving playhead
//                                or an edited loop repaints it every frame)
// PaintDetailRollCanvasChanged   a paint after a change it shows (here the
//                                transposition, one semitone up and down in
//                                turn): every note and line drawn again, as
//                                after a zoom, a scroll or a new file
//
// The counters give milliseconds per paint for both and the canvas's cost
// as a multiple of the baseline's.

#include "ui/pianoroll/roll/RollCanvas.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include "../support/GuiBenchmarkMain.h"
#include "../support/RandomPatterns.h"

namespace
{
constexpr int canvasWidth = 1264;
constexpr int canvasHeight = 704;
constexpr int keyColumn = 56;

NotePattern denseSong()
{
    bench::RandomPatternShape shape;
    shape.seed = 4711;
    shape.notes = 20000;
    shape.bars = 512;
    shape.melodyLow = 55;
    shape.melodySpan = 30;
    shape.bassLow = 28;
    shape.bassSpan = 16;
    shape.velocityLow = 30;
    auto pattern = bench::randomBusyPattern (shape);
    std::sort (pattern.notes.begin(), pattern.notes.end(),
               [] (const auto& a, const auto& b) { return a.startBeat < b.startBeat; });
    return pattern;
}

const NotePattern& song()
{
    static const NotePattern p = denseSong();
    return p;
}

// The same area and note rectangles, each filled once.
void paintBaseline (juce::Graphics& g, const NotePattern& p, double lengthBeats)
{
    g.fillAll (juce::Colour (0xff2c2c2c));
    const double row = canvasHeight / 128.0;
    const double width = canvasWidth - keyColumn;
    g.setColour (juce::Colour (0xffff8c00));
    for (const auto& note : p.notes)
    {
        const int x0 = keyColumn + (int) (note.startBeat / lengthBeats * width);
        const int x1 = keyColumn + (int) ((note.startBeat + note.lengthBeats) / lengthBeats * width);
        const int y = (int) (canvasHeight - (note.noteNumber + 1) * row);
        g.fillRect (x0, y, std::max (x1 - x0, 1), std::max ((int) row - 1, 1));
    }
}

void paintCanvas (benchmark::State& state, bool changeEachTime)
{
    DetailPianoRollOverlay::RollCanvas canvas;
    canvas.setBackdropColour (juce::Colour (0xff2c2c2c));
    canvas.setPattern (song());
    canvas.setKeyColumnWidth (keyColumn);
    canvas.setBounds (0, 0, canvasWidth, canvasHeight);
    const double length = canvas.contentLengthBeats();
    canvas.setTimeView (0.0, length);

    juce::Image image (juce::Image::ARGB, canvasWidth, canvasHeight, true, juce::SoftwareImageType());
    double canvasSeconds = 0.0, baselineSeconds = 0.0;
    for (auto _ : state)
    {
        {
            juce::Graphics g (image);
            const auto start = std::chrono::steady_clock::now();
            paintBaseline (g, song(), length);
            baselineSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        }
        if (changeEachTime)
            canvas.setTransposeSemitones (canvas.getTransposeSemitones() == 0 ? 1 : 0);
        juce::Graphics g (image);
        const auto start = std::chrono::steady_clock::now();
        canvas.paintEntireComponent (g, false);
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        canvasSeconds += seconds;
        state.SetIterationTime (seconds);
    }

    const double paints = (double) state.iterations();
    state.counters["canvas_ms_per_paint"] = canvasSeconds * 1e3 / paints;
    state.counters["fillrect_ms_per_paint"] = baselineSeconds * 1e3 / paints;
    state.counters["ratio_to_fillrect"] = canvasSeconds / baselineSeconds;
}

void PaintDetailRollCanvas (benchmark::State& state)
{
    paintCanvas (state, false);
}

void PaintDetailRollCanvasChanged (benchmark::State& state)
{
    paintCanvas (state, true);
}
} // namespace

BENCHMARK (PaintDetailRollCanvas)->UseManualTime()->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (PaintDetailRollCanvasChanged)->UseManualTime()->Unit (benchmark::kMillisecond)->MinTime (2.0);

int main (int argc, char** argv)
{
    return corvane::bench::runGuiBenchmarks (argc, argv);
}
