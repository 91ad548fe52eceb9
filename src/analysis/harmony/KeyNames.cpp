#include "analysis/harmony/KeyNames.h"

#include "analysis/harmony/KeyRootParsing.h"
#include "analysis/read/AsciiText.h"
#include "foundation/music/RoleWords.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace
{
namespace ascii = corvane::ascii;

bool isRootLetter (char c) { return c >= 'a' && c <= 'g'; }
bool isWordChar (char c) { return c >= 'a' && c <= 'z'; }
bool isAccidental (char c) { return c == '#' || c == 'b'; }

/** True at the end of the text, at a blank, or at a character that is
    neither a letter nor a digit. */
bool isWordBoundary (std::string_view t, size_t pos)
{
    return pos >= t.size() || t[pos] == ' ' || ! ascii::isLetterOrDigit (t[pos]);
}

bool continuesWith (std::string_view t, size_t pos, std::string_view word)
{
    return pos <= t.size() && t.substr (pos, word.size()) == word;
}

/** "_" and "-" become blanks, letters lower-case, blank runs one blank,
    surrounding white space gone. */
std::string normalise (const juce::String& text)
{
    std::string out;
    for (char c : text.toStdString())
    {
        if (c == '_' || c == '-')
            c = ' ';
        c = ascii::toLower (c);
        if (c == ' ' && ! out.empty() && out.back() == ' ')
            continue;
        out.push_back (c);
    }
    return std::string (ascii::trim (std::string_view (out)));
}

std::string withoutBlanks (std::string_view t)
{
    std::string out;
    for (char c : t)
        if (c != ' ')
            out.push_back (c);
    return out;
}

ParsedKey makeKey (char rootLetter, std::string_view accidental, std::string_view mode)
{
    ParsedKey key;
    key.root = juce::String::charToString ((juce::juce_wchar) ascii::toUpper (rootLetter));

    if (accidental == "#" || accidental == "sharp")
        key.accidental = "#";
    else if (accidental == "b" || accidental == "flat")
        key.accidental = "b";

    if (mode == "major" || mode == "maj" || mode == "majj")
        key.mode = "major";
    else if (mode == "minor" || mode == "min" || mode == "minn" || mode == "m")
        key.mode = "minor";

    key.found = true;
    return key;
}

// Stage 1: "f sharp minor", "e flat major", "c sharp".
ParsedKey findAccidentalWordKey (std::string_view compact)
{
    for (size_t i = 0; i < compact.size(); ++i)
    {
        if (! isRootLetter (compact[i]))
            continue;

        for (std::string_view word : { std::string_view ("sharp"), std::string_view ("flat") })
        {
            if (! continuesWith (compact, i + 1, word))
                continue;

            const auto after = compact.substr (i + 1 + word.size());
            const auto accidental = word == "sharp" ? "#" : "b";

            if (ascii::startsWith (after, "maj"))
                return makeKey (compact[i], accidental, "major");
            if (ascii::startsWith (after, "m"))
                return makeKey (compact[i], accidental, "minor");
            if (after.empty())
                return makeKey (compact[i], accidental, "major");
        }
    }

    return {};
}

// Stage 2: a root followed by a mode word; the last match in the text wins.
ParsedKey findLastRootWithModeWord (std::string_view t)
{
    static constexpr std::string_view modeWords[] = { "minor", "major", "min", "maj", "m" };
    ParsedKey found;
    size_t i = 0;

    while (i < t.size())
    {
        const bool candidate = isRootLetter (t[i]) && (i == 0 || ! isWordChar (t[i - 1]));
        bool matched = false;

        for (int withAccidental = 1; candidate && withAccidental >= 0 && ! matched; --withAccidental)
        {
            if (withAccidental == 1 && ! (i + 1 < t.size() && isAccidental (t[i + 1])))
                continue;

            size_t pos = i + 1 + (size_t) withAccidental;
            if (pos < t.size() && t[pos] == ' ')
                ++pos;

            for (auto word : modeWords)
            {
                if (! continuesWith (t, pos, word))
                    continue;

                const size_t end = pos + word.size();
                if (end < t.size() && isWordChar (t[end]))
                    continue;

                const std::string accidental = withAccidental == 1 ? std::string (1, t[i + 1]) : std::string();
                found = makeKey (t[i], accidental, word);
                i = end;
                matched = true;
                break;
            }
        }

        if (! matched)
            ++i;
    }

    return found;
}

/** Length in characters of UTF-8 text: "c#\xc3\xa9" is three characters. */
size_t characterCount (std::string_view t)
{
    size_t count = 0;
    for (char c : t)
        count += ((unsigned char) c & 0xc0) != 0x80 ? 1u : 0u;
    return count;
}

// Stage 3: "c#", "bb", "ebm".
ParsedKey findShortKey (std::string_view compact)
{
    const auto length = characterCount (compact);

    if ((length != 2 && length != 3) || ! isRootLetter (compact[0]) || ! isAccidental (compact[1]))
        return {};

    const bool minor = length == 3 && compact[2] == 'm';
    return makeKey (compact[0], std::string (1, compact[1]), minor ? "minor" : "major");
}

// Stage 4: the first root, with an optional accidental sign or word, that is
// followed by a mode word standing on its own.
ParsedKey findFirstRootWithModeWord (std::string_view t)
{
    for (size_t i = 0; i < t.size(); ++i)
    {
        if (! isRootLetter (t[i]) || (i > 0 && isWordChar (t[i - 1])))
            continue;

        std::string accidental;
        size_t pos = i + 1;

        if (pos < t.size() && isAccidental (t[pos]))
        {
            accidental = std::string (1, t[pos]);
            ++pos;
        }
        else
        {
            for (std::string_view word : { std::string_view ("sharp"), std::string_view ("flat") })
            {
                if (continuesWith (t, pos, word) && isWordBoundary (t, pos + word.size()))
                {
                    accidental = std::string (word);
                    pos += word.size();
                    break;
                }
            }
        }

        while (pos < t.size() && t[pos] == ' ')
            ++pos;

        std::string_view mode;

        if (continuesWith (t, pos, "major") || continuesWith (t, pos, "minor"))
        {
            if (isWordBoundary (t, pos + 5))
                mode = t.substr (pos, 5);
        }
        else
        {
            for (std::string_view word : { "majj", "maj", "minn", "min", "m" })
            {
                if (continuesWith (t, pos, word) && isWordBoundary (t, pos + word.size()))
                {
                    mode = word;
                    break;
                }
            }
        }

        if (! mode.empty())
            return makeKey (t[i], accidental, mode);
    }

    return {};
}

/** The run of word characters starting at `pos` ("busy" in "a busy day"). */
std::string_view wordAt (std::string_view t, size_t pos)
{
    if (pos >= t.size())
        return {};
    size_t end = pos;
    while (end < t.size() && isWordChar (t[end]))
        ++end;
    return t.substr (pos, end - pos);
}

/** The word that ends with the blank just before `pos`, or nothing. */
std::string_view wordBefore (std::string_view t, size_t pos)
{
    if (pos < 2 || t[pos - 1] != ' ')
        return {};
    size_t start = pos - 1;
    while (start > 0 && isWordChar (t[start - 1]))
        --start;
    return t.substr (start, pos - 1 - start);
}

/** Words a producer writes beside a key: roles, instruments, song sections,
    "loop", and the accidental words a looser reading leaves behind. */
bool isProducerWord (std::string_view word)
{
    if (word == "loop" || word == "loops" || word == "sharp" || word == "flat")
        return true;
    const auto& roles = renameRoleWords();
    const auto w = juce::String (std::string (word));
    return roles.contains (w) || (w.endsWithChar ('s') && roles.contains (w.dropLastCharacters (1)));
}

/** Words a letter labels a section of a piece with: "B theme", "part A". */
bool isSectionWord (std::string_view word)
{
    return word == "theme" || word == "part" || word == "section" || word == "side";
}

/** Words that say what a letter before them is a key of: "A dorian",
    "A blues", "A natural". */
bool isScaleWord (std::string_view word)
{
    static constexpr std::string_view words[] = { "dorian", "phrygian", "lydian", "mixolydian", "aeolian", "locrian",
                                                  "ionian", "pentatonic", "blues", "natural", "scale", "key", "mode" };
    return std::find (std::begin (words), std::end (words), word) != std::end (words);
}

/** A word of a title, of two letters or more, that says nothing of a key:
    no producer's word, section or scale word ("busy", "wire", "on"). */
bool isOrdinaryWord (std::string_view word)
{
    return word.size() >= 2 && std::all_of (word.begin(), word.end(), isWordChar) && ! isProducerWord (word)
           && ! isSectionWord (word) && ! isScaleWord (word);
}

/** The run of letters or digits that ends with the blank just before `pos`
    ("on" in "walking on a wire", "06" in "music 06 a busy day"), or nothing. */
std::string_view tokenBefore (std::string_view t, size_t pos)
{
    if (pos < 2 || t[pos - 1] != ' ')
        return {};
    size_t start = pos - 1;
    while (start > 0 && ascii::isLetterOrDigit (t[start - 1]))
        --start;
    return t.substr (start, pos - 1 - start);
}

bool isNumber (std::string_view token)
{
    return ! token.empty() && std::all_of (token.begin(), token.end(), [] (char c) { return ascii::isDigit (c); });
}

/** True when a letter that stands alone is still no key. Sample packs
    number their files with a letter and digits ("a1_kick", "c5_groove"); a
    name that opens with "a" and an ordinary word is a phrase ("A busy day",
    "06-A-busy-day"), and so is an "a" inside the name before an ordinary
    word when a track number or another ordinary word stands before it
    ("music__06-A-busy-day", "Walking on a Wire", in either letter case: a
    title written with capitals is still a title); a letter beside "theme"
    or "part" names a section. Any other lone letter ("Pad A Loop", "Dark
    Pad in A", "in A dorian") still reads as the key the producer probably
    meant. */
bool isLetterWithoutKey (std::string_view t, size_t letter, size_t next, bool hasAccidental)
{
    if (hasAccidental)
        return false;

    const bool atStart = letter == 0;
    if (atStart && next < t.size() && ascii::isDigit (t[next]))
        return true;

    const bool blankAfter = next < t.size() && t[next] == ' ';
    const auto after = blankAfter ? wordAt (t, next + 1) : std::string_view();
    if (isSectionWord (after) || isSectionWord (wordBefore (t, letter)))
        return true;

    // Only numbering and punctuation before the "a": it opens the phrase.
    bool opensTheName = true;
    for (size_t i = 0; i < letter && opensTheName; ++i)
        opensTheName = ! isWordChar (t[i]) && ! ((unsigned char) t[i] & 0x80);

    if (t[letter] != 'a')
        return false;
    if (opensTheName && ! after.empty() && ! isProducerWord (after))
        return true;

    const auto before = tokenBefore (t, letter);
    return isOrdinaryWord (after) && (isNumber (before) || isOrdinaryWord (before));
}

// Stage 5: a root alone at the start or after a blank, ending the text or
// followed by a blank, a full stop or a digit.
ParsedKey findRootAlone (std::string_view t, LoneLetterKeys loneLetters)
{
    for (size_t i = 0; i < t.size(); ++i)
    {
        if (! isRootLetter (t[i]) || (i > 0 && t[i - 1] != ' '))
            continue;

        size_t next = i + 1;
        std::string accidental;

        if (next < t.size() && isAccidental (t[next]))
        {
            accidental = std::string (1, t[next]);
            ++next;
        }

        const bool standsAlone = next >= t.size() || t[next] == ' ' || t[next] == '.' || ascii::isDigit (t[next]);
        if (standsAlone
            && (loneLetters == LoneLetterKeys::every || ! isLetterWithoutKey (t, i, next, ! accidental.empty())))
            return makeKey (t[i], accidental, {});
    }

    return {};
}

juce::String shortenModeWords (const juce::String& key)
{
    return key.replace (" major", " maj").replace (" minor", " min");
}

/** A key text of a root and an optional mode word as pitch class and mode
    (0 none stated, 1 minor, 2 major); nothing for any other text. */
std::optional<std::pair<int, int>> plainKeyOf (const juce::String& text)
{
    const auto t = text.trim();
    const auto root = parseKeyRoot (t.upToFirstOccurrenceOf (" ", false, false));
    if (! root.valid)
        return std::nullopt;
    const auto mode = t.fromFirstOccurrenceOf (" ", false, false).trim();
    if (mode.isEmpty())
        return std::pair { root.root, 0 };
    if (mode == "min" || mode == "minor")
        return std::pair { root.root, 1 };
    if (mode == "maj" || mode == "major")
        return std::pair { root.root, 2 };
    return std::nullopt;
}
} // namespace

