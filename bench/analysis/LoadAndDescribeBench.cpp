// Load-and-describe throughput of the library scan's per-file analysis.
//
// A corpus of a few thousand varied MIDI files (1 to 12 tracks, a handful to
// a few thousand notes, drums, chords, lines, names, tempo and signature
// changes, and some damaged files) is generated into a temporary folder. Each
// benchmark pass reads every file twice in the same run: once with a bare
// juce::MidiFile::readFrom (the baseline), once through the loader and the
// scanner's description (tempo, key, summary, instrument names, roles). The
// counters give files per second of both and their ratio (described files per
// second over bare reads per second), on one thread and on every processor the run may use (taskset is honoured).

#include "analysis/harmony/KeyDetection.h"
#include "analysis/plans/Random.h"
#include "analysis/read/MidiFileSummary.h"
#include "analysis/read/RobustMidiLoader.h"
#include "analysis/read/TempoMap.h"
#include "analysis/roles/InstrumentNames.h"
#include "analysis/roles/TrackRoles.h"
#include "platform/UsableCpus.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

namespace
{
constexpr int corpusSize = 3000;

class SilentLogger final : public juce::Logger
{
    void logMessage (const juce::String&) override {}
};

// Builds one track with exactly the given number of note-ons in a randomly chosen style. The drum
// style ignores the channel passed in and uses 10.
juce::MidiMessageSequence makeTrack (Random& r, int channel, int notes, int ppq)
{
    juce::MidiMessageSequence s;
    const int style = r.nextIntInRange (0, 3);   // 0 line, 1 chords, 2 drums, 3 bass
    const int base = style == 3 ? 36 : (style == 2 ? 35 : r.nextIntInRange (48, 72));
    const bool drums = style == 2;
    const int ch = drums ? 10 : channel;
    double t = 0;

    s.addEvent (juce::MidiMessage::textMetaEvent (3, drums ? "Drums" : (style == 3 ? "Bass" : "Track " + juce::String (channel))));
    if (! drums)
        s.addEvent (juce::MidiMessage::programChange (ch, r.nextIntInRange (0, 127)));

    // The inner loop advances i, once per voice, and also stops at the note count, so the last
    // chord can be cut short: four notes in three-voice chords become a chord of three and a
    // single note.
    for (int i = 0; i < notes;)
    {
        const int voices = style == 1 ? r.nextIntInRange (3, 4) : (drums ? r.nextIntInRange (1, 3) : 1);
        // At 480 ticks per quarter a chord lasts 960 or 1,920 ticks, and any other note 240 or
        // 480.
        const double length = ppq * (style == 1 ? 2.0 : 0.5) * (1 + r.nextIntInRange (0, 1));
        for (int v = 0; v < voices && i < notes; ++v, ++i)
        {
            const int note = drums ? 35 + r.nextIntInRange (0, 12) : base + r.nextIntInRange (0, 12) + 4 * v;
            s.addEvent (juce::MidiMessage::noteOn (ch, note, (juce::uint8) r.nextIntInRange (40, 127)).withTimeStamp (t));
            // Ending one tick early puts the note-off before the next note-on of a line or chord
            // track. Drum hits follow each other every ppq / 4 ticks, so theirs overlap the next
            // hits.
            s.addEvent (juce::MidiMessage::noteOff (ch, note).withTimeStamp (t + length - 1));
        }
        if (r.nextIntInRange (0, 20) == 0)
            s.addEvent (juce::MidiMessage::controllerEvent (ch, 7, r.nextIntInRange (0, 127)).withTimeStamp (t));
        t += drums ? ppq / 4.0 : length;
    }

    s.updateMatchedPairs();
    return s;
}

// The file is built in memory, so that its bytes can be damaged before they reach the disk.
std::vector<char> makeFile (Random& r)
{
    const int ppq = r.nextIntInRange (0, 1) == 0 ? 480 : 96;
    juce::MidiFile f;
    f.setTicksPerQuarterNote (ppq);

    juce::MidiMessageSequence conductor;
    // Microseconds per quarter note: 300,000 is 200 BPM and 900,000 about 67 BPM.
    conductor.addEvent (juce::MidiMessage::tempoMetaEvent (r.nextIntInRange (300000, 900000)));
    conductor.addEvent (juce::MidiMessage::timeSignatureMetaEvent (r.nextIntInRange (2, 7), r.nextIntInRange (0, 1) ? 4 : 8));
    if (r.nextIntInRange (0, 3) == 0)
        conductor.addEvent (juce::MidiMessage::tempoMetaEvent (r.nextIntInRange (300000, 900000)).withTimeStamp (ppq * 16));
    f.addTrack (conductor);

    const int tracks = r.nextIntInRange (1, 12);
    // About one file in ten is large. The count holds for each track, so twelve tracks of 3,000
    // make 36,000 notes.
    const int notesPerTrack = r.nextIntInRange (0, 9) == 0 ? r.nextIntInRange (500, 3000) : r.nextIntInRange (4, 300);
    for (int t = 0; t < tracks; ++t)
        f.addTrack (makeTrack (r, 1 + t % 16, notesPerTrack, ppq));

    juce::MemoryOutputStream out;
    f.writeTo (out, 1);
    std::vector<char> bytes (static_cast<const char*> (out.getData()), static_cast<const char*> (out.getData()) + out.getDataSize());

    // Two of the twenty values do damage, so about one file in ten is affected. The size check
    // keeps the subtraction from wrapping below zero.
    const int damage = r.nextIntInRange (0, 19);
    if (damage == 0 && bytes.size() > 40)
        bytes.resize (bytes.size() - (size_t) r.nextIntInRange (1, 30));    // cut last chunk
    else if (damage == 1)
        bytes.insert (bytes.end(), { 0, 1, 2, 3 });                         // stray bytes
    return bytes;
}

struct Corpus
{
    // Must be declared before folder, which is initialised from it.
    juce::TemporaryFile folderHolder;
    juce::File folder;
    std::vector<juce::File> files;

