#pragma once

// JSON text that every strict parser accepts (RFC 8259), for anything written
// to another program: MCP replies, loopback frames, discovery files.
//
// juce::JSON writes U+0007 as "\a" and an undefined value as "undefined",
// neither of which is JSON; node's JSON.parse (and so the MCP SDK) rejects
// the whole line. This writer has JUCE's single-line layout (", " and ": "
// separators, keys in insertion order, doubles as juce::var prints them) but
// writes every control character as \u00XX and every value JSON lacks
// (undefined, non-finite numbers, methods, binary data) as null.

#include <juce_core/juce_core.h>

namespace StrictJson
{
/** The value as one line of JSON, ASCII only (non-ASCII as \uXXXX escapes). */
juce::String toSingleLine (const juce::var& value);
} // namespace StrictJson
