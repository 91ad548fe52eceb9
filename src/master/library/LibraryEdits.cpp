// LibraryEdits: the edit pattern's launcher and the edits of the files
// themselves: rename and delete, genre, type, key and tempo.

#include "master/library/LibraryEdits.h"

#include "analysis/harmony/KeyDetection.h"
#include "analysis/read/RobustMidiLoader.h"
#include "analysis/transform/MidiFileRewrites.h"
#include "foundation/CorvaneLog.h"
#include "library/database/SqliteStatement.h"
#include "master/MasterContext.h"
#include "master/library/LibraryEditEvent.h"
#include "master/library/MasterLibrary.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/NoReplaceRename.h"

#include <cstdio>

namespace
{
using LibraryEditEvent::addEventValue;
using LibraryEditEvent::fileEditEvent;
using EditOutcome = LibraryEdits::LibraryEdit::Outcome;

// Limits the names in the delete message: with 7 failures it lists 5 and ends with "...and 2
// more".
constexpr int maxListedDeleteFailures = 5;

// A batch that missed some files (gone from the library meanwhile, or a
// failed write) says how many: a plain success would hide them.
juce::String partialFailureMessage (const char* what, int failed, int total)
{
    // An empty message is what launchLibraryEdit reports as success, so no failures must give an
    // empty string.
    if (failed == 0)
        return {};
    return "Could not change the " + juce::String (what) + " in " + juce::String (failed) + " of " + juce::String (total)
           + " files.";
}

// Fills in the parts every edit has. The result is still accepted and has no work, so each caller
// sets its own check, work and audition ids before launching it.
LibraryEdits::LibraryEdit makeFileEdit (const char* name, const char* openFailedLog, const char* postFailedLog,
                                        CorvaneActivity::Event event)
{
    LibraryEdits::LibraryEdit edit;
    edit.name = name;
    edit.openFailedLog = openFailedLog;
    edit.postFailedLog = postFailedLog;
    edit.event = std::move (event);
    return edit;
}

juce::String fileNameOfPath (const juce::String& path)
{
    // A path without a slash comes back whole.
    return path.fromLastOccurrenceOf ("/", false, false);
}

/** The new name the user typed, trimmed, with the characters no file name
    may hold replaced. */
juce::String cleanFileName (const juce::String& typed)
{
    // The two strings pair up by position, nine characters each, so a character added to one needs
    // a partner in the other. Replacing the slash also keeps the result a single name: "a/b"
    // becomes "a_b" and cannot lead into another folder.
    return typed.trim().replaceCharacters ("<>:\"/\\|?*", "_________");
}

/** Gives a file the name it already answers to in another letter case (a
    case-insensitive file system). A plain rename: juce::File::moveFileTo
    deletes an existing target first, which here is the file itself. */
bool renameSameFile (const juce::File& from, const juce::File& to)
{
    return std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
}

//==============================================================================
EditOutcome renameOnDiskAndInLibrary (CorvaneDatabase& db, juce::int64 dbId, const juce::String& oldPath,
                                  const juce::String& newName)
{
    EditOutcome outcome;
    const auto record = db.getMidiFileById (dbId);
    // The caller's id and path must still belong together. If the row is gone or has been given
    // another path since the request, nothing is touched on disk.
    if (! record.found || record.filePath != oldPath)
    {
        outcome.message = "Could not find the selected file in the Corvane library.";
        return outcome;
    }

    const auto cleaned = cleanFileName (newName);
    if (cleaned.isEmpty())
    {
        outcome.message = "Please enter a file name.";
        return outcome;
    }

    const auto oldName = fileNameOfPath (oldPath);
    // Only the last dot starts the extension: "Song.v2.mid" splits into "Song.v2" and ".mid". The
    // typed name replaces the first part and the extension is kept, so "Take" gives "Take.mid".
    const int dot = oldName.lastIndexOfChar ('.');
    const auto baseName = dot >= 0 ? oldName.substring (0, dot) : oldName;
    const auto extension = dot >= 0 ? oldName.substring (dot) : juce::String();
    // An unchanged name is a success without a change: the message stays empty, and the library is
    // not announced as changed.
    if (cleaned == baseName)
        return outcome;

    const juce::File oldFile (oldPath);
    const auto newFileName = cleaned + extension;
    const auto target = oldFile.getSiblingFile (newFileName);
    const auto collision = "A file named \"" + newFileName + "\" already exists in this folder.";

    // A target that differs only in letter case is the file itself only when
    // the file system says so (same device and inode); on a case-sensitive
    // file system it is another file, which must never be overwritten. A link
    // shares its file's identity but is a name of its own: a hard link under
    // another name, or a symbolic link on either side, is always another file.
    bool sameFile = false;
    // The link test is needed as well, because exists() follows a symbolic link and answers false
    // for one whose target is missing, although the name is taken.
    if (target.exists() || target.isSymbolicLink())
    {
        const auto targetIdentity = corvane::platform::fileIdentityOf (target);
        const auto oldIdentity = corvane::platform::fileIdentityOf (oldFile);
        // All conditions must hold before the plain rename may be used. "song.mid" to "Song.mid"
        // passes when both names give the same identity and neither is a link; an identity that
        // cannot be read counts as another file and ends in the collision message.
        sameFile = target.getFullPathName().equalsIgnoreCase (oldFile.getFullPathName())
                   && targetIdentity.has_value() && oldIdentity.has_value() && *targetIdentity == *oldIdentity
                   && ! target.isSymbolicLink() && ! oldFile.isSymbolicLink();
        if (! sameFile)
        {
            outcome.message = collision;
            return outcome;
        }
    }

    if (sameFile)
    {
        if (! renameSameFile (oldFile, target))
        {
            outcome.message = "Could not rename the file. Check permissions.";
            return outcome;
        }
    }
    else
    {
        // Never replaces: a file that appears under the target name between
        // the check and the move stays as it is.
        const auto moved = corvane::platform::NoReplaceRename::rename (oldFile, target);
        if (moved != corvane::platform::NoReplaceRename::Outcome::renamed)
        {
            outcome.message = moved == corvane::platform::NoReplaceRename::Outcome::targetExists
                                  ? collision
                                  : juce::String ("Could not rename the file. Check permissions.");
            return outcome;
        }
    }

    // The disk is changed first and the record second, so a failure here leaves a moved file that
    // the library still knows by its old path. The steps below undo the move.
    if (db.renameFileRecord (dbId, target.getFullPathName(), newFileName))
    {
        outcome.changed = true;
        return outcome;
    }

    // The way back uses the same kind of rename as the way out, so a file that meanwhile took the
    // old name is not replaced in the ordinary case. Whether or not this works, changed stays
    // false and the message is set.
    const bool restored = sameFile ? renameSameFile (target, oldFile)
                                   : corvane::platform::NoReplaceRename::rename (target, oldFile)
                                         == corvane::platform::NoReplaceRename::Outcome::renamed;
    if (restored)
        outcome.message = "Database update failed. File has been restored.";
    else
        outcome.message = "Database update failed, and the file could not be given its old name back. It is now "
                          + target.getFullPathName() + ".";
    return outcome;
}

EditOutcome deleteFromDiskAndLibrary (CorvaneDatabase& db, const std::vector<juce::int64>& ids,
                                  const juce::StringArray& paths)
{
    EditOutcome outcome;
    // Collects the ids whose rows may go: files deleted now and files that were already missing. A
    // file that could not be deleted keeps its row.
    std::vector<juce::int64> removable;
    juce::StringArray failedNames;

    for (size_t i = 0; i < ids.size(); ++i)
    {
        // ids and paths are parallel lists; deleteFiles only accepts the edit when their sizes
        // match, which this index relies on.
        const auto& path = paths[(int) i];
        const auto record = db.getMidiFileById (ids[i]);
        // A row that is gone or names another path by now is passed over without a message, so a
        // stale selection cannot delete a file the user did not choose.
        if (! record.found || record.filePath != path)
            continue;

        const juce::File file (path);
        // With no file at the path there is nothing to delete on disk, but the row is still
        // removed from the library.
        if (path.isEmpty() || ! file.existsAsFile())
        {
            removable.push_back (ids[i]);
            continue;
        }
        if (file.deleteFile())
        {
            removable.push_back (ids[i]);
        }
        else
        {
            failedNames.add (file.getFileName());
            CorvaneLog::log ("Delete: permission denied for: " + path);
        }
    }

    if (! removable.empty())
    {
        // Stays false when there is no connection, when the statement cannot be prepared or when
        // it does not finish, so all three end in the same message.
        bool removed = false;
        db.withConnection ([&] (sqlite3* connection) {
            if (connection == nullptr)
                return;
            // One placeholder per id, so 3 ids give "?,?,?". A single statement removes all the
            // rows or none of them.
            juce::StringArray marks;
            for (size_t i = 0; i < removable.size(); ++i)
                marks.add ("?");
            const auto sql = "DELETE FROM midi_files WHERE id IN (" + marks.joinIntoString (",") + ")";
            ScopedStatement s (connection, sql.toRawUTF8());
            if (! s)
                return;
            // SQLite numbers its parameters from 1, while the vector starts at 0.
            for (size_t i = 0; i < removable.size(); ++i)
                s.bind ((int) i + 1, removable[i]);
            removed = s.step() == SQLITE_DONE;
        });
        if (! removed)
            outcome.message = "Deleted file(s) from disk, but could not remove them from the Corvane library.";
    }

    // There is room for one message only, and a failed removal from the library takes precedence
    // over the list of names. Those files are in the log either way.
    if (outcome.message.isEmpty() && ! failedNames.isEmpty())
    {
        auto message = "Could not delete " + juce::String (failedNames.size()) + " file(s):\n\n";
        for (int i = 0; i < juce::jmin (maxListedDeleteFailures, failedNames.size()); ++i)
            message << failedNames[i] << "\n";
        if (failedNames.size() > maxListedDeleteFailures)
            message << "...and " << juce::String (failedNames.size() - maxListedDeleteFailures) << " more";
        outcome.message = message;
    }

    // Set from the files handled, not from the row removal: files may already be gone from disk,
    // so the change is announced even when the message reports a failure.
    outcome.changed = ! removable.empty();
    return outcome;
}
} // namespace

