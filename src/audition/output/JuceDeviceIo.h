#pragma once

// JuceDeviceIo: the preview device through JUCE's MIDI outputs. Listing may
// run on the message thread (the device check); opening, sending and
// closing only on the sink's engine thread.

#include "audition/output/MidiOutputSink.h"

#include <juce_audio_devices/juce_audio_devices.h>

class JuceDeviceIo final : public MidiOutputSink::DeviceIo
{
public:
    std::vector<MidiOutputSink::DeviceInfo> listOutputs() override;
    bool open (const juce::String& identifier) override;
    void close() override { output.reset(); }
    bool isOpen() const override { return output != nullptr; }
    void send (const juce::MidiMessage& message) override;

private:
    std::unique_ptr<juce::MidiOutput> output;
};
