// Request handling of the loopback server: reading the one frame of a
// connection, the envelope checks (command name, token, request id), the
// argument checks of every command, running it and building the reply.

#include "remote/LoopbackCommandServer.h"

#include "foundation/BoundedJson.h"
#include "foundation/StrictJson.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>

namespace
{
using Server = LoopbackCommandServer;

// The three fixed replies below carry no reqId: they go out when the request was refused before a
// usable id could be read from it.
const char* const badLengthReply = R"({"ok":false,"error":"bad payload length"})";
const char* const invalidJsonReply = R"({"ok":false,"error":"invalid JSON"})";
const char* const badReqIdReply = R"({"ok":false,"error":"missing or non-integer reqId"})";

// The list decides only which names get past replyToPayload. A name added here also needs a branch
// in runCommand, or, like generate_variations, its own route ahead of it; otherwise no dispatcher
// is called for it. "ping" is absent because it is answered before this list is consulted.
const char* const commandNames[] = { "play",          "set_output",    "get_state",    "midi_trigger", "stack_launch",
                                     "stack_clear",   "stack_load",    "set_receiver", "set_groove",   "set_keyshift",
                                     "audition_stop", "audition_seek", "stack_chordfit", "generate_variations" };

bool isCommandName (const juce::String& cmd)
{
    // The match is exact and case-sensitive, so "Play" is an unknown command.
    for (auto* name : commandNames)
        if (cmd == name)
            return true;
    return false;
}

/** Missing keys and JSON null are the same everywhere. */
bool isAbsent (const juce::var& value) { return value.isVoid() || value.isUndefined(); }

/** An integral JSON number within [minimum, maximum]; 2, 2.0 and 2e0 all count,
    strings and booleans never do. */
std::optional<juce::int64> integralNumber (const juce::var& value, juce::int64 minimum, juce::int64 maximum)
{
    juce::int64 result = 0;
    if (value.isInt() || value.isInt64())
        result = static_cast<juce::int64> (value);
    else if (value.isDouble())
    {
        const auto d = static_cast<double> (value);
        // The range is checked before the cast because converting a double outside the int64 range
        // is undefined in C++. The floor test refuses fractions: 2.5 has floor 2 and fails, 2.0
        // passes.
        if (! std::isfinite (d) || std::floor (d) != d || d < (double) minimum || d > (double) maximum)
            return std::nullopt;
        result = (juce::int64) d;
    }
    else
        return std::nullopt;
    // This second range test serves the integer branch, which has had no check so far; a double
    // that gets here has already passed the same limits.
    if (result < minimum || result > maximum)
        return std::nullopt;
    return result;
}

// The limits are ints, so a value that integralNumber accepts fits the narrowing cast. An empty
// result means wrong type, fraction or out of range alike; callers that treat a missing key
// differently must test isAbsent first.
std::optional<int> readIntInRange (const juce::var& value, int minimum, int maximum)
{
    if (auto n = integralNumber (value, minimum, maximum))
        return (int) *n;
    return std::nullopt;
}

std::optional<int> readInt32Field (const juce::var& value) { return readIntInRange (value, INT32_MIN, INT32_MAX); }
// Rows and columns both count from 0, so 3 is the last index accepted and 4 is refused.
std::optional<int> readCellIndex (const juce::var& value) { return readIntInRange (value, 0, 3); }
std::optional<int> readNonNegativeInt (const juce::var& value) { return readIntInRange (value, 0, INT32_MAX); }

std::optional<double> readFiniteNumber (const juce::var& value, double minimum, double maximum)
{
    // JSON integers count as numbers here, so a client may send 1 for 1.0; booleans and numeric
    // strings do not.
    if (! (value.isInt() || value.isInt64() || value.isDouble()))
        return std::nullopt;
    const auto d = static_cast<double> (value);
    // The finite test cannot be left to the limits: NaN compares false with both of them and would
    // pass as in range.
    if (! std::isfinite (d) || d < minimum || d > maximum)
        return std::nullopt;
    return d;
}

std::optional<double> readUnitInterval (const juce::var& value) { return readFiniteNumber (value, 0.0, 1.0); }

/** Absent leaves the field unset; out of range records "<key> must be an
    integer 0-<maximum>"; nothing happens once an error is recorded. */
void requireIntField (const juce::var& request, const char* key, int maximum, std::optional<int>& field,
                      juce::String& error)
{
    // The first error wins, which lets a caller check a row of fields without testing after each
    // one. For swing 101 and timing 200 the client hears only "swing must be an integer 0-100".
    if (error.isNotEmpty())
        return;
    const auto& value = request[key];
    if (isAbsent (value))
        return;
    if (auto n = readIntInRange (value, 0, maximum))
        field = *n;
    else
        error = juce::String (key) + " must be an integer 0-" + juce::String (maximum);
}

// Looks at every byte of the longer text instead of stopping at the first mismatch, so the time
// taken does not tell how many leading bytes agreed. Keep early returns out of the loop.
bool constantTimeEquals (const juce::String& a, const juce::String& b)
{
    const auto* x = a.toRawUTF8();
    const auto* y = b.toRawUTF8();
    const auto lx = std::strlen (x);
    const auto ly = std::strlen (y);
    // Starting from the lengths makes a prefix unequal: for "ab" and "abc" this is 2 ^ 3 = 1, and
    // since the loop only ever sets bits, the result can no longer become 0.
    unsigned int difference = (unsigned int) (lx ^ ly);
    const auto n = juce::jmax (lx, ly);
    for (size_t i = 0; i < n; ++i)
    {
        // Past the end of the shorter text a 0 stands in, so the loop never reads beyond either
        // string.
        const auto cx = i < lx ? (unsigned char) x[i] : 0u;
        const auto cy = i < ly ? (unsigned char) y[i] : 0u;
        difference |= cx ^ cy;
    }
    return difference == 0;
}

// A missing key yields an empty text, which isUsablePath then refuses; a number is taken as its
// text form.
juce::String readPathText (const juce::var& request, const char* key) { return request[key].toString(); }
// The limit counts characters, not UTF-8 bytes.
bool isUsablePath (const juce::String& path) { return path.isNotEmpty() && path.length() <= 4096; }

juce::var makeObject() { return juce::var (new juce::DynamicObject()); }
void setField (juce::var& object, const juce::Identifier& key, const juce::var& value)
{
    // The var must hold an object made by makeObject; for any other var getDynamicObject returns
    // null and is dereferenced here.
    object.getDynamicObject()->setProperty (key, value);
}

/** Extras first, then ok, route and state, or error. */
juce::String completeReply (juce::var reply, const RemoteAuditionResult& result)
{
    // Copying a juce::var shares its DynamicObject, so although the parameter is passed by value
    // these fields land in the caller's object too. Each reply object is therefore completed once
    // and not reused.
    setField (reply, "ok", result.ok);
    if (result.ok)
    {
        if (result.route.isNotEmpty())
            setField (reply, "route", result.route);
        if (result.state.isObject())
            setField (reply, "state", result.state);
    }
    else
        setField (reply, "error", result.error);
    return StrictJson::toSingleLine (reply);
}

/** A closure that calls one dispatcher, or fails with its fixed text when the
    processor installed none. */
template <typename Function, typename... Args>
std::function<RemoteAuditionResult()> closureFor (const Function& member, const char* missingText, Args... args)
{
    // Dispatcher and arguments are captured by value because the closure runs later on the message
    // thread, possibly after the connection thread has given up waiting. The text is kept as a
    // bare pointer and must be a string literal.
    return [member, missingText, args...] {
        if (! member)
            return RemoteAuditionResult::failure (missingText);
        return member (args...);
    };
}

/** The message posted to the message thread for one command. */
class DispatchCall final : public juce::MessageManager::MessageBase
{
public:
    // The message shares ownership of the state and the flag and holds no pointer to the server,
    // so it can still be delivered after the waiting thread has left dispatchAndWait.
    DispatchCall (std::shared_ptr<Server::PendingState> s, std::shared_ptr<std::atomic<bool>> flag,
                  std::function<RemoteAuditionResult()> c)
        : state (std::move (s)), shutdownFlag (std::move (flag)), call (std::move (c))
    {
    }

