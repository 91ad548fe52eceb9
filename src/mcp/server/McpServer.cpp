#include "mcp/server/McpServer.h"

#include "mcp/generation/GenerationWorkRoot.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/McpJson.h"
#include "mcp/server/ToolCatalogue.h"
#include "mcp/server/ToolDispatch.h"

#include "foundation/BoundedJson.h"
#include "foundation/CorvaneLog.h"
#include "platform/ExternalText.h"
#include "services/UsageMetrics.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace corvane::mcp
{
namespace
{
const char* const supportedVersions[] = { "2024-11-05", "2025-03-26", "2025-06-18", "2025-11-25" };

juce::var idOf (const juce::var& object)
{
    return hasKey (object, "id") ? object.getDynamicObject()->getProperty ("id") : juce::var();
}

/** A number as JSON spells it: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    (the reader also takes "- 5" and "007", which are not JSON). */
bool isJsonNumberText (const std::string& text)
{
    size_t i = 0;
    const auto n = text.size();
    auto digits = [&] {
        const auto from = i;
        while (i < n && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - from;
    };
    if (i < n && text[i] == '-')
        ++i;
    if (i < n && text[i] == '0')
        ++i;
    else if (digits() == 0)
        return false;
    if (i < n && text[i] == '.')
    {
        ++i;
        if (digits() == 0)
            return false;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == n;
}

/** The first argument of the tool that names a file or folder to act on or
    to create and whose value held half of a surrogate pair alone; null when
    none did. Texts that are only searched for or shown keep their U+FFFD. */
const char* fileArgumentWithLoneSurrogate (const juce::String& tool, const BoundedJson::LoneSurrogateMembers& lone)
{
    static const char* const fileArguments[] = { "path", "paths", "source_path", "source_paths", "seed_path",
                                                 "folder", "out_dir" };
    for (const auto& members : lone)
    {
        if (members.size() < 3 || members[0] != "params" || members[1] != "arguments")
            continue;
        const auto& argument = members[2];
        for (const auto* name : fileArguments)
            if (argument == name)
                return name;
        if (tool == "drummap_write" && argument == "name")   // the mapping file's name
            return "name";
        // The texts that select which library files an export writes: read
        // as U+FFFD they would select files named with that character.
        if (tool == "library_export" && (argument == "name_contains" || argument == "key_contains"))
            return argument == "name_contains" ? "name_contains" : "key_contains";
    }
    return nullptr;
}

/** The refusal of a tool call one of whose texts escaped U+0000, or empty.
    No file name, path, library text or Radude command holds that
    character, and read as U+FFFD the text would ask for something else. */
juce::String zeroCharacterRefusal (const BoundedJson::ZeroCharacterMembers& zeros)
{
    const juce::String character = "the character U+0000 (an escape \\u0000), which ";
    for (const auto& members : zeros)
    {
        if (members.size() < 2 || members[0] != "params")
            continue;
        if (members[1] == "name")
            return "parameter 'name' holds " + character + "no tool name has";
        if (members[1] != "arguments")
            continue;
        if (members.size() == 2)
            return "the name of an argument holds " + character + "no argument name has";
        juce::StringArray path;
        for (size_t i = 2; i < members.size(); ++i)
            path.add (juce::String::fromUTF8 (members[i].data(), (int) members[i].size()));
        return "argument '" + echoedText (path.joinIntoString (".")) + "' holds " + character
               + "no text, name or path of a tool can hold";
    }
    return {};
}

void appendEscapedUnit (std::string& out, juce::uint32 unit)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += hex[(unit >> shift) & 15];
}

/** A string id as strict JSON in printable ASCII, from the text it was
    written as (either quote style, the reader's escapes, well-formed UTF-8,
    no half of a surrogate pair alone): for an id holding U+0000, which no
    juce::String can hold, so the reply gives back the very string sent. */
juce::String jsonTextOfStringId (const std::string& written)
{
    std::string out = "\"";
    auto emit = [&out] (juce::uint32 codePoint) {
        if (codePoint == '"' || codePoint == '\\')
            (out += '\\') += (char) codePoint;
        else if (codePoint >= 0x20 && codePoint < 0x7f)
            out += (char) codePoint;
        else if (codePoint < 0x10000)
            appendEscapedUnit (out, codePoint);
        else
        {
            appendEscapedUnit (out, 0xd800 + ((codePoint - 0x10000) >> 10));
            appendEscapedUnit (out, 0xdc00 + ((codePoint - 0x10000) & 0x3ff));
        }
    };
    // The bytes between the quotes.
    juce::CharPointer_UTF8 p (written.data() + 1);
    const auto* const end = written.data() + written.size() - 1;
    while (p.getAddress() < end)
    {
        auto c = p.getAndAdvance();
        if (c != '\\')
        {
            emit ((juce::uint32) c);
            continue;
        }
        c = p.getAndAdvance();
        switch (c)
        {
            case 'a': emit (7); break;
            case 'b': emit (8); break;
            case 'f': emit (12); break;
            case 'n': emit (10); break;
            case 'r': emit (13); break;
            case 't': emit (9); break;
            case 'u':
            {
                // Four hex digits, which the reader has checked; a pair is
                // written as the two escapes it came as.
                juce::uint32 unit = 0;
                for (int i = 0; i < 4; ++i)
                    unit = (unit << 4) | (juce::uint32) juce::CharacterFunctions::getHexDigitValue (p.getAndAdvance());
                appendEscapedUnit (out, unit);
                break;
            }
            default: emit ((juce::uint32) c); break;   // any other escaped character stands for itself
        }
    }
    out += '"';
    return juce::String::fromUTF8 (out.data(), (int) out.size());
}

bool fitsInOneRead (const juce::String& line)
{
    return (size_t) line.getNumBytesAsUTF8() + 1 <= McpServer::maxReplyBytes;
}
} // namespace

McpServer::McpServer (LineWriter writer, ToolRunner runner) : writeLine (std::move (writer)), runTool (std::move (runner)) {}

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

void McpServer::handleLineBytes (const char* bytes, size_t size)
{
    if (size > BoundedJson::maxBytes)
    {
        RequestIdScanner outline;
        outline.feed (bytes, size);
        return handleOverLongLine (size, BoundedJson::maxBytes, outline);
    }
    // JUCE walks a string by its lead bytes and runs past the end of one that
    // is cut short (a line holding only 0xC5), so nothing is made of bytes
    // that are not UTF-8.
    if (! corvane::platform::ExternalText::isValidUtf8 (bytes, size))
        return writeError ({}, -32700, "parse error");
    // fromUTF8 reads nothing of an empty line, whose bytes may end a buffer.
    handleLine (juce::String::fromUTF8 (bytes, (int) size));
}

void McpServer::handleOverLongLine (size_t lineBytes, size_t maxLineBytes, const RequestIdScanner& outline)
{
    if (! outline.mayBeJson())
        return writeError ({}, -32700, "parse error");

    // The id as the reader would have read it in the whole line.
    RequestId id;
    if (const auto& text = outline.idText(); ! text.empty())
    {
        const auto member = "{\"id\": " + text + "}";
        juce::var message;
        BoundedJson::MemberText idText { "id", {}, false, false };
        UnheldTexts unheld;
        if (BoundedJson::parseUtf8 (member.data(), member.size(), message, idText, unheld.loneSurrogates,
                                    unheld.zeroCharacters)
                .wasOk())
            readId (message, idText, id);   // an id that cannot be given back stays null
    }
    writeError (id, -32600, "invalid request (request line too long: " + juce::String ((juce::int64) lineBytes)
                                + " bytes, and a request line holds at most "
                                + juce::String ((juce::int64) maxLineBytes) + ")");
}

bool McpServer::readId (const juce::var& message, const BoundedJson::MemberText& idText, RequestId& id)
{
    // The id comes back as it was written: a number by its own text, since
    // a double would change one of more than 15 digits.
    id = { idOf (message), {} };
    if (isJsonNumber (id.value) && isJsonNumberText (idText.text))
        id.jsonText = juce::String::fromUTF8 (idText.text.data(), (int) idText.text.size());
    else if (id.value.isString() && idText.hadLoneSurrogate)
    {
        // Half of a surrogate pair alone is no character: read as U+FFFD, it
        // would not come back as the client's id.
        id = {};
        return false;
    }
    else if (id.value.isString() && idText.hadZeroCharacter)
        id.jsonText = jsonTextOfStringId (idText.text);
    return true;
}

void McpServer::handleLine (const juce::String& rawLine)
{
    const auto* utf8 = rawLine.toRawUTF8();
    if (! corvane::platform::ExternalText::isValidUtf8 (utf8, std::strlen (utf8)))
        return writeError ({}, -32700, "parse error");

    const auto line = rawLine.trim();
    if (line.isEmpty())
        return;

    // The reader counts nesting itself, in strings of both quote styles.
    juce::var message;
    BoundedJson::MemberText idText { "id", {}, false, false };
    UnheldTexts unheld;
    const auto* lineUtf8 = line.toRawUTF8();
    if (BoundedJson::parseUtf8 (lineUtf8, std::strlen (lineUtf8), message, idText, unheld.loneSurrogates,
                                unheld.zeroCharacters)
            .failed())
        return writeError ({}, -32700, "parse error");

    if (message.isArray())
        return writeError ({}, -32600, "batch messages are not supported");

    if (message.getDynamicObject() == nullptr)
        return writeError ({}, -32600, "invalid request");

    RequestId id;
    if (! readId (message, idText, id))
        return writeError ({}, -32600, "invalid request (id is not valid UTF-8)");

    const auto& jsonrpc = message["jsonrpc"];
    if (! jsonrpc.isString() || jsonrpc.toString() != "2.0")
        return writeError (id, -32600, "invalid request (jsonrpc must be '2.0')");

    handleRequest (message, id, unheld);
}

void McpServer::handleRequest (const juce::var& request, const RequestId& id, const UnheldTexts& unheld)
{
    const bool hasId = hasKey (request, "id");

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
            setField (result, "tools", BoundedJson::parse (juce::String::fromUTF8 (toolCatalogueJson())));
            writeResult (id, result);
        }
        else if (name == "tools/call")
            handleToolsCall (id, params, unheld);
        else
            writeError (id, -32601, "method not found: " + echoedText (name));
    }
    catch (const RpcError& e)
    {
        writeError (id, e.code, e.message);
    }
}

