// MasterLibrary: library work that moves whole folders or the
// library itself: saving a kept variation into the generations session
// folder, relocating watched folders to new roots (with the probe that
// tries a candidate root first), and letting go of the library around an
// import of the previous generation's data.
//
// A relocation holds the registry's maintenance-owner field from its entry
// until its completion step on the message thread (or the destructor), so
// that no other Radude maintains or relocates the library meanwhile.

#include "master/library/MasterLibrary.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "library/database/StoredPathRelocation.h"
#include "library/rename/JournaledRename.h"
#include "master/library/CorvaneBatchRenameRunner.h"
#include "master/MasterContext.h"
#include "master/controller/MasterController.h"
#include "master/stack/MasterStack.h"
#include "registry/SessionRegistry.h"
#include "tools/variations/GenerationsManager.h"

//==============================================================================
bool MasterLibrary::saveVariationToLibrary (const juce::String& sourcePath, const juce::String& name)
{
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("saveVariationToLibrary skipped: not on message thread");
        return false;
    }
    if (sourcePath.isEmpty() || ! juce::File (sourcePath).existsAsFile())
    {
        CorvaneLog::log ("saveVariationToLibrary: source not found: " + sourcePath);
        return false;
    }

    // A default File stands for no session. The session is read again after beginSession, since
    // that call can leave none, and saving then stops.
    if (generationsManager->getCurrentSession() == juce::File())
        generationsManager->beginSession();
    const auto session = generationsManager->getCurrentSession();
    if (session == juce::File())
    {
        CorvaneLog::log ("saveVariationToLibrary: no active session");
        return false;
    }

    // The name comes from the variations panel: a separator in it must not
    // lead the copy out of the session folder.
    auto baseName = name.trim().replaceCharacters ("<>:\"/\\|?*", "_________");
    // A typed extension is dropped whatever its case, so "Loop.MID" ends as "Loop.mid" and not as
    // "Loop.MID.mid".
    if (baseName.endsWithIgnoreCase (".mid"))
        baseName = baseName.dropLastCharacters (4);
    auto target = session.getChildFile (baseName + ".mid");
    // A taken name gets the first free number: if "Bass.mid" and "Bass_1.mid" exist, the copy
    // becomes "Bass_2.mid".
    for (int n = 1; target.exists(); ++n)
        target = session.getChildFile (baseName + "_" + juce::String (n) + ".mid");

    const auto fileName = target.getFileName();
    if (! generationsManager->copyToSession (juce::File (sourcePath), fileName))
    {
        CorvaneLog::log ("saveVariationToLibrary: copyToSession failed for " + fileName);
        return false;
    }

    // The root is watched, or lies inside a watched folder (Music/...): the
    // session folder is scanned as part of that folder, so the saved file
    // is in the library at once rather than at some later full scan.
    const auto root = generationsManager->getRootFolder();
    // Status 0 needs no further step, because addWatchedFolder has then requested the scan itself.
    // With 1 or 2 only the session folder is scanned, under the id of the existing watched folder.
    // Other statuses are logged, and the method still returns true, as the file is already saved.
    const auto added = addWatchedFolder (root);
    if (added.status == 1 || added.status == 2)
        startLibraryScan (session, added.folderId);
    else if (added.status != 0)
        CorvaneLog::log ("saveVariationToLibrary: root not auto-scanned (status " + juce::String (added.status)
                         + "): " + root.getFullPathName());
    return true;
}

