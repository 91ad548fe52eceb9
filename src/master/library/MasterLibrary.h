#pragma once

// MasterLibrary: the Radude's library service. It owns the message thread's
// library connection, the scanner, the backfill state, the workers, the
// genre catalogue and smart collections, the generations folder and the
// batch rename's runner. It starts the library, answers the window's
// library calls, keeps the watched folders, handles scan completions, runs
// the background scan cycle, relocates folders and lets go of the library
// around an import of the previous generation's data (whose library half it
// implements). Every edit of library files goes through edits().
//
// Threads. Every entry runs on the message thread and guards itself: off
// the message thread it logs "<name> skipped: not on message thread",
// without an open library "<name> skipped: database not ready", and returns
// the empty form of its result. Workers (edits, backfill, counts, genre
// rewrite, relocation) open a connection of their own, touch no member and
// post their completion back guarded by the context's shutdown flag; they
// run on threads this part owns and joins (closeForShutdown), so none
// outlives the processor. The genre rewrite's pending work has a lock of
// its own. Stamps of library activity may come from any thread.

#include "analysis/similarity/GenreManager.h"
#include "analysis/similarity/GenreMatching.h"
#include "foundation/CorvaneActivity.h"
#include "library/database/CorvaneDatabase.h"
#include "library/database/rules/FlexibleCollectionJson.h"
#include "library/service/BatchRenameInputs.h"
#include "library/service/LibraryBackfill.h"
#include "library/service/LibraryScanner.h"
#include "library/service/LibraryWorkerThreads.h"
#include "master/library/BatchRenameRunner.h"
#include "master/library/LibraryEdits.h"
#include "master/library/ScanCompletionDialog.h"
#include "services/LegacyImportRunner.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

class GenerationsManager;
class MasterContext;

class MasterLibrary final : public LegacyImportLibraryHost
{
public:
    using BackfillState = LibraryBackfill::State;

    /** `runBackgroundScanTimer` starts (true) or stops the processor's
        background-scan timer, which calls backgroundScanTick and
        checkGenerationsFolder every second while the library is open. */
    MasterLibrary (MasterContext& context, std::function<void (bool run)> runBackgroundScanTimer);
    ~MasterLibrary() override;

    /** The stored smart collections and the seeded genres. */
    void loadCatalogues();
    /** The processor's destructor, first: cancels and waits for a running
        import before the library and the registry it uses go away. */
    void shutDownLegacyImport();
    /** The processor's destructor, once the shutdown flag is set: joins
        every worker, then closes the scanner and the connection. */
    void closeForShutdown();

    //==========================================================================
    // Start-up and the window's library calls.

    /** Runs the library start-up now on the message thread, else posts it. */
    void initLibraryDatabaseAsync();
    /** The library start-up; nothing when shutting down or already open. */
    void initLibraryDatabase();
    /** Message thread, an open library: logs the refusal under `name`. */
    bool libraryGuard (const char* name) const;
    /** The message thread's connection; only after a passed guard. */
    CorvaneDatabase& database() const noexcept { return *libraryDb; }
    /** Every edit of library files, with the callbacks that report them. */
    LibraryEdits& edits() noexcept { return fileEdits; }

    /** The connection exists and is open; unlike isDatabaseReady, this
        does not check the caller's thread. */
    bool isOpen() const noexcept { return libraryDb != nullptr && libraryDb->isOpen(); }
    bool isDatabaseReady() const;
    bool isLibraryScanning() const;
    /** Wall-clock milliseconds of the last scan progress or completion; 0 before any. */
    juce::int64 getLastScanActivityMs() const noexcept { return lastScanProgressMs.load(); }
    void setLastScanActivityForTesting (juce::int64 wallMs) noexcept { lastScanProgressMs.store (wallMs); }
    int getFileRating (juce::int64 dbId);
    CorvaneDatabase::FileRecord getLibraryFileById (juce::int64 dbId);
    juce::StringArray getDistinctTimeSignatures();
    bool hasFilesUnderPath (const juce::String& folderPath);
    int countFilesUnderPath (const juce::String& folderPath);
    /** The (at most 12) folders directly holding most files of the genre. */
    std::vector<CorvaneDatabase::GenreFolderCount> getGenreFolderBreakdown (const juce::String& genre);
    std::vector<std::pair<juce::String, juce::int32>> getGenreCounts();
    std::vector<std::pair<juce::int64, std::vector<float>>> getAllGalaxyVectors();
    juce::StringArray getDrumSubfolderPathsForFolder (juce::int64 folderId);
    std::vector<CorvaneDatabase::FolderFileItem> getFileItemsUnderPath (const juce::String& folderPath);
    std::vector<CorvaneDatabase::BrowseRow> getBrowseRowsByIds (const std::vector<juce::int64>& ids);
    /** The enabled watched folders; see CorvaneDatabase::getWatchedFolders
        for what counting their files costs. */
    std::vector<CorvaneDatabase::WatchedFolder> getWatchedFolders (
        CorvaneDatabase::FolderFileCounts counts = CorvaneDatabase::FolderFileCounts::counted);
    std::vector<juce::int64> getFileIdsUnderPath (const juce::String& folderPath);

