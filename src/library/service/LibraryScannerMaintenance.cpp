// The scanner's maintenance jobs (optimise, Galaxy rebuild, stale recompute),
// the retry of deferred writes after a pass, the cached Galaxy row count of
// the disk estimate, and the drum-folder data shared with the edit jobs.

#include "library/service/LibraryScanner.h"

#include "analysis/similarity/GalaxyFeatures.h"
#include "library/service/FileStamps.h"
#include "library/service/GalaxyLayoutDriver.h"
#include "library/service/StaleGalaxyRecompute.h"

#include <set>

namespace
{
void logLine (const juce::String& message)
{
    juce::Logger::writeToLog (message);
}

// Shared by the rebuild and by the drum-folder re-extraction, so a change here alters the layout
// both of them compute. The fixed seed keeps the random start the same from run to run.
GalaxyLayoutConfig layoutConfig()
{
    GalaxyLayoutConfig config;
    config.numNeighbors = 15;
    config.minDist = 0.3f;
    config.seed = 42;
    return config;
}
} // namespace

//==============================================================================
juce::int64 LibraryScanner::measureDatabaseBytes() const
{
    // Sums the database file and its write-ahead log and shared-memory siblings, because recent
    // pages may sit in the log and not yet in the main file. A sibling that does not exist adds
    // nothing.
    juce::int64 total = 0;
    for (const auto* suffix : { "", "-wal", "-shm" })
    {
        const auto file = databaseFile.getSiblingFile (databaseFile.getFileName() + suffix);
        if (file.existsAsFile())
            total += file.getSize();
    }
    return total;
}

LibraryScanner::VacuumResult LibraryScanner::runVacuum()
{
    VacuumResult result;
    // Both sizes are set before the early exits, so an aborted run reports equal sizes, which
    // reads as no space gained.
    result.sizeBefore = result.sizeAfter = measureDatabaseBytes();

    if (threadShouldExit())
    {
        result.vacuumStatus = VacuumStatus::aborted;
        return result;
    }

    // The hook is optional: without one, the optimise goes straight ahead. When it returns false,
    // the run ends before the database is touched.
    if (quiesceBackfill && ! quiesceBackfill())
    {
        juce::Logger::writeToLog ("runVacuum: aborted -- background backfill did not quiesce");
        result.vacuumStatus = VacuumStatus::aborted;
        return result;
    }

    OptimizeResult error;
    const bool ok = scannerDb->optimize ([this] (OptimizeStep step)
                                         { reportProgress ((int) step, 6, ScanPhase::optimizing, true); },
                                         cancelCheck(), true, &error);

    result.sizeAfter = measureDatabaseBytes();
    result.ok = ok;
    if (! ok)
    {
        // Codes 1 and 3 have a status of their own and every other code falls through to
        // optimizeFailed; the message travels along for all of them.
        result.vacuumStatus = error.code == 1 ? VacuumStatus::integrityFailed
                            : error.code == 3 ? VacuumStatus::libraryLocked
                                              : VacuumStatus::optimizeFailed;
        result.message = error.message;
    }
    return result;
}

int LibraryScanner::runGalaxyRebuild()
{
    if (threadShouldExit())
        return (int) GalaxyLayoutStatus::Failed; // not run

    reportProgress (0, 1, ScanPhase::galaxyLayout, true);
    const bool force = false;
    const auto result = computeGalaxyLayout (*scannerDb, layoutConfig(), force, cancelCheck(), logLine,
                                             [this] (int done, int total)
                                             {
                                                 // Progress is dropped once a cancel is pending, so a
                                                 // late callback does not overwrite what is shown
                                                 // while the job winds down.
                                                 if (! isCancelled())
                                                     reportProgress (done, total, ScanPhase::galaxyLayout, false);
                                             });
    return (int) result.status;
}

// Any nonzero force counts as true. A cancel that arrives before the start returns 0 and reports
// no progress.
int LibraryScanner::runStaleRecompute (juce::uint8 force)
{
    if (threadShouldExit())
        return 0;

    reportProgress (0, 1, ScanPhase::galaxyLayout, true);
    return recomputeStaleGalaxy (
        *scannerDb, cancelCheck(),
        [this] (int done, int total)
        {
            if (! isCancelled())
                reportProgress (done, total, ScanPhase::galaxyLayout, false);
        },
        logLine, force != 0, seams.reads);
}

