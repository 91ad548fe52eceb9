#pragma once

// MidiDevicePort: the controller's way to the MIDI devices of the machine.
// Listing devices, enabling an input with a callback, and the one output the
// pad lights go to. The real port goes through JUCE's MIDI classes; tests use
// FakeMidiDevicePort, as build machines have no sequencer devices.
//
// Threads: everything but the input callback is called on the message
// thread; the callback runs on the device's MIDI input thread.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

class MidiDevicePort
{
public:
    struct Device
    {
        juce::String name;
        juce::String identifier;
    };

    // Receives every message of an enabled input with that input's identifier.
    using InputCallback = std::function<void (const juce::String& identifier, const juce::MidiMessage& message)>;

    virtual ~MidiDevicePort() = default;

    virtual std::vector<Device> listInputs() = 0;
    virtual std::vector<Device> listOutputs() = 0;

    // Starts delivering the input's messages to callback. False when no such
    // input could be opened. Enabling an input that is already enabled
    // replaces its callback.
    virtual bool enableInput (const juce::String& identifier, InputCallback callback) = 0;
    // Stops the callback before the input is closed; once this returns the
    // callback is not called again for that input.
    virtual void disableInput (const juce::String& identifier) = 0;

    // One output at a time: opening closes the previous one first.
    virtual bool openOutput (const juce::String& identifier) = 0;
    virtual void closeOutput() = 0;
    virtual bool isOutputOpen() const = 0;
    // Sends at once to the open output; nothing when none is open.
    virtual void send (const juce::MidiMessage& message) = 0;
};
