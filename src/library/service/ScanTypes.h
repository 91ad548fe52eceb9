#pragma once

// Records shared by the steps of one scan pass: the plan of a folder, the
// failure bookkeeping that the parallel analysis jobs share, and the seams of
// the delete guard.

#include "library/database/CorvaneDatabase.h"
#include "library/service/MidiFileWalk.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

/** What one scan must do in one watched folder or one subtree of it. */
struct ScanFolderState
{
    std::vector<juce::String> toAdd;       // on disk, no row
    std::vector<juce::String> toUpdate;    // row and file differ (every known file when forced)
    std::vector<juce::String> toDelete;    // row without a file: the delete candidates
    std::vector<MidiFileWalkProblem> walkProblems; // what the walk could not list, for the pass to report
    std::vector<CorvaneDatabase::RefusedFileStamp> refusedUnchanged; // refused before, unchanged since: not read again
    std::vector<juce::String> refusedForget; // remembered refusals that no longer hold (changed, gone, forced)
    juce::String root;                     // the path that was planned
    std::vector<juce::String> watchedRoots; // every watched folder, for the walk's links and the second listing
    std::vector<juce::String> knownPaths;  // every row read for the plan, in query order
    juce::int32 knownCount = 0;
    juce::int32 unchangedCount = 0;
    bool offline = false;                  // the path was not a directory; nothing else is filled
    bool cancelled = false;                // interrupted; the lists are not usable
    double dbReadMs = 0.0;                 // subtree plans only
    double walkMs = 0.0;
};

/** A watched folder of a full scan with its plan. */
struct ScanBatchEntry
{
    CorvaneDatabase::WatchedFolder folder;
    ScanFolderState plan;
};

/** Failures met by the analysis jobs of one pass. A path that failed its
    checks or its read is kept in failedPaths so that it is reported once per
    pass; corruptFiles lists (path, reason) in the order found, and
    unfollowedLinks the links that lead to no file (their target is missing,
    or the links loop), which are not corrupt and keep their rows. refusedReads
    holds the files refused for what was read, with the stamps of that
    content, for the pass to remember once it has written its folder. */
struct ScanSharedState
{
    std::mutex lock;
    std::unordered_set<std::string> failedPaths;    // UTF-8 full paths
    std::vector<std::pair<juce::String, juce::String>> corruptFiles;
    std::vector<std::pair<juce::String, juce::String>> unfollowedLinks;
    std::vector<CorvaneDatabase::RefusedFileStamp> refusedReads;
};

/** Lets tests drive the delete guard without a network share. An empty
    member means the real behaviour: the mount's file-system type, the folder
    walk, and "names an existing non-directory". */
struct ScanPassCallbacks
{
    std::function<bool (const juce::String& root)> isNetworkPathOverride;
    std::function<std::vector<juce::String> (const juce::String& root)> reenumerateOverride;
    std::function<bool (const juce::String& path)> fileExistsOverride;
};
