// The JSON-RPC framing, validation and methods of CorvaneMCP's stdio server.

#include "mcp/server/McpServer.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/McpJson.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneSettings.h"
#include "library/database/CorvaneDatabase.h"
#include "mcp/server/ToolCatalogue.h"
#include "services/UsageMetrics.h"
#include "support/MalformedUtf8.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace mcp_server_test
{
using corvane::mcp::McpServer;

// Runs a real server in the test's own process: handleLine takes one input line, and the writer
// given to the constructor collects each reply line in written. The replies are there as soon as
// handleLine returns, so the tests need no waiting.
class McpServerLines : public ::testing::Test
{
protected:
    // Members are built in the order they are declared. The home comes first so that it is in
    // place before the server is made, and written must exist before the server whose writer
    // appends to it.
    corvane::test::ScopedTestHome home;
    juce::StringArray written;
    McpServer server { [this] (const juce::String& line) { written.add (line); } };

    /** The reply lines to one input line. */
    juce::StringArray send (const juce::String& line)
    {
        // Cleared before each line, so the returned array holds the replies to this line alone,
        // and an empty array means the server stayed silent.
        written.clear();
        server.handleLine (line);
        return written;
    }

    // Sends the line and parses its single reply. The count is checked with EXPECT because gtest's
    // ASSERT macros can't be used in a function that returns a value; with no reply the caller
    // gets a void var.
    juce::var reply (const juce::String& line)
    {
        const auto lines = send (line);
        EXPECT_EQ (lines.size(), 1) << line;
        return lines.isEmpty() ? juce::var() : juce::JSON::parse (lines[0]);
    }
};

// Replies are compared as whole text, so the order of the members and the blank after each colon
// and comma are part of what is checked.
TEST_F (McpServerLines, malformedMessagesGetTheirErrorRepliesAndNotificationsNone)
{
    // The raw strings carry the delimiter j because messages such as "(no method)" put a bracket
    // right before a quote, which would end a plain raw string. Some rows look alike but differ:
    // 42 is valid JSON yet gets -32700 as it is no object, an array gets -32600 even when empty,
    // and text after the closing brace is ignored.
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "{", R"j({"jsonrpc": "2.0", "id": null, "error": {"code": -32700, "message": "parse error"}})j" },
        { "42", R"j({"jsonrpc": "2.0", "id": null, "error": {"code": -32700, "message": "parse error"}})j" },
        { "[]", R"j({"jsonrpc": "2.0", "id": null, "error": {"code": -32600, "message": "batch messages are not supported"}})j" },
        { R"j([{"jsonrpc":"2.0","id":1,"method":"ping"}])j",
          R"j({"jsonrpc": "2.0", "id": null, "error": {"code": -32600, "message": "batch messages are not supported"}})j" },
        { R"j({"jsonrpc":"2.0","id":7})j",
          R"j({"jsonrpc": "2.0", "id": 7, "error": {"code": -32600, "message": "invalid request (no method)"}})j" },
        { R"j({"jsonrpc":"2.0"})j",
          R"j({"jsonrpc": "2.0", "id": null, "error": {"code": -32600, "message": "invalid request (no method)"}})j" },
        { R"j({"jsonrpc":2.0,"id":3,"method":"ping"})j",
          R"j({"jsonrpc": "2.0", "id": 3, "error": {"code": -32600, "message": "invalid request (jsonrpc must be '2.0')"}})j" },
        { R"j({"jsonrpc":"1.0","id":null,"method":"ping"})j",
          R"j({"jsonrpc": "2.0", "id": null, "error": {"code": -32600, "message": "invalid request (jsonrpc must be '2.0')"}})j" },
        { R"j({"jsonrpc":"2.0","id":null,"method":"ping"})j", R"j({"jsonrpc": "2.0", "id": null, "result": {}})j" },
        { R"j(  {"jsonrpc":"2.0","id":"abc","method":"ping"} trailing text)j", R"j({"jsonrpc": "2.0", "id": "abc", "result": {}})j" },
        { R"j({"jsonrpc":"2.0","id":4,"method":"Ping"})j",
          R"j({"jsonrpc": "2.0", "id": 4, "error": {"code": -32601, "message": "method not found: Ping"}})j" },
        { R"j({"jsonrpc":"2.0","id":5,"method":"initialize"})j",
          R"j({"jsonrpc": "2.0", "id": 5, "error": {"code": -32602, "message": "missing or non-string required parameter 'protocolVersion'"}})j" },
        { R"j({"jsonrpc":"2.0","id":6,"method":"tools/call","params":{"name":""}})j",
          R"j({"jsonrpc": "2.0", "id": 6, "error": {"code": -32602, "message": "missing or non-string required parameter 'name'"}})j" },
        { R"j({"jsonrpc":"2.0","id":8,"method":"tools/call","params":{"name":"list_masters","arguments":[]}})j",
          R"j({"jsonrpc": "2.0", "id": 8, "error": {"code": -32602, "message": "parameter 'arguments' must be an object"}})j" },
    };
    // A row needs exactly one reply line; the ASSERT stops the test at the first row that has
    // another count.
    for (const auto& [line, expected] : cases)
    {
        const auto lines = send (line);
        ASSERT_EQ (lines.size(), 1) << line;
        EXPECT_EQ (lines[0], expected) << line;
    }

    // A message without an id is a notification and gets no reply, even when it names a method or
    // tool that would otherwise answer. An id of null is different: the table above expects a
    // result for it. So is a message that lacks the method as well, which is answered with a null
    // id.
    for (const auto* silent : { "", "   \t", R"j({"jsonrpc":"2.0","method":"ping"})j",
                                R"j({"jsonrpc":"2.0","method":"notifications/initialized"})j",
                                R"j({"jsonrpc":"2.0","method":"tools/call","params":{"name":"list_masters"}})j" })
        EXPECT_TRUE (send (silent).isEmpty()) << silent;
}

