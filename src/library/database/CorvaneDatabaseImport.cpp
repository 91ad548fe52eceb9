// Safe import of another library file (the previous generation's library).
//
// Everything happens on a temporary copy next to the target: the copy must
// pass an integrity check, is opened with the current schema (the migration
// steps run on it), rebuilt, converted and compacted, checked again, and only
// then swapped in under the library lock. The target and its sidecars are not
// touched before the swap.
//
// The swap is crash-safe: at no moment is there no library at the target.
//  1. The target's WAL is folded into it, so its -wal and -shm carry nothing
//     the main file lacks.
//  2. The backup is a second name of the target (a hard link; a copy where
//     the file system has no links); the target itself stays where it is.
//  3. The target's (now empty) sidecars move to the backup's names, so none is
//     left to be read with the new file.
//  4. The copy is renamed over the target in one atomic rename.
//  5. The backup goes.
// With no library at the target, sidecars left there by a deleted one are
// removed before the rename, so they are never replayed over the new file.
// Killed before 4, the old library is in place and complete; killed after, the
// new one is. A crash may leave a "<target>.bak-<ms>" file behind, never less
// than one whole library.

#include "library/database/CorvaneDatabase.h"

#include "library/database/LibraryDbLock.h"
#include "platform/files/FreeSpace.h"
#include "platform/files/OpenFileHandles.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <thread>
#include <unistd.h>

namespace
{
constexpr juce::int64 copyBlockBytes = 4194304;
constexpr size_t outputBufferBytes = 16384;
constexpr juce::int64 minimumHeadroomBytes = 268435456;
constexpr int importBusyTimeoutMs = 30000;

std::atomic<int> lockTimeoutSeam { 0 };
std::atomic<juce::int64 (*) (const juce::File&)> freeSpaceSeam { nullptr };
std::atomic<void (*) (const char*)> checkpointSeam { nullptr };
std::atomic<void (*) (int)> retryPauseSeam { nullptr };


juce::int64 freeBytesFor (const juce::File& folder)
{
    if (auto* probe = freeSpaceSeam.load())
        return probe (folder);
    return corvane::platform::FreeSpace::bytesAvailable (folder);
}

void passCheckpoint (const char* name)
{
    if (auto* observer = checkpointSeam.load())
        observer (name);
}

juce::File sibling (const juce::File& file, const char* suffix)
{
    return juce::File (file.getFullPathName() + suffix);
}

/** Opens an existing file read-write with SQLite, defensively (it came from
    outside); null with nothing left open on failure. */
sqlite3* openBareCopy (const juce::File& file)
{
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
    {
        if (handle != nullptr)
            sqlite3_close (handle);
        return nullptr;
    }
    sqlite3_db_config (handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_busy_timeout (handle, importBusyTimeoutMs);
    return handle;
}

/** WAL folded in and "PRAGMA integrity_check" answering "ok". Closes the handle. */
bool checkpointAndVerify (sqlite3* handle)
{
    const bool ok = execSqlLoggedOn (handle, "PRAGMA wal_checkpoint(TRUNCATE)") && isIntegrityOk (handle);
    sqlite3_close (handle);
    return ok;
}

/** Forces a file's data to disk, so the rename that publishes it cannot
    outlive its content on a crash of the machine. */
void syncToDisk (const juce::File& file)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}

/** Atomically replaces `to` (if any) with `from`. */
bool renameOver (const juce::File& from, const juce::File& to)
{
    return std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
}

/** A second name for an existing file: a hard link, or a copy where links
    are not possible. */
bool makeSecondName (const juce::File& file, const juce::File& secondName)
{
    if (::link (file.getFullPathName().toRawUTF8(), secondName.getFullPathName().toRawUTF8()) == 0)
        return true;
    return file.copyFileTo (secondName) && secondName.existsAsFile();
}

class ImportRun
{
public:
    ImportRun (const juce::String& sourceFile, const juce::String& targetFile,
               std::function<void (CorvaneDatabase::DbImportProgress)> callback, const std::atomic<bool>& cancelFlag)
        : sourcePath (sourceFile), targetPath (targetFile), progress (std::move (callback)), cancel (cancelFlag)
    {
    }

