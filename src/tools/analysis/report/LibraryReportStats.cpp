#include "tools/analysis/report/LibraryReport.h"

#include "library/database/SqliteStatement.h"

#include <algorithm>
#include <unordered_map>

namespace
{
// Names that track headers carry by default; they say nothing about the
// instrument. Compared lower-cased after trimming (inner spaces count).
const char* const genericInstrumentNames[] = {
    "untitled", "midi", "untitled track", "audio", "audiotrack", "audio 1", "audio  1", "audioinst  1", "audioinst 1", ""
};

bool isGenericInstrumentName (const juce::String& trimmed)
{
    const auto lower = trimmed.toLowerCase();
    for (auto* name : genericInstrumentNames)
        if (lower == name)
            return true;
    return false;
}

/** Adds the row's count under every trimmed, non-empty ";"-piece the filter keeps. */
template <typename Keep>
void addReportPieces (std::map<juce::String, juce::int64>& counts, const LibraryReport::LabelCount& row, Keep keep)
{
    juce::StringArray pieces;
    pieces.addTokens (row.label, ";", {});
    for (const auto& piece : pieces)
    {
        const auto trimmed = piece.trim();
        if (keep (trimmed))
            counts[trimmed] += row.count;
    }
}

std::vector<LibraryReport::LabelCount> mergedGenres (const std::vector<LibraryReport::LabelCount>& rows)
{
    std::map<juce::String, juce::int64> counts;
    for (const auto& row : rows)
    {
        if (row.label == "No Genre")
            counts["No Genre"] += row.count;
        else
            addReportPieces (counts, row, [] (const juce::String& piece) { return piece.isNotEmpty(); });
    }
    return LibraryReport::sortedCounts (counts);
}

std::vector<LibraryReport::LabelCount> mergedInstruments (const std::vector<LibraryReport::LabelCount>& rows)
{
    std::map<juce::String, juce::int64> counts;
    for (const auto& row : rows)
        addReportPieces (counts, row, [] (const juce::String& piece) { return ! isGenericInstrumentName (piece); });
    auto list = LibraryReport::sortedCounts (counts);
    if (list.size() > 20)
        list.resize (20);
    return list;
}

double folderSharePercent (juce::int64 part, juce::int64 total)
{
    return (double) part / (double) std::max<juce::int64> (total, 1) * 100.0;
}

void gatherFolders (LibraryReport::ReportData& data, sqlite3* connection)
{
    {
        ScopedStatement folders (
            connection,
            "SELECT wf.id, wf.display_name, wf.folder_path, COUNT(mf.id) AS total, SUM(CASE WHEN mf.genre IS NULL OR "
            "mf.genre='' THEN 1 ELSE 0 END), SUM(CASE WHEN mf.midi_classification LIKE '%drums%'  THEN 1 ELSE 0 END), "
            "SUM(CASE WHEN mf.midi_classification LIKE '%melody%' THEN 1 ELSE 0 END), SUM(CASE WHEN "
            "mf.midi_classification LIKE '%chord%'  THEN 1 ELSE 0 END), SUM(CASE WHEN (mf.genre IS NULL OR mf.genre='') "
            "AND      (mf.midi_classification IS NULL OR mf.midi_classification='') THEN 1 ELSE 0 END) FROM "
            "watched_folders wf LEFT JOIN midi_files mf ON mf.watched_folder_id=wf.id GROUP BY wf.id HAVING total>0 "
            "ORDER BY total DESC");
        while (folders && folders.step() == SQLITE_ROW)
        {
            LibraryReport::FolderStats folder;
            folder.id = folders.columnInt64 (0);
            folder.displayName = folders.columnText (1);
            folder.folderPath = folders.columnText (2);
            folder.total = folders.columnInt64 (3);
            // This query lists the no-genre count before the type counts.
            folder.noGenrePercent = folderSharePercent (folders.columnInt64 (4), folder.total);
            folder.drumsPercent = folderSharePercent (folders.columnInt64 (5), folder.total);
            folder.melodyPercent = folderSharePercent (folders.columnInt64 (6), folder.total);
            folder.chordPercent = folderSharePercent (folders.columnInt64 (7), folder.total);
            folder.darkMatterPercent = folderSharePercent (folders.columnInt64 (8), folder.total);
            data.folders.push_back (std::move (folder));
        }
    }

    std::unordered_map<juce::int64, size_t> folderById;
    for (size_t i = 0; i < data.folders.size(); ++i)
        folderById[data.folders[i].id] = i;

    // The first path component below each watched folder; files directly in
    // the folder belong to no subfolder.
    ScopedStatement subfolders (
        connection,
        "SELECT mf.watched_folder_id, SUBSTR(SUBSTR(mf.file_path, LENGTH(wf.folder_path)+2), 1,   "
        "INSTR(SUBSTR(mf.file_path, LENGTH(wf.folder_path)+2), '/')-1) AS subfolder, COUNT(*) AS total, SUM(CASE WHEN "
        "mf.midi_classification LIKE '%drums%' THEN 1 ELSE 0 END), SUM(CASE WHEN mf.midi_classification LIKE "
        "'%melody%' THEN 1 ELSE 0 END), SUM(CASE WHEN mf.midi_classification LIKE '%chord%' THEN 1 ELSE 0 END), "
        "SUM(CASE WHEN mf.genre IS NULL OR mf.genre='' THEN 1 ELSE 0 END), SUM(CASE WHEN (mf.genre IS NULL OR "
        "mf.genre='') AND      (mf.midi_classification IS NULL OR mf.midi_classification='') THEN 1 ELSE 0 END) FROM "
        "midi_files mf JOIN watched_folders wf ON wf.id=mf.watched_folder_id WHERE INSTR(SUBSTR(mf.file_path, "
        "LENGTH(wf.folder_path)+2), '/') > 0 GROUP BY mf.watched_folder_id, subfolder ORDER BY mf.watched_folder_id, "
        "total DESC");
    while (subfolders && subfolders.step() == SQLITE_ROW)
    {
        const auto found = folderById.find (subfolders.columnInt64 (0));
        const auto name = subfolders.columnText (1);
        if (found == folderById.end() || name.isEmpty())
            continue;
        auto& child = data.folders[found->second].root.childNamed (name);
        child.total = subfolders.columnInt64 (2);
        // Here the type counts come before the no-genre count.
        child.drums = subfolders.columnInt64 (3);
        child.melody = subfolders.columnInt64 (4);
        child.chord = subfolders.columnInt64 (5);
        child.noGenre = subfolders.columnInt64 (6);
        child.darkMatter = subfolders.columnInt64 (7);
    }
}
} // namespace