// The id has to come back as the client spelled it, since the client matches replies by it.
// Passing through a double would turn 9007199254740993 into 9007199254740992, and 1.50 into 1.5.
TEST_F (McpServerLines, anIdComesBackAsItWasWrittenAndOneThatIsNotUnicodeIsRefused)
{
    // Both columns are JSON source text, not values: the left one is pasted into the request, the
    // right one is expected in the reply. Blanks around the id are not part of it, so " 42 " comes
    // back as 42.
    const std::vector<std::pair<const char*, const char*>> echoed {
        { "123456789012345678901234567890", "123456789012345678901234567890" },
        { "18446744073709551616", "18446744073709551616" },   // 2^64
        { "-9223372036854775809", "-9223372036854775809" },
        { "9007199254740993", "9007199254740993" },           // 2^53 + 1
        { "1e2", "1e2" },
        { "1.50", "1.50" },
        { "-0", "-0" },
        { " 42 ", "42" },
        { "007", "7" },                                       // not JSON: the value as read
        { R"j("a\ud83d\ude00")j", R"j("a\ud83d\ude00")j" },  // a pair is one character
    };
    // Comparing with an array of one string checks the number of replies and their text at once.
    for (const auto& [id, expected] : echoed)
        EXPECT_EQ (send (R"j({"jsonrpc":"2.0","id":)j" + juce::String (id) + R"j(,"method":"ping"})j"),
                   juce::StringArray (R"j({"jsonrpc": "2.0", "id": )j" + juce::String (expected) + R"j(, "result": {}})j"))
            << id;

    // Only the request's own id counts; a repeated one by its last value, as
    // every member does.
    EXPECT_EQ (send (R"j({"jsonrpc":"2.0","id":1.0,"method":"ping","params":{"id":2.0}})j")[0],
               R"j({"jsonrpc": "2.0", "id": 1.0, "result": {}})j");
    // The first id is one that only its source text can preserve, the second an ordinary number.
    // The reply must carry 5, so text kept for the first must not outlive the second.
    EXPECT_EQ (send (R"j({"jsonrpc":"2.0","id":123456789012345678901234567890,"id":5,"method":"ping"})j")[0],
               R"j({"jsonrpc": "2.0", "id": 5, "result": {}})j");
    // Error replies keep the spelling too, here for a request refused because of its jsonrpc
    // member.
    EXPECT_EQ (send (R"j({"jsonrpc":"1.0","id":123456789012345678901234567890,"method":"ping"})j")[0],
               R"j({"jsonrpc": "2.0", "id": 123456789012345678901234567890, "error": {"code": -32600, "message": "invalid request (jsonrpc must be '2.0')"}})j");

    // Four ways to break a pair: a high half alone, a low half alone, a high half at the end of
    // other text, and both halves in the wrong order. No such id can be echoed, so the reply
    // carries null. The strings are raw, so the server receives the backslash escapes and decodes
    // them itself.
    for (const auto* id : { R"j("\ud800")j", R"j("\udc00")j", R"j("x\ud83d")j", R"j("\ude00\ud83d")j" })
        EXPECT_EQ (send (R"j({"jsonrpc":"2.0","id":)j" + juce::String (id) + R"j(,"method":"ping"})j"),
                   juce::StringArray (R"j({"jsonrpc": "2.0", "id": null, "error": {"code": -32600, "message": "invalid request (id is not valid UTF-8)"}})j"))
            << id;
}

// A version the server doesn't know, later or empty, is no error: it answers with 2025-11-25 and
// leaves the choice to the client. An empty string counts as given here, while a request without
// the parameter gets -32602.
TEST_F (McpServerLines, initializeEchoesAKnownVersionAndAnswersTheNewestOtherwise)
{
    const std::vector<std::pair<const char*, const char*>> cases {
        { "2024-11-05", "2024-11-05" }, { "2025-03-26", "2025-03-26" }, { "2025-06-18", "2025-06-18" },
        { "2025-11-25", "2025-11-25" }, { "2099-01-01", "2025-11-25" }, { "", "2025-11-25" },
    };
    for (const auto& [asked, answered] : cases)
    {
        const auto lines = send (juce::String (R"j({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":")j")
                                 + asked + "\"}}");
        ASSERT_EQ (lines.size(), 1);
        // The server's own version is part of the expected text. It stands again in the banner
        // that McpServerProgram checks, so a new version number means changing both.
        EXPECT_EQ (lines[0], juce::String (R"j({"jsonrpc": "2.0", "id": 1, "result": {"protocolVersion": ")j") + answered
                                 + R"j(", "capabilities": {"tools": {}}, "serverInfo": {"name": "corvane", "version": "2.2.6"}}})j");
    }
}

// Two equal requests must give the same bytes, and the tools must come in the order of
// toolNames(). The checks further down pick tools by position, so a tool added in the middle
// shifts them.
TEST_F (McpServerLines, toolsListReturnsTheWholeCatalogueInOrderEveryTime)
{
    const auto first = send (R"j({"jsonrpc":"2.0","id":1,"method":"tools/list"})j");
    const auto second = send (R"j({"jsonrpc":"2.0","id":1,"method":"tools/list"})j");
    ASSERT_EQ (first.size(), 1);
    EXPECT_EQ (first, second);

    const auto tools = juce::JSON::parse (first[0])["result"]["tools"];
    // An ASSERT, since the loop and the fixed positions up to 25 below rely on the array having
    // this length.
    ASSERT_EQ (tools.size(), 26);
    // The tools that can be called without arguments. The loop checks both directions: a tool in
    // this list must have no "required" member at all, and a tool outside it must have one.
    const juce::StringArray withoutRequired { "library_query", "get_state",   "set_groove",    "set_keyshift",
                                              "analyze_file",  "library_stats", "audition_stop", "list_masters" };
    for (int i = 0; i < tools.size(); ++i)
    {
        const auto& tool = tools[i];
        EXPECT_EQ (tool["name"].toString(), corvane::mcp::toolNames()[(size_t) i]);
        juce::StringArray keys;
        // The properties keep the order in which they were read, so the joined names check the
        // order of the members as well as that there are no others.
        for (const auto& p : tool.getDynamicObject()->getProperties())
            keys.add (p.name.toString());
        EXPECT_EQ (keys.joinIntoString (","), "name,description,inputSchema");
        const auto& schema = tool["inputSchema"];
        EXPECT_EQ (schema["type"].toString(), "object");
        EXPECT_TRUE (schema["properties"].isObject());
        // Both sides are bools, so one comparison covers a missing "required" as well as one too
        // many.
        EXPECT_EQ (schema.getDynamicObject()->hasProperty ("required"),
                   ! withoutRequired.contains (tool["name"].toString()))
            << tool["name"].toString();
    }

    // A few texts and shapes the clients rely on.
    EXPECT_EQ (tools[2]["description"].toString(),
               "Send a NoteOn/NoteOff on the virtual MIDI port 'Corvane MCP' (a mapped Corvane action fires if learned).");
    // Printed on one line to compare the whole list at once: -1 and 1 to 3 are offered, 0 is not.
    EXPECT_EQ (juce::JSON::toString (tools[12]["inputSchema"]["properties"]["anchorRow"]["enum"], true), "[-1, 1, 2, 3]");
    // The last tool takes no arguments, yet its schema still has a "properties" object, only an
    // empty one.
    EXPECT_EQ (tools[25]["inputSchema"]["properties"].getDynamicObject()->getProperties().size(), 0);
    const auto sections = tools[18]["inputSchema"]["properties"]["sections"];
    juce::StringArray sectionKeys;
    for (const auto& p : sections.getDynamicObject()->getProperties())
        sectionKeys.add (p.name.toString());
    EXPECT_EQ (sectionKeys.joinIntoString (","), "type,description,items");
    // The em dash must still be there after the reply was written as a line and parsed back.
    EXPECT_TRUE (tools[1]["description"].toString().contains (u8"\u2014"));
}

