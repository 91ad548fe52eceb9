// The scan passes: plan every folder (what is new, changed, unchanged or
// gone), refuse when the volume is nearly full, analyse new and changed files
// on a pool, write one batch per folder, retry deferred writes, update the
// Galaxy layout and report corrupt files.

#include "library/service/LibraryScanner.h"

#include "foundation/ScopedTimingLog.h"
#include "library/service/FileStamps.h"
#include "library/service/MidiFileWalk.h"
#include "library/service/ScanDiskEstimate.h"
#include "platform/files/ConfiguredMounts.h"
#include "platform/files/FreeSpace.h"
#include "platform/UsableCpus.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

namespace
{
using Result = LibraryScanner::ScanPassResult;

Result cancelledResult()
{
    Result result;
    result.outcome = LibraryScanner::ScanOutcome::cancelled;
    return result;
}

struct StoredStamp
{
    juce::int64 lastModified = 0;
    juce::int64 fileSize = 0;
};

/** Steps 3-7 shared by both plans: compare the rows read with the disk.
    A file refused before is not read again while it keeps the size and time
    it had when it was refused (unless forced); a refusal that no longer holds
    is forgotten. */
void compareWithDisk (ScanFolderState& plan, const std::vector<CorvaneDatabase::StoredFileStamp>& rows,
                      const std::vector<CorvaneDatabase::RefusedFileStamp>& refusedRows, const juce::String& path,
                      bool force, const LibraryScanner::CancelCheck& cancel, const FolderLister& lister,
                      double* walkMs)
{
    std::unordered_map<juce::String, const CorvaneDatabase::RefusedFileStamp*> refused;
    refused.reserve (refusedRows.size());
    for (const auto& row : refusedRows)
        refused[row.filePath] = &row;

    std::unordered_map<juce::String, StoredStamp> stored;
    stored.reserve (rows.size());
    plan.knownPaths.reserve (rows.size());
    for (const auto& row : rows)
    {
        if (cancel())
        {
            plan.cancelled = true;
            return;
        }
        stored[row.filePath] = { row.lastModified, row.fileSize };
        plan.knownPaths.push_back (row.filePath);
    }
    plan.knownCount = (juce::int32) plan.knownPaths.size();

    const auto walkStart = juce::Time::getMillisecondCounterHiRes();
    auto walk = walkMidiFolder (path, cancel, lister, plan.watchedRoots);
    if (walkMs != nullptr)
        *walkMs = juce::Time::getMillisecondCounterHiRes() - walkStart;
    if (walk.cancelled)
    {
        plan.cancelled = true;
        return;
    }

    for (const auto& file : walk.files)
    {
        if (cancel())
        {
            plan.cancelled = true;
            return;
        }

        const CorvaneDatabase::RefusedFileStamp* stillRefused = nullptr;
        if (const auto refusal = refused.find (file); refusal != refused.end())
        {
            const auto& stamp = *refusal->second;
            if (! force && stamp.lastModified == corvane::platform::fileModificationTimeMs (file)
                && stamp.fileSize == corvane::platform::fileSizeBytes (file))
                stillRefused = &stamp;
            else
                plan.refusedForget.push_back (file);
            refused.erase (refusal);
        }

        const auto found = stored.find (file);
        if (found == stored.end())
        {
            if (stillRefused != nullptr)
                plan.refusedUnchanged.push_back (*stillRefused);
            else
                plan.toAdd.push_back (file);
            continue;
        }

        if (! force
            && lastModifiedMatches (found->second.lastModified, corvane::platform::fileModificationTimeMs (file))
            && corvane::platform::fileSizeBytes (file) == found->second.fileSize)
        {
            ++plan.unchangedCount;
            if (stillRefused != nullptr)
                plan.refusedForget.push_back (file);
        }
        else if (stillRefused != nullptr)
        {
            plan.refusedUnchanged.push_back (*stillRefused);   // its row keeps what was read before
        }
        else
        {
            plan.toUpdate.push_back (file);
        }
        stored.erase (found);
    }
    for (const auto& gone : refused)
        plan.refusedForget.push_back (gone.first);

    // A drive or share configured to be mounted inside this folder but
    // missing now leaves an empty folder behind, and a folder the system
    // refuses to list shows nothing: in both the files are out of reach, not
    // deleted, so their rows stay.
    auto outOfReach = stored.empty() ? juce::StringArray()
                                     : corvane::platform::ConfiguredMounts::unmountedPointsBelow (path);
    for (const auto& problem : walk.problems)
        if (problem.kind == MidiFileWalkProblem::Kind::unreadableFolder)
            outOfReach.add (problem.path);
    auto isOutOfReach = [&outOfReach] (const juce::String& file)
    {
        for (const auto& point : outOfReach)
            if (file.startsWith (point + "/"))
                return true;
        return false;
    };

    for (const auto& gone : stored)
        if (! isOutOfReach (gone.first))
            plan.toDelete.push_back (gone.first);
    std::sort (plan.toDelete.begin(), plan.toDelete.end());
    plan.walkProblems = std::move (walk.problems);
    plan.root = path;
}

/** Logs each problem of the walk once per pass ("once" across the folders of
    a full scan, which may overlap), lists a file whose name cannot be stored
    with the pass's rejected files (the scan report) and a link that leads
    nowhere with its unfollowed links, and counts the rest in the result. */
void reportWalkProblems (const ScanFolderState& plan, ScanSharedState& shared, std::set<juce::String>& reported,
                         LibraryScanner::ScanPassResult& result)
{
    for (const auto& problem : plan.walkProblems)
    {
        if (! reported.insert (problem.path).second)
            continue;

        if (problem.kind == MidiFileWalkProblem::Kind::unfollowedLink)
        {
            LibraryScanner::addUnfollowedLink (shared, problem.path, problem.reason);   // logs it
            continue;
        }
        juce::Logger::writeToLog ("scan: skipped " + problem.path + ": " + problem.reason);
        switch (problem.kind)
        {
            case MidiFileWalkProblem::Kind::nameNotUtf8:
                LibraryScanner::addCorruptFile (shared, problem.path, problem.reason);
                break;
            case MidiFileWalkProblem::Kind::unreadableFolder:
                ++result.unreadableFolders;
                result.skipped.push_back (problem);
                break;
            case MidiFileWalkProblem::Kind::pathTooLong:
                ++result.overlongPaths;
                result.skipped.push_back (problem);
                break;
            case MidiFileWalkProblem::Kind::unfollowedLink:
                break;
        }
    }
}

/** Files refused before and unchanged since are reported as the read
    reported them, without reading them; they count as files without a
    record, as they did when they were read. */
juce::int32 reportKnownRefusals (const ScanFolderState& plan, ScanSharedState& shared)
{
    juce::int32 reported = 0;
    for (const auto& refused : plan.refusedUnchanged)
    {
        if (LibraryScanner::isKnownFailedPath (shared, refused.filePath))
            continue;
        LibraryScanner::addFailedPath (shared, refused.filePath);
        LibraryScanner::addCorruptFile (shared, refused.filePath, refused.reason);
        ++reported;
    }
    return reported;
}

/** Remembers the files of this folder that the analysis refused for what it
    read, and forgets refusals that no longer hold. Called after the folder's
    write was tried: a pass cancelled before it remembers nothing, and what
    a refusal records (a file and the stamps it was read with) holds whether
    or not the write of the other files went through. */
void rememberRefusals (CorvaneDatabase& db, juce::int64 folderId, const ScanFolderState& plan, ScanSharedState& shared)
{
    std::vector<CorvaneDatabase::RefusedFileStamp> refused;
    {
        const std::lock_guard<std::mutex> guard (shared.lock);
        refused.swap (shared.refusedReads);
    }
    db.updateRefusedFiles (folderId, plan.refusedForget, refused);
}

/** The corrupt files the workers found (from entry `from` on) in the order
    of the plan's lists rather than the order the workers finished in, so a
    caller that shows the first few shows the same ones every time. */
void listInPlanOrder (ScanSharedState& shared, size_t from, const ScanFolderState& plan)
{
    std::unordered_map<juce::String, size_t> rank;
    for (const auto* list : { &plan.toAdd, &plan.toUpdate })
        for (const auto& path : *list)
            rank.emplace (path, rank.size());
    const auto rankOf = [&rank] (const juce::String& path)
    {
        const auto found = rank.find (path);
        return found != rank.end() ? found->second : rank.size();
    };

    const std::lock_guard<std::mutex> guard (shared.lock);
    if (from < shared.corruptFiles.size())
        std::stable_sort (shared.corruptFiles.begin() + (std::ptrdiff_t) from, shared.corruptFiles.end(),
                          [&] (const auto& a, const auto& b) { return rankOf (a.first) < rankOf (b.first); });
}

/** What every analysis job of one list shares. */
struct AnalysisJobs
{
    const juce::String& root;
    juce::int64 folderId;
    const std::vector<juce::String>& drumPrefixes;
    const GenreMatchTables& tables;
    ScanSharedState& shared;
    const corvane::TimedReadSettings& reads;
};

struct AnalysisCounts
{
    int failed = 0;
    int finished = 0;
};

/** Where the records of one list go as they are made: a staging for the
    folder's batch write (see CorvaneDatabase::ScanStaging), at the list's
    place in the batch. */
struct RecordStaging
{
    CorvaneDatabase::ScanStaging* staging = nullptr;
    juce::int64 orderBase = 0;   // the batch position of the list's first path
};

/** Analyses the paths on the pool, one job per file, and waits until all are
    done or cancel holds (then queued jobs are removed and running ones
    awaited). Records are appended in the order of paths, whatever order the
    jobs finish in, so row ids follow the walk. While it waits, the calling
    thread (the owner of the staging's connection) stages each record as
    its job ends, so the folder's write finds them staged; of a record staged
    past the first LibraryScanner::recordsKeptWhole it keeps only the path.
    The pool has one thread fewer than the cores, which leaves that thread a
    core of its own. onFileDone gets the number of files finished so far, on
    the pool's threads. */
constexpr size_t recordsPerHandOver = 16;

AnalysisCounts analyseOnPool (juce::ThreadPool& pool, const std::vector<juce::String>& paths, const AnalysisJobs& jobs,
                              std::vector<LibraryScanner::ScannedFileRecord>& results,
                              const LibraryScanner::CancelCheck& cancel, const std::function<void (int)>& onFileDone,
                              const RecordStaging& staging = {})
{
    if (paths.empty())
        return {};

    std::vector<std::optional<LibraryScanner::ScannedFileRecord>> slots (paths.size());
    std::mutex finishedLock;
    std::condition_variable jobEnded;
    std::vector<size_t> finishedSlots;   // guarded by finishedLock
    size_t listed = 0;                   // jobs that listed their slot; guarded by finishedLock
    std::atomic<int> failed { 0 };
    std::atomic<int> finished { 0 };

    // The jobs refer to this frame: it is left only after every job ended or
    // was removed (below). Each job writes its own slot, which the calling
    // thread reads only once the job has listed it as finished.
    for (size_t i = 0; i < paths.size(); ++i)
    {
        pool.addJob ([&, i]
        {
            if (cancel())
                ++failed;
            else if (! (slots[i] = LibraryScanner::analyseFile (juce::File (paths[i]), jobs.root, jobs.folderId,
                                                                jobs.drumPrefixes, jobs.tables, &jobs.shared, jobs.reads)))
                ++failed;

            const int n = ++finished;
            if (onFileDone)
                onFileDone (n);
            // Told under the lock: once the caller has seen the last job
            // end it leaves this frame, and no job touches it after that.
            // The caller is woken for a handful of records at a time (and
            // for the last): woken for each, it would take a thread switch
            // a file from the analysis.
            const std::lock_guard<std::mutex> guard (finishedLock);
            finishedSlots.push_back (i);
            ++listed;
            if (finishedSlots.size() >= recordsPerHandOver || listed == paths.size())
                jobEnded.notify_one();
        });
    }

    size_t seen = 0;
    std::vector<size_t> ready;
    while (seen < paths.size() && ! cancel())
    {
        {
            std::unique_lock<std::mutex> guard (finishedLock);
            jobEnded.wait_for (guard, std::chrono::milliseconds (50), [&]
            {
                return finishedSlots.size() >= recordsPerHandOver || listed == paths.size();
            });
            ready.swap (finishedSlots);
        }
        for (const auto i : ready)
        {
            if (staging.staging == nullptr || ! slots[i])
                continue;
            const auto order = staging.orderBase + (juce::int64) i;
            if (staging.staging->size() < LibraryScanner::recordsKeptWhole)
                LibraryScanner::stageRecord (*staging.staging, *slots[i], order);
            else
                LibraryScanner::stageAndRelease (*staging.staging, *slots[i], order);
        }
        seen += ready.size();
        ready.clear();
    }

    if (cancel())
    {
        pool.removeAllJobs (true, -1);
        return { failed.load(), finished.load() };
    }

    results.reserve (results.size() + paths.size());
    for (auto& slot : slots)
        if (slot)
            results.push_back (std::move (*slot));
    return { failed.load(), finished.load() };
}

/** Frees a folder's records on the pool that analysed them, idle until the
    next pass. Once the folder is written nothing reads them (a deferred
    write holds a copy of its own), and the tens of thousands of strings and
    note lists they hold would otherwise be freed on the scanner thread
    before the request can end. */
class RecordRelease final : public juce::ThreadPoolJob
{
public:
    RecordRelease (std::vector<LibraryScanner::ScannedFileRecord>& newRecords,
                   std::vector<LibraryScanner::ScannedFileRecord>& changedRecords)
        : juce::ThreadPoolJob ("scan records release"),
          added (std::exchange (newRecords, {})),
          changed (std::exchange (changedRecords, {}))
    {
    }

