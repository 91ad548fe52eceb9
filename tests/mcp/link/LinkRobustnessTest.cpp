// Thousands of random and malformed inputs on both of CorvaneMCP's doors: the
// loopback server answers every complete frame with an error or drops the
// connection and keeps serving; the stdio server answers every line with at
// most one well-formed JSON-RPC line.

#include "mcp/server/McpServer.h"
#include "remote/LoopbackCommandServer.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneSettings.h"
#include "support/LoopbackTestClient.h"
#include "support/MessagePump.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace link_robustness_test
{
using corvane::test::LoopbackTestClient;

// Feeds both servers from one generator: a valid command is picked, mutate edits it, and some
// rounds send random bytes instead. The loopback test opens a new connection per frame and sorts
// the outcomes into replies, drops and bad replies. The stdio test calls handleLine directly and
// inspects what the write callback collected. Fixed random seeds give the same inputs on each run,
// so a failure can be repeated. Both tests also demand a minimum number of answers, since a server
// that stayed silent would otherwise pass.
const juce::String token = juce::String::repeatedString ("5e", 32);

// TOKEN is replaced by the real token before the text is edited. The ping carries no token, and
// the timing of 131 is one above the range that set_groove accepts.
const char* const seeds[] = {
    R"({"cmd":"ping"})",
    R"({"cmd":"get_state","auth":"TOKEN","reqId":1})",
    R"({"cmd":"set_groove","auth":"TOKEN","reqId":2,"timing":131,"swing":50.0})",
    R"({"cmd":"stack_launch","auth":"TOKEN","reqId":3,"scope":" Cell ","row":2,"col":3})",
    R"({"cmd":"stack_load","auth":"TOKEN","reqId":4,"path":"/a.mid","row":1,"col":2,"tempo":120})",
    R"({"cmd":"midi_trigger","auth":"TOKEN","reqId":5,"note":60,"channel":1,"velocity":100,"noteOn":true})",
    R"({"cmd":"generate_variations","auth":"TOKEN","reqId":6,"seed_path":"/s","algorithm_id":"x","out_dir":"/o"})",
    R"({"cmd":"set_keyshift","auth":"TOKEN","reqId":7,"algorithm":"quantize","targetRoot":11})",
    R"({"cmd":"audition_seek","auth":"TOKEN","reqId":8,"pos":0.5})",
};

/** A seed with a few random edits: replaced, inserted or removed characters
    (control characters and non-ASCII among them), or cut short. */
juce::String mutate (juce::Random& random, juce::String text)
{
    // Gives 0 to 3 edits, so about a quarter of the texts stay whole and can get past the parser
    // to the code behind it.
    const int edits = random.nextInt (4);
    // An edit may empty the text, and nextInt needs a range above zero, so the loop ends there.
    for (int e = 0; e < edits && text.isNotEmpty(); ++e)
    {
        const int at = random.nextInt (text.length());
        // Half of the characters are ASCII, 0 to 127. The others run from 0xa0 to 0x209f, which
        // take two or three bytes in UTF-8 and stay below the surrogate range.
        const juce::juce_wchar c = random.nextBool() ? (juce::juce_wchar) random.nextInt (128)
                                                     : (juce::juce_wchar) (0xa0 + random.nextInt (0x2000));
        switch (random.nextInt (4))
        {
            case 0: text = text.substring (0, at) + juce::String::charToString (c) + text.substring (at + 1); break;
            case 1: text = text.substring (0, at) + juce::String::charToString (c) + text.substring (at); break;
            case 2: text = text.substring (0, at) + text.substring (at + 1); break;
            default: text = text.substring (0, at); break;
        }
    }
    return text;
}

TEST (LinkRobustness, theLoopbackServerSurvivesTenThousandMalformedFrames)
{
    corvane::test::ScopedTestHome home;
    getAppDataRoot().createDirectory();

    // Atomic because the handlers need not run on the thread that reads the count at the end.
    std::atomic<int> dispatched { 0 };
    LoopbackCommandServer::Dispatchers d;
    // This handler fails and the next succeeds, so both outcomes of a dispatched command are
    // covered. Other commands find no handler.
    d.getState = [&dispatched] {
        ++dispatched;
        return RemoteAuditionResult::failure ("busy");
    };
    d.stackLaunch = [&dispatched] (const juce::String&, int, int) {
        ++dispatched;
        return RemoteAuditionResult::success();
    };
    // The pid of 1 plays no part in this test: the client connects straight to the port and does
    // no discovery.
    LoopbackCommandServer server (1, "robust00robust00robust00robust00", token, "Standalone",
                                  getAppDataRoot().getChildFile ("runtime"), std::move (d));
    ASSERT_TRUE (server.start());
    const int port = server.getPort();

    struct Tally
    {
        int replies = 0, dropped = 0, badReplies = 0;
    };
    // The client loop runs while messages are pumped, as the server in this process has to answer
    // meanwhile. The last argument allows 300,000 ms for the whole run.
    const auto tally = corvane::test::runWhilePumpingMessages (
        [port] {
            Tally t;
            juce::Random random (20261217);
            for (int i = 0; i < 10000; ++i)
            {
                // A new connection per frame, so that a frame that gets its connection dropped
                // cannot spoil the next one.
                LoopbackTestClient client (port);
                if (! client.isConnected())
                {
                    // Being unable to connect means that the server no longer accepts, which
                    // counts as a failure and not as a drop.
                    ++t.badReplies;
                    continue;
                }
                const int kind = random.nextInt (10);
                bool complete = true;
                if (kind == 0)
                {
                    // Raw noise, often without the magic.
                    juce::MemoryBlock noise ((size_t) (1 + random.nextInt (64)));
                    random.fillBitsRandomly (noise.getData(), noise.getSize());
                    client.send (noise);
                    complete = false;
                }
                else if (kind == 1)
                {
                    // A frame that announces more than it carries.
                    client.send (LoopbackTestClient::frameWithLength ("{}", 2, (juce::uint32) (3 + random.nextInt (8000))));
                    complete = false;
                }
                else if (kind == 2)
                {
                    // An empty frame and three long ones. The last two are the largest signed and
                    // unsigned 32-bit values; 0xffffffff would be -1 if it were read as signed.
                    // These count as complete, so an answer or a closed connection is awaited.
                    const juce::uint32 lengths[] = { 0, 8193, 0x7fffffff, 0xffffffff };
                    client.send (LoopbackTestClient::frameWithLength ("", 0, lengths[random.nextInt (4)]));
                }
                else
                {
                    // The token goes in before the edits, so they can damage it as well, and wrong
                    // tokens are tried too.
                    auto text = juce::String (seeds[random.nextInt ((int) std::size (seeds))]).replace ("TOKEN", token);
                    client.send (LoopbackTestClient::frame (mutate (random, text)));
                }

                // About 2000 of the 10,000 rounds end here. Waiting up to 6 seconds for each could
                // take far longer than the time allowed.
                if (! complete)
                {
                    ++t.dropped;
                    continue;  // closing our end makes the server drop it at once
                }
                const auto reply = client.readReply (6000);
                // No reply is a permitted outcome, so it is tallied as a drop. What does come back
                // has to be an object with a boolean "ok".
                if (! reply)
                {
                    ++t.dropped;
                    continue;
                }
                ++t.replies;
                juce::var parsed;
                if (juce::JSON::parse (*reply, parsed).failed() || ! parsed.isObject() || ! parsed["ok"].isBool())
                    ++t.badReplies;
            }
            return t;
        },
        300000);

    EXPECT_EQ (tally.badReplies, 0);
    // Seven kinds in ten send an edited command, about 7000 frames. The bound makes sure that most
    // of those were answered and not dropped.
    EXPECT_GT (tally.replies, 5000);
    // Shows that some frames passed the token check and reached a handler, so the run did more
    // than exercise the parser.
    EXPECT_GT (dispatched.load(), 0);

    // Still serving.
    LoopbackTestClient client (port);
    client.send (LoopbackTestClient::frame ("{\"cmd\":\"ping\"}"));
    const auto reply = client.readReply();
    ASSERT_TRUE (reply.has_value());
    EXPECT_TRUE (reply->contains ("\"proto\": 2"));
}

TEST (LinkRobustness, theStdioServerAnswersTenThousandMalformedLinesWithWellFormedReplies)
{
    corvane::test::ScopedTestHome home;
    // With no discovery file in this folder the tool calls find no Radude and return at once with
    // an error.
    const auto runtime = home.home().getChildFile ("empty-runtime");
    runtime.createDirectory();
    ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);
    ::setenv ("CORVANE_MCP_RUNTIME", runtime.getFullPathName().toRawUTF8(), 1);
    // Counting every call would rewrite the counts file ten thousand times.
    {
        CorvaneSettings settings;
        // The settings are loaded, changed and saved as a whole, so the other entries keep their
        // values.
        auto object = settings.load();
        object.getDynamicObject()->setProperty ("usageConsent", "denied");
        settings.save (object);
    }

    // Covers requests with number and string ids, tool calls with good and bad arguments, and a
    // batch in an array.
    const char* const lineSeeds[] = {
        R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})",
        R"({"jsonrpc":"2.0","id":"x","method":"ping"})",
        R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"set_groove","arguments":{"timing":131}}})",
        R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"stack_launch","arguments":{"scope":"cell","row":1}}})",
        R"({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"midi_trigger","arguments":{"note":60,"duration_ms":0}}})",
        R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"audition_seek","arguments":{"pos":0.5}}})",
        R"({"jsonrpc":"2.0","id":6,"method":"tools/list"})",
        R"([{"jsonrpc":"2.0","id":7,"method":"ping"}])",
    };

    int lines = 0, badLines = 0, multiple = 0;
    juce::StringArray written;
    // The list is read straight after handleLine returns, so replies have to arrive during that
    // call. It is declared before the server because the callback holds a reference to it.
    corvane::mcp::McpServer server ([&written] (const juce::String& line) { written.add (line); });
    juce::Random random (4242);
    for (int i = 0; i < 10000; ++i)
    {
        // Emptied per line, so that the size below is the number of replies to this one line.
        written.clear();
        juce::String line;
        if (random.nextInt (10) == 0)
        {
            juce::MemoryBlock noise ((size_t) (1 + random.nextInt (200)));
            random.fillBitsRandomly (noise.getData(), noise.getSize());
            line = juce::String::fromUTF8 (static_cast<const char*> (noise.getData()), (int) noise.getSize());
        }
        else
            line = mutate (random, lineSeeds[random.nextInt ((int) std::size (lineSeeds))]);
        server.handleLine (line);

        // No reply at all is accepted, as JSON-RPC does not answer notifications. More than one is
        // not.
        if (written.size() > 1)
            ++multiple;
        for (const auto& reply : written)
        {
            ++lines;
            juce::var parsed;
            // Strict JSON is ASCII here: every control character is escaped.
            bool printable = true;
            // Accepts 0x20 to 0x7e. A line break inside a reply would split it in two for a client
            // that reads line by line.
            for (auto p = reply.getCharPointer(); ! p.isEmpty(); ++p)
                printable = printable && *p >= 0x20 && *p < 0x7f;
            // The order matters. A reply that is no object has no "jsonrpc" member and is rejected
            // by that comparison, so getDynamicObject is not null when hasProperty is called on
            // it.
            if (! printable || juce::JSON::parse (reply, parsed).failed() || parsed["jsonrpc"].toString() != "2.0"
                || ! (parsed.getDynamicObject()->hasProperty ("result") || parsed["error"]["code"].isInt()))
                ++badLines;
        }
    }
    ::unsetenv ("CORVANE_MCP_RUNTIME");

    EXPECT_EQ (badLines, 0);
    EXPECT_EQ (multiple, 0);
    // A lower bound, so that silence on most of the lines cannot pass as success.
    EXPECT_GT (lines, 5000);
}
} // namespace link_robustness_test
