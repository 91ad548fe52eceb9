// Rendering cells into clip snapshots, and the loop length of a cell.

#include "MidiFileFixture.h"

#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include "midistack/CellToSnapshot.h"
#include "midistack/ClipSnapshot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace CellToSnapshotTest
{
using namespace corvane::test::midistack;
using corvane::test::ScopedLogCapture;

std::unique_ptr<RowSnapshot> render (const MidiStack::Cell& cell, double targetTicks = 0.0, int row = 1,
                                     const KeyShiftParams& keyShift = {})
{
    auto out = std::make_unique<RowSnapshot>();
    std::memset (out.get(), 0x5a, sizeof (RowSnapshot));   // everything must be overwritten
    CellToSnapshot (*out, cell, 77, keyShift, targetTicks, 6, row, {});
    return out;
}

TEST (CellToSnapshot, HeaderTakesTheCellsIdentityProgramAndChannel)
{
    struct Case { int program, channel, storedProgram, storedChannel; };
    for (auto c : { Case { -2, 10, -2, 10 }, Case { -5, 0, -1, 1 }, Case { 200, 20, 127, 16 }, Case { 33, 2, 33, 2 } })
    {
        MidiStack::Cell cell;
        cell.systemSynthInstrument = c.program;
        cell.assignedChannel = c.channel;
        const auto out = render (cell);
        EXPECT_EQ (out->gmProgram, c.storedProgram) << c.program;
        EXPECT_EQ (out->midiChannel, c.storedChannel) << c.channel;
        EXPECT_EQ (out->serial, 77u);
        EXPECT_EQ (out->cellId, 6u);
        EXPECT_EQ (out->noteCount, 0);
        EXPECT_EQ (out->playable, 0);
        EXPECT_EQ (out->notes[4095].pitch, 60) << "slots keep the fresh image";
    }

    MidiStack::Cell missing;
    missing.state = 1;
    missing.filePath = "/gone.mid";
    missing.fileMissing = true;
    const auto out = render (missing);
    EXPECT_EQ (out->fileMissing, 1);
    EXPECT_EQ (out->noteCount, 0);
}

TEST (CellToSnapshot, NotesAreSortedByStartChannelAndPitch)
{
    corvane::test::ScopedTestHome home;
    juce::MidiMessageSequence track;
    addNotes (track, 480, { { 1.0, 1.0, 64, 127, 4 }, { 0.0, 0.5, 62, 100, 2 }, { 0.0, 0.5, 67, 127, 1 }, { 0.0, 0.5, 60, 80, 1 } });
    auto cell = cellFor (writeMidiFile (home.home().getChildFile ("chord.mid"), 480, { track }), 3);
    cell.tempo = 97;
    cell.snappedTicks = 1920.0;

    const auto out = render (cell);
    ASSERT_EQ (out->noteCount, 4);
    EXPECT_EQ (out->playable, 1);
    EXPECT_EQ (out->length, 4.0) << "the computed loop length";
    EXPECT_EQ (out->tempo, 97.0);
    EXPECT_EQ (clipPitchOffset (*out), 0);
    const int pitches[] = { 60, 62, 67, 64 };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (out->notes[i].pitch, pitches[i]) << i;
        EXPECT_EQ (out->notes[i].channel, 3) << i;
    }
    EXPECT_EQ (out->notes[3].velocity, 127);
    EXPECT_EQ (out->notes[0].velocity, 80);
    EXPECT_EQ (out->notes[0].length, 0.5);
}

TEST (CellToSnapshot, NotesWithoutANoteOffAreCountedInOneLine)
{
    corvane::test::ScopedTestHome home;
    juce::MidiMessageSequence track;
    addNotes (track, 480, { { 0.0, 1.0, 36 }, { 0.5, 1.0, 40 } });
    auto cell = cellFor (writeMidiFile (home.home().getChildFile ("odd.mid"), 480, { track }));

    ScopedLogCapture log;
    // The second pass starts at 1920 and is cut at 2400: both of its notes
    // lose their note-offs and are dropped, the first pass plays whole.
    const auto out = render (cell, 2400.0);
    EXPECT_EQ (log.count ("CellToSnapshot: 0 note(s) clamped, 2 unmatched note-on(s) skipped"), 1);
    ASSERT_EQ (out->noteCount, 2);
    EXPECT_EQ (out->notes[1].pitch, 40);
    EXPECT_EQ (out->notes[1].length, 1.0);
    EXPECT_EQ (out->length, 5.0);
}

