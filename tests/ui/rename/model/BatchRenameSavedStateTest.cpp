/*
 * Feeds literal JSON through BatchRenameSavedState::fromVar and checks what each stored choice
 * becomes, above all when it is missing, malformed or out of range. Bad input is expected to turn
 * quietly into defaults. The last test runs the full circle: JSON to state, state to var through
 * toVar, then var to text and back into a state. The tests share no data, so their order does not
 * matter.
 */
#include "ui/rename/model/BatchRenameSavedState.h"

#include "analysis/plans/RenameOptionsJson.h"

#include <gtest/gtest.h>

namespace batch_rename_saved_state_test
{
// JSON::parse gives a void var on a syntax error instead of throwing, so a typo in a literal would
// look like an empty state, and a case that expects a default would still pass.
juce::var parse (const char* json)
{
    return juce::JSON::parse (juce::String (json));
}

TEST (BatchRenameSavedState, StoredWidthsOutsideWholeOneToFourThousandAreAutomatic)
{
    struct Case { const char* json; int leftWidth; };
    // The fraction, the string and the boolean would convert to 350, 350 and 1, all in range, so a
    // plain cast to int would accept them. They pin a check of the stored type, not just of the
    // number.
    for (const auto& c : { Case { R"({"leftWidth": 350})", 350 }, Case { R"({"leftWidth": 4000})", 4000 },
                           Case { R"({"leftWidth": 1})", 1 }, Case { R"({"leftWidth": 0})", 0 },
                           Case { R"({"leftWidth": -5})", 0 }, Case { R"({"leftWidth": 4001})", 0 },
                           Case { R"({"leftWidth": 350.5})", 0 }, Case { R"({"leftWidth": "350"})", 0 },
                           Case { R"({"leftWidth": true})", 0 }, Case { R"({"leftWidth": 9000000000})", 0 },
                           Case { R"({})", 0 } })
    {
        EXPECT_EQ (BatchRenameSavedState::fromVar (parse (c.json)).leftWidth, c.leftWidth) << c.json;
    }

    // A column width that was not stored reads as -1, unlike leftWidth, whose fallback is 0.
    const auto columns = BatchRenameSavedState::fromVar (parse (R"({"previewNoteWidth": 120})"));
    EXPECT_EQ (columns.previewOldWidth, -1);
    EXPECT_EQ (columns.previewNoteWidth, 120);
}

TEST (BatchRenameSavedState, CardsAndOptionsFallBackWithoutAMessage)
{
    // A void var, a string and an array: none is an object with properties to look up.
    for (const auto& bad : { juce::var(), juce::var ("text"), parse ("[1, 2]") })
    {
        const auto s = BatchRenameSavedState::fromVar (bad);
        EXPECT_EQ (s.card, CorvaneRename::Options::cardFileInfo);
        EXPECT_FALSE (s.oneName.has_value());
        EXPECT_EQ (s.leftWidth, 0);
        EXPECT_EQ (s.previewNoteWidth, -1);
    }

    const auto s = BatchRenameSavedState::fromVar (parse (
        R"({"card": "custom", "plainCard": "custom", "oneName": 7,
            "smart": {"infoOrder": ["key", "bpm"], "useBpm": false},
            "custom": {"replaceEnabled": true, "find": "Fusion", "with": "Fusion No"}})"));
    EXPECT_EQ (s.card, CorvaneRename::Options::cardCustom);
    EXPECT_EQ (s.plainCard, CorvaneRename::Options::cardFileInfo) << "the rules' basis is never the custom card";
    EXPECT_FALSE (s.oneName.has_value()) << "a one-name that is not a text is ignored";
    EXPECT_FALSE (s.smart.useBpm);
    // The stored "custom" object names no card and no info order; the card is filled in, and the
    // order comes from "smart".
    EXPECT_EQ (s.custom.card, CorvaneRename::Options::cardCustom);
    EXPECT_TRUE (s.custom.replaceEnabled);
    EXPECT_EQ (s.custom.infoOrder, s.smart.infoOrder) << "cards and rules share one info order";
    EXPECT_EQ (s.smart.infoOrder[0], CorvaneRename::InfoPart::key);

    EXPECT_EQ (BatchRenameSavedState::fromVar (parse (R"({"card": "Custom"})")).card, CorvaneRename::Options::cardFileInfo)
        << "card names compare exactly";
}

TEST (BatchRenameSavedState, SavingARestoredStateKeepsItsChoices)
{
    const auto stored = parse (R"({"card": "oneName", "plainCard": "oneName", "oneName": "  My Ideas ",
                                   "leftWidth": 480, "previewOldWidth": 200, "previewNoteWidth": 150})");
    const auto saved = BatchRenameSavedState::fromVar (stored).toVar();

    auto* object = saved.getDynamicObject();
    ASSERT_NE (object, nullptr);
    // StringArray compares in sequence, so this pins the order in which toVar writes the keys as
    // well as the set.
    const juce::StringArray expectedKeys { "card", "plainCard", "smart", "oneName", "custom",
                                           "leftWidth", "previewOldWidth", "previewNoteWidth" };
    juce::StringArray keys;
    for (const auto& property : object->getProperties())
        keys.add (property.name.toString());
    EXPECT_EQ (keys, expectedKeys);

    EXPECT_EQ (saved["card"].toString(), "oneName");
    EXPECT_EQ (saved["plainCard"].toString(), "oneName");
    // The name was stored with outer spaces and comes back trimmed.
    EXPECT_EQ (saved["oneName"].toString(), "My Ideas");
    EXPECT_EQ ((int) saved["leftWidth"], 480);
    EXPECT_EQ ((int) saved["previewOldWidth"], 200);
    EXPECT_EQ ((int) saved["previewNoteWidth"], 150);
    EXPECT_EQ (saved["custom"]["card"].toString(), "custom");

    // And it reads back as it was written.
    const auto again = BatchRenameSavedState::fromVar (juce::JSON::parse (juce::JSON::toString (saved)));
    EXPECT_EQ (again.card, CorvaneRename::Options::cardOneName);
    EXPECT_EQ (again.leftWidth, 480);
    EXPECT_EQ (again.oneName.value_or ("?"), "My Ideas");
}
} // namespace batch_rename_saved_state_test
