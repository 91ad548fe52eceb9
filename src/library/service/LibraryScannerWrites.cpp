// Writing a folder's scan results: one BEGIN IMMEDIATE transaction for the
// whole folder when the write lock can be had (three attempts), else one
// transaction per record, with records that still fail handed back as
// deferred writes. Deletes of rows whose files were not found go through the
// delete guard first: nothing is removed while a candidate exists again, or
// while a network share answered a listing that a second listing contradicts.

#include "library/service/LibraryScanner.h"

#include "library/service/MidiFileWalk.h"
#include "platform/files/NetworkPath.h"

#include <optional>
#include <set>
#include <unordered_set>

#include <cerrno>
#include <sys/stat.h>

namespace
{
constexpr int batchAttempts = 3;

void sleepBeforeAttempt (int failedAttempt)
{
    juce::Thread::sleep (failedAttempt == 1 ? 25 : 50);
}

/** The fallback's retry rule: up to three tries, 25 and then 50 ms apart;
    gives up when cancelled before a try or after a wait. */
bool withRetries (const LibraryScanner::CancelCheck& cancel, const std::function<bool()>& operation)
{
    for (int attempt = 1; attempt <= batchAttempts; ++attempt)
    {
        if (cancel())
            return false;
        if (operation())
            return true;
        if (attempt == batchAttempts)
            break;
        sleepBeforeAttempt (attempt);
        if (cancel())
            return false;
    }
    return false;
}

juce::StringArray toStringArray (const std::vector<juce::String>& paths)
{
    juce::StringArray array;
    array.ensureStorageAllocated ((int) paths.size());
    for (const auto& path : paths)
        array.add (path);
    return array;
}

/** Whether a delete candidate may still be there as a file. Only an answer
    of "no such file" makes it gone: when the file system cannot be asked
    (no permission, I/O error, a link loop) the walk could not see the file
    either, so its row must not be removed on that evidence. */
bool candidateMayExist (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return false;
    struct stat info {};
    // The walk decides which links are files of their own (see
    // walkMidiFolder); one it left out is a row to drop, such as a link to a
    // file of a watched folder that an older scan listed twice.
    if (::lstat (path.toRawUTF8(), &info) == 0 && S_ISLNK (info.st_mode))
        return false;
    if (::stat (path.toRawUTF8(), &info) == 0)
        return ! S_ISDIR (info.st_mode);
    return errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG;
}

void checkpointPassiveTimed (CorvaneDatabase& db, LibraryScanner::BatchWriteTiming& timing)
{
    if (! db.isOpen())
        return;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    db.execSqlLogged ("PRAGMA wal_checkpoint(PASSIVE)");
    timing.walMs += juce::Time::getMillisecondCounterHiRes() - start;
}
} // namespace

//==============================================================================
void LibraryScanner::stageAndRelease (CorvaneDatabase::ScanStaging& staging, ScannedFileRecord& record, juce::int64 order)
{
    const auto before = staging.size();
    stageRecord (staging, record, order);
    if (staging.size() == before)
        return;   // not staged: the write needs the record itself

    ScannedFileRecord kept;
    kept.filePath = std::move (record.filePath);
    kept.genreSource = kept.keySource = kept.classificationSource = {};   // their "auto" is a string of its own
    kept.hasGalaxyVector = record.hasGalaxyVector;
    kept.stagedOrder = order;
    record = std::move (kept);
}

const LibraryScanner::ScannedFileRecord* LibraryScanner::wholeRecord (const ScannedFileRecord& record,
                                                                      const CorvaneDatabase::ScanStaging* staging,
                                                                      ScannedFileRecord& readBack)
{
    if (record.stagedOrder < 0)
        return &record;
    bool withGalaxyVector = false;
    if (staging == nullptr || ! staging->readBack (record.stagedOrder, readBack, withGalaxyVector))
    {
        juce::Logger::writeToLog ("scan: staged record could not be read back: " + record.filePath);
        return nullptr;
    }
    readBack.hasGalaxyVector = withGalaxyVector;
    readBack.stagedOrder = -1;
    return &readBack;
}

bool LibraryScanner::writeRecord (CorvaneDatabase& db, const ScannedFileRecord& record)
{
    bool keyIsManual = false, classificationIsManual = false, tempoIsManual = false;
    const auto id = db.upsertMidiFile (record, &keyIsManual, &classificationIsManual, &tempoIsManual);
    if (id < 1)
        return false;

    // A value the user set is kept by the upsert, so data derived from the
    // scanned value is stored stale (version 0) and recomputed from the row.
    const bool stale = keyIsManual || classificationIsManual || tempoIsManual;

    auto fingerprint = record.fingerprint;
    fingerprint.fileId = id;
    if (stale)
        fingerprint.version = 0;
    if (! db.storeFingerprint (fingerprint))
        return false;

    if (record.hasGalaxyVector)
    {
        auto vector = record.galaxyVector;
        vector.fileId = id;
        if (stale)
            vector.version = 0;
        if (! db.storeGalaxyVector (vector))
            return false;
    }
    return true;
}

