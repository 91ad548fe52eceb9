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

// The mapped characters are written into one buffer and made a String once:
// a String that grows a character at a time measures itself again at each
// step, which made lower-casing a path cost as much as matching it.
template <typename MapChar>
juce::String mapEach (const juce::String& text, MapChar mapChar)
{
    // A character's mapping takes at most four bytes, and the text has no
    // more characters than bytes.
    const auto capacity = text.getNumBytesAsUTF8() * 4 + 1;
    char small[512];
    juce::HeapBlock<char> large;
    char* start = small;
    if (capacity > sizeof (small))
    {
        large.malloc (capacity);
        start = large.get();
    }
    juce::CharPointer_UTF8 out (start);
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (const auto mapped = mapChar (p.getAndAdvance()); mapped != 0)
            out.write (mapped);
    out.writeNull();
    return juce::String (juce::CharPointer_UTF8 (start));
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
