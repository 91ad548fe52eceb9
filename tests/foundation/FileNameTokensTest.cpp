// File-name pieces for generated files, and the folder test of stored paths.

#include "foundation/FileNameTokens.h"

#include <gtest/gtest.h>

namespace FileNameTokensTests
{
TEST (FileNameTokens, FileTokenKeepsOnlyPortableCharacters)
{
    struct Case { juce::String text, token; };
    const Case cases[] = {
        { "Swing 16th (soft)!", "Swing_16th_soft" },
        { "a-b_c", "a-b_c" },
        { juce::CharPointer_UTF8 ("Caf\xc3\xa9 d\xc3\xa9j\xc3\xa0"), "Caf_dj" },
        { "  ", "__" },
        { "", "" },
        { juce::String::repeatedString ("ab ", 40), juce::String::repeatedString ("ab_", 27).substring (0, 80) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (corvane::sanitizeFileToken (c.text), c.token) << c.text;
}

TEST (FileNameTokens, OutputStemIsTheFileNameWithoutItsLastExtension)
{
    struct Case { juce::String path, stem; };
    const Case cases[] = {
        { "/music/my:beat.v2.mid", "my_beat.v2" },
        { "/music/.mid", ".mid" },
        { "", "source" },
        { "/music/", "source" },
        { "/music/   .mid", "source" },
        { "/music/  groove  .mid", "groove" },
        { "plain", "plain" },
        { "/music.d/noext", "noext" },
        { "/m/tab\there\\back.mid", "tab_here_back" },
        { "/m/" + juce::String::repeatedString ("x", 100) + ".mid", juce::String::repeatedString ("x", 80) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (corvane::fileStemForOutput (c.path), c.stem) << c.path;
}

TEST (FileNameTokens, PathLiesInFolderOnlyAtASeparator)
{
    struct Case { const char* path; const char* folder; bool inside; };
    const Case cases[] = {
        { "/music/drums", "/music/drums", true },
        { "/music/drums/kick.mid", "/music/drums", true },
        { "/music/drums2/kick.mid", "/music/drums", false },
        { "/music/Drums/kick.mid", "/music/drums", false },
        { "/music", "/music/drums", false },
        { "", "/music", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (corvane::pathEqualsOrStartsInFolder (c.path, c.folder), c.inside) << c.path << " in " << c.folder;
}
} // namespace FileNameTokensTests
