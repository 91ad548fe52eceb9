// Backfills: bring stored rows up to what newer versions store for new files,
// without a rescan.
//
// All of them work in pages: a page is read with one SELECT, its new values
// are computed with no transaction open, and it is written in one BEGIN
// IMMEDIATE transaction whose UPDATE repeats the selection, so a row changed
// meanwhile by someone else is left alone. Each written row leaves the
// selection, which is what lets a later run carry on where an earlier one
// stopped. The cancel test is asked once per page, before the page's write;
// the page is still written.

#include "library/database/CorvaneDatabase.h"

#include "analysis/harmony/KeyDetection.h"
#include "analysis/read/MidiFileSummary.h"
#include "analysis/read/RobustMidiLoader.h"
#include "analysis/similarity/GenreMatching.h"
#include "library/database/rules/GalaxyBlobCodec.h"

#include <algorithm>
#include <optional>

namespace
{
constexpr int rhythmPageRows = 500;
constexpr int timeSignaturePageRows = 256;
constexpr int genrePageRows = 5000;
constexpr int keyPageRows = 5000;
constexpr size_t keyWriteRows = 500;
const char* const keysRereadMark = "name_keys_reread";
// The reading of names the mark's value stands for: 1 read a letter that
// numbers a file or opens the name as no key; 2 also the article inside a
// title, and one key shown under two names once. A library marked with an
// earlier reading is read once more.
constexpr int keysRereadVersion = 2;


template <typename Value>
using PageValues = std::vector<std::pair<juce::int64, Value>>;

/** Writes one page in one BEGIN IMMEDIATE transaction: `updateSql` once per
    row, with the value as ?1 and the row id as ?2. The number of rows that
    changed; nothing when the page could not be written, and then none of it
    was. */
template <typename Value>
std::optional<int> writePage (CorvaneDatabase& db, sqlite3* connection, const char* updateSql, const PageValues<Value>& rows)
{
    if (! db.beginImmediateTransaction())
        return std::nullopt;
    int changed = 0;
    {
        ScopedStatement s (connection, updateSql);
        if (! s)
        {
            db.rollbackTransaction();
            return std::nullopt;
        }
        for (auto& [id, value] : rows)
        {
            s.reset();
            s.bind (1, value).bind (2, id);
            if (s.step() == SQLITE_DONE)
                changed += sqlite3_changes (connection);
        }
    }
    if (! db.commitTransaction())
    {
        db.rollbackTransaction();
        return std::nullopt;
    }
    return changed;
}
/** The number of rows a backfill will visit and the highest id among them,
    read once so rows added meanwhile are left to a later run. Nothing when the
    count cannot be read. */
struct BackfillExtent
{
    juce::int64 total = 0, maxId = 0;
};

std::optional<BackfillExtent> readBackfillExtent (sqlite3* connection, const char* countAndMaxIdSql)
{
    ScopedStatement s (connection, countAndMaxIdSql);
    if (! s || s.step() != SQLITE_ROW)
        return std::nullopt;
    return BackfillExtent { s.columnInt64 (0), s.columnInt64 (1) };
}
/** After each page: the progress is told, and a cancelled backfill logs what
    it did; true when the backfill stops there. */
bool stopsAfterPage (const CorvaneDatabase::BackfillProgress& progress, int done, int total, bool cancelled,
                     const juce::String& cancelledLine)
{
    if (progress)
        progress (done, total);
    if (cancelled)
        juce::Logger::writeToLog (cancelledLine);
    return cancelled;
}
} // namespace

