#include "analysis/similarity/SequenceSimilarity.h"

#include "analysis/MidiTestFiles.h"
#include "analysis/similarity/MidiFingerprint.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using Bytes = std::vector<std::uint8_t>;
using Floats = std::vector<float>;

TEST (SequenceSimilarity, LongestCommonSubsequenceScore)
{
    struct Case { Bytes a, b; float expected; };
    const Case cases[] = {
        { { 1, 2, 3 }, { 1, 2, 3 }, 1.0f },
        { { 1, 2, 3 }, { 3, 2, 1 }, 1.0f / 3.0f },
        { {}, { 1, 2 }, 0.0f },
        { { 1, 2 }, {}, 0.0f },
        { { 1, 2, 3, 4 }, { 9, 1, 9, 3, 4, 9 }, 2.0f * 3.0f / 10.0f },   // common 1, 3, 4
        { { 5, 5, 5 }, { 5 }, 2.0f / 4.0f },
        { { 7 }, { 8 }, 0.0f },
    };
    for (auto& c : cases)
    {
        EXPECT_FLOAT_EQ (lcsSimilarity (c.a, c.b), c.expected);
        EXPECT_FLOAT_EQ (lcsSimilarity (c.b, c.a), c.expected);
    }
}

TEST (SequenceSimilarity, SignedBytesCompareByEqualityOnly)
{
    const std::vector<std::int8_t> a { -127, 0, 127, -1 };
    const std::vector<std::int8_t> b { -1, -127, 127 };
    EXPECT_FLOAT_EQ (lcsSimilarity (a, b), 2.0f * 2.0f / 7.0f);   // -127, 127
}

