/*
 * Prepares, performs and logs the import of the old data. makeLegacyImportContext resolves the
 * paths and wraps the database import in a plain function; runLegacyImportWork then migrates the
 * files and, if that went well, calls that function. The two halves meet in LegacyImportOutcome,
 * whose dbStatus also carries a cancellation or a file failure. LegacyImportJob only lets a thread
 * pool run such work.
 */
#include "services/LegacyImportJob.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneActivity.h"
#include "library/database/CorvaneDatabase.h"

LegacyImportContext makeLegacyImportContext (const juce::File& legacyRoot, const juce::File& targetRoot, bool overwrite)
{
    LegacyImportContext context;
    context.legacyRoot = legacyRoot;
    context.targetRoot = targetRoot;
    context.legacyDatabasePath = legacyRoot == juce::File()
                                     ? juce::String()
                                     : legacyRoot.getChildFile ("db/Corvane_Library.db").getFullPathName();
    // Only the database path is resolved here; context.targetRoot stays empty when the caller gave
    // none.
    const auto root = targetRoot == juce::File() ? getAppDataRoot() : targetRoot;
    context.targetDatabasePath = getLibraryDatabaseFile (root).getFullPathName();
    context.overwrite = overwrite;
    // Reduces the database's own result and progress types to plain values, so a replacement
    // importer needs neither.
    context.importDatabase = [] (const juce::String& source, const juce::String& target,
                                 const std::function<void (juce::int64, juce::int64, int)>& progress,
                                 const std::atomic<bool>& cancel)
    {
        const auto result = CorvaneDatabase::safeImportLegacyLibrary (
            source, target,
            [progress] (CorvaneDatabase::DbImportProgress p)
            {
                if (progress)
                    progress (p.bytesDone, p.bytesTotal, p.stage);
            },
            cancel);
        return std::pair<int, juce::String> { result.code, result.message };
    };
    return context;
}

LegacyImportOutcome runLegacyImportWork (const LegacyImportContext& context)
{
    // A missing function counts as quiesced, and a timeout is only logged: the import goes on
    // either way.
    if (context.quiesceBackfill && ! context.quiesceBackfill())
        juce::Logger::writeToLog ("legacy import: backfill did not quiesce in time -- proceeding "
                                  "(rhythm reclaim deferred to next launch)");

    const auto sources = LegacyMigration::locateSources (context.legacyRoot, context.targetRoot);
    auto plan = LegacyMigration::buildPlan (sources);
    const bool importDatabase = plan.db;
    // The database is taken out of the plan so that runMigration handles the file items alone; the
    // saved flag decides below whether the database follows.
    plan.db = false;

    LegacyImportOutcome outcome;
    outcome.overwrite = context.overwrite;
    outcome.items = LegacyMigration::runMigration (sources, plan, context.overwrite);

    bool filesOk = true;
    // Skipped and not found items do not count as failures.
    for (const auto& item : outcome.items)
        filesOk = filesOk && item.status != LegacyMigration::failed;

    // Cancellation is tested before file failure, so a cancelled run with a failed item reports 1
    // and records no failure event. If no branch applies, for instance because the plan held no
    // database, dbStatus keeps its default 0 and the run counts as successful.
    if (context.cancel->load())
    {
        outcome.dbStatus = 1;
        outcome.dbMessage = "cancelled";
    }
    else if (! filesOk)
    {
        outcome.dbStatus = 2;
        outcome.dbMessage = "file migration failed";
    }
    else if (importDatabase && context.importDatabase)
    {
        const auto [status, message] = context.importDatabase (context.legacyDatabasePath, context.targetDatabasePath,
                                                               context.onProgress, *context.cancel);
        outcome.dbStatus = status;
        outcome.dbMessage = message;
    }
    return outcome;
}

juce::String legacyImportItemKey (int item)
{
    static const char* const keys[] = { "db", "genres", "collections", "playbackPrefs", "sets",
                                        "loop", "mappings", "presets", "drumMappings" };
    // The position in the table is the item number, so 4 gives "sets"; the bound 9 must follow the
    // table's length.
    return item >= 0 && item < 9 ? juce::String (keys[item]) : juce::String();
}

void logLegacyImportOutcome (const LegacyImportOutcome& outcome)
{
    static const char* const words[] = { "migrated", "skipped", "not found", "failed" };
    for (const auto& item : outcome.items)
    {
        const juce::String word = item.status >= 0 && item.status < 4 ? words[item.status] : "?";
        juce::Logger::writeToLog ("legacy import result: " + legacyImportItemKey (item.item) + " -> " + word
                                  + (item.message.isNotEmpty() ? " (" + item.message + ")" : juce::String()));
    }
    juce::Logger::writeToLog ("legacy import: db status=" + juce::String (outcome.dbStatus)
                              + (outcome.dbMessage.isNotEmpty() ? " (" + outcome.dbMessage + ")" : juce::String()));
    juce::Logger::writeToLog ("legacy import: finished (overwrite=" + juce::String (outcome.overwrite ? 1 : 0) + ")");

    // Cancellation (1) and lack of disk space (3) leave only log lines. A status 2 whose message
    // contains "integrity", in either case, records both events.
    if (outcome.dbStatus == 2)
    {
        CorvaneActivity::record ({ CorvaneActivity::Category::System, "error.legacy_import_failed", "Legacy import failed", {}, {} });
        if (outcome.dbMessage.containsIgnoreCase ("integrity"))
            CorvaneActivity::record ({ CorvaneActivity::Category::System, "error.db_integrity_failed",
                                       "DB integrity check failed (import)", {}, {} });
    }
}

LegacyImportJob::LegacyImportJob (std::function<void()> w) : juce::ThreadPoolJob ("LegacyImport"), work (std::move (w)) {}

juce::ThreadPoolJob::JobStatus LegacyImportJob::runJob()
{
    if (work)
        work();
    // Tells the pool that the job is done and must not be run again.
    return jobHasFinished;
}
