#pragma once

// The five built-in controller presets. Each is a fixed table of note pads
// launching the 4 x 4 stack cells and, for three of them, triggers
// launching the four columns.

#include "controller/presets/ControllerMapping.h"

#include <juce_core/juce_core.h>

namespace corvane::controller
{
struct BuiltInPresets
{
    /** The five ids, in the order the popup lists them. */
    static const juce::StringArray& ids();

    /** The name each id shows as ("Generic C1", "APC mini mk2" ...), in the
        order of ids. Both lists are reserved for user presets. */
    static const juce::StringArray& displayNames();

    /** The table of a built-in id, compared case-sensitively; any other id
        gives the generic table. */
    static MappingTable build (const juce::String& id);
};
} // namespace corvane::controller
