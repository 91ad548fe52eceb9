/*
 * Checks how VariationGeneration runs a generator in the background and which results it still
 * delivers. start passes a request and a stop flag to the host on another thread, and the outcome
 * comes back through onDelivered once messages are pumped. A later start, invalidate or the
 * destructor sets the stop flag of the running job and makes its result stale. SlowHost holds a
 * run at a known point with events, and the reference count of the shared host tells when the
 * background work has let go.
 */
#include "ui/variations/panel/VariationGeneration.h"

#include "support/MessagePump.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

namespace
{
// A generator that runs until the test lets it go, ignoring its stop flag the
// way a long model step does, and counts what it was asked.
struct SlowHost : VariationsHost
{
    // These events reset themselves: each successful wait uses up one signal. So a second wait on
    // entered really waits for the second run, and one release frees one run.
    juce::WaitableEvent entered, release, finished;
    std::atomic<int> calls { 0 };
    std::atomic<bool> sawStop { false };
    // Not atomic, so the tests read it only after waiting for entered, which is signalled after
    // the flag is stored.
    VariationStopFlag stopFlag;
    std::vector<GeneratedVariation> toReturn;
    bool blocks = true;

    std::vector<GeneratedVariation> generateVariations (const VariationRunRequest& request, const VariationStopFlag& stop,
                                                        juce::StringArray& problems) override
    {
        ++calls;
        stopFlag = stop;
        entered.signal();
        // The time limit lets the background thread end even if a test fails before it signals
        // release.
        if (blocks)
            release.wait (20000);
        sawStop = stop != nullptr && stop->load();
        if (request.algorithmIds.contains ("drums_ai"))
            problems.add ("Drum Pattern: model files missing");
        finished.signal();
        return toReturn;
    }
};
} // namespace

TEST (VariationGeneration, ClosingDuringASlowRunReturnsAtOnceAndTheResultsFallOnTheClosedFlag)
{
    auto host = std::make_shared<SlowHost>();
    host->toReturn = { { "/nowhere/a.mid", "melody_ai_attention", "1" } };
    int delivered = 0;
    {
        VariationGeneration generation (host);
        generation.onDelivered = [&delivered] (const GenerationOutcome&) { ++delivered; };
        generation.start ({});
        generation.start ({}); // queued behind the first
        ASSERT_TRUE (host->entered.wait (20000));
    } // closing must not wait for the generator

    // A wait of 0 ms only polls. The generator is still held at release, so finished can be set
    // only if the destructor outlasted that wait.
    EXPECT_FALSE (host->finished.wait (0)) << "the destructor waited for the run";
    ASSERT_NE (host->stopFlag, nullptr);
    EXPECT_TRUE (host->stopFlag->load()) << "the run was not told to stop";

    host->release.signal();
    ASSERT_TRUE (host->finished.wait (20000));
    EXPECT_TRUE (host->sawStop);
    // A count of 1 means that only the test still holds the host and the background work is over.
    // Pending messages are then delivered, so a late result would have had its chance to arrive
    // before the count is checked.
    corvane::test::pumpUntil ([&] { return host.use_count() == 1; });
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (delivered, 0);
    EXPECT_EQ (host->calls, 1) << "the queued run still ran after closing";
}

TEST (VariationGeneration, OnlyTheCurrentRunDeliversAndMissingModelsAreReported)
{
    auto host = std::make_shared<SlowHost>();
    host->blocks = false;
    host->toReturn = { { "/nowhere/a.mid", "drums_ai", "1" }, { "/nowhere/b.mid", "drums_ai", "2" } };
    VariationGeneration generation (host);
    std::vector<GenerationOutcome> outcomes;
    generation.onDelivered = [&outcomes] (const GenerationOutcome& o) { outcomes.push_back (o); };

    VariationRunRequest request;
    request.algorithmIds = { "drums_ai" };
    generation.start (request);
    generation.invalidate(); // the source changed while it ran
    // The run itself still takes place; only its result is dropped. Two references remain at its
    // end, the test's and the one in generation.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return host->calls == 1 && host.use_count() == 2; }));
    corvane::test::deliverPendingMessages();
    EXPECT_TRUE (outcomes.empty()) << "a run for the old source delivered";

    generation.start (request);
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return ! outcomes.empty(); }));
    ASSERT_EQ (outcomes.size(), 1u);
    ASSERT_EQ (outcomes[0].files.size(), 2u);
    EXPECT_EQ (outcomes[0].files[1].label, "2");
    // The paths lead nowhere, so no pattern can be loaded, yet both files stay in the outcome with
    // empty notes.
    EXPECT_TRUE (outcomes[0].files[1].pattern.notes.empty()) << "an unreadable file still gets a card";
    EXPECT_EQ (outcomes[0].problems, juce::StringArray ("Drum Pattern: model files missing"));
}

TEST (VariationGeneration, ANewSourceOrRunStopsTheRunningOneSoTheNextLoadDoesNotWaitForIt)
{
    auto host = std::make_shared<SlowHost>();
    VariationGeneration generation (host);
    int delivered = 0;
    generation.onDelivered = [&delivered] (const GenerationOutcome&) { ++delivered; };

    generation.start ({});
    ASSERT_TRUE (host->entered.wait (20000));
    // Kept as a copy because the second run overwrites host->stopFlag with its own flag.
    const auto firstStop = host->stopFlag;
    generation.start ({});
    EXPECT_TRUE (firstStop->load()) << "a new Generate left the old run going";

    // Frees the first run only; the second then blocks at release until it is signalled again
    // below.
    host->release.signal();
    ASSERT_TRUE (host->entered.wait (20000)); // the second run
    EXPECT_FALSE (host->stopFlag->load()) << "the new run started stopped";
    generation.invalidate();
    EXPECT_TRUE (host->stopFlag->load()) << "a new source left the run going";
    host->release.signal();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return host->calls == 2 && host.use_count() == 2; }));
    corvane::test::deliverPendingMessages();
    // The first run was replaced by the second and the second was invalidated, so neither may
    // deliver.
    EXPECT_EQ (delivered, 0);
}
