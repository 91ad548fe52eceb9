// What the crash-safe batch rename costs: 10,000 library files in one folder
// renamed on disk and in the library database under the journal (a forced
// line per file, blocks of 200, one transaction per block), against a bare
// loop of rename(2) over the same files in the same run. The journal's
// forced flushes are counted per run.
//
// Each round renames "Take N.mid" to "Beat N.mid" with the journal, then
// puts the files back with the bare loop (timed as the baseline) and the
// database rows back with one statement (not timed).

#include "library/database/CorvaneDatabase.h"
#include "library/rename/JournaledRename.h"
#include "library/rename/RenameJournal.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int fileCount = 10000;

double msSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

juce::File workFolder()
{
    static const auto folder = [] {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("corvane-bench-rename-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
        f.createDirectory();
        return f;
    }();
    return folder;
}

juce::String takePath (int i) { return workFolder().getChildFile ("Music/Take " + juce::String (i) + ".mid").getFullPathName(); }
juce::String beatName (int i) { return "Beat " + juce::String (i) + ".mid"; }

void exec (CorvaneDatabase& db, const juce::String& sql)
{
    db.withConnection ([&] (sqlite3* c) {
        if (sqlite3_exec (c, sql.toRawUTF8(), nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
    });
}

std::vector<CorvaneRename::RenameItem> makeLibrary (CorvaneDatabase& db)
{
    if (! workFolder().getChildFile ("Music").createDirectory()
        || ! db.open (workFolder().getChildFile ("db/Corvane_Library.db").getFullPathName()))
        std::abort();
    std::vector<CorvaneRename::RenameItem> items;
    exec (db, "BEGIN");
    for (int i = 0; i < fileCount; ++i)
    {
        const auto path = takePath (i);
        if (! juce::File (path).replaceWithText ("MThd"))
            std::abort();
        exec (db, "INSERT INTO midi_files (id, file_name, file_path, date_added) VALUES (" + juce::String (i + 1)
                      + ", 'Take " + juce::String (i) + ".mid', '" + path + "', 1)");
        items.push_back ({ i + 1, path, beatName (i) });
    }
    exec (db, "COMMIT");
    return items;
}

void BM_JournaledRenameAgainstBareRenames (benchmark::State& state)
{
    CorvaneDatabase db;
    const auto items = makeLibrary (db);
    const auto journal = workFolder().getChildFile ("rename_journal");
    const auto folder = workFolder().getChildFile ("Music").getFullPathName();
    double journaledMs = 0.0, bareMs = 0.0;
    std::uint64_t flushes = 0;
    int rounds = 0;
    for (auto _ : state)
    {
        std::atomic<bool> stop { false };
        const auto flushesBefore = CorvaneRename::RenameJournal::forcedFlushCount();
        auto start = Clock::now();
        const auto result = CorvaneRename::runBatchRenameWithJournal (items, db, journal, stop, {});
        journaledMs += msSince (start);
        flushes += CorvaneRename::RenameJournal::forcedFlushCount() - flushesBefore;
        if (result.error.isNotEmpty() || result.renamed.size() != (size_t) fileCount)
            std::abort();

        start = Clock::now();
        for (int i = 0; i < fileCount; ++i)
            if (std::rename ((folder + "/" + beatName (i)).toRawUTF8(), takePath (i).toRawUTF8()) != 0)
                std::abort();
        bareMs += msSince (start);

        state.PauseTiming();
        exec (db, "UPDATE midi_files SET file_path = '" + folder + "/Take ' || (id - 1) || '.mid', file_name = 'Take ' || (id - 1) || '.mid'");
        state.ResumeTiming();
        ++rounds;
    }
    state.counters["journaled_ms"] = journaledMs / rounds;
    state.counters["bare_rename_ms"] = bareMs / rounds;
    state.counters["ratio"] = journaledMs / bareMs;
    state.counters["journal_fsyncs"] = (double) flushes / rounds;
}
} // namespace

BENCHMARK (BM_JournaledRenameAgainstBareRenames)->Unit (benchmark::kMillisecond)->Iterations (3);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    workFolder().deleteRecursively();
    benchmark::Shutdown();
    return 0;
}
