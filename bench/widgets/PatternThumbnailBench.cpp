// Cost of the note-pattern painter, per picture, against the simplest way of
// drawing the same notes in the same run: one fillRect per note, no mask.
//
// A 2,000-note pattern (a busy 16-bar file with chords, a bass line and
// drums, velocities 40..127, three tracks) is painted into 1,000 thumbnails
// of 126 x 28 (a file table's page) and into one 1,200 x 186 picture (the
// inspector). The counters give microseconds per picture for both and the
// painter's cost as a multiple of the baseline's.

#include "ui/widgets/thumbnails/PatternThumbnailPainter.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include "../support/GuiBenchmarkMain.h"
#include "../support/RandomPatterns.h"

namespace
{
NotePattern busyPattern()
{
    return bench::randomBusyPattern ({});
}

const NotePattern& pattern()
{
    static const NotePattern p = busyPattern();
    return p;
}

// The same frame and note rectangles, each filled once, overlaps painted again.
void paintBaseline (juce::Graphics& g, juce::Rectangle<int> bounds, const NotePattern& p)
{
    g.setColour (juce::Colour (0xff141414));
    g.fillRect (bounds);
    const auto inner = bounds.reduced (2);
    const auto layout = computePitchLayout (inner, p);
    const int height = std::max (2, juce::roundToInt (layout.rowHeight));
    g.setColour (juce::Colour (0xebff8c00));
    for (const auto& note : p.notes)
    {
        const int x0 = (int) (note.startBeat / p.lengthBeats * inner.getWidth());
        const int x1 = std::max (x0 + 1, (int) ((note.startBeat + note.lengthBeats) / p.lengthBeats * inner.getWidth()));
        const int y = juce::roundToInt (inner.getBottom() - (note.noteNumber - layout.lowNote + 1) * layout.rowHeight);
        g.fillRect (inner.getX() + x0, y, x1 - x0, height);
    }
}

template <typename Paint>
double timeCalls (juce::Image& image, int calls, Paint paint)
{
    juce::Graphics g (image);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        paint (g, image.getBounds());
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

void PaintPatternThumbnail (benchmark::State& state)
{
    const int width = (int) state.range (0);
    const int height = (int) state.range (1);
    const int calls = (int) state.range (2);
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    PatternThumbnailStyle style;

    double painterSeconds = 0.0, baselineSeconds = 0.0;
    for (auto _ : state)
    {
        baselineSeconds += timeCalls (image, calls, [] (juce::Graphics& g, juce::Rectangle<int> r) { paintBaseline (g, r, pattern()); });
        const double seconds = timeCalls (image, calls, [&] (juce::Graphics& g, juce::Rectangle<int> r) {
            paintPatternThumbnail (g, r, pattern(), style, 0.5f, 0.0, false, 0.0f, 1.0f, false, false);
        });
        painterSeconds += seconds;
        state.SetIterationTime (seconds);
    }

    const double pictures = (double) calls * (double) state.iterations();
    state.counters["painter_us_per_picture"] = painterSeconds * 1e6 / pictures;
    state.counters["fillrect_us_per_picture"] = baselineSeconds * 1e6 / pictures;
    state.counters["ratio_to_fillrect"] = painterSeconds / baselineSeconds;
}
} // namespace

BENCHMARK (PaintPatternThumbnail)
    ->ArgNames ({ "w", "h", "calls" })
    ->Args ({ 126, 28, 1000 })
    ->Args ({ 1200, 186, 1 })
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->MinTime (1.0);

int main (int argc, char** argv)
{
    return corvane::bench::runGuiBenchmarks (argc, argv);
}
