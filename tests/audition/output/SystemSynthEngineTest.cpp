/*
 * Drives a SystemSynthEngine over a fake output and checks how it opens, reports failure, queues
 * messages and chooses programs; the last test measures the sound of FluidSynthRenderer itself. In
 * most tests the engine's own worker thread does the opening and sending, so a test changes
 * FakeOutput::Shared under its lock, makes a request and polls with waitFor until the worker has
 * answered. Closing the gate in that shared state holds the worker inside send, which lets the
 * queue fill or requests pile up; it has to be opened again before anything drains. One test steps
 * the engine on its own thread instead, to see the state between a request and the attempt.
 */
#include "audition/output/FluidSynthRenderer.h"
#include "audition/output/SystemSynthEngine.h"
#include "foundation/CorvaneLog.h"
#include "foundation/MidiBootstrap.h"

#include "support/LogCapture.h"
#include "support/MessagePump.h"
#include "audition/output/SynthTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace SystemSynthEngineTest
{
/** Devices the test names; what the worker sends is recorded, and sending can
    be held at a gate to keep the worker from draining. */
class FakeOutput final : public SystemSynthEngine::Output
{
public:
    // Held jointly by the test and the output that the engine owns, so the test can still reach it
    // after handing the output over. The lock guards all the other fields, since the worker uses
    // them while the test changes them.
    struct Shared
    {
        std::mutex lock;
        std::condition_variable changed;
        std::vector<SystemSynthEngine::DeviceInfo> devices;
        // The answer the next open will give, while the field below is the present state. A test
        // that clears the latter directly imitates an output that closed without being asked.
        bool opens = true;
        bool open = false;
        // While true, send blocks before it records anything.
        bool gateClosed = false;
        std::vector<juce::MidiMessage> sent;
    };

    explicit FakeOutput (std::shared_ptr<Shared> s) : shared (std::move (s)) {}

    std::vector<SystemSynthEngine::DeviceInfo> listDevices() override
    {
        std::lock_guard<std::mutex> g (shared->lock);
        return shared->devices;
    }
    bool open (const juce::String&) override
    {
        std::lock_guard<std::mutex> g (shared->lock);
        // A refused open also leaves the output closed, whatever it was before.
        shared->open = shared->opens;
        return shared->open;
    }
    bool isOpen() const override
    {
        std::lock_guard<std::mutex> g (shared->lock);
        return shared->open;
    }
    void send (const juce::MidiMessage& m) override
    {
        std::unique_lock<std::mutex> g (shared->lock);
        // The wait releases the lock while it blocks, so the test can still read the record and
        // open the gate. It has no time limit: a test that closes the gate must open it and
        // notify, or the worker stays here.
        shared->changed.wait (g, [this] { return ! shared->gateClosed; });
        shared->sent.push_back (m);
        shared->changed.notify_all();
    }
    void close() override
    {
        std::lock_guard<std::mutex> g (shared->lock);
        shared->open = false;
    }

private:
    std::shared_ptr<Shared> shared;
};

using corvane::test::synth::ReadyMidiService;
using corvane::test::synth::waitFor;

struct Rig
{
    // Declared first, so the MIDI service is ready before the engine is built and outlives it.
    ReadyMidiService service;
    std::shared_ptr<FakeOutput::Shared> shared = std::make_shared<FakeOutput::Shared>();
    std::unique_ptr<SystemSynthEngine> engine;

    explicit Rig (const std::vector<SystemSynthEngine::DeviceInfo>& devices)
    {
        shared->devices = std::move (devices);
        engine = std::make_unique<SystemSynthEngine> (std::make_unique<FakeOutput> (shared));
    }

    std::vector<juce::MidiMessage> sent()
    {
        // Returns a copy made under the lock, because the worker may add to the record while the
        // test walks through it.
        std::lock_guard<std::mutex> g (shared->lock);
        return shared->sent;
    }
};

TEST (SystemSynthEngine, withoutTheSynthesiserItLogsEveryDeviceAndStopsHoldingAuditions)
{
    Rig rig ({ { "Port A", "a" }, { "Port B", "b" } });
    corvane::test::ScopedLogCapture log;
    ASSERT_TRUE (MidiBootstrap::isReady());
    EXPECT_FALSE (rig.engine->hasOpenFailed());
    rig.engine->requestOpen();
    ASSERT_TRUE (waitFor ([&] { return rig.engine->hasOpenFailed(); }));
    // The log is read without a further wait, so the engine has to write these lines before it
    // reports the failure.
    EXPECT_TRUE (log.contains ("[SystemSynth] Corvane GM Synth not found. MIDI outputs: Port A, Port B, "));
    EXPECT_EQ (log.count ("[SystemSynth] Open failed: auditions no longer wait for the synthesiser"), 1);
    EXPECT_FALSE (rig.engine->isReady());
    // No listed device carries the synthesiser's name, which counts as a missing SoundFont; one
    // that is listed but refuses to open gives noSynthOutput instead.
    EXPECT_EQ (rig.engine->getOpenFailure().cause, SoundBlock::Cause::noSoundFont) << "the window names the cause";

    // Not posted while closed.
    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    rig.engine->postRenderBuffer (block);
    // Can be checked at once: a block posted while closed is turned away in the call itself and
    // never waits for the worker.
    EXPECT_EQ (rig.engine->numQueued(), 0);
}

TEST (SystemSynthEngine, aLaterOpenAttemptHoldsAuditionsAgainUntilItEnds)
{
    Rig rig (std::vector<SystemSynthEngine::DeviceInfo> { { "Port A", "a" } });
    corvane::test::ScopedLogCapture log;
    rig.engine->requestOpen();
    ASSERT_TRUE (waitFor ([&] { return rig.engine->hasOpenFailed(); }));

    // The synthesiser appears; its warm-up is kept waiting at the gate.
    {
        // The device and the closed gate appear under one lock. Otherwise the worker could find
        // the device and finish warming up before the gate shut.
        std::lock_guard<std::mutex> g (rig.shared->lock);
        rig.shared->devices.push_back ({ SystemSynthEngine::synthDeviceName, "s" });
        rig.shared->gateClosed = true;
    }
    rig.engine->requestOpen();
    // With the warm-up stuck at the gate, the engine stays neither failed nor ready, so this state
    // in between can be observed without a race.
    EXPECT_TRUE (waitFor ([&] { return ! rig.engine->hasOpenFailed(); }, 2000));
    EXPECT_FALSE (rig.engine->isReady());
    {
        std::lock_guard<std::mutex> g (rig.shared->lock);
        rig.shared->gateClosed = false;
        rig.shared->changed.notify_all();
    }
    ASSERT_TRUE (waitFor ([&] { return rig.engine->isReady(); }));
    EXPECT_FALSE (rig.engine->hasOpenFailed());
    // Still one: the second attempt worked and must not add a failure line.
    EXPECT_EQ (log.count ("[SystemSynth] Open failed: auditions no longer wait for the synthesiser"), 1);
    EXPECT_FALSE (rig.engine->getOpenFailure().blocks()) << "the open that worked took the failure back";
}

TEST (SystemSynthEngine, aNewOpenRequestTakesBackAnEarlierFailureBeforeTheWorkerTriesAgain)
{
    // The window reads the failure to say that nothing is heard: a press
    // that asks again must not be answered by the failure of the one before.
    ReadyMidiService service;
    auto shared = std::make_shared<FakeOutput::Shared>();
    shared->devices = { { SystemSynthEngine::synthDeviceName, "s" } };
    shared->opens = false;
    // No worker runs here, so nothing can happen between a request and the checks after it until
    // the test calls serviceStep.
    SystemSynthEngine engine (std::make_unique<FakeOutput> (shared), SystemSynthEngine::WorkerThread::steppedByCaller);
    engine.requestOpen();
    // serviceStep returns true while there may be more to do; running it until it returns false
    // completes the request made above.
    while (engine.serviceStep())
    {
    }
    ASSERT_TRUE (engine.hasOpenFailed());

    // The device is listed but its open returns false, so the cause is the output and not the
    // SoundFont.
    ASSERT_EQ (engine.getOpenFailure().cause, SoundBlock::Cause::noSynthOutput);

    engine.requestOpen();
    EXPECT_FALSE (engine.hasOpenFailed()) << "asked again, not yet tried";
    EXPECT_FALSE (engine.getOpenFailure().blocks()) << "asked again, not yet tried";
    while (engine.serviceStep())
    {
    }
    EXPECT_TRUE (engine.hasOpenFailed());

    // A reopen request takes the failure back just as requestOpen does. The output may be repaired
    // after the request, since no attempt is made before the loop below.
    engine.requestReopen();
    EXPECT_FALSE (engine.hasOpenFailed());
    {
        std::lock_guard<std::mutex> g (shared->lock);
        shared->opens = true;
    }
    while (engine.serviceStep())
    {
    }
    EXPECT_TRUE (engine.isReady());
    EXPECT_FALSE (engine.hasOpenFailed());
}

TEST (SystemSynthEngine, aListedSynthesiserThatWillNotOpenIsNamed)
{
    // The name only has to contain the synthesiser's name, and the log gives the device's full
    // name.
    Rig rig ({ { "Port A", "a" }, { juce::String ("My ") + SystemSynthEngine::synthDeviceName, "s" } });
    corvane::test::ScopedLogCapture log;
    rig.shared->opens = false;
    rig.engine->requestOpen();
    ASSERT_TRUE (waitFor ([&] { return rig.engine->hasOpenFailed(); }));
    EXPECT_TRUE (log.contains ("[SystemSynth] My Corvane GM Synth would not open"));
    EXPECT_EQ (rig.engine->getOpenFailure().cause, SoundBlock::Cause::noSynthOutput);
}

TEST (SystemSynthEngine, anOutputThatClosesUnderItIsOpenedAgainAtOnceOrReportedAsFailed)
{
    // As when the JACK server the synthesiser plays into stops: the output
    // closes without the engine asking. A playing audition must neither be
    // held for good nor posted into nothing.
    for (const bool opensAgain : { true, false })
    {
        Rig rig (std::vector<SystemSynthEngine::DeviceInfo> { { SystemSynthEngine::synthDeviceName, "s" } });
        corvane::test::ScopedLogCapture log;
        rig.engine->requestOpen();
        ASSERT_TRUE (waitFor ([&] { return rig.engine->isReady(); }));
        {
            std::lock_guard<std::mutex> g (rig.shared->lock);
            // Closed behind the engine's back, together with the answer the next open will get, so
            // the worker cannot see one change without the other.
            rig.shared->open = false;
            rig.shared->opens = opensAgain;
        }
        // No request is made after the closing: the worker has to notice by itself. The line is
        // awaited before isReady is asked, because isReady may still be true from the first open.
        ASSERT_TRUE (waitFor ([&] { return log.contains ("[SystemSynth] Output went away: Corvane GM Synth; opening it again"); }))
            << opensAgain;
        if (opensAgain)
        {
            EXPECT_TRUE (waitFor ([&] { return rig.engine->isReady(); }));
            EXPECT_EQ (log.count ("[SystemSynth] Opened: Corvane GM Synth"), 2) << "the first open and the second";
        }
        else
        {
            EXPECT_TRUE (waitFor ([&] { return rig.engine->hasOpenFailed(); }));
            EXPECT_FALSE (rig.engine->isReady());
            EXPECT_FALSE (rig.engine->isOpen());
        }
        // Holds in both cases: a reopening that fails does not report the loss a second time.
        EXPECT_EQ (log.count ("Output went away"), 1) << opensAgain;
    }
}

TEST (SystemSynthEngine, openingWarmsTheProgramsAndSetsTheVolumeOnEveryChannel)
{
    Rig rig ({ { "Port A", "a" }, { SystemSynthEngine::synthDeviceName, "s" } });
    corvane::test::ScopedLogCapture log;
    // Set before there is an output, so it has to be kept and sent during the open.
    rig.engine->setMasterVolume (0.5f);
    rig.engine->requestOpen();
    ASSERT_TRUE (waitFor ([&] { return rig.engine->isReady(); }));
    EXPECT_TRUE (log.contains ("[SystemSynth] Opened: Corvane GM Synth"));
    EXPECT_EQ (rig.engine->getDeviceName(), SystemSynthEngine::synthDeviceName);

    // Seventeen slots let channels 1 to 16 serve as indexes directly, with slot 0 unused; -1 marks
    // a channel that never got a volume.
    std::array<int, 17> volume;
    volume.fill (-1);
    int programChanges = 0;
    for (const auto& m : rig.sent())
    {
        // Controller 7 is channel volume. A later message overwrites an earlier one, so the value
        // left is the one in force when the engine became ready.
        if (m.isController() && m.getControllerNumber() == 7)
            volume[(size_t) m.getChannel()] = m.getControllerValue();
        programChanges += m.isProgramChange() ? 1 : 0;
    }
    // Half of 127 is 63.5, which is sent as 63.
    for (int ch = 1; ch <= 16; ++ch)
        EXPECT_EQ (volume[(size_t) ch], 63) << ch;
    EXPECT_EQ (programChanges, 32);   // each channel twice while warming

    // A program byte above 127 plays program 127, with bank 0 first; the
    // audition's own bank selects never reach the device.
    juce::MidiBuffer block;
    // Raw bytes: 0xc2 is a program change on channel 3, and 0x80 is 128, one above the highest
    // program.
    const juce::uint8 wide[] = { 0xc2, 0x80 };
    block.addEvent (juce::MidiMessage::controllerEvent (3, 0, 5), 0);
    block.addEvent (wide, 2, 0);
    block.addEvent (juce::MidiMessage::noteOn (3, 60, (juce::uint8) 100), 1);
    const auto before = rig.sent().size();
    rig.engine->postRenderBuffer (block);
    // Three events go in and four come out: the bank select of 5 is removed, the program becomes
    // bank 0 in two messages plus program 127, and the note follows. Waiting for at least four and
    // then asserting exactly four also catches an extra message that is already there.
    ASSERT_TRUE (waitFor ([&] { return rig.sent().size() >= before + 4; }));
    const auto sent = rig.sent();
    ASSERT_EQ (sent.size(), before + 4);
    EXPECT_EQ (sent[before].getControllerNumber(), 0);
    EXPECT_EQ (sent[before].getControllerValue(), 0);
    // Controllers 0 and 32 are the coarse and fine halves of a bank select; both go ahead of the
    // program change they apply to.
    EXPECT_EQ (sent[before + 1].getControllerNumber(), 32);
    EXPECT_TRUE (sent[before + 2].isProgramChange());
    EXPECT_EQ (sent[before + 2].getProgramChangeNumber(), 127);
    EXPECT_EQ (sent[before + 2].getChannel(), 3);
    EXPECT_TRUE (sent[before + 3].isNoteOn());
}

TEST (SystemSynthEngine, aProgramTripleThatDoesNotFitIsDroppedWholeAndCountsThree)
{
    Rig rig (std::vector<SystemSynthEngine::DeviceInfo> { { SystemSynthEngine::synthDeviceName, "s" } });
    rig.engine->requestOpen();
    ASSERT_TRUE (waitFor ([&] { return rig.engine->isReady(); }));

    // Hold the worker in its first send so that the FIFO fills.
    {
        std::lock_guard<std::mutex> g (rig.shared->lock);
        rig.shared->gateClosed = true;
    }
    juce::MidiBuffer one;
    one.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    // Goes by the queue's level and not by a number of posts, so it doesn't matter whether the
    // worker has already taken some.
    while (rig.engine->numQueued() < SystemSynthEngine::fifoCapacity - 3)
        rig.engine->postRenderBuffer (one);
    ASSERT_EQ (rig.engine->numQueued(), SystemSynthEngine::fifoCapacity - 3);   // two slots free
    EXPECT_EQ (rig.engine->getFifoOverflowCount(), 0);

    juce::MidiBuffer program;
    program.addEvent (juce::MidiMessage::programChange (1, 5), 0);
    rig.engine->postRenderBuffer (program);
    // A program change takes three places, two for the bank and one for the program, and only two
    // are free. All three are dropped and counted, and the unchanged level below shows that no
    // part of the triple went in.
    EXPECT_EQ (rig.engine->getFifoOverflowCount(), 3);
    EXPECT_EQ (rig.engine->numQueued(), SystemSynthEngine::fifoCapacity - 3);

    rig.engine->postRenderBuffer (one);
    rig.engine->postRenderBuffer (one);
    rig.engine->postRenderBuffer (one);   // the newest is the one lost
    // The first two notes take the two free places and the third finds none, so the count goes
    // from 3 to 4. The queue thus holds at most fifoCapacity - 1 messages.
    EXPECT_EQ (rig.engine->getFifoOverflowCount(), 4);

    {
        std::lock_guard<std::mutex> g (rig.shared->lock);
        rig.shared->gateClosed = false;
    }
    rig.shared->changed.notify_all();
    EXPECT_TRUE (waitFor ([&] { return rig.engine->numQueued() == 0; }));

    corvane::test::ScopedLogCapture log;
    // Writes the total, 3 for the program and 1 for the note, and starts the count again from
    // zero.
    rig.engine->flushDiagnostics();
    EXPECT_TRUE (log.contains ("[SystemSynth] RT MIDI FIFO overflow, dropped newest event(s): 4"));
    EXPECT_EQ (rig.engine->getFifoOverflowCount(), 0);
}

TEST (SystemSynthEngine, programChangesBeforeTheWorkerServesThemCollapseIntoOneRefresh)
{
    Rig rig (std::vector<SystemSynthEngine::DeviceInfo> { { SystemSynthEngine::synthDeviceName, "s" } });
    rig.engine->requestOpen();
    ASSERT_TRUE (waitFor ([&] { return rig.engine->isReady(); }));
    rig.engine->requestOpen();   // ready: nothing queued, nothing re-warmed

    {
        std::lock_guard<std::mutex> g (rig.shared->lock);
        // From here on the note posted below keeps the worker inside send, so the requests that
        // follow gather before it can serve any of them.
        rig.shared->gateClosed = true;
    }
    juce::MidiBuffer one;
    one.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    rig.engine->postRenderBuffer (one);
    ASSERT_TRUE (waitFor ([&] { return rig.engine->numQueued() == 1; }));
    // Nothing is recorded while the gate is closed, so everything from this index on was sent
    // after it opened.
    const auto before = rig.sent().size();

    rig.engine->requestProgramRefresh (false);
    rig.engine->setGlobalProgram (5);
    std::array<int, 16> overrides;
    overrides.fill (-1);
    // The array counts from 0 while MIDI channels count from 1, so this entry is for channel 2.
    overrides[1] = 7;
    rig.engine->setChannelPrograms (overrides);
    rig.engine->requestProgramRefresh (false);
    // Not ready although the output is open: a refresh that is still to be done takes readiness
    // away as soon as it is asked for.
    EXPECT_FALSE (rig.engine->isReady());

    {
        std::lock_guard<std::mutex> g (rig.shared->lock);
        rig.shared->gateClosed = false;
    }
    rig.shared->changed.notify_all();
    // Being ready again means that the refresh has been sent in full, so the record can be
    // counted.
    ASSERT_TRUE (waitFor ([&] { return rig.engine->isReady(); }));

    const auto sent = rig.sent();
    int resets = 0, programs = 0;
    std::array<int, 17> program;
    program.fill (-1);
    for (size_t i = before; i < sent.size(); ++i)
    {
        // Controller 121 resets all controllers on one channel, so one pass over the channels
        // gives 16 and a second pass would give 32.
        if (sent[i].isController() && sent[i].getControllerNumber() == 121)
            ++resets;
        if (sent[i].isProgramChange())
        {
            ++programs;
            program[(size_t) sent[i].getChannel()] = sent[i].getProgramChangeNumber();
        }
    }
    EXPECT_EQ (resets, 16);     // one full reset, as one of the requests asked
    EXPECT_EQ (programs, 16);   // one refresh
    // Channel 2 plays its override and channel 3 the global program, while channel 10, the drum
    // channel, ignores the global program and stays at 0.
    EXPECT_EQ (program[2], 7);
    EXPECT_EQ (program[3], 5);
    EXPECT_EQ (program[10], 0);
}

TEST (SystemSynthEngine, theEffectiveProgramHonoursOverridesThenTheGlobalProgramExceptOnTheDrumChannel)
{
    // Never asked to open: the effective program is worked out from the stored choices alone, with
    // no device.
    SystemSynthEngine engine (std::make_unique<FakeOutput> (std::make_shared<FakeOutput::Shared>()));
    engine.setGlobalProgram (5);
    EXPECT_EQ (engine.effectiveProgram (3), 5);
    EXPECT_EQ (engine.effectiveProgram (10), 0);   // the stream's program, 0 so far
    // Channels outside 1 to 16 give 0, not the global program of 5.
    EXPECT_EQ (engine.effectiveProgram (0), 0);
    EXPECT_EQ (engine.effectiveProgram (17), 0);

    std::array<int, 16> overrides;
    overrides.fill (-1);
    overrides[9] = 200;   // clamped to 127
    overrides[2] = 40;
    engine.setChannelPrograms (overrides);
    // An override does reach the drum channel, although the global program does not.
    EXPECT_EQ (engine.effectiveProgram (10), 127);
    EXPECT_EQ (engine.effectiveProgram (3), 40);
    EXPECT_EQ (engine.effectiveProgram (4), 5);
    engine.setGlobalProgram (-7);   // none
    // With no override and no global program, the channel falls back to the stream's program,
    // which is still 0.
    EXPECT_EQ (engine.effectiveProgram (4), 0);
}

//==============================================================================
double bandLevel (const std::vector<float>& samples, double frequency, double sampleRate)
{
    // Goertzel: the signal's amplitude at one frequency.
    const double w = 2.0 * juce::MathConstants<double>::pi * frequency / sampleRate;
    const double coeff = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;
    for (float x : samples)
    {
        // A resonator tuned to the frequency: parts of the signal at that pitch build up over the
        // samples, while others largely cancel. Only the last two states are kept.
        const double s0 = x + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // Rounding can leave a power just below zero, which the square root must not see. Dividing by
    // the length makes the level independent of it: a steady sine of amplitude 0.1 gives about
    // 0.05. The vector must not be empty, or this divides by zero.
    return std::sqrt (std::max (0.0, power)) / (double) samples.size();
}

TEST (FluidSynthRenderer, aCMajorChordSoundsAtItsFundamentalsAfterSilence)
{
    const auto font = FluidSynthRenderer::defaultSoundFont();
    ASSERT_TRUE (font.existsAsFile()) << "timgm6mb-soundfont is installed by scripts/corvane";
    constexpr double rate = 48000.0;
    FluidSynthRenderer synth;
    ASSERT_TRUE (synth.load (font, rate));
    // Tried on a separate renderer, so the failed load cannot disturb the one used below.
    EXPECT_FALSE (FluidSynthRenderer().load (juce::File ("/nonexistent.sf2"), rate));

    // A tenth of a second at 48000 Hz, rendered before any note to measure the silence.
    std::vector<float> left (4800), right (4800);
    synth.render (left.data(), right.data(), 4800);
    float before = 0.0f;
    for (size_t i = 0; i < left.size(); ++i)
        before = std::max ({ before, std::abs (left[i]), std::abs (right[i]) });
    EXPECT_LT (before, 1.0e-6f);

    synth.handleMessage (juce::MidiMessage::programChange (1, 0));
    for (int note : { 60, 64, 67 })
        synth.handleMessage (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110));
    // Half a second, which tells apart pitches about 2 Hz from each other; the nearest ones
    // compared here are more than 30 Hz apart.
    std::vector<float> l2 (24000), r2 (24000);
    synth.render (l2.data(), r2.data(), 24000);
    std::vector<float> mono (l2.size());
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = 0.5f * (l2[i] + r2[i]);

    const double offChord = bandLevel (mono, 293.66, rate);   // D4 is not in the chord
    for (double f : { 261.63, 329.63, 392.00 })
    {
        const double level = bandLevel (mono, f, rate);
        // The fixed floor keeps a nearly silent render from passing on the ratio alone, and the
        // ratio below keeps out a loud noise spread over all pitches. The three frequencies are
        // those of notes 60, 64 and 67.
        EXPECT_GT (level, 1.0e-3) << f;
        EXPECT_GT (level, 4.0 * offChord) << f;
    }
}
} // namespace SystemSynthEngineTest
