/*
 * Checks how file names and classification lists are broken into words and matched against the
 * role word lists. Splitting lowers the case and cuts at word borders, and the keyword checks then
 * compare whole words. The lists themselves do not fold case, so a caller must pass words that are
 * already lowered.
 */
#include "foundation/music/RoleWords.h"

#include <gtest/gtest.h>

#include <clocale>

namespace
{
// Literals with bytes above 0x7F must be decoded as UTF-8, because JUCE's plain char constructor
// is meant for ASCII only.
juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }
} // namespace

TEST (RoleWords, SplitsNamesAtSeparatorsCaseChangesAndDigits)
{
    // Test processes run in the "C" locale, where the C library alone would
    // neither lower-case U+00C4 nor count U+00F6 as a letter.
    ASSERT_STREQ (std::setlocale (LC_CTYPE, nullptr), "C");

    struct Case { const char* name; std::vector<const char*> words; };
    // A capital splits only after a lower-case letter, and digits form words of their own:
    // "DrumLoop808_v2" is cut before "L", before "808", at the underscore and before the last "2".
    // "HHs" stays whole because neither of its capitals follows a lower-case letter. Runs of
    // separators leave no empty words.
    const std::vector<Case> cases {
        { "DrumLoop808_v2", { "drum", "loop", "808", "v", "2" } },
        { "HHs", { "hhs" } },
        { "BassGroove", { "bass", "groove" } },
        { "MIDIFile", { "midifile" } },          // upper after upper does not split
        { "808Kick 01", { "808", "kick", "01" } },
        { "  --__ ", {} },
        { "", {} },
        { "\xc3\x84rgerDrum", { "\xc3\xa4rger", "drum" } },
        { "sch\xc3\xb6nBass", { "sch\xc3\xb6n", "bass" } }, // a non-ASCII lower-case letter arms the case split
    };

    for (const auto& c : cases)
    {
        juce::StringArray expected;
        for (auto* w : c.words)
            expected.add (utf8 (w));
        EXPECT_EQ (splitNameWords (utf8 (c.name)), expected) << c.name;
    }
}

TEST (RoleWords, FindsMelodicKeywordsOnlyAsWholeWords)
{
    EXPECT_TRUE (nameHasMelodicKeyword ("Melodic Drum Loop"));
    // This match depends on the case split, since "bassgroove" as one word would equal no keyword.
    EXPECT_TRUE (nameHasMelodicKeyword ("BassGroove"));
    EXPECT_TRUE (nameHasMelodicKeyword ("PIANO_02"));
    EXPECT_FALSE (nameHasMelodicKeyword ("Drum Loop"));
    EXPECT_FALSE (nameHasMelodicKeyword ("Basses"));    // no word equals "bass"
    EXPECT_FALSE (nameHasMelodicKeyword ("Synthwave")); // nor "synth"
}

TEST (RoleWords, RecognisesDrumsOnlyClassificationLists)
{
    struct Case { const char* list; bool drumsOnly; };
    // The list needs a "drums" entry and must have no melodic one; other entries such as "fx" do
    // no harm. Entries are separated by semicolons, trimmed and compared without case, and empty
    // ones are skipped, so " fx ; drums ;;" passes. "drumsbass" is one entry and does not equal
    // "drums".
    for (auto c : { Case { "DRUMS", true }, Case { "Drums; ", true }, Case { "drums;fx", true },
                    Case { " fx ; drums ;;", true }, Case { "drums;Pad", false }, Case { "drums;ARPEGGIOS", false },
                    Case { "", false }, Case { "fx", false }, Case { "drumsbass", false } })
        EXPECT_EQ (classificationListIsDrumsOnly (c.list), c.drumsOnly) << c.list;
}

TEST (RoleWords, WordListsAreExactAndCaseSensitive)
{
    EXPECT_EQ (drumNameKeywords().size(), 64);
    EXPECT_EQ (renameRoleWords().size(), 130);
    EXPECT_EQ (drumMachineNames().size(), 10);
    EXPECT_EQ (drumNameKeywords().words()[0], "drum");
    // Index 129 is the last of the 130 words, so this pins the end of the list and its order.
    EXPECT_EQ (renameRoleWords().words()[129], "ensemble");

    EXPECT_TRUE (drumNameKeywords().contains ("hhs"));
    // "HHs" from a file name matches only after splitNameWords has turned it into "hhs".
    EXPECT_FALSE (drumNameKeywords().contains ("HHs"));
    EXPECT_TRUE (renameRoleWords().contains ("wurli"));
    // The start of a listed word is not a match.
    EXPECT_FALSE (renameRoleWords().contains ("wurl"));
    EXPECT_TRUE (drumMachineNames().contains ("tb303"));
}
