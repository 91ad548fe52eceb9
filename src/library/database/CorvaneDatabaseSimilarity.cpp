// Similarity data: the fingerprint and the Galaxy feature vector of each file.

#include "library/database/CorvaneDatabase.h"

#include "library/database/rules/GalaxyBlobCodec.h"

namespace
{

// Keeps one fingerprint row and one feature vector row per file id, and finds the rows that are
// absent, out of date or left without a file. Writing turns the lists of a record into blobs,
// through this byte copy or GalaxyBlobCodec, and reading reverses that column by column. The
// version stored with a row comes from the record; the bulk reads and the stale checks compare it
// with currentSimilarityVersion. The methods that use the shared connection test it for null first
// and then return false, zero, null or an empty list.
template <typename Byte>
std::vector<juce::uint8> bytesOf (const std::vector<Byte>& values)
{
    // The cast below would silently cut a wider element down to its low byte, so other element
    // sizes must not compile.
    static_assert (sizeof (Byte) == 1);
    std::vector<juce::uint8> bytes (values.size());
    for (size_t i = 0; i < values.size(); ++i)
        bytes[i] = (juce::uint8) values[i];
    return bytes;
}

} // namespace

// The result is filled by position, so the order melody, rhythm, chords has to stay in step with
// the fields of FingerprintBlobs.
CorvaneDatabase::FingerprintBlobs CorvaneDatabase::fingerprintBlobs (const MidiFingerprint& fingerprint)
{
    return { bytesOf (fingerprint.melodyIntervals), GalaxyBlobCodec::encodeRhythm (fingerprint.rhythmOnsets),
             bytesOf (fingerprint.chordDegrees) };
}

