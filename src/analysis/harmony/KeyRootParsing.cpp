#include "analysis/harmony/KeyRootParsing.h"

#include <string>

namespace
{
struct RootName
{
    const char* name;
    int root;
};

constexpr RootName rootNames[] = {
    { "C", 0 },  { "B#", 0 },  { "C#", 1 }, { "DB", 1 },  { "D", 2 },   { "D#", 3 }, { "EB", 3 },
    { "E", 4 },  { "FB", 4 },  { "F", 5 },  { "E#", 5 },  { "F#", 6 },  { "GB", 6 }, { "G", 7 },
    { "G#", 8 }, { "AB", 8 },  { "A", 9 },  { "A#", 10 }, { "BB", 10 }, { "B", 11 }, { "CB", 11 },
};

bool isAsciiSpace (char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
} // namespace

ParsedKeyRoot parseKeyRoot (const juce::String& text)
{
    // Upper-casing is done on ASCII only, so the answer never depends on the
    // process locale.
    std::string s = text.toStdString();

    size_t begin = 0, end = s.size();
    while (begin < end && isAsciiSpace (s[begin]))
        ++begin;
    while (end > begin && isAsciiSpace (s[end - 1]))
        --end;

    s = s.substr (begin, end - begin);
    for (auto& c : s)
        if (c >= 'a' && c <= 'z')
            c = (char) (c - 'a' + 'A');

    for (const auto& entry : rootNames)
        if (s == entry.name)
            return { entry.root, true };

    return {};
}

juce::String enharmonicRootAlternative (const juce::String& key)
{
    auto root = key.upToFirstOccurrenceOf (" ", false, false);
    if (root.length() > 2)
        root = root.substring (0, 2);

    static const char* const pairs[][2] = {
        { "C#", "Db" }, { "D#", "Eb" }, { "F#", "Gb" }, { "G#", "Ab" }, { "A#", "Bb" },
    };
    for (const auto& pair : pairs)
    {
        if (root == pair[0])
            return pair[1];
        if (root == pair[1])
            return pair[0];
    }
    return {};
}

ParsedKeyRoot parseKeyText (const juce::String& keyText)
{
    auto text = keyText.trim();
    if (text.isEmpty())
        return {};

    // A remark in brackets ("Am (relative C)") is not part of the key; a
    // text that starts with a bracket has no key before it and stays whole.
    const int open = text.indexOfChar ('(');
    if (open > 0 && text.indexOfChar (open + 1, ')') > open)
        text = text.substring (0, open).trim();

    // Only "#" and a lower-case "b" are accidentals: "GB" is G followed by
    // something else, "Gb" is G flat.
    auto root = text.substring (0, 1);
    if (text.length() >= 2 && (text[1] == '#' || text[1] == 'b'))
        root += text.substring (1, 2);
    return parseKeyRoot (root);
}
