#pragma once

// Numbers read from outside the process (JSON files and messages, saved
// plug-in states, journals) as the program's integers.
//
// juce::var's own conversions are C casts: a double such as 1e300, NaN or
// 3e9 cast to an int or int64 is undefined behaviour, an int64 cast to an
// int wraps, and a string's digits are gathered in an integer that wraps.
// These give the value JUCE's conversion gives wherever that is defined and
// in range, and no value where it is not, so a reader clamps or takes its
// default instead. A string read as a double goes through JUCE's number
// reader, which gathers the exponent in an int: toDouble reads it through
// DecimalText, the same value where JUCE's stays in range, none where not.
//
//     cell.tempo = VarNumbers::intOr (object["tempo"], 0);
//     row.channel = VarNumbers::clampedInt (tree.getProperty (ids::channel), 1, 16, 1);

#include <juce_core/juce_core.h>

#include <optional>

namespace VarNumbers
{
/** The value as JUCE's conversion to int64 gives it: void and what is no
    number 0, a bool 0 or 1, an int or int64 itself, a finite double
    truncated toward zero, a string's leading integer (white space, an
    optional '-', digits). Nothing for NaN, an infinity, a double or a
    string's integer outside the int64 range. */
std::optional<juce::int64> toInt64 (const juce::var& value);

/** As toInt64, and nothing when the value lies outside the int range. */
std::optional<int> toInt (const juce::var& value);

/** The value as JUCE's conversion to double gives it (a string's number as
    String::getDoubleValue reads it), or nothing for a string whose exponent
    JUCE's reader would overflow. NaN and infinities come through: callers
    clamp and test for NaN as before. */
std::optional<double> toDouble (const juce::var& value);

/** toDouble, or the fallback when there is none. */
double doubleOr (const juce::var& value, double fallback);

/** toInt, or the fallback when there is none. */
int intOr (const juce::var& value, int fallback);

/** toInt64, or the fallback when there is none. */
juce::int64 int64Or (const juce::var& value, juce::int64 fallback);

/** The value held to [low, high]: one beyond either end, also beyond the
    int range or infinite, becomes that end; NaN or a string's integer
    beyond the int64 range gives the fallback (itself held to the range). */
int clampedInt (const juce::var& value, int low, int high, int fallback);

/** As clampedInt, for a range of int64. */
juce::int64 clampedInt64 (const juce::var& value, juce::int64 low, juce::int64 high, juce::int64 fallback);
} // namespace VarNumbers
