// MCP tool counting in the shared counts file.

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "platform/NamedLock.h"
#include "services/UsageMetrics.h"

#include "support/LogCapture.h"
#include "support/RecordedLockWaits.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace usage_metrics_mcp_test
{
// Counts MCP tool calls through the static recordMcpUse and reads the counts file back as raw
// JSON, so the checks see what is on disk. Each test opens a ScopedTestHome first, stores the
// consent next, and then seeds or inspects the file. The cases cover merging into an existing
// file, replacing an unreadable one, the consent gate and a lock held by someone else.
void setConsent (const char* value)
{
    CorvaneSettings().update ([value] (juce::DynamicObject& root) { root.setProperty ("usageConsent", value); });
}

// JUCE's parser gives a void var for a missing or broken file, and a void var indexes to void and
// casts to 0. A lost count therefore fails its comparison instead of crashing.
juce::var countsFile() { return juce::JSON::parse (UsageMetrics::countsFileLocation()); }

TEST (UsageMetricsMcp, countsEveryCallAndEachNamedToolAndKeepsTheRestOfTheFile)
{
    corvane::test::ScopedTestHome home;
    setConsent ("granted");
    getAppDataRoot().createDirectory();
    // The claim holds its own "mcp.used" with the value 1, so adding to the claim by mistake would
    // show up beside the open counts.
    UsageMetrics::countsFileLocation().replaceWithText (
        R"({"periodStart": 5, "sessions": 2, "lastSendMs": 9, "counts": {"Library|x": 4},)"
        R"( "claim": {"batchId": "b", "events": {"mcp.used": 1}, "attempt": 1}})");

    UsageMetrics::recordMcpUse ("get_state");
    UsageMetrics::recordMcpUse ("get_state");
    // An empty name raises the total but gets no entry of its own: three calls give mcp.used 3 and
    // mcp.get_state 2.
    UsageMetrics::recordMcpUse ("");

    const auto file = countsFile();
    EXPECT_EQ ((int) file["counts"]["mcp.used"], 3);
    EXPECT_EQ ((int) file["counts"]["mcp.get_state"], 2);
    EXPECT_EQ ((int) file["counts"]["Library|x"], 4);
    // Library|x, mcp.used and mcp.get_state make three; a fourth key would be an entry for the
    // empty name.
    EXPECT_EQ ((int) file["counts"].getDynamicObject()->getProperties().size(), 3);
    EXPECT_EQ ((juce::int64) file["periodStart"], 5);
    EXPECT_EQ ((int) file["sessions"], 2);
    EXPECT_EQ ((juce::int64) file["lastSendMs"], 9);
    EXPECT_EQ (file["claim"]["batchId"].toString(), "b");
    EXPECT_EQ ((int) file["claim"]["events"]["mcp.used"], 1);
    EXPECT_EQ ((int) file["claim"]["attempt"], 1);
}

TEST (UsageMetricsMcp, startsAPeriodInAMissingOrUnreadableFile)
{
    // The last two are refused by the JSON reader (a number past a double's
    // range, nesting past its limit); JUCE's reader would have kept a wrapped
    // count.
    for (const juce::String& text : { juce::String ("[not an object]"),
                                     R"({"periodStart": 5, "counts": {"mcp.used": )" + juce::String::repeatedString ("9", 310) + "}}",
                                     R"({"periodStart": 5, "x": )" + juce::String::repeatedString ("[", 5000) })
    {
        corvane::test::ScopedTestHome home;
        setConsent ("granted");
        getAppDataRoot().createDirectory();
        UsageMetrics::countsFileLocation().replaceWithText (text);
        // Taken before the call, so a periodStart at or after it proves a new period. Two of the
        // texts contain periodStart 5, which would surface here if parts of a refused file were
        // kept.
        const auto before = juce::Time::currentTimeMillis();
        UsageMetrics::recordMcpUse ("list_masters");
        const auto file = countsFile();
        EXPECT_GE ((juce::int64) file["periodStart"], before) << text.substring (0, 40);
        EXPECT_EQ ((int) file["counts"]["mcp.used"], 1) << text.substring (0, 40);
        EXPECT_EQ ((int) file["counts"]["mcp.list_masters"], 1);
        EXPECT_FALSE (file.getDynamicObject()->hasProperty ("claim"));
    }
}

TEST (UsageMetricsMcp, countsNothingUntilConsentIsGranted)
{
    for (auto* value : { "denied", "unset" })
    {
        corvane::test::ScopedTestHome home;
        setConsent (value);
        UsageMetrics::recordMcpUse ("get_state");
        // The file must be absent, not merely empty. The new home in each pass keeps one consent
        // value from hiding the result of the other.
        EXPECT_FALSE (UsageMetrics::countsFileLocation().exists()) << value;
    }
}

TEST (UsageMetricsMcp, aStuckLockHolderCostsAtMostTwoSecondsAndTheCallIsNotCounted)
{
    corvane::test::ScopedTestHome home;
    setConsent ("granted");
    CorvaneLog::ensureLogger();
    corvane::platform::NamedLock holder (UsageMetrics::processLockName);
    ASSERT_TRUE (holder.tryLock (0));

    corvane::test::ScopedLogCapture log;
    {
        corvane::test::RecordedLockWaits waits;
        UsageMetrics::recordMcpUse ("get_state");
        EXPECT_TRUE (waits.gaveUpAfter (UsageMetrics::mcpLockTimeoutMs));
        // The wait above is compared with the constant itself, so it would follow a changed
        // constant; this line pins the two seconds.
        EXPECT_EQ (UsageMetrics::mcpLockTimeoutMs, 2000);
    }
    EXPECT_TRUE (log.contains ("UsageMetrics: failed to acquire lock for MCP tool tracking"));
    EXPECT_FALSE (UsageMetrics::countsFileLocation().exists());

    holder.unlock();
    UsageMetrics::recordMcpUse ("get_state");
    // The count is 1, not 2: the call that gave up on the lock is not made up for later.
    EXPECT_EQ ((int) countsFile()["counts"]["mcp.get_state"], 1);
}
} // namespace usage_metrics_mcp_test
