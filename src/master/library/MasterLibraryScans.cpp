// MasterLibrary: what happens when the scanner finishes a request,
// and the background scan cycle that keeps the library in step with the
// watched folders while nobody uses it.
//
// Cycle state lives in the settings (list of folder ids, cursor, completion
// time) so that a cycle survives restarts and is shared by every Radude on
// the machine; which Radude runs a step is decided by the registry's
// maintenance-owner field. An instance holds that field only while it has
// maintenance work queued: a completion gives it back once the cycle cursor
// has moved, so a second Radude can run the next step when the first is gone
// or idle, and its shrink or batch rename is not refused for the first
// Radude's whole lifetime.

#include "master/library/MasterLibrary.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "library/service/FolderSignature.h"
#include "library/service/GalaxyLayoutDriver.h"
#include "master/MasterContext.h"
#include "master/audition/MasterAudition.h"
#include "master/stack/MasterStack.h"
#include "registry/SessionRegistry.h"

#include <algorithm>

namespace
{
constexpr juce::int64 idleBeforeBackgroundMs = 600000;
constexpr juce::int64 folderStepIntervalMs = 10000;
constexpr juce::int64 cycleRepeatMs = 86400000;
constexpr juce::int64 generationsCheckIntervalMs = 60000;
} // namespace

//==============================================================================
juce::String MasterLibrary::scanTimeBucket (juce::int64 durationMs)
{
    if (durationMs < 1000) return "lt1s";
    if (durationMs < 5000) return "1-5s";
    if (durationMs < 15000) return "5-15s";
    if (durationMs < 60000) return "15-60s";
    if (durationMs < 300000) return "1-5m";
    return "gt5m";
}

juce::String MasterLibrary::formatDiskBytes (juce::int64 bytes)
{
    const double mib = (double) bytes / 1048576.0;
    if (mib >= 1024.0)
        return juce::String (mib / 1024.0, 1) + " GB";
    // The general number format: up to six significant digits, no trailing zeros.
    return juce::String (juce::String::formatted ("%g", mib)) + " MB";
}

juce::String MasterLibrary::formatMegabytes (juce::int64 bytes)
{
    return juce::String ((double) bytes / 1048576.0, 1) + " MB";
}

juce::String MasterLibrary::scanSkipsNotice (const LibraryScanner::Completion& c)
{
    auto counted = [] (juce::int32 n, const char* one, const char* many)
    {
        return juce::String (n) + " " + (n == 1 ? one : many);
    };
    juce::StringArray parts;
    if (c.unreadableFolders > 0)
        parts.add (counted (c.unreadableFolders, "folder that cannot be read", "folders that cannot be read"));
    if (c.overlongPaths > 0)
        parts.add (counted (c.overlongPaths, "path too long to open", "paths too long to open"));
    if (parts.isEmpty())
        return {};
    auto text = "Scan skipped " + parts.joinIntoString (" and ");
    if (! c.skipped.empty())
        text << ": " << c.skipped.front().path << (c.skipped.size() > 1 ? " ..." : "");
    return text;
}

std::optional<ScanCompletionDialog> MasterLibrary::dialogForCompletion (const LibraryScanner::Completion& c)
{
    using Kind = LibraryScanner::RequestKind;
    using Dialog = ScanCompletionDialog::Kind;
    ScanCompletionDialog dialog;
    if (c.outcome == LibraryScanner::ScanOutcome::refusedDiskSpace && c.source == 0)
    {
        dialog.kind = Dialog::diskFull;
        dialog.needBytes = c.needBytes;
        dialog.freeBytes = c.freeBytes;
        return dialog;
    }
    if (c.kind == Kind::clearRecent)
    {
        // A failed clearing is recorded as an error event, not shown.
        if (! c.success)
            return std::nullopt;
        dialog.kind = Dialog::recentCleared;
        return dialog;
    }
    if (c.kind != Kind::vacuum)
        return std::nullopt;

    dialog.sizeBefore = c.sizeBefore;
    dialog.sizeAfter = c.sizeAfter;
    if (c.success && c.sizeBefore - c.sizeAfter > 0)
        dialog.kind = Dialog::optimised;
    else if (c.vacuumStatus == LibraryScanner::VacuumStatus::integrityFailed)
        dialog.kind = Dialog::integrityIssue;
    else if (c.vacuumStatus == LibraryScanner::VacuumStatus::libraryLocked)
        dialog.kind = Dialog::libraryLocked;
    else
        dialog.kind = Dialog::notCompacted;
    return dialog;
}

//==============================================================================
void MasterLibrary::noteLibraryActivity()
{
    lastLibraryActivityMs = ctx.nowMs();
}

