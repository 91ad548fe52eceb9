// MasterLibrary: the user's watched folders, the scanner requests
// the user starts by hand, and the drum-folder list of the smart collections.

#include "master/library/MasterLibrary.h"

#include "foundation/CorvaneLog.h"
#include "master/MasterContext.h"
#include "registry/SessionRegistry.h"

namespace
{
// One spelling per folder: absolute, "." and ".." resolved, no trailing '/'
// (the root stays "/"). The scanner and the folder rows take paths as given,
// so two spellings of one folder would become two folders.
juce::String normalisedFolderPath (const juce::String& path)
{
    // A relative path is joined to the working directory first. With "/home/me" as working
    // directory, "Loops/../Kicks/" becomes "/home/me/Kicks". From there on the work is on text
    // only, so a folder that does not exist can be spelled too.
    const auto absolute = juce::File::isAbsolutePath (path)
                              ? path
                              : juce::File::getCurrentWorkingDirectory().getFullPathName() + "/" + path;
    juce::StringArray parts;
    for (const auto& part : juce::StringArray::fromTokens (absolute, "/", {}))
    {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..")
        {
            // Surplus ".." steps at the root are dropped: "/../a" gives "/a".
            if (! parts.isEmpty())
                parts.remove (parts.size() - 1);
            continue;
        }
        parts.add (part);
    }
    return "/" + parts.joinIntoString ("/");
}

// The separator is part of the prefix, so "/Music/Loops2" is not inside "/Music/Loops", and a
// folder is not inside itself. The root already ends in '/' and gets no second one. Both paths
// must come in the normalised spelling.
bool isInsideFolder (const juce::String& path, const juce::String& folder)
{
    return path.startsWith (folder.endsWithChar ('/') ? folder : folder + "/");
}
} // namespace

//==============================================================================
MasterLibrary::AddFolderResult MasterLibrary::addWatchedFolder (const juce::File& folder)
{
    noteLibraryActivity();
    // Status 0 means added, 1 already watched, 2 inside a watched folder, 3 around one, 4 not a
    // folder or not stored, 5 wrong thread or no open database. With 1 and 2 folderId names the
    // existing row, which saveVariationToLibrary needs for its scan; with 3 to 5 it is 0.
    AddFolderResult result;

    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("addWatchedFolder skipped: not on message thread");
        return { 5, 0, "Database not ready." };
    }
    if (libraryDb == nullptr || ! libraryDb->isOpen())
        return { 5, 0, "Database not ready." };

    if (! folder.isDirectory())
        return { 4, 0, "The selected item is not a folder." };

    const auto path = normalisedFolderPath (folder.getFullPathName());
    for (const auto& watched : libraryDb->getWatchedFolders (false, CorvaneDatabase::FolderFileCounts::skipped))
    {
        const auto other = normalisedFolderPath (watched.folderPath);
        if (path == other)
            return { 1, watched.id, "This folder is already watched." };
        if (isInsideFolder (path, other))
            return { 2, watched.id, "This folder is already inside a watched folder." };
        if (isInsideFolder (other, path))
            return { 3, 0, "This folder contains an existing watched folder." };
    }

    const auto id = libraryDb->addWatchedFolder (path, {});
    if (id <= 0)
        return { 4, 0, "The folder could not be added." };

    CorvaneLog::log ("folder add: " + path);
    CorvaneActivity::record (CorvaneActivity::Category::Library, "folder.add", "Added watched folder", { "path" },
                             { path });
    result.status = 0;
    result.folderId = id;
    // Read before this folder's own scan is requested below, so a scan that is running here is an
    // earlier one.
    result.message = scanner != nullptr && scanner->isRunning() ? "Folder added; it is scanned after the running scan."
                                                                : "Folder added.";

    refreshDrumFolderPrefixes();

    // A background scan gives way to the folder the user just added. An id of 0 means that no
    // background request is remembered.
    if (scanner != nullptr && lastBackgroundRequestId != 0 && scanner->cancelRequest (lastBackgroundRequestId))
        CorvaneLog::log ("folder add: preempting background scan for " + path);

    // The folder stays added whatever this call returns: status 0 speaks of the watched folder,
    // not of its scan.
    startLibraryScan (juce::File (path), id);
    return result;
}

