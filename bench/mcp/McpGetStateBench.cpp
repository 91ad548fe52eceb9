// get_state as an AI client sees it: one tools/call line written to a running
// CorvaneMCP until its reply line arrives. That covers discovery (listing the
// runtime folder, checking each file, pinging the Radude), the command's
// round trip over the loopback link, the Radude's message thread and the
// reply's JSON. Measured with no other discovery files and with 20 stale ones
// (files left by Radudes that crashed, recreated before each call, as the
// first discovery after a crash deletes them).
//
// The Radude is a loopback server in this process whose get_state returns a
// snapshot of realistic size; its message thread is a thread of its own. The
// counters give the median and the 99th percentile in milliseconds.

#include "remote/LoopbackCommandServer.h"

#include "platform/ProcessInfo.h"
#include "McpChild.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using mcp_bench::McpChild;
using mcp_bench::percentile;

namespace
{
juce::var stateOfRealisticSize()
{
    auto* state = new juce::DynamicObject();
    state->setProperty ("mode", "systemSynth");
    state->setProperty ("route", "internalGM");
    juce::Array<juce::var> rows;
    for (int r = 0; r < 4; ++r)
    {
        auto* row = new juce::DynamicObject();
        row->setProperty ("row", r);
        juce::Array<juce::var> cells;
        for (int c = 0; c < 4; ++c)
        {
            auto* cell = new juce::DynamicObject();
            cell->setProperty ("col", c);
            cell->setProperty ("state", "loaded");
            cell->setProperty ("name", "Some Loop Name " + juce::String (r * 4 + c));
            cell->setProperty ("tempo", 120);
            cell->setProperty ("key", "Am");
            cells.add (juce::var (cell));
        }
        row->setProperty ("cells", cells);
        rows.add (juce::var (row));
    }
    state->setProperty ("rows", rows);
    return juce::var (state);
}

/** JUCE's message thread, run on a thread of its own for the whole run. */
class MessageThread
{
public:
    MessageThread()
    {
        thread = std::thread ([this] {
            juce::MessageManager::getInstance();
            ready = true;
            juce::MessageManager::getInstance()->runDispatchLoop();
        });
        while (! ready)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    ~MessageThread()
    {
        juce::MessageManager::getInstance()->stopDispatchLoop();
        thread.join();
    }

private:
    std::atomic<bool> ready { false };
    std::thread thread;
};


struct Environment
{
    juce::File home, runtime;
    MessageThread messageThread;
    std::unique_ptr<LoopbackCommandServer> server;

    Environment()
    {
        std::signal (SIGPIPE, SIG_IGN);
        home = mcp_bench::makeBenchHome ("corvane-bench-mcp");
        runtime = home.getChildFile ("mcp-runtime");

        LoopbackCommandServer::Dispatchers d;
        const auto state = stateOfRealisticSize();
        d.getState = [state] {
            auto result = RemoteAuditionResult::success();
            result.state = state;
            return result;
        };
        server = std::make_unique<LoopbackCommandServer> (
            (juce::int64) corvane::platform::ProcessInfo::currentProcessId(), "be0c0000be0c0000be0c0000be0c0000",
            juce::String::repeatedString ("be", 32), "Standalone", runtime, std::move (d));
        server->start();
    }

    ~Environment()
    {
        server.reset();
        home.deleteRecursively();
    }

    void writeStaleFiles (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const auto file = runtime.getChildFile ("loopback-" + juce::String (0x7ffff000 + i) + "-dead" + juce::String (i) + ".json");
            file.replaceWithText ("{\"pid\": " + juce::String (0x7ffff000 + i) + ", \"ownerToken\": \"dead" + juce::String (i)
                                  + "\", \"authToken\": \"" + juce::String::repeatedString ("00", 32)
                                  + "\", \"port\": 9, \"wrapper\": \"VST3\", \"schemaVersion\": 2}");
            ::chmod (file.getFullPathName().toRawUTF8(), 0600);
        }
    }
};


void getStateThroughCorvaneMcp (benchmark::State& state)
{
    static Environment environment;
    McpChild child;
    const int stale = (int) state.range (0);
    const std::string request =
        R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"get_state","arguments":{}}})";
    child.call (R"({"jsonrpc":"2.0","id":0,"method":"ping"})");

    std::vector<double> samples;
    bool allOk = true;
    for (auto _ : state)
    {
        environment.writeStaleFiles (stale);
        const auto start = std::chrono::steady_clock::now();
        const auto reply = child.call (request);
        const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime (elapsed);
        samples.push_back (elapsed * 1000.0);
        allOk = allOk && reply.find ("\\\"ok\\\": true") != std::string::npos;
    }
    state.counters["median_ms"] = percentile (samples, 0.5);
    state.counters["p99_ms"] = percentile (samples, 0.99);
    if (! allOk)
        state.SkipWithError ("a get_state reply was not ok");
}
} // namespace

BENCHMARK (getStateThroughCorvaneMcp)->Arg (0)->Arg (20)->Iterations (300)->UseManualTime()->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
