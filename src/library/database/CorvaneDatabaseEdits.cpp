// The user's edits of file rows: ratings, descriptions, tempo, key, roles,
// genres, offsets, plays and renames.
//
// Which columns an edit writes beside its target matters more than the write
// itself: a key, classification or genre chosen by the user carries the
// source 'manual' so that the scanner keeps it, and a changed key or
// classification marks the file's similarity rows stale (version 0) so that
// they are computed again.

#include "library/database/CorvaneDatabase.h"

#include "library/database/BrowseQueryPlan.h"
#include "library/database/rules/StoredLists.h"
#include "platform/LocaleIndependentText.h"

#include <algorithm>
#include <map>

using Text = corvane::platform::LocaleIndependentText;

namespace
{
// Three tries leave room for two pauses, so retryPausesMs needs maxAttempts - 1 entries. Raising
// the number of tries without adding a pause would read past the end of the array.
constexpr int maxAttempts = 3;
constexpr int retryPausesMs[] = { 25, 50 };
// Number of ids that countFilesAtOffsetLimit writes into one IN list, which keeps the statement
// text bounded however many files are selected.
constexpr int offsetLimitChunk = 500;
constexpr int genreFolderRows = 12;

// Attempts are counted from 1: the first failure waits 25 ms, the second 50 ms. The last one does
// not wait, because the caller gives up right after it.
void pauseAfterFailedAttempt (int attempt)
{
    if (attempt < maxAttempts)
        CorvaneDatabase::pauseBeforeRetry (retryPausesMs[attempt - 1]);
}

// Compares the text as passed: blanks around a name count as a difference unless the caller trims
// first.
bool sameIgnoringCase (const juce::String& a, const juce::String& b)
{
    return Text::toLowerCase (a) == Text::toLowerCase (b);
}

juce::String sortedIgnoringCase (std::vector<juce::String> items)
{
    // The sort is stable, so items that differ only in case keep the order they came in. "rock",
    // "Blues", "jazz" becomes "Blues;jazz;rock".
    std::stable_sort (items.begin(), items.end(), [] (const juce::String& a, const juce::String& b) {
        return Text::toLowerCase (a).compare (Text::toLowerCase (b)) < 0;
    });
    juce::StringArray joined;
    for (auto& item : items)
        joined.add (item);
    return joined.joinIntoString (";");
}

/** The items of a stored list split at every ";", left as stored. */
juce::StringArray rawTokens (const juce::String& stored)
{
    juce::StringArray tokens;
    // The empty third argument switches quote handling off, so a quote mark in a genre name does
    // not hide a separator. "Rock;;Pop" gives three tokens, the middle one empty, which is why
    // callers drop blank items themselves.
    tokens.addTokens (stored, ";", {});
    return tokens;
}

// The allowed range is symmetric, from -limit to limit. The name is a string literal from
// offsetColumnFor and is joined into SQL text; a null name means that no column was chosen, and
// callers must test for it before they use the other fields.
struct OffsetColumn
{
    const char* name = nullptr;
    int limit = 0;
    int delta = 0;
};

/** The column chosen by exactly one non-zero delta; no name otherwise. */
OffsetColumn offsetColumnFor (int octaveDelta, int semitoneDelta)
{
    // The two tests are equal when both deltas are zero or both are non-zero. (1, 0) passes and
    // picks the octave column, while (0, 0) and (1, 1) are turned away.
    if ((octaveDelta != 0) == (semitoneDelta != 0))
        return {};
    // The limits 4 and 11 are the same as the clamps in setFileOctaveOffset and
    // setFileSemitoneOffset. They have to change together, or shifting and setting would allow
    // different ranges.
    if (octaveDelta != 0)
        return { "octave_offset", 4, octaveDelta };
    return { "semitone_offset", 11, semitoneDelta };
}

// Joins the half-open range from start up to but not including end: ids 7, 9, 12 with 0 and 2 give
// "7,9". The items are integers, so the text needs no quoting inside an IN list.
juce::String joinIds (const std::vector<juce::int64>& ids, size_t start, size_t end)
{
    juce::String text;
    for (size_t i = start; i < end; ++i)
        text << (i > start ? "," : "") << juce::String (ids[i]);
    return text;
}
} // namespace