//==============================================================================
void MasterLibrary::relocateFoldersAsync (std::vector<RelocateItem> items,
                                          std::function<void (const RelocateResult&)> completion)
{
    // completion runs on the message thread: at once, before this method returns, when maintenance
    // is busy, otherwise after the worker is through. It is not called for an empty list, for a
    // call from another thread or after shutdown.
    lastLibraryActivityMs = ctx.nowMs();
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("relocateFoldersAsync skipped: not on message thread");
        return;
    }
    if (items.empty())
        return;

    // A running rename holds maintenance, so the claim below would answer yes
    // to this instance and the folders would be rewritten beside the run.
    if (refusedDuringBatchRename ("relocateFoldersAsync") || ! ctx.registry.isMaintenanceOwner())
    {
        RelocateResult busy;
        busy.code = "maintenance-busy";
        busy.message = "library is temporarily locked by maintenance, please retry";
        if (completion != nullptr)
            completion (busy);
        return;
    }

    const auto databasePath = getLibraryDatabaseFile().getFullPathName();
    const auto dataRoot = getAppDataRoot();
    // isLibraryBusy reads this count, so a batch rename stays out from here until the completion
    // lowers it.
    ++relocationsInFlight;
    libraryWorkers.launch ([library = this, flag = ctx.shutdownFlag, databasePath, dataRoot, items = std::move (items),
                            completion = std::move (completion)] {
        if (flag->load())
            return;

        RelocateResult result;
        // Separate from result.ok: once the folder rows are rewritten the library has changed,
        // even if updating the paths stored elsewhere fails afterwards.
        bool applied = false;
        {
            CorvaneDatabase db;
            std::vector<FolderRelocationItem> plan;
            for (auto& item : items)
                plan.push_back ({ item.folderId, item.oldRoot, item.newRoot });

            // Each step is reached only if the one before it worked: open, check the whole plan,
            // rewrite the rows, then update the stored paths. A plan that fails the check leaves
            // through its own branch before relocateWatchedFolders is called.
            if (! db.open (databasePath))
            {
                result.code = "db-open-failed";
                result.message = databasePath;
                CorvaneLog::log ("Relocate worker DB open failed: " + databasePath);
            }
            else if (const auto check = db.checkFolderRelocation (plan); ! check.ok)
            {
                result.code = check.error;
                result.message = check.detail;
            }
            else
            {
                juce::int32 relinked = 0;
                if (! db.relocateWatchedFolders (plan, &relinked))
                {
                    result.code = "relocate-failed";
                    result.message = db.getLastErrorMessage();
                }
                else
                {
                    applied = true;
                    std::vector<PathPrefixPair> pairs;
                    for (auto& item : items)
                        pairs.push_back ({ item.oldRoot, item.newRoot });
                    const auto stores = relocateStoredPaths (pairs, dataRoot);
                    result.ok = stores.ok;
                    result.code = stores.errorCode;
                    result.message = stores.errorDetail;
                    result.relinkedFiles = relinked;
                    if (! stores.ok)
                        CorvaneLog::log ("Relocate storage update failed: " + stores.errorCode + " " + stores.errorDetail);
                }
            }
        }

        if (flag->load())
            return;
        if (! juce::MessageManager::callAsync ([library, flag, applied, result, completion] {
                if (flag->load())
                    return;
                // The count, the claim and the change notice are dealt with before completion
                // runs, so a caller that reacts to the result no longer meets this relocation in
                // the count.
                --library->relocationsInFlight;
                library->releaseMaintenanceWhenIdle();
                if (applied)
                    library->notifyLibraryChanged (true);
                if (completion != nullptr)
                    completion (result);
            }))
            CorvaneLog::log ("relocate folders completion scheduling failed");
    });
}

// Tries out a candidate root without the maintenance claim and without raising
// relocationsInFlight. In the result, ran tells an unopened database from a sample that found
// nothing: ran true with found 0 means that the sample was taken. completion is dropped when the
// call comes from another thread or shutdown comes first.
void MasterLibrary::probeRelocateAsync (juce::int64 folderId, juce::String candidateRoot, int sampleCount,
                                        std::function<void (const RelocateProbeResult&)> completion)
{
    lastLibraryActivityMs = ctx.nowMs();
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("probeRelocateAsync skipped: not on message thread");
        return;
    }

    const auto databasePath = getLibraryDatabaseFile().getFullPathName();
    libraryWorkers.launch ([flag = ctx.shutdownFlag, databasePath, folderId, candidateRoot = std::move (candidateRoot),
                            sampleCount, completion = std::move (completion)] {
        RelocateProbeResult result;
        if (! flag->load())
        {
            CorvaneDatabase db;
            if (db.open (databasePath))
            {
                const auto probe = db.sampleRelocationProbe (folderId, candidateRoot, sampleCount);
                result.ran = true;
                result.sampled = probe.sampled;
                result.found = probe.found;
                result.total = probe.total;
            }
            else
            {
                CorvaneLog::log ("Relocate probe DB open failed: " + databasePath);
            }
        }

        if (flag->load())
            return;
        if (! juce::MessageManager::callAsync ([flag, result, completion] {
                if (! flag->load() && completion != nullptr)
                    completion (result);
            }))
            CorvaneLog::log ("relocate probe completion scheduling failed");
    });
}