    JobStatus runJob() override
    {
        added = {};
        changed = {};
        return jobHasFinished;
    }

private:
    std::vector<LibraryScanner::ScannedFileRecord> added, changed;
};

void releaseOnPool (juce::ThreadPool& pool, std::vector<LibraryScanner::ScannedFileRecord>& newRecords,
                    std::vector<LibraryScanner::ScannedFileRecord>& changedRecords)
{
    if (! newRecords.empty() || ! changedRecords.empty())
        pool.addJob (new RecordRelease (newRecords, changedRecords), true);
}

/** A folder the plan can trust: an existing directory that is not the empty
    mount point of a configured drive or share that is not mounted (which
    would look as if every file in it had been deleted). */
bool isExistingDirectory (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).isDirectory()
           && ! corvane::platform::ConfiguredMounts::isBelowUnmountedMountPoint (path);
}

/** Every watched folder, enabled or not: a link to a file in any of them
    is left to that file's own path. */
std::vector<juce::String> watchedFolderPaths (CorvaneDatabase& db)
{
    std::vector<juce::String> paths;
    for (const auto& folder : db.getWatchedFolders (false))
        paths.push_back (folder.folderPath);
    return paths;
}

juce::String lastPathComponent (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path).getFileName() : path;
}
} // namespace