//==============================================================================
bool CorvaneDatabase::runInWriteTransaction (const std::function<bool()>& edit)
{
    // The write lock is taken before the edit reads (BEGIN IMMEDIATE), so what
    // it reads stays current until it has written: an edit of the same list
    // by another connection or process waits (busy time-out) instead of being
    // overwritten by a list read before it.
    const bool ownTransaction = sqlite3_get_autocommit (connection) != 0;
    // Autocommit is off while a transaction is open on this connection, and SQLite does not nest
    // BEGIN. In that case the edit simply joins the open transaction.
    if (ownTransaction && ! beginImmediateTransaction())
        return false;

    const bool ok = edit();
    // Inside somebody else's transaction nothing is committed or rolled back here. Whoever opened
    // it must act on a false result, since writes made before the failure are still pending.
    if (! ownTransaction)
        return ok;
    if (ok && commitTransaction())
        return true;
    // Reached when the edit reports failure or the commit fails. A COMMIT refused as busy leaves
    // the transaction open, so without the rollback later writes on this connection would silently
    // join it.
    rollbackTransaction();
    return false;
}

// Retries both a failed prepare and a failed step, with a fresh statement each time. The bind
// callback therefore runs again on a further attempt and must be repeatable. The SQL must not
// return rows, because SQLITE_DONE is the one result taken as success.
bool CorvaneDatabase::writeRowWithRetries (const char* sql, const std::function<void (ScopedStatement&)>& bind)
{
    for (int attempt = 1; attempt <= maxAttempts; ++attempt)
    {
        ScopedStatement s (connection, sql);
        if (s)
        {
            bind (s);
            // SQLite counts the rows matched by WHERE, even if the value stays the same. Writing
            // the current value again thus returns true, while an unknown id returns false at
            // once, without a retry.
            if (s.step() == SQLITE_DONE)
                return sqlite3_changes (connection) > 0;
        }
        pauseAfterFailedAttempt (attempt);
    }
    return false;
}

bool CorvaneDatabase::setFileDescription (juce::int64 id, const juce::String& description)
{
    if (connection == nullptr || id <= 0)
        return false;
    return writeRowWithRetries ("UPDATE midi_files SET description = ?1 WHERE id = ?2",
                                [&] (ScopedStatement& s) { s.bind (1, description).bind (2, id); });
}

bool CorvaneDatabase::setFileOctaveOffset (juce::int64 id, int octaves)
{
    if (connection == nullptr || id <= 0)
        return false;
    // A value out of range is pulled to the nearest limit instead of being refused: 6 is stored as
    // 4, and -9 as -4.
    const int value = juce::jlimit (-4, 4, octaves);
    return writeRowWithRetries ("UPDATE midi_files SET octave_offset = ?1 WHERE id = ?2",
                                [&] (ScopedStatement& s) { s.bind (1, value).bind (2, id); });
}

bool CorvaneDatabase::setFileSemitoneOffset (juce::int64 id, int semitones)
{
    if (connection == nullptr || id <= 0)
        return false;
    // Clamped like the octave offset: 15 is stored as 11.
    const int value = juce::jlimit (-11, 11, semitones);
    return writeRowWithRetries ("UPDATE midi_files SET semitone_offset = ?1 WHERE id = ?2",
                                [&] (ScopedStatement& s) { s.bind (1, value).bind (2, id); });
}

bool CorvaneDatabase::markFilePlayed (juce::int64 id)
{
    if (connection == nullptr || id <= 0)
        return false;
    // The clock is read once and bound to ?1, which fills both time columns, so the two are equal
    // after a play even if the write had to be retried.
    const auto now = juce::Time::currentTimeMillis();
    // NULL + 1 is NULL in SQL, so without COALESCE a row that has no count yet would never start
    // counting. Adding inside the statement also avoids reading the old count first.
    return writeRowWithRetries ("UPDATE midi_files SET last_played = ?1, last_accessed = ?1, "
                                "play_count = COALESCE(play_count, 0) + 1 WHERE id = ?2",
                                [&] (ScopedStatement& s) { s.bind (1, now).bind (2, id); });
}

// A rating outside 0 to 5 is refused, not clamped, and leaves the row as it was.
bool CorvaneDatabase::setFileRating (juce::int64 id, int rating)
{
    if (connection == nullptr || id <= 0 || rating < 0 || rating > 5)
        return false;
    for (int attempt = 1; attempt <= maxAttempts; ++attempt)
    {
        const int outcome = updateFileRating (id, rating);
        // A negative outcome is treated as a failed write and tried again. Zero and one are final
        // answers, of which only one is reported as a change.
        if (outcome >= 0)
            return outcome == 1;
        pauseAfterFailedAttempt (attempt);
    }
    return false;
}

// Returns -1 when there is no connection, the read fails or the id is unknown, so that these cases
// differ from a stored rating of 0.
int CorvaneDatabase::getFileRating (juce::int64 id)
{
    if (connection == nullptr || id <= 0)
        return -1;
    ScopedStatement s (connection, "SELECT rating FROM midi_files WHERE id = ?1 LIMIT 1");
    if (! s)
        return -1;
    s.bind (1, id);
    return s.step() == SQLITE_ROW ? s.columnInt (0) : -1;
}

