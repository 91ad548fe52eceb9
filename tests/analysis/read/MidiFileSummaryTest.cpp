#include "analysis/MidiTestFiles.h"

#include "analysis/read/MidiFileSummary.h"
#include "support/WorkGrowth.h"

#include <gtest/gtest.h>

using namespace corvane::test;

// The whole file is one namespace so that its helpers and fixtures cannot
// meet those of other files compiled with it in a unity batch.
namespace midi_file_summary_test
{
juce::MidiMessage tempo (double bpm, double t = 0)
{
    return juce::MidiMessage::tempoMetaEvent ((int) std::lround (60000000.0 / bpm)).withTimeStamp (t);
}

juce::MidiMessage timeSignature (int numerator, int denominator, double t = 0)
{
    return juce::MidiMessage::timeSignatureMetaEvent (numerator, denominator).withTimeStamp (t);
}

TEST (BpmFromFileName, FindsTempoBeforeBpmOrBeforeTheKey)
{
    const std::pair<const char*, int> cases[] {
        { "Deep House 124 BPM.mid", 124 },
        { "124bpm_loop.mid", 124 },                   // digits may open the name before "bpm"
        { "Chill 90 C#m.mid", 90 },                   // digits before the key token "c#m"
        { "Trap_140_Fmaj.mid", 140 },
        { "90_Am.mid", 0 },                           // but not before the key
        { "Pad 085 Am.mid", 0 },                      // a run starting with 0
        { "Disco 120 C.mid", 0 },                     // "c" is first found inside "disco"
        { "Loop bpm.mid", 0 },
        { "Loop 300bpm.mid", 0 },                     // out of range, and no key to fall back on
        { "Fast 300bpm 128 Am.mid", 128 },
        { "Slow 39 BPM.mid", 0 },
        { "Edge 40bpm.mid", 40 },
        { "Edge 220bpm.mid", 220 },
        { "Huge 99999999999999bpm.mid", 0 },
    };

    for (const auto& [name, bpm] : cases)
        EXPECT_EQ (bpmFromFileName (name), bpm) << name;
}

TEST (BpmFromMidi, TakesTheFirstTempoTruncatedAndClamped)
{
    // 90 and 110 BPM are stored as 666,667 and 545,455 us, a hair below the
    // whole tempo; they must not read back as 89 and 109.
    const std::pair<double, int> cases[] { { 300.0, 220 }, { 35.0, 40 }, { 127.9, 127 }, { 90.0, 90 }, { 110.0, 110 },
                                           { 89.5, 89 }, { 128.0, 128 } };

    for (const auto& [bpm, expected] : cases)
        EXPECT_EQ (bpmFromMidi (fileOf ({ eventsOf ({ tempo (bpm) }) })), expected) << bpm;

    EXPECT_EQ (bpmFromMidi (fileOf ({ sequenceOf ({ { 60, 0, 1 } }) })), 120);

    // Tracks in order, not time order; a tempo event too short to hold a
    // value does not count.
    const juce::uint8 truncated[] { 0xff, 0x51, 0x01, 0x07 };
    EXPECT_EQ (bpmFromMidi (fileOf ({ eventsOf ({ juce::MidiMessage (truncated, 4), tempo (90, 960) }),
                                      eventsOf ({ tempo (150, 0) }) })),
               90);
}

TEST (ComputeFileSummary, CountsBarsWithAFivePercentTolerance)
{
    struct Case
    {
        int numerator, denominator;
        double lastEventSeconds;
        double bars;
    };

    const Case cases[] {
        { 6, 8, 6.05, 4 },   // 4.03 bars
        { 6, 8, 6.1, 5 },    // 4.07 bars
        { 4, 4, 0.1, 1 },
        { 4, 4, 8.0, 4 },
        { 7, 8, 7.0, 4 },    // 3.5 beats per bar: exactly 4
    };

    for (const auto& c : cases)
    {
        auto track = eventsOf ({ timeSignature (c.numerator, c.denominator),
                                 juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100),
                                 juce::MidiMessage::noteOff (1, 60).withTimeStamp (c.lastEventSeconds) });
        const auto summary = computeFileSummary (fileOf ({ track }), 120, "A min");

        EXPECT_EQ (summary.bars, c.bars) << c.numerator << "/" << c.denominator << " " << c.lastEventSeconds;
        EXPECT_EQ (summary.timeSigNumerator, c.numerator);
        EXPECT_EQ (summary.timeSigDenominator, c.denominator);
        EXPECT_EQ (summary.bpm, 120);
        EXPECT_EQ (summary.key, "A min");
    }

