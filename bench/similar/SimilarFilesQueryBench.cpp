// What the Analysis tab's "Similar files" costs for one file on a library of
// 100,000 generated files, each with a fingerprint (melody, rhythm and, for
// most, chords): one whole query job (read-only open, duplicates, the 1500
// metadata neighbours ranked in Combined mode, close) against, in the same
// run, its bare parts on an already open connection: the duplicates SELECT
// alone and the SELECT of the 1500 nearest rows alone, and the read-only open
// on its own. The ranking's own share is what is left over: 1500 fingerprint
// reads and comparisons.

#include "../support/BenchTiming.h"
#include "../support/GeneratedLibrary.h"
#include "tools/analysis/similar/SimilarFilesQuery.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>

namespace
{
constexpr int libraryFiles = 100000;

/** Melodies of 20 to 300 intervals, rhythms of 8 to 64 onsets and, for three
    files in four, 4 to 16 chords, drawn from a fixed seed. */
void fillFingerprints (CorvaneDatabase& db, unsigned int seed)
{
    std::mt19937 random (seed);
    auto pick = [&] (int lo, int hi) { return lo + (int) (random() % (unsigned) (hi - lo + 1)); };

    CorvaneDatabase::ScopedWriteBatch batch (db);
    if (! db.beginImmediate())
        std::abort();
    for (juce::int64 id = 1; id <= libraryFiles; ++id)
    {
        MidiFingerprint f;
        f.fileId = id;
        f.version = CorvaneDatabase::currentSimilarityVersion;
        for (int i = 0, n = pick (20, 300); i < n; ++i)
            f.melodyIntervals.push_back ((juce::int8) pick (-12, 12));
        for (int i = 0, n = pick (8, 64); i < n; ++i)
            f.rhythmOnsets.push_back ((float) pick (0, 15) / 16.0f + (float) i);
        if (pick (0, 3) != 0)
            for (int i = 0, n = pick (4, 16); i < n; ++i)
                f.chordDegrees.push_back ((juce::uint8) pick (0, 11));
        f.chordCount = (juce::uint8) f.chordDegrees.size();
        if (! db.storeFingerprint (f))
            std::abort();
    }
    if (! db.commit())
        std::abort();
}

/** Steps a statement to its end on the open connection; the number of rows. */
template <typename Bind>
int runBare (CorvaneDatabase& db, const juce::String& sql, Bind&& bind)
{
    int rows = 0;
    db.withConnection ([&] (sqlite3* c) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2 (c, sql.toRawUTF8(), -1, &s, nullptr) != SQLITE_OK)
        {
            fprintf (stderr, "bare statement failed: %s\n", sqlite3_errmsg (c));
            std::abort();
        }
        bind (s);
        while (sqlite3_step (s) == SQLITE_ROW)
            ++rows;
        sqlite3_finalize (s);
    });
    return rows;
}

