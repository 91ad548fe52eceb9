/*
 * Turns private JSON files into checked endpoints and exchanges one framed JSON message per
 * connection with the process behind an endpoint. chooseTargetMaster reads the target, runs
 * discoverMasters and hands the list to selectMaster; the endpoint picked is what
 * sendMasterCommand takes. Discovery and commands share loopbackRoundTrip, which reports failure
 * as ToolError: discovery skips that endpoint, while sendMasterCommand turns the error into a
 * result object. No state is kept between calls, so an endpoint is only as fresh as the discovery
 * that made it.
 */
#include "mcp/link/MasterLink.h"

#include "mcp/server/McpJson.h"

#include "foundation/AppDataFolders.h"
#include "foundation/BoundedJson.h"
#include "platform/LoopbackSocket.h"
#include "platform/files/OwnerOnly.h"
#include "platform/ProcessInfo.h"

#include <cstring>

namespace corvane::mcp
{
namespace
{
using corvane::platform::LoopbackSocket;

// Setting the system clock does not move this counter, so a deadline built from it keeps its
// length.
double monotonicMs() { return juce::Time::getMillisecondCounterHiRes(); }

// Strict on type: a double such as 2.0, a numeric string or a missing key gives nullopt, so
// callers test for a value before its range.
std::optional<juce::int64> jsonInteger (const juce::var& value)
{
    if (value.isInt() || value.isInt64())
        return static_cast<juce::int64> (value);
    return std::nullopt;
}

// Fills exactly count bytes or returns false, gathering however many pieces the stream delivers.
// The deadline is a point in time, not a length, so a peer that trickles bytes cannot stretch the
// wait.
bool readBeforeDeadline (LoopbackSocket& socket, void* buffer, size_t count, double deadlineMs)
{
    auto* bytes = static_cast<char*> (buffer);
    size_t received = 0;
    while (received < count)
    {
        const auto left = deadlineMs - monotonicMs();
        if (left <= 0)
            return false;
        // Rounded up, since 0.4 ms cut to an int would be a wait of 0 while time is still left.
        const auto readiness = socket.waitUntilReadable ((int) std::ceil (left));
        if (readiness != LoopbackSocket::Readiness::ready)
            return false;
        // At most 1 MiB per read keeps the size well inside int; a payload of 2.5 MiB takes at
        // least three reads.
        const auto chunk = (int) juce::jmin ((size_t) (1 << 20), count - received);
        const int got = socket.readAvailable (bytes + received, chunk);
        if (got <= 0)
            return false;
        received += (size_t) got;
    }
    return true;
}

/** The JSON object of a discovery file that this user alone owns and reads;
    void otherwise. */
juce::var readDiscoveryFile (const juce::File& file)
{
    if (! corvane::platform::OwnerOnly::isPrivateToCurrentUser (file) || ! file.existsAsFile())
        return {};
    juce::var parsed;
    if (BoundedJson::parseFile (file, parsed).failed() || parsed.getDynamicObject() == nullptr)
        return {};
    return parsed;
}
} // namespace

juce::File runtimeDir()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("CORVANE_MCP_RUNTIME", {});
    if (fromEnvironment.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile (fromEnvironment);
    return getAppDataRoot().getChildFile ("runtime");
}

bool isProcessGone (juce::int64 pid)
{
    // Checked before the cast, which keeps only 32 bits: 4294967297 would become pid 1 and could
    // pass for a live process.
    if (pid <= 0 || pid > 0x7fffffff)
        return true;
    return ! corvane::platform::ProcessInfo::isProcessAlive ((juce::uint32) pid);
}

bool isValidAuthToken (const juce::String& text)
{
    // The length test also refuses the empty text, for which containsOnly is true.
    return text.length() == 64 && text.containsOnly ("0123456789abcdefABCDEF");
}

// The remainder stays below 2^31, so it fits a signed 32-bit integer: 1700000000123 gives 123.
juce::int64 makeRequestId() { return juce::Time::currentTimeMillis() % 2000000000LL; }

std::vector<MasterEndpoint> discoverMasters()
{
    std::vector<MasterEndpoint> masters;
    const auto folder = runtimeDir();
    // The files hold the tokens that drive a Radude: a folder someone else
    // owns or can look into is not trusted at all.
    if (! folder.isDirectory() || ! corvane::platform::OwnerOnly::isPrivateToCurrentUser (folder))
        return masters;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "loopback-*.json"))
    {
        const auto json = readDiscoveryFile (file);
        if (json.isVoid())
            continue;

        // A file that fails these checks is skipped but stays on disk, since its process has not
        // been looked up yet.
        const auto pid = jsonInteger (json["pid"]);
        const auto port = jsonInteger (json["port"]);
        const auto& owner = json["ownerToken"];
        const auto& wrapper = json["wrapper"];
        if (! pid || *pid <= 0 || ! port || *port < 1 || *port > 65535 || ! owner.isString()
            || owner.toString().isEmpty() || ! wrapper.isString())
            continue;

        // Comes before the token and schema checks, so the file of a dead process is removed
        // whatever schema it states.
        if (isProcessGone (*pid))
        {
            file.deleteFile();
            continue;
        }

        const auto& auth = json["authToken"];
        const auto schema = jsonInteger (json["schemaVersion"]);
        if (! auth.isString() || ! isValidAuthToken (auth.toString()) || ! schema || *schema != 2)
            continue;

        juce::var reply;
        try
        {
            // The ping carries no token: authToken goes out only with a later command, once the
            // reply has matched this file.
            auto ping = makeObject();
            setField (ping, "cmd", "ping");
            reply = loopbackRoundTrip (ping, (int) *port, pingTimeoutMs);
        }
        catch (const ToolError&)
        {
            // The process is alive and may only be slow to answer, so its file stays for the next
            // discovery.
            continue;
        }

        const auto replyPid = jsonInteger (reply["pid"]);
        const auto proto = jsonInteger (reply["proto"]);
        // A live pid and an open port do not prove a match, as the port may have passed to another
        // process. The reply must repeat both the pid and the ownerToken of the file.
        if (! (reply["ok"].isBool() && static_cast<bool> (reply["ok"])) || ! replyPid || *replyPid != *pid
            || ! reply["ownerToken"].isString() || reply["ownerToken"].toString() != owner.toString() || ! proto
            || *proto != 2)
        {
            // Another process, or another instance, answers on that port.
            file.deleteFile();
            continue;
        }

        masters.push_back ({ *pid, owner.toString(), auth.toString(), wrapper.toString(), (int) *port });
    }
    return masters;
}

