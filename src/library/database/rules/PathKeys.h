#pragma once

// Path rules shared by every comparison and rewrite of stored paths: the key
// range that selects a folder's subtree in SQL, prefix remapping when folders
// move, look-ups of a missing folder on other volumes and the destination
// names of a folder export. Pure functions of their arguments and (for
// mirrorIntoFolder) the file system; any thread.
//
// Stored paths are absolute. Text comparisons are by character and
// case-sensitive. Prefix matching accepts both '/' and '\' as the separator
// after a prefix, so paths written by other systems still match; the subtree
// key uses the separator of this system's stored paths, '/'.

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

struct PathPrefixPair
{
    juce::String oldPrefix, newPrefix;
};

struct PathRemapResult
{
    juce::String path;
    bool found = false;
};

/** Removes trailing '/' and '\' while more than one character is left. */
juce::String trimTrailingSeparators (const juce::String& path);

/** The volume a path lives on: "X:" for a drive-letter path, "/Volumes/<name>",
    "/mnt/<name>", "/media/<user>/<name>" or "/run/media/<user>/<name>" for a
    mounted volume; empty otherwise. */
juce::String volumePrefixOf (const juce::String& path);

/** Whether path starts with prefix at a separator boundary (the path ends
    there or continues with '/' or '\'). Both must be non-empty. */
bool pathMatchesPrefix (const juce::String& path, const juce::String& prefix);

/** Rewrites path through the longest matching old prefix (the earlier pair
    of equal ones); {"", false} when nothing matches. */
PathRemapResult remapPathByPrefix (const juce::String& path, const std::vector<PathPrefixPair>& pairs);

/** The file's new path after its watched folder moved from oldRoot to newRoot:
    newRoot + relativePath when there is a relative path, else a prefix remap
    of the current path (usedFallback true; empty when it does not match). */
juce::String mapFileIntoNewRoot (const juce::String& oldRoot, const juce::String& newRoot,
                                 const juce::String& currentFilePath, const juce::String& relativePath,
                                 bool& usedFallback);

/** path lies below folder (not equal to it). */
bool isStrictlyInside (const juce::String& path, const juce::String& folder);

bool isSamePath (const juce::String& a, const juce::String& b);

/** path equals folder or lies below it at any depth. */
bool isSameOrInsideFolder (const juce::String& folder, const juce::String& path);

/** The same path on each of the other given volume roots, for finding a
    missing folder; empty when the path has no volume prefix. */
juce::StringArray alternativeVolumePaths (const juce::String& path, const juce::StringArray& roots);

/** Where a folder export puts file: its folder's place below sourceRoot
    reproduced below destinationRoot, named baseName + the file's extension,
    with "_1", "_2", ... added while that name exists. An empty File when
    the file is not inside sourceRoot or baseName is empty. Creates nothing. */
juce::File mirrorIntoFolder (const juce::File& sourceRoot, const juce::File& file,
                             const juce::File& destinationRoot, const juce::String& baseName);

/** Lower bound (UTF-8 bytes) of the half-open range that selects a folder's
    subtree: the folder's full path followed by one '/' (unless it ends with
    one). SQLite compares TEXT bytewise, so [key, upper bound) holds exactly
    the paths that start with the key. */
std::string folderPrefixKey (const juce::String& folderPath);

/** The range's upper bound: the key with its final '/' (0x2F) replaced by the
    next byte, '0' (0x30). */
std::string folderPrefixUpperBound (const std::string& prefixKey);

/** The file named path + suffix (the "-wal" and "-shm" companions). */
juce::File siblingWithSuffix (const juce::String& path, const juce::String& suffix);