// The name of a tool comes from the client, so an unknown one must not become a key in the counts
// file. Three calls are made here: one with a capital letter, one with a leading blank and one
// with the exact name.
TEST_F (McpServerLines, anUnknownToolIsAToolErrorAndIsNotWrittenIntoTheCounts)
{
    // Tool calls are counted only once the user has allowed usage counts.
    CorvaneSettings().update ([] (juce::DynamicObject& root) { root.setProperty ("usageConsent", "granted"); });
    // A tool that doesn't exist is reported as a result with isError true, not as a JSON-RPC
    // error: the request itself was well formed.
    const auto lines = send (R"j({"jsonrpc":"2.0","id":9,"method":"tools/call","params":{"name":"Library_query"}})j");
    ASSERT_EQ (lines.size(), 1);
    EXPECT_EQ (lines[0], R"j({"jsonrpc": "2.0", "id": 9, "result": {"content": [{"type": "text", "text": "unknown tool: Library_query"}], "isError": true}})j");
    send (R"j({"jsonrpc":"2.0","id":10,"method":"tools/call","params":{"name":" list_masters"}})j");
    // The call is counted under its tool's name whatever comes of its argument, and its outcome is
    // not checked here.
    send (R"j({"jsonrpc":"2.0","id":11,"method":"tools/call","params":{"name":"list_masters","arguments":{"target":"x"}}})j");

    // Read back from the file, so this also checks that the calls were written to disk by the time
    // they were answered.
    const auto counts = juce::JSON::parse (UsageMetrics::countsFileLocation())["counts"];
    // All three calls add to mcp.used, but only the exact name gets a count of its own. That
    // leaves two keys, which the size check below pins, so neither "Library_query" nor "
    // list_masters" can have left one.
    EXPECT_EQ ((int) counts["mcp.used"], 3);
    EXPECT_EQ ((int) counts["mcp.list_masters"], 1);
    EXPECT_EQ (counts.getDynamicObject()->getProperties().size(), 2);
}

// The tool's result is itself JSON and travels as a string inside the reply, which is why its
// quotes are escaped. Having no masters is an answer like any other: ok is true and isError false.
TEST_F (McpServerLines, listMastersWithoutARadudeIsAnEmptySuccess)
{
    EXPECT_EQ (send (R"j({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_masters"}})j")[0],
               R"j({"jsonrpc": "2.0", "id": 1, "result": {"content": [{"type": "text", "text": "{\"ok\": true, \"masters\": []}"}], "isError": false}})j");
}

TEST_F (McpServerLines, argumentsOfTheWrongTypeAreJsonRpcErrorsAndControlCharactersAreEscaped)
{
    // The string "60" is not converted to a number. A wrong argument type is a JSON-RPC error with
    // code -32602, unlike a tool that fails while it runs, which gives a result with isError true.
    const auto r = reply (R"j({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"midi_trigger","arguments":{"note":"60"}}})j");
    EXPECT_EQ ((int) r["error"]["code"], -32602);
    EXPECT_EQ (r["error"]["message"].toString(), "non-integer argument 'note'");

    // A tool name holding U+0007 comes back escaped as JSON knows it.
    const auto lines = send ("{\"jsonrpc\":\"2.0\",\"id\":3,\"method\":\"tools/call\",\"params\":{\"name\":\"a\\u0007b\"}}");
    // The name is sent as the escape for U+0007 and must return in the same form. The last check
    // rules out the C spelling, a backslash and an a, which JSON doesn't have.
    ASSERT_EQ (lines.size(), 1);
    EXPECT_TRUE (lines[0].contains ("unknown tool: a\\u0007b")) << lines[0];
    EXPECT_FALSE (lines[0].contains ("\\a"));
}

// With a runner given, the server hands it the name and arguments of the call and doesn't check
// the name against its own tools: "echo" and "fails" both get through. What the runner returns
// becomes the result text, and the message of a ToolError becomes the text of a failed result.
TEST (McpServerTools, aGivenRunnerRunsEveryToolCallAndItsErrorsBecomeToolErrors)
{
    corvane::test::ScopedTestHome home;
    juce::StringArray written, calls;
    McpServer server ([&written] (const juce::String& line) { written.add (line); },
                      [&calls] (const juce::String& name, const juce::var& args) -> juce::var {
                          // The arguments are recorded as compact JSON, so the comparison below
                          // shows their types too: 1 stays a number and "x" a string.
                          calls.add (name + " " + corvane::mcp::toCompactJson (args));
                          if (name == "fails")
                              throw corvane::mcp::ToolError ("it failed");
                          // Handing the arguments back makes the reply show them once more, this
                          // time escaped inside the result text.
                          return args;
                      });

    server.handleLine (R"j({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"echo","arguments":{"n":[1,"x"]}}})j");
    server.handleLine (R"j({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"fails"}})j");
    // The second request has no "arguments" member; the runner then gets a void var, which prints
    // as null, not an empty object.
    EXPECT_EQ (calls, juce::StringArray ({ R"j(echo {"n": [1, "x"]})j", "fails null" }));
    ASSERT_EQ (written.size(), 2);
    EXPECT_EQ (written[0], R"j({"jsonrpc": "2.0", "id": 1, "result": {"content": [{"type": "text", "text": "{\"n\": [1, \"x\"]}"}], "isError": false}})j");
    EXPECT_EQ (written[1], R"j({"jsonrpc": "2.0", "id": 2, "result": {"content": [{"type": "text", "text": "it failed"}], "isError": true}})j");
}

/** A server whose tools only record that they were called. */
class McpServerCalls : public ::testing::Test
{
protected:
    // Built before the server, like the arrays, for the same reason as in McpServerLines.
    corvane::test::ScopedTestHome home;
    juce::StringArray written, calls;
    // The runner accepts every name and returns an empty object, so a call that reaches it
    // succeeds. An error reply together with an empty calls array therefore shows that the server
    // refused the request before running anything.
    McpServer server { [this] (const juce::String& line) { written.add (line); },
                       [this] (const juce::String& name, const juce::var&) -> juce::var {
                           calls.add (name);
                           return corvane::mcp::makeObject();
                       } };

    /** The one reply to the line. */
    juce::String send (const juce::String& line)
    {
        // Both arrays are cleared, so after a send calls tells whether this one line reached a
        // tool.
        written.clear();
        calls.clear();
        server.handleLine (line);
        EXPECT_EQ (written.size(), 1) << line;
        return written.isEmpty() ? juce::String() : written[0];
    }
};

