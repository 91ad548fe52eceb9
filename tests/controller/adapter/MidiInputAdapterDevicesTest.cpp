// The adapter's devices on a fake port: the poll's connect and disconnect
// logs, one chosen device coming and going (also under a new identifier),
// the owner claim shared by two adapters, switching input off, the device
// choice that waits for the MIDI service, and the order of destruction.

#include "AdapterRig.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <thread>

namespace MidiInputAdapterDevicesTest
{
using namespace AdapterRig;
using corvane::test::ScopedLogCapture;

juce::StringArray linesWith (const ScopedLogCapture& log, const juce::String& fragment)
{
    juce::StringArray found;
    for (const auto& line : log.lines())
        if (line.contains (fragment))
            found.add (line.fromFirstOccurrenceOf (fragment, true, false));
    return found;
}

TEST (MidiInputAdapterDevices, AllDevicesFollowWhatIsPluggedIn)
{
    Rig rig;
    rig.port.inputs = { { "Keys", "20:0" }, { "Pads", "24:0" } };
    ScopedLogCapture log;
    rig.adapter->selectInputDevice ({});
    ASSERT_TRUE (rig.adapter->waitForOwnershipWorkForTesting());
    EXPECT_EQ (rig.port.enabledInputs(), (juce::StringArray { "20:0", "24:0" }));

    rig.port.inputs = { { "Keys", "20:0" }, { "Knobs", "28:0" } };
    rig.poll();
    rig.poll();
    EXPECT_EQ (rig.port.enabledInputs(), (juce::StringArray { "20:0", "28:0" }));
    EXPECT_EQ (linesWith (log, "[MidiAdapter] Device "),
               (juce::StringArray { "[MidiAdapter] Device connected: Keys", "[MidiAdapter] Device connected: Pads",
                                    "[MidiAdapter] Device disconnected: 24:0",
                                    "[MidiAdapter] Device connected: Knobs" }));

    // What an enabled input delivers reaches the table.
    int stops = 0;
    rig.adapter->targets.stopStack = [&] { ++stops; };
    rig.adapter->setMappings ({ { note (60), act (Mapping::Stop) } });
    ASSERT_TRUE (rig.port.inject ("28:0", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90)));
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (stops, 1);
}

TEST (MidiInputAdapterDevices, OneChosenDeviceIsReconnectedAndLostByName)
{
    Rig rig;
    rig.port.inputs = { { "Pads", "24:0" } };
    rig.adapter->selectInputDevice ("24:0");
    ASSERT_TRUE (rig.adapter->waitForOwnershipWorkForTesting());
    EXPECT_EQ (rig.adapter->getDeviceName(), "Pads");

    ScopedLogCapture log;
    struct Step
    {
        const char* what;
        std::vector<MidiDevicePort::Device> plugged;
        juce::StringArray enabled;
    };
    const std::vector<Step> steps {
        { "unplugged", { { "Keys", "20:0" } }, {} },
        { "still away", { { "Keys", "20:0" } }, {} },
        { "back under the old identifier", { { "Keys", "20:0" }, { "Pads", "24:0" } }, { "24:0" } },
        { "present", { { "Pads", "24:0" } }, { "24:0" } },
        { "replugged under a new identifier", { { "Pads", "32:0" } }, { "32:0" } },
        { "another device took the old identifier", { { "Keys", "24:0" } }, {} },
    };
    for (const auto& step : steps)
    {
        rig.port.inputs = step.plugged;
        rig.poll();
        EXPECT_EQ (rig.port.enabledInputs(), step.enabled) << step.what;
    }
    EXPECT_EQ (linesWith (log, "[MidiAdapter] Device "),
               (juce::StringArray { "[MidiAdapter] Device lost: Pads", "[MidiAdapter] Device reconnected: Pads",
                                    "[MidiAdapter] Device reconnected: Pads", "[MidiAdapter] Device lost: Pads" }));
    EXPECT_EQ (rig.adapter->getDeviceIdentifier(), "32:0") << "the identifier follows the device";
}

