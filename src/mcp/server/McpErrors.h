#pragma once

// The two ways a CorvaneMCP request handler reports failure. Exceptions are
// used here, at the server's edge, so a tool can give up from any depth of
// its argument checks.
//
// RpcError answers the request with a JSON-RPC error reply (-32602 for
// arguments of the wrong shape); ToolError becomes a normal tool result with
// "isError" true and the message as its text.

#include <juce_core/juce_core.h>

#include <stdexcept>

namespace corvane::mcp
{
struct RpcError : std::runtime_error
{
    RpcError (int c, const juce::String& m) : std::runtime_error (m.toStdString()), code (c), message (m) {}
    int code;
    juce::String message;
};

struct ToolError : std::runtime_error
{
    explicit ToolError (const juce::String& m) : std::runtime_error (m.toStdString()), message (m) {}
    juce::String message;
};

constexpr int invalidParams = -32602;
} // namespace corvane::mcp
