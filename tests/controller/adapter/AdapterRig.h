#pragma once

// A controller adapter on a fake port and a temporary data root, with a fake
// controller-owner registry that several adapters can share (as several
// processes share the real one) and a sink for the activity events.

#include "support/MessagePump.h"
#include "support/TestEnvironment.h"

#include "controller/adapter/MidiInputAdapter.h"
#include "controller/port/FakeMidiDevicePort.h"
#include "foundation/CorvaneActivity.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace AdapterRig
{
using corvane::controller::Mapping;
using corvane::controller::MappingKey;
using corvane::controller::MappingTable;
using corvane::controller::MidiInputAdapter;

inline MappingKey note (int n, int ch = 0) { return { MappingKey::Note, n, ch, MappingKey::None }; }
inline MappingKey button (int cc, int ch = 0) { return { MappingKey::CcButton, cc, ch, MappingKey::None }; }
inline MappingKey up (int cc, int ch = 0) { return { MappingKey::CcDirection, cc, ch, MappingKey::Up }; }
inline MappingKey down (int cc, int ch = 0) { return { MappingKey::CcDirection, cc, ch, MappingKey::Down }; }
inline Mapping act (int32_t action, int row = -1, int col = -1) { return { action, row, col }; }

// The owner field: the first token to claim it holds it until released.
// Claims and releases run on the adapters' workers; a test may hold them in
// the registry (as its lock would) and count the calls, held or not.
class FakeRegistry
{
public:
    std::atomic<bool> holdClaims { false };
    std::atomic<bool> holdReleases { false };
    std::atomic<int> claims { 0 };
    std::atomic<int> releases { 0 };

    std::function<bool()> claimFor (std::string token)
    {
        return [this, token] {
            ++claims;
            while (holdClaims.load())
                std::this_thread::yield();
            const std::lock_guard<std::mutex> guard (mutex);
            if (owner.empty() || owner == token)
            {
                owner = token;
                return true;
            }
            return false;
        };
    }

    std::function<void()> releaseFor (std::string token)
    {
        return [this, token] {
            ++releases;
            while (holdReleases.load())
                std::this_thread::yield();
            const std::lock_guard<std::mutex> guard (mutex);
            if (owner == token)
                owner.clear();
        };
    }

    std::string currentOwner()
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return owner;
    }

    void setOwner (std::string token)
    {
        const std::lock_guard<std::mutex> guard (mutex);
        owner = std::move (token);
    }

private:
    std::mutex mutex;
    std::string owner;
};

// Names of the Controller events recorded while it lives.
class EventSink final : public CorvaneActivity::Sink
{
public:
    EventSink() { CorvaneActivity::addSink (this); }
    ~EventSink() override { CorvaneActivity::removeSink (this); }

    void onEvent (const CorvaneActivity::Event& event, juce::int64) override
    {
        if (event.category != CorvaneActivity::Category::Controller)
            return;
        const std::lock_guard<std::mutex> guard (mutex);
        lines.add (event.name + " " + event.detail + " " + event.values.joinIntoString (","));
    }

    juce::StringArray take()
    {
        const std::lock_guard<std::mutex> guard (mutex);
        auto result = lines;
        lines.clear();
        return result;
    }

private:
    std::mutex mutex;
    juce::StringArray lines;
};

struct Rig
{
    explicit Rig (FakeRegistry* sharedRegistry = nullptr, std::string token = "a")
        : registry (sharedRegistry != nullptr ? sharedRegistry : &ownRegistry)
    {
        MidiInputAdapter::Services services;
        services.port = &port;
        services.dataRoot = root;
        services.claimInputOwnership = registry->claimFor (token);
        services.releaseInputOwnership = registry->releaseFor (token);
        services.isMidiServiceReady = [this] { return serviceReady; };
        services.ensureMidiService = [this] { ++ensureCalls; };
        services.startTimer = false;
        adapter = std::make_unique<MidiInputAdapter> (std::move (services), [this] { return nowMs.load(); });
        adapter->targets.getStackGridSnapshot = [this] {
            ++snapshotCalls;
            return grid;
        };
    }

    ~Rig()
    {
        adapter.reset();
        root.deleteRecursively();
    }

    // A poll with its claim answered.
    void poll()
    {
        adapter->pollDevices();
        ASSERT_TRUE (adapter->waitForOwnershipWorkForTesting());
    }

    // A message from any input, on the calling thread as its MIDI thread
    // would deliver it, a second after the one before.
    void play (const juce::MidiMessage& message)
    {
        nowMs += 1000;
        adapter->handleMessage (message);
    }
    void noteOn (int n, int ch) { play (juce::MidiMessage::noteOn (ch, n, (juce::uint8) 100)); }
    void cc (int number, int value, int ch) { play (juce::MidiMessage::controllerEvent (ch, number, value)); }

    juce::File mappingsFile() const { return root.getChildFile ("midi_mappings.json"); }

    FakeRegistry ownRegistry;
    FakeRegistry* registry;
    const juce::File root =
        corvane::test::processTestHome().getChildFile ("controller").getNonexistentChildFile ("adapter", "");
    FakeMidiDevicePort port;
    bool serviceReady = true;
    int ensureCalls = 0;
    std::atomic<int64_t> nowMs { 1000000 };
    PadGridSnapshot grid;
    int snapshotCalls = 0;
    std::unique_ptr<MidiInputAdapter> adapter;
};
} // namespace AdapterRig
