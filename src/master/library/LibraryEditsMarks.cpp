// LibraryEdits: the quieter edits of library files: the drum-folder
// marks, the transposition offsets, ratings, notes and play tracking. They
// follow the edit pattern (entry on the message thread, a worker with its
// own connection, a completion guarded by the shutdown flag) but report
// through the editor's callbacks instead of a completion, and record no
// activity event where they say so.

#include "master/library/LibraryEdits.h"

#include "foundation/CorvaneLog.h"
#include "library/database/SqliteStatement.h"
#include "master/MasterContext.h"
#include "master/library/LibraryEditEvent.h"
#include "master/library/MasterLibrary.h"

#include <unordered_set>

namespace
{
using LibraryEditEvent::addEventValue;
using LibraryEditEvent::fileEditEvent;

// Counted in characters, not bytes. updateFileDescription cuts a longer note to this length before
// it is queued, so the stored callback hands back the shortened text and not what was typed.
constexpr int maxNoteLength = 500;
} // namespace

//==============================================================================
void LibraryEdits::launchDrumFolderEdit (const char* openFailedLog, const char* postFailedLog,
                                         std::function<bool (CorvaneDatabase&)> statement)
{
    // The texts and the path are turned into strings here, on the message thread, so the worker
    // owns its copies and does not reach into the library for them.
    const juce::String postFailed (postFailedLog);
    const auto databasePath = library.getLibraryDatabaseFile().getFullPathName();
    const juce::String openFailed (openFailedLog);

    // The worker opens its own connection, runs the given statement, and lets its bool result
    // steer the rest: true means the marks changed, so the vectors are extracted again and a
    // library change is announced. The raw pointer to the edits is used only in the completion,
    // after the flag has been tested on the message thread.
    library.libraryWorkers.launch ([edits = this, flag = ctx.shutdownFlag, databasePath, openFailed, postFailed,
                            statement = std::move (statement)] {
        if (flag->load())
            return;

        // Stays false when the database cannot be opened, so the completion still refreshes the
        // prefixes but announces no change. The inner block closes the worker's connection before
        // the completion is posted.
        bool changed = false;
        {
            CorvaneDatabase db;
            if (! db.open (databasePath))
            {
                CorvaneLog::log (openFailed + databasePath);
            }
            else
            {
                changed = statement (db);
                // The vectors depend on the drum marks just written, so this has to follow the
                // statement. It gets the flag as a callback too, so that a long extraction can be
                // told of a shutdown while it runs.
                if (changed && ! flag->load())
                    LibraryScanner::reextractDrumFolderVectors (
                        db, [flag] { return flag->load(); }, [] (const juce::String& line) { CorvaneLog::log (line); });
            }
        }

        if (flag->load())
            return;
        // Back to the message thread for the prefixes and the change notice. The flag is tested
        // again inside, because a shutdown can begin between the posting and the call.
        if (! juce::MessageManager::callAsync ([edits, flag, changed] {
                if (flag->load())
                    return;
                // Always: two quick edits may finish in either order, and the
                // last refresh must match what is stored.
                edits->library.refreshDrumFolderPrefixes();
                // Passing true also raises the stored content sequence, unlike the offset writes
                // further down, which pass false.
                if (changed)
                    edits->library.notifyLibraryChanged (true);
            }))
            CorvaneLog::log (postFailed);
    });
}

void LibraryEdits::setWatchedFolderIsDrum (juce::int64 folderId, bool isDrum)
{
    // Comes before the thread and id checks, so a refused call counts as library activity as well.
    library.noteLibraryActivity();
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("setWatchedFolderIsDrum skipped: not on message thread");
        return;
    }
    if (folderId <= 0)
        return;
    // The lambda holds plain copies of the id and the mark, since it runs on a worker after this
    // method has returned.
    launchDrumFolderEdit ("set watched folder drum worker DB open failed: ",
                          "set watched folder drum completion scheduling failed",
                          [folderId, isDrum] (CorvaneDatabase& db) { return db.setWatchedFolderIsDrum (folderId, isDrum); });
}

