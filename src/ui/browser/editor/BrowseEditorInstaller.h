#pragma once

// Makes the Radude's processors build the browser window as their editor.
// Called once by the program's entry point before any editor opens.

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>

namespace BrowseEditorInstaller
{
/** standaloneDeviceManager: the standalone program's audio device manager
    (asked when the settings open; it may answer null), empty in a build that
    has none. */
void install (std::function<juce::AudioDeviceManager*()> standaloneDeviceManager = {});
}
