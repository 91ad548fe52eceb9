/*
 * Pins the integer codes that two melody generators use for notes, in both directions: MIDI files
 * are read into primers, and event lists are turned back into notes or files. The two codes
 * differ: one stores pitch minus 46 with 0 for no event and 1 for a note-off, the other stores the
 * MIDI pitch itself with -2 and -1. They also round times to the sixteenth-note grid differently,
 * so expected values can't be carried from one to the other. The attention tests further cover the
 * network's input features and the classes that repeat earlier events.
 */
#include "algorithms/ai/AttentionMelody.h"
#include "algorithms/ai/ChordImprovMelody.h"

#include "AiTestFiles.h"

#include <gtest/gtest.h>

namespace MelodyEncodingTest
{
using namespace corvane::test::ai;

// GoogleTest builds a new fixture for each test, so every test gets its own folder. createTempFile
// only picks a name, which is why SetUp has to create the directory.
struct MelodyFiles : ::testing::Test
{
    juce::File folder = juce::File::createTempFile ("melody_enc");
    void SetUp() override { folder.createDirectory(); }
    void TearDown() override { folder.deleteRecursively(); }
    juce::File file (const char* name, std::vector<juce::MidiMessageSequence> tracks)
    {
        return writeMidi (folder.getChildFile (name), tracks);
    }
};

std::vector<int> withZeros (std::vector<int> events, size_t length, int filler)
{
    // A length below the current size would cut events off instead of padding.
    events.resize (length, filler);
    return events;
}

TEST_F (MelodyFiles, ChordEventsBecomeNotesThatEndAtTheNextEvent)
{
    // Code 5 is pitch 51 and 7 is pitch 53. The 1 at step 3 ends the first note, the repeated 7 at
    // step 5 ends the second and strikes it again, and the last note runs to step 64.
    const auto events = withZeros ({ 5, 0, 0, 1, 7, 7 }, 64, 0);
    const auto notes = melodyEventsToNotes (events, 64);
    ASSERT_EQ (notes.size(), 3u);
    const int expected[3][3] = { { 51, 0, 3 }, { 53, 4, 5 }, { 53, 5, 64 } };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (notes[(size_t) i].pitch, expected[i][0]);
        EXPECT_EQ (notes[(size_t) i].startStep, expected[i][1]);
        EXPECT_EQ (notes[(size_t) i].endStep, expected[i][2]);
    }

    const auto out = folder.getChildFile ("chords.mid");
    writeChordImprovMidi (events, out, 480);
    const auto back = readBack (out);
    ASSERT_TRUE (back.ok);
    EXPECT_EQ (back.type, 0);
    EXPECT_EQ (back.tracks, 1);
    std::vector<int> onTicks;
    for (const auto& on : back.noteOns())
        onTicks.push_back (on.tick);
    // At 480 ticks per quarter a step is 120 ticks, so the onsets at steps 0, 4 and 5 fall on 0,
    // 480 and 600, and the final release on 64 * 120 = 7680.
    EXPECT_EQ (onTicks, (std::vector<int>{ 0, 480, 600 }));
    EXPECT_EQ (back.noteOffs().back().tick, 7680);
    int tempos = 0;
    for (const auto& row : back.rows)
        if (row.message.isTempoMetaEvent())
        {
            ++tempos;
            EXPECT_EQ (row.tick, 0);
            EXPECT_NEAR (row.message.getTempoSecondsPerQuarterNote(), 0.5, 1e-9);
        }
    EXPECT_EQ (tempos, 1);
}

