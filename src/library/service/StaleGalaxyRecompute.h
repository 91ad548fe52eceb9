#pragma once

// Recomputing the similarity data of files whose stored fingerprint or
// Galaxy vector is missing or older than the current version (version 0 marks
// rows whose key or classification the user set), then bringing the Galaxy
// layout up to date. The scanner's stale-recompute request runs it on the
// scanner thread with the scanner's connection.
//
// Work goes in batches of 500 ids: the files of a batch are read and
// analysed in parallel on a private pool (clamp (cores - 2, 2, 8) threads,
// each read under the reader pool's deadline), then the scanner thread writes
// the batch in one transaction followed by a passive checkpoint. Files that
// changed on disk since their row was written are left to the next scan.

#include "library/database/CorvaneDatabase.h"
#include "library/service/TimedMidiReader.h"

#include <juce_core/juce_core.h>

#include <functional>

/** Returns the number of files recomputed. Every callback may be empty;
    progress may be called from the pool's threads. */
int recomputeStaleGalaxy (CorvaneDatabase& db, const std::function<bool()>& cancel,
                          const std::function<void (int done, int total)>& progress,
                          const std::function<void (const juce::String&)>& log, bool force,
                          const corvane::TimedReadSettings& reads = {});