bool selectMaster (const std::vector<MasterEndpoint>& masters, const juce::String& target, MasterEndpoint& chosen,
                   juce::var& result)
{
    // These point into masters, which must outlive them; only the single match is copied out.
    std::vector<const MasterEndpoint*> matches;
    juce::String message;
    if (target.isEmpty())
    {
        if (masters.size() == 1)
        {
            chosen = masters.front();
            return true;
        }
        result = targetErrorResult (juce::String ((int) masters.size()) + " masters live; pass target", masters);
        return false;
    }

    if (target.startsWith ("pid:"))
    {
        // Compared as text, so "pid:42" finds pid 42 but "pid:042" does not.
        const auto wanted = target.substring (4);
        for (const auto& m : masters)
            if (juce::String (m.pid) == wanted)
                matches.push_back (&m);
    }
    else
    {
        // With tokens ab12 and ab90, "ab1" and "instance:ab1" both pick the first, while "ab"
        // matches two and is refused as ambiguous.
        const auto prefix = target.startsWith ("instance:") ? target.substring (9) : target;
        for (const auto& m : masters)
            if (m.ownerToken.startsWith (prefix))
                matches.push_back (&m);
    }

    if (matches.size() == 1)
    {
        chosen = *matches.front();
        return true;
    }
    if (matches.empty())
        message = "no live master matches target '" + echoedText (target) + "'";
    else
        message = "target '" + echoedText (target) + "' is ambiguous (" + juce::String ((int) matches.size()) + " matches)";
    result = targetErrorResult (message, masters);
    return false;
}

bool chooseTargetMaster (const juce::var& args, const juce::var& noneListening, MasterEndpoint& chosen,
                         juce::var& result)
{
    // Read before discovery, so a target of the wrong type throws before a file is touched or a
    // ping sent.
    const auto target = optStringArg (args, "target");
    const auto masters = discoverMasters();
    if (masters.empty())
    {
        result = noneListening;
        return false;
    }
    return selectMaster (masters, target, chosen, result);
}