LibraryReport::FolderNode& LibraryReport::FolderNode::childNamed (const juce::String& childName)
{
    auto at = std::lower_bound (children.begin(), children.end(), childName,
                                [] (const FolderNode& node, const juce::String& n) { return node.name < n; });
    if (at == children.end() || at->name != childName)
    {
        FolderNode node;
        node.name = childName;
        at = children.insert (at, std::move (node));
    }
    return *at;
}

juce::int64 LibraryReport::queryInt64 (sqlite3* connection, const char* sql)
{
    ScopedStatement statement (connection, sql);
    if (! statement || statement.step() != SQLITE_ROW)
        return 0;
    return statement.columnInt64 (0);
}

std::vector<LibraryReport::LabelCount> LibraryReport::queryLabelCounts (sqlite3* connection, const char* sql)
{
    std::vector<LabelCount> list;
    ScopedStatement statement (connection, sql);
    while (statement && statement.step() == SQLITE_ROW)
        list.push_back ({ statement.columnText (0), statement.columnInt64 (1) });
    return list;
}

void LibraryReport::gatherStats (ReportData& data, sqlite3* connection)
{
    data.totalFiles = queryInt64 (connection, "SELECT COUNT(*) FROM midi_files");
    data.totalBytes = queryInt64 (connection, "SELECT SUM(file_size) FROM midi_files");
    data.darkMatterFiles = queryInt64 (connection, "SELECT COUNT(*) FROM midi_files WHERE (genre IS NULL OR genre = '') "
                                                   "AND (midi_classification IS NULL OR midi_classification = '')");

    data.genres = mergedGenres (queryLabelCounts (
        connection, "SELECT CASE WHEN genre IS NULL OR genre = '' THEN 'No Genre' ELSE genre END AS g, COUNT(*) AS cnt "
                    "FROM midi_files GROUP BY g ORDER BY cnt DESC"));

    data.primaryTypes = queryLabelCounts (
        connection, "SELECT CASE WHEN midi_classification IS NULL OR midi_classification = '' THEN 'Unclassified'  ELSE "
                    "TRIM(SUBSTR(midi_classification,1,  CASE WHEN INSTR(midi_classification,';')>0 THEN "
                    "INSTR(midi_classification,';')-1   ELSE LENGTH(midi_classification) END)) END AS pt, COUNT(*) AS "
                    "cnt FROM midi_files GROUP BY pt ORDER BY cnt DESC");
    data.compoundTags = queryLabelCounts (
        connection, "SELECT CASE WHEN midi_classification IS NULL OR midi_classification = '' THEN 'Unclassified'  ELSE "
                    "midi_classification END AS tag, COUNT(*) AS cnt FROM midi_files GROUP BY tag ORDER BY cnt DESC "
                    "LIMIT 25");
    data.keys = queryLabelCounts (connection, "SELECT key, COUNT(*) AS cnt FROM midi_files WHERE key IS NOT NULL AND "
                                              "key != '' GROUP BY key ORDER BY cnt DESC LIMIT 24");

    data.tempoBuckets = queryLabelCounts (
        connection, "SELECT CASE WHEN tempo<60 THEN '< 60' WHEN tempo<80  THEN '60-79' WHEN tempo<100 THEN '80-99' WHEN "
                    "tempo<120 THEN '100-119' WHEN tempo<140 THEN '120-139' WHEN tempo<160 THEN '140-159' WHEN "
                    "tempo<180 THEN '160-179' ELSE '>=180' END AS b, COUNT(*) AS cnt FROM midi_files WHERE tempo IS "
                    "NOT NULL AND tempo>0 GROUP BY b ORDER BY MIN(tempo)");
    data.barBuckets = queryLabelCounts (
        connection, "SELECT CASE WHEN duration<1  THEN '< 1 bars' WHEN duration<2  THEN '1 bars' WHEN duration<4  THEN "
                    "'2-3 bars' WHEN duration<8  THEN '4-7 bars' WHEN duration<16 THEN '8-15 bars' WHEN duration<32 "
                    "THEN '16-31 bars' WHEN duration<64 THEN '32-63 bars' ELSE '64+ bars' END AS b, COUNT(*) AS cnt, "
                    "MIN(duration) AS min_val FROM midi_files WHERE duration IS NOT NULL AND duration>0 GROUP BY b "
                    "ORDER BY min_val");
    data.noteBuckets = queryLabelCounts (
        connection, "SELECT CASE WHEN note_count<10  THEN '< 10' WHEN note_count<50   THEN '10-49' WHEN note_count<100  "
                    "THEN '50-99' WHEN note_count<500  THEN '100-499' WHEN note_count<1000 THEN '500-999' ELSE '1000+' "
                    "END AS b, COUNT(*) AS cnt FROM midi_files WHERE note_count IS NOT NULL GROUP BY b ORDER BY "
                    "MIN(note_count)");
    data.trackBuckets = queryLabelCounts (
        connection, "SELECT CASE WHEN track_count<=0 THEN '0' WHEN track_count=1   THEN '1 (loop)' WHEN track_count<=4  "
                    "THEN '2-4' WHEN track_count<=8  THEN '5-8' WHEN track_count<=16 THEN '9-16' ELSE '17+' END AS b, "
                    "COUNT(*) AS cnt FROM midi_files WHERE track_count IS NOT NULL GROUP BY b ORDER BY MIN(track_count)");

    data.instruments = mergedInstruments (queryLabelCounts (
        connection, "SELECT instruments_data, COUNT(*) AS cnt FROM midi_files WHERE instruments_data IS NOT NULL AND "
                    "instruments_data != '' GROUP BY instruments_data ORDER BY cnt DESC"));

    gatherFolders (data, connection);
}
