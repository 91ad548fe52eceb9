#include "tools/analysis/report/LibraryReport.h"

#include "tools/analysis/report/LibraryReportRows.h"

#include "analysis/harmony/KeyNameParsing.h"
#include "library/database/SqliteStatement.h"
#include "library/database/rules/StoredLists.h"
#include "platform/LocaleIndependentText.h"
#include "platform/ProcessInfo.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <string>
#include <thread>

namespace
{
// Names that track headers carry by default; they say nothing about the
// instrument. Compared lower-cased after trimming (inner spaces count).
const char* const genericInstrumentNames[] = {
    "untitled", "midi", "untitled track", "audio", "audiotrack", "audio 1", "audio  1", "audioinst  1", "audioinst 1", ""
};

// Words that name a part of an arrangement, or a new track, rather than the
// instrument that plays it: a track called "Bass", "Drums", "Melody 2",
// "Walk" (a walking bass line) or "Track7" says which part it is, and the
// instrument names of the same file (its programs, its instrument texts)
// say what plays it. Compared lower-cased, once a trailing number is off.
const char* const partWords[] = {
    "bass", "basses", "drum", "drums", "beat", "beats", "perc", "percussion", "rhythm", "rythm", "melody", "lead",
    "chord", "chords", "harmony", "acc", "accomp", "accompaniment", "walk", "walking", "arp", "arpeggio", "arpeggios",
    "pad", "pluck", "plucks", "riff", "fill", "loop", "pattern", "sequence", "song", "part", "staff", "voice", "notes",
    "track", "instrument", "inst", "untitled", "midi", "audio", "audioinst",
    // "Track" as sequencers in other languages name new tracks ("Spår 1").
    "spur", "piste", "pista", "spor", "sp\xc3\xa5r"
};

/** The name without a trailing number and the separators before it
    ("Melody 2", "Acc-1", "Track10", "Audio  1"). */
juce::String withoutTrailingNumber (const juce::String& name)
{
    int end = name.length();
    while (end > 0 && juce::CharacterFunctions::isDigit (name[end - 1]))
        --end;
    if (end == name.length())
        return name;
    while (end > 0 && juce::String (" -_.#").containsChar (name[end - 1]))
        --end;
    return name.substring (0, end);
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
        addReportPieces (counts, row, [] (const juce::String& piece) { return ! LibraryReport::isGenericInstrumentName (piece); });
    auto list = LibraryReport::sortedCounts (counts);
    if (list.size() > 20)
        list.resize (20);
    return list;
}

double folderSharePercent (juce::int64 part, juce::int64 total)
{
    return (double) part / (double) std::max<juce::int64> (total, 1) * 100.0;
}

using namespace library_report_rows;

/** What SQL computes from one stored type text: its primary type and the
    three LIKE tests of the folder figures, by SQLite itself. */
class TypeGroupRules
{
public:
    explicit TypeGroupRules (sqlite3* connection)
        : statement (connection,
                     "SELECT CASE WHEN ?1 IS NULL OR ?1 = '' THEN 'Unclassified'  ELSE TRIM(SUBSTR(?1,1,  CASE WHEN "
                     "INSTR(?1,';')>0 THEN INSTR(?1,';')-1   ELSE LENGTH(?1) END)) END, ?1 LIKE '%drums%', "
                     "?1 LIKE '%melody%', ?1 LIKE '%chord%'")
    {
    }

