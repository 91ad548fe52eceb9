#pragma once

// The standalone program's own audio device (the one whose callback runs
// the processor: auditions, the stack, the clocks) on a machine where a
// JACK server holds the sound card: ALSA's default then fails to open and
// nothing would run. This takes the JACK server instead when, and only
// when, no device is open: at start-up, and again whenever the device has
// gone (the JACK server stopped) and a server runs again. Message thread.

#include "foundation/music/SoundBlock.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>

namespace JackDeviceFallback
{
/** When the manager has no device open and its JACK type sees a running
    server with playback ports, opens that; whether a device is open after.
    Never starts a server. */
bool openJackIfNothingIsOpen (juce::AudioDeviceManager& manager);

/** Whether the manager's device runs the program now (open and called);
    when none does, a block of cause noAudioDevice, with audioServerMissing
    when the JACK type lists no server, and what each type lists as its
    detail. It reads the lists the types last scanned (the watch scans
    JACK's every period while nothing is open) and scans nothing. */
SoundBlock describeDevice (juce::AudioDeviceManager& manager);

/** Looks every periodMs whether the manager the source gives (null: none
    yet, or none any more) has lost its device, and takes JACK's then. */
class Watch : private juce::Timer
{
public:
    explicit Watch (std::function<juce::AudioDeviceManager*()> source, int periodMs = 2000);
    ~Watch() override;

private:
    void timerCallback() override;

    std::function<juce::AudioDeviceManager*()> managerSource;
};
} // namespace JackDeviceFallback
