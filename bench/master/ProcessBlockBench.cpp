// Cost of the Radude's audio callback with every clip slot playing.
//
// Four stack rows and the twelve extra clip slots hold dense looping clips
// (64 notes a bar on the rows); rows 1 to 3 stream to four bound Receivers
// each through the session registry while the transport is internal, row 0
// plays to the host. Each pass renders 512-sample blocks at 48 kHz. The
// baseline, measured in the same run, renders the same four rows with bare
// row players into plain buffers: the counters give the callback's share of
// the block's duration and its cost over the bare rendering.

#include "master/audio/ProcessorAudioState.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/routing/MasterRouting.h"
#include "master/routing/RegistryHandle.h"
#include "master/stack/MasterStack.h"
#include "midistack/RowSnapshotPlayer.h"
#include "registry/SessionRegistry.h"
#include "registry/SharedWord.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr int blockLength = 512;
constexpr double sampleRate = 48000.0;
constexpr int blocksPerPass = 2000;

class SilentLogger final : public juce::Logger
{
    void logMessage (const juce::String&) override {}
};

std::unique_ptr<RowSnapshot> denseClip (int row, juce::uint64 serial)
{
    auto clip = std::make_unique<RowSnapshot>();
    clip->resetToEmpty();
    clip->serial = serial;
    clip->cellId = (uint64_t) (row * 4 + 1);
    clip->playable = 1;
    clip->midiChannel = row == 0 ? 10 : row;
    clip->gmProgram = row == 0 ? -2 : 0;
    clip->length = 16.0;
    clip->tempo = 120.0;
    clip->noteCount = 256;
    clip->sourceNoteCount = 256;
    for (int i = 0; i < 256; ++i)
    {
        auto& n = clip->notes[i];
        n.start = i * (16.0 / 256.0);
        n.length = 0.05;
        n.pitch = 36 + (i * 7) % 48;
        n.velocity = 64 + i % 60;
        n.channel = clip->midiChannel;
    }
    return clip;
}

double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

void ProcessBlockAllSlots (benchmark::State& state)
{
    SilentLogger silent;
    juce::Logger::setCurrentLogger (&silent);
    juce::ScopedJuceInitialiser_GUI juce;

    auto processor = std::make_unique<CorvaneMasterProcessor>();
    processor->prepareToPlay (sampleRate, blockLength);
    auto& registry = processor->registry().ensureSessionRegistry();
    std::vector<std::unique_ptr<RowSnapshot>> clips;
    for (int slot = 0; slot < CorvaneMasterProcessor::numClipSlots; ++slot)
    {
        clips.push_back (denseClip (slot % 4, (juce::uint64) (1000 + slot)));
        processor->stack().publishClipToSlot (slot, *clips.back());
    }
    for (int row = 1; row < 4; ++row)
    {
        std::vector<ReceiverTarget> targets;
        for (int k = 0; k < 4; ++k)
        {
            const int slot = (row - 1) * 4 + k;
            targets.push_back ({ slot, registry.getSlotEpochRealTime (slot) });
        }
        processor->routing().setRowRouting (row, true, false);
        processor->routing().setRowReceiverTargets (row, targets);
    }
    processor->audioState().requestInternalTransportRestart();
    processor->audioState().setInternalTransportRunning (true);

    std::vector<std::unique_ptr<RowSnapshotPlayer>> players;
    juce::MidiBuffer bare;
    bare.ensureSize (1 << 17);
    for (int row = 0; row < 4; ++row)
    {
        players.push_back (std::make_unique<RowSnapshotPlayer>());
        players.back()->setOutputCapacity (1 << 17);
    }

    juce::AudioBuffer<float> audio (2, blockLength);
    juce::MidiBuffer midi;
    midi.ensureSize (1 << 19);

    double callbackSeconds = 0.0, bareSeconds = 0.0;
    double position = 0.0;
    for (auto _ : state)
    {
        // The Receivers drain their rings between blocks, as they would.
        auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < blocksPerPass; ++b)
        {
            processor->processBlock (audio, midi);
            for (int slot = 0; slot < 12; ++slot)
            {
                auto& ring = registry.image()->receivers[slot].liveRing;
                corvane::registry::shared::store (ring.readCounter, corvane::registry::shared::load (ring.writeCounter));
            }
        }
        callbackSeconds += secondsSince (start);

        start = std::chrono::steady_clock::now();
        for (int b = 0; b < blocksPerPass; ++b)
        {
            juce::AudioPlayHead::PositionInfo info;
            info.setIsPlaying (true);
            info.setPpqPosition (position);
            info.setBpm (120.0);
            for (int row = 0; row < 4; ++row)
            {
                bare.clear();
                players[(size_t) row]->renderBlock (*clips[(size_t) row], info, blockLength, sampleRate, bare, false,
                                                    TransportDomain::internal, false);
                benchmark::DoNotOptimize (bare.getNumEvents());
            }
            position += blockLength / sampleRate * 2.0;
        }
        bareSeconds += secondsSince (start);
        benchmark::DoNotOptimize (midi.getNumEvents());
    }

    const double blocks = (double) state.iterations() * blocksPerPass;
    const double blockSeconds = blockLength / sampleRate;
    state.counters["callback_us_per_block"] = callbackSeconds / blocks * 1.0e6;
    state.counters["fraction_of_block"] = callbackSeconds / blocks / blockSeconds;
    state.counters["bare_rows_fraction_of_block"] = bareSeconds / blocks / blockSeconds;
    state.counters["ratio_to_bare_rows"] = callbackSeconds / bareSeconds;

    processor.reset();
    juce::Logger::setCurrentLogger (nullptr);
}
} // namespace

BENCHMARK (ProcessBlockAllSlots)->Unit (benchmark::kMillisecond)->Iterations (5);

BENCHMARK_MAIN();