void MasterLibrary::releaseMaintenanceWhenIdle()
{
    // The legacy-import recompute keeps the field until it finishes; a queued
    // background step or a start-up rescan keeps it until its completion. A
    // batch rename holds it for its whole run and gives it back itself when
    // it delivers.
    if (legacyRecomputeRequestId != 0 || lastBackgroundRequestId != 0 || ! resumedScanRequestIds.empty()
        || isBatchRenameRunning())
        return;
    ctx.registry.releaseMaintenanceOwnership();
}

void MasterLibrary::queueUnfinishedLibraryWork (bool checkLayout)
{
    if (scanner == nullptr || libraryDb == nullptr || ! libraryDb->isOpen())
        return;
    // Another Radude that holds maintenance runs the cycle and finishes the
    // folders itself; two would scan the same folder at once.
    const bool heldMaintenance = ctx.registry.isMaintenanceOwnerNoClaim();
    if (! heldMaintenance && ! ctx.registry.isMaintenanceOwner())
    {
        CorvaneLog::log ("library start: maintenance held elsewhere, unfinished scans left to its owner");
        return;
    }

    for (const auto& folder : libraryDb->getFoldersWithUnfinishedScan())
    {
        // An unplugged drive is scanned once it is back, at a later start.
        if (! juce::File (folder.folderPath).isDirectory())
            continue;
        if (const auto id = scanner->requestScanFolder (folder.folderPath, folder.id, 1, 0); id != 0)
        {
            resumedScanRequestIds.push_back (id);
            CorvaneLog::log ("library start: scan of " + folder.folderPath + " did not finish -> rescan queued");
        }
    }

    // A layout killed after its scan left the new files off the map. A
    // worker compares the layout with the vectors and asks for a layout only
    // when files lack a point: a scanner request for nothing would hold the
    // window's counts back as scan activity. A rebuild asked for by a
    // finished folder scan above is joined.
    if (checkLayout)
    {
        auto flag = ctx.shutdownFlag;
        const auto path = getLibraryDatabaseFile().getFullPathName();
        libraryWorkers.launch ([this, flag, path] {
            CorvaneDatabase db;
            if (flag->load() || ! db.open (path))
                return;
            const int missing = countFilesMissingFromGalaxyLayout (db);
            if (missing == 0)
                return;
            juce::MessageManager::callAsync ([this, flag, missing] {
                if (flag->load() || scanner == nullptr)
                    return;
                CorvaneLog::log ("library start: " + juce::String (missing)
                                 + " files have no place on the Galaxy map -> layout queued");
                scanner->requestGalaxyRebuild (true);
            });
        });
    }
    if (! heldMaintenance)
        releaseMaintenanceWhenIdle();
}

