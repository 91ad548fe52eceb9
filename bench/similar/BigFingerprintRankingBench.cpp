// What a Find Similar ranking costs when long files are in the library: a
// library of 2,000 generated files with ordinary fingerprints, two of which
// are given the fingerprint of a 200,000-note file (200,000 intervals and
// onsets, 20,000 chord steps). Timed on one open read-only connection, in
// the same run:
//   - the Combined ranking from a big file (the other big one among its
//     candidates) and the Rhythm ranking from it;
//   - the Combined ranking from an ordinary file;
//   - the bare baseline: reading and decoding the big source's 1500
//     candidates' fingerprints, with no comparison at all.
// And one comparison of the two big fingerprints' melodies against a bare
// pass that reads both sequences once.

#include "../support/BenchTiming.h"
#include "../support/GeneratedLibrary.h"
#include "analysis/similarity/SequenceSimilarity.h"
#include "library/database/CorvaneDatabase.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <random>

namespace
{
constexpr int libraryFiles = 2000;
constexpr int bigNotes = 200000;

MidiFingerprint generatedFingerprint (juce::int64 id, std::mt19937& random, int intervals, int onsets, int chords)
{
    auto pick = [&] (int lo, int hi) { return lo + (int) (random() % (unsigned) (hi - lo + 1)); };
    MidiFingerprint f;
    f.fileId = id;
    f.version = CorvaneDatabase::currentSimilarityVersion;
    for (int i = 0; i < intervals; ++i)
        f.melodyIntervals.push_back ((juce::int8) pick (-12, 12));
    for (int i = 0; i < onsets; ++i)
        f.rhythmOnsets.push_back ((float) (pick (1, 8) * 120));
    for (int i = 0; i < chords; ++i)
        f.chordDegrees.push_back ((juce::uint8) pick (0, 11));
    f.chordCount = (juce::uint8) std::min (chords, 255);
    return f;
}

void BigFingerprintRanking (benchmark::State& state)
{
    bench::QuietLogger quiet;
    juce::Logger::setCurrentLogger (&quiet);

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("corvane-bench-bigfp-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
    const auto libraryFile = folder.getChildFile ("db").getChildFile ("Corvane_Library.db");
    const juce::int64 bigSource = 1000, bigOther = 1001, ordinarySource = 1002;
    {
        CorvaneDatabase writer;
        if (! writer.open (libraryFile.getFullPathName()))
            std::abort();
        fillGeneratedLibrary (writer, libraryFiles, 20261229);
        std::mt19937 random (20261230);
        CorvaneDatabase::ScopedWriteBatch batch (writer);
        if (! writer.beginImmediate())
            std::abort();
        for (juce::int64 id = 1; id <= libraryFiles; ++id)
        {
            const bool big = id == bigSource || id == bigOther;
            const auto f = big ? generatedFingerprint (id, random, bigNotes, bigNotes, bigNotes / 10)
                               : generatedFingerprint (id, random, 20 + (int) (random() % 400), 8 + (int) (random() % 400),
                                                       4 + (int) (random() % 16));
            if (! writer.storeFingerprint (f))
                std::abort();
        }
        if (! writer.commit())
            std::abort();
        // The other big file is one of the big source's metadata neighbours.
        writer.withConnection ([] (sqlite3* c) {
            sqlite3_exec (c, "UPDATE midi_files SET tempo = 120, note_count = 200000, duration = 2000, key = 'C maj' "
                             "WHERE id IN (1000, 1001)", nullptr, nullptr, nullptr);
        });
    }

    CorvaneDatabase reader;
    if (! reader.openReadOnly (libraryFile.getFullPathName()))
        std::abort();
    std::vector<juce::int64> candidates;
    for (const auto& c : reader.findMetadataNeighbours (bigSource, 1500))
        candidates.push_back (c.id);
    if (std::find (candidates.begin(), candidates.end(), bigOther) == candidates.end())
        std::abort();
    const auto big = reader.getFingerprint (bigSource), other = reader.getFingerprint (bigOther);

    std::vector<double> bigMs, rhythmMs, ordinaryMs, bareMs, pairMs, barePairMs;
    size_t found = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        found = reader.findSimilarFiles (bigSource, 199, 0).size();
        const double ms = bench::msSince (start);
        bigMs.push_back (ms);
        state.SetIterationTime (ms / 1000.0);

        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (reader.findSimilarFiles (bigSource, 199, 2).size());
        rhythmMs.push_back (bench::msSince (start));

        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (reader.findSimilarFiles (ordinarySource, 199, 0).size());
        ordinaryMs.push_back (bench::msSince (start));

        start = std::chrono::steady_clock::now();
        size_t values = 0;
        for (const auto id : candidates)
            if (auto f = reader.getFingerprint (id))
                values += f->melodyIntervals.size() + f->rhythmOnsets.size();
        benchmark::DoNotOptimize (values);
        bareMs.push_back (bench::msSince (start));

        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (lcsSimilarity (big->melodyIntervals, other->melodyIntervals));
        pairMs.push_back (bench::msSince (start));

        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (std::accumulate (big->melodyIntervals.begin(), big->melodyIntervals.end(), 0)
                                  + std::accumulate (other->melodyIntervals.begin(), other->melodyIntervals.end(), 0));
        barePairMs.push_back (bench::msSince (start));
    }

    const auto bigMedian = bench::medianOf (bigMs), bare = bench::medianOf (bareMs);
    state.counters["big_source_combined_median_ms"] = bigMedian;
    state.counters["big_source_rhythm_median_ms"] = bench::medianOf (rhythmMs);
    state.counters["ordinary_source_combined_median_ms"] = bench::medianOf (ordinaryMs);
    state.counters["bare_candidate_reads_median_ms"] = bare;
    state.counters["big_source_over_bare_reads"] = bigMedian / std::max (1.0e-9, bare);
    state.counters["two_big_melodies_median_ms"] = bench::medianOf (pairMs);
    state.counters["bare_pass_over_both_median_ms"] = bench::medianOf (barePairMs);
    state.counters["candidates"] = (double) candidates.size();
    state.counters["similar_files"] = (double) found;

    juce::Logger::setCurrentLogger (nullptr);
    folder.deleteRecursively();
}
BENCHMARK (BigFingerprintRanking)->UseManualTime()->Iterations (9)->Unit (benchmark::kMillisecond);
} // namespace