void LibraryEdits::addDrumSubfolderPath (juce::int64 folderId, const juce::String& subfolderPath)
{
    library.noteLibraryActivity();
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("addDrumSubfolderPath skipped: not on message thread");
        return;
    }
    // An empty subfolder path is refused here. The whole watched folder is marked through
    // setWatchedFolderIsDrum instead.
    if (folderId <= 0 || subfolderPath.isEmpty())
        return;
    launchDrumFolderEdit ("add drum subfolder worker DB open failed: ",
                          "add drum subfolder completion scheduling failed", [folderId, subfolderPath] (CorvaneDatabase& db) {
                              return db.addDrumSubfolderPath (folderId, subfolderPath);
                          });
}

void LibraryEdits::removeDrumSubfolderPath (juce::int64 folderId, const juce::String& subfolderPath)
{
    library.noteLibraryActivity();
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("removeDrumSubfolderPath skipped: not on message thread");
        return;
    }
    if (folderId <= 0 || subfolderPath.isEmpty())
        return;
    // Same route as adding a path: only the statement and the log texts differ, so the vector
    // extraction and the prefix refresh follow a removal too.
    launchDrumFolderEdit ("remove drum subfolder worker DB open failed: ",
                          "remove drum subfolder completion scheduling failed",
                          [folderId, subfolderPath] (CorvaneDatabase& db) {
                              return db.removeDrumSubfolderPath (folderId, subfolderPath);
                          });
}

//==============================================================================
void LibraryEdits::launchOffsetWrite (const char* name, const char* openFailedLog, const char* postFailedLog,
                                      const char* writeFailedLog, juce::int64 dbId, int value, bool octave)
{
    // Shared by the semitone and the octave edit, with the flag choosing the limit, the database
    // call and the pair of callbacks. A refusal at this point or at the id check reaches neither
    // callback.
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log (juce::String (name) + " skipped: not on message thread");
        return;
    }
    if (dbId <= 0)
        return;

    // Octaves run from -4 to 4 and semitones from -11 to 11. A value outside is clamped, not
    // refused: 15 semitones is stored as 11, and -6 octaves as -4.
    const int limit = octave ? 4 : 11;
    const int clamped = juce::jlimit (-limit, limit, value);
    const auto databasePath = library.getLibraryDatabaseFile().getFullPathName();
    library.libraryWorkers.launch ([edits = this, flag = ctx.shutdownFlag, databasePath, dbId, clamped, octave,
                            openFailed = juce::String (openFailedLog), postFailed = juce::String (postFailedLog),
                            writeFailed = juce::String (writeFailedLog)] {
        if (flag->load())
            return;
        // A database that does not open and a write that returns false both leave this false, so
        // the editor hears of either through the same failed callback.
        bool stored = false;
        {
            CorvaneDatabase db;
            if (! db.open (databasePath))
                CorvaneLog::log (openFailed + databasePath);
            else
                stored = octave ? db.setFileOctaveOffset (dbId, clamped) : db.setFileSemitoneOffset (dbId, clamped);
        }
        if (flag->load())
            return;
        if (! juce::MessageManager::callAsync ([edits, flag, dbId, stored, octave, writeFailed] {
                if (flag->load())
                    return;
                if (! stored)
                {
                    CorvaneLog::log (writeFailed + juce::String (dbId));
                    // Both callbacks have the same type, so the choice binds a reference to the
                    // member itself without copying it. The member is read when the completion
                    // runs, so a callback set after the edit began is the one called.
                    if (auto& failed = octave ? edits->onFileOctaveFailed : edits->onFileSemitoneFailed; failed != nullptr)
                        failed (dbId);
                    return;
                }
                // The callback receives only the file id, not the clamped value, so a listener
                // that wants the stored offset has to look it up.
                auto& callback = octave ? edits->onFileOctaveStored : edits->onFileSemitoneStored;
                if (callback != nullptr)
                    callback (dbId);
            }))
            CorvaneLog::log (postFailed);
    });
}

