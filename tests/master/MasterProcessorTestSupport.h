#pragma once

// Helpers for the processor suites: a play head whose position the test
// sets, an audition player that reports a chosen clip and plays given events,
// the message pump, and settings written before a processor reads them.

#include "foundation/CorvaneSettings.h"
#include "audition/AuditionPlayer.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/state/MasterSavedState.h"
#include "registry/LiveEventRing.h"
#include "support/MidiTestFiles.h"
#include "support/FakePlayHead.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace corvane::test::master
{
inline void deliverPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

using corvane::test::FakePlayHead;
using corvane::test::writeBeatsFile;
using corvane::test::writeTrackFile;

class FakeAuditionPlayer final : public AuditionPlayer
{
public:
    void renderBlock (juce::MidiBuffer& out, int, double, double, const AuditionClock&, bool) noexcept override
    {
        for (const auto& m : eventsPerBlock)
            out.addEvent (m, 0);
    }

    void releaseHeldNotes (juce::MidiBuffer& out, int sample) noexcept override
    {
        for (int note : heldNotes)
            out.addEvent (juce::MidiMessage::noteOff (1, note, (juce::uint8) 0), sample);
        heldNotes.clear();
    }

    AuditionPlayerState getPlaybackState() const noexcept override { return state; }
    void seekTo (double fraction) noexcept override { seeks.push_back (fraction); }

    /** A playing clip of `length` beats, or a launch waiting for its beat. */
    void setState (bool isPlaying, bool launchPending, double length)
    {
        state = {};
        state.playing = isPlaying;
        state.active = isPlaying;
        state.dbId = isPlaying ? 1 : -1;
        state.launchPending = launchPending;
        state.lengthBeats = length;
    }

    AuditionPlayerState state;
    std::vector<juce::MidiMessage> eventsPerBlock;
    std::vector<double> seeks;   // appended on the audio thread; tests read between blocks
    std::vector<int> heldNotes;  // released (and forgotten) at a change of output
};

/** Stores a settings object before the processor under test reads it. */
/** A plug-in that no host restores a state into is a new instance once the
    host's time for it is over: the processor's clock (the real one, moved
    on by that time) shows it so. */
inline std::shared_ptr<std::atomic<juce::int64>> passHostStateWait (CorvaneMasterProcessor& p)
{
    auto offset = std::make_shared<std::atomic<juce::int64>> (0);
    p.setWallClock ([offset] { return juce::Time::currentTimeMillis() + offset->load(); });
    offset->store (MasterSavedState::hostStateWaitMs);
    return offset;   // a test moves the clock on further through it
}

/** A remote handler asked again while it is not ready, as the loopback
    server asks it, with the message thread served in between. */
template <typename Handler>
auto askUntilReady (Handler&& handler, int attempts = 2000)
{
    auto result = handler();
    for (int i = 0; i < attempts && result.notReady; ++i)
    {
        juce::Thread::sleep (2);
        deliverPendingMessages();
        result = handler();
    }
    return result;
}

inline void writeSettings (const std::function<void (CorvaneSettings&)>& fill)
{
    CorvaneSettings settings;
    fill (settings);
}

/** One block of the given length; the host buffer is pre-sized as hosts do. */
inline juce::MidiBuffer runBlock (CorvaneMasterProcessor& p, int numSamples = 512)
{
    juce::AudioBuffer<float> audio (2, numSamples);
    juce::MidiBuffer midi;
    midi.ensureSize (1 << 19);
    p.processBlock (audio, midi);
    return midi;
}

/** The events in a Receiver's ring from counter `from` to its write counter,
    without the block stamps that go before each push. */
inline std::vector<corvane::registry::LiveRingEntry> ringEventsFrom (const corvane::registry::LiveRingArea& ring,
                                                                     juce::uint32 from)
{
    std::vector<corvane::registry::LiveRingEntry> events;
    for (auto n = from; n != ring.writeCounter; ++n)
        if (const auto& e = ring.entries[n % corvane::registry::LiveRingArea::capacity]; e.length != 0)
            events.push_back (e);
    return events;
}
} // namespace corvane::test::master
