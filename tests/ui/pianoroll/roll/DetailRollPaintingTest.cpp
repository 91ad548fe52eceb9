#include "RollTestSupport.h"

#include <gtest/gtest.h>

namespace detail_roll_painting_test
{
using roll_test::Roll;

TEST (DetailRollPainting, BeatToXTruncatesAndClamps)
{
    struct Case { double beat, length, start, view; int width; int x; };
    const Case cases[] {
        { 0.0, 32.0, 0.0, 32.0, 800, 0 },   { 8.0, 32.0, 0.0, 32.0, 800, 200 }, { 8.9999, 32.0, 8.0, 4.0, 100, 24 },
        { 40.0, 32.0, 0.0, 32.0, 800, 799 }, { -3.0, 32.0, 0.0, 32.0, 800, 0 }, { 4.0, 0.0, 0.0, 32.0, 800, 0 },
        { 4.0, 32.0, 0.0, 0.0, 800, 0 },    { 4.0, 32.0, 0.0, 32.0, 0, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (DetailRoll::beatToX (c.beat, c.length, c.start, c.view, c.width), c.x) << c.beat;
}

TEST (DetailRollPainting, NoteLandsInItsRowAtItsBeat)
{
    // One note, pitch 60 from beat 4 to 6 of an 8-beat file, on a canvas of
    // 128 rows of 4 px, 400 px of time area after a 40 px key column.
    auto pattern = roll_test::patternOf ({ { 4.0, 2.0, 60, 127, 0 } }, 8.0);
    DetailPianoRollOverlay::RollCanvas canvas;
    canvas.setPattern (pattern);
    canvas.setKeyColumnWidth (40);
    canvas.setBounds (0, 0, 440, 512);
    canvas.setTimeView (0.0, 8.0);

    // Compare against the same canvas without the note.
    DetailPianoRollOverlay::RollCanvas bare;
    bare.setPattern (roll_test::patternOf ({}, 8.0));
    bare.setKeyColumnWidth (40);
    bare.setBounds (0, 0, 440, 512);
    bare.setTimeView (0.0, 8.0);
    const auto without = widget_test::renderComponent (bare);
    const auto with = widget_test::renderComponent (canvas);

    const int rowTop = 512 - 61 * 4; // row of pitch 60
    const int xStart = 40 + DetailRoll::beatToX (4.0, 8.0, 0.0, 8.0, 400);
    const int xEnd = 40 + DetailRoll::beatToX (6.0, 8.0, 0.0, 8.0, 400);
    int changedInRow = 0, changedElsewhere = 0, leftmost = 9999, rightmost = -1;
    for (int y = 0; y < 512; ++y)
        for (int x = 40; x < 440; ++x)
            if (with.getPixelAt (x, y) != without.getPixelAt (x, y))
            {
                // The 1 px shadow reaches one pixel further right and down.
                if (y >= rowTop && y <= rowTop + 4)
                {
                    ++changedInRow;
                    leftmost = std::min (leftmost, x);
                    rightmost = std::max (rightmost, x);
                }
                else
                {
                    ++changedElsewhere;
                }
            }
    EXPECT_GT (changedInRow, 0);
    EXPECT_EQ (changedElsewhere, 0);
    EXPECT_EQ (leftmost, xStart);
    EXPECT_LE (rightmost, xEnd + 1);
    EXPECT_GE (rightmost, xEnd - 1);

    // Transposed beyond the range, the note stays on the top row.
    canvas.setTransposeSemitones (100);
    const auto top = widget_test::renderComponent (canvas);
    int topRowChanges = 0;
    for (int x = xStart; x < xEnd; ++x)
        topRowChanges += top.getPixelAt (x, 1) != without.getPixelAt (x, 1) ? 1 : 0;
    EXPECT_GT (topRowChanges, 0);
}

TEST (DetailRollPainting, AShiftMovesPitchedNotesAndLeavesASongsDrumsInTheirRows)
{
    // Pitch 60 on channel 1 over beats 0..2, a kick (36) on channel 10 over
    // beats 4..6, an octave up: 128 rows of 4 px, 400 px of time area.
    NotePattern::Note kick { 4.0, 2.0, 36, 127, 0 };
    kick.channel = 10;
    NotePattern::Note pitched { 0.0, 2.0, 60, 127, 0 };
    pitched.channel = 1;
    const auto canvasOf = [] (std::vector<NotePattern::Note> notes)
    {
        auto canvas = std::make_unique<DetailPianoRollOverlay::RollCanvas>();
        canvas->setPattern (roll_test::patternOf (std::move (notes), 8.0));
        canvas->setKeyColumnWidth (40);
        canvas->setBounds (0, 0, 440, 512);
        canvas->setTimeView (0.0, 8.0);
        canvas->setTransposeSemitones (12);
        return canvas;
    };
    const auto without = widget_test::renderComponent (*canvasOf ({}));
    const auto with = widget_test::renderComponent (*canvasOf ({ pitched, kick }));

    // Changed pixels in the row of a pitch over beats [from, to).
    const auto changedIn = [&] (const juce::Image& image, int pitch, double from, double to)
    {
        const int rowTop = 512 - (pitch + 1) * 4;
        int changed = 0;
        for (int x = 40 + DetailRoll::beatToX (from, 8.0, 0.0, 8.0, 400) + 2;
             x < 40 + DetailRoll::beatToX (to, 8.0, 0.0, 8.0, 400) - 2; ++x)
            for (int y = rowTop + 1; y < rowTop + 3; ++y)
                changed += image.getPixelAt (x, y) != without.getPixelAt (x, y) ? 1 : 0;
        return changed;
    };
    const auto changedInRow = [&] (int pitch, double from, double to) { return changedIn (with, pitch, from, to); };
    EXPECT_GT (changedInRow (72, 0.0, 2.0), 0) << "the pitched note an octave up";
    EXPECT_EQ (changedInRow (60, 0.0, 2.0), 0);
    EXPECT_GT (changedInRow (36, 4.0, 6.0), 0) << "the kick where it sounds";
    EXPECT_EQ (changedInRow (48, 4.0, 6.0), 0) << "not drawn as a tom";

    // A file of drums alone has nothing else to shift: its kick moves.
    const auto drumsAlone = widget_test::renderComponent (*canvasOf ({ kick }));
    EXPECT_GT (changedIn (drumsAlone, 48, 4.0, 6.0), 0) << "the drum file an octave up, as it sounds";
    EXPECT_EQ (changedIn (drumsAlone, 36, 4.0, 6.0), 0);
}

TEST (DetailRollPainting, PlayheadAndVelocityLaneFollowTheState)
{
    auto pattern = roll_test::patternOf ({ { 4.0, 1.0, 60, 127, 0 }, { 12.0, 1.0, 62, 32, 0 }, { 12.0, 1.0, 64, 16, 0 },
                                           { 20.0, 1.0, 65, 127, 0 } },
                                         32.0);
    Roll roll (std::move (pattern));
    const auto& layout = roll.overlay.getLayout();
    const auto lane = layout.velocityTime();

    const auto barHeight = [&] (const juce::Image& image, int x) {
        int count = 0;
        for (int y = lane.getY() + 1; y < lane.getBottom(); ++y)
            count += image.getPixelAt (x, y).getRed() > 0x60 ? 1 : 0;
        return count;
    };
    const auto laneX = [&] (double beat) { return lane.getX() + DetailRoll::beatToX (beat, 32.0, 0.0, 32.0, lane.getWidth()); };

    auto image = widget_test::renderComponent (roll.overlay);
    const int loud = barHeight (image, laneX (4.0));
    const int soft = barHeight (image, laneX (12.0));
    EXPECT_NEAR (loud, 46, 2);      // (52 - 6) x 127 / 127
    EXPECT_NEAR (soft, 12, 2);      // the louder of the two notes in that column: 46 x 32 / 127
    EXPECT_GT (barHeight (image, laneX (12.0) + 1), 0); // two notes in one column draw 2 px wide
    EXPECT_EQ (barHeight (image, laneX (4.0) + 1), 0);  // one note draws 1 px wide

    // No playhead yet: the ruler's column at beat 16 is not the playhead's colour.
    const int x16 = layout.rollTime().getX() + DetailRoll::beatToX (16.0, 32.0, 0.0, 32.0, layout.rollTime().getWidth());
    const int rulerY = layout.ruler.getY() + 20;
    EXPECT_NE (widget_test::argb (image, x16, rulerY), 0xffffa040u);
    roll.overlay.setPlayhead (0.5f, 0.0);
    image = widget_test::renderComponent (roll.overlay);
    EXPECT_EQ (widget_test::argb (image, x16, rulerY), 0xffffa040u);
    EXPECT_EQ (widget_test::argb (image, x16, layout.velocityLane.getBottom() - 1), 0xffffa040u);

    // Zoomed so that beat 16 is the end of the view: not drawn.
    roll.overlay.setVisibleRange (12.0, 4.0);
    image = widget_test::renderComponent (roll.overlay);
    int playheadPixels = 0;
    for (int x = layout.rollTime().getX(); x < layout.rollTime().getRight(); ++x)
        playheadPixels += widget_test::argb (image, x, rulerY) == 0xffffa040u ? 1 : 0;
    EXPECT_EQ (playheadPixels, 0);
}
TEST (DetailRollPainting, ATinyOverlayPaintsOnlyTheBackdrop)
{
    // 100 x 80: no panel, no inner area. With a loop, a playhead and a toast
    // set, the overlay's own painting still draws nothing over the backdrop.
    Roll roll;
    roll.overlay.setLoopRegion (0.25, 0.5, true);
    roll.overlay.setPlayhead (0.3f, 0.0);
    roll.overlay.keyPressed (juce::KeyPress ('+'));
    ASSERT_FALSE (roll.overlay.getToastText().isEmpty());
    roll.overlay.setSize (100, 80);

    juce::Image image (juce::Image::ARGB, 100, 80, true);
    {
        juce::Graphics g (image);
        roll.overlay.paint (g);
        roll.overlay.paintOverChildren (g);
    }
    const auto backdrop = image.getPixelAt (0, 0);
    EXPECT_EQ (backdrop.getAlpha(), 0x99);
    int other = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            other += image.getPixelAt (x, y) != backdrop ? 1 : 0;
    EXPECT_EQ (other, 0);
}
} // namespace detail_roll_painting_test
