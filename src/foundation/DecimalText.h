#pragma once

// Decimal numbers in text from outside the process, read to the same value
// JUCE gives them, without JUCE's overflows.
//
// juce::CharacterFunctions::readDoubleValue (behind String::getDoubleValue
// and the JSON reader) keeps 18 significant digits, counts the rest into the
// exponent and hands the result to strtod. It gathers the exponent's digits
// in an int, so "0e9999999999" overflows it; String::getIntValue (atoi)
// wraps what leaves the int range. The readers here give JUCE's value
// bit for bit wherever JUCE's arithmetic stays in range, and no value where
// it would not.
//
// White space is ASCII's only (tab, line feed, vertical tab, form feed,
// carriage return, space): JUCE asks the process locale, which a plug-in
// does not choose.

#include <juce_core/juce_core.h>

#include <optional>

namespace DecimalText
{
/** ASCII's white space: tab, line feed, vertical tab, form feed, carriage
    return, space. */
inline bool isAsciiSpace (char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline bool isDigit (char c) { return c >= '0' && c <= '9'; }

/** Reads a number from p (at most up to end) as readDoubleValue does: white
    space, an optional sign, "nan" or "inf" in any case, else digits with at
    most one '.' and an optional exponent ('e' or 'E', a sign, digits). p is
    left after what was read; text without digits reads as 0 with p where it
    was. Nothing when the exponent overflows JUCE's int (its digits above
    2147483647, or that plus the digits past the 18th beyond it); p is then
    unspecified. */
std::optional<double> readDouble (const char*& p, const char* end);

/** The value of the text as String::getDoubleValue, or nothing as above. */
std::optional<double> readDouble (const juce::String& text);

/** The value of the text as String::getIntValue (C's atoi) reads it: white
    space, an optional sign, the digits up to the first other character (none
    give 0). Nothing when that value lies outside the int range, where atoi
    would wrap it. */
std::optional<int> readInt (const juce::String& text);
} // namespace DecimalText
