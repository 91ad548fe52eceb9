/*
 * Runs the duplicate search and then the similarity search inside one read-only connection
 * callback, and formats the two list sizes as a log line.
 */
#include "tools/analysis/similar/SimilarFilesQuery.h"

SimilarFilesQueryResult runSimilarFilesQuery (const juce::File& databaseFile, juce::int64 sourceId, int mode,
                                              int strictness, const std::shared_ptr<std::atomic<bool>>& cancel)
{
    // Lives outside the callback, which fills it by reference, so a callback that never runs
    // leaves both lists empty.
    SimilarFilesQueryResult result;
    // A null flag means the query cannot be cancelled, so it is tested before the load.
    const auto cancelled = [&cancel] { return cancel != nullptr && cancel->load(); };

    CorvaneDatabase::withReadOnlyConnection (databaseFile.getFullPathName(), cancel.get(), [&] (CorvaneDatabase& db) {
        result.duplicates = db.findDuplicateFiles (sourceId, strictness);
        if (! cancelled())
            result.similarFiles = db.findSimilarFiles (sourceId, SimilarFilesQueryResult::maxSimilarFiles, mode);
    });
    return result;
}

juce::String similarFilesLogLine (const SimilarFilesQueryResult& result)
{
    return "[Analysis] similar dups=" + juce::String ((int) result.duplicates.size())
         + " sims=" + juce::String ((int) result.similarFiles.size());
}
