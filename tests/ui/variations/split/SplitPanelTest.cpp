#include "ui/variations/split/SplitPanel.h"

#include "support/LogCapture.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace corvane::test;

namespace
{
class FakeSplitHost : public SplitHost
{
public:
    SplitSourceAnalysis analyseSplitSource (const juce::File&) override
    {
        ++analyses;
        return { { { "Piano", 1, 10 }, { "Bass", 2, 20 } }, SplitMode::byChannels };
    }

    SplitResult applySplit (const juce::File&, const SplitOptions& options) override
    {
        EXPECT_FALSE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        std::lock_guard<std::mutex> guard (lock);
        voiceCounts.push_back (options.voiceCount);
        SplitResult result;
        for (int i = 0; i < partsToReturn; ++i)
            result.parts.push_back ({ "Part " + juce::String (i + 1), i + 1, i + 1, 48, 60, 4, -1, {} });
        return result;
    }

    int splits() const
    {
        std::lock_guard<std::mutex> guard (lock);
        return (int) voiceCounts.size();
    }

    std::atomic<int> analyses { 0 };
    int partsToReturn = 2;
    std::vector<int> voiceCounts;
    mutable std::mutex lock;
};

struct ShownPanel
{
    explicit ShownPanel (SplitHost& host) : panel (host)
    {
        panel.setSize (500, 400);
    }
    void show()
    {
        panel.addToDesktop (0);
        panel.setSize (500, 400);
        panel.setVisible (true);
    }
    SplitPanel panel;
};

bool settled (const SplitPanel& panel) { return panel.getStatusText().endsWith ("extracted") || panel.getStatusText() == "No parts found"; }

const juce::File source = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("song.mid");
} // namespace

TEST (SplitPanel, AHiddenPanelWaitsForItsTabAndThenSplitsOnItsWorker)
{
    FakeSplitHost host;
    ShownPanel shown (host);
    shown.panel.setSourceFile (source, "Song");
    EXPECT_EQ (shown.panel.getStatusText(), "Select Split tab to extract");
    EXPECT_FALSE (shown.panel.isSplitScheduled());

    shown.show();
    EXPECT_EQ (shown.panel.getStatusText(), "Splitting...");
    ASSERT_TRUE (pumpUntil ([&] { return settled (shown.panel); }));
    EXPECT_EQ (shown.panel.getStatusText(), "2 parts extracted");
    EXPECT_EQ (host.analyses.load(), 1);
    ASSERT_EQ (shown.panel.getNumCards(), 2);
    EXPECT_EQ (shown.panel.getCard (0)->getColour().getARGB(), 0xffe06060u);
    EXPECT_EQ (shown.panel.getCard (0)->getNameText(), "Ch 1: Part 1");

    // Re-choosing the same file keeps the analysis.
    shown.panel.setSourceFile (source, "Song");
    ASSERT_TRUE (pumpUntil ([&] { return settled (shown.panel) && host.splits() == 2; }));
    EXPECT_EQ (host.analyses.load(), 1);
}

TEST (SplitPanel, TwoVoiceChangesInOneBurstGiveOneSplitWithTheLastValue)
{
    FakeSplitHost host;
    ShownPanel shown (host);
    shown.show();
    shown.panel.setMode (SplitMode::byVoice);
    shown.panel.setSourceFile (source, "Song");
    ASSERT_TRUE (pumpUntil ([&] { return settled (shown.panel); }));
    ASSERT_EQ (host.splits(), 1);

    ScopedLogCapture log;
    shown.panel.setVoiceCount (3);
    shown.panel.setVoiceCount (4);
    EXPECT_TRUE (shown.panel.isSplitScheduled());
    ASSERT_TRUE (pumpUntil ([&] { return settled (shown.panel); }));
    // Let any second split that was wrongly queued arrive too.
    pumpUntil ([] { return false; }, 250);

    EXPECT_EQ (log.count ("split: extracted "), 1);
    ASSERT_EQ (host.splits(), 2);
    EXPECT_EQ (host.voiceCounts.back(), 4);
}

TEST (SplitPanel, ASplitWithoutPartsSaysSo)
{
    FakeSplitHost host;
    host.partsToReturn = 0;
    ShownPanel shown (host);
    shown.show();
    shown.panel.setSourceFile (source, "Song");
    ASSERT_TRUE (pumpUntil ([&] { return settled (shown.panel); }));
    EXPECT_EQ (shown.panel.getStatusText(), "No parts found");
    EXPECT_EQ (shown.panel.getNumCards(), 0);

    shown.panel.clearSource();
    EXPECT_EQ (shown.panel.getStatusText(), "");
}
