// Wall time of one remote generate_variations call per AI generator, count 8,
// on a 4-bar source, against the 6000 ms that CorvaneMCP's loopback client
// waits for the reply.
//
// The models have the declared interfaces and realistic sizes with random
// weights (tests/algorithms/ai/make_test_models.py "lstm": recurrent layers
// of 2 x 512 units for the attention melody, 3 x 256 for chord improvisation
// and drum kit, 2 x 256 per trio core), written into a private data root
// whose "models" folder the registry finds. The runtime library is copied
// beside this program. "budget_share" is the call's time over 6000 ms.

#include "foundation/AppDataFolders.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/remote/MasterRemote.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <chrono>
#include <cstdlib>

namespace
{
class SilentLogger final : public juce::Logger
{
    void logMessage (const juce::String&) override {}
};

struct Fixture
{
    juce::File root, source, out;
    bool ready = false;

    Fixture()
    {
        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("corvane_ai_bench_" + juce::String (juce::Time::currentTimeMillis()));
        ::setenv ("XDG_DATA_HOME", root.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_DATA_DIRS", root.getChildFile ("shared").getFullPathName().toRawUTF8(), 1);
        const auto models = getAppDataRoot().getChildFile ("models");
        const auto command =
            "/usr/bin/python3 '" + juce::String (CORVANE_AI_MODEL_SCRIPT) + "' '" + models.getFullPathName() + "' lstm";
        ready = std::system (command.toRawUTF8()) == 0;

        // Four bars at 120 BPM: a melody in eighths, a bass in quarters
        // (program 33) and drums in sixteenths.
        juce::MidiMessageSequence melody, bass, drums;
        const int pitches[] = { 60, 62, 64, 67, 69, 67, 64, 62 };
        for (int i = 0; i < 32; ++i)
        {
            melody.addEvent (juce::MidiMessage::noteOn (1, pitches[i % 8], (juce::uint8) 90).withTimeStamp (i * 240));
            melody.addEvent (juce::MidiMessage::noteOff (1, pitches[i % 8]).withTimeStamp (i * 240 + 200));
        }
        bass.addEvent (juce::MidiMessage::programChange (2, 33).withTimeStamp (0));
        for (int i = 0; i < 16; ++i)
        {
            bass.addEvent (juce::MidiMessage::noteOn (2, 36 + (i / 4) * 2, (juce::uint8) 90).withTimeStamp (i * 480));
            bass.addEvent (juce::MidiMessage::noteOff (2, 36 + (i / 4) * 2).withTimeStamp (i * 480 + 400));
        }
        for (int i = 0; i < 64; ++i)
        {
            const int note = i % 4 == 0 ? 36 : (i % 8 == 4 ? 38 : 42);
            drums.addEvent (juce::MidiMessage::noteOn (10, note, (juce::uint8) 90).withTimeStamp (i * 120));
            drums.addEvent (juce::MidiMessage::noteOff (10, note).withTimeStamp (i * 120 + 60));
        }
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        for (auto* track : { &melody, &bass, &drums })
        {
            track->updateMatchedPairs();
            midi.addTrack (*track);
        }
        root.createDirectory();
        source = root.getChildFile ("four_bars.mid");
        juce::FileOutputStream stream (source);
        midi.writeTo (stream, 1);
        out = root.getChildFile ("out");
    }

    ~Fixture() { root.deleteRecursively(); }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void generateVariations (benchmark::State& state, const char* algorithmId)
{
    SilentLogger silent;
    juce::Logger::setCurrentLogger (&silent);
    auto& f = fixture();
    if (! f.ready)
    {
        state.SkipWithError ("make_test_models.py failed (python3-onnx missing?)");
        juce::Logger::setCurrentLogger (nullptr);
        return;
    }

    LoopbackCommandServer::GenerateRequest request;
    request.seedPath = f.source;
    request.algorithmId = algorithmId;
    request.rngSeed = 1234;
    request.count = 8;

    int written = 0;
    double worstMs = 0.0;
    for (auto _ : state)
    {
        request.outDir = f.out.getChildFile (juce::Uuid().toString());
        const auto start = std::chrono::steady_clock::now();
        const auto result = MasterRemote::remoteGenerateVariations (request);
        const double ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime (ms / 1000.0);
        worstMs = std::max (worstMs, ms);
        if (result.status != "generated")
        {
            state.SkipWithError ((result.status + ": " + result.error).toRawUTF8());
            break;
        }
        written = 0;
        for (const auto& v : result.variants)
            written += v.success ? 1 : 0;
    }
    state.counters["variants"] = written;
    state.counters["worst_ms"] = worstMs;
    state.counters["budget_share"] = benchmark::Counter (worstMs / 6000.0);
    juce::Logger::setCurrentLogger (nullptr);
}
} // namespace

BENCHMARK_CAPTURE (generateVariations, melody_ai_attention, "melody_ai_attention")
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3);
BENCHMARK_CAPTURE (generateVariations, melody_ai_chords, "melody_ai_chords")
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3);
BENCHMARK_CAPTURE (generateVariations, drums_ai, "drums_ai")
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3);
BENCHMARK_CAPTURE (generateVariations, trio_ai, "trio_ai")
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3);

BENCHMARK_MAIN();
