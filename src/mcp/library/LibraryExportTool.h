#pragma once

// library_export: library files selected by their metadata, written into a
// folder the client names, untreated or transformed offline, and on request
// scanned into the library afterwards. Needs no running Radude.

#include <juce_core/juce_core.h>

namespace corvane::mcp
{
constexpr int maxLibraryExportRows = 200;
constexpr juce::int64 libraryExportByteBudget = 268'435'456;

juce::var libraryExportTool (const juce::var& args);

/** {"ok": false, "status": "error", "error": message}. */
juce::var makeLibraryExportErrorResult (const juce::String& message);

/** {"source_path", "reason"} and "detail" when it is not empty. */
juce::var libraryExportSkippedEntry (const juce::String& sourcePath, const juce::String& reason, const juce::String& detail);
} // namespace corvane::mcp
