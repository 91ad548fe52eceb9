#pragma once

// LibraryBackfill: the job that fills in what libraries of earlier versions
// lack (genres, the compressed rhythm data, time signatures, keys read again
// from file names) right after the library opens, and the small job that
// counts the library's files for the log. Both run on a thread of their own
// with a connection of their own.
//
// The backfill yields to maintenance: before the scanner optimises the
// database it calls waitForQuiesce, which sets cancelRequested and waits for
// `running` to clear. cancelRequested stays set afterwards; the next backfill
// clears it when it starts.

#include "foundation/music/GenreMatchTables.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

class LibraryBackfill
{
public:
    /** Shared by the processor, the running job and the scanner's hook. */
    struct State
    {
        std::atomic<bool> running { false };
        std::atomic<bool> cancelRequested { false };
        std::atomic<juce::int32> done { 0 };
        std::atomic<juce::int32> total { 0 };
    };

    struct Job
    {
        std::shared_ptr<std::atomic<bool>> shutdownFlag;
        juce::String databasePath;
        std::shared_ptr<State> state;
        GenreMatchTables genreTables;
        /** Posted to the message thread (unless shutting down by then) when
            files were updated. */
        std::function<void()> onFilesUpdated;
    };

    /** The whole job; returns when it ended (or did not start). */
    static void run (Job job);

    /** Asks a running backfill to stop and waits for it, polling every
        pollMs up to timeoutMs. True when none runs any more. */
    static bool waitForQuiesce (State& state, int pollMs = 50, int timeoutMs = 60000);

    /** Logs "library: <n> files". */
    static void countLibraryFiles (const std::shared_ptr<std::atomic<bool>>& shutdownFlag,
                                   const juce::String& databasePath);
};
