/*
 * Pins down how a rhythm row is laid out and what it says. The column tests give the layout
 * function a row rectangle, the wide or narrow verdict and a save width worked out beforehand,
 * then compare the pixel rectangles that come back. The text tests fill in a row model, or pass
 * plain ids and status numbers, and compare the strings. Both halves share the 520 pixel limit:
 * below it the kept column has no width and the summary text carries that share instead.
 */
#include "ui/rhythm/rows/RhythmRowColumns.h"
#include "ui/rhythm/rows/RhythmRowTexts.h"

#include <gtest/gtest.h>

namespace rhythm_row_texts_test
{
TEST (RhythmRowColumns, FiveHundredNineteenPixelsIsNarrowAndFiveHundredTwentyWide)
{
    EXPECT_FALSE (isWideRhythmRow (519));
    EXPECT_TRUE (isWideRhythmRow (520));

    // Six pixels are left free at the right edge, so the stack ends at 519 - 6 = 513. The save
    // column is a fixed 26 wide here, whatever the text width of 40.
    const auto narrow = rhythmRowColumns ({ 0, 0, 519, 58 }, false, rhythmSaveColumnWidth (false, 40));
    EXPECT_EQ (narrow.kept.getWidth(), 0);
    EXPECT_EQ (narrow.save.getWidth(), 26);
    EXPECT_EQ (narrow.stack.getWidth(), 30);
    EXPECT_EQ (narrow.stack.getRight(), 513);

    // Worked from the right with gaps of 4: the stack is 480..514, save is 406..476 (text 40 +
    // 30), kept is 298..402. From the left, play is 6..34 and the middle part runs from 38 to 294.
    // That is 256 pixels, so the preview gets 256 - 118 = 138; the 118 are detail 20, name 90 and
    // two gaps.
    const auto wide = rhythmRowColumns ({ 0, 0, 520, 58 }, true, rhythmSaveColumnWidth (true, 40));
    EXPECT_EQ (wide.stack, juce::Rectangle<int> (480, 0, 34, 58));
    EXPECT_EQ (wide.save, juce::Rectangle<int> (406, 0, 70, 58));
    EXPECT_EQ (wide.kept, juce::Rectangle<int> (298, 0, 104, 58));
    EXPECT_EQ (wide.play, juce::Rectangle<int> (6, 0, 28, 58));
    // The preview takes the rest less 118, within 60..240.
    EXPECT_EQ (wide.preview, juce::Rectangle<int> (38, 0, 138, 58));
    EXPECT_EQ (wide.detail, juce::Rectangle<int> (180, 0, 20, 58));
    EXPECT_EQ (wide.name, juce::Rectangle<int> (204, 0, 90, 58));
}

TEST (RhythmRowColumns, TheSaveColumnFollowsItsTextWithinItsBounds)
{
    // The wide column is the text width plus 30, held within 54..130: 10 gives 40 and is raised to
    // 54, 60 gives 90, 200 gives 230 and is cut to 130.
    EXPECT_EQ (rhythmSaveColumnWidth (true, 10), 54);
    EXPECT_EQ (rhythmSaveColumnWidth (true, 60), 90);
    EXPECT_EQ (rhythmSaveColumnWidth (true, 200), 130);
    EXPECT_EQ (rhythmSaveColumnWidth (false, 200), 26);
}

TEST (RhythmRowColumns, ColumnsThatFindNoRoomAreEmptyAndNeverLeaveTheRow)
{
    for (const int width : { 0, 20, 60, 120, 300, 519, 520, 900, 1600 })
    {
        const bool wide = isWideRhythmRow (width);
        const auto c = rhythmRowColumns ({ 0, 0, width, 40 }, wide, rhythmSaveColumnWidth (wide, 40));
        for (const auto& column : { c.play, c.preview, c.detail, c.name, c.kept, c.save, c.stack })
        {
            EXPECT_GE (column.getWidth(), 0) << width;
            EXPECT_GE (column.getX(), 0) << width;
            // A row narrower than its own left margin may still place an empty column at x = 6,
            // hence the lower limit of 6 on the right edge.
            EXPECT_LE (column.getRight(), std::max (6, width)) << width;
        }
        // Left to right without overlap.
        EXPECT_LE (c.play.getRight(), c.preview.getX() + (c.preview.isEmpty() ? 4 : 0)) << width;
        // An empty name column may start up to one gap (4 pixels) before the end of the detail
        // column, since it has nothing to draw there.
        EXPECT_LE (c.detail.getRight(), c.name.getX() + (c.name.isEmpty() ? 4 : 0)) << width;
        EXPECT_LE (c.save.getRight(), c.stack.getX()) << width;
        EXPECT_LE (c.preview.getWidth(), 240) << width;
    }
}

TEST (RhythmRowTexts, KeptShareIsARoundedPercentageOrADash)
{
    EXPECT_EQ (rhythmKeptText (std::nullopt), "-");
    // 75.5 rounds up to 76. Shares outside 0..1 are clamped before they are shown, so 1.4 reads as
    // 100% and -0.2 as 0%.
    EXPECT_EQ (rhythmKeptText (0.755), "76%");
    EXPECT_EQ (rhythmKeptText (1.4), "100%");
    EXPECT_EQ (rhythmKeptText (-0.2), "0%");
    // With no steps at all there is no share to compute, so the result is empty rather than a
    // division by zero. Otherwise it is kept / (kept + removed), here 3 / 4.
    EXPECT_FALSE (rhythmKeptShare (0, 0).has_value());
    EXPECT_DOUBLE_EQ (*rhythmKeptShare (3, 1), 0.75);

    RhythmRowModel model;
    model.keptShare = 0.75;
    model.removedSteps = 2;
    EXPECT_EQ (rhythmNarrowSummary (model, 519), "75% kept, 2 removed");
    EXPECT_EQ (rhythmNarrowSummary (model, 520), "");
    model.keptShare.reset();
    EXPECT_EQ (rhythmNarrowSummary (model, 300), "");
}

TEST (RhythmRowTexts, TheDraggedNameKeepsTheBaseNameAndStaysWithinItsLength)
{
    RhythmRowModel model;
    model.previewPath = "/tmp/session/3/maqsum.mid";
    model.baseName = "maqsum";
    model.sourceName = "Funky: Beat";
    // The colon is not legal in a file name, so the expected value goes through the same JUCE
    // clean-up instead of being spelled out.
    EXPECT_EQ (rhythmRowExportName (model), juce::File::createLegalFileName ("Funky: Beat_maqsum.mid"));

    model.sourceName = juce::String::repeatedString ("a", 200);
    const auto cut = rhythmRowExportName (model);
    // Just the source name is shortened: 114 letters plus the 11 characters of "_maqsum.mid" make
    // 125. The base name and extension survive whole.
    EXPECT_EQ (cut, juce::String::repeatedString ("a", 114) + "_maqsum.mid");

    model.sourceName = {};
    // Without a source name the joining underscore goes too.
    EXPECT_EQ (rhythmRowExportName (model), "maqsum.mid");
}

TEST (RhythmRowTexts, TitlesNameTheCompanionsOfACompanionsRow)
{
    RhythmRowModel model;
    model.familyId = "arabic_pop";
    model.name = "Maqsum";
    EXPECT_EQ (rhythmRowTitle (model), "Maqsum");
    model.resultHasCompanions = true;
    EXPECT_EQ (rhythmRowTitle (model), "Maqsum Bass + Guitar");

    EXPECT_TRUE (rhythmFamilyHasCompanions ("cuban_pop"));
    EXPECT_FALSE (rhythmFamilyHasCompanions ("rework"));
    EXPECT_EQ (rhythmCompanionNamesText ("rework"), "");
    // Roles in the family's order, only those the pattern plays.
    EXPECT_EQ (rhythmPatternLanesText ("arabic_pop", "maqsum"), "Dum, Tek, Hi-Hat, Open Hat");
    EXPECT_EQ (rhythmPatternLanesText ("cuban_pop", "tresillo"), "High");
    // An unknown pattern id gives an empty text, not an error.
    EXPECT_EQ (rhythmPatternLanesText ("cuban_pop", "nope"), "");
}

TEST (RhythmRowTexts, RefusalAndWholeFileTextsByStatus)
{
    // These statuses have no row text. 5 to 12 are the ones that refuse a single row, and both
    // their texts must be filled.
    for (const int status : { 0, 1, 2, 3, 4, 13, -1 })
    {
        EXPECT_TRUE (rhythmRowRefusalTexts (status).shortText.isEmpty()) << status;
        EXPECT_TRUE (rhythmRowRefusalTexts (status).longText.isEmpty()) << status;
    }
    for (int status = 5; status <= 12; ++status)
    {
        EXPECT_TRUE (rhythmRowRefusalTexts (status).shortText.isNotEmpty()) << status;
        EXPECT_TRUE (rhythmRowRefusalTexts (status).longText.isNotEmpty()) << status;
    }
    EXPECT_EQ (rhythmRowRefusalTexts (7).shortText, "This density would remove every note");

    // Statuses 1, 2 and 4 have their own sentence; 0, 3 and 13 stand for the rest, which fall back
    // to the general one.
    const std::pair<int, const char*> wholeFile[] {
        { 1, "Rhythm Transform needs a 4/4 drum file" },
        { 2, "Rhythm Transform needs a drum file in 4/4 time - no drum notes were found" },
        { 4, "This file uses SMPTE timing, which Rhythm Transform cannot read" },
        { 0, "Rhythm Transform could not read this file" },
        { 3, "Rhythm Transform could not read this file" },
        { 13, "Rhythm Transform could not read this file" },
    };
    for (const auto& [status, text] : wholeFile)
        EXPECT_EQ (rhythmWholeFileStatusText (status), text) << status;
}
} // namespace rhythm_row_texts_test
