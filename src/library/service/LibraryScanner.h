#pragma once

// LibraryScanner: the library's background worker for everything that
// rewrites large parts of it: scanning all watched folders or one folder,
// rebuilding the Galaxy layout, optimising the database, clearing Recent and
// recomputing stale similarity data.
//
// Design
// - Callers (the message thread) queue Requests; one worker thread, started
//   on demand, serves them strictly in order on a connection of its own
//   (scannerDb) and ends when it finds the queue empty twice under queueLock.
//   Every finished request is posted to the message thread as a Completion.
// - `running` means "a worker owns the queue". ensureRunning sets it with an
//   exchange, so exactly one caller starts a thread; the worker clears it
//   under queueLock when it ends. If the previous worker thread has cleared
//   the flag but not yet returned, the new request waits up to 2 s for it; if
//   it is still there, a restarter thread takes over the wait and then starts
//   the worker (or clears the flag when the queue was emptied meanwhile), so
//   a request is never stranded and the flag never outlives its worker.
// - Cancellation marks only the running request: cancelToken := runToken.
//   Every loop of the jobs polls isCancelled(); the next request gets a new
//   token. Shutdown (threadShouldExit) cancels too and drops the queue.
// - Progress goes to onProgress at most once per 30 ms across all threads,
//   except forced phase changes.
// - The scan passes analyse files on parsePool (cores - 1 threads) or, for
//   background-cycle folder scans, backgroundPool (cores / 4); each analysis
//   reads its file through the process-wide reader pool under a deadline.
//
// Threads: message thread (constructor, destructor, requests, hooks);
// scanner thread (run and the jobs; owns scannerDb); pool threads (file
// analysis, reportProgress). No lock is held while a job runs or a hook is
// called, and no two of this class's locks are ever held together.
//
// The implementation is split by topic: the queue and worker
// (LibraryScanner.cpp), the scan passes (LibraryScannerPasses.cpp), per-file
// analysis (LibraryScannerAnalysis.cpp), writes and the delete guard
// (LibraryScannerWrites.cpp), maintenance jobs (LibraryScannerMaintenance.cpp)
// and the corrupt-files report (LibraryScannerReport.cpp).

#include "foundation/music/GenreMatchTables.h"
#include "library/database/CorvaneDatabase.h"
#include "library/service/ScanTypes.h"
#include "library/service/TimedMidiReader.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <vector>

/** How LibraryScanner::scanFolderPassNow analyses; the defaults are the
    real ones. */
struct FolderPassWork
{
    /** Analysis threads; 0: as many as the scanner's own parse pool. */
    int analysisThreads = 0;
    corvane::TimedReadSettings reads;
    /** How the plan lists a folder; empty: the system's listing. */
    FolderLister listFolder;
};

class LibraryScanner : public juce::Thread
{
public:
    //==============================================================================
    // Records

    struct RequestKind
    {
        enum : juce::int32 { scanAll = 0, scanFolder = 1, galaxyRebuild = 2, vacuum = 3, clearRecent = 4, staleRecompute = 5 };
    };

    struct ScanOutcome
    {
        enum : juce::int32 { completed = 0, cancelled = 1, refusedDiskSpace = 2 };
    };

    struct VacuumStatus
    {
        enum : juce::int32 { optimized = 0, aborted = 1, integrityFailed = 2, optimizeFailed = 3, libraryLocked = 4 };
    };

    /** Third argument of onProgress. */
    struct ScanPhase
    {
        enum : juce::int32 { scanning = 0, galaxyLayout = 1, optimizing = 2 };
    };

    struct Request
    {
        juce::int32 kind = RequestKind::scanAll;
        juce::String path;                 // scanFolder: the folder or subtree
        juce::int64 folderId = 0;          // scanFolder: its watched folder (> 0)
        juce::uint8 force = 0;             // scanAll: re-analyse all; staleRecompute: layout regardless
        juce::uint8 skipLayout = 0;        // scanFolder: 1 leaves the layout to the caller
        juce::int64 requestId = 0;
        juce::uint8 reportCorruptFiles = 1;
        juce::int32 source = 0;            // 1: the background scan cycle
    };