    // Without channel events there is no length.
    EXPECT_EQ (computeFileSummary (fileOf ({ eventsOf ({ tempo (120, 5.0) }) }), 120, {}).bars, 0.0);
    // Nor without a tempo.
    EXPECT_EQ (computeFileSummary (fileOf ({ sequenceOf ({ { 60, 0, 4 } }) }), 0, {}).bars, 0.0);
}

TEST (ComputeFileSummary, CountsNotesAndDistinctTrackChannelPairs)
{
    const juce::uint8 malformedSignature[] { 0xff, 0x58, 0x02, 0x04, 0x1f };
    const auto summary = computeFileSummary (
        fileOf ({
            sequenceOf ({ { 60, 0, 1, 100, 1 }, { 64, 0, 1, 100, 2 }, { 67, 1, 1, 0, 1 } }),   // two channels; one velocity 0
            sequenceOf ({ { 36, 0, 1, 100, 1 } }),                                                // same channel, other track
            eventsOf ({ juce::MidiMessage (malformedSignature, 5) }),                             // 4 / 2^31: skipped
            eventsOf ({ timeSignature (3, 4, 0) }),
            eventsOf ({ timeSignature (5, 4, 0) }),
        }),
        100, {});

    EXPECT_EQ (summary.noteCount, 3);
    EXPECT_EQ (summary.trackCount, 3);
    EXPECT_EQ (summary.timeSigNumerator, 3);   // the first in track order
}

/** A conductor track of tempo and metre events, in ticks at 480 per quarter. */
struct TimingChange
{
    double tick;
    double bpm;              // 0: none
    int numerator = 0;       // 0: none
    int denominator = 4;
};

juce::MidiMessageSequence conductor (std::initializer_list<TimingChange> changes)
{
    juce::MidiMessageSequence s;
    for (const auto& c : changes)
    {
        if (c.bpm > 0)
            s.addEvent (tempo (c.bpm, c.tick));
        if (c.numerator > 0)
            s.addEvent (timeSignature (c.numerator, c.denominator, c.tick));
    }
    return s;
}

/** Quarter notes from `fromTick` to `toTick`. */
juce::MidiMessageSequence quarterNotes (double fromTick, double toTick)
{
    juce::MidiMessageSequence s;
    for (double t = fromTick; t < toTick; t += 480)
    {
        s.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100).withTimeStamp (t));
        s.addEvent (juce::MidiMessage::noteOff (1, 60).withTimeStamp (std::min (t + 480, toTick)));
    }
    s.updateMatchedPairs();
    return s;
}

/** The summary the scanner stores: timing read in ticks, summary in seconds. */
MidiFileSummary librarySummary (juce::MidiFile file, std::int32_t nameBpm = 0)
{
    const auto timing = findLibraryTiming (file);
    file.convertTimestampTicksToSeconds();
    return computeFileSummary (file, nameBpm != 0 ? nameBpm : timing.bpm, {}, timing);
}

