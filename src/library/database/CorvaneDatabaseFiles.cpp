// Reads of single files and small sets of related files: by id, by path, below
// a folder, duplicates, metadata neighbours and similar files ranked by their
// stored fingerprints.

#include "library/database/CorvaneDatabase.h"

#include "analysis/similarity/SequenceSimilarity.h"
#include "foundation/TextHash.h"
#include "library/database/rules/PathKeys.h"

#include <algorithm>
#include <cmath>

// Turns rows of midi_files into records and ranks files against one source file. Apart from the
// folder read, the queries are built around one of two shared column lists, and rows are decoded
// by position, so a list and its reader have to change together. The similarity search works in
// stages: cheap metadata distance picks a shortlist in SQL, stored fingerprints score it in
// memory, then near duplicates and unsuitable classifications drop out. The methods share the one
// database connection, and a query that cannot be prepared gives an empty record or list instead
// of an error.
const char* const similarFileColumns =
    "id, file_name, file_path, COALESCE(key, ''), COALESCE(duration, 0), "
    "COALESCE(tempo, 0), COALESCE(note_count, 0), COALESCE(track_count, 0), "
    "COALESCE(file_size, 0), COALESCE(midi_classification, ''), COALESCE(last_modified, 0)";

namespace
{
// The first twelve columns are what a read by path fills.
const char* const fileRecordColumns =
    "id, file_path, file_name, COALESCE(key, ''), COALESCE(duration, 0), COALESCE(tempo, 0), "
    "COALESCE(note_count, 0), COALESCE(track_count, 0), COALESCE(genre, ''), COALESCE(midi_classification, ''), "
    "COALESCE(description, ''), COALESCE(time_signature, '')";

// Columns 0 to 11 have to stay in the order of fileRecordColumns; a query may append columns of
// its own from 12 on, as getMidiFileById does. Because the list coalesces, a missing tempo and a
// stored tempo of 0 both arrive as 0.
void readFileRecordColumns (const ScopedStatement& s, CorvaneDatabase::FileRecord& r)
{
    r.id = s.columnInt64 (0);
    r.filePath = s.columnText (1);
    r.fileName = s.columnText (2);
    r.key = s.columnText (3);
    r.duration = s.columnDouble (4);
    r.tempo = s.columnInt (5);
    r.noteCount = s.columnInt (6);
    r.trackCount = s.columnInt (7);
    r.genre = s.columnText (8);
    r.classification = s.columnText (9);
    r.description = s.columnText (10);
    r.timeSignature = s.columnText (11);
}
} // namespace

// Mode 0 and unknown modes share the name Combined. The name only labels log lines; the weights
// are chosen separately in weightsForMode.
juce::String similarityModeName (int mode)
{
    switch (mode)
    {
        case 1:  return "Melody";
        case 2:  return "Rhythm";
        case 3:  return "Chords";
        case 4:  return "Arpeggios";
        default: return "Combined";
    }
}

// Decodes a row selected with similarFileColumns, where the name comes before the path, the
// reverse of fileRecordColumns. The extra distance column of findMetadataNeighbours sits at
// position 11 and is not read. The similarity fields are left for scoreCandidate and its caller to
// fill.
CorvaneDatabase::SimilarFileRecord CorvaneDatabase::SimilarFileRecord::read (sqlite3_stmt* statement)
{
    SimilarFileRecord r;
    r.id = (juce::int64) sqlite3_column_int64 (statement, 0);
    r.fileName = columnText (statement, 1);
    r.filePath = columnText (statement, 2);
    r.key = columnText (statement, 3);
    r.duration = sqlite3_column_double (statement, 4);
    r.tempo = sqlite3_column_int (statement, 5);
    r.noteCount = sqlite3_column_int (statement, 6);
    r.trackCount = sqlite3_column_int (statement, 7);
    r.fileSize = (juce::int64) sqlite3_column_int64 (statement, 8);
    r.classification = columnText (statement, 9);
    r.lastModified = (juce::int64) sqlite3_column_int64 (statement, 10);
    return r;
}