//==============================================================================
void LibraryEdits::renameFile (juce::int64 dbId, const juce::String& oldPath, const juce::String& newName,
                               LibraryEditCompletion completion)
{
    auto event = fileEditEvent ("file.rename", "Renamed file");
    addEventValue (event, "oldName", fileNameOfPath (oldPath));
    // The event holds the name as typed; trimming and replacing characters happen later, on the
    // worker.
    addEventValue (event, "newName", newName);
    auto edit = makeFileEdit ("renameFile", "rename file worker DB open failed: ", "rename file completion scheduling failed",
                          std::move (event));
    // When this is false, launchLibraryEdit returns early and the completion is never called, so a
    // caller must not wait for it. The same holds for the other edits here.
    edit.accepted = dbId > 0 && oldPath.isNotEmpty();
    edit.stopsAuditionOf = { dbId };
    // The captures are copies, because the work runs on another thread after this function has
    // returned.
    edit.work = [dbId, oldPath, newName] (CorvaneDatabase& db) {
        return renameOnDiskAndInLibrary (db, dbId, oldPath, newName);
    };
    launchLibraryEdit (std::move (edit), std::move (completion));
}

void LibraryEdits::deleteFiles (const std::vector<juce::int64>& ids, const juce::StringArray& paths,
                                LibraryEditCompletion completion)
{
    auto event = fileEditEvent ("file.delete", "Deleted file(s)");
    addEventValue (event, "count", juce::String ((int) ids.size()));
    auto edit = makeFileEdit ("deleteFiles", "delete files worker DB open failed: ", "delete files completion scheduling failed",
                          std::move (event));
    // The worker reads both lists by the same index, so lists of different lengths are dropped
    // before any file is touched.
    edit.accepted = ! ids.empty() && (int) ids.size() == paths.size();
    edit.stopsAuditionOf = ids;
    edit.work = [ids, paths] (CorvaneDatabase& db) { return deleteFromDiskAndLibrary (db, ids, paths); };
    launchLibraryEdit (std::move (edit), std::move (completion));
}

