#pragma once

// The browser's loop regions: at most one region per file path, as fractions
// of the file's length, kept from one run to the next in "loop_regions.json"
// in the data root.
//
// Changes only touch the map in memory and (re)start a 2000 ms timer, so a
// burst of changes (a loop handle dragged across the file) is written once,
// 2000 ms after the last of them. A failed write keeps the store dirty and is
// retried every 2000 ms; the destructor writes whatever is still unsaved.
// The file holds at most 500 regions, the most recently changed ones; the map
// may hold more between saves.
//
// Message thread only: the callers are UI code and the timer fires there. No
// lock.
//
// File: one JSON object, each member a file's full path mapped to
// [start, end, timestamp] (seconds since 1970), UTF-8 with CR LF line ends.
// A reader takes [start, end] as timestamp 0 and ignores further elements.

#include <juce_events/juce_events.h>

#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

/** root/loop_regions.json */
juce::File getLoopRegionsFile (const juce::File& dataRoot);

class LoopRegionStore final : public juce::Timer
{
public:
    struct Region
    {
        float start = 0.0f;          // fraction of the file's length, 0..1
        float end = 0.0f;            // fraction, 0..1, not before start
        juce::int64 timestamp = 0;   // last change, whole seconds since 1970 (UTC)
    };

    static constexpr int maxSavedRegions = 500;
    static constexpr int saveDelayMs = 2000;

    /** How the quiet period before a save is counted: by the store's own
        timer unless a test counts it on a clock of its own. restart (ms)
        begins a period of ms anew, stop ends it; whoever counts calls
        timerCallback each time a period runs out, as the timer does. */
    struct QuietPeriod
    {
        std::function<void (int ms)> restart;
        std::function<void()> stop;
    };

    /** Takes the file and loads it; the timer is not started. */
    explicit LoopRegionStore (juce::File file, QuietPeriod quietPeriod = {});

    /** Saves once more when changes are unsaved. */
    ~LoopRegionStore() override;

    /** Stores the region, clamped to 0..1 with the end not before the start.
        A region that covers the whole file (start <= 0.001, end >= 0.999)
        removes the path's region instead. A NaN start or end changes
        nothing. */
    void setRegion (const juce::String& path, float start, float end);

    /** Removes the path's region; nothing is scheduled when it has none. */
    void removeRegion (const juce::String& path);

    /** The stored (start, end), as stored. */
    std::optional<std::pair<float, float>> getRegion (const juce::String& path) const;

    /** Moves each (old path, new path) pair's region with its timestamp,
        replacing any region at the new path. All old entries go before any is
        inserted, so a chain a -> b, b -> c moves both regions. */
    void moveRegions (const std::vector<std::pair<juce::String, juce::String>>& moves);

    /** Evicts down to 500 regions and writes the file; true on success. */
    bool save();

    /** Keeps the 500 most recently changed regions when the map holds more. */
    void evictOldest();

    void timerCallback() override;

private:
    void load();
    void markDirty();
    void restartQuietPeriod();
    void stopQuietPeriod();

    juce::File file;
    QuietPeriod quietPeriod;
    std::unordered_map<juce::String, Region> regions;
    bool dirty = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoopRegionStore)
};
