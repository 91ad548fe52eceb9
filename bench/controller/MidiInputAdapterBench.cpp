// What a controller's player feels of the adapter: the work one incoming
// message costs on the MIDI input thread (MidiInputAdapter::handleMessage)
// for
//   - a mapped note-on that fires an action (the generic preset's first pad),
//   - an unmapped note-on,
//   - a knob movement mapped as a direction (CC21 up and down: next and
//     previous file),
//   - the same knob with the controller popup's monitor on (its text built).
// The baseline, measured in the same run on the same messages, is copying
// the message and reading its bytes: what any input callback does at least.
//
// Two ways of playing:
//   - a burst: 64 messages back to back before the message thread runs (a
//     knob turned fast, a drum roll), timed as one and reported per message.
//     Only the first fired action of a burst posts to the message queue.
//   - single presses: each message timed on its own and its action delivered
//     before the next, so every fired action posts (one write to JUCE's
//     queue socket). Each time includes the clock's own cost, the baseline's
//     too, which brings those ratios closer to 1.
// Fired actions are delivered by the message loop outside the timed region,
// so the hand-off ring never fills; the run checks that every mapped message
// fired once and the unmapped ones never.
//
// The counters give each median in nanoseconds, its ratio to the baseline,
// and the heap calls per message made on the calling thread while it ran
// (counted with the tests' CountedAllocations). The adapter's own matching
// makes none; the monitor's text does. A fired action's post does one too:
// JUCE's Linux message queue frees its storage whenever it empties, so the
// first post after the message thread caught up allocates the queue's array
// again (once per single press, once per burst).
// The adapter's clock is the wall clock moved a second on per call, so the
// note debounce never holds a press back.

#include "controller/adapter/MidiInputAdapter.h"
#include "controller/port/FakeMidiDevicePort.h"
#include "foundation/CorvaneLog.h"

#include "../support/BenchTiming.h"
#include "../support/PumpMessages.h"
#include "support/CountedAllocations.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{
using corvane::controller::Mapping;
using corvane::controller::MappingKey;
using corvane::controller::MidiInputAdapter;
using corvane::test::AllocationCounts;
using corvane::test::CountedAllocations;
using SteadyClock = std::chrono::steady_clock;

constexpr int burstLength = 64;  // well inside the adapter's pendingCapacity
constexpr int bursts = 2000;
constexpr int singlePresses = 20000;

struct Rig
{
    Rig()
    {
        adapter->resetToPreset ("generic");
        auto table = adapter->getMappings();
        table[{ MappingKey::CcDirection, 21, 0, MappingKey::Up }] = { Mapping::NextFile, -1, -1 };
        table[{ MappingKey::CcDirection, 21, 0, MappingKey::Down }] = { Mapping::PrevFile, -1, -1 };
        adapter->setMappings (table);
        // The knob's first value after start-up only seeds it.
        adapter->handleMessage (juce::MidiMessage::controllerEvent (1, 21, 33));

        auto& t = adapter->targets;
        t.playStackCell = [this] (int, int) { ++fired; };
        t.playStackColumn = [this] (int) { ++fired; };
        t.onMidiControllerAction = [this] (int32_t) { ++fired; };
    }

    // Lets the message thread run the actions fired so far; false when they
    // do not all arrive.
    bool deliver() { return bench::pumpUntil ([this] { return fired == expected; }, 5000.0); }

    FakeMidiDevicePort port;
    int64_t clockCalls = 0;
    const std::unique_ptr<MidiInputAdapter> adapter = std::make_unique<MidiInputAdapter> (
        MidiInputAdapter::Services { &port, {}, {}, {}, {}, {}, false },
        [this] { return juce::Time::currentTimeMillis() + 1000 * ++clockCalls; });
    int64_t fired = 0;
    int64_t expected = 0;
};

struct Case
{
    const char* name;
    const std::vector<juce::MidiMessage>* messages;  // played in turn; a power of two long
    bool fires = false;
    bool monitor = false;
    bool baseline = false;
};

struct Result
{
    double medianNs = 0.0;
    double allocationsPerMessage = 0.0;
    bool allDelivered = true;
};

void handOver (Rig& rig, const Case& c, const juce::MidiMessage& message)
{
    if (c.baseline)
    {
        const juce::MidiMessage copy (message);
        const auto* data = copy.getRawData();
        int sum = 0;
        for (int i = 0; i < copy.getRawDataSize(); ++i)
            sum += data[i];
        benchmark::DoNotOptimize (sum);
    }
    else
    {
        rig.adapter->handleMessage (message);
    }
}

