// What removing a watched folder of 100,000 files from a library of 100,000
// files costs in the library: CorvaneDatabase::removeWatchedFolder on a
// fresh copy of a library as a scan leaves it (the files with their
// full-text rows and every index, a fingerprint, a vector and a map point
// per file, smart-collection members for most of them), against a bare
// DELETE of the same rows in the same run: one table with the same columns
// and values, no index, no trigger, no foreign key, on a copy of its own.
//
//   remove_ms   the removal's transaction, from BEGIN to COMMIT
//   bare_ms     BEGIN, DELETE FROM bare_files WHERE watched_folder_id = 1, COMMIT
//   ratio       remove_ms / bare_ms
//   wal_mb      what the removal wrote into the write-ahead log
//
// The removal runs beside the window (the window only starts it and shows
// its outcome); this is what the user waits for before the folder leaves
// the tree.

#include "../support/GeneratedLibrary.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int fileCount = 100000;

double msSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

void exec (sqlite3* c, const char* sql)
{
    if (sqlite3_exec (c, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        fprintf (stderr, "%s: %s\n", sql, sqlite3_errmsg (c));
        std::abort();
    }
}

struct Libraries
{
    juce::File folder, library, bare;
};

// The run's folder, once made: removed when the run ends.
juce::File runFolder;

/** The two files every round copies: made once per run. */
const Libraries& libraries()
{
    static const Libraries made = [] {
        Libraries l;
        l.folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("corvane-bench-removal-" + juce::String (juce::Random::getSystemRandom().nextInt64() & 0x7fffffff));
        l.library = l.folder.getChildFile ("library.db");
        l.bare = l.folder.getChildFile ("bare.db");
        if (! l.folder.createDirectory())
            std::abort();
        runFolder = l.folder;
        {
            CorvaneDatabase db;
            if (! db.open (l.library.getFullPathName()))
                std::abort();
            fillGeneratedLibrary (db, fileCount, 20261229);
            db.withConnection ([] (sqlite3* c) {
                exec (c, "BEGIN");
                // One folder holds every file, as after adding one large folder.
                exec (c, "UPDATE midi_files SET watched_folder_id = 1");
                exec (c, "DELETE FROM watched_folders WHERE id <> 1");
                // What a scan and the counts store beside each file.
                exec (c, "INSERT INTO midi_fingerprints (file_id, melody_intervals, rhythm_onsets, chord_degrees, chord_count) "
                         "SELECT id, randomblob(9), randomblob(15), randomblob(3), 2 FROM midi_files");
                exec (c, "INSERT INTO galaxy_vectors (file_id, vector, quality) SELECT id, randomblob(232), 1 FROM midi_files");
                exec (c, "INSERT INTO galaxy_layout (file_id, layout_version, x, y) "
                         "SELECT id, 1, (id % 1000) / 1000.0, (id / 1000) / 100.0 FROM midi_files");
                exec (c, "INSERT INTO collection_keys (id, collection_key) VALUES (1, 'a'), (2, 'b'), (3, 'c'), (4, 'd')");
                exec (c, "INSERT INTO collection_membership (collection_ref, file_id) "
                         "SELECT 1 + id % 4, id FROM midi_files WHERE id % 8 <> 0");
                exec (c, "COMMIT");
            });
        }   // the close folds the write-ahead log into the file

        sqlite3* c = nullptr;
        if (sqlite3_open (l.bare.getFullPathName().toRawUTF8(), &c) != SQLITE_OK)
            std::abort();
        exec (c, "PRAGMA journal_mode=WAL");
        const auto attach = "ATTACH '" + l.library.getFullPathName().replace ("'", "''") + "' AS lib";
        exec (c, attach.toRawUTF8());
        exec (c, "CREATE TABLE bare_files AS SELECT * FROM lib.midi_files");
        exec (c, "DETACH lib");
        sqlite3_close (c);
        return l;
    }();
    return made;
}

/** A fresh copy of `source` to work on (its log and shared memory gone). */
juce::File scratchCopyOf (const juce::File& source)
{
    const auto copy = source.getSiblingFile ("round-" + source.getFileName());
    for (const auto* suffix : { "", "-wal", "-shm" })
        copy.getSiblingFile (copy.getFileName() + suffix).deleteFile();
    if (! source.copyFileTo (copy))
        std::abort();
    return copy;
}

juce::int64 walBytesOf (const juce::File& db)
{
    return db.getSiblingFile (db.getFileName() + "-wal").getSize();
}

void BM_RemoveAFolderOf100kFiles (benchmark::State& state)
{
    const auto& l = libraries();
    double removeMs = 0.0, bareMs = 0.0, walMb = 0.0;
    int rounds = 0;
    for (auto _ : state)
    {
        {
            const auto copy = scratchCopyOf (l.library);
            CorvaneDatabase db;
            if (! db.open (copy.getFullPathName()))
                std::abort();
            const auto start = Clock::now();
            const bool removed = db.removeWatchedFolder (1);
            const auto ms = msSince (start);
            removeMs += ms;
            walMb += (double) walBytesOf (copy) / (1024.0 * 1024.0);
            if (! removed || db.countAllFiles() != 0)
                state.SkipWithError ("the folder's files were not removed");
            state.SetIterationTime (ms / 1000.0);
        }
        {
            const auto copy = scratchCopyOf (l.bare);
            sqlite3* c = nullptr;
            if (sqlite3_open (copy.getFullPathName().toRawUTF8(), &c) != SQLITE_OK)
                std::abort();
            // The library connection's settings that bear on a write.
            exec (c, "PRAGMA journal_mode=WAL");
            exec (c, "PRAGMA synchronous=NORMAL");
            exec (c, "PRAGMA cache_size=-64000");
            const auto start = Clock::now();
            exec (c, "BEGIN IMMEDIATE");
            exec (c, "DELETE FROM bare_files WHERE watched_folder_id = 1");
            exec (c, "COMMIT");
            bareMs += msSince (start);
            if (sqlite3_changes (c) != fileCount)
                state.SkipWithError ("the bare delete missed rows");
            sqlite3_close (c);
        }
        ++rounds;
    }
    state.counters["files"] = fileCount;
    state.counters["remove_ms"] = removeMs / rounds;
    state.counters["bare_ms"] = bareMs / rounds;
    state.counters["ratio"] = removeMs / bareMs;
    state.counters["wal_mb"] = walMb / rounds;
}
} // namespace

BENCHMARK (BM_RemoveAFolderOf100kFiles)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (5);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (runFolder != juce::File())
        runFolder.deleteRecursively();
    return 0;
}