// Needs a score of at least 0.98 first. After that an equal file name is enough; otherwise size,
// note count and duration must all agree, so a renamed copy is still recognised.
bool CorvaneDatabase::SimilarFileRecord::isNearDuplicate (const SimilarFileRecord& other, float score) const
{
    if (score < 0.98f)
        return false;
    if (fileName == other.fileName)
        return true;
    // Durations are floating point, so they match within 0.01 rather than exactly: 12.000 and
    // 12.004 agree, 12.00 and 12.02 do not.
    return fileSize == other.fileSize && noteCount == other.noteCount && std::abs (duration - other.duration) < 0.01;
}

//==============================================================================
juce::int64 CorvaneDatabase::FileRecord::stableId() const noexcept
{
    if (id > 0)
        return id;
    // Clearing the top two bits keeps the value below 2^62, so the cast and the negation cannot
    // overflow. Setting bit 0 rules out zero: a hash of 0 gives -1, and a hash of 6 gives -7.
    constexpr std::uint64_t cleared = (std::uint64_t (1) << 63) | (std::uint64_t (1) << 62) | 1u;
    const auto standIn = (corvane::textHash64 (filePath) & ~cleared) | 1u;
    return -(juce::int64) standIn;
}

// Fills the whole record, including the folder's state, and sets found only when a row was read.
// Callers have to test found, since a miss also returns a record.
CorvaneDatabase::FileRecord CorvaneDatabase::getMidiFileById (juce::int64 id)
{
    FileRecord record;
    // A file whose watched folder row is gone counts as online. It is a drum file if its folder is
    // marked or if it lies below any drum subfolder. The added slash makes the prefix end at a
    // folder boundary: /m/Drums matches /m/Drums/a.mid but not /m/Drums2/a.mid.
    const auto sql = juce::String ("SELECT ") + fileRecordColumns + ", COALESCE(file_size, 0), COALESCE(last_modified, 0), "
        "COALESCE((SELECT wf.is_online FROM watched_folders wf WHERE wf.id = midi_files.watched_folder_id), 1), "
        "(COALESCE((SELECT wf.is_drum FROM watched_folders wf WHERE wf.id = midi_files.watched_folder_id), 0) = 1 "
        "OR EXISTS (SELECT 1 FROM drum_subfolder_paths d "
        "WHERE substr(midi_files.file_path, 1, length(d.subfolder_path) + 1) = d.subfolder_path || '/')), "
        "COALESCE(key_unsure, 0) "
        "FROM midi_files WHERE id = ?1 LIMIT 1";
    ScopedStatement s (connection, sql.toRawUTF8());
    if (! s)
        return record;
    s.bind (1, id);

    const int rc = s.step();
    // The result code separates a row that does not exist, SQLITE_DONE, from a failed or
    // interrupted read. The autocommit value shows whether a transaction was open on this
    // connection at the time.
    if (rc != SQLITE_ROW)
    {
        juce::Logger::writeToLog ("getMidiFileById miss: id=" + juce::String (id) + " rc=" + juce::String (rc)
                                  + " extRc=" + juce::String (sqlite3_extended_errcode (connection))
                                  + " autocommit=" + juce::String (sqlite3_get_autocommit (connection) != 0 ? 1 : 0)
                                  + " err=" + getLastErrorMessage());
        return record;
    }
    // The shared reader takes columns 0 to 11, and the lines below continue at 12 in the order in
    // which the query appends them.
    readFileRecordColumns (s, record);
    record.fileSize = s.columnInt64 (12);
    record.lastModified = s.columnInt64 (13);
    record.folderOnline = s.columnInt (14) != 0;
    record.isDrum = s.columnInt (15) != 0;
    record.keyUnsure = s.columnInt (16) != 0;
    record.found = true;
    return record;
}

// Fills only the twelve shared columns and found. Size, modification time, online, drum and
// key_unsure values keep their defaults, so use getMidiFileById where those matter.
CorvaneDatabase::FileRecord CorvaneDatabase::getMidiFileByPath (const juce::String& filePath)
{
    FileRecord record;
    if (filePath.isEmpty())
        return record;
    const auto sql = juce::String ("SELECT ") + fileRecordColumns + " FROM midi_files WHERE file_path = ?1 LIMIT 1";
    ScopedStatement s (connection, sql.toRawUTF8());
    if (! s)
        return record;
    s.bind (1, filePath);
    if (s.step() != SQLITE_ROW)
        return record;
    readFileRecordColumns (s, record);
    record.found = true;
    return record;
}