void LibraryEdits::updateFileSemitone (juce::int64 dbId, int semitones)
{
    // The final false selects the semitone side of launchOffsetWrite, and with it the limit of 11
    // and the semitone callbacks.
    launchOffsetWrite ("updateFileSemitone", "update file semitone worker DB open failed: ",
                       "update file semitone completion scheduling failed", "updateFileSemitone worker write failed id=",
                       dbId, semitones, false);
}

void LibraryEdits::updateFileOctave (juce::int64 dbId, int octaves)
{
    // The final true selects the octave side, with the limit of 4 and the octave callbacks.
    launchOffsetWrite ("updateFileOctave", "update file octave worker DB open failed: ",
                       "update file octave completion scheduling failed", "updateFileOctave worker write failed id=",
                       dbId, octaves, true);
}

void LibraryEdits::resetTranspose (std::vector<juce::int64> ids, bool octave, TransposeDone done)
{
    // Nothing to reset means no worker and no call of done, so a caller must not wait for the
    // completion after passing an empty list.
    if (ids.empty())
        return;
    // The ids are copied into the closure, not moved, because runTransposeWrite still needs the
    // list on the next line to count its files for the log.
    auto write = [ids, octave] (CorvaneDatabase& db) { return db.resetFileOffsets (ids, octave); };
    runTransposeWrite (ids, std::move (write), octave ? "reset octave" : "reset semitone", std::move (done));
}

void LibraryEdits::shiftTranspose (std::vector<juce::int64> ids, int octaveDelta, int semitoneDelta,
                                   TransposeDone done)
{
    // Exactly one of the two deltas must be non-zero. Octave 1 with semitone 0 passes; 0 with 0
    // compares false to false and 1 with 2 compares true to true, so both return here without
    // calling done.
    if (ids.empty() || (octaveDelta != 0) == (semitoneDelta != 0))
        return;
    auto write = [ids, octaveDelta, semitoneDelta] (CorvaneDatabase& db) {
        return db.shiftFileOffsets (ids, octaveDelta, semitoneDelta);
    };
    runTransposeWrite (ids, std::move (write),
                       "shift octave " + juce::String (octaveDelta) + " semitone " + juce::String (semitoneDelta),
                       std::move (done));
}

void LibraryEdits::runTransposeWrite (const std::vector<juce::int64>& ids, TransposeWrite write,
                                      const juce::String& label, TransposeDone done)
{
    library.noteLibraryActivity();
    // On this refusal done is dropped without being called, as it is for an empty list in the two
    // callers.
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("transpose write skipped: not on message thread");
        return;
    }

    const auto databasePath = library.getLibraryDatabaseFile().getFullPathName();
    // Taken before the launch because the worker needs just the number for its log line; the ids
    // themselves travel inside the write closure.
    const int fileCount = (int) ids.size();
    library.libraryWorkers.launch ([edits = this, flag = ctx.shutdownFlag, databasePath, fileCount, write = std::move (write),
                            label, done = std::move (done)] {
        const double start = juce::Time::getMillisecondCounterHiRes();
        // Marks a write that did not run. It stays -1 when the database cannot be opened, which
        // lets done tell that case from 0, a write that moved no file.
        int moved = -1;
        if (! flag->load())
        {
            CorvaneDatabase db;
            if (db.open (databasePath))
                moved = write (db);
            else
                CorvaneLog::log ("transpose write worker DB open failed: " + databasePath);
        }
        // The time covers opening the connection as well as the write. This line is logged even
        // when the shutdown flag made the worker skip both, and then it shows moved -1.
        const double elapsed = juce::Time::getMillisecondCounterHiRes() - start;
        CorvaneLog::log ("transpose write: " + juce::String (fileCount) + " files, " + label + " -> moved "
                         + juce::String (moved) + " in " + juce::String (elapsed) + " ms");

        if (flag->load())
            return;
        // The result is handed over by value, and done runs before the change notice, so the
        // caller has dealt with its result by the time the library's listeners are told.
        if (! juce::MessageManager::callAsync ([edits, flag, moved, done] {
                if (flag->load())
                    return;
                if (done != nullptr)
                    done (moved);
                // Other processes reload through the registry counter; the
                // stored sequence is left alone for offsets.
                if (moved != 0)
                    edits->library.notifyLibraryChanged (false);
            }))
            CorvaneLog::log ("transpose write completion scheduling failed");
    });
}