    void messageCallback() override
    {
        // The lock is held through the call, so the waiting thread sees either no result or a
        // complete one. A dispatcher must not itself wait for something that needs this mutex.
        const std::lock_guard<std::mutex> lock (state->mutex);
        if (state->done)
            return;  // already cancelled by stop
        // Once shutdown is flagged the command is not started at all; the waiter sees cancelled
        // and reports a failure instead of reading an unset result.
        if (shutdownFlag->load() || ! call)
            state->cancelled = true;
        else
            state->result = call();
        // done is set in both cases, since it is what ends the wait; cancelled only tells the
        // waiter which result to use.
        state->done = true;
        state->condition.notify_all();
    }

private:
    std::shared_ptr<Server::PendingState> state;
    std::shared_ptr<std::atomic<bool>> shutdownFlag;
    std::function<RemoteAuditionResult()> call;
};
} // namespace

//==============================================================================
void LoopbackCommandServer::handleRequest (Socket& client)
{
    // One deadline covers all three reads, so sending slowly gains no time: if the magic and the
    // length take 3000 of 4000 ms, the payload has 1000 ms left.
    const auto deadline = clock() + requestDeadline;

    char magic[4] {};
    // A client that does not speak this framing gets no reply at all; the connection just ends.
    // From the length onwards, errors in the content are answered with a frame.
    if (! readExact (client, magic, 4, deadline) || std::memcmp (magic, "CVK1", 4) != 0)
        return;

    juce::uint8 lengthBytes[4] {};
    if (! readExact (client, lengthBytes, 4, deadline))
        return;
    // Each byte is widened before shifting, so a top byte of 0x80 or more does not run into the
    // sign bit of an int. The bytes 00 20 00 00 give 0x2000 = 8192, the largest length accepted;
    // 01 20 00 00 gives 8193 and is refused.
    const auto length = (juce::uint32) lengthBytes[0] | ((juce::uint32) lengthBytes[1] << 8)
                        | ((juce::uint32) lengthBytes[2] << 16) | ((juce::uint32) lengthBytes[3] << 24);
    // Checked before the buffer is allocated, so the length a client claims cannot make the server
    // reserve more than maxRequestBytes.
    if (length == 0 || length > (juce::uint32) maxRequestBytes)
    {
        sendFrame (client, badLengthReply);
        return;
    }

    juce::MemoryBlock payload (length);
    if (! readExact (client, payload.getData(), (int) length, deadline))
        return;

    // No value means the command was cancelled by stop, and the client sees the connection close
    // without a frame.
    if (auto reply = replyToPayload (payload))
        sendFrame (client, *reply);
}