//==============================================================================
ScanFolderState LibraryScanner::planFolder (CorvaneDatabase& db, const juce::String& folderPath, juce::int64 folderId,
                                            juce::uint8 force, const CancelCheck& cancel)
{
    return planWholeFolder (db, folderPath, folderId, force != 0, cancel, seams.listFolder);
}

ScanFolderState LibraryScanner::planSubtree (CorvaneDatabase& db, const juce::String& path, juce::int64 folderId,
                                             const CancelCheck& cancel)
{
    return planFolderSubtree (db, path, folderId, cancel, seams.listFolder);
}

ScanFolderState LibraryScanner::planWholeFolder (CorvaneDatabase& db, const juce::String& folderPath,
                                                 juce::int64 folderId, bool force, const CancelCheck& cancel,
                                                 const FolderLister& listFolder)
{
    ScanFolderState plan;
    if (! isExistingDirectory (folderPath))
    {
        plan.offline = true;
        return plan;
    }

    bool cancelled = false;
    const auto rows = db.getFileStampsInFolder (folderId, cancel, cancelled);
    if (cancelled)
    {
        plan.cancelled = true;
        return plan;
    }

    plan.watchedRoots = watchedFolderPaths (db);
    compareWithDisk (plan, rows, db.getRefusedFiles (folderId), folderPath, force, cancel, listFolder, nullptr);
    return plan;
}

