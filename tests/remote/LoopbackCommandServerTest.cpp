// Life cycle, frames and discovery file of the loopback server, through real
// sockets.

#include "remote/LoopbackCommandServer.h"

#include "foundation/AppDataFolders.h"
#include "support/LoopbackTestClient.h"
#include "support/MessagePump.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace loopback_command_server_test
{
using corvane::test::LoopbackTestClient;

const juce::String authToken = juce::String::repeatedString ("0f", 32);
const juce::String ownerToken = "89abcdef0123456789abcdef01234567";

int permissionBits (const juce::File& f)
{
    struct stat info {};
    ::stat (f.getFullPathName().toRawUTF8(), &info);
    return (int) (info.st_mode & 07777);
}

/** A millisecond clock that stands still until the test moves it, counting
    how often each thread has read it since it last moved: a connection thread
    that reads it twice went on waiting after it saw the time. */
class HeldClock
{
public:
    std::function<double()> function()
    {
        return [this] {
            const std::lock_guard<std::mutex> lock (mutex);
            ++readsSinceMoved[std::this_thread::get_id()];
            readsChanged.notify_all();
            return now;
        };
    }

    double time() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return now;
    }

    void moveTo (double ms)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        now = ms;
        readsSinceMoved.clear();
    }

    /** Whether `threads` threads have each read the time at least `reads`
        times since it last moved; gives up after a minute. */
    bool waitForReads (size_t threads, int reads)
    {
        std::unique_lock<std::mutex> lock (mutex);
        return readsChanged.wait_for (lock, std::chrono::minutes (1), [&] {
            return (size_t) std::count_if (readsSinceMoved.begin(), readsSinceMoved.end(),
                                           [reads] (const auto& entry) { return entry.second >= reads; })
                   >= threads;
        });
    }

private:
    mutable std::mutex mutex;
    std::condition_variable readsChanged;
    double now = 1.0e6;
    std::map<std::thread::id, int> readsSinceMoved;
};

class LoopbackServer : public ::testing::Test
{
protected:
    corvane::test::ScopedTestHome home;
    juce::File runtime;

    void SetUp() override
    {
        getAppDataRoot().createDirectory();
        runtime = getAppDataRoot().getChildFile ("runtime");
    }

    std::unique_ptr<LoopbackCommandServer> makeServer (LoopbackCommandServer::Dispatchers d = {})
    {
        return std::make_unique<LoopbackCommandServer> (31337, ownerToken, authToken, "Standalone", runtime, std::move (d));
    }

    static juce::String exchange (int port, const juce::MemoryBlock& bytes)
    {
        LoopbackTestClient client (port);
        EXPECT_TRUE (client.isConnected());
        client.send (bytes);
        const auto reply = client.readReply();
        return reply ? *reply : juce::String ("<none>");
    }
};

TEST_F (LoopbackServer, publishesAnOwnerOnlyDiscoveryFileAndRemovesItOnStop)
{
    // An existing folder that others could enter is narrowed, and leftovers
    // of an earlier run are replaced.
    runtime.createDirectory();
    ::chmod (runtime.getFullPathName().toRawUTF8(), 0755);
    runtime.getChildFile (".loopback-31337-89abcdef.tmp").replaceWithText ("half");
    runtime.getChildFile ("loopback-31337-89abcdef.json").replaceWithText ("old");

    auto server = makeServer();
    EXPECT_EQ (server->getThreadName(), "Corvane Loopback 31337-89abcdef");
    ASSERT_TRUE (server->start());
    EXPECT_TRUE (server->isListening());

    const auto file = runtime.getChildFile ("loopback-31337-89abcdef.json");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.loadFileAsString(), "{\"pid\": 31337, \"ownerToken\": \"" + ownerToken + "\", \"authToken\": \""
                                            + authToken + "\", \"port\": " + juce::String (server->getPort())
                                            + ", \"wrapper\": \"Standalone\", \"schemaVersion\": 2}");
    EXPECT_EQ (permissionBits (file), 0600);
    EXPECT_EQ (permissionBits (runtime), 0700);
    EXPECT_FALSE (runtime.getChildFile (".loopback-31337-89abcdef.tmp").exists());

    const int port = server->getPort();
    server.reset();
    EXPECT_FALSE (file.exists());
    EXPECT_FALSE (LoopbackTestClient (port, 500).isConnected());
}

TEST_F (LoopbackServer, failsToStartWithoutTheDataRootAndLeavesNothingBehind)
{
    getAppDataRoot().deleteRecursively();
    auto server = makeServer();
    EXPECT_FALSE (server->start());
    EXPECT_FALSE (server->isListening());
    EXPECT_FALSE (runtime.exists());
}

