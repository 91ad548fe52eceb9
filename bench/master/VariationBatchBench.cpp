// One Generate press of the Variations tool with three local methods (Shrink,
// Mirror, Markov melody), against the same three generators called directly
// in the same run. The batch adds the algorithm manager with its AI lookup,
// the moves into the "transforms" folder and the bookkeeping; "vs_direct" is
// the batch's time over the direct calls'.

#include "algorithms/AlgorithmManager.h"
#include "foundation/AppDataFolders.h"
#include "master/variations/VariationBatch.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdlib>

namespace
{
// Drops every message, so log lines from the generators and the batch cost no console or file
// writes while the clock runs.
class SilentLogger final : public juce::Logger
{
    void logMessage (const juce::String&) override {}
};

struct BatchFixture
{
    juce::File root, source;

    BatchFixture()
    {
        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("corvane_batch_bench_" + juce::String (juce::Time::currentTimeMillis()));
        ::setenv ("XDG_DATA_HOME", root.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        // XDG_DATA_HOME already points below root here; in the other order, a data root read from
        // that variable would lie outside the folder the destructor deletes.
        ensureAppDataFolders (getAppDataRoot());

        // Eight bars of a melody in eighths.
        juce::MidiMessageSequence melody;
        const int pitches[] = { 60, 62, 64, 67, 69, 67, 64, 62 };
        // At 480 ticks a quarter, 240 ticks are an eighth, so 64 notes span 15360 ticks: 32
        // quarters, or eight bars of 4/4.
        for (int i = 0; i < 64; ++i)
        {
            melody.addEvent (juce::MidiMessage::noteOn (1, pitches[i % 8], (juce::uint8) 100), i * 240.0);
            melody.addEvent (juce::MidiMessage::noteOff (1, pitches[i % 8]), i * 240.0 + 200.0);
        }
        melody.updateMatchedPairs();
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        midi.addTrack (melody);
        source = root.getChildFile ("source.mid");
        // The stream is local, so it is closed when the constructor returns, before fixture()
        // hands out the path.
        juce::FileOutputStream out (source);
        midi.writeTo (out);
    }
    ~BatchFixture() { root.deleteRecursively(); }

    VariationBatchRequest request() const
    {
        VariationBatchRequest r;
        r.sourcePath = source.getFullPathName();
        r.algorithmIds = { "shrinkexpand", "mirror", "melodyvariationmarkov" };
        r.count = 4;
        r.expansionFactor = "2.0x";
        auto* mirror = new juce::DynamicObject();
        mirror->setProperty ("types", juce::Array<juce::var> { "pitch", "time" });
        mirror->setProperty ("axis", "rangecenter");
        mirror->setProperty ("scale", "inkey");
        // The var holds a counted reference to the object made with new above, which frees it with
        // the last copy.
        r.mirrorParams = juce::var (mirror);
        return r;
    }
};

// The logger is installed before f is built, so the set-up is silent too; f, built last, is
// destroyed while the logger still exists.
BatchFixture& fixture()
{
    static SilentLogger logger;
    juce::Logger::setCurrentLogger (&logger);
    static BatchFixture f;
    return f;
}

// Mean time of one direct pass, left by generatorsDirect for variationBatch; 0 means it has not
// run.
double& directMilliseconds()
{
    static double ms = 0.0;
    return ms;
}

void generatorsDirect (benchmark::State& state)
{
    auto& f = fixture();
    const auto request = f.request();
    AlgorithmManager manager;
    double total = 0.0;
    int run = 0;
    for (auto _ : state)
    {
        const auto folder = f.root.getChildFile ("direct" + juce::String (run++));
        const auto start = juce::Time::getMillisecondCounterHiRes();
        for (const auto& id : request.algorithmIds)
            benchmark::DoNotOptimize (manager.generateAllVariations (request.sourcePath, id, 1, folder,
                                                                    variationBatchParameters (request, id)));
        // The clock stops before the clean-up, so "ms" leaves it out, while the benchmark
        // library's own time for the loop includes it.
        total += juce::Time::getMillisecondCounterHiRes() - start;
        folder.deleteRecursively();
    }
    directMilliseconds() = total / (double) state.iterations();
    state.counters["ms"] = directMilliseconds();
}

void variationBatch (benchmark::State& state)
{
    auto& f = fixture();
    const auto request = f.request();
    double total = 0.0;
    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto batch = generateVariationBatch (request);
        total += juce::Time::getMillisecondCounterHiRes() - start;
        for (const auto& file : batch.files)
            juce::File (file.path).deleteFile();
    }
    const double ms = total / (double) state.iterations();
    state.counters["ms"] = ms;
    // When a filter picks this benchmark alone, the direct mean is still 0 and the ratio is left
    // out. A 60 ms batch against 40 ms direct gives 1.5.
    if (directMilliseconds() > 0.0)
        state.counters["vs_direct"] = ms / directMilliseconds();
}
} // namespace

// Registered first because benchmarks run in registration order and variationBatch reads the mean
// stored by this one.
BENCHMARK (generatorsDirect)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (variationBatch)->Unit (benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