ScanFolderState LibraryScanner::planFolderSubtree (CorvaneDatabase& db, const juce::String& path, juce::int64 folderId,
                                                   const CancelCheck& cancel, const FolderLister& listFolder)
{
    ScanFolderState plan;
    if (! isExistingDirectory (path))
    {
        plan.offline = true;
        return plan;
    }

    const auto start = juce::Time::getMillisecondCounterHiRes();
    bool cancelled = false;
    const auto rows = db.getFileStampsUnderPath (folderId, path, cancel, cancelled);
    plan.dbReadMs = juce::Time::getMillisecondCounterHiRes() - start;
    if (cancelled)
    {
        plan.cancelled = true;
        return plan;
    }

    plan.watchedRoots = watchedFolderPaths (db);
    compareWithDisk (plan, rows, db.getRefusedFiles (folderId, path), path, false, cancel, listFolder, &plan.walkMs);
    return plan;
}

//==============================================================================
juce::int64 LibraryScanner::freeBytesOnDatabaseVolume() const
{
    const auto folder = databaseFile.getParentDirectory();
    const auto free = seams.bytesFreeOnVolume ? seams.bytesFreeOnVolume (folder)
                                              : corvane::platform::FreeSpace::bytesAvailable (folder);
    return juce::jmax ((juce::int64) 0, free);
}

