#pragma once

// FakeMidiDevicePort: a MidiDevicePort for tests. The test sets the devices
// that are "plugged in", injects incoming messages as an input's thread
// would, and reads back every message sent to the output, in order.

#include "controller/port/MidiDevicePort.h"

#include <map>
#include <vector>

class FakeMidiDevicePort final : public MidiDevicePort
{
public:
    struct SentMessage
    {
        juce::String output;          // identifier of the output it went to
        std::vector<uint8_t> bytes;
    };

    // The test's side.
    std::vector<Device> inputs;
    std::vector<Device> outputs;
    juce::StringArray failingOutputs;   // listed, but refuse to open

    // Hands message to the callback of that input on the calling thread (the
    // test plays the input thread); false when the input is not enabled.
    bool inject (const juce::String& identifier, const juce::MidiMessage& message);
    bool isInputEnabled (const juce::String& identifier) const { return enabled.count (identifier) > 0; }
    juce::StringArray enabledInputs() const;
    const juce::String& openOutputIdentifier() const { return openOutputId; }
    const std::vector<SentMessage>& sent() const { return sentMessages; }
    void clearSent() { sentMessages.clear(); }

    // MidiDevicePort
    std::vector<Device> listInputs() override { return inputs; }
    std::vector<Device> listOutputs() override { return outputs; }
    bool enableInput (const juce::String& identifier, InputCallback callback) override;
    void disableInput (const juce::String& identifier) override { enabled.erase (identifier); }
    bool openOutput (const juce::String& identifier) override;
    void closeOutput() override { openOutputId.clear(); }
    bool isOutputOpen() const override { return openOutputId.isNotEmpty(); }
    void send (const juce::MidiMessage& message) override;

private:
    static bool isListed (const std::vector<Device>& devices, const juce::String& identifier);

    std::map<juce::String, InputCallback> enabled;
    juce::String openOutputId;
    std::vector<SentMessage> sentMessages;
};