//==============================================================================
void LibraryEdits::clearFilesGenre (const std::vector<juce::int64>& ids, LibraryEditCompletion completion)
{
    auto event = fileEditEvent ("file.genre.set", "Cleared file genre");
    addEventValue (event, "count", juce::String ((int) ids.size()));
    addEventValue (event, "genre", {});
    auto edit = makeFileEdit ("clearFilesGenre", "clear files genre worker DB open failed: ",
                          "clear files genre completion scheduling failed", std::move (event));
    edit.accepted = ! ids.empty();
    edit.work = [ids] (CorvaneDatabase& db) {
        EditOutcome outcome;
        // The database call stands first on purpose: with the operands swapped, the first success
        // would short-circuit the call for the remaining files.
        for (auto id : ids)
            outcome.changed = db.clearFileGenre (id) || outcome.changed;
        return outcome;
    };
    launchLibraryEdit (std::move (edit), std::move (completion));
}

void LibraryEdits::setFilesGenre (const std::vector<juce::int64>& ids, const juce::String& genre,
                                  LibraryEditCompletion completion)
{
    auto event = fileEditEvent ("file.genre.set", "Set file genre");
    addEventValue (event, "count", juce::String ((int) ids.size()));
    addEventValue (event, "genre", genre);
    auto edit = makeFileEdit ("setFilesGenre", "set files genre worker DB open failed: ",
                          "set files genre completion scheduling failed", std::move (event));
    // A blank genre is dropped here; removing a genre from a selection goes through
    // clearFilesGenre.
    edit.accepted = ! ids.empty() && genre.trim().isNotEmpty();
    edit.work = [ids, genre] (CorvaneDatabase& db) {
        EditOutcome outcome;
        // One file toggles the genre; a selection only ever adds it, so that
        // a mixed selection never loses the genre on the files that had it.
        outcome.changed = ids.size() == 1 ? db.toggleFileGenre (ids.front(), genre) : db.addGenreToFiles (ids, genre) > 0;
        return outcome;
    };
    launchLibraryEdit (std::move (edit), std::move (completion));
}

