#include "services/UpdateChecker.h"

#include "ServicesTestSupport.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace UpdateCheckerTest
{
using corvane::test::LocalHttpServer;
using corvane::test::pumpFor;
using corvane::test::pumpUntil;

std::optional<UpdateChecker::Result> checkOnce (const juce::String& url)
{
    std::optional<UpdateChecker::Result> result;
    UpdateChecker checker (url);
    checker.checkAsync ([&result] (const UpdateChecker::Result& r) { result = r; });
    pumpUntil ([&result] { return result.has_value(); }, 15000);
    return result;
}

struct VersionCase
{
    const char* body;
    bool updateAvailable;
    const char* latestVersion;
    const char* error;
};

TEST (UpdateChecker, decidesEachServerAnswerAgainstTheRunningVersion)
{
    const VersionCase cases[] = {
        { R"({"version":"2.2.6"})", false, "2.2.6", "" },
        { R"({"version":"2.2.7"})", true, "2.2.7", "" },
        { R"({"version":"2.3"})", true, "2.3", "" },
        { R"({"version":"2.3.0"})", true, "2.3.0", "" },
        { R"({"version":"3.0"})", true, "3.0", "" },
        { R"({"version":3.1})", true, "3.1", "" },
        { R"({"version":"2.2"})", false, "2.2", "" },
        { R"({"version":"2.10.0"})", true, "2.10.0", "" },
        { R"({"version":"v2.3.0"})", false, "v2.3.0", "" },
        { R"({"version":"3"})", false, "3", "" },
        { "", false, "", "Empty response from update server" },
        { "[]", false, "", "Invalid response from update server" },
        { "not json", false, "", "Invalid response from update server" },
        { R"({"latest":"3.0"})", false, "", "Invalid response from update server" },
        { R"({"version":""})", false, "", "Invalid version in server response" },
        // A whole number JUCE would wrap is the double it means; an exponent
        // JUCE would overflow is refused by the JSON reader.
        { R"({"version":"9.9","n":99999999999999999999})", true, "9.9", "" },
        { R"({"version":"9.9","n":1e9999999999})", false, "", "Invalid response from update server" },
        // Parts beyond 32 bits are far newer, not wrapped round to small ones.
        { R"({"version":"4294967298.0.1"})", true, "4294967298.0.1", "" },
        { R"({"version":"2.4294967296"})", true, "2.4294967296", "" },
        { R"({"version":"2.2.99999999999999999999"})", true, "2.2.99999999999999999999", "" },
    };

    LocalHttpServer server;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.body);
        server.addReply ({ 200, c.body });
        const auto result = checkOnce (server.url ("/downloads/version.json"));
        ASSERT_TRUE (result.has_value());
        EXPECT_EQ (result->updateAvailable, c.updateAvailable);
        EXPECT_EQ (result->latestVersion, juce::String (c.latestVersion));
        EXPECT_EQ (result->error, juce::String (c.error));
    }
}

TEST (UpdateChecker, asksWithACacheBreakingTimeStampAndIgnoresTheStatus)
{
    LocalHttpServer server;
    server.addReply ({ 500, R"({"version":"9.0"})" });
    const auto before = juce::Time::currentTimeMillis();
    const auto result = checkOnce (server.url ("/downloads/version.json"));

    ASSERT_TRUE (result.has_value());
    EXPECT_TRUE (result->updateAvailable);

    const auto requests = server.requests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "GET");
    const auto& target = requests[0].target;
    ASSERT_TRUE (target.startsWith ("/downloads/version.json?t=")) << target;
    const auto stamp = target.fromFirstOccurrenceOf ("?t=", false, false);
    EXPECT_TRUE (stamp.containsOnly ("0123456789")) << target;
    EXPECT_GE (stamp.getLargeIntValue(), before);
}

TEST (UpdateChecker, reportsAClosedPortAsNoConnection)
{
    const auto result = checkOnce (LocalHttpServer::closedPortUrl ("/downloads/version.json"));
    ASSERT_TRUE (result.has_value());
    EXPECT_FALSE (result->updateAvailable);
    EXPECT_EQ (result->error, "Could not connect to update server");
}