    SafeImportResult run();

private:
    SafeImportResult fail (const juce::String& message)
    {
        juce::Logger::writeToLog ("DB safe import failed: " + message);
        return { 2, message };
    }

    SafeImportResult cancelled()
    {
        juce::Logger::writeToLog ("DB safe import cancelled");
        return { 1, "cancelled" };
    }

    bool isCancelled() const { return cancel.load(); }

    void report (juce::int64 done, juce::int64 total, int stage)
    {
        if (progress)
            progress ({ done, total, stage });
    }

    void deleteTemporaryFiles()
    {
        for (auto* suffix : { "", "-wal", "-shm" })
            sibling (temporary, suffix).deleteFile();
    }

    void deleteTemporarySidecars()
    {
        sibling (temporary, "-wal").deleteFile();
        sibling (temporary, "-shm").deleteFile();
    }

    void sweepStaleTemporaries();
    bool copyFileWithProgress (const juce::File& from, const juce::File& to);
    bool hasRoomForVacuum (const juce::File& databaseFile);
    juce::File makeBackupFileName() const;
    SafeImportResult swap();

    juce::String sourcePath, targetPath;
    std::function<void (CorvaneDatabase::DbImportProgress)> progress;
    const std::atomic<bool>& cancel;

    juce::File source, target, folder, temporary;
    juce::int64 bytesTotal = 0, bytesCopied = 0;
};

void ImportRun::sweepStaleTemporaries()
{
    int deleted = 0, failed = 0;
    for (auto& stale : folder.findChildFiles (juce::File::findFiles, false, "Corvane_Library.import*"))
        (stale.deleteFile() ? deleted : failed) += 1;
    if (deleted + failed > 0)
        juce::Logger::writeToLog ("DB safe import: swept stale temps deleted=" + juce::String (deleted) + " failed=" + juce::String (failed));
}

bool ImportRun::copyFileWithProgress (const juce::File& from, const juce::File& to)
{
    juce::FileInputStream in (from);
    if (! in.openedOk() || to.exists())
        return false;
    juce::FileOutputStream out (to, outputBufferBytes);
    if (! out.openedOk())
        return false;

    juce::HeapBlock<char> block ((size_t) copyBlockBytes);
    const auto length = in.getTotalLength();
    while (in.getPosition() < length)
    {
        if (isCancelled())
            return false;
        const int read = in.read (block.getData(), (int) juce::jmin (copyBlockBytes, length - in.getPosition()));
        if (read <= 0 || ! out.write (block.getData(), (size_t) read))
            return false;
        bytesCopied += read;
        report (bytesCopied, bytesTotal, 0);
        if (isCancelled())
            return false;
    }
    out.flush();
    return ! out.getStatus().failed();
}

bool ImportRun::hasRoomForVacuum (const juce::File& databaseFile)
{
    const auto need = (juce::int64) (2.0 * (double) databaseFile.getSize()) + minimumHeadroomBytes;
    const auto free = juce::jmax ((juce::int64) 0, freeBytesFor (databaseFile.getParentDirectory()));
    const bool enough = ! (free > 0 && free < need);
    juce::Logger::writeToLog ("DB safe import: VACUUM disk preflight " + juce::String (enough ? "ok" : "insufficient")
             + ", need=" + juce::String (need) + " free=" + juce::String (free));
    return enough;
}

juce::File ImportRun::makeBackupFileName() const
{
    const auto base = target.getFileName() + ".bak-" + juce::String (juce::Time::currentTimeMillis());
    auto candidate = folder.getChildFile (base);
    for (int n = 2; candidate.exists(); ++n)
        candidate = folder.getChildFile (base + "_" + juce::String (n));
    return candidate;
}

SafeImportResult ImportRun::run()
{
    source = juce::File::isAbsolutePath (sourcePath) ? juce::File (sourcePath) : juce::File();
    if (sourcePath.isEmpty() || source == juce::File() || ! source.existsAsFile() || source.getSize() < 1)
        return fail ("legacy source is missing or empty");

    folder = juce::File::isAbsolutePath (targetPath) ? juce::File (targetPath).getParentDirectory() : juce::File();
    if (folder == juce::File() || ! folder.createDirectory().wasOk())
        return fail ("could not create target directory " + (folder == juce::File() ? targetPath : folder.getFullPathName()));
    target = juce::File (targetPath);

    sweepStaleTemporaries();
    temporary = folder.getNonexistentChildFile ("Corvane_Library.import-", ".db", false);
    deleteTemporaryFiles();

    const juce::File sourceFiles[] = { source, sibling (source, "-wal"), sibling (source, "-shm") };
    const juce::File copyFiles[] = { temporary, sibling (temporary, "-wal"), sibling (temporary, "-shm") };
    for (auto& file : sourceFiles)
        if (file.existsAsFile())
            bytesTotal += file.getSize();
    juce::Logger::writeToLog ("DB safe import: start, source=" + source.getFullPathName() + " target=" + target.getFullPathName()
             + " bytesTotal=" + juce::String (bytesTotal));

    const auto free = freeBytesFor (folder);
    if (free >= 0)
    {
        const auto need = bytesTotal + juce::jmax (bytesTotal / 8, minimumHeadroomBytes);
        if (free > 0 && free < need)
        {
            juce::Logger::writeToLog ("DB safe import: insufficient disk space, need " + juce::String (need) + " free=" + juce::String (free));
            return { 3, "need " + juce::File::descriptionOfSizeInBytes (need) + ", "
                            + juce::File::descriptionOfSizeInBytes (free) + " free" };
        }
    }

    if (isCancelled())
    {
        deleteTemporaryFiles();
        return cancelled();
    }

    for (int i = 0; i < 3; ++i)
    {
        if (i > 0 && ! sourceFiles[i].existsAsFile())
            continue;
        if (! copyFileWithProgress (sourceFiles[i], copyFiles[i]))
        {
            deleteTemporaryFiles();
            return isCancelled() ? cancelled() : fail ("could not copy legacy database");
        }
    }
    passCheckpoint ("copied");

    auto* bare = openBareCopy (temporary);
    if (bare == nullptr)
    {
        deleteTemporaryFiles();
        return fail ("copied database could not be opened");
    }
    report (bytesCopied, bytesTotal, 1);
    if (! checkpointAndVerify (bare))
    {
        deleteTemporaryFiles();
        return fail ("copied database failed integrity check");
    }
    juce::Logger::writeToLog ("DB safe import: copy checkpoint + integrity OK");
    deleteTemporarySidecars();

    {
        auto copy = std::make_unique<CorvaneDatabase>();
        int readyTables = 0;
        if (copy->openDefensive (temporary.getFullPathName()))
            for (auto* table : { "watched_folders", "midi_files", "app_config", "collection_keys", "collection_membership",
                                 "collection_stats", "search_cache", "midi_fingerprints", "galaxy_vectors", "galaxy_layout",
                                 "galaxy_layout_meta", "drum_subfolder_paths", "midi_files_fts" })
                readyTables += copy->tableExists (table) ? 1 : 0;
        if (! copy->isOpen() || readyTables == 0)
        {
            const auto reason = copy->getLastError().isNotEmpty() ? copy->getLastError() : juce::String ("no ready tables");
            copy.reset();
            deleteTemporaryFiles();
            return fail ("copied database failed schema-open probe: " + reason);
        }
        if (isCancelled())
        {
            copy.reset();
            deleteTemporaryFiles();
            return cancelled();
        }

        juce::Logger::writeToLog ("DB safe import: rebuilding FTS index");
        if (! copy->execSqlLogged ("INSERT INTO midi_files_fts(midi_files_fts) VALUES('rebuild')"))
            juce::Logger::writeToLog ("DB safe import: FTS rebuild failed (non-fatal) -- search may need a manual rescan");

        // VACUUM's scratch files go to the target's volume, which the disk
        // checks measured.
        const auto scratch = temporary.getParentDirectory().getFullPathName();
        if (copy->execSqlLogged ("PRAGMA temp_store_directory = '" + scratch.replace ("'", "''") + "'"))
            juce::Logger::writeToLog ("DB safe import: temp_store_directory pinned to " + scratch);
        else
            juce::Logger::writeToLog ("DB safe import: temp_store_directory pin failed (VACUUM scratch may land elsewhere) -- continuing");

        report (0, 0, 2);
        copy->backfillRhythmCodec ([this] { return isCancelled(); },
                                   [this] (int done, int total) { report (done, total, 2); });
        copy->withConnection ([] (sqlite3* c) {
            auto* s = prepareStatement (c, "SELECT COUNT(*) FROM midi_fingerprints WHERE rhythm_codec = 0");
            if (s != nullptr && sqlite3_step (s) == SQLITE_ROW)
                juce::Logger::writeToLog ("DB safe import: remaining rhythm_codec=0 rows=" + juce::String (sqlite3_column_int64 (s, 0)));
            finalizeStatement (s);
        });

        if (isCancelled())
        {
            copy.reset();
            deleteTemporaryFiles();
            return cancelled();
        }

        report (0, 0, 3);
        if (! hasRoomForVacuum (temporary))
            juce::Logger::writeToLog ("DB safe import: optimize() skipped -- insufficient free disk for VACUUM");
        else if (! copy->optimize ({}, [this] { return isCancelled(); }, false, nullptr))
            juce::Logger::writeToLog ("DB safe import: optimize() failed/interrupted on temp -- final gate decides");

        copy.reset();
        juce::Logger::writeToLog ("DB safe import: schema-open probe OK");
    }
    passCheckpoint ("probed");

    if (isCancelled())
    {
        deleteTemporaryFiles();
        return cancelled();
    }

    bare = openBareCopy (temporary);
    if (bare == nullptr)
    {
        deleteTemporaryFiles();
        return fail ("temp database could not be reopened for final gate");
    }
    if (! checkpointAndVerify (bare))
    {
        deleteTemporaryFiles();
        return fail ("temp database failed final integrity gate");
    }
    juce::Logger::writeToLog ("DB safe import: post-reclaim/compact checkpoint + integrity OK");
    deleteTemporarySidecars();
    passCheckpoint ("verified");

    LibraryDbLock lock (target.getFullPathName(), CorvaneDatabase::libraryLockTimeoutMs());
    if (! lock.isHeld())
    {
        deleteTemporaryFiles();
        return fail ("library busy - another Corvane tool is using the database, please retry");
    }

    // A connection of this process would go on reading the old file (or a
    // sidecar moved away from under it) after the swap; its owner must close
    // it first.
    if (corvane::platform::OpenFileHandles::countInThisProcess (target) > 0)
    {
        juce::Logger::writeToLog ("DB safe import: the target is still open in this process");
        deleteTemporaryFiles();
        return fail ("library busy - another Corvane tool is using the database, please retry");
    }
    passCheckpoint ("locked");

    return swap();
}

SafeImportResult ImportRun::swap()
{
    const auto targetWal = sibling (target, "-wal"), targetShm = sibling (target, "-shm");
    const bool hadTarget = target.existsAsFile();
    juce::File backup;

    if (hadTarget)
    {
        // Fold the target's WAL into it first: its sidecars must carry nothing
        // the main file lacks before they are moved away.
        if (targetWal.existsAsFile())
        {
            // The pragma reads the schema first, which opens the WAL; a bare
            // sqlite3_wal_checkpoint on a fresh handle would find no WAL yet.
            sqlite3* handle = nullptr;
            if (sqlite3_open_v2 (target.getFullPathName().toRawUTF8(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK)
            {
                sqlite3_busy_timeout (handle, importBusyTimeoutMs);
                execSqlLoggedOn (handle, "PRAGMA wal_checkpoint(TRUNCATE)");
            }
            if (handle != nullptr)
                sqlite3_close (handle);
        }
        if (targetWal.existsAsFile() && targetWal.getSize() > 0)
        {
            juce::Logger::writeToLog ("DB safe import: the target's WAL could not be folded in");
            deleteTemporaryFiles();
            return fail ("could not create confirmed target backup");
        }

        backup = makeBackupFileName();
        if (! makeSecondName (target, backup) || ! backup.existsAsFile())
        {
            backup.deleteFile();
            deleteTemporaryFiles();
            return fail ("could not create confirmed target backup");
        }
        passCheckpoint ("backup-made");

        auto moveIfPresent = [] (const juce::File& from, const juce::File& to) { return ! from.existsAsFile() || renameOver (from, to); };
        const bool walMoved = moveIfPresent (targetWal, sibling (backup, "-wal"));
        const bool shmMoved = walMoved && moveIfPresent (targetShm, sibling (backup, "-shm"));
        if (! walMoved || ! shmMoved)
        {
            // The target never left its place; only the sidecars go back.
            const bool restored = moveIfPresent (sibling (backup, "-shm"), targetShm)
                                  && moveIfPresent (sibling (backup, "-wal"), targetWal);
            backup.deleteFile();
            deleteTemporaryFiles();
            return fail ("could not back up target sidecars; restore " + juce::String (restored ? "succeeded" : "failed"));
        }
        juce::Logger::writeToLog ("DB safe import: confirmed target backup at " + backup.getFullPathName());
        passCheckpoint ("sidecars-moved");
    }
    else
    {
        // Sidecars without their library belong to no file SQLite could pair
        // them with but the new one: opened with it, a stale WAL would be
        // replayed over the imported pages.
        targetWal.deleteFile();
        targetShm.deleteFile();
        if (targetWal.exists() || targetShm.exists())
        {
            juce::Logger::writeToLog ("DB safe import: sidecars of the missing target could not be removed");
            deleteTemporaryFiles();
            return fail ("could not swap copied database; rollback succeeded");
        }
    }

    syncToDisk (temporary);
    if (! renameOver (temporary, target))
    {
        bool restored = true;
        if (hadTarget)
        {
            auto moveBack = [] (const juce::File& from, const juce::File& to) { return ! from.existsAsFile() || renameOver (from, to); };
            restored = (target.existsAsFile() || renameOver (backup, target))
                       && moveBack (sibling (backup, "-wal"), targetWal)
                       && moveBack (sibling (backup, "-shm"), targetShm);
            if (restored && backup.existsAsFile())
                backup.deleteFile();
        }
        deleteTemporaryFiles();
        return fail ("could not swap copied database; rollback " + juce::String (restored ? "succeeded" : "failed"));
    }
    syncToDisk (folder);
    passCheckpoint ("swapped");
    juce::Logger::writeToLog ("DB safe import: swap completed");

    if (hadTarget)
        for (auto* suffix : { "", "-wal", "-shm" })
            sibling (backup, suffix).deleteFile();
    deleteTemporarySidecars();
    passCheckpoint ("cleaned");

    juce::Logger::writeToLog ("DB safe import: done (" + juce::String (bytesCopied) + " bytes) from " + source.getFullPathName());
    return { 0, hadTarget ? "imported with backup" : "imported" };
}
} // namespace

void CorvaneDatabase::setMaintenanceSeams (const MaintenanceSeams& seams)
{
    lockTimeoutSeam = seams.libraryLockTimeoutMs;
    freeSpaceSeam = seams.freeSpace;
    checkpointSeam = seams.checkpoint;
    retryPauseSeam = seams.retryPause;
}

void CorvaneDatabase::pauseBeforeRetry (int milliseconds)
{
    if (auto* pause = retryPauseSeam.load())
        pause (milliseconds);
    else
        std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
}

int CorvaneDatabase::libraryLockTimeoutMs()
{
    const int seam = lockTimeoutSeam.load();
    return seam > 0 ? seam : LibraryDbLock::defaultTimeoutMs;
}

SafeImportResult CorvaneDatabase::safeImportLegacyLibrary (const juce::String& sourcePath, const juce::String& targetPath,
                                                           std::function<void (DbImportProgress)> progress,
                                                           const std::atomic<bool>& cancel)
{
    return ImportRun (sourcePath, targetPath, std::move (progress), cancel).run();
}