std::optional<juce::String> LoopbackCommandServer::replyToPayload (const juce::MemoryBlock& payload)
{
    // Repeats the check of handleRequest because this method is public and can be called without
    // going through a frame.
    if (payload.getSize() == 0 || payload.getSize() > (size_t) maxRequestBytes)
        return juce::String (badLengthReply);

    juce::var request;
    // Arrays, strings and numbers are valid JSON but are refused here as well: everything below
    // looks up keys and needs an object.
    if (BoundedJson::parseUtf8 (payload.getData(), payload.getSize(), request).failed() || ! request.isObject()
        || request.getDynamicObject() == nullptr)
        return juce::String (invalidJsonReply);

    const auto cmd = request["cmd"].toString();
    // ping needs neither token nor reqId and never touches the message thread, so it is answered
    // even while that thread is busy. The pid and ownerToken let a client tell which process holds
    // the port.
    if (cmd == "ping")
    {
        auto reply = makeObject();
        setField (reply, "ok", true);
        setField (reply, "pid", pid);
        setField (reply, "ownerToken", ownerToken);
        setField (reply, "proto", 2);
        return StrictJson::toSingleLine (reply);
    }

    if (! isCommandName (cmd))
    {
        auto reply = makeObject();
        setField (reply, "ok", false);
        setField (reply, "error", "unknown command");
        return StrictJson::toSingleLine (reply);
    }

    // Read before the token check but judged after it: a refused client gets its id echoed if it
    // was usable, while a bad id is reported only to a client with the right token.
    const auto reqId = integralNumber (request["reqId"], -maxReqId, maxReqId);

    const auto& auth = request["auth"];
    // An empty authToken refuses every command that gets here; without that test a client sending
    // an empty string would match it.
    if (! auth.isString() || authToken.isEmpty() || ! constantTimeEquals (auth.toString(), authToken))
    {
        auto reply = makeObject();
        if (reqId)
            setField (reply, "reqId", *reqId);
        setField (reply, "ok", false);
        setField (reply, "error", "unauthorized");
        return StrictJson::toSingleLine (reply);
    }

    if (! reqId)
        return juce::String (badReqIdReply);

    // Branches off before runCommand because a generation is not posted to the message thread; it
    // occupies only this connection's thread.
    if (cmd == "generate_variations")
        return runGenerate (request, *reqId);

    auto reply = runCommand (cmd, request, *reqId);
    // runCommand returns an empty text only for a command cancelled by stop; its other replies are
    // JSON objects and so never empty.
    if (reply.isEmpty())
        return std::nullopt;
    return reply;
}

