/*
 * Stands in for real devices with plain containers: enabling stores a callback, inject calls it
 * directly, and send appends to a list. Enabling and opening check the listed devices at that
 * moment, so a test must fill those lists first.
 */
#include "controller/port/FakeMidiDevicePort.h"

bool FakeMidiDevicePort::isListed (const std::vector<Device>& devices, const juce::String& identifier)
{
    for (const auto& d : devices)
        if (d.identifier == identifier)
            return true;
    return false;
}

bool FakeMidiDevicePort::inject (const juce::String& identifier, const juce::MidiMessage& message)
{
    const auto found = enabled.find (identifier);
    // An input enabled with an empty callback counts as enabled, yet inject returns false for it,
    // since calling an empty std::function would throw.
    if (found == enabled.end() || ! found->second)
        return false;
    found->second (identifier, message);
    return true;
}

juce::StringArray FakeMidiDevicePort::enabledInputs() const
{
    juce::StringArray list;
    for (const auto& entry : enabled)
        list.add (entry.first);
    return list;
}

bool FakeMidiDevicePort::enableInput (const juce::String& identifier, InputCallback callback)
{
    if (! isListed (inputs, identifier))
        return false;
    enabled[identifier] = std::move (callback);
    return true;
}

bool FakeMidiDevicePort::openOutput (const juce::String& identifier)
{
    // Cleared before the checks, so a failed open leaves no output open.
    openOutputId.clear();
    if (! isListed (outputs, identifier) || failingOutputs.contains (identifier))
        return false;
    openOutputId = identifier;
    return true;
}

void FakeMidiDevicePort::send (const juce::MidiMessage& message)
{
    if (openOutputId.isEmpty())
        return;
    const auto* raw = message.getRawData();
    // Copies the bytes, because the raw pointer belongs to the message.
    sentMessages.push_back ({ openOutputId, std::vector<uint8_t> (raw, raw + message.getRawDataSize()) });
}