// One untimed burst first, so the first post's growth of JUCE's queue and
// the monitor log's filling are not measured.
Result playBursts (Rig& rig, const Case& c)
{
    const auto& messages = *c.messages;
    const auto mask = messages.size() - 1;
    rig.adapter->monitorEnabled = c.monitor;
    AllocationCounts counts;
    std::vector<double> perMessageNs;
    Result result;
    size_t next = 0;
    for (int burst = -1; burst < bursts; ++burst)
    {
        AllocationCounts warmUp;
        double elapsedNs = 0.0;
        {
            const CountedAllocations counting (burst < 0 ? warmUp : counts);
            const auto start = SteadyClock::now();
            for (int i = 0; i < burstLength; ++i)
                handOver (rig, c, messages[next++ & mask]);
            elapsedNs = std::chrono::duration<double, std::nano> (SteadyClock::now() - start).count();
        }
        if (burst >= 0)
            perMessageNs.push_back (elapsedNs / burstLength);
        if (c.fires)
            rig.expected += burstLength;
        result.allDelivered = rig.deliver() && result.allDelivered;
    }
    rig.adapter->monitorEnabled = false;
    result.medianNs = bench::medianOf (perMessageNs);
    result.allocationsPerMessage = (double) counts.calls.load() / ((double) bursts * burstLength);
    return result;
}

Result playSinglePresses (Rig& rig, const Case& c)
{
    const auto& messages = *c.messages;
    const auto mask = messages.size() - 1;
    rig.adapter->monitorEnabled = c.monitor;
    AllocationCounts counts;
    std::vector<double> ns;
    ns.reserve (singlePresses);
    Result result;
    for (int press = -burstLength; press < singlePresses; ++press)
    {
        AllocationCounts warmUp;
        double elapsedNs = 0.0;
        {
            const CountedAllocations counting (press < 0 ? warmUp : counts);
            const auto start = SteadyClock::now();
            handOver (rig, c, messages[(size_t) (press + burstLength) & mask]);
            elapsedNs = std::chrono::duration<double, std::nano> (SteadyClock::now() - start).count();
        }
        if (press >= 0)
            ns.push_back (elapsedNs);
        if (c.fires)
            ++rig.expected;
        result.allDelivered = rig.deliver() && result.allDelivered;
    }
    rig.adapter->monitorEnabled = false;
    result.medianNs = bench::medianOf (ns);
    result.allocationsPerMessage = (double) counts.calls.load() / (double) singlePresses;
    return result;
}

// A knob turned up through the middle of its range and back, so that every
// value differs from the one before and reads as a movement.
std::vector<juce::MidiMessage> knobSweep()
{
    std::vector<juce::MidiMessage> sweep;
    for (int v = 32; v <= 95; ++v)
        sweep.push_back (juce::MidiMessage::controllerEvent (1, 21, v));
    for (int v = 96; v >= 33; --v)
        sweep.push_back (juce::MidiMessage::controllerEvent (1, 21, v));
    return sweep;
}

template <typename Play>
void runCases (benchmark::State& state, Play play)
{
    bench::QuietLogger quiet;
    CorvaneLog::ensureLogger();
    juce::Logger::setCurrentLogger (&quiet);

    const std::vector<juce::MidiMessage> mappedNote { juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100) };
    const std::vector<juce::MidiMessage> unmappedNote { juce::MidiMessage::noteOn (1, 100, (juce::uint8) 100) };
    const auto knob = knobSweep();

    // Each case's ratio is to the baseline on the same messages.
    const Case noteBaseline { "baseline_note", &mappedNote, false, false, true };
    const Case knobBaseline { "baseline_knob", &knob, false, false, true };
    const std::pair<Case, const Case*> cases[] = {
        { { "mapped", &mappedNote, true }, &noteBaseline },
        { { "unmapped", &unmappedNote, false }, &noteBaseline },
        { { "knob", &knob, true }, &knobBaseline },
        { { "knob_monitor", &knob, true, true }, &knobBaseline },
    };

    for (auto _ : state)
    {
        Rig rig;
        bool allDelivered = true;
        const auto noteBase = play (rig, noteBaseline);
        const auto knobBase = play (rig, knobBaseline);
        state.counters[noteBaseline.name + std::string ("_ns")] = noteBase.medianNs;
        state.counters[knobBaseline.name + std::string ("_ns")] = knobBase.medianNs;
        for (const auto& [c, baseline] : cases)
        {
            const auto result = play (rig, c);
            const auto& base = baseline == &noteBaseline ? noteBase : knobBase;
            allDelivered = allDelivered && result.allDelivered;
            state.counters[c.name + std::string ("_ns")] = result.medianNs;
            state.counters[c.name + std::string ("_ratio")] = result.medianNs / base.medianNs;
            state.counters[c.name + std::string ("_allocs")] = result.allocationsPerMessage;
        }
        if (! allDelivered || rig.fired != rig.expected)
            state.SkipWithError ("a mapped message did not fire its action once, or an unmapped one fired");
    }
    juce::Logger::setCurrentLogger (nullptr);
}

void BM_ControllerBurst (benchmark::State& state) { runCases (state, playBursts); }
void BM_ControllerSinglePress (benchmark::State& state) { runCases (state, playSinglePresses); }
} // namespace

BENCHMARK (BM_ControllerBurst)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ControllerSinglePress)->Iterations (1)->Unit (benchmark::kMillisecond);

// The adapter hands its actions to JUCE's message thread: this one.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
