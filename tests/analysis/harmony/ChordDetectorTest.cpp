#include "analysis/harmony/ChordDetector.h"

#include "support/CountedAllocations.h"
#include "support/LogCapture.h"
#include "support/WorkGrowth.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace
{
constexpr int q = 480;

void addChord (std::vector<NoteEvent>& notes, std::initializer_list<int> pitches, int start, int length, int velocity = 90)
{
    for (auto p : pitches)
        notes.push_back ({ p, start, length, velocity, 0 });
}

ChordNote chordNote (int pitch, int start, int end, int velocity = 90)
{
    return { pitch, pitch % 12, start, end, velocity };
}

ChordSegment windowSegment (int root, const char* quality, int start, int end, float confidence)
{
    ChordSegment s;
    s.root = root;
    s.quality = quality;
    s.startTick = start;
    s.endTick = end;
    s.confidence = confidence;
    return s;
}
} // namespace

TEST (ChordNaming, NamesPitchesByIntervalsAboveTheBass)
{
    struct Case
    {
        std::vector<int> pitches;
        int root;
        const char* quality;
    };
    const Case cases[] = {
        { { 60, 64, 67 }, 0, "Major" },
        { { 60, 63, 67, 70 }, 0, "Min7" },
        { { 60, 64, 67, 70, 71 }, 0, "Maj7" },  // both sevenths: Maj7 is tried first
        { { 67, 71, 74, 77 }, 7, "Dom7" },
        { { 60, 67 }, 0, "5" },
        { { 60, 63 }, 0, "Major" },             // a minor third without a fifth
        { { 60, 63, 66 }, 0, "Dim" },
        { { 72, 67, 64 }, 4, "Major" },         // E-G-C: inversions are named from the bass
        { { 62, 63 }, 2, "Major" },             // nothing applies
    };
    for (auto& c : cases)
    {
        const auto s = ChordDetector::nameChordFromPitches (c.pitches, 10, 20);
        EXPECT_EQ (s.root, c.root) << c.quality;
        EXPECT_EQ (s.quality, c.quality) << c.root;
        EXPECT_TRUE (std::is_sorted (s.pitches.begin(), s.pitches.end()));
        EXPECT_EQ (s.confidence, 0.5f);
    }

    const auto none = ChordDetector::nameChordFromPitches ({}, 0, 0);
    EXPECT_EQ (none.quality, "Unknown");
    EXPECT_EQ (none.root, 0);
    EXPECT_EQ (none.confidence, 0.5f);
}

TEST (ChordNaming, NamesNotesFromWhatSoundsButTakesTheBassFromAll)
{
    // A silent (zero-length) B below C-E-G: B is the bass, but only C, E and G
    // sound, which above B are 1, 5 and 8: nothing matches, so "Major".
    const auto s = ChordDetector::nameChordFromNotes ({ chordNote (59, 0, 0), chordNote (60, 0, 480),
                                                        chordNote (64, 0, 480), chordNote (67, 0, 480),
                                                        chordNote (64, 0, 240) });
    EXPECT_EQ (s.root, 11);
    EXPECT_EQ (s.quality, "Major");
    EXPECT_EQ (s.pitches, (std::vector<int> { 59, 60, 64, 67 }));

    // A silent G does not make C-Eb a minor chord with fifth.
    EXPECT_EQ (ChordDetector::nameChordFromNotes ({ chordNote (48, 0, 480), chordNote (51, 0, 480), chordNote (55, 0, 0) }).quality,
               "Major");

    const auto empty = ChordDetector::nameChordFromNotes ({});
    EXPECT_EQ (empty.quality, "Unknown");
    EXPECT_EQ (empty.confidence, 0.0f);
}

TEST (ChordNaming, GroupsOnsetsWithinASixteenth)
{
    const auto together = ChordDetector::detectOnsetGroupChords ({ chordNote (60, 0, 480), chordNote (64, q / 4, 480) }, q, 0);
    ASSERT_EQ (together.size(), 1u);
    EXPECT_EQ (together[0].startTick, 0);
    EXPECT_EQ (together[0].endTick, 480); // the end of the last note that joined

    EXPECT_TRUE (ChordDetector::detectOnsetGroupChords ({ chordNote (60, 0, 480), chordNote (64, q / 4 + 1, 480) }, q, 0).empty());

    // A closed group ends where the next one begins; the last one at the end tick.
    const auto two = ChordDetector::detectOnsetGroupChords (
        { chordNote (60, 0, 100), chordNote (64, 10, 100), chordNote (67, 960, 1000), chordNote (71, 970, 1000) }, q, 3000);
    ASSERT_EQ (two.size(), 2u);
    EXPECT_EQ (two[0].endTick, 960);
    EXPECT_EQ (two[1].endTick, 3000);
}