// Best effort: the function returns nothing, so the edit that called it still counts as done if a
// mark fails. A statement that cannot be prepared is skipped and the other one is still tried. The
// change text only names the edit in the log.
void CorvaneDatabase::markSimilarityRowsStale (juce::int64 id, const char* change)
{
    for (auto* sql : { markFingerprintStaleSql, markVectorStaleSql })
    {
        ScopedStatement s (connection, sql);
        if (! s)
            continue;
        s.bind (1, id);
        if (s.step() != SQLITE_DONE)
            juce::Logger::writeToLog ("DB " + juce::String (change) + " change: galaxy stale-mark failed: "
                                      + getLastErrorMessage());
    }
}

bool CorvaneDatabase::setFileTempo (juce::int64 id, int bpm)
{
    // A tempo outside 20 to 1000 is refused before anything is written, so the existing value and
    // its source stay.
    if (connection == nullptr || id <= 0 || bpm < 20 || bpm > 1000)
        return false;
    {
        ScopedStatement s (connection, "UPDATE midi_files SET tempo = ?1, tempo_source = 'manual' WHERE id = ?2");
        if (! s)
            return false;
        s.bind (1, bpm).bind (2, id);
        // An unknown id matches no row and stops here, before any similarity row is marked. The
        // enclosing block also destroys the statement before the marks run.
        if (s.step() != SQLITE_DONE || sqlite3_changes (connection) == 0)
            return false;
    }
    // The file's Galaxy vector holds its tempo.
    markSimilarityRowsStale (id, "tempo");
    return true;
}

bool CorvaneDatabase::setFileKey (juce::int64 id, const juce::String& key, bool manual, bool unsure)
{
    if (connection == nullptr || id <= 0)
        return false;
    {
        ScopedStatement s (connection, "UPDATE midi_files SET key = ?1, key_source = ?2, key_unsure = ?3 WHERE id = ?4");
        if (! s)
            return false;
        // A manual key is stored with key_unsure 0 whatever the caller passed: manual and unsure
        // both true give 'manual' and 0. The unsure flag counts only for an automatic key.
        s.bind (1, key).bind (2, juce::String (manual ? "manual" : "auto")).bind (3, manual ? 0 : (unsure ? 1 : 0)).bind (4, id);
        if (s.step() != SQLITE_DONE || sqlite3_changes (connection) == 0)
            return false;
    }
    // There is no comparison with the old key, so choosing the same key again marks the rows stale
    // too. setFilesClassification avoids this with a guard in its UPDATE.
    markSimilarityRowsStale (id, "key");
    return true;
}

bool CorvaneDatabase::clearFileGenre (juce::int64 id)
{
    if (connection == nullptr || id <= 0)
        return false;
    // Setting the source back to 'auto' drops the mark that makes the scanner keep a genre.
    // Emptying the text alone would leave a manual choice of no genre.
    ScopedStatement s (connection, "UPDATE midi_files SET genre = '', genre_source = 'auto' WHERE id = ?1");
    if (! s)
        return false;
    s.bind (1, id);
    return s.step() == SQLITE_DONE && sqlite3_changes (connection) > 0;
}

bool CorvaneDatabase::toggleFileGenre (juce::int64 id, const juce::String& genre)
{
    const auto wanted = genre.trim();
    if (connection == nullptr || id <= 0 || wanted.isEmpty())
        return false;

    // Set inside the transaction, whose commit can still fail afterwards. That is why the result
    // needs both flags: written for the commit, changed for the row.
    bool changed = false;
    const bool written = runInWriteTransaction ([&] {
        juce::String stored;
        {
            ScopedStatement s (connection, "SELECT genre FROM midi_files WHERE id = ?1");
            if (! s)
                return false;
            s.bind (1, id);
            if (s.step() != SQLITE_ROW)
                return false;
            stored = s.columnText (0);
        }

        // The split list serves only to decide between adding and removing; the new list is built
        // from the stored text. Since case is ignored, toggling "rock" on a file that holds "Rock"
        // takes the removing path.
        const auto items = splitSemicolonList (stored);
        const bool present = std::any_of (items.begin(), items.end(), [&] (const juce::String& item) {
            return sameIgnoringCase (item, wanted);
        });
        const auto newList = present ? removeFromSemicolonList (stored, wanted) : addToSemicolonList (stored, wanted);

        // When removing the last genre leaves an empty list, the source returns to 'auto'. A list
        // that still holds something is the user's choice and becomes 'manual', also after a
        // removal.
        ScopedStatement s (connection, "UPDATE midi_files SET genre = ?1, "
                                       "genre_source = CASE WHEN ?1 = '' THEN 'auto' ELSE 'manual' END WHERE id = ?2");
        if (! s)
            return false;
        s.bind (1, newList).bind (2, id);
        if (s.step() != SQLITE_DONE)
            return false;
        changed = sqlite3_changes (connection) > 0;
        return true;
    });
    return written && changed;
}