TEST (MidiInputAdapterDevices, OnlyTheOwnerOfTheClaimListens)
{
    FakeRegistry registry;
    Rig first (&registry, "first");
    Rig second (&registry, "second");
    for (auto* rig : { &first, &second })
    {
        rig->port.inputs = { { "Pads", "24:0" } };
        rig->adapter->selectInputDevice ({});
        ASSERT_TRUE (rig->adapter->waitForOwnershipWorkForTesting());
    }
    EXPECT_EQ (first.port.enabledInputs(), juce::StringArray { "24:0" });
    EXPECT_TRUE (second.port.enabledInputs().isEmpty());

    // The owner switches input off: the other takes over on its next poll.
    ScopedLogCapture log;
    first.adapter->disableInput();
    ASSERT_TRUE (first.adapter->waitForOwnershipWorkForTesting());
    second.poll();
    EXPECT_EQ (registry.currentOwner(), "second");
    EXPECT_EQ (second.port.enabledInputs(), juce::StringArray { "24:0" });

    first.adapter->selectInputDevice ({});
    ASSERT_TRUE (first.adapter->waitForOwnershipWorkForTesting());
    EXPECT_TRUE (first.port.enabledInputs().isEmpty());

    // The field is lost (another instance holds it now): inputs close and
    // the loss is told once, not on every poll.
    registry.setOwner ("first");
    second.poll();
    second.poll();
    EXPECT_TRUE (second.port.enabledInputs().isEmpty());
    EXPECT_EQ (log.count ("[MidiAdapter] MIDI input claim lost"), 1);
    first.poll();
    EXPECT_EQ (first.port.enabledInputs(), juce::StringArray { "24:0" });
}

TEST (MidiInputAdapterDevices, AClaimAnsweredAfterAReleaseDoesNotCount)
{
    // The registry is slow: the first claim waits until the test lets it go.
    FakeRegistry registry;
    std::atomic<bool> gateOpen { false };
    const auto claim = registry.claimFor ("a");
    FakeMidiDevicePort port;
    port.inputs = { { "Pads", "24:0" } };
    MidiInputAdapter::Services services;
    services.port = &port;
    services.claimInputOwnership = [&] {
        while (! gateOpen.load())
            std::this_thread::yield();
        return claim();
    };
    services.releaseInputOwnership = registry.releaseFor ("a");
    services.startTimer = false;
    MidiInputAdapter adapter (services);

    adapter.selectInputDevice ({});  // claim on its way
    adapter.disableInput();          // release queued behind it
    adapter.selectInputDevice ({});  // input on again while the claim is still out
    gateOpen = true;

    // Listening implies holding the field, at every step.
    ASSERT_TRUE (adapter.waitForOwnershipWorkForTesting());
    EXPECT_TRUE (port.enabledInputs().isEmpty() || registry.currentOwner() == "a");
    ASSERT_TRUE (adapter.waitForOwnershipWorkForTesting());
    EXPECT_EQ (port.enabledInputs(), juce::StringArray { "24:0" });
    EXPECT_EQ (registry.currentOwner(), "a");
}

void waitUntil (const std::atomic<int>& count, int value)
{
    while (count.load() < value)
        std::this_thread::yield();
}

