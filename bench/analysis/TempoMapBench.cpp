// Converting a file's times from ticks to seconds, and parsing it, against
// JUCE's own functions in the same run.
//
//   TicksToSeconds/<changes>   a conductor track with <changes> tempo changes
//                              (and a metre change at every tenth) beside
//                              2,000 notes: juce::MidiFile::
//                              convertTimestampTicksToSeconds (the baseline,
//                              which walks the tempo map from its start for
//                              every event) against corvane::
//                              convertTicksToSeconds (one walk of the map).
//       juce_ms, ours_ms       milliseconds per conversion
//       speedup                juce_ms / ours_ms
//
//   Parse/<notes>              one file of <notes> notes on 8 tracks:
//                              juce::MidiFile::readFrom against our parser,
//                              which can be stopped; ratio_to_juce is ours
//                              over JUCE's time (target: about 1).

#include "analysis/read/MidiFileParser.h"
#include "analysis/read/TempoMap.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <chrono>

namespace
{
juce::MidiFile tempoChanges (int changes)
{
    juce::MidiMessageSequence conductor, notes;
    for (int i = 0; i < changes; ++i)
    {
        conductor.addEvent (juce::MidiMessage::tempoMetaEvent (400000 + (i % 200) * 1000).withTimeStamp (i * 10.0));
        if (i % 10 == 0)
            conductor.addEvent (juce::MidiMessage::timeSignatureMetaEvent (1 + (i / 10) % 12, 4).withTimeStamp (i * 10.0));
    }
    for (int i = 0; i < 2000; ++i)
    {
        notes.addEvent (juce::MidiMessage::noteOn (1, 48 + i % 24, (juce::uint8) 90).withTimeStamp (i * 240.0));
        notes.addEvent (juce::MidiMessage::noteOff (1, 48 + i % 24).withTimeStamp (i * 240.0 + 200.0));
    }
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (conductor);
    file.addTrack (notes);
    return file;
}

template <typename Work>
double millisecondsOf (Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

void TicksToSeconds (benchmark::State& state)
{
    const auto original = tempoChanges ((int) state.range (0));
    double juceMs = 0.0, oursMs = 0.0;

    for (auto _ : state)
    {
        auto a = original;
        juceMs += millisecondsOf ([&] { a.convertTimestampTicksToSeconds(); });
        auto b = original;
        const double ms = millisecondsOf ([&] { corvane::convertTicksToSeconds (b); });
        oursMs += ms;
        state.SetIterationTime (ms / 1000.0);
        benchmark::DoNotOptimize (a.getLastTimestamp() + b.getLastTimestamp());
    }

    const auto n = (double) state.iterations();
    state.counters["juce_ms"] = juceMs / n;
    state.counters["ours_ms"] = oursMs / n;
    state.counters["speedup"] = juceMs / oursMs;
}

void Parse (benchmark::State& state)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    const int notesPerTrack = (int) state.range (0) / 8;
    for (int t = 0; t < 8; ++t)
    {
        juce::MidiMessageSequence track;
        for (int n = 0; n < notesPerTrack; ++n)
        {
            track.addEvent (juce::MidiMessage::noteOn (1 + t, 36 + (n * 7) % 48, (juce::uint8) 90).withTimeStamp (n * 120.0));
            track.addEvent (juce::MidiMessage::noteOff (1 + t, 36 + (n * 7) % 48).withTimeStamp (n * 120.0 + 100.0));
        }
        file.addTrack (track);
    }
    juce::MemoryOutputStream out;
    file.writeTo (out, 1);
    const auto* bytes = static_cast<const juce::uint8*> (out.getData());
    const auto size = out.getDataSize();

    double juceMs = 0.0, oursMs = 0.0;
    for (auto _ : state)
    {
        // Each parse on its own, the other's file gone, alternating which
        // goes first, so neither meets a heap the other has just filled.
        const bool juceFirst = (state.iterations() % 2) == 0;
        double ms = 0.0;
        for (int turn = 0; turn < 2; ++turn)
        {
            juce::MidiFile parsed;
            if ((turn == 0) == juceFirst)
            {
                juceMs += millisecondsOf ([&] { juce::MemoryInputStream in (bytes, size, false); parsed.readFrom (in, false); });
            }
            else
            {
                int fileType = -1;
                ms = millisecondsOf ([&] { corvane::parseMidiFile (bytes, size, parsed, fileType); });
                oursMs += ms;
            }
            benchmark::DoNotOptimize (parsed.getNumTracks());
        }
        state.SetIterationTime (ms / 1000.0);
    }

    const auto n = (double) state.iterations();
    state.counters["juce_ms"] = juceMs / n;
    state.counters["ours_ms"] = oursMs / n;
    state.counters["ratio_to_juce"] = oursMs / juceMs;
}
} // namespace

// The baseline takes seconds per run at 10,000 changes (and half a minute at
// 100,000), so the runs are counted, not timed.
BENCHMARK (TicksToSeconds)->ArgName ("changes")->Arg (2'500)->Arg (5'000)->Arg (10'000)
    ->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (Parse)->ArgName ("notes")->Arg (100'000)->Arg (1'000'000)
    ->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (10);

BENCHMARK_MAIN();