//==============================================================================
bool LibraryScanner::sleepUnlessCancelled (int ms)
{
    // Sleeps in slices of at most 20 ms so that a cancel is noticed quickly: 50 ms becomes 20, 20
    // and 10, with a check before and after each slice. Zero or a negative time returns true at
    // once, without looking at the cancel.
    int remaining = ms;
    while (remaining > 0)
    {
        if (isCancelled())
            return false;
        const int slice = juce::jmin (remaining, 20);
        juce::Thread::sleep (slice);
        if (isCancelled())
            return false;
        remaining -= slice;
    }
    return true;
}

// Makes up to three attempts, with pauses of 25 and 50 ms between them and none after the last.
// False means either cancelled or failed three times, so a caller that cares must ask isCancelled
// itself. The attempt may run more than once and has to be repeatable.
bool LibraryScanner::retryUnlessCancelled (const std::function<bool()>& attempt)
{
    for (int tries = 1; tries <= 3; ++tries)
    {
        if (isCancelled())
            return false;
        if (attempt())
            return true;
        if (tries < 3 && ! sleepUnlessCancelled (tries == 1 ? 25 : 50))
            return false;
    }
    return false;
}

LibraryScanner::ScanPassResult LibraryScanner::retryDeferredWrites (const std::vector<DeferredWrite>& deferred,
                                                                   std::set<juce::int64>& foldersLeftShort)
{
    // The exit for every cancel: the folders of all entries are marked short, including those
    // whose records were already written, and the counts gathered so far give way to an empty
    // result.
    const auto leaveAllShort = [&]
    {
        for (const auto& entry : deferred)
            foldersLeftShort.insert (entry.record.watchedFolderId);
        return ScanPassResult {};
    };

    ScanPassResult result;
    if (isCancelled() || ! sleepUnlessCancelled (200))
        return leaveAllShort();

    int writtenNew = 0, writtenChanged = 0, stale = 0;
    std::set<juce::int64> folders;

    for (const auto& entry : deferred)
    {
        if (isCancelled())
            return leaveAllShort();

        const auto& record = entry.record;
        // A path that is not absolute becomes an empty File, which does not exist, so the entry
        // ends up as stale below.
        const juce::File file (juce::File::isAbsolutePath (record.filePath) ? record.filePath : juce::String());
        // Size and modification time must still equal the stamps taken when the file was analysed.
        // Otherwise the write would store a description of content that is no longer on disk.
        if (record.filePath.isEmpty() || ! file.existsAsFile()
            || corvane::platform::fileSizeBytes (record.filePath) != record.fileSize
            || corvane::platform::fileModificationTimeMs (record.filePath) != record.lastModified)
        {
            ++stale; // changed or gone since the pass: the next scan sees it again
            foldersLeftShort.insert (record.watchedFolderId);
            continue;
        }

        if (retryUnlessCancelled ([&] { return writeRecordInTransaction (*scannerDb, record); }))
        {
            folders.insert (record.watchedFolderId);
            // The conditional picks which counter is incremented.
            ++(entry.isUpdate != 0 ? writtenChanged : writtenNew);
        }
        else
        {
            foldersLeftShort.insert (record.watchedFolderId);
        }
    }

    // Runs after all the writes, so each count includes every recovered record, and a folder with
    // many of them is updated once.
    for (const auto folderId : folders)
    {
        if (isCancelled())
            return leaveAllShort();
        const int count = scannerDb->countFilesInFolder (folderId);
        retryUnlessCancelled ([&] { return scannerDb->updateWatchedFolderAfterScan (folderId, count); });
    }

    // A passive checkpoint copies what it can from the log without waiting for readers or writers.
    if (scannerDb->isOpen())
        scannerDb->execSqlLogged ("PRAGMA wal_checkpoint(PASSIVE)");

    // Stale and failed entries are left out. Of five entries with one stale, one failing, two new
    // and one update, scanned is 3, added 2 and updated 1.
    result.scanned = writtenNew + writtenChanged;
    result.added = writtenNew;
    result.updated = writtenChanged;
    result.changed = result.scanned > 0;
    juce::Logger::writeToLog ("deferred write retry: " + juce::String (result.scanned) + " recovered ("
                              + juce::String (stale) + " skipped-stale); failed deletes wait for the next scan");
    return result;
}

//==============================================================================
juce::int64 LibraryScanner::galaxyRowCount (juce::int64 changeEstimate)
{
    // An estimate above 500 drops the cached count; exactly 500 keeps it. The value -1 means
    // nothing is cached, while 0 is a valid count. A cached count is served for ten minutes
    // (600000 ms).
    if (changeEstimate > 500)
        galaxyRowCache = -1;

    const auto now = nowMs();
    if (galaxyRowCache >= 0 && now - galaxyRowCacheTimeMs < 600000.0)
        return galaxyRowCache;

    juce::int64 count = 0;
    scannerDb->withConnection ([&count] (sqlite3* connection)
    {
        ScopedStatement statement (connection, "SELECT COUNT(*) FROM galaxy_vectors WHERE quality >= ?1");
        if (statement && statement.bind (1, 0).step() == SQLITE_ROW)
            count = statement.columnInt (0);
    });

    galaxyRowCache = count;
    galaxyRowCacheTimeMs = now;
    return count;
}