void LibraryEdits::updateFileTypes (const std::vector<FileTypeUpdate>& updates, LibraryEditCompletion completion)
{
    auto event = fileEditEvent ("file.type.set", "Set file type");
    addEventValue (event, "count", juce::String ((int) updates.size()));
    auto edit = makeFileEdit ("updateFileTypes", "update type worker DB open failed: ", "update type completion scheduling failed",
                          std::move (event));
    edit.accepted = ! updates.empty();
    edit.work = [updates] (CorvaneDatabase& db) {
        std::vector<CorvaneDatabase::ClassificationChange> changes;
        for (auto& update : updates)
            changes.push_back ({ update.first, update.second });

        // A type the file already has counts as no change: a repeated choice
        // neither marks the similarity data stale nor tells the readers.
        std::vector<CorvaneDatabase::ClassificationChange> applied;
        bool failed = false;
        EditOutcome outcome;
        // The call fills both applied and failed. The list feeds onFileTypesChanged, so it must
        // hold the types really written and not the ones requested.
        outcome.changed = db.setFilesClassification (changes, &applied, &failed) > 0;
        // The failure and the change are reported independently: a message does not keep the
        // applied types from being announced.
        if (failed)
            outcome.message = "Could not save the file type. Please try again.";
        if (outcome.changed)
            for (auto& change : applied)
                outcome.appliedTypes.emplace_back (change.id, change.classification);
        return outcome;
    };
    launchLibraryEdit (std::move (edit), std::move (completion));
}

