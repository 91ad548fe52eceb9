/*
 * Checks the path from a MIDI file on disk to a transformed MIDI file, with its marks, labels,
 * channels and error reports. loadRhythmSource merges the tracks into one sequence, and
 * runRhythmTransform applies a request to it and writes the output. A result carries an error text
 * and a status: a load or write failure sets the error alone, an unsupported metre sets both and
 * writes nothing, and a soft refusal sets the status alone and still writes the loop. The last two
 * tests call the helpers for labels, channels, status names and mark lookup directly, without
 * files.
 */
#include "DrumTestFiles.h"

#include "algorithms/rhythm/DrumRoles.h"
#include "algorithms/rhythm/RhythmCatalogue.h"
#include "algorithms/rhythm/RhythmTransform.h"
#include "foundation/CorvaneLog.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace RhythmTransformTest
{
using namespace corvane::test::drums;

struct TransformFixture : ::testing::Test
{
    // Comes before folder, which is initialised from it; members are set up in order of
    // declaration.
    corvane::test::ScopedTestHome home;
    juce::File folder = home.home().getChildFile ("rt");
    void SetUp() override
    {
        folder.createDirectory();
        CorvaneLog::ensureLogger();
    }

    // Calls with the same name target the same path, so a test that needs two sources passes two
    // names.
    juce::File beat (std::vector<juce::MidiMessageSequence> tracks, const char* name = "beat.mid")
    {
        return writeMidi (folder.getChildFile (name), tracks);
    }

    // Per bar two kicks, two snares and eight hats at 70. The tempo of 500000 microseconds per
    // quarter note is 120 beats per minute, and the companion test relies on this event being in
    // the source.
    static juce::MidiMessageSequence rock (int bars = 2)
    {
        auto s = sequenceOf (joined ({ everyBar (36, { 0, 8 }, bars), everyBar (38, { 4, 12 }, bars),
                                       everyBar (42, { 0, 2, 4, 6, 8, 10, 12, 14 }, bars, 70) }));
        s.addEvent (juce::MidiMessage::tempoMetaEvent (500000));
        s.addEvent (timeSignature (4, 4));
        s.sort();
        return s;
    }

    // Builds the request without parseParams, so the amount is neither clamped nor checked here,
    // and an id the catalogue does not know would leave rework null.
    static RhythmTransformRequest reworkRequest (const char* id, int amount = 50)
    {
        RhythmTransformRequest r;
        r.rework = findRhythmRework (id);
        r.amount = amount;
        return r;
    }
};

TEST_F (TransformFixture, LoadingFailuresAreReportedWithNothingWritten)
{
    const auto notMidi = folder.getChildFile ("t.mid");
    notMidi.replaceWithText ("plain text");
    const auto out = folder.getChildFile ("o.mid");

    struct Case { juce::File file; const char* error; };
    for (const auto& c : { Case { folder.getChildFile ("none.mid"), "Cannot open source file" },
                           Case { notMidi, "Cannot parse MIDI file" } })
    {
        const auto source = loadRhythmSource (c.file);
        EXPECT_FALSE (source.loaded);
        // A source that failed to load may still be passed on: the run hands its error through and
        // stops before writing. The status stays 0, so a caller that looks at the status alone
        // would miss the failure.
        const auto r = runRhythmTransform (source, reworkRequest ("half_time"), out);
        EXPECT_EQ (r.error, c.error);
        EXPECT_EQ (r.status, 0);
        EXPECT_FALSE (r.written);
        EXPECT_FALSE (out.exists());
    }
}

TEST_F (TransformFixture, MergesTracksInTimeAndTrackOrder)
{
    juce::MidiMessageSequence a, b;
    a.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100).withTimeStamp (0));
    a.addEvent (juce::MidiMessage::noteOff (10, 36).withTimeStamp (100));
    b.addEvent (juce::MidiMessage::tempoMetaEvent (400000).withTimeStamp (0));
    b.addEvent (juce::MidiMessage::noteOn (10, 38, (juce::uint8) 90).withTimeStamp (50));
    const auto source = loadRhythmSource (beat ({ a, b }));
    ASSERT_TRUE (source.loaded);
    EXPECT_EQ (source.timeFormat, 480);
    // The tempo stands in the second track, so the search covers all tracks and not just the
    // first. A missing time signature stays empty and is not filled with 4/4.
    ASSERT_TRUE (source.firstTempo.has_value());
    EXPECT_FALSE (source.firstTimeSignature.has_value());

    const auto& s = source.sequence;
    // Two notes-ons, one note-off and the tempo make four; end-of-track events may add to that,
    // hence no exact count.
    ASSERT_GE (s.getNumEvents(), 4);
    EXPECT_TRUE (s.getEventPointer (0)->message.isNoteOn());   // track 0 first at time 0
    EXPECT_TRUE (s.getEventPointer (1)->message.isTempoMetaEvent());
    // Note-on and note-off are paired again after the merge, because the links belong to a
    // sequence and do not come from the file.
    EXPECT_NE (s.getEventPointer (0)->noteOffObject, nullptr);
}

