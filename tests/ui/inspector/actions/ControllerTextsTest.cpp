// How a learned controller trigger is named in the mapping conflict question.

#include "ui/inspector/actions/ControllerTexts.h"

#include <gtest/gtest.h>

namespace controller_texts_test
{
TEST (ControllerTexts, TriggersAreNamedByNoteOrControllerAndChannel)
{
    using T = ControllerTexts::Trigger;
    // The first value picks the naming: 0 a note, 1 and 2 a controller. The third is the channel,
    // left out at 0. The fourth adds left (1) or right (2), but only with first value 2. Notes
    // count octaves from -2: 60 / 12 - 2 gives C3, and 127 gives octave 8, remainder 7, so G8.
    const std::pair<T, const char*> cases[] {
        { { 0, 60, 2, 0 }, "C3 ch2" },   { { 0, 0, 0, 0 }, "C-2" },     { { 0, 127, 0, 0 }, "G8" },
        { { 0, 61, 0, 0 }, "C#3" },      { { 0, 200, 0, 0 }, "Note 200" }, { { 0, -1, 16, 0 }, "Note -1 ch16" },
        { { 1, 64, 0, 0 }, "CC64" },     { { 2, 7, 0, 2 }, "CC7 right" }, { { 2, 7, 1, 1 }, "CC7 left ch1" },
        { { 1, 7, 0, 2 }, "CC7" },
    };
    for (const auto& [trigger, text] : cases)
        EXPECT_EQ (ControllerTexts::triggerText (trigger), juce::String (text)) << text;
}

TEST (ControllerTexts, TheConflictQuestionNamesTriggerAndAction)
{
    EXPECT_EQ (ControllerTexts::conflictMessage ({ 0, 60, 2, 0 }, "Play stack"),
               "C3 ch2 is already mapped to Play stack.\n\nReplace the existing mapping?");
}
} // namespace controller_texts_test
