// What the file list's background query costs until the user sees rows, on
// generated libraries of 100,000 and 1,000,000 files (kept between runs): for
// every shape of query the list runs (BrowseShapes.h: a genre, a type, a key,
// a tempo, a length, a time signature, a collection, a search, sort orders
// and combinations), the time from FileListQueryEngine::start to the first
// rows (the provisional page) and to onPassDone (the full count or id list),
// against the bare SQLite statements that return the same first 501 rows,
// with the same columns, and the same count on an open connection in the same
// run. A page at offset 900,000 is measured the same way against its bare
// OFFSET statement and against the database's own browse of that page on the
// calling thread. The first round of a shape, in which both connections open
// and read the library cold, is reported apart (cold_first_ms,
// cold_bare_501_ms).
//
// The engine's figures include what the bare statements leave out: the
// pass connection (opened by the first round, kept by the pools after it),
// the thread hop to the pass pool and back through the message loop, the
// value lists and density probes, the row conversion.

#include "../support/BenchTiming.h"
#include "../support/GeneratedLibrary.h"
#include "../../tests/support/BrowseShapes.h"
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

/** The generated library of that size, kept between runs. */
juce::File libraryOf (int files)
{
    return bench::keptGeneratedLibrary (files, 20261216);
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

/** Delivers messages until done holds, waiting for each as the window's
    message loop does (in poll, woken by the post), so that a result is
    delivered as soon as it is posted rather than at the next of a 1 ms
    sleep's wake-ups. Every pass ends with a posted message. */
void pumpUntil (const std::function<bool()>& done)
{
    while (! done())
        juce::dispatchNextMessageOnSystemQueue (false);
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

// The columns of a browse row, as the page reads them for the table.
const char* const rowColumns =
    "m.id, m.file_name, COALESCE(m.key, ''), COALESCE(m.duration, 0), COALESCE(m.tempo, 0), "
    "COALESCE(m.track_count, 0), COALESCE(m.rating, 0), COALESCE(m.octave_offset, 0), "
    "COALESCE(m.midi_classification, ''), (COALESCE(wf.is_drum,0)=1 OR EXISTS(SELECT 1 FROM drum_subfolder_paths d "
    "WHERE substr(m.file_path,1,length(d.subfolder_path)+1)=d.subfolder_path||'/')), m.file_path, "
    "COALESCE(m.last_modified, 0), COALESCE(m.genre, ''), COALESCE(m.description, ''), COALESCE(m.last_played, 0), "
    "COALESCE(m.created_at, ''), COALESCE(m.time_signature, ''), COALESCE(m.note_count, 0), "
    "COALESCE(m.semitone_offset, 0)";

std::vector<juce::int64> bareIds (CorvaneDatabase& db, const std::string& sql)
{
    std::vector<juce::int64> ids;
    db.withConnection ([&] (sqlite3* c) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2 (c, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
        {
            fprintf (stderr, "bare statement failed: %s\n  in: %s\n", sqlite3_errmsg (c), sql.c_str());
            std::abort();
        }
        while (sqlite3_step (s) == SQLITE_ROW)
            ids.push_back (sqlite3_column_int64 (s, 0));
        sqlite3_finalize (s);
    });
    return ids;
}

/** One shape of the file list on a library of range(0) files: the engine's
    pass from start to its first rows (the provisional page, or the result
    when it comes first) and to its result, against the bare statement of
    the same first 501 rows (the same columns, the folder join included) and
    the bare count, run on an open connection in the same round. */
void BM_FirstPage (benchmark::State& state)
{
    const int files = (int) state.range (0);
    const auto shapes = corvane::test::browseShapes();
    const auto& shape = shapes[(size_t) state.range (1)];
    state.SetLabel (shape.name);

    Host host;
    host.file = libraryOf (files);
    CorvaneDatabase bare;
    if (! bare.openReadOnly (host.file.getFullPathName()))
        std::abort();
    corvane::test::BrowseShapeQuery shaped;
    shape.set (shaped);
    const auto query = shaped.aimed();
    const auto pageSql = corvane::test::plainStatement (shape, shaped, bare, rowColumns, true, " LIMIT 501");
    const auto countSql = "SELECT COUNT(*)" + corvane::test::plainFrom (shape) + shape.where (bare);

    FileListQueryPools pools;
    auto closed = std::make_shared<std::atomic<bool>> (false);
    FileListQueryEngine engine (pools, host, closed, std::make_shared<std::atomic<bool>> (false));

    double provisionalAt = -1.0, doneAt = -1.0;
    juce::int64 total = 0;
    std::vector<juce::int64> firstIds;
    Clock::time_point started;
    engine.onProvisionalPage = [&] (int, juce::int64, FileListQueryEngine::Rows rows) {
        provisionalAt = msSince (started);
        firstIds.clear();
        for (auto& r : rows)
            firstIds.push_back (r.id);
    };
    engine.onPassDone = [&] (int, juce::int64 t, juce::int64, juce::int64, juce::int64, juce::int64, double,
                             FileListQueryEngine::Rows rows) {
        doneAt = msSince (started);
        total = t;
        if (provisionalAt < 0)
            for (auto& r : rows)
                firstIds.push_back (r.id);
    };
    bool idle = false;
    engine.onPassIdle = [&] { idle = true; };

    struct Round
    {
        double engineFirst, engineDone, bareFirst, bareCount;
    };
    auto runRound = [&] {
        Round r {};
        auto t = Clock::now();
        const auto expected = bareIds (bare, pageSql);
        r.bareFirst = msSince (t);
        t = Clock::now();
        const auto counted = bareIds (bare, countSql);
        r.bareCount = msSince (t);

        // A new library state every round: a cached id list would make the
        // pass free of SQL.
        ++host.seq;
        provisionalAt = doneAt = -1.0;
        idle = false;
        firstIds.clear();
        engine.setQuery (query, shaped.filters, shaped.filters.isAnyActive());
        engine.cancel();
        started = Clock::now();
        engine.start();
        pumpUntil ([&] { return idle; });
        r.engineFirst = provisionalAt >= 0 ? provisionalAt : doneAt;
        r.engineDone = doneAt;

        // Figures of a list that differs from the plain one would be meaningless.
        auto wanted = expected;
        if (wanted.size() > (size_t) FileListQueryEngine::pageSize && provisionalAt >= 0)
            wanted.resize ((size_t) FileListQueryEngine::pageSize);
        const bool sameList = doneAt >= 0 && counted.size() == 1 && total == counted[0];
        if (! sameList || (! firstIds.empty() && firstIds != wanted))
        {
            fprintf (stderr, "%s: the engine's list differs from the plain statement's\n", shape.name.c_str());
            std::abort();
        }
        return r;
    };

    // The first round opens the connections, the bare one's and the pass's
    // that the pools keep after it, and reads the library cold: it is
    // reported on its own, and the rounds measured are what a user's second
    // and later lists are.
    const auto cold = runRound();
    std::vector<double> engineFirst, engineDone, bareFirst, bareCount;
    for (auto _ : state)
    {
        const auto r = runRound();
        engineFirst.push_back (r.engineFirst);
        engineDone.push_back (r.engineDone);
        bareFirst.push_back (r.bareFirst);
        bareCount.push_back (r.bareCount);
    }
    state.counters["cold_first_ms"] = cold.engineFirst;
    state.counters["cold_bare_501_ms"] = cold.bareFirst;
    const auto first = bench::medianOf (engineFirst), bareMs = bench::medianOf (bareFirst);
    state.counters["total"] = (double) total;
    state.counters["first_ms"] = first;
    state.counters["bare_501_ms"] = bareMs;
    state.counters["first_ratio"] = first / bareMs;
    // The bound the file list is held to: twice its bare statement and 5 ms.
    state.counters["within_2x_5ms"] = first <= 2.0 * bareMs + 5.0 ? 1 : 0;
    state.counters["done_ms"] = bench::medianOf (engineDone);
    state.counters["bare_count_ms"] = bench::medianOf (bareCount);
    closed->store (true);
}

template <int files>
void firstPageArguments (benchmark::internal::Benchmark* b)
{
    for (int shape = 0; shape < (int) corvane::test::browseShapes().size(); ++shape)
        b->Args ({ files, shape });
}
// A round at 1,000,000 files takes about a second and a half for every shape:
// one measured round there (beside the cold one) keeps the run within two
// minutes on two cores once the libraries are kept.
BENCHMARK (BM_FirstPage)->Apply (firstPageArguments<100000>)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_FirstPage)->Apply (firstPageArguments<1000000>)->Unit (benchmark::kMillisecond)->Iterations (1);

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
        benchmark::DoNotOptimize (stepBare (bare, std::string ("SELECT ") + rowColumns + " FROM midi_files m LEFT JOIN watched_folders wf ON wf.id = m.watched_folder_id ORDER BY m.file_name COLLATE NOCASE, m.id LIMIT 500 OFFSET 900000"));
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
