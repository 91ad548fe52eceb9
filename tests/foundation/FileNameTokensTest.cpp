// File-name pieces for generated files, and the folder test of stored paths.

#include "foundation/FileNameTokens.h"

#include <gtest/gtest.h>

namespace FileNameTokensTests
{
TEST (FileNameTokens, FileTokenKeepsOnlyPortableCharacters)
{
    struct Case { juce::String text, token; };
    // Spaces turn into underscores, while brackets, the exclamation mark and accented letters
    // vanish without a substitute, so two blanks give "__" and not an empty token. The last case
    // is 120 characters long and is cut to 80: 27 repeats of "ab_" make 81, and substring drops
    // the last one.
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
    // Just the last extension goes, so "my:beat.v2.mid" keeps ".v2", and a dot in a folder name
    // does not count. A name that is nothing but ".mid" stays whole. Blanks around the stem are
    // trimmed, and if nothing is left, the stem is "source". Colons, tabs and backslashes become
    // underscores, and the result stops at 80 characters.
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

TEST (FileNameTokens, Utf8CutEndsOnAWholeCharacterWithinTheBytes)
{
    // "é€😀" is 2 + 3 + 4 bytes.
    const juce::String mixed (juce::CharPointer_UTF8 ("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"));
    struct Case { juce::String text; size_t maxBytes; juce::String cut; };
    // substring counts characters while maxBytes counts bytes. With 8 bytes the first two
    // characters take 5 and the third needs 4 more, so the cut falls back to 5; with 4 bytes the
    // second no longer fits (2 + 3) and just the first stays.
    const Case cases[] = {
        { "abc", 3, "abc" },
        { "abc", 2, "ab" },
        { "abc", 0, "" },
        { "", 5, "" },
        { mixed, 9, mixed },
        { mixed, 8, mixed.substring (0, 2) },
        { mixed, 5, mixed.substring (0, 2) },
        { mixed, 4, mixed.substring (0, 1) },
        { mixed, 1, "" },
        { "a" + mixed, 3, "a" + mixed.substring (0, 1) },
    };
    for (const auto& c : cases)
    {
        const auto cut = corvane::cutToUtf8Bytes (c.text, c.maxBytes);
        EXPECT_EQ (cut, c.cut) << c.text << " in " << (int) c.maxBytes;
        // Checked apart from the expected text, so that a mistake in the table cannot hide a
        // result that is too long.
        EXPECT_LE (cut.getNumBytesAsUTF8(), c.maxBytes);
    }
}

TEST (FileNameTokens, PathLiesInFolderOnlyAtASeparator)
{
    struct Case { const char* path; const char* folder; bool inside; };
    // Sharing a text prefix is not enough: after the folder's text the path must end or go on with
    // "/". In "/music/drums2/kick.mid" the next character is "2", so it lies outside. With the
    // folder "/music/drums/" the next character is "k", which is why the trailing separator
    // matches nothing but itself. Letter case counts.
    const Case cases[] = {
        { "/music/drums", "/music/drums", true },
        { "/music/drums/kick.mid", "/music/drums", true },
        { "/music/drums2/kick.mid", "/music/drums", false },
        { "/music/Drums/kick.mid", "/music/drums", false },
        { "/music", "/music/drums", false },
        { "", "/music", false },
        // The folder is taken as written: empty matches every absolute path,
        // a trailing "/" matches only the identical text.
        { "/music/drums/kick.mid", "", true },
        { "/", "", true },
        { "music/kick.mid", "", false },
        { "", "", true },
        { "/music/drums/kick.mid", "/music/drums/", false },
        { "/music/drums/", "/music/drums/", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (corvane::pathEqualsOrStartsInFolder (c.path, c.folder), c.inside) << c.path << " in " << c.folder;
}
} // namespace FileNameTokensTests