//==============================================================================
juce::String LoopbackCommandServer::runCommand (const juce::String& cmd, const juce::var& request, juce::int64 reqId)
{
    auto reply = makeObject();
    // Set first, so that argument errors sent through fail carry the id too.
    setField (reply, "reqId", reqId);

    auto fail = [&reply] (const juce::String& message) {
        return completeReply (reply, RemoteAuditionResult::failure (message));
    };
    // Two ways to run a command: run asks the dispatcher once, runWhenReady may call it many times
    // until it stops answering "not ready". Use the second only for a command that may be repeated
    // after such an answer.
    auto run = [this] (std::function<RemoteAuditionResult()> closure) { return dispatchAndWait (std::move (closure)); };
    auto runWhenReady = [this] (std::function<RemoteAuditionResult()> closure) { return dispatchUntilReady (closure); };
    // A command cancelled by stop gets no reply: the connection is closed.
    auto cancelledByStop = [this] (const RemoteAuditionResult& result) {
        // A command that succeeded just as stop began still gets its reply; only failures are
        // dropped, since by then they may be no more than the cancellation.
        return ! result.ok && stopping.load();
    };

    RemoteAuditionResult result;

    if (cmd == "play")
    {
        const auto path = readPathText (request, "path");
        if (! isUsablePath (path))
            return fail ("empty or over-long path");
        result = runWhenReady (closureFor (dispatchers.play, "no audition dispatcher", juce::File (path)));
    }
    else if (cmd == "set_output")
    {
        const auto mode = request["mode"].toString();
        if (mode.trim().isEmpty())
            return fail ("missing mode (systemSynth|receiver|direct)");
        result = runWhenReady (closureFor (dispatchers.setOutput, "no output dispatcher", mode));
    }
    else if (cmd == "get_state")
    {
        result = runWhenReady (closureFor (dispatchers.getState, "no state dispatcher"));
        // An ok without a state object would give the client a success with nothing in it, so it
        // is turned into a failure.
        if (result.ok && ! result.state.isObject())
            result = RemoteAuditionResult::failure ("internal: state payload missing");
    }
    else if (cmd == "midi_trigger")
    {
        const auto note = readInt32Field (request["note"]);
        const auto channel = readInt32Field (request["channel"]);
        const auto velocity = readInt32Field (request["velocity"]);
        const auto& noteOn = request["noteOn"];
        // Only the types are checked here, and that the numbers fit an int: a note of 200 is
        // passed to the dispatcher unchanged.
        if (! note || ! channel || ! velocity || ! noteOn.isBool())
            return fail ("missing or non-integer MIDI fields");
        result = run (closureFor (dispatchers.midiTrigger, "no MIDI dispatcher", *note, *channel, *velocity,
                                  static_cast<bool> (noteOn)));
    }
    else if (cmd == "stack_launch" || cmd == "stack_clear")
    {
        const bool launch = cmd == "stack_launch";
        // Scope is forgiving about case and outer blanks, and the cleaned form is what the
        // dispatcher gets and the reply echoes: " Cell " becomes "cell".
        const auto scope = request["scope"].toString().trim().toLowerCase();
        const bool known = launch ? (scope == "cell" || scope == "column" || scope == "all" || scope == "stop")
                                  : (scope == "cell" || scope == "row" || scope == "column" || scope == "all");
        if (! known)
            return fail (launch ? "unknown scope (cell|column|all|stop)" : "unknown scope (cell|row|column|all)");

        // Only the indexes the scope uses are read and echoed. For stack_clear with scope "row", a
        // col in the request is ignored, even an invalid one, and the dispatcher gets col 0.
        const bool usesRow = scope == "cell" || (! launch && scope == "row");
        const bool usesCol = scope == "cell" || scope == "column";
        int row = 0, col = 0;
        if (usesRow)
        {
            const auto r = readCellIndex (request["row"]);
            if (! r)
                return fail (launch ? "cell scope requires integer row 0-3" : "cell/row scope requires integer row 0-3");
            row = *r;
        }
        if (usesCol)
        {
            const auto c = readCellIndex (request["col"]);
            if (! c)
                return fail ("cell/column scope requires integer col 0-3");
            col = *c;
        }

        result = launch ? run (closureFor (dispatchers.stackLaunch, "no stack dispatcher", scope, row, col))
                        : run (closureFor (dispatchers.stackClear, "no stack-clear dispatcher", scope, row, col));
        if (cancelledByStop (result))
            return {};
        if (result.ok)
        {
            setField (reply, "scope", scope);
            if (usesRow)
                setField (reply, "row", row);
            if (usesCol)
                setField (reply, "col", col);
        }
        return completeReply (reply, result);
    }
    else if (cmd == "stack_load")
    {
        const auto path = readPathText (request, "path");
        const auto key = request["key"].toString();
        const auto& tempoValue = request["tempo"];
        // Absent becomes 0 while an invalid value becomes empty, so the tests below refuse only
        // what was actually sent wrongly. The same holds for row and col.
        const auto tempo = isAbsent (tempoValue) ? std::optional<int> (0) : readNonNegativeInt (tempoValue);
        const bool hasRow = ! isAbsent (request["row"]);
        const bool hasCol = ! isAbsent (request["col"]);
        const auto row = hasRow ? readCellIndex (request["row"]) : std::optional<int> (0);
        const auto col = hasCol ? readCellIndex (request["col"]) : std::optional<int> (0);

        if (! isUsablePath (path))
            return fail ("empty or over-long path");
        if (! tempo)
            return fail ("tempo must be a non-negative integer");
        if (! row)
            return fail ("row must be integer 0-3");
        if (! col)
            return fail ("col must be integer 0-3");
        if (hasCol && ! hasRow)
            return fail ("col requires row (use row alone for auto-placement)");

        StackLoadPlacement placement;
        // Row 2 with col 1 means that cell, row 2 alone leaves the column open, and neither leaves
        // both open. The zeros put in for missing indexes mean nothing by themselves; the handler
        // must look at kind.
        placement.kind = hasRow ? (hasCol ? StackLoadPlacement::Kind::cell : StackLoadPlacement::Kind::row)
                                : StackLoadPlacement::Kind::automatic;
        placement.row = hasRow ? *row : 0;
        placement.col = hasCol ? *col : 0;

        result = run (closureFor (dispatchers.stackLoad, "no stack-load dispatcher", juce::File (path), *tempo, key,
                                  placement));
        if (cancelledByStop (result))
            return {};
        if (result.ok && ! result.state.isObject())
            result = RemoteAuditionResult::failure ("internal: stack_load payload missing");
        if (result.state.isObject())
        {
            // The status goes out on failure too when the dispatcher supplied one; row and col are
            // reported only once the load succeeded.
            setField (reply, "status", result.state["status"]);
            if (result.ok)
            {
                setField (reply, "row", result.state["row"]);
                setField (reply, "col", result.state["col"]);
            }
        }
        result.state = juce::var();  // the payload is not part of the reply
        return completeReply (reply, result);
    }
    else if (cmd == "set_receiver")
    {
        const auto& uuid = request["uuid"];
        // An empty string is a valid request that clears the receiver, so only a missing or
        // non-string value is refused.
        if (! uuid.isString())
            return fail ("missing or non-string uuid (empty string clears)");
        result = runWhenReady (closureFor (dispatchers.setReceiver, "no receiver dispatcher", uuid.toString()));
    }
    else if (cmd == "audition_stop")
    {
        result = run (closureFor (dispatchers.auditionStop, "no audition-stop dispatcher"));
    }
    else if (cmd == "audition_seek")
    {
        const auto pos = readUnitInterval (request["pos"]);
        if (! pos)
            return fail ("pos must be a finite number in [0,1]");
        result = run (closureFor (dispatchers.auditionSeek, "no audition-seek dispatcher", *pos));
    }
    else if (cmd == "set_groove")
    {
        GroovePatch patch;
        juce::String error;
        const auto& enabled = request["enabled"];
        if (! isAbsent (enabled))
        {
            if (enabled.isBool())
                patch.enabled = static_cast<bool> (enabled);
            else
                error = "enabled must be a boolean";
        }
        requireIntField (request, "swing", 100, patch.swing, error);
        requireIntField (request, "timing", 130, patch.timing, error);
        requireIntField (request, "velocity", 100, patch.velocity, error);
        requireIntField (request, "random", 100, patch.random, error);
        requireIntField (request, "quantize", 100, patch.quantize, error);
        if (error.isNotEmpty())
            return fail (error);
        // isEmpty asks whether a field was sent, not what it holds: enabled false or swing 0 is a
        // change and passes.
        if (patch.isEmpty())
            return fail ("set_groove requires at least one field");
        result = run (closureFor (dispatchers.setGroove, "no groove dispatcher", patch));
    }
    else if (cmd == "set_keyshift")
    {
        KeyShiftPatch patch;
        juce::String error;
        auto readChoice = [&request, &error] (const char* key, std::initializer_list<const char*> allowed,
                                              const juce::String& message, std::optional<juce::String>& field) {
            // Like requireIntField, keeps the first error, so the order of the calls below decides
            // which message a client with several wrong fields sees.
            if (error.isNotEmpty())
                return;
            const auto& value = request[key];
            if (isAbsent (value))
                return;
            // Choices must match exactly, unlike the scope of the stack commands: "Quantize" is
            // refused. A value that is not a string falls through to the same message.
            if (value.isString())
                for (auto* choice : allowed)
                    if (value.toString() == choice)
                    {
                        field = value.toString();
                        return;
                    }
            error = message;
        };

        const auto& enabled = request["enabled"];
        if (! isAbsent (enabled))
        {
            if (enabled.isBool())
                patch.enabled = static_cast<bool> (enabled);
            else
                error = "enabled must be a boolean";
        }
        readChoice ("algorithm", { "quantize", "transpose" }, "algorithm must be 'quantize' or 'transpose'",
                    patch.algorithm);
        readChoice ("foreignNotesMode", { "filter", "constrain" }, "foreignNotesMode must be 'filter' or 'constrain'",
                    patch.foreignNotesMode);
        readChoice ("transposeScaleMode", { "keep", "filter", "constrain" },
                    "transposeScaleMode must be 'keep', 'filter' or 'constrain'", patch.transposeScaleMode);
        if (error.isEmpty() && ! isAbsent (request["targetRoot"]))
        {
            if (auto root = readIntInRange (request["targetRoot"], 0, 11))
                patch.targetRoot = *root;
            else
                error = "targetRoot must be an integer 0-11";
        }
        if (error.isEmpty() && ! isAbsent (request["scaleType"]))
        {
            // Any string is accepted, even an empty one; no list of scale names is checked at this
            // point.
            if (request["scaleType"].isString())
                patch.scaleType = request["scaleType"].toString();
            else
                error = "scaleType must be a string";
        }
        if (error.isNotEmpty())
            return fail (error);
        if (patch.isEmpty())
            return fail ("set_keyshift requires at least one field");
        result = run (closureFor (dispatchers.setKeyShift, "no keyshift dispatcher", patch));
    }
    else if (cmd == "stack_chordfit")
    {
        const auto& enabled = request["enabled"];
        if (! enabled.isBool())
            return fail ("missing or non-boolean enabled");
        std::optional<int> anchorRow;
        const auto& anchor = request["anchorRow"];
        if (! isAbsent (anchor))
        {
            // Only a JSON integer: 2.0 is refused here.
            const bool integer = anchor.isInt() || anchor.isInt64();
            const auto value = integer ? static_cast<juce::int64> (anchor) : 0;
            // Row 0 is refused although it is a valid row elsewhere. The 0 given to a non-integer
            // above is therefore never mistaken for a choice. An absent anchorRow reaches the
            // dispatcher as an empty optional, distinct from -1.
            if (! integer || ! (value == -1 || value == 1 || value == 2 || value == 3))
                return fail ("anchorRow must be -1, 1, 2, or 3");
            anchorRow = (int) value;
        }
        result = run (closureFor (dispatchers.stackChordFit, "no stack-chordfit dispatcher",
                                  static_cast<bool> (enabled), anchorRow));
    }

    if (cancelledByStop (result))
        return {};
    return completeReply (reply, result);
}