TEST (ChordTemplates, MatchProfilesByRootAndTemplateOrder)
{
    const auto& templates = ChordDetector::chordDetectionTemplates();
    ASSERT_EQ (templates.size(), 17u);
    EXPECT_STREQ (templates[2].name, "Dim");
    EXPECT_STREQ (templates[16].name, "Min11");

    const auto silent = ChordDetector::matchChordTemplates ({}, 0.1f);
    EXPECT_EQ (silent.root, 0);
    EXPECT_EQ (silent.quality, "Major");
    EXPECT_NEAR (silent.score, -0.03f, 1e-6);
    EXPECT_EQ (silent.confidence, 0.0f);

    PitchClassProfile cMajor {};
    cMajor[0] = cMajor[4] = cMajor[7] = 1.0f / 3.0f;
    const auto m = ChordDetector::matchChordTemplates (cMajor, 0.1f);
    EXPECT_EQ (m.root, 0);
    EXPECT_EQ (m.quality, "Major");
    EXPECT_NEAR (m.score, 1.97f, 1e-5);
    EXPECT_EQ (m.confidence, 1.0f);

    // A stray C# outside the shape costs its weight times the penalty.
    PitchClassProfile aMinorWithStray {};
    aMinorWithStray[9] = aMinorWithStray[0] = aMinorWithStray[4] = 0.3f;
    aMinorWithStray[1] = 0.1f;
    const auto a = ChordDetector::matchChordTemplates (aMinorWithStray, 0.1f);
    EXPECT_EQ (a.root, 9);
    EXPECT_EQ (a.quality, "Minor");
    EXPECT_NEAR (a.score, 1.8f - 0.01f - 0.03f, 1e-5);
}

TEST (ChordTemplates, WindowChromaWeighsLengthVelocityAndShortNotes)
{
    OnsetWindow w { 0, 480, { chordNote (60, 0, 480, 100), chordNote (64, 0, 60, 100), chordNote (67, 0, 480, 0) } };
    const auto p = ChordDetector::windowChroma (w, q, 0.4f);
    // 48000, 60 * 100 * 0.4 = 2400 (under a sixteenth), and velocity 0 counted as 80: 38400.
    const float total = 48000.0f + 2400.0f + 38400.0f;
    EXPECT_NEAR (p[0], 48000.0f / total, 1e-6);
    EXPECT_NEAR (p[4], 2400.0f / total, 1e-6);
    EXPECT_NEAR (p[7], 38400.0f / total, 1e-6);

    const auto windows = ChordDetector::buildOnsetWindows (
        { chordNote (60, 0, 400), chordNote (64, 60, 900), chordNote (67, 61, 700), chordNote (72, 500, 600) }, q / 8);
    ASSERT_EQ (windows.size(), 3u);
    EXPECT_EQ (windows[0].notes.size(), 2u);  // measured from the window's first note
    EXPECT_EQ (windows[0].endTick, 61);       // ends where the next begins
    EXPECT_EQ (windows[1].endTick, 500);
    EXPECT_EQ (windows[2].endTick, 600);      // the last keeps its notes' end
}

TEST (ChordTemplates, UnifiesMergesAndSnapsWindowChords)
{
    std::vector<ChordSegment> s { windowSegment (0, "Major", 0, 480, 0.60f), windowSegment (0, "Maj7", 480, 960, 0.65f),
                                  windowSegment (0, "Minor", 960, 1440, 0.90f) };
    ChordDetector::unifyAdjacentChordNames (s, 0.08f);
    EXPECT_EQ (s[0].quality, "Maj7");
    EXPECT_EQ (s[1].quality, "Maj7");
    EXPECT_EQ (s[2].quality, "Minor"); // confidences too far apart

    const auto merged = ChordDetector::mergeAndSnapWindowChords (s, q, 0.25f);
    ASSERT_EQ (merged.size(), 2u);
    EXPECT_EQ (merged[0].endTick, 960);
    EXPECT_FLOAT_EQ (merged[0].confidence, 0.60f);

    const auto snap = [] (int start, int end)
    {
        auto r = ChordDetector::mergeAndSnapWindowChords ({ windowSegment (0, "Major", start, end, 0.5f) }, q, 0.25f);
        return std::make_pair (r[0].startTick, r[0].endTick);
    };
    EXPECT_EQ (snap (130, 2000).first, 130);              // 130 from beat 0 is not under a sixteenth
    EXPECT_EQ (snap (100, 2000).first, 0);
    EXPECT_EQ (snap (960, 1000), std::make_pair (960, 1080)); // snapped to nothing, then lengthened

    // Overlapping neighbours meet on the beat at or before their midpoint plus half a beat.
    const auto o = ChordDetector::mergeAndSnapWindowChords (
        { windowSegment (0, "Major", 0, 1920, 0.5f), windowSegment (7, "Major", 1100, 2400, 0.5f) }, q, 0.25f);
    EXPECT_EQ (o[0].endTick, 1440);
    EXPECT_EQ (o[1].startTick, 1440);
}

