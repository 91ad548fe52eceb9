// Discovery of running Radudes, the choice by target, and the framed round
// trip, against real loopback servers in this process and raw fake servers.

#include "mcp/link/MasterLink.h"

#include "mcp/server/McpJson.h"
#include "remote/LoopbackCommandServer.h"

#include "platform/LoopbackSocket.h"
#include "platform/ProcessInfo.h"
#include "support/JsonNesting.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

namespace master_link_test
{
using namespace corvane::mcp;

// Follows a command from the search for a Radude to its reply. The discovery tests put files next
// to those of real servers and check which are listed, skipped or deleted. The selection tests
// need no network and work on hand-made endpoints. The round trip tests use FakeReplyServer, which
// sends prepared bytes whatever the request was, so that broken frames can be produced at will.
// sendMasterCommand is tested on top of that, where transport errors become ordinary results.
const juce::String auth = juce::String::repeatedString ("a1", 32);
// A pid that is certain to be running, which discovery asks of a file before it lists it.
juce::int64 ownPid() { return (juce::int64) corvane::platform::ProcessInfo::currentProcessId(); }

/** Points CORVANE_MCP_RUNTIME at a fresh owner-only folder for one test. */
class DiscoveryFolder : public ::testing::Test
{
protected:
    corvane::test::ScopedTestHome home;
    juce::File runtime;

