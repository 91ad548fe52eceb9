// What the genre editor's Test costs on a large library: the count of one
// genre over 200,000 files (paged reads on a read-only connection, genre
// detection and the loose keyword search on a thread pool) against a bare
// "SELECT file_path FROM midi_files" loop over the same rows in the same run,
// with one counting thread and with one per processor the run may use (pin
// it with taskset to measure a given number).

#include "platform/UsableCpus.h"
#include "ui/genres/test/GenreTestCount.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace
{
using Clock = std::chrono::steady_clock;

double msSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

juce::File workFolder()
{
    static const auto folder = [] {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("corvane-bench-genres-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
        f.createDirectory();
        return f;
    }();
    return folder;
}

/** 200,000 files in 2,000 folders under ten style folders, named like
    sample packs ("Deep House Grooves 12/house_loop_0042 Am.mid"). */
juce::File library()
{
    static const auto file = [] {
        const auto f = workFolder().getChildFile ("db/Corvane_Library.db");
        CorvaneDatabase db;
        if (! db.open (f.getFullPathName())
            || ! db.execSqlLogged (
                "WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < 199999) "
                "INSERT INTO midi_files (file_name, file_path, date_added) SELECT 'f', '/home/user/Music/Packs/' || "
                "CASE x % 10 WHEN 0 THEN 'Deep House' WHEN 1 THEN 'Techno' WHEN 2 THEN 'Jazz Standards' "
                "WHEN 3 THEN 'Warehouse Rave' WHEN 4 THEN 'Drum and Bass' WHEN 5 THEN 'Hip Hop' "
                "WHEN 6 THEN 'Disco Classics' WHEN 7 THEN 'Ambient' WHEN 8 THEN 'Trance' ELSE 'Misc' END "
                "|| ' Grooves ' || (x / 100) || '/' || CASE x % 7 WHEN 0 THEN 'house_loop_' ELSE 'part_' END "
                "|| x || ' Am.mid', 0 FROM c"))
            std::abort();
        return f;
    }();
    return file;
}

GenreTestCountRequest houseRequest()
{
    std::vector<GenreManager::Genre> genres;
    for (const auto& [name, keywords] : std::vector<std::pair<juce::String, juce::StringArray>> {
             { "House", { "house", "deep house" } }, { "Techno", { "techno", "rave" } }, { "Jazz", { "jazz", "swing" } },
             { "Drum & Bass", { "drum and bass", "dnb" } }, { "Hip Hop", { "hip hop", "boom bap" } },
             { "Disco", { "disco" } }, { "Ambient", { "ambient" } }, { "Trance", { "trance" } } })
    {
        GenreManager::Genre genre;
        genre.name = name;
        genre.keywords = keywords;
        genres.push_back (genre);
    }
    return makeGenreTestCountRequest (genres, 0);
}

void BM_TestCountAgainstBareRead (benchmark::State& state)
{
    const auto file = library();
    const auto request = houseRequest();
    const int threads = state.range (0) == 0 ? corvane::platform::usableCpuCount() : (int) state.range (0);
    double countMs = 0.0, bareMs = 0.0;
    int rounds = 0, assigned = 0;
    for (auto _ : state)
    {
        auto start = Clock::now();
        const auto result = runGenreTestCount (file, request, threads, nullptr);
        countMs += msSince (start);
        if (result.outcome != GenreTestCountResult::Outcome::counted)
            std::abort();
        assigned = result.assigned;

        start = Clock::now();
        {
            CorvaneDatabase db;
            int rows = 0;
            if (! db.openReadOnly (file.getFullPathName())
                || ! db.forEachFilePath ([&rows] (const juce::String&) { return ++rows > 0; }) || rows != 200000)
                std::abort();
        }
        bareMs += msSince (start);
        ++rounds;
    }
    state.counters["threads"] = threads;
    state.counters["assigned"] = assigned;
    state.counters["count_ms"] = countMs / rounds;
    state.counters["bare_ms"] = bareMs / rounds;
    state.counters["ratio"] = countMs / bareMs;
}
} // namespace

// 1: one counting thread; 0: one per logical processor.
BENCHMARK (BM_TestCountAgainstBareRead)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond)->Iterations (5);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    workFolder().deleteRecursively();
    benchmark::Shutdown();
    return 0;
}
