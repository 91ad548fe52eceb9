#pragma once

// CorvaneMCP's JSON-RPC 2.0 server over standard input and output: one
// message per line each way, methods "initialize", "ping", "tools/list" and
// "tools/call". One thread reads a line, handles it completely and writes its
// reply before reading the next, so replies keep the requests' order.
//
// Standard output carries replies only, each one line of strict JSON; the
// ready banner goes to standard error, and nothing else does: log lines go
// to the shared log file.

#include "foundation/BoundedJson.h"
#include "foundation/ProgramVersion.h"
#include "mcp/server/RequestIdScanner.h"
#include "mcp/server/ToolDispatch.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <string>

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

    /** Answers a line of lineBytes bytes, more than the longest read
        (maxLineBytes), whose bytes were dropped as they came past the
        scanner: "request line too long" with the id the scanner found, or a
        parse error when the line could not be JSON. */
    void handleOverLongLine (size_t lineBytes, size_t maxLineBytes, const RequestIdScanner& outline);

    /** The initialize result for a client's protocol version. */
    static juce::var initializeResult (const juce::String& clientVersion);

    /** The longest reply line written, its line feed included. The official
        SDK's client reads at most 10 MiB at a time and closes the connection
        past that; a reply line and the start of the next one may arrive in
        one read of up to 64 KiB, so a line leaves that much room. */
    static constexpr size_t maxReplyBytes = (size_t) 10 * 1024 * 1024 - (size_t) 64 * 1024;

private:
    /** A request's id as its reply gives it back: the value, and where the
        value cannot say it, the JSON text to write instead: a number's as it
        came (it may hold more digits than a double keeps), a string's that
        holds U+0000 re-escaped. Void (null) when the request had none. */
    struct RequestId
    {
        juce::var value;
        juce::String jsonText;
    };

    /** The texts of a request that a juce::String could not hold as the
        client wrote them, by member (see BoundedJson). */
    struct UnheldTexts
    {
        BoundedJson::LoneSurrogateMembers loneSurrogates;
        BoundedJson::ZeroCharacterMembers zeroCharacters;
    };

    /** The id of a parsed request: false (with the refusal written) when it
        cannot be given back. */
    bool readId (const juce::var& message, const BoundedJson::MemberText& idText, RequestId& id);

    void handleRequest (const juce::var& request, const RequestId& id, const UnheldTexts& unheld);
    void handleToolsCall (const RequestId& id, const juce::var& params, const UnheldTexts& unheld);
    void writeResult (const RequestId& id, const juce::var& result);
    void writeError (const RequestId& id, int code, const juce::String& message);

    /** {"content": [{"type": "text", "text": text}], "isError": isError} */
    static juce::var toolResult (const juce::String& text, bool isError);

    /** The reply {"jsonrpc", "id", member: body} as one line. */
    static juce::String replyLine (const RequestId& id, const char* member, const juce::var& body);

    /** Writes the line when it fits in maxReplyBytes. Every message cuts
        what it echoes and a tool's result too large to send is answered as
        such, so a longer line is one whose id cannot be given back: that
        error is written instead, with id null. */
    void writeReplyLine (const juce::String& line);

    LineWriter writeLine;
    ToolRunner runTool;
};

/** Cuts the bytes of standard input into lines for a server as they come.
    A line is held until its line feed, but never more than maxLineBytes of
    it: a client that writes without one would otherwise grow the held line
    until memory runs out. The rest of such a line is dropped as it comes,
    past a scanner that finds its id, and its line feed (or the end of
    input) gets the "request line too long" error with that id. The last
    line needs no line feed; an empty one after the last line feed is
    none. */
class LineSplitter
{
public:
    explicit LineSplitter (McpServer& server, size_t maxLineBytes = BoundedJson::maxBytes);

    /** The next bytes of input, handing each line they complete to the
        server. */
    void feed (const char* bytes, size_t size);

    /** The end of input: the last line, when it had no line feed. */
    void finish();

    /** The bytes of the line held so far. */
    size_t heldBytes() const noexcept { return line.size(); }

private:
    void endLine();

    McpServer& server;
    const size_t maxLineBytes;
    std::string line;
    bool overLong = false;
    bool started = false;   // bytes of a line came, perhaps all dropped
    size_t lineBytes = 0;   // of the line so far, dropped ones included
    RequestIdScanner outline;   // of an over-long line, for its reply's id
};

/** The program's entry: sweeps stale work folders, prints the banner, serves
    standard input until it ends. Returns 0. */
int runStdioLoop();

constexpr const char* serverVersion = programVersionText;
} // namespace corvane::mcp