int CorvaneDatabase::backfillRhythmCodec (const CancelTest& isCancelled, const BackfillProgress& progress)
{
    if (connection == nullptr)
        return 0;

    const auto extent = readBackfillExtent (connection, "SELECT COUNT(*), COALESCE(MAX(file_id), 0) FROM midi_fingerprints WHERE rhythm_codec = 0");
    if (! extent || extent->total <= 0)
        return 0;
    const auto [total, maxId] = *extent;

    juce::Logger::writeToLog ("Rhythm codec backfill starting: " + juce::String (total) + " files");
    if (progress)
        progress (0, (int) total);

    juce::int64 cursor = 0;
    int done = 0, converted = 0;
    for (;;)
    {
        PageValues<std::vector<juce::uint8>> page;
        {
            ScopedStatement s (connection, "SELECT file_id, rhythm_onsets FROM midi_fingerprints WHERE rhythm_codec = 0 "
                                           "AND file_id > ?1 AND file_id <= ?2 ORDER BY file_id LIMIT ?3");
            if (! s)
                break;
            s.bind (1, cursor).bind (2, maxId).bind (3, rhythmPageRows);
            while (s.step() == SQLITE_ROW)
            {
                cursor = s.columnInt64 (0);
                // A blob that is not whole floats logs the codec's line and
                // becomes NULL, so bad data never keeps a row at codec 0.
                page.emplace_back (cursor, GalaxyBlobCodec::encodeRhythm (columnFloats (s.get(), 1)));
            }
        }
        if (page.empty())
            break;

        done += (int) page.size();
        const bool cancelled = isCancelled && isCancelled();

        const auto pageConverted = writePage (*this, connection,
                                              "UPDATE midi_fingerprints SET rhythm_onsets = ?1, rhythm_codec = 1 "
                                              "WHERE file_id = ?2 AND rhythm_codec = 0",
                                              page);
        if (! pageConverted)
            break;
        converted += *pageConverted;
        sqlite3_exec (connection, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr);

        if (stopsAfterPage (progress, done, (int) total, cancelled,
                            "Rhythm codec backfill cancelled: " + juce::String (converted) + " files updated"))
            return converted;
    }

    juce::Logger::writeToLog ("Rhythm codec backfill complete: " + juce::String (converted) + " files updated");
    return converted;
}

int CorvaneDatabase::backfillTimeSignatures (const CancelTest& isCancelled, const BackfillProgress& progress)
{
    if (connection == nullptr)
        return 0;

    const auto extent = readBackfillExtent (connection, "SELECT COUNT(*), COALESCE(MAX(id), 0) FROM midi_files WHERE time_signature IS NULL");
    if (! extent || extent->total <= 0)
        return 0;
    const auto [total, maxId] = *extent;
    if (progress)
        progress (0, (int) total);

    juce::int64 cursor = 0;
    int done = 0, updated = 0;
    for (;;)
    {
        // The cursor passes over rows without a path too, so a page made only
        // of such rows does not end the run early.
        PageValues<juce::String> page;
        bool anyRow = false;
        {
            ScopedStatement s (connection, "SELECT id, file_path FROM midi_files WHERE time_signature IS NULL "
                                           "AND id > ?1 AND id <= ?2 ORDER BY id LIMIT ?3");
            if (! s)
                break;
            s.bind (1, cursor).bind (2, maxId).bind (3, timeSignaturePageRows);
            while (s.step() == SQLITE_ROW)
            {
                anyRow = true;
                cursor = s.columnInt64 (0);
                auto filePath = s.columnText (1);
                if (filePath.isNotEmpty())
                    page.emplace_back (cursor, std::move (filePath));
            }
        }
        if (! anyRow)
            break;

        PageValues<juce::String> values;
        for (auto& [id, filePath] : page)
        {
            if (! juce::File::isAbsolutePath (filePath) || ! juce::File (filePath).existsAsFile())
                continue;
            juce::MidiFile midi;
            if (! loadMidiFileWithRecovery (juce::File (filePath), midi, false).ok)
                continue;
            // The time signature a scan would store for the file.
            const auto timing = findLibraryTiming (midi);
            values.emplace_back (id, juce::String (timing.timeSigNumerator) + "/" + juce::String (timing.timeSigDenominator));
        }

        done += (int) page.size();
        const bool cancelled = isCancelled && isCancelled();

        if (! values.empty())
        {
            const auto pageUpdated = writePage (*this, connection,
                                                "UPDATE midi_files SET time_signature = ?1 WHERE id = ?2 AND time_signature IS NULL",
                                                values);
            if (! pageUpdated)
                break;
            updated += *pageUpdated;
        }

        if (stopsAfterPage (progress, done, (int) total, cancelled,
                            "Time-signature backfill cancelled: " + juce::String (updated) + " files updated"))
            return updated;
    }

    if (updated >= 1)
        juce::Logger::writeToLog ("Time-signature backfill complete: " + juce::String (updated) + " files updated");
    return updated;
}

