/*
 * Turns counts, values and button texts into what the interface shows. formatCountBadge() chooses
 * the scale and hands the scaled value to formatBadgeNumber(), which rounds it, trims it and puts
 * in the decimal sign. The other functions stand alone, and the only lasting data is the constant
 * label list.
 */
#include "ui/widgets/painters/EditorFormatting.h"

#include <algorithm>

int getTextButtonWidth (const juce::String& text, int styleFlags)
{
    return (int) juce::Font (13.0f, styleFlags).getStringWidthFloat (text) + 28;
}

juce::String formatWithThousandsSeparators (juce::int64 value)
{
    // Work on the magnitude as unsigned, so the lowest int64 has no overflow.
    const bool negative = value < 0;
    const auto magnitude = negative ? (juce::uint64) 0 - (juce::uint64) value : (juce::uint64) value;
    const auto digits = juce::String (magnitude);
    juce::String grouped;
    const int n = digits.length();
    for (int i = 0; i < n; ++i)
    {
        // Counts the digits still to come: 1234567 has 6 left at i = 1 and 3 left at i = 4, giving
        // 1,234,567. The test on i keeps a comma from leading 123.
        if (i > 0 && (n - i) % 3 == 0)
            grouped << ",";
        grouped << digits[i];
    }
    return negative ? "-" + grouped : grouped;
}

juce::String formatBadgeNumber (double value, const juce::String& unit, juce::juce_wchar decimalSign)
{
    auto text = juce::String (value, value >= 10.0 ? 1 : 2);
    // Zeros are trimmed only behind a decimal point, which stops the loop: 20.0 becomes "20." and
    // then "20", never "2".
    if (text.containsChar ('.'))
    {
        while (text.endsWithChar ('0'))
            text = text.dropLastCharacters (1);
        if (text.endsWithChar ('.'))
            text = text.dropLastCharacters (1);
    }
    return text.replaceCharacter ('.', decimalSign) + " " + unit;
}

juce::String formatCountBadge (juce::int64 count, bool more, juce::juce_wchar decimalSign)
{
    // Negative counts show as 0. From 1000 up the value is scaled, so 12500 becomes 12.5 and reads
    // "12.5 K".
    const auto n = std::max<juce::int64> (count, 0);
    juce::String text;
    if (n >= 1000000)
        text = formatBadgeNumber ((double) n / 1000000.0, "M", decimalSign);
    else if (n < 1000)
        text = juce::String (n);
    else
        text = formatBadgeNumber ((double) n / 1000.0, "K", decimalSign);
    return more ? text + "+" : text;
}

const juce::StringArray& getAuditionSpeedLabels()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const juce::StringArray labels { juce::String::fromUTF8 ("\xc2\xbc"), juce::String::fromUTF8 ("\xc2\xbd"),
                                            juce::String::fromUTF8 ("1\xc3\x97"), juce::String::fromUTF8 ("2\xc3\x97"),
                                            juce::String::fromUTF8 ("4\xc3\x97") };
    return labels;
}

juce::String countedText (juce::int64 count, const juce::String& one, const juce::String& many, const char* token)
{
    return (count == 1 ? one : many).replace (token, juce::String (count));
}
