#pragma once

// Files per key root, the statistics of the folders panel and of
// CorvaneMCP's library overview. The counts group by stored key text and
// match the twelve roots in memory, so the same key rules apply as
// everywhere else; a key with a second key in parentheses counts for both
// roots.

#include "library/database/LibraryStats.h"

#include <juce_core/juce_core.h>

#include <map>

class CorvaneDatabase;

/** Whether drum files (drum folders, drum subfolders, files classified as
    drums) are counted. */
enum class DrumFileCounting
{
    excluded,
    included
};

/** "C" .. "B", always all twelve. All or nothing: when a query fails every
    count is 0 and ok is false. Zeros when the database is closed. */
std::map<juce::String, KeyCounts> countKeysByRoot (CorvaneDatabase& db, DrumFileCounting drums, bool* ok = nullptr);