    /** Bumps the stored content sequence when asked, then the registry's
        library change counter, then calls onLibraryContentChanged. */
    void notifyLibraryChanged (bool bumpStoredSequence);
    /** Tells only the other processes on this library (through the
        registry's change counter) that rows changed: this window updated
        its own rows in place (a rating). */
    void tellOtherProcessesLibraryChanged();
    void refreshLibraryContentSeq();
    juce::int64 getLastLibraryContentSeq() const noexcept { return libraryContentSeq; }
    juce::uint32 getRegistryLibraryChangeCounter() const;

    /** Whether the registry's library change counter moved since this
        process last took it in: its own bumps move the mark along with it,
        so only another process's change (a second Radude, CorvaneMCP)
        makes this true. */
    bool hasLibraryChangeFromAnotherProcess() const;
    /** The window has re-read the library: the counter as it stands is seen. */
    void takeLibraryChangesAsSeen();

    juce::File getLibraryDatabaseFile() const;
    bool getScanProgress (int& done, int& total, int* phase = nullptr) const;
    bool getBackfillProgress (int& done, int& total) const;
    std::shared_ptr<BackfillState> getBackfillState() const { return backfillState; }
    LibraryScanner* getLibraryScanner() const noexcept { return scanner.get(); }
    const std::vector<juce::String>& getDrumFolderPrefixes() const noexcept { return drumFolderPrefixes; }

    //==========================================================================
    // Watched folders and the user's scanner requests.

    /** status 0 added (folderId: the new folder), 1 already watched
        (folderId: that folder), 2 inside a watched folder (folderId: the
        one that holds it), 3 holds a watched folder, 4 not a folder or not
        added, 5 the library is not ready. */
    struct AddFolderResult
    {
        juce::int32 status = 4;
        juce::int64 folderId = 0;
        juce::String message;
    };
    AddFolderResult addWatchedFolder (const juce::File& folder);
    /** The watched folders' removal from the library, with everything stored
        for their files: on a worker with a connection of its own, one folder
        after the other, each in its own transaction (a folder of 100,000
        files writes for seconds). `done` runs later on the message thread
        with the ids of the folders that were removed, in the order asked,
        after their log lines and events; not when the processor is being
        destroyed. False, and `done` is never called, when the removal is
        refused: off the message thread (logged), while the scanner runs or
        another removal is under way, or without an open library. */
    using FolderRemovalCompletion = std::function<void (const std::vector<juce::int64>& removedIds)>;
    bool removeWatchedFolders (std::vector<juce::int64> folderIds, FolderRemovalCompletion done);
    /** A removal was started and its completion has not run yet. */
    bool isRemovingFolders() const noexcept { return folderRemovalsInFlight > 0; }
    bool reorderWatchedFolders (const std::vector<juce::int64>& folderIds);
    bool setWatchedFolderOnline (juce::int64 folderId, bool online);
    bool startLibraryScan (const juce::File& folder, juce::int64 folderId);
    /** A library file the window moved on disk into the watched folder
        (folderId, folderPath): its row follows it, so that its rating,
        notes and genres stay with it through the rescans. Message thread. */
    bool relinkMovedFile (const juce::String& oldPath, const juce::String& newPath, juce::int64 folderId,
                          const juce::String& folderPath);
    void cancelLibraryScan();
    bool startGalaxyRebuild();
    bool requestFullRescan (juce::uint8 force);
    bool shrinkDatabase();
    bool clearRecentCollection();
    void refreshDrumFolderPrefixes();

    //==========================================================================
    // Scan completions and the background scan cycle (the 1000 ms timer).