TEST_F (McpServerCalls, aFileNamedWithHalfOfASurrogatePairIsRefusedAndATextWithOneIsPassedOn)
{
    // "\ud83c" alone would read as U+FFFD and act on a file that happens to
    // be named with that character; "\ufffd" is that character.
    auto callWith = [&] (const juce::String& tool, const juce::String& arguments) {
        // The arguments are pasted in as JSON source, escapes and all, so the server is the one
        // that decodes the surrogates.
        return juce::JSON::parse (send (R"j({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":")j" + tool
                                        + R"j(","arguments":)j" + arguments + "}}"));
    };

    // One request that must be refused, with the argument that the error message has to name.
    struct Refused
    {
        const char* tool;
        const char* arguments;
        const char* argument;
    };
    // The arguments cover single paths, lists of paths, folders and the name a map is stored
    // under. For a list the message names the argument, not the element: the second row has one
    // good path and one bad one, and all of the call is refused.
    const Refused refused[] = {
        { "analyze_file", R"({"source_path":"/m/\ud83c.mid"})", "source_path" },
        { "analyze_file", R"({"source_paths":["/m/a.mid","/m/\udc00.mid"]})", "source_paths" },
        { "library_rate", R"({"paths":["/m/\ud83c.mid"],"rating":3})", "paths" },
        { "library_genre", R"({"paths":["/m/\ud83c.mid"],"operation":"add","genre":"Funk"})", "paths" },
        { "library_similar", R"({"source_path":"/m/\ud83c.mid"})", "source_path" },
        { "drummap_analyze", R"({"source_path":"/m/\ud83c.mid"})", "source_path" },
        { "stack_load", R"({"path":"/m/\ud83c.mid"})", "path" },
        { "library_scan", R"({"folder":"/m/\ud83c"})", "folder" },
        { "library_export", R"({"out_dir":"/tmp/\ud83c"})", "out_dir" },
        { "variation_export", R"({"seed_path":"/m/\ud83c.mid","algorithm_id":"drum_mutation","out_dir":"/tmp/o"})", "seed_path" },
        { "drummap_write", R"({"name":"kit \ud83c","rows":[]})", "name" },
        // An export writes the files these texts select.
        { "library_export", R"({"out_dir":"/tmp/o","name_contains":"Song\ud83c"})", "name_contains" },
        { "library_export", R"({"out_dir":"/tmp/o","key_contains":"\udc00"})", "key_contains" },
    };
    for (const auto& r : refused)
    {
        const auto reply = callWith (r.tool, r.arguments);
        EXPECT_EQ ((int) reply["error"]["code"], -32602) << r.arguments;
        EXPECT_TRUE (reply["error"]["message"].toString().startsWith ("argument '" + juce::String (r.argument) + "' holds half of a surrogate pair alone"))
            << reply["error"]["message"].toString();
        // The refusal must come before the tool runs, so that no file has been read or written by
        // then.
        EXPECT_TRUE (calls.isEmpty()) << r.arguments;
    }

    // The character itself names a file like any other, and texts that are
    // only searched for or stored keep the replacement character.
    for (const auto& [tool, arguments] : std::vector<std::pair<const char*, const char*>> {
             { "analyze_file", R"({"source_path":"/m/\ufffd.mid"})" },
             { "library_query", R"({"name":"\ud83c","text":"\udc00","genre":"\ud800"})" },
             { "library_genre", R"({"paths":["/m/a.mid"],"operation":"add","genre":"\ud83c"})" },
             { "drummap_write", R"({"name":"kit","rows":[{"source_note":36,"target_note":36,"comment":"\ud83c"}]})" },
         })
    {
        const auto reply = callWith (tool, arguments);
        // A reply with no result would read as false here too. It is the check of calls below that
        // shows the tool was really run.
        EXPECT_FALSE ((bool) reply["result"]["isError"]) << arguments;
        EXPECT_EQ (calls, juce::StringArray (tool)) << arguments;
    }
}

// The limit counts bytes of the whole reply line with its line feed, so the test first measures
// the reply around an empty result and fills up the rest.
TEST (McpServerTools, aReplyLongerThanAClientReadsIsAToolErrorThatSaysSo)
{
    corvane::test::ScopedTestHome home;
    juce::StringArray written;
    McpServer server ([&written] (const juce::String& line) { written.add (line); },
                      [] (const juce::String&, const juce::var& args) -> juce::var {
                          // Each x takes one byte in the reply and needs no escape, so the length
                          // asked for is the number of bytes added to the reply of call (0). The
                          // quotes around the string are already in that reply.
                          return juce::String::repeatedString ("x", (int) args["length"]);
                      });
    auto call = [&] (size_t length) {
        written.clear();
        server.handleLine (R"j({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"t","arguments":{"length":)j"
                           + juce::String ((juce::int64) length) + "}}}");
        EXPECT_EQ (written.size(), 1);
        return written.isEmpty() ? juce::String() : written[0];
    };
    // The longest result that fits, line feed included, and one more byte.
    const auto longest = McpServer::maxReplyBytes - 1 - (size_t) call (0).getNumBytesAsUTF8();
    // The reply to call (0) plus longest bytes and the line feed comes to exactly maxReplyBytes,
    // the last size that may still be sent.
    const auto fits = call (longest);
    EXPECT_EQ ((size_t) fits.getNumBytesAsUTF8() + 1, McpServer::maxReplyBytes);
    EXPECT_TRUE (fits.endsWith (R"j(xx\""}], "isError": false}})j"));

    // With one more x the line would take maxReplyBytes + 1 bytes, the figure the message gives.
    // The client gets a short failed result under its own id instead, so it can tell which call to
    // make smaller.
    const auto refused = BoundedJson::parse (call (longest + 1));
    EXPECT_EQ ((int) refused["id"], 1);
    EXPECT_TRUE ((bool) refused["result"]["isError"]);
    EXPECT_EQ (refused["result"]["content"][0]["text"].toString(),
               "the result of t is too large to send: " + juce::String ((juce::int64) McpServer::maxReplyBytes + 1)
                   + " bytes, and a client reads at most " + juce::String ((juce::int64) McpServer::maxReplyBytes)
                   + " in one message; ask for less at a time (a smaller limit, fewer paths or sections)");

    // An id too long to give back in any reply.
    written.clear();
    // The id alone is as long as a whole reply may be, so neither a result nor an error could
    // carry it. The request is refused with a null id even though ping itself would succeed.
    server.handleLine (R"j({"jsonrpc":"2.0","method":"ping","id":")j" + juce::String::repeatedString ("i", (int) McpServer::maxReplyBytes) + "\"}");
    EXPECT_EQ (written, juce::StringArray (R"j({"jsonrpc": "2.0", "id": null, "error": {"code": -32600, "message": "invalid request (id too long)"}})j"));
}

