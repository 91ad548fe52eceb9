// The 32-step picture of a drum file: row keys, steps, flags, the playhead,
// snapping, and the painted lane and strip.

#include "ui/harmony/drummap/strip/DrumMapStepGrid.h"
#include "ui/harmony/drummap/strip/DrumMapSequencerStrip.h"

#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace DrumMapStepGridTest
{
// Builds a MIDI track from { note, beat, velocity } triples. They are doubles so that a beat can
// be fractional, and note and velocity are cast back. The 480 ticks per beat must equal the
// resolution the tests hand to buildDrumStepGrid, or the hits land in other steps.
juce::MidiMessageSequence hits (std::initializer_list<std::array<double, 3>> notes)
{
    juce::MidiMessageSequence s;
    for (const auto& [note, beat, velocity] : notes)
    {
        s.addEvent (juce::MidiMessage::noteOn (10, (int) note, (juce::uint8) velocity), beat * 480.0);
        s.addEvent (juce::MidiMessage::noteOff (10, (int) note), beat * 480.0 + 60.0);
    }
    // Links each note-on to its note-off. Where the same note starts again before its off, as 36
    // does at beats 0.0 and 0.1, JUCE inserts a note-off at the new start.
    s.updateMatchedPairs();
    return s;
}

TEST (DrumMapStepGrid, NotesLightTheRowTheyResolveToOrTheirRawNote)
{
    // The keys are source notes and the sets hold their targets. The function answers with the
    // key, so 36 stays 36 and does not become 38.
    const DrumMapLookup lookup { { 36, { 38 } }, { 42, { 44 } } };
    // The offset is subtracted before the lookup: 60 - 24 = 36. A fold counts only if it reaches a
    // key: 48 folds to 36, while 50 would fold to 38, which is only a target here, so 50 stays.
    struct Case { int note, offset, key; const char* why; };
    const Case cases[] = {
        { 36, 0, 36, "a mapped note" },
        { 48, 0, 36, "C one octave up folds onto the drum octave" },
        { 50, 0, 50, "unmapped, no offset: the raw note (an unmapped row's notes show there)" },
        { 60, 24, 36, "shifted down two octaves" },
        { 66, 24, 42, "shifted, then looked up" },
        { 63, 24, 39, "shifted but unmapped: the shifted raw note" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (drumMapSourceKey (c.note, lookup, c.offset), c.key) << c.why;
    EXPECT_EQ (drumMapSourceKey (5, { { 42, { 44 } } }, 24), 0) << "the shift never goes below 0";
}

TEST (DrumMapStepGrid, StepsKeepTheLoudestVelocityAndTheLastNoteLandsInStep31)
{
    const DrumMapLookup lookup { { 36, { 38 } } };
    // A 4-beat axis: step = beats / 4 x 32, so 8 steps per beat.
    const auto grid = buildDrumStepGrid (hits ({ { 36, 0.0, 40 }, { 36, 0.1, 90 }, { 36, 0.125, 10 }, { 42, 3.999, 77 },
                                                 { 42, 5.0, 33 } }),
                                         480, lookup, 0, 4.0, DrumNotes::allNotes());
    ASSERT_EQ (grid.usedSourceNotes, (std::set<int> { 36, 42 }));
    // Beat 0.1 gives 0.1 / 4 x 32 = 0.8, still step 0, while beat 0.125 gives exactly 1.0 and
    // opens step 1.
    const auto& kick = grid.velocities.at (36);
    EXPECT_EQ (kick[0], 90) << "0.0 and 0.1 share step 0; the louder counts";
    EXPECT_EQ (kick[1], 10);
    const auto& hat = grid.velocities.at (42);
    // Beat 3.999 gives 31.992, so step 31. Beat 5 would be step 40 and shares step 31, where 77
    // outweighs 33.
    EXPECT_EQ (hat[31], 77) << "past the axis is clamped into the last step";
    EXPECT_EQ (std::count_if (hat.begin(), hat.end(), [] (auto v) { return v > 0; }), 1);

    const auto keysOnly = buildDrumStepGrid (hits ({ { 36, 0.0, 40 } }), 480, lookup, 0, 0.0, DrumNotes::allNotes());
    EXPECT_EQ (keysOnly.usedSourceNotes, (std::set<int> { 36 }));
    EXPECT_TRUE (keysOnly.velocities.empty()) << "no axis, no steps";
}

TEST (DrumMapStepGrid, PlayheadStepSnapAndUnmappedFlags)
{
    // The position is a fraction of the axis: 0.5 x 32 = 16, and 1.0 would give 32, so it is held
    // at 31. Stopped, without an axis or before the start, the answer is -1.
    EXPECT_EQ (drumMapPlayheadStep (true, 4.0, 0.0), 0);
    EXPECT_EQ (drumMapPlayheadStep (true, 4.0, 0.5), 16);
    EXPECT_EQ (drumMapPlayheadStep (true, 4.0, 1.0), 31) << "the end keeps the last step lit";
    EXPECT_EQ (drumMapPlayheadStep (false, 4.0, 0.5), -1);
    EXPECT_EQ (drumMapPlayheadStep (true, 0.0, 0.5), -1);
    EXPECT_EQ (drumMapPlayheadStep (true, 4.0, -0.1), -1);

    // The fraction is turned into beats, rounded and turned back: 0.3 x 4 = 1.2, so beat 1, so
    // 0.25. With no length there is no beat to snap to and the value comes back as it was.
    EXPECT_DOUBLE_EQ (snapToWholeBeats (0.3, 4.0), 0.25);
    EXPECT_DOUBLE_EQ (snapToWholeBeats (0.99, 8.0), 1.0);
    EXPECT_DOUBLE_EQ (snapToWholeBeats (0.3, 0.0), 0.3);

    NotePattern pattern;
    for (const int n : { 36, 37, 48, 70 })
        pattern.notes.push_back ({ 0.0, 1.0, n, 100, 9 });
    const DrumMapLookup lookup { { 36, { 38 } } };
    // One flag per note in pattern order, 1 for unmapped. 48 gets 0 because it folds onto 36.
    EXPECT_EQ (unmappedNoteFlags (pattern, lookup, 0, DrumNotes::allNotes()), (std::vector<std::uint8_t> { 0, 1, 0, 1 }));
}

TEST (DrumMapStepGrid, ALanePaintsLoudStepsBrighterTheStripLightsThePlayhead)
{
    // The braces zero all steps, so the ones not set below are silent.
    DrumStepVelocities velocities {};
    velocities[0] = 127;
    velocities[1] = 1;
    velocities[2] = 127;
    const auto image = widget_test::render (320, 30, [&] (juce::Graphics& g)
    {
        // The image is 30 px high and the lane only 20, which leaves room to see the bar tick
        // under it.
        paintDrumStepLane (g, { 0, 0, 320, 20 }, &velocities, 2, 4.0, 8.0);
    }, juce::Colours::black);
    // d = 10, s = 8: step j's square spans x 10 j + 1 .. 10 j + 9.
    EXPECT_EQ (widget_test::argb (image, 5, 10), juce::Colour::greyLevel (0.8f).getARGB());
    // Grey rises with velocity as 0.2 + 0.6 x v / 127, so even velocity 1 stays visible and 127
    // gives 0.8.
    EXPECT_EQ (widget_test::argb (image, 15, 10), juce::Colour::greyLevel (0.2f + 0.6f / 127.0f).getARGB());
    EXPECT_EQ (widget_test::argb (image, 25, 10), 0xffff8c00u) << "the playhead step";
    EXPECT_EQ (widget_test::argb (image, 35, 10), 0xff000000u) << "a silent step is only outlined";
    // Beat 4 of 8 over 320 px is x 160.
    EXPECT_NE (widget_test::argb (image, 160, 22), 0xff000000u) << "the bar tick below the lane at 4 of 8 beats";
    EXPECT_EQ (widget_test::argb (image, 150, 22), 0xff000000u);

    DrumMapSequencerStrip strip;
    strip.setBounds (0, 0, 300, 12);
    strip.columnX = 20;
    strip.columnWidth = 264;  // 8 px per bar
    // Lights bar 3, whose first pixel is x 20 + 4 + 24 + 1 = 49. The first check below reads two
    // pixels further in, the second reads the unlit bar 0.
    strip.playheadStep = 3;
    const auto stripImage = widget_test::render (300, 12, [&] (juce::Graphics& g) { strip.paint (g); }, juce::Colours::black);
    // Bar i spans x 20 + 4 + 8 i + 1 .. + 6 at y 3 .. 9.
    EXPECT_EQ (widget_test::argb (stripImage, 25 + 24 + 2, 6), 0xffff8c00u);
    EXPECT_EQ (widget_test::argb (stripImage, 25 + 2, 6), 0xff2a2a2au);
    EXPECT_EQ (widget_test::argb (stripImage, 25 + 2, 1), 0xff000000u);
    strip.columnWidth = 8;
    EXPECT_EQ (widget_test::countPixels (widget_test::render (300, 12, [&] (juce::Graphics& g) { strip.paint (g); }),
                                         juce::Colour (0xff2a2a2a)), 0) << "a column under 9 px shows nothing";
}
} // namespace DrumMapStepGridTest