bool CorvaneDatabase::renameFileRecord (juce::int64 id, const juce::String& newPath, const juce::String& newName)
{
    if (connection == nullptr || id <= 0 || newPath.isEmpty() || newName.isEmpty())
        return false;
    // Column names on the right-hand side mean the values before the update, so file_name is still
    // the old name there. With 'Jazz/old.mid' (12 characters) and 'old.mid' (7), substr from
    // position 6 equals the old name; the first 5 characters, 'Jazz/', are kept and the new name
    // is appended. A relative path that does not end in the old name stays as it is.
    ScopedStatement s (connection,
                       "UPDATE midi_files SET file_path = ?1, file_name = ?2, relative_path = CASE "
                       "WHEN relative_path IS NOT NULL AND length(relative_path) >= length(file_name) "
                       "AND substr(relative_path, length(relative_path) - length(file_name) + 1) = file_name "
                       "THEN substr(relative_path, 1, length(relative_path) - length(file_name)) || ?2 "
                       "ELSE relative_path END WHERE id = ?3");
    if (! s)
        return false;
    s.bind (1, newPath).bind (2, newName).bind (3, id);
    return s.step() == SQLITE_DONE && sqlite3_changes (connection) > 0;
}

bool CorvaneDatabase::moveFileRecord (const juce::String& oldPath, const juce::String& newPath,
                                      juce::int64 watchedFolderId, const juce::String& relativePath)
{
    if (connection == nullptr || oldPath.isEmpty() || newPath.isEmpty() || watchedFolderId <= 0)
        return false;

    // Only a failed begin or a failed commit leads to another attempt. A statement that fails
    // within the transaction, or finds no row with the old path, ends the move at once.
    for (int attempt = 1; attempt <= maxAttempts; ++attempt)
    {
        if (beginImmediateTransaction())
        {
            // A row that still holds the new path names a file that was gone
            // from the disk when the caller chose the path (it was deleted
            // outside the app and no rescan has run since). It goes, so that
            // the moved file's own row can take the path.
            ScopedStatement stale (connection, "DELETE FROM midi_files WHERE file_path = ?1 AND ?1 <> ?2");
            // The test ?1 <> ?2 matters when both paths are equal: without it the DELETE would
            // remove the very row that the UPDATE is about to rewrite.
            bool ok = stale && stale.bind (1, newPath).bind (2, oldPath).step() == SQLITE_DONE;
            if (ok)
            {
                // The row is found by its old path, and the file name is taken from the new path
                // so that the two columns agree. No matching row counts as failure, which undoes
                // the DELETE above as well.
                ScopedStatement s (connection, "UPDATE midi_files SET file_path = ?1, file_name = ?2, "
                                               "watched_folder_id = ?3, relative_path = ?4 WHERE file_path = ?5");
                ok = s && s.bind (1, newPath).bind (2, juce::File (newPath).getFileName()).bind (3, watchedFolderId)
                                  .bind (4, relativePath).bind (5, oldPath).step() == SQLITE_DONE
                     && sqlite3_changes (connection) > 0;
            }
            if (! ok)
            {
                // Nothing to follow (or the update failed): the stale row stays
                // for the next rescan to judge.
                rollbackTransaction();
                return false;
            }
            if (commitTransaction())
                return true;
            rollbackTransaction();
        }
        pauseAfterFailedAttempt (attempt);
    }
    return false;
}

//==============================================================================
bool CorvaneDatabase::setFilesRating (const std::vector<juce::int64>& ids, int rating)
{
    if (connection == nullptr || ids.empty() || rating < 0 || rating > 5)
        return false;

    for (int attempt = 1; attempt <= maxAttempts; ++attempt)
    {
        if (beginImmediateTransaction())
        {
            // Both flags are declared inside the attempt, because a retry runs the whole list
            // again after a rollback and must not inherit results that were undone.
            bool anyChanged = false, aborted = false;
            for (auto id : ids)
            {
                // One failing row abandons the whole attempt, so the files are rated together or
                // not at all. An outcome of 0 does not stop the loop.
                const int outcome = updateFileRating (id, rating);
                if (outcome < 0)
                {
                    aborted = true;
                    break;
                }
                anyChanged = anyChanged || outcome == 1;
            }
            if (! aborted && commitTransaction())
                return anyChanged;
            rollbackTransaction();
        }
        pauseAfterFailedAttempt (attempt);
    }
    return false;
}