TEST (McpServerTools, aRequestThatWouldGetAnOverlongErrorKeepsItsIdAndSaysWhatFailed)
{
    corvane::test::ScopedTestHome home;
    juce::StringArray written;
    // 11 * 1024 * 1024 is 11534336, the length expected in the messages below. It is declared
    // before the server, whose runner refers to it, and the letter needs no escape, so characters
    // and bytes are the same number.
    const auto huge = juce::String::repeatedString ("m", 11 * 1024 * 1024);
    McpServer server ([&written] (const juce::String& line) { written.add (line); },
                      [&huge] (const juce::String&, const juce::var&) -> juce::var {
                          throw corvane::mcp::RpcError (-32602, "bad argument " + huge);
                      });
    // Sends a line, checks that its one reply fits the limit with its line feed, and returns the
    // id and the error code. The reply stays in written, where the check of the message text picks
    // it up.
    auto errorOf = [&] (const juce::String& line) {
        written.clear();
        server.handleLine (line);
        EXPECT_EQ (written.size(), 1);
        EXPECT_LE ((size_t) written.joinIntoString ("").getNumBytesAsUTF8() + 1, McpServer::maxReplyBytes);
        const auto reply = BoundedJson::parse (written.joinIntoString (""));
        return std::pair { reply["id"].toString(), (int) reply["error"]["code"] };
    };

    // The method name is echoed cut short, with its length.
    written.clear();
    server.handleLine (R"j({"jsonrpc":"2.0","id":3,"method":")j" + huge + R"j("})j");
    // The echo keeps the first 1024 characters of the name and then gives its full length, so the
    // reply stays short and still says what was asked for.
    EXPECT_EQ (written, juce::StringArray (R"j({"jsonrpc": "2.0", "id": 3, "error": {"code": -32601, "message": "method not found: )j"
                                           + huge.substring (0, 1024)
                                           + R"j(... (11534336 characters)"}})j"));
    // Any other message too long to send is cut the same way: the request
    // keeps its own error code.
    EXPECT_EQ (errorOf (R"j({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"t"}})j"),
               std::pair (juce::String ("4"), -32602));
    // The cut counts the whole message, not just the echoed part. "bad argument " takes 13 of the
    // 1024 characters, which leaves 1011 of the m, and the length given is 11534336 + 13 =
    // 11534349.
    EXPECT_EQ (BoundedJson::parse (written[0])["error"]["message"].toString(),
               "bad argument " + huge.substring (0, 1024 - 13) + "... (11534349 characters)");
}

TEST_F (McpServerLines, anEmptyLastLineIsReadWithoutTouchingTheBytesAfterIt)
{
    // Input split at its line feeds as the stdio loop splits it, from a copy
    // exactly as long as the input: the empty line after the last line feed
    // starts where the copy ends (the fuzzing found JUCE's string reading
    // its first byte there).
    juce::MemoryBlock bytes;
    ASSERT_TRUE (corvane::test::fixturesFolder().getChildFile ("mcp__empty-last-line-overread").loadFileAsData (bytes));
    // The case needs an input that ends in a line feed; without it there would be no empty line at
    // the very end.
    ASSERT_EQ (static_cast<const char*> (bytes.getData())[bytes.getSize() - 1], '\n');
    // Allocated to the exact size with no terminating zero, so reading even one byte past the
    // input leaves the allocation, where a memory checker can see it.
    const auto copy = std::make_unique<char[]> (bytes.getSize());
    std::memcpy (copy.get(), bytes.getData(), bytes.getSize());

    juce::StringArray lines;
    const auto* const end = copy.get() + bytes.getSize();
    // The comparison is <= and not <: after the last line feed text equals end, and that is the
    // empty line this test is about. It is passed on with length 0, and then text moves past end
    // and the loop stops.
    for (const char* text = copy.get(); text <= end;)
    {
        const auto* lineEnd = static_cast<const char*> (std::memchr (text, '\n', (size_t) (end - text)));
        // No line feed left: the line runs to the end of the input. This is also the way taken for
        // the empty last line, as memchr finds nothing in 0 bytes.
        if (lineEnd == nullptr)
            lineEnd = end;
        written.clear();
        server.handleLineBytes (text, (size_t) (lineEnd - text));
        // One entry for each input line, even a silent one, which joins to an empty string. That
        // is how the expected list can show two parse errors followed by no reply.
        lines.add (written.joinIntoString ("|"));
        text = lineEnd + 1;
    }
    const auto parseError = R"j({"jsonrpc": "2.0", "id": null, "error": {"code": -32700, "message": "parse error"}})j";
    EXPECT_EQ (lines, juce::StringArray ({ parseError, parseError, "" }));
}

// A reader that calls itself for each bracket would run out of stack on such input, so nesting has
// to be limited before or while it is read.
TEST_F (McpServerLines, deeplyNestedInputIsAParseErrorNotACrash)
{
    const auto parseError = R"j({"jsonrpc": "2.0", "id": null, "error": {"code": -32700, "message": "parse error"}})j";
    const auto deep = juce::String::repeatedString ("[", 200000);
    EXPECT_EQ (send (deep)[0], parseError);
    // Brackets inside strings of either quote style do not count as nesting;
    // a quote of the other style inside a string opens nothing.
    for (const auto* quote : { "\"", "'" })
    {
        // 1000 brackets inside a string are plain text and must not count. The reader takes
        // strings in single quotes as well as double ones, so the nesting check has to know both.
        const auto inString = R"j({"jsonrpc":"2.0","id":1,"method":"ping","params":{"x":)j" + juce::String (quote)
                              + juce::String::repeatedString ("[", 1000) + quote + "}}";
        EXPECT_EQ (send (inString)[0], R"j({"jsonrpc": "2.0", "id": 1, "result": {}})j") << quote;
    }
    // The first element is a string in single quotes that holds one double quote. A check that
    // took that quote for the start of a string would skip the 200000 brackets after it as text
    // and let them through to the reader.
    const auto bypass = R"j({"jsonrpc":"2.0","id":1,"method":"ping","params":['"',)j" + deep;
    EXPECT_EQ (send (bypass)[0], parseError);
}

