#include "analysis/report/ChordProgression.h"

#include "analysis/MidiTestFiles.h"
#include "analysis/report/FileAnalysisReport.h"

#include <gtest/gtest.h>

#include <climits>

// The whole file is one namespace so that its helpers and fixtures cannot
// meet those of other files compiled with it in a unity batch.
namespace chord_progression_test
{
using namespace corvane::test;
using M = juce::MidiMessage;

constexpr int beat = 480;
constexpr int bar = 4 * beat;

/** Notes on one channel of one track. */
struct Track
{
    explicit Track (int midiChannel) : channel (midiChannel) {}

    int channel;
    juce::MidiMessageSequence events;

    void note (int pitch, int start, int length)
    {
        events.addEvent (M::noteOn (channel, pitch, (juce::uint8) 90).withTimeStamp (start));
        events.addEvent (M::noteOff (channel, pitch).withTimeStamp (start + length));
    }
};

juce::MidiFile fileOfTracks (std::initializer_list<Track*> tracks)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (beat);
    juce::MidiMessageSequence conductor;
    conductor.addEvent (M::timeSignatureMetaEvent (4, 4));
    file.addTrack (conductor);
    for (auto* track : tracks)
    {
        track->events.updateMatchedPairs();
        file.addTrack (track->events);
    }
    return file;
}

FileAnalysisResult reportOf (const juce::MidiFile& file)
{
    return analyzeFileForReport (writeMidi (freshFolder(), "progression.mid", file));
}

// I, vi, IV and V in C: the chord's tones and its bass note.
struct Chord
{
    std::vector<int> tones;
    int bass;
};
const Chord one { { 60, 64, 67 }, 48 }, six { { 57, 60, 64 }, 45 }, four { { 57, 60, 65 }, 41 }, five { { 55, 59, 62 }, 43 };
const std::vector<Chord> popChords { one, six, four, five };

/** Eight bars of I-vi-IV-V as a producer writes them: a pad held for each
    bar, a bass on every beat alternating root and fifth, and a melody of
    quarter notes. The bass and the melody make a two-note group on every
    beat the pad does not strike. */
juce::MidiFile padBassAndMelody()
{
    Track pad { 1 }, bass { 2 }, lead { 3 };
    const int tunes[4][4] { { 72, 74, 76, 79 }, { 76, 74, 72, 69 }, { 69, 72, 74, 76 }, { 74, 71, 67, 71 } };
    for (int b = 0; b < 8; ++b)
    {
        const auto& chord = popChords[(size_t) (b % 4)];
        for (auto p : chord.tones)
            pad.note (p, b * bar, bar - 10);
        for (int q = 0; q < 4; ++q)
        {
            bass.note (chord.bass + (q % 2 == 0 ? 0 : 7), b * bar + q * beat, beat - 20);
            lead.note (tunes[b % 4][q], b * bar + q * beat, beat - 20);
        }
    }
    return fileOfTracks ({ &pad, &bass, &lead });
}

/** Block chords and their bass on every beat under a melody whose notes on
    beats one and three are the chord's sixth: each of those groups is named
    as the relative seventh chord (C E G A as Am7). */
juce::MidiFile sixthsOnTheStrongBeats()
{
    Track keys { 1 }, bass { 2 }, lead { 3 };
    const int tunes[4][4] { { 81, 84, 81, 88 }, { 89, 88, 89, 84 }, { 86, 84, 86, 81 }, { 88, 86, 88, 83 } };
    for (int b = 0; b < 8; ++b)
    {
        const auto& chord = popChords[(size_t) (b % 4)];
        for (int q = 0; q < 4; ++q)
        {
            const auto t = b * bar + q * beat;
            for (auto p : chord.tones)
                keys.note (p, t, beat - 20);
            bass.note (chord.bass, t, beat - 20);
            lead.note (tunes[b % 4][q], t, beat - 20);
        }
    }
    return fileOfTracks ({ &keys, &bass, &lead });
}

/** Chords held for `beats` each, in the order given, with a bass. */
juce::MidiFile heldChords (const std::vector<Chord>& chords, int beats)
{
    Track keys { 1 }, bass { 2 };
    for (size_t i = 0; i < chords.size(); ++i)
    {
        const auto start = (int) i * beats * beat;
        for (auto p : chords[i].tones)
            keys.note (p, start, beats * beat - 10);
        bass.note (chords[i].bass, start, beats * beat - 10);
    }
    return fileOfTracks ({ &keys, &bass });
}

TEST (ChordProgression, ListsTheChordsThatHoldNotEveryGroupOfNotes)
{
    const juce::StringArray twice { "I", "vi", "IV", "V", "I", "vi", "IV", "V" };

    struct Case
    {
        const char* what;
        juce::MidiFile file;
        juce::StringArray progression;
    };
    const Case cases[] = {
        // Dyads of the bass and the melody do not end the pad's chord.
        { "pad, bass and melody", padBassAndMelody(), twice },
        // A tie in a half bar goes to the chord standing on its bass note.
        { "sixths on the strong beats", sixthsOnTheStrongBeats(), twice },
        // Two chords in a bar are two entries.
        { "two chords a bar", heldChords ({ one, five, six, four }, 2), { "I", "V", "vi", "IV" } },
        // A chord repeated over bars is one entry.
        { "a chord held two bars", heldChords ({ one, one, four, five }, 4), { "I", "IV", "V" } },
    };
    for (const auto& c : cases)
    {
        const auto r = reportOf (c.file);
        ASSERT_TRUE (r.hasHarmony) << c.what;
        EXPECT_EQ (r.scaleRoot, 0) << c.what;
        EXPECT_EQ (r.progression.joinIntoString (" "), c.progression.joinIntoString (" ")) << c.what;
    }

    EXPECT_EQ (reportOf (padBassAndMelody()).knownProgression, "pop I-vi-IV-V");
}