bool CorvaneDatabase::storeFingerprint (const MidiFingerprint& fingerprint)
{
    if (connection == nullptr || fingerprint.fileId <= 0)
        return false;

    const auto blobs = fingerprintBlobs (fingerprint);

    // On a key conflict REPLACE drops the old row whole instead of updating it, so a column left
    // out of this list would fall back to its default.
    auto statement = writeStatement (WriteStatement::fingerprint,
        "INSERT OR REPLACE INTO midi_fingerprints (file_id, version, melody_intervals, rhythm_onsets, rhythm_codec, "
        "chord_degrees, chord_count, articulation_score) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    if (! statement)
        return false;

    // The 1 bound to rhythm_codec marks a blob made by encodeRhythm. getFingerprint picks its
    // decoder by that number, so a changed rhythm encoding needs a new number and a matching
    // branch there.
    statement.bind (1, (juce::int64) fingerprint.fileId)
             .bind (2, (int) fingerprint.version)
             .bind (3, blobs.melody)
             .bind (4, blobs.rhythm)
             .bind (5, 1)
             .bind (6, blobs.chords)
             .bind (7, (int) fingerprint.chordCount)
             .bind (8, (int) fingerprint.articulationScore);

    if (statement.step() != SQLITE_DONE)
    {
        juce::Logger::writeToLog ("DB fingerprint store failed: " + getLastErrorMessage());
        return false;
    }
    return true;
}

// Null stands for no row as well as for a failed prepare or step, so it does not prove that the
// file has no fingerprint.
std::unique_ptr<MidiFingerprint> CorvaneDatabase::getFingerprint (juce::int64 fileId)
{
    if (connection == nullptr)
        return nullptr;

    ScopedStatement statement (connection,
        "SELECT file_id, version, melody_intervals, rhythm_onsets, rhythm_codec, chord_degrees, chord_count, "
        "articulation_score FROM midi_fingerprints WHERE file_id = ?1");
    if (! statement)
        return nullptr;
    statement.bind (1, fileId);
    if (statement.step() != SQLITE_ROW)
        return nullptr;

    auto fingerprint = std::make_unique<MidiFingerprint>();
    fingerprint->fileId = statement.columnInt64 (0);
    fingerprint->version = statement.columnInt (1);

    // Intervals are signed but stored as raw bytes: -3 is written as 253, and the cast turns it
    // back into -3. This column must be read before the rhythm, which needs the number of
    // intervals.
    for (auto byte : columnBytes (statement.get(), 2))
        fingerprint->melodyIntervals.push_back ((juce::int8) byte);

    if (statement.columnInt (4) == 1)
    {
        const auto compressed = columnBytes (statement.get(), 3);
        fingerprint->rhythmOnsets = GalaxyBlobCodec::decodeRhythm (compressed.data(), compressed.size(),
                                                                   fingerprint->melodyIntervals.size());
    }
    else
    {
        // Any codec value other than 1 means that the column holds plain floats.
        fingerprint->rhythmOnsets = columnFloats (statement.get(), 3);
    }

    fingerprint->chordDegrees = columnBytes (statement.get(), 5);
    fingerprint->chordCount = (juce::uint8) statement.columnInt (6);
    fingerprint->articulationScore = (juce::uint8) statement.columnInt (7);
    return fingerprint;
}

bool CorvaneDatabase::storeGalaxyVector (const GalaxyVectorRecord& record)
{
    // An empty vector is refused before anything is written, so a file without a vector row stays
    // in the result of getFilesNeedingSimilarityData.
    if (connection == nullptr || record.fileId < 1 || record.vector.empty())
        return false;

    const auto blob = GalaxyBlobCodec::encodeFloats (record.vector);

    // An update never lowers the quality: a vector once built from the parsed
    // file is not downgraded by a later failed parse.
    auto statement = writeStatement (WriteStatement::galaxyVector,
        "INSERT INTO galaxy_vectors (file_id, version, vector, snippet_offset, quality) VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT(file_id) DO UPDATE SET version = excluded.version, vector = excluded.vector, "
        "snippet_offset = excluded.snippet_offset, quality = MAX(quality, excluded.quality)");
    if (! statement)
        return false;

    statement.bind (1, (juce::int64) record.fileId)
             .bind (2, (int) record.version)
             .bind (3, blob)
             .bind (4, (double) record.snippetOffset)
             .bind (5, (int) record.quality);

    if (statement.step() != SQLITE_DONE)
    {
        juce::Logger::writeToLog ("DB galaxy vector store failed: " + getLastErrorMessage());
        return false;
    }
    return true;
}

std::unique_ptr<GalaxyVectorRecord> CorvaneDatabase::getGalaxyVector (juce::int64 fileId)
{
    if (connection == nullptr)
        return nullptr;

    ScopedStatement statement (connection,
        "SELECT file_id, version, vector, snippet_offset, quality FROM galaxy_vectors WHERE file_id = ?1");
    if (! statement)
        return nullptr;
    statement.bind (1, fileId);
    if (statement.step() != SQLITE_ROW)
        return nullptr;

    auto record = std::make_unique<GalaxyVectorRecord>();
    record->fileId = statement.columnInt64 (0);
    record->version = statement.columnInt (1);
    record->vector = columnFloats (statement.get(), 2);
    record->snippetOffset = (float) statement.columnDouble (3);
    record->quality = statement.columnInt (4);
    return record;
}

std::vector<std::pair<juce::int64, std::vector<float>>> CorvaneDatabase::getGalaxyVectors (int minQuality)
{
    std::vector<std::pair<juce::int64, std::vector<float>>> vectors;
    if (connection == nullptr)
        return vectors;

    // The version must match exactly, since vectors of different versions are not to be mixed in
    // one result. A row with a higher version is left out here too, although the stale checks do
    // not count it.
    ScopedStatement statement (connection,
        "SELECT file_id, vector FROM galaxy_vectors WHERE quality >= ?1 AND version = ?2 ORDER BY file_id");
    if (! statement)
        return vectors;
    statement.bind (1, minQuality).bind (2, currentSimilarityVersion);

    while (statement.step() == SQLITE_ROW)
    {
        auto values = columnFloats (statement.get(), 1);
        // Rows that yield no values are skipped, so this list can be shorter than the one from
        // getGalaxyVectorFileIds for the same minQuality.
        if (! values.empty())
            vectors.emplace_back (statement.columnInt64 (0), std::move (values));
    }
    return vectors;
}

// Applies the same filter as getGalaxyVectors without loading the blobs, but promises no order.
std::vector<juce::int64> CorvaneDatabase::getGalaxyVectorFileIds (int minQuality)
{
    if (connection == nullptr)
        return {};

    ScopedStatement statement (connection, "SELECT file_id FROM galaxy_vectors WHERE quality >= ?1 AND version = ?2");
    if (! statement)
        return {};
    statement.bind (1, minQuality).bind (2, currentSimilarityVersion);
    return statement.readInt64Column();
}

bool CorvaneDatabase::hasStaleGalaxyRows()
{
    if (connection == nullptr)
        return false;

    // EXISTS can stop at the first match, which makes this cheaper than countStaleGalaxyVectors
    // when only yes or no is needed.
    ScopedStatement statement (connection, "SELECT EXISTS(SELECT 1 FROM galaxy_vectors WHERE version < ?1)");
    if (! statement)
    {
        juce::Logger::writeToLog ("hasStaleGalaxyRows: prepare failed errmsg=" + getLastErrorMessage());
        return false;
    }
    statement.bind (1, currentSimilarityVersion);

    // SELECT EXISTS yields one row even for an empty table, so any other result code is an error
    // and not a "no".
    const int rc = statement.step();
    if (rc == SQLITE_ROW)
        return statement.columnInt (0) != 0;

    juce::Logger::writeToLog ("hasStaleGalaxyRows: step rc=" + juce::String (rc) + (rc == SQLITE_BUSY ? " (BUSY)" : "")
             + " errmsg=" + getLastErrorMessage() + " -> treating as no stale rows this cycle");
    return false;
}

int CorvaneDatabase::countStaleGalaxyVectors()
{
    if (connection == nullptr)
        return 0;

    ScopedStatement statement (connection, "SELECT COUNT(*) FROM galaxy_vectors WHERE version < ?1");
    if (! statement)
        return 0;
    statement.bind (1, currentSimilarityVersion);
    // A failed step also gives 0, so 0 alone does not prove that nothing is stale.
    return statement.step() == SQLITE_ROW ? statement.columnInt (0) : 0;
}

// Works in pages: afterId is exclusive, and passing the last id of one page fetches the next, at
// most 500 ids at a time. A file qualifies if either row is missing or old, so one with a current
// fingerprint but no vector is listed.
std::vector<juce::int64> CorvaneDatabase::getFilesNeedingSimilarityData (juce::int64 afterId)
{
    if (connection == nullptr)
        return {};

    ScopedStatement statement (connection,
        "SELECT mf.id FROM midi_files mf LEFT JOIN midi_fingerprints fp ON mf.id = fp.file_id "
        "LEFT JOIN galaxy_vectors gv ON mf.id = gv.file_id WHERE mf.id > ?1 AND (fp.file_id IS NULL OR "
        "fp.version < ?2 OR gv.file_id IS NULL OR gv.version < ?3) ORDER BY mf.id ASC LIMIT ?4");
    if (! statement)
        return {};
    statement.bind (1, afterId).bind (2, currentSimilarityVersion).bind (3, currentSimilarityVersion).bind (4, 500);
    return statement.readInt64Column();
}

bool CorvaneDatabase::deleteOrphanGalaxyRows()
{
    if (connection == nullptr)
        return false;

    const char* const sweeps[] = {
        "DELETE FROM galaxy_vectors WHERE NOT EXISTS (SELECT 1 FROM midi_files WHERE id = galaxy_vectors.file_id)",
        "DELETE FROM galaxy_layout WHERE NOT EXISTS (SELECT 1 FROM midi_files WHERE id = galaxy_layout.file_id)",
    };

    juce::int64 removed = 0;
    for (auto* sql : sweeps)
    {
        if (sqlite3_exec (connection, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        {
            juce::Logger::writeToLog ("deleteOrphanGalaxyRows failed: " + getLastErrorMessage());
            return false;
        }
        // sqlite3_changes covers only the latest statement, so it has to be added up before the
        // next sweep runs.
        removed += sqlite3_changes (connection);
    }

    if (removed > 0)
        juce::Logger::writeToLog ("galaxy orphan sweep: removed " + juce::String (removed) + " parentless row(s)");
    return true;
}

// Returns just the ids whose row was really removed. For {7, 7, 9}, where 7 has a vector but no
// file and 9 still has its file, the result is {7}. Any failure rolls back the whole batch and
// returns an empty list.
std::vector<juce::int64> CorvaneDatabase::deleteOrphanGalaxyVectors (const std::vector<juce::int64>& fileIds)
{
    if (connection == nullptr || fileIds.empty())
        return {};

    if (! execSqlLogged ("BEGIN TRANSACTION"))
        return {};

    std::vector<juce::int64> deleted;
    {
        ScopedStatement statement (connection,
            "DELETE FROM galaxy_vectors WHERE file_id = ?1 AND NOT EXISTS (SELECT 1 FROM midi_files WHERE id = ?1)");
        if (! statement)
        {
            rollback();
            return {};
        }

        for (const auto id : fileIds)
        {
            // SQLite refuses new bindings on a statement that has been stepped and not reset.
            statement.reset();
            statement.bind (1, id);
            if (statement.step() != SQLITE_DONE)
            {
                // Ends the failed statement first, so that it is no longer active when the
                // transaction is rolled back.
                statement.reset();
                rollback();
                return {};
            }
            if (sqlite3_changes (connection) > 0)
                deleted.push_back (id);
        }
    }

    // The block above has closed by now, so the delete statement is gone before the commit. The
    // collected ids count only once this succeeds.
    if (! commit())
    {
        rollback();
        return {};
    }
    return deleted;
}
