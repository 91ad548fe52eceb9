/*
 * Reads key texts into a root and a mode. parseKeyNames splits a text at its first bracket pair
 * and hands each part to parseKeyNameWithMode, which takes the root through parseKeyRoot and
 * judges the mode from what follows.
 */
#include "analysis/harmony/KeyNameParsing.h"

#include "platform/LocaleIndependentText.h"

ParsedKeyName parseKeyNameWithMode (const juce::String& text)
{
    const auto t = text.trim();
    if (t.isEmpty())
        return {};

    // Characters, not bytes: a multi-byte first character stays whole (and is
    // no root).
    const int rootLength = (t.length() >= 2 && (t[1] == '#' || t[1] == 'b')) ? 2 : 1;
    const auto root = parseKeyRoot (t.substring (0, rootLength));
    if (! root.valid)
        return {};

    // Lower-cased the same in every process, whatever locale the host set.
    const auto rest = corvane::platform::LocaleIndependentText::toLowerCase (t.substring (rootLength).trim());
    auto mode = KeyMode::NotStated;
    // A lone "m" must be the whole rest, so "D mixolydian" stays NotStated instead of turning
    // minor.
    if (rest == "m" || rest.startsWith ("min"))
        mode = KeyMode::Minor;
    else if (rest.startsWith ("maj"))
        mode = KeyMode::Major;

    return { root.root, mode };
}

std::vector<ParsedKeyName> parseKeyNames (const juce::String& text)
{
    std::vector<ParsedKeyName> keys;
    const auto t = text.trim();
    if (t.isEmpty())
        return keys;

    auto main = t;
    juce::String second;
    const int open = t.indexOfChar ('(');
    const int close = t.indexOfChar (')');
    // A ")" before the first "(" prevents the split, and the text is read whole.
    if (open > 0 && close > open)
    {
        main = t.substring (0, open).trim();
        second = t.substring (open + 1, close).trim();
    }

    // Each part is judged alone: an unreadable first key does not drop the second, and equal keys
    // are both listed.
    if (const auto key = parseKeyNameWithMode (main); key.hasRoot())
        keys.push_back (key);
    if (second.isNotEmpty())
        if (const auto key = parseKeyNameWithMode (second); key.hasRoot())
            keys.push_back (key);
    return keys;
}
