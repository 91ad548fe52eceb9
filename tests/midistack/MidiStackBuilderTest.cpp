// The stack's loaders and MidiStackBuilder: resolution, what flattening
// keeps, loop regions, repetition with its reset events, and combined files.

#include "MidiFileFixture.h"

#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include "midistack/MidiFileRef.h"
#include "midistack/MidiStackBuilder.h"

#include <gtest/gtest.h>

namespace MidiStackBuilderTest
{
using namespace corvane::test::midistack;
using corvane::test::ScopedLogCapture;

// One MIDI event reduced to its time in ticks and a short text. The channel is not kept, so tests
// that care about it read the messages themselves.
struct SeenEvent
{
    double time;
    juce::String what;
};

/** "on 60", "off 60", "cc 7", "program 5", "wheel 8192" per event. */
std::vector<SeenEvent> describe (const juce::MidiMessageSequence& sequence)
{
    // Entries keep the order of the sequence, one per event, so front() and size() of the result
    // speak for the sequence too. Meta events such as tempo and end of track become "other".
    std::vector<SeenEvent> seen;
    for (auto* holder : sequence)
    {
        const auto& m = holder->message;
        juce::String what;
        if (m.isNoteOn())
            what = "on " + juce::String (m.getNoteNumber());
        else if (m.isNoteOff())
            what = "off " + juce::String (m.getNoteNumber());
        else if (m.isController())
            what = "cc " + juce::String (m.getControllerNumber());
        else if (m.isProgramChange())
            what = "program " + juce::String (m.getProgramChangeNumber());
        else if (m.isPitchWheel())
            what = "wheel " + juce::String (m.getPitchWheelValue());
        else
            what = "other";
        seen.push_back ({ m.getTimeStamp(), what });
    }
    return seen;
}

// Looks for a match anywhere, whatever the order and the number of copies; countOf covers the
// latter. The tolerance is far below the quarter tick that separates the reset events, so
// neighbours are not confused.
bool has (const std::vector<SeenEvent>& seen, double time, const juce::String& what)
{
    for (auto& e : seen)
        if (std::abs (e.time - time) < 1e-9 && e.what == what)
            return true;
    return false;
}

int countOf (const std::vector<SeenEvent>& seen, const juce::String& what)
{
    int n = 0;
    for (auto& e : seen)
        n += e.what == what ? 1 : 0;
    return n;
}

// Note 36 sounds from tick 0 to 480 and note 38 from 960 to 1440, so the clip ends a quarter note
// before its 1920-tick bar does. addEvent does not link note-ons to their note-offs, hence the
// call to updateMatchedPairs.
juce::MidiMessageSequence oneBarClip()
{
    juce::MidiMessageSequence clip;
    addNotes (clip, 480, { { 0.0, 1.0, 36 }, { 2.0, 1.0, 38 } });
    clip.updateMatchedPairs();
    return clip;
}

TEST (MidiStackBuilder, CellsLoadAtTheStackResolutionWithTheirChannelAndOctave)
{
    corvane::test::ScopedTestHome home;
    juce::MidiMessageSequence track;
    // The file's events are on channel 3 while the cell asks for 5, so finding 5 below shows that
    // the loader reassigned them.
    addNotes (track, 96, { { 1.0, 1.0, 60, 90, 3 } });
    track.addEvent (juce::MidiMessage::programChange (3, 5).withTimeStamp (0));
    track.addEvent (juce::MidiMessage::controllerEvent (3, 0, 1).withTimeStamp (0));
    track.addEvent (juce::MidiMessage::controllerEvent (3, 32, 2).withTimeStamp (0));
    track.addEvent (juce::MidiMessage::controllerEvent (3, 7, 100).withTimeStamp (0));
    const auto file = writeMidiFile (home.home().getChildFile ("slow.mid"), 96, { track });

    auto cell = cellFor (file, 5);
    cell.octaveOffset = 1;
    const auto seen = describe (MidiStackBuilder::loadCellSequence (cell));
    EXPECT_TRUE (has (seen, 480.0, "on 72")) << "tick 96 at 96 per quarter is beat 1, moved up an octave";
    EXPECT_TRUE (has (seen, 960.0, "off 72"));
    // The cell loader drops program changes and bank selects, which are controllers 0 and 32, but
    // keeps other controllers such as volume. The merged loader further down keeps all four
    // events.
    EXPECT_EQ (countOf (seen, "program 5"), 0);
    EXPECT_EQ (countOf (seen, "cc 0") + countOf (seen, "cc 32"), 0);
    EXPECT_EQ (countOf (seen, "cc 7"), 1);
    for (auto* holder : MidiStackBuilder::loadCellSequence (cell))
        EXPECT_EQ (holder->message.getChannel(), 5);

    // Starts at 0 so that the 480 checked below must have been written by the loader.
    int tpq = 0;
    const auto full = describe (loadMergedSequence480 (cell, tpq));
    EXPECT_EQ (tpq, 480) << "the merged loader reports the resolution it delivers";
    EXPECT_TRUE (has (full, 480.0, "on 60")) << "no channel or octave there";
    EXPECT_EQ (countOf (full, "program 5") + countOf (full, "cc 0") + countOf (full, "cc 32") + countOf (full, "cc 7"), 4);

    // The copy still points at a readable file, so its state alone makes it load nothing.
    MidiStack::Cell empty = cell;
    empty.state = 0;
    EXPECT_EQ (MidiStackBuilder::loadCellSequence (empty).getNumEvents(), 0);
    EXPECT_EQ (MidiStackBuilder::loadCellSequence (cellFor (home.home().getChildFile ("none.mid"))).getNumEvents(), 0);
    EXPECT_EQ (MidiStackBuilder::loadFileSequence (home.home().getChildFile ("none.mid"), tpq).getNumEvents(), 0);
    EXPECT_EQ (tpq, 480);
}

TEST (MidiStackBuilder, ALoopRegionCutsNotesAndCarriesWhatIsInForce)
{
    corvane::test::ScopedTestHome home;
    juce::MidiMessageSequence track;
    addNotes (track, 480, { { 3.0, 2.0, 60 }, { 1.0, 1.0, 50 }, { 8.0, 1.0, 70 }, { 6.0, 4.0, 64 } });
    track.addEvent (juce::MidiMessage::programChange (1, 9).withTimeStamp (2 * 480));
    track.addEvent (juce::MidiMessage::controllerEvent (1, 10, 20).withTimeStamp (1 * 480));
    track.addEvent (juce::MidiMessage::controllerEvent (1, 7, 90).withTimeStamp (5 * 480));
    track.addEvent (juce::MidiMessage::controllerEvent (1, 7, 40).withTimeStamp (8 * 480));
    auto cell = cellFor (writeMidiFile (home.home().getChildFile ("region.mid"), 480, { track }));
    // The region covers beats 4 to 8, ticks 1920 to 3840, and results count from its start. Note
    // 60 ends at beat 5, so its note-off lands on 2400 - 1920 = 480. Note 64 starts at beat 6,
    // tick 960, and would run to beat 10, so its note-off is pulled back to 1920.
    cell.loopStartBeats = 4.0;
    cell.loopLenBeats = 4.0;

    int tpq = 0;
    const auto seen = describe (loadMergedSequence480 (cell, tpq));
    EXPECT_TRUE (has (seen, 0.0, "on 60")) << "the note from beat 3 to 5 starts the region";
    EXPECT_TRUE (has (seen, 480.0, "off 60"));
    EXPECT_TRUE (has (seen, 960.0, "on 64"));
    EXPECT_TRUE (has (seen, 1920.0, "off 64")) << "cut at the region's end";
    // Note 50 is over by beat 2, before the region. Note 70 starts exactly on beat 8, so the
    // region's end is exclusive.
    EXPECT_EQ (countOf (seen, "on 50") + countOf (seen, "on 70"), 0) << "notes outside are dropped";
    EXPECT_TRUE (has (seen, 0.0, "program 9")) << "the program chosen at beat 2 holds at the start";
    EXPECT_TRUE (has (seen, 0.0, "cc 10"));
    EXPECT_TRUE (has (seen, 480.0, "cc 7"));
    EXPECT_EQ (countOf (seen, "cc 7"), 1) << "the controller at beat 8 lies past the region";
    ASSERT_FALSE (seen.empty());
    // The program shares tick 0 with the note carried into the region and has to precede it, or
    // that note would start with the wrong sound.
    EXPECT_EQ (seen.front().what, "program 9") << "what is in force comes first";
}

TEST (MidiStackBuilder, RepetitionResetsBeforeEachPassAndEndsWithAllNotesOff)
{
    auto clip = oneBarClip();
    // A target of 7680 with a loop of 1920 gives four passes, starting at 0, 1920, 3840 and 5760.
    MidiStackBuilder::repeatToLength (clip, 7680.0, 1920.0);
    const auto seen = describe (clip);

    // The resets fall within the last tick before a pass, a quarter tick apart: all notes off,
    // sustain pedal, reset all controllers, pitch wheel to its centre. The fractions fix their
    // order and keep them ahead of the note-on at the pass's first tick.
    for (double pass : { 1920.0, 3840.0, 5760.0 })
    {
        EXPECT_TRUE (has (seen, pass - 1.0, "cc 123")) << pass;
        EXPECT_TRUE (has (seen, pass - 0.75, "cc 64")) << pass;
        EXPECT_TRUE (has (seen, pass - 0.5, "cc 121")) << pass;
        EXPECT_TRUE (has (seen, pass - 0.25, "wheel 8192")) << pass;
        EXPECT_TRUE (has (seen, pass, "on 36")) << pass;
        EXPECT_TRUE (has (seen, pass + 960.0, "on 38")) << pass;
    }
    EXPECT_EQ (countOf (seen, "on 36"), 4);
    // The last note-off is at 5760 + 1440 = 7200, so it is the closing all-notes-off that
    // stretches the sequence to its full length.
    EXPECT_TRUE (has (seen, 7680.0, "cc 123"));
    EXPECT_DOUBLE_EQ (clip.getEndTime(), 7680.0);

    // A pass cut inside a note leaves that note without a note-off.
    juce::MidiMessageSequence longNote;
    addNotes (longNote, 480, { { 0.5, 1.0, 40 } });
    // The note spans ticks 240 to 720. The second pass starts it again at 2160, but its note-off
    // would fall at 2640, past the target of 2400.
    MidiStackBuilder::repeatToLength (longNote, 2400.0, 1920.0);
    const auto cut = describe (longNote);
    EXPECT_EQ (countOf (cut, "on 40"), 2);
    EXPECT_EQ (countOf (cut, "off 40"), 1);
}

TEST (MidiStackBuilder, AnAbsurdTargetIsCappedAtOneThousandTwentyFourBars)
{
    auto clip = oneBarClip();
    ScopedLogCapture log;
    // The request amounts to 2.5e11 passes of one bar. The cap leaves 1024 x 1920 = 1966080 ticks
    // and reports itself with one log line.
    MidiStackBuilder::repeatToLength (clip, 1e12 * 480.0, 1920.0);
    EXPECT_DOUBLE_EQ (clip.getEndTime(), 1966080.0);
    EXPECT_EQ (countOf (describe (clip), "on 36"), 1024);
    EXPECT_EQ (log.count ("MidiStackBuilder: target of "), 1);
}

TEST (MidiStackBuilder, SmallSequenceOperations)
{
    struct Case { double ticks, bars; };
    // Zero and negative lengths give no bars, an exact multiple stays as it is, and a single tick
    // more costs a whole further bar.
    for (auto c : { Case { 0, 0 }, Case { -5, 0 }, Case { 1, 1920 }, Case { 1920, 1920 }, Case { 1921, 3840 } })
        EXPECT_EQ (MidiStackBuilder::roundUpToBars (c.ticks), c.bars) << c.ticks;

    auto rotated = oneBarClip();
    // The offset is a quarter note plus one whole loop, and the whole loop drops out, so events
    // move by 480. The note-off at 1440 reaches 1920, which is the loop's length and therefore
    // position 0.
    MidiStackBuilder::rotateInLoop (rotated, 1920.0, 480.0 + 1920.0);
    const auto seen = describe (rotated);
    EXPECT_TRUE (has (seen, 480.0, "on 36"));
    EXPECT_TRUE (has (seen, 1440.0, "on 38"));
    EXPECT_TRUE (has (seen, 0.0, "off 38")) << "the note-off at the loop's end wraps to its start";

    auto trimmed = oneBarClip();
    MidiStackBuilder::trimAfter (trimmed, 1200.0);
    EXPECT_EQ (describe (trimmed).size(), 3u) << "the second note's note-off at 1440 goes";

    juce::MidiMessageSequence channels;
    addNotes (channels, 480, { { 0.0, 1.0, 120, 100, 2 } });
    // Channel 0 comes out as 1. Two octaves above 120 would be 144, which is held at 127, the
    // highest MIDI note.
    MidiStackBuilder::setChannel (channels, 0);
    MidiStackBuilder::transposeOctaves (channels, 2);
    EXPECT_EQ (channels.getEventPointer (0)->message.getChannel(), 1);
    EXPECT_EQ (channels.getEventPointer (0)->message.getNoteNumber(), 127);
    EXPECT_EQ (channels.getEventPointer (1)->message.getNoteNumber(), 127) << "the note-off moves with its note";
}

TEST (MidiStackBuilder, RebuildRepeatsEveryRowToTheLongestBehindATempoTrack)
{
    corvane::test::ScopedTestHome home;
    std::vector<MidiStackRowInput> rows;
    for (int bars : { 1, 2, 4 })
    {
        juce::MidiMessageSequence track;
        // The second note ends on the clip's last bar line, so the clips end at 1920, 3840 and
        // 7680 ticks and need 4, 2 and 1 passes to reach the longest.
        addNotes (track, 480, { { 0.0, 1.0, 40 + bars }, { bars * 4.0 - 1.0, 1.0, 41 + bars } });
        MidiStackRowInput input;
        // Read before push_back, so the rows are numbered 1 to 3. The number is also the cell's
        // channel, which lets the checks below match track t with channel t.
        input.row = (int) rows.size() + 1;
        input.cell = cellFor (writeMidiFile (home.home().getChildFile (juce::String (bars) + ".mid"), 480, { track }), input.row);
        rows.push_back (input);
    }
    MidiStackRowInput empty;
    empty.row = 0;
    // Inserting in front shifts the others, so rows[1] is the one-bar row and rows[3] the four-bar
    // row from here on. The empty row must add no track: the four expected are the tempo track and
    // three rows.
    rows.insert (rows.begin(), empty);

    ScopedLogCapture log;
    // A target of 0 leaves the length to the longest row.
    const auto file = MidiStackBuilder::rebuild (rows, 0.0);
    ASSERT_EQ (file.getNumTracks(), 4);
    EXPECT_EQ (file.getTimeFormat(), 480);
    const auto& tempo = file.getTrack (0)->getEventPointer (0)->message;
    ASSERT_TRUE (tempo.isTempoMetaEvent());
    // Half a second per quarter note is 120 bpm.
    EXPECT_DOUBLE_EQ (tempo.getTempoSecondsPerQuarterNote(), 0.5);
    const int allNotesOff[] = { 4, 2, 0 };   // three resets and the end, one and the end, none needed
    for (int t = 1; t <= 3; ++t)
    {
        const auto* track = file.getTrack (t);
        EXPECT_DOUBLE_EQ (track->getEndTime(), 7680.0) << "track " << t;
        EXPECT_EQ (countOf (describe (*track), "cc 123"), allNotesOff[t - 1]) << "track " << t;
        EXPECT_EQ (track->getEventPointer (0)->message.getChannel(), t) << "track " << t;
    }
    EXPECT_TRUE (log.contains ("MidiStack rebuild: 3 rows, "));

    // With nothing but empty rows there is not even a tempo track, although a target length is
    // given.
    EXPECT_EQ (MidiStackBuilder::rebuild ({ empty }, 7680.0).getNumTracks(), 0);

    // The null entry has to be tolerated and skipped. The pointers into rows stay valid because
    // rows does not grow after this.
    std::vector<const MidiStack::Cell*> cells { &rows[1].cell, &rows[3].cell, nullptr };
    EXPECT_EQ (MidiStackBuilder::maxLoopLength (cells), 7680.0);
    auto known = rows[1].cell;
    // The copied cell's clip ends at 1920, so a result of 9600 can come from this field alone.
    known.snappedTicks = 9600.0;
    cells.push_back (&known);
    EXPECT_EQ (MidiStackBuilder::maxLoopLength (cells), 9600.0) << "a computed loop length wins over the clip's end";
}

TEST (MidiStackBuilder, KeyShiftAndChordFitSkipTheRowsTheyMustNotTouch)
{
    corvane::test::ScopedTestHome home;
    juce::MidiMessageSequence track;
    addNotes (track, 480, { { 0.0, 1.0, 61 } });
    const auto file = writeMidiFile (home.home().getChildFile ("c-sharp.mid"), 480, { track });

    KeyShiftParams up;
    up.enabled = true;
    up.algorithm = 0;
    // From root 0 to root 2 is a shift of two semitones, which takes note 61 to 63.
    up.sourceRoot = 0;
    up.targetRoot = 2;

    auto chords = std::make_shared<MidiAlgorithms::ChordFitData>();
    // One chord covers the whole bar. Note 61 is not one of its tones, so a row that is fitted
    // moves to the neighbouring 60, and an unchanged 61 shows that the row was skipped.
    chords->chords.push_back ({ 0, "Major", 0, 1920, { 60, 64, 67 } });
    chords->totalTicks = 1920;

    struct Case { int row; bool keyShift, chordFit; int anchor; int pitch; };
    const Case cases[] = {
        { 0, true, false, -1, 61 },   // drums keep their notes
        { 1, true, false, -1, 63 },
        { 2, false, true, 1, 61 },    // the harmony row is never fitted
        { 3, false, true, 3, 61 },    // nor the anchor
        { 3, false, true, 1, 60 },
    };
    for (const auto& c : cases)
    {
        MidiStackRowInput input;
        input.row = c.row;
        input.cell = cellFor (file, 2);
        if (c.keyShift)
            input.keyShift = up;
        input.chordFitEnabled = c.chordFit;
        input.anchorRow = c.anchor;
        // Chord data is present in every case, so the enabled flag and the row rules decide
        // whether a row is fitted, not a lack of data.
        input.chordFitData = chords;
        const auto built = MidiStackBuilder::rebuild ({ input }, 0.0);
        ASSERT_EQ (built.getNumTracks(), 2) << "row " << c.row;
        EXPECT_EQ (built.getTrack (1)->getEventPointer (0)->message.getNoteNumber(), c.pitch) << "row " << c.row;
    }
}
} // namespace MidiStackBuilderTest
