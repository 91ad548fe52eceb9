// Launching the whole stack through the MidiStack engine.
//
// Four rows of 4,096 notes each (a four-bar loop), stack chord fit on with
// the harmony row as anchor, two Receivers on every row. playStackAll renders
// the four clips, builds the anchor's chords and publishes every clip to its
// slot and both Receivers. Every call is timed on its own; the counters give
// the median and the 99th percentile in milliseconds, and the median as a
// ratio to the baseline measured in the same run: the four plain renders
// (CellToSnapshot) a launch cannot do without.
//
// A launch decided now lands on the next beat at the earliest, and one beat
// is at least 150 ms (400 BPM), so the 99th percentile must stay inside that
// arming window. The follow tick runs every 33 ms; the tick that arms a step
// renders the rows' next clips inside the same window.

#include "midistack/CellToSnapshot.h"
#include "midistack/engine/MidiStackEngine.h"

#include "TimedCalls.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace
{
using midistack_bench::timeCalls;

class SilentLogger final : public juce::Logger
{
    void logMessage (const juce::String&) override {}
};

/** A Radude that copies every Receiver write into a registry-sized buffer. */
class BenchHost final : public MidiStackEngineHost
{
public:
    std::vector<StackReceiver> receivers;
    std::unique_ptr<RowSnapshot> registryBuffer = std::make_unique<RowSnapshot>();
    std::uint64_t ids = 0;
    std::map<int, int> writerIndexes;

    StackTransport clock;
    StackTransport readLaunchClock() override { return clock; }
    StackTransport readHostClock() override { return {}; }
    double lastBlockLaunchPosition() override { return clock.playing ? clock.ppqPosition : 0.0; }
    bool isInternalClockInUse() override { return false; }
    bool isStandalone() override { return false; }
    bool hostSuppliedPosition() override { return true; }
    bool isTransportStartMode() override { return false; }
    bool takeTransportStoppedOrJumpedBack() override { return false; }
    void requestInternalClockRestart() override {}
    bool isInternalClockRestartPending() override { return false; }
    bool isStackTakeoverPending() override { return false; }
    int getPlaybackQuantization() override { return 0; }
    bool isDawSyncEnabled() override { return false; }
    bool isAutoFollowDawTransport() override { return false; }
    int getAuditionOutputTarget() override { return 1; }
    KeyShiftSettings getKeyShiftSettings() override { return {}; }
    bool isStackChordFitEnabled() override { return true; }
    bool storeStackChordFitEnabled (bool) override { return false; }
    void notifyStackChordFitChanged() override {}
    AuditionStatus getAuditionStatus() override { return {}; }
    void stopAudition() override {}
    juce::String getFollowLogPrefix() override { return {}; }
    std::uint64_t nextSnapshotId() override { return ++ids; }
    void writeClipSlot (int, const RowSnapshot& s) override { *registryBuffer = s; }
    void setRowSyncAnchor (int, std::uint64_t) override {}
    bool readRowAnchorReport (int, std::uint64_t&, double&) override { return false; }
    void setRowRouting (int, bool, bool) override {}
    void requestRowFlush (int) override {}
    void requestRowChannelReset (int) override {}
    void setRowReceiverList (int, const std::vector<juce::int64>&) override {}
    std::array<bool, 4> getRoutedRows() override { return { true, true, true, true }; }
    std::array<bool, 4> getInternalSynthFlags() override { return {}; }
    RegistryAnswer listStackReceivers (std::vector<StackReceiver>& out) override
    {
        out = receivers;
        return RegistryAnswer::done;
    }
    int& receiverWriterIndex (int slot) override { return writerIndexes[slot]; }
    RegistryAnswer writeReceiverSnapshot (const StackReceiver&, int, int& writerIndex, const RowSnapshot& s) override
    {
        *registryBuffer = s;
        writerIndex = (writerIndex + 1) % 3;
        return RegistryAnswer::done;
    }
    bool lookUpLibraryFile (const juce::String&, double&, int&) override { return false; }
    void setLastSetName (const juce::String&) override {}
    bool isLibraryOpen() override { return false; }
    LibraryRecord getLibraryRecord (juce::int64) override { return {}; }
    juce::int64 pickRandomSeedFileId() override { return 0; }
    juce::String getRandomLibraryKey() override { return {}; }
    std::vector<juce::int64> pickRandomDrumFileIds (int, const std::vector<juce::int64>&) override { return {}; }
    std::vector<juce::int64> pickRandomRoleFileIds (const juce::String&, int, const std::vector<juce::int64>&) override { return {}; }
    std::vector<juce::int64> findRoleCandidatesNearSeed (juce::int64, const juce::String&, const juce::String&, int,
                                                         const std::vector<juce::int64>&) override
    {
        return {};
    }
    int chooseGmProgramForRole (int row, const juce::File&) override { return MidiStackModel::defaultInstrumentForRow (row); }
    void wakeInternalSynth (bool) override {}
    void trackPlayback (const std::vector<juce::int64>&) override {}
    void recordActivity (const CorvaneActivity::Event&) override {}
    void log (const juce::String&) override {}
};

struct Fixture
{
    std::vector<std::unique_ptr<juce::TemporaryFile>> files;
    juce::CriticalSection lock;
    MidiStackModel model;
    std::array<MidiStack::Cell, 16> slotCells;
    BenchHost host;
    std::unique_ptr<MidiStackEngine> engine;
    std::unique_ptr<RowSnapshot> out = std::make_unique<RowSnapshot>();

    Fixture()
    {
        juce::Random random (7);
        for (int row = 0; row < 4; ++row)
        {
            // Chords of three notes every half beat: the anchor has chords,
            // the other rows have plenty to bend.
            juce::MidiMessageSequence track;
            const int channel = model.getRowChannel (row);
            for (int i = 0; i < 4096 / 3 + 1 && track.getNumEvents() < 2 * 4096; ++i)
            {
                const double start = (i * 240) % 7680;
                const int root = 48 + random.nextInt (12);
                for (int interval : { 0, 4, 7 })
                    if (track.getNumEvents() < 2 * 4096)
                    {
                        track.addEvent (juce::MidiMessage::noteOn (channel, root + interval, (juce::uint8) 100).withTimeStamp (start));
                        track.addEvent (juce::MidiMessage::noteOff (channel, root + interval).withTimeStamp (start + 200));
                    }
            }
            track.sort();
            juce::MidiFile midi;
            midi.setTicksPerQuarterNote (480);
            midi.addTrack (track);
            files.push_back (std::make_unique<juce::TemporaryFile> (".mid"));
            {
                juce::FileOutputStream stream (files.back()->getFile());
                midi.writeTo (stream, 1);
            }
            MidiStack::Cell cell;
            cell.state = 1;
            cell.filePath = files.back()->getFile().getFullPathName();
            cell.snappedTicks = 7680.0;
            model.setCell (row, 0, cell);
            for (int k = 0; k < 2; ++k)
                host.receivers.push_back ({ row * 2 + k, 1, "receiver-" + juce::String (row * 2 + k), row });
        }
        model.setKeyFitAnchorRow (2);
        engine = std::make_unique<MidiStackEngine> (host, lock, model, slotCells);
    }
};

void BM_StackPlayAll (benchmark::State& state)
{
    SilentLogger silent;
    juce::Logger::setCurrentLogger (&silent);
    Fixture fixture;
    const int calls = 40;
    for (auto _ : state)
    {
        const auto baseline = timeCalls (calls, [&]
        {
            for (int row = 0; row < 4; ++row)
                CellToSnapshot (*fixture.out, fixture.model.cellAt (row, 0), 1, {}, 7680.0, (std::uint64_t) (row * 4 + 1), row, {});
        });
        const auto launch = timeCalls (calls, [&] { fixture.engine->playStackAll(); });
        state.counters["render4_median_ms"] = baseline.first;
        state.counters["playall_median_ms"] = launch.first;
        state.counters["playall_p99_ms"] = launch.second;
        state.counters["playall_ratio"] = launch.first / baseline.first;
        state.counters["playall_p99_of_150ms_window"] = launch.second / 150.0;
    }
    juce::Logger::setCurrentLogger (nullptr);
}
} // namespace