    void SetUp() override
    {
        // A new folder in the scoped home, closed to others by the mode set below. With a wider
        // mode discovery would return nothing.
        runtime = home.home().getChildFile ("mcp-runtime");
        runtime.createDirectory();
        ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);
        ::setenv ("CORVANE_MCP_RUNTIME", runtime.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override { ::unsetenv ("CORVANE_MCP_RUNTIME"); }

    // The caller has to hold the returned pointer for as long as the server should answer. It has
    // no handlers, since discovery needs none.
    std::unique_ptr<LoopbackCommandServer> startServer (const juce::String& owner, juce::int64 pid = ownPid())
    {
        auto server = std::make_unique<LoopbackCommandServer> (pid, owner, auth, "Standalone", runtime,
                                                               LoopbackCommandServer::Dispatchers {});
        EXPECT_TRUE (server->start());
        return server;
    }

    // The mode is set after writing, so it does not depend on the umask. With the default of 0600
    // a file is judged by its content alone.
    juce::File writeDiscovery (const juce::String& name, const juce::String& json, int mode = 0600)
    {
        const auto file = runtime.getChildFile (name);
        file.replaceWithText (json);
        ::chmod (file.getFullPathName().toRawUTF8(), (mode_t) mode);
        return file;
    }

    // Assembled as text without any checks, so that a case can hold a wrong schema, port or token.
    // The values are not escaped and must not contain quotes.
    static juce::String discoveryJson (juce::int64 pid, int port, const juce::String& owner, const juce::String& token,
                                       int schema = 2)
    {
        return "{\"pid\":" + juce::String (pid) + ",\"ownerToken\":\"" + owner + "\",\"authToken\":\"" + token
               + "\",\"port\":" + juce::String (port) + ",\"wrapper\":\"VST3\",\"schemaVersion\":" + juce::String (schema)
               + "}";
    }
};

TEST_F (DiscoveryFolder, findsALiveRadudeAndNeverShowsItsToken)
{
    auto server = startServer ("0123456789abcdef0123456789abcdef");
    const auto masters = discoverMasters();
    ASSERT_EQ (masters.size(), 1u);
    EXPECT_EQ (masters[0].pid, ownPid());
    EXPECT_EQ (masters[0].port, server->getPort());
    // The token stays in the endpoint, because commands have to carry it, but the JSON meant for
    // clients leaves it out.
    EXPECT_EQ (masters[0].authToken, auth);
    EXPECT_EQ (toCompactJson (mastersToJson (masters)),
               "[{\"pid\": " + juce::String (ownPid()) + ", \"ownerToken\": \"0123456789abcdef0123456789abcdef\", "
                   + "\"port\": " + juce::String (server->getPort()) + ", \"wrapper\": \"Standalone\"}]");
}

TEST_F (DiscoveryFolder, filesAreKeptSkippedOrDeletedByWhatTheyHold)
{
    auto server = startServer ("ffff0000ffff0000ffff0000ffff0000");
    const int livePort = server->getPort();
    int unusedPort = 0;
    {
        corvane::platform::LoopbackSocket probe;
        // The system picks a free port, and the probe closes it again at the end of the block.
        // Nobody listens on that number afterwards.
        probe.listenOnLoopback();
        unusedPort = probe.getBoundPort();
    }
    // 2147483632 is far above the process numbers that Linux and macOS hand out, so no process has
    // it.
    const juce::int64 deadPid = 0x7ffffff0;

    struct Case
    {
        const char* name;
        juce::String json;
        bool kept;
    };
    // A file goes when it was read and proved stale: its process is gone, or the port answers for
    // a different owner. A file that cannot be accepted stays. The content is checked before the
    // process: "loopback-badport.json" names a dead pid too, but its port of 70000 gets it skipped
    // first. A live process whose port does not answer keeps its file as well.
    const std::vector<Case> cases {
        { "loopback-dead.json", discoveryJson (deadPid, livePort, "dead", auth), false },
        { "loopback-schema1.json", discoveryJson (ownPid(), livePort, "ffff0000", auth, 1), true },
        { "loopback-short.json", discoveryJson (ownPid(), livePort, "ffff0000", auth.substring (1)), true },
        { "loopback-long.json", discoveryJson (ownPid(), livePort, "ffff0000", auth + "a"), true },
        { "loopback-nothex.json", discoveryJson (ownPid(), livePort, "ffff0000", auth.substring (1) + "g"), true },
        { "loopback-nobody.json", discoveryJson (ownPid(), unusedPort, "ffff0000", auth), true },
        { "loopback-other.json", discoveryJson (ownPid(), livePort, "someone-else", auth), false },
        { "loopback-badport.json", discoveryJson (deadPid, 70000, "dead", auth), true },
        { "loopback-broken.json", "{\"pid\":", true },
        { "loopback-array.json", "[1]", true },
        // Refused by the JSON reader: a pid past a double's range, nesting
        // past its limit; skipped like any unreadable file.
        { "loopback-wrapped.json", "{\"pid\":" + juce::String::repeatedString ("9", 310) + ",\"port\":1}", true },
        // Read, it would be deleted as "loopback-other.json" is.
        { "loopback-deep.json",
          "{\"x\":" + corvane::test::nestingFromDepth (1, false) + ","
              + discoveryJson (ownPid(), livePort, "someone-else", auth).substring (1),
          true },
        { "loopback-deep-at-limit.json",
          "{\"x\":" + corvane::test::nestingFromDepth (1, true) + ","
              + discoveryJson (ownPid(), livePort, "someone-else", auth).substring (1),
          false },
    };
    for (const auto& c : cases)
        writeDiscovery (c.name, c.json);

    const auto masters = discoverMasters();
    ASSERT_EQ (masters.size(), 1u);  // the server's own file
    EXPECT_EQ (masters[0].ownerToken, "ffff0000ffff0000ffff0000ffff0000");
    // Checked after the search, which does the deleting. A kept file that had been accepted would
    // also have shown up as a second master above.
    for (const auto& c : cases)
        EXPECT_EQ (runtime.getChildFile (c.name).exists(), c.kept) << c.name;
}

TEST_F (DiscoveryFolder, filesOrFoldersOthersCanReadAreNotTrusted)
{
    auto server = startServer ("0123456789abcdef0123456789abcdef");
    const auto own = server->getDiscoveryFile();

    ::chmod (own.getFullPathName().toRawUTF8(), 0644);
    // Mode 0644 lets others read the file, so it is left out. It is found again below once the
    // mode is back, which shows that it was not deleted.
    EXPECT_TRUE (discoverMasters().empty());
    ::chmod (own.getFullPathName().toRawUTF8(), 0600);
    EXPECT_EQ (discoverMasters().size(), 1u);

    ::chmod (runtime.getFullPathName().toRawUTF8(), 0755);
    // The file itself is back at 0600, so it is the folder's 0755 that hides it.
    EXPECT_TRUE (discoverMasters().empty());
    EXPECT_TRUE (own.existsAsFile());
    ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);

