// What one collection count pass costs on a generated library of 200,000
// files, all groups at once (the static collections, key roots and genres,
// and two smart collections), from the pass's start to its end: against the
// bare count calls that read the same numbers on an already open connection
// in the same run. The pass adds its own read-write open and close (with
// PRAGMA optimize), the cancel flag's progress handler and the hand-over of
// its results.
//
// BM_BuiltInSmartCollections: the seven built-in smart collections counted
// by reading every file (what opening "Smart Collections" costs before their
// member lists exist), against a bare read of the four texts they test.

#include "../support/GeneratedLibrary.h"
#include "library/database/rules/FlexibleCollectionJson.h"
#include "ui/folders/counts/CountWorkers.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
using Clock = std::chrono::steady_clock;

double msSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

juce::File library()
{
    static juce::File file;
    if (file == juce::File())
    {
        file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("corvane-bench-counts-" + juce::String (juce::Random::getSystemRandom().nextInt64()))
                   .getChildFile ("Corvane_Library.db");
        CorvaneDatabase db;
        if (! db.open (file.getFullPathName()))
            std::abort();
        fillGeneratedLibrary (db, 200000, 20261218);
    }
    return file;
}

std::vector<FlexibleCollection> smartCollections()
{
    FlexibleCollection words;
    words.id = "words";
    words.search_terms = { "bass" };
    FlexibleCollection roles;
    roles.id = "roles";
    roles.use_search_terms = false;
    roles.ai_classification_types = { "chord", "pad" };
    return { words, roles };
}

void BM_CollectionCountsAllGroups (benchmark::State& state)
{
    const auto path = library().getFullPathName();
    CollectionCountJob job;
    job.needs.staticGroup = job.needs.keyGenreGroup = job.needs.flexibleGroup = true;
    job.collections = smartCollections();
    job.libraryContentSeq = 1;
    job.recentCutoffMs = recentCutoffFor (juce::Time::currentTimeMillis());

    CorvaneDatabase open;
    if (! open.open (path))
        std::abort();

    double passMs = 0.0, bareMs = 0.0;
    int rounds = 0, total = 0;
    for (auto _ : state)
    {
        int finished = 0;
        CountPassSink sink;
        sink.staticAndKeyGenre = [&] (StaticAndKeyGenreCounts r) { total = r.stats.totalFiles; };
        sink.finished = [&] { ++finished; };
        auto start = Clock::now();
        runCollectionCountPass (path, job, std::make_shared<std::atomic<bool>> (false), sink);
        passMs += msSince (start);

        start = Clock::now();
        benchmark::DoNotOptimize (open.getLibraryStats (job.recentCutoffMs));
        benchmark::DoNotOptimize (open.getKeyCountsExcludingDrums());
        benchmark::DoNotOptimize (open.getGenreCounts());
        std::map<juce::String, juce::int32> counts;
        open.countFlexibleCollections (counts, job.collections, {});
        bareMs += msSince (start);
        ++rounds;
        if (finished != 1)
            std::abort();
    }
    state.counters["files"] = (double) total;
    state.counters["pass_ms"] = passMs / rounds;
    state.counters["bare_ms"] = bareMs / rounds;
    state.counters["ratio"] = passMs / bareMs;
}

void BM_BuiltInSmartCollections (benchmark::State& state)
{
    CorvaneDatabase open;
    if (! open.open (library().getFullPathName()))
        std::abort();
    const auto collections = FlexibleCollectionJson::builtInFlexibleCollections();

    double countMs = 0.0, bareMs = 0.0;
    int rounds = 0;
    juce::int64 members = 0;
    for (auto _ : state)
    {
        auto start = Clock::now();
        std::map<juce::String, juce::int32> counts;
        open.countFlexibleCollections (counts, collections, {});
        countMs += msSince (start);
        members = 0;
        for (auto& [id, n] : counts)
            members += n;

        start = Clock::now();
        open.withConnection ([] (sqlite3* c) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2 (c, "SELECT file_path, file_name, instruments_data, midi_classification FROM midi_files", -1,
                                &s, nullptr);
            size_t bytes = 0;
            while (sqlite3_step (s) == SQLITE_ROW)
                for (int i = 0; i < 4; ++i)
                    bytes += (size_t) juce::String::fromUTF8 ((const char*) sqlite3_column_text (s, i)).length();
            sqlite3_finalize (s);
            benchmark::DoNotOptimize (bytes);
        });
        bareMs += msSince (start);
        ++rounds;
    }
    if (members == 0)
        state.SkipWithError ("no file matched any built-in collection");
    state.counters["members"] = (double) members;
    state.counters["count_ms"] = countMs / rounds;
    state.counters["bare_ms"] = bareMs / rounds;
    state.counters["ratio"] = countMs / bareMs;
}
} // namespace

BENCHMARK (BM_CollectionCountsAllGroups)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (BM_BuiltInSmartCollections)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK_MAIN();
