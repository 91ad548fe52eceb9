// The type overlay: the row states over several files, clicks, and the
// classifications it hands back.

#include "ui/inspector/actions/overlays/FileTypeOverlay.h"

#include <gtest/gtest.h>

namespace file_type_overlay_test
{
using State = FileTypeOverlay::CheckState;

struct FileTypeOverlayTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;

    // Finds a row by its type id, the empty id being the None row. An unknown id fails the test
    // but still returns a real row, because the reference has to point at something.
    static const FileTypeOverlay::Row& row (const FileTypeOverlay& o, const char* id)
    {
        for (const auto& r : o.getRows())
            if (r.typeId == id)
                return r;
        ADD_FAILURE() << id;
        return o.getRows().back();
    }
    // The position of a type's row, which is what clickRow takes, or -1 when there is none.
    static int indexOf (const FileTypeOverlay& o, const char* id)
    {
        for (size_t i = 0; i < o.getRows().size(); ++i)
            if (o.getRows()[i].typeId == id)
                return (int) i;
        return -1;
    }
};

// A row is checked when all files have the type, mixed when only some do. Here two of three have
// drums and one has bass, and the empty third file makes the None row mixed too.
TEST_F (FileTypeOverlayTest, RowsShowWhichFilesHaveEachTypeReadTrimmedAndInAnyCase)
{
    FileTypeOverlay three ({ { 1, "drums" }, { 2, "bass;drums" }, { 3, "" } });
    ASSERT_EQ (three.getRows().size(), 9u);
    EXPECT_EQ (row (three, "drums").state, State::mixed);
    EXPECT_EQ (row (three, "drums").fileCount, 2);
    EXPECT_EQ (row (three, "bass").state, State::mixed);
    EXPECT_EQ (row (three, "").state, State::mixed);
    EXPECT_EQ (row (three, "pad").state, State::unchecked);
    EXPECT_EQ (three.titleText(), "Set Type for 3 Files");

    FileTypeOverlay typed ({ { 1, "drums; Bass" } });
    EXPECT_EQ (row (typed, "drums").state, State::checked);
    EXPECT_EQ (row (typed, "bass").state, State::checked);
    EXPECT_EQ (row (typed, "").state, State::unchecked);
    EXPECT_EQ (typed.titleText(), "Set Type");
}

// The result holds only files whose types really changed. Odd spacing, another order, doubled
// names or an unknown "foo" are not rewritten just because OK was pressed.
TEST_F (FileTypeOverlayTest, OkWithoutAChangeHandsBackNoFile)
{
    for (auto* text : { "drums", "bass;drums", "", "drums; Bass", "Drums;drums;foo" })
    {
        FileTypeOverlay overlay ({ { 1, "drums" }, { 2, "bass;drums" }, { 3, "" }, { 4, text } });
        EXPECT_TRUE (overlay.buildResult().empty()) << text;
    }
}

TEST_F (FileTypeOverlayTest, ClicksCombineTypesNoneExcludesThemAndUnknownNamesStay)
{
    FileTypeOverlay overlay ({ { 1, "drums" }, { 2, "foo ; bass;drums" }, { 3, "" } });
    overlay.clickRow (indexOf (overlay, "bass"));   // mixed -> checked, None off
    EXPECT_EQ (row (overlay, "bass").state, State::checked);
    EXPECT_EQ (row (overlay, "").state, State::unchecked);
    // File 2 already had bass and is left out. The drums row is still mixed, so file 1 keeps its
    // drums and file 3 gets none.
    const FileTypeOverlay::FileTypes expected { { 1, "drums;bass" }, { 3, "bass" } };
    EXPECT_EQ (overlay.buildResult(), expected);

    overlay.clickRow (indexOf (overlay, "bass"));   // checked -> unchecked only
    EXPECT_EQ (row (overlay, "drums").state, State::mixed);
    // Files 1 and 3 are back at their first types and drop out of the result. File 2 loses bass,
    // and its unknown "foo" is kept after the known types.
    const FileTypeOverlay::FileTypes dropped { { 2, "drums;foo" } };
    EXPECT_EQ (overlay.buildResult(), dropped);

    overlay.clickRow (indexOf (overlay, ""));
    for (const auto& r : overlay.getRows())
        EXPECT_EQ (r.state, r.typeId.isEmpty() ? State::checked : State::unchecked) << r.typeId;
    // None clears file 2 completely, "foo" included, while file 3 was empty from the start and is
    // not handed back.
    const FileTypeOverlay::FileTypes cleared { { 1, "" }, { 2, "" } };
    EXPECT_EQ (overlay.buildResult(), cleared);
}

TEST_F (FileTypeOverlayTest, OnlyRowsAnswerClicksAndKeysApplyOrCancel)
{
    FileTypeOverlay overlay ({ { 1, "drums" } });
    overlay.setSize (400, 400);   // panel at (70, 15)
    EXPECT_EQ (overlay.rowAt (100, 20), -1);            // title bar
    // Below a title bar of 32 px come nine rows of 30 px, from y 47 up to and including 316. The
    // checks touch the first and last pixel of that span and the first one past it.
    EXPECT_EQ (overlay.rowAt (100, 15 + 32), 0);
    EXPECT_EQ (overlay.rowAt (100, 15 + 32 + 30 * 8 + 29), 8);
    EXPECT_EQ (overlay.rowAt (100, 15 + 32 + 30 * 9), -1); // above the buttons
    EXPECT_EQ (overlay.rowAt (69, 100), -1);

    int applied = 0;
    FileTypeOverlay::FileTypes got;
    overlay.onApply = [&] (const FileTypeOverlay::FileTypes& r) { ++applied; got = r; };
    // Escape is consumed but must not reach onApply.
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (applied, 0);
    overlay.clickRow (0);   // drums off
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (applied, 1);
    // Switching off the only type hands back an empty text, which is a change and so is not left
    // out.
    const FileTypeOverlay::FileTypes expected { { 1, "" } };
    EXPECT_EQ (got, expected);
}
} // namespace file_type_overlay_test