    void onScanCompleted (const LibraryScanner::Completion& completion);
    static juce::String scanTimeBucket (juce::int64 durationMs);
    static juce::String formatDiskBytes (juce::int64 bytes);
    static juce::String formatMegabytes (juce::int64 bytes);
    /** What a scan could not reach (folders it could not list, paths too
        long to open), for the window's status notice; empty when nothing. */
    static juce::String scanSkipsNotice (const LibraryScanner::Completion& completion);
    /** The dialog a completion asks for: the user's scan refused for disk
        space (a background scan is only logged), Recent cleared, or any
        optimisation's outcome; none for everything else. */
    static std::optional<ScanCompletionDialog> dialogForCompletion (const LibraryScanner::Completion& completion);
    void backgroundScanTick();
    void checkGenerationsFolder();
    /** While a scan that start-up queued to finish a folder's cut-short
        scan has not completed (the status bar says so). */
    bool isFinishingInterruptedScan() const noexcept { return ! resumedScanRequestIds.empty(); }
    /** Any thread: the user did something with the library now. */
    void noteLibraryActivity();
    juce::int64 getLastBackgroundRequestId() const noexcept { return lastBackgroundRequestId; }

    /** Stops the audition when it plays the library file of one of the ids. */
    void stopAuditionOfAny (const std::vector<juce::int64>& ids);

    //==========================================================================
    // The genre catalogue, the smart collections, similar files.

    struct GenreRewritePlan
    {
        std::vector<std::pair<juce::String, juce::String>> renames;   // (old name, new name)
        std::vector<juce::String> removedNames;
    };
    static GenreRewritePlan buildGenreRewritePlan (const std::vector<GenreManager::Genre>& received,
                                                   const std::vector<GenreManager::Genre>& edited,
                                                   const std::vector<juce::String>& deletedNames);
    void saveGenresFromEditor (const std::vector<GenreManager::Genre>& edited,
                               const std::vector<GenreManager::Genre>& received,
                               const std::vector<juce::String>& deletedNames, std::function<void()> done);
    void pinFolderToGenre (const juce::String& folderPath, const juce::String& genreName, bool applyNow);
    void loadGenres();
    void saveGenres();
    void queueGenreRewrite (GenreRewritePlan plan, GenreMatchTables tables, std::function<void()> done);
    GenreManager& getGenreManager() noexcept { return genreManager; }

    /** The smart collections; null when the id is absent. */
    FlexibleCollection* getFlexibleCollection (const juce::String& id);
    FlexibleCollectionMap& getFlexibleCollections() noexcept { return flexibleCollections; }
    void loadFlexibleCollections();
    void storeFlexibleCollections();
    void saveFlexibleCollections();
    /** The id of the smart collection the browser shows alone, empty when
        none: it outlives the window and is the collection hint of the
        instrument choice when a library file is auditioned. */
    const juce::String& getActiveFlexibleCollectionId() const noexcept { return activeFlexibleCollectionId; }
    void setActiveFlexibleCollectionId (const juce::String& id) { activeFlexibleCollectionId = id; }

    struct ScoredFileId
    {
        juce::int64 dbId = 0;
        float score = 0.0f;
    };
    struct RandomSet
    {
        std::vector<juce::int64> ids;   // the reference first, then drums, bass, chords, melodies
        std::unordered_map<juce::int64, float> scores;
        juce::String referenceName;
        juce::String key;
        juce::int32 drumCount = 0, bassCount = 0, chordCount = 0, melodyCount = 0;
    };
    /** The find-similar list of a source file on the processor's connection
        (at most maxSimilarListRows, best first), logged and recorded as an
        activity. Message thread; the window ranks on a worker with
        rankSimilarFiles instead and notes the run here when it lands. */
    std::vector<CorvaneDatabase::SimilarFileRecord> findSimilarFiles (juce::int64 sourceId, int mode);
    static constexpr int maxSimilarListRows = 199;
    /** The ranking of findSimilarFiles on a private read-only connection to
        databaseFile, for a worker thread. While cancel is raised (it may be
        null) the open's wait and the statements stop and the ranking ends
        before its next candidate; what a cancelled ranking returns is to be
        dropped. A library that does not open gives an empty list. */
    static std::vector<CorvaneDatabase::SimilarFileRecord> rankSimilarFiles (const juce::File& databaseFile,
                                                                            juce::int64 sourceId, int mode,
                                                                            const std::atomic<bool>* cancel);
    /** What findSimilarFiles logs and records of a run, for a ranking that
        ran elsewhere and was shown. Message thread. */
    void noteSimilarFilesRun (juce::int64 sourceId, int mode, int resultCount, double elapsedMs);
    RandomSet createRandomSet (juce::int64 referenceId);
    std::vector<ScoredFileId> pickSimilarForRole (juce::int64 sourceId, const juce::String& key,
                                                  const juce::String& role, int count,
                                                  const std::vector<juce::int64>& excludedIds);