void McpServer::handleToolsCall (const RequestId& id, const juce::var& params, const UnheldTexts& unheld)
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

    if (const auto refusal = zeroCharacterRefusal (unheld.zeroCharacters); refusal.isNotEmpty())
        throw RpcError (invalidParams, refusal);

    // Read as U+FFFD, such a path would act on a file that happens to be
    // named with that character, and a name would create one.
    if (const auto* name = fileArgumentWithLoneSurrogate (toolName, unheld.loneSurrogates))
        throw RpcError (invalidParams, "argument '" + juce::String (name) + "' holds half of a surrogate pair alone "
                                       "(an escape \\ud800 to \\udfff without its other half): it names no file");

    juce::String text;
    bool isError = false;
    try
    {
        text = toCompactJson (runTool (toolName, arguments));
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

    auto reply = replyLine (id, "result", toolResult (text, isError));
    if (! fitsInOneRead (reply))
    {
        // A client drops a longer line and its connection with it; this
        // answer tells it what happened and that a smaller request works.
        const auto message = "the result of " + echoedText (toolName) + " is too large to send: "
                           + juce::String ((juce::int64) reply.getNumBytesAsUTF8() + 1) + " bytes, and a client reads at most "
                           + juce::String ((juce::int64) maxReplyBytes) + " in one message; ask for less at a time "
                           + "(a smaller limit, fewer paths or sections)";
        reply = replyLine (id, "result", toolResult (message, true));
    }
    writeReplyLine (reply);
}

