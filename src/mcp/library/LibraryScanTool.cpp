/*
 * Brings the library database up to date with folders on disk, either for a folder the client
 * names or for the folder an export wrote to. Both entry points take the library lock, open their
 * own connection, run the scanner's pass between two identity checks, and announce a change only
 * when there was one. The explicit scan may register a new watched folder; the scan after an
 * export works only inside one that is already registered. Results are JSON objects whose "status"
 * tells the outcome, while bad arguments and a replaced library file are thrown.
 */
#include "mcp/library/LibraryScanTool.h"

#include "analysis/similarity/GenreManager.h"
#include "analysis/similarity/GenreMatching.h"
#include "foundation/CorvaneSettings.h"
#include "library/database/CorvaneDatabase.h"
#include "library/database/LibraryDbLock.h"
#include "library/service/LibraryScanner.h"
#include "mcp/library/LibraryDbPath.h"
#include "mcp/library/LibraryWriteGuard.h"
#include "mcp/server/McpJson.h"

#include <cstdlib>

namespace corvane::mcp
{
namespace
{
// The length test keeps the root "/" from becoming empty; "/music//" becomes "/music". Callers add
// their own "/" before a prefix test, so both sides must come through here first.
juce::String withoutTrailingSlashes (juce::String path)
{
    while (path.length() > 1 && path.endsWithChar ('/'))
        path = path.dropLastCharacters (1);
    return path;
}

juce::String realPathOf (const juce::String& path)
{
    // With a null buffer realpath allocates the result itself, so it has to be copied into a
    // juce::String and then released with free. When it fails, for instance because the path does
    // not exist, the path comes back unchanged.
    char* resolved = ::realpath (path.toRawUTF8(), nullptr);
    if (resolved == nullptr)
        return path;
    const auto result = juce::String::fromUTF8 (resolved);
    std::free (resolved);
    return result;
}

juce::String openFailureText (CorvaneDatabase& db, const juce::String& path)
{
    auto text = "cannot open library DB (" + path + ")";
    // The second source is asked only when the first has no text; when both are empty the message
    // ends after the path.
    auto reason = db.getLastError();
    if (reason.isEmpty())
        reason = db.getLastErrorMessage();
    return reason.isNotEmpty() ? text + ": " + reason : text;
}

GenreMatchTables settingsGenreTables()
{
    GenreManager genres;
    // The settings are read at every call, and only the enabled genres reach the tables used for
    // matching.
    genres.loadFromVar (CorvaneSettings().getGenres());
    return buildGenreMatchTables (genres.getEnabledGenres());
}

juce::var countsOf (const LibraryScanner::ScanPassResult& pass)
{
    auto counts = makeObject();
    setField (counts, "scanned", pass.scanned);
    setField (counts, "added", pass.added);
    setField (counts, "updated", pass.updated);
    setField (counts, "removed", pass.removed);
    // The failed count includes the corrupted files, so they are taken out here: 5 failed with 2
    // corrupted gives 3 skipped. The floor keeps the reported number from going below zero.
    setField (counts, "skipped", juce::jmax (0, pass.failed - pass.corrupted));
    setField (counts, "corrupted", pass.corrupted);
    // Files below these are missing from the library without being counted
    // anywhere else.
    setField (counts, "unreadable_folders", pass.unreadableFolders);
    setField (counts, "overlong_paths", pass.overlongPaths);
    return counts;
}

/** The folders the walk could not list and the paths too long to open, then
    the links that lead nowhere, each with its reason, in the order found; as
    many as the corrupt list holds. */
juce::var skippedPathsOf (const LibraryScanner::ScanPassResult& pass, ScanSharedState& scanned)
{
    juce::Array<juce::var> skipped;
    auto add = [&skipped] (const juce::String& path, const juce::String& reason) {
        // One limit covers both loops below, and the walk's problems come first: 50 of them leave
        // no room for links.
        if (skipped.size() >= maxListedCorruptFiles)
            return;
        auto entry = makeObject();
        setField (entry, "path", path);
        setField (entry, "reason", reason);
        skipped.add (entry);
    };
    for (const auto& problem : pass.skipped)
        add (problem.path, problem.reason);
    // The links sit in the scan state that carries its own mutex, while pass is this call's own
    // result and is read without it.
    const std::lock_guard<std::mutex> guard (scanned.lock);
    for (const auto& [path, reason] : scanned.unfollowedLinks)
        add (path, reason);
    return skipped;
}

/** Bumps the content sequence and the registry counter; a failed bump is
    logged and reported in the result rather than dropped silently. */
void publishScanChange (CorvaneDatabase& db, juce::var& result)
{
    publishLibraryChange (db, result);
}
} // namespace

juce::var scanSkippedResult (const juce::String& reason)
{
    auto result = makeObject();
    setField (result, "status", "skipped");
    setField (result, "reason", reason);
    return result;
}

juce::var scanErrorResult (const juce::String& message)
{
    auto result = makeObject();
    setField (result, "status", "error");
    setField (result, "error", message);
    return result;
}

// Unlike scanErrorResult this carries "ok": false, being the whole reply of library_scan and not a
// value inside another tool's reply.
juce::var libraryScanErrorResult (const juce::String& message)
{
    return makeErrorResult (message);
}

bool readScanArg (const juce::var& args)
{
    if (! hasArg (args, "scan"))
        return false;
    // Numbers and strings are refused, not converted, so 1 or "true" is an error.
    if (! args["scan"].isBool())
        throw RpcError (invalidParams, "non-boolean argument 'scan'");
    return static_cast<bool> (args["scan"]);
}

juce::var libraryScanTool (const juce::var& args)
{
    const auto dbPath = libraryDbPath().getFullPathName();
    // Taken before the arguments are read, so during maintenance even a malformed request gets the
    // retry message. The lock object lives until the function returns and therefore covers the
    // registration, the pass and the publishing.
    LibraryDbLock lock (dbPath, scanLockTimeoutMs);
    if (! lock.isHeld())
        throw ToolError ("library is temporarily locked by maintenance, please retry");

    const auto given = requireStringArg (args, "folder");
    if (given.isEmpty() || ! isAbsolutePathArg (given))
        throw RpcError (invalidParams, "argument 'folder' must be a non-empty absolute path");
    bool force = false;
    if (hasArg (args, "force"))
    {
        if (! args["force"].isBool())
            throw RpcError (invalidParams, "non-boolean argument 'force'");
        force = static_cast<bool> (args["force"]);
    }
    // Stops a missing folder or a plain file before it can be registered as a watched folder.
    if (! juce::File (given).isDirectory())
        throw RpcError (invalidParams, "argument 'folder' must name an existing directory");

    // The folder is registered by its real path, so one folder reached
    // through a link is never watched twice.
    const auto folder = juce::File (realPathOf (juce::File (given).getFullPathName()));
    const auto path = withoutTrailingSlashes (folder.getFullPathName());

    CorvaneDatabase db;
    if (! db.open (dbPath))
        return libraryScanErrorResult (openFailureText (db, dbPath));
    WriteIdentity identity;
    // The same identity object goes to the check after the pass, so an unverifiable file is logged
    // once per call and stays marked in the result.
    checkWriteIdentity (db, identity);

    // The app's rule for a new watched folder: one inside a watched folder,
    // or containing one, is not registered (its files would be listed twice).
    bool newlyRegistered = true;
    for (const auto& watched : db.getWatchedFolders (false))
    {
        const auto w = withoutTrailingSlashes (juce::File (watched.folderPath).getFullPathName());
        if (w == path)
        {
            newlyRegistered = false;
            break;
        }
        // The added slash makes this a test on whole folder names: "/music/loops" is inside
        // "/music", but "/music2" is not.
        if (path.startsWith (w + "/"))
            return libraryScanErrorResult ("folder is inside the watched folder " + w + "; scan that folder instead");
        if (w.startsWith (path + "/"))
            return libraryScanErrorResult ("folder contains the watched folder " + w + "; scan that folder instead");
    }

    // Also called when the folder is already watched, because the pass needs its id;
    // newlyRegistered remembers which case it was. An id of zero or less means failure.
    const auto folderId = db.addWatchedFolder (path, folder.getFileName());
    if (folderId <= 0)
        return libraryScanErrorResult ("cannot register watched folder: " + path);

    ScanSharedState failedFiles;
    // The scope is wholeFolder because path is the watched folder itself; scanAfterExport passes
    // subtree, as its folder may lie below the watched one.
    const auto pass = LibraryScanner::scanFolderPassNow (db, path, folderId, LibraryScanner::FolderPassScope::wholeFolder,
                                                         force, LibraryScanner::collectDrumFolderPrefixes (db),
                                                         settingsGenreTables(), failedFiles);
    // Must come before the result is built and published: if the file was replaced during the
    // pass, this throws and no success is reported for rows that went to the old file.
    checkWriteIdentity (db, identity);

    // A new registration counts as a change by itself, so an empty folder added for the first time
    // is published although its counts are all zero.
    const bool changed = pass.added > 0 || pass.updated > 0 || pass.removed > 0 || pass.changed || newlyRegistered;
    auto result = makeObject();
    setField (result, "ok", true);
    // Files that were looked at but left as they were still give "scanned" here; scanAfterExport
    // reports "noop" for the same pass.
    setField (result, "status", pass.scanned > 0 || changed ? "scanned" : "noop");
    setField (result, "folder", path);
    if (identity.unverified)
        setField (result, "identity_unverified", true);
    setField (result, "counts", countsOf (pass));
    juce::Array<juce::var> corrupted;
    {
        const std::lock_guard<std::mutex> guard (failedFiles.lock);
        for (const auto& [file, reason] : failedFiles.corruptFiles)
        {
            // Only the list is cut, not the count: 70 corrupt files give 70 under "counts" and 50
            // entries here.
            if (corrupted.size() >= maxListedCorruptFiles)
                break;
            auto entry = makeObject();
            setField (entry, "path", file);
            setField (entry, "reason", reason);
            corrupted.add (entry);
        }
    }
    setField (result, "corrupted", corrupted);
    setField (result, "skipped_paths", skippedPathsOf (pass, failedFiles));
    if (changed)
        publishScanChange (db, result);
    return result;
}

juce::var scanAfterExport (const juce::String& folderPath)
{
    const auto dbPath = libraryDbPath().getFullPathName();
    LibraryDbLock lock (dbPath, scanLockTimeoutMs);
    // library_scan throws in this case; here the reason is returned as a value for the export's
    // reply.
    if (! lock.isHeld())
        return scanSkippedResult ("library_locked");

    CorvaneDatabase db;
    if (! db.open (dbPath))
        return scanErrorResult (openFailureText (db, dbPath));
    WriteIdentity identity;
    checkWriteIdentity (db, identity);

    const auto watchedFolders = db.getWatchedFolders (false);
    const auto asGiven = juce::File (folderPath).getFullPathName();
    // Points into watchedFolders, which must stay alive and unmodified until the last use of match
    // below.
    const CorvaneDatabase::WatchedFolder* match = nullptr;
    juce::String scanFolder;
    // The path is tried as given, then with links resolved, so an export to "/link/out" that
    // really lies in "/music/out" still finds the watched folder "/music". scanFolder keeps the
    // spelling that matched, and so begins with the watched folder's path.
    for (const auto& candidate : { asGiven, realPathOf (asGiven) })
    {
        const auto c = withoutTrailingSlashes (candidate);
        for (const auto& watched : watchedFolders)
        {
            const auto w = withoutTrailingSlashes (watched.folderPath);
            if (c == w || c.startsWith (w + "/"))
            {
                match = &watched;
                scanFolder = c;
                break;
            }
        }
        if (match != nullptr)
            break;
    }
    if (match == nullptr)
        return scanSkippedResult ("not_watched");
    if (! match->enabled)
        return scanSkippedResult ("watched_folder_disabled");

    ScanSharedState failedFiles;
    const auto pass = LibraryScanner::scanFolderPassNow (db, scanFolder, match->id, LibraryScanner::FolderPassScope::subtree,
                                                         false, LibraryScanner::collectDrumFolderPrefixes (db),
                                                         settingsGenreTables(), failedFiles);
    // An offline folder is reported as skipped, without counts.
    if (pass.offlineSeen)
        return scanSkippedResult ("folder_missing");
    checkWriteIdentity (db, identity);

    // Removed rows are a change too: Radudes would otherwise keep listing
    // files that are gone.
    const bool changed = pass.added > 0 || pass.updated > 0 || pass.removed > 0 || pass.changed;
    auto result = makeObject();
    if (changed)
        publishLibraryChange (db, result);
    setField (result, "status", changed ? "scanned" : "noop");
    setField (result, "watched_folder", match->folderPath);
    if (identity.unverified)
        setField (result, "identity_unverified", true);
    setField (result, "counts", countsOf (pass));
    return result;
}
} // namespace corvane::mcp
