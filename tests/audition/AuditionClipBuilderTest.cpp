/*
 * Builds clips from small MIDI files written to a temporary home, or from event lists made in
 * memory, and checks what playback would receive. The file tests go through writeMidi and
 * AuditionPlayer::buildClip and look at length, timing, programs and the null result for
 * unplayable input. The in-memory tests change copies of one clip, so that each operation is
 * compared with the same untouched source. Event order matters throughout, because a channel's
 * sound at its first note depends on what stands before that note in the list. The remaining tests
 * cover the bar arithmetic and the full sequence read from a file reference.
 */
#include "audition/AuditionFileRef.h"
#include "audition/AuditionLength.h"
#include "audition/AuditionPlayer.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace AuditionClipBuilderTest
{
using Msg = juce::MidiMessage;

/** Writes one file of the given tracks at `tpq` ticks per quarter note. */
juce::File writeMidi (const juce::File& folder, const char* name, int tpq,
                      const std::vector<std::vector<std::pair<double, Msg>>>& tracks)
{
    // Callers give times in beats and the file stores ticks, so beat 4.5 at 960 ticks per quarter
    // note is written as tick 4320.
    juce::MidiFile file;
    file.setTicksPerQuarterNote (tpq);
    for (const auto& events : tracks)
    {
        juce::MidiMessageSequence seq;
        for (const auto& [beats, m] : events)
            seq.addEvent (m, beats * tpq);
        seq.updateMatchedPairs();
        file.addTrack (seq);
    }
    const auto out = folder.getChildFile (name);
    // A JUCE output stream on an existing file starts at its end, so an older file of this name is
    // deleted first to avoid appending to it. The stream closes when the function returns, before
    // the caller reads the file.
    out.deleteFile();
    juce::FileOutputStream stream (out);
    EXPECT_TRUE (file.writeTo (stream));
    return out;
}

// The member order matters: dir is initialised from home, so home has to be declared first. The
// temporary home also has to outlive each file a test reads from it.
struct Files
{
    corvane::test::ScopedTestHome home;
    juce::File dir = home.home();
};

// Counts the channel's events that pass the test, with channels numbered from 1. JUCE gives meta
// events channel 0, so they never count towards a playing channel. The test is a plain function
// pointer, which a lambda can serve as only if it captures nothing.
int countOn (const AuditionClip& clip, int channel, bool (*test) (const Msg&))
{
    int n = 0;
    for (const auto& e : clip.events)
        if (e.message.getChannel() == channel && test (e.message))
            ++n;
    return n;
}

bool isProgram (const Msg& m) { return m.isProgramChange(); }
// Controllers 0 and 32 are the coarse and fine halves of a bank select, and either one counts.
bool isBank (const Msg& m) { return m.isController() && (m.getControllerNumber() == 0 || m.getControllerNumber() == 32); }
bool isNote (const Msg& m) { return m.isNoteOnOrOff(); }

TEST (AuditionClipBuilder, theLengthIsWholeBarsOfTheFilesMetre)
{
    Files f;
    const auto waltz = writeMidi (f.dir, "waltz.mid", 960,
                                  { { { 0.0, Msg::timeSignatureMetaEvent (3, 4) } },
                                    { { 0.0, Msg::noteOn (1, 60, (juce::uint8) 100) },
                                      { 4.5, Msg::noteOff (1, 60, (juce::uint8) 0) } } });
    // The metre stands on a different track from the notes and still sets the bar. The last event
    // at beat 4.5 is rounded up to two bars of three beats, giving 6. The start position 1.5 lies
    // past the end and comes back as 1.0.
    const auto clip = AuditionPlayer::buildClip (waltz, nullptr, 7, 1.5, nullptr, false);
    ASSERT_NE (clip, nullptr);
    EXPECT_EQ (clip->lengthBeats, 6.0);
    EXPECT_EQ (clip->startFraction, 1.0);
    EXPECT_EQ (clip->dbId, 7);
    EXPECT_EQ (clip->generation, 0);
    EXPECT_EQ (clip->launchMode, AuditionClip::Immediate);
    ASSERT_EQ (clip->events.size(), 2u);
    EXPECT_EQ (clip->events[1].time, 4.5);   // 960 ticks per quarter scaled to quarter notes
    // An event's position is held in its time field alone; the message's own timestamp is cleared
    // so that the two cannot disagree.
    EXPECT_EQ (clip->events[1].message.getTimeStamp(), 0.0);

    const auto common = writeMidi (f.dir, "short.mid", 480, { { { 0.0, Msg::noteOn (1, 60, (juce::uint8) 100) },
                                                                  { 0.25, Msg::noteOff (1, 60, (juce::uint8) 0) } } });
    // With no time signature in the file the bar is four beats, so a note of a quarter of a beat
    // still gives a clip of length 4.
    const auto shortClip = AuditionPlayer::buildClip (common, nullptr, -1, 0.0, nullptr, false);
    ASSERT_NE (shortClip, nullptr);
    EXPECT_EQ (shortClip->lengthBeats, 4.0);
}

TEST (AuditionClipBuilder, filesWithNothingToPlayYieldNoClip)
{
    Files f;
    // Every event is at beat 0, so the file has a note but no duration. The clip is refused with
    // the last flag set either way.
    const auto atZero = writeMidi (f.dir, "zero.mid", 480, { { { 0.0, Msg::programChange (1, 5) },
                                                               { 0.0, Msg::noteOn (1, 60, (juce::uint8) 100) },
                                                               { 0.0, Msg::noteOff (1, 60, (juce::uint8) 0) } } });
    EXPECT_EQ (AuditionPlayer::buildClip (atZero, nullptr, 1, 0.0, nullptr, false), nullptr);
    EXPECT_EQ (AuditionPlayer::buildClip (atZero, nullptr, 1, 0.0, nullptr, true), nullptr);

    const auto empty = writeMidi (f.dir, "empty.mid", 480, { {} });
    EXPECT_EQ (AuditionPlayer::buildClip (empty, nullptr, 1, 0.0, nullptr, false), nullptr);

    // Unreadable content and a missing file give the same null result as an empty track, so a
    // caller needs only one check.
    const auto junk = f.dir.getChildFile ("junk.mid");
    junk.replaceWithText ("not midi at all");
    EXPECT_EQ (AuditionPlayer::buildClip (junk, nullptr, 1, 0.0, nullptr, false), nullptr);
    EXPECT_EQ (AuditionPlayer::buildClip (f.dir.getChildFile ("missing.mid"), nullptr, 1, 0.0, nullptr, false), nullptr);
}

TEST (AuditionClipBuilder, givenProgramsReplaceOnlyTheirChannelsBankAndProgram)
{
    Files f;
    const auto file = writeMidi (f.dir, "progs.mid", 480,
                                 { { { 0.0, Msg::controllerEvent (2, 0, 1) },
                                     { 0.0, Msg::controllerEvent (2, 32, 2) },
                                     { 0.5, Msg::programChange (2, 10) },
                                     { 1.0, Msg::noteOn (2, 50, (juce::uint8) 100) },
                                     { 2.0, Msg::noteOff (2, 50, (juce::uint8) 0) } },
                                   { { 0.0, Msg::programChange (3, 20) },
                                     { 1.0, Msg::noteOn (3, 55, (juce::uint8) 100) },
                                     { 2.0, Msg::noteOff (3, 55, (juce::uint8) 0) } } });
    // The array index is the channel number minus one, so programs[1] is channel 2. An entry of -1
    // leaves that channel's own bank and program events in place, as channel 3 shows.
    std::array<int, 16> programs;
    programs.fill (-1);
    programs[1] = 40;
    const auto clip = AuditionPlayer::buildClip (file, nullptr, 1, 0.0, &programs, false);
    ASSERT_NE (clip, nullptr);
    EXPECT_EQ (countOn (*clip, 2, isBank), 0);
    ASSERT_EQ (countOn (*clip, 2, isProgram), 1);
    EXPECT_EQ (countOn (*clip, 3, isProgram), 1);
    // The file's program change was at beat 0.5. The replacement is at beat 0, so the channel has
    // its instrument from the start of the clip.
    for (const auto& e : clip->events)
        if (e.message.isProgramChange() && e.message.getChannel() == 2)
        {
            EXPECT_EQ (e.message.getProgramChangeNumber(), 40);
            EXPECT_EQ (e.time, 0.0);
        }
    // Program changes come first among events at one time.
    EXPECT_TRUE (clip->events.front().message.isProgramChange());
    EXPECT_EQ (countOn (*clip, 2, isNote), 2);
}

TEST (AuditionClipBuilder, routingAndProgramOperationsKeepTheDrumChannelApart)
{
    AuditionClip clip;
    clip.lengthBeats = 4.0;
    clip.events = { { 0.0, Msg::programChange (1, 3) },
                    { 0.0, Msg::controllerEvent (2, 0, 1) },
                    { 0.0, Msg::noteOn (1, 60, (juce::uint8) 100) },
                    { 0.0, Msg::noteOn (10, 36, (juce::uint8) 100) },
                    { 0.0, Msg::programChange (10, 8) },
                    { 1.0, Msg::noteOff (1, 60, (juce::uint8) 0) },
                    { 1.0, Msg::noteOn (2, 62, (juce::uint8) 100) },
                    { 2.0, Msg::noteOff (2, 62, (juce::uint8) 0) } };

    // Of the eight events the five note messages remain, all moved to channel 10. The two program
    // changes and the bank select are dropped, since they were meant for melodic instruments or an
    // earlier kit.
    auto drums = clip;
    drums.routeToDrumChannel();
    EXPECT_EQ (drums.events.size(), 5u);
    for (const auto& e : drums.events)
    {
        EXPECT_EQ (e.message.getChannel(), 10);
        EXPECT_TRUE (e.message.isNoteOnOrOff());
    }

    // One program event is put in front for each melodic channel with notes. Channel 1 loses its
    // old program and channel 2 its bank select, so two events go and two come, and the total
    // stays at eight.
    auto melodic = clip;
    melodic.applyProgram (33);
    ASSERT_GE (melodic.events.size(), 2u);
    EXPECT_TRUE (melodic.events[0].message.isProgramChange());
    EXPECT_EQ (melodic.events[0].message.getChannel(), 1);
    EXPECT_EQ (melodic.events[0].message.getProgramChangeNumber(), 33);
    EXPECT_EQ (melodic.events[1].message.getChannel(), 2);   // channel 2 plays notes too
    EXPECT_EQ (melodic.events[1].message.getProgramChangeNumber(), 33);
    EXPECT_EQ (countOn (melodic, 10, isProgram), 1);          // untouched
    EXPECT_EQ (countOn (melodic, 2, isBank), 0);
    EXPECT_EQ (melodic.events.size(), clip.events.size() - 2 + 2);

    // Programs run from 0 to 127. The values just outside that range, 128 and -1, neither add nor
    // remove events.
    auto unchanged = clip;
    unchanged.applyProgram (128);
    unchanged.applyProgram (-1);
    EXPECT_EQ (unchanged.events.size(), clip.events.size());
}

/** The channel's state at its first note-on, from the clip's own events:
    program, volume, pan (-1: never set) and whether a reset came first. */
struct ChannelStart
{
    int program = -1, volume = -1, pan = -1;
    bool reset = false;
};

// Reads the events in list order, not by time, so a setting at the same beat as the note counts
// only if it is stored before it. For a channel without a note-on the loop runs to the end and
// returns the last values found.
ChannelStart stateAtFirstNote (const AuditionClip& clip, int channel)
{
    ChannelStart s;
    for (const auto& e : clip.events)
    {
        const auto& m = e.message;
        if (m.getChannel() != channel)
            continue;
        if (m.isNoteOn())
            break;
        // Controller 121 resets a channel's controllers, 7 is volume and 10 is pan. Later values
        // overwrite earlier ones, as they would on an instrument.
        if (m.isProgramChange())
            s.program = m.getProgramChangeNumber();
        else if (m.isController() && m.getControllerNumber() == 121)
            s.reset = s.volume < 0 && s.pan < 0;   // a reset after a level would be late
        else if (m.isController() && m.getControllerNumber() == 7)
            s.volume = m.getControllerValue();
        else if (m.isController() && m.getControllerNumber() == 10)
            s.pan = m.getControllerValue();
    }
    return s;
}

TEST (AuditionClipBuilder, anAuditionStartsItsChannelsFromTheGeneralMidiDefaultsUnlessItSetsThemItself)
{
    AuditionClip clip;
    clip.lengthBeats = 8;
    clip.events = { { 0.0, Msg::controllerEvent (2, 7, 90) },          // channel 2 sets its volume
                    { 0.0, Msg::noteOn (1, 60, (juce::uint8) 100) },
                    { 1.0, Msg::programChange (3, 40) },                // channel 3 its program, before its note
                    { 1.0, Msg::controllerEvent (1, 10, 0) },          // after channel 1's note: no say
                    { 1.0, Msg::noteOn (2, 62, (juce::uint8) 100) },
                    { 2.0, Msg::controllerEvent (2, 10, 20) },         // after channel 2's note
                    { 2.0, Msg::noteOn (3, 64, (juce::uint8) 100) },
                    { 2.0, Msg::noteOn (10, 36, (juce::uint8) 100) },
                    { 3.0, Msg::controllerEvent (5, 7, 10) } };        // channel 5 plays no note
    clip.sortEvents();

    struct Case { int channel; ChannelStart expected; };
    // Each case lists program, volume, pan and reset. Channel 1 sets nothing before its note and
    // takes 12, 80 and the centre pan 64. Channel 2 keeps its own volume of 90, and channel 3 its
    // own program 40, while their other values are filled in.
    const Case withProgram[] = { { 1, { 12, 80, 64, true } },
                                 { 2, { 12, 90, 64, true } },
                                 { 3, { 40, 80, 64, true } },
                                 { 10, { 0, 80, 64, true } } };   // the drum channel takes kit 0
    auto synth = clip;
    synth.startFromGeneralMidiDefaults (12, 80);
    for (const auto& c : withProgram)
    {
        const auto s = stateAtFirstNote (synth, c.channel);
        EXPECT_EQ (s.program, c.expected.program) << c.channel;
        EXPECT_EQ (s.volume, c.expected.volume) << c.channel;
        EXPECT_EQ (s.pan, c.expected.pan) << c.channel;
        EXPECT_EQ (s.reset, c.expected.reset) << c.channel;
    }
    EXPECT_EQ (countOn (synth, 5, [] (const Msg&) { return true; }), 1);   // nothing added where no note plays
    // The added events must fit into the time order, since playback and stateAtFirstNote both
    // depend on what comes before a note.
    for (size_t i = 1; i < synth.events.size(); ++i)
        EXPECT_LE (synth.events[i - 1].time, synth.events[i].time);

    // Without a program (an instrument behind a Receiver) only the levels
    // and the reset are set.
    auto receiver = clip;
    // A program of -1 adds no program change, and the volume is 100 when none is given. Channel 3
    // keeps program 40, because that event is the clip's own.
    receiver.startFromGeneralMidiDefaults (-1);
    EXPECT_EQ (stateAtFirstNote (receiver, 1).program, -1);
    EXPECT_EQ (stateAtFirstNote (receiver, 1).volume, 100);
    EXPECT_EQ (stateAtFirstNote (receiver, 3).program, 40);
    // Channels 1, 3 and 10 each gain a reset, a volume and a pan. Channel 2 already has a volume
    // and gains two events. That makes 11 more than the original 9, so 20 in all.
    EXPECT_EQ (receiver.events.size(), clip.events.size() + 3 + 2 + 3 + 3);   // channels 1, 2, 3 and 10

    // An instrument put back on the default only where an earlier audition
    // changed it (channels 2 and 3 here; 3 sets its own program).
    EXPECT_EQ (clip.channelsWithProgramChanges(), 1u << 3);
    auto putBack = clip;
    // In this mask the bit number is the channel number itself, unlike the programs array, which
    // counts from 0. Bits 2 and 3 make 12. Channel 2 gets program 0, channel 3 keeps its own 40,
    // and channels 1 and 10 are outside the mask and get none.
    putBack.startFromGeneralMidiDefaults (0, 100, (1u << 2) | (1u << 3));
    EXPECT_EQ (stateAtFirstNote (putBack, 1).program, -1);
    EXPECT_EQ (stateAtFirstNote (putBack, 2).program, 0);
    EXPECT_EQ (stateAtFirstNote (putBack, 3).program, 40);
    EXPECT_EQ (stateAtFirstNote (putBack, 10).program, -1);
    // The program added to channel 2 now counts as a change as well, so the mask taken from the
    // finished clip has both bits set.
    EXPECT_EQ (putBack.channelsWithProgramChanges(), (1u << 2) | (1u << 3));
}

TEST (AuditionClipBuilder, lengthArithmetic)
{
    struct Snap { double fraction, total, unit, expected; };
    // The position is rounded down to a whole unit. A fraction of 0.7 of 8 beats is 5.6, which
    // becomes 4 with a unit of 4, or 0.5, and 5 with a unit of 1, or 0.625. A total of 3 holds no
    // whole unit of 4 and gives 0. Fractions outside 0 to 1 are limited to that range, and a total
    // or unit of zero gives 0 instead of a division by zero.
    for (const auto& c : { Snap { 0.7, 8, 4, 0.5 }, Snap { 0.7, 8, 1, 0.625 }, Snap { 0.7, 3, 4, 0.0 },
                           Snap { 1.5, 8, 4, 1.0 }, Snap { -1.0, 8, 4, 0.0 }, Snap { 0.7, 0, 4, 0.0 },
                           Snap { 0.7, 8, 0, 0.0 } })
        EXPECT_DOUBLE_EQ (snapNormalizedPosition (c.fraction, c.total, c.unit), c.expected)
            << c.fraction << " " << c.total << " " << c.unit;

    struct Round { double length, unit, expected; };
    // A length already on a multiple stays there, so 8 with a unit of 4 is still 8, while 4.5 with
    // a unit of 3 goes up to 6. A length or unit that is not positive gives 0.
    for (const auto& c : { Round { 4.5, 3, 6 }, Round { 0.1, 4, 4 }, Round { 8, 4, 8 }, Round { 0, 4, 0 },
                           Round { -2, 4, 0 }, Round { 4, 0, 0 } })
        EXPECT_DOUBLE_EQ (roundUpToMultiple (c.length, c.unit), c.expected) << c.length << " " << c.unit;
    // The second argument is used only when the first is no usable length: 0 falls back to 5,
    // which rounds up to 8, while 1 is used itself and rounds up to 4.
    EXPECT_DOUBLE_EQ (roundUpToMultipleOr (0.0, 5.0, 4.0), 8.0);
    EXPECT_DOUBLE_EQ (roundUpToMultipleOr (1.0, 5.0, 4.0), 4.0);
}

TEST (AuditionClipBuilder, theFullSequenceKeepsProgramsAndIsAt480Ticks)
{
    Files f;
    const auto file = writeMidi (f.dir, "full.mid", 96, { { { 0.0, Msg::tempoMetaEvent (500000) },
                                                            { 0.0, Msg::programChange (4, 9) },
                                                            { 1.0, Msg::noteOn (4, 60, (juce::uint8) 100) },
                                                            { 2.0, Msg::noteOff (4, 60, (juce::uint8) 0) } } });
    juce::MidiFile midi;
    ASSERT_TRUE (loadMidiFileRef ({ true, file.getFullPathName() }, midi));
    // The first field of the reference decides whether its path is used as a file. With false the
    // load fails even though the file exists.
    EXPECT_FALSE (loadMidiFileRef ({ false, file.getFullPathName() }, midi));

    juce::MidiMessageSequence seq;
    int tpq = 0;
    // The file has 96 ticks per quarter note and the sequence always 480, so beat 1 moves from
    // tick 96 to 480 and beat 2 from 192 to 960. The resolution is also returned through tpq.
    buildFullSequenceFromFileRef (seq, { true, file.getFullPathName() }, tpq, midi);
    EXPECT_EQ (tpq, 480);
    ASSERT_EQ (seq.getNumEvents(), 3);   // the tempo meta event is dropped
    EXPECT_TRUE (seq.getEventPointer (0)->message.isProgramChange());
    EXPECT_EQ (seq.getEventPointer (1)->message.getTimeStamp(), 480.0);
    EXPECT_EQ (seq.getEventPointer (2)->message.getTimeStamp(), 960.0);

    // The sequence still holds three events from the call above. A reference that cannot be loaded
    // has to empty it, or the earlier file's notes would remain.
    buildFullSequenceFromFileRef (seq, { false, file.getFullPathName() }, tpq, midi);
    EXPECT_EQ (seq.getNumEvents(), 0);
}
} // namespace AuditionClipBuilderTest