bool LibraryScanner::writeRecordInTransaction (CorvaneDatabase& db, const ScannedFileRecord& record)
{
    if (! db.beginImmediate())
        return false;
    if (writeRecord (db, record) && db.commit())
        return true;
    db.rollback();
    return false;
}

bool LibraryScanner::commitBatch (CorvaneDatabase& db, const std::vector<ScannedFileRecord>& added,
                                  const std::vector<ScannedFileRecord>& updated, const ScanFolderState& plan,
                                  juce::int64 watchedFolderId, bool deletesAllowed, const ScanPassCallbacks& callbacks,
                                  juce::int32& deletedCount, const CorvaneDatabase::ScanStaging* staged,
                                  const CorvaneDatabase::ScanStaging* readBackFrom)
{
    deletedCount = 0;
    if (! db.beginImmediate())
        return false;

    auto rollBack = [&db]
    {
        db.rollback();
        return false;
    };

    if (staged != nullptr && staged->isUsable())
    {
        // The staged records in three statements: the transaction holds the
        // write lock for the writes alone, not for three statements a file.
        if (! db.writeStagedScanRecords (*staged))
            return rollBack();
    }
    else
    {
        // One preparation of each write statement for the whole folder; a
        // record let go of is read back only for its own write.
        const CorvaneDatabase::ScopedWriteBatch batch (db);
        ScannedFileRecord readBack;
        for (const auto* records : { &added, &updated })
            for (const auto& listed : *records)
            {
                const auto* record = wholeRecord (listed, readBackFrom, readBack);
                if (record == nullptr || ! writeRecord (db, *record))
                    return rollBack();
            }
    }

    // Re-checked while this transaction holds the write lock.
    juce::StringArray toDelete;
    if (deletesAllowed && confirmNoCandidateExists (plan.root, plan.toDelete, callbacks, "immediately before delete apply"))
        toDelete = toStringArray (plan.toDelete);

    if (! db.deleteMidiFilesByPaths (toDelete))
        return rollBack();

    const int count = db.countFilesInFolder (watchedFolderId);
    if (! db.updateWatchedFolderAfterScan (watchedFolderId, count))
        return rollBack();

    if (! db.commit())
        return rollBack();

    deletedCount = toDelete.size();
    return true;
}

LibraryScanner::BatchWriteResult LibraryScanner::writeBatchWithFallback (
    CorvaneDatabase& db, const std::vector<ScannedFileRecord>& added, const std::vector<ScannedFileRecord>& updated,
    const ScanFolderState& plan, juce::int64 watchedFolderId, std::vector<DeferredWrite>* deferred,
    const CancelCheck& cancelFunction, const ScanPassCallbacks& callbacks, BatchWriteTiming* timingOut,
    const CorvaneDatabase::ScanStaging* staged)
{
    BatchWriteTiming privateTiming;
    auto& timing = timingOut != nullptr ? *timingOut : privateTiming;
    const CancelCheck cancel = cancelFunction ? cancelFunction : CancelCheck ([] { return false; });
    const auto start = juce::Time::getMillisecondCounterHiRes();

    const bool deletesAllowed = applyDeleteGuard (plan.root, plan.knownCount, plan.knownPaths, plan.toDelete, callbacks,
                                                  plan.watchedRoots);

    // The records are staged outside the transaction (a pass has staged them
    // already while it analysed): the batch then writes them in three
    // statements. A staging that does not hold exactly these records is not
    // used: the batch writes them one by one, reading back from it each one
    // it holds. (A second staging cannot live beside it on the connection.)
    const auto* passStaging = staged;
    const auto records = (int) (added.size() + updated.size());
    std::optional<CorvaneDatabase::ScanStaging> ownStaging;
    if (staged == nullptr || ! staged->isUsable() || staged->size() != records)
    {
        staged = nullptr;
        if (passStaging == nullptr && records > 0)
        {
            ownStaging.emplace (db);
            juce::int64 order = 0;
            for (const auto* list : { &added, &updated })
                for (const auto& record : *list)
                    stageRecord (*ownStaging, record, order++);
            staged = &*ownStaging;
        }
    }

    BatchWriteResult result;
    bool committed = false;
    for (int attempt = 1; attempt <= batchAttempts && ! committed; ++attempt)
    {
        timing.attempts = attempt;
        juce::int32 deleted = 0;
        if (commitBatch (db, added, updated, plan, watchedFolderId, deletesAllowed, callbacks, deleted, staged,
                         passStaging))
        {
            committed = true;
            result.added = (juce::int32) added.size();
            result.updated = (juce::int32) updated.size();
            result.written = result.added + result.updated;
            result.deleted = deleted;
        }
        else if (attempt < batchAttempts)
        {
            if (cancel())
                return {};
            sleepBeforeAttempt (attempt);
            if (cancel())
                return {};
        }
    }

    if (! committed)
    {
        timing.fallbackUsed = true;
        juce::Logger::writeToLog ("scan: batch write contended, per-record fallback folder=" + juce::String (watchedFolderId));

        juce::int32 okAdded = 0, okUpdated = 0, failed = 0;
        bool stopped = false;
        ScannedFileRecord readBack;
        for (const auto* batch : { &added, &updated })
        {
            const bool isUpdate = batch == &updated;
            for (const auto& listed : *batch)
            {
                if (cancel())
                {
                    stopped = true;
                    break;
                }
                const auto* record = wholeRecord (listed, passStaging, readBack);
                if (record != nullptr && withRetries (cancel, [&] { return writeRecordInTransaction (db, *record); }))
                {
                    ++(isUpdate ? okUpdated : okAdded);
                }
                else
                {
                    ++failed;
                    if (record == nullptr)
                        ++result.unwritable;
                    else if (deferred != nullptr)
                        deferred->push_back ({ *record, isUpdate ? 1 : 0 });
                }
            }
            if (stopped)
                break;
        }

        const bool deletesConfirmed = deletesAllowed
                                      && confirmNoCandidateExists (plan.root, plan.toDelete, callbacks,
                                                                   "immediately before fallback delete apply");
        bool deletesOk = ! cancel();
        if (deletesOk && deletesConfirmed)
        {
            const auto toDelete = toStringArray (plan.toDelete);
            deletesOk = withRetries (cancel, [&] { return db.deleteMidiFilesByPaths (toDelete); });
        }

        const int count = db.countFilesInFolder (watchedFolderId);
        const bool countOk = ! cancel()
                             && withRetries (cancel, [&] { return db.updateWatchedFolderAfterScan (watchedFolderId, count); });

        if (failed > 0 || ! deletesOk || ! countOk)
            juce::Logger::writeToLog ("scan: fallback incomplete folder=" + juce::String (watchedFolderId)
                                      + " failedRecords=" + juce::String (failed)
                                      + (deletesOk ? "" : " deletesFailed") + (countOk ? "" : " folderCountFailed"));

        result.added = okAdded;
        result.updated = okUpdated;
        result.written = okAdded + okUpdated;
        result.deleted = deletesOk && deletesConfirmed ? (juce::int32) plan.toDelete.size() : 0;
    }

    checkpointPassiveTimed (db, timing);
    timing.writeMs = juce::Time::getMillisecondCounterHiRes() - start - timing.walMs;
    return result;
}