TEST (UpdateChecker, doesNotFollowARedirect)
{
    LocalHttpServer elsewhere;
    elsewhere.setDefaultReply ({ 200, R"({"version":"9.0"})" });
    LocalHttpServer server;
    server.addReply ({ 302, "", 0, elsewhere.url ("/downloads/version.json") });

    const auto result = checkOnce (server.url ("/downloads/version.json"));
    ASSERT_TRUE (result.has_value());
    EXPECT_FALSE (result->updateAvailable);
    EXPECT_TRUE (elsewhere.requests().empty());
}

TEST (UpdateChecker, aNewCheckDropsTheResultOfTheOneStillRunning)
{
    LocalHttpServer server;
    // The first answer would take ten minutes: a new check that waited for
    // it could not finish, and the server serves the second request only
    // once the first connection is given up.
    server.addReply ({ 200, R"({"version":"5.0"})", 600000 });
    server.addReply ({ 200, R"({"version":"2.2.6"})" });

    std::vector<UpdateChecker::Result> results;
    UpdateChecker checker (server.url ("/downloads/version.json"));
    checker.checkAsync ([&results] (const UpdateChecker::Result& r) { results.push_back (r); });
    ASSERT_TRUE (server.waitForRequests (1, 5000));

    checker.checkAsync ([&results] (const UpdateChecker::Result& r) { results.push_back (r); });

    pumpUntil ([&results] { return ! results.empty(); }, 10000);
    pumpFor (200);
    ASSERT_EQ (results.size(), 1u);
    EXPECT_EQ (results[0].latestVersion, "2.2.6");
    EXPECT_EQ (server.abandonedReplies(), 1) << "the running check hung up instead of waiting for its answer";
}

TEST (UpdateChecker, destroyedWhileTheServerStallsHangsUpWithoutCallingBack)
{
    // The answer comes after every wait below, the limits later still: a
    // checker that waited for it would see it delivered, one that gives the
    // request up hangs up on the server at once.
    LocalHttpServer server;
    server.setDefaultReply ({ 200, R"({"version":"5.0"})", 20000 });

    bool called = false;
    auto checker = std::make_unique<UpdateChecker> (server.url ("/downloads/version.json"), UpdateChecker::Limits { 60000, 60000 });
    checker->checkAsync ([&called] (const UpdateChecker::Result&) { called = true; });
    ASSERT_TRUE (server.waitForRequests (1, 5000));

    checker.reset();
    EXPECT_TRUE (server.waitForAbandonedReplies (1, 10000));

    pumpFor (200);
    EXPECT_FALSE (called);
}

TEST (UpdateChecker, readsAtMostTheCapOfAnOverlongAnswer)
{
    // A body far past the cap cannot be a valid version file; it must not be
    // read whole into memory either.
    LocalHttpServer server;
    server.addReply ({ 200, "{\"version\":\"3.0\",\"pad\":\"" + juce::String::repeatedString ("x", 200000) + "\"}" });
    const auto result = checkOnce (server.url ("/downloads/version.json"));
    ASSERT_TRUE (result.has_value());
    EXPECT_EQ (result->error, "Invalid response from update server");
}

TEST (UpdateChecker, theAnswerTheFuzzingFoundReadsAsTheNewerVersionItNames)
{
    // The first byte chose the fuzz target's mode; the rest is the answer.
    // Its major version 4294967298 read as 2, an older version than this one.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (corvane::test::fixturesFolder().getChildFile ("update__property-version-over-32-bits").loadFileAsData (bytes));
    const auto body = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()) + 1, (int) bytes.getSize() - 1);
    const auto result = UpdateChecker::evaluateResponse (body);
    EXPECT_EQ (result.error, juce::String());
    EXPECT_EQ (result.latestVersion, "4294967298.0.1");
    EXPECT_TRUE (result.updateAvailable);
}

} // namespace UpdateCheckerTest
