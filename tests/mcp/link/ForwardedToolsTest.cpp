// The forwarded tools against running loopback servers in this process: what
// each tool refuses itself, what command reaches the Radude, and what the
// client gets back.

#include "mcp/link/ForwardedTools.h"

#include "mcp/server/McpJson.h"
#include "mcp/server/ToolDispatch.h"
#include "remote/LoopbackCommandServer.h"

#include "platform/ProcessInfo.h"
#include "support/MessagePump.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace forwarded_tools_test
{
using namespace corvane::mcp;

// Runs the tools through dispatchTool while loopback servers listen in the same process, and
// compares the JSON or error text a client would get. The fixture points CORVANE_MCP_RUNTIME at a
// private folder. A Radude started on that folder can be discovered there, and its handlers note
// the commands they receive as short strings. A test therefore sees both ends of a call: the
// reply, and what was or was not carried out. Servers have to be started before the call, because
// the tools look for them when they run.
const juce::String auth = juce::String::repeatedString ("9c", 32);

// A server whose handlers write one line of text per command and report success. Handlers that are
// not set here, such as the one for get_state, make the server answer with an error of its own.
struct Radude
{
    // Lines add up over a test, so tests clear the list before they compare it as a whole.
    juce::StringArray calls;
    std::unique_ptr<LoopbackCommandServer> server;

    Radude (const juce::File& runtime, const juce::String& owner)
    {
        LoopbackCommandServer::Dispatchers d;
        // Captures this, and the handlers that copy it live on in the server, so a Radude must
        // stay at the address where it was built.
        auto record = [this] (const juce::String& s) {
            calls.add (s);
            return RemoteAuditionResult::success();
        };
        d.midiTrigger = [record] (int n, int c, int v, bool on) {
            return record ("midi " + juce::String (n) + " " + juce::String (c) + " " + juce::String (v) + (on ? " on" : " off"));
        };
        d.setOutput = [record] (const juce::String& m) { return record ("output " + m); };
        // Just the timing field is written down. A patch without it gives "-", which tells an
        // absent field from a timing of 0.
        d.setGroove = [record] (const LoopbackCommandServer::GroovePatch& p) {
            return record ("groove timing=" + (p.timing ? juce::String (*p.timing) : "-"));
        };
        // Three fixed decimals make the text predictable: a position of 1 becomes "seek 1.000".
        d.auditionSeek = [record] (double pos) { return record ("seek " + juce::String (pos, 3)); };
        d.stackLaunch = [record] (const juce::String& s, int r, int c) {
            return record ("launch " + s + " " + juce::String (r) + " " + juce::String (c));
        };
        // The pid is that of the test process, so it belongs to a running process. Two Radudes in
        // one test share it and differ by owner.
        server = std::make_unique<LoopbackCommandServer> ((juce::int64) corvane::platform::ProcessInfo::currentProcessId(),
                                                          owner, auth, "Standalone", runtime, std::move (d));
        EXPECT_TRUE (server->start());
    }
};

class ForwardedTools : public ::testing::Test
{
protected:
    corvane::test::ScopedTestHome home;
    juce::File runtime;

    void SetUp() override
    {
        // The folder lies inside the scoped home, so servers of one test do not turn up in
        // another.
        runtime = home.home().getChildFile ("mcp-runtime");
        // The mode is set explicitly afterwards, since the umask decides what a new folder gets.
        // Discovery passes over a folder that others can read.
        runtime.createDirectory();
        ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);
        ::setenv ("CORVANE_MCP_RUNTIME", runtime.getFullPathName().toRawUTF8(), 1);
    }

    // The variable belongs to the whole process and would otherwise still point at this test's
    // folder in later tests.
    void TearDown() override { ::unsetenv ("CORVANE_MCP_RUNTIME"); }

    /** The tool's result as JSON text, "RpcError: ..." or "ToolError: ...". */
    static juce::String call (const juce::String& tool, const juce::String& argumentsJson = "{}")
    {
        const auto args = juce::JSON::parse (argumentsJson);
        // Messages are pumped while the tool runs, because the servers it talks to live in this
        // same process. Both kinds of exception are turned into text inside the lambda, so one
        // string comparison covers results and errors alike.
        return corvane::test::runWhilePumpingMessages ([tool, args]() -> juce::String {
            try
            {
                return toCompactJson (dispatchTool (tool, args));
            }
            catch (const RpcError& e)
            {
                return "RpcError: " + e.message;
            }
            catch (const ToolError& e)
            {
                return "ToolError: " + e.message;
            }
        });
    }
};

