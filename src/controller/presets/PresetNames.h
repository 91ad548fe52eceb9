#pragma once

// The names of user controller presets. A preset's name is its file's stem,
// so names are reduced to a small, explicit character set that is safe in a
// file name on every system: ASCII letters and digits, space, '-' and '_'.

#include <juce_core/juce_core.h>

namespace corvane::controller
{
struct PresetNames
{
    static constexpr int maxLength = 64;

    /** Trimmed, reduced to the allowed characters, trimmed again and cut to
        maxLength characters; may be empty ("  My Preset!  " -> "My Preset"). */
    static juce::String sanitize (const juce::String& typed);

    /** Whether the trimmed name equals, ignoring case, a built-in preset id
        or a built-in preset's shown name. */
    static bool isReserved (const juce::String& name);
};
} // namespace corvane::controller