TEST (MidiInputAdapterDevices, SwitchingInputOffAndOnWhileTheRegistryWaitsQueuesOneReleaseAndOneClaim)
{
    // A claim is held in the registry while input goes off and on again:
    // one release waits behind it, and the claim's stale answer asks once.
    {
        FakeRegistry registry;
        Rig rig (&registry);
        rig.port.inputs = { { "Pads", "24:0" } };
        registry.holdClaims = true;
        rig.adapter->selectInputDevice ({});
        waitUntil (registry.claims, 1);
        for (int i = 0; i < 10; ++i)
        {
            rig.adapter->disableInput();
            rig.adapter->selectInputDevice ({});
        }
        registry.holdClaims = false;
        ASSERT_TRUE (rig.adapter->waitForOwnershipWorkForTesting());
        ASSERT_TRUE (rig.adapter->waitForOwnershipWorkForTesting());
        EXPECT_EQ (registry.claims.load(), 2);
        EXPECT_EQ (registry.releases.load(), 1);
        EXPECT_EQ (rig.port.enabledInputs(), juce::StringArray { "24:0" });
        EXPECT_EQ (registry.currentOwner(), "a");
    }

    // A release is held while input goes on and off again, and the adapter
    // goes with a claim still waiting: that claim never runs, and of the
    // releases asked for after the held one only the final one does.
    FakeRegistry registry;
    auto rig = std::make_unique<Rig> (&registry);
    rig->port.inputs = { { "Pads", "24:0" } };
    rig->adapter->selectInputDevice ({});
    ASSERT_TRUE (rig->adapter->waitForOwnershipWorkForTesting());
    registry.holdReleases = true;
    rig->adapter->disableInput();
    waitUntil (registry.releases, 1);
    for (int i = 0; i < 10; ++i)
    {
        rig->adapter->selectInputDevice ({});
        rig->adapter->disableInput();
    }
    rig->adapter->selectInputDevice ({});

    // The registry lets go once destruction has begun.
    const auto destroyed = rig->adapter->destroyedFlag;
    std::thread registryLock ([&] {
        while (! destroyed->load())
            std::this_thread::yield();
        registry.holdReleases = false;
    });
    rig.reset();
    registryLock.join();
    EXPECT_EQ (registry.claims.load(), 1);
    EXPECT_EQ (registry.releases.load(), 2);
    EXPECT_EQ (registry.currentOwner(), "");
}

TEST (MidiInputAdapterDevices, NoRegistryMeansNoInput)
{
    FakeMidiDevicePort port;
    port.inputs = { { "Pads", "24:0" } };
    MidiInputAdapter::Services services;
    services.port = &port;
    services.startTimer = false;
    MidiInputAdapter adapter (services);
    adapter.selectInputDevice ({});
    ASSERT_TRUE (adapter.waitForOwnershipWorkForTesting());
    EXPECT_TRUE (port.enabledInputs().isEmpty());
}

TEST (MidiInputAdapterDevices, SwitchingInputOffRemembersThePresetByNameAndLetsGo)
{
    Rig rig;
    rig.port.inputs = { { "APC mini mk2", "24:0" } };
    rig.port.outputs = { { "APC mini mk2 Control", "24:1" } };
    rig.adapter->selectInputDevice ("24:0");
    ASSERT_TRUE (rig.adapter->waitForOwnershipWorkForTesting());
    rig.adapter->resetToPreset ("apc_mini_mk2");
    ASSERT_TRUE (rig.adapter->isLedOutputOpen());
    rig.adapter->setLearnMode (true);
    rig.adapter->startLearn (Mapping::Stop, -1, -1);
    rig.port.clearSent();

    ScopedLogCapture log;
    rig.adapter->disableInput();
    ASSERT_TRUE (rig.adapter->waitForOwnershipWorkForTesting());

    EXPECT_TRUE (rig.adapter->isInputDisabled());
    EXPECT_TRUE (rig.port.enabledInputs().isEmpty());
    EXPECT_FALSE (rig.adapter->learnMode.load() || rig.adapter->learnArmed.load());
    EXPECT_FALSE (rig.adapter->isLedOutputOpen());
    ASSERT_EQ (rig.port.sent().size(), 148u) << "the pads are cleared";
    for (const auto& m : rig.port.sent())
        EXPECT_TRUE (m.bytes[0] == 0x96 && m.bytes[2] == 0);
    EXPECT_EQ (rig.registry->currentOwner(), "");
    EXPECT_TRUE (log.contains ("[MidiAdapter] Input disabled (no device)"));

    // A poll while off touches nothing; the remembered preset comes back
    // with the device, found by its name under a new identifier.
    rig.poll();
    EXPECT_TRUE (rig.port.enabledInputs().isEmpty());
    ASSERT_TRUE (rig.adapter->saveMappings());
    const auto saved = juce::JSON::parse (rig.mappingsFile());
    EXPECT_EQ (saved["devicePresets"]["APC mini mk2"], juce::var ("apc_mini_mk2"));

    rig.adapter->resetToPreset ("generic");
    rig.port.inputs = { { "APC mini mk2", "36:0" } };
    rig.adapter->selectInputDevice ("36:0");
    ASSERT_TRUE (rig.adapter->waitForOwnershipWorkForTesting());
    EXPECT_EQ (rig.adapter->getPreset(), "apc_mini_mk2");
    EXPECT_EQ (rig.port.enabledInputs(), juce::StringArray { "36:0" });
    EXPECT_TRUE (rig.adapter->isLedOutputOpen());
}