// Loads the whole table into memory with the twelve shared columns, in no promised order.
std::vector<CorvaneDatabase::FileRecord> CorvaneDatabase::getAllFileRecords()
{
    std::vector<FileRecord> records;
    const auto sql = juce::String ("SELECT ") + fileRecordColumns + " FROM midi_files";
    ScopedStatement s (connection, sql.toRawUTF8());
    if (! s)
        return records;
    while (s.step() == SQLITE_ROW)
    {
        FileRecord r;
        readFileRecordColumns (s, r);
        records.push_back (std::move (r));
    }
    return records;
}

std::vector<CorvaneDatabase::FolderFileItem> CorvaneDatabase::getFileItemsUnderPath (const juce::String& folderPath)
{
    std::vector<FolderFileItem> items;
    if (folderPath.isEmpty())
        return items;
    ScopedStatement s (connection, "SELECT id, file_path, file_name, COALESCE(midi_classification, ''), "
                                   "COALESCE(genre, ''), COALESCE(tempo, 0) "
                                   "FROM midi_files WHERE file_path >= ? AND file_path < ?");
    if (! s)
        return items;
    // The folder becomes a half-open range, from its prefix key up to but not including the upper
    // bound. A plain comparison needs no escaping of % or _ in folder names, which a LIKE pattern
    // would.
    const auto key = folderPrefixKey (folderPath);
    s.bind (1, key).bind (2, folderPrefixUpperBound (key));
    while (s.step() == SQLITE_ROW)
        items.push_back ({ s.columnInt64 (0), s.columnText (1), s.columnText (2), s.columnText (3),
                           s.columnText (4), s.columnInt (5) });
    return items;
}

CorvaneDatabase::SimilarFileRecord CorvaneDatabase::getSimilarFileRecord (juce::int64 id)
{
    const auto sql = juce::String ("SELECT ") + similarFileColumns + " FROM midi_files WHERE id = ?1 LIMIT 1";
    ScopedStatement s (connection, sql.toRawUTF8());
    if (! s)
        return {};
    s.bind (1, id);
    // A missing row gives a default record. The callers recognise it by an id of 0, so that
    // default must never become a valid id.
    return s.step() == SQLITE_ROW ? SimilarFileRecord::read (s.get()) : SimilarFileRecord();
}

std::vector<CorvaneDatabase::SimilarFileRecord> CorvaneDatabase::findMetadataNeighbours (juce::int64 sourceId, int limit)
{
    std::vector<SimilarFileRecord> result;
    const auto source = getSimilarFileRecord (sourceId);
    if (source.id == 0)
        return result;

    // A row missing tempo, note count or duration has no distance. SQLite
    // sorts NULL before every number, which would list the least comparable
    // files as the nearest; they go after every row that has a distance.
    const auto sql = juce::String ("SELECT ") + similarFileColumns + ", "
        "ABS(tempo - ?1) / 140.0 + ABS(note_count - ?2) / 5000.0 + ABS(duration - ?3) / 32.0 + "
        "CASE WHEN key = ?4 THEN 0.0 ELSE 0.5 END AS distance "
        "FROM midi_files WHERE id != ?5 ORDER BY distance IS NULL, distance LIMIT ?6";
    ScopedStatement s (connection, sql.toRawUTF8());
    if (! s)
        return result;
    s.bind (1, source.tempo).bind (2, source.noteCount).bind (3, source.duration).bind (4, source.key)
     .bind (5, source.id).bind (6, limit);
    while (s.step() == SQLITE_ROW)
        result.push_back (SimilarFileRecord::read (s.get()));
    return result;
}

