// What the MidiStack grid costs.
//
// GridPaint: one paint of a full 16-cell grid at 1200 x 400 (every cell
// loaded with a dense two-bar pattern, row 0 playing with its sweep), timed
// call by call (median and 99th percentile), against painting the same 16
// patterns as bare note thumbnails of the cells' size in the same run.
//
// AudioWhileGridRepaints: the Radude's audio callback on its own thread,
// one 512-sample block every 10.7 ms with four dense rows playing, while
// the message thread refreshes and repaints a grid over the real processor
// every 33 ms; its worst block time against the same run with the grid
// hidden (no refresh, no paint).

#include "master/CorvaneMasterProcessor.h"
#include "master/audio/ProcessorAudioState.h"
#include "master/stack/MasterStack.h"
#include "ui/midistack/grid/MidiStackGridComponent.h"
#include "ui/midistack/grid/ProcessorGridHost.h"
#include "ui/midistack/support/FakeGridHost.h"
#include "ui/widgets/thumbnails/PatternThumbnailPainter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
// Drops each log line, so logging inside the measured code adds no console or file output to the
// timings. It has to outlive its time as the current logger, which is why both benchmarks set the
// logger back to null before they return.
class SilentLogger final : public juce::Logger
{
    void logMessage (const juce::String&) override {}
};

// Builds 128 notes spaced 0.0625 beats apart over 8 beats. The pitch moves by 7 modulo 36, so the
// notes reach every pitch from 36 to 71 and the bounds set below are exact; with seed 0, note 5
// lands on 36 + 35 = 71. The seed shifts the starting pitch, so the 16 cells differ.
std::shared_ptr<const NotePattern> densePattern (int seed)
{
    auto p = std::make_shared<NotePattern>();
    for (int i = 0; i < 128; ++i)
        p->notes.push_back ({ i * (8.0 / 128.0), 0.05, 36 + (i * 7 + seed) % 36, 64 + i % 60, 0 });
    p->lowestNote = 36;
    p->highestNote = 71;
    p->lengthBeats = 8.0;
    return p;
}

// Takes a copy, so the caller's samples keep their order. It needs at least one sample; with 200,
// the sorted indices read are 100 and 198.
std::pair<double, double> medianAndP99 (std::vector<double> ms)
{
    std::sort (ms.begin(), ms.end());
    return { ms[ms.size() / 2], ms[std::min (ms.size() - 1, ms.size() * 99 / 100)] };
}

double msSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

void GridPaint (benchmark::State& state)
{
    SilentLogger silent;
    juce::Logger::setCurrentLogger (&silent);
    juce::ScopedJuceInitialiser_GUI juce;

    grid_fakes::FakeGridHost host;   // answers the fixed full grid the run writes
    grid_fakes::FakePatternSource patterns;
    for (int i = 0; i < 16; ++i)
    {
        auto& cell = host.snapshot.cells[(size_t) i];
        cell.state = 1;
        cell.dbId = 100 + i;
        cell.filePath = "/music/Loop " + juce::String (i) + ".mid";
        cell.key = "C maj";
        cell.bars = 2;
        patterns.ready[cell.dbId] = densePattern (i);
    }
    host.snapshot.rows[0].playingColumn = 0;
    host.playback.rows[0] = { true, 0.0, 8.0, 0.0, false };
    // The clock is set once and stays at 3.0 for the whole run, so the loop does not move the
    // playhead between paints.
    host.playback.clockBeats = 3.0;

    MidiStackGridComponent::Options options;
    // The grid is never put in a window here, so the callback answers for it that it is showing.
    options.showing = [] (const juce::Component&) { return true; };
    MidiStackGridComponent grid (host, patterns, options);
    grid.setSize (1200, 400);
    // Refreshed once, before the loop, so the samples hold painting alone.
    grid.refreshFromProcessor();
    const auto layout = grid.getLayout();

    juce::Image image (juce::Image::ARGB, 1200, 400, true, juce::SoftwareImageType());
    PatternThumbnailStyle style;
    style.trackPalette.clear();
    std::vector<double> gridMs, bareMs;
    for (auto _ : state)
    {
        {
            // The graphics context is made before the clock starts, which keeps its setup out of
            // the sample. Both halves draw into the same software image.
            juce::Graphics g (image);
            const auto start = std::chrono::steady_clock::now();
            grid.paint (g);
            gridMs.push_back (msSince (start));
        }
        {
            juce::Graphics g (image);
            const auto start = std::chrono::steady_clock::now();
            // Index i maps to row i / 4 and column i % 4, so 6 is row 1, column 2. The id 100 + i
            // matches the dbId given to that cell above.
            for (int i = 0; i < 16; ++i)
                paintPatternThumbnail (g, layout.cellBounds (i / 4, i % 4).reduced (4, 2), *patterns.ready[100 + i], style,
                                       -1.0f, 0.0, false, 0.0f, 1.0f, false, false);
            bareMs.push_back (msSince (start));
        }
    }
    const auto [gridMedian, gridP99] = medianAndP99 (gridMs);
    const auto [bareMedian, bareP99] = medianAndP99 (bareMs);
    state.counters["grid_median_ms"] = gridMedian;
    state.counters["grid_p99_ms"] = gridP99;
    state.counters["bare_thumbnails_median_ms"] = bareMedian;
    state.counters["bare_thumbnails_p99_ms"] = bareP99;
    state.counters["grid_over_bare_median"] = gridMedian / std::max (1.0e-9, bareMedian);
    juce::Logger::setCurrentLogger (nullptr);
}
// The time the library prints per iteration spans both paints; the counters tell them apart.
BENCHMARK (GridPaint)->Iterations (200)->Unit (benchmark::kMillisecond);