LibraryEdits::DetectedFileKey LibraryEdits::detectKeyForFile (const juce::String& path)
{
    // Each early return gives an empty key, which updateFileKeyBatch takes as "leave this file
    // alone". That covers an empty path, a missing file, a failed load and a file without tracks.
    if (path.isEmpty() || ! juce::File (path).existsAsFile())
        return {};
    juce::MidiFile midi;
    const auto loaded = loadMidiFileWithRecovery (juce::File (path), midi, true);
    if (! loaded.ok || midi.getNumTracks() == 0)
        return {};
    // Combines the key found in the notes with one named in the file name; unsure is passed on so
    // that it can be stored with the key.
    const auto merged = mergeDetectedAndNamedKey (detectKey (midi), fileNameOfPath (path));
    return { merged.text, merged.unsure };
}

void LibraryEdits::updateFileKeyBatch (const std::vector<juce::int64>& ids, const juce::String& key,
                                       LibraryEditCompletion completion)
{
    // An empty key asks for detection, file by file, and the event then records "(detected)" in
    // its place. The trimmed text decides, so blanks alone count as empty.
    const auto trimmed = key.trim();
    auto event = fileEditEvent ("file.key.set", "Set file key");
    addEventValue (event, "count", juce::String ((int) ids.size()));
    addEventValue (event, "key", trimmed.isEmpty() ? juce::String ("(detected)") : trimmed);
    auto edit = makeFileEdit ("updateFileKeyBatch", "update key worker DB open failed: ", "update key completion scheduling failed",
                          std::move (event));
    edit.accepted = ! ids.empty();
    edit.work = [ids, trimmed] (CorvaneDatabase& db) {
        const bool hasKey = trimmed.isNotEmpty();
        EditOutcome outcome;
        int failed = 0;
        for (auto id : ids)
        {
            // A key the user typed is used for the whole selection and is never marked unsure.
            DetectedFileKey chosen { trimmed, false };
            if (! hasKey)
            {
                const auto record = db.getMidiFileById (id);
                // A missing record is passed on as an empty path, which comes back as an empty key
                // and is skipped below.
                chosen = detectKeyForFile (record.found ? record.filePath : juce::String());
                // A file without a detectable key is not counted as failed. With 5 files, 2 of
                // them unreadable and 1 failed write, the message says 1 of 5.
                if (chosen.key.isEmpty())
                    continue;
            }
            // hasKey goes along to tell the database whether the key was typed or detected.
            if (db.setFileKey (id, chosen.key, hasKey, chosen.unsure))
                outcome.changed = true;
            else
                ++failed;
        }
        outcome.message = partialFailureMessage ("key", failed, (int) ids.size());
        return outcome;
    };
    // Translates on the message thread just before the caller hears the result. The wrapper itself
    // is never null, so the check for a missing completion has to be made inside it.
    auto translated = [done = std::move (completion)] (bool ok, const juce::String& message) {
        if (done != nullptr)
            done (ok, message.isEmpty() ? message : juce::translate (message));
    };
    launchLibraryEdit (std::move (edit), std::move (translated));
}

