// What the split engine costs on a big file: a 16-track file of 50,000
// notes (one channel per track, 480 ticks per quarter) read with the robust
// loader, cut into channel parts and written as part files, against reading
// the same file with the loader alone, in the same run.
//
// Cold: every round writes all 16 part files (each through a temporary file
// that is forced to disk and renamed). Warm: the files of an identical split
// are already there, so the split only reads, cuts and finds them.

#include "analysis/read/RobustMidiLoader.h"
#include "tools/split/SplitPartAnalysis.h"
#include "tools/split/SplitPartWriter.h"
#include "../support/BusyMidiSong.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int numTracks = 16, totalNotes = 50000;

double msSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

juce::File workFolder()
{
    static const auto folder = [] {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("corvane-bench-split-engine-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
        f.createDirectory();
        return f;
    }();
    return folder;
}

juce::File song()
{
    static const auto file = [] {
        const auto f = workFolder().getChildFile ("Big Song.mid");
        bench::BusySongShape shape;
        shape.seed = 55;
        shape.tracks = numTracks;
        shape.notesPerTrack = totalNotes / numTracks;
        shape.drumTrack = 9;
        bench::writeBusySong (f, shape);
        return f;
    }();
    return file;
}

/** Read, cut and write (or find) the parts; returns the number of part files. */
size_t splitByChannel (const juce::File& folder)
{
    juce::MidiFile midi;
    if (! loadMidiFileWithRecovery (song(), midi, true).ok)
        std::abort();
    juce::MidiMessageSequence global;
    int ticksPerQuarter = 0;
    const auto parts = collectChannelParts (midi, global, ticksPerQuarter);
    std::vector<SplitPartFile> files;
    const auto identity = makeSplitSourceIdentity (7, song());
    if (! splitMidiFileToParts (folder, "Big Song", identity, {}, parts, global, midi.getTimeFormat(), files, nullptr,
                                -1))
        std::abort();
    return files.size();
}

double loadOnce()
{
    const auto start = Clock::now();
    juce::MidiFile midi;
    if (! loadMidiFileWithRecovery (song(), midi, true).ok || midi.getNumTracks() != numTracks + 1)
        std::abort();
    return msSince (start);
}

void BM_SplitByChannelColdAgainstTheLoader (benchmark::State& state)
{
    const auto folder = workFolder().getChildFile ("cold");
    double splitMs = 0.0, loadMs = 0.0;
    int rounds = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        folder.deleteRecursively();
        state.ResumeTiming();

        const auto start = Clock::now();
        if (splitByChannel (folder) != (size_t) numTracks)
            std::abort();
        splitMs += msSince (start);
        loadMs += loadOnce();
        ++rounds;
    }
    state.counters["split_ms"] = splitMs / rounds;
    state.counters["load_ms"] = loadMs / rounds;
    state.counters["ratio"] = splitMs / loadMs;
}

void BM_SplitByChannelWarmAgainstTheLoader (benchmark::State& state)
{
    const auto folder = workFolder().getChildFile ("warm");
    splitByChannel (folder);
    const auto written = folder.getNumberOfChildFiles (juce::File::findFiles);
    double splitMs = 0.0, loadMs = 0.0;
    int rounds = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        if (splitByChannel (folder) != (size_t) numTracks)
            std::abort();
        splitMs += msSince (start);
        loadMs += loadOnce();
        ++rounds;
    }
    if (folder.getNumberOfChildFiles (juce::File::findFiles) != written)
        std::abort();   // a cache hit writes nothing
    state.counters["split_ms"] = splitMs / rounds;
    state.counters["load_ms"] = loadMs / rounds;
    state.counters["ratio"] = splitMs / loadMs;
}
} // namespace

BENCHMARK (BM_SplitByChannelColdAgainstTheLoader)->Unit (benchmark::kMillisecond)->Iterations (10);
BENCHMARK (BM_SplitByChannelWarmAgainstTheLoader)->Unit (benchmark::kMillisecond)->Iterations (10);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    workFolder().deleteRecursively();
    benchmark::Shutdown();
    return 0;
}
