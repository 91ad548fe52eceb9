#pragma once

// Random bytes from the kernel's cryptographic generator, for identities and
// secrets that must not be guessable (session ids, link tokens).

#include <juce_core/juce_core.h>

namespace corvane::platform
{
struct SecureRandom
{
    /** Fills dest completely; false only if the kernel refuses. */
    static bool fill (void* dest, size_t bytes);

    /** 2 * bytes lower-case hexadecimal digits; empty if fill failed. */
    static juce::String hex (size_t bytes);

    static juce::uint64 next64();
};
} // namespace corvane::platform
