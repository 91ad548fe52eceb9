#pragma once

// Numbers as the lower-case hexadecimal text used in log lines and keys.

#include <juce_core/juce_core.h>

namespace corvane
{
/** Lower-case digits without leading zeros; "0" for 0. */
juce::String toHexString (unsigned int value);
} // namespace corvane
