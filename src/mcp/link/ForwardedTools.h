#pragma once

// The MCP tools that act through a running Radude. Each checks its own
// arguments, finds the Radudes, picks one by "target" and forwards one
// loopback command, handing the Radude's reply back unchanged. midi_trigger
// plays its note on every live Radude; list_masters only reports them.
//
// Argument errors are RpcError (wrong JSON type) or an {"ok": false,
// "error": ...} result (a value out of range), as each tool's contract says.

#include <juce_core/juce_core.h>

namespace corvane::mcp
{
juce::var midiTriggerTool (const juce::var& args);
juce::var playFileTool (const juce::var& args);
juce::var setOutputTool (const juce::var& args);
juce::var getStateTool (const juce::var& args);
juce::var setReceiverTool (const juce::var& args);
juce::var setGrooveTool (const juce::var& args);
juce::var setKeyshiftTool (const juce::var& args);
juce::var stackLaunchTool (const juce::var& args);
juce::var stackClearTool (const juce::var& args);
juce::var stackChordfitTool (const juce::var& args);
juce::var stackLoadTool (const juce::var& args);
juce::var auditionStopTool (const juce::var& args);
juce::var auditionSeekTool (const juce::var& args);
juce::var listMastersTool (const juce::var& args);

/** {"ok": false, "error": message}. */
juce::var failureResult (const juce::String& message);
} // namespace corvane::mcp
