#pragma once

// What the Variations panel asks of the processor. The browser window fills
// it in; tests give a fake. generateVariations runs on the panel's worker
// thread and must touch nothing that lives only as long as one window: the
// worker may outlive the panel (see VariationsWorker).

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

/** Raised when the panel closes; a generator looks at it between variants. */
using VariationStopFlag = std::shared_ptr<const std::atomic<bool>>;

struct VariationRunRequest
{
    juce::String sourcePath;
    juce::StringArray algorithmIds;   // in the order they run
    int count = 4;                    // variations per method
    juce::String expansionFactor;     // the Shrink combo's text, e.g. "1.25x"
    juce::String arrangement;         // "AABB", "ABAB", "AABA" or "ABCD"
    double temperature = 1.0;
    juce::var mirrorParams;           // void unless Mirror runs
};

struct GeneratedVariation
{
    juce::String path;
    juce::String algorithmId;
    juce::String label;
};

class VariationsHost
{
public:
    virtual ~VariationsHost() = default;

    /** Runs the methods in order and returns each file kept, in order. A
        method that cannot run (its model files are missing) gives nothing;
        `problems` collects one line per such method for the user. Worker
        thread. */
    virtual std::vector<GeneratedVariation> generateVariations (const VariationRunRequest& request,
                                                                const VariationStopFlag& stop,
                                                                juce::StringArray& problems) = 0;

    /** Why a method cannot run now (an AI method whose model files are
        missing), empty when it can. Message thread; asked whenever the
        panel shows, so model files added meanwhile count. */
    virtual juce::String methodUnavailableReason (const juce::String& algorithmId)
    {
        juce::ignoreUnused (algorithmId);
        return {};
    }
};