//==============================================================================
void MasterLibrary::closeLibraryForLegacyImport()
{
    if (! MasterContext::isMessageThread())
        return;

    // Asks the backfill to stop but does not wait for it; waitForBackfillQuiesce is the waiting
    // step.
    backfillState->cancelRequested.exchange (true);
    runBackgroundScanTimer (false);
    // These ids belong to the scanner that is about to go. If lastBackgroundRequestId were kept,
    // addWatchedFolder could cancel a request of the next scanner that happens to have the same
    // number.
    legacyRecomputeRequestId = 0;
    lastBackgroundRequestId = 0;
    lastCancelLoggedId = 0;

    // The scanner first: its destructor stops its thread and closes its own
    // connection before ours goes.
    auto oldScanner = std::move (scanner);
    oldScanner.reset();
    auto oldDb = std::move (libraryDb);
    oldDb.reset();
    CorvaneLog::log ("legacy import: scanner stopped and plugin database closed");
}

// Returns true when a recompute was queued and maintenance has to stay held for it. False means
// that nothing was queued, or that the database did not open, in which case collections, genres
// and controller mappings are not loaded again either.
bool MasterLibrary::reopenLibraryAfterLegacyImport (bool bumpStoredSequence)
{
    if (! MasterContext::isMessageThread())
        return false;

    initLibraryDatabase();
    if (libraryDb == nullptr)
        return false;

    // The order matters: the drum-folder list is written into the collections, so they must be
    // loaded before the refresh, and the scanner's tables are built from the genres, so these must
    // be loaded before the tables. The refresh also reads the database, which has to be open by
    // now.
    loadFlexibleCollections();
    loadGenres();
    refreshDrumFolderPrefixes();
    if (scanner != nullptr)
        scanner->setGenreMatchTables (buildGenreMatchTables (genreManager.getEnabledGenres()));
    // The import may have brought the previous generation's controller
    // mappings.
    if (auto* controller = ctx.parts.controller)
        controller->reloadMappings();

    notifyLibraryChanged (bumpStoredSequence);

    bool holdsMaintenance = false;
    if (scanner != nullptr)
    {
        // Keeping the id as lastBackgroundRequestId lets a folder that the user adds push this
        // recompute aside; legacyRecomputeRequestId remembers it as the one that belongs to the
        // import. An id of 0 means that nothing was queued.
        const auto id = scanner->requestStaleRecompute (1);
        if (id != 0)
        {
            lastBackgroundRequestId = id;
            legacyRecomputeRequestId = id;
            CorvaneLog::log ("legacy import: galaxy recompute queued (missing/stale vectors -> holds maintenance until done)");
            holdsMaintenance = true;
        }
    }
    CorvaneLog::log ("legacy import: plugin database runtime reopened");
    return holdsMaintenance;
}

// Answers whether the import may start. The rename test comes first, because the registry would
// say yes to this instance while its own rename holds the claim.
bool MasterLibrary::claimMaintenance()
{
    // The import closes and reopens the library under a running rename's
    // connection and journal: it waits like it does for a busy library.
    if (isBatchRenameRunning())
    {
        CorvaneLog::log ("legacy import: refused -- a batch rename is running");
        return false;
    }
    return ctx.registry.isMaintenanceOwner();
}

void MasterLibrary::releaseMaintenance()
{
    ctx.registry.releaseMaintenanceOwnership();
}

bool MasterLibrary::waitForBackfillQuiesce()
{
    return LibraryBackfill::waitForQuiesce (*backfillState);
}