// The genre operations leave rows without a path out in the SELECT itself:
// such rows can never be matched, and if they were only skipped after reading
// they would fill every page of backfillGenres (which has no cursor) and end a
// redetection at the first page made only of them.

int CorvaneDatabase::backfillGenres (const GenreMatchTables& tables)
{
    if (connection == nullptr)
        return 0;

    int updated = 0;
    for (;;)
    {
        PageValues<juce::String> page;
        {
            ScopedStatement s (connection, "SELECT id, file_path FROM midi_files WHERE genre IS NULL "
                                           "AND (genre_source IS NULL OR genre_source != 'manual') AND file_path != '' LIMIT ?1");
            if (! s)
                return updated;
            s.bind (1, genrePageRows);
            while (s.step() == SQLITE_ROW)
                page.emplace_back (s.columnInt64 (0), s.columnText (1));
        }
        if (page.empty())
        {
            if (updated > 0)
                juce::Logger::writeToLog ("Genre backfill complete: " + juce::String (updated) + " files updated");
            return updated;
        }

        // Each genre is bound as text, never NULL, so the row leaves the selection.
        PageValues<juce::String> genres;
        for (auto& [id, filePath] : page)
            genres.emplace_back (id, genreForPinnedPath (filePath, tables));

        const auto pageUpdated = writePage (*this, connection,
                                            "UPDATE midi_files SET genre = ?1, genre_source = 'auto' WHERE id = ?2 "
                                            "AND genre IS NULL AND (genre_source IS NULL OR genre_source != 'manual')",
                                            genres);
        if (! pageUpdated)
            return updated;
        updated += *pageUpdated;

        // Without a cursor the next page is whatever still matches. A page of
        // which no row could be written would come back unchanged, so the
        // run stops there; those rows stay NULL for the next run.
        if (*pageUpdated == 0)
            return updated;
    }
}

int CorvaneDatabase::redetectGenres (const GenreMatchTables& tables)
{
    if (connection == nullptr)
        return 0;

    juce::int64 cursor = 0;
    int processed = 0;
    for (;;)
    {
        PageValues<juce::String> page;
        {
            ScopedStatement s (connection, "SELECT id, file_path FROM midi_files WHERE id > ?1 "
                                           "AND (genre_source != 'manual' OR genre_source IS NULL) AND file_path != '' ORDER BY id LIMIT ?2");
            if (! s)
                return processed;
            s.bind (1, cursor).bind (2, genrePageRows);
            while (s.step() == SQLITE_ROW)
                page.emplace_back (s.columnInt64 (0), s.columnText (1));
        }
        if (page.empty())
        {
            juce::Logger::writeToLog ("Genre re-detection complete: " + juce::String (processed) + " files processed");
            return processed;
        }
        cursor = page.back().first;

        PageValues<juce::String> genres;
        for (auto& [id, filePath] : page)
            genres.emplace_back (id, genreForPinnedPath (filePath, tables));

        const auto pageProcessed = writePage (*this, connection,
                                              "UPDATE midi_files SET genre = ?1, genre_source = 'auto' WHERE id = ?2 "
                                              "AND (genre_source IS NULL OR genre_source != 'manual')",
                                              genres);
        if (! pageProcessed)
            return processed;
        processed += *pageProcessed;
    }
}

