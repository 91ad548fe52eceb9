#pragma once

// The two read-only library tools: library_query pages the library through
// the same browse engine as the Radude's file list, library_similar ranks
// files by their similarity to one file already in the library. Both read
// through the server's one read-only connection (LibraryReadConnection).

#include <juce_core/juce_core.h>

namespace corvane::mcp
{
juce::var libraryQueryTool (const juce::var& args);
juce::var librarySimilarTool (const juce::var& args);

/** A length in bars: absent or null is 0; a finite number above 0 is kept
    (fractions too); anything else is ToolError "<name> must be a number > 0 (bars)". */
double optBarsArg (const juce::var& args, const char* name);
} // namespace corvane::mcp