bool LibraryScanner::checkHardFloor (ScanPassResult& refusal)
{
    const auto free = freeBytesOnDatabaseVolume();
    if (free < 1 || free >= scanHardFloorBytes)
        return true;

    juce::Logger::writeToLog ("scan: refused (disk hard-floor) need=" + juce::String (scanHardFloorBytes)
                              + " free=" + juce::String (free));
    refusal = {};
    refusal.outcome = ScanOutcome::refusedDiskSpace;
    refusal.needBytes = scanHardFloorBytes;
    refusal.freeBytes = free;
    return false;
}

bool LibraryScanner::checkDiskEstimate (juce::int64 galaxyRows, const juce::File&, juce::int64 adds,
                                        juce::int64 updates, juce::int64 deletes, ScanPassResult& refusal)
{
    const auto need = estimateScanDiskNeed (adds, updates, deletes, galaxyRows);
    const auto free = freeBytesOnDatabaseVolume();
    if (free <= 0 || free >= need)
        return true;

    juce::Logger::writeToLog ("scan: refused (disk estimate) need=" + juce::String (need) + " free=" + juce::String (free)
                              + " add=" + juce::String (adds) + " upd=" + juce::String (updates)
                              + " del=" + juce::String (deletes) + " galaxyRows=" + juce::String (galaxyRows));
    refusal = {};
    refusal.outcome = ScanOutcome::refusedDiskSpace;
    refusal.needBytes = need;
    refusal.freeBytes = free;
    return false;
}

//==============================================================================
int LibraryScanner::parsePoolThreadCount()
{
    return juce::jmax (corvane::platform::usableCpuCount() - 1, 1);
}

juce::int32 LibraryScanner::analyseFilesInPool (const std::vector<juce::String>& paths, const juce::String& root,
                                                juce::int64 folderId, const std::vector<juce::String>& drumPrefixes,
                                                const GenreMatchTables& tables,
                                                std::vector<ScannedFileRecord>& results, int& doneBase, int total,
                                                bool useBackgroundPool, ScanSharedState& shared,
                                                CorvaneDatabase::ScanStaging& staging, juce::int64 orderBase)
{
    const int base = doneBase;
    // A cancel also ends the waits of the reads in flight (for memory, for
    // a reader) and stops their work, so the pass winds down at once.
    auto reads = seams.reads;
    reads.cancelled = cancelCheck();
    const auto counts = analyseOnPool (useBackgroundPool ? backgroundPool : parsePool, paths,
                                       { root, folderId, drumPrefixes, tables, shared, reads }, results,
                                       cancelCheck(),
                                       [this, base, total] (int n) { reportProgress (base + n, total, ScanPhase::scanning, false); },
                                       { &staging, orderBase });
    if (! isCancelled())
        doneBase += counts.finished;
    return counts.failed;
}