juce::var McpServer::toolResult (const juce::String& text, bool isError)
{
    auto content = makeObject();
    setField (content, "type", "text");
    setField (content, "text", text);
    juce::Array<juce::var> contents;
    contents.add (content);

    auto result = makeObject();
    setField (result, "content", contents);
    setField (result, "isError", isError);
    return result;
}

void McpServer::writeResult (const RequestId& id, const juce::var& result)
{
    writeReplyLine (replyLine (id, "result", result));
}

void McpServer::writeError (const RequestId& id, int code, const juce::String& message)
{
    auto error = makeObject();
    setField (error, "code", code);
    setField (error, "message", message);
    auto line = replyLine (id, "error", error);
    if (! fitsInOneRead (line))
    {
        // Every message cuts the request text it echoes; this keeps any
        // other one readable too, with its code and its request's id.
        setField (error, "message", echoedText (message));
        line = replyLine (id, "error", error);
    }
    writeReplyLine (line);
}

juce::String McpServer::replyLine (const RequestId& id, const char* member, const juce::var& body)
{
    // The reply object's layout as the JSON writer spells it, with the id's
    // own text in its place.
    const auto idJson = id.jsonText.isNotEmpty() ? id.jsonText : toCompactJson (id.value);
    return "{\"jsonrpc\": \"2.0\", \"id\": " + idJson + ", \"" + member + "\": " + toCompactJson (body) + "}";
}

