// Cost of the same-sample note-off repair on the audio thread against a
// 512-sample block at 48 kHz (10.7 ms): a row buffer of 2,000 note-offs
// beside 2,000 other notes' starts, all at one sample, against the plain
// copy of the same buffer into the scratch buffer (the baseline, measured in
// the same run). The counter "per_call" is the time of one call, to compare
// with the block's 10.7 ms.

#include "master/audio/SameSampleNoteOffRepair.h"

#include <benchmark/benchmark.h>

namespace
{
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

void reportPerCall (benchmark::State& state)
{
    state.counters["per_call"] = benchmark::Counter ((double) state.iterations(),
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
    reportPerCall (state);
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
    reportPerCall (state);
}
} // namespace

BENCHMARK (BM_CopyFourThousandEventsAtOneSample);
BENCHMARK (BM_RepairFourThousandEventsAtOneSample);
BENCHMARK_MAIN();