TEST_F (TransformFixture, PatternOnA34SourceIsRefusedWithoutAFile)
{
    auto s = sequenceOf (everyBar (36, { 0, 4, 8 }, 2));
    s.addEvent (timeSignature (3, 4));
    s.sort();
    RhythmTransformRequest request;
    request.family = findRhythmFamily ("arabic_pop");
    request.pattern = findRhythmPattern ("arabic_pop", "maqsum");
    const auto out = folder.getChildFile ("o.mid");

    const auto r = runRhythmTransform (loadRhythmSource (beat ({ s })), request, out);
    EXPECT_EQ (r.status, RhythmTransformStatus::unsupportedMeter);
    EXPECT_EQ (r.error, "UnsupportedMeter");
    // Label and display name are filled in even for a refused run, so the message can say which
    // pattern was meant.
    EXPECT_EQ (r.label, "maqsum");
    EXPECT_EQ (r.displayName, "Maqsum");
    EXPECT_FALSE (r.written);
    EXPECT_FALSE (out.exists());
}

TEST_F (TransformFixture, EveryReworkRefusesASourceThatIsNotInFourFour)
{
    auto waltz = sequenceOf (joined ({ everyBar (36, { 0 }, 4), everyBar (38, { 4, 8 }, 4),
                                       everyBar (42, { 0, 2, 4, 6, 8, 10 }, 4, 70) }));
    waltz.addEvent (timeSignature (3, 4));
    waltz.sort();
    const auto source = loadRhythmSource (beat ({ waltz }, "waltz.mid"));
    const auto fourFour = loadRhythmSource (beat ({ rock() }, "rock.mid"));
    for (const auto& rework : rhythmTransformCatalogue())
    {
        const auto out = folder.getChildFile (rework.id + ".mid");
        const auto r = runRhythmTransform (source, reworkRequest (rework.id.toRawUTF8()), out);
        EXPECT_EQ (r.status, RhythmTransformStatus::unsupportedMeter) << rework.id;
        EXPECT_EQ (r.error, "UnsupportedMeter") << rework.id;
        EXPECT_FALSE (r.written) << rework.id;
        // Must be checked before the 4/4 run below, which uses the same path and may create the
        // file.
        EXPECT_FALSE (out.exists()) << rework.id;
        // The same rework on a 4/4 loop is not refused for its metre.
        EXPECT_NE (runRhythmTransform (fourFour, reworkRequest (rework.id.toRawUTF8()), out).status,
                   RhythmTransformStatus::unsupportedMeter) << rework.id;
    }
}

