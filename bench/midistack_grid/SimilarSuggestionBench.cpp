// What a re-roll press costs until the cell holds a similar file.
//
// SimilarCandidates: on a generated library of 20,000 files (built once),
// a loaded bass cell with a library id asks for its similar files: the time
// from the press (loadNextSimilar, its list dropped before each press so
// every press queries) to the host being told to load the first candidate,
// against the bare findSimilarByMetadata call with the same arguments on an
// open connection, in the same run. The press also pays for the worker's
// read-only open, which is measured on its own as well, and the hop back
// through the message loop.

#include "../support/BenchTiming.h"
#include "../support/GeneratedLibrary.h"
#include "../support/PumpMessages.h"
#include "ui/midistack/grid/MidiStackGridComponent.h"
#include "ui/midistack/support/FakeGridHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace
{
/** A one-bar file, so that the candidates name files that exist. */
void writeSmallMidiFile (const juce::File& file)
{
    juce::MidiMessageSequence track;
    for (int i = 0; i < 8; ++i)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, 40 + i, (juce::uint8) 90), i * 240.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 40 + i), i * 240.0 + 200.0);
    }
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file);
    if (! out.openedOk() || ! midi.writeTo (out))
        std::abort();
}

/** Points a file row at a real file in the folder. */
juce::String giveRealFile (CorvaneDatabase& db, const juce::File& folder, juce::int64 id)
{
    const auto file = folder.getChildFile (juce::String (id) + ".mid");
    writeSmallMidiFile (file);
    db.withConnection ([&] (sqlite3* c) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2 (c, "UPDATE midi_files SET file_path = ? WHERE id = ?", -1, &s, nullptr);
        sqlite3_bind_text (s, 1, file.getFullPathName().toRawUTF8(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64 (s, 2, id);
        if (sqlite3_step (s) != SQLITE_DONE)
            std::abort();
        sqlite3_finalize (s);
    });
    return file.getFullPathName();
}

void SimilarCandidates (benchmark::State& state)
{
    bench::QuietLogger quiet;
    juce::Logger::setCurrentLogger (&quiet);
    juce::ScopedJuceInitialiser_GUI juce;

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("corvane-bench-suggest-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
    const auto libraryFile = folder.getChildFile ("db").getChildFile ("Corvane_Library.db");
    auto db = std::make_unique<CorvaneDatabase>();
    if (! db->open (libraryFile.getFullPathName()))
        std::abort();
    fillGeneratedLibrary (*db, 20000, 20261218);

    // The source: the first bass file with a tempo and a key.
    juce::int64 sourceId = 0;
    int tempo = 0;
    juce::String key;
    db->withConnection ([&] (sqlite3* c) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2 (c, "SELECT id, tempo, key FROM midi_files WHERE midi_classification = 'bass' AND tempo IS NOT NULL "
                               "AND key != '' ORDER BY id LIMIT 1", -1, &s, nullptr);
        if (sqlite3_step (s) != SQLITE_ROW)
            std::abort();
        sourceId = sqlite3_column_int64 (s, 0);
        tempo = sqlite3_column_int (s, 1);
        key = juce::String::fromUTF8 ((const char*) sqlite3_column_text (s, 2));
        sqlite3_finalize (s);
    });
    const std::vector<juce::int64> excluded { sourceId };
    const auto files = folder.getChildFile ("files");
    const auto sourcePath = giveRealFile (*db, files, sourceId);
    const auto candidates = db->findSimilarByMetadata ("bass", tempo, key, sourceId, excluded, false);
    if (candidates.empty())
        std::abort();
    for (const auto& candidate : candidates)
        giveRealFile (*db, files, candidate.id);

    grid_fakes::FakeGridHost host;
    host.applyCellCommands = true;
    grid_fakes::FakePatternSource patterns;
    MidiStackGridComponent::Options options;
    options.showing = [] (const juce::Component&) { return false; };
    options.libraryFile = libraryFile;
    MidiStackGridComponent grid (host, patterns, options);
    MidiStack::Cell source;
    source.state = 1;
    source.dbId = sourceId;
    source.tempo = tempo;
    source.key = key;
    source.filePath = sourcePath;

    std::vector<double> pressMs, bareMs, openMs;
    size_t found = 0;
    for (auto _ : state)
    {
        grid.resetAsyncState();
        host.snapshot.cells[6] = source;
        grid.refreshFromProcessor();
        host.commands.clear();
        auto start = std::chrono::steady_clock::now();
        grid.loadNextSimilar (1, 2);
        if (! bench::pumpUntil ([&] { return ! host.commands.empty(); }))
            std::abort();
        pressMs.push_back (bench::msSince (start));

        start = std::chrono::steady_clock::now();
        found = db->findSimilarByMetadata ("bass", tempo, key, sourceId, excluded, false).size();
        bareMs.push_back (bench::msSince (start));

        start = std::chrono::steady_clock::now();
        {
            CorvaneDatabase reader;
            if (! reader.openReadOnly (libraryFile.getFullPathName()))
                std::abort();
        }
        openMs.push_back (bench::msSince (start));
    }
    bench::pumpUntil ([&] { return grid.getRunningWorkerCount() == 0; });

    const auto press = bench::medianOf (pressMs), bare = bench::medianOf (bareMs);
    state.counters["press_to_loaded_median_ms"] = press;
    state.counters["bare_query_median_ms"] = bare;
    state.counters["read_only_open_median_ms"] = bench::medianOf (openMs);
    state.counters["press_over_bare_median"] = press / std::max (1.0e-9, bare);
    state.counters["candidates"] = (double) found;
    db.reset();
    folder.deleteRecursively();
    juce::Logger::setCurrentLogger (nullptr);
}
BENCHMARK (SimilarCandidates)->Iterations (30)->Unit (benchmark::kMillisecond);
} // namespace