void SimilarFilesQueryCombined (benchmark::State& state)
{
    bench::QuietLogger quiet;
    juce::Logger::setCurrentLogger (&quiet);

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("corvane-bench-similar-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
    const auto libraryFile = folder.getChildFile ("db").getChildFile ("Corvane_Library.db");
    {
        CorvaneDatabase writer;
        if (! writer.open (libraryFile.getFullPathName()))
            std::abort();
        const auto started = std::chrono::steady_clock::now();
        fillGeneratedLibrary (writer, libraryFiles, 20261219);
        fillFingerprints (writer, 20261220);
        fprintf (stderr, "generated %d files with fingerprints in %.1f s\n", libraryFiles, bench::msSince (started) / 1000.0);
    }

    auto readerOwner = std::make_unique<CorvaneDatabase>();
    auto& reader = *readerOwner;
    if (! reader.openReadOnly (libraryFile.getFullPathName()))
        std::abort();

    // The source: a file in the middle of the library with a tempo, a key
    // and comparable chords, so that every part of the score is computed.
    juce::int64 sourceId = 0;
    reader.withConnection ([&] (sqlite3* c) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2 (c, "SELECT m.id FROM midi_files m JOIN midi_fingerprints f ON f.file_id = m.id "
                               "WHERE m.id >= 50000 AND m.tempo IS NOT NULL AND m.key != '' AND f.chord_count >= 4 "
                               "ORDER BY m.id LIMIT 1", -1, &s, nullptr);
        if (sqlite3_step (s) == SQLITE_ROW)
            sourceId = sqlite3_column_int64 (s, 0);
        sqlite3_finalize (s);
    });
    const auto source = reader.getSimilarFileRecord (sourceId);
    if (source.id == 0)
        std::abort();

    const auto columns = juce::String ("SELECT ") + similarFileColumns + " FROM midi_files ";
    const auto duplicatesSql = columns + "WHERE id != ?1 AND file_size  = ?2 AND note_count = ?3 "
                                         "AND ABS(duration - ?4) < 0.01 ORDER BY file_name LIMIT ?5";
    const auto nearestSql = juce::String ("SELECT ") + similarFileColumns + ", "
        "ABS(tempo - ?1) / 140.0 + ABS(note_count - ?2) / 5000.0 + ABS(duration - ?3) / 32.0 + "
        "CASE WHEN key = ?4 THEN 0.0 ELSE 0.5 END AS distance "
        "FROM midi_files WHERE id != ?5 ORDER BY distance IS NULL, distance LIMIT ?6";

    auto cancel = std::make_shared<std::atomic<bool>> (false);
    std::vector<double> queryMs, duplicatesMs, nearestMs, openMs;
    size_t similar = 0;
    int nearest = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        const auto result = runSimilarFilesQuery (libraryFile, sourceId, 0, 0, cancel);
        const double ms = bench::msSince (start);
        queryMs.push_back (ms);
        state.SetIterationTime (ms / 1000.0);
        similar = result.similarFiles.size();

        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (runBare (reader, duplicatesSql, [&] (sqlite3_stmt* s) {
            sqlite3_bind_int64 (s, 1, source.id);
            sqlite3_bind_int64 (s, 2, source.fileSize);
            sqlite3_bind_int (s, 3, source.noteCount);
            sqlite3_bind_double (s, 4, source.duration);
            sqlite3_bind_int (s, 5, SimilarFilesQueryResult::maxDuplicates);
        }));
        duplicatesMs.push_back (bench::msSince (start));

        start = std::chrono::steady_clock::now();
        nearest = runBare (reader, nearestSql, [&] (sqlite3_stmt* s) {
            sqlite3_bind_int (s, 1, source.tempo);
            sqlite3_bind_int (s, 2, source.noteCount);
            sqlite3_bind_double (s, 3, source.duration);
            sqlite3_bind_text (s, 4, source.key.toRawUTF8(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64 (s, 5, source.id);
            sqlite3_bind_int (s, 6, 1500);
        });
        nearestMs.push_back (bench::msSince (start));

        start = std::chrono::steady_clock::now();
        {
            CorvaneDatabase other;
            if (! other.openReadOnly (libraryFile.getFullPathName()))
                std::abort();
        }
        openMs.push_back (bench::msSince (start));
    }

    const auto query = bench::medianOf (queryMs), bareNearest = bench::medianOf (nearestMs);
    state.counters["query_median_ms"] = query;
    state.counters["bare_duplicates_median_ms"] = bench::medianOf (duplicatesMs);
    state.counters["bare_1500_nearest_median_ms"] = bareNearest;
    state.counters["read_only_open_median_ms"] = bench::medianOf (openMs);
    state.counters["query_over_bare_nearest"] = query / std::max (1.0e-9, bareNearest);
    state.counters["similar_files"] = (double) similar;
    state.counters["nearest_rows"] = (double) nearest;

    readerOwner.reset();
    juce::Logger::setCurrentLogger (nullptr);
    folder.deleteRecursively();
}
BENCHMARK (SimilarFilesQueryCombined)->UseManualTime()->Iterations (21)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