TEST (ChordProgression, PowerChordsAndRestsStillMakeAProgression)
{
    // Root and fifth only: no fuller chord is there to win, so the dyads count.
    Track guitar { 1 };
    const int roots[] { 40, 45, 47, 40 };   // E, A, B, E: I, IV, V, I in E
    for (int b = 0; b < 4; ++b)
        for (int q = 0; q < 4; ++q)
            for (auto p : { roots[b], roots[b] + 7, roots[b] + 12 })
                guitar.note (p, b * bar + q * beat, beat / 2);
    const auto power = reportOf (fileOfTracks ({ &guitar }));
    EXPECT_EQ (power.scaleRoot, 4);
    EXPECT_EQ (power.progression.joinIntoString (" "), "I IV V I");

    // A bar of rest between two bars of one chord does not make it two.
    Track keys { 1 };
    for (auto start : { 0, 2 * bar })
        for (auto p : { 60, 64, 67 })
            keys.note (p, start, bar - 10);
    for (auto p : { 65, 69, 72 })
        keys.note (p, 3 * bar, bar - 10);
    EXPECT_EQ (reportOf (fileOfTracks ({ &keys })).progression.joinIntoString (" "), "I IV");
}

MidiAlgorithms::DetectedChord chordAt (int root, const char* quality, int start, int length, std::vector<int> pitches)
{
    MidiAlgorithms::DetectedChord c;
    c.root = root;
    c.quality = quality;
    c.startTick = start;
    c.lengthTicks = length;
    c.pitches = std::move (pitches);
    return c;
}

TEST (ChordProgression, WorksOnTheChordsNotOnTheSlotsTheyCover)
{
    MidiAlgorithms::MelodyScale cMajor;
    cMajor.root = 60;
    cMajor.intervals = { 0, 2, 4, 5, 7, 9, 11 };

    EXPECT_TRUE (progressionOfChords ({}, cMajor, 960).isEmpty());

    // A chord held for most of the int range, counted in one-tick slots, and
    // a slot of no length, which counts as one tick.
    const std::vector<MidiAlgorithms::DetectedChord> held { chordAt (0, "Major", 0, INT_MAX, { 60, 64, 67 }),
                                                           chordAt (7, "Major", INT_MAX - 2, 1, { 55, 59, 62 }) };
    EXPECT_EQ (progressionOfChords (held, cMajor, 1), juce::StringArray ({ "I", "V" }));
    EXPECT_EQ (progressionOfChords (held, cMajor, 0), juce::StringArray ({ "I", "V" }));

    // Chords given out of time order are read in time order; a chord at a
    // negative tick is in a slot of its own.
    const std::vector<MidiAlgorithms::DetectedChord> shuffled { chordAt (5, "Major", 1920, 1900, { 53, 57, 60 }),
                                                               chordAt (9, "Minor", -1920, 1900, { 57, 60, 64 }) };
    EXPECT_EQ (progressionOfChords (shuffled, cMajor, 960), juce::StringArray ({ "vi", "IV" }));
}

TEST (ChordProgression, AChordWithoutAThirdDoesNotContradictTheOneOnItsRoot)
{
    MidiAlgorithms::MelodyScale cMinor;
    cMinor.root = 60;
    cMinor.name = "Minor";
    cMinor.intervals = { 0, 2, 3, 5, 7, 8, 10 };

    // One chord per half bar (960 ticks at 480 per quarter).
    const auto cm = [] (int at) { return chordAt (0, "Minor", at, 960, { 60, 63, 67 }); };
    const auto cluster = [] (int at) { return chordAt (0, "Unknown", at, 960, { 60, 62, 63, 65 }); };   // no fifth to tell
    const auto c5 = [] (int at) { return chordAt (0, "5", at, 960, { 48, 55, 60 }); };
    const auto fm = [] (int at) { return chordAt (5, "Minor", at, 960, { 53, 56, 60 }); };
    const auto gUnknown = [] (int at) { return chordAt (7, "Unknown", at, 960, { 55, 57, 58 }); };

    struct Case
    {
        const char* what;
        std::vector<MidiAlgorithms::DetectedChord> chords;
        juce::StringArray progression;
    };
    const Case cases[] = {
        { "i, then a cluster on C, then i", { cm (0), cluster (960), cm (1920) }, { "i" } },
        { "a cluster on C, then i", { cluster (0), cm (960), fm (1920) }, { "i", "iv" } },
        { "a power chord on C, then i", { c5 (0), cm (960) }, { "i" } },
        { "i, then a power chord on C", { cm (0), c5 (960), fm (1920) }, { "i", "iv" } },
        // On another root it is a change, marked when its quality is unknown.
        { "i, then an unknown chord on G", { cm (0), gUnknown (960), cm (1920) }, { "i", "V?", "i" } },
        { "power chords alone", { c5 (0), chordAt (5, "5", 960, 960, { 53, 60, 65 }) }, { "I", "IV" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (progressionOfChords (c.chords, cMinor, 960).joinIntoString (" "), c.progression.joinIntoString (" ")) << c.what;
}
} // namespace chord_progression_test
