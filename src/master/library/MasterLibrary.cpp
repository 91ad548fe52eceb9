// MasterLibrary: the library start-up, the message-thread facade over its
// own library connection, the library-change notice and the shutdown.
//
// The facade's guard is one rule for every entry: the message thread first,
// then an open connection; a refusal is one log line and the empty result,
// never an exception or a dialog.

#include "master/library/MasterLibrary.h"
#include "library/rename/JournaledRename.h"
#include "master/library/CorvaneBatchRenameRunner.h"

#include "analysis/similarity/GenreMatching.h"
#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/ProgramVersion.h"
#include "library/database/SqliteStatement.h"
#include "library/rename/JournaledRename.h"
#include "master/MasterContext.h"
#include "master/audition/MasterAudition.h"
#include "registry/SessionRegistry.h"
#include "services/UsageMetrics.h"
#include "tools/variations/GenerationsManager.h"

#ifndef CORVANE_BUILD_REVISION
 // Used when the build does not define a revision, so the version line in the start-up log still
 // compiles and shows a placeholder.
 #define CORVANE_BUILD_REVISION "0000000"
#endif

namespace
{
// Shared by both ways the start-up can fail, the folders and the open itself. The event has no
// details; the log line written just before each call says which one it was.
void recordDbOpenFailed()
{
    CorvaneActivity::record (CorvaneActivity::Category::System, "error.db_open_failed", "DB open failed");
}
} // namespace

//==============================================================================
MasterLibrary::MasterLibrary (MasterContext& context, std::function<void (bool run)> runTimer)
    : ctx (context),
      runBackgroundScanTimer (std::move (runTimer)),
      generationsManager (std::make_unique<GenerationsManager>())
{
}

// Defined in this file because GenerationsManager is a complete type here, which the unique_ptr
// needs in order to delete it.
MasterLibrary::~MasterLibrary() = default;

// The enabled genres go into the match tables that initLibraryDatabase builds for the scanner and
// the backfill, so the catalogues should be loaded before it runs.
void MasterLibrary::loadCatalogues()
{
    FlexibleCollectionJson::validateFlexibleCollection (flexibleCollections, CorvaneSettings().getFlexibleCollections());
    genreManager.seedDefaultGenres();
}

// Expects the shutdown flag to be set already. Workers test it to end early, and a completion
// still waiting in the message queue tests it before it touches the library closed here.
void MasterLibrary::closeForShutdown()
{
    // Edit, backfill and count workers see the shutdown flag and end;
    // joining them here means no thread of ours runs once the processor (and
    // the module holding its code) is gone. The scanner's destructor stops
    // its thread and closes its own connection before ours goes.
    libraryWorkers.joinAll();
    // A running batch rename is asked to stop and waited for (with a limit).
    batchRenameRunner.reset();
    scanner.reset();
    libraryDb.reset();
}

//==============================================================================
bool MasterLibrary::libraryGuard (const char* name) const
{
    // With the thread test first, a call from another thread returns before it reads libraryDb, a
    // pointer that the start-up and the shutdown replace.
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log (juce::String (name) + " skipped: not on message thread");
        return false;
    }
    if (libraryDb == nullptr || ! libraryDb->isOpen())
    {
        CorvaneLog::log (juce::String (name) + " skipped: database not ready");
        return false;
    }
    return true;
}

juce::File MasterLibrary::getLibraryDatabaseFile() const
{
    // The leading colons pick the free function of the same name; without them the member, which
    // takes no argument, would hide it.
    return ::getLibraryDatabaseFile (getAppDataRoot());
}

//==============================================================================
void MasterLibrary::initLibraryDatabaseAsync()
{
    // On the message thread the start-up runs before this returns, so a caller there can use the
    // database straight away if it opened. From any other thread it is only queued.
    if (MasterContext::isMessageThread())
    {
        if (! ctx.shutdownFlag->load())
            initLibraryDatabase();
        return;
    }

    // The flag is captured next to this, so the queued call can test it first and leave the object
    // alone once shutdown has begun.
    auto flag = ctx.shutdownFlag;
    if (! juce::MessageManager::callAsync ([this, flag] {
            if (! flag->load())
                initLibraryDatabase();
        }))
        CorvaneLog::log ("DB async init scheduling failed");
}