bool MasterLibrary::reopenLibraryAfterImport (bool databaseImported)
{
    return reopenLibraryAfterLegacyImport (databaseImported);
}

//==============================================================================
namespace
{
// Translates between the runner's types and those of the journaled rename. The state of an outcome
// is passed on as its plain number, and onBatchRenameFinished reads 0 as renamed and 2 as failed,
// so the values of that enumeration must not change without the reader. The outcomes must also
// keep their order, because the reader pairs them with the items by index.
BatchRenameRunner::Result journaledBatchRename (const std::vector<BatchRenameRunner::Item>& items, CorvaneDatabase& db,
                                                const juce::File& journalFolder, const std::atomic<bool>& stop,
                                                const BatchRenameRunner::Progress& progress)
{
    std::vector<CorvaneRename::RenameItem> renames;
    renames.reserve (items.size());
    for (const auto& item : items)
        renames.push_back ({ item.dbId, item.oldPath, item.newFileName });

    const auto run = CorvaneRename::runBatchRenameWithJournal (renames, db, journalFolder, stop, progress);
    BatchRenameRunner::Result result;
    for (const auto& outcome : run.outcomes)
        result.items.push_back ({ (int) outcome.state, outcome.message });
    for (const auto& renamed : run.renamed)
        result.renamed.push_back ({ renamed.oldPath, renamed.newPath });
    result.error = run.error;
    return result;
}
} // namespace

// The hooks hold a bare this, so the runner must not call them after the library object is gone.
std::unique_ptr<BatchRenameRunner> MasterLibrary::makeBatchRenameRunner (const juce::File& dataRoot)
{
    CorvaneBatchRenameRunner::Hooks hooks;
    hooks.tryBegin = [this] { return ctx.registry.isMaintenanceOwner(); };
    // A folder relocation of this instance holds the maintenance claim the
    // run would take, so the claim alone would let the run in beside it; a
    // folder removal may be deleting the rows the run renames.
    hooks.isLibraryBusy = [this] {
        return (scanner != nullptr && scanner->isRunning()) || relocationsInFlight > 0 || folderRemovalsInFlight > 0;
    };
    hooks.end = [this] { ctx.registry.releaseMaintenanceOwnership(); };
    hooks.onFinished = [this] (const BatchRenameRunner::Result& result, const std::vector<BatchRenameRunner::Item>& items) {
        onBatchRenameFinished (result, items);
    };
    return std::make_unique<CorvaneBatchRenameRunner> (std::move (hooks), dataRoot, journaledBatchRename);
}

bool MasterLibrary::runBatchRename (std::vector<BatchRenameRunner::Item> items,
                                    BatchRenameRunner::Progress progress,
                                    BatchRenameRunner::Completion completion)
{
    if (batchRenameRunner == nullptr)
    {
        BatchRenameRunner::Result busy;
        busy.error = "busy";
        if (completion != nullptr)
            completion (busy);
        return false;
    }
    // Collected first, because the items are moved into start below. Playback of these files is
    // stopped before the run is asked for, and so also when start refuses.
    std::vector<juce::int64> ids;
    for (const auto& item : items)
        ids.push_back (item.dbId);
    stopAuditionOfAny (ids);
    return batchRenameRunner->start (std::move (items), std::move (progress), std::move (completion), ctx.shutdownFlag);
}

bool MasterLibrary::isBatchRenameRunning() const
{
    return batchRenameRunner != nullptr && batchRenameRunner->isBusy();
}

void MasterLibrary::requestBatchRenameStop()
{
    if (batchRenameRunner != nullptr)
        batchRenameRunner->requestStop();
}