    /** The groups of the stored value a value key stands for (NULL and the
        empty text share one key, and one result). */
    TypeGroups of (const std::string& key)
    {
        TypeGroups groups;
        if (! statement)
            return groups;
        const auto* bytes = key.data() + 1;
        const auto size = (int) key.size() - 1;
        if (key[0] == '\x02')
            sqlite3_bind_blob (statement.get(), 1, bytes, size, SQLITE_STATIC);
        else
            sqlite3_bind_text (statement.get(), 1, bytes, size, SQLITE_STATIC);
        if (statement.step() == SQLITE_ROW)
        {
            groups.primaryType = keyOf (0);
            groups.drums = statement.columnInt (1) != 0;
            groups.melody = statement.columnInt (2) != 0;
            groups.chord = statement.columnInt (3) != 0;
        }
        statement.reset();
        return groups;
    }

private:
    std::string keyOf (int column) const
    {
        auto* s = statement.get();
        const bool blob = sqlite3_column_type (s, column) == SQLITE_BLOB;
        const auto* bytes = blob ? sqlite3_column_blob (s, column) : (const void*) sqlite3_column_text (s, column);
        std::string key (1, blob ? '\x02' : '\x01');
        if (bytes != nullptr)
            key.append (static_cast<const char*> (bytes), (size_t) sqlite3_column_bytes (s, column));
        return key;
    }

