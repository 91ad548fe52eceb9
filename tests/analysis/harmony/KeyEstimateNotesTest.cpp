#include "analysis/harmony/KeyEstimateNotes.h"

#include <gtest/gtest.h>

namespace
{
juce::MidiMessageSequence track (std::initializer_list<juce::MidiMessage> messages)
{
    juce::MidiMessageSequence s;
    for (const auto& m : messages)
        s.addEvent (m);
    return s;
}

juce::MidiMessage on (int channel, int note, double t, int velocity = 100)
{
    return juce::MidiMessage (0x90 | (channel - 1), note, velocity, t);
}

juce::MidiMessage off (int channel, int note, double t)
{
    return juce::MidiMessage (0x80 | (channel - 1), note, 0, t);
}

struct Collected
{
    std::vector<KeyEstimateNote> notes;
    int count = 0;
    std::int64_t eventsLookedAt = 0;
    bool budgetSpent = false;
};

Collected collect (const juce::MidiMessageSequence& s)
{
    Collected c;
    collectTimedNotes (s, c.notes, c.count, c.eventsLookedAt, c.budgetSpent);
    return c;
}

std::array<double, 12> onlyPitchClass (int pc)
{
    std::array<double, 12> p {};
    p[(size_t) pc] = 1.0;
    return p;
}
} // namespace

TEST (CollectTimedNotes, PairsNotesPerChannelAndNoteWithNoteOffsFirstAtEqualTimes)
{
    const auto c = collect (track ({
        on (1, 60, 0), on (2, 60, 0),
        on (1, 60, 100),                 // restarts channel 1's note: the first one ends here
        on (1, 62, 200), off (1, 62, 200), // same time: the off sorts first and finds nothing open
        off (1, 60, 250), on (2, 60, 300, 0),
        off (1, 64, 310),                // nothing open: ignored
    }));

    ASSERT_EQ (c.notes.size(), 4u);
    EXPECT_EQ (c.count, 4);
    EXPECT_EQ (c.notes[0].duration, 100.0);   // channel 1, ended by the restart
    EXPECT_EQ (c.notes[1].duration, 300.0);   // channel 2, ended by a velocity-0 note-on
    EXPECT_EQ (c.notes[2].duration, 150.0);   // the restarted note
    EXPECT_EQ (c.notes[3].note, 62);
    EXPECT_EQ (c.notes[3].duration, 1.0);     // never ended
    EXPECT_EQ (c.notes[1].channel, 2);
    EXPECT_FALSE (c.budgetSpent);
    EXPECT_EQ (c.eventsLookedAt, 8);
}

TEST (CollectTimedNotes, GivesEveryNoteAtLeastOneTick)
{
    const auto c = collect (track ({ on (1, 60, 5), off (1, 60, 5.5) }));
    ASSERT_EQ (c.notes.size(), 1u);
    EXPECT_EQ (c.notes[0].duration, 1.0);
}

TEST (CollectTimedNotes, StopsAtAThousandNotesOverAllTracksAndKeepsTheOpenNote)
{
    juce::MidiMessageSequence first, second;
    for (int i = 0; i < 600; ++i)
        first.addEvent (on (1, 40 + i % 40, i * 10.0));
    second.addEvent (on (3, 70, 0));
    for (int i = 1; i < 500; ++i)
        second.addEvent (on (3, 71, i * 10.0));
    second.addEvent (on (3, 70, 8000));
    second.addEvent (off (3, 70, 9000));

    Collected c;
    collectTimedNotes (first, c.notes, c.count, c.eventsLookedAt, c.budgetSpent);
    collectTimedNotes (second, c.notes, c.count, c.eventsLookedAt, c.budgetSpent);

    EXPECT_EQ (c.count, 1000);
    EXPECT_EQ (c.notes.size(), 1000u);
    // The note-on at 8000 comes past the cap: it neither adds a note nor
    // closes the open one, which lasts to its note-off.
    EXPECT_EQ (c.notes[600].note, 70);
    EXPECT_EQ (c.notes[600].duration, 9000.0);
}