TEST_F (LoopbackServer, framesAreCheckedBeforeTheirPayloadIsRead)
{
    auto server = makeServer();
    ASSERT_TRUE (server->start());
    const int port = server->getPort();

    const juce::String badLength = R"({"ok":false,"error":"bad payload length")" "}";
    EXPECT_EQ (exchange (port, LoopbackTestClient::frameWithLength ("", 0, 0)), badLength);
    EXPECT_EQ (exchange (port, LoopbackTestClient::frameWithLength ("", 0, 8193)), badLength);
    EXPECT_EQ (exchange (port, LoopbackTestClient::frameWithLength ("", 0, 0xffffffffu)), badLength);

    // 8192 bytes is the largest request; trailing bytes after the payload are ignored.
    auto ping = juce::String ("{\"cmd\":\"ping\"}");
    ping += juce::String::repeatedString (" ", 8192 - ping.length());
    auto bytes = LoopbackTestClient::frame (ping);
    bytes.append ("garbage", 7);
    const auto pingReply = exchange (port, bytes);
    EXPECT_TRUE (pingReply.startsWith ("{\"ok\": true, \"pid\": 31337")) << pingReply;

    // A wrong magic ends the connection without a reply.
    LoopbackTestClient wrongMagic (port);
    wrongMagic.send (juce::MemoryBlock ("CVK2\x01\x00\x00\x00{", 9));
    EXPECT_FALSE (wrongMagic.readReply (2000).has_value());
}