TEST_F (McpServerLines, linesThatAreNotUtf8OrOverflowADoubleAreParseErrors)
{
    const auto parseError = R"j({"jsonrpc": "2.0", "id": null, "error": {"code": -32700, "message": "parse error"}})j";
    std::vector<std::string> lines;
    // Each malformed sequence is tried twice: inside a string of an otherwise good request, and as
    // the whole line.
    for (const auto& [what, bytes] : corvane::test::malformedUtf8)
    {
        std::string line = R"j({"jsonrpc":"2.0","id":1,"method":"ping","params":{"x":")j";
        line.append (bytes.begin(), bytes.end());
        lines.push_back (line + "\"}}");
        lines.emplace_back (bytes.begin(), bytes.end());
    }
    // A 1 with 309 zeros is 1e309, while the largest double is about 1.8e308. In the next line the
    // number is zero whatever its exponent, yet an exponent that large is refused as well.
    lines.push_back (R"j({"jsonrpc":"2.0","id":1)j" + std::string (309, '0') + R"j(,"method":"ping"})j");
    lines.push_back (R"j({"jsonrpc":"2.0","id":1,"method":"ping","params":{"x":0e9999999999}})j");

    for (const auto& line : lines)
    {
        written.clear();
        // Given as bytes with a length first, then through handleLine as a String below; both ways
        // in must refuse the line.
        server.handleLineBytes (line.data(), line.size());
        ASSERT_EQ (written.size(), 1) << line;
        EXPECT_EQ (written[0], parseError) << line;
        // The same bytes in a String made without a check.
        EXPECT_EQ (send (juce::String::fromUTF8 (line.data(), (int) line.size()))[0], parseError) << line;
    }

    // JSON.stringify, which the MCP SDK writes with, spells 1e20 in digits:
    // the request is answered, not a parse error.
    const std::string wide = R"j({"jsonrpc":"2.0","id":100000000000000000000,"method":"ping"})j";
    written.clear();
    server.handleLineBytes (wide.data(), wide.size());
    ASSERT_EQ (written.size(), 1);
    const auto wideReply = BoundedJson::parse (written[0]);   // JUCE's own reader wraps it
    // 1e20 is more than a 64-bit integer holds (about 9.2e18), so the id is compared as a double.
    EXPECT_EQ ((double) wideReply["id"], 1e20) << written[0];
    EXPECT_TRUE (wideReply.getDynamicObject()->hasProperty ("result")) << written[0];

    // The id holds the two bytes C3 A9, which are U+00E9 in UTF-8. The reply spells the character
    // as an escape, so what the server writes here is plain ASCII.
    const std::string accented = "{\"jsonrpc\":\"2.0\",\"id\":\"caf\xc3\xa9\",\"method\":\"ping\"}";
    written.clear();
    server.handleLineBytes (accented.data(), accented.size());
    ASSERT_EQ (written.size(), 1);
    EXPECT_EQ (written[0], R"j({"jsonrpc": "2.0", "id": "caf\u00e9", "result": {}})j");
}

// LineSplitter takes input in pieces of any size, cuts it at line feeds and hands the lines to the
// server. It must not buffer more than the longest line it accepts, however long the line that
// arrives.
TEST_F (McpServerLines, theLineSplitterHoldsNoMoreOfALineThanTheLongestRead)
{
    const auto parseError = R"j({"jsonrpc": "2.0", "id": null, "error": {"code": -32700, "message": "parse error"}})j";
    const juce::String ping = R"j({"jsonrpc":"2.0","id":1,"method":"ping"})j";
    const auto pong = R"j({"jsonrpc": "2.0", "id": 1, "result": {}})j";
    const auto pingBytes = ping.toStdString();
    // The limit is set to the length of the ping request, 40 bytes, so that very request is the
    // longest line allowed and one blank in front of it is already too much.
    const auto longest = pingBytes.size();
    // Builds the reply to a line over the limit; the id is given as the reply writes it. For the
    // line with the extra blank it says 41 bytes, with at most 40 allowed.
    auto tooLong = [longest] (size_t bytes, const char* id) {
        return R"j({"jsonrpc": "2.0", "id": )j" + juce::String (id) + R"j(, "error": {"code": -32600, "message": "invalid request (request line too long: )j"
               + juce::String ((juce::int64) bytes) + " bytes, and a request line holds at most "
               + juce::String ((juce::int64) longest) + ")\"}}";
    };

    struct Case
    {
        const char* what;
        std::string input;
        juce::StringArray replies;
    };
    // A line over the limit is still told apart by its content. The one with a leading blank is
    // valid JSON, so its id 1 is found; 400 times x can't be JSON and gets a parse error; 400
    // opening braces might be JSON but show no id. In each case the lines around it are answered
    // as usual.
    const std::vector<Case> cases {
        { "a line of the longest length", pingBytes + "\n", { pong } },
        { "the last line without its line feed", pingBytes + "\n" + pingBytes, { pong, pong } },
        { "empty lines", "\n\n" + pingBytes + "\n\n", { pong } },
        { "one byte too long", " " + pingBytes + "\n" + pingBytes + "\n", { tooLong (longest + 1, "1"), pong } },
        { "a long line between two", pingBytes + "\n" + std::string (10 * longest, 'x') + "\n" + pingBytes + "\n",
          { pong, parseError, pong } },
        { "a long line the input ends in", pingBytes + "\n" + std::string (10 * longest, '{'),
          { pong, tooLong (10 * longest, "null") } },
    };
    for (const auto& c : cases)
    {
        // Fed in pieces of every size from one byte to the whole.
        for (size_t piece = 1; piece <= c.input.size(); piece += 7)
        {
            written.clear();
            // A new splitter for each piece size, so nothing left over from one run can reach the
            // next.
            corvane::mcp::LineSplitter lines (server, longest);
            for (size_t at = 0; at < c.input.size(); at += piece)
            {
                // The last piece may be shorter than the others, so its size is limited to what is
                // left of the input.
                lines.feed (c.input.data() + at, std::min (piece, c.input.size() - at));
                // Checked after each piece and not only at the end, because the buffer would be
                // largest in the middle of the long line.
                ASSERT_LE (lines.heldBytes(), longest) << c.what << ", pieces of " << piece;
            }
            // A last line without a line feed is only answered here, so the replies can't be
            // compared before this call. When the input did end in a line feed, finish adds no
            // reply.
            lines.finish();
            EXPECT_EQ (written.joinIntoString ("\n"), c.replies.joinIntoString ("\n")) << c.what << ", pieces of " << piece;
        }
    }
}

// The only test here that starts the built program. Clients read the protocol from standard
// output, so log lines have to go to the log file, and standard error is to hold just the banner.
TEST (McpServerProgram, writesOnlyItsBannerToStandardErrorAndItsLogLinesToTheLogFile)
{
    corvane::test::ScopedTestHome home;
    // A database path that doesn't exist makes the tool call fail to open it, which gives the
    // program something to log.
    const auto missing = home.home().getChildFile ("none.db").getFullPathName();
    const auto request = R"j({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"library_query","arguments":{}}})j";

    // Standard output goes nowhere: what comes back is standard error alone.
    juce::ChildProcess program;
    // The words after the script become $0 to $3, so the request, with all its quotes, reaches
    // printf without any shell quoting. The order of the redirections matters: 2>&1 first ties
    // standard error to the pipe this test reads, then standard output goes to /dev/null. The
    // other way round both would be lost.
    ASSERT_TRUE (program.start (juce::StringArray { "/bin/sh", "-c", R"(printf '%s\n' "$1" | CORVANE_MCP_DB="$2" "$3" 2>&1 >/dev/null)",
                                                    "sh", request, missing, CORVANE_MCP_PATH }));
    // Reads until the program closes its output. It ends by itself, as printf closes the pipe
    // after the one request and the program's input is then at its end.
    const auto standardError = program.readAllProcessOutput();
    ASSERT_TRUE (program.waitForProcessToFinish (30000));
    EXPECT_EQ (standardError, "[CorvaneMCP] 2.2.6 ready (stdio MCP)\n");
    EXPECT_TRUE (getPluginLogFile().loadFileAsString().contains ("DB openReadOnly failed: database file not found: " + missing));
}