TEST (LibraryTiming, ListsTheTempoAndMetreHoldingForMostOfTheNotes)
{
    constexpr double bar = 4 * 480;
    struct Case
    {
        const char* what;
        juce::MidiFile file;
        int bpm, numerator, denominator;
        double bars;
    };

    const Case cases[] {
        { "one beat at 120, then 200",
          fileOf ({ conductor ({ { 0, 120, 4 }, { 480, 200 } }), quarterNotes (0, 480 + 8 * bar) }), 200, 4, 4, 9 },
        { "one beat at 120, then 250 (listed at most 220)",
          fileOf ({ conductor ({ { 0, 120, 4 }, { 480, 250 } }), quarterNotes (0, 480 + 8 * bar) }), 220, 4, 4, 9 },
        { "a 1/8 set-up bar at 60, then 4/4 at 180",
          fileOf ({ conductor ({ { 0, 60, 1, 8 }, { 240, 180, 4, 4 } }), quarterNotes (0, 240 + 8 * bar) }), 180, 4, 4, 9 },
        { "a 3/4 song with one 2/4 bar in the middle",
          fileOf ({ conductor ({ { 0, 100, 3 }, { 4 * 1440, 0, 2 }, { 4 * 1440 + 960, 0, 3 } }),
                   quarterNotes (0, 8 * 1440 + 960) }), 100, 3, 4, 9 },
        { "a tempo's stretches add up: 100 for 2 + 2 beats outweighs 150 for 3",
          fileOf ({ conductor ({ { 0, 100, 4 }, { 960, 150 }, { 2400, 100 } }), quarterNotes (0, 3360) }), 100, 4, 4, 2 },
        { "equal stretches: the tempo in force first",
          fileOf ({ conductor ({ { 0, 90, 4 }, { 1920, 140 } }), quarterNotes (0, 3840) }), 90, 4, 4, 2 },
        { "a silent lead-in and a tempo after the last note hold no notes",
          fileOf ({ conductor ({ { 0, 60, 4 }, { 3 * bar, 140 }, { 5 * bar, 70 } }), quarterNotes (3 * bar, 5 * bar) }),
          140, 4, 4, 5 },
        { "the first tempo holds from the start, wherever it is written",
          fileOf ({ conductor ({ { 960, 100, 4 }, { 3840, 150 } }), quarterNotes (0, 4800) }), 100, 4, 4, 3 },
    };

    for (const auto& c : cases)
    {
        const auto summary = librarySummary (c.file);
        EXPECT_EQ (summary.bpm, c.bpm) << c.what;
        EXPECT_EQ (summary.timeSigNumerator, c.numerator) << c.what;
        EXPECT_EQ (summary.timeSigDenominator, c.denominator) << c.what;
        EXPECT_EQ (summary.bars, c.bars) << c.what;
    }
}

TEST (LibraryTiming, AFileWithOneTempoAndOneMetreKeepsTheFirstEventsAndItsBarsInSeconds)
{
    // 8 bars of 4/4 at 127.9 BPM; the tempo event is written twice, as some
    // sequencers do. The file's seconds are measured with its own tempo,
    // also when the library lists another one (100, from the file name).
    const auto file = fileOf ({ conductor ({ { 0, 127.9, 4 }, { 1920, 127.9, 4 } }), quarterNotes (0, 8 * 1920) });
    const auto timing = findLibraryTiming (file);
    EXPECT_EQ (timing.bpm, bpmFromMidi (file));
    EXPECT_LT (timing.barsAlongMetreMap, 0.0);

    auto inSeconds = file;
    inSeconds.convertTimestampTicksToSeconds();
    const auto plain = computeFileSummary (inSeconds, 127, {});
    EXPECT_EQ (plain.bars, 8.0);
    for (const std::int32_t bpm : { 127, 100 })
    {
        const auto listed = computeFileSummary (inSeconds, bpm, {}, timing);
        EXPECT_EQ (listed.bars, plain.bars) << bpm;
        EXPECT_EQ (listed.bpm, bpm);
        EXPECT_EQ (listed.timeSigNumerator, plain.timeSigNumerator);
        EXPECT_EQ (listed.timeSigDenominator, plain.timeSigDenominator);
    }
    EXPECT_EQ (computeFileSummary (inSeconds, 100, {}).bars, 7.0) << "100 BPM over the seconds of 8 bars at 127.9";
}