/** One follow tick: a plain tick far from the boundary, and the tick that
    arms a step (renders and publishes the four rows' next column). */
void BM_StackFollowTick (benchmark::State& state)
{
    SilentLogger silent;
    juce::Logger::setCurrentLogger (&silent);
    Fixture fixture;
    for (int row = 0; row < 4; ++row)
        fixture.model.setCell (row, 1, fixture.model.cellAt (row, 0));
    fixture.model.setFollowEnabled (true);
    fixture.model.setFollowPeriodBars (4);
    fixture.host.clock.playing = fixture.host.clock.ppqKnown = fixture.host.clock.timeSignatureKnown = true;
    fixture.host.clock.bpm = 120.0;
    fixture.host.clock.blockQuarters = 512.0 / 44100.0 * 2.0;

    const int calls = 40;
    std::vector<double> plain, stepping;
    for (auto _ : state)
    {
        for (int i = 0; i < calls; ++i)
        {
            fixture.host.clock.ppqPosition = 0.0;
            fixture.engine->playStackColumn (0);   // restarts following at 0
            fixture.host.clock.ppqPosition = 4.0;
            auto start = std::chrono::steady_clock::now();
            fixture.engine->onStackFollowTimer();
            plain.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
            fixture.host.clock.ppqPosition = 15.0;   // one beat before the boundary at 16
            start = std::chrono::steady_clock::now();
            fixture.engine->onStackFollowTimer();
            stepping.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
        }
        auto stats = [] (std::vector<double> ms)
        {
            std::sort (ms.begin(), ms.end());
            return std::pair<double, double> { ms[ms.size() / 2], ms[std::min (ms.size() - 1, (ms.size() * 99) / 100)] };
        };
        const auto noStep = stats (plain);
        const auto withStep = stats (stepping);
        state.counters["tick_median_ms"] = noStep.first;
        state.counters["tick_p99_ms"] = noStep.second;
        state.counters["step_median_ms"] = withStep.first;
        state.counters["step_p99_ms"] = withStep.second;
        state.counters["step_p99_of_150ms_window"] = withStep.second / 150.0;
    }
    juce::Logger::setCurrentLogger (nullptr);
}

BENCHMARK (BM_StackPlayAll)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_StackFollowTick)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_MAIN();
