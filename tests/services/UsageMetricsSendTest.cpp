// Claiming and sending batches, against a local server on 127.0.0.1.

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneSettings.h"
#include "platform/ProcessInfo.h"
#include "services/UsageMetrics.h"

#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>

namespace usage_metrics_send_test
{
using corvane::test::LocalHttpServer;
using State = UsageMetrics::CountsState;

// Runs UsageMetrics senders against a local HTTP server and checks both the posted JSON and the
// counts file left behind. A due batch moves from the open counts into a claim in the file, is
// posted, and the claim is removed on success or kept for a later process on failure. Tests play
// other processes by rewriting the file, by changing the owner's pid or by using a second
// UsageMetrics object. Where one fixture runs several cases, the server and its request list are
// shared, so those cases compare against a count taken beforehand.
constexpr juce::int64 startMs = 1700000000000;
// The one pid the seam reports as alive. livePid + 1 therefore stands for an ended owner, and so
// does the real pid of the test process, which the sender writes into its claims.
constexpr int livePid = 4242;
const juce::String ingestKey = juce::String::repeatedString ("5e", 32);

struct UsageSend : ::testing::Test
{
    corvane::test::ScopedTestHome home;
    LocalHttpServer server;
    // Atomic because a sender may read the time through nowMs while the test moves it.
    std::atomic<juce::int64> clock { startMs };
    juce::String url = server.url ("/corvane/usage");
    juce::String key = ingestKey;

    // Loops that open a nested home call this again by hand, since the consent, the folder and the
    // install id have to be set up in that home too.
    void SetUp() override
    {
        CorvaneSettings().update ([] (juce::DynamicObject& root) { root.setProperty ("usageConsent", "granted"); });
        getAppDataRoot().createDirectory();
        UsageMetrics::installFileLocation().replaceWithText (R"({"installId": "install-1"})");
    }

    // The url and key are copied at this moment, so a test must change them before it builds a
    // sender. The clock is read through the fixture on each call, so later changes to it reach a
    // running sender, which must not outlive the fixture.
    UsageMetrics::Seams seams()
    {
        UsageMetrics::Seams s;
        s.url = url;
        s.key = key;
        s.nowMs = [this] { return clock.load(); };
        s.isProcessAlive = [] (juce::uint32 pid) { return pid == (juce::uint32) livePid; };
        return s;
    }

    /** A counts file with counts due for a batch (never sent before). */
    static State dueState()
    {
        State state;
        state.periodStart = 50;
        state.sessions = 2;
        state.counts = { { "Library|scan.finish", 3 } };
        return state;
    }

    // The claim and the open counts carry different numbers on purpose: sessions 6 against 1, and
    // a period of 100 to 200 against a start at 900. A posted batch thus shows which of the two it
    // was built from.
    static State claimedState (int ownerPid, juce::int64 claimedAt, std::map<juce::String, int> events)
    {
        State state;
        state.periodStart = 900;
        state.sessions = 1;
        state.counts = { { "Browse|search.run", 4 } };
        state.lastSendMs = startMs;   // the new counts are not due on their own
        state.hasClaim = true;
        state.claimedAt = claimedAt;
        state.attempt = 1;
        state.ownerPid = ownerPid;
        state.batchId = "00112233445566778899aabbccddeeff";
        state.events = std::move (events);
        state.claimSessions = 6;
        state.claimPeriodStart = 100;
        state.claimPeriodEnd = 200;
        return state;
    }

    static void writeState (const State& state)
    {
        // A failed ASSERT returns from this helper only; the calling test is marked as failed but
        // runs on.
        ASSERT_TRUE (UsageMetrics::writeCountsFile (UsageMetrics::countsFileLocation(), state));
    }

    static State file() { return UsageMetrics::readCountsFile (UsageMetrics::countsFileLocation()); }

