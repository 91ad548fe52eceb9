/*
 * Drives the roll overlay directly and reads the results back through its getters: the stats and
 * position lines, the transpose shifts, the toast and the modal result. Each test, and each key
 * case, builds its own Roll, so no shift, loop or toast carries over. Keys go straight into
 * keyPressed, whose return value says whether the overlay consumed them, and host callbacks are
 * set before the key that should reach them. The modal result and the end of the toast arrive
 * later, so those tests run the message loop until they see them.
 */
#include "RollTestSupport.h"

#include <gtest/gtest.h>

namespace detail_roll_text_keys_test
{
using roll_test::Roll;

NotePattern twentyFourNotesC2ToG3()
{
    // The first note is 48 and the last 67; the 22 between run through 50 to 59, so the range
    // comes from the two end notes alone. The notes stop at beat 6, but the length given is 8
    // beats, which makes the two bars in the stats line.
    std::vector<NotePattern::Note> notes;
    for (int i = 0; i < 24; ++i)
        notes.push_back ({ i * 0.25, 0.25, i == 0 ? 48 : (i == 23 ? 67 : 50 + i % 10), 100, 0 });
    return roll_test::patternOf (std::move (notes), 8.0);
}

TEST (DetailRollText, StatsAndPositionLines)
{
    Roll roll (twentyFourNotesC2ToG3());
    EXPECT_EQ (roll.overlay.getStatsText(), "24 notes  |  Range C2-G3  |  Length 2 Bars  |  Loop Off");
    // Loop ends are fractions of the file: 0.5 of 8 beats is beat 4, the start of bar 2, hence
    // 1.1-2.1.
    roll.overlay.setLoopRegion (0.0, 0.5, true);
    EXPECT_EQ (roll.overlay.getStatsText(), "24 notes  |  Range C2-G3  |  Length 2 Bars  |  Loop 1.1-2.1");
    roll.overlay.setPictureAndSoundDiffer (true);
    EXPECT_TRUE (roll.overlay.getStatsText().endsWith ("  |  Picture and sound differ"));

    // A pattern of zero length is shown as 4 bars, so the overlay has a default length of its own;
    // formatBarCount gives "1 Bars" for 0 beats.
    Roll empty (roll_test::patternOf ({}, 0.0));
    EXPECT_EQ (empty.overlay.getStatsText(), "0 notes  |  Range --  |  Length 4 Bars  |  Loop Off");

    Roll playing;
    EXPECT_EQ (playing.overlay.getPositionText(), "--.-- | BPM");
    playing.overlay.setTempoBpm (128.0);
    // The playhead is a fraction too: 18 of 32 beats is four full bars and two beats, and counting
    // starts at one.
    playing.overlay.setPlayhead ((float) (18.0 / 32.0), 0.0); // bar 5, beat 3
    EXPECT_EQ (playing.overlay.getPositionText(), "5.3 | 128.0 BPM");
    // A difference of 0.004 BPM must not reach the stored tempo, which stays at exactly 128.0. A
    // negative tempo then counts as none: the number goes, the position stays.
    playing.overlay.setTempoBpm (128.004);
    EXPECT_DOUBLE_EQ (playing.overlay.getTempoBpm(), 128.0);
    playing.overlay.setTempoBpm (-5.0);
    EXPECT_EQ (playing.overlay.getPositionText(), "5.3 | BPM");
}

struct KeyCase
{
    const char* name;
    juce::KeyPress key;
    bool consumed;
    // The shifts expected after one press on a fresh roll. The canvas gets them as one sum, octave
    // * 12 + semitone, so -1 and 0 give -12.
    int octave, semitone;
    const char* toast;
};

TEST (DetailRollKeys, TransposeKeysStepAndToast)
{
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    // The third KeyPress argument is the typed character. Shift with minus is given as an
    // underscore, as many keyboard layouts send it, so the overlay has to know that character as
    // well.
    const KeyCase cases[] {
        { "plus steps an octave", juce::KeyPress ('+'), true, 1, 0, "+12 semitones" },
        { "equals steps an octave", juce::KeyPress ('='), true, 1, 0, "+12 semitones" },
        { "Shift plus steps a semitone", juce::KeyPress ('+', shift, '+'), true, 0, 1, "+1 semitone" },
        { "minus steps an octave down", juce::KeyPress ('-'), true, -1, 0, "-12 semitones" },
        { "Shift minus steps a semitone down", juce::KeyPress ('_', shift, '_'), true, 0, -1, "-1 semitone" },
        { "keypad plus", juce::KeyPress (juce::KeyPress::numberPadAdd), true, 1, 0, "+12 semitones" },
        { "other keys pass", juce::KeyPress ('a'), false, 0, 0, "" },
        { "Shift Escape passes", juce::KeyPress (juce::KeyPress::escapeKey, shift, 0), false, 0, 0, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Roll roll;
        EXPECT_EQ (roll.overlay.keyPressed (c.key), c.consumed);
        EXPECT_EQ (roll.overlay.getOctaveShift(), c.octave);
        EXPECT_EQ (roll.overlay.getSemitoneShift(), c.semitone);
        EXPECT_EQ (roll.overlay.getToastText(), juce::String (c.toast));
        EXPECT_EQ (roll.overlay.getCanvas().getTransposeSemitones(), c.octave * 12 + c.semitone);
    }
}

TEST (DetailRollKeys, LimitsHiddenControlsAndLibraryMode)
{
    Roll roll;
    int changes = 0;
    roll.overlay.onTransposeChanged = [&] (int) { ++changes; };
    // Two presses more than the limit of four octaves allows, so both the stop and the silence
    // after it are seen.
    for (int i = 0; i < 6; ++i)
        roll.overlay.keyPressed (juce::KeyPress ('+'));
    EXPECT_EQ (roll.overlay.getOctaveShift(), 4);
    EXPECT_EQ (changes, 4); // the fifth and sixth press change nothing and say nothing

    // With the controls hidden the key is left to others, and the shift already set stays at 4
    // instead of being reset.
    roll.overlay.setTransposeControlsVisible (false);
    EXPECT_FALSE (roll.overlay.keyPressed (juce::KeyPress ('-')));
    EXPECT_EQ (roll.overlay.getOctaveShift(), 4);

    // Library mode: the step goes to the browser and the shift is read back.
    Roll library;
    // Plays the browser's stored shift. One callback adds to it and the other returns it, so the
    // overlay's shift can be checked against what was really saved.
    std::pair<int, int> saved { 0, 0 };
    std::vector<std::pair<int, int>> deltas;
    library.overlay.libraryFileId = 7;
    library.overlay.onLibraryTranspose = [&] (int o, int s) {
        deltas.emplace_back (o, s);
        saved.first += o;
        saved.second += s;
    };
    library.overlay.getLibraryTranspose = [&] (juce::int64) { return saved; };
    library.overlay.resetTranspose (false);
    library.overlay.keyPressed (juce::KeyPress ('-'));
    ASSERT_EQ (deltas.size(), 1u);
    // The browser receives the step as octaves and semitones, not the new total.
    EXPECT_EQ (deltas[0], std::make_pair (-1, 0));
    EXPECT_EQ (library.overlay.getOctaveShift(), -1);
    EXPECT_EQ (library.overlay.getToastText(), "-12 semitones");

    // A browser that cannot apply the step (its list is not ready): the shifts
    // are what it reports, not what was asked; the toast still names the step.
    Roll refusing;
    std::vector<int> reported;
    refusing.overlay.libraryFileId = 7;
    refusing.overlay.onLibraryTranspose = [] (int, int) {};
    refusing.overlay.getLibraryTranspose = [] (juce::int64) { return std::make_pair (0, 0); };
    refusing.overlay.onTransposeChanged = [&] (int octave) { reported.push_back (octave); };
    refusing.overlay.resetTranspose (false);
    refusing.overlay.keyPressed (juce::KeyPress ('-'));
    EXPECT_EQ (refusing.overlay.getOctaveShift(), 0);
    EXPECT_EQ (refusing.overlay.getCanvas().getTransposeSemitones(), 0);
    EXPECT_EQ (refusing.overlay.getToastText(), "-12 semitones");
    // The read-back shift is reported even though it is still 0, unlike a press at the limit in
    // the plain roll, which reports nothing.
    EXPECT_EQ (reported, (std::vector<int> { 0 }));
}

TEST (DetailRollKeys, EscapeClosesWithResultZeroAndPlainKeysReachTheHost)
{
    Roll roll;
    int plays = 0;
    std::vector<int> navigation;
    roll.overlay.onPlayStop = [&] { ++plays; };
    roll.overlay.onNavigateFile = [&] (int d) { navigation.push_back (d); };

    EXPECT_TRUE (roll.overlay.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (roll.overlay.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (roll.overlay.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    // 0.95 of 32 beats is beat 30.4, close to the end, so that the seek of the right key has to
    // land on exactly 1.0.
    roll.overlay.setPlayhead (0.95f, 0.0);
    EXPECT_TRUE (roll.overlay.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (plays, 1);
    EXPECT_EQ (navigation, (std::vector<int> { -1, 1 }));
    ASSERT_EQ (roll.seeks.size(), 1u);
    EXPECT_DOUBLE_EQ (roll.seeks[0], 1.0);

    // Starts at -1 so that a result of 0 can be told from a callback that has not run. JUCE
    // delivers the modal result through the message loop, and the lambda writes to this local, so
    // the test waits for it before leaving.
    int result = -1;
    roll.overlay.enterModalState (false, juce::ModalCallbackFunction::create ([&] (int r) { result = r; }));
    EXPECT_TRUE (roll.overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (widget_test::pumpUntil ([&] { return result != -1; }, 2000));
    EXPECT_EQ (result, 0);
}

TEST (DetailRollKeys, ToastFadesOutOnTheTimer)
{
    Roll roll;
    roll.overlay.keyPressed (juce::KeyPress ('+'));
    EXPECT_EQ (roll.overlay.getToastText(), "+12 semitones");
    EXPECT_TRUE (widget_test::pumpUntil ([&] { return roll.overlay.getToastText().isEmpty(); }, 5000));
}
} // namespace detail_roll_text_keys_test