TEST_F (ForwardedTools, withoutARadudeEveryToolSaysSoAfterItsOwnChecks)
{
    const juce::String none = "{\"ok\": false, \"error\": \"endpoint unavailable (no Radude listening?)\"}";
    // These arguments get past the tools' own checks, even the empty path and the empty uuid, so
    // the answer comes from the failed search for a Radude.
    const std::vector<std::pair<const char*, const char*>> toolsAndArgs {
        { "play_file", "{\"path\":\"\"}" }, { "get_state", "{}" }, { "set_receiver", "{\"uuid\":\"\"}" },
        { "set_groove", "{\"swing\":1}" }, { "stack_launch", "{\"scope\":\"all\"}" }, { "audition_stop", "{}" },
        { "midi_trigger", "{\"note\":60}" }, { "stack_load", "{\"path\":\"/a.mid\"}" },
    };
    for (const auto& [tool, args] : toolsAndArgs)
        EXPECT_EQ (call (tool, args), none) << tool;
    // Listing is no failure when nothing runs: the result is ok with an empty array, even though
    // the target names a pid.
    EXPECT_EQ (call ("list_masters", "{\"target\":\"pid:1\"}"), "{\"ok\": true, \"masters\": []}");

    // Refusals of the tools' own checks come before discovery.
    const std::vector<std::tuple<const char*, const char*, const char*>> refusals {
        { "set_output", "{\"mode\":\"speaker\"}",
          "{\"ok\": false, \"error\": \"unknown mode 'speaker' (systemSynth|receiver|direct; aliases: master, gm, internalGM)\"}" },
        { "set_groove", "{}", "{\"ok\": false, \"error\": \"set_groove requires at least one field (enabled/swing/timing/velocity/random/quantize)\"}" },
        { "set_groove", "{\"timing\":131}", "{\"ok\": false, \"error\": \"timing out of range (0-130)\"}" },
        { "set_groove", "{\"swing\":\"5\"}", "RpcError: non-integer argument 'swing'" },
        { "set_groove", "{\"enabled\":1}", "RpcError: argument 'enabled' must be a boolean" },
        { "set_keyshift", "{\"algorithm\":\"Quantize\"}", "{\"ok\": false, \"error\": \"algorithm must be 'quantize' or 'transpose'\"}" },
        { "set_keyshift", "{\"targetRoot\":-1}", "{\"ok\": false, \"error\": \"targetRoot out of range (0-11)\"}" },
        { "set_keyshift", "{\"algorithm\":3}", "RpcError: missing or non-string required argument 'algorithm'" },
        { "set_keyshift", "{}", "{\"ok\": false, \"error\": \"set_keyshift requires at least one field (enabled/algorithm/targetRoot/scaleType/foreignNotesMode/transposeScaleMode)\"}" },
        { "stack_launch", "{\"scope\":\"cell\",\"col\":1}", "{\"ok\": false, \"error\": \"scope 'cell' requires row (0-3)\"}" },
        { "stack_launch", "{\"scope\":\"row\"}", "{\"ok\": false, \"error\": \"unknown scope 'row' (cell|column|all|stop)\"}" },
        { "stack_launch", "{\"scope\":\"cell\",\"row\":1,\"col\":4}", "{\"ok\": false, \"error\": \"col out of range (0-3)\"}" },
        { "stack_clear", "{\"scope\":\"row\"}", "{\"ok\": false, \"error\": \"scope 'row' requires row (0-3)\"}" },
        { "stack_clear", "{\"scope\":\"stop\"}", "{\"ok\": false, \"error\": \"unknown scope 'stop' (cell|row|column|all)\"}" },
        { "stack_chordfit", "{}", "RpcError: missing required argument 'enabled' (boolean)" },
        { "stack_chordfit", "{\"enabled\":true,\"anchorRow\":0}", "RpcError: argument 'anchorRow' must be -1, 1, 2, or 3" },
        { "stack_chordfit", "{\"enabled\":\"yes\"}", "RpcError: argument 'enabled' must be a boolean" },
        { "stack_load", "{\"path\":\"/a.mid\",\"col\":1}", "{\"ok\": false, \"error\": \"col requires row (use row alone for auto-placement)\"}" },
        { "stack_load", "{\"path\":\"/a.mid\",\"row\":4}", "{\"ok\": false, \"error\": \"row out of range (0-3)\"}" },
        { "stack_load", "{\"path\":\"/a.mid\",\"tempo\":-1}", "{\"ok\": false, \"error\": \"tempo must be >= 0\"}" },
        { "audition_seek", "{}", "RpcError: missing required argument 'pos'" },
        { "audition_seek", "{\"pos\":\"0.5\"}", "RpcError: non-numeric argument 'pos'" },
        { "audition_seek", "{\"pos\":1.5}", "{\"ok\": false, \"error\": \"pos out of range (finite number, 0.0-1.0)\"}" },
        { "midi_trigger", "{\"note\":200}", "ToolError: note out of range (0-127)" },
        { "midi_trigger", "{\"note\":60,\"velocity\":128}", "ToolError: velocity out of range (1-127)" },
        { "midi_trigger", "{\"note\":60,\"velocity\":0}", "ToolError: velocity out of range (1-127)" },
        { "midi_trigger", "{\"note\":60,\"channel\":17}", "ToolError: channel out of range (1-16)" },
        { "midi_trigger", "{\"note\":60,\"channel\":0}", "ToolError: channel out of range (1-16)" },
        { "midi_trigger", "{\"note\":60,\"duration_ms\":10001}", "ToolError: duration_ms out of range (at most 10000)" },
        { "play_file", "{\"path\":3}", "RpcError: missing or non-string required argument 'path'" },
        { "get_state", "{\"target\":5}", "RpcError: non-string argument 'target'" },
    };
    // No Radude is running, so a tool that searched before it checked would answer "endpoint
    // unavailable" here. Refusals come in three forms that clients can tell apart: a result with
    // ok false, an RpcError and a ToolError. A timing of 131 gives the first, a swing sent as the
    // string "5" the second, and a note of 200 the third.
    for (const auto& [tool, args, expected] : refusals)
        EXPECT_EQ (call (tool, args), expected) << tool << " " << args;
}