    /** One process's session start, waiting for its send. */
    void runSession()
    {
        UsageMetrics metrics (seams());
        metrics.initSession ("v2.2.6", "Linux", "VST3", "reaper");
        // Without this wait the destructor at the end of the scope would abandon a send still in
        // progress.
        metrics.waitForSend();
    }
};

TEST_F (UsageSend, aDueBatchIsClaimedPostedAndReleased)
{
    writeState (dueState());
    corvane::test::ScopedLogCapture log;
    runSession();

    const auto requests = server.requests();
    ASSERT_EQ (requests.size(), 1u);
    const auto& request = requests.front();
    EXPECT_EQ (request.method, "POST");
    EXPECT_EQ (request.target, "/corvane/usage");
    EXPECT_EQ (request.headers["content-type"], "application/json");
    EXPECT_EQ (request.headers["x-corvane-ingest"], ingestKey);

    const auto text = request.body.toString();
    // The body is JSON on a single line.
    EXPECT_FALSE (text.containsChar ('\n'));
    const auto batch = juce::JSON::parse (text);
    juce::StringArray keys;
    for (const auto& property : batch.getDynamicObject()->getProperties())
        keys.add (property.name.toString());
    // StringArray compares in order, so this pins the sequence of the fields as well as their
    // names. A new or moved field has to be changed here and in the preview test.
    EXPECT_EQ (keys, (juce::StringArray { "installId", "appVersion", "os", "dawWrapper", "periodStart", "periodEnd",
                                          "sessions", "batchId", "events" }));
    EXPECT_EQ (batch["installId"].toString(), "install-1");
    EXPECT_EQ (batch["appVersion"].toString(), "v2.2.6");
    EXPECT_EQ (batch["os"].toString(), "Linux");
    EXPECT_EQ (batch["dawWrapper"].toString(), "VST3");
    EXPECT_EQ ((juce::int64) batch["periodStart"], 50);
    // The period ends at the time of the claim, and the next one starts at the same value, checked
    // below, so the two periods neither overlap nor leave a gap.
    EXPECT_EQ ((juce::int64) batch["periodEnd"], startMs);
    EXPECT_EQ ((int) batch["sessions"], 3);   // this session included
    const auto batchId = batch["batchId"].toString();
    EXPECT_EQ (batchId.length(), 32);
    EXPECT_TRUE (batchId.containsOnly ("0123456789abcdef"));
    EXPECT_EQ (batch["events"].getDynamicObject()->getProperties().size(), 1);
    EXPECT_EQ ((int) batch["events"]["Library|scan.finish"], 3);

    const auto state = file();
    // Success removes the claim and leaves a new period with no sessions: the 2 stored ones and
    // the current one all went out with the batch.
    EXPECT_FALSE (state.hasClaim);
    EXPECT_EQ (state.lastSendMs, startMs);
    EXPECT_EQ (state.periodStart, startMs);
    EXPECT_EQ (state.sessions, 0);
    EXPECT_FALSE (state.counts.count ("Library|scan.finish"));
    EXPECT_TRUE (log.contains ("UsageMetrics: usage batch sent ok (batchId=" + batchId + ")"));
}

TEST_F (UsageSend, aRefusedOrRedirectedBatchKeepsItsClaimAndIsSentAgainOnceTheClaimIsStale)
{
    // Each case fails the first send in a different way, then checks the same recovery: the claim
    // holds until it is stale, and a later session posts it again under its old id.
    struct Case
    {
        const char* what;
        LocalHttpServer::Reply reply;
        bool closedPort = false;
    };
    const Case cases[] {
        { "302", LocalHttpServer::Reply (302, {}, 0, "/elsewhere") },
        { "301", LocalHttpServer::Reply (301, {}, 0, "/elsewhere") },
        { "500", LocalHttpServer::Reply (500) },
        { "no answer", LocalHttpServer::Reply (200, {}, 0, {}, true) },
        { "closed port", LocalHttpServer::Reply(), true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        corvane::test::ScopedTestHome caseHome;
        SetUp();
        // The previous case left the clock at the stale limit, so it has to go back before the
        // next claim is made.
        clock = startMs;
        url = c.closedPort ? LocalHttpServer::closedPortUrl ("/corvane/usage") : server.url ("/corvane/usage");
        // The server outlives the cases, so its request list still holds those of earlier ones.
        const auto before = server.requests().size();
        server.addReply (c.reply);
        writeState (dueState());
        {
            corvane::test::ScopedLogCapture log;
            runSession();
            EXPECT_TRUE (log.contains ("UsageMetrics: usage batch send failed, will retry after TTL (fail-silent)"));
            EXPECT_FALSE (log.contains ("sent ok"));
        }
        auto state = file();
        ASSERT_TRUE (state.hasClaim);
        EXPECT_EQ (state.attempt, 1);
        // A failed send also sets the last send time. An abandoned one does not, as the
        // destruction test shows.
        EXPECT_EQ (state.lastSendMs, startMs);
        EXPECT_EQ (state.ownerPid, (int) corvane::platform::ProcessInfo::currentProcessId());
        // The counts stay inside the claim after the failure, ready to be posted again unchanged.
        EXPECT_EQ (state.events, (std::map<juce::String, int> { { "Library|scan.finish", 3 } }));
        const auto firstId = state.batchId;

        // A later process while the owner's claim is fresh sends nothing; the
        // owner's end makes it stale at once.
        url = server.url ("/corvane/usage");
        // The claim carries the pid of the test process, which the seam reports as ended. Without
        // this change the claim would be stale at once and the age limit would go untested.
        state.ownerPid = livePid;
        writeState (state);
        // One millisecond short of the limit the claim still belongs to its owner; at exactly
        // claimStaleAfterMs, set below, it can be taken over.
        clock = startMs + UsageMetrics::claimStaleAfterMs - 1;
        const auto afterFailure = server.requests().size();
        runSession();
        EXPECT_EQ (server.requests().size(), afterFailure);
        EXPECT_TRUE (file().hasClaim);

        clock = startMs + UsageMetrics::claimStaleAfterMs;
        runSession();
        const auto requests = server.requests();
        ASSERT_EQ (requests.size(), afterFailure + 1);
        const auto retry = juce::JSON::parse (requests.back().body.toString());
        // The retry repeats the claimed batch under its first id. Its session count stays at 3,
        // although two more sessions have started since; those belong to the next batch.
        EXPECT_EQ (retry["batchId"].toString(), firstId);
        EXPECT_EQ ((int) retry["sessions"], 3);
        EXPECT_EQ ((int) retry["events"]["Library|scan.finish"], 3);
        EXPECT_FALSE (file().hasClaim);
        // A followed redirect would have left a request for /elsewhere among those made since the
        // case began.
        for (size_t i = before; i < requests.size(); ++i)
            EXPECT_EQ (requests[i].target, "/corvane/usage");   // the redirect was not followed
    }
}

TEST_F (UsageSend, aClaimIsTakenOverOnlyWhenStaleAndDroppedWhenItHoldsNoEvents)
{
    // Shared by the first three claims, so they differ only in owner and age. The last claim is
    // empty.
    const std::map<juce::String, int> events { { "Galaxy|galaxy.open", 2 } };
    struct Case
    {
        const char* what;
        State claim;
        bool sent;
        bool claimKept;
    };
    // A live owner keeps a claim of one second but loses one of ten minutes (600000 ms). An ended
    // owner loses it at any age, here after one second. A stale claim without events is removed
    // and nothing is posted.
    const Case cases[] {
        { "live owner, fresh", claimedState (livePid, startMs - 1000, events), false, true },
        { "live owner, ten minutes old", claimedState (livePid, startMs - 600000, events), true, false },
        { "ended owner", claimedState (livePid + 1, startMs - 1000, events), true, false },
        { "stale without events", claimedState (livePid + 1, startMs - 1000, {}), false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        corvane::test::ScopedTestHome caseHome;
        SetUp();
        const auto& claim = c.claim;
        writeState (claim);
        const auto before = server.requests().size();

        runSession();
        const auto after = file();
        EXPECT_EQ (server.requests().size(), before + (c.sent ? 1 : 0));
        EXPECT_EQ (after.hasClaim, c.claimKept);
        // The open counts have a last send time of startMs, so no time has passed since then and
        // they are not due, even in a session that has just cleared the old claim.
        EXPECT_EQ (after.counts.at ("Browse|search.run"), 4);   // new counts wait for their own batch
        if (c.claimKept)
        {
            EXPECT_EQ (after.batchId, claim.batchId);
            // A session that finds a fresh claim must not renew it, or regular session starts
            // could keep it from ever becoming stale.
            EXPECT_EQ (after.claimedAt, claim.claimedAt);
        }
        if (c.sent)
        {
            const auto batch = juce::JSON::parse (server.requests().back().body.toString());
            EXPECT_EQ (batch["batchId"].toString(), claim.batchId);
            // The 6 comes from the claim. Neither the open session in the file nor the one just
            // started is added to it.
            EXPECT_EQ ((int) batch["sessions"], 6);
            EXPECT_EQ ((juce::int64) batch["periodStart"], 100);
            EXPECT_EQ ((juce::int64) batch["periodEnd"], 200);
            EXPECT_EQ ((int) batch["events"]["Galaxy|galaxy.open"], 2);
        }
        else
        {
            // Dropping an empty claim is not a send, so it does not delay the next batch.
            EXPECT_EQ (after.lastSendMs, claim.lastSendMs);
        }
    }
}

TEST_F (UsageSend, theTakeOverOfAStaleClaimCountsItsAttempt)
{
    // The server stalls, so the taken-over claim is still in the file.
    server.addReply (LocalHttpServer::Reply (200, {}, 600000));
    // The claim starts at attempt 1 with an ended owner, so the take-over must store attempt 2,
    // the current time and this process as owner.
    writeState (claimedState (livePid + 1, startMs - 1000, { { "Galaxy|galaxy.open", 2 } }));
    UsageMetrics metrics (seams());
    metrics.initSession ("v2.2.6", "Linux", "VST3", "reaper");
    // The claim is written before the post goes out, so once the request has arrived the file can
    // be read without racing the sender.
    ASSERT_TRUE (server.waitForRequests (1, 20000));
    const auto state = file();
    EXPECT_TRUE (state.hasClaim);
    EXPECT_EQ (state.attempt, 2);
    EXPECT_EQ (state.claimedAt, startMs);
    EXPECT_EQ (state.ownerPid, (int) corvane::platform::ProcessInfo::currentProcessId());
    metrics.shutdown();
}

TEST_F (UsageSend, countsAreBatchedOnlyFiveMinutesAfterTheLastSend)
{
    // Both sides of the limit: one millisecond less than minSendIntervalMs is too early, exactly
    // minSendIntervalMs is due.
    for (const juce::int64 sinceLastSend : { UsageMetrics::minSendIntervalMs - 1, UsageMetrics::minSendIntervalMs })
    {
        SCOPED_TRACE (sinceLastSend);
        corvane::test::ScopedTestHome caseHome;
        SetUp();
        auto state = dueState();
        state.lastSendMs = startMs - sinceLastSend;
        writeState (state);
        const auto before = server.requests().size();

        runSession();
        const bool due = sinceLastSend >= UsageMetrics::minSendIntervalMs;
        EXPECT_EQ (server.requests().size(), before + (due ? 1 : 0));
        // When the batch is not due, its counts have to remain in the file for a later one.
        EXPECT_EQ (file().counts.count ("Library|scan.finish"), due ? 0u : 1u);
    }
}

TEST_F (UsageSend, aLateResultLeavesAClaimTakenOverMeanwhileUntouched)
{
    server.addReply (LocalHttpServer::Reply (200, {}, 600000));
    writeState (dueState());
    UsageMetrics metrics (seams());
    metrics.initSession ("v2.2.6", "Linux", "VST3", "reaper");
    ASSERT_TRUE (server.waitForRequests (1, 20000));

    // Plays a second process that took over the claim while the first one's request is still open.
    // The new batch id and owner are what tell the late sender that the claim is no longer its
    // own.
    auto other = file();
    other.batchId = "ffffffffffffffffffffffffffffffff";
    other.ownerPid = livePid;
    writeState (other);
    // The whole text is compared, so even an updated last send time would fail the test.
    const auto before = UsageMetrics::countsFileLocation().loadFileAsString();

    server.stop();   // the stalled request fails now
    // The failure has to be fully handled before the file is compared, or an unwanted write could
    // still come after the check.
    metrics.waitForSend();
    EXPECT_EQ (UsageMetrics::countsFileLocation().loadFileAsString(), before);
}

TEST_F (UsageSend, aRunningSendOutlivesAProcessorsShutdown)
{
    // Long enough for the shutdown to come while the reply is outstanding.
    server.addReply (LocalHttpServer::Reply (200, {}, 1000));
    writeState (dueState());
    corvane::test::ScopedLogCapture log;
    UsageMetrics metrics (seams());
    metrics.initSession ("v2.2.6", "Linux", "VST3", "reaper");
    ASSERT_TRUE (server.waitForRequests (1, 20000));

    // Shutdown comes while the reply is outstanding and must leave the request running. The wait
    // then lets the result reach the file; without it the destructor could cut the send off.
    metrics.shutdown();
    metrics.waitForSend();
    // This fixture has served no other case, so the plain total can be compared with 0.
    EXPECT_EQ (server.abandonedReplies(), 0);
    const auto state = file();
    EXPECT_FALSE (state.hasClaim);
    EXPECT_EQ (state.lastSendMs, startMs);
    EXPECT_TRUE (log.contains ("usage batch sent ok"));
}

TEST_F (UsageSend, destructionOrADenialAbandonsARunningSend)
{
    // The first pass relies on the destructor alone to end the send. The second must end it at
    // shutdown, once consent has been denied through another object.
    for (const bool denied : { false, true })
    {
        SCOPED_TRACE (denied ? "denied elsewhere, then shut down" : "destroyed");
        corvane::test::ScopedTestHome caseHome;
        SetUp();
        server.addReply (LocalHttpServer::Reply (200, {}, 600000));
        writeState (dueState());
        const auto abandonedBefore = server.abandonedReplies();
        const auto requestsBefore = server.requests().size();
        corvane::test::ScopedLogCapture log;
        {
            UsageMetrics metrics (seams());
            metrics.initSession ("v2.2.6", "Linux", "VST3", "reaper");
            ASSERT_TRUE (server.waitForRequests (requestsBefore + 1, 20000));
            if (denied)
            {
                // A second object on the same files plays the other process. The running one gets
                // no call about the denial and has to find it in the stored settings when it shuts
                // down.
                UsageMetrics otherProcess (seams());
                otherProcess.setConsent ("denied");
                metrics.shutdown();
                // Checked while the sender still exists, so the abandoned reply is the work of the
                // shutdown and not of the destructor.
                EXPECT_TRUE (server.waitForAbandonedReplies (abandonedBefore + 1, 20000));
            }
        }
        EXPECT_TRUE (server.waitForAbandonedReplies (abandonedBefore + 1, 20000));
        const auto state = file();
        EXPECT_EQ (state.hasClaim, ! denied);   // a destroyed sender's claim waits for a later process
        // An abandoned send leaves the last send time at 0, so the interval does not hold back the
        // next try.
        EXPECT_EQ (state.lastSendMs, 0);
        // Giving up on purpose is neither a success nor a failure, so neither message may appear.
        EXPECT_FALSE (log.contains ("usage batch sent ok"));
        EXPECT_FALSE (log.contains ("usage batch send failed"));
    }
}

TEST_F (UsageSend, withoutAKeyOrAGrantNothingIsClaimedOrSent)
{
    // Each pass lacks exactly one condition: first the key is empty while consent is granted, then
    // the key is there but consent is unset.
    for (const bool withKey : { false, true })
    {
        SCOPED_TRACE (withKey);
        corvane::test::ScopedTestHome caseHome;
        SetUp();
        key = withKey ? ingestKey : juce::String();
        if (withKey)
            CorvaneSettings().update ([] (juce::DynamicObject& root) { root.setProperty ("usageConsent", "unset"); });
        // The counts are due, so the missing key or grant is the one thing that can hold them
        // back.
        writeState (dueState());
        const auto before = server.requests().size();

        UsageMetrics metrics (seams());
        metrics.initSession ("v2.2.6", "Linux", "VST3", "reaper");
        metrics.waitForSend();
        EXPECT_EQ (server.requests().size(), before);
        const auto state = file();
        EXPECT_FALSE (state.hasClaim);
        EXPECT_EQ (state.counts.at ("Library|scan.finish"), 3);

        // Only this pass has a key, so only here can a grant lead to a post. It needs no new
        // session: setConsent starts the send itself.
        if (withKey)
        {
            // The grant sends what is due.
            metrics.setConsent ("granted");
            metrics.waitForSend();
            EXPECT_EQ (server.requests().size(), before + 1);
        }
    }
}
} // namespace usage_metrics_send_test