/** A one-bar MIDI file of 64 notes. */
juce::File writeDenseFile (const juce::File& folder, int index)
{
    juce::MidiMessageSequence track;
    for (int i = 0; i < 64; ++i)
    {
        // At 480 ticks per quarter, 64 notes 30 ticks apart fill 1920 ticks, which is four beats.
        // Each note lasts 20 ticks and ends before the next begins.
        track.addEvent (juce::MidiMessage::noteOn (1, 40 + (i * 5 + index) % 30, (juce::uint8) 90), i * 30.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 40 + (i * 5 + index) % 30), i * 30.0 + 20.0);
    }
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    auto file = folder.getChildFile ("cell" + juce::String (index) + ".mid");
    juce::FileOutputStream out (file);
    // FileOutputStream appends to an existing file, so rewinding and truncating make sure only
    // this sequence remains.
    out.setPosition (0);
    out.truncate();
    midi.writeTo (out);
    return file;
}

void AudioWhileGridRepaints (benchmark::State& state)
{
    SilentLogger silent;
    juce::Logger::setCurrentLogger (&silent);
    juce::ScopedJuceInitialiser_GUI juce;

    constexpr int blockLength = 512;
    constexpr double sampleRate = 48000.0;
    const bool gridShown = state.range (0) != 0;

    auto processor = std::make_unique<CorvaneMasterProcessor>();
    processor->prepareToPlay (sampleRate, blockLength);
    const auto folder = juce::File::createTempFile ("gridbench");
    folder.createDirectory();
    for (int i = 0; i < 16; ++i)
        processor->stack().loadStackCellFromFile (i / 4, i % 4, writeDenseFile (folder, i), -1, 120, "C maj", 0.0, 0.0);
    processor->audioState().requestInternalTransportRestart();
    processor->audioState().setInternalTransportRunning (true);
    processor->stack().playStackColumn (0);

    // Declared after the processor, so the grid and then this host are destroyed before the
    // processor they work on.
    ProcessorGridHost host (*processor);
    grid_fakes::FakePatternSource patterns;
    MidiStackGridComponent::Options options;
    options.showing = [gridShown] (const juce::Component&) { return gridShown; };
    MidiStackGridComponent grid (host, patterns, options);
    grid.setSize (1200, 400);
    juce::Image image (juce::Image::ARGB, 1200, 400, true, juce::SoftwareImageType());

    double worstMs = 0.0;
    for (auto _ : state)
    {
        // Fresh for each iteration and captured by reference, so the thread must be joined before
        // this scope ends.
        std::atomic<bool> stop { false };
        std::atomic<double> worst { 0.0 };
        std::thread audio ([&] {
            juce::AudioBuffer<float> buffer (2, blockLength);
            juce::MidiBuffer midi;
            // Reserved up front, and clear() keeps the storage, so events that fit need no
            // allocation inside a timed block.
            midi.ensureSize (1 << 16);
            auto next = std::chrono::steady_clock::now();
            while (! stop.load())
            {
                const auto start = std::chrono::steady_clock::now();
                midi.clear();
                processor->processBlock (buffer, midi);
                // A separate load and store is enough because only this thread writes the value.
                worst.store (std::max (worst.load(), msSince (start)));
                // Deadlines advance by a fixed 10666 microseconds from the previous deadline, not
                // from when the block finished, so a late block shortens the next sleep instead of
                // shifting the schedule.
                next += std::chrono::microseconds ((int) (blockLength / sampleRate * 1.0e6));
                std::this_thread::sleep_until (next);
            }
        });
        // Sixty frames of 33 ms last about two seconds, or roughly 186 audio blocks per iteration.
        for (int frame = 0; frame < 60; ++frame)
        {
            const auto start = std::chrono::steady_clock::now();
            if (gridShown)
            {
                grid.refreshFromProcessor();
                juce::Graphics g (image);
                grid.paint (g);
            }
            // Sleeps in the hidden run too, so both runs give the audio thread the same length of
            // time to be measured.
            std::this_thread::sleep_until (start + std::chrono::milliseconds (33));
        }
        stop.store (true);
        audio.join();
        // Keeps the maximum over all iterations, since one slow block is what matters and an
        // average would hide it.
        worstMs = std::max (worstMs, worst.load());
    }
    state.counters["worst_block_ms"] = worstMs;
    // The time one block may take, about 10.67 ms; a worst block above it missed its deadline.
    state.counters["block_ms"] = blockLength / sampleRate * 1000.0;
    processor->releaseResources();
    folder.deleteRecursively();
    juce::Logger::setCurrentLogger (nullptr);
}
BENCHMARK (AudioWhileGridRepaints)->Arg (0)->Arg (1)->ArgName ("grid_shown")->Iterations (3)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