    // A link to the real file is not the file.
    const auto link = runtime.getChildFile ("loopback-link.json");
    own.createSymbolicLink (link, true);
    // Still one: the link is passed over, and the Radude is not listed twice.
    EXPECT_EQ (discoverMasters().size(), 1u);
}

TEST_F (DiscoveryFolder, aMissingFolderFindsNothing)
{
    runtime.deleteRecursively();
    EXPECT_TRUE (discoverMasters().empty());
    // Searching must not create the folder as a side effect.
    EXPECT_FALSE (runtime.exists());
}

TEST (MasterSelection, targetsPickExactlyOneRadudeOrExplainWhy)
{
    const std::vector<MasterEndpoint> one { { 123, "abcdef", auth, "VST3", 1000 } };
    // Both owners begin with "ab" and differ from the third letter on, which the prefix cases
    // below rely on.
    const std::vector<MasterEndpoint> two { { 123, "abcdef", auth, "VST3", 1000 }, { 456, "abzzzz", auth, "Standalone", 2000 } };

    struct Case
    {
        const std::vector<MasterEndpoint>* masters;
        const char* target;
        juce::int64 chosenPid;  // 0: none
        const char* error;
    };
    // A target without a prefix, or after "instance:", is compared with the start of the owner,
    // and case counts. "ab" fits both, "abc" just the first, and an empty text after "instance:"
    // fits both again. A pid is compared as text, so "pid:0123" does not find 123.
    const Case cases[] = {
        { &one, "", 123, "" },
        { &two, "", 0, "2 masters live; pass target" },
        { &one, "pid:123", 123, "" },
        { &one, "pid:0123", 0, "no live master matches target 'pid:0123'" },
        { &two, "pid:456", 456, "" },
        { &two, "instance:", 0, "target 'instance:' is ambiguous (2 matches)" },
        { &two, "ab", 0, "target 'ab' is ambiguous (2 matches)" },
        { &two, "abc", 123, "" },
        { &two, "instance:abz", 456, "" },
        { &two, "ABC", 0, "no live master matches target 'ABC'" },
    };
    for (const auto& c : cases)
    {
        MasterEndpoint chosen;
        juce::var result;
        const bool ok = selectMaster (*c.masters, c.target, chosen, result);
        EXPECT_EQ (ok, c.chosenPid != 0) << c.target;
        // The chosen endpoint is looked at after a success and not otherwise.
        if (ok)
            EXPECT_EQ (chosen.pid, c.chosenPid) << c.target;
        else
        {
            EXPECT_EQ (result["error"].toString(), c.error) << c.target;
            // The error lists all the masters that were passed in, even when the target matched
            // none of them.
            EXPECT_EQ (result["masters"].size(), (int) c.masters->size());
            EXPECT_FALSE ((bool) result["ok"]);
        }
    }
}

/** Answers one connection with the given raw bytes after reading a request. */
class FakeReplyServer
{
public:
    explicit FakeReplyServer (juce::MemoryBlock replyBytes) : reply (std::move (replyBytes))
    {
        // Listening starts before the thread does, so port() is valid as soon as the constructor
        // returns and an early client waits in the queue.
        listener.listenOnLoopback();
        thread = std::thread ([this] {
            // Null when the destructor shuts the listener down before a client has come.
            auto client = listener.accept();
            if (client == nullptr)
                return;
            char buffer[9000];
            client->waitUntilReadable (2000);
            // One read is enough, as the request is not examined. Reading it first keeps the reply
            // from overtaking it.
            client->readAvailable (buffer, sizeof (buffer));
            client->writeAll (reply.getData(), (int) reply.getSize(), 10000);
            // Lets the client fetch what was sent before the connection goes away. Closing with
            // unread input could reset it and lose the reply.
            client->closeAfterDraining (2000);
        });
    }
    ~FakeReplyServer()
    {
        // Wakes a thread still waiting in accept. Without it join would block for good when no
        // client connected, and a std::thread destroyed without join ends the program.
        listener.shutdownBothWays();
        thread.join();
    }
    int port() const { return listener.getBoundPort(); }

private:
    juce::MemoryBlock reply;
    corvane::platform::LoopbackSocket listener;
    std::thread thread;
};

// The length is given separately from the body, so that a frame can claim more or less than it
// holds. It is written with the lowest byte first: 16777217, which is 0x01000001, becomes 01 00 00
// 01.
juce::MemoryBlock replyFrame (const char* magic, juce::uint32 length, const juce::String& body)
{
    juce::MemoryBlock block;
    block.append (magic, 4);
    const juce::uint8 bytes[4] = { (juce::uint8) length, (juce::uint8) (length >> 8), (juce::uint8) (length >> 16),
                                   (juce::uint8) (length >> 24) };
    block.append (bytes, 4);
    // Counts UTF-8 bytes, not characters, which differ once the body leaves ASCII.
    block.append (body.toRawUTF8(), std::strlen (body.toRawUTF8()));
    return block;
}

// Turns the exception into its text, so that a case fits on one line. A reply that was accepted
// gives "<no error>".
juce::String roundTripError (const juce::MemoryBlock& replyBytes, int timeoutMs = 1500)
{
    FakeReplyServer fake (replyBytes);
    try
    {
        loopbackRoundTrip (makeObject(), fake.port(), timeoutMs);
        return "<no error>";
    }
    catch (const ToolError& e)
    {
        return e.message;
    }
}

TEST (LoopbackRoundTrip, repliesAreCheckedFrameByFrame)
{
    // One byte above 16 MiB. The body is empty, so the refusal rests on the header alone.
    EXPECT_EQ (roundTripError (replyFrame ("CVK1", 16777217, "")), "oversized response frame");
    EXPECT_EQ (roundTripError (replyFrame ("CVK2", 2, "{}")), "bad magic in response");
    EXPECT_EQ (roundTripError (replyFrame ("CVK1", 0, "")), "malformed JSON response");
    // Valid JSON, but an array where an object is needed.
    EXPECT_EQ (roundTripError (replyFrame ("CVK1", 3, "[1]")), "malformed JSON response");
    // Refused by the JSON reader: a number JUCE would wrap, bytes that are
    // not UTF-8, nesting past its limit.
    for (const auto& body : { juce::String (R"({"ok":true,"n":1e9999999999})"),
                              juce::String::fromUTF8 ("{\"ok\":\"\xc5\"}"),
                              "{\"ok\":true,\"x\":" + corvane::test::nestingFromDepth (1, false) + "}" })
        EXPECT_EQ (roundTripError (replyFrame ("CVK1", (juce::uint32) std::strlen (body.toRawUTF8()), body)),
                   "malformed JSON response")
            << body.substring (0, 20);
    // Nesting up to the limit is read.
    const auto atLimit = "{\"ok\":true,\"x\":" + corvane::test::nestingFromDepth (1, true) + "}";
    EXPECT_EQ (roundTripError (replyFrame ("CVK1", (juce::uint32) std::strlen (atLimit.toRawUTF8()), atLimit)), "<no error>");
    // Ten bytes are announced and two arrive, so the header is read and the payload falls short.
    // The next case ends after three of the eight header bytes.
    EXPECT_EQ (roundTripError (replyFrame ("CVK1", 10, "{}")), "read timeout/short read (payload)");
    EXPECT_EQ (roundTripError (juce::MemoryBlock ("CVK", 3)), "read timeout/short read (header)");

    int closedPort = 0;
    {
        // Binds and releases a port to get one that refuses connections.
        corvane::platform::LoopbackSocket probe;
        probe.listenOnLoopback();
        closedPort = probe.getBoundPort();
    }
    try
    {
        loopbackRoundTrip (makeObject(), closedPort, 500);
        // Reached when no exception came, which would mean that the connection succeeded.
        FAIL();
    }
    catch (const ToolError& e)
    {
        EXPECT_EQ (e.message, "connect failed (port " + juce::String (closedPort) + ")");
    }
}

TEST (LoopbackRoundTrip, aReplyOfExactlySixteenMebibytesIsRead)
{
    auto body = juce::String ("{\"ok\":true}");
    // The object takes 11 bytes, so 16777205 spaces follow. JSON allows them after the value, and
    // in ASCII the character count equals the byte count.
    body += juce::String::repeatedString (" ", 16777216 - body.length());
    FakeReplyServer fake (replyFrame ("CVK1", 16777216, body));
    // Allows 10 seconds instead of the 1.5 used for the small frames, because of the amount of
    // data.
    const auto reply = loopbackRoundTrip (makeObject(), fake.port(), 10000);
    EXPECT_TRUE ((bool) reply["ok"]);
}

TEST (SendMasterCommand, addsThePidOnlyWhenMissingAndTurnsTransportFailuresIntoResults)
{
    {
        // 11 is the exact byte length of the body. The reply names no pid, so the endpoint's 77 is
        // added at the end.
        FakeReplyServer fake (replyFrame ("CVK1", 11, "{\"ok\":true}"));
        const auto reply = sendMasterCommand (makeObject(), { 77, "o", auth, "VST3", fake.port() });
        EXPECT_EQ (toCompactJson (reply), "{\"ok\": true, \"pid\": 77}");
    }
    {
        // The reply has a pid of its own, and its 5 is not overwritten by 77.
        FakeReplyServer fake (replyFrame ("CVK1", 20, "{\"pid\":5,\"ok\":false}"));
        const auto reply = sendMasterCommand (makeObject(), { 77, "o", auth, "VST3", fake.port() });
        EXPECT_EQ (toCompactJson (reply), "{\"pid\": 5, \"ok\": false}");
    }
    int closedPort = 0;
    {
        corvane::platform::LoopbackSocket probe;
        probe.listenOnLoopback();
        closedPort = probe.getBoundPort();
    }
    // loopbackRoundTrip throws for a closed port, whereas here the same failure comes back as a
    // result with ok false. Its text wraps the original message, and no pid is added.
    const auto failure = sendMasterCommand (makeObject(), { 77, "o", auth, "VST3", closedPort });
    EXPECT_EQ (toCompactJson (failure), "{\"ok\": false, \"error\": \"target unavailable (died between discovery and "
                                        "connect?): connect failed (port " + juce::String (closedPort) + ")\"}");
}

TEST (AuthTokenShape, isExactlySixtyFourHexDigits)
{
    // Digits in either case are accepted. The three refusals have 63 digits, 65 digits, and 64
    // characters with a "g" at the end.
    EXPECT_TRUE (isValidAuthToken (auth));
    EXPECT_TRUE (isValidAuthToken (auth.toUpperCase()));
    EXPECT_FALSE (isValidAuthToken (auth.substring (1)));
    EXPECT_FALSE (isValidAuthToken (auth + "0"));
    EXPECT_FALSE (isValidAuthToken (auth.substring (1) + "g"));
    const auto id = makeRequestId();
    EXPECT_GE (id, 0);
    // The upper bound stays below 2147483647, so a request id fits a signed 32-bit integer.
    EXPECT_LT (id, 2000000000);
}
} // namespace master_link_test
