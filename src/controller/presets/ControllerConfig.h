#pragma once

// The controller configuration the mappings file keeps from one run to the
// next: the chosen input device, the current preset and what it derives
// from, the input switch, the preset remembered per device, and the table.
// The adapter holds one and hands it to ControllerPresets to load, save and
// switch; it installs the table under its own lock afterwards.

#include "controller/presets/ControllerMapping.h"

#include <juce_core/juce_core.h>

#include <map>

namespace corvane::controller
{
struct ControllerConfig
{
    juce::String deviceIdentifier;   // empty = all input devices
    juce::String deviceName;
    juce::String preset { "generic" };   // a built-in id or "user:" + name
    juce::String basedOn { "generic" };  // the built-in id the preset derives from
    bool inputDisabled = false;
    std::map<juce::String, juce::String> devicePresets;  // device identifier -> preset id
    MappingTable mappings;
    bool mappingsDirty = false;  // the table differs from what the preset holds
};

/** The prefix of a user preset's id. */
inline const char* const userPresetPrefix = "user:";

inline bool isUserPresetId (const juce::String& id)
{
    return id.startsWith (userPresetPrefix);
}

/** The name in a "user:" id: the text after the first "user:". */
inline juce::String userPresetNameOf (const juce::String& id)
{
    return id.fromFirstOccurrenceOf (userPresetPrefix, false, false);
}
} // namespace corvane::controller
