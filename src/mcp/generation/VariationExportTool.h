#pragma once

// variation_export: writes a number of distinct variations of one seed file
// into a folder the client names, with the local algorithms here or the AI
// ones on a running Radude, and on request scans that folder into the
// library.

#include <juce_core/juce_core.h>

namespace corvane::mcp
{
/** The export's time budget. An MCP client commonly gives up on a request
    after 60 s (and drops the result), and the run under way when the budget
    ends still finishes, so the budget stays well below that. */
constexpr int variationExportBudgetMs = 50'000;

juce::var variationExportTool (const juce::var& args);

/** {"ok": false, "status": "error", "error": message}. */
juce::var makeExportErrorResult (const juce::String& message);
} // namespace corvane::mcp
