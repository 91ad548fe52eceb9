// What the library report's figures cost on a large library: gatherStats on a
// generated library of 100,000 files in 20 watched folders (each with ten
// subfolders), on a read-only connection of its own as the report opens it,
// against a bare "SELECT file_path FROM midi_files" that reads every row's
// path on the same connection. Both run in every iteration; the counters give
// their medians and the ratio of the figures to the bare read. Measured as
// the report runs (its readers sized from the processors the benchmark may
// use, so a run pinned with taskset reads with as many) and with one reader.

#include "library/database/CorvaneDatabase.h"
#include "tools/analysis/report/LibraryReport.h"
#include "../support/GeneratedLibrary.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace
{
constexpr int libraryFiles = 100000;

double msSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

/** The generated library, kept between runs. */
juce::File libraryFile()
{
    return bench::keptGeneratedLibrary (libraryFiles, 20261216);
}

/** Every path read as text; the number of rows. */
int readAllPaths (sqlite3* c)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2 (c, "SELECT file_path FROM midi_files", -1, &s, nullptr) != SQLITE_OK)
        std::abort();
    int rows = 0;
    size_t bytes = 0;
    while (sqlite3_step (s) == SQLITE_ROW)
    {
        bytes += (size_t) sqlite3_column_bytes (s, 0);
        benchmark::DoNotOptimize (sqlite3_column_text (s, 0));
        ++rows;
    }
    sqlite3_finalize (s);
    benchmark::DoNotOptimize (bytes);
    return rows;
}

void BM_GatherStatsAgainstReadingEveryPath (benchmark::State& state)
{
    const int readers = (int) state.range (0);
    state.SetLabel (readers == 0 ? "as the report runs" : "one reader");
    CorvaneDatabase db;
    if (! db.openReadOnly (libraryFile().getFullPathName()))
        std::abort();

    std::vector<double> statsMs, bareMs;
    for (auto _ : state)
    {
        db.withConnection ([&] (sqlite3* c) {
            auto start = std::chrono::steady_clock::now();
            if (readAllPaths (c) != libraryFiles)
                std::abort();
            bareMs.push_back (msSince (start));

            LibraryReport::ReportData data;
            start = std::chrono::steady_clock::now();
            LibraryReport::gatherStats (data, c, readers);
            const auto ms = msSince (start);
            statsMs.push_back (ms);
            state.SetIterationTime (ms / 1000.0);
            // A figure that silently came out empty would make the timing meaningless.
            if (data.totalFiles != libraryFiles || data.folders.size() != 20 || data.folders[0].root.children.size() != 10)
                std::abort();
        });
    }
    state.counters["stats_ms"] = median (statsMs);
    state.counters["bare_ms"] = median (bareMs);
    state.counters["ratio"] = median (statsMs) / median (bareMs);
}
} // namespace

BENCHMARK (BM_GatherStatsAgainstReadingEveryPath)->Arg (0)->Arg (1)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (11);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
