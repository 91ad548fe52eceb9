#pragma once

// The library file every CorvaneMCP library tool opens, and the checks of
// path arguments those tools share.

#include <juce_core/juce_core.h>

namespace corvane::mcp
{
/** $CORVANE_MCP_DB when set (relative to the working folder), read on every
    call so a test or a client can point one server at another library;
    otherwise the application's own library file. Existence is not checked. */
juce::File libraryDbPath();

/** An absolute path on this system: it begins with "/". A "~" prefix is
    refused, since no shell expands it between the client and us. */
bool isAbsolutePathArg (const juce::String& path);
} // namespace corvane::mcp
