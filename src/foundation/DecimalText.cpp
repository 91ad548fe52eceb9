/*
 * Turns decimal text into numbers by first rewriting it into a small, bounded buffer and letting
 * strtod do the rounding. The pointer form of readDouble does the scanning: sign, special words,
 * digits, then exponent, each step moving the caller's p. The string form wraps it, while readInt
 * scans on its own in 64-bit arithmetic. An empty optional means a number outside the accepted
 * range, whereas text without digits gives 0.
 */
#include "foundation/DecimalText.h"

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <locale.h>

namespace DecimalText
{
namespace decimal_text_detail
{
static char lower (char c) { return (c >= 'A' && c <= 'Z') ? (char) (c - 'A' + 'a') : c; }

// The word must be given in lower case, since only the text is folded. The check against end comes
// first, so a short text is never read past its end.
static bool startsWithIgnoringCase (const char* p, const char* end, const char* word)
{
    for (; *word != 0; ++p, ++word)
        if (p >= end || lower (*p) != *word)
            return false;
    return true;
}

/** strtod in the "C" locale, whatever the process has set. */
static double strtodC (const char* text)
{
    // Made once and kept for the life of the process. Under a locale with a decimal comma, plain
    // strtod would stop at the '.' and read "1.5" as 1.
    static const locale_t cLocale = newlocale (LC_ALL_MASK, "C", nullptr);
    return strtod_l (text, nullptr, cLocale);
}

/** Three characters for the exponent, written as JUCE writes them: a
    hundreds "digit" above 9 is not a digit, and strtod stops there. */
static char* writeExponentDigits (int exponent, char* destination)
{
    auto divisor = 100;
    while (divisor > 1)
    {
        const auto digit = exponent / divisor;
        *destination++ = (char) ('0' + (char) digit);
        exponent -= digit * divisor;
        divisor /= 10;
    }
    *destination++ = (char) ('0' + (char) exponent);
    return destination;
}
} // namespace decimal_text_detail

std::optional<double> readDouble (const char*& p, const char* end)
{
    using namespace decimal_text_detail;
    constexpr auto inf = std::numeric_limits<double>::infinity();
    // Significant digits kept, one more than a double needs for rounding.
    constexpr int maxSignificantDigits = 17 + 1;

    while (p < end && isAsciiSpace (*p))
        ++p;
    const auto* const endOfWhitespace = p;

    // Digits, '.', 'e', the exponent's sign and three digits, the terminator.
    char buffer[maxSignificantDigits + 7 + 1] = {};
    char* write = buffer;
    bool negative = false;

    if (p < end && (*p == '-' || *p == '+'))
    {
        negative = *p == '-';
        if (negative)
            *write++ = '-';
        ++p;
    }

    if (p < end && (lower (*p) == 'n' || lower (*p) == 'i'))
    {
        if (startsWithIgnoringCase (p, end, "nan"))
        {
            p += 3;
            return std::numeric_limits<double>::quiet_NaN();
        }
        if (startsWithIgnoringCase (p, end, "inf"))
        {
            p += 3;
            return negative ? -inf : inf;
        }
        // Gives back the sign as well, so "-nothing" reads as 0 with p at the '-'.
        p = endOfWhitespace;
        return 0.0;
    }

    int significantDigits = 0, extraExponent = 0;
    bool pointFound = false, leadingZeros = false;

    while (p < end)
    {
        if (isDigit (*p))
        {
            const auto digit = *p++ - '0';
            if (pointFound)
            {
                // Fraction digits past the limit are consumed but change nothing, so they need no
                // exponent correction.
                if (significantDigits >= maxSignificantDigits)
                    continue;
            }
            else
            {
                // Each whole-number digit dropped here is worth a factor of ten:
                // "12345678901234567890" becomes "123456789012345678e002".
                if (significantDigits >= maxSignificantDigits)
                {
                    // Bounded by the text's length, which callers keep far
                    // below the int range.
                    ++extraExponent;
                    continue;
                }
                // Zeros before the first other digit are not written or counted, but the flag
                // tells "0" from text without digits. Zeros after the point are written and do
                // count towards the limit.
                if (significantDigits == 0 && digit == 0)
                {
                    leadingZeros = true;
                    continue;
                }
            }
            *write++ = (char) ('0' + digit);
            ++significantDigits;
        }
        else if (! pointFound && *p == '.')
        {
            ++p;
            *write++ = '.';
            pointFound = true;
        }
        else
            break;
    }

    if (! leadingZeros && significantDigits == 0)
    {
        p = endOfWhitespace;
        return 0.0;
    }

    if (p < end && (*p == 'e' || *p == 'E'))
    {
        const auto* const startOfExponent = p;
        *write++ = 'e';
        bool exponentPositive = true;

        ++p;
        if (p < end && (*p == '-' || *p == '+'))
            exponentPositive = *p++ == '+';

        std::int64_t exponent = 0;
        const auto* const startOfDigits = p;
        while (p < end && isDigit (*p))
        {
            const auto digit = *p++ - '0';
            if (digit != 0 || exponent != 0)
            {
                // The previous value is at most the int maximum, so this step cannot overflow 64
                // bits.
                exponent = exponent * 10 + digit;
                if (exponent > std::numeric_limits<int>::max())
                    return std::nullopt;
            }
        }

        // An 'e' without digits is not part of the number: "5e+" gives 5 and leaves p at the 'e'.
        if (p == startOfDigits)
            p = startOfExponent;

        // With 22 whole digits and "e-3", four digits were dropped, so the exponent written is 4 -
        // 3 = 1.
        exponent = extraExponent + (exponentPositive ? exponent : -exponent);
        if (exponent < std::numeric_limits<int>::min() || exponent > std::numeric_limits<int>::max())
            return std::nullopt;

        if (exponent < 0)
        {
            if (exponent < std::numeric_limits<double>::min_exponent10 - 1)
                return negative ? -0.0 : 0.0;
            *write++ = '-';
            exponent = -exponent;
        }
        else if (exponent > std::numeric_limits<double>::max_exponent10 + 1)
        {
            return negative ? -inf : inf;
        }

        // The returned position is not needed: the buffer starts zero-filled, so the text is
        // already terminated.
        writeExponentDigits ((int) exponent, write);
    }
    else if (extraExponent > 0)
    {
        *write++ = 'e';
        writeExponentDigits (extraExponent, write);
    }

    return strtodC (buffer);
}

std::optional<double> readDouble (const juce::String& text)
{
    const auto* p = text.toRawUTF8();
    return readDouble (p, p + std::strlen (p));
}

std::optional<int> readInt (const juce::String& text)
{
    const auto* p = text.toRawUTF8();
    while (isAsciiSpace (*p))
        ++p;

    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;

    // One past the int range is as far as the value needs to go to be refused.
    constexpr auto limit = (std::int64_t) std::numeric_limits<int>::max() + 1;
    std::int64_t magnitude = 0;
    // Checking after every digit keeps the magnitude small enough for the next multiplication,
    // however long the text is.
    for (; isDigit (*p); ++p)
        if ((magnitude = magnitude * 10 + (*p - '0')) > limit)
            return std::nullopt;

    const auto value = negative ? -magnitude : magnitude;
    // The loop lets 2147483648 through for the sake of the minimum; here it passes with a '-' and
    // is refused without one.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return (int) value;
}
} // namespace DecimalText