// Returns true only when the worker was started; done then gets the ids that were really removed,
// possibly none, on the message thread. done is not called when the method returns false or when
// shutdown comes first. A running scan or another removal in progress makes it refuse.
bool MasterLibrary::removeWatchedFolders (std::vector<juce::int64> folderIds, FolderRemovalCompletion done)
{
    noteLibraryActivity();
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("removeWatchedFolders skipped: not on message thread");
        return false;
    }
    if ((scanner != nullptr && scanner->isRunning()) || isRemovingFolders() || libraryDb == nullptr
        || ! libraryDb->isOpen())
        return false;

    // The paths for the log and the events, read while the rows exist.
    struct Folder
    {
        juce::int64 id = 0;
        juce::String path;
        // Set by the worker and read by the completion. It stays false for a folder that the
        // worker did not get to or could not remove.
        bool removed = false;
    };
    std::vector<Folder> folders;
    const auto watched = libraryDb->getWatchedFolders (false, CorvaneDatabase::FolderFileCounts::skipped);
    for (auto id : folderIds)
    {
        Folder folder { id, {}, false };
        for (const auto& w : watched)
            if (w.id == id)
                folder.path = w.folderPath;
        folders.push_back (std::move (folder));
    }

    // Deleting a large folder's rows touches most pages of every index of
    // the files and holds the write lock for seconds: it runs beside the
    // window, and the window shows the outcome when it is delivered.
    ++folderRemovalsInFlight;
    const auto databasePath = getLibraryDatabaseFile().getFullPathName();
    const bool launched = libraryWorkers.launch ([library = this, flag = ctx.shutdownFlag, databasePath,
                                                  folders = std::move (folders), done = std::move (done)]() mutable {
        {
            CorvaneDatabase db;
            // On shutdown the database is not even opened, and the flag is read again before each
            // folder, so the work stops after the folder in hand.
            const bool open = ! flag->load() && db.open (databasePath);
            if (! open && ! flag->load())
                CorvaneLog::log ("folder remove worker DB open failed: " + databasePath);
            for (auto& folder : folders)
                folder.removed = open && ! flag->load() && db.removeWatchedFolder (folder.id);
        }
        if (flag->load())
            return;
        if (! juce::MessageManager::callAsync ([library, flag, folders, done] {
                if (flag->load())
                    return;
                // Lowered before done runs, so that by then this removal no longer keeps a batch
                // rename from starting.
                --library->folderRemovalsInFlight;
                std::vector<juce::int64> removedIds;
                for (const auto& folder : folders)
                {
                    if (! folder.removed)
                        continue;
                    CorvaneLog::log ("folder remove: " + folder.path);
                    CorvaneActivity::record (CorvaneActivity::Category::Library, "folder.remove", "Removed watched folder",
                                             { "path", "id" }, { folder.path, juce::String (folder.id) });
                    removedIds.push_back (folder.id);
                }
                if (! removedIds.empty())
                {
                    library->refreshDrumFolderPrefixes();
                    // The counts and other readers of the library know it
                    // changed only by its change counter.
                    library->notifyLibraryChanged (true);
                }
                if (done != nullptr)
                    done (removedIds);
            }))
            CorvaneLog::log ("folder remove completion scheduling failed");
    });
    // The completion would have lowered the count; without a worker it has to happen here, or a
    // batch rename would be refused as busy from now on.
    if (! launched)
        --folderRemovalsInFlight;
    return launched;
}

// Hands the new location of a file to its database record; this method moves no file itself. The
// relative path is taken from folderPath: "/Music/Loops/a/kick.mid" under "/Music/Loops" gives
// "a/kick.mid". folderPath must therefore be the path of the folder with folderId, and newPath
// must lie in it.
bool MasterLibrary::relinkMovedFile (const juce::String& oldPath, const juce::String& newPath, juce::int64 folderId,
                                     const juce::String& folderPath)
{
    noteLibraryActivity();
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("relinkMovedFile skipped: not on message thread");
        return false;
    }
    if (libraryDb == nullptr || ! libraryDb->isOpen())
        return false;
    const auto relative = juce::File (newPath).getRelativePathFrom (juce::File (folderPath));
    return libraryDb->moveFileRecord (oldPath, newPath, folderId, relative);
}

bool MasterLibrary::reorderWatchedFolders (const std::vector<juce::int64>& folderIds)
{
    noteLibraryActivity();
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("reorderWatchedFolders skipped: not on message thread");
        return false;
    }
    if (libraryDb == nullptr || ! libraryDb->isOpen())
        return false;
    const bool ok = libraryDb->reorderWatchedFolders (folderIds);
    if (ok)
        CorvaneLog::log ("folder reorder: " + juce::String ((int) folderIds.size()) + " folders");
    return ok;
}

bool MasterLibrary::setWatchedFolderOnline (juce::int64 folderId, bool online)
{
    if (! libraryGuard ("setWatchedFolderOnline"))
        return false;
    const bool ok = libraryDb->setWatchedFolderOnline (folderId, online);
    if (ok)
        CorvaneActivity::record (CorvaneActivity::Category::Library, "folder.online.set",
                                 online ? "Marked folder online" : "Marked folder offline", { "id", "online" },
                                 { juce::String (folderId), online ? "1" : "0" });
    return ok;
}

