#include "analysis/harmony/KeyNameParsing.h"

#include <gtest/gtest.h>

namespace key_name_parsing_test
{
TEST (ParseKeyNameRoot, ReadsTheRootAndAcceptsOnlyKnownModeWords)
{
    const std::pair<const char*, int> valid[] { { "A min", 9 }, { " C# major ", 1 }, { "Bb", 10 }, { "Ebm", 3 },
                                                { "F maj7", 5 }, { "g minor", 7 }, { "Cb", 11 } };
    for (const auto& [text, pitchClass] : valid)
    {
        const auto parsed = parseKeyNameRoot (text);
        EXPECT_TRUE (parsed.valid) << text;
        EXPECT_EQ (parsed.pitchClass, pitchClass) << text;
    }

    // "GB": an upper-case B is not an accidental, and "B" is no mode word.
    for (const char* text : { "", "  ", "C dorian", "H", "GB", "Am7 (rel)", "\xc3\x89 min" })
        EXPECT_FALSE (parseKeyNameRoot (text).valid) << text;
}

TEST (ParseKeyName, DropsARemarkAfterTheKeyButStillRejectsOtherModes)
{
    const std::pair<const char*, int> valid[] { { "A minor (relative)", 9 }, { "A minor (C major)", 9 },
                                                { "  F#m ", 6 }, { "Db major", 1 }, { "c", 0 }, { "E maj7", 4 } };
    for (const auto& [text, pitchClass] : valid)
    {
        const auto parsed = parseKeyName (text);
        EXPECT_TRUE (parsed.valid) << text;
        EXPECT_EQ (parsed.pitchClass, pitchClass) << text;
    }

    // A mode word other than major or minor, a text that is no key at all, a
    // remark with nothing before it and an unclosed bracket are not keys.
    for (const char* text : { "C dorian", "D dorian (modal)", "Atonal", "(A minor)", "G (", "", "H" })
        EXPECT_FALSE (parseKeyName (text).valid) << text;
}

using Keys = std::vector<ParsedKeyName>;
constexpr auto minor = KeyMode::Minor;
constexpr auto major = KeyMode::Major;
constexpr auto none = KeyMode::NotStated;

TEST (ParseKeyNames, ReadsEachKeyWithItsModeAndASecondKeyInBrackets)
{
    const std::pair<const char*, Keys> cases[] {
        { "Am", { { 9, minor } } },
        { " A minor ", { { 9, minor } } },
        { "Amin", { { 9, minor } } },
        { "AM", { { 9, minor } } },             // the rest is compared in lower case
        { "Amaj7", { { 9, major } } },
        { "A major", { { 9, major } } },
        { "A", { { 9, none } } },
        { "A dorian", { { 9, none } } },        // another mode word still names the root
        { "A mi", { { 9, none } } },
        { "Bb", { { 10, none } } },
        { "bbm", { { 10, minor } } },           // the root is upper-cased
        { "BB", { { 11, none } } },             // only a lower-case b is a flat
        { "Cb", { { 11, none } } },
        { "B#", { { 0, none } } },
        { "F#m", { { 6, minor } } },
        { "A minor (C major)", { { 9, minor }, { 0, major } } },
        { "Am (rel)", { { 9, minor } } },       // a remark that is no key is left out
        { "A minor ()", { { 9, minor } } },
        { "H (C major)", { { 0, major } } },
        { "G (", { { 7, none } } },             // an unclosed bracket is part of the text
        { "(C major)", {} },                    // nothing before the bracket: read whole, no root
        { "H", {} },
        { "", {} },
        { "   ", {} },
        { "\xc3\x89 min", {} },                 // a multi-byte first character is no root
    };
    for (const auto& [text, expected] : cases)
    {
        EXPECT_EQ (parseKeyNames (juce::String::fromUTF8 (text)), expected) << text;
        const auto single = parseKeyNameWithMode (juce::String::fromUTF8 (text));
        if (juce::String::fromUTF8 (text).containsChar ('('))
            continue;
        EXPECT_EQ (single, expected.empty() ? ParsedKeyName {} : expected.front()) << text;
    }
}

TEST (ParseKeyNames, PacksRootAndModeIntoOneValueAndBack)
{
    for (const ParsedKeyName key : { ParsedKeyName { 9, minor }, ParsedKeyName { 0, major }, ParsedKeyName {} })
        EXPECT_EQ (ParsedKeyName::fromPacked (key.packed()), key);

    EXPECT_EQ ((ParsedKeyName { 9, major }).packed(), (std::uint64_t { 2 } << 32) | 9u);
    EXPECT_EQ (ParsedKeyName {}.packed(), 0xffffffffu);
}
} // namespace key_name_parsing_test
