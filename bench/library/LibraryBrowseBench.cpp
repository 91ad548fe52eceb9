// The file list on a large library: the first page, the count and the rank of
// one file for (a) every file by name, (b) a two-word search and (c) the same
// search with key, tempo and genre column filters, on a generated library of
// 100,000 files. The search matches about 1% of the files; the "heavy"
// variants search two of the commonest words, which match about 10%.
//
// Each iteration first runs a bare SQLite statement that returns the same page
// (the same rows and values) straight from the base or full-text table, its
// value lists written out, then the library's own operation; only the latter
// is the iteration's time. The counters give both medians and the ratio of the
// operation to the bare page.

#include "library/database/CorvaneDatabase.h"
#include "../support/GeneratedLibrary.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>

namespace
{
constexpr int libraryFiles = 100000;
constexpr int pageSize = 200;

const char* const pageColumns =
    "m.id, m.file_name, COALESCE(m.key, ''), COALESCE(m.duration, 0), COALESCE(m.tempo, 0), "
    "COALESCE(m.track_count, 0), COALESCE(m.rating, 0), COALESCE(m.octave_offset, 0), "
    "COALESCE(m.midi_classification, ''), (COALESCE(wf.is_drum,0)=1 OR EXISTS(SELECT 1 FROM drum_subfolder_paths d "
    "WHERE substr(m.file_path,1,length(d.subfolder_path)+1)=d.subfolder_path||'/')), m.file_path, "
    "COALESCE(m.last_modified, 0), COALESCE(m.genre, ''), "
    "COALESCE(m.description, ''), COALESCE(m.last_played, 0), COALESCE(m.created_at, ''), "
    "COALESCE(m.time_signature, ''), COALESCE(m.note_count, 0), COALESCE(m.semitone_offset, 0)";
const char* const folderJoin = " LEFT JOIN watched_folders wf ON wf.id = m.watched_folder_id";

double msSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    const auto mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

/** The generated library, built once per run in a temporary folder. */
class BenchLibrary
{
public:
    static BenchLibrary& get()
    {
        static BenchLibrary library;
        return library;
    }

    CorvaneDatabase db;

    ~BenchLibrary() { folder.deleteRecursively(); }

private:
    BenchLibrary()
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("corvane-bench-library-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
        if (! db.open (folder.getChildFile ("Corvane_Library.db").getFullPathName()))
        {
            fprintf (stderr, "cannot open the bench library: %s\n", db.getLastError().toRawUTF8());
            std::abort();
        }
        const auto started = std::chrono::steady_clock::now();
        fillGeneratedLibrary (db, libraryFiles, 20261216);
        fprintf (stderr, "generated %d files in %.1f s\n", libraryFiles, msSince (started) / 1000.0);
    }

