/*
 * Runs a MidiOutputSink against an in-memory device list and a hand-set clock, with the engine
 * stepped on the test's own thread, so each result follows from the calls made before it. A test
 * makes requests of the sink, calls Rig::step so that the engine carries them out, then reads the
 * sink's status, the log and the recorded messages. FakeDevices is the state they share: the test
 * edits the list, while FakeIo notes which device is open and what was sent to it.
 */
#include "audition/output/MidiOutputSink.h"
#include "audition/output/MidiOutputSinkEngine.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/CorvaneLog.h"
#include "foundation/MidiBootstrap.h"

#include "support/LogCapture.h"
#include "support/MessagePump.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace MidiOutputSinkTest
{
// Needs no lock, because the test and the engine's steps take turns on one thread.
struct FakeDevices
{
    std::vector<MidiOutputSink::DeviceInfo> listed;
    // Empty means closed, so a listed device needs an identifier that is not empty to count as
    // open.
    juce::String openId;
    std::vector<std::pair<juce::String, juce::MidiMessage>> sent;   // device identifier, message
};

class FakeIo final : public MidiOutputSink::DeviceIo
{
public:
    explicit FakeIo (FakeDevices& d) : devices (d) {}
    std::vector<MidiOutputSink::DeviceInfo> listOutputs() override { return devices.listed; }
    bool open (const juce::String& id) override
    {
        // Opening succeeds for any identifier, listed or not; a missing status in these tests
        // therefore comes from the sink's look through the list, not from a failed open.
        devices.openId = id;
        return true;
    }
    void close() override { devices.openId.clear(); }
    bool isOpen() const override { return devices.openId.isNotEmpty(); }
    // Pairs the message with the device open at that moment, which is how a test proves which port
    // it reached.
    void send (const juce::MidiMessage& m) override { devices.sent.push_back ({ devices.openId, m }); }

private:
    FakeDevices& devices;
};

class FakeClock final : public MidiOutputSink::Clock
{
public:
    explicit FakeClock (juce::uint32& t) : now (t) {}
    juce::uint32 nowMs() override { return now; }

private:
    // Refers to the rig's own counter, so adding to Rig::now moves the sink's time without any
    // waiting.
    juce::uint32& now;
};

/** A sink whose engine thread never starts: the test runs its steps. */
struct Rig
{
    corvane::test::ScopedTestHome home;
    MidiBootstrap::Holder holder;
    FakeDevices devices;
    juce::uint32 now = 5000;
    // Declared last and so destroyed first, while the devices and the time that its fakes refer to
    // still exist.
    std::unique_ptr<MidiOutputSink> sink;

    Rig()
    {
        CorvaneLog::ensureLogger();   // installed before a test captures the log
        // Handles at most 100 rounds of messages and gives up without an error, so a test that
        // depends on the service asserts isReady itself.
        for (int i = 0; i < 100 && ! MidiBootstrap::isReady(); ++i)
            juce::dispatchNextMessageOnSystemQueue (true);
        sink = std::make_unique<MidiOutputSink> (std::make_unique<FakeIo> (devices),
                                                 std::make_unique<FakeClock> (now), false, false);
    }

    void step() { sink->getEngine().serviceStep(); }

    int notesSent (bool on) const
    {
        int n = 0;
        // Counts over every device since the rig was made, so tests compare running totals: an
        // unchanged total means that nothing new was sent.
        for (const auto& [id, m] : devices.sent)
            n += (on ? m.isNoteOn() : m.isNoteOff()) ? 1 : 0;
        return n;
    }
};

TEST (MidiOutputSink, aStaleIdentifierIsHealedByNameAndTheNewOneSavedAtTheNextTick)
{
    Rig rig;
    ASSERT_TRUE (MidiBootstrap::isReady());
    corvane::test::ScopedLogCapture log;
    // The saved identifier matches neither entry, so only the name can lead to the second one.
    rig.devices.listed = { { "Other", "x-1" }, { "USB Port", "usb-new" } };
    rig.sink->selectDevice ("usb-old", "USB Port");
    rig.step();
    EXPECT_TRUE (log.contains ("[MidiOutSink] Healed device over name: USB Port (new identifier usb-new, stale was usb-old)"));
    EXPECT_TRUE (log.contains ("[MidiOutSink] Opened: USB Port"));
    EXPECT_EQ (rig.sink->getStatus(), MidiOutputSink::statusOpen);
    EXPECT_TRUE (rig.sink->isOpen());
    EXPECT_EQ (rig.sink->getSelectedId(), "usb-new");
    EXPECT_EQ (rig.sink->getOpenDeviceName(), "USB Port");

    // Still empty after the step: the healed identifier reaches the settings only through
    // checkNow.
    EXPECT_EQ (CorvaneSettings().load().getProperty ("midiPreviewOutputId", {}).toString(), "");
    rig.sink->checkNow();
    const auto saved = CorvaneSettings().load();
    EXPECT_EQ (saved.getProperty ("midiPreviewOutputId", {}).toString(), "usb-new");
    EXPECT_EQ (saved.getProperty ("midiPreviewOutputName", {}).toString(), "USB Port");
}

TEST (MidiOutputSink, anUnlistedDeviceIsMissingAndTheLogListsWhatIsThere)
{
    struct Case
    {
        std::vector<MidiOutputSink::DeviceInfo> listed;
        const char* line;
    };
    // With devices listed, each name is followed by a comma and a space, the last one too; an
    // empty list reads "none".
    const Case cases[] = {
        { {}, "[MidiOutSink] Device not found: Gone. Available: none" },
        { { { "A", "a" }, { "B", "b" } }, "[MidiOutSink] Device not found: Gone. Available: A, B, " },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        corvane::test::ScopedLogCapture log;
        rig.devices.listed = c.listed;
        rig.sink->selectDevice ("gone-id", "Gone");
        rig.step();
        EXPECT_EQ (rig.sink->getStatus(), MidiOutputSink::statusMissing);
        EXPECT_FALSE (rig.sink->isOpen());
        EXPECT_TRUE (log.contains (c.line)) << c.line;
    }
}

TEST (MidiOutputSink, theTestChordEndsAfterOneSecondUnlessStoppedOrOutdated)
{
    Rig rig;
    corvane::test::ScopedLogCapture log;
    rig.devices.listed = { { "Port", "p" } };
    rig.sink->selectDevice ("p", "Port");
    rig.step();
    ASSERT_TRUE (rig.sink->isOpen());

    rig.sink->startTestNote();
    rig.step();
    ASSERT_EQ (rig.notesSent (true), 3);
    EXPECT_EQ (rig.devices.sent.back().second.getNoteNumber(), 67);
    // The chord began at 5000. At 5999 it still sounds, and at 6000, exactly 1000 ms on, the three
    // note-offs go out.
    rig.now += 999;
    rig.step();
    EXPECT_EQ (rig.notesSent (false), 0);
    rig.now += 1;
    rig.step();
    EXPECT_EQ (rig.notesSent (false), 3);
    EXPECT_TRUE (log.contains ("[MidiOutSink] Test note finished"));

    // A test note queued for an older selection sounds nowhere.
    rig.sink->startTestNote();
    // Choosing the same port again is enough to outdate the queued note, so the total stays at 3.
    rig.sink->selectDevice ("p", "Port");
    rig.step();
    EXPECT_EQ (rig.notesSent (true), 3);
}

TEST (MidiOutputSink, messagesPostedForOneDeviceNeverReachTheNext)
{
    Rig rig;
    rig.devices.listed = { { "One", "1" }, { "Two", "2" } };
    rig.sink->selectDevice ("1", "One");
    rig.step();
    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    rig.sink->postBlock (block);
    rig.step();
    ASSERT_EQ (rig.notesSent (true), 1);
    EXPECT_EQ (rig.devices.sent.back().first, "1");

    rig.sink->postBlock (block);          // queued for device one...
    rig.sink->selectDevice ("2", "Two");  // ...which is replaced before it is sent
    rig.sink->postBlock (block);          // token 0 while the new one opens: not posted
    rig.step();
    // Both blocks are gone: the one queued for the first device was discarded, and the one posted
    // during the change was never queued.
    EXPECT_EQ (rig.notesSent (true), 1);
    rig.sink->postBlock (block);
    rig.step();
    EXPECT_EQ (rig.notesSent (true), 2);
    EXPECT_EQ (rig.devices.sent.back().first, "2");

    // Clearing the selection closes the device and forgets it.
    rig.sink->selectNone();
    rig.step();
    EXPECT_EQ (rig.sink->getStatus(), MidiOutputSink::statusNone);
    EXPECT_EQ (rig.sink->getSelectedId(), "");
    EXPECT_TRUE (rig.devices.openId.isEmpty());
}

TEST (MidiOutputSink, aDeviceThatDisappearsIsReportedOnceAndReopenedWhenItReturns)
{
    Rig rig;
    corvane::test::ScopedLogCapture log;
    rig.devices.listed = { { "Port", "p" } };
    rig.sink->selectDevice ("p", "Port");
    rig.step();
    rig.devices.listed.clear();
    // Two ticks see the empty list, yet the line may be logged only once.
    rig.sink->checkNow();
    rig.sink->checkNow();
    rig.step();
    EXPECT_EQ (log.count ("[MidiOutSink] Device disappeared: Port"), 1);
    EXPECT_EQ (rig.sink->getStatus(), MidiOutputSink::statusMissing);
    EXPECT_EQ (rig.sink->getSelectedId(), "p");   // the selection is kept

    rig.devices.listed = { { "Port", "p" } };
    // There is no second selectDevice: the kept selection, a tick and a step are enough to open
    // the port again.
    rig.sink->checkNow();
    rig.step();
    EXPECT_EQ (rig.sink->getStatus(), MidiOutputSink::statusOpen);
}
} // namespace MidiOutputSinkTest
