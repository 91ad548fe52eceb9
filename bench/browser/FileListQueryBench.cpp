// What the file list's background query costs until the user sees rows, on
// generated libraries of 100,000 and 1,000,000 files: for every file by name,
// one genre and one search word, the time from FileListQueryEngine::start to
// the provisional first page and to onPassDone (the full count), against the
// bare SQLite statements that return the same first 501 rows and the same
// count on an open connection in the same run. A page at offset 900,000 is
// measured the same way against its bare OFFSET statement and against the
// database's own browse of that page on the calling thread.
//
// The engine's figures include what the bare statements leave out: a
// read-only open per pass, the thread hop to the pass pool and back through
// the message loop, the row conversion, and for the genre its sorted id list.

#include "../support/GeneratedLibrary.h"
#include "foundation/CorvaneLog.h"
#include "ui/browser/filelist/FileListQueryEngine.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <map>
#include "../support/GuiBenchmarkMain.h"

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using Clock = std::chrono::steady_clock;

double msSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

/** One generated library per size, built once per run. */
juce::File libraryOf (int files)
{
    static std::map<int, juce::File> libraries;
    auto& file = libraries[files];
    if (file == juce::File())
    {
        file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("corvane-bench-filelist-" + juce::String (juce::Random::getSystemRandom().nextInt64()))
                   .getChildFile ("Corvane_Library.db");
        CorvaneDatabase db;
        if (! db.open (file.getFullPathName()))
            std::abort();
        const auto started = Clock::now();
        fillGeneratedLibrary (db, files, 20261216);
        fprintf (stderr, "generated %d files in %.1f s\n", files, msSince (started) / 1000.0);
    }
    return file;
}

struct Host final : public FileListQueryHost
{
    juce::File file;
    juce::File getLibraryDatabaseFile() const override { return file; }
    bool isLibraryScanning() const override { return false; }
    juce::int64 getLastLibraryContentSeq() const override { return seq; }
    juce::int64 seq = 1;
    juce::uint32 getRegistryLibraryChangeCounter() const override { return 0; }
    void noteForegroundActivity() override {}
};

void pumpUntil (const std::function<bool()>& done)
{
    while (! done())
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

int stepBare (CorvaneDatabase& db, const std::string& sql)
{
    int rows = 0;
    db.withConnection ([&] (sqlite3* c) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2 (c, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            std::abort();
        while (sqlite3_step (s) == SQLITE_ROW)
            ++rows;
        sqlite3_finalize (s);
    });
    return rows;
}

const char* const columns = "SELECT m.id, m.file_name, m.file_path, m.key, m.tempo, m.genre, m.description FROM ";

struct Scenario
{
    BrowseQuery query;
    std::string from;    // FROM ... WHERE ..., shared by the bare page and count
    std::string order;
};

Scenario scenarioOf (int kind)
{
    Scenario s;
    if (kind == 0)
    {
        s.from = "midi_files m";
        s.order = " ORDER BY m.file_name COLLATE NOCASE, m.id";
    }
    else if (kind == 1)
    {
        s.query.genre = "House";
        s.from = "midi_files m WHERE (';' || lower(m.genre) || ';') LIKE '%;house;%'";
        s.order = " ORDER BY m.file_name COLLATE NOCASE, m.id";
    }
    else
    {
        s.query.text = "groove";
        s.from = "midi_files_fts CROSS JOIN midi_files m ON m.id = midi_files_fts.rowid WHERE midi_files_fts MATCH '\"groove\"*'";
        s.order = " ORDER BY midi_files_fts.rank, m.file_name COLLATE NOCASE, m.id";
    }
    return s;
}

void BM_FirstRowsAndCount (benchmark::State& state)
{
    const int files = (int) state.range (0);
    const int kind = (int) state.range (1);
    Host host;
    host.file = libraryOf (files);
    auto scenario = scenarioOf (kind);
    state.SetLabel (kind == 0 ? "all files" : kind == 1 ? "genre" : "search word");

    CorvaneDatabase bare;
    bare.openReadOnly (host.file.getFullPathName());
    FileListQueryPools pools;
    auto closed = std::make_shared<std::atomic<bool>> (false);
    FileListQueryEngine engine (pools, host, closed, std::make_shared<std::atomic<bool>> (false));

    double provisionalAt = -1.0, doneAt = -1.0;
    juce::int64 total = 0;
    Clock::time_point started;
    engine.onProvisionalPage = [&] (int, juce::int64, FileListQueryEngine::Rows) { provisionalAt = msSince (started); };
    engine.onPassDone = [&] (int, juce::int64 t, juce::int64, juce::int64, juce::int64, juce::int64, double, FileListQueryEngine::Rows) {
        doneAt = msSince (started);
        total = t;
    };
    bool idle = false;
    engine.onPassIdle = [&] { idle = true; };

    double engineFirst = 0, engineDone = 0, bareFirst = 0, bareCount = 0;
    int rounds = 0;
    for (auto _ : state)
    {
        auto t = Clock::now();
        benchmark::DoNotOptimize (stepBare (bare, columns + scenario.from + scenario.order + " LIMIT 501"));
        bareFirst += msSince (t);
        t = Clock::now();
        benchmark::DoNotOptimize (stepBare (bare, "SELECT count(*) FROM " + scenario.from));
        bareCount += msSince (t);

        // A new library state every round: a cached id list would make the
        // genre free.
        ++host.seq;
        provisionalAt = doneAt = -1.0;
        idle = false;
        engine.setQuery (scenario.query, {}, false);
        engine.cancel();
        started = Clock::now();
        engine.start();
        pumpUntil ([&] { return idle; });
        engineFirst += provisionalAt >= 0 ? provisionalAt : doneAt;
        engineDone += doneAt;
        ++rounds;
    }
    state.counters["total"] = (double) total;
    state.counters["first_ms"] = engineFirst / rounds;
    state.counters["done_ms"] = engineDone / rounds;
    state.counters["bare_501_ms"] = bareFirst / rounds;
    state.counters["bare_count_ms"] = bareCount / rounds;
    state.counters["first_ratio"] = engineFirst / bareFirst;
    state.counters["done_ratio"] = engineDone / (bareFirst + bareCount);
    closed->store (true);
}
BENCHMARK (BM_FirstRowsAndCount)
    ->ArgsProduct ({ { 100000, 1000000 }, { 0, 1, 2 } })
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);