int CorvaneDatabase::setFilesClassification (const std::vector<ClassificationChange>& changes,
                                             std::vector<ClassificationChange>* applied, bool* commitFailed)
{
    // The outputs are reset before any early return, so the caller does not see leftovers from a
    // previous call. A failure to begin returns 0 with commitFailed still false; that flag is set
    // only by a failed commit.
    if (applied != nullptr)
        applied->clear();
    if (commitFailed != nullptr)
        *commitFailed = false;
    // The begin comes last in the condition, so invalid input returns before a transaction is open
    // that would have to be closed.
    if (connection == nullptr || changes.empty() || ! beginImmediateTransaction())
        return 0;

    // The two lists differ on purpose: written takes each change whose statement ran, changedIds
    // only those that altered a row. If one of three files already holds the chosen type as a
    // manual choice, applied receives three entries and the function returns 2.
    std::vector<ClassificationChange> written;
    std::vector<juce::int64> changedIds;
    {
        // SQLite counts a row as changed even when it is written with the
        // values it holds; the guard keeps a repeated choice from counting
        // and from marking the similarity data stale.
        ScopedStatement s (connection, "UPDATE midi_files SET midi_classification = ?1, "
                                       "classification_source = CASE WHEN ?1 = '' THEN 'auto' ELSE 'manual' END "
                                       "WHERE id = ?2 AND (midi_classification IS NOT ?1 "
                                       "OR classification_source IS NOT CASE WHEN ?1 = '' THEN 'auto' ELSE 'manual' END)");
        // IS NOT in the guard treats NULL as an ordinary value. With <> a row whose classification
        // is NULL would compare as NULL and never be updated.
        if (! s)
        {
            rollbackTransaction();
            return 0;
        }
        for (auto& change : changes)
        {
            // SQLite refuses new bindings on a statement that has been stepped and not reset, so
            // the reset must come before the binds.
            s.reset();
            s.bind (1, change.classification).bind (2, change.id);
            // A failing row is left out and the rest go on, unlike setFilesRating, where one
            // failure undoes the whole list.
            if (s.step() != SQLITE_DONE)
                continue;
            written.push_back (change);
            if (sqlite3_changes (connection) > 0)
                changedIds.push_back (change.id);
        }
    }

    // The marks are written before the commit, so they take effect or vanish together with the new
    // classifications. Each statement is prepared once and reused for all changed ids. A failed
    // mark is logged but does not hold back the edit.
    for (auto* sql : { markFingerprintStaleSql, markVectorStaleSql })
    {
        ScopedStatement s (connection, sql);
        if (! s)
            continue;
        for (auto id : changedIds)
        {
            s.reset();
            s.bind (1, id);
            if (s.step() != SQLITE_DONE)
                juce::Logger::writeToLog ("DB type change: galaxy stale-mark failed: " + getLastErrorMessage());
        }
    }

    if (! commitTransaction())
    {
        rollbackTransaction();
        if (commitFailed != nullptr)
            *commitFailed = true;
        return 0;
    }
    // Filled only after the commit has succeeded; on a failed commit the caller's list stays
    // empty, as cleared at the start.
    if (applied != nullptr)
        *applied = std::move (written);
    return (int) changedIds.size();
}

int CorvaneDatabase::addGenreToFiles (const std::vector<juce::int64>& ids, const juce::String& genre)
{
    const auto wanted = genre.trim();
    if (connection == nullptr || ids.empty() || wanted.isEmpty() || ! beginImmediateTransaction())
        return 0;

    int changed = 0;
    {
        ScopedStatement read (connection, "SELECT genre FROM midi_files WHERE id = ?1");
        ScopedStatement write (connection, "UPDATE midi_files SET genre = ?1, genre_source = 'manual' WHERE id = ?2");
        if (! read || ! write)
        {
            rollbackTransaction();
            return 0;
        }
        for (auto id : ids)
        {
            read.reset();
            read.bind (1, id);
            // An id without a row is passed over, and the remaining files still get the genre.
            if (read.step() != SQLITE_ROW)
                continue;
            const auto newList = addToSemicolonList (read.columnText (0), wanted);

            write.reset();
            write.bind (1, newList).bind (2, id);
            // Counts rows written, not lists that grew: a row counts even when its new list equals
            // the stored one, and its source becomes 'manual' as well.
            if (write.step() == SQLITE_DONE && sqlite3_changes (connection) > 0)
                ++changed;
        }
    }

    if (! commitTransaction())
    {
        rollbackTransaction();
        return 0;
    }
    return changed;
}

