// The file action dialogs' first texts, input checks and questions.

#include "ui/inspector/actions/overlays/FileActionTexts.h"

#include <gtest/gtest.h>

namespace file_action_texts_test
{
// An empty result means the text is accepted. Both ends of the range count as valid, blanks around
// the number are ignored and a leading zero does not change it. The last refused text is 2 to the
// power of 32 plus 120, which would pass as 120 if it were cut to 32 bits before the range check.
TEST (FileActionTexts, TheTempoCheckTakesWholeNumbersFrom20To1000Only)
{
    const char* accepted[] { "20", "1000", "0120", " 120 " };
    for (auto* text : accepted)
        EXPECT_EQ (FileActionTexts::checkTempoText (text), juce::String()) << text;
    const char* refused[] { "19", "1001", "12.5", "-50", "abc", "", "   ", "4294967416" };
    for (auto* text : refused)
        EXPECT_EQ (FileActionTexts::checkTempoText (text), "Please enter a whole number between 20 and 1000.") << text;
}

// Dots are refused only when they are the whole name once blanks are trimmed, so " .. " fails
// while "a..b" and ".hidden" pass.
TEST (FileActionTexts, TheRenameCheckRefusesBlankSlashAndDotNames)
{
    const char* refused[] { "", "   ", "/", "a/b", ".", "..", " .. " };
    for (auto* text : refused)
        EXPECT_TRUE (FileActionTexts::checkRenameText (text).isNotEmpty()) << text;
    const char* accepted[] { "Renamed Song", ".hidden", "a..b", "x:y" };
    for (auto* text : accepted)
        EXPECT_EQ (FileActionTexts::checkRenameText (text), juce::String()) << text;
}

// Stricter than the rename check: a backslash is refused as well, and two dots in a row are
// refused wherever they stand, so "kit.." fails here although "a..b" is a valid new file name. A
// single dot, as in "v1.2", is fine.
TEST (FileActionTexts, AMappingNameMayNotLeaveTheMappingsFolder)
{
    const char* refused[] { "", "  ", "a/b", "a\\b", "..", "../kit", "kit..", " .. " };
    for (auto* text : refused)
        EXPECT_TRUE (FileActionTexts::checkMappingNameText (text).isNotEmpty()) << text;
    const char* accepted[] { "Kit 2", " Kit ", "v1.2", ".kit" };
    for (auto* text : accepted)
        EXPECT_EQ (FileActionTexts::checkMappingNameText (text), juce::String()) << text;
}

TEST (FileActionTexts, FirstTextsOfRenameKeyAndTempo)
{
    EXPECT_EQ (FileActionTexts::renameInitialText ("/m/Song One.mid"), "Song One");
    // Only the last extension goes, and a leading dot does not start one, so ".hidden" stays
    // whole.
    EXPECT_EQ (FileActionTexts::renameInitialText ("/m/a.b.mid"), "a.b");
    EXPECT_EQ (FileActionTexts::renameInitialText ("/m/.hidden"), ".hidden");
    EXPECT_EQ (FileActionTexts::renameInitialText ("plain"), "plain");
    // The part in brackets is cut off and the blanks trimmed. A dash, with or without a bracket,
    // stands for no key and leaves the field empty.
    EXPECT_EQ (FileActionTexts::keyInitialText (" A min (relative C) "), "A min");
    EXPECT_EQ (FileActionTexts::keyInitialText ("-"), "");
    EXPECT_EQ (FileActionTexts::keyInitialText ("- (unsure)"), "");
    // Zero means no known tempo, so the field starts empty instead of showing 0.
    EXPECT_EQ (FileActionTexts::tempoInitialText (0), "");
    EXPECT_EQ (FileActionTexts::tempoInitialText (128), "128");
    EXPECT_EQ (FileActionTexts::displayNameOf ({ 1, "/m/x.mid", {}, {}, {}, 0 }), "x.mid");
}

TEST (FileActionTexts, TheDeleteQuestionListsEightNamesAndCountsTheRest)
{
    // Builds n entries named f1.mid to fn.mid, so the last name shown tells where the list was
    // cut.
    auto entries = [] (int n) {
        std::vector<FileActionEntry> list;
        for (int i = 1; i <= n; ++i)
            list.push_back ({ i, "/m/f" + juce::String (i) + ".mid", {}, {}, {}, 0 });
        return list;
    };
    EXPECT_EQ (FileActionTexts::deleteConfirmMessage (entries (1)), "Delete \"f1.mid\" from disk and library?");

    const auto ten = FileActionTexts::deleteConfirmMessage (entries (10));
    EXPECT_TRUE (ten.startsWith ("Delete 10 files from disk and library?\n\nf1.mid\n"));
    EXPECT_TRUE (ten.contains ("f8.mid\n"));
    EXPECT_FALSE (ten.contains ("f9.mid"));
    // Ten files less the eight named ones leave two.
    EXPECT_TRUE (ten.endsWith ("...and 2 more"));

    // Eight is the edge: all names fit, and the line that counts the rest must not appear.
    const auto eight = FileActionTexts::deleteConfirmMessage (entries (8));
    EXPECT_TRUE (eight.endsWith ("f8.mid\n"));
    EXPECT_FALSE (eight.contains ("...and"));

    EXPECT_EQ (FileActionTexts::tempoFailureMessage (3, 10), "Could not change the tempo in 3 of 10 files.");
}
} // namespace file_action_texts_test