TEST_F (TransformFixture, SoftStatusStillWritesTheUnchangedLoop)
{
    auto hats = sequenceOf (everyBar (42, { 0, 2, 4, 6, 8, 10, 12, 14 }, 1));
    const auto out = folder.getChildFile ("o.mid");
    const auto r = runRhythmTransform (loadRhythmSource (beat ({ hats })), reworkRequest ("half_time"), out);

    EXPECT_EQ (r.status, RhythmTransformStatus::noKickOrSnare);
    // This separates a soft refusal from a failure: the reason is in the status, the error stays
    // empty and the output file exists.
    EXPECT_TRUE (r.error.isEmpty());
    EXPECT_TRUE (r.written);
    EXPECT_EQ (r.outputFile, out);
    EXPECT_EQ (noteOnsOf (*readMidi (out).getTrack (0)).size(), 8u);
}

TEST_F (TransformFixture, OutputChannelIsClampedAndProgramsDropped)
{
    // A bass on channel 2 with a program and bank select next to drums on 10.
    auto drums = rock();
    juce::MidiMessageSequence bass;
    bass.addEvent (juce::MidiMessage::programChange (2, 33).withTimeStamp (0));
    bass.addEvent (juce::MidiMessage::controllerEvent (2, 0, 1).withTimeStamp (0));
    bass.addEvent (juce::MidiMessage::controllerEvent (2, 32, 1).withTimeStamp (0));
    bass.addEvent (juce::MidiMessage::controllerEvent (2, 7, 90).withTimeStamp (0));
    bass.addEvent (juce::MidiMessage::noteOn (2, 40, (juce::uint8) 90).withTimeStamp (0));
    bass.addEvent (juce::MidiMessage::noteOff (2, 40).withTimeStamp (400));
    const auto source = loadRhythmSource (beat ({ drums, bass }));

    struct Case { int requested; int used; };
    // Requests outside 1..16 move to the nearest end: 0 becomes 1 and 17 becomes 16. At amount 100
    // simplify drops no candidates, so the events checked below come from a full loop.
    for (const auto& c : { Case { 0, 1 }, Case { 17, 16 }, Case { 9, 9 } })
    {
        auto request = reworkRequest ("simplify", 100);
        request.outputChannel = c.requested;
        const auto out = folder.getChildFile ("ch" + juce::String (c.requested) + ".mid");
        const auto r = runRhythmTransform (source, request, out);
        ASSERT_TRUE (r.written) << r.error;

        const auto midi = readMidi (out);
        ASSERT_EQ (midi.getNumTracks(), 1);
        int names = 0;
        for (const auto* h : *midi.getTrack (0))
        {
            const auto& m = h->message;
            if (m.isTrackNameEvent())
            {
                EXPECT_EQ (m.getTextFromTextMetaEvent(), "Simplify");
                ++names;
            }
            // getChannel returns 0 for meta events, which have no channel and must not be
            // compared. Controllers 0 and 32 are the two halves of bank select and go together
            // with the program change.
            if (m.getChannel() > 0)
            {
                EXPECT_EQ (m.getChannel(), c.used);
                EXPECT_FALSE (m.isProgramChange());
                EXPECT_FALSE (m.isController() && (m.getControllerNumber() == 0 || m.getControllerNumber() == 32));
            }
        }
        EXPECT_EQ (names, 1);
        // The marks have to carry the channel written to the file, not the requested one, because
        // notes are matched to marks by channel as well.
        for (const auto& mark : r.marks)
            EXPECT_EQ (mark.channel, c.used);
    }
}

