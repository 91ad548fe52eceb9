#pragma once

// Maps the name of a tools/call to its handler. Names compare exactly
// (case-sensitive, untrimmed) in catalogue order.

#include <juce_core/juce_core.h>

namespace corvane::mcp
{
/** The tool's result value; ToolError "unknown tool: <name>" for a name
    outside the catalogue. args is an object or void. */
juce::var dispatchTool (const juce::String& name, const juce::var& args);

/** One of the catalogue's 26 names, exactly. */
bool isCatalogueToolName (const juce::String& name);
} // namespace corvane::mcp
