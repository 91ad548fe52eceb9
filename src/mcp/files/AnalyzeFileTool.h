#pragma once

// analyze_file: the full file analysis the Radude's Analysis panel shows, for
// one MIDI file or a batch of up to 50, returned as the sections the client
// selects. Reads the files anew on every call; touches neither the library
// nor a Radude.

#include <juce_core/juce_core.h>

namespace corvane::mcp
{
/** The one-file result, its error result or the batch result. */
juce::var analyzeFileTool (const juce::var& args);

/** The selected section names in their fixed reply order; ["summary"] when
    "sections" is absent. Shape errors are RpcError. */
juce::StringArray parseAnalysisSections (const juce::var& args);

/** The result for one path with the given sections, or an error result. */
juce::var analyzeOneFile (const juce::String& path, const juce::StringArray& sections);

/** A JSON array of the strings. */
juce::var stringArrayToJson (const juce::StringArray& list);
} // namespace corvane::mcp