TEST_F (TransformFixture, CompanionsGetTracksAndTheirChannelIsNeverTheDrums)
{
    corvane::test::ScopedLogCapture log;
    const auto source = loadRhythmSource (beat ({ rock() }));
    RhythmTransformRequest request;
    request.family = findRhythmFamily ("cuban_pop");
    request.pattern = findRhythmPattern ("cuban_pop", "tresillo");
    request.companions = true;
    // The tresillo bass uses channel 1, so this request collides with it on purpose; the drums
    // fall back to 10 and the log says so.
    request.outputChannel = 1;
    const auto out = folder.getChildFile ("tresillo.mid");

    const auto r = runRhythmTransform (source, request, out);
    ASSERT_TRUE (r.written) << r.error;
    EXPECT_TRUE (log.contains ("[RhythmTransform] output channel 1 belongs to a companion - drums stay on 10"));
    EXPECT_TRUE (log.contains ("RhythmTransform: wrote tresillo -> tresillo.mid"));

    juce::MidiFile midi;
    juce::FileInputStream in (out);
    ASSERT_TRUE (midi.readFrom (in));
    ASSERT_EQ (midi.getNumTracks(), 2);
    auto nameOf = [] (const juce::MidiMessageSequence& t)
    {
        for (const auto* h : t)
            if (h->message.isTrackNameEvent())
                return h->message.getTextFromTextMetaEvent();
        return juce::String();
    };
    EXPECT_EQ (nameOf (*midi.getTrack (0)), "Tresillo Drums");
    EXPECT_EQ (nameOf (*midi.getTrack (1)), "Tresillo Bass");
    for (const auto& n : noteOnsOf (*midi.getTrack (0)))
        EXPECT_EQ (n.channel, 10);
    EXPECT_EQ (noteOnsOf (*midi.getTrack (1)).size(), 6u);   // three high hits in each of two bars
    // Becomes true for a tempo event anywhere in track 0, whatever its position.
    bool tempoFirst = false;
    for (const auto* h : *midi.getTrack (0))
        tempoFirst = tempoFirst || h->message.isTempoMetaEvent();
    EXPECT_TRUE (tempoFirst);

    // Type 1 with two tracks: the header's format word.
    juce::MemoryBlock bytes;
    out.loadFileAsData (bytes);
    // The header starts with four bytes of chunk id and four of length; the format follows as a
    // big-endian word in bytes 8 and 9, so its low byte is at index 9.
    EXPECT_EQ ((int) static_cast<const juce::uint8*> (bytes.getData())[9], 1);

    request.companionsOnly = true;
    const auto only = runRhythmTransform (source, request, folder.getChildFile ("c.mid"));
    ASSERT_TRUE (only.written);
    EXPECT_EQ (only.label, "tresillo_companions");
    // Without a drum track no source hit is kept, added or removed, so the counts stay 0 and the
    // marks are those of the companions.
    EXPECT_EQ (only.kept + only.added + only.removed, 0);
    for (const auto& m : only.marks)
        EXPECT_EQ (m.kind, RhythmMarkKind::companion);

    // companionsOnly is still set from above, so switching the companions off leaves neither drums
    // nor companions to write.
    request.companions = false;
    const auto nothing = runRhythmTransform (source, request, folder.getChildFile ("n.mid"));
    EXPECT_EQ (nothing.error, "Nothing to write");
    EXPECT_FALSE (nothing.written);
}

TEST_F (TransformFixture, AFailedWriteLeavesTheOldFileInPlace)
{
    const auto source = loadRhythmSource (beat ({ rock() }));
    const auto blocked = folder.getChildFile ("sub");
    blocked.createDirectory();
    blocked.getChildFile ("keep").create();
    // The target is a non-empty folder: rename(2) cannot replace it.
    const auto r = runRhythmTransform (source, reworkRequest ("double_time"), blocked);
    EXPECT_EQ (r.error, "Cannot replace output file");
    EXPECT_FALSE (r.written);
    EXPECT_EQ (r.outputFile, juce::File());
    EXPECT_TRUE (blocked.getChildFile ("keep").exists());
    // The pattern matches names that begin with a dot, so beat.mid is not counted and a leftover
    // hidden temporary file would be.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, ".*").size(), 0) << "no temporary file left";
}