// Strictness 1 allows a size tolerance, 2 demands an equal key as well, and any other value asks
// for equal size and note count and nearly equal duration. The source itself is excluded by id.
std::vector<CorvaneDatabase::SimilarFileRecord> CorvaneDatabase::findDuplicateFiles (juce::int64 sourceId, int strictness)
{
    std::vector<SimilarFileRecord> result;
    const auto source = getSimilarFileRecord (sourceId);
    if (source.id == 0)
        return result;

    constexpr int maxDuplicates = 20;
    // The placeholder numbers differ between the three variants, so each branch here must match
    // the bind branch below. The limit, for example, is ?6 in the first two and ?5 in the last.
    auto sql = juce::String ("SELECT ") + similarFileColumns + " FROM midi_files WHERE id != ?1 ";
    if (strictness == 1)
        sql << "AND file_size BETWEEN ?2 AND ?3 AND note_count = ?4 AND ABS(duration - ?5) < 0.01 "
               "ORDER BY file_name LIMIT ?6";
    else if (strictness == 2)
        sql << "AND file_size  = ?2 AND note_count = ?3 AND ABS(duration - ?4) < 0.01 "
               "AND COALESCE(key, '') = ?5 ORDER BY file_name LIMIT ?6";
    else
        sql << "AND file_size  = ?2 AND note_count = ?3 AND ABS(duration - ?4) < 0.01 "
               "ORDER BY file_name LIMIT ?5";

    ScopedStatement s (connection, sql.toRawUTF8());
    if (! s)
        return result;
    s.bind (1, source.id);
    if (strictness == 1)
    {
        // The tolerance is two percent either way with both ends included: a source of 10000 bytes
        // accepts 9800 to 10200.
        const auto size = (double) source.fileSize;
        s.bind (2, (juce::int64) std::llround (size * 0.98)).bind (3, (juce::int64) std::llround (size * 1.02))
         .bind (4, source.noteCount).bind (5, source.duration).bind (6, maxDuplicates);
    }
    else
    {
        s.bind (2, source.fileSize).bind (3, source.noteCount).bind (4, source.duration);
        if (strictness == 2)
            s.bind (5, source.key).bind (6, maxDuplicates);
        else
            s.bind (5, maxDuplicates);
    }
    while (s.step() == SQLITE_ROW)
        result.push_back (SimilarFileRecord::read (s.get()));
    return result;
}

//==============================================================================
namespace
{
struct SimilarityWeights
{
    float melody, rhythm, chords;
};

// Modes 0 to 4 have weights that sum to 1, which keeps scores comparable with the 0.98 duplicate
// threshold. Modes 3 and 4 score alike and differ only in keptByModeFilter.
SimilarityWeights weightsForMode (int mode)
{
    switch (mode)
    {
        case 0:  return { 0.4f, 0.3f, 0.3f };
        case 1:  return { 1.0f, 0.0f, 0.0f };
        case 2:  return { 0.0f, 1.0f, 0.0f };
        case 3:
        case 4:  return { 0.0f, 0.0f, 1.0f };
        default: return { 0.6f, 0.4f, 0.0f };
    }
}

/** Scores a candidate against the source's fingerprint; the record's three
    part scores are set as a side effect. A part that the mode gives no
    weight is not compared and reads -1 (not computed): the melody
    comparison is the costly one, and the Rhythm and Chords modes never use
    it. */
float scoreCandidate (const MidiFingerprint& source, const MidiFingerprint& candidate, int mode,
                      CorvaneDatabase::SimilarFileRecord& record)
{
    const auto w = weightsForMode (mode);
    // Both sides need at least four chords, so a match over one or two chords cannot decide the
    // score.
    const bool chordsComparable = source.chordCount >= 4 && candidate.chordCount >= 4;
    // Combined weighs both melody and rhythm, with or without chords.
    const bool melodyUsed = w.melody > 0.0f;
    const bool rhythmUsed = w.rhythm > 0.0f;
    const float m = melodyUsed ? lcsSimilarity (source.melodyIntervals, candidate.melodyIntervals) : 0.0f;
    const float r = rhythmUsed ? correlationSimilarity (source.rhythmOnsets, candidate.rhythmOnsets) : 0.0f;

    record.melodySimilarity = melodyUsed ? m : -1.0f;
    record.rhythmSimilarity = rhythmUsed ? r : -1.0f;

    if (w.chords > 0.0f && chordsComparable)
    {
        const float c = lcsSimilarity (source.chordDegrees, candidate.chordDegrees);
        record.chordSimilarity = c;
        // In Combined, melody 0.5, rhythm 1.0 and chords 0.5 give 0.2 + 0.3 + 0.15 = 0.65.
        return r * w.rhythm + m * w.melody + c * w.chords;
    }
    // Modes other than Combined do not share out a missing chord weight. Modes 3 and 4 without
    // comparable chords therefore score 0, and findSimilarFiles drops the candidate.
    if (mode != 0 || chordsComparable)
    {
        record.chordSimilarity = chordsComparable ? 0.0f : -1.0f;
        return r * w.rhythm + m * w.melody;
    }
    // Combined without comparable chords: melody and rhythm share the weight.
    record.chordSimilarity = -1.0f;
    // Keeping 0.4 and 0.3 here would cap the score at 0.7, and an identical file with few chords
    // could never reach the 0.98 that marks a near duplicate.
    return m * 0.6f + r * 0.4f;
}

// One line per search, scored or not: how many it found and the first five
// with their scores (0 for the unscored metadata neighbours).
void logSimilarSummary (const juce::String& modeName, const std::vector<CorvaneDatabase::SimilarFileRecord>& result)
{
    juce::String line = "[Similarity] " + modeName + " | " + juce::String ((int) result.size()) + " results |";
    for (size_t i = 0; i < result.size() && i < 5; ++i)
        line << " #" << (int) i + 1 << " " << result[i].fileName << "(" << juce::String (result[i].similarity, 2) << ")";
    juce::Logger::writeToLog (line);
}

// The match is case-sensitive and looks for a substring, so a classification holding several
// labels passes if one of them fits.
bool keptByModeFilter (int mode, const juce::String& classification)
{
    if (mode == 3)
        return classification.contains ("chord") || classification.contains ("pad");
    if (mode == 4)
        return classification.contains ("arpeggios");
    return true;
}
} // namespace

