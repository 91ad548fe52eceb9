// What a drag of a large song costs when its transforms are rendered into
// the dragged file: a generated multitrack song of about 2 MB (seven
// instrument tracks and a drum track on channel 10, 480 ticks per quarter)
// with a semitone shift, a key shift, groove and a drum map active, from
// the render request to the written file, against juce::MidiFile reading and writing
// the same file in the same run. The render adds the merge to one sequence,
// the transforms, the return to the source's tracks and the write through a
// temporary file that is renamed over the target.

#include "ui/pianoroll/export/MidiDragExport.h"
#include "../support/BusyMidiSong.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace
{
using Clock = std::chrono::steady_clock;

double msSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

juce::File workFolder()
{
    static const auto folder = [] {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("corvane-bench-dragexport-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
        f.createDirectory();
        // The render writes into $XDG_CACHE_HOME: keep it out of the user's cache.
        ::setenv ("XDG_CACHE_HOME", f.getChildFile ("cache").getFullPathName().toRawUTF8(), 1);
        return f;
    }();
    return folder;
}

/** About 2 MB: 8 tracks of 16th notes with a few controllers, 480 PPQ. */
juce::File song()
{
    static const auto file = [] {
        const auto f = workFolder().getChildFile ("Big Song.mid");
        bench::BusySongShape shape;
        shape.seed = 20261218;
        shape.tracks = 8;
        shape.notesPerTrack = 4 * 16 * 500;   // 500 bars of sixteenths
        shape.drumTrack = 7;
        shape.noteLow = 40;
        shape.noteSpan = 36;
        bench::writeBusySong (f, shape);
        return f;
    }();
    return file;
}

MidiDragExport::DragRenderSpec fourTransforms()
{
    MidiDragExport::DragRenderSpec spec;
    spec.sourcePath = song().getFullPathName();
    spec.outputName = "Big Song +2 st";
    spec.transforms.semitones = 2;
    spec.transforms.keyShift.enabled = true;
    spec.transforms.keyShift.algorithm = 1;
    spec.transforms.keyShift.sourceRoot = 2;
    spec.transforms.keyShift.targetRoot = 9;
    spec.transforms.keyShift.scaleIntervals = { 0, 2, 3, 5, 7, 8, 10 };
    spec.transforms.groove.enabled = true;
    spec.transforms.groove.swing = 30;
    spec.transforms.groove.quantize = 50;
    spec.transforms.drumMap.enabled = true;
    spec.transforms.drumMap.lookup = { { 36, { 35 } }, { 38, { 40 } }, { 42, { 44 } } };
    spec.transformsActive = spec.transforms.isActive();
    if (! spec.transformsActive)
        std::abort();
    return spec;
}

void BM_DragRenderOfALargeSongAgainstReadAndWrite (benchmark::State& state)
{
    const auto spec = fourTransforms();
    const auto copy = workFolder().getChildFile ("copy.mid");
    double renderMs = 0.0, bareMs = 0.0;
    int rounds = 0;
    for (auto _ : state)
    {
        auto start = Clock::now();
        const juce::File rendered (MidiDragExport::renderTransformedFile (spec));
        renderMs += msSince (start);
        if (! rendered.existsAsFile())
            std::abort();

        start = Clock::now();
        {
            juce::MidiFile midi;
            juce::FileInputStream in (song());
            if (! midi.readFrom (in))
                std::abort();
            copy.deleteFile();
            juce::FileOutputStream out (copy);
            if (! midi.writeTo (out, 1))
                std::abort();
        }
        bareMs += msSince (start);
        ++rounds;

        // Measure a first write every round, not the unchanged-file shortcut.
        state.PauseTiming();
        rendered.deleteFile();
        state.ResumeTiming();
    }
    state.counters["file_mb"] = (double) song().getSize() / 1048576.0;
    state.counters["render_ms"] = renderMs / rounds;
    state.counters["bare_ms"] = bareMs / rounds;
    state.counters["ratio"] = renderMs / bareMs;
}
} // namespace

BENCHMARK (BM_DragRenderOfALargeSongAgainstReadAndWrite)->Unit (benchmark::kMillisecond)->Iterations (5);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    workFolder().deleteRecursively();
    benchmark::Shutdown();
    return 0;
}