int LibraryEdits::countFilesAtOffsetLimit (const std::vector<juce::int64>& ids, int octaveDelta, int semitoneDelta)
{
    // Answers at once on the calling thread through the library's own connection, without a
    // worker. A 0 can therefore also mean that no database is open.
    if (library.libraryDb == nullptr || ! library.libraryDb->isOpen())
        return 0;
    return library.libraryDb->countFilesAtOffsetLimit (ids, octaveDelta, semitoneDelta);
}


//==============================================================================
void LibraryEdits::setFileRating (juce::int64 dbId, int stars)
{
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("setFileRating skipped: not on message thread");
        return;
    }
    // The cast folds two range tests into one: -1 becomes a huge unsigned value and is refused
    // like 6, while 0 to 5 pass.
    if (dbId <= 0 || (unsigned) stars > 5u)
        return;
    // Recorded before the worker starts, so the event stands for the rating that was asked for,
    // not for one known to be stored.
    auto event = fileEditEvent ("rating.set", "Set file rating");
    addEventValue (event, "dbId", juce::String (dbId));
    addEventValue (event, "stars", juce::String (stars));
    CorvaneActivity::record (event);

    const auto databasePath = library.getLibraryDatabaseFile().getFullPathName();
    library.libraryWorkers.launch ([edits = this, flag = ctx.shutdownFlag, databasePath, dbId, stars] {
        if (flag->load())
            return;
        // An unopened database and a failed write end alike: a log line and the failed callback in
        // the completion.
        bool stored = false;
        {
            CorvaneDatabase db;
            if (! db.open (databasePath))
                CorvaneLog::log ("set file rating worker DB open failed: " + databasePath);
            else
                stored = db.setFileRating (dbId, stars);
        }
        if (flag->load())
            return;
        if (! juce::MessageManager::callAsync ([edits, flag, dbId, stars, stored] {
                if (flag->load())
                    return;
                if (stored)
                {
                    if (edits->onFileRatingStored != nullptr)
                        edits->onFileRatingStored (dbId, stars);
                    // Another Radude on this library shows the new stars too.
                    edits->library.tellOtherProcessesLibraryChanged();
                    return;
                }
                // The failed callback carries the stars that were asked for, not the ones still
                // stored, so a listener that shows the old rating again has to get it elsewhere.
                CorvaneLog::log ("setFileRating worker write failed id=" + juce::String (dbId));
                if (edits->onFileRatingFailed != nullptr)
                    edits->onFileRatingFailed (dbId, stars);
            }))
            CorvaneLog::log ("set file rating completion scheduling failed");
    });
}