TEST_F (ForwardedTools, commandsReachTheOneRadudeAndItsReplyComesBackWithItsPid)
{
    // With a single Radude running, the calls below need no target.
    Radude radude (runtime, "11112222333344445555666677778888");
    const auto pid = (juce::int64) corvane::platform::ProcessInfo::currentProcessId();

    struct Case
    {
        const char* tool;
        const char* args;
        const char* call;
    };
    // Shows what the tools change on the way. " GM " is trimmed, matched without regard to case
    // and sent as systemSynth. A column launch ignores its row, so row 9 is neither refused nor
    // passed on and arrives as 0. Timing 130 and position 1 are the upper ends of their ranges.
    const Case cases[] = {
        { "set_groove", "{\"timing\":130}", "groove timing=130" },
        { "set_output", "{\"mode\":\" GM \"}", "output systemSynth" },
        { "set_output", "{\"mode\":\"internalGM\"}", "output systemSynth" },
        { "stack_launch", "{\"scope\":\" Cell \",\"row\":2,\"col\":3}", "launch cell 2 3" },
        { "stack_launch", "{\"scope\":\"column\",\"row\":9,\"col\":1}", "launch column 0 1" },
        { "audition_seek", "{\"pos\":1}", "seek 1.000" },
    };
    for (const auto& c : cases)
    {
        // Without this the joined text below would still hold the commands of earlier cases.
        radude.calls.clear();
        const auto reply = juce::JSON::parse (call (c.tool, c.args));
        EXPECT_TRUE ((bool) reply["ok"]) << c.tool << " " << c.args;
        EXPECT_EQ ((juce::int64) reply["pid"], pid);
        // The JSON reader picks int or int64 by the size of the number, so both types are
        // accepted.
        EXPECT_TRUE (reply["reqId"].isInt() || reply["reqId"].isInt64());
        EXPECT_EQ (radude.calls.joinIntoString (";"), c.call) << c.tool << " " << c.args;
    }

    // The reply repeats the scope as it was sent to the Radude, trimmed and in lower case, not as
    // the client typed it.
    const auto launched = juce::JSON::parse (call ("stack_launch", "{\"scope\":\" Cell \",\"row\":2,\"col\":3}"));
    EXPECT_EQ (launched["scope"].toString(), "cell");

    // The Radude's own refusal comes back as it was sent.
    const auto refused = juce::JSON::parse (call ("get_state"));
    EXPECT_FALSE ((bool) refused["ok"]);
    EXPECT_EQ (refused["error"].toString(), "no state dispatcher");
    EXPECT_EQ ((juce::int64) refused["pid"], pid);
}