    ScopedStatement statement;
};

/** The entries of a count list, most first. GROUP BY over a computed value
    sorts its groups itself and hands them to the ORDER BY in descending
    value order, and that sort keeps equal counts in the order it was handed
    them: equal counts come in descending value order. */
std::vector<LibraryReport::LabelCount> mostFirst (std::vector<std::pair<std::string, juce::int64>> groups, size_t limit)
{
    std::sort (groups.begin(), groups.end(), [] (const auto& a, const auto& b) { return b.first < a.first; });
    std::stable_sort (groups.begin(), groups.end(), [] (const auto& a, const auto& b) { return a.second > b.second; });
    if (groups.size() > limit)
        groups.resize (limit);
    std::vector<LibraryReport::LabelCount> list;
    for (auto& [key, count] : groups)
        list.push_back ({ labelOf (key), count });
    return list;
}

std::vector<LibraryReport::LabelCount> labelled (const ValueCounts& values)
{
    std::vector<LibraryReport::LabelCount> rows;
    for (size_t i = 0; i < values.size(); ++i)
        rows.push_back ({ labelOf (values.keyAt (i)), values.countAt (i) });
    return rows;
}

struct WatchedFolder
{
    juce::int64 id = 0;
    juce::String displayName, folderPath;
};

/** Rows a reader of its own is worth starting for: below that, opening its
    connection and its thread costs more than it saves. */
constexpr juce::int64 rowsPerReader = 20000;
/** Readers at most: the figures' size sum appends exactly over up to 16. */
constexpr int mostReaders = 8;

/** Reads every file row into figures, in readers ranges of ids read at once:
    the first on the caller's connection, each other one on a read-only
    connection of its own to the same file (a range whose connection fails
    is read on the caller's connection afterwards). False when some range
    could not be read to its end. */
bool readAllRows (sqlite3* connection, RowFigures& figures, const FolderScope& scope, int readers)
{
    juce::int64 lowest = 0, highest = 0;
    {
        // Each bound in a statement of its own: SQLite reads a lone MIN or
        // MAX of the rowid from one end of the table, but both in one
        // SELECT from every row.
        ScopedStatement extent (connection, "SELECT (SELECT MIN(id) FROM midi_files), (SELECT MAX(id) FROM midi_files)");
        if (extent && extent.step() == SQLITE_ROW && ! extent.columnIsNull (0))
        {
            lowest = extent.columnInt64 (0);
            highest = extent.columnInt64 (1);
        }
    }
    const char* file = sqlite3_db_filename (connection, "main");
    // The distance between the ids, exact in unsigned arithmetic wherever
    // the ids of a library made by hand may lie.
    const auto width = (juce::uint64) highest - (juce::uint64) lowest;
    const auto span = (juce::int64) std::min<juce::uint64> (width, (juce::uint64) std::numeric_limits<juce::int64>::max() - 1) + 1;
    if (readers <= 0)
        readers = (int) std::clamp<juce::int64> (span / rowsPerReader, 1,
                                                  std::min (mostReaders, corvane::platform::ProcessInfo::usableCpuCount()));
    readers = std::clamp (readers, 1, mostReaders);
    if (file == nullptr || *file == 0 || span < readers)
        readers = 1;
    if (readers == 1)
        return readRows (connection, figures, {});

    // Ranges of ids of equal width; the first and the last are open, so
    // that every row is read whatever its id. A boundary lies between the
    // lowest and the highest id, so the unsigned sum never leaves them.
    std::vector<IdRange> ranges ((size_t) readers);
    const auto boundary = [&] (int i) {
        return (juce::int64) ((juce::uint64) lowest + width / (juce::uint64) readers * (juce::uint64) i);
    };
    for (int i = 0; i < readers; ++i)
    {
        auto& r = ranges[(size_t) i];
        r.hasFrom = i > 0;
        r.from = boundary (i);
        r.hasTo = i < readers - 1;
        r.to = boundary (i + 1);
    }

    std::vector<std::unique_ptr<RowFigures>> parts;
    for (int i = 1; i < readers; ++i)
        parts.push_back (std::make_unique<RowFigures> (scope));
    std::vector<char> read ((size_t) readers, 0);
    std::atomic<bool> stop { false };
    std::vector<std::thread> threads;
    for (int i = 1; i < readers; ++i)
        threads.emplace_back ([&, i] { read[(size_t) i] = readRowsAlone (file, *parts[(size_t) i - 1], ranges[(size_t) i], stop) ? 1 : 0; });
    read[0] = readRows (connection, figures, ranges[0]) ? 1 : 0;
    // The caller's connection was interrupted, or failed: the others need
    // not go on.
    if (read[0] == 0)
        stop.store (true);
    for (auto& t : threads)
        t.join();
    if (read[0] == 0)
        return false;

    for (int i = 1; i < readers; ++i)
    {
        auto& part = parts[(size_t) i - 1];
        if (read[(size_t) i] == 0)
        {
            part = std::make_unique<RowFigures> (scope);
            if (! readRows (connection, *part, ranges[(size_t) i]))
                return false;
        }
        figures.append (*part);
    }
    return true;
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

bool LibraryReport::isGenericInstrumentName (const juce::String& trimmed)
{
    const auto lower = corvane::platform::LocaleIndependentText::toLowerCase (trimmed);
    for (auto* name : genericInstrumentNames)
        if (lower == name)
            return true;
    const auto word = withoutTrailingNumber (lower);
    for (auto* part : partWords)
        if (word == juce::String::fromUTF8 (part))
            return true;
    return word.isEmpty();
}

juce::String LibraryReport::keyChartLabel (const juce::String& keyText)
{
    for (const auto& key : parseKeyNames (keyText))
        if (key.mode != KeyMode::NotStated)
            return libraryNoteNames()[key.root] + (key.mode == KeyMode::Major ? " maj" : " min");
    return {};
}

std::string LibraryReport::subfolderKey (const unsigned char* path, juce::int64 folderLength)
{
    return std::string (subfolderOf (path, folderLength));
}

void LibraryReport::gatherStats (ReportData& data, sqlite3* connection)
{
    gatherStats (data, connection, 0);
}

void LibraryReport::gatherStats (ReportData& data, sqlite3* connection, int readers)
{
    // The watched folders first (a handful of rows), with the length of
    // their paths as SQL counts it.
    std::vector<WatchedFolder> folders;
    FolderScope scope;
    {
        ScopedStatement read (connection, "SELECT id, display_name, folder_path, LENGTH(folder_path) FROM watched_folders ORDER BY id");
        while (read && read.step() == SQLITE_ROW)
        {
            folders.push_back ({ read.columnInt64 (0), read.columnText (1), read.columnText (2) });
            scope.add (read.columnInt64 (0), read.columnIsNull (3) ? -1 : read.columnInt64 (3));
        }
    }

    RowFigures rows (scope);
    if (! readAllRows (connection, rows, scope, readers))
        return;

    data.totalFiles = rows.files;
    // A sum appended from ranges that SQL would have added otherwise is
    // asked of SQLite itself.
    data.totalBytes = rows.bytes.orderDependent ? queryInt64 (connection, "SELECT SUM(file_size) FROM midi_files")
                                                : rows.bytes.result();
    data.darkMatterFiles = rows.darkMatter;
    data.genres = mergedGenres (labelled (rows.genres));

    // The primary type merges the type texts that share their first piece;
    // the compound tags are the texts themselves, NULL counted as empty.
    TypeGroupRules typeRules (connection);
    std::vector<TypeGroups> groupsOfType;
    std::map<std::string, juce::int64> primary, compound;
    for (size_t i = 0; i < rows.types.size(); ++i)
    {
        const auto& key = rows.types.keyAt (i);
        groupsOfType.push_back (typeRules.of (key));
        primary[groupsOfType.back().primaryType] += rows.types.countAt (i);
        compound[key == "\x01" ? std::string ("\x01Unclassified") : key] += rows.types.countAt (i);
    }
    const auto untyped = rows.types.indexOfText ({});
    data.primaryTypes = mostFirst ({ primary.begin(), primary.end() }, std::numeric_limits<size_t>::max());
    data.compoundTags = mostFirst ({ compound.begin(), compound.end() }, 25);

    // One bar per key: the spellings of a key (C# maj, Db major, c#) count
    // together, and a text that names no key with a mode counts nowhere.
    std::map<juce::String, juce::int64> keys;
    for (size_t i = 0; i < rows.keys.size(); ++i)
        if (const auto key = keyChartLabel (labelOf (rows.keys.keyAt (i))); key.isNotEmpty())
            keys[key] += rows.keys.countAt (i);
    data.keys = sortedCounts (keys);

    data.tempoBuckets = rows.tempi.list();
    data.barBuckets = rows.bars.list();
    data.noteBuckets = rows.notes.list();
    data.trackBuckets = rows.tracks.list();
    data.instruments = mergedInstruments (labelled (rows.instruments));

    // Folders with files, most first; equal counts in folder id order.
    for (size_t f = 0; f < folders.size(); ++f)
    {
        const auto& folder = rows.folders[f];
        if (folder.rows.total == 0)
            continue;
        const auto counts = folder.rows.counts (groupsOfType, untyped);
        FolderStats stats;
        stats.id = folders[f].id;
        stats.displayName = folders[f].displayName;
        stats.folderPath = folders[f].folderPath;
        stats.total = counts.total;
        stats.noGenrePercent = folderSharePercent (counts.noGenre, stats.total);
        stats.drumsPercent = folderSharePercent (counts.drums, stats.total);
        stats.melodyPercent = folderSharePercent (counts.melody, stats.total);
        stats.chordPercent = folderSharePercent (counts.chord, stats.total);
        stats.darkMatterPercent = folderSharePercent (counts.darkMatter, stats.total);

        // Most files first, so that of two keys that read as the same name
        // the smaller one is written last and stays, as it did when the
        // rows came sorted that way.
        std::vector<std::pair<const std::string*, FolderCounts>> children;
        for (size_t i = 0; i < folder.subfolders.size(); ++i)
            children.emplace_back (&folder.subfolderKeys.keyAt (i), folder.subfolders[i].counts (groupsOfType, untyped));
        std::sort (children.begin(), children.end(), [] (const auto& a, const auto& b) {
            return a.second.total != b.second.total ? a.second.total > b.second.total : *b.first < *a.first;
        });
        for (auto& [key, c] : children)
        {
            const auto name = labelOf (*key);
            if (name.isEmpty())
                continue;
            auto& child = stats.root.childNamed (name);
            child.total = c.total;
            child.drums = c.drums;
            child.melody = c.melody;
            child.chord = c.chord;
            child.noGenre = c.noGenre;
            child.darkMatter = c.darkMatter;
        }
        data.folders.push_back (std::move (stats));
    }
    std::stable_sort (data.folders.begin(), data.folders.end(),
                      [] (const FolderStats& a, const FolderStats& b) { return a.total > b.total; });
}