TEST (ChordBoundaries, MergesCloseCandidatesAndAcceptsByProbability)
{
    EXPECT_EQ (ChordDetector::mergeBoundaryCandidates ({ 0, 100 }, { 10, 15, 116 }, q), (std::vector<int> { 0, 100, 116 }));

    const auto candidate = [] (int tick, float probability, int bothAgree = 0, float onsetStrength = 0.0f)
    {
        BoundaryCandidate c;
        c.tick = tick;
        c.probability = probability;
        c.bothAgree = bothAgree;
        c.onsetStrength = onsetStrength;
        return c;
    };
    const auto accepted = ChordDetector::selectBoundaries ({ candidate (0, 0.7f), candidate (30, 0.7f), candidate (50, 0.8f),
                                                             candidate (200, 0.55f, 0, 0.5f), candidate (300, 0.55f, 0, 0.75f),
                                                             candidate (310, 0.53f, 1), candidate (700, 0.6f, 1) },
                                                           q);
    std::vector<int> ticks;
    for (auto& c : accepted)
        ticks.push_back (c.tick);
    EXPECT_EQ (ticks, (std::vector<int> { 0, 50, 300, 700 }));
}

TEST (ChordDetection, FindsALoneChordAndLogsIt)
{
    corvane::test::ScopedLogCapture log;
    std::vector<NoteEvent> notes;
    addChord (notes, { 60, 64, 67 }, 0, q);

    const auto segments = ChordDetector::detectChords (notes, q, 0);
    ASSERT_EQ (segments.size(), 1u);
    EXPECT_EQ (segments[0].root, 0);
    EXPECT_EQ (segments[0].quality, "Major");
    EXPECT_EQ (segments[0].pitches, (std::vector<int> { 60, 64, 67 }));
    EXPECT_EQ (log.lines(), (std::vector<juce::String> { "[ChordDetector] 1 segments (sustained, D/G=1.00): CMajor(0-480 c=0.50)" }));

    // The boundary at 0 is strong: every note starts there and both lists agree.
    const auto texture = ChordDetector::computeTextureStats (ChordDetector::prepareNotes (notes), q);
    const auto c = ChordDetector::computeBoundaryFeatures (0, texture, { 0 }, { 0 }, q);
    EXPECT_NEAR (ChordDetector::scoreBoundary (c, texture), 2.9f, 0.01f);

    log.clear();
    EXPECT_TRUE (ChordDetector::detectChords ({ notes[0] }, q, 0).empty());
    EXPECT_TRUE (ChordDetector::detectChords (notes, 0, 0).empty());
    EXPECT_TRUE (log.lines().empty());

    std::vector<NoteEvent> inversion;
    addChord (inversion, { 64, 67, 72 }, 0, q);
    const auto inverted = ChordDetector::detectChords (inversion, q, 0);
    ASSERT_EQ (inverted.size(), 1u);
    EXPECT_EQ (inverted[0].root, 4);
    EXPECT_EQ (inverted[0].quality, "Major");
}

TEST (ChordDetection, SplitsAtChordChangesAndCoversTheWholeSpan)
{
    corvane::test::ScopedLogCapture log;
    std::vector<NoteEvent> notes;
    addChord (notes, { 60, 64, 67 }, 100, 1820);          // starts late
    addChord (notes, { 55, 59, 62, 65 }, 1920, 1000);     // G7, stops early

    const auto segments = ChordDetector::detectChords (notes, q, 3840);
    ASSERT_EQ (segments.size(), 2u);
    EXPECT_EQ (segments[0].quality, "Major");
    EXPECT_EQ (segments[0].startTick, 0);
    EXPECT_EQ (segments[0].endTick, 1920);
    EXPECT_GT (segments[0].confidence, 0.9f);           // closed by a clear change
    EXPECT_EQ (segments[1].root, 7);
    EXPECT_EQ (segments[1].quality, "Dom7");
    EXPECT_EQ (segments[1].endTick, 3840);
    EXPECT_EQ (segments[1].confidence, 0.5f);            // closed by the end tick
    EXPECT_TRUE (log.lines().back().endsWith ("GDom7(1920-3840 c=0.50)"));
}

