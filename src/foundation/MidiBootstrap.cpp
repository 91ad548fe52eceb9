#include "foundation/MidiBootstrap.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

std::atomic<int32_t> MidiBootstrap::state { Idle };
std::atomic<int32_t> MidiBootstrap::holderCount { 0 };
std::atomic<uint64_t> MidiBootstrap::generation { 0 };
std::atomic<MidiBootstrap::PostFunction> MidiBootstrap::postFunction { nullptr };

namespace
{
bool postThroughMessageManager (uint64_t messageGeneration)
{
    // callAsync fails (and deletes the message) when there is no message
    // manager or it is quitting.
    return juce::MessageManager::callAsync ([messageGeneration] { MidiBootstrap::runOnMessageThread (messageGeneration); });
}
} // namespace

void MidiBootstrap::acquire()
{
    if (holderCount.fetch_add (1) != 0)
        return;

    // The generation moves before the state is reset, so a message still in
    // flight from an earlier period can never see the new Idle as its own.
    generation.fetch_add (1);
    state.store (Idle, std::memory_order_release);
    ensure();
}

void MidiBootstrap::release()
{
    if (holderCount.fetch_sub (1) != 1)
        return;

    generation.fetch_add (1);
    state.store (Idle, std::memory_order_release);
}

void MidiBootstrap::ensure()
{
    if (holderCount.load() <= 0)
        return;

    const auto g = generation.load();

    int32_t expected = Idle;
    if (! state.compare_exchange_strong (expected, Pending))
        return;   // already queued or done

    if (holderCount.load() > 0 && generation.load() == g)
    {
        if (post (g))
            return;
    }

    abandonPending (g);
}

void MidiBootstrap::abandonPending (uint64_t messageGeneration)
{
    if (generation.load() != messageGeneration)
        return;   // a holder change already reset the state for a newer period

    int32_t expected = Pending;
    state.compare_exchange_strong (expected, Idle);
}

void MidiBootstrap::runOnMessageThread (uint64_t messageGeneration)
{
    if (holderCount.load() <= 0 || generation.load() != messageGeneration)
        return;   // stale message: nothing to do, nothing to log

    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || ! mm->isThisTheMessageThread())
    {
        juce::Logger::writeToLog ("[MidiBootstrap] ERROR: bootstrap ran off message thread, messageThread=0");
        abandonPending (messageGeneration);
        return;
    }

    // The first device query of the process creates JUCE's MIDI service on
    // this thread; the list itself is not needed.
    juce::ignoreUnused (juce::MidiOutput::getAvailableDevices());

    if (generation.load() != messageGeneration)
        return;

    int32_t expected = Pending;
    if (state.compare_exchange_strong (expected, Ready))
        juce::Logger::writeToLog ("[MidiBootstrap] JUCE MIDI service created, messageThread=1");
}

bool MidiBootstrap::post (uint64_t messageGeneration)
{
    if (auto* function = postFunction.load())
        return function (messageGeneration);
    return postThroughMessageManager (messageGeneration);
}

MidiBootstrap::PostFunction MidiBootstrap::setPostFunction (PostFunction function)
{
    return postFunction.exchange (function);
}