//==============================================================================
LibraryScanner::ScanPassResult LibraryScanner::scanAllPass (juce::uint8 force)
{
    ScanPassResult result;
    if (! checkHardFloor (result))
        return result;

    const auto cancel = cancelCheck();
    const auto tables = copyGenreTables();
    const auto drumPrefixes = collectDrumFolderPrefixes (*scannerDb);
    ScanSharedState shared;
    std::set<juce::String> reportedProblems;

    std::vector<ScanBatchEntry> entries;
    int total = 0;
    for (auto& folder : scannerDb->getWatchedFolders (true))
    {
        if (isCancelled())
            return cancelledResult();

        // Until its batch is written the folder lacks what is on disk; the
        // mark outlives a pass that is killed here, and the next start
        // scans the folder again.
        scannerDb->setFolderScanPending (folder.id, true);
        auto plan = planFolder (*scannerDb, folder.folderPath, folder.id, force, cancel);
        if (plan.cancelled)
            return cancelledResult();
        reportWalkProblems (plan, shared, reportedProblems, result);

        total += (int) (plan.toAdd.size() + plan.toUpdate.size());
        entries.push_back ({ std::move (folder), std::move (plan) });
    }

    juce::int64 adds = 0, updates = 0, deletes = 0;
    for (const auto& entry : entries)
    {
        adds += (juce::int64) entry.plan.toAdd.size();
        updates += (juce::int64) entry.plan.toUpdate.size();
        deletes += (juce::int64) entry.plan.toDelete.size();
    }
    const auto galaxyRows = galaxyRowCount (adds + updates + deletes);
    if (! checkDiskEstimate (galaxyRows, databaseFile.getParentDirectory(), adds, updates, deletes, result))
        return result;

    // A cancel in the folder loop keeps what earlier folders committed, so the
    // completion still tells listeners (and other processes) to reload.
    auto cancelledKeepingCommitted = [&result]
    {
        auto kept = result;
        kept.outcome = ScanOutcome::cancelled;
        return kept;
    };

    int doneBase = 0;
    std::vector<DeferredWrite> deferred;
    std::vector<juce::int64> foldersAwaitingRetry;
    for (const auto& entry : entries)
    {
        if (isCancelled())
            return cancelledKeepingCommitted();

        const auto start = nowMs();
        const auto& folder = entry.folder;
        const auto& plan = entry.plan;

        if (plan.offline)
        {
            scannerDb->setWatchedFolderOnline (folder.id, false);
            juce::Logger::writeToLog ("scan: folder offline, skipped: " + folder.folderPath);
            result.offlineSeen = true;
            continue;
        }

        result.failed += reportKnownRefusals (plan, shared);
        std::vector<ScannedFileRecord> newRecords, changedRecords;
        CorvaneDatabase::ScanStaging staging (*scannerDb);
        const auto failedNew = analyseFilesInPool (plan.toAdd, folder.folderPath, folder.id, drumPrefixes, tables,
                                                   newRecords, doneBase, total, false, shared, staging, 0);
        const auto failedChanged = analyseFilesInPool (plan.toUpdate, folder.folderPath, folder.id, drumPrefixes,
                                                       tables, changedRecords, doneBase, total, false, shared, staging,
                                                       (juce::int64) plan.toAdd.size());
        if (isCancelled())
            return cancelledKeepingCommitted();

        const auto deferredBefore = deferred.size();
        const auto written = writeBatchWithFallback (*scannerDb, newRecords, changedRecords, plan, folder.id,
                                                     &deferred, cancel, {}, nullptr, &staging);
        releaseOnPool (parsePool, newRecords, changedRecords);
        rememberRefusals (*scannerDb, folder.id, plan, shared);
        result.scanned += written.written;
        result.added += written.added;
        result.updated += written.updated;
        result.removed += written.deleted;
        result.failed += failedNew + failedChanged + written.unwritable;
        lowerGalaxyRowCache (written.deleted);
        // A folder whose batch is all in is finished; one with records for
        // the retry waits for it.
        if (! isCancelled())
        {
            if (deferred.size() == deferredBefore)
                scannerDb->setFolderScanPending (folder.id, false);
            else
                foldersAwaitingRetry.push_back (folder.id);
        }

        const auto files = plan.toUpdate.size() + (size_t) plan.unchangedCount + plan.toAdd.size();
        juce::Logger::writeToLog ("scan '" + lastPathComponent (folder.folderPath) + "': " + juce::String ((juce::int64) files)
                                  + " files, " + formatRoundedMs (nowMs() - start) + " ms");
    }

    // Such a folder is finished once the retry has written what its batch
    // could not: a kill before that, or a record the retry could not write
    // either, leaves it marked for the next start.
    std::set<juce::int64> foldersLeftShort;
    if (! isCancelled() && ! deferred.empty())
    {
        const auto retried = retryDeferredWrites (deferred, foldersLeftShort);
        result.scanned += retried.scanned;
        result.added += retried.added;
        result.updated += retried.updated;
        result.changed = result.changed || retried.changed;
    }
    for (const auto folderId : foldersAwaitingRetry)
        if (! isCancelled() && foldersLeftShort.count (folderId) == 0)
            scannerDb->setFolderScanPending (folderId, false);

    if (! isCancelled())
        runGalaxyRebuild();

    if (! isCancelled())
    {
        result.corrupted = countCorruptFiles (shared);
        if (result.corrupted > 0)
        {
            juce::Logger::writeToLog ("Scan complete: " + juce::String (result.corrupted) + " corrupted file(s)");
            writeCorruptFilesReport (shared);
        }
    }

    result.outcome = ScanOutcome::completed;
    return result;
}

