#pragma once

// A stable 64-bit hash of a text, the same in every process and every run:
// it names files (the split's part files carry it as their cache tag) and
// gives files without a library id a lasting stand-in number.

#include <juce_core/juce_core.h>

#include <cstdint>

namespace corvane
{
/** From 0, for each Unicode code point c of the text in order,
    hash = hash * 101 + c, modulo 2^64. */
std::uint64_t textHash64 (const juce::String& text) noexcept;
} // namespace corvane
