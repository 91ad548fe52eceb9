#pragma once

// MidiDeviceMatch: finding a remembered device among the ones plugged in now.
// ALSA identifiers ("client:port") are handed out afresh in every session, so
// a device is known by its name first; the identifier only tells apart two
// devices of the same name, or stands in when no name was remembered. A
// device that now has the remembered identifier but another name is a
// different device and does not match.

#include "controller/port/MidiDevicePort.h"

namespace MidiDeviceMatch
{
// Index into available of the remembered device, or -1.
int findRemembered (const std::vector<MidiDevicePort::Device>& available, const juce::String& name,
                    const juce::String& identifier);

// Index of the first device whose name contains fragment, ignoring case (an
// empty fragment matches the first device), or -1.
int findByNameFragment (const std::vector<MidiDevicePort::Device>& available, const juce::String& fragment);
} // namespace MidiDeviceMatch
