#include "tools/analysis/similar/SimilarFilesQuery.h"

SimilarFilesQueryResult runSimilarFilesQuery (const juce::File& databaseFile, juce::int64 sourceId, int mode,
                                              int strictness, const std::shared_ptr<std::atomic<bool>>& cancel)
{
    SimilarFilesQueryResult result;
    const auto cancelled = [&cancel] { return cancel != nullptr && cancel->load(); };

    // Read-only: a worker never creates a library where none is, never
    // migrates one and never runs the closing optimise of a writer. The flag
    // goes in before the open so that the open's own reads and its wait for
    // a busy library give way to it as well.
    CorvaneDatabase db;
    if (cancel != nullptr)
        db.setQueryCancelFlag (cancel.get());
    if (! db.openReadOnly (databaseFile.getFullPathName()))
        return result;

    result.duplicates = db.findDuplicateFiles (sourceId, strictness);
    if (! cancelled())
        result.similarFiles = db.findSimilarFiles (sourceId, SimilarFilesQueryResult::maxSimilarFiles, mode);

    db.setQueryCancelFlag (nullptr);
    return result;
}

juce::String similarFilesLogLine (const SimilarFilesQueryResult& result)
{
    return "[Analysis] similar dups=" + juce::String ((int) result.duplicates.size())
         + " sims=" + juce::String ((int) result.similarFiles.size());
}