TEST_F (ForwardedTools, midiTriggerPlaysOnEveryRadudeWhatItReports)
{
    // Both run under the same pid, so the owner is what can tell them apart.
    Radude first (runtime, "aaaa0000aaaa0000aaaa0000aaaa0000");
    Radude second (runtime, "bbbb0000bbbb0000bbbb0000bbbb0000");

    // Without a target the note goes to both Radudes. The missing velocity becomes 100, and a
    // negative duration is accepted: the note off still follows the note on.
    EXPECT_EQ (call ("midi_trigger", "{\"note\":60,\"channel\":16,\"duration_ms\":-5}"),
               "{\"sent\": true, \"note\": 60, \"channel\": 16, \"velocity\": 100}");
    EXPECT_EQ (first.calls.joinIntoString (";"), "midi 60 16 100 on;midi 60 16 100 off");
    EXPECT_EQ (second.calls.joinIntoString (";"), "midi 60 16 100 on;midi 60 16 100 off");

    // Here the channel is left out and becomes 1, while velocity 1 is the lowest value allowed.
    EXPECT_EQ (call ("midi_trigger", "{\"note\":61,\"velocity\":1,\"duration_ms\":0}"),
               "{\"sent\": true, \"note\": 61, \"channel\": 1, \"velocity\": 1}");
    // The first note's lines are still in the list, so this looks for one entry instead of
    // comparing the whole text.
    EXPECT_TRUE (first.calls.contains ("midi 61 1 1 on"));

    // A channel or velocity the catalogue does not offer sends nothing, to
    // any Radude.
    first.calls.clear();
    second.calls.clear();
    // The range check comes before sending, so a bad value cannot sound on one Radude and fail on
    // the next.
    EXPECT_EQ (call ("midi_trigger", "{\"note\":62,\"channel\":17}"), "ToolError: channel out of range (1-16)");
    EXPECT_EQ (call ("midi_trigger", "{\"note\":62,\"velocity\":0}"), "ToolError: velocity out of range (1-127)");
    EXPECT_TRUE (first.calls.isEmpty());
    EXPECT_TRUE (second.calls.isEmpty());

    // Two Radudes and no target: nothing is chosen for the client.
    const auto ambiguous = juce::JSON::parse (call ("set_groove", "{\"swing\":10}"));
    // Unlike midi_trigger, set_groove does not go to all Radudes. The error comes with the list of
    // both, from which a client can pick its target.
    EXPECT_EQ (ambiguous["error"].toString(), "2 masters live; pass target");
    EXPECT_EQ (ambiguous["masters"].size(), 2);
    EXPECT_FALSE (first.calls.joinIntoString (";").contains ("groove"));

    // The start of the owner is enough after "instance:", and "bbbb" fits the second Radude alone.
    const auto chosen = juce::JSON::parse (call ("set_groove", "{\"swing\":10,\"target\":\"instance:bbbb\"}"));
    EXPECT_TRUE ((bool) chosen["ok"]);
    // Swing was the one field given, so the patch arrives without a timing and is noted as "-".
    EXPECT_TRUE (second.calls.contains ("groove timing=-"));
}

TEST_F (ForwardedTools, aRadudeThatRefusesATriggerMakesTheToolFail)
{
    Radude radude (runtime, "cccc0000cccc0000cccc0000cccc0000");
    // The server checks the token: a discovery file with another token is
    // found but refused on the command.
    LoopbackCommandServer::Dispatchers none;
    // This server gets the same auth value as the Radude above. What makes it refuse is its empty
    // set of handlers, which it reports as "no MIDI dispatcher".
    LoopbackCommandServer other ((juce::int64) corvane::platform::ProcessInfo::currentProcessId(),
                                 "dddd0000dddd0000dddd0000dddd0000", auth, "Standalone", runtime, std::move (none));
    ASSERT_TRUE (other.start());

    const auto result = call ("midi_trigger", "{\"note\":60,\"duration_ms\":0}");
    // One refusal is enough for a ToolError, although the other Radude has a handler for the note.
    // Both servers share a pid, so the text checked here does not show which one failed; the
    // ending does.
    EXPECT_TRUE (result.startsWith ("ToolError: midi_trigger failed for pid ")) << result;
    EXPECT_TRUE (result.endsWith (": no MIDI dispatcher")) << result;
}
} // namespace forwarded_tools_test