//==============================================================================
int CorvaneDatabase::countFilesAtOffsetLimit (const std::vector<juce::int64>& ids, int octaveDelta, int semitoneDelta)
{
    const auto column = offsetColumnFor (octaveDelta, semitoneDelta);
    if (connection == nullptr || ids.empty() || column.name == nullptr)
        return 0;

    // The sign of the delta selects the end of the range to test. An octave delta of 1 gives
    // "COALESCE(octave_offset, 0) >= 4", a semitone delta of -2 gives "COALESCE(semitone_offset,
    // 0) <= -11". A missing offset counts as 0.
    const auto test = "COALESCE(" + juce::String (column.name) + ", 0) "
                      + (column.delta < 0 ? "<= -" : ">= ") + juce::String (column.limit);
    int total = 0;
    // 1200 ids are counted in the ranges 0-500, 500-1000 and 1000-1200, the end not included. A
    // chunk whose query fails adds nothing to the total.
    for (size_t start = 0; start < ids.size(); start += offsetLimitChunk)
    {
        const auto end = juce::jmin (start + (size_t) offsetLimitChunk, ids.size());
        const auto sql = "SELECT COUNT(*) FROM midi_files WHERE id IN (" + joinIds (ids, start, end) + ") AND " + test;
        ScopedStatement s (connection, sql.toRawUTF8());
        if (s && s.step() == SQLITE_ROW)
            total += s.columnInt (0);
    }
    return total;
}

int CorvaneDatabase::resetFileOffsets (const std::vector<juce::int64>& ids, bool octave)
{
    if (connection == nullptr || ids.empty())
        return -1;
    const juce::String column (octave ? "octave_offset" : "semitone_offset");
    // With 0 as ?1 the last condition leaves out rows whose offset is already 0 or NULL, so they
    // are not rewritten.
    const auto sql = "UPDATE midi_files SET " + column + " = ?1 WHERE id = ?2 AND COALESCE(" + column + ", 0) <> ?1";
    return runChunkedWrite (sql.toRawUTF8(), ids, 0);
}

int CorvaneDatabase::shiftFileOffsets (const std::vector<juce::int64>& ids, int octaveDelta, int semitoneDelta)
{
    const auto column = offsetColumnFor (octaveDelta, semitoneDelta);
    if (connection == nullptr || ids.empty() || column.name == nullptr)
        return -1;

    // SQL cannot bind a column name, so the name and limit are joined in as text. Both come from
    // the fixed values in offsetColumnFor, not from the caller.
    const juce::String name (column.name), limit (column.limit);
    const auto current = "COALESCE(" + name + ", 0)";
    // An octave offset of 3 shifted by 2 gives MIN(4, 5) = 4 and then MAX(-4, 4) = 4. A shift of
    // -2 from -3 gives -5, which MAX lifts to -4.
    const auto clamped = "MAX(-" + limit + ", MIN(" + limit + ", " + current + " + ?1))";
    // The same expression is used as new value and as filter: a file at octave 4 shifted up still
    // comes out as 4, equals its current value and is left alone.
    const auto sql = "UPDATE midi_files SET " + name + " = " + clamped + " WHERE id = ?2 AND " + clamped + " <> " + current;
    return runChunkedWrite (sql.toRawUTF8(), ids, column.delta);
}

//==============================================================================
// Library-wide genre edits work on the stored lists item by item, untrimmed:
// an item matches when its trimmed text equals the genre ignoring case. Only
// rows whose list really held the genre are rewritten; the LIKE pattern just
// narrows the rows to look at.

