#pragma once

// Expected JSON written compactly in a test, in the exact text form the
// server writes (toCompactJson), so results compare as text with key order.

#include "mcp/server/McpJson.h"

namespace corvane::test
{
inline juce::String canonicalJson (const juce::String& text)
{
    if (! text.startsWithChar ('{') && ! text.startsWithChar ('['))
        return text;
    return corvane::mcp::toCompactJson (juce::JSON::parse (text));
}
} // namespace corvane::test