TEST (ChordDetection, LogsEverySegmentOfALongFileInLinearWork)
{
    // Tens of thousands of chord changes, as in a long generated file: the
    // log line lists them all. Growing the line piece by piece once copied
    // it once per segment (minutes): the bytes allocated on the way tell
    // that apart, and the detector's own loops count their steps.
    const auto alternating = [] (int changes)
    {
        std::vector<NoteEvent> notes;
        for (int i = 0; i < changes; ++i)
            addChord (notes, i % 2 == 0 ? std::initializer_list<int> { 60, 64, 67 } : std::initializer_list<int> { 55, 59, 62 },
                      i * q, q);
        return notes;
    };
    constexpr int changes = 100000;
    const auto notes = alternating (changes);
    const auto quarter = alternating (changes / 4);

    corvane::test::ScopedLogCapture log;
    corvane::test::AllocationCounts smallCounts, counts;
    const auto smallSteps = corvane::test::countSteps ([&] {
        const corvane::test::CountedAllocations counting (smallCounts);
        ChordDetector::detectChords (quarter, q, 0);
    });
    std::vector<ChordSegment> segments;
    const auto steps = corvane::test::countSteps ([&] {
        const corvane::test::CountedAllocations counting (counts);
        segments = ChordDetector::detectChords (notes, q, 0);
    });
    const std::uint64_t smallBytes = smallCounts.bytesAsked, bytes = counts.bytesAsked;

    ASSERT_EQ (segments.size(), (size_t) changes);
    ASSERT_EQ (log.lines().size(), 2u);
    EXPECT_TRUE (log.lines()[1].startsWith ("[ChordDetector] 100000 segments (sustained, D/G=1.00): CMajor(0-480 c="));
    EXPECT_TRUE (log.lines()[1].endsWith ("GMajor(47999520-48000000 c=0.50)"));
    EXPECT_TRUE (corvane::test::growsLinearly (smallSteps, steps, 4.0, notes.size()));
#if CORVANE_ALLOCATOR_WRAPPED
    EXPECT_GE (bytes, (std::uint64_t) log.lines()[1].length()) << "the count sees the line's allocations";
    EXPECT_TRUE (corvane::test::growsLinearly (smallBytes, bytes, 4.0, notes.size())) << "bytes allocated";
#endif
}

TEST (ChordDetection, MergesRepeatedChordsOnlyWhenStaccato)
{
    // Short stabs: every candidate is penalised for not changing pitch
    // classes, and the equal segments merge whatever their confidence.
    std::vector<NoteEvent> stabs;
    for (int beat = 0; beat < 4; ++beat)
        addChord (stabs, { 60, 64, 67 }, beat * q, q / 4);
    corvane::test::ScopedLogCapture log;
    const auto merged = ChordDetector::detectChords (stabs, q, 0);
    ASSERT_EQ (merged.size(), 1u);
    EXPECT_EQ (merged[0].endTick, 3 * q + q / 4);
    EXPECT_TRUE (log.lines().back().contains ("(staccato, D/G=0.25)"));

    // Held chords struck again stay apart: the new onset is strong.
    std::vector<NoteEvent> held;
    addChord (held, { 60, 64, 67 }, 0, q);
    addChord (held, { 60, 64, 67 }, q, q);
    EXPECT_EQ (ChordDetector::detectChords (held, q, 0).size(), 2u);
}

TEST (ChordDetection, TellsChordalFromMelodicTextures)
{
    std::vector<NoteEvent> melody, blocks, half;
    for (int i = 0; i < 8; ++i)
    {
        melody.push_back ({ 60 + i, i * q, q, 90, 0 });
        addChord (blocks, { 48 + i, 52 + i, 55 + i }, i * q, q);
        if (i % 2 == 0)
            addChord (half, { 60, 67 }, i * q, q);
        else
            half.push_back ({ 64, i * q, q, 90, 0 });
    }
    EXPECT_FALSE (isChordalTexture (melody, q));
    EXPECT_TRUE (isChordalTexture (blocks, q));
    EXPECT_TRUE (isChordalTexture (half, q)); // exactly half counts
    EXPECT_FALSE (isChordalTexture ({}, q));
}