    /** The report of one finished request; fields a kind does not produce
        stay zero, false or empty. */
    struct Completion
    {
        juce::int32 scanned = 0;           // records written, retried deferred writes included
        juce::int32 added = 0;
        juce::int32 updated = 0;
        juce::int32 removed = 0;
        juce::int32 failed = 0;            // files analysed without a record
        juce::int32 corrupted = 0;
        juce::int32 unreadableFolders = 0; // folders the walk could not list (logged one by one)
        juce::int32 overlongPaths = 0;     // folders and MIDI files beyond the system's path length
        std::vector<MidiFileWalkProblem> skipped; // those folders and paths, each once, in the order found
        bool changed = false;
        bool offlineSeen = false;
        juce::int32 kind = 0;
        juce::int64 requestId = 0;
        juce::int64 folderId = 0;
        bool success = false;
        juce::int64 sizeBefore = 0;        // vacuum: bytes of the database, "-wal" and "-shm"
        juce::int64 sizeAfter = 0;
        juce::int32 vacuumStatus = 0;
        juce::String message;              // vacuum: the optimise error text
        juce::int64 durationMs = 0;
        juce::int32 outcome = 0;           // scans: ScanOutcome
        juce::int32 source = 0;
        juce::int64 needBytes = 0;         // scans refused for disk space
        juce::int64 freeBytes = 0;
    };

    struct ScanPassResult
    {
        juce::int32 scanned = 0;
        juce::int32 added = 0;
        juce::int32 updated = 0;
        juce::int32 removed = 0;
        juce::int32 failed = 0;
        juce::int32 corrupted = 0;
        juce::int32 unreadableFolders = 0;
        juce::int32 overlongPaths = 0;
        std::vector<MidiFileWalkProblem> skipped;   // the unreadable folders and over-long paths
        bool changed = false;
        bool offlineSeen = false;
        juce::int32 outcome = ScanOutcome::completed;
        juce::int64 needBytes = 0;
        juce::int64 freeBytes = 0;
    };

    /** One analysed file: the row, its fingerprint and its Galaxy vector. */
    struct ScannedFileRecord : ::ScannedFileRecord
    {
        bool hasGalaxyVector = false;      // the write stores the vector only when set
        /** At 0 or more, the pass's staging holds the record at this order
            and the record itself keeps only its path (see stageAndRelease). */
        juce::int64 stagedOrder = -1;
    };

    struct BatchWriteResult
    {
        juce::int32 written = 0;           // added + updated
        juce::int32 added = 0;
        juce::int32 updated = 0;
        juce::int32 deleted = 0;
        /** Records neither written nor deferred: staged records that could
            not be read back whole. */
        juce::int32 unwritable = 0;
    };

    struct BatchWriteTiming
    {
        double writeMs = 0.0;              // writing, the closing checkpoint excluded
        double walMs = 0.0;                // the closing passive checkpoint
        juce::int32 attempts = 0;          // number of the last batch attempt, 1..3
        bool fallbackUsed = false;
    };

    /** A record whose write failed even on its own, kept for one more try
        after the pass. */
    struct DeferredWrite
    {
        ScannedFileRecord record;
        juce::int32 isUpdate = 0;          // 0 new file, 1 changed file
    };

    struct VacuumResult
    {
        bool ok = false;
        juce::int32 vacuumStatus = VacuumStatus::optimized;
        juce::String message;
        juce::int64 sizeBefore = 0;
        juce::int64 sizeAfter = 0;
    };

    using ProgressHook = std::function<void (int done, int total, int phase)>;
    using CompletionHook = std::function<void (const Completion&)>;
    using QuiesceHook = std::function<bool()>;
    using CancelCheck = std::function<bool()>;
    using LogSink = std::function<void (const juce::String&)>;

