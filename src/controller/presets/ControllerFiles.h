#pragma once

// The controller files of this user's data root (getAppDataRoot). Code that
// works on another root, tests among it, uses ControllerPresets directly.

#include <juce_core/juce_core.h>

/** "midi_mappings.json" in the data root. */
juce::File getMidiMappingsFile();

/** The folder "midi_presets" in the data root, created when missing. */
juce::File getMidiPresetsFolder();