int CorvaneDatabase::backfillKeysReadFromNames (const CancelTest& isCancelled, const BackfillProgress& progress)
{
    if (connection == nullptr)
        return 0;
    {
        ScopedStatement mark (connection, "SELECT 1 FROM app_config WHERE key = ?1 AND CAST(value AS INTEGER) >= ?2");
        if (! mark || mark.bind (1, juce::String (keysRereadMark)).bind (2, keysRereadVersion).step() == SQLITE_ROW)
            return 0;
    }

    // Rows added from here on are read with today's reading of names.
    const auto extent = readBackfillExtent (connection, "SELECT COUNT(*), COALESCE(MAX(id), 0) FROM midi_files");
    if (! extent)
        return 0;
    const auto [total, maxId] = *extent;
    if (progress && total > 0)
        progress (0, (int) total);

    struct Reread
    {
        juce::int64 id;
        juce::String before, after;
    };

    juce::int64 cursor = 0;
    int done = 0, updated = 0;
    for (;;)
    {
        std::vector<Reread> page;
        bool anyRow = false;
        {
            ScopedStatement s (connection, "SELECT id, key, COALESCE(key_unsure, 0), file_name FROM midi_files "
                                           "WHERE id > ?1 AND id <= ?2 ORDER BY id LIMIT ?3");
            if (! s)
                return updated;
            s.bind (1, cursor).bind (2, maxId).bind (3, keyPageRows);
            while (s.step() == SQLITE_ROW)
            {
                anyRow = true;
                ++done;
                cursor = s.columnInt64 (0);
                const auto key = s.columnText (1);
                if (const auto reread = rereadKeyOfFileName (key, s.columnInt (2) != 0, s.columnText (3));
                    reread && *reread != key)
                    page.push_back ({ cursor, key, *reread });
            }
        }
        if (! anyRow)
            break;

        const bool cancelled = isCancelled && isCancelled();
        // Each changed row rewrites its full-text entry as well (the
        // triggers of midi_files): the changes are written a few hundred at a
        // time, so that no transaction keeps other writers out for long.
        for (size_t first = 0; first < page.size(); first += keyWriteRows)
        {
            const auto last = std::min (page.size(), first + keyWriteRows);
            int chunkUpdated = 0;
            const bool written = runInWriteTransaction ([&] {
                chunkUpdated = 0;
                // A key set by hand meanwhile, or changed by a rescan, is left alone.
                ScopedStatement key (connection, "UPDATE midi_files SET key = ?1 WHERE id = ?2 AND key = ?3 "
                                                 "AND COALESCE(key_source, 'auto') <> 'manual'");
                // The chord degrees and the vector follow the key: they are
                // marked for the recompute, as a key set by hand is.
                ScopedStatement fingerprint (connection, markFingerprintStaleSql);
                ScopedStatement vector (connection, markVectorStaleSql);
                if (! key || ! fingerprint || ! vector)
                    return false;
                for (auto i = first; i < last; ++i)
                {
                    const auto& row = page[i];
                    key.reset();
                    key.bind (1, row.after).bind (2, row.id).bind (3, row.before);
                    if (key.step() != SQLITE_DONE)
                        return false;
                    if (sqlite3_changes (connection) == 0)
                        continue;
                    for (auto* stale : { &fingerprint, &vector })
                    {
                        stale->reset();
                        if (stale->bind (1, row.id).step() != SQLITE_DONE)
                            return false;
                    }
                    ++chunkUpdated;
                }
                return true;
            });
            if (! written)
            {
                juce::Logger::writeToLog ("Name key backfill: page write failed, left for the next run");
                return updated;
            }
            updated += chunkUpdated;
        }
        if (! page.empty())
            sqlite3_exec (connection, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr);

        if (stopsAfterPage (progress, done, (int) total, cancelled,
                            "Name key backfill cancelled: " + juce::String (updated) + " keys derived again"))
            return updated;
    }

    ScopedStatement mark (connection, "INSERT INTO app_config (key, value) VALUES (?1, ?2) "
                                      "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    if (! mark || mark.bind (1, juce::String (keysRereadMark)).bind (2, juce::String (keysRereadVersion)).step() != SQLITE_DONE)
        juce::Logger::writeToLog ("Name key backfill: mark not written: " + getLastErrorMessage());
    if (updated > 0)
        juce::Logger::writeToLog ("Name key backfill complete: " + juce::String (updated) + " keys derived again");
    return updated;
}