    //==========================================================================
    // Batch rename, saved variations, relocation, the import.

    bool runBatchRename (std::vector<BatchRenameRunner::Item> items, BatchRenameRunner::Progress progress,
                         BatchRenameRunner::Completion completion);
    bool isBatchRenameRunning() const;
    void requestBatchRenameStop();
    /** Called by the runner when a run ends: stack cells follow their
        renamed files, the listeners hear of them, the change is announced
        and logged. */
    void onBatchRenameFinished (const BatchRenameRunner::Result& result, const std::vector<BatchRenameRunner::Item>& items);
    /** Told on the message thread of every run's renamed files when the run
        ends, before the run's own completion: each window moves what it
        holds by path, whether or not it started the run. */
    struct BatchRenameListener
    {
        virtual ~BatchRenameListener() = default;
        virtual void batchRenameFinished (const std::vector<BatchRenameRunner::RenamedPath>& renamed) = 0;
    };
    void addBatchRenameListener (BatchRenameListener* listener) { batchRenameListeners.add (listener); }
    void removeBatchRenameListener (BatchRenameListener* listener) { batchRenameListeners.remove (listener); }
    void setBatchRenameRunner (std::unique_ptr<BatchRenameRunner> runner) { batchRenameRunner = std::move (runner); }

    /** The rows of a batch rename, loaded on a thread of its own with a
        connection of its own and delivered on the message thread (never
        once the processor is being destroyed). `loaded` is false, with no
        rows, when the library could not be opened. */
    using RenameInputsCompletion = std::function<void (RenameInputs)>;
    /** `keep`, when given, picks the rows to deliver on the job's thread: a
        pass over a large folder's rows would hold up the window. */
    using RenameInputsFilter = std::function<RenameInputs (RenameInputs)>;
    void loadFilesUnderPathAsync (const juce::String& folderPath, RenameInputsCompletion completion,
                                  RenameInputsFilter keep = {});
    void loadFileListAsync (std::vector<LibraryFileRef> files, RenameInputsCompletion completion);
    /** The job both run: the query on the job's connection. */
    void runLibraryQueryAsync (std::function<RenameInputs (CorvaneDatabase&)> query, RenameInputsCompletion completion);

    /** Copies a generated variation into the generations session folder and
        has the library scan it in: as part of the generations root, or of
        the watched folder that holds the root. */
    bool saveVariationToLibrary (const juce::String& sourcePath, const juce::String& name);
    GenerationsManager& getGenerationsManager() noexcept { return *generationsManager; }

    struct RelocateItem
    {
        juce::int64 folderId = 0;
        juce::String oldRoot, newRoot;
    };
    struct RelocateResult
    {
        bool ok = false;
        juce::String code, message;
        int relinkedFiles = 0;
    };
    struct RelocateProbeResult
    {
        bool ran = false;
        int sampled = 0, found = 0, total = 0;
    };
    /** Holds maintenance from the entry until its completion step. While
        maintenance is held elsewhere, or a batch rename runs, the completion
        is called at once with the code "maintenance-busy". */
    void relocateFoldersAsync (std::vector<RelocateItem> items, std::function<void (const RelocateResult&)> completion);
    void probeRelocateAsync (juce::int64 folderId, juce::String candidateRoot, int sampleCount,
                             std::function<void (const RelocateProbeResult&)> completion);

    // The import of the previous generation's data: the runner lives here,
    // not with the window, so an import that outlives its window still
    // reopens the library and gives maintenance back.
    LegacyImportRunner& getLegacyImportRunner();
    void closeLibraryForLegacyImport();
    bool reopenLibraryAfterLegacyImport (bool bumpStoredSequence);
    bool claimMaintenance() override;
    void releaseMaintenance() override;
    void closeLibraryForImport() override { closeLibraryForLegacyImport(); }
    bool waitForBackfillQuiesce() override;
    bool reopenLibraryAfterImport (bool databaseImported) override;

    //==========================================================================
    // The editor's callbacks (installed and cleared on the message thread).