TEST_F (MelodyFiles, ThePrimerFoldsPitchesAndRoundsToTheStepGrid)
{
    struct Case
    {
        int key, on, off;
        std::vector<int> primer;
    };
    // Keys outside 48..83 move by whole octaves until they fit: 47 goes up to 59, 84 and 95 come
    // down to 72 and 83. In the last case the release at 300 / 120 = 2.5 rounds to 3, which gives
    // the primer its three steps.
    const Case cases[] = {
        { 36, 0, 480, withZeros ({ 48 - 46 }, 4, 0) }, // 36 becomes 48
        { 47, 0, 480, withZeros ({ 59 - 46 }, 4, 0) },
        { 84, 0, 480, withZeros ({ 72 - 46 }, 4, 0) },
        { 95, 0, 480, withZeros ({ 83 - 46 }, 4, 0) },
        { 60, 0, 100, { 60 - 46 } },        // lround(100 / 120) = 1: one step, no note-off
        { 60, 60, 300, { 0, 60 - 46, 0 } }, // lround(0.5) = 1, away from zero
    };
    for (const auto& c : cases)
        EXPECT_EQ (readMelodyPrimer (file ("p.mid", { notesTrack ({ { c.key, c.on, c.off } }) })), c.primer)
            << c.key << " " << c.on;

    // Without notes the primer is still one "no event" step, not an empty list.
    EXPECT_EQ (readMelodyPrimer (file ("none.mid", { juce::MidiMessageSequence() })), (std::vector<int>{ 0 }));

    // A note that is never released is not part of the primer.
    juce::MidiMessageSequence open;
    open.addEvent (at (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0));
    EXPECT_EQ (readMelodyPrimer (file ("open.mid", { open })), (std::vector<int>{ 0 }));

    // Two tracks starting on the same step: the one read later wins it.
    const auto two =
        readMelodyPrimer (file ("two.mid", { notesTrack ({ { 60, 0, 480 } }), notesTrack ({ { 64, 0, 240 } }) }));
    EXPECT_EQ (two[0], 64 - 46);
}

TEST_F (MelodyFiles, TheAttentionPrimerKeepsTheLowestOfAChordAndRoundsTiesToEven)
{
    const auto chord =
        readAttentionPrimer (file ("c.mid", { notesTrack ({ { 60, 0, 480 }, { 64, 0, 480 }, { 67, 0, 480 } }) }));
    // 480 ticks make four steps. The held note is coded once at its start and then as -2.
    ASSERT_EQ (chord.size(), 4u);
    EXPECT_EQ (chord[0], 60);
    EXPECT_EQ (chord[1], -2);

    // 60 / 120 = 0.5 goes to the even step 0 here, where readMelodyPrimer would give step 1. In
    // the next case 1.5 goes to 2.
    EXPECT_EQ (readAttentionPrimer (file ("t60.mid", { notesTrack ({ { 62, 60, 600 } }) }))[0], 62);
    const auto late = readAttentionPrimer (file ("t180.mid", { notesTrack ({ { 62, 180, 600 } }) }));
    EXPECT_EQ (late[2], 62);
    EXPECT_EQ (late[1], -2);

    // A drum hit on channel 10 still primes, folded into 48..83.
    EXPECT_EQ (readAttentionPrimer (file ("d.mid", { notesTrack ({ { 36, 0, 120 } }, 10) })), (std::vector<int>{ 48 }));
    EXPECT_EQ (readAttentionPrimer (file ("e.mid", { juce::MidiMessageSequence() })), (std::vector<int>{ -2 }));

    // A note far beyond the rest would mean thousands of network runs per attempt.
    try
    {
        readAttentionPrimer (file ("far.mid", { notesTrack ({ { 60, 0, 120 }, { 62, 120 * 9000, 120 * 9001 } }) }));
        // Reached only if the reader accepts the file.
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ (e.what(), "source too long: 9001 sixteenth-note steps (at most 4096)");
    }
}

