#pragma once

// Letter, digit and case rules that do not follow the process locale.
//
// The library's word splitting and case folding must give the same answer in
// the standalone program, inside any host (which may have set a locale of its
// own) and in CorvaneMCP. These helpers classify and convert code points with
// a private "C.UTF-8" locale object, so "Ä" lowers and "ü" is a letter in
// every process; nothing here changes or reads the global locale.

#include <juce_core/juce_core.h>

namespace corvane
{
struct LocaleFreeText
{
    static bool isLetter (juce::juce_wchar c) noexcept;
    static bool isDigit (juce::juce_wchar c) noexcept;
    static juce::juce_wchar toLower (juce::juce_wchar c) noexcept;
    static juce::juce_wchar toUpper (juce::juce_wchar c) noexcept;

    /** Maps every code point separately (one to one). */
    static juce::String toLower (const juce::String& text);
    static juce::String toUpper (const juce::String& text);

    /** Case-insensitive equality by toLower of each code point. */
    static bool equalsIgnoreCase (const juce::String& a, const juce::String& b);
};
} // namespace corvane
