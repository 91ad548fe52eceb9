// The transpose menu's ids and texts, and the question a large transpose asks.

#include "ui/inspector/actions/TransposeActions.h"

#include <gtest/gtest.h>

namespace transpose_actions_test
{
// The ids form one unbroken run from 100000 to 100005, and the expected list fixes both the order
// and the text of each, so a moved or renumbered entry fails here.
TEST (TransposeActions, theSubmenuHoldsTheSixIdsInOrderWithTheirTexts)
{
    juce::PopupMenu parent;
    addTransposeMenu (parent, nullptr);

    juce::PopupMenu::MenuItemIterator top (parent);
    ASSERT_TRUE (top.next());
    EXPECT_EQ (top.getItem().text, "Transpose");
    // An assertion rather than an expectation, since the submenu is dereferenced below.
    ASSERT_NE (top.getItem().subMenu, nullptr);

    juce::StringArray seen;
    // Separators are written as "---" so that their place between the steps and the resets is
    // compared too.
    for (juce::PopupMenu::MenuItemIterator it (*top.getItem().subMenu); it.next();)
        seen.add (it.getItem().isSeparator ? "---" : juce::String (it.getItem().itemID) + " " + it.getItem().text);
    EXPECT_EQ (seen, juce::StringArray ({ "100000 Octave Up", "100001 Octave Down", "100002 Semitone Up",
                                          "100003 Semitone Down", "---", "100004 Reset Octave to 0",
                                          "100005 Reset Semitone to 0" }));
    // The ids just below and just above the run must give no type, which keeps other menu entries
    // from being taken for a transpose.
    EXPECT_FALSE (transposeTypeOfMenuId (99999).has_value());
    EXPECT_FALSE (transposeTypeOfMenuId (100006).has_value());
    EXPECT_TRUE (transposeActionText (6).isEmpty());
}

TEST (TransposeActions, aLargeBatchAsksWithTheCountTheActionAndTheFilesAtTheLimit)
{
    // Without a folder name the message speaks of the files themselves, and the count of 7 at the
    // limit gets a paragraph of its own between the two fixed ones.
    const auto up = makeTransposeQuestion (TransposeType::octaveUp, 100, {}, 7);
    EXPECT_EQ (up.title, "Octave Up for 100 files?");
    EXPECT_EQ (up.confirmText, "Octave Up");
    EXPECT_EQ (up.cancelText, "Cancel");
    EXPECT_EQ (up.message, "Corvane changes the stored pitch of 100 files. Playback and drag use the new value.\n\n"
                           "Files already at the limit stay as they are: 7\n\n"
                           "The MIDI files themselves stay unchanged.");

    // A folder's reset names the folder and never the limit.
    const auto reset = makeTransposeQuestion (TransposeType::resetOctave, 250, "Drums", 7);
    EXPECT_EQ (reset.title, "Reset the octave of 250 files to 0?");
    // With a folder name the opening sentence changes, and the 7 passed in leaves no trace in the
    // text.
    EXPECT_EQ (reset.message, "The folder \"Drums\" and its subfolders contain 250 files. Playback and drag use the "
                              "new value.\n\nThe MIDI files themselves stay unchanged.");
    // Neither a folder nor a limit count is needed for a title.
    EXPECT_EQ (makeTransposeQuestion (TransposeType::resetSemitone, 3, {}, {}).title,
               "Reset the semitone of 3 files to 0?");
    // The folder's name is shown as it is, even when it looks like a placeholder.
    EXPECT_TRUE (makeTransposeQuestion (TransposeType::octaveUp, 120, "%COUNT% beats", {})
                     .message.startsWith ("The folder \"%COUNT% beats\" and its subfolders contain 120 files."));
}

// Zero and negative ids are dropped and the rest keep their given order, unsorted: 5, 0, -3, 2, 9
// becomes 5, 2, 9.
TEST (TransposeActions, onlyLibraryIdsTakePartInOrder)
{
    EXPECT_EQ (libraryIdsOnly ({ 5, 0, -3, 2, 9 }), (std::vector<juce::int64> { 5, 2, 9 }));
}
} // namespace transpose_actions_test