    Corpus() : folder (folderHolder.getFile())
    {
        folder.createDirectory();
        // The fixed seed gives the same files in every run, so figures of different runs compare.
        Random r (20261216);
        // Some names carry a tempo or a key and others neither, so the steps that read the file
        // name meet both cases. The index added below keeps the names unique.
        static const char* names[] = { "Deep House 124 BPM", "Chill 90 C#m", "Loop_Am", "Pad in D", "Drum Groove", "Song" };
        for (int i = 0; i < corpusSize; ++i)
        {
            const auto bytes = makeFile (r);
            auto f = folder.getChildFile (juce::String (names[i % 6]) + " " + juce::String (i) + ".mid");
            f.replaceWithData (bytes.data(), bytes.size());
            files.push_back (f);
        }
    }

    ~Corpus() { folder.deleteRecursively(); }
};

// Builds the corpus on the first call. The silent logger is installed before that, and being
// constructed first it outlives the corpus at exit.
const Corpus& corpus()
{
    static SilentLogger silent;
    juce::Logger::setCurrentLogger (&silent);
    static const Corpus c;
    return c;
}

// The result only feeds the sum that keeps the work from being optimised away; a file that fails
// to parse adds 0.
int bareRead (const juce::File& file)
{
    juce::FileInputStream in (file);
    juce::MidiFile midi;
    return midi.readFrom (in, true) ? midi.getNumTracks() : 0;
}

/** The scanner's sequence for one file. */
int loadAndDescribe (const juce::File& file)
{
    juce::MidiFile midi;
    // A file that cannot be loaded skips the description but still counts as a file in the
    // reported rates.
    if (! loadMidiFileWithRecovery (file, midi, true).ok)
        return 0;

    const auto name = file.getFileName();
    const auto tempo = firstTrackTempo (midi);
    const auto timing = findLibraryTiming (midi);
    auto bpm = bpmFromFileName (name);
    // A tempo found in the file name wins over the file's own; 0 means the name gave none.
    if (bpm == 0)
        bpm = timing.bpm;

    const auto key = mergeDetectedAndNamedKey (detectKey (midi), name);

    // Collects the tracks that have a note-on among their first 10,000 events. The scan of a track
    // stops at its first note.
    std::set<int> noteTracks;
    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        const auto& track = *midi.getTrack (t);
        for (int i = 0; i < std::min (track.getNumEvents(), 10000); ++i)
            if (track.getEventPointer (i)->message.isNoteOn())
            {
                noteTracks.insert (t);
                break;
            }
    }

    // Rewrites the timestamps in place. Tempo, timing and key above are taken from ticks, while
    // the summary, names and roles below get seconds, so this call cannot move without changing
    // the unit they see.
    corvane::convertTicksToSeconds (midi);
    const auto summary = computeFileSummary (midi, bpm, key.text, timing);
    const auto names = collectInstrumentNames (midi, file.getFileNameWithoutExtension(), noteTracks);
    const auto roles = analyzeFileRoles (midi, tempo);
    return summary.noteCount + names.length() + roles.length();
}

template <typename Work>
double runOverCorpus (int threads, Work work)
{
    // Fetched before the clock starts, so that generating the corpus on first use is not timed.
    const auto& files = corpus().files;
    std::atomic<size_t> next { 0 };
    std::atomic<long> sink { 0 };

    const auto start = std::chrono::steady_clock::now();
    auto worker = [&]
    {
        long local = 0;
        // Each fetch_add claims one index, so no file is handled twice and a thread that drew
        // short files simply takes more. Every worker oversteps the end once: with 3,000 files and
        // two threads the counter ends at 3,002.
        for (size_t i; (i = next.fetch_add (1)) < files.size();)
            local += work (files[i]);
        sink += local;
    };

    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too; with one thread the pool stays empty.
    for (int t = 1; t < threads; ++t)
        pool.emplace_back (worker);
    worker();
    // The clock is read after the joins, so the time runs until the slowest worker is done and
    // sink holds every worker's sum.
    for (auto& th : pool)
        th.join();

    benchmark::DoNotOptimize (sink.load());
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

void LoadAndDescribe (benchmark::State& state)
{
    const int threads = (int) state.range (0);
    const auto files = (double) corpus().files.size();
    double bareSeconds = 0, describeSeconds = 0;

    for (auto _ : state)
    {
        bareSeconds += runOverCorpus (threads, bareRead);
        const double seconds = runOverCorpus (threads, loadAndDescribe);
        describeSeconds += seconds;
        // Only the describing pass counts as the benchmark's time, and so towards the minimum
        // time; the bare pass shows up in the counters alone.
        state.SetIterationTime (seconds);
    }

    const auto passes = (double) state.iterations();
    state.counters["threads"] = threads;
    // With 3,000 files, two passes and 1.5 s of describing this is 4,000 files per second. If the
    // bare reads took 0.3 s, they reach 20,000 and the ratio is 0.2.
    state.counters["files_per_s"] = files * passes / describeSeconds;
    state.counters["bare_read_files_per_s"] = files * passes / bareSeconds;
    state.counters["ratio_to_bare_read"] = bareSeconds / describeSeconds;
}
} // namespace

BENCHMARK (LoadAndDescribe)
    ->ArgName ("threads")
    ->Arg (1)
    ->Arg (corvane::platform::usableCpuCount())
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->MinTime (2.0);

BENCHMARK_MAIN();