void LibraryEdits::setFilesRating (std::vector<juce::int64> ids, int stars)
{
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("setFilesRating skipped: not on message thread");
        return;
    }
    // Only the stars are checked here; the ids go to the database as they came, without the
    // positive-id test of the single-file edit.
    if (ids.empty() || (unsigned) stars > 5u)
        return;
    // One event for the whole selection, carrying the count in place of the ids, under the same
    // event name as a single rating.
    auto event = fileEditEvent ("rating.set", "Set file rating");
    addEventValue (event, "count", juce::String ((int) ids.size()));
    addEventValue (event, "stars", juce::String (stars));
    CorvaneActivity::record (event);

    const auto databasePath = library.getLibraryDatabaseFile().getFullPathName();
    library.libraryWorkers.launch ([edits = this, flag = ctx.shutdownFlag, databasePath, ids = std::move (ids), stars] {
        if (flag->load())
            return;
        // A single result for the whole list: the completion reports every id as stored or every
        // id as failed.
        bool stored = false;
        {
            CorvaneDatabase db;
            if (! db.open (databasePath))
                CorvaneLog::log ("set files rating worker DB open failed: " + databasePath);
            else
                stored = db.setFilesRating (ids, stars);
        }
        if (flag->load())
            return;
        // The ids are copied into the completion because the callback is called once per file.
        if (! juce::MessageManager::callAsync ([edits, flag, ids, stars, stored] {
                if (flag->load())
                    return;
                if (! stored)
                    CorvaneLog::log ("setFilesRating worker write failed count=" + juce::String ((int) ids.size()));
                auto& callback = stored ? edits->onFileRatingStored : edits->onFileRatingFailed;
                for (auto id : ids)
                    if (callback != nullptr)
                        callback (id, stars);
                // Sent once after the loop, so rating 200 files raises the registry counter by one
                // and not by 200.
                if (stored)
                    edits->library.tellOtherProcessesLibraryChanged();
            }))
            CorvaneLog::log ("set files rating completion scheduling failed");
    });
}

void LibraryEdits::updateFileDescription (juce::int64 dbId, const juce::String& note)
{
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("updateFileDescription skipped: not on message thread");
        return;
    }
    if (dbId <= 0)
        return;
    // The event names the file but leaves out the text of the note. It is recorded for each
    // accepted call, even if the note is later replaced while waiting and so not written.
    auto event = fileEditEvent ("file.notes.set", "Set file notes");
    addEventValue (event, "dbId", juce::String (dbId));
    CorvaneActivity::record (event);

    // Each write runs on a thread of its own, so two writes of one file could
    // land in either order and the note sent last be overwritten by an
    // earlier one. A note sent while the file's write is on its way waits for
    // it, and replaces a note that was waiting before it.
    const auto shortened = note.substring (0, maxNoteLength);
    // The map holds an entry for as long as a file's write is under way, and the entry's optional
    // holds the waiting note. If A, B and C are sent quickly, A is written, B waits, C takes B's
    // place, and C is written after A. Only the message thread touches the map, so it needs no
    // lock.
    if (const auto inFlight = descriptionWrites.find (dbId); inFlight != descriptionWrites.end())
    {
        inFlight->second = shortened;
        return;
    }
    // The entry must exist before the launch: if the worker cannot start, descriptionWriteEnded
    // runs inside that call and looks for it. The empty optional says that no note is waiting.
    descriptionWrites.emplace (dbId, std::nullopt);
    launchDescriptionWrite (dbId, shortened);
}

void LibraryEdits::launchDescriptionWrite (juce::int64 dbId, const juce::String& note)
{
    const auto databasePath = library.getLibraryDatabaseFile().getFullPathName();
    // The result of the launch matters here, unlike in the other edits: without a worker there is
    // no completion, and the file's entry would stay in the map and hold back every later note.
    const bool launched = library.libraryWorkers.launch ([edits = this, flag = ctx.shutdownFlag, databasePath, dbId, note] {
        if (flag->load())
            return;
        bool stored = false;
        {
            CorvaneDatabase db;
            if (! db.open (databasePath))
                CorvaneLog::log ("update file description worker DB open failed: " + databasePath);
            else
                stored = db.setFileDescription (dbId, note);
        }
        if (flag->load())
            return;
        if (! juce::MessageManager::callAsync ([edits, flag, dbId, note, stored] {
                if (flag->load())
                    return;
                if (stored)
                {
                    if (edits->onFileDescriptionStored != nullptr)
                        edits->onFileDescriptionStored (dbId, note);
                }
                else
                {
                    CorvaneLog::log ("updateFileDescription worker write failed id=" + juce::String (dbId));
                    if (edits->onFileDescriptionFailed != nullptr)
                        edits->onFileDescriptionFailed (dbId, note);
                }
                // Comes after the callbacks, so a note sent from inside one still finds the entry
                // and waits in it. It is then launched by this call instead of racing a second
                // write.
                edits->descriptionWriteEnded (dbId);
            }))
            CorvaneLog::log ("update file description completion scheduling failed");
    });
    // Stands in for the completion: the failure is reported and the entry is settled at once,
    // before updateFileDescription returns to its caller.
    if (! launched)
    {
        CorvaneLog::log ("updateFileDescription worker could not start id=" + juce::String (dbId));
        if (onFileDescriptionFailed != nullptr)
            onFileDescriptionFailed (dbId, note);
        descriptionWriteEnded (dbId);
    }
}

