#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneSettings.h"
#include "services/UsageMetrics.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <thread>

using CorvaneActivity::Category;

namespace
{
void consent (const char* value)
{
    CorvaneSettings settings;
    auto object = settings.load();
    object.getDynamicObject()->setProperty ("usageConsent", value);
    settings.save (object);
}

void recordOne (Category category, const juce::String& name, const juce::String& detail = {})
{
    CorvaneActivity::record ({ category, name, detail, { "k" }, { "v" } });
}
} // namespace

TEST (UsageMetricsSink, countsEveryRecordedEventByCategoryAndNameOnceItsSessionStarts)
{
    corvane::test::ScopedTestHome home;
    UsageMetrics metrics;

    recordOne (Category::Playback, "file.play.gm");  // not yet registered
    metrics.initSession ("v2.2.6", "Linux", "Standalone", "none");
    metrics.initSession ("v2.2.6", "Linux", "Standalone", "none");  // registered once

    recordOne (Category::Playback, "file.play.gm", "one detail");
    recordOne (Category::Playback, "file.play.gm", "another detail");
    recordOne (Category::Browse, "search.run");
    recordOne (static_cast<Category> (12), "odd");

    const std::map<juce::String, int> expected { { "Playback|file.play.gm", 2 }, { "Browse|search.run", 1 }, { "Unknown|odd", 1 } };
    EXPECT_EQ (metrics.getPendingCounts(), expected);
}

TEST (UsageMetricsSink, countsFromManyThreadsAddUp)
{
    corvane::test::ScopedTestHome home;
    UsageMetrics metrics;
    metrics.initSession ("v", "os", "wrapper", "host");

    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back ([] { for (int i = 0; i < 500; ++i) recordOne (Category::MidiStack, "midistack.cell.play"); });
    for (auto& w : workers)
        w.join();

    EXPECT_EQ (metrics.getPendingCounts().at ("MidiStack|midistack.cell.play"), 2000);
}

TEST (UsageMetricsSink, withConsentDeniedOnlyEnvironmentFactsAreRememberedUpToALimit)
{
    corvane::test::ScopedTestHome home;
    consent ("denied");
    UsageMetrics metrics;
    metrics.initSession ("v", "os", "wrapper", "host");

    recordOne (Category::Playback, "file.play.gm");
    recordOne (Category::Browse, "env.host.fake");  // an env name outside System is a normal event
    for (int i = 0; i < 40; ++i)
        recordOne (Category::System, "env.host.h" + juce::String (i % 35));
    recordOne (Category::System, "scan.finish");

    EXPECT_TRUE (metrics.getPendingCounts().empty());
    const auto env = metrics.getPendingEnvKeys();
    EXPECT_EQ (env.size(), UsageMetrics::maxPendingEnvKeys);
    EXPECT_EQ (env.count ("System|env.host.h0"), 1u);
    EXPECT_EQ (env.count ("System|env.host.h31"), 1u);
    EXPECT_EQ (env.count ("System|env.host.h32"), 0u);
}

TEST (UsageMetricsSink, anyConsentOtherThanDeniedCounts)
{
    for (auto* value : { "granted", "unset", "maybe" })
    {
        corvane::test::ScopedTestHome home;
        consent (value);
        UsageMetrics metrics;
        metrics.initSession ("v", "os", "wrapper", "host");
        recordOne (Category::Settings, "settings.tooltips.set");
        EXPECT_EQ (metrics.getPendingCounts().size(), 1u) << value;
    }
}

TEST (UsageMetricsSink, isASinkThatMayUploadSoItNeverSeesTheSearchText)
{
    UsageMetrics metrics;
    EXPECT_TRUE (static_cast<const CorvaneActivity::Sink&> (metrics).mayUpload());
}