void MasterLibrary::initLibraryDatabase()
{
    // An open library makes a second call do nothing, so a reopen has to clear libraryDb first.
    if (ctx.shutdownFlag->load() || libraryDb != nullptr)
        return;

    const auto root = getAppDataRoot();
    if (! ensureAppDataFolders (root))
    {
        CorvaneLog::log ("DB init failed: could not create Corvane directories");
        recordDbOpenFailed();
        return;
    }

    const auto dbFile = ::getLibraryDatabaseFile (root);
    // Kept in a local until the open succeeds. After a failure libraryDb is still null, so the
    // guards go on refusing and a later call can try again.
    auto db = std::make_unique<CorvaneDatabase>();
    if (! db->open (dbFile.getFullPathName()))
    {
        CorvaneLog::log ("DB init failed: " + dbFile.getFullPathName());
        recordDbOpenFailed();
        return;
    }
    libraryDb = std::move (db);

    // A caller that already holds maintenance (the reopen after an import)
    // keeps it: only an ownership claimed here for the repair is given back.
    // A running rename's own journal is open, not interrupted.
    const bool heldMaintenance = ctx.registry.isMaintenanceOwnerNoClaim();
    if (! isBatchRenameRunning() && ctx.registry.isMaintenanceOwner())
    {
        // A batch rename cut short by a crash left files under temporary
        // names or the library behind the disk; only the maintenance owner
        // may touch the journal, so no other instance's run is mid-flight.
        CorvaneRename::repairRenameJournal (*libraryDb, root.getChildFile ("rename_journal"));
        if (! heldMaintenance)
            ctx.registry.releaseMaintenanceOwnership();
    }
    // Built on the first successful start-up and kept through a reopen, so a rename that is under
    // way does not lose its runner.
    if (batchRenameRunner == nullptr)
        batchRenameRunner = makeBatchRenameRunner (root);

    // The starting value of the cached sequence; notifyLibraryChanged and refreshLibraryContentSeq
    // read it again later.
    libraryContentSeq = libraryDb->getLibraryContentSeq();
    // The usage counts take the library's size once per process.
    const auto libraryFiles = libraryDb->getMidiFileCount();
    UsageMetrics::recordLibrarySizeStatic (libraryFiles);
    refreshDrumFolderPrefixes();

    forgetScannerRequests();
    // Cleared before the new scanner is built. With a plain assignment the new one would be
    // constructed while the old one still had its thread and connection.
    scanner.reset();
    scanner = std::make_unique<LibraryScanner> (dbFile);

    // The callback holds the backfill state itself, not this object, so waiting for the backfill
    // does not go through the library.
    auto backfill = backfillState;
    scanner->setQuiesceBackfill ([backfill] { return LibraryBackfill::waitForQuiesce (*backfill); });
    scanner->setGenreMatchTables (buildGenreMatchTables (genreManager.getEnabledGenres()));

    auto flag = ctx.shutdownFlag;
    scanner->setOnComplete ([this, flag] (const LibraryScanner::Completion& completion) {
        if (! flag->load())
            onScanCompleted (completion);
    });
    scanner->setOnProgress ([this, flag] (int done, int total, int phase) {
        if (flag->load())
            return;
        // Three separate stores follow, not one snapshot: a reader can catch a new done value
        // beside the total of the moment before.
        lastScanProgressMs.exchange (juce::Time::currentTimeMillis());
        scanProgressDone.exchange (done);
        scanProgressTotal.exchange (total);
        // Only the layout and optimizing phases keep their own value; every other phase the
        // scanner reports is shown as scanning.
        scanProgressPhase.exchange (phase == LibraryScanner::ScanPhase::galaxyLayout
                                            || phase == LibraryScanner::ScanPhase::optimizing
                                        ? phase
                                        : LibraryScanner::ScanPhase::scanning);
    });

    // Once per library object: a reopen writes neither these lines nor the file count again.
    if (! startupInfoLogged)
    {
        startupInfoLogged = true;
        CorvaneLog::log ("Corvane: " + juce::String (programVersionTag) + " (" + CORVANE_BUILD_REVISION + ")");
        CorvaneLog::log ("DAW: " + juce::String (juce::PluginHostType().getHostDescription()));
        CorvaneLog::log ("format: " + juce::String (juce::AudioProcessor::getWrapperTypeDescription (ctx.processor.wrapperType)));
        CorvaneLog::log ("DB path: " + dbFile.getFullPathName());
        // Bytes divided by 1024 twice, with one decimal: 5242880 bytes is logged as 5.0 MB.
        CorvaneLog::log ("DB size: " + juce::String ((double) dbFile.getSize() / 1048576.0, 1) + " MB");
        CorvaneLog::log ("DB modified: " + dbFile.getLastModificationTime().formatted ("%Y-%m-%d %I:%M %p"));

        const auto path = dbFile.getFullPathName();
        // The worker gets the flag and the path alone and holds no pointer to the library.
        libraryWorkers.launch ([flag, path] { LibraryBackfill::countLibraryFiles (flag, path); });
    }

    // Opening changes no content, so the stored sequence is left as it is; the registry counter
    // still moves and the listener is told to load.
    notifyLibraryChanged (false);
    noteLibraryActivity();
    queueUnfinishedLibraryWork (libraryFiles > 0);

    LibraryBackfill::Job job;
    job.shutdownFlag = ctx.shutdownFlag;
    job.databasePath = ::getLibraryDatabaseFile (getAppDataRoot()).getFullPathName();
    job.state = backfillState;
    job.genreTables = buildGenreMatchTables (genreManager.getEnabledGenres());
    // Uses this object from the backfill job, which is why closeForShutdown joins the workers
    // before it closes the database. It passes true because updated files are a change of content.
    job.onFilesUpdated = [this] { notifyLibraryChanged (true); };
    // The lambda is mutable so that the job can be moved out of it; in a const closure the move
    // would fall back to a copy.
    libraryWorkers.launch ([job = std::move (job)]() mutable { LibraryBackfill::run (std::move (job)); });

    // Reached only when the whole start-up went through; the early returns above leave the timer
    // as it was.
    runBackgroundScanTimer (true);
}


