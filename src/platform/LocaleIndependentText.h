#pragma once

// Case mapping and letter tests that give the same answer in every process.
//
// The C library's towlower and iswalpha follow the process locale, which a
// plug-in neither chooses nor may change (it belongs to the host), and in the
// default "C" locale they know only ASCII. These functions use a private
// Unicode locale object instead, so "Ä" lowers to "ä" and "ü" is a letter
// whatever the host has set.

#include <juce_core/juce_core.h>

namespace corvane::platform
{
struct LocaleIndependentText
{
    static juce::juce_wchar toLowerCase (juce::juce_wchar c) noexcept;
    static juce::juce_wchar toUpperCase (juce::juce_wchar c) noexcept;
    static bool isLetter (juce::juce_wchar c) noexcept;
    static bool isLetterOrDigit (juce::juce_wchar c) noexcept;

    static juce::String toLowerCase (const juce::String& text);
    static juce::String toUpperCase (const juce::String& text);
    static bool equalsIgnoringCase (const juce::String& a, const juce::String& b);
};
} // namespace corvane::platform
