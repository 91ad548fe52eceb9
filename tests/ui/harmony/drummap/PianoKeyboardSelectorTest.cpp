// The note keyboard of a drum-map row: geometry, hit tests, scrolling, labels,
// row stepping, what a click sounds and writes, and the closing note-off.

#include "ui/harmony/drummap/keyboard/PianoKeyboardSelectorPanel.h"

#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace PianoKeyboardSelectorTest
{
using Selector = PianoKeyboardSelectorPanel;

// Rows hold source note, its name, target note, its name. They cover the awkward cases: an
// unmapped target, a name with blanks around it, source 36 twice, and the names "-" and blanks.
std::vector<DrumMapRow> kitRows()
{
    return { { 36, "Kick", -1, "", "" },
             { 38, " Snare ", 40, "Rim", "" },
             { 36, "Second kick", 42, "HH", "" },
             { 41, "-", 43, "  ", "" } };
}

// Records the selector's callbacks. Notes on and off go to separate lists, so their order relative
// to each other is not kept.
struct Events
{
    std::vector<std::pair<int, int>> chosen;
    std::vector<int> on, off;

    void attach (Selector& s)
    {
        // The callbacks capture this, so an Events must outlive the Selector it is attached to.
        s.onNoteChosen = [this] (int note, int row) { chosen.emplace_back (note, row); };
        s.onNoteOn = [this] (int note) { on.push_back (note); };
        s.onNoteOff = [this] (int note) { off.push_back (note); };
    }
};

void clickAt (Selector& s, float x, float y)
{
    // Press and release share one point, so the gesture is a click without a drag.
    widget_test::MouseGesture gesture { s, { x, y } };
    gesture.press();
    gesture.releaseAt ({ x, y });
}

/** The panel x of a key's centre in the current scroll. */
float panelX (const Selector& s, int note)
{
    // Key bounds are in keyboard coordinates. The visible window starts at panel x 37, so that is
    // added and the scroll taken off: note 36 has its centre at 688, and at scroll 240 it appears
    // at 37 + 688 - 240 = 485.
    const auto key = Selector::keyBounds (note);
    return 37.0f + (float) key.getCentreX() - s.getScrollX();
}

TEST (PianoKeyboardSelector, GeometryNamesAndTheMinusKey)
{
    auto rows = kitRows();
    Selector withRows (36, 0, &rows, true);
    Selector alone (36, 0, nullptr, true);
    // Passing rows makes the panel 33 px taller; the width stays the same.
    EXPECT_EQ (withRows.getPreferredBounds(), juce::Rectangle<int> (0, 0, 938, 320));
    EXPECT_EQ (alone.getPreferredBounds(), juce::Rectangle<int> (0, 0, 938, 287));

    EXPECT_EQ (Selector::noteName (60), "C3");
    EXPECT_EQ (Selector::noteName (61), "C#3");
    EXPECT_EQ (Selector::noteName (0), "C-2");
    EXPECT_EQ (Selector::noteName (-1), "-");
    // Ten octaves of 7 white keys plus C, D, E, F and G from 120 to 127 give 75. At 32 px each the
    // keyboard is 2400 px wide, so key 127 starts at 74 x 32 = 2368.
    EXPECT_EQ (Selector::whiteKeysBefore (128), 75);
    EXPECT_EQ (Selector::keyBounds (1), juce::Rectangle<int> (22, 16, 20, 100)) << "C# straddles C and D";
    EXPECT_EQ (Selector::keyBounds (127), juce::Rectangle<int> (2368, 16, 32, 185));

    withRows.setBounds (withRows.getPreferredBounds());
    withRows.scrollToNote (0);
    EXPECT_EQ (withRows.getScrollX(), 0.0f);
    // x 36 is the last column of the "-" key, x 37 the first of the keyboard.
    EXPECT_EQ (withRows.noteAtPoint (36.0f, 200.0f), Selector::unmappedKey);
    EXPECT_EQ (withRows.noteAtPoint (37.0f, 200.0f), 0) << "the first visible key";
    // The keys cover panel y 70 to 254 and x 37 to 932, so these three points each lie one pixel
    // outside.
    EXPECT_EQ (withRows.noteAtPoint (37.0f, 69.0f), Selector::noKey);
    EXPECT_EQ (withRows.noteAtPoint (933.0f, 200.0f), Selector::noKey);
    EXPECT_EQ (withRows.noteAtPoint (37.0f, 255.0f), Selector::noKey);
    // Below a black key's bottom edge (y 170 = keyboard y 116) only white keys answer.
    const auto blackX = 37.0f + 30.0f;  // C# spans keyboard x 22..41
    // Keyboard x 30 lies in both C (0..31) and C# (22..41). The black key lies on top and wins as
    // far as it reaches down.
    EXPECT_EQ (withRows.noteAtPoint (blackX, 169.0f), 1);
    EXPECT_EQ (withRows.noteAtPoint (blackX, 170.0f), 0);
    EXPECT_EQ (withRows.noteAtPoint (blackX, 254.0f), 0) << "the white key's bottom row";
}

TEST (PianoKeyboardSelector, ScrollingCentresNotesAndStaysInRange)
{
    Selector s (-1, 0, nullptr, false);
    s.setBounds (s.getPreferredBounds());
    // An unmapped row opens on note 36: its key in the middle of the window.
    const auto c1 = Selector::keyBounds (36);
    // 672 + 16 - 448 = 240, where 448 is half of the 896 px window.
    EXPECT_EQ (s.getScrollX(), (float) (c1.getX() + c1.getWidth() / 2 - 448));

    // The expected scroll is start + 96 x delta, held between 0 and 2400 - 896 = 1504. So 50 - 96
    // gives 0, and 1500 + 96 gives 1504.
    struct Case { float start, deltaX, deltaY, expected; };
    const Case cases[] = {
        { 600.0f, 0.0f, 1.0f, 696.0f },     // 96 px per unit
        { 600.0f, -2.0f, 1.0f, 408.0f },    // the larger delta wins
        { 50.0f, 0.0f, -1.0f, 0.0f },       // never below 0
        { 1500.0f, 0.0f, 1.0f, 1504.0f },   // never past 1504
    };
    for (const auto& c : cases)
    {
        // Sets the start position through the minimap, which centres the window on the given
        // point. Adding 448 turns the left edge into the centre, and dividing by 32 gives white
        // keys: 600 becomes 1048 / 32 = 32.75 keys.
        s.scrollFromMinimap ((float) s.minimapLeft() + (c.start + 448.0f) / 32.0f * Selector::minimapWhiteKey);
        // Stops the test if the start is off, since the wheel result would then mean nothing.
        ASSERT_NEAR (s.getScrollX(), c.start, 0.01f);
        juce::MouseWheelDetails wheel {};
        wheel.deltaX = c.deltaX;
        wheel.deltaY = c.deltaY;
        s.mouseWheelMove (widget_test::mouseAt (s, { 400.0f, 100.0f }), wheel);
        EXPECT_NEAR (s.getScrollX(), c.expected, 0.01f) << c.start << " " << c.deltaX << " " << c.deltaY;
    }

    // A point left of the minimap is clamped to the start of the keyboard.
    s.scrollFromMinimap (0.0f);
    EXPECT_EQ (s.getScrollX(), 0.0f);
    // Seven keys of 32 px make 224. The button left of the minimap goes back by the same amount.
    clickAt (s, (float) s.minimapLeft() + 868.0f + 5.0f, 20.0f);   // ">" moves seven white keys
    EXPECT_EQ (s.getScrollX(), 224.0f);
    clickAt (s, (float) s.minimapLeft() - 25.0f, 20.0f);
    EXPECT_EQ (s.getScrollX(), 0.0f);
}

TEST (PianoKeyboardSelector, KeysAreNamedByTheFirstRowThatNamesThemOnTheEditedSide)
{
    auto rows = kitRows();
    // The last argument picks the edited side: true reads source notes and names, false reads the
    // target ones.
    Selector source (36, 0, &rows, true);
    EXPECT_EQ (source.getKeyLabel (36).name, "Kick") << "the first row wins";
    EXPECT_EQ (source.getKeyLabel (36).drumClass, (int) DrumKitClass::kick);
    EXPECT_EQ (source.getKeyLabel (38).name, "Snare") << "trimmed";
    EXPECT_EQ (source.getKeyLabel (38).drumClass, (int) DrumKitClass::snare);
    EXPECT_TRUE (source.getKeyLabel (41).name.isEmpty()) << "\"-\" names nothing";

    Selector target (-1, 0, &rows, false);
    EXPECT_EQ (target.getKeyLabel (42).name, "HH");
    EXPECT_EQ (target.getKeyLabel (42).drumClass, (int) DrumKitClass::hiHat);
    EXPECT_TRUE (target.getKeyLabel (43).name.isEmpty()) << "blanks name nothing";
    EXPECT_TRUE (target.getKeyLabel (36).name.isEmpty()) << "source names do not show on the target side";
}

TEST (PianoKeyboardSelector, RowButtonsStepWithoutSoundingAndStopAtTheEnds)
{
    auto rows = kitRows();
    Selector s (-1, 0, &rows, false);
    Events events;
    events.attach (s);
    EXPECT_FALSE (s.getPrevRowButton().isEnabled());
    EXPECT_TRUE (s.getNextRowButton().isEnabled());
    // The button names the note of the row it leads to on the edited side: row 1 has target 40,
    // which is E1.
    EXPECT_EQ (s.getNextRowButton().getButtonText(), "E1 ->");

    // The argument is a step, not a row number. The current note follows the new row, and the back
    // button now shows "-" because row 0 has no target.
    s.moveRow (1);
    EXPECT_EQ (s.getRowIndex(), 1);
    EXPECT_EQ (s.getCurrentNote(), 40);
    EXPECT_EQ (s.getPrevRowButton().getButtonText(), "<- -");
    s.moveRow (2);
    EXPECT_EQ (s.getRowIndex(), 3);
    EXPECT_FALSE (s.getNextRowButton().isEnabled());
    s.moveRow (1);
    EXPECT_EQ (s.getRowIndex(), 3) << "no row past the last";
    EXPECT_TRUE (events.on.empty() && events.chosen.empty()) << "stepping sounds and writes nothing";

    std::vector<DrumMapRow> one { { 36, "Kick", 36, "Kick", "" } };
    Selector single (36, 0, &one, true);
    EXPECT_FALSE (single.getPrevRowButton().isEnabled());
    EXPECT_FALSE (single.getNextRowButton().isEnabled());
}

TEST (PianoKeyboardSelector, AClickSoundsTheKeyWritesTheRowAndClosingStopsTheLastNote)
{
    auto rows = kitRows();
    // Declared outside the block below because closing the selector still calls onNoteOff.
    Events events;
    {
        Selector s (36, 2, &rows, true);
        s.setBounds (s.getPreferredBounds());
        events.attach (s);

        // y 240 is below the black keys, so only the white key under the point can answer.
        clickAt (s, panelX (s, 38), 240.0f);
        EXPECT_EQ (events.on, (std::vector<int> { 38 }));
        EXPECT_EQ (events.chosen, (std::vector<std::pair<int, int>> { { 38, 2 } }));
        EXPECT_EQ (s.getCurrentNote(), 38);

        clickAt (s, panelX (s, 40), 240.0f);
        // Releasing the mouse does not stop a note: after two full clicks only 38 has been
        // stopped, and 40 sounds on until the next key is pressed.
        EXPECT_EQ (events.off, (std::vector<int> { 38 })) << "the previous key is stopped";

        clickAt (s, 20.0f, 150.0f);   // the "-" key
        EXPECT_EQ (events.chosen.back(), (std::pair<int, int> { -1, 2 }));
        EXPECT_EQ (events.on, (std::vector<int> { 38, 40 })) << "the \"-\" key sounds nothing";
        EXPECT_EQ (events.off, (std::vector<int> { 38, 40 }));
        EXPECT_EQ (s.getCurrentNote(), -1);
        // The current note is already -1, yet the last sounded key is remembered apart from it.
        EXPECT_EQ (s.getSoundingNote(), 40) << "kept for the closing note-off";

        clickAt (s, 400.0f, 60.0f);   // above the keys: nothing
        EXPECT_EQ (events.chosen.size(), 3u);
    }
    // 40 appears twice: the "-" key stopped it, then closing stopped it again.
    EXPECT_EQ (events.off, (std::vector<int> { 38, 40, 40 })) << "closing sends the note-off once more";
}

TEST (PianoKeyboardSelector, PaintsTheChosenKeyOrangeAndTheMinusKeyForUnmapped)
{
    auto rows = kitRows();
    Selector s (-1, 0, &rows, false);
    s.setBounds (s.getPreferredBounds());
    const auto image = widget_test::renderComponent (s);
    EXPECT_EQ (widget_test::argb (image, 20, 120), 0xffff8c00u) << "the \"-\" key is lit while the row is unmapped";

    s.scrollToNote (36);
    // No callbacks are attached here, so the click has to work with all three empty.
    clickAt (s, panelX (s, 36), 240.0f);
    const auto chosen = widget_test::renderComponent (s);
    EXPECT_EQ (widget_test::argb (chosen, 20, 120), 0xff444444u);
    // 8 px left of the centre is still inside the 32 px key, and y 180 is below the black keys, so
    // the pixel belongs to the white key itself.
    EXPECT_EQ (widget_test::argb (chosen, (int) panelX (s, 36) - 8, 180), 0xffff8c00u) << "the chosen key";
    EXPECT_NE (widget_test::argb (chosen, (int) panelX (s, 38) - 8, 180), 0xffff8c00u);
}
} // namespace PianoKeyboardSelectorTest