TEST (CellToSnapshot, MoreThan4096NotesKeepTheEarliest)
{
    corvane::test::ScopedTestHome home;
    auto cell = cellFor (writeNoteRun (home.home().getChildFile ("dense.mid"), 5000, 0.0625, 0.05));
    ScopedLogCapture log;
    const auto out = render (cell);
    EXPECT_EQ (out->noteCount, 4096);
    EXPECT_EQ (out->sourceNoteCount, 5000);
    EXPECT_EQ (log.count ("CellToSnapshot: cell had 5000 notes, truncated to 4096"), 1);
    EXPECT_DOUBLE_EQ (out->notes[4095].start, 4095 * 0.0625);
}

TEST (CellToSnapshot, ATargetLengthRepeatsTheClip)
{
    corvane::test::ScopedTestHome home;
    juce::MidiMessageSequence track;
    addNotes (track, 480, { { 0.0, 1.0, 36 }, { 2.0, 1.0, 38 } });
    track.addEvent (juce::MidiMessage::endOfTrack().withTimeStamp (1920));
    auto cell = cellFor (writeMidiFile (home.home().getChildFile ("bar.mid"), 480, { track }));
    const auto out = render (cell, 7680.0);
    EXPECT_EQ (out->length, 16.0);
    ASSERT_EQ (out->noteCount, 8);
    for (int pass = 0; pass < 4; ++pass)
    {
        EXPECT_EQ (out->notes[pass * 2].start, pass * 4.0);
        EXPECT_EQ (out->notes[pass * 2 + 1].start, pass * 4.0 + 2.0);
    }

    KeyShiftParams up;
    up.enabled = true;
    up.targetRoot = 2;
    const auto shifted = render (cell, 0.0, 1, up);
    ASSERT_EQ (shifted->noteCount, 2);
    EXPECT_EQ (shifted->notes[0].pitch, 38) << "key shift goes through the builder";
    EXPECT_EQ (render (cell, 0.0, 0, up)->notes[0].pitch, 36) << "never on the drum row";
}

TEST (CellToSnapshot, LoopLengthsRoundToBarsOfTheFilesMetre)
{
    corvane::test::ScopedTestHome home;
    struct Case { const char* name; double beats; int numerator; int row; double loopTicks; int bars; bool adjusted; };
    const Case cases[] = {
        { "two-beat drum loop", 2.0, 4, 0, 960.0, 1, false },
        { "two beats on the bass row", 2.0, 4, 1, 1920.0, 1, true },
        { "just short of two bars", 7.97, 4, 1, 3840.0, 2, true },
        { "one and a half bars", 7.5, 4, 1, 3840.0, 2, true },
        { "four bars of 3/4", 12.0, 3, 2, 5760.0, 4, false },
        { "exactly one bar", 4.0, 4, 3, 1920.0, 1, false },
    };
    for (const auto& c : cases)
    {
        juce::MidiMessageSequence track;
        if (c.numerator != 4)
            track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (c.numerator, 4).withTimeStamp (0));
        addNotes (track, 480, { { 0.0, c.beats, 60 } });
        auto cell = cellFor (writeMidiFile (home.home().getChildFile ("loop.mid"), 480, { track }));
        computeCellLoopLength (cell, c.row);
        EXPECT_NEAR (cell.rawTicks, c.beats * 480.0, 0.5) << c.name << ": whole ticks in the file";
        EXPECT_EQ (cell.snappedTicks, c.loopTicks) << c.name;
        EXPECT_EQ (cell.snappedBars, c.bars) << c.name;
        EXPECT_EQ (cell.wasSnapped, c.adjusted) << c.name;
    }

    auto region = cellFor (home.home().getChildFile ("loop.mid"));
    region.loopLenBeats = 6.0;
    computeCellLoopLength (region, 1);
    EXPECT_EQ (region.snappedTicks, 3840.0) << "the loop region's length counts, not the clip's";

    auto gone = cellFor (home.home().getChildFile ("gone.mid"));
    gone.snappedTicks = 99.0;
    computeCellLoopLength (gone, 1);
    EXPECT_EQ (gone.snappedTicks, 0.0);
    EXPECT_EQ (gone.snappedBars, 0);
}
} // namespace CellToSnapshotTest
