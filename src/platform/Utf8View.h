#pragma once

// A juce::String's UTF-8 bytes seen without a copy, and back: for code that
// compares or stores many texts as bytes (the Galaxy load's paths, the smart
// collections' searched texts). Bytes from outside the program become text
// through ExternalText instead; these only go between a String and its own
// well-formed UTF-8.
//
//     const auto bytes = corvane::platform::utf8View (path);   // valid while path lives
//     const auto again = corvane::platform::stringOfUtf8 (bytes);

#include <juce_core/juce_core.h>

#include <cstring>
#include <string_view>

namespace corvane::platform
{
/** The text's UTF-8 bytes, without the terminating zero. Their length is
    found by strlen, without decoding the characters as
    String::getNumBytesAsUTF8 does: a String holds no zero byte. */
inline std::string_view utf8View (const juce::String& text) noexcept
{
    const auto* bytes = text.toRawUTF8();
    return { bytes, std::strlen (bytes) };
}

/** The String of bytes that are well-formed UTF-8, as utf8View gives them. */
inline juce::String stringOfUtf8 (std::string_view bytes)
{
    return juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
}
} // namespace corvane::platform