TEST (SequenceSimilarity, CorrelationScore)
{
    const Floats ramp { 1, 2, 3, 4 };
    EXPECT_FLOAT_EQ (correlationSimilarity (ramp, ramp), 1.0f);
    EXPECT_NEAR (correlationSimilarity (ramp, { -1, -2, -3, -4 }), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ (correlationSimilarity ({}, ramp), 0.0f);
    // Perfect over the common length, scaled by 4 / 8.
    EXPECT_FLOAT_EQ (correlationSimilarity (ramp, { 1, 2, 3, 4, 9, 0, 9, 0 }), 0.5f);
    // Uncorrelated: r = 0 maps to one half.
    EXPECT_NEAR (correlationSimilarity ({ 1, 2, 3, 4 }, { 1, 3, 3, 1 }), 0.5f, 1e-6f);
}

TEST (SequenceSimilarity, CorrelationOfValuesWithoutAFiniteScoreIsZero)
{
    const Floats ramp { 1, 2, 3, 4 };
    const Floats withNaN { 1, std::numeric_limits<float>::quiet_NaN(), 3, 4 };
    const Floats withInfinity { 1, std::numeric_limits<float>::infinity(), 3, 4 };
    const Floats huge { 1e20f, 2e20f, 3e20f, 4e20f };   // the sums of squares overflow
    const Floats even { 2, 2, 2, 2 };
    const std::pair<Floats, Floats> cases[] = {
        { withNaN, ramp }, { ramp, withNaN }, { withInfinity, ramp }, { huge, huge },
        { withNaN, even }, { even, withInfinity },
    };
    for (auto& [a, b] : cases)
        EXPECT_EQ (correlationSimilarity (a, b), 0.0f);
}

TEST (SequenceSimilarity, ARhythmThatNeverVariesScoresByHowEvenTheOtherIs)
{
    // Correlation says nothing about an even pulse: there each gap is
    // compared with its partner as a share of its own sequence's mean gap
    // (the smaller share over the larger), scaled by the common length as
    // the correlation is; against a rhythm with a shape, half of that, no
    // more than an unrelated rhythm gets. Pace and resolution drop out, as
    // they do in the correlation: eighths at 96 ticks a quarter are eighths
    // at 480.
    const Floats eighths (8, 480.0f), eighthsAt96 (8, 96.0f), quarters (8, 960.0f), sixteenths (16, 240.0f);
    struct Case { Floats a, b; float expected; };
    const Case cases[] = {
        { eighths, eighths, 1.0f },
        { eighths, eighthsAt96, 1.0f },
        { eighths, quarters, 1.0f },
        { eighths, sixteenths, 8.0f / 16.0f },
        { { 3, 3, 3, 3 }, { 1, 2, 3, 4 }, (0.4f + 0.8f + 1 / 1.2f + 1 / 1.6f) / 4 / 2 },
        // One gap longer: compared without its first gap too, which scores
        // better here (2, 3, 4 against 3, 3, 3).
        { { 1, 2, 3, 4 }, { 3, 3, 3 }, (1 / 1.5f + 1 + 3 / 4.0f) / 3 / 2 * 3 / 4 },
        { { 0, 0, 0 }, { 0, 0, 0 }, 1.0f },        // notes struck together, every one
        { { 0, 0, 0 }, { 480, 480, 480 }, 0.0f },
    };
    for (auto& c : cases)
    {
        EXPECT_NEAR (correlationSimilarity (c.a, c.b), c.expected, 1e-6f);
        EXPECT_NEAR (correlationSimilarity (c.b, c.a), c.expected, 1e-6f);
    }

    // An even source ranks an even candidate first, then a swung one, then
    // one with a dotted lilt; the swung one no higher than an unrelated
    // rhythm would be.
    const Floats swung { 640, 320, 640, 320, 640, 320, 640, 320 };
    const Floats dotted { 720, 240, 720, 240, 720, 240, 720, 240 };
    EXPECT_GT (correlationSimilarity (eighths, eighthsAt96), correlationSimilarity (eighths, swung));
    EXPECT_GT (correlationSimilarity (eighths, swung), correlationSimilarity (eighths, dotted));
    EXPECT_GT (correlationSimilarity (eighths, dotted), 0.0f);
    EXPECT_LT (correlationSimilarity (eighths, swung), 0.5f);
}

TEST (SequenceSimilarity, ASequenceOneGapLongerIsAlsoComparedWithoutItsFirstGap)
{
    // The gaps of one take against the same take missing its first gap (a
    // fingerprint keeps none after a note at tick 0): in step, they agree,
    // and the unmatched gap counts against them by the length scaling.
    const Floats take { 480, 240, 240, 960, 480, 240, 720, 240, 480, 960 };
    const Floats withoutFirst (take.begin() + 1, take.end());
    EXPECT_FLOAT_EQ (correlationSimilarity (take, withoutFirst), 9.0f / 10.0f);
    EXPECT_FLOAT_EQ (correlationSimilarity (withoutFirst, take), 9.0f / 10.0f);

    // Two values short is not one gap lost at tick 0: read in step only.
    const Floats withoutTwo (take.begin() + 2, take.end());
    EXPECT_LT (correlationSimilarity (take, withoutTwo), 0.5f);
    // Nor is a longer sequence's extra gap at its end moved: the in-step
    // reading wins there.
    Floats withOneMore = take;
    withOneMore.push_back (480);
    EXPECT_FLOAT_EQ (correlationSimilarity (take, withOneMore), 10.0f / 11.0f);
    // A value that gives no score gives none in either reading.
    Floats withNaNFirst = take;
    withNaNFirst.insert (withNaNFirst.begin(), std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (correlationSimilarity (withNaNFirst, take), 0.0f);
}

TEST (SequenceSimilarity, LongSequencesAreComparedOverTheirOpeningsOnly)
{
    // Two long takes that agree over the compared length and differ after
    // it score as equal; without the bound their whole length would count.
    const int length = maxComparedLength * 3;
    Bytes a ((size_t) length), b ((size_t) length);
    Floats onsetsA ((size_t) length), onsetsB ((size_t) length);
    for (int i = 0; i < length; ++i)
    {
        a[(size_t) i] = (std::uint8_t) (i % 7);
        b[(size_t) i] = i < maxComparedLength ? a[(size_t) i] : (std::uint8_t) 200;
        onsetsA[(size_t) i] = (float) (i % 5 + 1);
        onsetsB[(size_t) i] = i < maxComparedLength ? onsetsA[(size_t) i] : (float) (4 - i % 5);
    }
    EXPECT_FLOAT_EQ (lcsSimilarity (a, b), 1.0f);
    EXPECT_FLOAT_EQ (correlationSimilarity (onsetsA, onsetsB), 1.0f);

    // A long take against a short one: the short one's length over the
    // compared part of the long one, not over all of it.
    const Bytes shortTake (a.begin(), a.begin() + 100);
    EXPECT_FLOAT_EQ (lcsSimilarity (a, shortTake), 2.0f * 100 / (float) (maxComparedLength + 100));
    const Floats shortOnsets (onsetsA.begin(), onsetsA.begin() + 100);
    EXPECT_FLOAT_EQ (correlationSimilarity (onsetsA, shortOnsets), 100.0f / (float) maxComparedLength);
}

TEST (SequenceSimilarity, LongestCommonSubsequenceAgreesWithTheTableOnRandomSequences)
{
    // The textbook table, kept here as the definition the fast count must meet.
    auto byTable = [] (const Bytes& a, const Bytes& b) {
        std::vector<std::vector<int>> t (a.size() + 1, std::vector<int> (b.size() + 1, 0));
        for (size_t i = 1; i <= a.size(); ++i)
            for (size_t j = 1; j <= b.size(); ++j)
                t[i][j] = a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1 : std::max (t[i - 1][j], t[i][j - 1]);
        return a.empty() || b.empty() ? 0.0f : 2.0f * (float) t[a.size()][b.size()] / (float) (a.size() + b.size());
    };
    std::mt19937 random (20261207);
    for (int round = 0; round < 300; ++round)
    {
        // Lengths across word boundaries (63, 64, 65, 128...) and alphabets
        // from two symbols to every byte.
        const auto alphabet = (unsigned) (round % 3 == 0 ? 2 : round % 3 == 1 ? 12 : 256);
        Bytes a ((size_t) (random() % 200)), b ((size_t) (random() % 200));
        for (auto* s : { &a, &b })
            for (auto& v : *s)
                v = (std::uint8_t) (random() % alphabet);
        ASSERT_FLOAT_EQ (lcsSimilarity (a, b), byTable (a, b)) << "round " << round;
    }
}

namespace SequenceSimilarityTest
{
/** The gaps a fingerprint keeps of a four-bar loop: a note on each of the
    given sixteenth steps of every bar, `offset` ticks late, each onset after
    the first moved by the next of `feel` (a player's push and drag). */
Floats loopRhythm (std::initializer_list<int> steps, int ticksPerQuarter = 480, int offset = 0,
                   std::initializer_list<int> feel = {})
{
    const int sixteenth = ticksPerQuarter / 4;
    const std::vector<int> pushes (feel);
    juce::MidiMessageSequence track;
    int index = 0;
    for (int bar = 0; bar < 4; ++bar)
        for (const int step : steps)
        {
            auto tick = offset + (bar * 16 + step) * sixteenth;
            if (index > 0 && ! pushes.empty())
                tick += pushes[(size_t) index % pushes.size()];
            track.addEvent (juce::MidiMessage::noteOn (1, 60 + index % 5, (juce::uint8) 100).withTimeStamp (tick));
            track.addEvent (juce::MidiMessage::noteOff (1, 60 + index % 5).withTimeStamp (tick + sixteenth / 2));
            ++index;
        }
    track.updateMatchedPairs();
    return extractMidiFingerprint (corvane::test::fileOf ({ track }, ticksPerQuarter), {}).rhythmOnsets;
}

struct Loop
{
    const char* name;
    Floats rhythm;
};
} // namespace SequenceSimilarityTest

TEST (SequenceSimilarity, LoopsRankByHowAlikeTheirRhythmsAre)
{
    using namespace SequenceSimilarityTest;
    const auto syncopated = { 0, 3, 6, 10, 12, 14 };
    const Loop source { "syncopated loop", loopRhythm (syncopated) };
    const Loop nearCopy { "near copy", loopRhythm (syncopated, 480, 0, { 6, -4, 9, -7, 3, -5, 8 }) };
    // The same loop entering a beat later: its first note is off tick 0.
    const Loop shiftedCopy { "copy a beat later", loopRhythm (syncopated, 480, 480) };
    const Loop steady[] {
        { "straight eighth hats", loopRhythm ({ 0, 2, 4, 6, 8, 10, 12, 14 }) },
        { "eighths at 96 ticks a quarter", loopRhythm ({ 0, 2, 4, 6, 8, 10, 12, 14 }, 96) },
        { "sixteenth arpeggio", loopRhythm ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 }) },
        { "quarter-note bass", loopRhythm ({ 0, 4, 8, 12 }) },
    };
    const Loop varied[] {
        { "dotted eighths", loopRhythm ({ 0, 3, 4, 7, 8, 11, 12, 15 }) },
        { "broken beat", loopRhythm ({ 0, 2, 5, 7, 8, 11, 15 }) },
        { "sparse figure", loopRhythm ({ 0, 4, 6, 7, 12 }) },
    };

    // From the syncopated loop: the near copy first, then the same loop
    // entering later, then every rhythm of another shape; a steady pulse is
    // no closer to it than any of those.
    const auto fromSource = [&] (const Loop& l) { return correlationSimilarity (source.rhythm, l.rhythm); };
    EXPECT_GT (fromSource (nearCopy), fromSource (shiftedCopy));
    for (const auto& other : varied)
        EXPECT_GT (fromSource (shiftedCopy), fromSource (other)) << other.name;
    for (const auto& pulse : steady)
    {
        EXPECT_GT (fromSource (pulse), 0.0f) << pulse.name;
        for (const auto& other : varied)
            EXPECT_LE (fromSource (pulse), fromSource (other)) << pulse.name << " against " << other.name;
    }

    // From a steady loop: every steady loop first, at full score for the
    // same count of notes whatever the pace or resolution.
    const auto& hats = steady[0];
    EXPECT_FLOAT_EQ (correlationSimilarity (hats.rhythm, steady[1].rhythm), 1.0f);
    std::vector<const Loop*> others { &source, &nearCopy, &shiftedCopy };
    for (const auto& other : varied)
        others.push_back (&other);
    for (const auto& pulse : steady)
        for (const auto* other : others)
            EXPECT_GT (correlationSimilarity (hats.rhythm, pulse.rhythm), correlationSimilarity (hats.rhythm, other->rhythm))
                << pulse.name << " against " << other->name;
}
