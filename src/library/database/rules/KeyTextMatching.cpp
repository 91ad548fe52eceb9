/*
 * Decides whether a written musical key such as "C# min" or "C maj (A min)" fits a chosen root and
 * mode. Key text is split at its first parenthesis and shortened to a root with an optional "m";
 * roots are then compared by spelling, by enharmonic partner or by pitch class number. One path
 * tests a key against a single prepared root, the other against a filter's set of pitch classes.
 * All functions are stateless, and case is folded through the locale-independent helpers.
 */
#include "library/database/rules/KeyTextMatching.h"

#include "platform/LocaleIndependentText.h"

using Text = corvane::platform::LocaleIndependentText;

namespace
{
bool sameIgnoringCase (const juce::String& a, const juce::String& b)
{
    return Text::toLowerCase (a) == Text::toLowerCase (b);
}

// The index is the pitch class, with C as 0, so both tables must keep the same order.
const char* const sharpNames[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
const char* const flatNames[12]  = { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };

// Covers the spellings the two tables lack (E#, B#, Cb, Fb). A name occurs in one pair only, so it
// has at most one partner, and callers may look at the first alone.
const char* const enharmonicPairs[][2] = {
    { "C#", "Db" }, { "D#", "Eb" }, { "F#", "Gb" }, { "G#", "Ab" }, { "A#", "Bb" },
    { "E#", "F" },  { "B#", "C" },  { "Cb", "B" },  { "Fb", "E" },
};

juce::String upperFirst (juce::juce_wchar c)
{
    return juce::String::charToString (Text::toUpperCase (c));
}

/** The root of a compact key: two characters when the second is '#' or 'b'. */
juce::String rootOfShortKey (const juce::String& shortKey)
{
    if (shortKey.length() >= 2 && (shortKey[1] == '#' || shortKey[1] == 'b'))
        return shortKey.substring (0, 2);
    return shortKey.substring (0, 1);
}

int pitchClassOfName (const juce::String& root)
{
    for (int pc = 0; pc < 12; ++pc)
        if (sameIgnoringCase (root, sharpNames[pc])
            || sameIgnoringCase (root, flatNames[pc]))
            return pc;
    return -1;
}

// Compares numbers, so a set holding 1 accepts both "C#" and "Db". An unknown name gives -1, which
// is not looked up.
bool pitchClassOrPartnerIn (const juce::String& root, const std::set<int>& roots)
{
    const int pc = keyRootPitchClass (root);
    if (pc >= 0 && roots.count (pc) > 0)
        return true;
    for (auto& alt : enharmonicAlternatives (root))
    {
        const int altPc = keyRootPitchClass (alt);
        if (altPc >= 0 && roots.count (altPc) > 0)
            return true;
    }
    return false;
}
} // namespace

// Gives "F#m" for "F# minor", "Ebm" for "ebm", "C" for "CM" and an empty text for an empty key.
// The mode is read from the whole text, so "C maj (A min)" would give "Cm"; callers that need the
// mode must split at the parenthesis first and pass the main part.
juce::String shortKeyName (const juce::String& key)
{
    const auto t = key.trim();
    juce::String root;

    if (t.contains (" maj") || t.contains (" min"))
    {
        const int space = t.indexOfChar (' ');
        root = space > 0 ? t.substring (0, space) : juce::String();
        if (root.isNotEmpty())
            root = upperFirst (root[0]) + Text::toLowerCase (root.substring (1));
        if (t.contains (" min"))
            return root + "m";
    }
    else if (t.length() >= 2 && (t[1] == '#' || t[1] == 'b'))
    {
        root = upperFirst (t[0]) + juce::String::charToString (t[1]);
    }
    else if (t.isNotEmpty())
    {
        root = upperFirst (t[0]);
    }

    // A closing "m" counts in lower case only, as "CM" is major, while "min" counts in any case.
    // The length test keeps a lone "m" from being read as a minor key.
    const bool minor = Text::toLowerCase (t).contains ("min")
                    || (t.length() > 1 && t.getLastCharacter() == 'm');
    return minor ? root + "m" : root;
}

// Compares exactly, so the root must already be spelled with a capital letter: "Db" gives "C#",
// "db" gives nothing.
juce::StringArray enharmonicAlternatives (const juce::String& root)
{
    for (auto& pair : enharmonicPairs)
    {
        if (root == pair[0])
            return { pair[1] };
        if (root == pair[1])
            return { pair[0] };
    }
    return {};
}

// Names in the tables resolve directly and in any case; the others go through their partner, so
// "E#" becomes "F" and gives 5. Returns -1 for a text that is no note name.
int keyRootPitchClass (const juce::String& root)
{
    const int pc = pitchClassOfName (root);
    if (pc >= 0)
        return pc;
    for (auto& alt : enharmonicAlternatives (root))
    {
        const int altPc = pitchClassOfName (alt);
        if (altPc >= 0)
            return altPc;
    }
    return -1;
}

// Does the work that depends on the root alone, so that one root can be tested against many keys
// without repeating it.
PreparedKeyRoot prepareKeyRoot (const juce::String& root)
{
    PreparedKeyRoot prepared;
    if (auto p = root.getCharPointer(); ! p.isEmpty())
    {
        prepared.noteName = upperFirst (p.getAndAdvance());
        // After a one-letter root the pointer stands on the terminating null, which matches
        // neither sign.
        if (const auto second = *p; second == '#' || second == 'b')
            prepared.noteName += juce::String::charToString (second);
    }
    prepared.partners = enharmonicAlternatives (prepared.noteName);
    prepared.upperCased = Text::toUpperCase (root);
    prepared.upperCasedLength = prepared.upperCased.length();
    return prepared;
}

bool keyRootMatches (const juce::String& key, const juce::String& root)
{
    return keyRootMatches (key, prepareKeyRoot (root));
}

bool keyRootMatches (const juce::String& key, const PreparedKeyRoot& root)
{
    const auto& rootR = root.noteName;
    const auto& partners = root.partners;
    const auto& R = root.upperCased;

    // A dual key names its second key in parentheses, and the second key is
    // tested the same way. Real keys nest once; the walk stops after a few
    // levels so that a pathological text cannot cost time and stack in
    // proportion to its square (every level copies the rest of the text).
    auto text = key;
    for (int level = 0; level <= maxNestedAlternativeKeys; ++level)
    {
        if (text.isEmpty())
            return false;

        // A root longer than the key cannot begin it; the lengths are
        // compared first, as startsWith would count the root's every time.
        const auto K = Text::toUpperCase (text);
        if (const auto keyLength = K.length(); keyLength >= root.upperCasedLength && K.startsWith (R))
        {
            if (keyLength == root.upperCasedLength)
                return true;
            // The root must not be the start of a longer note name: "A" matches "A minor" but not
            // "Ab" or "A#m". The text is upper-cased, so a flat sign appears as 'B'.
            const auto next = K[root.upperCasedLength];
            if (next != '#' && next != 'B')
                return true;
        }

        // Catches what the prefix test cannot, a different spelling of the same note: root "Db"
        // has the partner "C#" and so matches "C#m".
        const auto rootK = rootOfShortKey (shortKeyName (text));
        if (rootK == rootR || (! partners.isEmpty() && rootK == partners[0]))
            return true;

        const auto split = splitKeyAtParenthesis (text);
        if (! split.hasAlternative || split.alternative.isEmpty())
            return false;
        // The alternative starts after the parenthesis, so the text gets shorter at each level.
        // For "C maj (A min)" and root "A", the first level fails and the second tests "A min".
        text = split.alternative;
    }
    return false;
}

bool keyMatchesRootAndMode (const juce::String& key, const juce::String& root, int mode)
{
    return keyMatchesRootAndMode (key, prepareKeyRoot (root), mode);
}

// Mode 0 accepts any mode, 1 is major and 2 is minor. The mode applies to the main key only; an
// alternative in parentheses is matched by root alone, so "C maj (A min)" fits root "A" in mode 1
// as well.
bool keyMatchesRootAndMode (const juce::String& key, const PreparedKeyRoot& root, int mode)
{
    if (mode == 0)
        return keyRootMatches (key, root);
    if (key.isEmpty())
        return false;

    const auto split = splitKeyAtParenthesis (key);
    const bool minor = shortKeyName (split.main).containsChar ('m');
    if (((mode == 1 && ! minor) || (mode == 2 && minor)) && keyRootMatches (split.main, root))
        return true;
    if (split.hasAlternative)
        return keyRootMatches (split.alternative, root);
    return false;
}

bool keyTextMatchesColumnFilter (const juce::String& key, const KeyFilterState& filter)
{
    // Without chosen roots the filter passes everything, empty keys included, and its mode is not
    // looked at.
    if (filter.roots.empty())
        return true;
    if (key.isEmpty())
        return false;

    const auto split = splitKeyAtParenthesis (key);
    const auto shortKey = shortKeyName (split.main);
    const bool minor = shortKey.containsChar ('m');
    const bool modeOk = filter.mode == 0 || (filter.mode == 1 && ! minor) || (filter.mode == 2 && minor);

    // "Dbm" shortens to root "Db", pitch class 1, and passes a filter with root 1 in mode 0 or 2.
    if (modeOk && keyRootPitchClass (rootOfShortKey (shortKey)) >= 0
        && pitchClassOrPartnerIn (rootOfShortKey (shortKey), filter.roots))
        return true;

    // Looks one parenthesis deep, where keyRootMatches() follows nested ones, and like
    // keyMatchesRootAndMode() ignores the mode for the alternative.
    if (split.hasAlternative)
        return pitchClassOrPartnerIn (rootOfShortKey (shortKeyName (split.alternative)), filter.roots);
    return false;
}

KeyTextParts splitKeyAtParenthesis (const juce::String& key)
{
    KeyTextParts split;
    const int open = key.indexOfChar ('(');
    // Covers both no parenthesis and one at the very start; with no text before it to serve as the
    // main key, the whole text is the main key.
    if (open < 1)
    {
        split.main = key;
        return split;
    }
    split.main = key.substring (0, open).trim();
    // Trailing white space goes first, or it would hide the closing parenthesis. All closing ones
    // are dropped, so "C (Am (F))" gives the alternative "Am (F", which can be split again.
    auto alt = key.substring (open + 1).trimEnd();
    while (alt.endsWithChar (')'))
        alt = alt.dropLastCharacters (1);
    split.alternative = alt.trim();
    // Set even when nothing follows the parenthesis, so "C ()" has an alternative that is empty.
    split.hasAlternative = true;
    return split;
}
