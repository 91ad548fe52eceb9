// Files picked for the MidiStack grid: similar files that fit a row's role,
// random files of a role or key, drum files, and a random key.
//
// Shared rules: a file fits role C when its classification is C or starts
// with C + ";" (only the first role counts); for any role but "drums", files
// whose classification mentions drums are left out, and so are files in drum
// folders from the random picks and the metadata fill (the similar files of
// a reference keep files in any folder); ids the caller already uses are
// left out. Read-only; empty results on any
// failure, without a log line (the grid candidates keep what they found
// before a failed statement).

#include "library/database/CorvaneDatabase.h"

#include "library/database/BrowseQueryPlan.h"

#include <unordered_set>
#include <utility>

namespace
{
constexpr int roleMatchLimit = 50;
constexpr int similarCandidates = 500;
constexpr int keyPickLimit = 100;

const char* const fromFilesAndFolders = " FROM midi_files mf LEFT JOIN watched_folders wf ON mf.watched_folder_id = wf.id";

const char* const singleHitsLast = " ORDER BY CASE WHEN lower(mf.file_name) LIKE '%kick%' OR lower(mf.file_name) LIKE '%snare%' "
                                   "OR lower(mf.file_name) LIKE '%hihat%' OR lower(mf.file_name) LIKE '%clap%' "
                                   "OR lower(mf.file_name) LIKE '%hat%' THEN 1 ELSE 0 END, RANDOM() LIMIT ";

/** " AND mf.id NOT IN (...)", or nothing for an empty list. Ids are numbers,
    written in decimal. */
juce::String exclusionClause (const std::vector<juce::int64>& ids)
{
    if (ids.empty())
        return {};
    juce::StringArray texts;
    for (auto id : ids)
        texts.add (juce::String (id));
    return " AND mf.id NOT IN (" + texts.joinIntoString (",") + ")";
}

juce::String nonDrumClause()
{
    return " AND mf.midi_classification NOT LIKE '%drums%' AND NOT (" + drumFolderExpr ("mf.file_path") + ")";
}

// Roles match exactly, in their case and as plain text (in SQL "=" and
// instr, never LIKE: its case folding and wildcards would let "b_ss" reach
// "bass;pad", or "bass" reach "BASS;pad" but not "BASS").
bool fitsRole (const juce::String& classification, const juce::String& role)
{
    if (role == "drums")
        return classification == "drums";
    return (classification == role || classification.startsWith (role + ";")) && ! classification.contains ("drums");
}

CorvaneDatabase::FileRecord toFileRecord (const CorvaneDatabase::SimilarFileRecord& similar)
{
    CorvaneDatabase::FileRecord record;
    record.found = true;
    record.id = similar.id;
    record.filePath = similar.filePath;
    record.fileName = similar.fileName;
    record.key = similar.key;
    record.duration = similar.duration;
    record.tempo = similar.tempo;
    record.noteCount = similar.noteCount;
    record.trackCount = similar.trackCount;
    record.classification = similar.classification;
    record.fileSize = similar.fileSize;
    record.lastModified = similar.lastModified;
    return record;
}

std::vector<juce::int64> readIds (sqlite3* connection, const juce::String& sql, const juce::StringArray& texts)
{
    std::vector<juce::int64> ids;
    ScopedStatement s (connection, sql.toRawUTF8());
    if (! s)
        return ids;
    for (int i = 0; i < texts.size(); ++i)
        s.bind (i + 1, texts[i]);
    while (s.step() == SQLITE_ROW)
        ids.push_back (s.columnInt64 (0));
    return ids;
}
} // namespace

std::vector<CorvaneDatabase::FileRecord> CorvaneDatabase::findSimilarByMetadata (
    const juce::String& role, int tempo, const juce::String& key, juce::int64 referenceId,
    const std::vector<juce::int64>& excludedIds, bool fillUp)
{
    std::vector<FileRecord> result;
    if (connection == nullptr)
        return result;
    std::unordered_set<juce::int64> used (excludedIds.begin(), excludedIds.end());

    if (referenceId >= 1)
    {
        for (auto& candidate : findSimilarFiles (referenceId, similarCandidates, 0))
        {
            if ((int) result.size() >= roleMatchLimit)
                break;
            if (! fitsRole (candidate.classification, role) || used.count (candidate.id) != 0)
                continue;
            used.insert (candidate.id);
            result.push_back (toFileRecord (candidate));
        }
        if (! fillUp || (int) result.size() >= roleMatchLimit)
            return result;
    }

    // The ids to leave out are skipped as the rows come, never written into
    // the statement; asking for as many more rows as could be skipped keeps
    // SQLite's top-N sort. A file without a tempo counts as tempo 0 (SQLite
    // would sort its NULL distance before every number), and ties go by id
    // so the same library always answers the same list.
    const int wanted = roleMatchLimit - (int) result.size();
    const bool drums = role == "drums";
    const auto sql = "SELECT mf.id, mf.file_name, mf.file_path, COALESCE(mf.key, ''), COALESCE(mf.duration, 0), "
                     "COALESCE(mf.tempo, 0), COALESCE(mf.note_count, 0), COALESCE(mf.track_count, 0), "
                     "COALESCE(mf.file_size, 0), COALESCE(mf.midi_classification, ''), COALESCE(mf.last_modified, 0)"
                     + juce::String (fromFilesAndFolders) + " WHERE "
                     + (drums ? juce::String ("mf.midi_classification = ?1")
                              : "(mf.midi_classification = ?1 OR instr(mf.midi_classification, ?1 || ';') = 1)"
                                    + nonDrumClause())
                     + " ORDER BY ABS(COALESCE(mf.tempo, 0) - ?2) / 140.0 + CASE WHEN mf.key = ?3 THEN 0.0 ELSE 0.5 END,"
                       " mf.id LIMIT ?4";
    ScopedStatement s (connection, sql.toRawUTF8());
    if (! s)
        return result;
    s.bind (1, role).bind (2, tempo).bind (3, key).bind (4, (juce::int64) wanted + (juce::int64) used.size());
    const auto found = result.size();
    while ((int) (result.size() - found) < wanted && s.step() == SQLITE_ROW)
    {
        auto record = toFileRecord (SimilarFileRecord::read (s.get()));
        if (used.count (record.id) == 0)
            result.push_back (std::move (record));
    }
    return result;
}

