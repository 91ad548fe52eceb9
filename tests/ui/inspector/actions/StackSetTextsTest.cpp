// The set menu's list and names, and the AutoSplit send's records and notices.

#include "ui/inspector/actions/StackSetTexts.h"

#include <gtest/gtest.h>

namespace stack_set_texts_test
{
TEST (StackSetTexts, UserGivenNamesLoseBlanksAroundAndEveryUnsafeCharacter)
{
    const std::pair<const char*, const char*> cases[] {
        { " a/b.c ", "abc" }, { "My Set", "My Set" }, { "..", "" }, { " / . \\ ", "" },
        { "a\\b:c*d?e\"f<g>h|i", "abcdefghi" }, { "   ", "" },
    };
    for (const auto& [typed, cleaned] : cases)
        EXPECT_EQ (StackSetTexts::cleanUserGivenName (typed), juce::String (cleaned)) << typed;
}

TEST (StackSetTexts, SetsAreListedByLowerCasedNameAndTheFirstFolderWins)
{
    juce::TemporaryFile root;
    const auto sets = root.getFile().getChildFile ("sets");
    const auto legacy = root.getFile().getChildFile ("midi_stacks");
    ASSERT_TRUE (sets.createDirectory() && legacy.createDirectory());
    // Two of these must not be listed: notes.txt has another extension, and " .json" has nothing
    // but a blank for a name.
    for (auto* name : { "b.json", "A.json", "Same.json", "notes.txt", " .json" })
        ASSERT_TRUE (sets.getChildFile (name).replaceWithText ("{}"));
    for (auto* name : { "same.json", "old.json" })
        ASSERT_TRUE (legacy.getChildFile (name).replaceWithText ("{}"));

    // The order of the folders is their precedence, and a folder that does not exist adds nothing
    // rather than failing the call.
    const auto list = StackSetTexts::listSets ({ sets, legacy, root.getFile().getChildFile ("missing") });
    std::vector<juce::String> keys;
    for (const auto& [key, path] : list)
        keys.push_back (key);
    EXPECT_EQ (keys, (std::vector<juce::String> { "a", "b", "old", "same" }));
    // Same.json and same.json share the key "same", so the path tells which folder supplied the
    // entry.
    EXPECT_EQ (list.at ("same"), sets.getChildFile ("Same.json").getFullPathName());
    // Items follow the order of the keys but show the file's own spelling, so "A" sorts before "b"
    // and "Same" keeps its capital.
    EXPECT_EQ (StackSetTexts::loadItemTexts (list), juce::StringArray ({ "Load: A", "Load: b", "Load: old", "Load: Same" }));
    // The folder still holds files, and deleting a juce::File that is a folder works only when it
    // is empty, so the contents are removed recursively here.
    root.getFile().deleteRecursively();
}

TEST (StackSetTexts, TheSendTakesPartsWithNotesOnKnownRowsAndNamesTheOutcome)
{
    const juce::StringArray labels { "Drums", "Bass", "Chords", "Lead" };
    const std::vector<StackSetTexts::SplitPart> parts {
        { 10, 40, "/p/drums.mid" }, { 2, 0, "/p/empty.mid" }, { 3, 12, "/p/lead.mid" }, { 4, 9, "/p/left-out.mid" }, { 5, 9, "/p/no-row.mid" },
    };
    // Rows pair with parts by position. Channel 10 goes to row 0, channel 2 has row 1 but no
    // notes, channel 3 goes to row 3, channel 4 gets row 4, which is past the four labels, and
    // channel 5 has no row at all. Two records remain.
    const auto plan = StackSetTexts::planAutoSplitSend (parts, { 0, 1, 3, 4 }, labels);
    ASSERT_EQ (plan.records.size(), 2u);
    EXPECT_EQ (plan.records[0].path, "/p/drums.mid");
    EXPECT_EQ (plan.records[1].row, 3);
    EXPECT_EQ (plan.descriptions, juce::StringArray ({ "Drums <- Ch 10", "Lead <- Ch 3" }));

    const auto placed = StackSetTexts::autoSplitSendNotice (0, 2, plan);
    // The column index counts from zero and the text from one, so 2 reads as column 3.
    EXPECT_EQ (placed.text, "Sent to column 3: Drums <- Ch 10 | Lead <- Ch 3");
    EXPECT_EQ (placed.kind, 1);
    const auto full = StackSetTexts::autoSplitSendNotice (1, -1, plan);
    EXPECT_EQ (full.text, "No free column for all 2 tracks");
    EXPECT_EQ (full.kind, 1);
    EXPECT_EQ (StackSetTexts::autoSplitSendNotice (2, -1, plan).text, "Split send failed");
    EXPECT_EQ (StackSetTexts::autoSplitSendNotice (2, -1, plan).kind, 0);

    // Row 4 has no label, so even parts with notes leave nothing to send.
    EXPECT_TRUE (StackSetTexts::planAutoSplitSend (parts, { 4, 4, 4 }, labels).records.empty());
}

TEST (StackSetTexts, SinglePartNoticesAndTheDeleteQuestion)
{
    EXPECT_EQ (StackSetTexts::singlePartSendNotice (0, "Bass").text, "One track: sent whole file to Bass");
    EXPECT_EQ (StackSetTexts::singlePartSendNotice (1, "Bass").text, "Stack is full");
    EXPECT_EQ (StackSetTexts::singlePartSendNotice (4, "Bass").text, "No free cell in a row that plays this part");
    // A result without a text of its own falls back to the general failure.
    EXPECT_EQ (StackSetTexts::singlePartSendNotice (7, "Bass").text, "Split send failed");
    EXPECT_EQ (StackSetTexts::cellNoteLimitNotice (5000), "Has 5000 notes - only the first 4096 play in a cell.");
    // The limit itself is allowed: exactly 4096 notes give an empty text, meaning no notice.
    EXPECT_EQ (StackSetTexts::cellNoteLimitNotice (4096), juce::String());
    EXPECT_EQ (StackSetTexts::deleteSetQuestion (juce::File ("/data/sets/Live 1.json")), "Delete \"Live 1\" from disk?");
}
} // namespace stack_set_texts_test
