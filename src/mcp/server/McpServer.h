#pragma once

// CorvaneMCP's JSON-RPC 2.0 server over standard input and output: one
// message per line each way, methods "initialize", "ping", "tools/list" and
// "tools/call". One thread reads a line, handles it completely and writes its
// reply before reading the next, so replies keep the requests' order.
//
// Standard output carries replies only, each one line of strict JSON; the
// ready banner goes to standard error. The server keeps no state between
// requests.

#include "mcp/server/ToolDispatch.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>

namespace corvane::mcp
{
class McpServer
{
public:
    /** Receives each reply line without its line feed. */
    using LineWriter = std::function<void (const juce::String&)>;

    /** Runs the named tool on its arguments (an object or void): its result
        value, or a thrown ToolError or RpcError. */
    using ToolRunner = std::function<juce::var (const juce::String& name, const juce::var& arguments)>;

    /** The tools are the catalogue's (dispatchTool) unless a runner is
        given; the fuzz target gives one that only reads the arguments. */
    explicit McpServer (LineWriter writer, ToolRunner runner = dispatchTool);

    /** Handles one input line (already decoded); writes zero or one reply.
        A line that is not well-formed UTF-8 is a parse error. */
    void handleLine (const juce::String& line);

    /** Handles the bytes of one input line as they came, without its line
        feed: a parse error unless they are well-formed UTF-8. */
    void handleLineBytes (const char* bytes, size_t size);

    /** The initialize result for a client's protocol version. */
    static juce::var initializeResult (const juce::String& clientVersion);

private:
    void handleRequest (const juce::var& request);
    void handleToolsCall (const juce::var& id, const juce::var& params);
    void writeResult (const juce::var& id, const juce::var& result);
    void writeError (const juce::var& id, int code, const juce::String& message);

    LineWriter writeLine;
    ToolRunner runTool;
};

/** The program's entry: sweeps stale work folders, prints the banner, serves
    standard input until it ends. Returns 0. */
int runStdioLoop();

constexpr const char* serverVersion = "2.2.6";
} // namespace corvane::mcp
