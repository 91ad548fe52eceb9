// Scanning a folder of generated MIDI files into a fresh library, against the
// bare work of loading and describing the same files on the same number of
// threads, measured in the same run.
//
// The scan is a folder scan (the request the folder view and the background
// cycle make), which leaves the Galaxy layout to its caller.
//
// Each iteration runs every measure three times, taking turns, and keeps the
// fastest run of each, so that other work on a shared machine disturbs the
// ratios less.
//
//   scan_files_per_s   files per second from the request to its end: plan and
//                      walk, checks, timed reads, analysis, the batch write
//   bare_files_per_s   files per second of load-and-describe alone (the
//                      analysis calls of a scan, no checks, no database)
//   checked_files_per_s
//                      files per second of the scan's own per-file analysis
//                      (checks, timed read on the reader pool) without the
//                      database, on the same threads
//   overhead_pct       how much slower the scan is: what the database and
//                      the bookkeeping cost (target: under 30)
//   plan_ms, parse_ms, write_ms, wal_ms
//                      the scan's own timing line: walk and compare, the
//                      parallel analysis, the one-transaction write, and the
//                      passive WAL checkpoint that closes it (whose two
//                      fdatasyncs are most of its time)
//                      (CORVANE_BENCH_SCAN_LINE=1 prints the whole line)
//   outside_ms         the request's time outside that line: before it, the
//                      worker's start and its connection's open; after it,
//                      the end of the pass (what it staged and kept is
//                      freed), the request's own checkpoint and completion
//   library_scan_files_per_s
//                      files per second of CorvaneMCP's library_scan (the
//                      tool's own call, in this process) into another empty
//                      library: its lock, open, folder registration, plan,
//                      workers, one write and close
//   library_scan_vs_checked
//                      checked_files_per_s / library_scan_files_per_s: how
//                      much slower the tool is than the scanner's own
//                      per-file analysis on the same threads (target: at
//                      most 1.3 pinned to 3 cores)
//
// The folder's write and its checkpoint run after its analysis, on one
// thread: the more cores the analysis has, the larger their share, so both
// ratios grow with the core count (on 8 cores about 2x and 100 %).

#include "analysis/harmony/KeyDetection.h"
#include "analysis/similarity/GenreManager.h"
#include "foundation/CorvaneSettings.h"
#include "analysis/read/MidiFileSummary.h"
#include "analysis/read/RobustMidiLoader.h"
#include "analysis/read/TempoMap.h"
#include "analysis/roles/InstrumentNames.h"
#include "analysis/roles/TrackRoles.h"
#include "analysis/similarity/GalaxyFeatures.h"
#include "analysis/similarity/GenreMatching.h"
#include "analysis/similarity/MidiFingerprint.h"
#include "library/database/CorvaneDatabase.h"
#include "library/service/LibraryScanner.h"
#include "library/service/ScannedRoles.h"
#include "mcp/library/LibraryScanTool.h"
#include "mcp/server/McpJson.h"
#include "registry/SessionRegistry.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int fileCount = 3000;
constexpr int roundsPerIteration = 3;

juce::File makeFolderOfSongs (const juce::File& folder, int count)
{
    std::mt19937 random (7);
    std::uniform_int_distribution<int> pitch (36, 84), tracks (1, 4), notes (16, 96), length (60, 960), bpm (70, 160);
    const char* names[] = { "lead", "bass", "pad", "chords", "drums", "arp", "pluck", "melody" };

    for (int i = 0; i < count; ++i)
    {
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        const int numTracks = tracks (random);
        for (int t = 0; t < numTracks; ++t)
        {
            juce::MidiMessageSequence track;
            if (t == 0)
                track.addEvent (juce::MidiMessage::tempoMetaEvent (60'000'000 / bpm (random)));
            double time = 0.0;
            for (int n = notes (random); n > 0; --n)
            {
                const int note = pitch (random), ticks = length (random);
                track.addEvent (juce::MidiMessage::noteOn (1 + t, note, (juce::uint8) 90).withTimeStamp (time));
                track.addEvent (juce::MidiMessage::noteOff (1 + t, note).withTimeStamp (time + ticks));
                time += ticks / 2;
            }
            track.updateMatchedPairs();
            midi.addTrack (track);
        }
        const auto sub = folder.getChildFile ("set" + juce::String (i / 250));
        sub.createDirectory();
        juce::FileOutputStream out (sub.getChildFile (juce::String (names[i % 8]) + " " + juce::String (i) + ".mid"));
        midi.writeTo (out, 1);
    }
    return folder;
}

