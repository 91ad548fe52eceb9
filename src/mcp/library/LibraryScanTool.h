#pragma once

// library_scan and the scan after an export: CorvaneMCP brings the library
// up to date itself, synchronously: the request thread plans and writes with
// the scanner's one-folder pass through its own connection while a pool as
// large as the scanner's analyses the files, under the
// library lock, and tells running Radudes about a change as every CorvaneMCP
// library write does.

#include <juce_core/juce_core.h>

namespace corvane::mcp
{
constexpr int maxListedCorruptFiles = 50;

juce::var libraryScanTool (const juce::var& args);

/** The export tools' optional "scan": absent or null is false; a
    non-boolean is RpcError "non-boolean argument 'scan'". */
bool readScanArg (const juce::var& args);

/** Scans the export folder as a subtree of the watched folder holding it;
    the value of the export tools' "scan" key. */
juce::var scanAfterExport (const juce::String& folderPath);

juce::var scanSkippedResult (const juce::String& reason);
juce::var scanErrorResult (const juce::String& message);
juce::var libraryScanErrorResult (const juce::String& message);
} // namespace corvane::mcp
