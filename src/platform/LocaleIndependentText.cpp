#include "platform/LocaleIndependentText.h"

#include <locale.h>
#include <wctype.h>

namespace corvane::platform
{
namespace
{
/** A Unicode character-type locale, created once and never freed (it is used
    until the very end of the process). Null when the system has none, in
    which case only ASCII is mapped. */
locale_t unicodeLocale() noexcept
{
    static const locale_t locale = []
    {
        for (auto* name : { "C.UTF-8", "C.utf8", "en_US.UTF-8" })
            if (auto l = ::newlocale (LC_CTYPE_MASK, name, (locale_t) 0))
                return l;
        return (locale_t) 0;
    }();
    return locale;
}

bool isAscii (juce::juce_wchar c) noexcept { return c >= 0 && c < 0x80; }

template <typename MapChar>
juce::String mapEach (const juce::String& text, MapChar mapChar)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        result += mapChar (p.getAndAdvance());
    return result;
}
} // namespace

juce::juce_wchar LocaleIndependentText::toLowerCase (juce::juce_wchar c) noexcept
{
    if (isAscii (c))
        return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
    if (auto l = unicodeLocale())
        return (juce::juce_wchar) ::towlower_l ((wint_t) c, l);
    return c;
}

juce::juce_wchar LocaleIndependentText::toUpperCase (juce::juce_wchar c) noexcept
{
    if (isAscii (c))
        return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
    if (auto l = unicodeLocale())
        return (juce::juce_wchar) ::towupper_l ((wint_t) c, l);
    return c;
}

bool LocaleIndependentText::isLetter (juce::juce_wchar c) noexcept
{
    if (isAscii (c))
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (auto l = unicodeLocale())
        return ::iswalpha_l ((wint_t) c, l) != 0;
    return false;
}

bool LocaleIndependentText::isLetterOrDigit (juce::juce_wchar c) noexcept
{
    return (c >= '0' && c <= '9') || isLetter (c);
}

juce::String LocaleIndependentText::toLowerCase (const juce::String& text)
{
    return mapEach (text, [] (juce::juce_wchar c) { return toLowerCase (c); });
}

juce::String LocaleIndependentText::toUpperCase (const juce::String& text)
{
    return mapEach (text, [] (juce::juce_wchar c) { return toUpperCase (c); });
}

bool LocaleIndependentText::equalsIgnoringCase (const juce::String& a, const juce::String& b)
{
    return toLowerCase (a) == toLowerCase (b);
}
} // namespace corvane::platform
