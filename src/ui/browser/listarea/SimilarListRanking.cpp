#include "ui/browser/listarea/SimilarListRanking.h"

#include "master/library/MasterLibrary.h"

SimilarListRanking::SimilarListRanking (Flag paused, Ranker r, int joinMs)
    : libraryPaused (std::move (paused)), ranker (std::move (r)), joinTimeoutMs (joinMs)
{
    if (! ranker)
        ranker = [] (const juce::File& file, juce::int64 id, int mode, const std::atomic<bool>& cancel) {
            return MasterLibrary::rankSimilarFiles (file, id, mode, &cancel);
        };
}

SimilarListRanking::~SimilarListRanking()
{
    destroyed->store (true);
    cancelFlag->store (true);
    pool.removeAllJobs (true, joinTimeoutMs);
}

int SimilarListRanking::start (const juce::File& databaseFile, juce::int64 sourceId, int mode,
                               std::function<void (Outcome)> done)
{
    JUCE_ASSERT_MESSAGE_THREAD
    cancelFlag->store (true);
    cancelFlag = std::make_shared<std::atomic<bool>> (false);
    const int startedGeneration = ++generation;
    running = true;
    // A ranking that was waiting behind the one just cancelled never starts.
    pool.removeAllJobs (false, 0);

    pool.addJob ([rank = ranker, databaseFile, sourceId, mode, cancel = cancelFlag, paused = libraryPaused,
                  destroyed = destroyed, startedGeneration, owner = this, done = std::move (done)]() mutable {
        Outcome outcome;
        outcome.sourceId = sourceId;
        outcome.mode = mode;
        const double startMs = juce::Time::getMillisecondCounterHiRes();
        if (! cancel->load() && (paused == nullptr || ! paused->load()))
        {
            // An exception must not leave the pool's thread: it would end
            // the program. A ranking that threw shows as one with no rows.
            try
            {
                outcome.rows = rank (databaseFile, sourceId, mode, *cancel);
            }
            catch (...)
            {
                outcome.rows.clear();
            }
        }
        outcome.elapsedMs = juce::Time::getMillisecondCounterHiRes() - startMs;
        outcome.cancelled = cancel->load() || (paused != nullptr && paused->load());
        if (outcome.cancelled)
            outcome.rows.clear();
        if (destroyed->load())
            return;

        // Posted even when cancelled: a newer generation drops it, the
        // current one tells its owner the wait is over.
        juce::MessageManager::callAsync ([owner, destroyed, startedGeneration, done = std::move (done),
                                          outcome = std::move (outcome)]() mutable {
            if (destroyed->load() || owner->generation != startedGeneration)
                return;
            owner->running = false;
            if (done)
                done (std::move (outcome));
        });
    });
    return startedGeneration;
}

void SimilarListRanking::cancel()
{
    JUCE_ASSERT_MESSAGE_THREAD
    cancelFlag->store (true);
    ++generation;
    running = false;
    pool.removeAllJobs (false, 0);
}
