#include "foundation/VarNumbers.h"

#include "foundation/DecimalText.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace VarNumbers
{
namespace
{
/** A string's leading integer as JUCE's String::getLargeIntValue reads it
    (white space, an optional '-', then digits; none give 0), or nothing
    when it leaves the int64 range, where JUCE's sum wraps. */
std::optional<juce::int64> leadingInteger (const juce::String& text)
{
    const auto* p = text.toRawUTF8();
    while (DecimalText::isAsciiSpace (*p))
        ++p;
    const bool negative = *p == '-';
    if (negative)
        ++p;

    constexpr auto largest = (std::uint64_t) std::numeric_limits<juce::int64>::max();
    std::uint64_t magnitude = 0;
    for (; DecimalText::isDigit (*p); ++p)
    {
        const auto digit = (std::uint64_t) (*p - '0');
        if (magnitude > (largest + 1 - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (magnitude > largest + (negative ? 1 : 0))
        return std::nullopt;
    // Two's complement gives -2^63 for the one magnitude past the range.
    return negative ? (juce::int64) (0 - magnitude) : (juce::int64) magnitude;
}

/** Whether the double truncated toward zero lies in the int64 range: from
    -2^63 inclusive to 2^63 exclusive, both exact in a double. */
bool fitsInt64 (double value)
{
    constexpr double twoTo63 = 9223372036854775808.0;
    return value >= -twoTo63 && value < twoTo63;
}
} // namespace

std::optional<juce::int64> toInt64 (const juce::var& value)
{
    if (value.isDouble())
    {
        const auto d = (double) value;
        if (std::isnan (d) || ! fitsInt64 (d))
            return std::nullopt;
        return (juce::int64) d;
    }
    if (value.isString())
        return leadingInteger (value.toString());
    // void, bool, int, int64 and what is no number convert without a cast
    // that could overflow.
    return (juce::int64) value;
}

std::optional<double> toDouble (const juce::var& value)
{
    if (value.isString())
        return DecimalText::readDouble (value.toString());
    return (double) value;
}

double doubleOr (const juce::var& value, double fallback)
{
    return toDouble (value).value_or (fallback);
}

std::optional<int> toInt (const juce::var& value)
{
    const auto wide = toInt64 (value);
    if (! wide || *wide < std::numeric_limits<int>::min() || *wide > std::numeric_limits<int>::max())
        return std::nullopt;
    return (int) *wide;
}

int intOr (const juce::var& value, int fallback)
{
    return toInt (value).value_or (fallback);
}

juce::int64 int64Or (const juce::var& value, juce::int64 fallback)
{
    return toInt64 (value).value_or (fallback);
}

juce::int64 clampedInt64 (const juce::var& value, juce::int64 low, juce::int64 high, juce::int64 fallback)
{
    if (high < low)
        std::swap (low, high);
    if (value.isDouble())
    {
        const auto d = (double) value;
        if (std::isnan (d))
            return juce::jlimit (low, high, fallback);
        // Compared as doubles, the ends may round outward; what lies between
        // them converts exactly enough and stays inside the int64 range.
        if (d <= (double) low)
            return low;
        if (d >= (double) high)
            return high;
        return juce::jlimit (low, high, (juce::int64) d);
    }
    if (const auto wide = toInt64 (value))
        return juce::jlimit (low, high, *wide);
    return juce::jlimit (low, high, fallback);
}

int clampedInt (const juce::var& value, int low, int high, int fallback)
{
    return (int) clampedInt64 (value, low, high, fallback);
}
} // namespace VarNumbers