    /** What tests replace to reach disk guards, deadlines and the worker
        hand-over in milliseconds. Empty members mean the real thing. */
    struct Seams
    {
        /** Free bytes on the volume of a folder; 0 when unknown. */
        std::function<juce::int64 (const juce::File& folder)> bytesFreeOnVolume;
        /** Milliseconds of a monotonic high-resolution clock. */
        std::function<double()> hiResMs;
        /** Deadlines and reader pool of the file reads. */
        corvane::TimedReadSettings reads;
        /** How long a new request waits for a worker thread that is ending. */
        int workerExitWaitMs = 2000;
        /** Called by an ending worker after it cleared `running`. */
        std::function<void()> afterWorkerReleasedQueue;
        /** How the scan plans list a folder; empty: the system's listing. */
        FolderLister listFolder;
    };

    //==============================================================================
    // Construction (message thread). Opens nothing and starts no worker; the
    // pools' threads start at once.

    explicit LibraryScanner (const juce::File& databaseFile);
    LibraryScanner (const juce::File& databaseFile, Seams seams);
    ~LibraryScanner() override;

    //==============================================================================
    // Requests (any thread). Each takes a new id and queues one Request.

    bool requestScanAll (juce::uint8 force);
    /** 0, and nothing queued, when folderId <= 0 or the path is empty. */
    juce::int64 requestScanFolder (const juce::String& path, juce::int64 folderId, juce::uint8 reportCorruptFiles,
                                   juce::int32 source);
    /** With coalesce, a rebuild already last in the queue is reused (its id
        is returned and no id is consumed). */
    juce::int64 requestGalaxyRebuild (bool coalesce);
    bool requestVacuum();
    bool requestClearRecent();
    juce::int64 requestStaleRecompute (juce::uint8 force);

    /** Cancels the running request when it has this id and is neither a
        Galaxy rebuild nor a stale recompute. Queued requests cannot be
        cancelled. */
    bool cancelRequest (juce::int64 requestId);
    /** Cancels the running request whatever its kind. */
    void cancelCurrent();
    /** Polled by every job: shutdown, or the running request was cancelled. */
    bool isCancelled() const;
    bool isRunning() const noexcept { return running.load(); }

    void setOnProgress (ProgressHook hook);
    void setOnComplete (CompletionHook hook);
    /** Set once at start-up, before any request. */
    void setQuiesceBackfill (QuiesceHook hook) { quiesceBackfill = std::move (hook); }
    /** Applies from the next pass. */
    void setGenreMatchTables (GenreMatchTables tables);

    /** Calls onProgress unless a call went through less than 30 ms ago
        (unless forced). Scanner thread and pool threads. */
    void reportProgress (int done, int total, int phase, bool force);

    //==============================================================================
    // Per-file analysis (LibraryScannerAnalysis.cpp). Static: any thread.

    /** The finished record of one file, or nothing when it cannot be used
        (recorded as corrupt in shared, or in a private state when null). */
    static std::optional<ScannedFileRecord> analyseFile (const juce::File& file, const juce::String& root,
                                                         juce::int64 watchedFolderId,
                                                         const std::vector<juce::String>& drumFolderPrefixes,
                                                         const GenreMatchTables& genreTables, ScanSharedState* shared,
                                                         const corvane::TimedReadSettings& reads = {});

    /** The first ten events of every track have time stamps in 0..1e9. */
    static bool validateEventTimes (const juce::MidiFile& midi, juce::String* error);
    /** Tracks with a sounding note-on among their first 10,000 events. */
    static std::set<int> collectTracksWithNotes (const juce::MidiFile& midi);

    static bool isKnownFailedPath (ScanSharedState& shared, const juce::String& path);
    static void addFailedPath (ScanSharedState& shared, const juce::String& path);
    /** Keeps a file refused for what was read, with the stamps of that
        content, for the pass to remember (see refusedReads). */
    static void addRefusedRead (ScanSharedState& shared, CorvaneDatabase::RefusedFileStamp refused);
    /** Lists a link that leads to no file (see unfollowedLinks) and logs
        "scan: skipped <path>: <reason>". */
    static void addUnfollowedLink (ScanSharedState& shared, const juce::String& path, const juce::String& reason);
    /** Lists the file and logs "Corrupted MIDI file: <path> - Reason: <reason>"
        to "corrupted.log". */
    static void addCorruptFile (ScanSharedState& shared, const juce::String& path, const juce::String& reason);