TEST (LibraryTiming, ATempoInTheNameListsTheTempoButLeavesTheBarsToTheFile)
{
    // "Song_60BPM_8bar" as written, and after its tempo was rewritten to 90
    // while the name still says 60; a file without a tempo event plays at
    // 120 whatever its name says.
    struct Case
    {
        const char* what;
        juce::MidiFile file;
        std::int32_t nameBpm;
        double bars;
    };
    const Case cases[] {
        { "8 bars at 60, named 60", fileOf ({ conductor ({ { 0, 60, 4 } }), quarterNotes (0, 8 * 1920) }), 60, 8 },
        { "8 bars at 90, named 60", fileOf ({ conductor ({ { 0, 90, 4 } }), quarterNotes (0, 8 * 1920) }), 60, 8 },
        { "8 bars at 60, named 90", fileOf ({ conductor ({ { 0, 60, 4 } }), quarterNotes (0, 8 * 1920) }), 90, 8 },
        { "8 bars of 3/4 at 90, named 140",
          fileOf ({ conductor ({ { 0, 90, 3 } }), quarterNotes (0, 8 * 1440) }), 140, 8 },
        { "8 bars without a tempo event, named 75", fileOf ({ quarterNotes (0, 8 * 1920) }), 75, 8 },
    };
    for (const auto& c : cases)
    {
        const auto summary = librarySummary (c.file, c.nameBpm);
        EXPECT_EQ (summary.bpm, c.nameBpm) << c.what;
        EXPECT_EQ (summary.bars, c.bars) << c.what;
    }

    // An SMPTE file's seconds do not follow its tempo events: a tempo in its
    // name still measures them. 16 s at 60 BPM is 4 bars, at 120 BPM 8.
    juce::MidiMessageSequence notes;
    notes.addEvent (tempo (120));
    notes.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100).withTimeStamp (0));
    notes.addEvent (juce::MidiMessage::noteOff (1, 60).withTimeStamp (16 * 25 * 40));
    juce::MidiFile smpte;
    smpte.setSmpteTimeFormat (25, 40);
    smpte.addTrack (notes);
    EXPECT_EQ (librarySummary (smpte, 60).bars, 4.0);
    EXPECT_EQ (librarySummary (smpte).bars, 8.0);
}

TEST (LibraryTiming, BarsCountWithTheFilesExactTempoWhileTheListedTempoIsWhole)
{
    struct Case
    {
        double bpm;
        double bars;
    };

    // Long files at a fractional tempo: cut to whole BPM, the seconds of 324
    // bars at 128.985 BPM read as 322 bars.
    for (const auto& c : { Case { 128.985, 324 }, Case { 89.5, 300 }, Case { 90, 301 }, Case { 300.25, 200 } })
    {
        const auto file = fileOf ({ conductor ({ { 0, c.bpm, 4 } }), quarterNotes (0, c.bars * 1920) });
        const auto summary = librarySummary (file);
        EXPECT_EQ (summary.bpm, std::min (220, (int) c.bpm)) << c.bpm;
        EXPECT_EQ (summary.bars, c.bars) << c.bpm;
    }

    // A tempo taken from the file name is listed; the file's own measures it.
    const auto named = fileOf ({ conductor ({ { 0, 128.985, 4 } }), quarterNotes (0, 324 * 1920) });
    EXPECT_EQ (librarySummary (named, 64).bpm, 64);
    EXPECT_EQ (librarySummary (named, 64).bars, 324.0) << "not 324 x 64 / 128.985 = 160.8";
}

