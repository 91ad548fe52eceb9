// Cost of the same-sample note-off repair on the audio thread, as a share of
// a 512-sample block at 48 kHz (10.7 ms): a row buffer of 2,000 note-offs
// beside 2,000 other notes' starts, all at one sample, against the plain
// copy of the same buffer into the scratch buffer (the baseline, measured in
// the same run). The counters give the time per block in microseconds and
// the share of the block's time.

#include "master/audio/SameSampleNoteOffRepair.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double blockMicroseconds = 512.0 / 48000.0 * 1.0e6;

juce::MidiBuffer crowdedSample (int pairs)
{
    juce::MidiBuffer buffer;
    for (int i = 0; i < pairs; ++i)
    {
        buffer.addEvent (juce::MidiMessage::noteOn (1 + i % 16, 64 + (i / 16) % 64, (juce::uint8) 100), 100);
        buffer.addEvent (juce::MidiMessage::noteOff (1 + i % 16, (i / 16) % 64), 100);
    }
    return buffer;
}

void reportPerBlock (benchmark::State& state)
{
    state.counters["us_per_block"] = benchmark::Counter ((double) state.iterations() * 1.0e6,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["block_share"] = benchmark::Counter ((double) state.iterations() * blockMicroseconds * 1.0e-6,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RepairFourThousandEventsAtOneSample (benchmark::State& state)
{
    const auto source = crowdedSample (2000);
    juce::MidiBuffer row, scratch;
    scratch.ensureSize ((size_t) source.data.size() * 2);
    row.ensureSize ((size_t) source.data.size() * 2);
    SameSampleNoteOffRepair repair;
    for (auto _ : state)
    {
        row.data = source.data;
        benchmark::DoNotOptimize (repair.apply (row, scratch, 512));
    }
    reportPerBlock (state);
}

void BM_CopyFourThousandEventsAtOneSample (benchmark::State& state)
{
    const auto source = crowdedSample (2000);
    juce::MidiBuffer row, scratch;
    scratch.ensureSize ((size_t) source.data.size() * 2);
    row.ensureSize ((size_t) source.data.size() * 2);
    for (auto _ : state)
    {
        row.data = source.data;
        scratch.data = row.data;
        benchmark::DoNotOptimize (scratch.data.getRawDataPointer());
    }
    reportPerBlock (state);
}
} // namespace

BENCHMARK (BM_CopyFourThousandEventsAtOneSample);
BENCHMARK (BM_RepairFourThousandEventsAtOneSample);
BENCHMARK_MAIN();
