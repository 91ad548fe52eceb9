// Milliseconds per variant of each built-in melodic and structural generator.
//
// One source of 32 bars at 480 ticks per quarter is generated: a drum track
// (kick, snare, two hats on sixteenths), four-voice chord stabs on eighths, a
// bass on sixteenths and a lead on thirty-seconds, about 4,000 notes. Each
// benchmark runs one generator over it into a fresh folder per iteration and
// reports the wall time per written variant; the baseline, measured first in
// the same run, reads the source and writes one copy (what every variant
// pays at least), and each generator's "vs_copy" is its time per variant over
// the baseline's.

#include "algorithms/AlgorithmManager.h"
#include "algorithms/BaseAlgorithm.h"
#include "analysis/plans/Random.h"
#include "analysis/read/RobustMidiLoader.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <chrono>
#include <memory>

namespace
{
// At four beats a bar the source is 32 * 4 * 480 = 61,440 ticks long. Steps down to tpq / 8 = 60
// ticks divide it evenly.
constexpr int tpq = 480;
constexpr int bars = 32;

class SilentLogger final : public juce::Logger
{
    void logMessage (const juce::String&) override {}
};

// Adds one note per voice at every step. At step 240 there are 61,440 / 240 = 256 steps, so four
// voices give 1,024 notes. The length passed in must stay below the step, as it does for every
// track here, or a note would still sound when the next one of its pitch starts.
juce::MidiMessageSequence notesEvery (Random& r, int channel, int step, std::initializer_list<int> voices, int spread,
                                      int length)
{
    juce::MidiMessageSequence s;
    for (int t = 0; t < bars * 4 * tpq; t += step)
    {
        // One shift is drawn per step, not per voice, so a chord moves in parallel and keeps its
        // intervals. A spread of 0 leaves the pitches as given, which keeps the drum notes on 36,
        // 38 and 42.
        const int shift = spread > 0 ? r.nextIntInRange (0, spread) : 0;
        for (int v : voices)
        {
            s.addEvent (juce::MidiMessage::noteOn (channel, v + shift, (juce::uint8) r.nextIntInRange (60, 120)).withTimeStamp (t));
            s.addEvent (juce::MidiMessage::noteOff (channel, v + shift).withTimeStamp (t + length));
        }
    }
    s.updateMatchedPairs();
    return s;
}

// The file is written on the first call and its path is returned from then on, so the baseline and
// all generators read the same notes.
juce::File sourceFile()
{
    static const juce::File file = []
    {
        // All four tracks draw from this one generator in turn, so reordering the tracks or adding
        // a draw changes the notes of those that follow.
        Random r (2024);
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (tpq);
        midi.addTrack (notesEvery (r, 10, tpq / 4, { 36, 38, 42 }, 0, 60));
        midi.addTrack (notesEvery (r, 1, tpq / 2, { 60, 64, 67, 71 }, 7, tpq / 2 - 10));
        midi.addTrack (notesEvery (r, 2, tpq / 4, { 36 }, 12, tpq / 4 - 10));
        midi.addTrack (notesEvery (r, 3, tpq / 8, { 72 }, 12, tpq / 8 - 5));
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane_bench_generators.mid");
        // A juce::FileOutputStream appends to an existing file, so a file left by an earlier run
        // has to go first.
        f.deleteFile();
        juce::FileOutputStream out (f);
        midi.writeTo (out, 1);
        return f;
    }();
    return file;
}

// Written by baselineCopy and read by generator. It stays 0 when the baseline has not run, for
// example when a filter leaves it out, and generator then reports no "vs_copy".
double& baselineMilliseconds()
{
    static double ms = 0.0;
    return ms;
}

// Picks a name not yet taken, so the folder starts empty. The caller deletes it.
juce::File freshFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("corvane_bench_variants", {}, false);
    folder.createDirectory();
    return folder;
}

void baselineCopy (benchmark::State& state)
{
    SilentLogger silent;
    juce::Logger::setCurrentLogger (&silent);
    double total = 0.0;
    for (auto _ : state)
    {
        const auto folder = freshFolder();
        const auto start = std::chrono::steady_clock::now();
        juce::MidiFile midi;
        loadMidiFileWithRecovery (sourceFile(), midi, true);
        juce::FileOutputStream out (folder.getChildFile ("copy.mid"));
        midi.writeTo (out, 1);
        // Brings the buffered bytes into the measured time; otherwise they would be written by the
        // stream's destructor, after the clock is read.
        out.flush();
        total += std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        folder.deleteRecursively();
        state.ResumeTiming();
    }
    // The library may call this function several times with growing iteration counts, and the last
    // call's average is the one kept. An iteration writes one copy, so time per iteration is time
    // per variant.
    baselineMilliseconds() = total / (double) state.iterations();
    state.counters["ms_per_variant"] = baselineMilliseconds();
    juce::Logger::setCurrentLogger (nullptr);
}

void generator (benchmark::State& state, const char* id, const char* json)
{
    SilentLogger silent;
    juce::Logger::setCurrentLogger (&silent);
    AlgorithmManager manager;
    const auto parameters = juce::JSON::parse (json);
    double total = 0.0;
    std::size_t variants = 0;
    for (auto _ : state)
    {
        const auto folder = freshFolder();
        const auto start = std::chrono::steady_clock::now();
        const auto outcome = manager.generateAllVariations (sourceFile().getFullPathName(), id, 12345, folder, parameters);
        total += std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        // Only successful variants are counted, but the time of failed ones stays in the total: 30
        // ms for three results of which one failed gives 15 ms per variant.
        for (const auto& r : outcome.results)
            variants += r.success ? 1 : 0;
        state.PauseTiming();
        folder.deleteRecursively();
        state.ResumeTiming();
    }
    const auto perVariant = variants > 0 ? total / (double) variants : 0.0;
    state.counters["ms_per_variant"] = perVariant;
    state.counters["variants"] = (double) variants / (double) state.iterations();
    if (baselineMilliseconds() > 0.0)
        state.counters["vs_copy"] = perVariant / baselineMilliseconds();
    // The logger is a local object, so it must be unset before it goes out of scope.
    juce::Logger::setCurrentLogger (nullptr);
}
} // namespace

// Benchmarks run in the order they are registered, so this one has to stay first for the
// generators to find a baseline.
BENCHMARK (baselineCopy)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (generator, melodyvariationy, "melodyvariationy", "{}")->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (generator, melodyvariationmarkov, "melodyvariationmarkov", "{}")->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (generator, chordmelodyshuffle, "chordmelodyshuffle", "{}")->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (generator, bassfromchord, "bassfromchord", "{}")->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (generator, motifextractor, "motifextractor", "{\"count\":3}")->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (generator, mirror, "mirror",
                   "{\"types\":[\"pitch\",\"time\",\"both\"],\"axis\":\"rangecenter\",\"scale\":\"inkey\"}")
    ->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (generator, shrinkexpand, "shrinkexpand", "{\"expansionFactor\":2,\"count\":3}")
    ->Unit (benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