void McpServer::writeReplyLine (const juce::String& line)
{
    if (fitsInOneRead (line))
        return writeLine (line);

    auto error = makeObject();
    setField (error, "code", -32600);
    setField (error, "message", "invalid request (id too long)");
    writeLine (replyLine ({}, "error", error));
}

//==============================================================================
LineSplitter::LineSplitter (McpServer& s, size_t maxBytes) : server (s), maxLineBytes (maxBytes) {}

void LineSplitter::feed (const char* bytes, size_t size)
{
    const auto* const end = bytes + size;
    while (bytes < end)
    {
        const auto* lineFeed = static_cast<const char*> (std::memchr (bytes, '\n', (size_t) (end - bytes)));
        const auto* const stop = lineFeed != nullptr ? lineFeed : end;
        const auto length = (size_t) (stop - bytes);
        started = started || length > 0;
        lineBytes += length;
        if (! overLong && length > maxLineBytes - line.size())
        {
            // From here the line's bytes only pass the scanner, which looks
            // for the id its reply should carry.
            overLong = true;
            outline.reset();
            outline.feed (line.data(), line.size());
            std::string().swap (line);
        }
        if (overLong)
            outline.feed (bytes, length);
        else
            line.append (bytes, length);

        if (lineFeed == nullptr)
            return;
        started = true;
        endLine();
        bytes = lineFeed + 1;
    }
}

void LineSplitter::finish()
{
    if (started)
        endLine();
}

void LineSplitter::endLine()
{
    if (overLong)
        server.handleOverLongLine (lineBytes, maxLineBytes, outline);
    else
        server.handleLineBytes (line.data(), line.size());
    line.clear();
    overLong = false;
    started = false;
    lineBytes = 0;
}

int runStdioLoop()
{
    // A client that goes away must end the loop through the end of input,
    // not kill the process halfway through a library write.
    std::signal (SIGPIPE, SIG_IGN);

    juce::ScopedJuceInitialiser_GUI juceRuntime;

    // Every log line goes to the shared log file. Without a logger JUCE
    // writes them to standard error, which a client may show to its user or
    // read as a sign of trouble: that stream carries the banner only.
    CorvaneLog::ensureLogger();

    cleanTempCommands (GenerationWorkRoot::get(), 3600000);
    std::fprintf (stderr, "[CorvaneMCP] %s ready (stdio MCP)\n", serverVersion);
    std::fflush (stderr);

    McpServer server ([] (const juce::String& line) {
        const auto* utf8 = line.toRawUTF8();
        std::fwrite (utf8, 1, std::strlen (utf8), stdout);
        std::fputc ('\n', stdout);
        std::fflush (stdout);
    });

    // Whatever has come, not a whole line: a line is held only up to the
    // longest read.
    LineSplitter lines (server);
    std::vector<char> chunk (1 << 16);
    for (;;)
    {
        const auto got = ::read (STDIN_FILENO, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        lines.feed (chunk.data(), (size_t) got);
    }
    lines.finish();
    return 0;
}
} // namespace corvane::mcp
