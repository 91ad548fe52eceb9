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
} // namespace key_name_parsing_test