std::vector<CorvaneDatabase::SimilarFileRecord> CorvaneDatabase::findSimilarFiles (juce::int64 sourceId, int count, int mode)
{
    constexpr int maxCandidates = 1500;
    // A negative count becomes 0, which leads to an empty result.
    count = juce::jmax (0, count);

    // A raised cancel flag interrupts the statements through the progress
    // handler, but the scoring between them is ours, and a fingerprint read
    // is too short to reach the handler's next check: the flag is looked at
    // before every candidate. A search cut short gives nothing rather than a
    // ranking of whichever candidates it got to.
    auto candidates = findMetadataNeighbours (sourceId, maxCandidates);
    // Covers an unknown source, a library with no other file and a failed neighbour query alike.
    if (candidates.empty())
        return {};

    const auto source = getSimilarFileRecord (sourceId);
    const auto fingerprint = getFingerprint (sourceId);
    // Has to come before the fingerprint test, so that a cancelled search does not go on to return
    // the metadata fallback.
    if (isCancelRequested())
        return {};
    const auto modeName = similarityModeName (mode);

    std::vector<SimilarFileRecord> result;

    // A source with only one of the two parts is still scored. The fallback needs both to be
    // empty, and it keeps the metadata order.
    if (fingerprint == nullptr || (fingerprint->melodyIntervals.empty() && fingerprint->rhythmOnsets.empty()))
    {
        juce::Logger::writeToLog ("[Similarity] " + modeName + " source has no fingerprint; metadata fallback");
        for (auto& c : candidates)
        {
            if ((int) result.size() >= count)
                break;
            // The fixed score of 1 passes the threshold, so name, size, notes and duration alone
            // decide here.
            if (! source.isNearDuplicate (c, 1.0f))
                result.push_back (c);
        }
        logSimilarSummary (modeName, result);
        return result;
    }

    for (auto& c : candidates)
    {
        if (isCancelRequested())
            return {};
        // The part scores are written into the same record that receives the total. A candidate
        // without a fingerprint gets 0 and is dropped below.
        if (auto other = getFingerprint (c.id))
            c.similarity = scoreCandidate (*fingerprint, *other, mode, c);
        else
            c.similarity = 0.0f;
    }
    // The sort is stable, so equal scores keep their order by metadata distance.
    std::stable_sort (candidates.begin(), candidates.end(),
                      [] (const SimilarFileRecord& a, const SimilarFileRecord& b) { return a.similarity > b.similarity; });

    for (auto& c : candidates)
    {
        if ((int) result.size() >= count)
            break;
        if (c.similarity <= 0.0f)
            continue;
        // Near duplicates are skipped before they count towards the limit, so copies of the source
        // do not use up places.
        if (source.id != 0 && c.similarity >= 0.98f && source.isNearDuplicate (c, c.similarity))
            continue;
        if (! keptByModeFilter (mode, c.classification))
            continue;
        result.push_back (c);
    }

    logSimilarSummary (modeName, result);
    return result;
}