//==============================================================================
bool MasterLibrary::isDatabaseReady() const
{
    // The same conditions as libraryGuard but without a log line, so it can be polled while the
    // database is not open yet.
    return MasterContext::isMessageThread() && libraryDb != nullptr && libraryDb->isOpen();
}

bool MasterLibrary::isLibraryScanning() const
{
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("isLibraryScanning skipped: not on message thread");
        return false;
    }
    return scanner != nullptr && scanner->isRunning();
}

int MasterLibrary::getFileRating (juce::int64 dbId)
{
    if (! isDatabaseReady() || dbId <= 0)
        return -1;
    // Stays -1 if the statement cannot be prepared or no row has this id, so the caller can tell a
    // missing file from a rating of 0.
    int rating = -1;
    // The lambda writes to the local rating by reference, which relies on withConnection running
    // it before it returns.
    libraryDb->withConnection ([&] (sqlite3* connection) {
        ScopedStatement s (connection, "SELECT rating FROM midi_files WHERE id = ?1 LIMIT 1");
        if (! s)
            return;
        s.bind (1, dbId);
        if (s.step() == SQLITE_ROW)
            rating = s.columnInt (0);
    });
    return rating;
}

CorvaneDatabase::FileRecord MasterLibrary::getLibraryFileById (juce::int64 dbId)
{
    if (! libraryGuard ("getLibraryFileById"))
        return {};
    return libraryDb->getMidiFileById (dbId);
}

juce::StringArray MasterLibrary::getDistinctTimeSignatures()
{
    return libraryGuard ("getDistinctTimeSignatures") ? libraryDb->getDistinctTimeSignatures() : juce::StringArray();
}

bool MasterLibrary::hasFilesUnderPath (const juce::String& folderPath)
{
    return libraryGuard ("hasFilesUnderPath") && libraryDb->hasFilesUnderPath (folderPath);
}

int MasterLibrary::countFilesUnderPath (const juce::String& folderPath)
{
    return libraryGuard ("countFilesUnderPath") ? libraryDb->countFilesUnderPath (folderPath) : 0;
}

