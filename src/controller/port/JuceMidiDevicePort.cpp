/*
 * Bridges the port to JUCE devices. Each enabled input has its own heap-allocated OpenInput, which
 * JUCE calls on the input thread and which forwards to the stored callback with its identifier.
 * The map of inputs and the output are touched by the port's own methods, not by that callback.
 */
#include "controller/port/JuceMidiDevicePort.h"

namespace
{
std::vector<MidiDevicePort::Device> toDevices (const juce::Array<juce::MidiDeviceInfo>& available)
{
    std::vector<MidiDevicePort::Device> list;
    list.reserve ((size_t) available.size());
    for (const auto& d : available)
        list.push_back ({ d.name, d.identifier });
    return list;
}
} // namespace

JuceMidiDevicePort::~JuceMidiDevicePort()
{
    // Stops every input before any entry is destroyed, so no callback still runs while the others
    // are torn down.
    for (auto& entry : inputs)
        if (entry.second->device != nullptr)
            entry.second->device->stop();
    inputs.clear();
    output.reset();
}

std::vector<MidiDevicePort::Device> JuceMidiDevicePort::listInputs()
{
    return toDevices (juce::MidiInput::getAvailableDevices());
}

std::vector<MidiDevicePort::Device> JuceMidiDevicePort::listOutputs()
{
    return toDevices (juce::MidiOutput::getAvailableDevices());
}

bool JuceMidiDevicePort::enableInput (const juce::String& identifier, InputCallback callback)
{
    // Removes an earlier entry first, so a failed reopening leaves the input disabled rather than
    // on its old callback.
    disableInput (identifier);

    auto entry = std::make_unique<OpenInput>();
    entry->identifier = identifier;
    entry->callback = std::move (callback);
    // JUCE keeps this raw pointer. It stays good when the unique_ptr moves into the map, as the
    // object itself does not move.
    entry->device = juce::MidiInput::openDevice (identifier, entry.get());
    if (entry->device == nullptr)
        return false;

    entry->device->start();
    inputs[identifier] = std::move (entry);
    return true;
}

void JuceMidiDevicePort::disableInput (const juce::String& identifier)
{
    const auto found = inputs.find (identifier);
    if (found == inputs.end())
        return;

    // stop() returns once the input thread no longer calls the callback.
    found->second->device->stop();
    inputs.erase (found);
}

bool JuceMidiDevicePort::openOutput (const juce::String& identifier)
{
    // Closes the old output before opening the next, so both are never held at once, even for the
    // same identifier.
    output.reset();
    output = juce::MidiOutput::openDevice (identifier);
    return output != nullptr;
}

void JuceMidiDevicePort::closeOutput()
{
    output.reset();
}

void JuceMidiDevicePort::send (const juce::MidiMessage& message)
{
    if (output != nullptr)
        output->sendMessageNow (message);
}

void JuceMidiDevicePort::OpenInput::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    if (callback)
        callback (identifier, message);
}