//==============================================================================
bool LibraryScanner::confirmNoCandidateExists (const juce::String& root, const std::vector<juce::String>& candidates,
                                               const ScanPassCallbacks& callbacks, const juce::String& context)
{
    for (const auto& candidate : candidates)
    {
        const bool exists = callbacks.fileExistsOverride ? callbacks.fileExistsOverride (candidate)
                                                         : candidateMayExist (candidate);
        if (exists)
        {
            juce::Logger::writeToLog ("WARNING scan delete guard: suppressed " + juce::String ((juce::int64) candidates.size())
                                      + " candidate(s); a candidate exists " + context + " under " + root);
            return false;
        }
    }
    return true;
}

std::vector<juce::String> LibraryScanner::reenumerateFolder (const juce::String& root,
                                                            const std::vector<juce::String>& watchedRoots)
{
    return walkMidiFolder (root, {}, {}, watchedRoots).files;
}

bool LibraryScanner::applyDeleteGuard (const juce::String& root, juce::int32 knownCount,
                                       const std::vector<juce::String>& knownPaths,
                                       const std::vector<juce::String>& candidates, const ScanPassCallbacks& callbacks,
                                       const std::vector<juce::String>& watchedRoots)
{
    const auto n = (juce::int64) candidates.size();
    if (n == 0)
        return true;

    if (! confirmNoCandidateExists (root, candidates, callbacks, "before threshold evaluation"))
        return false;

    // Only a large share of a network folder is checked again; the network
    // test is made last because it may have to probe the mount.
    const bool largeShare = n >= 10 && knownCount > 0 && 4 * n > (juce::int64) knownCount;
    if (! largeShare)
        return true;
    const bool network = callbacks.isNetworkPathOverride ? callbacks.isNetworkPathOverride (root)
                                                         : corvane::platform::NetworkPath::isNetworkPath (root);
    if (! network)
        return true;

    const auto listing = callbacks.reenumerateOverride ? callbacks.reenumerateOverride (root) : reenumerateFolder (root, watchedRoots);
    const std::unordered_set<juce::String> listed (listing.begin(), listing.end());

    std::set<juce::String> missingNow;
    for (const auto& known : knownPaths)
        if (listed.count (known) == 0)
            missingNow.insert (known);

    const std::set<juce::String> candidateSet (candidates.begin(), candidates.end());
    if (missingNow == candidateSet)
    {
        if (! confirmNoCandidateExists (root, candidates, callbacks, "after re-enumeration"))
            return false;
        juce::Logger::writeToLog ("scan delete guard: released " + juce::String (n)
                                  + " network candidate(s) after identical re-enumeration under " + root);
        return true;
    }

    juce::Logger::writeToLog ("WARNING scan delete guard: suppressed " + juce::String (n)
                              + " network candidate(s); re-enumeration differed under " + root);
    return false;
}