void LibraryScanner::lowerGalaxyRowCache (juce::int32 deleted)
{
    // Stops at zero, since a negative result would read as an empty cache: 3 cached and 5 deleted
    // gives 0. The cache time is untouched, so the count still expires when it would have.
    if (galaxyRowCache >= 0 && deleted > 0)
        galaxyRowCache = juce::jmax ((juce::int64) 0, galaxyRowCache - deleted);
}

//==============================================================================
std::vector<juce::String> LibraryScanner::collectDrumFolderPrefixes (CorvaneDatabase& db)
{
    std::vector<juce::String> prefixes;
    auto add = [&prefixes] (const juce::String& path)
    {
        // Each prefix ends in exactly one slash, so "/m/Drums/" matches files below that folder
        // but not those in "/m/Drums2". A path made only of slashes trims to nothing and is
        // skipped, as it would match every file.
        auto trimmed = path;
        while (trimmed.endsWithChar ('/'))
            trimmed = trimmed.dropLastCharacters (1);
        if (trimmed.isNotEmpty())
            prefixes.push_back (trimmed + "/");
    };

    for (const auto& folder : db.getWatchedFolders (true))
        if (folder.isDrum)
            add (folder.folderPath);
    for (const auto& path : db.getAllDrumSubfolderPaths())
        add (path);
    return prefixes;
}

// Brings the drum flag of every stored vector in line with the current drum folders, and builds a
// vector from the fingerprint for rows that have none. Returns how many were stored. A cancel ends
// the loop, but vectors stored by then still lead to the layout call, which receives the same
// cancel check.
int LibraryScanner::reextractDrumFolderVectors (CorvaneDatabase& db, const CancelCheck& cancel, const LogSink& log)
{
    const auto prefixes = collectDrumFolderPrefixes (db);
    int count = 0;

    for (const auto& row : db.getAllFileRecords())
    {
        if (cancel && cancel())
            break;

        bool inDrumFolder = false;
        for (const auto& prefix : prefixes)
            inDrumFolder = inDrumFolder || row.filePath.startsWith (prefix);
        // Either source is enough, so a file classified as drums stays flagged after its folder
        // stops being a drum folder.
        const bool isDrum = row.classification.contains ("drums") || inDrumFolder;

        if (auto stored = db.getGalaxyVector (row.id))
        {
            // A vector too short to hold the drums value is left alone; indexing it would read
            // past its end.
            if (stored->vector.size() <= galaxyDrumsRow)
                continue;
            auto& drums = stored->vector[galaxyDrumsRow];
            // Only a flag that flips is written: a stored 1.0 for a drum file already agrees, so
            // the row is neither stored nor counted.
            if (isDrum != (drums > 0.5f))
            {
                drums = isDrum ? 1.0f : 0.0f;
                db.storeGalaxyVector (*stored);
                ++count;
            }
            continue;
        }

        const auto fingerprint = db.getFingerprint (row.id);
        if (fingerprint == nullptr)
            continue;

        GalaxyFileInfo info;
        info.tempo = row.tempo;
        info.noteTotal = row.noteCount;
        info.trackTotal = row.trackCount;
        info.lengthBars = row.duration;
        info.classification = row.classification;
        info.inDrumFolder = inDrumFolder;
        const auto features = buildGalaxyVectorFromFingerprint (*fingerprint, info);

        GalaxyVectorRecord vector;
        vector.fileId = row.id;
        vector.version = CorvaneDatabase::currentSimilarityVersion;
        vector.vector.assign (features.values.begin(), features.values.end());
        vector.snippetOffset = features.snippetOffsetSeconds;
        // Zero still meets the quality >= 0 condition by which galaxyRowCount counts rows.
        vector.quality = 0;
        db.storeGalaxyVector (vector);
        ++count;
    }

    if (count > 0)
    {
        if (log)
            log ("[Galaxy] Re-extracted " + juce::String (count) + " vectors for drum folder changes");
        const bool force = true;
        // An empty cancel check or log sink is replaced by one that does nothing, so the layout
        // always receives callable functions.
        computeGalaxyLayout (db, layoutConfig(), force, cancel ? cancel : CancelCheck ([] { return false; }),
                             log ? log : LogSink ([] (const juce::String&) {}), nullptr);
    }
    return count;
}
