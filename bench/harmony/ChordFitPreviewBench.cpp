// What a preview of the Chord Fit tool costs: an 8-bar, 4-track file of
// sixteenth notes (512 notes) fitted to the chords of a 4-bar reference,
// from the click on a mapping card on a showing panel (which reads the
// file, fits it and draws it) through the click on the preview's play
// marker until the preview file is written, against fitMidiFileToChords
// alone on the same file, loaded once, in the same run.
//
// The audition is a host that accepts and plays nothing. Every round picks
// the other of two cards so that the preview is built again and its file
// rewritten. The panel goes on the desktop; the X server set-up the GUI
// tests use runs first, so the program runs the benchmarks from one
// GoogleTest case.

#include "analysis/harmony/ChordFitMapping.h"
#include "ui/harmony/chordfit/ChordFitPanel.h"

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdlib>
#include "../support/BenchHome.h"
#include "../support/BusyMidiSong.h"

namespace
{
using Clock = std::chrono::steady_clock;

double elapsedMs (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

juce::File benchRoot()
{
    return bench::pointHomeAtTemporaryFolder ("corvane-bench-harmony");
}

/** Four bars of whole-bar triads: C, F, G, C. */
juce::File writeReference()
{
    const auto file = benchRoot().getChildFile ("reference.mid");
    juce::MidiMessageSequence track;
    const int roots[] { 60, 65, 67, 60 };
    for (int bar = 0; bar < 4; ++bar)
        for (int step : { 0, 4, 7 })
        {
            track.addEvent (juce::MidiMessage::noteOn (1, roots[bar] + step, (juce::uint8) 90), bar * 1920.0);
            track.addEvent (juce::MidiMessage::noteOff (1, roots[bar] + step), bar * 1920.0 + 1920.0);
        }
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    file.deleteFile();
    juce::FileOutputStream out (file);
    midi.writeTo (out);
    return file;
}

juce::File writeSong()
{
    const auto file = benchRoot().getChildFile ("eight-bars.mid");
    bench::BusySongShape shape;
    shape.tracks = 4;
    shape.notesPerTrack = 8 * 16;
    bench::writeBusySong (file, shape);
    return file;
}

struct SilentHost : ChordFitHost
{
    ChordFitSettings stored;
    ChordFitSettings getChordFitSettings() override { return stored; }
    void setChordFitSettings (const ChordFitSettings& s) override { stored = s; }
    CorvaneDatabase::FileRecord getLibraryFileById (juce::int64) override { return {}; }
    bool auditionFile (const juce::String&, const LoopRegion&, double) override { return true; }
};

struct NoPatterns : NotePatternSource
{
    void request (juce::int64, const juce::String&, juce::int64) override {}
    std::shared_ptr<const NotePattern> getReady (juce::int64) const override { return nullptr; }
    bool isLoading (juce::int64) const override { return false; }
    int getGeneration() const override { return 0; }
};

juce::MouseEvent pressAt (juce::Component& c, juce::Point<int> p)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(), juce::ModifierKeys::leftButtonModifier,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, now, p.toFloat(), now, 1, false);
}

void BM_ChordFitPreviewAgainstBareFit (benchmark::State& state)
{
    const auto reference = writeReference();
    const auto song = writeSong();
    SilentHost host;
    NoPatterns patterns;
    CorvaneSettings settings (benchRoot().getChildFile ("data"));
    ChordFitPanel panel (host, settings, patterns);
    panel.addToDesktop (0);
    panel.setSize (900, 540);
    panel.setVisible (true);
    panel.loadReferenceChords (reference.getFullPathName(), false);
    CorvaneDatabase::FileRecord record;
    record.found = true;
    record.id = 1;
    record.filePath = song.getFullPathName();
    panel.setSelectedFile (record);

    juce::MidiFile loaded;
    {
        juce::FileInputStream in (song);
        loaded.readFrom (in);
    }
    const auto chords = host.stored.chordData;
    if (chords == nullptr || panel.getPreviewFolder() == juce::File())
    {
        state.SkipWithError ("the reference has no chords");
        return;
    }

    double panelMs = 0.0, fitMs = 0.0;
    int rounds = 0, notes = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        panel.mouseDown (pressAt (panel, panel.getModeCard (rounds % 2).getCentre()));
        panel.getPreviewThumbnail().getGutter().getEntries()[0].onClick();   // play: writes the file
        panelMs += elapsedMs (start);
        if (! juce::File (panel.getPreviewFile()).existsAsFile() || panel.getAudition() != ChordFitPanel::Audition::preview)
        {
            state.SkipWithError ("the preview file was not written");
            return;
        }
        panel.getPreviewThumbnail().getGutter().getEntries()[0].onClick();   // stop

        const auto fitStart = Clock::now();
        const auto fitted = MidiAlgorithms::fitMidiFileToChords (loaded, *chords, rounds % 2, true, true);
        fitMs += elapsedMs (fitStart);
        benchmark::DoNotOptimize (fitted.getNumTracks());
        notes = 0;
        for (const auto* e : panel.getPreviewSequence())
            notes += e->message.isNoteOn() ? 1 : 0;
        ++rounds;
    }
    if (rounds == 0)
        return;
    state.counters["click_to_file_ms"] = panelMs / rounds;
    state.counters["bare_fit_ms"] = fitMs / rounds;
    state.counters["preview_notes"] = notes;
    state.counters["ratio"] = panelMs / fitMs;
}
BENCHMARK (BM_ChordFitPreviewAgainstBareFit)->Unit (benchmark::kMillisecond)->Iterations (50);
} // namespace

// The benchmarks run inside one test so that the X server set-up registered
// as a GoogleTest environment runs first.
TEST (HarmonyBench, Run)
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