bool isSameKey (const juce::String& a, const juce::String& b)
{
    if (a == b)
        return true;
    const auto first = plainKeyOf (a), second = plainKeyOf (b);
    return first && second && *first == *second;
}

ParsedKey parseKeyFromFileName (const juce::String& text, LoneLetterKeys loneLetters)
{
    const auto t = normalise (text);
    if (t.empty())
        return {};

    const auto compact = withoutBlanks (t);

    if (compact.find ("sharp") != std::string::npos || compact.find ("flat") != std::string::npos)
        if (auto key = findAccidentalWordKey (compact); key.found)
            return key;

    if (auto key = findLastRootWithModeWord (t); key.found)
        return key;

    if (auto key = findShortKey (compact); key.found)
        return key;

    if (auto key = findFirstRootWithModeWord (t); key.found)
        return key;

    return findRootAlone (t, loneLetters);
}

juce::String normalizeKeyName (const juce::String& keyText, const juce::String& textToParse)
{
    const auto parsed = parseKeyFromFileName (textToParse);

    juce::String named;
    if (parsed.found)
    {
        named = parsed.root + parsed.accidental;
        if (parsed.mode.isNotEmpty())
            named << " " << parsed.mode;
    }

    const auto stored = shortenModeWords (keyText);
    named = shortenModeWords (named);

    if (named.isNotEmpty())
        return (stored.isNotEmpty() && ! isSameKey (stored, named)) ? named + " (" + stored + ")" : named;

    return stored.isNotEmpty() ? stored : juce::String ("-");
}