/** What a scan computes for one file, without its checks, deadline or database. */
void describe (const juce::File& file, const GenreMatchTables& tables)
{
    juce::MidiFile midi;
    const auto loaded = loadMidiFileWithRecovery (file, midi, true);
    if (! loaded.ok)
        return;
    const auto trackTempo = firstTrackTempo (midi);
    const auto timing = findLibraryTiming (midi);
    auto tempo = bpmFromFileName (file.getFileName());
    if (tempo == 0)
        tempo = timing.bpm;
    const auto detected = detectKey (midi);
    const auto noteTracks = LibraryScanner::collectTracksWithNotes (midi);
    const auto merged = mergeDetectedAndNamedKey (detected, file.getFileName());
    const auto fingerprint = extractMidiFingerprint (midi, merged.text);
    const auto drums = findDrumNotes (midi, file.getFileName());
    corvane::convertTicksToSeconds (midi);
    const auto summary = computeFileSummary (midi, tempo, detected.text, timing);
    const auto instruments = collectInstrumentNames (midi, file.getFileNameWithoutExtension(), noteTracks);
    GalaxyFileInfo info;
    info.tempo = tempo;
    info.noteTotal = summary.noteCount;
    info.trackTotal = summary.trackCount;
    info.lengthBars = summary.bars;
    info.classification = classifyScannedRoles (analyzeFileRoles (midi, trackTempo), file.getFullPathName(), drums);
    const auto genre = genreForPinnedPath (file.getFullPathName(), tables);
    // As the scan does: the file read once serves the Galaxy rows too.
    benchmark::DoNotOptimize (loaded.salvaged ? buildGalaxyVector (file, fingerprint, info)
                                              : buildGalaxyVectorFromParsedFile (midi, fingerprint, info));
    benchmark::DoNotOptimize (instruments);
    benchmark::DoNotOptimize (genre);
}

/** Keeps the scan's timing line ("scan '<folder>': ... parse=N ... write=N"). */
struct TimingLineCatcher final : juce::Logger
{
    TimingLineCatcher() { juce::Logger::setCurrentLogger (this); }
    ~TimingLineCatcher() override { juce::Logger::setCurrentLogger (nullptr); }

    void logMessage (const juce::String& message) override
    {
        if (message.startsWith ("scan '"))
        {
            const juce::ScopedLock guard (lock);
            line = message;
        }
    }

    juce::CriticalSection lock;
    juce::String line;
};

template <typename Work>
double filesPerSecondOn (const std::vector<juce::File>& files, int threads, Work&& work)
{
    std::atomic<size_t> next { 0 };
    const auto start = juce::Time::getMillisecondCounterHiRes();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back ([&]
        {
            for (size_t i; (i = next++) < files.size();)
                work (files[i]);
        });
    for (auto& worker : workers)
        worker.join();
    return (double) files.size() / ((juce::Time::getMillisecondCounterHiRes() - start) / 1000.0);
}

/** The tool writes beside the library (logs, the session registry): a home
    of its own under root keeps it out of the user's. */
void useHomeBelow (const juce::File& root)
{
    for (const auto& [variable, sub] : { std::pair { "HOME", "home" }, { "XDG_DATA_HOME", "home/.local/share" },
                                         { "XDG_CONFIG_HOME", "home/.config" }, { "XDG_CACHE_HOME", "home/.cache" },
                                         { "XDG_RUNTIME_DIR", "home/run" } })
    {
        const auto folder = root.getChildFile (sub);
        folder.createDirectory();
        ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
        ::setenv (variable, folder.getFullPathName().toRawUTF8(), 1);
    }
}

/** Files per second of one library_scan of the folder into an empty library. */
double libraryScanFilesPerSecond (const juce::File& root, const juce::File& songs, size_t files)
{
    const auto databaseFile = root.getChildFile ("mcp-db/Corvane_Library.db");
    ::setenv ("CORVANE_MCP_DB", databaseFile.getFullPathName().toRawUTF8(), 1);
    // An empty library made beforehand, as the folder scan's is: both are
    // measured writing into a library, not creating one. The tool registers
    // the folder itself.
    {
        CorvaneDatabase made;
        made.open (databaseFile.getFullPathName());
    }
    auto args = corvane::mcp::makeObject();
    corvane::mcp::setField (args, "folder", songs.getFullPathName());

    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto result = corvane::mcp::libraryScanTool (args);
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    if (result["counts"]["added"].toString().getIntValue() != (int) files)
        std::fprintf (stderr, "library_scan added %s of %d files\n", result["counts"]["added"].toString().toRawUTF8(),
                      (int) files);
    databaseFile.getParentDirectory().deleteRecursively();
    return (double) files / seconds;
}