void MasterLibrary::onScanCompleted (const LibraryScanner::Completion& c)
{
    if (ctx.shutdownFlag->load())
        return;

    using Kind = LibraryScanner::RequestKind;
    lastScanProgressMs.store (juce::Time::currentTimeMillis());

    if (! c.success && (c.kind == Kind::vacuum || c.kind == Kind::clearRecent))
        CorvaneActivity::record (CorvaneActivity::Category::System, "error.scan_run_failed", "Maintenance op failed");
    if (c.corrupted > 0)
        CorvaneActivity::record (CorvaneActivity::Category::System, "error.scan_corrupt_midi_present",
                                 "Corrupt MIDI present in scan");
    if (c.kind == Kind::scanAll)
        CorvaneActivity::record (CorvaneActivity::Category::System, "perf.scan_ms." + scanTimeBucket (c.durationMs),
                                 "Perf: full scan duration");

    if (c.source == 1 && c.outcome != LibraryScanner::ScanOutcome::cancelled)
    {
        CorvaneSettings settings;
        settings.setBackgroundScanFolderCursor (settings.getBackgroundScanFolderCursor() + 1);
    }

    lastBackgroundRequestId = 0;
    lastCancelLoggedId = 0;
    resumedScanRequestIds.erase (std::remove (resumedScanRequestIds.begin(), resumedScanRequestIds.end(), c.requestId),
                                 resumedScanRequestIds.end());

    if (legacyRecomputeRequestId != 0 && legacyRecomputeRequestId == c.requestId)
    {
        legacyRecomputeRequestId = 0;
        if (ctx.registry.getSessionRegistry() != nullptr && ! isBatchRenameRunning())
            ctx.registry.releaseMaintenanceOwnership();
        CorvaneLog::log ("legacy import: recompute finished -> maintenance released");
    }
    releaseMaintenanceWhenIdle();

    const bool rowsChanged = c.added > 0 || c.updated > 0 || c.removed > 0;
    if (c.kind == Kind::scanFolder && c.source == 0 && c.success && rowsChanged && scanner != nullptr)
        scanner->requestGalaxyRebuild (true);
    if (rowsChanged)
        CorvaneLog::log ("library rescan done: +" + juce::String (c.added) + " ~" + juce::String (c.updated) + " -"
                         + juce::String (c.removed));

    if (c.offlineSeen && ! rowsChanged && ! c.changed)
        notifyLibraryChanged (false);

    if (c.kind == Kind::galaxyRebuild)
    {
        if (c.changed && onGalaxyRebuilt != nullptr)
            onGalaxyRebuilt();
    }
    else if (rowsChanged || c.changed)
    {
        CorvaneActivity::record (CorvaneActivity::Category::Library, "scan.finish", "Library scan finished",
                                 { "scanned", "added", "updated", "removed", "corrupted" },
                                 { juce::String (c.scanned), juce::String (c.added), juce::String (c.updated),
                                   juce::String (c.removed), juce::String (c.corrupted) });
        refreshDrumFolderPrefixes();
        notifyLibraryChanged (rowsChanged || c.kind == Kind::clearRecent);
    }

    if (c.kind == Kind::scanFolder && onFolderScanFinished != nullptr)
        onFolderScanFinished (c.folderId, c.success, rowsChanged);

    // Their files are missing from the library; the log alone would leave
    // the user guessing why.
    if (c.kind == Kind::scanAll || c.kind == Kind::scanFolder)
        if (const auto notice = scanSkipsNotice (c); notice.isNotEmpty() && ctx.notifications.onScanNotice != nullptr)
            ctx.notifications.onScanNotice (notice);

    if (c.outcome == LibraryScanner::ScanOutcome::refusedDiskSpace && c.source != 0)
        CorvaneLog::log ("DiskGuard: background scan refused (insufficient disk) need=" + juce::String (c.needBytes)
                         + " free=" + juce::String (c.freeBytes));
    if (c.kind == Kind::vacuum && c.vacuumStatus == LibraryScanner::VacuumStatus::integrityFailed && c.message.isNotEmpty())
        CorvaneLog::log ("DB optimize: aborted on integrity finding: " + c.message);
    // Without a window the outcome stays in the log and the events.
    if (const auto dialog = dialogForCompletion (c); dialog.has_value() && ctx.notifications.onScanCompletionDialog != nullptr)
        ctx.notifications.onScanCompletionDialog (*dialog);

    scanProgressDone.exchange (0);
    scanProgressTotal.exchange (0);
    scanProgressPhase.exchange (0);
}

bool MasterLibrary::isSomethingPlaying() const
{
    return ctx.audition().getAuditionPlayer().getPlaybackState().playing || ctx.stack().isStackPlaybackActive()
           || ctx.audio.isHostPlaying();
}