    juce::File folder;
};

/** Steps a bare statement to its end; the number of rows. */
int runBare (CorvaneDatabase& db, const std::string& sql, const std::vector<std::string>& texts)
{
    int rows = 0;
    db.withConnection ([&] (sqlite3* c) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2 (c, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
        {
            fprintf (stderr, "bare statement failed: %s\n", sqlite3_errmsg (c));
            std::abort();
        }
        for (size_t i = 0; i < texts.size(); ++i)
            sqlite3_bind_text (s, (int) i + 1, texts[i].c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step (s) == SQLITE_ROW)
            ++rows;
        sqlite3_finalize (s);
    });
    return rows;
}

std::string sqlList (const juce::StringArray& values)
{
    std::string list;
    for (auto& v : values)
        list += (list.empty() ? "'" : ",'") + v.replace ("'", "''").toStdString() + "'";
    return list;
}

/** One scenario: the query, and the bare statement that returns its first page. */
struct Scenario
{
    BrowseQuery query;
    BrowseColumnFilters filters;
    std::string bareSql;
    std::vector<std::string> bareTexts;
};

Scenario allByName()
{
    Scenario s;
    s.query.limit = pageSize;
    s.bareSql = std::string ("SELECT ") + pageColumns + " FROM midi_files m" + folderJoin
              + " ORDER BY m.file_name COLLATE NOCASE, m.id LIMIT " + std::to_string (pageSize);
    return s;
}

const char* const ftsFrom = " FROM midi_files_fts CROSS JOIN midi_files m ON m.id = midi_files_fts.rowid";

std::string ftsTermsOf (const juce::String& words)
{
    std::string terms;
    for (auto& w : juce::StringArray::fromTokens (words, " ", ""))
        terms += (terms.empty() ? "\"" : " \"") + w.toStdString() + "\"*";
    return terms;
}

Scenario search (const char* words)
{
    Scenario s;
    s.query.text = words;
    s.query.limit = pageSize;
    s.bareSql = std::string ("SELECT ") + pageColumns + ftsFrom + folderJoin
              + " WHERE midi_files_fts MATCH ? ORDER BY midi_files_fts.rank, m.file_name COLLATE NOCASE, m.id LIMIT "
              + std::to_string (pageSize);
    s.bareTexts = { ftsTermsOf (words) };
    return s;
}

Scenario searchWithFilters (CorvaneDatabase& db, const char* words)
{
    Scenario s;
    s.query.text = words;
    s.query.limit = pageSize;
    s.filters.key.roots = { 9 };   // A
    s.filters.key.mode = 2;
    s.filters.tempo.min = 100;
    s.filters.tempo.max = 130;
    s.filters.genre.values = { "House" };

    const auto keys = db.getColumnFilterKeys (s.filters).value_or (juce::StringArray());
    const auto genres = db.getGenreValuesForFilter (s.filters.genre).value_or (juce::StringArray());
    s.bareSql = std::string ("SELECT ") + pageColumns + ftsFrom + folderJoin
              + " WHERE midi_files_fts MATCH ? AND m.key IN (" + sqlList (keys) + ") AND m.tempo BETWEEN 100 AND 130 "
                "AND m.genre IN (" + sqlList (genres) + ") ORDER BY midi_files_fts.rank, m.file_name COLLATE NOCASE, m.id LIMIT "
              + std::to_string (pageSize);
    s.bareTexts = { ftsTermsOf (words) };
    return s;
}

enum class Measure { firstPage, count, rank };

void runScenario (benchmark::State& state, Scenario scenario, Measure measure)
{
    auto& library = BenchLibrary::get();
    auto& db = library.db;
    if (scenario.filters.isAnyActive())
        scenario.query.columnFilters = &scenario.filters;

    // The rank's target: the file in the middle of the result.
    const auto ids = db.browseMidiFileIds (scenario.query);
    const auto target = ids.empty() ? 0 : ids[ids.size() / 2];

    std::vector<double> own, bare;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (runBare (db, scenario.bareSql, scenario.bareTexts));
        bare.push_back (msSince (start));

        start = std::chrono::steady_clock::now();
        switch (measure)
        {
            case Measure::firstPage: benchmark::DoNotOptimize (db.browseMidiFiles (scenario.query)); break;
            case Measure::count:     benchmark::DoNotOptimize (db.countBrowseMidiFiles (scenario.query)); break;
            case Measure::rank:      benchmark::DoNotOptimize (db.getBrowseRank (scenario.query, target)); break;
        }
        const double ms = msSince (start);
        own.push_back (ms);
        state.SetIterationTime (ms / 1000.0);
    }

    state.counters["median_ms"] = median (own);
    state.counters["bare_page_ms"] = median (bare);
    state.counters["ratio_to_bare"] = median (own) / std::max (median (bare), 1e-6);
    state.counters["matches"] = (double) ids.size();
}

void registerAll()
{
    auto& db = BenchLibrary::get().db;
    const std::pair<const char*, Scenario> scenarios[] = {
        { "a_all_by_name", allByName() },
        { "b_two_word_search", search ("warm pad") },
        { "c_search_key_tempo_genre", searchWithFilters (db, "warm pad") },
        { "b_heavy_two_word_search", search ("deep bass") },
        { "c_heavy_search_key_tempo_genre", searchWithFilters (db, "deep bass") },
    };
    const std::pair<const char*, Measure> measures[] = {
        { "first_page", Measure::firstPage }, { "count", Measure::count }, { "rank", Measure::rank } };

    for (auto& [scenarioName, scenario] : scenarios)
        for (auto& [measureName, measure] : measures)
            benchmark::RegisterBenchmark ((std::string ("Browse/") + scenarioName + "/" + measureName).c_str(),
                                          [scenario = scenario, measure = measure] (benchmark::State& state) {
                                              runScenario (state, scenario, measure);
                                          })
                ->UseManualTime()
                ->Unit (benchmark::kMillisecond)
                ->Iterations (51);
}
} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