void LibraryEdits::updateFileTempoBatch (const std::vector<juce::int64>& ids, int bpm,
                                         LibraryEditCompletion completion)
{
    auto event = fileEditEvent ("file.bpm.set", "Set file BPM");
    addEventValue (event, "count", juce::String ((int) ids.size()));
    addEventValue (event, "bpm", juce::String (bpm));
    auto edit = makeFileEdit ("updateFileTempoBatch", "update tempo worker DB open failed: ",
                          "update tempo completion scheduling failed", std::move (event));
    // Both limits are included: 20 and 1000 are accepted, while 19 and 1001 drop the edit without
    // a completion.
    edit.accepted = ! ids.empty() && bpm >= 20 && bpm <= 1000;
    edit.work = [ids, bpm] (CorvaneDatabase& db) {
        EditOutcome outcome;
        int failed = 0;
        for (auto id : ids)
        {
            // One failed write does not stop the batch. With 10 files and 2 failures, the other 8
            // keep the new tempo, the change is announced and the message says 2 of 10.
            if (db.setFileTempo (id, bpm))
                outcome.changed = true;
            else
                ++failed;
        }
        outcome.message = partialFailureMessage ("tempo", failed, (int) ids.size());
        return outcome;
    };
    launchLibraryEdit (std::move (edit), std::move (completion));
}

void LibraryEdits::updateFileTempoInFiles (const std::vector<juce::int64>& ids, int bpm,
                                           TempoRewriteCompletion completion)
{
    // Carries what the ordinary outcome has no room for. The worker fills it and finish reads it
    // on the message thread; finish is only posted after the work has ended, so the two never use
    // it at the same time and no lock is needed.
    struct TempoResult
    {
        int failedCount = 0;
        juce::String firstError, firstErrorPath;
        juce::StringArray rewrittenFolders;
    };
    auto result = std::make_shared<TempoResult>();

    auto event = fileEditEvent ("file.bpm.set", "Set file BPM");
    addEventValue (event, "count", juce::String ((int) ids.size()));
    addEventValue (event, "bpm", juce::String (bpm));
    addEventValue (event, "inFile", "1");
    auto edit = makeFileEdit ("updateFileTempoInFiles", "update tempo in files worker DB open failed: ",
                          "update tempo in files completion scheduling failed", std::move (event));
    edit.accepted = ! ids.empty() && bpm >= 20 && bpm <= 1000;
    edit.work = [ids, bpm, result] (CorvaneDatabase& db) {
        for (auto id : ids)
        {
            juce::String error;
            const auto record = db.getMidiFileById (id);
            if (! record.found)
            {
                error = "Database file record was not found";
            }
            else
            {
                const juce::File stored (record.filePath);
                // Follows a symbolic link, so that the file it points to is rewritten and the link
                // itself stays in place.
                const auto target = stored.getLinkedTarget();
                if (record.filePath.isEmpty() || ! target.existsAsFile())
                    error = "MIDI file is unavailable";
                else if (! rewriteMidiFileTempo (target, (double) bpm, error))
                {
                    // The rewrite can fail without giving a reason. The text must not stay empty,
                    // because an empty error counts as success below.
                    if (error.isEmpty())
                        error = "Could not read MIDI file";
                }
                else
                {
                    // Noted as soon as the file is written, before the database is updated. A file
                    // whose database write then fails is counted as failed, yet its folder is
                    // still reported. The folder is the one the library path names, not that of a
                    // link's target.
                    result->rewrittenFolders.addIfNotAlreadyThere (stored.getParentDirectory().getFullPathName());
                    if (! db.setFileTempo (id, bpm))
                        error = "Could not update the database tempo";
                }
            }

            if (error.isNotEmpty())
            {
                ++result->failedCount;
                // Only the first error and its path are kept; later ones just raise the count.
                if (result->firstError.isEmpty())
                {
                    result->firstError = error;
                    result->firstErrorPath = record.found ? record.filePath : juce::String();
                }
            }
        }
        EditOutcome outcome;
        // A rewritten file is a change even if its database write failed. The message stays empty
        // whatever happened to the files, because finish reads any message as a library that could
        // not be opened.
        outcome.changed = ! result->rewrittenFolders.isEmpty();
        return outcome;
    };

    // Taken here because finish holds no copy of the ids.
    const int total = (int) ids.size();
    auto databasePath = library.getLibraryDatabaseFile().getFullPathName();
    auto finish = [result, total, databasePath, done = std::move (completion)] (bool, const juce::String& message) {
        if (message.isNotEmpty())
        {
            // Only an unopenable library sets a message: every file failed.
            result->failedCount = total;
            result->firstError = "Could not open the Corvane database";
            result->firstErrorPath = databasePath;
        }
        // Adapts the usual two-argument completion to this edit's five values. The success flag is
        // ignored, since the failure count tells more.
        if (done != nullptr)
            done (result->failedCount, total, result->firstError, result->firstErrorPath, result->rewrittenFolders);
    };
    launchLibraryEdit (std::move (edit), std::move (finish));
}


