// What splitting a big file in the drawer's Split tool costs, on the By
// Channels host beside the panel (ChannelSplitHost): a 16-track file of
// 20,000 notes, from the source chosen on a showing panel until every part
// card is built and shows its notes, against the bare channel split
// (reading the file and splitByChannel) measured in the same run.
//
// The panel waits 80 ms after a change before it splits (so a burst of
// changes splits once); the counters give the time with and without that
// wait. The panel goes on the desktop because it splits only while showing;
// the X server set-up the GUI tests use runs first, so the program runs the
// benchmarks from one GoogleTest case.

#include "tools/variations/ChannelPart.h"
#include "ui/variations/split/ChannelSplitHost.h"
#include "ui/variations/split/SplitPanel.h"

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdlib>
#include "../support/BenchHome.h"
#include "../support/PumpMessages.h"

namespace
{
using bench::pumpUntil;
using Clock = std::chrono::steady_clock;
constexpr int numTracks = 16, notesPerTrack = 1250;

double elapsedMs (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

juce::File benchRoot()
{
    return bench::pointHomeAtTemporaryFolder ("corvane-bench-split");
}

/** 16 tracks, one channel each, 1,250 notes per track at 480 ticks per beat. */
juce::File writeSource()
{
    const auto file = benchRoot().getChildFile ("big-song.mid");
    if (file.existsAsFile())
        return file;
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    juce::Random random (52);
    for (int t = 0; t < numTracks; ++t)
    {
        juce::MidiMessageSequence track;
        for (int n = 0; n < notesPerTrack; ++n)
        {
            const auto start = n * 120.0;
            const auto pitch = 36 + (t * 3 + random.nextInt (24)) % 72;
            track.addEvent (juce::MidiMessage::noteOn (t + 1, pitch, (juce::uint8) (60 + random.nextInt (60))).withTimeStamp (start));
            track.addEvent (juce::MidiMessage::noteOff (t + 1, pitch).withTimeStamp (start + 100.0));
        }
        track.updateMatchedPairs();
        midi.addTrack (track);
    }
    juce::FileOutputStream out (file);
    midi.writeTo (out);
    return file;
}

int bareSplit (const juce::File& file)
{
    juce::MidiFile midi;
    juce::FileInputStream in (file);
    if (! in.openedOk() || ! midi.readFrom (in))
        return 0;
    return (int) splitByChannel (midi).size();
}

bool allCardsShowNotes (const SplitPanel& panel, int expected)
{
    if (panel.getNumCards() != expected)
        return false;
    for (int i = 0; i < expected; ++i)
        if (panel.getCard (i)->getPattern().notes.empty())
            return false;
    return true;
}

void BM_SplitCardsShownAgainstBareSplit (benchmark::State& state)
{
    const auto source = writeSource();
    auto host = makeChannelSplitHost();
    const auto expectedParts = bareSplit (source);
    double panelMs = 0.0, builtMs = 0.0, bareMs = 0.0;
    int rounds = 0;
    for (auto _ : state)
    {
        SplitPanel panel (*host);
        panel.addToDesktop (0);
        panel.setSize (900, 600);
        panel.setVisible (true);

        const auto start = Clock::now();
        panel.setSourceFile (source, "big-song");
        if (! pumpUntil ([&] { return panel.getNumCards() == expectedParts; }))
        {
            state.SkipWithError ("the cards never came");
            return;
        }
        builtMs += elapsedMs (start);
        if (! pumpUntil ([&] { return allCardsShowNotes (panel, expectedParts); }))
        {
            state.SkipWithError ("the cards never showed their notes");
            return;
        }
        panelMs += elapsedMs (start);

        const auto bareStart = Clock::now();
        benchmark::DoNotOptimize (bareSplit (source));
        bareMs += elapsedMs (bareStart);
        ++rounds;
    }
    if (rounds == 0)
        return;
    const auto perRound = [rounds] (double total) { return total / rounds; };
    state.counters["cards_shown_ms"] = perRound (panelMs);
    state.counters["cards_built_ms"] = perRound (builtMs);
    state.counters["bare_split_ms"] = perRound (bareMs);
    state.counters["parts"] = expectedParts;
    state.counters["ratio"] = panelMs / bareMs;
    // Without the 80 ms the panel waits on purpose before it splits.
    state.counters["ratio_without_wait"] = (perRound (panelMs) - 80.0) / perRound (bareMs);
}
BENCHMARK (BM_SplitCardsShownAgainstBareSplit)->Unit (benchmark::kMillisecond)->Iterations (10);
} // namespace

// The benchmarks run inside one test so that the X server set-up registered
// as a GoogleTest environment runs first.
TEST (SplitBench, Run)
{
    benchmark::RunSpecifiedBenchmarks();
}

int main (int argc, char** argv)
{
    benchRoot();
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    ::testing::InitGoogleTest (&argc, argv);
    const auto failed = RUN_ALL_TESTS();
    benchmark::Shutdown();
    return failed;
}
