/*
 * Checks the free functions that turn note numbers, beats, loop fractions and shifts into the
 * roll's texts, mostly from tables of input and expected string. Bad input is part of the tables:
 * it has to give a readable text. The last test swaps JUCE's global translation and puts it back.
 */
#include "ui/pianoroll/roll/RollTextFormats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace roll_text_formats_test
{
using namespace DetailRoll;

TEST (RollTextFormats, NoteNamesCountOctavesFromMinusTwo)
{
    // Twelve notes make an octave and note 0 lies in octave -2: 60 / 12 - 2 gives C3.
    const std::pair<int, const char*> cases[] = { { 60, "C3" }, { 0, "C-2" }, { 127, "G8" }, { 61, "C#3" }, { 11, "B-2" },
                                                  { 12, "C-1" } };
    for (const auto& [n, expected] : cases)
        EXPECT_EQ (noteName (n), expected) << n;
}

TEST (RollTextFormats, BarBeatPositionsStartAtOneAndClampNegatives)
{
    // Parts of a beat are cut off, so 3.99 is still beat 4 of bar 1. A bar length of zero or less
    // counts as 4: beat 5 becomes 2.2. NaN and infinity give the start, and a huge position is
    // capped, here at 1e15 beats, before it becomes a whole number.
    const struct { double beats, perBar; const char* expected; } cases[] = {
        { 0.0, 4.0, "1.1" }, { 5.5, 4.0, "2.2" }, { -3.0, 4.0, "1.1" }, { 3.99, 4.0, "1.4" }, { 4.0, 4.0, "2.1" },
        { 7.0, 3.0, "3.2" }, { 5.0, 0.0, "2.2" }, { 5.0, -2.0, "2.2" },
        { std::nan (""), 4.0, "1.1" }, { std::numeric_limits<double>::infinity(), 4.0, "1.1" },
        { 1.0e300, 4.0, "250000000000001.1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (formatBarBeat (c.beats, c.perBar), c.expected) << c.beats << " / " << c.perBar;
}

TEST (RollTextFormats, LoopRangeShowsBothEndsOrOff)
{
    // 0.25 and 0.75 of 16 beats are beats 4 and 12, the starts of bars 2 and 4.
    EXPECT_EQ (formatLoopRange (0.25, 0.75, true, 16.0, 4.0), "2.1-4.1");
    EXPECT_EQ (formatLoopRange (0.0, 1.0, true, 6.0, 3.0), "1.1-3.1");
    EXPECT_EQ (formatLoopRange (0.25, 0.75, false, 16.0, 4.0), "Off");
}

TEST (RollTextFormats, PitchRangeNeedsNotesInOrder)
{
    NotePattern pattern;
    EXPECT_EQ (formatPitchRange (pattern), "--");

    pattern.notes.push_back ({ 0.0, 1.0, 36, 100, 0 });
    pattern.lowestNote = 36;
    pattern.highestNote = 55;
    EXPECT_EQ (formatPitchRange (pattern), "C1-G2");

    pattern.highestNote = 30; // highest below lowest
    EXPECT_EQ (formatPitchRange (pattern), "--");

    // Pitches outside 0 to 127 are pulled to the nearest end before they are named.
    pattern.lowestNote = -5;
    pattern.highestNote = 200;
    EXPECT_EQ (formatPitchRange (pattern), "C-2-G8");
}

TEST (RollTextFormats, BarCountIsAtLeastOneAndRoundsUp)
{
    // 8.5 beats reach into a third bar and count it whole. With 0 beats per bar the length 4 is
    // used, so 9 beats also give three.
    const struct { double beats, perBar; const char* expected; } cases[] = {
        { 0.0, 4.0, "1 Bars" }, { 8.0, 4.0, "2 Bars" }, { 8.5, 4.0, "3 Bars" }, { 9.0, 0.0, "3 Bars" }, { 9.0, 3.0, "3 Bars" },
        { -4.0, 4.0, "1 Bars" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (formatBarCount (c.beats, c.perBar), c.expected) << c.beats << " / " << c.perBar;
}

TEST (RollTextFormats, ShiftLabelsSignOnlyPositiveValues)
{
    EXPECT_EQ (formatSemitoneShift (0), "Semitone 0");
    EXPECT_EQ (formatSemitoneShift (2), "Semitone +2");
    EXPECT_EQ (formatSemitoneShift (-3), "Semitone -3");
    EXPECT_EQ (formatOctaveShift (1), "Octave +1");
    EXPECT_EQ (formatOctaveShift (-2), "Octave -2");
}

TEST (RollTextFormats, WordsPassThroughTheTranslation)
{
    // JUCE takes ownership of the mappings, and they hold for the whole process.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (
        "language: Test\n\"Off\" = \"Aus\"\n\"Bars\" = \"Takte\"\n\"Octave\" = \"Oktave\"\n\"Semitone\" = \"Halbton\"\n", false));
    EXPECT_EQ (formatLoopRange (0.0, 1.0, false, 4.0, 4.0), "Aus");
    EXPECT_EQ (formatBarCount (8.0, 4.0), "2 Takte");
    EXPECT_EQ (formatOctaveShift (1), "Oktave +1");
    EXPECT_EQ (formatSemitoneShift (-1), "Halbton -1");
    // Without this the later tests would read German words. The checks above are EXPECTs, so a
    // failing one still gets here.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}
} // namespace roll_text_formats_test
