#pragma once

// A real controller adapter for the view tests: a fake device port (build
// machines have no MIDI devices), a data root in a fresh temporary home, no
// timers (the tests poll by hand), and helpers to feed it a trigger the way
// the MIDI input thread would.

#include "support/MessagePump.h"
#include "support/TestEnvironment.h"

#include "controller/adapter/MidiInputAdapter.h"
#include "controller/port/FakeMidiDevicePort.h"

#include <memory>

namespace controller_view_test
{
using corvane::controller::Mapping;
using corvane::controller::MappingKey;
using corvane::controller::MappingTable;
using corvane::controller::MidiInputAdapter;

struct AdapterRig
{
    explicit AdapterRig (std::vector<MidiDevicePort::Device> devices = {})
    {
        port.inputs = std::move (devices);
        adapter = std::make_unique<MidiInputAdapter> (
            MidiInputAdapter::Services { &port, dataRoot(), {}, {}, {}, {}, false });
        adapter->loadMappings();   // as its owner does after creating it
    }

    juce::File dataRoot() const { return home.home().getChildFile ("Corvane"); }
    juce::File mappingsFile() const { return dataRoot().getChildFile ("midi_mappings.json"); }

    // A message as if an input had delivered it, then the message thread's
    // share (capture, finish, notifications).
    void deliver (const juce::MidiMessage& message)
    {
        adapter->handleMessage (message);
        adapter->dispatchPendingActions();
        corvane::test::deliverPendingMessages();
    }

    corvane::test::ScopedTestHome home;
    FakeMidiDevicePort port;
    std::unique_ptr<MidiInputAdapter> adapter;
};
} // namespace controller_view_test