//==============================================================================

void LibraryEdits::launchLibraryEdit (LibraryEdit edit, LibraryEditCompletion completion)
{
    // Comes before the checks, so a refused edit stamps activity too.
    library.noteLibraryActivity();

    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log (edit.name + " skipped: not on message thread");
        return;
    }

    // Neither the event nor the completion follows for a refused edit, and no worker is started.
    if (! edit.accepted)
        return;

    // Recorded before the work, so the event stands for the request and not for its result.
    CorvaneActivity::record (edit.event);
    // Has to come before the launch: the worker may rename or delete these files as soon as it
    // runs.
    library.stopAuditionOfAny (edit.stopsAuditionOf);

    // Everything the worker needs, held by value. The edits pointer is only handed on by the
    // worker and is used on the message thread, after the shutdown flag has been checked there.
    struct Request
    {
        LibraryEdits* edits;
        std::shared_ptr<std::atomic<bool>> shutdownFlag;
        juce::String databasePath;
        LibraryEdit edit;
        LibraryEditCompletion completion;
    };

    // The database path is read here, on the message thread, so the worker does not have to ask
    // the library for it.
    Request request { this, ctx.shutdownFlag, library.getLibraryDatabaseFile().getFullPathName(), std::move (edit),
                      std::move (completion) };

    library.libraryWorkers.launch ([request = std::move (request)]() mutable {
        if (request.shutdownFlag->load())
            return;

        LibraryEdit::Outcome outcome;
        {
            // The inner scope destroys the worker's database object before the result is posted,
            // so it is gone when the completions run.
            CorvaneDatabase db;
            if (! db.open (request.databasePath))
            {
                outcome.message = "Could not open the Corvane database.";
                CorvaneLog::log (request.edit.openFailedLog + request.databasePath);
            }
            else if (request.edit.work != nullptr)
            {
                outcome = request.edit.work (db);
            }
        }

        // The work may have taken long, so the flag is read again. What was written stays written,
        // but nobody is told.
        if (request.shutdownFlag->load())
            return;

        auto* edits = request.edits;
        auto flag = request.shutdownFlag;
        auto done = request.completion;
        // The flag is read once more on delivery, since shutdown can begin while the message is
        // queued. If posting fails, the edit stands, the completion never runs and only the log
        // shows it.
        if (! juce::MessageManager::callAsync ([edits, flag, outcome, done] {
                if (flag->load())
                    return;
                // The order matters: the new types are handed over first, then the library change
                // is announced, and the caller's completion runs last, when both are done. A
                // change is announced even if there is also an error message.
                if (outcome.changed)
                {
                    if (! outcome.appliedTypes.empty() && edits->onFileTypesChanged != nullptr)
                        edits->onFileTypesChanged (outcome.appliedTypes);
                    edits->library.notifyLibraryChanged (true);
                }
                // Success means an empty message, not a change: renaming a file to the name it
                // already has reports true.
                if (done != nullptr)
                    done (outcome.message.isEmpty(), outcome.message);
            }))
            CorvaneLog::log (request.edit.postFailedLog);
    });
}