TEST_F (LoopbackServer, aRequestArrivingInSmallPiecesIsServed)
{
    auto server = makeServer();
    ASSERT_TRUE (server->start());
    LoopbackTestClient client (server->getPort());
    const auto bytes = LoopbackTestClient::frame ("{\"cmd\":\"ping\"}");
    for (size_t i = 0; i < bytes.getSize(); ++i)
    {
        client.send (juce::MemoryBlock (static_cast<const char*> (bytes.getData()) + i, 1));
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    const auto reply = client.readReply();
    ASSERT_TRUE (reply.has_value());
    EXPECT_TRUE (reply->contains ("\"proto\": 2"));
}

TEST_F (LoopbackServer, aSilentClientIsDroppedAfterFourSecondsWhileOthersAreServed)
{
    {
        // With ten minutes to deliver a request, the two silent connections
        // are certainly still held when the ping is answered: only a server
        // that serves connections side by side passes, however slow the
        // machine.
        auto server = makeServer();
        server->setRequestDeadlineMs (600000);
        ASSERT_TRUE (server->start());
        const int port = server->getPort();
        LoopbackTestClient silent (port);
        LoopbackTestClient halfHeader (port);
        halfHeader.send (juce::MemoryBlock ("CVK1\x05", 5));

        const auto reply = exchange (port, LoopbackTestClient::frame ("{\"cmd\":\"ping\"}"));
        EXPECT_TRUE (reply.contains ("\"ownerToken\": \"" + ownerToken + "\""));
        EXPECT_FALSE (silent.waitForClose (1)) << "served while the silent client held its connection";
        EXPECT_FALSE (halfHeader.waitForClose (1)) << "served while the half header was pending";
    }

    {
        // The deadline on a clock that moves only when the test moves it: one
        // millisecond short of four seconds after the connections began, both
        // connection threads look at the time and go on waiting; at four
        // seconds both connections are dropped.
        HeldClock clock;
        const auto began = clock.time();
        auto server = makeServer();
        server->setClock (clock.function());
        ASSERT_TRUE (server->start());
        const int port = server->getPort();
        LoopbackTestClient silent (port);
        LoopbackTestClient halfHeader (port);
        halfHeader.send (juce::MemoryBlock ("CVK1\x05", 5));
        ASSERT_TRUE (clock.waitForReads (2, 2)) << "both connections took their deadline from the clock";

        clock.moveTo (began + 3999.0);
        ASSERT_TRUE (clock.waitForReads (2, 2)) << "a connection was dropped before its deadline";
        EXPECT_FALSE (silent.waitForClose (1)) << "dropped before the deadline";
        EXPECT_FALSE (halfHeader.waitForClose (1)) << "dropped before the deadline";

        clock.moveTo (began + 4000.0);
        EXPECT_TRUE (silent.waitForClose (60000));
        EXPECT_TRUE (halfHeader.waitForClose (60000));
    }

    // On the real clock, which the server uses unless told otherwise, both
    // are dropped too.
    auto server = makeServer();
    ASSERT_TRUE (server->start());
    const int port = server->getPort();
    LoopbackTestClient silent (port);
    LoopbackTestClient halfHeader (port);
    halfHeader.send (juce::MemoryBlock ("CVK1\x05", 5));
    EXPECT_TRUE (silent.waitForClose (60000));
    EXPECT_TRUE (halfHeader.waitForClose (60000));
}

TEST_F (LoopbackServer, stoppingWhileACommandWaitsForTheMessageThreadEndsTheWait)
{
    bool ran = false;
    LoopbackCommandServer::Dispatchers d;
    d.getState = [&ran] {
        ran = true;
        return RemoteAuditionResult::success();
    };
    auto server = makeServer (std::move (d));
    ASSERT_TRUE (server->start());

    // The message thread (this one) does not deliver the command: it is
    // waiting when the server goes.
    LoopbackTestClient client (server->getPort());
    client.send (LoopbackTestClient::frame ("{\"cmd\":\"get_state\",\"auth\":\"" + authToken + "\",\"reqId\":1}"));
    std::this_thread::sleep_for (std::chrono::milliseconds (300));

    // This thread is the message thread and delivers nothing while the
    // server goes: a stop that waited for the command could never return.
    server.reset();
    EXPECT_FALSE (client.readReply (1000).has_value());

    // The posted call arrives after the server has gone and runs nothing.
    corvane::test::deliverPendingMessages();
    EXPECT_FALSE (ran);
}

TEST_F (LoopbackServer, aCommandPostedToTheMessageThreadIsAnsweredOverTheWire)
{
    LoopbackCommandServer::Dispatchers d;
    d.getState = [] {
        auto result = RemoteAuditionResult::success();
        auto* state = new juce::DynamicObject();
        state->setProperty ("mode", "systemSynth");
        state->setProperty ("bell", juce::String::charToString ((juce::juce_wchar) 7));
        result.state = juce::var (state);
        return result;
    };
    auto server = makeServer (std::move (d));
    ASSERT_TRUE (server->start());
    const int port = server->getPort();

    const auto reply = corvane::test::runWhilePumpingMessages ([port] {
        return exchange (port, LoopbackTestClient::frame ("{\"cmd\":\"get_state\",\"auth\":\"" + authToken
                                                          + "\",\"reqId\":12}"));
    });
    EXPECT_EQ (reply, "{\"reqId\": 12, \"ok\": true, \"state\": {\"mode\": \"systemSynth\", \"bell\": \"\\u0007\"}}");
}

TEST_F (LoopbackServer, aCommandNotReadyYetIsAskedAgainUntilItIsOrItsHoldRunsOut)
{
    // The server's clock moves only when a command is asked: each asking is
    // one second later. A play ready at its third asking is answered as
    // played; a get_state that never gets ready is asked while the hold
    // lasts and then answered with its own "not ready" text.
    double now = 1.0e6;
    int plays = 0, states = 0, receivers = 0;
    LoopbackCommandServer::Dispatchers d;
    d.play = [&] (const juce::File&) {
        now += 1000.0;
        return ++plays < 3 ? RemoteAuditionResult::notReadyYet ("not ready: waiting") : RemoteAuditionResult::success();
    };
    d.getState = [&] {
        now += 1000.0;
        ++states;
        return RemoteAuditionResult::notReadyYet ("not ready: the host has not restored the project's saved state yet");
    };
    // An ordinary failure is answered at once, never asked again.
    d.setReceiver = [&] (const juce::String&) {
        ++receivers;
        return RemoteAuditionResult::failure ("receiver not live");
    };
    auto server = makeServer (std::move (d));
    server->setClock ([&now] { return now; });
    ASSERT_TRUE (server->start());
    const int port = server->getPort();

    auto ask = [port] (const juce::String& json) {
        return corvane::test::runWhilePumpingMessages ([port, json] { return exchange (port, LoopbackTestClient::frame (json)); });
    };
    EXPECT_EQ (ask ("{\"cmd\":\"play\",\"path\":\"/x.mid\",\"auth\":\"" + authToken + "\",\"reqId\":1}"),
               "{\"reqId\": 1, \"ok\": true}");
    EXPECT_EQ (plays, 3);

    EXPECT_EQ (ask ("{\"cmd\":\"get_state\",\"auth\":\"" + authToken + "\",\"reqId\":2}"),
               "{\"reqId\": 2, \"ok\": false, \"error\": \"not ready: the host has not restored the project's saved state yet\"}");
    // Asked at 0, 1, 2 and 3 seconds into the 3.5-second hold; the fourth
    // answer came after it.
    EXPECT_EQ (states, 4);

    EXPECT_EQ (ask ("{\"cmd\":\"set_receiver\",\"uuid\":\"u\",\"auth\":\"" + authToken + "\",\"reqId\":3}"),
               "{\"reqId\": 3, \"ok\": false, \"error\": \"receiver not live\"}");
    EXPECT_EQ (receivers, 1);
}
} // namespace loopback_command_server_test
