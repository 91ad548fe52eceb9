// Rendering a dense stack cell into a clip snapshot.
//
// One 4-bar cell of 5,000 notes is rendered plain, with key shift, with chord
// fit, and repeated to 16 bars. Every call is timed on its own; the counters
// give the median and the 99th percentile in milliseconds, and each median as
// a ratio to the baseline measured in the same run: loading the cell's events
// alone (MidiStackBuilder::loadCellSequence), which every render starts with.
//
// A launch renders up to four rows and a follow step renders one beat (at
// least 150 ms) before its boundary, so the 99th percentile of four renders
// must stay well inside that.

#include "analysis/harmony/ChordFitData.h"
#include "midistack/CellToSnapshot.h"
#include "midistack/MidiStackBuilder.h"

#include "TimedCalls.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using midistack_bench::timeCalls;

class SilentLogger final : public juce::Logger
{
    void logMessage (const juce::String&) override {}
};

struct Fixture
{
    juce::TemporaryFile file { ".mid" };
    MidiStack::Cell cell;
    StackChordFitContext chords;
    std::unique_ptr<RowSnapshot> out = std::make_unique<RowSnapshot>();

    Fixture()
    {
        juce::MidiMessageSequence track;
        juce::Random random (42);
        for (int i = 0; i < 5000; ++i)
        {
            const double start = (double) random.nextInt (7680 - 60);
            const int pitch = 36 + random.nextInt (48);
            track.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) 100).withTimeStamp (start));
            track.addEvent (juce::MidiMessage::noteOff (1, pitch).withTimeStamp (start + 30 + random.nextInt (30)));
        }
        track.sort();
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        midi.addTrack (track);
        {
            juce::FileOutputStream stream (file.getFile());
            midi.writeTo (stream, 1);
        }
        cell.state = 1;
        cell.filePath = file.getFile().getFullPathName();
        cell.assignedChannel = 2;
        cell.snappedTicks = 7680.0;

        juce::MidiMessageSequence anchor;
        const int roots[] = { 0, 5, 7, 9 };
        for (int bar = 0; bar < 4; ++bar)
            for (int interval : { 0, 4, 7 })
            {
                anchor.addEvent (juce::MidiMessage::noteOn (1, 48 + roots[bar] + interval, (juce::uint8) 90).withTimeStamp (bar * 1920.0));
                anchor.addEvent (juce::MidiMessage::noteOff (1, 48 + roots[bar] + interval).withTimeStamp (bar * 1920.0 + 1900.0));
            }
        anchor.sort();
        anchor.updateMatchedPairs();
        chords = { true, 2, std::make_shared<const MidiAlgorithms::ChordFitData> (MidiAlgorithms::buildAnchorChordFit (anchor, 480, {})) };
    }
};

void BM_CellSnapshot (benchmark::State& state)
{
    SilentLogger silent;
    juce::Logger::setCurrentLogger (&silent);
    Fixture fixture;
    KeyShiftParams keyShift;
    keyShift.enabled = true;
    keyShift.targetRoot = 3;

    const int calls = 60;
    for (auto _ : state)
    {
        const auto baseline = timeCalls (calls, [&] { benchmark::DoNotOptimize (MidiStackBuilder::loadCellSequence (fixture.cell)); });
        const auto plain = timeCalls (calls, [&] { CellToSnapshot (*fixture.out, fixture.cell, 1, {}, 0.0, 5, 1, {}); });
        const auto shifted = timeCalls (calls, [&] { CellToSnapshot (*fixture.out, fixture.cell, 1, keyShift, 0.0, 5, 1, {}); });
        const auto fitted = timeCalls (calls, [&] { CellToSnapshot (*fixture.out, fixture.cell, 1, {}, 0.0, 5, 1, fixture.chords); });
        const auto repeated = timeCalls (calls, [&] { CellToSnapshot (*fixture.out, fixture.cell, 1, {}, 4 * 7680.0, 5, 1, {}); });

        state.counters["load_median_ms"] = baseline.first;
        const std::pair<const char*, std::pair<double, double>> results[] = {
            { "plain", plain }, { "keyshift", shifted }, { "chordfit", fitted }, { "repeat16", repeated }
        };
        for (const auto& [name, times] : results)
        {
            state.counters[juce::String (name).toStdString() + "_median_ms"] = times.first;
            state.counters[juce::String (name).toStdString() + "_p99_ms"] = times.second;
            state.counters[juce::String (name).toStdString() + "_ratio"] = times.first / baseline.first;
        }
    }
    juce::Logger::setCurrentLogger (nullptr);
}
} // namespace

BENCHMARK (BM_CellSnapshot)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_MAIN();
