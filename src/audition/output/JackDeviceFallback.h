#pragma once

// The standalone program's own audio device (the one whose callback runs
// the processor: auditions, the stack, the clocks) on a machine where a
// JACK server holds the sound card: ALSA's default then fails to open and
// nothing would run. This takes the JACK server instead when, and only
// when, no device is open. Message thread.

#include <juce_audio_devices/juce_audio_devices.h>

namespace JackDeviceFallback
{
/** When the manager has no device open and its JACK type sees a running
    server with playback ports, opens that; whether a device is open after.
    Never starts a server. */
bool openJackIfNothingIsOpen (juce::AudioDeviceManager& manager);
} // namespace JackDeviceFallback
