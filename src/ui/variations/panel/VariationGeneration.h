#pragma once

// A Variations run from the Generate press to the results on the message
// thread, and the source's pattern loads, both on the panel's one worker.
//
// Every run and load carries the counter value it was started with and a
// copy of the `closed` flag (a run also its own stop flag); a result whose value is no longer current (a
// newer run, another source) or whose owner has closed is dropped without a
// word. Closing raises the flag first, then closes the worker, which raises
// the generators' stop flag and returns without waiting for a running job.
// Message thread, except where marked.

#include "analysis/read/NotePattern.h"
#include "ui/variations/panel/VariationsHost.h"
#include "ui/variations/panel/VariationsWorker.h"

#include <functional>

struct GeneratedCardData
{
    juce::String path;
    juce::String algorithmId;
    juce::String label;
    NotePattern pattern; // the file's note overview; empty when unreadable
};

struct GenerationOutcome
{
    std::vector<GeneratedCardData> files;
    juce::StringArray problems; // why methods gave nothing, e.g. missing model files
};

/** The worker's half of a run: generate, then read each file's overview. */
GenerationOutcome runGenerationJob (VariationsHost& host, const VariationRunRequest& request,
                                    const VariationStopFlag& stop);

class VariationGeneration
{
public:
    /** A run's outcome; only the current run's, only while open. */
    std::function<void (const GenerationOutcome&)> onDelivered;
    /** A loaded source pattern; only the current source's, only while open. */
    std::function<void (const NotePattern&)> onPatternLoaded;

    explicit VariationGeneration (std::shared_ptr<VariationsHost> host);
    ~VariationGeneration();

    /** Starts a run; any earlier run is told to stop and its results will
        be dropped. */
    void start (VariationRunRequest request);
    /** Forgets what is in flight (a source change): a running run is told to
        stop, and the runs' results and the pattern loads are dropped. */
    void invalidate();
    /** Drops the pattern loads in flight only (a reused result becomes the source). */
    void dropPatternLoads() { ++sourceCounter; }
    void loadPattern (const juce::String& path);

    int getCounter() const noexcept { return counter; }
    /** The host's answer for one method (VariationsHost::methodUnavailableReason). */
    juce::String methodUnavailableReason (const juce::String& algorithmId) const
    {
        return host->methodUnavailableReason (algorithmId);
    }

private:
    std::shared_ptr<VariationsHost> host;
    std::shared_ptr<std::atomic<bool>> closed = std::make_shared<std::atomic<bool>> (false);
    // The current run's own stop flag: a run nobody waits for any more stops
    // at its next step, so the loads queued behind it do not wait for it.
    std::shared_ptr<std::atomic<bool>> runStop;
    void stopRun();
    int counter = 0;       // runs; a newer run drops an older one's results
    int sourceCounter = 0; // sources; a run does not drop the source's pattern
    VariationsWorker worker; // last: closed first in the destructor

    JUCE_DECLARE_NON_COPYABLE (VariationGeneration)
};