bool CorvaneDatabase::runGenreListRewrite (const juce::String& genre,
                                           const std::function<juce::String (const juce::String&, bool&)>& rewrite,
                                           bool sourceFollowsEmptyList)
{
    // One unit of work, read and write: a failure part-way leaves every file
    // as it was, and no other connection's edit lands between them.
    return runInWriteTransaction ([&] {
        struct Candidate
        {
            juce::int64 id;
            juce::String newList;
        };
        // The new lists are collected before any row is written. Updating the table while the
        // SELECT is still stepping through it could change what the rest of the read returns.
        std::vector<Candidate> candidates;
        {
            // Any row whose list mentions the name: an item stored with a
            // blank beside its separator ("Rock; Pop") must be found too.
            ScopedStatement s (connection, "SELECT id, genre FROM midi_files WHERE genre LIKE '%'||?1||'%'");
            if (! s)
                return false;
            // The name is bound without escaping, so '%' and '_' in it act as wildcards. That only
            // widens the search: "R_B" also fetches a row with "RnB", but rewrite leaves matched
            // false and the row is not touched.
            s.bind (1, genre);
            int rc;
            while ((rc = s.step()) == SQLITE_ROW)
            {
                bool matched = false;
                auto newList = rewrite (s.columnText (1), matched);
                if (matched)
                    candidates.push_back ({ s.columnInt64 (0), std::move (newList) });
            }
            // The loop also ends on a read error. Going on then would rewrite just the rows seen
            // so far, so the error has to fail the whole transaction.
            if (rc != SQLITE_DONE)
            {
                juce::Logger::writeToLog ("DB genre list read failed: " + getLastErrorMessage());
                return false;
            }
        }

        // Removal can empty a list, and then the source goes back to 'auto'; otherwise the source
        // stays as stored. A rename does not touch the source at all.
        ScopedStatement s (connection, sourceFollowsEmptyList
                                           ? "UPDATE midi_files SET genre = ?1, genre_source = CASE WHEN ?1 = '' THEN 'auto' ELSE genre_source END WHERE id = ?2"
                                           : "UPDATE midi_files SET genre = ?1 WHERE id = ?2");
        if (! s)
            return false;
        for (auto& candidate : candidates)
        {
            s.reset();
            s.bind (1, candidate.newList).bind (2, candidate.id);
            if (s.step() != SQLITE_DONE)
            {
                juce::Logger::writeToLog ("DB genre list update failed: " + getLastErrorMessage());
                return false;
            }
        }
        // Success means that the work completed, even if no list held the genre and nothing was
        // written.
        return true;
    });
}

bool CorvaneDatabase::removeGenreFromAllFiles (const juce::String& genre)
{
    if (connection == nullptr || genre.isEmpty())
        return false;
    const auto target = genre.trim();
    // A blank name would make the pattern '%%', which fetches every row with a genre that is not
    // NULL, and would match blank items as if they were the genre.
    if (target.isEmpty())
        return false;
    return runGenreListRewrite (target, [&] (const juce::String& stored, bool& matched)
    {
        // Kept items retain their own blanks and order while empty ones fall away: removing "rock"
        // from "Rock; Pop;;Jazz" leaves " Pop;Jazz".
        juce::StringArray kept;
        for (auto& item : rawTokens (stored))
        {
            if (sameIgnoringCase (item.trim(), target))
                matched = true;
            else if (item.trim().isNotEmpty())
                kept.add (item);
        }
        return kept.joinIntoString (";");
    }, true);
}

bool CorvaneDatabase::renameGenreInAllFiles (const juce::String& oldName, const juce::String& newName)
{
    if (connection == nullptr || oldName.isEmpty() || newName.isEmpty())
        return false;
    const auto target = oldName.trim();
    if (target.isEmpty())
        return false;
    // Unlike removal, a rename also sorts the list and drops duplicates, but only in rows that
    // held the old name. Renaming "Hip Hop" to "Rap" in "Rap;Hip Hop;Blues" first collects "Rap"
    // and "Blues", then stores "Blues;Rap".
    return runGenreListRewrite (target, [&] (const juce::String& stored, bool& matched)
    {
        std::vector<juce::String> items;
        for (auto& token : rawTokens (stored))
        {
            auto item = token;
            if (sameIgnoringCase (token.trim(), target))
            {
                matched = true;
                item = newName;
            }
            if (item.trim().isEmpty())
                continue;
            // A list that already named the new genre keeps it once.
            const bool seen = std::any_of (items.begin(), items.end(), [&] (const juce::String& kept) {
                return sameIgnoringCase (kept.trim(), item.trim());
            });
            // The first spelling wins: with "rap;Hip Hop" the renamed "Rap" equals the earlier
            // "rap" ignoring case and is not added.
            if (! seen)
                items.push_back (item);
        }
        return sortedIgnoringCase (std::move (items));
    }, false);
}