    /** How the reason of a refusal caused by time, not by the file's bytes,
        ends: such a file is not remembered, and the next scan reads it. */
    static constexpr const char* readAgainAtTheNextScan = "; it is read again at the next scan";

    //==============================================================================
    // Writes, deletes and the delete guard (LibraryScannerWrites.cpp). Static:
    // they run on whatever thread owns the connection given.

    /** The folder's batch in one transaction (3 attempts, 25 and 50 ms apart),
        else record by record; records that still fail are appended to
        deferred. Leaves no transaction open. The records are written from
        `staged` when it holds exactly them, added then updated, in order (a
        pass stages them while it analyses); else they are staged first. */
    static BatchWriteResult writeBatchWithFallback (CorvaneDatabase& db, const std::vector<ScannedFileRecord>& added,
                                                    const std::vector<ScannedFileRecord>& updated,
                                                    const ScanFolderState& plan, juce::int64 watchedFolderId,
                                                    std::vector<DeferredWrite>* deferred, const CancelCheck& cancel,
                                                    const ScanPassCallbacks& callbacks, BatchWriteTiming* timing,
                                                    const CorvaneDatabase::ScanStaging* staged = nullptr);

    /** One attempt of the whole batch; the records come from `staged` when
        it is given and usable, else they are written one by one (a record
        let go of once staged read back from `readBackFrom`). */
    static bool commitBatch (CorvaneDatabase& db, const std::vector<ScannedFileRecord>& added,
                             const std::vector<ScannedFileRecord>& updated, const ScanFolderState& plan,
                             juce::int64 watchedFolderId, bool deletesAllowed, const ScanPassCallbacks& callbacks,
                             juce::int32& deletedCount, const CorvaneDatabase::ScanStaging* staged = nullptr,
                             const CorvaneDatabase::ScanStaging* readBackFrom = nullptr);

    /** Stages a record of a pass's batch at its place (see ScanStaging). */
    static void stageRecord (CorvaneDatabase::ScanStaging& staging, const ScannedFileRecord& record, juce::int64 order)
    {
        staging.add (record, record.hasGalaxyVector, order);
    }

    /** How many staged records a pass keeps whole in a folder, about a
        hundred megabytes of long songs; past them it keeps only paths (see
        stageAndRelease). Letting go of a record frees its note lists on the
        staging thread while the analysis runs, a few per cent of a scan's
        time, which only a large folder needs to pay. */
    static constexpr int recordsKeptWhole = 8192;

    /** Stages a record of a pass's batch and, once the staging holds it,
        lets go of all but its path: a folder of a million files would
        otherwise hold every file's notes, fingerprint and vector in memory
        until its write. */
    static void stageAndRelease (CorvaneDatabase::ScanStaging& staging, ScannedFileRecord& record, juce::int64 order);

    /** The whole record: itself, or the one its staging holds read back
        into `readBack`; nullptr (and a log line) when the staging cannot
        give it back. */
    static const ScannedFileRecord* wholeRecord (const ScannedFileRecord& record,
                                                 const CorvaneDatabase::ScanStaging* staging,
                                                 ScannedFileRecord& readBack);

    /** The row, then its fingerprint and vector (version 0 when the row
        keeps a manual key or classification). No transaction of its own. */
    static bool writeRecord (CorvaneDatabase& db, const ScannedFileRecord& record);
    static bool writeRecordInTransaction (CorvaneDatabase& db, const ScannedFileRecord& record);

