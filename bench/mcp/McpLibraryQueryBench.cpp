// library_query as an AI client sees it: one tools/call line written to a
// running CorvaneMCP until its reply line arrives, on a library of 100,000
// files. That covers parsing the request, the check that the library is the
// one the kept read-only connection was opened on, the browse statement and
// writing the reply's JSON. The query is a typical one: a key and a
// free-text word, 50 rows.
//
// In the same run, the bare query: the same browse call with the same
// BrowseQuery on a connection that is already open, in this process. The
// counters give the round trip's median and 99th percentile, the bare query's
// median (all in milliseconds) and the ratio of the two medians.
//
// The library is generated once per run in a temporary HOME, through
// CorvaneDatabase's own connection in one transaction, and CorvaneMCP is
// pointed at it with CORVANE_MCP_DB.

#include "library/database/CorvaneDatabase.h"
#include "McpChild.h"
#include "../support/GeneratedLibrary.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using mcp_bench::McpChild;
using mcp_bench::percentile;

namespace
{
constexpr int libraryFiles = 100000;
constexpr int pageRows = 50;
const char* const queryKeyRoot = "Am";
const char* const queryText = "bass";

double msSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}



/** The temporary HOME and the generated library in it, made once per run. */
class Environment
{
public:
    static Environment& get()
    {
        static Environment environment;
        return environment;
    }

    juce::File databaseFile;

    ~Environment() { home.deleteRecursively(); }

private:
    Environment()
    {
        std::signal (SIGPIPE, SIG_IGN);
        home = mcp_bench::makeBenchHome ("corvane-bench-mcp-library");

        databaseFile = home.getChildFile ("library").getChildFile ("Corvane_Library.db");
        databaseFile.getParentDirectory().createDirectory();
        ::setenv ("CORVANE_MCP_DB", databaseFile.getFullPathName().toRawUTF8(), 1);

        const auto started = std::chrono::steady_clock::now();
        generate();
        fprintf (stderr, "generated %d files in %.1f s\n", libraryFiles, msSince (started) / 1000.0);
    }

    void generate()
    {
        CorvaneDatabase db;
        if (! db.open (databaseFile.getFullPathName()))
        {
            fprintf (stderr, "cannot open the bench library: %s\n", db.getLastError().toRawUTF8());
            std::abort();
        }

        fillGeneratedLibrary (db, libraryFiles, 20261217);
    }

    juce::File home;
};

/** The number of rows in a library_query reply: its "file_path" fields. */
size_t rowsInReply (const std::string& reply)
{
    size_t count = 0;
    for (auto at = reply.find ("file_path"); at != std::string::npos; at = reply.find ("file_path", at + 1))
        ++count;
    return count;
}

/** The BrowseQuery that library_query builds from {"key", "text", "limit"}. */
BrowseQuery bareQuery()
{
    BrowseQuery query;
    query.keyRoot = "A";          // "Am": root A, minor
    query.keyRootMode = 2;
    query.text = queryText;
    query.limit = pageRows;
    return query;
}

void libraryQueryThroughCorvaneMcp (benchmark::State& state)
{
    auto& environment = Environment::get();

    CorvaneDatabase bare;
    if (! bare.openReadOnly (environment.databaseFile.getFullPathName()))
    {
        state.SkipWithError ("cannot open the bench library read-only");
        return;
    }
    const auto query = bareQuery();

    McpChild child;
    child.call (R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})");
    child.call (R"({"jsonrpc":"2.0","method":"notifications/initialized"})" "\n"
                R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
    const std::string request = std::string (R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"library_query","arguments":{"key":")")
                              + queryKeyRoot + R"(","text":")" + queryText + R"(","limit":)" + std::to_string (pageRows) + "}}}";

    std::vector<double> trips, bares;
    bool allOk = true;
    size_t bareRows = 0;
    for (auto _ : state)
    {
        const auto bareStart = std::chrono::steady_clock::now();
        const auto rows = bare.browseMidiFiles (query);
        bares.push_back (msSince (bareStart));
        bareRows = rows.size();

        const auto start = std::chrono::steady_clock::now();
        const auto reply = child.call (request);
        const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime (elapsed);
        trips.push_back (elapsed * 1000.0);
        allOk = allOk && reply.find ("\"isError\": false") != std::string::npos
                && rowsInReply (reply) == (size_t) pageRows;
    }
    const auto tripMedian = percentile (trips, 0.5);
    const auto bareMedian = percentile (bares, 0.5);
    state.counters["median_ms"] = tripMedian;
    state.counters["p99_ms"] = percentile (trips, 0.99);
    state.counters["bare_median_ms"] = bareMedian;
    state.counters["ratio"] = bareMedian > 0.0 ? tripMedian / bareMedian : 0.0;
    state.counters["rows"] = (double) bareRows;
    if (! allOk)
        state.SkipWithError ("a library_query reply was not a successful page");
    else if (bareRows != (size_t) pageRows)
        state.SkipWithError ("the bare query did not return a full page");
}
} // namespace

BENCHMARK (libraryQueryThroughCorvaneMcp)->Iterations (200)->UseManualTime()->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
