/*
 * Sends feedback forms to an HTTP server inside the test process and compares what arrived, what
 * the callback reported and what was logged. The request tests share a fixture that supplies the
 * server, the two log files and a sendOnce helper, which pumps messages until the callback has
 * run. The cancel test works without that helper, because it has to destroy the sender while its
 * request is still open. The remaining tests need no sender: one cuts log files to their tail, the
 * other checks the closed port on which the connection failure test depends.
 */
#include "services/FeedbackSender.h"

#include "ServicesTestSupport.h"
#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace FeedbackSenderTest
{
using corvane::test::LocalHttpServer;
using corvane::test::pumpFor;
using corvane::test::pumpUntil;
using corvane::test::ScopedLogCapture;

// A 64-character key, two letters repeated 32 times. The header check compares with this same
// constant.
const juce::String testKey = juce::String::repeatedString ("ab", 32);

// GoogleTest makes a new fixture for each test, so queued replies and recorded requests do not
// carry over from one test to the next. Within a test they do add up.
struct FeedbackSenderRequests : ::testing::Test
{
    // A TemporaryFile picks a name without creating the file, and deletes the file at the end if
    // there is one. Tests that do not write these logs therefore run with both missing.
    juce::TemporaryFile logFile { ".log" }, activityFile { ".log" };
    LocalHttpServer server;

    FeedbackSender::Endpoint endpointFor (const juce::String& url)
    {
        return { url, testKey, logFile.getFile(), activityFile.getFile() };
    }

    // The reply address is left empty so that the first test can show its key is still sent, with
    // an empty text.
    static FeedbackSender::Form form (bool includeLog)
    {
        return { "Hello", "", "v2.2.6", "Linux", "Standalone", includeLog };
    }

    // An empty optional means that no callback came within 20 seconds, so callers assert has_value
    // before they look inside. The result is declared before the sender and thus outlives it,
    // which keeps the reference held by the callback valid.
    std::optional<FeedbackSender::Result> sendOnce (const FeedbackSender::Endpoint& endpoint, const FeedbackSender::Form& f)
    {
        std::optional<FeedbackSender::Result> result;
        FeedbackSender sender (endpoint);
        sender.send (f, [&result] (const FeedbackSender::Result& r) { result = r; });
        pumpUntil ([&result] { return result.has_value(); }, 20000);
        return result;
    }
};

TEST_F (FeedbackSenderRequests, postsTheFormAsJsonWithItsKeysInOrderAndTheKeyHeader)
{
    // The line ending is given as "\n" because JUCE would otherwise write "\r\n", and the log text
    // compared below would not match.
    logFile.getFile().replaceWithText ("first line\nsecond line\n", false, false, "\n");
    activityFile.getFile().replaceWithText ("activity line\n", false, false, "\n");

    for (const bool includeLog : { true, false })
    {
        SCOPED_TRACE (includeLog);
        ScopedLogCapture log;
        // The server's list grows over both passes of the loop, so the check is for one more
        // request than before and not for exactly one.
        const auto before = server.requests().size();
        const auto result = sendOnce (endpointFor (server.url ("/corvane/feedback")), form (includeLog));
        ASSERT_TRUE (result.has_value());
        EXPECT_TRUE (result->ok);
        EXPECT_EQ (result->error, "");

        const auto requests = server.requests();
        // This has to stop the test on failure: back() on an empty list is undefined.
        ASSERT_EQ (requests.size(), before + 1);
        const auto& request = requests.back();
        EXPECT_EQ (request.method, "POST");
        EXPECT_EQ (request.target, "/corvane/feedback");
        EXPECT_EQ (request.headers["content-type"], "application/json");
        EXPECT_EQ (request.headers["x-corvane-feedback"], testKey);

        const auto text = request.body.toString();
        const auto parsed = juce::JSON::parse (text);
        auto* object = parsed.getDynamicObject();
        ASSERT_NE (object, nullptr);
        juce::StringArray keys;
        for (auto& property : object->getProperties())
            keys.add (property.name.toString());
        // Without logs the two log keys must be absent, not present and empty, so they join the
        // expected list only when the form asks for them.
        juce::StringArray expected { "message", "replyEmail", "appVersion", "os", "dawWrapper" };
        if (includeLog)
            expected.addArray (juce::StringArray { "log", "activityLog" });
        EXPECT_EQ (keys, expected);
        EXPECT_EQ (object->getProperty ("replyEmail").toString(), "");
        if (includeLog)
        {
            EXPECT_EQ (object->getProperty ("log").toString(), "first line\nsecond line\n");
        }

        // The size is taken from the body the server received, which ties the logged byte count to
        // what really went over the connection.
        const auto bytes = juce::String ((int) request.body.getSize());
        const auto logs = includeLog ? juce::String ("log=yes, activity=yes") : juce::String ("log=no, activity=no");
        EXPECT_TRUE (log.contains ("FeedbackSender: send ok (status=200, " + logs + ", bytes=" + bytes + ")"));
    }
}

// Three sends with three outcomes: an error status, a redirect and no server at all. The first two
// report the HTTP status, the third a fixed text.
TEST_F (FeedbackSenderRequests, reportsEachFailureWithItsStatusAndNeverFollowsARedirect)
{
    LocalHttpServer elsewhere;

    server.addReply ({ 404 });
    auto result = sendOnce (endpointFor (server.url ("/corvane/feedback")), form (false));
    ASSERT_TRUE (result.has_value());
    EXPECT_FALSE (result->ok);
    EXPECT_EQ (result->error, "HTTP 404");

    // The redirect names a second server that would accept the post. The 302 itself must be the
    // result, and the second server must see no request, or the form and its key would travel to
    // an address the caller did not choose.
    server.addReply ({ 302, "", 0, elsewhere.url ("/corvane/feedback") });
    result = sendOnce (endpointFor (server.url ("/corvane/feedback")), form (false));
    ASSERT_TRUE (result.has_value());
    EXPECT_FALSE (result->ok);
    EXPECT_EQ (result->error, "HTTP 302");
    EXPECT_TRUE (elsewhere.requests().empty());

    // Starts here so that it holds the lines of the third send alone. Status 0 in the expected
    // line stands for no HTTP answer.
    ScopedLogCapture log;
    result = sendOnce (endpointFor (LocalHttpServer::closedPortUrl ("/corvane/feedback")), form (false));
    ASSERT_TRUE (result.has_value());
    EXPECT_FALSE (result->ok);
    EXPECT_EQ (result->error, "no connection");
    // Builds the same body again to learn its length. sizeInBytes counts the terminating zero,
    // which is not sent, hence the minus one.
    const auto body = FeedbackSender::buildBody (form (false), {}, {});
    EXPECT_TRUE (log.contains ("FeedbackSender: send failed (status=0, log=no, activity=no, bytes="
                               + juce::String ((int) body.toUTF8().sizeInBytes() - 1) + ")"));
}

// The callback still runs and gives the same text as a refused connection, so the caller cannot
// tell the two apart. The empty request list shows that the server was not contacted.
TEST_F (FeedbackSenderRequests, withoutAKeyNothingIsSent)
{
    auto endpoint = endpointFor (server.url ("/corvane/feedback"));
    endpoint.key = {};
    const auto result = sendOnce (endpoint, form (false));
    ASSERT_TRUE (result.has_value());
    EXPECT_FALSE (result->ok);
    EXPECT_EQ (result->error, "no connection");
    EXPECT_TRUE (server.requests().empty());
}

TEST_F (FeedbackSenderRequests, cancelInFlightHangsUpWithNoLogLineAndNoCallback)
{
    // The answer would take ten minutes: a sender that waited for it could
    // not be destroyed, one that cancels hangs up on the server.
    server.setDefaultReply ({ 200, "", 600000 });
    ScopedLogCapture log;
    bool called = false;
    auto sender = std::make_unique<FeedbackSender> (endpointFor (server.url ("/corvane/feedback")));
    sender->send (form (false), [&called] (const FeedbackSender::Result&) { called = true; });
    // The request must have reached the server before the sender goes. Otherwise the destructor
    // might find nothing in flight and the test would show nothing about hanging up.
    ASSERT_TRUE (server.waitForRequests (1, 5000));

    // Destroying the sender is the cancel; there is no separate call for it.
    sender.reset();
    EXPECT_TRUE (server.waitForAbandonedReplies (1, 10000));
    // Gives a callback that was already posted to the message loop the time to arrive. Without it,
    // the check below would pass too early.
    pumpFor (200);
    EXPECT_FALSE (called);
    EXPECT_FALSE (log.contains ("FeedbackSender:"));
}

struct TailCase
{
    const char* name;
    juce::int64 size;
    bool lineFeedAfterFirstByte;   // else the only line feed is at the end
    juce::int64 expectedLength;    // -1: the whole file
};

TEST (FeedbackSenderTail, keepsWholeLinesOfTheFilesEnd)
{
    constexpr juce::int64 limit = FeedbackSender::maxLogBytes;
    juce::TemporaryFile file;

    // A file of limit bytes: "a\n" then filler ending in "\n".
    const auto makeFile = [&file] (juce::int64 size, bool earlyLineFeed)
    {
        // The filler makes up whatever the other parts leave. For limit + 10 bytes without an
        // early line feed that is limit + 9 letters and the closing line feed.
        juce::String text = earlyLineFeed ? "a\n" : "";
        text += juce::String::repeatedString ("x", (int) (size - text.length() - 1)) + "\n";
        file.getFile().replaceWithText (text, false, false, nullptr);
        ASSERT_EQ (file.getFile().getSize(), size);
    };

    // At exactly the limit nothing is cut, so the short first line stays.
    makeFile (limit, true);
    EXPECT_EQ (FeedbackSender::readFileTail (file.getFile(), limit).length(), limit);

    // One byte more: the first line ("a\n") is cut to "\n" and dropped with it.
    makeFile (limit + 1, true);
    auto tail = FeedbackSender::readFileTail (file.getFile(), limit);
    // What is left is limit - 2 letters and the closing line feed.
    EXPECT_EQ (tail.length(), limit - 1);
    EXPECT_TRUE (tail.startsWith ("x"));

    // The last limit bytes hold one line feed, as their last byte: nothing.
    makeFile (limit + 10, false);
    EXPECT_EQ (FeedbackSender::readFileTail (file.getFile(), limit), "");

    // A log that does not exist gives an empty text instead of an error.
    EXPECT_EQ (FeedbackSender::readFileTail (file.getFile().getSiblingFile ("missing.log"), limit), "");
}

// The closed port the tests send to when nothing may answer: another test's
// server, started side by side, must never be handed it.
TEST (LocalHttpServerClosedPort, RefusesConnectionsAndNoServerCanTakeIt)
{
    const auto url = LocalHttpServer::closedPortUrl ("/corvane/feedback");
    // Takes the digits between the last colon and the next slash. getIntValue gives 0 for text
    // without a number, which the next check catches.
    const int port = url.fromLastOccurrenceOf (":", false, false).upToFirstOccurrenceOf ("/", false, false).getIntValue();
    ASSERT_GT (port, 0);
    juce::StreamingSocket listener;
    // Together with the refused client below, this shows a port that is held but not listening. A
    // port that was merely free could be taken by another process at any moment.
    EXPECT_FALSE (listener.createListener (port, "127.0.0.1")) << "the port stays taken";
    juce::StreamingSocket client;
    EXPECT_FALSE (client.connect ("127.0.0.1", port, 1000));
    // A second call gives the same port, so the reservation is kept and not renewed for each
    // caller.
    EXPECT_EQ (LocalHttpServer::closedPortUrl ("/corvane/feedback"), url);
}

} // namespace FeedbackSenderTest