    /** Whether the candidates may be deleted: none may exist as a file, and
        a large share of a network folder is released only when a second
        listing misses exactly the same files. */
    static bool applyDeleteGuard (const juce::String& root, juce::int32 knownCount,
                                  const std::vector<juce::String>& knownPaths,
                                  const std::vector<juce::String>& candidates, const ScanPassCallbacks& callbacks,
                                  const std::vector<juce::String>& watchedRoots = {});
    static bool confirmNoCandidateExists (const juce::String& root, const std::vector<juce::String>& candidates,
                                          const ScanPassCallbacks& callbacks, const juce::String& context);
    static std::vector<juce::String> reenumerateFolder (const juce::String& root,
                                                       const std::vector<juce::String>& watchedRoots);

    //==============================================================================
    // Corrupt-files report (LibraryScannerReport.cpp)

    /** Writes the pass's list into the Downloads folder (the Desktop when
        there is none); the report's full path, or empty on failure. */
    static juce::String writeCorruptFilesReport (ScanSharedState& shared);
    static std::vector<std::pair<juce::String, juce::String>> snapshotCorruptFiles (ScanSharedState& shared);
    static int countCorruptFiles (ScanSharedState& shared);

    /** The report's text ("\n" between lines) for the entries at a time. */
    static juce::String formatCorruptFilesReport (const std::vector<std::pair<juce::String, juce::String>>& entries,
                                                  juce::Time generatedAt);
    static juce::String corruptFilesReportName (juce::Time generatedAt);
    /** Where the suite's reports go (XdgFolders::reportsFolder): Downloads,
        else the Desktop, else Downloads made. */
    static juce::File corruptFilesReportFolder();

    //==============================================================================
    // Drum folders and the Galaxy data of a connection (LibraryScannerMaintenance.cpp)

    /** Which part of a watched folder a synchronous pass covers. */
    enum class FolderPassScope
    {
        wholeFolder,   // path is the watched folder itself; force re-analyses every file
        subtree        // path lies inside the watched folder; never forced
    };

    /** Threads of the scanner's parse pool: all cores but one. */
    static int parsePoolThreadCount();

    /** One folder pass on the caller's connection (CorvaneMCP has no scanner
        thread): the same planning, analysis on parallel workers, batch write
        and delete guard as the scanner's own pass, without progress reports
        or a layout step. The caller's thread plans and writes; it waits
        while a pool of its own analyses. Corrupt files are added to
        failedFiles in the order they are found. An unreachable folder is
        marked offline and reported with offlineSeen and zero counts. */
    static ScanPassResult scanFolderPassNow (CorvaneDatabase& db, const juce::String& path, juce::int64 folderId,
                                             FolderPassScope scope, bool force,
                                             const std::vector<juce::String>& drumFolderPrefixes,
                                             const GenreMatchTables& tables, ScanSharedState& failedFiles,
                                             const FolderPassWork& work = {});

    /** Every enabled drum watched folder, then every drum subfolder path,
        without trailing separators and with exactly one "/" appended. */
    static std::vector<juce::String> collectDrumFolderPrefixes (CorvaneDatabase& db);

    /** Sets the drum feature of stored vectors after drum folders changed,
        and builds a vector from the stored fingerprint where none exists;
        recomputes the layout when anything changed. Returns that count. */
    static int reextractDrumFolderVectors (CorvaneDatabase& db, const CancelCheck& cancel, const LogSink& log);

private:
    //==============================================================================
    // Queue and worker (LibraryScanner.cpp)
    void run() override;
    void enqueue (Request request);
    void ensureRunning();
    void restartWhenPreviousWorkerEnds();
    void postCompletion (const Completion& completion);
    double nowMs() const;
    CancelCheck cancelCheck() { return [this] { return isCancelled(); }; }

