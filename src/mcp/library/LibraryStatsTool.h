#pragma once

// library_stats: a fixed overview of the library for the AI client: file
// count, key roots (drum files included), genres and the counts of the
// built-in static collections. Read-only.

#include <juce_core/juce_core.h>

namespace corvane::mcp
{
juce::var libraryStatsTool (const juce::var& args);
} // namespace corvane::mcp