std::vector<juce::int64> CorvaneDatabase::pickRandomRoleFileIds (const juce::String& role, int count,
                                                                           const std::vector<juce::int64>& excludedIds)
{
    if (connection == nullptr || count <= 0)
        return {};
    const auto sql = "SELECT mf.id" + juce::String (fromFilesAndFolders)
                     + " WHERE (mf.midi_classification = ? OR instr(mf.midi_classification, ? || ';') = 1)"
                     + (role == "drums" ? juce::String() : nonDrumClause()) + exclusionClause (excludedIds)
                     + " ORDER BY RANDOM() LIMIT " + juce::String (count);
    return readIds (connection, sql, { role, role });
}

std::vector<juce::int64> CorvaneDatabase::pickFilesByKeyAndClassification (const juce::String& keyPrefix,
                                                                           const juce::String& otherKeyPrefix,
                                                                           const juce::String& role,
                                                                           const std::vector<juce::int64>& excludedIds)
{
    if (connection == nullptr)
        return {};
    const bool twoKeys = otherKeyPrefix.isNotEmpty();
    const auto sql = "SELECT mf.id" + juce::String (fromFilesAndFolders) + " WHERE "
                     + (twoKeys ? "(mf.key LIKE ? || '%' OR mf.key LIKE ? || '%')" : "mf.key LIKE ? || '%'")
                     + " AND (mf.midi_classification = ? OR instr(mf.midi_classification, ? || ';') = 1)"
                     + (role == "drums" ? juce::String() : nonDrumClause()) + exclusionClause (excludedIds)
                     + " ORDER BY RANDOM() LIMIT " + juce::String (keyPickLimit);
    juce::StringArray texts { keyPrefix };
    if (twoKeys)
        texts.add (otherKeyPrefix);
    texts.addArray ({ role, role });
    return readIds (connection, sql, texts);
}

std::vector<juce::int64> CorvaneDatabase::pickRandomDrumFileIds (int count, const std::vector<juce::int64>& excludedIds)
{
    if (connection == nullptr || count <= 0)
        return {};

    // Files of drums alone, which play whole on the drum row: a song or a
    // harp beside a kit is typed "drums;..." and would play its tune as drum
    // sounds there. Files in drum folders first (unless their type says
    // they hold more than drums; a file not typed yet is taken as the folder
    // says), then the files typed as drums alone; within each step, names
    // that suggest a single hit come last.
    const juce::String drumsAlone = "lower(trim(mf.midi_classification)) = 'drums'";
    auto ids = readIds (connection, "SELECT mf.id" + juce::String (fromFilesAndFolders) + " WHERE " + drumFolderExpr ("mf.file_path")
                                        + " AND (mf.midi_classification IS NULL OR trim(mf.midi_classification) = '' OR " + drumsAlone
                                        + ")" + exclusionClause (excludedIds) + singleHitsLast + juce::String (count), {});
    const int remaining = count - (int) ids.size();
    if (remaining > 0)
    {
        auto excluded = excludedIds;
        excluded.insert (excluded.end(), ids.begin(), ids.end());
        const auto more = readIds (connection, "SELECT mf.id FROM midi_files mf WHERE " + drumsAlone + exclusionClause (excluded)
                                                   + singleHitsLast + juce::String (remaining), {});
        ids.insert (ids.end(), more.begin(), more.end());
    }
    return ids;
}

juce::int64 CorvaneDatabase::getRandomKeyedFileId()
{
    if (connection == nullptr)
        return 0;
    const juce::String attempts[] = {
        "SELECT mf.id" + juce::String (fromFilesAndFolders) + " WHERE mf.key != ''   "
            "AND (mf.midi_classification NOT LIKE '%drums%' OR mf.midi_classification IS NULL)   "
            "AND NOT (" + drumFolderExpr ("mf.file_path") + ") ORDER BY RANDOM() LIMIT 1",
        "SELECT id FROM midi_files WHERE key != '' ORDER BY RANDOM() LIMIT 1",
        "SELECT id FROM midi_files ORDER BY RANDOM() LIMIT 1",
    };
    for (auto& sql : attempts)
    {
        const auto ids = readIds (connection, sql, {});
        if (! ids.empty() && ids.front() != 0)
            return ids.front();
    }
    return 0;
}

juce::String CorvaneDatabase::getRandomKey()
{
    ScopedStatement s (connection, "SELECT key FROM midi_files WHERE key != '' ORDER BY RANDOM() LIMIT 1");
    return s && s.step() == SQLITE_ROW ? s.columnText (0) : juce::String();
}
