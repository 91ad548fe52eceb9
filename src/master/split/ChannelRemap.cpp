#include "master/split/ChannelRemap.h"

#include <limits>

namespace
{
/** Leading whitespace, an optional sign, then digits; stops at the first
    other character. Saturates instead of wrapping, so a huge index can
    never turn into a small one. */
juce::int64 leadingInteger (juce::String::CharPointerType p)
{
    while (p.isWhitespace())
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = p.getAndAdvance() == '-';
    juce::int64 value = 0;
    for (; p.isDigit(); ++p)
        value = juce::jmin<juce::int64> (value * 10 + (*p - '0'), std::numeric_limits<int>::max());
    return negative ? -value : value;
}
} // namespace

std::map<int, int> parseChannelRemap (const juce::String& text)
{
    std::map<int, int> remap;
    juce::StringArray entries;
    entries.addTokens (text, ";,", {});
    for (const auto& raw : entries)
    {
        const auto entry = raw.trim();
        const int arrow = entry.indexOfChar ('>');
        if (arrow <= 0)
            continue;
        const auto index = leadingInteger (entry.getCharPointer());
        const auto channel = leadingInteger (entry.substring (arrow + 1).getCharPointer());
        if (index < 0 || channel < 1 || channel > 16)
            continue;
        remap[(int) index] = (int) channel;
    }
    return remap;
}