// folder may be the watched folder itself or one below it, as with the generations session;
// folderId is the watched row in both cases. A request id of 0 counts as refused and leaves no
// activity entry.
bool MasterLibrary::startLibraryScan (const juce::File& folder, juce::int64 folderId)
{
    noteLibraryActivity();
    if (scanner == nullptr)
        return false;
    const auto path = folder.getFullPathName();
    if (scanner->requestScanFolder (path, folderId, 1, 0) == 0)
        return false;
    CorvaneActivity::record (CorvaneActivity::Category::Library, "scan.start", "Started library scan", { "path" },
                             { path });
    return true;
}

void MasterLibrary::cancelLibraryScan()
{
    if (scanner == nullptr)
        return;
    scanner->cancelCurrent();
    CorvaneActivity::record (CorvaneActivity::Category::Library, "scan.cancel", "User cancelled library scan");
}

// The activity entry records the wish, so it is written even when there is no scanner or the
// request is refused and the method returns false.
bool MasterLibrary::startGalaxyRebuild()
{
    noteLibraryActivity();
    CorvaneActivity::record (CorvaneActivity::Category::System, "galaxy.rebuild", "Requested galaxy rebuild");
    return scanner != nullptr && scanner->requestStaleRecompute (1) != 0;
}

// True means that a scanner was there to take the request; it says nothing about the outcome of
// the scan.
bool MasterLibrary::requestFullRescan (juce::uint8 force)
{
    noteLibraryActivity();
    if (scanner == nullptr)
        return false;
    scanner->requestScanAll (force);
    return true;
}

bool MasterLibrary::refusedDuringBatchRename (const char* request) const
{
    // A running rename holds maintenance, so the claim would answer yes to
    // this instance; the vacuum or the clear would then work beside the
    // rename's own connection, and its completion must not end the run's
    // claim either.
    if (! isBatchRenameRunning())
        return false;
    CorvaneLog::log (juce::String (request) + ": batch rename running, skipped");
    return true;
}

// The rename check has to come before the claim, which this instance would be granted during its
// own rename. When the request goes on to the scanner, the claim is still held as this method
// returns.
bool MasterLibrary::shrinkDatabase()
{
    noteLibraryActivity();
    if (refusedDuringBatchRename ("shrinkDatabase"))
        return false;
    auto& registry = ctx.registry.ensureSessionRegistry();
    if (! registry.isOpen() || ! registry.claimMaintenanceOwnership (ctx.registry.getInstanceToken()))
    {
        CorvaneLog::log ("shrinkDatabase: not maintenance owner, skipped");
        return false;
    }
    CorvaneActivity::record (CorvaneActivity::Category::System, "db.vacuum", "Requested database vacuum");
    // Without a scanner there is nothing to carry out the work, so the claim taken above is given
    // up again.
    if (scanner == nullptr)
    {
        releaseMaintenanceWhenIdle();
        return false;
    }
    return scanner->requestVacuum();
}

// Passes the same gates as shrinkDatabase, in the same order: no rename running, then the
// maintenance claim, then the scanner.
bool MasterLibrary::clearRecentCollection()
{
    noteLibraryActivity();
    if (refusedDuringBatchRename ("clearRecentCollection"))
        return false;
    auto& registry = ctx.registry.ensureSessionRegistry();
    if (! registry.isOpen() || ! registry.claimMaintenanceOwnership (ctx.registry.getInstanceToken()))
    {
        CorvaneLog::log ("clearRecentCollection: not maintenance owner, skipped");
        return false;
    }
    CorvaneActivity::record (CorvaneActivity::Category::System, "db.clearRecent", "Requested clear Recent collection");
    if (scanner == nullptr)
    {
        releaseMaintenanceWhenIdle();
        return false;
    }
    return scanner->requestClearRecent();
}

// Rebuilds the list from the database each time instead of editing it. Without an open database
// the list is empty, and the drum_folders of the collections are emptied with it. Only memory
// changes here; saveFlexibleCollections calls this first and then writes the settings.
void MasterLibrary::refreshDrumFolderPrefixes()
{
    if (! MasterContext::isMessageThread())
        return;
    std::vector<juce::String> list;
    if (libraryDb != nullptr && libraryDb->isOpen())
    {
        for (const auto& watched : libraryDb->getWatchedFolders (false, CorvaneDatabase::FolderFileCounts::skipped))
            if (watched.isDrum)
                list.push_back (normalisedFolderPath (watched.folderPath));
        for (const auto& path : libraryDb->getAllDrumSubfolderPaths())
            list.push_back (normalisedFolderPath (path));
    }
    juce::StringArray folders;
    for (const auto& path : list)
        folders.add (path);
    for (auto& [id, collection] : flexibleCollections)
        collection.drum_folders = folders;
    drumFolderPrefixes = std::move (list);
}

// Gives out the stored collection itself, not a copy, or null for an unknown id. Edits through the
// pointer need saveFlexibleCollections to reach the settings, and the pointer is valid only while
// the entry stays in the map.
FlexibleCollection* MasterLibrary::getFlexibleCollection (const juce::String& id)
{
    auto it = flexibleCollections.find (id);
    return it == flexibleCollections.end() ? nullptr : &it->second;
}