TEST (RhythmTransformHelpers, LabelsChannelsTypesAndStatusNames)
{
    RhythmTransformRequest request;
    EXPECT_EQ (rhythmOutputLabel (request), "");
    request.rework = findRhythmRework ("simplify");
    EXPECT_EQ (rhythmOutputLabel (request), "simplify");
    // With both a rework and a pattern set, the pattern decides the label, and companionsOnly adds
    // the suffix.
    request.pattern = findRhythmPattern ("cuban_pop", "tresillo");
    request.companionsOnly = true;
    EXPECT_EQ (rhythmOutputLabel (request), "tresillo_companions");

    auto onThree = sequenceOf ({ { 40, 0, 90, 3 }, { 41, 100, 90, 3 } });
    // A type text without drums selects the most used note channel, here 3, and one that names
    // drums gives 10. For an empty text the last argument decides: false gives 10, true gives 3.
    EXPECT_EQ (chooseRhythmOutputChannel (onThree, "bass", false), 3);
    EXPECT_EQ (chooseRhythmOutputChannel (onThree, " Chord ;x", false), 3);
    EXPECT_EQ (chooseRhythmOutputChannel (onThree, "", false), 10);
    EXPECT_EQ (chooseRhythmOutputChannel (onThree, "", true), 3);
    EXPECT_EQ (chooseRhythmOutputChannel (onThree, "bass; DRUMS", true), 10);
    EXPECT_EQ (chooseRhythmOutputChannel (sequenceOf ({ { 36, 0 } }), "bass", true), 10);

    auto tie = sequenceOf (joined ({ everyBar (40, { 0, 1, 2, 3, 4 }, 1), everyBar (41, { 0, 1, 2, 3, 4 }, 1) }));
    // Runs over note-offs as well, so both halves of a note change channel together. Channels 4
    // and 2 then hold five notes each, and the tie goes to the lower number; an empty sequence
    // gives 10.
    for (auto* h : tie)
        if (h->message.getNoteNumber() == 40)
            h->message.setChannel (4);
        else
            h->message.setChannel (2);
    EXPECT_EQ (mostUsedNoteChannel (tie), 2);
    EXPECT_EQ (mostUsedNoteChannel ({}), 10);

    // Entries are split at semicolons, trimmed and compared whole without regard to case, so
    // drumsy does not count as drums.
    EXPECT_TRUE (typeTextHasDrums ("bass; Drums "));
    EXPECT_FALSE (typeTextHasDrums ("drumsy;bass"));

    EXPECT_EQ (rhythmTransformErrorName (0), "Ok");
    EXPECT_EQ (rhythmTransformErrorName (12), "TooEvenToWalk");
    EXPECT_EQ (rhythmTransformErrorName (13), "InvalidPattern");
    EXPECT_EQ (rhythmTransformErrorName (-1), "InvalidPattern");
}

TEST (RhythmTransformHelpers, MarkKindsMatchPreviewNotesByTimeNoteAndChannel)
{
    // A mark is found by time, note and channel together. Marks count channels from 1 and preview
    // notes from 0, so channel 9 in a note matches 10 in a mark.
    const std::vector<RhythmNoteMark> marks = {
        { RhythmMarkKind::kept, "kick", markTimeKey (480), 36, 10 },
        { RhythmMarkKind::added, "kick", markTimeKey (480), 36, 10 },   // the first of a key wins
        { 7, "odd", markTimeKey (0), 38, 10 },
        { RhythmMarkKind::companion, "bass", markTimeKey (0), 36, 1 },
    };
    std::vector<NotePattern::Note> notes (5);
    notes[0] = { 1.0, 0.5, 36, 100, 9 };
    notes[1] = { 0.0, 0.5, 38, 100, 9 };
    notes[2] = { 0.0, 0.5, 36, 100, 0 };
    notes[3] = { 0.0, 0.5, 36, 100, 9 };   // no mark on channel 10 at 0
    notes[4] = { 1.0, 0.5, 37, 100, 9 };

    // The first note starts at 1.0 quarter notes, and 1.0 x 480 gives tick 480, where the first
    // matching mark is a kept one. The unknown kind 7 is reported as 2, a companion as 3, and a
    // note without a mark as -1; the last note fails on its pitch of 37.
    EXPECT_EQ (markKindsForNotes (marks, notes, 480), (std::vector<int> { 0, 2, 3, -1, -1 }));
    // With 0 ticks per quarter note no time can be converted, so all notes count as unmarked.
    EXPECT_EQ (markKindsForNotes (marks, notes, 0), (std::vector<int> (5, -1)));
}
} // namespace RhythmTransformTest