TEST (CollectTimedNotes, ChecksTheWorkBeforeEvery256thEventAndStopsOnceTheBudgetIsSpent)
{
    juce::MidiMessageSequence s;
    for (int i = 0; i < 600; ++i)
        s.addEvent (on (1, 60 + i % 12, i));

    struct Case
    {
        std::int64_t lookedAtBefore;
        bool spent;
        size_t notes;
    };

    constexpr auto budget = keyEstimateWorkBudget;
    const Case cases[] {
        { budget - 512, false, 600 },   // one event short at the last check
        { budget - 255, true, 255 },    // spent at the check before event 255
        { budget - 256, true, 511 },    // spent at the second check
        { budget * 2, true, 255 },      // the first 255 events are always read
    };

    for (const auto& c : cases)
    {
        Collected got;
        got.eventsLookedAt = c.lookedAtBefore;
        collectTimedNotes (s, got.notes, got.count, got.eventsLookedAt, got.budgetSpent);

        EXPECT_EQ (got.budgetSpent, c.spent) << c.lookedAtBefore;
        EXPECT_EQ (got.notes.size(), c.notes) << c.lookedAtBefore;
        EXPECT_EQ (got.eventsLookedAt, c.lookedAtBefore + (std::int64_t) c.notes) << c.lookedAtBefore;
    }

    // A short track is read whole however much work came before it.
    juce::MidiMessageSequence shortTrack;
    for (int i = 0; i < 255; ++i)
        shortTrack.addEvent (on (1, 60, i));
    Collected late;
    late.eventsLookedAt = budget * 2;
    collectTimedNotes (shortTrack, late.notes, late.count, late.eventsLookedAt, late.budgetSpent);
    EXPECT_FALSE (late.budgetSpent);
    EXPECT_EQ (late.notes.size(), 255u);
}

TEST (KeyEventBefore, OrdersByTimeThenNoteOffsFirst)
{
    const KeyEstimateEvent earlyOn { 1.0, 1, 60, true }, lateOff { 2.0, 1, 60, false }, offAtOne { 1.0, 1, 60, false };

    EXPECT_TRUE (keyEventBefore (earlyOn, lateOff));
    EXPECT_FALSE (keyEventBefore (lateOff, earlyOn));
    EXPECT_TRUE (keyEventBefore (offAtOne, earlyOn));
    EXPECT_FALSE (keyEventBefore (earlyOn, offAtOne));
    EXPECT_FALSE (keyEventBefore (earlyOn, earlyOn));
}

TEST (ScoreKeyCandidate, WeighsByProfilePenalisesOutOfScaleAndRewardsTheRootHint)
{
    struct Case
    {
        int pitchClass, tonic;
        bool major;
        int hint;
        double expected;
    };

    const Case cases[] {
        { 0, 0, true, 0, 6.35 + 0.6 },          // the tonic itself, hinted
        { 0, 0, true, 5, 6.35 },                 // no hint bonus
        { 1, 0, true, -1, 2.23 - 3.0 },          // C# is outside C major
        { 3, 0, false, -1, 5.38 },               // Eb is the minor third of C minor
        { 3, 0, true, -1, 2.33 - 3.0 },          // but outside C major
        { 0, 9, false, -1, 5.38 },               // C in A minor: step 3
    };

    for (const auto& c : cases)
        EXPECT_NEAR (scoreKeyCandidate (onlyPitchClass (c.pitchClass), c.tonic, c.major, c.hint), c.expected, 1e-12);
}

TEST (RelativeMajorPitchClass, GroupsAMinorKeyWithTheMajorKeyAMinorThirdAbove)
{
    EXPECT_EQ (relativeMajorPitchClass (0, true), 0);
    EXPECT_EQ (relativeMajorPitchClass (9, false), 0);
    EXPECT_EQ (relativeMajorPitchClass (10, false), 1);
    EXPECT_TRUE (isNonDrumKeyNote ({ 0, 1, 60, 1 }));
    EXPECT_FALSE (isNonDrumKeyNote ({ 0, 1, 36, 10 }));
}