//==============================================================================
juce::String LoopbackCommandServer::runGenerate (const juce::var& request, juce::int64 reqId)
{
    auto reply = makeObject();
    setField (reply, "reqId", reqId);
    auto fail = [&reply] (const juce::String& message) {
        return completeReply (reply, RemoteAuditionResult::failure (message));
    };

    const auto seedPath = readPathText (request, "seed_path");
    const auto algorithmId = request["algorithm_id"].toString();
    const auto outDir = readPathText (request, "out_dir");

    const auto& seedValue = request["rng_seed"];
    // Starts at 0, the seed used when none is sent; it becomes empty only for an invalid one.
    std::optional<juce::int64> rngSeed = juce::int64 (0);
    if (! isAbsent (seedValue))
    {
        if (seedValue.isInt() || seedValue.isInt64())
        {
            const auto n = static_cast<juce::int64> (seedValue);
            // A JSON integer may use the whole non-negative int64 range. One written as a double,
            // such as 5e3, is limited to 2^53, beyond which doubles can no longer tell
            // neighbouring integers apart.
            rngSeed = n >= 0 ? std::optional<juce::int64> (n) : std::nullopt;
        }
        else
            rngSeed = integralNumber (seedValue, 0, 9007199254740992LL);
    }
    const auto& countValue = request["count"];
    // Empty here means either absent or invalid, so the checks below ask isAbsent again. An absent
    // count or temperature stays empty in the request, which leaves the choice to the generator.
    const auto count = isAbsent (countValue) ? std::optional<int>() : readIntInRange (countValue, 1, 8);
    const auto& temperatureValue = request["temperature"];
    const auto temperature = isAbsent (temperatureValue) ? std::optional<double>()
                                                         : readFiniteNumber (temperatureValue, 0.5, 1.5);

    if (! isUsablePath (seedPath))
        return fail ("empty or over-long seed_path");
    if (algorithmId.isEmpty())
        return fail ("missing algorithm_id");
    if (! isUsablePath (outDir))
        return fail ("empty or over-long out_dir");
    if (! rngSeed)
        return fail ("rng_seed must be a non-negative integer");
    if (! isAbsent (countValue) && ! count)
        return fail ("count must be an integer 1-8");
    if (! isAbsent (temperatureValue) && ! temperature)
        return fail ("temperature must be a number 0.5-1.5");

    GenerateRequest generate;
    // juce::File would take a relative path from this program's working
    // folder; the handler refuses the empty File it gets instead.
    generate.seedPath = seedPath.startsWithChar ('/') ? juce::File (seedPath) : juce::File();
    generate.algorithmId = algorithmId;
    generate.outDir = outDir.startsWithChar ('/') ? juce::File (outDir) : juce::File();
    generate.rngSeed = *rngSeed;
    generate.count = count;
    generate.temperature = temperature;
    // The generator gets a share of the flag itself, not a copy of its value, so a stop raised
    // during the run becomes visible to it.
    generate.stopRequested = shutdownFlag;

    GenerateResult result;
    if (! dispatchers.generateVariations)
    {
        result.status = "error";
        result.error = "no generate dispatcher";
    }
    else
    {
        // A second request waits here on its own connection thread, keeping one of the
        // maxConnections places, until the first run is over. If stop comes meanwhile it still
        // calls the generator, which then finds the flag already raised.
        const std::lock_guard<std::mutex> lock (generateMutex);
        result = dispatchers.generateVariations (generate);
    }

    // Success hangs on this exact status text; any other status gives ok false, even if some
    // variants were produced.
    const bool generated = result.status == "generated";
    setField (reply, "ok", generated);
    setField (reply, "status", result.status);
    if (result.algorithmVersion.isNotEmpty())
        setField (reply, "algorithm_version", result.algorithmVersion);
    juce::Array<juce::var> variants;
    for (const auto& v : result.variants)
    {
        auto entry = makeObject();
        setField (entry, "path", v.path);
        setField (entry, "variant_label", v.label);
        setField (entry, "variant_index", v.index);
        setField (entry, "rng_seed", v.rngSeed);
        setField (entry, "success", v.success);
        setField (entry, "is_noop", v.isNoop);
        if (v.error.isNotEmpty())
            setField (entry, "error", v.error);
        variants.add (entry);
    }
    // Sent even when empty, so a client can read the list without first testing for the key. Each
    // entry has its own success flag and error.
    setField (reply, "variants", variants);
    if (! generated && result.error.isNotEmpty())
        setField (reply, "error", result.error);
    return StrictJson::toSingleLine (reply);
}

