#pragma once

// CorvaneMCP's side of the loopback link to running Radudes: finding them
// through their discovery files, proving each is alive, picking one by the
// "target" argument, and sending one command over a fresh TCP connection.
//
// Nothing is cached between tool calls. Discovery trusts only a folder and
// files that belong to this user and that nobody else can read: the files
// carry the token that lets a client drive the Radude. A discovery file is
// deleted only when its process is gone or another process or instance
// answers on its port.

#include "mcp/server/McpErrors.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace corvane::mcp
{
struct MasterEndpoint
{
    juce::int64 pid = 0;
    juce::String ownerToken;
    juce::String authToken;
    juce::String wrapper;
    int port = 0;
};

constexpr int pingTimeoutMs = 1000;
constexpr int commandTimeoutMs = 6000;
constexpr juce::uint32 maxReplyBytes = 16777216;

/** $CORVANE_MCP_RUNTIME when set and not empty (relative to the working
    folder), else the data root's "runtime" folder. Never created here. */
juce::File runtimeDir();

/** The live Radudes that answer "ping", in listing order. Never throws. */
std::vector<MasterEndpoint> discoverMasters();

/** Fills `chosen` when the target names exactly one Radude; otherwise fills
    `result` with targetErrorResult and returns false. */
bool selectMaster (const std::vector<MasterEndpoint>& masters, const juce::String& target, MasterEndpoint& chosen,
                   juce::var& result);

/** The Radude that the call's "target" argument picks among the live ones:
    when none answers, `result` is noneListening; when the target names none
    or several, selectMaster's error. A non-string target is an RpcError. */
bool chooseTargetMaster (const juce::var& args, const juce::var& noneListening, MasterEndpoint& chosen,
                         juce::var& result);

/** Sends the request to 127.0.0.1:port and returns the reply object; every
    failure is a ToolError ("connect failed (port N)", "write failed",
    "read timeout/short read (header)", "bad magic in response",
    "oversized response frame", "read timeout/short read (payload)",
    "malformed JSON response"). */
juce::var loopbackRoundTrip (const juce::var& request, int port, int timeoutMs);

/** Adds "auth" and "reqId", sends with 6000 ms and returns the reply (with
    the endpoint's "pid" appended when it has none); a transport failure is an
    {"ok": false, "error": "target unavailable ..."} object, never thrown. */
juce::var sendMasterCommand (juce::var request, const MasterEndpoint& endpoint);

juce::var noMasterResult();
juce::var targetErrorResult (const juce::String& message, const std::vector<MasterEndpoint>& masters);
juce::var masterEndpointToJson (const MasterEndpoint& endpoint);
juce::var mastersToJson (const std::vector<MasterEndpoint>& masters);

bool isProcessGone (juce::int64 pid);
bool isValidAuthToken (const juce::String& text);
juce::int64 makeRequestId();
} // namespace corvane::mcp