void LibraryEdits::descriptionWriteEnded (juce::int64 dbId)
{
    const auto entry = descriptionWrites.find (dbId);
    if (entry == descriptionWrites.end())
        return;
    // No note came in during the write, so the file is idle again and the next note may start a
    // worker directly.
    if (! entry->second.has_value())
    {
        descriptionWrites.erase (entry);
        return;
    }
    // Copied out first because the reset on the next line destroys the waiting text.
    const auto next = *entry->second;
    // The entry is kept and only emptied, which marks the next write as under way with nothing
    // waiting behind it.
    entry->second.reset();
    // If this launch fails it calls back into this method, which can erase the entry, so the
    // iterator must not be used after this line.
    launchDescriptionWrite (dbId, next);
}

void LibraryEdits::trackPlayback (std::vector<juce::int64> ids)
{
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("trackPlayback skipped: not on message thread");
        return;
    }
    // Drops repeats and ids of 0 or below, so a file listed twice is marked as played once. A list
    // with nothing left ends without a worker or a callback.
    auto filtered = distinctFileIds (ids);
    if (filtered.empty())
        return;

    const auto databasePath = library.getLibraryDatabaseFile().getFullPathName();
    library.libraryWorkers.launch ([edits = this, flag = ctx.shutdownFlag, databasePath, ids = std::move (filtered)] {
        if (flag->load())
            return;
        // Becomes true once any file is marked. In the loop below the database call stands left of
        // the "or" on purpose: the other way round, the first success would cut the evaluation
        // short and leave the remaining files unmarked.
        bool anyUpdated = false;
        {
            CorvaneDatabase db;
            if (! db.open (databasePath))
                CorvaneLog::log ("track playback worker DB open failed: " + databasePath);
            else
                for (auto id : ids)
                    anyUpdated = db.markFilePlayed (id) || anyUpdated;
        }
        if (flag->load())
            return;
        if (! juce::MessageManager::callAsync ([edits, flag, anyUpdated] {
                if (flag->load())
                    return;
                // A partial success counts as success: the failure is logged only when no file at
                // all was updated. The callback carries no ids.
                if (! anyUpdated)
                    CorvaneLog::log ("trackPlayback worker write failed");
                else if (edits->onPlaybackTracked != nullptr)
                    edits->onPlaybackTracked();
            }))
            CorvaneLog::log ("track playback completion scheduling failed");
    });
}

void LibraryEdits::trackPlaybackOfFile (juce::int64 dbId)
{
    if (dbId <= 0)
        return;
    trackPlayback ({ dbId });
}

std::vector<juce::int64> LibraryEdits::distinctFileIds (const std::vector<juce::int64>& ids)
{
    // A set keeps this linear: a whole selection of a big library can come in.
    std::vector<juce::int64> distinct;
    std::unordered_set<juce::int64> seen;
    // The insert reports whether the id is new, so the first appearance of each id keeps its
    // place: 5, 0, 5, 3, -1 gives 5, 3.
    for (auto id : ids)
        if (id > 0 && seen.insert (id).second)
            distinct.push_back (id);
    return distinct;
}
