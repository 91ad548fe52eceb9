#pragma once

// The Analysis tab's "Similar files" lists for one library file: the files
// that look like copies of it (same size, note count and length, per the
// duplicate strictness) and its most similar files by fingerprint in the
// chosen mode. One call is one query job: it opens a private read-only
// connection, runs both searches and closes it again, so it may run on any
// thread and shares nothing with the browser's connection.
//
// Cancelling: while the caller's flag is raised, SQLite's progress handler
// interrupts the running statement (checked every 10000 virtual-machine
// steps), the similarity search stops before its next candidate, and the
// similar files are not searched at all once the duplicates are done. A
// cancelled query returns whatever it had finished, which its owner drops.
//
// Usage (on a pool thread):
//     const auto lists = runSimilarFilesQuery (getLibraryDatabaseFile (root), id, mode, strictness, cancel);
//     // post lists to the message thread, which logs similarFilesLogLine (lists)

#include "library/database/CorvaneDatabase.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

struct SimilarFilesQueryResult
{
    std::vector<CorvaneDatabase::SimilarFileRecord> duplicates;     // by file name, at most maxDuplicates
    std::vector<CorvaneDatabase::SimilarFileRecord> similarFiles;   // best first, at most maxSimilarFiles

    static constexpr int maxDuplicates = 20;
    static constexpr int maxSimilarFiles = 10;
};

/** Both lists for the library file sourceId. mode: 0 Combined, 1 Melody,
    2 Rhythm, 3 Chords, 4 Arpeggios. strictness: 0 strict (same size, note
    count and duration within 0.01), 1 size within 2%, 2 strict with the same
    key; any other value acts as 0. A library that does not open, or a source
    that is not in it, gives empty lists; nothing is ever written. cancel may
    be null. Any thread. */
SimilarFilesQueryResult runSimilarFilesQuery (const juce::File& databaseFile, juce::int64 sourceId, int mode,
                                              int strictness, const std::shared_ptr<std::atomic<bool>>& cancel);

/** "[Analysis] similar dups=N sims=M", the line logged when a result is shown. */
juce::String similarFilesLogLine (const SimilarFilesQueryResult& result);