std::vector<CorvaneDatabase::GenreFolderCount> MasterLibrary::getGenreFolderBreakdown (const juce::String& genre)
{
    if (! libraryGuard ("getGenreFolderBreakdown"))
        return {};
    return libraryDb->getGenreFolderBreakdown (genre);
}

std::vector<std::pair<juce::String, juce::int32>> MasterLibrary::getGenreCounts()
{
    if (! libraryGuard ("getGenreCounts"))
        return {};
    return libraryDb->getGenreCounts();
}

std::vector<std::pair<juce::int64, std::vector<float>>> MasterLibrary::getAllGalaxyVectors()
{
    if (! libraryGuard ("getAllGalaxyVectors"))
        return {};
    return libraryDb->getGalaxyVectors (0);
}

juce::StringArray MasterLibrary::getDrumSubfolderPathsForFolder (juce::int64 folderId)
{
    return libraryGuard ("getDrumSubfolderPathsForFolder") ? libraryDb->getDrumSubfolderPaths (folderId)
                                                            : juce::StringArray();
}

std::vector<CorvaneDatabase::FolderFileItem> MasterLibrary::getFileItemsUnderPath (const juce::String& folderPath)
{
    if (! libraryGuard ("getFileItemsUnderPath"))
        return {};
    // The clock is read again before the log text is built, so the figure covers the query alone.
    const double start = juce::Time::getMillisecondCounterHiRes();
    auto items = libraryDb->getFileItemsUnderPath (folderPath);
    const double elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    CorvaneLog::log ("getFileItemsUnderPath requested path=" + folderPath + " returned=" + juce::String ((int) items.size())
                     + " elapsedMs=" + juce::String (elapsed, 1));
    return items;
}

std::vector<CorvaneDatabase::BrowseRow> MasterLibrary::getBrowseRowsByIds (const std::vector<juce::int64>& ids)
{
    if (! libraryGuard ("getBrowseRowsByIds"))
        return {};
    // The log shows both counts, so ids that were asked for but brought no row can be seen from
    // the difference.
    const double start = juce::Time::getMillisecondCounterHiRes();
    auto rows = libraryDb->browseMidiFilesByIds (ids);
    const double elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    CorvaneLog::log ("getBrowseRowsByIds requested=" + juce::String ((int) ids.size()) + " returned="
                     + juce::String ((int) rows.size()) + " elapsedMs=" + juce::String (elapsed, 1));
    return rows;
}

std::vector<CorvaneDatabase::WatchedFolder> MasterLibrary::getWatchedFolders (CorvaneDatabase::FolderFileCounts counts)
{
    if (! libraryGuard ("getWatchedFolders"))
        return {};
    return libraryDb->getWatchedFolders (true, counts);
}

//==============================================================================
void MasterLibrary::notifyLibraryChanged (bool bumpStoredSequence)
{
    // Other processes are told unless a bump was asked for and failed. With no bump requested, or
    // no database object, this stays true.
    bool tellOthers = true;
    if (bumpStoredSequence && libraryDb != nullptr)
    {
        // Assumed failed until the statement reports that it is done, so other processes are not
        // sent to reload over a sequence that did not move.
        tellOthers = false;
        libraryDb->withConnection ([&] (sqlite3* connection) {
            // Inserts the key with 1 the first time and afterwards adds one to it. The value is
            // kept as text, so it is cast both ways: '41' becomes 41, then 42, and is stored as
            // '42'.
            ScopedStatement s (connection, "INSERT INTO app_config (key, value) VALUES ('library_content_seq', '1')\n"
                                           "ON CONFLICT(key) DO UPDATE SET value = CAST(CAST(value AS INTEGER) + 1 AS TEXT)");
            if (s && s.step() == SQLITE_DONE)
                tellOthers = true;
            else
                CorvaneLog::log ("DB library content seq bump failed: " + libraryDb->getLastErrorMessage());
        });
        // Read back instead of counted up locally, since another process may have raised the same
        // row in the meantime.
        if (tellOthers)
            libraryContentSeq = libraryDb->getLibraryContentSeq();
    }

    if (tellOthers)
        bumpRegistryChangeCounter();

    // Runs even after a failed bump: this process still has to show what it changed.
    if (onLibraryContentChanged != nullptr)
        onLibraryContentChanged();
}

