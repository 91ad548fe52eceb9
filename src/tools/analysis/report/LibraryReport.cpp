#include "tools/analysis/report/LibraryReport.h"

#include "foundation/CorvaneLog.h"
#include "library/database/CorruptedFilesLog.h"
#include "library/database/CorvaneDatabase.h"
#include "platform/XdgFolders.h"
#include "platform/files/RegularFile.h"
#include "platform/files/DurableFile.h"
#include "tools/analysis/ReportFileNames.h"

#include <juce_events/juce_events.h>

#include <exception>
#include <mutex>

namespace
{
LibraryReport::Environment reportWithRealDefaults (LibraryReport::Environment environment)
{
    if (! environment.reportsFolder)
        environment.reportsFolder = [] { return LibraryReport::getDownloadsFolder(); };
    if (! environment.now)
        environment.now = [] { return juce::Time::getCurrentTime(); };
    if (! environment.corruptedLog)
        environment.corruptedLog = [] { return getCorruptedLogFile(); };
    return environment;
}

/** Posts the completion unless the report object is gone by the time it runs
    (both happen on the message thread, so the check cannot race). */
void postReportCompletion (const std::shared_ptr<std::atomic<bool>>& destroyed, LibraryReport::Completion completion,
                     LibraryReport::Outcome outcome)
{
    const bool posted = juce::MessageManager::callAsync ([destroyed, completion = std::move (completion), outcome] {
        if (! destroyed->load() && completion)
            completion (outcome.written, outcome.page);
    });
    if (! posted)
        CorvaneLog::log ("[LibraryReport] Completion could not be posted");
}

// juce::File takes absolute paths only; a relative one names no library. A
// FIFO or a device at the path would pass for a file, and opening it would
// block the worker (and the destructor's join) or never reach its end.
bool reportLibraryFileUsable (const juce::String& databasePath)
{
    return juce::File::isAbsolutePath (databasePath)
        && corvane::platform::RegularFile::isRegularFile (juce::File (databasePath));
}

// Two runs could pick one free name before either has written it; the
// choice and the write are one step for every run of the process.
std::mutex& reportPageNameLock()
{
    static std::mutex lock;
    return lock;
}
} // namespace

LibraryReport::LibraryReport() : LibraryReport (Environment {})
{
}

LibraryReport::LibraryReport (Environment environmentToUse)
    : environment (reportWithRealDefaults (std::move (environmentToUse)))
{
}

LibraryReport::~LibraryReport()
{
    destroyed->store (true);
    cancelled->store (true);
    for (auto& run : runs)
        if (run.thread.joinable())
            run.thread.join();
}

void LibraryReport::joinFinishedRuns()
{
    for (auto it = runs.begin(); it != runs.end();)
    {
        if (it->finished->load())
        {
            it->thread.join();
            it = runs.erase (it);
        }
        else
        {
            ++it;
        }
    }
}

void LibraryReport::startGeneration (const juce::String& databasePath, Completion completion)
{
    JUCE_ASSERT_MESSAGE_THREAD
    joinFinishedRuns();

    if (! reportLibraryFileUsable (databasePath))
    {
        postReportCompletion (destroyed, std::move (completion), {});
        return;
    }

    CorvaneLog::log ("[LibraryReport] Starting report generation");
    // Shared, so that a thread that cannot be started still gets its answer.
    const auto sharedCompletion = std::make_shared<Completion> (std::move (completion));
    runs.reserve (runs.size() + 1);   // the push below cannot fail once the thread runs
    Run run;
    run.finished = std::make_shared<std::atomic<bool>> (false);
    try
    {
        run.thread = std::thread ([path = databasePath, sharedCompletion, environmentCopy = environment,
                                   destroyedFlag = destroyed, cancelledFlag = cancelled, finished = run.finished] {
            Outcome outcome;
            try
            {
                outcome = writeReportFiles (path, environmentCopy, *cancelledFlag);
            }
            catch (const std::exception& e)
            {
                CorvaneLog::log ("[LibraryReport] Error: " + juce::String (e.what()));
                outcome = {};
            }
            catch (...)
            {
                CorvaneLog::log ("[LibraryReport] Error: unknown exception");
                outcome = {};
            }
            if (! cancelledFlag->load())
                postReportCompletion (destroyedFlag, *sharedCompletion, outcome);
            finished->store (true);
        });
    }
    catch (const std::exception& e)
    {
        CorvaneLog::log ("[LibraryReport] Error: " + juce::String (e.what()));
        postReportCompletion (destroyed, *sharedCompletion, {});
        return;
    }
    runs.push_back (std::move (run));
}

LibraryReport::Outcome LibraryReport::writeReportFiles (const juce::String& databasePath, const Environment& environment,
                                                        const std::atomic<bool>& cancelled)
{
    const auto real = reportWithRealDefaults (environment);

    if (! reportLibraryFileUsable (databasePath))
        return {};

    ReportData data;
    {
        // Its own read-only connection; the flag interrupts a running query
        // when the report object goes away.
        CorvaneDatabase db;
        db.setQueryCancelFlag (&cancelled);
        if (! db.openReadOnly (databasePath))
            return {};
        db.withConnection ([&data] (sqlite3* connection) { gatherStats (data, connection); });
        db.setQueryCancelFlag (nullptr);
    }
    if (cancelled.load())
        return {};
    readCorruptedFiles (data, real.corruptedLog());

    const auto html = buildHtml (data);
    const auto folder = real.reportsFolder();
    if (cancelled.load() || folder.getFullPathName().isEmpty())
        return {};

    Outcome outcome;
    {
        std::lock_guard<std::mutex> guard (reportPageNameLock());
        outcome.page = choosePageFile (folder, real.now());
        // Complete on disk, or not written: a short write or a failed close
        // leaves no page and says so.
        outcome.written = corvane::platform::DurableFile::replaceWithText (outcome.page, html);
    }

    if (outcome.written && ! data.corruptedPaths.empty())
        corvane::platform::DurableFile::replaceWithText (outcome.page.getSiblingFile ("corrupted_files.txt"),
                                                         corruptedFilesText (data));

    if (outcome.written)
        CorvaneLog::log ("[LibraryReport] Written to: " + outcome.page.getFullPathName());
    return outcome;
}

juce::File LibraryReport::getDownloadsFolder()
{
    return corvane::platform::XdgFolders::reportsFolder();
}

juce::File LibraryReport::choosePageFile (const juce::File& folder, juce::Time now)
{
    const auto dateStem = "Corvane_Library_Report_" + now.formatted ("%Y-%m-%d");
    const auto dated = firstFreeReportFile (folder, dateStem, ".html");
    if (dated == folder.getChildFile (dateStem + ".html"))
        return dated;
    return firstFreeReportFile (folder, dateStem + "_" + now.formatted ("%H-%M-%S"), ".html");
}