TEST_F (McpServerLines, everyLineTheFuzzingFoundIsAParseError)
{
    const auto parseError = R"j({"jsonrpc": "2.0", "id": null, "error": {"code": -32700, "message": "parse error"}})j";
    auto found = corvane::test::fixturesFolder().findChildFiles (juce::File::findFiles, false, "mcp__*");
    // A line that reads but was answered wrongly is its tool's test.
    found.removeIf ([] (const juce::File& f) { return f.getFileName().contains ("__property-"); });
    // Pins the number of files, so a fixtures folder that is missing or empty fails the test
    // instead of letting the loop pass with nothing to do. A new file of this kind means raising
    // the number.
    ASSERT_EQ (found.size(), 4);
    for (const auto& file : found)
    {
        if (file.getFileName().contains ("last-line"))
            continue;   // several lines: the test below
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        written.clear();
        // The file's bytes go in as one line with their length, and no terminating zero is added.
        server.handleLineBytes (static_cast<const char*> (bytes.getData()), bytes.getSize());
        ASSERT_EQ (written.size(), 1) << file.getFileName();
        EXPECT_EQ (written[0], parseError) << file.getFileName();
    }
}

TEST_F (McpServerCalls, anEscapedZeroIsRefusedByTheArgumentThatHoldsItAndAnIdWithOneComesBackAsSent)
{
    // JSON may escape U+0000 anywhere; no text of a tool can hold it, and a
    // juce::String ends at it.

    const std::pair<const char*, const char*> refused[] = {
        { R"({"name":"library_query","arguments":{"text":"a\u0000b"}})", "argument 'text'" },
        { R"({"name":"library_query","arguments":{"name":"\u0000"}})", "argument 'name'" },
        { R"({"name":"analyze_file","arguments":{"source_paths":["/m/a.mid","/m/\u0000.mid"]}})", "argument 'source_paths'" },
        { R"({"name":"library_export","arguments":{"out_dir":"/tmp/o","transform":{"keyshift":{"algorithm":"quan\u0000tize"}}}})",
          "argument 'transform.keyshift.algorithm'" },
        { R"({"name":"drummap_write","arguments":{"name":"kit","rows":[{"source_note":36,"target_note":36,"comment":"x\u0000"}]}})",
          "argument 'rows.comment'" },
        { R"({"name":"library_query","arguments":{"te\u0000xt":"a"}})", "the name of an argument" },
        { R"({"name":"library_\u0000query","arguments":{}})", "parameter 'name'" },
    };
    // In each case the request keeps its id 5, the message names where the zero was found and no
    // tool is run.
    for (const auto& [params, named] : refused)
    {
        const auto reply = BoundedJson::parse (send (R"j({"jsonrpc":"2.0","id":5,"method":"tools/call","params":)j"
                                                     + juce::String (params) + "}"));
        EXPECT_EQ ((int) reply["id"], 5) << params;
        EXPECT_EQ ((int) reply["error"]["code"], -32602) << params;
        // The place is given as a path of member names joined by dots, as in
        // transform.keyshift.algorithm. Lists add no index: a zero in the comment of a row is
        // reported as rows.comment.
        EXPECT_TRUE (reply["error"]["message"].toString().startsWith (juce::String (named) + " holds the character U+0000"))
            << reply["error"]["message"].toString();
        EXPECT_TRUE (calls.isEmpty()) << params;
    }

    // The id is given back as the string it stands for, in strict JSON.
    const std::pair<juce::String, const char*> ids[] = {
        { R"j("a\u0000b")j", R"j("a\u0000b")j" },
        { R"j("\u0000")j", R"j("\u0000")j" },
        { R"j('caf\u00e9\u0000 \"q\" \\ \/')j", R"j("caf\u00e9\u0000 \"q\" \\ /")j" },
        { R"j("\ud83d\ude00\u0000\t")j", R"j("\ud83d\ude00\u0000\u0009")j" },
        { juce::String (juce::CharPointer_UTF8 ("\"\xc3\xa9\\u0000\xf0\x9f\x8e\xb5\"")), R"j("\u00e9\u0000\ud83c\udfb5")j" },
    };
    for (const auto& [id, expected] : ids)
        EXPECT_EQ (send (R"j({"jsonrpc":"2.0","id":)j" + id + R"j(,"method":"ping"})j"),
                   R"j({"jsonrpc": "2.0", "id": )j" + juce::String (expected) + R"j(, "result": {}})j")
            << id;
    // Both the id and an argument hold a zero here. The error must be about the argument, and the
    // id must still come back whole.
    EXPECT_TRUE (send (R"j({"jsonrpc":"2.0","id":"x\u0000","method":"tools/call","params":{"name":"t","arguments":{"text":"\u0000"}}})j")
                     .startsWith (R"j({"jsonrpc": "2.0", "id": "x\u0000", "error": {"code": -32602, "message": "argument 'text' holds)j"))
        << written[0];
}

TEST_F (McpServerLines, aLineTooLongToReadIsAnsweredSoWithTheIdItShows)
{
    // A line past the longest read is only looked through for its id: the
    // SDK writes the id after the params, so it may come last.
    constexpr size_t longest = 64;
    // A member of 208 bytes, enough by itself to take a line past the limit of 64. Placing it
    // before or after the id tests both orders.
    const std::string pad = R"j("pad":")j" + std::string (200, 'x') + "\"";
    struct Case
    {
        const char* what;
        std::string line;
        const char* id;   // as the reply writes it; nullptr: a parse error
    };
    const std::vector<Case> cases {
        { "the id last", R"j({"method":"ping","params":{"id":99,)j" + pad + R"j(},"jsonrpc":"2.0","id":12})j", "12" },
        { "the id first", R"j(  {"jsonrpc":"2.0","id":"abc","method":"ping","params":{)j" + pad + "}}", R"j("abc")j" },
        { "an id only inside the params", R"j({"jsonrpc":"2.0","method":"ping","params":{"id":5,)j" + pad + "}}", "null" },
        { "brackets and quotes inside strings", R"j({"a":"}\"{[","b":['x]y"',{"c":"]]"}],)j" + pad + R"j(,"id":7})j", "7" },
        { "a number of 30 digits", "{" + pad + R"j(,"id":123456789012345678901234567890})j", "123456789012345678901234567890" },
        { "a repeated id", R"j({"id":1,)j" + pad + R"j(,"id" : 2 })j", "2" },
        { "an escaped name", R"j({"\u0069d":3,)j" + pad + "}", "3" },
        { "an object", R"j({"id":{"n":[1,"}"]},)j" + pad + "}", R"j({"n": [1, "}"]})j" },
        { "an id holding a zero", R"j({"id":"z\u0000",)j" + pad + "}", R"j("z\u0000")j" },
        { "an id holding half a pair", R"j({"id":"\ud800",)j" + pad + "}", "null" },
        { "an id longer than any", R"j({"id":")j" + std::string (5000, 'i') + "\"," + pad + "}", "null" },
        { "a batch", "[" + std::string (100, ' ') + R"j({"jsonrpc":"2.0","id":1,"method":"ping"}])j", "null" },
        { "no JSON", std::string (100, 'x') + R"j({"id":1})j", nullptr },
    };
    const auto parseError = R"j({"jsonrpc": "2.0", "id": null, "error": {"code": -32700, "message": "parse error"}})j";
    for (const auto& c : cases)
    {
        // A line within the limit would be parsed in the ordinary way and test nothing of the
        // scan.
        ASSERT_GT (c.line.size(), longest) << c.what;
        // A null id pointer stands for a parse error, so it must be tested before a String is made
        // from it. The length in the message is that of the line without its line feed.
        const auto expected = c.id == nullptr ? juce::String (parseError)
                                              : R"j({"jsonrpc": "2.0", "id": )j" + juce::String (c.id)
                                                    + R"j(, "error": {"code": -32600, "message": "invalid request (request line too long: )j"
                                                    + juce::String ((juce::int64) c.line.size())
                                                    + " bytes, and a request line holds at most 64)\"}}";
        // Pieces of one byte split names, escapes and numbers at each possible place, 64 is
        // exactly the limit, and the last size gives the whole line at once. The reply must not
        // depend on the size.
        for (const size_t piece : { (size_t) 1, (size_t) 7, (size_t) 64, c.line.size() })
        {
            written.clear();
            corvane::mcp::LineSplitter lines (server, longest);
            for (size_t at = 0; at < c.line.size(); at += piece)
                lines.feed (c.line.data() + at, std::min (piece, c.line.size() - at));
            // The line feed comes separately and ends the line, so the reply is written here and
            // finish isn't needed.
            lines.feed ("\n", 1);
            EXPECT_EQ (written.joinIntoString ("\n"), expected) << c.what << ", pieces of " << piece;
        }
    }
}