// Moves the registry counter alone. The rating edits use it because their own callbacks have
// already updated this process, so neither the stored sequence nor the local notice is needed.
void MasterLibrary::tellOtherProcessesLibraryChanged()
{
    bumpRegistryChangeCounter();
}

void MasterLibrary::bumpRegistryChangeCounter()
{
    auto* registry = ctx.registry.getSessionRegistry();
    if (registry == nullptr || ! registry->isOpen())
        return;
    // This process knows its own change: the mark moves along, unless a
    // change of another process came in before it and is not seen yet.
    const auto after = registry->incrementLibraryChangeCounter();
    // With 7 seen and our bump giving 8, before is 7 and the mark moves to 8. If another process
    // had already made it 8, ours gives 9, before is 8, the mark stays at 7 and the foreign change
    // is still found.
    auto before = after - 1u;
    changeCounterSeen.compare_exchange_strong (before, after);
}

bool MasterLibrary::hasLibraryChangeFromAnotherProcess() const
{
    // Tests for a difference, not for a larger value, so it keeps working when the unsigned
    // counter wraps round to 0.
    return getRegistryLibraryChangeCounter() != changeCounterSeen.load();
}

void MasterLibrary::takeLibraryChangesAsSeen()
{
    // Takes whatever the counter shows at this moment, so a change that arrives afterwards still
    // counts as new.
    changeCounterSeen = getRegistryLibraryChangeCounter();
}

void MasterLibrary::refreshLibraryContentSeq()
{
    if (libraryDb != nullptr)
        libraryContentSeq = libraryDb->getLibraryContentSeq();
}

juce::uint32 MasterLibrary::getRegistryLibraryChangeCounter() const
{
    return ctx.registry.getLibraryChangeCounter();
}

bool MasterLibrary::getScanProgress (int& done, int& total, int* phase) const
{
    // Both values are written even when the result is false, so the caller's variables are
    // overwritten either way. A total of 0 means there is no progress to show.
    done = scanProgressDone.load();
    total = scanProgressTotal.load();
    if (phase != nullptr)
        *phase = scanProgressPhase.load();
    return total > 0;
}

bool MasterLibrary::getBackfillProgress (int& done, int& total) const
{
    done = backfillState->done.load();
    total = backfillState->total.load();
    return total > 0;
}

std::vector<juce::int64> MasterLibrary::getFileIdsUnderPath (const juce::String& folderPath)
{
    // An empty list can mean a folder without files or a database that is not open; the caller
    // cannot tell the two apart.
    if (libraryDb == nullptr || ! libraryDb->isOpen())
        return {};
    return libraryDb->getFileIdsUnderPath (folderPath);
}

void MasterLibrary::stopAuditionOfAny (const std::vector<juce::int64>& ids)
{
    if (ids.empty())
        return;
    // The player still reads the old file's clip; renaming or deleting the
    // file under it would leave it playing something the library lost.
    const auto playing = ctx.audition().getPlaybackState().dbId;
    // Only a positive id is looked up, so a player with no library file loaded is left alone, as
    // is one playing a file outside the list.
    if (playing > 0 && std::find (ids.begin(), ids.end(), playing) != ids.end())
        ctx.audition().stopPlayback();
}

//==============================================================================
LegacyImportRunner& MasterLibrary::getLegacyImportRunner()
{
    // The runner is created on first use without a lock, which is sound only as long as one thread
    // asks for it.
    JUCE_ASSERT_MESSAGE_THREAD
    if (legacyImportRunner == nullptr)
        legacyImportRunner = std::make_unique<LegacyImportRunner> (static_cast<LegacyImportLibraryHost&> (*this));
    // The reference is good until shutDownLegacyImport destroys the runner, so callers should ask
    // again instead of keeping it.
    return *legacyImportRunner;
}

void MasterLibrary::shutDownLegacyImport()
{
    // Cancels and waits for a running job before the library and the
    // registry it uses go away; the runner settles an outcome whose
    // completion has not arrived (log, "done" flag, maintenance).
    legacyImportRunner.reset();
}
