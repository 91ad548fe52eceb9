/*
 * Converts between stored text and lists, and splits text into words, with no changing state kept
 * between calls. Both editing functions take the stored text apart with splitSemicolonList, change
 * the items and join them again, so even an edit that changes no item cleans up blanks and empty
 * entries. Adding sorts the whole list, while removing leaves the order alone. The two word
 * splitters share one character scan.
 */
#include "library/database/rules/StoredLists.h"

#include "platform/LocaleIndependentText.h"

#include <algorithm>
#include <string>

using Text = corvane::platform::LocaleIndependentText;

juce::String foldAsciiCase (const juce::String& text)
{
    // On the UTF-8 bytes: A-Z never occur inside a longer sequence, and one
    // string made at the end keeps a long text linear (a JUCE string grown a
    // character at a time looks for its own end at every step).
    std::string bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
    // Bytes of non-ASCII characters fail the range test whether char is signed or not. 'K' (75)
    // becomes 'k' (107).
    for (auto& byte : bytes)
        if (byte >= 'A' && byte <= 'Z')
            byte = (char) (byte + ('a' - 'A'));
    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}

juce::StringArray splitSemicolonList (const juce::String& text)
{
    juce::StringArray items;
    int start = 0;
    for (;;)
    {
        // Without a further ";" the last item runs to the end of the text. "a;;b" yields "a", an
        // empty piece that is dropped, and "b"; after a trailing ";" the last piece is empty too.
        const int end = text.indexOfChar (start, ';');
        const auto item = text.substring (start, end < 0 ? text.length() : end).trim();
        if (item.isNotEmpty())
            items.add (item);
        if (end < 0)
            break;
        start = end + 1;
    }
    return items;
}

juce::String addToSemicolonList (const juce::String& storedList, const juce::String& item)
{
    auto items = splitSemicolonList (storedList);
    const auto wanted = item.trim();
    if (wanted.isNotEmpty())
    {
        // Only the new item is tested, so duplicates already in the stored list stay.
        const bool present = std::any_of (items.begin(), items.end(), [&] (const juce::String& s) {
            return Text::equalsIgnoringCase (s, wanted);
        });
        if (! present)
            items.add (wanted);
    }

    std::vector<juce::String> sorted (items.begin(), items.end());
    // A stable sort, so items that differ only in letter case compare equal and keep their stored
    // order.
    std::stable_sort (sorted.begin(), sorted.end(), [] (const juce::String& a, const juce::String& b) {
        return Text::toLowerCase (a).compare (Text::toLowerCase (b)) < 0;
    });

    juce::StringArray result;
    for (auto& s : sorted)
        result.add (s);
    return result.joinIntoString (";");
}

juce::String removeFromSemicolonList (const juce::String& storedList, const juce::String& item)
{
    // An empty item matches nothing, because the split has already dropped empty entries; the list
    // then only comes back normalised.
    const auto unwanted = item.trim();
    juce::StringArray kept;
    for (auto& s : splitSemicolonList (storedList))
        if (! Text::equalsIgnoringCase (s, unwanted))
            kept.add (s);
    return kept.joinIntoString (";");
}

juce::StringArray splitAlnumRuns (const juce::String& text)
{
    juce::StringArray words;
    juce::String current;
    // Meaningful only while current holds text; it is set again with each character added.
    bool currentIsDigits = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const bool digit = (c >= '0' && c <= '9');
        const bool letter = ! digit && Text::isLetter (c);

        if (! digit && ! letter)
        {
            if (current.isNotEmpty())
                words.add (current);
            current.clear();
            continue;
        }
        // In "808Loop" the "L" is no digit while the run is, so "808" is stored and "L" starts the
        // next word.
        if (current.isNotEmpty() && digit != currentIsDigits)
        {
            words.add (current);
            current.clear();
        }
        current += c;
        currentIsDigits = digit;
    }
    if (current.isNotEmpty())
        words.add (current);
    return words;
}

juce::StringArray splitFileNameWords (const juce::String& text)
{
    auto words = splitAlnumRuns (text);
    for (auto& w : words)
        w = Text::toLowerCase (w);
    return words;
}

const juce::StringArray& libraryNoteNames()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Positions count from C as 0, so 9 gives "A".
    static const juce::StringArray names { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return names;
}

juce::String collectionMembershipTokenKey (juce::int64 collectionRef)
{
    return "collmemb::" + juce::String (collectionRef);
}
