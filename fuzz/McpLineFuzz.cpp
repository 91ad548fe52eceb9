// Fuzz target for CorvaneMCP's line handler: each input is what a client
// writes to standard input, split into lines at '\n' as the stdio loop
// splits it. Tool calls reach a runner that reads every argument through
// the argument readers the tools use and echoes them, so no input reaches
// the library, the file system or a Radude. Besides crashes and sanitizer
// reports, a line answered with more than one reply, or a reply that is not
// one line of strict ASCII JSON holding a JSON-RPC 2.0 object, is reported
// as a crash.

#include "FuzzSupport.h"

#include "foundation/AppDataFolders.h"
#include "foundation/BoundedJson.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/McpJson.h"
#include "mcp/server/McpServer.h"

#include <cstdint>
#include <cstring>

namespace
{
using namespace corvane::fuzz;
using namespace corvane::mcp;

/** Reads each argument as every reader would; the readers throw RpcError
    for a value of the wrong kind, which the server answers. */
juce::var readEveryArgument (const juce::String& name, const juce::var& args)
{
    if (auto* object = args.getDynamicObject())
        for (const auto& property : object->getProperties())
        {
            const auto key = property.name.toString();
            hasArg (args, key.toRawUTF8());
            if (isJsonNumber (property.value))
                optIntArg (args, key.toRawUTF8(), 0);
            else if (property.value.isString())
                requireStringArg (args, key.toRawUTF8());
            else if (name.startsWith ("t"))
                optStringArg (args, key.toRawUTF8());
            else
                requireIntArg (args, key.toRawUTF8());
        }
    if (name == "fail")
        throw ToolError ("failed: " + name);
    return args;
}

int repliesToThisLine = 0;

void checkReply (const juce::String& line)
{
    ++repliesToThisLine;
    for (auto p = line.toRawUTF8(); *p != 0; ++p)
        if ((unsigned char) *p < 0x20 || (unsigned char) *p > 0x7e)
            mismatch ("a reply that is not one line of printable ASCII", line.substring (0, 60));

    // An id holding U+0000 comes back escaped, which only the reader's
    // form that lists such members reads.
    juce::var reply;
    BoundedJson::MemberText id { "id", {}, false, false };
    BoundedJson::LoneSurrogateMembers lone;
    BoundedJson::ZeroCharacterMembers zeros;
    const auto* utf8 = line.toRawUTF8();
    if (BoundedJson::parseUtf8 (utf8, std::strlen (utf8), reply, id, lone, zeros).failed() || reply.getDynamicObject() == nullptr
        || reply["jsonrpc"].toString() != "2.0"
        || ! (reply.getDynamicObject()->hasProperty ("result") || reply.getDynamicObject()->hasProperty ("error")))
        mismatch ("a reply that is no JSON-RPC object", line.substring (0, 60));
}

McpServer& server()
{
    static McpServer instance ([] (const juce::String& line) { checkReply (line); }, readEveryArgument);
    return instance;
}

void prepareHome()
{
    static const bool done = []
    {
        privateHome();
        // Usage counts are not kept, so a tool call writes no file.
        const auto root = getAppDataRoot();
        root.createDirectory();
        root.getChildFile ("settings.json").replaceWithText ("{\"usageConsent\": \"denied\"}");
        return true;
    }();
    juce::ignoreUnused (done);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    prepareHome();
    const auto* text = reinterpret_cast<const char*> (data);
    const auto* const end = text + size;
    while (text <= end)
    {
        const auto* lineEnd = static_cast<const char*> (std::memchr (text, '\n', (size_t) (end - text)));
        if (lineEnd == nullptr)
            lineEnd = end;

        repliesToThisLine = 0;
        server().handleLineBytes (text, (size_t) (lineEnd - text));
        if (repliesToThisLine > 1)
            mismatch ("more than one reply to a line", {});
        text = lineEnd + 1;
    }
    return 0;
}