void ScanIntoFreshLibrary (benchmark::State& state)
{
    const auto root = juce::File::createTempFile ("corvane-scan-bench");
    useHomeBelow (root);
    // A user's home holds the session registry (a Radude, or any earlier
    // tool call, made it): made here once, library_scan is not measured
    // laying out a new one, which takes it tens of milliseconds.
    {
        SessionRegistry registry;
    }
    const auto songs = makeFolderOfSongs (root.getChildFile ("songs"), fileCount);
    const auto files = songs.findChildFiles (juce::File::findFiles, true, "*.mid");
    // As many as the scanner's parse pool: the cores this process may use
    // (taskset narrows them), all but one.
    const int threads = LibraryScanner::parsePoolThreadCount();

    // Every path matches genres with the tables a user's settings give (the
    // default catalogue in this fresh home), as library_scan reads them: the
    // matching is analysis the tool does, not overhead of it.
    GenreManager genres;
    genres.loadFromVar (CorvaneSettings().getGenres());
    const auto tables = buildGenreMatchTables (genres.getEnabledGenres());

    const std::vector<juce::File> list (files.begin(), files.end());
    const auto databaseFile = root.getChildFile ("db/Corvane_Library.db");

    /** One folder scan into an empty library with the folder registered;
        its files per second, and its timing line in `line`. */
    auto scanOnce = [&] (juce::String& line)
    {
        {
            CorvaneDatabase setup;
            setup.open (databaseFile.getFullPathName());
            setup.addWatchedFolder (songs.getFullPathName(), "songs");
        }

        // From the request to its end; the scanner's own closing (its
        // connection's optimise at destruction) is no part of the scan.
        TimingLineCatcher catcher;
        double seconds = 0.0;
        {
            LibraryScanner scanner (databaseFile);
            scanner.setGenreMatchTables (tables);
            const auto start = juce::Time::getMillisecondCounterHiRes();
            scanner.requestScanFolder (songs.getFullPathName(), 1, 0, 0);
            while (scanner.isRunning())
                juce::Thread::sleep (1);
            seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        }
        databaseFile.getParentDirectory().deleteRecursively();
        const juce::ScopedLock guard (catcher.lock);
        line = catcher.line;
        return (double) list.size() / seconds;
    };

    for (auto _ : state)
    {
        // The measures take turns, a few rounds of each, and each keeps its
        // fastest round: on a machine others share, a burst of their work
        // then slows one round of one measure instead of the ratio.
        double bare = 0.0, checked = 0.0, scan = 0.0, tool = 0.0;
        juce::String line;
        for (int round = 0; round < roundsPerIteration; ++round)
        {
            bare = std::max (bare, filesPerSecondOn (list, threads, [&] (const juce::File& f) { describe (f, tables); }));
            checked = std::max (checked, filesPerSecondOn (list, threads, [&] (const juce::File& f)
            {
                benchmark::DoNotOptimize (LibraryScanner::analyseFile (f, songs.getFullPathName(), 1, {}, tables, nullptr));
            }));
            juce::String roundLine;
            if (const double rate = scanOnce (roundLine); rate > scan)
            {
                scan = rate;
                line = roundLine;
            }
            tool = std::max (tool, libraryScanFilesPerSecond (root, songs, list.size()));
        }

        const auto field = [&line] (const char* name)
        {
            return line.fromFirstOccurrenceOf (name, false, false).getDoubleValue();
        };
        state.SetIterationTime ((double) list.size() / scan);
        state.counters["files"] = (double) list.size();
        state.counters["threads"] = threads;
        state.counters["scan_files_per_s"] = scan;
        state.counters["bare_files_per_s"] = bare;
        state.counters["checked_files_per_s"] = checked;
        state.counters["overhead_pct"] = (bare / scan - 1.0) * 100.0;
        state.counters["plan_ms"] = field ("plan=");
        state.counters["parse_ms"] = field ("parse=");
        state.counters["write_ms"] = field ("write=");
        state.counters["wal_ms"] = field ("wal=");
        // The line's own total: "scan '<folder>': <n> files, <total> ms | ...".
        const auto lineTotalMs = line.fromFirstOccurrenceOf (" files, ", false, false).getDoubleValue();
        state.counters["outside_ms"] = 1000.0 * (double) list.size() / scan - lineTotalMs;
        if (std::getenv ("CORVANE_BENCH_SCAN_LINE") != nullptr)
            std::fprintf (stderr, "%s\n", line.toRawUTF8());
        state.counters["library_scan_files_per_s"] = tool;
        state.counters["library_scan_vs_checked"] = checked / tool;
    }
    root.deleteRecursively();
}
} // namespace

BENCHMARK (ScanIntoFreshLibrary)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);

BENCHMARK_MAIN();
