/*
 * Classifies and converts characters in two steps: ASCII is answered by plain range checks and
 * arithmetic, anything else by the wide-character functions given one shared locale object. The
 * string functions walk their text code point by code point through the single-character ones, so
 * both levels agree.
 */
#include "library/database/rules/LocaleFreeText.h"

#include <locale.h>
#include <wctype.h>

namespace corvane
{
namespace
{
// Created once and never freed: it lives as long as the process.
locale_t utf8Locale() noexcept
{
    // newlocale returns zero when the system has no such locale. That result is kept as well, so
    // callers test it before use.
    static const locale_t loc = ::newlocale (LC_CTYPE_MASK, "C.UTF-8", (locale_t) 0);
    return loc;
}

bool isAscii (juce::juce_wchar c) noexcept { return c >= 0 && c < 0x80; }
} // namespace

bool LocaleFreeText::isLetter (juce::juce_wchar c) noexcept
{
    if (isAscii (c))
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (auto loc = utf8Locale())
        return ::iswalpha_l ((wint_t) c, loc) != 0;
    // Without the locale object a non-ASCII character counts as no letter, and the case
    // conversions return it unchanged.
    return false;
}

bool LocaleFreeText::isDigit (juce::juce_wchar c) noexcept
{
    // Only the ASCII digits count, as iswdigit defines them.
    return c >= '0' && c <= '9';
}

juce::juce_wchar LocaleFreeText::toLower (juce::juce_wchar c) noexcept
{
    if (isAscii (c))
        return (c >= 'A' && c <= 'Z') ? (juce::juce_wchar) (c + 32) : c;
    if (auto loc = utf8Locale())
        return (juce::juce_wchar) ::towlower_l ((wint_t) c, loc);
    return c;
}

juce::juce_wchar LocaleFreeText::toUpper (juce::juce_wchar c) noexcept
{
    if (isAscii (c))
        return (c >= 'a' && c <= 'z') ? (juce::juce_wchar) (c - 32) : c;
    if (auto loc = utf8Locale())
        return (juce::juce_wchar) ::towupper_l ((wint_t) c, loc);
    return c;
}

namespace
{
template <typename Convert>
juce::String mapEach (const juce::String& text, Convert convert)
{
    juce::String result;
    // The source's size is only a first estimate, since a converted character may need a different
    // number of UTF-8 bytes.
    result.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        result += convert (p.getAndAdvance());
    return result;
}
} // namespace

juce::String LocaleFreeText::toLower (const juce::String& text)
{
    return mapEach (text, [] (juce::juce_wchar c) { return toLower (c); });
}

juce::String LocaleFreeText::toUpper (const juce::String& text)
{
    return mapEach (text, [] (juce::juce_wchar c) { return toUpper (c); });
}

bool LocaleFreeText::equalsIgnoreCase (const juce::String& a, const juce::String& b)
{
    auto p = a.getCharPointer();
    auto q = b.getCharPointer();
    for (;;)
    {
        // Both pointers may step past their terminator here, but the loop ends in that same round.
        // For "ab" and "abc" the third round compares 0 with 'c' and returns false.
        const auto c = p.getAndAdvance();
        const auto d = q.getAndAdvance();
        if (toLower (c) != toLower (d))
            return false;
        if (c == 0)
            return true;
    }
}
} // namespace corvane
