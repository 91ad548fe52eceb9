#pragma once

// drummap_analyze and drummap_write: the distinct notes a MIDI file plays,
// named for drum mapping, and a client's mapping stored as a drum-mapping
// CSV file where the Radude's drum-map tab looks for mappings. Neither maps
// anything, touches the library or talks to a Radude.

#include <juce_core/juce_core.h>

namespace corvane::mcp
{
/** {"ok", "status", "note_count", "notes"} or an error result. */
juce::var drummapAnalyzeTool (const juce::var& args);

/** {"ok", "status": "written", "path", "row_count"} or an error result. */
juce::var drummapWriteTool (const juce::var& args);

/** $CORVANE_MCP_DRUMMAP_DIR when set and not empty (relative to the working
    folder), else the Radude's drum_mappings folder in the app data root. */
juce::File drumMapFolder();

/** The text holds a comma, a carriage return or a line feed, which a mapping
    line cannot carry. */
bool containsCsvBreaker (const juce::String& text);
} // namespace corvane::mcp
