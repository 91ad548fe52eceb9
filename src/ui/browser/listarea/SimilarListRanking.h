#pragma once

// The find-similar rankings of one browser window. A ranking reads up to
// 1500 fingerprints and compares each with the source's, which takes from a
// few milliseconds to seconds on a library of long files: it runs on a
// thread of its own with a private read-only connection, never on the
// message thread, and one at a time. Starting a ranking cancels the one in
// flight; so do cancel (the tab it was for closed or went to another list)
// and the destructor.
//
// States: idle, or running one ranking with its generation and its cancel
// flag. start raises the old flag, makes a fresh one and a new generation;
// cancel raises the flag and raises the generation, so a result already
// posted is dropped on arrival. Only a ranking that ran to its end under a
// flag nobody raised reaches `done` as finished; one whose flag was raised
// from outside (the library's swap barrier) reaches it as cancelled, so the
// owner can stop waiting for it.
//
// Threads: start, cancel, isRunning and the destructor on the message
// thread; the ranker on the pool's thread; `done` on the message thread.
//
//     SimilarListRanking ranking (barrier.getLibraryPausedFlag());
//     ranking.start (databaseFile, sourceId, mode, [] (SimilarListRanking::Outcome outcome) { ... });

#include "library/database/CorvaneDatabase.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

/** A ranking in place of the library's, for tests of the window (a seam).
    Called on the ranking's thread. */
class SimilarFilesRanker
{
public:
    virtual ~SimilarFilesRanker() = default;
    virtual std::vector<CorvaneDatabase::SimilarFileRecord> rank (const juce::File& databaseFile, juce::int64 sourceId,
                                                                  int mode, const std::atomic<bool>& cancel) = 0;
};

class SimilarListRanking
{
public:
    using Rows = std::vector<CorvaneDatabase::SimilarFileRecord>;
    using Flag = std::shared_ptr<std::atomic<bool>>;
    /** The ranking itself, on the pool's thread: the rows for a source and
        a mode on the library file, stopping early while cancel is raised. */
    using Ranker = std::function<Rows (const juce::File& databaseFile, juce::int64 sourceId, int mode,
                                       const std::atomic<bool>& cancel)>;

    struct Outcome
    {
        juce::int64 sourceId = 0;
        int mode = 0;
        Rows rows;
        double elapsedMs = 0.0;    // the ranking's own time on its thread
        bool cancelled = false;    // stopped from outside; rows are then empty
    };

    /** libraryPaused: while it is raised a ranking does not open the library
        (the library file is being swapped). An empty ranker means
        MasterLibrary::rankSimilarFiles. joinTimeoutMs: how long the
        destructor waits for a ranking to stop. */
    explicit SimilarListRanking (Flag libraryPaused, Ranker ranker = {}, int joinTimeoutMs = 2000);
    ~SimilarListRanking();

    /** Cancels the ranking in flight and starts this one; done receives its
        outcome on the message thread unless it is cancelled or overtaken
        first. Returns the ranking's generation. */
    int start (const juce::File& databaseFile, juce::int64 sourceId, int mode, std::function<void (Outcome)> done);
    /** Stops the ranking in flight; its outcome never arrives. */
    void cancel();
    /** A ranking was started and neither its outcome arrived nor was it cancelled. */
    bool isRunning() const noexcept { return running; }
    int getGeneration() const noexcept { return generation; }

    /** For the swap barrier: the pool to drain and the slot of the current
        ranking's cancel flag. */
    juce::ThreadPool& getPool() noexcept { return pool; }
    Flag& getCancelFlagSlot() noexcept { return cancelFlag; }

private:
    Flag libraryPaused;
    Ranker ranker;
    int joinTimeoutMs;
    juce::ThreadPool pool { 1 };
    Flag cancelFlag = std::make_shared<std::atomic<bool>> (false);
    // Raised by the destructor: a posted outcome must not touch this object.
    Flag destroyed = std::make_shared<std::atomic<bool>> (false);
    int generation = 0;
    bool running = false;

    JUCE_DECLARE_NON_COPYABLE (SimilarListRanking)
};
