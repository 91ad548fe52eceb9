// Counting recorded activity events in memory.

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneSettings.h"
#include "services/UsageMetrics.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <thread>

namespace usage_metrics_sink_test
{
using CorvaneActivity::Category;

// Writes the consent value into the settings, the first step in driving the usage counter through
// real activity events. The counting tests keep one order: a scoped home, then the consent value,
// then the metrics object, then initSession. From there recordOne sends events through
// CorvaneActivity::record, and the tests read back what the object holds as pending counts or
// pending environment keys, both keyed "Category|name".
void consent (const char* value)
{
    CorvaneSettings().update ([value] (juce::DynamicObject& root) { root.setProperty ("usageConsent", value); });
}

void recordOne (Category category, const juce::String& name, const juce::String& detail = {})
{
    CorvaneActivity::record ({ category, name, detail, { "k" }, { "v" } });
}

/** The counts without the session's own environment facts. */
std::map<juce::String, int> actionCounts (const UsageMetrics& metrics)
{
    auto counts = metrics.getPendingCounts();
    // erase returns the iterator after the removed entry, so the loop advances exactly once on
    // either branch.
    for (auto it = counts.begin(); it != counts.end();)
        it = it->first.startsWith ("System|env.") ? counts.erase (it) : std::next (it);
    return counts;
}

TEST (UsageMetricsSink, countsEveryRecordedEventByCategoryAndNameOnceItsSessionStarts)
{
    corvane::test::ScopedTestHome home;
    consent ("granted");
    UsageMetrics metrics;

    recordOne (Category::Playback, "file.play.gm");  // not yet registered
    metrics.initSession ("v2.2.6", "Linux", "Standalone", "none");
    // Counting this second start as another registration would double the event totals below and
    // raise the host fact above 1.
    metrics.initSession ("v2.2.6", "Linux", "Standalone", "none");  // started once

    // The detail is not part of the key: these two events share one entry with count 2, and the
    // one recorded before initSession adds nothing.
    recordOne (Category::Playback, "file.play.gm", "one detail");
    recordOne (Category::Playback, "file.play.gm", "another detail");
    recordOne (Category::Browse, "search.run");
    recordOne (static_cast<Category> (12), "odd");

    const std::map<juce::String, int> expected { { "Playback|file.play.gm", 2 }, { "Browse|search.run", 1 }, { "Unknown|odd", 1 } };
    EXPECT_EQ (actionCounts (metrics), expected);
    EXPECT_EQ (metrics.getPendingCounts().at ("System|env.host.none"), 1);
}

TEST (UsageMetricsSink, countsFromManyThreadsAddUp)
{
    corvane::test::ScopedTestHome home;
    consent ("granted");
    UsageMetrics metrics;
    metrics.initSession ("v", "os", "wrapper", "host");

    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back ([] { for (int i = 0; i < 500; ++i) recordOne (Category::MidiStack, "midistack.cell.play"); });
    for (auto& w : workers)
        w.join();

    // 4 threads times 500 events gives 2000. The exact match catches a lost update, and joining
    // first ensures that no worker is still recording.
    EXPECT_EQ (metrics.getPendingCounts().at ("MidiStack|midistack.cell.play"), 2000);
}

TEST (UsageMetricsSink, withoutAGrantOnlyEnvironmentFactsAreRememberedUpToALimit)
{
    // "unset" counts nothing either: what happens before the user agrees is
    // never sent.
    for (auto* value : { "denied", "unset", "maybe" })
    {
        SCOPED_TRACE (value);
        corvane::test::ScopedTestHome home;
        consent (value);
        UsageMetrics metrics;
        metrics.initSession ("v", "os", "wrapper", "host");
        // The session's own facts take places under the limit first, so the room left for the
        // test's names is worked out from this size.
        const auto sessionFacts = metrics.getPendingEnvKeys().size();
        ASSERT_GE (sessionFacts, 5u);
        EXPECT_EQ (metrics.getPendingEnvKeys().count ("System|env.host.host"), 1u);

        recordOne (Category::Playback, "file.play.gm");
        recordOne (Category::Browse, "env.host.fake");  // an env name outside System is a normal event
        // i % 35 yields h00 to h34, then h00 to h04 again; the repeats must not use up places.
        for (int i = 0; i < 40; ++i)
            recordOne (Category::System, "env.test.h" + juce::String (i % 35).paddedLeft ('0', 2));
        recordOne (Category::System, "scan.finish");

        EXPECT_TRUE (metrics.getPendingCounts().empty());
        const auto env = metrics.getPendingEnvKeys();
        EXPECT_EQ (env.size(), UsageMetrics::maxPendingEnvKeys);
        // Names are kept in order of arrival. With a limit of 20 and 5 session facts, say,
        // lastKept is 14: h00 to h14 fill the 15 free places and h15 is refused.
        const auto lastKept = (int) (UsageMetrics::maxPendingEnvKeys - sessionFacts) - 1;
        EXPECT_EQ (env.count ("System|env.test.h00"), 1u);
        EXPECT_EQ (env.count ("System|env.test.h" + juce::String (lastKept).paddedLeft ('0', 2)), 1u);
        EXPECT_EQ (env.count ("System|env.test.h" + juce::String (lastKept + 1).paddedLeft ('0', 2)), 0u);
        EXPECT_EQ (env.count ("Browse|env.host.fake"), 0u);
    }
}

TEST (UsageMetricsSink, isASinkThatMayUploadSoItNeverSeesTheSearchText)
{
    UsageMetrics metrics;
    EXPECT_TRUE (static_cast<const CorvaneActivity::Sink&> (metrics).mayUpload());
}
} // namespace usage_metrics_sink_test
