/*
 * Walks the files with stale similarity data in batches, each going through three steps: the
 * calling thread loads the rows, pool jobs compute fingerprints and vectors, and the calling
 * thread writes them in one transaction. Jobs receive copies of rows and never the database, so
 * the connection stays on one thread. Each batch is waited for before it is written, since its
 * jobs refer to local state of the loop. The layout is computed once at the end, from what the
 * batches stored.
 */
#include "library/service/StaleGalaxyRecompute.h"

#include "analysis/similarity/GalaxyFeatures.h"
#include "analysis/similarity/MidiFingerprint.h"
#include "library/service/FileStamps.h"
#include "library/service/GalaxyLayoutDriver.h"
#include "library/service/LibraryScanner.h"
#include "library/service/ReadMemoryBudget.h"
#include "platform/UsableCpus.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace
{
struct Recomputed
{
    MidiFingerprint fingerprint;
    GalaxyVectorRecord vector;
};

/** One batch's jobs and what they produced. */
struct Batch
{
    std::mutex lock;
    std::vector<Recomputed> results;
    // Jobs not yet finished; the one that brings it to 0 signals allDone.
    std::atomic<int> pending { 0 };
    juce::WaitableEvent allDone;
};

bool startsWithAny (const juce::String& path, const std::vector<juce::String>& prefixes)
{
    for (const auto& prefix : prefixes)
        if (path.startsWith (prefix))
            return true;
    return false;
}

/** The new data of one row, or nothing when the file changed on disk since
    the row was written, is gone, or cannot be read. */
std::optional<Recomputed> recomputeRow (const CorvaneDatabase::FileRecord& row,
                                        const std::vector<juce::String>& drumPrefixes,
                                        const corvane::TimedReadSettings& reads)
{
    const auto& path = row.filePath;
    // A stored size of 0 or less skips this comparison, leaving the modification time to decide
    // whether the file changed.
    if (row.fileSize > 0 && corvane::platform::fileSizeBytes (path) != row.fileSize)
        return std::nullopt;
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
        return std::nullopt;
    if (! lastModifiedMatches (row.lastModified, corvane::platform::fileModificationTimeMs (path)))
        return std::nullopt;

    // Read and described under the same memory budget as a scan's files.
    auto& memory = reads.memory != nullptr ? *reads.memory : corvane::readMemoryBudget();
    // The admission lives until the function returns, so it spans the description of the file as
    // well as its read.
    const auto admission = memory.admit (corvane::platform::fileSizeBytes (path), reads.cancelled);
    if (! admission)
        return std::nullopt;

    juce::String error;
    const auto midi = corvane::readMidiFileWithTimeout (juce::File (path), error, reads);
    if (midi == nullptr)
        return std::nullopt;

    // The row's stored key and classification: they may have been set by hand.
    const auto fingerprint = extractMidiFingerprint (*midi, row.key);

    GalaxyFileInfo info;
    info.tempo = row.tempo;
    info.noteTotal = row.noteCount;
    info.trackTotal = row.trackCount;
    info.lengthBars = row.duration;
    info.classification = row.classification;
    info.inDrumFolder = startsWithAny (path, drumPrefixes);
    const auto features = buildGalaxyVector (juce::File (path), fingerprint, info);
    // A status of -1 drops the whole result, fingerprint included, so nothing is written for this
    // row.
    if (features.status == -1)
        return std::nullopt;

    Recomputed result;
    result.fingerprint = fingerprint;
    result.fingerprint.fileId = row.id;
    result.fingerprint.version = CorvaneDatabase::currentSimilarityVersion;
    result.vector.fileId = row.id;
    result.vector.version = CorvaneDatabase::currentSimilarityVersion;
    result.vector.vector.assign (features.values.begin(), features.values.end());
    result.vector.snippetOffset = features.snippetOffsetSeconds;
    result.vector.quality = features.status;
    return result;
}

// Stores a batch entirely or not at all. On false nothing was kept, and the caller leaves the
// batch out of its count.
bool writeBatch (CorvaneDatabase& db, const std::vector<Recomputed>& results,
                 const std::function<void (const juce::String&)>& log)
{
    if (! db.beginImmediate())
    {
        if (log)
            log ("[Galaxy] recomputeStaleGalaxy: beginTransaction failed, batch deferred to next run");
        return false;
    }

    bool ok = true;
    for (const auto& result : results)
        ok = ok && db.storeFingerprint (result.fingerprint) && db.storeGalaxyVector (result.vector);
    ok = ok && db.commit();

    if (! ok)
    {
        if (log)
            log ("[Galaxy] recomputeStaleGalaxy: batch write failed, rolled back");
        db.rollback();
        return false;
    }

    // The batch is already committed here, so the checkpoint's outcome does not change the result.
    if (db.isOpen())
        db.execSqlLogged ("PRAGMA wal_checkpoint(PASSIVE)");
    return true;
}
} // namespace