    void setLibraryContentChangedCallback (std::function<void()> fn) { onLibraryContentChanged = std::move (fn); }
    void setFolderScanFinishedCallback (std::function<void (juce::int64, bool, bool)> fn) { onFolderScanFinished = std::move (fn); }
    void setGalaxyRebuiltCallback (std::function<void()> fn) { onGalaxyRebuilt = std::move (fn); }

private:
    /** Start-up: queues a scan of every folder whose last scan did not
        finish, and a layout when files lack a point on the map, so that
        neither a killed scan nor a killed layout is left for the background
        cycle (ten idle minutes, or a day after the last cycle). Holds
        maintenance until the scans end. An empty library has nothing to lay
        out: its rescans ask for their layout when they add files. */
    void queueUnfinishedLibraryWork (bool checkLayout);
    void releaseMaintenanceWhenIdle();
    /** Forgets the requests of a scanner about to go: a destroyed scanner
        posts no completions, and an id kept would hold maintenance and the
        status's resumed scan for ever. */
    void forgetScannerRequests();
    /** Every change this process makes to the library tells the others
        here, and marks its own bump as seen. */
    void bumpRegistryChangeCounter();
    /** An audition, a stack row or the host's transport plays. */
    bool isSomethingPlaying() const;
    /** True, and logged as "<request>: batch rename running, skipped", while a
        batch rename runs. */
    bool refusedDuringBatchRename (const char* request) const;
    std::unique_ptr<BatchRenameRunner> makeBatchRenameRunner (const juce::File& dataRoot);
    void startGenreRewriteRun();
    // The edits share the workers and the message thread's connection.
    friend class LibraryEdits;

    MasterContext& ctx;
    const std::function<void (bool run)> runBackgroundScanTimer;

    std::unique_ptr<CorvaneDatabase> libraryDb;
    std::unique_ptr<LibraryScanner> scanner;
    std::shared_ptr<BackfillState> backfillState = std::make_shared<BackfillState>();
    LibraryWorkerThreads libraryWorkers;
    juce::int64 libraryContentSeq = 0;
    bool startupInfoLogged = false;
    std::vector<juce::String> drumFolderPrefixes;
    GenreManager genreManager;
    FlexibleCollectionMap flexibleCollections;
    juce::String activeFlexibleCollectionId;

    // The genre rewrite's pending work (rewrite lock) and its shared run flags.
    std::mutex genreRewriteLock;
    std::vector<std::pair<juce::String, juce::String>> pendingGenreRenames;
    std::vector<juce::String> pendingGenreRemovals;
    GenreMatchTables pendingGenreTables;
    std::function<void()> pendingGenreRewriteDone;
    std::shared_ptr<std::atomic<bool>> genreRewriteRunning = std::make_shared<std::atomic<bool>> (false);
    std::shared_ptr<std::atomic<bool>> genreRewriteRerun = std::make_shared<std::atomic<bool>> (false);
    std::shared_ptr<std::atomic<juce::int32>> genreRewriteGeneration = std::make_shared<std::atomic<juce::int32>> (0);

    std::unique_ptr<GenerationsManager> generationsManager;
    std::unique_ptr<BatchRenameRunner> batchRenameRunner;
    int relocationsInFlight = 0;   // message thread: folder relocations launched and not yet delivered
    int folderRemovalsInFlight = 0;   // message thread: folder removals launched and not yet delivered
    juce::ListenerList<BatchRenameListener> batchRenameListeners;

    std::atomic<juce::int64> lastScanProgressMs { 0 };
    std::atomic<juce::int32> scanProgressDone { 0 }, scanProgressTotal { 0 }, scanProgressPhase { 0 };

    // The background cycle. Activity is stamped by edit entries before their
    // thread check, so possibly from another thread.
    std::atomic<juce::int64> lastLibraryActivityMs { 0 };
    juce::int64 lastBackgroundStepMs = 0;
    juce::int64 lastSkipLoggedActivityMs = -1;
    juce::int64 lastBackgroundRequestId = 0;
    juce::int64 lastCancelLoggedId = 0;
    juce::int64 legacyRecomputeRequestId = 0;
    std::vector<juce::int64> resumedScanRequestIds;   // start-up's scans of cut-short folders, not yet completed
    juce::uint32 cycleStartChangeCounter = 0;
    // The registry's library change counter as this process last took it in.
    std::atomic<juce::uint32> changeCounterSeen { 0 };
    juce::int64 lastGenerationsCheckMs = 0;
    juce::int32 generationsSignatureCount = -1;
    juce::int64 generationsSignatureNewestMs = -1;

    std::function<void()> onLibraryContentChanged, onGalaxyRebuilt;
    std::function<void (juce::int64, bool, bool)> onFolderScanFinished;

    LibraryEdits fileEdits { ctx, *this };

    // Destroyed first: it waits for its job, which calls this part.
    std::unique_ptr<LegacyImportRunner> legacyImportRunner;

    JUCE_DECLARE_NON_COPYABLE (MasterLibrary)
};
