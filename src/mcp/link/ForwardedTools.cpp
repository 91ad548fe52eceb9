/*
 * Turns MCP tool calls into JSON commands for running masters. Most tools check their arguments,
 * build an object with a "cmd" field and hand it to forward, which picks one master and returns
 * its reply. midi_trigger instead addresses all discovered masters, stack_load does its own
 * discovery and selection, and list_masters only reports what was discovered. Arguments of the
 * wrong type are generally thrown as RpcError, while most values outside the accepted set come
 * back as an "ok": false result.
 */
#include "mcp/link/ForwardedTools.h"

#include "mcp/link/MasterLink.h"
#include "mcp/server/McpJson.h"

#include <cmath>
#include <thread>

namespace corvane::mcp
{
namespace
{
/** The longest note midi_trigger holds, in milliseconds. */
constexpr int maxTriggerDurationMs = 10000;

/** Target, discovery, selection, then the command: the steps every tool but
    midi_trigger and list_masters shares once its own checks have passed. */
juce::var forward (const juce::var& args, const juce::var& command)
{
    MasterEndpoint chosen;
    juce::var failure;
    // When no master can be chosen, failure already holds the reply for the client and chosen must
    // not be used.
    if (! chooseTargetMaster (args, noMasterResult(), chosen, failure))
        return failure;
    return sendMasterCommand (command, chosen);
}

juce::var commandNamed (const char* cmd)
{
    auto command = makeObject();
    setField (command, "cmd", cmd);
    return command;
}

/** A boolean or nothing; anything else is the RpcError of "enabled". */
std::optional<bool> optionalBoolean (const juce::var& args, const char* name)
{
    // An empty optional means "not given", which callers keep apart from false.
    if (! hasArg (args, name))
        return std::nullopt;
    if (! args[name].isBool())
        throw RpcError (invalidParams, "argument '" + juce::String (name) + "' must be a boolean");
    return static_cast<bool> (args[name]);
}

/** A present value that is not a string is the RpcError of a required string. */
std::optional<juce::String> optionalChoice (const juce::var& args, const char* name)
{
    if (! hasArg (args, name))
        return std::nullopt;
    if (! args[name].isString())
        throw RpcError (invalidParams, "missing or non-string required argument '" + juce::String (name) + "'");
    return args[name].toString();
}

// The comparison is exact, including case. The scope and output mode are lower-cased before they
// get here; the set_keyshift choices are not.
bool isOneOf (const juce::String& value, std::initializer_list<const char*> choices)
{
    for (auto* c : choices)
        if (value == c)
            return true;
    return false;
}

void sendMidiTriggerToAll (const std::vector<MasterEndpoint>& masters, int note, int channel, int velocity, bool noteOn)
{
    for (const auto& m : masters)
    {
        auto command = commandNamed ("midi_trigger");
        setField (command, "note", note);
        setField (command, "channel", channel);
        setField (command, "velocity", velocity);
        setField (command, "noteOn", noteOn);
        const auto reply = sendMasterCommand (command, m);
        // Only a boolean true counts as success; a reply without "ok", or with a number there, is
        // treated as a failure.
        if (! (reply["ok"].isBool() && static_cast<bool> (reply["ok"])))
            throw ToolError ("midi_trigger failed for pid " + juce::String (m.pid) + ": " + reply["error"].toString());
    }
}

/** Scope checks shared by stack_launch and stack_clear; the row and col the
    scope does not use are neither read nor sent. */
juce::var stackScopeTool (const juce::var& args, bool launch)
{
    // The trimmed, lower-case form is both checked and sent, so " Cell " goes out as "cell".
    const auto scope = requireStringArg (args, "scope").trim().toLowerCase();
    // "stop" exists only for launching and "row" only for clearing; the refusal text lists the set
    // that applies.
    const bool known = launch ? isOneOf (scope, { "cell", "column", "all", "stop" })
                              : isOneOf (scope, { "cell", "row", "column", "all" });
    if (! known)
        return failureResult ("unknown scope '" + echoedText (scope) + "' "
                              + (launch ? "(cell|column|all|stop)" : "(cell|row|column|all)"));

    // "cell" needs both coordinates, "column" only col and "row" only row; "all" and "stop" need
    // neither.
    const bool usesRow = scope == "cell" || (! launch && scope == "row");
    const bool usesCol = scope == "cell" || scope == "column";
    auto command = commandNamed (launch ? "stack_launch" : "stack_clear");
    setField (command, "scope", scope);
    if (usesRow)
    {
        // Presence is tested first because the default of 0 below is itself a valid row; without
        // this a forgotten row would act on row 0.
        if (! hasArg (args, "row"))
            return failureResult ("scope '" + scope + "' requires row (0-3)");
        const int row = optIntArg (args, "row", 0);
        if (row < 0 || row > 3)
            return failureResult ("row out of range (0-3)");
        setField (command, "row", row);
    }
    if (usesCol)
    {
        if (! hasArg (args, "col"))
            return failureResult ("scope '" + scope + "' requires col (0-3)");
        const int col = optIntArg (args, "col", 0);
        if (col < 0 || col > 3)
            return failureResult ("col out of range (0-3)");
        setField (command, "col", col);
    }
    return forward (args, command);
}
} // namespace

// For requests that are well formed but cannot be carried out: the message is returned as a normal
// tool result instead of being thrown.
juce::var failureResult (const juce::String& message)
{
    auto result = makeObject();
    setField (result, "ok", false);
    setField (result, "error", message);
    return result;
}

juce::var midiTriggerTool (const juce::var& args)
{
    const int note = requireIntArg (args, "note");
    const int channel = optIntArg (args, "channel", 1);
    const int velocity = optIntArg (args, "velocity", 100);
    const int durationMs = optIntArg (args, "duration_ms", 150);

    // Only what the catalogue offers goes out, and the reply says what was
    // sent: the Radude writes only the low eight bits of note and velocity
    // into the message (200 would arrive as another note), a velocity of 0
    // is a note-off, and a channel beyond 1-16 would have to be changed to be
    // sent at all.
    if (note < 0 || note > 127)
        throw ToolError ("note out of range (0-127)");
    if (channel < 1 || channel > 16)
        throw ToolError ("channel out of range (1-16)");
    if (velocity < 1 || velocity > 127)
        throw ToolError ("velocity out of range (1-127)");
    // The wait holds the server's one request thread: nothing else is
    // answered meanwhile.
    if (durationMs > maxTriggerDurationMs)
        throw ToolError ("duration_ms out of range (at most " + juce::String (maxTriggerDurationMs) + ")");

    // Discovered once and used for both sends, so the note-off goes to the same masters as the
    // note-on. A master that starts during the wait gets neither.
    const auto masters = discoverMasters();
    if (masters.empty())
        return noMasterResult();

    sendMidiTriggerToAll (masters, note, channel, velocity, true);
    // Zero or a negative duration skips the wait, and the note-off follows at once.
    if (durationMs > 0)
        std::this_thread::sleep_for (std::chrono::milliseconds (durationMs));
    sendMidiTriggerToAll (masters, note, channel, velocity, false);

    auto result = makeObject();
    // The values returned include defaults: a call with only note 60 reports channel 1 and
    // velocity 100.
    setField (result, "sent", true);
    setField (result, "note", note);
    setField (result, "channel", channel);
    setField (result, "velocity", velocity);
    return result;
}

juce::var playFileTool (const juce::var& args)
{
    // Forwarded as given; whether the file exists is not checked here.
    const auto path = requireStringArg (args, "path");
    auto command = commandNamed ("play");
    setField (command, "path", path);
    return forward (args, command);
}

juce::var setOutputTool (const juce::var& args)
{
    const auto mode = requireStringArg (args, "mode");
    const auto target = optStringArg (args, "target");
    const auto normalised = mode.trim().toLowerCase();
    juce::String canonical;
    // The four spellings are in lower case because they are compared with the normalised text:
    // "internalGM" becomes "internalgm" and is sent as "systemSynth". The refusal below echoes the
    // mode as the client typed it.
    if (isOneOf (normalised, { "systemsynth", "master", "gm", "internalgm" }))
        canonical = "systemSynth";
    else if (normalised == "receiver" || normalised == "direct")
        canonical = normalised;
    else
        return failureResult ("unknown mode '" + echoedText (mode) + "' (systemSynth|receiver|direct; aliases: master, gm, internalGM)");

    auto command = commandNamed ("set_output");
    setField (command, "mode", canonical);
    return forward (args, command);
}

juce::var getStateTool (const juce::var& args) { return forward (args, commandNamed ("get_state")); }

juce::var setReceiverTool (const juce::var& args)
{
    const auto uuid = requireStringArg (args, "uuid");
    auto command = commandNamed ("set_receiver");
    setField (command, "uuid", uuid);
    return forward (args, command);
}

juce::var setGrooveTool (const juce::var& args)
{
    auto command = commandNamed ("set_groove");
    // Records whether at least one field was given, since a command with no settings is refused at
    // the end.
    bool any = false;
    // The condition tests whether a value is present, not what it is, so "enabled": false is also
    // sent and counts as a field.
    if (const auto enabled = optionalBoolean (args, "enabled"))
    {
        setField (command, "enabled", *enabled);
        any = true;
    }
    // Each field with its largest accepted value; timing goes up to 130, the others up to 100.
    // They are checked in this order, so with several bad values the first one here is reported.
    const std::pair<const char*, int> fields[] = { { "swing", 100 },
                                                   { "timing", 130 },
                                                   { "velocity", 100 },
                                                   { "random", 100 },
                                                   { "quantize", 100 } };
    for (const auto& [name, maximum] : fields)
    {
        // An omitted field is left out of the command and not sent as 0, which would be a setting
        // of its own.
        if (! hasArg (args, name))
            continue;
        const int value = optIntArg (args, name, 0);
        if (value < 0 || value > maximum)
            return failureResult (juce::String (name) + " out of range (0-" + juce::String (maximum) + ")");
        setField (command, name, value);
        any = true;
    }
    if (! any)
        return failureResult ("set_groove requires at least one field (enabled/swing/timing/velocity/random/quantize)");
    return forward (args, command);
}

juce::var setKeyshiftTool (const juce::var& args)
{
    auto command = commandNamed ("set_keyshift");
    bool any = false;
    if (const auto enabled = optionalBoolean (args, "enabled"))
    {
        setField (command, "enabled", *enabled);
        any = true;
    }
    // One row per text option: its name, the accepted values and the message for anything else. A
    // new option of this kind needs only a row here and its name in the final message.
    const struct
    {
        const char* name;
        std::initializer_list<const char*> allowed;
        const char* refusal;
    } choices[] = {
        { "algorithm", { "quantize", "transpose" }, "algorithm must be 'quantize' or 'transpose'" },
        { "foreignNotesMode", { "filter", "constrain" }, "foreignNotesMode must be 'filter' or 'constrain'" },
        { "transposeScaleMode", { "keep", "filter", "constrain" }, "transposeScaleMode must be 'keep', 'filter' or 'constrain'" },
    };
    for (const auto& choice : choices)
    {
        // A value that is not a string throws inside optionalChoice; a string outside the list
        // gets the row's refusal, so "Quantize" with a capital is refused.
        if (const auto value = optionalChoice (args, choice.name))
        {
            if (! isOneOf (*value, choice.allowed))
                return failureResult (choice.refusal);
            setField (command, choice.name, *value);
            any = true;
        }
    }
    if (hasArg (args, "targetRoot"))
    {
        // The default is never used, as presence was tested above; 0 here is a root the client
        // asked for.
        const int root = optIntArg (args, "targetRoot", 0);
        if (root < 0 || root > 11)
            return failureResult ("targetRoot out of range (0-11)");
        setField (command, "targetRoot", root);
        any = true;
    }
    // Only checked for being a string; unlike the choices above, its value is not compared with a
    // list.
    if (const auto scale = optionalChoice (args, "scaleType"))
    {
        setField (command, "scaleType", *scale);
        any = true;
    }
    if (! any)
        return failureResult ("set_keyshift requires at least one field "
                              "(enabled/algorithm/targetRoot/scaleType/foreignNotesMode/transposeScaleMode)");
    return forward (args, command);
}

juce::var stackLaunchTool (const juce::var& args) { return stackScopeTool (args, true); }
juce::var stackClearTool (const juce::var& args) { return stackScopeTool (args, false); }

juce::var stackChordfitTool (const juce::var& args)
{
    // The one required field, tested here because optionalBoolean accepts its absence. This is
    // also what makes the dereference below valid: the optional is empty only when the argument is
    // absent.
    if (! hasArg (args, "enabled"))
        throw RpcError (invalidParams, "missing required argument 'enabled' (boolean)");
    const auto enabled = optionalBoolean (args, "enabled");
    auto command = commandNamed ("stack_chordfit");
    setField (command, "enabled", *enabled);
    if (hasArg (args, "anchorRow"))
    {
        int anchor = 0;
        try
        {
            anchor = optIntArg (args, "anchorRow", 0);
        }
        catch (const RpcError&)
        {
            // 0 is not an accepted anchor, so a value that cannot be read as an integer falls into
            // the check below and gets the same message as one out of range.
            anchor = 0;
        }
        if (! (anchor == -1 || anchor == 1 || anchor == 2 || anchor == 3))
            throw RpcError (invalidParams, "argument 'anchorRow' must be -1, 1, 2, or 3");
        setField (command, "anchorRow", anchor);
    }
    return forward (args, command);
}

juce::var stackLoadTool (const juce::var& args)
{
    const auto path = requireStringArg (args, "path");
    const bool hasRow = hasArg (args, "row");
    const bool hasCol = hasArg (args, "col");
    // The zeros are placeholders for absent values; hasRow, hasCol and hasTempo decide what is
    // checked and sent, so an omitted row never turns into row 0.
    const int row = optIntArg (args, "row", 0);
    const int col = optIntArg (args, "col", 0);
    const bool hasTempo = hasArg (args, "tempo");
    const int tempo = optIntArg (args, "tempo", 0);
    if (hasRow && (row < 0 || row > 3))
        return failureResult ("row out of range (0-3)");
    if (hasCol && (col < 0 || col > 3))
        return failureResult ("col out of range (0-3)");
    // A row alone is accepted and sent without a column, but a column alone names no place and is
    // refused.
    if (hasCol && ! hasRow)
        return failureResult ("col requires row (use row alone for auto-placement)");
    // Needs no hasTempo test, since the placeholder 0 passes. An explicit 0 is accepted and sent.
    if (tempo < 0)
        return failureResult ("tempo must be >= 0");

    const auto target = optStringArg (args, "target");
    // The same discovery and selection that other tools reach through forward, done here before
    // the command is built. The row, column and tempo checks come earlier, so those mistakes are
    // reported even when no master is running.
    const auto masters = discoverMasters();
    if (masters.empty())
        return noMasterResult();
    MasterEndpoint chosen;
    juce::var failure;
    if (! selectMaster (masters, target, chosen, failure))
        return failure;

    auto command = commandNamed ("stack_load");
    setField (command, "path", path);
    if (hasTempo)
        setField (command, "tempo", tempo);
    if (hasArg (args, "key"))
        setField (command, "key", optStringArg (args, "key"));
    if (hasRow)
        setField (command, "row", row);
    if (hasCol)
        setField (command, "col", col);
    return sendMasterCommand (command, chosen);
}

juce::var auditionStopTool (const juce::var& args) { return forward (args, commandNamed ("audition_stop")); }

juce::var auditionSeekTool (const juce::var& args)
{
    if (! hasArg (args, "pos"))
        throw RpcError (invalidParams, "missing required argument 'pos'");
    const auto& value = args["pos"];
    // Tested before the cast because a juce::var converts strings and booleans to double without
    // complaint, and "0.5" would pass as a number.
    if (! isJsonNumber (value))
        throw RpcError (invalidParams, "non-numeric argument 'pos'");
    const auto pos = static_cast<double> (value);
    // NaN compares false with both bounds, so only the isfinite test stops it. Both ends, 0.0 and
    // 1.0, are accepted.
    if (! std::isfinite (pos) || pos < 0.0 || pos > 1.0)
        return failureResult ("pos out of range (finite number, 0.0-1.0)");
    auto command = commandNamed ("audition_seek");
    setField (command, "pos", juce::var (pos));
    return forward (args, command);
}

// Finding no master is a valid answer here, "ok": true with whatever the empty list converts to,
// where the other tools return a failure.
juce::var listMastersTool (const juce::var&)
{
    auto result = makeObject();
    setField (result, "ok", true);
    setField (result, "masters", mastersToJson (discoverMasters()));
    return result;
}
} // namespace corvane::mcp
