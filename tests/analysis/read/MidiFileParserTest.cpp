#include "analysis/MidiTestFiles.h"

#include "analysis/read/MidiFileParser.h"
#include "analysis/read/MidiNumbers.h"
#include "analysis/read/RobustMidiLoader.h"
#include "foundation/WorkCount.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

using namespace corvane::test;

namespace midi_file_parser_test
{
using Bytes = std::vector<std::uint8_t>;

/** A channel message with a data byte above 127 (JUCE keeps "90 FB 40"). */
bool holdsByteAbove127 (const juce::MidiMessage& m)
{
    const auto* raw = m.getRawData();
    if (raw[0] < 0x80 || raw[0] >= 0xf0)
        return false;
    for (int i = 1; i < m.getRawDataSize(); ++i)
        if (raw[i] > 0x7f)
            return true;
    return false;
}

/** JUCE's reading of the bytes with our parse's two rules: no channel
    message whose data bytes are not all 0..127, and no file whose division
    times no event. */
bool readAsJuceWithOurRules (const Bytes& bytes, juce::MidiFile& into, int& fileType)
{
    juce::MidiFile read;
    juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
    if (! read.readFrom (in, false, &fileType) || ! corvane::midi::divisionCanTimeEvents (read.getTimeFormat()))
        return false;
    into = juce::MidiFile();
    into.setTicksPerQuarterNote (read.getTimeFormat());
    for (int t = 0; t < read.getNumTracks(); ++t)
    {
        juce::MidiMessageSequence kept;
        for (const auto* holder : *read.getTrack (t))
            if (! holdsByteAbove127 (holder->message))
                kept.addEvent (holder->message);
        into.addTrack (kept);
    }
    return true;
}

/** Our parse gives what JUCE's readFrom gives with our two rules: the same
    verdict and, for a parsed file, the same format, division and events. */
::testing::AssertionResult parsesAsJuceDoes (const Bytes& bytes)
{
    juce::MidiFile expected;
    int expectedType = -1;
    const bool juceParsed = readAsJuceWithOurRules (bytes, expected, expectedType);

    juce::MidiFile actual;
    int actualType = -1;
    const auto outcome = corvane::parseMidiFile (bytes.data(), bytes.size(), actual, actualType);

    if (juceParsed != (outcome == corvane::MidiParseOutcome::parsed))
        return ::testing::AssertionFailure() << "JUCE " << (juceParsed ? "parses" : "refuses") << " it, we "
                                             << (outcome == corvane::MidiParseOutcome::parsed ? "parse" : "refuse");
    if (! juceParsed)
        return actual.getNumTracks() == 0 ? ::testing::AssertionSuccess()
                                          : ::testing::AssertionFailure() << "a refused file left tracks behind";

    if (actualType != expectedType || actual.getTimeFormat() != expected.getTimeFormat()
        || actual.getNumTracks() != expected.getNumTracks())
        return ::testing::AssertionFailure() << "type " << actualType << "/" << expectedType << ", division "
                                             << actual.getTimeFormat() << "/" << expected.getTimeFormat() << ", tracks "
                                             << actual.getNumTracks() << "/" << expected.getNumTracks();

    for (int t = 0; t < expected.getNumTracks(); ++t)
    {
        const auto& a = *actual.getTrack (t);
        const auto& b = *expected.getTrack (t);
        if (a.getNumEvents() != b.getNumEvents())
            return ::testing::AssertionFailure() << "track " << t << ": " << a.getNumEvents() << " events, JUCE "
                                                 << b.getNumEvents();
        for (int i = 0; i < a.getNumEvents(); ++i)
        {
            const auto& ma = a.getEventPointer (i)->message;
            const auto& mb = b.getEventPointer (i)->message;
            if (ma.getTimeStamp() != mb.getTimeStamp() || ma.getRawDataSize() != mb.getRawDataSize()
                || std::memcmp (ma.getRawData(), mb.getRawData(), (size_t) ma.getRawDataSize()) != 0)
                return ::testing::AssertionFailure() << "track " << t << " event " << i << ": "
                                                     << ma.getDescription() << " at " << ma.getTimeStamp() << ", JUCE "
                                                     << mb.getDescription() << " at " << mb.getTimeStamp();
        }
    }
    return ::testing::AssertionSuccess();
}

Bytes track (const Bytes& events)
{
    return chunk ("MTrk", events);
}

/** Running status, note-offs as note-ons of velocity 0 and as 0x80 at the
    time of the next note-on, sysex whole and continued in an escape, meta
    events of several kinds, controllers, pitch wheel and program changes. */
Bytes richTrack()
{
    return track ({ 0x00, 0xff, 0x03, 0x04, 'L', 'e', 'a', 'd',                 // track name
                    0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20,                   // tempo
                    0x00, 0xff, 0x58, 0x04, 0x06, 0x03, 0x18, 0x08,             // 6/8
                    0x00, 0xc0, 0x05,                                           // program
                    0x00, 0x90, 0x3c, 0x64,                                     // note on
                    0x10, 0x40, 0x50,                                           // running status
                    0x81, 0x00, 0x3c, 0x00,                                     // velocity 0 ends it
                    0x00, 0x80, 0x40, 0x00,                                     // note-off ...
                    0x00, 0x90, 0x40, 0x70,                                     // ... and a note-on at one time
                    0x00, 0xf0, 0x05, 0x7e, 0x7f, 0x09, 0x01, 0xf7,             // sysex
                    0x05, 0xf7, 0x02, 0x43, 0x12,                               // escaped sysex continuation
                    0x00, 0xb0, 0x07, 0x64, 0x00, 0x0a, 0x40,                   // controller, running
                    0x20, 0xe0, 0x00, 0x40,                                     // pitch wheel
                    0x00, 0xff, 0x7f, 0x03, 0x00, 0x00, 0x41,                   // sequencer meta event
                    0x83, 0x60, 0x80, 0x40, 0x00,
                    0x00, 0xff, 0x2f, 0x00 });
}

TEST (MidiFileParser, parsesAndRefusesEveryFileAsJucesReaderDoes)
{
    const auto second = track ({ 0x00, 0x91, 0x30, 0x50, 0x60, 0x30, 0x00, 0x00, 0xff, 0x2f, 0x00 });
    auto longHeader = concat ({ headerChunk (1, 2, 96), richTrack(), second });
    longHeader[7] = 7;
    longHeader.insert (longHeader.begin() + 14, 0x00);
    const Bytes riffPrefix { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 0, 0, 0, 0 };
    auto declaresMore = concat ({ headerChunk (1, 3, 480), richTrack(), second });
    auto cutInsideEvent = concat ({ headerChunk (1, 1, 480), track ({ 0x00, 0x90, 0x3c }) });

    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    const std::vector<Case> cases {
        { "two tracks", concat ({ headerChunk (1, 2, 480), richTrack(), second }) },
        { "format 0", concat ({ headerChunk (0, 1, 192), richTrack() }) },
        { "SMPTE division", withSmpteDivision (concat ({ headerChunk (1, 1, 480), richTrack() }), 25, 40) },
        { "a foreign chunk counts as a track", concat ({ headerChunk (1, 2, 480), chunk ("XFIH", { 1, 2, 3 }), second }) },
        { "RIFF wrapper", concat ({ riffPrefix, headerChunk (1, 1, 480), second }) },
        { "header length 7", longHeader },
        { "no tracks", headerChunk (1, 0, 480) },
        { "an event cut by its chunk", cutInsideEvent },
        { "declares more tracks than it holds", declaresMore },
        { "stray bytes after the tracks", concat ({ headerChunk (1, 2, 480), richTrack(), second, { 1, 2, 3 } }) },
        { "format 0 with two tracks", concat ({ headerChunk (0, 2, 480), richTrack(), second }) },
        { "format 3", concat ({ headerChunk (3, 1, 480), second }) },
        { "text", Bytes (64, 'a') },
        { "0 ticks per quarter note", concat ({ headerChunk (1, 1, 0), second }) },
        { "SMPTE frames of 0 ticks", withSmpteDivision (concat ({ headerChunk (1, 1, 480), second }), 10, 0) },
        { "nothing", Bytes {} },
    };
    for (const auto& c : cases)
        EXPECT_TRUE (parsesAsJuceDoes (c.bytes)) << c.name;

    // Damaged copies: bytes changed, cut or repeated anywhere.
    const auto original = concat ({ headerChunk (1, 2, 480), richTrack(), second });
    std::mt19937 random (4401);
    for (int i = 0; i < 3000; ++i)
    {
        auto damaged = original;
        std::uniform_int_distribution<size_t> at (0, damaged.size() - 1);
        switch (i % 3)
        {
            case 0: damaged[at (random)] = (std::uint8_t) random(); break;
            case 1: damaged.resize (at (random)); break;
            default: { const auto p = at (random); const auto repeated = damaged[p]; damaged.insert (damaged.begin() + (long) p, repeated); break; }
        }
        ASSERT_TRUE (parsesAsJuceDoes (damaged)) << "damaged copy " << i;
    }
}

Bytes manyEventsFile (int tracks, int notesPerTrack)
{
    Bytes all = headerChunk (1, tracks, 480);
    for (int t = 0; t < tracks; ++t)
    {
        Bytes events;
        for (int n = 0; n < notesPerTrack; ++n)
            events.insert (events.end(), { 0x10, 0x90, (std::uint8_t) (48 + n % 24), 0x64, 0x10, 0x80, (std::uint8_t) (48 + n % 24), 0x00 });
        events.insert (events.end(), { 0x00, 0xff, 0x2f, 0x00 });
        const auto body = track (events);
        all.insert (all.end(), body.begin(), body.end());
    }
    return all;
}

TEST (MidiFileParser, aChannelMessageWithADataByteAbove127IsLeftOut)
{
    // 90 FB 40 is no note 251, nor is running status 3C FB a note, a
    // controller value of 200 no value; the events around them stay.
    const auto file = concat ({ headerChunk (0, 1, 480),
                                track ({ 0x00, 0x90, 0x3c, 0x64,      // C4 on
                                         0x00, 0x90, 0xfb, 0x40,      // note 251
                                         0x00, 0x3e, 0xfb,            // running status, velocity 251
                                         0x00, 0x80, 0xfb, 0x40,      // its note-off
                                         0x00, 0xb0, 0x07, 0xc8,      // volume 200
                                         0x00, 0xe0, 0x00, 0x40,      // pitch wheel, centre
                                         0x60, 0x80, 0x3c, 0x00,      // C4 off
                                         0x00, 0xff, 0x2f, 0x00 }) });
    juce::MidiFile parsed;
    int type = -1;
    ASSERT_EQ (corvane::parseMidiFile (file.data(), file.size(), parsed, type), corvane::MidiParseOutcome::parsed);
    juce::StringArray events;
    for (const auto* holder : *parsed.getTrack (0))
        events.add (juce::String::toHexString (holder->message.getRawData(), holder->message.getRawDataSize()));
    EXPECT_EQ (events, juce::StringArray ({ "90 3c 64", "e0 00 40", "80 3c 00", "ff 2f 00" }));
}

TEST (MidiFileParser, aStoppedParseEndsWithinABoundedNumberOfEventsAndKeepsNothing)
{
    // 3 tracks of 40,001 events each.
    const auto bytes = manyEventsFile (3, 20'000);
    for (const std::uint64_t stopAt : { 0ull, 100ull, 39'000ull, 41'000ull, 110'000ull })
    {
        corvane::WorkCount count;
        juce::MidiFile midi;
        int fileType = -1;
        const auto outcome = corvane::parseMidiFile (bytes.data(), bytes.size(), midi, fileType,
                                                     [&] { return count.steps() >= stopAt; });
        EXPECT_EQ (outcome, corvane::MidiParseOutcome::stopped) << stopAt;
        EXPECT_EQ (midi.getNumTracks(), 0) << stopAt;
        EXPECT_LE (count.steps(), stopAt + (std::uint64_t) corvane::eventsBetweenStopChecks)
            << "events read after the stop was asked for, stopping at " << stopAt;
    }
}

TEST (MidiFileParser, everyStepAfterTheLastEventIsReadCanBeStoppedButTheSort)
{
    // One track of 40,001 events, asked to stop once every event is read:
    // the track's sort and the pairing of its notes are still ahead, and
    // the parse gives up before them instead of finishing the file.
    const auto bytes = manyEventsFile (1, 20'000);
    corvane::WorkCount count;
    juce::MidiFile midi;
    int fileType = -1;
    EXPECT_EQ (corvane::parseMidiFile (bytes.data(), bytes.size(), midi, fileType,
                                       [&] { return count.steps() >= 40'001u; }),
               corvane::MidiParseOutcome::stopped);
    EXPECT_EQ (midi.getNumTracks(), 0);
}

/** A stop that is asked for once the parse has read `after` events. */
struct StopAfterEvents final : MidiLoadStop
{
    explicit StopAfterEvents (std::uint64_t events) : after (events) {}
    bool stopRequested() noexcept override { return count.steps() >= after; }
    bool startParsing() noexcept override { ++parsesStarted; return ! stopRequested(); }

    corvane::WorkCount count;
    std::uint64_t after;
    int parsesStarted = 0;
};

TEST (MidiFileParser, aStoppedLoadSaysSoAndLeavesTheFileEmpty)
{
    const auto folder = freshFolder();
    const auto file = writeFile (folder, "many.mid", manyEventsFile (2, 20'000));

    for (const bool pairNoteOffs : { true, false })
    {
        StopAfterEvents stop (30'000);
        juce::MidiFile midi;
        const auto result = loadMidiFileWithRecovery (file, midi, pairNoteOffs, &stop);
        EXPECT_TRUE (result.stopped);
        EXPECT_FALSE (result.ok);
        EXPECT_FALSE (result.salvaged) << "a stopped parse is not taken for a damaged file";
        EXPECT_EQ (stop.parsesStarted, 1);
        EXPECT_EQ (midi.getNumTracks(), 0);
        EXPECT_LE (stop.count.steps(), 30'000u + (std::uint64_t) corvane::eventsBetweenStopChecks);
    }

    // Asked to stop while the notes of a single track are paired (one file
    // whose notes all end, one whose notes never do and get note-offs
    // inserted): the pairing gives up within a few thousand events.
    Bytes unterminated = headerChunk (1, 1, 480);
    {
        Bytes events;
        for (int n = 0; n < 40'000; ++n)
            events.insert (events.end(), { 0x10, 0x90, (std::uint8_t) (48 + n % 24), 0x64 });
        events.insert (events.end(), { 0x00, 0xff, 0x2f, 0x00 });
        const auto body = track (events);
        unterminated.insert (unterminated.end(), body.begin(), body.end());
    }
    for (const auto& [name, bytes] : { std::pair { "ended", manyEventsFile (1, 20'000) }, std::pair { "unterminated", unterminated } })
    {
        const auto oneTrack = writeFile (folder, juce::String (name) + ".mid", bytes);
        StopAfterEvents stop (40'001 + 10'000);
        juce::MidiFile midi;
        const auto result = loadMidiFileWithRecovery (oneTrack, midi, true, &stop);
        EXPECT_TRUE (result.stopped) << name;
        EXPECT_EQ (midi.getNumTracks(), 0) << name;
        EXPECT_LE (stop.count.steps(), 50'001u + (std::uint64_t) corvane::eventsBetweenStopChecks) << name;
    }

    // Not asked to stop, the same load reads the whole file.
    StopAfterEvents never (std::numeric_limits<std::uint64_t>::max());
    juce::MidiFile midi;
    const auto result = loadMidiFileWithRecovery (file, midi, true, &never);
    EXPECT_TRUE (result.ok);
    EXPECT_FALSE (result.stopped);
    EXPECT_EQ (midi.getNumTracks(), 2);
}
} // namespace midi_file_parser_test