void MasterLibrary::onBatchRenameFinished (const BatchRenameRunner::Result& result,
                                           const std::vector<BatchRenameRunner::Item>& items)
{
    std::vector<std::pair<juce::int64, juce::String>> renamedFiles;
    // There can be fewer results than items. With 5 items and 3 results only the first 3 are
    // paired; reading on would run past the end of the results.
    const auto count = juce::jmin (items.size(), result.items.size());
    for (size_t i = 0; i < count; ++i)
        if (result.items[i].status == 0)
            renamedFiles.emplace_back (items[i].dbId,
                                       juce::File (items[i].oldPath).getSiblingFile (items[i].newFileName).getFullPathName());
    // The stack is told the new paths first, before the listeners and the change notice below can
    // cause others to look at the files.
    ctx.stack().followRenamedFiles (renamedFiles);
    if (! result.renamed.empty())
        batchRenameListeners.call ([&] (BatchRenameListener& listener) { listener.batchRenameFinished (result.renamed); });

    notifyLibraryChanged (true);

    // Other statuses are counted on neither side: 0, 0, 1, 2 gives 2 renamed and 1 failed.
    int renamed = 0, failed = 0;
    for (auto& item : result.items)
    {
        renamed += item.status == 0 ? 1 : 0;
        failed += item.status == 2 ? 1 : 0;
    }
    CorvaneLog::log ("BatchRename: renamed " + juce::String (renamed) + ", failed " + juce::String (failed)
                     + (result.error.isNotEmpty() ? ", error: " + result.error : juce::String()));

    CorvaneActivity::record (CorvaneActivity::Category::Library, "file.rename.batch", "Renamed files",
                             { "renamed", "failed" }, { juce::String (renamed), juce::String (failed) });
}

//==============================================================================
void MasterLibrary::loadFilesUnderPathAsync (const juce::String& folderPath, RenameInputsCompletion completion,
                                             RenameInputsFilter keep)
{
    // keep runs on the worker inside the query, while the connection is open, so it must not touch
    // anything that belongs to the message thread. A folder without library files is logged but is
    // no error; the caller still gets loaded as true.
    runLibraryQueryAsync ([folderPath, keep = std::move (keep)] (CorvaneDatabase& db) {
        const auto files = collectLibraryFilesUnder (db, folderPath);
        if (files.empty())
            CorvaneLog::log ("BatchRename: no library files under " + folderPath);
        auto inputs = loadBatchRenameItems (db, files);
        return keep != nullptr ? keep (std::move (inputs)) : inputs;
    }, std::move (completion));
}

void MasterLibrary::loadFileListAsync (std::vector<LibraryFileRef> files, RenameInputsCompletion completion)
{
    runLibraryQueryAsync ([files = std::move (files)] (CorvaneDatabase& db) { return loadBatchRenameItems (db, files); },
                          std::move (completion));
}

// Both loaders go through here: query runs on a worker with its own connection, completion on the
// message thread. After shutdown completion is not called. When no worker could be started it is
// called directly, before this method returns.
void MasterLibrary::runLibraryQueryAsync (std::function<RenameInputs (CorvaneDatabase&)> query,
                                          RenameInputsCompletion completion)
{
    auto destroyed = ctx.shutdownFlag;
    // The leading :: picks the free function, which the member of the same name would otherwise
    // hide.
    const auto path = ::getLibraryDatabaseFile (getAppDataRoot()).getFullPathName();
    // completion is copied into the worker rather than moved, as the branch for a failed launch
    // still needs it.
    const bool launched = libraryWorkers.launch ([destroyed, path, query, completion] {
        if (destroyed->load())
            return;
        RenameInputs inputs;
        {
            CorvaneDatabase db;
            if (db.open (path))
            {
                inputs = query (db);
                // Set after the query, so it also holds for inputs that a filter has rebuilt. It
                // separates an empty result from a database that could not be opened.
                inputs.loaded = true;
            }
            else
            {
                CorvaneLog::log ("BatchRename: input load failed, cannot open " + path);
            }
        }
        if (destroyed->load() || completion == nullptr)
            return;
        juce::MessageManager::callAsync ([destroyed, completion, inputs = std::move (inputs)]() mutable {
            if (! destroyed->load())
                completion (std::move (inputs));
        });
    });
    // Without a thread the dialog would wait for ever: it hears "could not read".
    if (! launched && completion != nullptr && ! destroyed->load())
        completion (RenameInputs {});
}
