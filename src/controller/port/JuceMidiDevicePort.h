#pragma once

// JuceMidiDevicePort: MidiDevicePort over juce::MidiInput and
// juce::MidiOutput. Its owner lists or opens devices only once JUCE's MIDI
// service exists (MidiBootstrap::isReady).

#include "controller/port/MidiDevicePort.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <map>
#include <memory>

class JuceMidiDevicePort final : public MidiDevicePort
{
public:
    JuceMidiDevicePort() = default;
    ~JuceMidiDevicePort() override;

    std::vector<Device> listInputs() override;
    std::vector<Device> listOutputs() override;
    bool enableInput (const juce::String& identifier, InputCallback callback) override;
    void disableInput (const juce::String& identifier) override;
    bool openOutput (const juce::String& identifier) override;
    void closeOutput() override;
    bool isOutputOpen() const override { return output != nullptr; }
    void send (const juce::MidiMessage& message) override;

private:
    // The callback object outlives the device that calls it: the device is
    // declared after it and so destroyed first.
    struct OpenInput final : public juce::MidiInputCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;

        juce::String identifier;
        InputCallback callback;
        std::unique_ptr<juce::MidiInput> device;
    };

    std::map<juce::String, std::unique_ptr<OpenInput>> inputs;
    std::unique_ptr<juce::MidiOutput> output;

    JUCE_DECLARE_NON_COPYABLE (JuceMidiDevicePort)
};