namespace AuditionClipBuilderTest
{
TEST (AuditionClipBuilder, everyFileTheFuzzingFoundGivesAClipOfSoundEventsOrNone)
{
    // The first byte of each input chose the fuzz target's options; the rest
    // is the file auditioned. "90 FB 40" went to the instrument as a note
    // and was never released; "FF 58 04 04 FF 18 08" (denominator power 255)
    // and "FF 58 00" (no data bytes) were read by JUCE's unchecked accessor
    // for the bar length, which is now 4/4 for a metre that cannot be read.
    Files f;
    // One stored input and whether it should give a clip; false means that buildClip has to return
    // null.
    struct Case
    {
        const char* name;
        bool playable;
    };
    const Case cases[] = {
        { "audition__property-note-251-sent.mid", false },     // its only notes are 251: nothing to play
        { "audition__ub-shift-timesig-denominator.mid", true },
        { "audition__uninit-read-timesig-length-0.mid", true },
    };
    for (const auto& c : cases)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (corvane::test::fixturesFolder().getChildFile (c.name).loadFileAsData (bytes)) << c.name;
        const auto file = f.dir.getChildFile (c.name);
        // Only the bytes after the option byte are written out, so the file starts with its real
        // MIDI header. A fixture needs at least that one byte for the size to be valid.
        ASSERT_TRUE (file.replaceWithData (static_cast<const char*> (bytes.getData()) + 1, bytes.getSize() - 1));

        const auto clip = AuditionPlayer::buildClip (file, nullptr, -1, 0.0, nullptr, false);
        // The null result is compared with the expectation first, and an expected null then ends
        // the case, because the checks below read the clip.
        ASSERT_EQ (clip != nullptr, c.playable) << c.name;
        if (clip == nullptr)
            continue;
        // Zero would also pass the whole-bar check below, since its remainder is 0, so a positive
        // length is checked separately.
        EXPECT_GT (clip->lengthBeats, 0.0) << c.name;
        EXPECT_EQ (std::fmod (clip->lengthBeats, 4.0), 0.0) << c.name << ": whole bars of 4/4";
        // Byte 0 is the status byte, which has its high bit set, so the loop starts at 1. MIDI
        // data bytes have seven bits, and a note number such as 251 would exceed the limit of 127.
        for (const auto& e : clip->events)
            for (int i = 1; i < e.message.getRawDataSize(); ++i)
                EXPECT_LE (e.message.getRawData()[i], 0x7f) << c.name << ": " << e.message.getDescription();
    }
}
} // namespace AuditionClipBuilderTest