TEST (LibraryTiming, ATempoOfZeroMicrosecondsLeavesTheBarsToTheNotes)
{
    // 0 microseconds per quarter note stops the clock: the notes after it
    // all fall on one second, yet the file still has their length in bars.
    const auto zeroTempo = [] (double tick) { return juce::MidiMessage::tempoMetaEvent (0).withTimeStamp (tick); };
    const auto withEvents = [] (std::initializer_list<juce::MidiMessage> events)
    {
        juce::MidiMessageSequence s;
        for (const auto& e : events)
            s.addEvent (e);
        return s;
    };
    struct Case
    {
        const char* what;
        juce::MidiFile file;
        double bars;
    };
    const Case cases[] {
        { "16 notes after a zero tempo", fileOf ({ withEvents ({ zeroTempo (0) }), quarterNotes (0, 16 * 480) }), 4 },
        { "a zero tempo after two bars at 100",
          fileOf ({ withEvents ({ tempo (100), zeroTempo (2 * 1920) }), quarterNotes (0, 16 * 480) }), 4 },
        { "a zero tempo beside a 3/4 metre",
          fileOf ({ withEvents ({ zeroTempo (0), timeSignature (3, 4) }), quarterNotes (0, 12 * 480) }), 4 },
        { "a zero tempo and no notes", fileOf ({ withEvents ({ zeroTempo (0) }) }), 0 },
    };
    for (const auto& c : cases)
    {
        const auto summary = librarySummary (c.file);
        EXPECT_EQ (summary.bars, c.bars) << c.what;
        EXPECT_GE (summary.bpm, minFileBpm) << c.what;
    }
}

TEST (LibraryTiming, WithoutAStretchOfNotesTheFirstEventsInTrackOrderHold)
{
    const auto noNotes = fileOf ({ conductor ({ { 960, 90, 3 } }), conductor ({ { 0, 150, 6, 8 } }) });
    const auto timing = findLibraryTiming (noNotes);
    EXPECT_EQ (timing.bpm, 90);
    EXPECT_EQ (timing.timeSigNumerator, 3);
    EXPECT_EQ (timing.timeSigDenominator, 4);

    // Two metres at one time: the first in track order holds.
    const auto sameTime = fileOf ({ quarterNotes (0, 1920), conductor ({ { 0, 0, 3 } }), conductor ({ { 0, 0, 5 } }) });
    EXPECT_EQ (findLibraryTiming (sameTime).timeSigNumerator, 3);

    const auto none = findLibraryTiming (fileOf ({ quarterNotes (0, 1920) }));
    EXPECT_EQ (none.bpm, 120);
    EXPECT_EQ (none.timeSigNumerator, 4);
    EXPECT_EQ (none.timeSigDenominator, 4);
}
} // namespace midi_file_summary_test

namespace midi_file_summary_test
{
/** A metre change at every bar, each to a metre not used before (a file
    holds at most 256 numerators times 31 denominators), over one long note. */
juce::MidiFile everyBarANewMetre (int changes)
{
    juce::MidiMessageSequence metres, notes;
    for (int i = 0; i < changes; ++i)
    {
        const std::vector<juce::uint8> event { 0xff, 0x58, 0x04, (juce::uint8) (i % 256), (juce::uint8) (i / 256), 24, 8 };
        metres.addEvent (juce::MidiMessage (event.data(), (int) event.size(), i * 480.0));
    }
    notes.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90).withTimeStamp (0.0));
    notes.addEvent (juce::MidiMessage::noteOff (1, 60).withTimeStamp (changes * 480.0));
    return fileOf ({ metres, notes });
}

TEST (LibraryTiming, ItsWorkGrowsLinearlyWithTheNumberOfDifferentMetres)
{
    const auto small = everyBarANewMetre (1'000);
    const auto large = everyBarANewMetre (7'936);
    const auto smallSteps = countSteps ([&] { findLibraryTiming (small); });
    const auto largeSteps = countSteps ([&] { findLibraryTiming (large); });
    EXPECT_TRUE (growsLinearly (smallSteps, largeSteps, 7.936, 7'936));
}
} // namespace midi_file_summary_test