    //==============================================================================
    // Scan passes (LibraryScannerPasses.cpp)
    ScanPassResult scanAllPass (juce::uint8 force);
    ScanPassResult scanFolderPass (const juce::String& path, juce::int64 folderId, juce::uint8 skipLayout,
                                   juce::uint8 reportCorruptFiles, juce::int32 source);
    ScanFolderState planFolder (CorvaneDatabase& db, const juce::String& folderPath, juce::int64 folderId,
                                juce::uint8 force, const CancelCheck& cancel);
    ScanFolderState planSubtree (CorvaneDatabase& db, const juce::String& path, juce::int64 folderId,
                                 const CancelCheck& cancel);
    static ScanFolderState planWholeFolder (CorvaneDatabase& db, const juce::String& folderPath, juce::int64 folderId,
                                            bool force, const CancelCheck& cancel, const FolderLister& listFolder);
    static ScanFolderState planFolderSubtree (CorvaneDatabase& db, const juce::String& path, juce::int64 folderId,
                                              const CancelCheck& cancel, const FolderLister& listFolder);
    juce::int32 analyseFilesInPool (const std::vector<juce::String>& paths, const juce::String& root,
                                    juce::int64 folderId, const std::vector<juce::String>& drumPrefixes,
                                    const GenreMatchTables& tables, std::vector<ScannedFileRecord>& results,
                                    int& doneBase, int total, bool useBackgroundPool, ScanSharedState& shared,
                                    CorvaneDatabase::ScanStaging& staging, juce::int64 orderBase);
    bool checkHardFloor (ScanPassResult& refusal);
    bool checkDiskEstimate (juce::int64 galaxyRows, const juce::File& databaseFolder, juce::int64 adds,
                            juce::int64 updates, juce::int64 deletes, ScanPassResult& refusal);
    juce::int64 freeBytesOnDatabaseVolume() const;
    GenreMatchTables copyGenreTables();

    //==============================================================================
    // Maintenance jobs (LibraryScannerMaintenance.cpp)
    VacuumResult runVacuum();
    juce::int64 measureDatabaseBytes() const;
    int runGalaxyRebuild();
    int runStaleRecompute (juce::uint8 force);
    /** Writes the records a pass could not write even alone, once more.
        foldersLeftShort receives every folder that still lacks one of them
        (its write failed again, its file changed meanwhile, or the retry was
        cancelled): such a folder's scan has not finished. */
    ScanPassResult retryDeferredWrites (const std::vector<DeferredWrite>& deferred,
                                        std::set<juce::int64>& foldersLeftShort);
    bool sleepUnlessCancelled (int ms);
    juce::int64 galaxyRowCount (juce::int64 changeEstimate);
    void lowerGalaxyRowCache (juce::int32 deleted);
    bool retryUnlessCancelled (const std::function<bool()>& attempt);

    //==============================================================================
    std::unique_ptr<CorvaneDatabase> scannerDb;   // the worker's connection; closed until the first request
    const juce::File databaseFile;
    const Seams seams;
    juce::ThreadPool parsePool;
    juce::ThreadPool backgroundPool;
    juce::CriticalSection callbackLock;
    juce::CriticalSection queueLock;
    std::vector<Request> queue;
    ProgressHook onProgress;
    CompletionHook onComplete;
    QuiesceHook quiesceBackfill;
    juce::CriticalSection genreTablesLock;
    GenreMatchTables genreTables;
    juce::int64 galaxyRowCache = -1;
    double galaxyRowCacheTimeMs = 0.0;
    std::shared_ptr<std::atomic<bool>> destroyedFlag = std::make_shared<std::atomic<bool>> (false);
    std::atomic<bool> running { false };
    std::atomic<juce::int64> nextRequestId { 0 };
    std::atomic<juce::int64> runCounter { 0 };
    std::atomic<juce::int64> runToken { 0 };
    std::atomic<juce::int64> currentRequestId { 0 };
    std::atomic<juce::int32> currentKind { -1 };
    std::atomic<juce::int64> cancelToken { 0 };
    std::atomic<juce::uint32> lastProgressMs { 0 };

    std::mutex restarterLock;       // guards restarter
    std::thread restarter;          // waits out an ending worker (see the design note)

    JUCE_DECLARE_NON_COPYABLE (LibraryScanner)
};