std::vector<CorvaneDatabase::GenreFolderCount> CorvaneDatabase::getGenreFolderBreakdown (const juce::String& genre)
{
    std::vector<GenreFolderCount> result;
    if (connection == nullptr || genre.isEmpty())
        return result;

    std::map<juce::String, juce::int32> perFolder;   // case-sensitive text order
    {
        // LIKE keeps the match case-blind; the genre's own '%' and '_' are
        // escaped so that they match only themselves.
        ScopedStatement s (connection,
                           "SELECT file_path FROM midi_files WHERE ';'||genre||';' LIKE '%;'||?1||';%' ESCAPE '\\'");
        if (! s)
            return result;
        // The query wraps both the list and the name in ";", so whole items are compared: "Rock"
        // is found in "Rock;Pop" but not in "Pop Rock".
        s.bind (1, escapeLikePattern (genre));
        while (s.step() == SQLITE_ROW)
        {
            const auto filePath = s.columnText (0);
            const int cut = filePath.lastIndexOfChar ('/');   // a backslash belongs to a name
            // "/music/a/x.mid" counts for "/music/a". A path without any slash has no folder part
            // and is counted under its own full text.
            ++perFolder[cut < 0 ? filePath : filePath.substring (0, cut)];
        }
    }

    for (auto& [folder, count] : perFolder)
        result.push_back ({ folder, count });
    // The map delivers folders in text order and the stable sort keeps that order among equal
    // counts, so the result does not vary between calls.
    std::stable_sort (result.begin(), result.end(), [] (const GenreFolderCount& a, const GenreFolderCount& b) {
        return a.count > b.count;
    });
    // Cut only after sorting, so that the twelve folders with the most files remain.
    if (result.size() > (size_t) genreFolderRows)
        result.resize ((size_t) genreFolderRows);
    return result;
}

juce::StringArray CorvaneDatabase::getFilePathsWithGenre (const juce::String& genre)
{
    juce::StringArray paths;
    if (connection == nullptr || genre.isEmpty())
        return paths;
    // instr() rather than LIKE: a genre holding '%' or '_' must match only itself.
    ScopedStatement s (connection,
                       "SELECT file_path FROM midi_files WHERE instr(';' || genre || ';', ';' || ?1 || ';') > 0 "
                       "ORDER BY id");
    if (! s)
    {
        juce::Logger::writeToLog ("DB getFilePathsWithGenre failed: " + getLastErrorMessage());
        return paths;
    }
    // instr() also respects case, so "rock" does not find "Rock" here, whereas
    // getGenreFolderBreakdown does.
    s.bind (1, genre);
    while (s.step() == SQLITE_ROW)
        paths.add (s.columnText (0));
    return paths;
}

//==============================================================================
bool CorvaneDatabase::readFilePathPage (juce::int64 afterId, int limit, FilePathPage& page)
{
    page = {};
    // An empty page hands back the id it was given, so a caller that passes lastId as the next
    // afterId keeps its place. Paging by id instead of by offset also means that rows deleted
    // between two pages do not shift the following ones.
    page.lastId = afterId;
    if (connection == nullptr)
        return false;
    ScopedStatement s (connection, "SELECT id, file_path FROM midi_files WHERE id > ?1 ORDER BY id LIMIT ?2");
    if (! s)
        return false;
    // A limit of 0 would read nothing and look like the end of the table, and SQLite takes a
    // negative LIMIT as no limit. Both are raised to 1.
    s.bind (1, afterId).bind (2, juce::jmax (1, limit));
    for (;;)
    {
        const int rc = s.step();
        if (rc == SQLITE_DONE)
            return true;
        // On a read error the page may already hold some rows; the false result tells the caller
        // that it is incomplete.
        if (rc != SQLITE_ROW)
            return false;
        // Rows without a path are counted and move lastId forward although they are not added to
        // rows. A page made up of such rows would otherwise look like the end of the table and
        // stop the paging early.
        ++page.rowsRead;
        page.lastId = s.columnInt64 (0);
        auto filePath = s.columnText (1);
        if (filePath.isNotEmpty())
            page.rows.emplace_back (page.lastId, std::move (filePath));
    }
}

// Returns false only for a missing connection or a failed read. The paths come in no promised
// order, since the query has no ORDER BY.
bool CorvaneDatabase::forEachFilePath (const std::function<bool (const juce::String&)>& visit)
{
    if (connection == nullptr)
        return false;
    ScopedStatement s (connection, "SELECT file_path FROM midi_files");
    if (! s)
        return false;
    for (;;)
    {
        const int rc = s.step();
        if (rc == SQLITE_DONE)
            return true;
        if (rc != SQLITE_ROW)
            return false;
        const auto filePath = s.columnText (0);
        // The visitor ends the walk by returning false, which still counts as success. Empty paths
        // are not passed to it.
        if (filePath.isNotEmpty() && ! visit (filePath))
            return true;
    }
}

juce::int64 CorvaneDatabase::countAllFiles()
{
    if (connection == nullptr)
        return -1;
    ScopedStatement s (connection, "SELECT COUNT(*) FROM midi_files");
    // -1 stands for a count that could not be read, so that a failure is not mistaken for an empty
    // library.
    return (s && s.step() == SQLITE_ROW) ? s.columnInt64 (0) : -1;
}
