/*
 * Turns a tool name from a request into a call of the function behind it. A name must first be in
 * the catalogue and then in a handler table, and each lookup fails with its own ToolError. The two
 * lists are separate, so a new tool needs an entry in both before it can be called.
 */
#include "mcp/server/ToolDispatch.h"

#include "mcp/files/AnalyzeFileTool.h"
#include "mcp/files/DrumMapTools.h"
#include "mcp/link/ForwardedTools.h"
#include "mcp/library/LibraryExportTool.h"
#include "mcp/library/LibraryMetadataTools.h"
#include "mcp/library/LibraryQueryTools.h"
#include "mcp/library/LibraryScanTool.h"
#include "mcp/library/LibraryStatsTool.h"
#include "mcp/generation/StackGenerateTool.h"
#include "mcp/generation/VariationExportTool.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/McpJson.h"
#include "mcp/server/ToolCatalogue.h"

#include <map>

namespace corvane::mcp
{
namespace
{
using Handler = juce::var (*) (const juce::var&);

const std::map<juce::String, Handler>& builtHandlers()
{
    // Built on the first call and shared afterwards. Row order has no effect, since the map sorts
    // by name; a repeated name would keep just one of its rows, with no error.
    static const std::map<juce::String, Handler> handlers {
        { "midi_trigger", &midiTriggerTool },     { "play_file", &playFileTool },
        { "set_output", &setOutputTool },         { "get_state", &getStateTool },
        { "set_receiver", &setReceiverTool },     { "set_groove", &setGrooveTool },
        { "set_keyshift", &setKeyshiftTool },     { "stack_launch", &stackLaunchTool },
        { "stack_clear", &stackClearTool },       { "stack_chordfit", &stackChordfitTool },
        { "stack_load", &stackLoadTool },         { "audition_stop", &auditionStopTool },
        { "audition_seek", &auditionSeekTool },   { "list_masters", &listMastersTool },
        { "library_query", &libraryQueryTool },   { "library_similar", &librarySimilarTool },
        { "stack_generate", &stackGenerateTool },
        { "library_rate", &libraryRateTool },     { "library_genre", &libraryGenreTool },
        { "library_scan", &libraryScanTool },     { "variation_export", &variationExportTool },
        { "library_export", &libraryExportTool },     { "library_stats", &libraryStatsTool },
        { "analyze_file", &analyzeFileTool },     { "drummap_analyze", &drummapAnalyzeTool },
        { "drummap_write", &drummapWriteTool },
    };
    return handlers;
}
} // namespace

// Names must match exactly, case included: "Play_File" is not "play_file".
bool isCatalogueToolName (const juce::String& name)
{
    for (auto* toolName : toolNames())
        if (name == toolName)
            return true;
    return false;
}

// The arguments reach the handler unchecked and may be void; whatever it throws passes through to
// the caller.
juce::var dispatchTool (const juce::String& name, const juce::var& args)
{
    // An unmatched name is arbitrary client text of any length, so it goes through echoedText;
    // past this check it equals a catalogue name and can be quoted whole.
    if (! isCatalogueToolName (name))
        throw ToolError ("unknown tool: " + echoedText (name));

    const auto& handlers = builtHandlers();
    const auto found = handlers.find (name);
    // Catches a catalogue name without a table row, where found must not be dereferenced.
    if (found == handlers.end())
        throw ToolError ("tool not available in this build: " + name);
    return found->second (args);
}
} // namespace corvane::mcp
