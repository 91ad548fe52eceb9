/*
 * Holds at most one JUCE MIDI output and sends messages to it at once; with none open they are
 * dropped.
 */
#include "audition/output/JuceDeviceIo.h"

std::vector<MidiOutputSink::DeviceInfo> JuceDeviceIo::listOutputs()
{
    std::vector<MidiOutputSink::DeviceInfo> list;
    for (const auto& d : juce::MidiOutput::getAvailableDevices())
        list.push_back ({ d.name, d.identifier });
    return list;
}

bool JuceDeviceIo::open (const juce::String& identifier)
{
    // Releases the old port before the next is opened.
    output.reset();
    output = juce::MidiOutput::openDevice (identifier);
    return output != nullptr;
}

void JuceDeviceIo::send (const juce::MidiMessage& message)
{
    if (output != nullptr)
        output->sendMessageNow (message);
}