LibraryScanner::ScanPassResult LibraryScanner::scanFolderPass (const juce::String& path, juce::int64 folderId,
                                                               juce::uint8 skipLayout, juce::uint8 reportCorruptFiles,
                                                               juce::int32 source)
{
    ScanPassResult result;
    if (! checkHardFloor (result))
        return result;

    const auto cancel = cancelCheck();
    const auto t0 = nowMs();

    juce::String root = path;
    for (const auto& folder : scannerDb->getWatchedFolders (true))
        if (folder.id == folderId)
            root = folder.folderPath;
    const auto rootMs = nowMs() - t0;

    // Only a scan of the whole folder finishes it: a subtree's leaves the
    // rest of the folder as it was.
    const bool wholeFolder = juce::File (path) == juce::File (root);
    if (wholeFolder)
        scannerDb->setFolderScanPending (folderId, true);

    const auto planStart = nowMs();
    auto plan = planSubtree (*scannerDb, path, folderId, cancel);
    const auto planMs = nowMs() - planStart;
    if (plan.cancelled)
        return cancelledResult();

    if (plan.offline)
    {
        scannerDb->setWatchedFolderOnline (folderId, false);
        juce::Logger::writeToLog ("scan: subtree offline, skipped: " + path);
        result.offlineSeen = true;
        return result;
    }

    const auto preflightStart = nowMs();
    const auto adds = (juce::int64) plan.toAdd.size(), updates = (juce::int64) plan.toUpdate.size(),
               deletes = (juce::int64) plan.toDelete.size();
    const auto galaxyRows = galaxyRowCount (adds + updates + deletes);
    if (! checkDiskEstimate (galaxyRows, databaseFile.getParentDirectory(), adds, updates, deletes, result))
        return result;
    const auto preflightMs = nowMs() - preflightStart;

    const auto prepStart = nowMs();
    const auto drumPrefixes = collectDrumFolderPrefixes (*scannerDb);
    const auto tables = copyGenreTables();
    ScanSharedState shared;
    const auto prepMs = nowMs() - prepStart;
    std::set<juce::String> reportedProblems;
    reportWalkProblems (plan, shared, reportedProblems, result);

    const auto knownRefusals = reportKnownRefusals (plan, shared);

    const auto parseStart = nowMs();
    const int total = (int) (plan.toAdd.size() + plan.toUpdate.size());
    int doneBase = 0;
    const bool useBackgroundPool = source == 1;
    std::vector<ScannedFileRecord> newRecords, changedRecords;
    std::optional<CorvaneDatabase::ScanStaging> staging (std::in_place, *scannerDb);
    const auto failedNew = analyseFilesInPool (plan.toAdd, root, folderId, drumPrefixes, tables, newRecords, doneBase,
                                               total, useBackgroundPool, shared, *staging, 0);
    if (isCancelled())
        return cancelledResult();
    const auto failedChanged = analyseFilesInPool (plan.toUpdate, root, folderId, drumPrefixes, tables, changedRecords,
                                                   doneBase, total, useBackgroundPool, shared, *staging,
                                                   (juce::int64) plan.toAdd.size());
    if (isCancelled())
        return cancelledResult();
    const auto parseMs = nowMs() - parseStart;

    BatchWriteTiming timing;
    std::vector<DeferredWrite> deferred;
    const auto written = writeBatchWithFallback (*scannerDb, newRecords, changedRecords, plan, folderId, &deferred,
                                                 cancel, {}, &timing, &*staging);
    staging.reset();   // a large folder's staged rows are let go before the layout runs
    releaseOnPool (useBackgroundPool ? backgroundPool : parsePool, newRecords, changedRecords);
    rememberRefusals (*scannerDb, folderId, plan, shared);
    result.scanned = written.written;
    result.added = written.added;
    result.updated = written.updated;
    result.removed = written.deleted;
    result.failed = failedNew + failedChanged + knownRefusals + written.unwritable;
    lowerGalaxyRowCache (written.deleted);

    const auto files = plan.toUpdate.size() + (size_t) plan.unchangedCount + plan.toAdd.size();
    juce::Logger::writeToLog ("scan '" + lastPathComponent (path) + "': " + juce::String ((juce::int64) files) + " files, "
                              + formatRoundedMs (nowMs() - t0) + " ms" + " | root=" + formatRoundedMs (rootMs)
                              + " preflight=" + formatRoundedMs (preflightMs) + " plan=" + formatRoundedMs (planMs)
                              + " (dbread=" + formatRoundedMs (plan.dbReadMs) + " walk=" + formatRoundedMs (plan.walkMs) + ")"
                              + " prep=" + formatRoundedMs (prepMs) + " parse=" + formatRoundedMs (parseMs)
                              + " (+" + juce::String (total) + ")" + " write=" + formatRoundedMs (timing.writeMs)
                              + " wal=" + formatRoundedMs (timing.walMs) + " tries=" + juce::String (timing.attempts)
                              + (timing.fallbackUsed ? " fallback" : ""));

    std::set<juce::int64> foldersLeftShort;
    if (! isCancelled() && ! deferred.empty())
    {
        const auto retried = retryDeferredWrites (deferred, foldersLeftShort);
        result.scanned += retried.scanned;
        result.added += retried.added;
        result.updated += retried.updated;
        result.changed = result.changed || retried.changed;
    }
    if (wholeFolder && ! isCancelled() && foldersLeftShort.empty())
        scannerDb->setFolderScanPending (folderId, false);

    if (skipLayout == 0 && ! isCancelled())
        runGalaxyRebuild();

    if (! isCancelled())
    {
        result.corrupted = countCorruptFiles (shared);
        if (result.corrupted > 0)
        {
            juce::Logger::writeToLog ("Scan complete: " + juce::String (result.corrupted) + " corrupted file(s)");
            if (reportCorruptFiles != 0)
                writeCorruptFilesReport (shared);
        }
    }

    result.outcome = ScanOutcome::completed;
    return result;
}