void BM_PageAtOffset900000 (benchmark::State& state)
{
    Host host;
    host.file = libraryOf (1000000);
    CorvaneDatabase bare;
    bare.openReadOnly (host.file.getFullPathName());
    FileListQueryPools pools;
    auto closed = std::make_shared<std::atomic<bool>> (false);
    FileListQueryEngine engine (pools, host, closed, std::make_shared<std::atomic<bool>> (false));
    int loaded = 0;
    size_t rows = 0;
    engine.onPageLoaded = [&] (int, FileListQueryEngine::Rows r) { ++loaded; rows = r.size(); };
    engine.onPageFailed = [&] (int) { ++loaded; };

    BrowseQuery page;
    page.limit = FileListQueryEngine::pageSize;
    page.offset = 900000;

    double engineMs = 0, bareMs = 0, databaseMs = 0;
    int rounds = 0;
    for (auto _ : state)
    {
        auto t = Clock::now();
        benchmark::DoNotOptimize (stepBare (bare, std::string (columns) + "midi_files m ORDER BY m.file_name COLLATE NOCASE, m.id LIMIT 500 OFFSET 900000"));
        bareMs += msSince (t);
        // The same page through the database's own browse, on this thread.
        t = Clock::now();
        benchmark::DoNotOptimize (bare.browseMidiFiles (page));
        databaseMs += msSince (t);

        const int before = loaded;
        t = Clock::now();
        engine.requestPage (900000 / FileListQueryEngine::pageSize);
        pumpUntil ([&] { return loaded > before; });
        engineMs += msSince (t);
        ++rounds;
    }
    state.counters["rows"] = (double) rows;
    state.counters["page_ms"] = engineMs / rounds;
    state.counters["bare_ms"] = bareMs / rounds;
    state.counters["browse_ms"] = databaseMs / rounds;
    state.counters["ratio"] = engineMs / bareMs;
    closed->store (true);
}
BENCHMARK (BM_PageAtOffset900000)->Unit (benchmark::kMillisecond)->Iterations (5);
} // namespace

int main (int argc, char** argv)
{
    return corvane::bench::runGuiBenchmarks (argc, argv);
}
