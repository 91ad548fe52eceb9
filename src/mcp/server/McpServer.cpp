#include "mcp/server/McpServer.h"

#include "mcp/generation/GenerationWorkRoot.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/McpJson.h"
#include "mcp/server/ToolCatalogue.h"
#include "mcp/server/ToolDispatch.h"

#include "services/UsageMetrics.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

namespace corvane::mcp
{
namespace
{
const char* const supportedVersions[] = { "2024-11-05", "2025-03-26", "2025-06-18", "2025-11-25" };

// JUCE's parser recurses once per nesting level: a line of a million '['
// would exhaust the stack. No request nests anywhere near this deep.
constexpr int maxNestingDepth = 256;

bool nestsTooDeep (const juce::String& text)
{
    int depth = 0;
    bool inString = false, escaped = false;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > maxNestingDepth)
                return true;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return false;
}

juce::var idOf (const juce::var& object)
{
    return hasKey (object, "id") ? object.getDynamicObject()->getProperty ("id") : juce::var();
}
} // namespace

McpServer::McpServer (LineWriter writer) : writeLine (std::move (writer)) {}

juce::var McpServer::initializeResult (const juce::String& clientVersion)
{
    juce::String chosen = "2025-11-25";
    for (auto* v : supportedVersions)
        if (clientVersion == v)
            chosen = v;

    auto tools = makeObject();
    setField (tools, "tools", makeObject());
    auto serverInfo = makeObject();
    setField (serverInfo, "name", "corvane");
    setField (serverInfo, "version", serverVersion);

    auto result = makeObject();
    setField (result, "protocolVersion", chosen);
    setField (result, "capabilities", tools);
    setField (result, "serverInfo", serverInfo);
    return result;
}

void McpServer::handleLine (const juce::String& rawLine)
{
    const auto line = rawLine.trim();
    if (line.isEmpty())
        return;

    juce::var message;
    if (nestsTooDeep (line) || juce::JSON::parse (line, message).failed())
        return writeError ({}, -32700, "parse error");

    if (message.isArray())
        return writeError ({}, -32600, "batch messages are not supported");

    if (message.getDynamicObject() == nullptr)
        return writeError ({}, -32600, "invalid request");

    const auto& jsonrpc = message["jsonrpc"];
    if (! jsonrpc.isString() || jsonrpc.toString() != "2.0")
        return writeError (idOf (message), -32600, "invalid request (jsonrpc must be '2.0')");

    handleRequest (message);
}

void McpServer::handleRequest (const juce::var& request)
{
    const bool hasId = hasKey (request, "id");
    const auto id = idOf (request);

    const auto& method = request["method"];
    if (! method.isString() || method.toString().isEmpty())
        return writeError (id, -32600, "invalid request (no method)");

    if (! hasId)
        return;  // a notification: nothing runs, nothing is written

    const auto name = method.toString();
    const auto params = request["params"];
    try
    {
        if (name == "initialize")
        {
            if (params.getDynamicObject() == nullptr || ! params["protocolVersion"].isString())
                throw RpcError (invalidParams, "missing or non-string required parameter 'protocolVersion'");
            writeResult (id, initializeResult (params["protocolVersion"].toString()));
        }
        else if (name == "ping")
            writeResult (id, makeObject());
        else if (name == "tools/list")
        {
            auto result = makeObject();
            setField (result, "tools", juce::JSON::parse (juce::String::fromUTF8 (toolCatalogueJson())));
            writeResult (id, result);
        }
        else if (name == "tools/call")
            handleToolsCall (id, params);
        else
            writeError (id, -32601, "method not found: " + name);
    }
    catch (const RpcError& e)
    {
        writeError (id, e.code, e.message);
    }
}

void McpServer::handleToolsCall (const juce::var& id, const juce::var& params)
{
    if (params.getDynamicObject() == nullptr || ! params["name"].isString() || params["name"].toString().isEmpty())
        throw RpcError (invalidParams, "missing or non-string required parameter 'name'");
    const auto& arguments = params["arguments"];
    if (! (arguments.isVoid() || arguments.isUndefined() || arguments.getDynamicObject() != nullptr))
        throw RpcError (invalidParams, "parameter 'arguments' must be an object");

    const auto toolName = params["name"].toString();
    // Only the catalogue's names become count keys: a client could otherwise
    // write any text it likes into the shared counts file.
    UsageMetrics::recordMcpUse (isCatalogueToolName (toolName) ? toolName : juce::String());

    juce::String text;
    bool isError = false;
    try
    {
        text = toCompactJson (dispatchTool (toolName, arguments));
    }
    catch (const ToolError& e)
    {
        text = e.message;
        isError = true;
    }
    catch (const RpcError&)
    {
        throw;
    }
    catch (const std::exception& e)
    {
        // Not part of the protocol; keep serving the next request.
        text = "internal error: " + juce::String (e.what());
        isError = true;
    }

    auto content = makeObject();
    setField (content, "type", "text");
    setField (content, "text", text);
    juce::Array<juce::var> contents;
    contents.add (content);

    auto result = makeObject();
    setField (result, "content", contents);
    setField (result, "isError", isError);
    writeResult (id, result);
}

void McpServer::writeResult (const juce::var& id, const juce::var& result)
{
    auto reply = makeObject();
    setField (reply, "jsonrpc", "2.0");
    setField (reply, "id", id);
    setField (reply, "result", result);
    writeLine (toCompactJson (reply));
}

void McpServer::writeError (const juce::var& id, int code, const juce::String& message)
{
    auto error = makeObject();
    setField (error, "code", code);
    setField (error, "message", message);
    auto reply = makeObject();
    setField (reply, "jsonrpc", "2.0");
    setField (reply, "id", id);
    setField (reply, "error", error);
    writeLine (toCompactJson (reply));
}

//==============================================================================
int runStdioLoop()
{
    // A client that goes away must end the loop through the end of input,
    // not kill the process halfway through a library write.
    std::signal (SIGPIPE, SIG_IGN);

    juce::ScopedJuceInitialiser_GUI juceRuntime;

    cleanTempCommands (GenerationWorkRoot::get(), 3600000);
    std::fprintf (stderr, "[CorvaneMCP] %s ready (stdio MCP)\n", serverVersion);
    std::fflush (stderr);

    McpServer server ([] (const juce::String& line) {
        const auto* utf8 = line.toRawUTF8();
        std::fwrite (utf8, 1, std::strlen (utf8), stdout);
        std::fputc ('\n', stdout);
        std::fflush (stdout);
    });

    std::string line;
    while (std::getline (std::cin, line))
        server.handleLine (juce::String::fromUTF8 (line.data(), (int) line.size()));
    return 0;
}
} // namespace corvane::mcp
