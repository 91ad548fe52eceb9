#pragma once

// The key under which the id list of a query is cached: two queries share a
// key exactly when they select and order the same files in the same library
// state. Lines "name=value" joined by "\n"; the plan hint, the membership
// reference, limit and offset are left out, folder ids and path prefixes are
// sorted, and every text that could run into its neighbour carries its
// length. The "recent=" line is never the first or the last, so the cache can
// find the lists of recently-played queries by "\nrecent=" alone.
//
// A pure function; message thread in practice (the engine's start).

#include "library/database/rules/BrowseQuery.h"

#include <juce_core/juce_core.h>

/** epoch is the session registry's library change counter (0 when the
    registry is not mapped); contentSeq the library content sequence, which
    moves with every library change even when the registry is absent. */
juce::String buildFileListCacheKey (const BrowseQuery& query, juce::int64 epoch, juce::int64 contentSeq);
