/*
 * Counts the files that a set of rules selects, on a pool thread and with a database object of its
 * own. start() queues a job with copies of its arguments, the job runs countSmartCollectionTest(),
 * and the result is posted to the message thread. One shared flag links these steps: it interrupts
 * the queries and also tells the posted message that the runner is gone.
 */
#include "ui/folders/collections/editor/SmartCollectionTestRun.h"

#include "library/database/CorvaneDatabase.h"
#include "library/database/rules/PathKeys.h"

juce::StringArray collectionDrumFoldersOf (CorvaneDatabase& db)
{
    juce::StringArray folders;
    for (const auto& watched : db.getWatchedFolders (false, CorvaneDatabase::FolderFileCounts::skipped))
        if (watched.isDrum)
            folders.add (trimTrailingSeparators (watched.folderPath));
    for (const auto& path : db.getAllDrumSubfolderPaths())
        folders.add (trimTrailingSeparators (path));
    return folders;
}

SmartCollectionTestCount countSmartCollectionTest (const juce::String& libraryPath, const FlexibleCollection& rules,
                                                   const std::shared_ptr<std::atomic<bool>>& cancel)
{
    SmartCollectionTestCount result;
    CorvaneDatabase db;
    if (cancel != nullptr)
        db.setQueryCancelFlag (cancel.get());
    if (! db.openReadOnly (libraryPath))
        return result;

    // Works on a copy because the drum folders and lower-cased terms are derived here; the old
    // lower-cased terms are cleared first so that none appears twice.
    auto counted = rules;
    counted.drum_folders = collectionDrumFoldersOf (db);
    counted.search_terms_lower.clear();
    for (const auto& term : counted.search_terms)
        counted.search_terms_lower.add (term.toLowerCase());

    // The list's own method: full-text count, drum-folder ranges, prefilter
    // or a scan, whichever fits the rules (no stored membership exists for
    // rules that were never saved).
    std::map<juce::String, juce::int32> counts;
    db.countFlexibleCollections (counts, { counted }, {});
    const auto found = counts.find (counted.id);
    // The flag is read again after counting, so a number from an interrupted query becomes 0.
    result.matching = found != counts.end() && ! db.isCancelRequested() ? (int) found->second : 0;
    result.total = db.isCancelRequested() ? 0 : (int) juce::jmax<juce::int64> (0, db.countAllFiles());
    db.setQueryCancelFlag (nullptr);
    return result;
}

//==============================================================================
SmartCollectionTestRunner::SmartCollectionTestRunner() = default;

SmartCollectionTestRunner::~SmartCollectionTestRunner()
{
    // The flag must go up before the wait, so that a running query can stop early instead of using
    // up the 3 seconds.
    destroyed->store (true);
    pool.removeAllJobs (true, 3000);
}

void SmartCollectionTestRunner::start (const juce::String& libraryPath, const FlexibleCollection& rules, Done done)
{
    // The job and its message hold the flag itself and not `this`, as either may outlive the
    // runner.
    auto flag = destroyed;
    pool.addJob ([libraryPath, rules, flag, done = std::move (done)]
                 {
                     const auto count = countSmartCollectionTest (libraryPath, rules, flag);
                     juce::MessageManager::callAsync ([count, rules, flag, done]
                                                      {
                                                          if (! flag->load() && done)
                                                              done (count, rules);
                                                      });
                 });
}
