/*
 * Turns the unread words of a parsed query into one line of advice. describe walks the words in
 * query order and asks formThatWorks for each one's advice, which is chosen by the word's reason
 * and then by its field. The helpers above them build the translated phrases and recognise a range
 * typed with a dash.
 */
#include "ui/browser/search/UnreadSearchWords.h"

namespace UnreadSearchWords
{
namespace
{
using Reason = UnreadSearchWord::Reason;

bool isNumberText (const juce::String& text)
{
    // The search's own number parser decides, so a bound offered in the advice is one that this
    // parser accepts.
    double ignored = 0.0;
    return parseSearchNumber (text, ignored);
}

/** "100-130" or "100–130" as its two ends; false for anything else ("-5"
    is a number, not a range). */
bool splitRange (const juce::String& value, juce::String& low, juce::String& high)
{
    for (const auto* dash : { "-", "\xe2\x80\x93" })
    {
        // The second dash is several bytes long, so it must be decoded as UTF-8; length() below
        // then counts it as one character.
        const auto separator = juce::String (juce::CharPointer_UTF8 (dash));
        // The search starts at index 1 so that a leading minus is not taken for the separator:
        // "-5" finds none, while "-5-10" splits into "-5" and "10".
        const auto at = value.indexOf (1, separator);
        if (at <= 0)
            continue;
        low = value.substring (0, at);
        high = value.substring (at + separator.length());
        // low and high are already overwritten when this test fails, so callers may use them only
        // after true. A second dash is refused: "100--130" would leave "-130" as the upper end.
        if (isNumberText (low) && isNumberText (high) && ! high.startsWithChar ('-'))
            return true;
    }
    return false;
}

// The placeholder is filled after translation, so a translation can put the form anywhere in its
// sentence.
juce::String use (const juce::String& form) { return TRANS ("use {form}").replace ("{form}", form); }

juce::String useColumnFilter (const juce::String& column)
{
    return TRANS ("use the {column} column's filter").replace ("{column}", column);
}

/** One word that works for the field, as an example of its values. */
juce::String example (const juce::String& field)
{
    if (field == "tempo" || field == "bpm")
        return field + ":120, " + field + ":>100";
    if (field == "rating")
        return "rating:>=3";
    if (field == "key")
        return "key:Am, key:F#";
    if (field == "filename" || field == "name")
        return field + ":kick";
    return field + ":live";
}
} // namespace

juce::String formThatWorks (const UnreadSearchWord& word)
{
    const auto& field = word.field;
    switch (word.reason)
    {
        case Reason::notANumber:
        {
            // A range typed with a dash is the usual slip: its own two
            // bounds, as the grammar reads them.
            juce::String low, high;
            // With comparator 0, field "bpm" and value "100-130" give "bpm:>=100 bpm:<=130"; a
            // value that does not split gets the field's general example.
            if (word.comparator == 0 && splitRange (word.value, low, high))
                return use (field + ":>=" + low + " " + field + ":<=" + high);
            return use (example (field));
        }
        case Reason::noTempo:     return use (field + ":120");
        case Reason::noKeyRoot:
        case Reason::noValue:     return use (example (field));
        case Reason::notSearched:
            return field == "tag" ? useColumnFilter (TRANS ("Type")) : useColumnFilter (TRANS ("Bars"));
        case Reason::noSuchField:
            if (field == "type" || field == "types" || field == "role" || field == "class")
                return useColumnFilter (TRANS ("Type"));
            if (field == "genre")
                return useColumnFilter (TRANS ("Genre"));
            if (field == "bars")
                return useColumnFilter (TRANS ("Bars"));
            // The field names are inserted outside the translated text, so they stay the same in
            // each language.
            return TRANS ("search fields: {fields}").replace ("{fields}", "name:, notes:, key:, bpm:, rating:");
    }
    return {};
}

juce::String describe (const ParsedSearchQuery& query)
{
    if (query.unreadWords.empty())
        return {};
    juce::StringArray parts;
    for (const auto& word : query.unreadWords)
        parts.add (word.word + " (" + formThatWorks (word) + ")");
    return TRANS ("Not understood:") + " " + parts.joinIntoString ("; ");
}
} // namespace UnreadSearchWords