TEST (AttentionEncoding, FeaturesDescribeTheMelodySoFar)
{
    const auto first = makeAttentionInput ({ 60 }, 0);
    ASSERT_EQ (first.size(), 74u);
    // The first 36 positions stand for pitches 48 to 83, so pitch 60 sets index 60 - 48 = 12.
    EXPECT_EQ (first[12], 1.0f); // pitch 60
    EXPECT_EQ (first[36], 1.0f);
    EXPECT_EQ (first[37], 0.0f);
    EXPECT_EQ (first[38], 1.0f); // attack
    EXPECT_EQ (first[39], 0.0f); // no direction yet
    // The step count n = position + 1 in binary, lowest bit first, with -1 in place of 0. Here n
    // is 1.
    EXPECT_EQ (std::vector<float> (first.begin() + 42, first.begin() + 49),
               (std::vector<float>{ 1, -1, -1, -1, -1, -1, -1 }));
    EXPECT_EQ (first[49], 0.0f);
    // Pitch class C counts for every major key that holds it.
    for (int key = 0; key < 12; ++key)
    {
        // The distance of C above the key's root. For key 7 it is 5, a step of the major scale;
        // for key 2 it is 10, which is not.
        const int degree = (12 - key) % 12;
        const bool cInKey =
            degree == 0 || degree == 2 || degree == 4 || degree == 5 || degree == 7 || degree == 9 || degree == 11;
        EXPECT_EQ (first[(size_t) (50 + key)], cInKey ? 1.0f : 0.0f) << key;
        EXPECT_EQ (first[(size_t) (62 + key)], cInKey ? 1.0f : 0.0f) << key;
    }

    const auto released = makeAttentionInput ({ 64, -2, 60, -1 }, 3);
    EXPECT_EQ (released[37], 1.0f);                                       // nothing sounds
    EXPECT_EQ (released[38], 1.0f);                                       // a note-off keeps the attack...
    EXPECT_EQ (released[39], -1.0f);                                      // ...and the melody went down
    EXPECT_EQ (makeAttentionInput ({ 64, -2, 60, -1, -2 }, 4)[38], 0.0f); // no event clears it

    std::vector<int> melody (34, -2);
    melody[0] = 60;
    melody[16] = 60;
    // Index 40 tells whether the current event equals the one 16 steps earlier, index 41 the one
    // 32 steps earlier. At position 16 both events are 60; at 15 there is nothing to compare with.
    EXPECT_EQ (makeAttentionInput (melody, 15)[40], 0.0f); // 16 events or fewer
    EXPECT_EQ (makeAttentionInput (melody, 16)[40], 1.0f);
    EXPECT_EQ (makeAttentionInput (melody, 31)[41], 0.0f);
    EXPECT_EQ (makeAttentionInput (melody, 32)[41], 0.0f); // -2 against 60
    EXPECT_EQ (makeAttentionInput (melody, 33)[41], 1.0f); // -2 equals -2
    EXPECT_EQ (makeAttentionInput (melody, 15)[49], 1.0f); // n = 16
}

TEST (AttentionEncoding, LookbackClassesRepeatEarlierEventsOnceTheHistoryIsLongEnough)
{
    // Class 38 repeats the event 16 steps back and needs 16 events of history. With 15 it falls
    // back to -2; the push below makes history[0] reachable.
    std::vector<int> history (15, -2);
    history[0] = 70;
    EXPECT_EQ (attentionClassToEvent (38, history), -2);
    history.push_back (-1);
    EXPECT_EQ (attentionClassToEvent (38, history), 70);
    // Class 39 looks 32 steps back, which 16 events can't satisfy.
    EXPECT_EQ (attentionClassToEvent (39, history), -2);
    EXPECT_EQ (attentionClassToEvent (37, history), -1);
    EXPECT_EQ (attentionClassToEvent (36, history), -2);
    EXPECT_EQ (attentionClassToEvent (0, history), 48);
    EXPECT_EQ (attentionClassToEvent (35, history), 83);
}

TEST (AttentionEncoding, NotesCloseAtTheNextEventOrAtTheEnd)
{
    std::vector<int> events (64, -2);
    events[0] = 60;
    events[2] = 62;
    events[3] = -1;
    events[63] = 64;
    const auto notes = attentionEventsToNotes (events, 480);
    // Three on/off pairs. Their ticks are step times 120, and the note begun on step 63 is closed
    // at the end, 64 * 120 = 7680.
    ASSERT_EQ (notes.size(), 6u);
    EXPECT_TRUE (notes[0].isNoteOn);
    EXPECT_EQ (notes[1].tick, 240); // the off of 60 comes before the on of 62
    EXPECT_FALSE (notes[1].isNoteOn);
    EXPECT_TRUE (notes[2].isNoteOn);
    EXPECT_EQ (notes[3].tick, 360);
    EXPECT_EQ (notes[4].tick, 7560);
    EXPECT_EQ (notes[5].tick, 7680);
    EXPECT_EQ (notes[5].pitch, 64);
    EXPECT_TRUE (attentionEventsToNotes ({}, 480).empty());
}
} // namespace MelodyEncodingTest