//==============================================================================
RemoteAuditionResult LoopbackCommandServer::dispatchUntilReady (const std::function<RemoteAuditionResult()>& closure)
{
    // The message thread is free between the askings: what the command
    // waits for (a restore, the adoption tick, the synthesiser's worker)
    // runs meanwhile.
    const auto until = clock() + notReadyHoldMs;
    for (;;)
    {
        auto result = dispatchAndWait (closure);
        // The time is looked at after an answer, so the command is asked at least once and the
        // last "not ready" is what the client gets. The limit does not cut short a single wait in
        // dispatchAndWait.
        if (! result.notReady || stopping.load() || clock() >= until)
            return result;
        // The pause is real time while the limit runs on the server's clock; with a clock that is
        // held still, only a ready answer or stop ends the loop.
        std::this_thread::sleep_for (std::chrono::milliseconds (notReadyPollMs));
    }
}

// Must not be called on the message thread: it would wait for a message that this same thread has
// to deliver.
RemoteAuditionResult LoopbackCommandServer::dispatchAndWait (std::function<RemoteAuditionResult()> closure)
{
    auto state = std::make_shared<PendingState>();
    {
        const std::lock_guard<std::mutex> lock (pendingMutex);
        // Registered before posting, so there is no moment in which a command is waiting but
        // missing from the set of waiting commands.
        currentPending.insert (state);
    }

    RemoteAuditionResult result;
    // JUCE owns the message from here on and also frees it when post fails, so there is nothing to
    // delete.
    if (! (new DispatchCall (state, shutdownFlag, std::move (closure)))->post())
        result = RemoteAuditionResult::failure ("message manager unavailable");
    else
    {
        std::unique_lock<std::mutex> lock (state->mutex);
        // The predicate guards against spurious wake-ups and against a callback that finished
        // before the wait began. It also reads stopping, so a command whose message is never
        // delivered can still leave once it is woken.
        state->condition.wait (lock, [this, &state] { return state->done || stopping.load(); });
        // A result that is already complete is used even if stop has begun; only an unfinished or
        // cancelled command becomes a failure.
        if (state->done && ! state->cancelled)
            result = state->result;
        else
            result = RemoteAuditionResult::failure ("cancelled (shutdown)");
    }

    // The state's own lock was released with the block above, so this method never holds both
    // mutexes at once. The entry is removed on every path, including a failed post.
    const std::lock_guard<std::mutex> lock (pendingMutex);
    currentPending.erase (state);
    return result;
}