int recomputeStaleGalaxy (CorvaneDatabase& db, const std::function<bool()>& cancelFunction,
                          const std::function<void (int, int)>& progress,
                          const std::function<void (const juce::String&)>& log, bool force,
                          const corvane::TimedReadSettings& reads)
{
    // An empty callback is replaced by one that never cancels, so the code below can call it
    // without a test.
    const std::function<bool()> cancel = cancelFunction ? cancelFunction : [] { return false; };

    if (! db.deleteOrphanGalaxyRows() && log)
        log ("[Galaxy] WARNING orphan sweep failed -- parentless rows remain");

    const auto drumPrefixes = LibraryScanner::collectDrumFolderPrefixes (db);
    auto rowReads = reads;
    rowReads.cancelled = cancel;
    // Two CPUs are left free where possible: 4 CPUs give 2 threads, 8 give 6, and 16 are held to
    // 8.
    juce::ThreadPool pool (juce::jlimit (2, 8, corvane::platform::usableCpuCount() - 2));

    const int total = progress && db.isOpen() ? db.countStaleGalaxyVectors() : 0;
    std::atomic<int> done { 0 };

    juce::int64 lastId = 0;
    int recomputed = 0;
    while (! cancel())
    {
        const auto ids = db.getFilesNeedingSimilarityData (lastId);
        if (ids.empty())
            break;

        bool cancelledWhileReading = false;
        std::vector<CorvaneDatabase::FileRecord> rows;
        for (const auto id : ids)
        {
            // Moves on even when the row is missing or its recompute later yields nothing, so
            // files that stay stale do not hold the loop at the same ids.
            lastId = id;
            if (cancel())
            {
                cancelledWhileReading = true;
                break;
            }
            auto row = db.getMidiFileById (id);
            if (row.found)
                rows.push_back (std::move (row));
        }

        Batch batch;
        // With no rows no job would ever signal allDone, and the wait would not end.
        if (! rows.empty())
        {
            // Set to the full count before the first job is added; counting up job by job could
            // let an early job reach 0 and signal while others are still to come.
            batch.pending = (int) rows.size();
            for (const auto& row : rows)
            {
                // The row is copied into the job; everything else is captured by reference and
                // stays alive because the wait below outlasts the jobs' work.
                pool.addJob ([&, row]
                {
                    if (! cancel())
                    {
                        if (auto result = recomputeRow (row, drumPrefixes, rowReads))
                        {
                            std::lock_guard<std::mutex> guard (batch.lock);
                            batch.results.push_back (std::move (*result));
                        }
                    }

                    // Runs for skipped and cancelled rows too, because the wait depends on each
                    // job counting itself down. The progress figure therefore counts rows handled,
                    // not rows recomputed.
                    const int finished = ++done;
                    if (progress)
                        progress (finished, juce::jmax (total, finished));
                    if (--batch.pending == 0)
                        batch.allDone.signal();
                });
            }
            batch.allDone.wait (-1);
        }

        // No lock is needed once all jobs have counted down. Results finished before a cancel are
        // still written.
        if (! batch.results.empty() && writeBatch (db, batch.results, log))
            recomputed += (int) batch.results.size();

        if (cancelledWhileReading)
            break;
    }

    // Without new data the layout is left alone unless forced, and a cancelled run skips it even
    // when batches were stored.
    if ((recomputed > 0 || force) && ! cancel())
    {
        if (log)
            log ("[Galaxy] recomputeStaleGalaxy: recomputed " + juce::String (recomputed) + " stale fingerprint/vector rows");
        GalaxyLayoutConfig config;
        config.numNeighbors = 15;
        config.minDist = 0.3f;
        config.seed = 42;
        const bool fullRecompute = true;
        computeGalaxyLayout (db, config, fullRecompute, cancel,
                             log ? log : std::function<void (const juce::String&)> ([] (const juce::String&) {}), nullptr);
    }

    pool.removeAllJobs (false, -1);
    return recomputed;
}