//==============================================================================
void MasterLibrary::backgroundScanTick()
{
    CorvaneSettings settings;
    if (! settings.getBackgroundScanEnabled() || libraryDb == nullptr || ! libraryDb->isOpen() || scanner == nullptr)
        return;
    // A batch rename holds maintenance: the claim below would answer yes to
    // this instance, so the running rename counts as a busy library here.
    if (isBatchRenameRunning())
        return;
    // A folder removal holds the write lock: a cycle's scan would wait for
    // it, or walk a folder whose rows are going.
    if (isRemovingFolders())
        return;

    const auto now = ctx.nowMs();

    if (lastBackgroundRequestId != 0 && now - lastLibraryActivityMs < idleBeforeBackgroundMs)
    {
        if (scanner->cancelRequest (lastBackgroundRequestId) && lastBackgroundRequestId != lastCancelLoggedId)
        {
            CorvaneLog::log ("background scan: foreground active -> cancel maintenance reqId "
                             + juce::String (lastBackgroundRequestId));
            lastCancelLoggedId = lastBackgroundRequestId;
        }
    }

    if (scanner->isRunning())
        return;

    // A scan would compete with what the user listens to: an audition, a
    // stack row or the host's transport. Each playing tick counts as
    // activity, so the cycle waits ten idle minutes after the last sound.
    if (isSomethingPlaying())
    {
        noteLibraryActivity();
        return;
    }

    if (now - lastLibraryActivityMs < idleBeforeBackgroundMs)
    {
        if (lastLibraryActivityMs != lastSkipLoggedActivityMs)
        {
            CorvaneLog::log ("background scan: skipped (foreground active)");
            lastSkipLoggedActivityMs = lastLibraryActivityMs;
        }
        return;
    }

    if (now - lastBackgroundStepMs < folderStepIntervalMs)
        return;

    const auto folders = libraryDb->getWatchedFolders (true, CorvaneDatabase::FolderFileCounts::skipped);
    if (folders.empty())
        return;

    auto list = settings.getBackgroundScanCycleFolderIds();
    int cursor = settings.getBackgroundScanFolderCursor();
    bool newCycle = false;
    if (list.empty() || cursor >= (int) list.size())
    {
        const auto completeMs = settings.getBackgroundScanCycleCompleteMs();
        if (completeMs > 0 && now - completeMs < cycleRepeatMs)
            return;
        newCycle = list.empty() || completeMs > 0;
    }

    if (! ctx.registry.isMaintenanceOwner())
        return;

    if (newCycle)
    {
        list.clear();
        for (const auto& folder : folders)
            list.push_back (folder.id);
        settings.setBackgroundScanCycleFolderIds (list);
        settings.setBackgroundScanFolderCursor (0);
        settings.setBackgroundScanCycleCompleteMs (0);
        cursor = 0;
        cycleStartChangeCounter = getRegistryLibraryChangeCounter();
    }

    bool missingMarked = false;
    bool requested = false;
    while (cursor < (int) list.size())
    {
        const auto id = list[(size_t) cursor];
        const CorvaneDatabase::WatchedFolder* found = nullptr;
        for (const auto& folder : folders)
            if (folder.id == id)
                found = &folder;

        if (found != nullptr && juce::File (found->folderPath).isDirectory())
        {
            lastBackgroundRequestId = scanner->requestScanFolder (found->folderPath, id, 0, 1);
            CorvaneLog::log ("background scan: folder " + juce::String (cursor + 1) + "/" + juce::String ((int) list.size())
                             + " " + found->folderPath);
            lastBackgroundStepMs = now;
            requested = true;
            break;
        }

        if (found != nullptr && found->isOnline && setWatchedFolderOnline (id, false))
        {
            CorvaneLog::log ("background scan: folder gone, marked missing: " + found->folderPath);
            missingMarked = true;
        }
        ++cursor;
        settings.setBackgroundScanFolderCursor (cursor);
    }

    if (missingMarked)
        notifyLibraryChanged (false);
    if (requested)
    {
        if (lastBackgroundRequestId == 0)
            releaseMaintenanceWhenIdle();
        return;
    }

    settings.setBackgroundScanCycleCompleteMs (now);
    const bool changed = getRegistryLibraryChangeCounter() != cycleStartChangeCounter;
    const auto method = libraryDb->getGalaxyLayoutMethod();
    const bool methodStale = method.isNotEmpty() && method != "full_umap_v4" && method != "knn_interpolation_v4";

    if (libraryDb->hasStaleGalaxyRows())
    {
        lastBackgroundRequestId = scanner->requestStaleRecompute (changed ? 1 : 0);
        CorvaneLog::log ("background scan: cycle complete, stale galaxy rows -> recompute queued");
    }
    else if (changed)
    {
        lastBackgroundRequestId = scanner->requestGalaxyRebuild (false);
        CorvaneLog::log ("background scan: cycle complete, galaxy rebuild queued");
    }
    else if (methodStale)
    {
        lastBackgroundRequestId = scanner->requestGalaxyRebuild (false);
        CorvaneLog::log ("background scan: cycle complete, galaxy layout method stale -> rebuild queued");
    }
    else
    {
        CorvaneLog::log ("background scan: cycle complete, no changes");
    }
    releaseMaintenanceWhenIdle();
}

void MasterLibrary::checkGenerationsFolder()
{
    if (libraryDb == nullptr || ! libraryDb->isOpen() || scanner == nullptr || scanner->isRunning()
        || isBatchRenameRunning())
        return;
    const auto now = ctx.nowMs();
    if (now - lastGenerationsCheckMs < generationsCheckIntervalMs)
        return;
    lastGenerationsCheckMs = now;

    const auto root = getGenerationsRoot();
    const auto prefix = root.getFullPathName() + "/";
    const CorvaneDatabase::WatchedFolder* match = nullptr;
    const auto folders = libraryDb->getWatchedFolders (true, CorvaneDatabase::FolderFileCounts::skipped);
    for (const auto& folder : folders)
        if (folder.isOnline && folder.folderPath + "/" == prefix)
            match = &folder;
    if (match == nullptr)
        return;

    const auto signature = FolderSignature::compute (root);
    if (signature.fileCount == generationsSignatureCount && signature.newestModifiedMs == generationsSignatureNewestMs)
        return;
    if (! ctx.registry.isMaintenanceOwner())
        return;

    const auto id = scanner->requestScanFolder (root.getFullPathName(), match->id, 0, 0);
    if (id == 0)
    {
        releaseMaintenanceWhenIdle();
        return;
    }
    generationsSignatureCount = signature.fileCount;
    generationsSignatureNewestMs = signature.newestModifiedMs;
    CorvaneLog::log ("generations scan: folder changed -> rescan " + root.getFullPathName());
}