//==============================================================================
LibraryScanner::ScanPassResult LibraryScanner::scanFolderPassNow (CorvaneDatabase& db, const juce::String& path,
                                                                  juce::int64 folderId, FolderPassScope scope,
                                                                  bool force,
                                                                  const std::vector<juce::String>& drumFolderPrefixes,
                                                                  const GenreMatchTables& tables,
                                                                  ScanSharedState& failedFiles,
                                                                  const FolderPassWork& work)
{
    // The caller's thread plans and writes on its connection; the files are
    // analysed on a pool of this call's own, as many threads as the
    // scanner's parse pool, so a synchronous scan reads as fast as the
    // window's. No progress, no layout step. Planning, analysis, the batch
    // write and its delete guard are the scanner thread's own.
    ScanPassResult result;
    const CancelCheck never = [] { return false; };

    juce::String root = path;
    for (const auto& folder : db.getWatchedFolders (true))
        if (folder.id == folderId)
            root = folder.folderPath;

    if (scope == FolderPassScope::wholeFolder)
        db.setFolderScanPending (folderId, true);
    auto plan = scope == FolderPassScope::wholeFolder ? planWholeFolder (db, path, folderId, force, never, work.listFolder)
                                                      : planFolderSubtree (db, path, folderId, never, work.listFolder);
    if (plan.offline)
    {
        db.setWatchedFolderOnline (folderId, false);
        juce::Logger::writeToLog ("scan: folder offline, skipped: " + path);
        result.offlineSeen = true;
        return result;
    }

    std::set<juce::String> reportedProblems;
    reportWalkProblems (plan, failedFiles, reportedProblems, result);
    result.failed += reportKnownRefusals (plan, failedFiles);

    std::vector<ScannedFileRecord> newRecords, changedRecords;
    CorvaneDatabase::ScanStaging staging (db);
    if (! plan.toAdd.empty() || ! plan.toUpdate.empty())
    {
        const auto listedBefore = (size_t) countCorruptFiles (failedFiles);
        juce::ThreadPool workers (work.analysisThreads > 0 ? work.analysisThreads : parsePoolThreadCount());
        const AnalysisJobs jobs { root, folderId, drumFolderPrefixes, tables, failedFiles, work.reads };
        result.failed += analyseOnPool (workers, plan.toAdd, jobs, newRecords, never, {}, { &staging, 0 }).failed;
        result.failed += analyseOnPool (workers, plan.toUpdate, jobs, changedRecords, never, {},
                                        { &staging, (juce::int64) plan.toAdd.size() }).failed;
        listInPlanOrder (failedFiles, listedBefore, plan);
    }

    std::vector<DeferredWrite> deferred;
    const auto written = writeBatchWithFallback (db, newRecords, changedRecords, plan, folderId, &deferred, never, {},
                                                 nullptr, &staging);
    rememberRefusals (db, folderId, plan, failedFiles);
    if (scope == FolderPassScope::wholeFolder && deferred.empty())
        db.setFolderScanPending (folderId, false);
    result.scanned = written.written;
    result.added = written.added;
    result.updated = written.updated;
    result.removed = written.deleted;
    // This pass has no later retry of what could not be written even alone
    // (a full disk, a library kept busy): those files count as failed, so
    // the caller reports them instead of a clean pass. The next pass finds
    // them new or changed again.
    result.failed += (juce::int32) deferred.size() + written.unwritable;
    result.corrupted = countCorruptFiles (failedFiles);
    result.outcome = ScanOutcome::completed;
    return result;
}
