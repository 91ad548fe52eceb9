/*
 * Calls the painting rules as plain functions, with values in and a number or text out, and draws
 * nothing. Several tests change one object step by step, so an expectation depends on the lines
 * above it and their order matters.
 */
#include "ui/midistack/paint/CellPainter.h"
#include "ui/midistack/paint/RowHeaderPainter.h"
#include "ui/midistack/targets/StackInstruments.h"

#include <gtest/gtest.h>

namespace painter_rules_test
{
TEST (GridPainterRules, LaunchPulseIsA760MsWave)
{
    EXPECT_NEAR (launchPulse (0.0), 0.0f, 1.0e-6f);
    EXPECT_NEAR (launchPulse (760.0 * 3), 0.0f, 1.0e-6f);
    EXPECT_NEAR (launchPulse (380.0), 1.0f, 1.0e-6f);
    // 190 / 760 is a quarter of the period, where the wave is at half height; the whole period
    // before it drops out.
    EXPECT_NEAR (launchPulse (760.0 + 190.0), 0.5f, 1.0e-6f);
}

TEST (GridPainterRules, CellTitlesCutAtEitherSeparatorAndDropTheExtension)
{
    EXPECT_EQ (cellTitle ("/music/Bass Line.mid"), "Bass Line");
    // The backslash has to separate on every platform, whatever the system's own separator is.
    EXPECT_EQ (cellTitle ("C:\\Sets\\Drums 2.midi"), "Drums 2");
    // A leading dot starts a name, not an extension.
    EXPECT_EQ (cellTitle ("/music/.hidden"), ".hidden");
    EXPECT_EQ (cellTitle ("/music/a.b.mid"), "a.b");
}

TEST (GridPainterRules, ThumbnailBeatsShowTheBarRoundingAsSpace)
{
    NotePattern pattern;
    pattern.lengthBeats = 6.0;
    MidiStack::Cell cell;
    // The cell has no tick lengths yet, and the pattern's 6 beats alone do not give a length.
    EXPECT_EQ (cellThumbnailBeats (cell, pattern, false), 0.0);
    // 480 ticks make a beat: 6 beats of source, snapped to 8, so 2 beats of space follow the
    // notes.
    cell.rawTicks = 480.0 * 6;
    cell.snappedTicks = 480.0 * 8;
    EXPECT_DOUBLE_EQ (cellThumbnailBeats (cell, pattern, false), 8.0);
    pattern.lengthBeats = 3.0;   // a pattern that ends before the source does
    // Agrees with scaling by snapped over raw: 3 x 8 / 6 = 4. With `true` the result is the whole
    // snapped length, 8.
    EXPECT_DOUBLE_EQ (cellThumbnailBeats (cell, pattern, false), 4.0);
    EXPECT_DOUBLE_EQ (cellThumbnailBeats (cell, pattern, true), 8.0);
}

TEST (GridPainterRules, TheTitlePillMovesDownOnlyWhenItWouldHideEveryNote)
{
    const juce::Rectangle<int> area (0, 0, 142, 126);
    // The pill is placed by its top edge, half its height of 18 above the middle: 63 - 9 = 54.
    const int centred = 126 / 2 - 9;
    EXPECT_EQ (placeCellLabelY (area, nullptr), centred);

    NotePattern middle;   // one pitch, drawn right under the centred pill
    middle.notes.push_back ({ 0.0, 1.0, 60, 100, 0 });
    // The range is set by hand and has to match the notes, here and in `spread` below.
    middle.lowestNote = middle.highestNote = 60;
    middle.lengthBeats = 4.0;
    // 126 / 4 is 31 in whole numbers, so the shift is max (17, 22) = 22 and the pill's top lands
    // at 76.
    EXPECT_EQ (placeCellLabelY (area, &middle), centred + std::max (17, 126 / 4 - 9));

    // The copy keeps the note at 60 under the pill; the two others are enough to leave the pill
    // centred.
    NotePattern spread = middle;   // pitches above and below the pill stay visible
    spread.notes.push_back ({ 1.0, 1.0, 90, 100, 0 });
    spread.notes.push_back ({ 2.0, 1.0, 30, 100, 0 });
    spread.lowestNote = 30;
    spread.highestNote = 90;
    EXPECT_EQ (placeCellLabelY (area, &spread), centred);
}

TEST (GridPainterRules, ChordFitPillsFollowTheAnchor)
{
    GridViewState view;
    EXPECT_EQ (chordFitPillText (view, 1).text, "bypass");   // no anchor
    view.transformAnchorRow = 1;
    view.transformStatusSettled = false;
    EXPECT_EQ (chordFitPillText (view, 1).text, "...");
    EXPECT_TRUE (chordFitPillText (view, 1).highlighted);
    EXPECT_TRUE (chordFitPillText (view, 3).dim);
    view.transformStatusSettled = true;
    view.anchorChordsFound = true;
    EXPECT_EQ (chordFitPillText (view, 1).text, "Anchor");
    // Rows 0 and 2 stay on bypass even with an anchor found; only row 3 follows row 1 here.
    EXPECT_EQ (chordFitPillText (view, 2).text, "bypass");
    EXPECT_TRUE (chordFitPillText (view, 3).text.endsWith ("Anchor"));
    EXPECT_FALSE (chordFitPillText (view, 3).dim);
    EXPECT_EQ (chordFitPillText (view, 0).text, "bypass");
    view.anchorChordsFound = false;
    EXPECT_EQ (chordFitPillText (view, 1).text, "No chords");
    EXPECT_EQ (chordFitPillText (view, 3).text, "bypass");
}

TEST (GridPainterRules, ReceiverLabelsFallBackToTheirUuidAndElideWithAnEllipsis)
{
    EXPECT_EQ (receiverDisplayName ({ "{1a2b3c4d-5e6f-7081-9201-abcdefabcdef}", "Keys", 3 }), "Keys");
    EXPECT_EQ (receiverDisplayName ({ "{1a2b3c4d-5e6f-7081-9201-abcdefabcdef}", "", 3 }), "Receiver 1a2b3c4d");

    const juce::Font font (10.0f);
    // Written as UTF-8 bytes, so the source file's encoding plays no part.
    const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
    EXPECT_EQ (StackInstruments::fitTextWithEllipsis ("Bass", font, 200.0f), "Bass");
    const auto cut = StackInstruments::fitTextWithEllipsis ("A rather long Receiver name", font, 40.0f);
    EXPECT_TRUE (cut.endsWith (ellipsis));
    EXPECT_LE (font.getStringWidthFloat (cut), 40.0f);
    // Even without room the ellipsis is returned, so the result can be wider than the width asked
    // for.
    EXPECT_EQ (StackInstruments::fitTextWithEllipsis ("Bass", font, 0.0f), ellipsis);
}
} // namespace painter_rules_test