// Without a bound, one long argument would come back in full inside the error. Each message may
// repeat the first 1024 characters and has to give the length of the whole.
TEST_F (McpServerLines, aMessageThatEchoesAnArgumentEchoesABoundedPrefixAndItsLength)
{
    CorvaneDatabase db;   // an empty library for the library tools
    // The library must open, or the library tools would fail for lack of a database before they
    // looked at the argument under test.
    ASSERT_TRUE (db.open (getLibraryDatabaseFile (getAppDataRoot()).getFullPathName()));

    const auto huge = juce::String::repeatedString ("s", 2000000);
    // The expected form of a cut echo. For the 2000000 characters of huge it is 1024 times s
    // followed by "... (2000000 characters)".
    auto echoOf = [] (const juce::String& text) {
        return text.substring (0, 1024) + "... (" + juce::String (text.length()) + " characters)";
    };
    const auto echoed = echoOf (huge);
    struct Case
    {
        juce::String params;
        juce::String message;   // up to the echo of the argument, "/" and all
    };
    // HUGE stands for the long text and is replaced only when the request is sent, so the rows,
    // and the params printed with a failure, stay short. One row has it as the name of an argument
    // and the last one as the name of the tool.
    const std::vector<Case> cases {
        { R"j({"name":"analyze_file","arguments":{"source_paths":["/m/a.mid"],"sections":["HUGE"]}})j", "unknown section '" },
        { R"j({"name":"library_query","arguments":{"sort":"HUGE"}})j", "unknown sort '" },
        { R"j({"name":"library_query","arguments":{"type":"HUGE"}})j", "unknown type '" },
        { R"j({"name":"library_similar","arguments":{"source_path":"/m/a.mid","mode":"HUGE"}})j", "unknown mode '" },
        { R"j({"name":"library_similar","arguments":{"source_path":"/HUGE"}})j", "source not in library (scan it first): " },
        { R"j({"name":"library_genre","arguments":{"paths":["/m/a.mid"],"operation":"HUGE"}})j", "unknown operation '" },
        { R"j({"name":"stack_launch","arguments":{"scope":"HUGE"}})j", "unknown scope '" },
        { R"j({"name":"set_output","arguments":{"mode":"HUGE"}})j", "unknown mode '" },
        { R"j({"name":"stack_generate","arguments":{"seed_path":"/m/a.mid","algorithm_id":"HUGE"}})j", "unknown algorithm_id '" },
        { R"j({"name":"library_export","arguments":{"out_dir":"/HUGE"}})j", "could not create out_dir: " },
        { R"j({"name":"library_export","arguments":{"out_dir":"/tmp/o","HUGE":1}})j", "unknown argument '" },
        { R"j({"name":"HUGE"})j", "unknown tool: " },
    };
    for (const auto& c : cases)
    {
        const auto lines = send (R"j({"jsonrpc":"2.0","id":1,"method":"tools/call","params":)j" + c.params.replace ("HUGE", huge) + "}");
        ASSERT_EQ (lines.size(), 1) << c.params;
        // The whole line is bounded, not just the echo: 1024 characters of argument and the text
        // around them have to fit in less than 4096 bytes.
        EXPECT_LT (lines[0].getNumBytesAsUTF8(), 4096u) << c.params;
        const auto reply = BoundedJson::parse (lines[0]);
        // juce::var's [0] of what is not an array reads through null.
        ASSERT_TRUE (reply["error"].isObject() || reply["result"]["content"].isArray()) << lines[0].substring (0, 200);
        // The message can be in three places: in a JSON-RPC error, as the plain text of a failed
        // tool, or in the "error" member of JSON held in that text. The step after this one
        // unwraps the third kind; text that doesn't parse to an object is left as it is.
        auto text = reply["error"].isObject() ? reply["error"]["message"].toString()
                                              : reply["result"]["content"].getArray()->getFirst()["text"].toString();
        if (const auto inner = BoundedJson::parse (text); inner.isObject())
            text = inner["error"].toString();
        // A path's leading slash is part of the echoed text and counts in it: the echo is then the
        // slash and 1023 times s, and the length given is 2000001.
        const auto echo = echoOf (c.params.contains ("\"/HUGE") ? "/" + huge : huge);
        // Only the start is compared, up to the end of the echo, because some messages go on after
        // it, with a closing quote for example.
        EXPECT_EQ (text.substring (0, c.message.length() + echo.length()), c.message + echo) << c.params;
    }

    // The name of an unknown method is cut in the same way, in an error with code -32601.
    const auto method = send (R"j({"jsonrpc":"2.0","id":2,"method":")j" + huge + R"j("})j");
    EXPECT_EQ (method.joinIntoString ("\n"), R"j({"jsonrpc": "2.0", "id": 2, "error": {"code": -32601, "message": "method not found: )j"
                                                  + echoed + "\"}}");
}
} // namespace mcp_server_test