TEST (MidiInputAdapterDevices, ADeviceChoiceWaitsForTheMidiService)
{
    Rig rig;
    rig.port.inputs = { { "Pads", "24:0" } };
    rig.serviceReady = false;
    ScopedLogCapture log;

    rig.adapter->selectInputDevice ("24:0");
    rig.adapter->devicePollTick();
    ASSERT_TRUE (rig.adapter->waitForOwnershipWorkForTesting());
    EXPECT_EQ (rig.ensureCalls, 2);
    EXPECT_EQ (rig.adapter->getDeviceIdentifier(), "");
    EXPECT_TRUE (rig.port.enabledInputs().isEmpty());

    rig.serviceReady = true;
    rig.adapter->devicePollTick();
    ASSERT_TRUE (rig.adapter->waitForOwnershipWorkForTesting());
    EXPECT_EQ (rig.adapter->getDeviceIdentifier(), "24:0");
    EXPECT_EQ (rig.port.enabledInputs(), juce::StringArray { "24:0" });
    EXPECT_TRUE (log.contains ("[MidiAdapter] Device reconnected: Pads"));

    // Later ticks poll: an unplugged device is noticed.
    rig.port.inputs.clear();
    rig.adapter->devicePollTick();
    ASSERT_TRUE (rig.adapter->waitForOwnershipWorkForTesting());
    EXPECT_TRUE (rig.port.enabledInputs().isEmpty());
}

TEST (MidiInputAdapterDevices, DestructionClosesEverythingAndNothingFiresAfter)
{
    FakeRegistry registry;
    auto rig = std::make_unique<Rig> (&registry);
    rig->port.inputs = { { "APC mini mk2", "24:0" } };
    rig->port.outputs = { { "APC mini mk2 Control", "24:1" } };
    rig->adapter->selectInputDevice ({});
    ASSERT_TRUE (rig->adapter->waitForOwnershipWorkForTesting());
    rig->adapter->resetToPreset ("apc_mini_mk2");
    ASSERT_TRUE (rig->adapter->isLedOutputOpen());

    int fired = 0, told = 0, asked = 0;
    rig->adapter->targets.playStackCell = [&] (int, int) { ++fired; };
    rig->adapter->addListener (rig.get(), [&] { ++told; }, [&] { ++told; });
    rig->adapter->onLearnConflict = [&] (auto&, auto&, auto&, auto&, auto) { ++asked; };

    // An action and a learn capture wait for the message thread, and a
    // claim is on its way, when the adapter goes.
    ASSERT_TRUE (rig->port.inject ("24:0", juce::MidiMessage::noteOn (1, 56, (juce::uint8) 100)));
    rig->adapter->startLearn (Mapping::Stop, -1, -1);
    rig->nowMs += 1000;
    ASSERT_TRUE (rig->port.inject ("24:0", juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100)));
    rig->adapter->pollDevices();

    ScopedLogCapture log;
    rig->port.clearSent();
    auto& port = rig->port;
    rig->adapter.reset();

    EXPECT_EQ (port.sent().size(), 148u);
    EXPECT_FALSE (port.isOutputOpen());
    EXPECT_TRUE (port.enabledInputs().isEmpty());
    EXPECT_EQ (registry.currentOwner(), "") << "released before the worker was joined";
    const auto lines = log.lines();
    ASSERT_FALSE (lines.empty());
    EXPECT_TRUE (lines.back().contains ("[MidiAdapter] Destroyed"));
    EXPECT_TRUE (log.contains ("[MidiAdapter] LED output closed"));

    corvane::test::deliverPendingMessages();
    EXPECT_EQ (std::make_tuple (fired, told, asked), std::make_tuple (0, 0, 0));
}
} // namespace MidiInputAdapterDevicesTest
