#pragma once

// The background halves of the counts: one collection count pass, one batch
// of folder counts and one smart-collection membership build. Each opens its
// own connection to the library file, hands it the cancel flag (SQLite is
// interrupted within 10,000 steps of the flag rising) and closes it at the
// end. They never touch the window: a pass reports through its sink, the
// other two return their result; the caller posts it to the message thread.
//
// Runs on a worker thread (the window's one-thread pools).

#include "ui/folders/counts/CollectionCountCache.h"

#include "library/database/rules/FlexibleCollection.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

using CancelFlag = std::shared_ptr<std::atomic<bool>>;

/** One pass: the stale groups and the stamp they are counted at. */
struct CollectionCountJob
{
    juce::int32 generation = 0;                     // for the log lines
    CollectionCountNeeds needs;
    juce::int64 recentCutoffMs = 0;                 // files played at or after count as Recent
    std::vector<FlexibleCollection> collections;    // the enabled smart collections; empty unless needs.flexibleGroup
    juce::int64 libraryContentSeq = -1;             // -1 unless needs.flexibleGroup
};

/** A smart collection whose stored membership is missing or out of date. */
struct MembershipBuildAsk
{
    juce::int64 collectionRef = 0;
    FlexibleCollection collection;
    juce::String signature;
    std::shared_ptr<const std::vector<juce::int64>> members;   // read by the pass, or none
};

/** Where a pass reports. Each call is made on the pass's thread; a pass that
    was cancelled (a yield or counts switched off) reports only finished, so
    nothing it read after the cancel reaches the screen. */
struct CountPassSink
{
    std::function<void (StaticAndKeyGenreCounts)> staticAndKeyGenre;
    std::function<void (juce::String id, juce::int32 count)> flexibleCount;
    std::function<void (FlexibleCollectionCounts)> flexibleCounts;
    std::function<void (std::vector<MembershipBuildAsk>)> membershipAsks;
    std::function<void()> finished;                 // always, last
};

/** The Recent cut-off: 30 days before nowMs (milliseconds since 1970). */
inline juce::int64 recentCutoffFor (juce::int64 nowMs) { return nowMs - juce::int64 (2592000) * 1000; }

void runCollectionCountPass (const juce::String& libraryPath, const CollectionCountJob& job, const CancelFlag& cancel,
                             const CountPassSink& sink);

struct FolderCountResult
{
    std::map<juce::String, int> countsByPath;       // the paths counted before a cancel; none when the library did not open
    double elapsedMs = 0.0;
};

/** Files under each path (the whole subtree), in order, while not cancelled. */
FolderCountResult runFolderRecount (const juce::String& libraryPath, const juce::StringArray& paths,
                                    const CancelFlag& cancel);

/** Replaces the collection's stored membership, with the ask's member ids
    when it has them; false when the library did not open, the rebuild failed
    or it was cancelled. */
bool runMembershipBuildJob (const juce::String& libraryPath, const MembershipBuildAsk& ask, const CancelFlag& cancel);
