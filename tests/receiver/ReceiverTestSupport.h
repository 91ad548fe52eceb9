#pragma once

// Helpers for the Receiver suites: a play head the test sets, and a Radude's
// side of the registry (its own handle on the same file) that binds the
// Receiver under test, fills its live ring and stages clip commands.

#include "foundation/CorvaneLog.h"
#include "receiver/CorvaneReceiverProcessor.h"
#include "registry/RegistryImage.h"
#include "registry/SessionRegistry.h"
#include "registry/SharedWord.h"
#include "support/FakePlayHead.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace corvane::test::receiver
{
using corvane::test::FakePlayHead;

/** A Radude's registry handle that binds the processor's slot. */
struct RadudeSide
{
    SessionRegistry registry { SessionRegistry::defaultRegistryFile(), {} };
    juce::String key = "radude-key-" + juce::Uuid().toString().substring (0, 8);
    int slot = -1;
    int epoch = 0;
    int masterSlot = -1;

    ~RadudeSide() { registry.releaseMasterSlot (masterSlot, "token-" + key); }

    bool bind (CorvaneReceiverProcessor& rx, int row = -1)
    {
        masterSlot = registry.claimMasterSlot (key, "token-" + key).slot;
        if (masterSlot < 0)
            return false;
        slot = rx.getSlot();
        if (! registry.bindReceiver (slot, rx.getUuid(), rx.getInstanceId(), key, row))
            return false;
        epoch = registry.getSlotEpochRealTime (slot);
        return true;
    }

    /** One block's push; a non-zero stamp goes before the events, as the
        Radude's processor stamps each block. */
    int push (const std::vector<corvane::registry::LiveRingEntry>& entries, uint64_t blockStamp = 0)
    {
        return registry.pushLiveEventsRealTime (slot, epoch, entries.data(), (int) entries.size(), blockStamp);
    }

    static corvane::registry::LiveRingEntry noteOn (int note, int offset = 0, int channel = 1, int velocity = 100)
    {
        return { offset, 3, { (uint8_t) (0x90 | (channel - 1)), (uint8_t) note, (uint8_t) velocity } };
    }
};

inline std::vector<juce::MidiMessage> messagesOf (const juce::MidiBuffer& buffer, std::vector<int>* samples = nullptr)
{
    std::vector<juce::MidiMessage> out;
    for (const auto m : buffer)
    {
        out.push_back (m.getMessage());
        if (samples != nullptr)
            samples->push_back (m.samplePosition);
    }
    return out;
}

/** Runs one block and returns the host buffer. */
inline juce::MidiBuffer runBlock (CorvaneReceiverProcessor& rx, int numSamples)
{
    juce::AudioBuffer<float> audio (2, numSamples);
    juce::MidiBuffer midi;
    rx.processBlock (audio, midi);
    return midi;
}

/** A prepared processor with a claimed slot. */
inline std::unique_ptr<CorvaneReceiverProcessor> preparedReceiver (double sampleRate = 48000.0, int blockSize = 512)
{
    auto rx = std::make_unique<CorvaneReceiverProcessor>();
    rx->setRateAndBufferSizeDetails (sampleRate, blockSize);
    rx->prepareToPlay (sampleRate, blockSize);
    return rx;
}
} // namespace corvane::test::receiver
