// Requests whose size the client chooses, as an AI client sees them: one
// tools/call line written to a running CorvaneMCP until its reply line
// arrives. Two shapes, each at two sizes:
// - library_query with a "genre" of 200,000 and of 2,000,000 characters, on a
//   library of 1,000 files;
// - drummap_write of a mapping with 10,000 and with 100,000 rows.
//
// The baseline of each, in the same run: a "ping" line of the same length
// (the length made up by a member the server ignores), which pays for the
// pipe, the line and the JSON reader but for no tool. The counters give each
// call's median in milliseconds, the ratio to its baseline and how the call
// grew from the small size to the large one ("growth": about 10 when the tool
// is linear, about 100 when it is quadratic).

#include "library/database/CorvaneDatabase.h"
#include "McpChild.h"
#include "../support/GeneratedLibrary.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

using mcp_bench::McpChild;
using mcp_bench::percentile;

namespace
{
constexpr int libraryFiles = 1000;

class Environment
{
public:
    static Environment& get()
    {
        static Environment environment;
        return environment;
    }

    ~Environment() { home.deleteRecursively(); }

private:
    Environment()
    {
        std::signal (SIGPIPE, SIG_IGN);
        home = mcp_bench::makeBenchHome ("corvane-bench-mcp-long-arguments");
        const auto databaseFile = home.getChildFile ("library").getChildFile ("Corvane_Library.db");
        databaseFile.getParentDirectory().createDirectory();
        ::setenv ("CORVANE_MCP_DB", databaseFile.getFullPathName().toRawUTF8(), 1);
        ::setenv ("CORVANE_MCP_DRUMMAP_DIR", home.getChildFile ("drum_mappings").getFullPathName().toRawUTF8(), 1);

        CorvaneDatabase db;
        if (! db.open (databaseFile.getFullPathName()))
            std::abort();
        fillGeneratedLibrary (db, libraryFiles, 20261229);
    }

    juce::File home;
};

std::string genreQuery (size_t characters)
{
    return R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"library_query","arguments":{"genre":")"
           + std::string (characters, 'G') + R"("}}})";
}

std::string mappingWrite (int rows)
{
    std::string line = R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"drummap_write","arguments":{"name":"bench","overwrite":true,"rows":[)";
    for (int i = 0; i < rows; ++i)
    {
        if (i > 0)
            line += ',';
        line += R"({"source_note":)" + std::to_string (35 + i % 47) + R"(,"target_note":)" + std::to_string (35 + (i * 7) % 47)
              + R"(,"comment":"row )" + std::to_string (i) + R"("})";
    }
    return line + "]}}}";
}

/** A ping exactly as long as the request. */
std::string pingOfLength (size_t length)
{
    const std::string head = R"({"jsonrpc":"2.0","id":2,"method":"ping","pad":")";
    const std::string tail = R"("})";
    return head + std::string (length > head.size() + tail.size() ? length - head.size() - tail.size() : 0, 'p') + tail;
}

void measure (benchmark::State& state, const std::string& small, const std::string& large)
{
    Environment::get();
    McpChild child;
    child.call (R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})");
    const auto smallPing = pingOfLength (small.size()), largePing = pingOfLength (large.size());

    std::vector<double> smallCalls, largeCalls, smallPings, largePings;
    bool allOk = true;
    auto timed = [&] (const std::string& line, std::vector<double>& into) {
        const auto start = std::chrono::steady_clock::now();
        const auto reply = child.call (line);
        const auto ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        into.push_back (ms);
        allOk = allOk && reply.find ("\"error\"") == std::string::npos && reply.find ("\"isError\": true") == std::string::npos;
        return ms;
    };
    for (auto _ : state)
    {
        timed (smallPing, smallPings);
        timed (largePing, largePings);
        timed (small, smallCalls);
        state.SetIterationTime (timed (large, largeCalls) / 1000.0);
    }
    const auto smallMedian = percentile (smallCalls, 0.5), largeMedian = percentile (largeCalls, 0.5);
    const auto largePingMedian = percentile (largePings, 0.5);
    state.counters["small_ms"] = smallMedian;
    state.counters["large_ms"] = largeMedian;
    state.counters["large_ping_ms"] = largePingMedian;
    state.counters["vs_ping"] = largePingMedian > 0.0 ? largeMedian / largePingMedian : 0.0;
    state.counters["growth"] = smallMedian > 0.0 ? largeMedian / smallMedian : 0.0;
    if (! allOk)
        state.SkipWithError ("a call was refused or failed");
}

void longGenreInLibraryQuery (benchmark::State& state) { measure (state, genreQuery (200000), genreQuery (2000000)); }
void manyRowsInDrummapWrite (benchmark::State& state) { measure (state, mappingWrite (10000), mappingWrite (100000)); }
} // namespace

BENCHMARK (longGenreInLibraryQuery)->Iterations (5)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (manyRowsInDrummapWrite)->Iterations (5)->UseManualTime()->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
