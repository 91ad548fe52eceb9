#pragma once

// Numbers as the lower-case hexadecimal text used in log lines and keys.

#include <juce_core/juce_core.h>

#include <cstdint>

namespace corvane
{
/** Lower-case digits without leading zeros; "0" for 0. */
juce::String toHexString (unsigned int value);

/** The same for 64-bit values (hashes, stand-in ids). */
juce::String toHexString (std::uint64_t value);
} // namespace corvane
