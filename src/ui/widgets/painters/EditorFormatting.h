#pragma once

// Number and label texts several panels of the browser share: button widths,
// thousands separators, the compact count badges of the result tabs and the
// audition speed labels. Pure functions; message thread in practice.

#include <juce_gui_basics/juce_gui_basics.h>

/** The width a text button needs: the text in a 13-pixel font of the style, + 28. */
int getTextButtonWidth (const juce::String& text, int styleFlags);

/** "1,234,567", "-1,000", "999". */
juce::String formatWithThousandsSeparators (juce::int64 value);

/** A row count as a badge: "999", "1 K", "1.23 M" (or "1,23 M" with a decimal
    comma); "+" when the count is a lower bound. */
juce::String formatCountBadge (juce::int64 count, bool more, juce::juce_wchar decimalSign);

/** The translated text for one when `count` is 1, else the one for many,
    with the count written for `token`: countedText (n, TRANS ("%d file"),
    TRANS ("%d files")). */
juce::String countedText (juce::int64 count, const juce::String& one, const juce::String& many, const char* token = "%d");

/** 1 decimal from 10 up, else 2; trailing zeros dropped; the language's
    decimal sign (UiLanguage::decimalSign); " " + unit. */
juce::String formatBadgeNumber (double value, const juce::String& unit, juce::juce_wchar decimalSign);

/** The labels of the audition speed chip: "¼", "½", "1×", "2×", "4×". */
const juce::StringArray& getAuditionSpeedLabels();