juce::var loopbackRoundTrip (const juce::var& request, int port, int timeoutMs)
{
    const auto payload = toCompactJson (request);
    const auto* utf8 = payload.toRawUTF8();
    const auto length = (juce::uint32) std::strlen (utf8);

    // A frame is the four bytes CVK1, the payload length as four bytes with the lowest first, then
    // the UTF-8 JSON. A length of 300 is sent as 2c 01 00 00.
    juce::MemoryBlock frame;
    frame.append ("CVK1", 4);
    const juce::uint8 header[4] = { (juce::uint8) (length & 0xff), (juce::uint8) ((length >> 8) & 0xff),
                                    (juce::uint8) ((length >> 16) & 0xff), (juce::uint8) ((length >> 24) & 0xff) };
    frame.append (header, 4);
    frame.append (utf8, length);

    LoopbackSocket socket;
    if (! socket.connect (port, timeoutMs))
        throw ToolError ("connect failed (port " + juce::String (port) + ")");

    // One deadline covers both reads of the reply, so time spent on the header is no longer there
    // for the payload.
    const auto deadline = monotonicMs() + timeoutMs;
    if (! socket.writeAll (frame.getData(), (int) frame.getSize(), timeoutMs))
        throw ToolError ("write failed");

    juce::uint8 replyHeader[8] {};
    if (! readBeforeDeadline (socket, replyHeader, 8, deadline))
        throw ToolError ("read timeout/short read (header)");
    if (std::memcmp (replyHeader, "CVK1", 4) != 0)
        throw ToolError ("bad magic in response");
    const auto replyLength = (juce::uint32) replyHeader[4] | ((juce::uint32) replyHeader[5] << 8)
                             | ((juce::uint32) replyHeader[6] << 16) | ((juce::uint32) replyHeader[7] << 24);
    // Tested before the buffer is allocated, because the length is whatever the peer claims.
    // Exactly 16777216 bytes still passes.
    if (replyLength > maxReplyBytes)
        throw ToolError ("oversized response frame");

    juce::MemoryBlock replyPayload (replyLength);
    if (replyLength > 0 && ! readBeforeDeadline (socket, replyPayload.getData(), replyLength, deadline))
        throw ToolError ("read timeout/short read (payload)");

    juce::var reply;
    // An empty payload counts as malformed, and so does valid JSON that is no object, such as an
    // array: callers look up keys in the reply.
    if (replyLength == 0 || BoundedJson::parseUtf8 (replyPayload.getData(), replyLength, reply).failed()
        || reply.getDynamicObject() == nullptr)
        throw ToolError ("malformed JSON response");
    return reply;
}

juce::var sendMasterCommand (juce::var request, const MasterEndpoint& endpoint)
{
    // Copies of a juce::var share one object, so the caller's request gains these two fields as
    // well.
    setField (request, "auth", endpoint.authToken);
    setField (request, "reqId", makeRequestId());

    juce::var reply;
    try
    {
        reply = loopbackRoundTrip (request, endpoint.port, commandTimeoutMs);
    }
    catch (const ToolError& e)
    {
        auto failure = makeObject();
        setField (failure, "ok", false);
        setField (failure, "error", "target unavailable (died between discovery and connect?): " + e.message);
        return failure;
    }
    // A pid the Radude sent itself is kept, even a null one, since hasKey asks only for the key.
    if (! hasKey (reply, "pid"))
        setField (reply, "pid", endpoint.pid);
    return reply;
}

juce::var noMasterResult()
{
    auto result = makeObject();
    setField (result, "ok", false);
    setField (result, "error", "endpoint unavailable (no Radude listening?)");
    return result;
}

juce::var targetErrorResult (const juce::String& message, const std::vector<MasterEndpoint>& masters)
{
    auto result = makeObject();
    setField (result, "ok", false);
    setField (result, "error", message);
    // Lists the live endpoints beside the error, so the caller can choose a valid target from the
    // same reply.
    setField (result, "masters", mastersToJson (masters));
    return result;
}

juce::var masterEndpointToJson (const MasterEndpoint& endpoint)
{
    // authToken is left out on purpose: this object ends up in results, and the token is what
    // authorises commands. Keep it out when adding fields.
    auto o = makeObject();
    setField (o, "pid", endpoint.pid);
    setField (o, "ownerToken", endpoint.ownerToken);
    setField (o, "port", endpoint.port);
    setField (o, "wrapper", endpoint.wrapper);
    return o;
}

juce::var mastersToJson (const std::vector<MasterEndpoint>& masters)
{
    juce::Array<juce::var> list;
    for (const auto& m : masters)
        list.add (masterEndpointToJson (m));
    return list;
}
} // namespace corvane::mcp
