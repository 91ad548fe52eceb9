// Rendering cells into clip snapshots, and the loop length of a cell.

#include "MidiFileFixture.h"

#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include "midistack/CellToSnapshot.h"
#include "midistack/ClipSnapshot.h"
#include "midistack/MidiStackBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>

namespace CellToSnapshotTest
{
using namespace corvane::test::midistack;
using corvane::test::ScopedLogCapture;

// Runs CellToSnapshot with a fixed serial of 77 and a cell id of 6, which the header test looks
// for again. The tests vary the cell, the target length in ticks, the row and the key shift. A
// target of 0.0 asks for no repeats, so the cell plays for its own loop length. The snapshot lives
// on the heap because it carries 4096 note slots.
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
    // The stored program is not a plain clamp at the low end: -2 is kept as it is, while -5
    // becomes -1. At the top 200 becomes 127. Channels are limited to 1..16, so 0 is stored as 1
    // and 20 as 16.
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
        // The 0x5a fill would leave a huge value in this last slot, so reading 60 proves that
        // unused slots are rewritten as well, not just the header and the notes in use.
        EXPECT_EQ (out->notes[4095].pitch, 60) << "slots keep the fresh image";
    }

    // A cell whose file is gone still gets a valid snapshot: the flag is passed on and the note
    // count is zero.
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
    // Each entry gives start and length in beats, then pitch, velocity and channel. The entries
    // are deliberately out of order, and their channels 4, 2 and 1 all differ from the cell's
    // channel 3.
    addNotes (track, 480, { { 1.0, 1.0, 64, 127, 4 }, { 0.0, 0.5, 62, 100, 2 }, { 0.0, 0.5, 67, 127, 1 }, { 0.0, 0.5, 60, 80, 1 } });
    auto cell = cellFor (writeMidiFile (home.home().getChildFile ("chord.mid"), 480, { track }), 3);
    cell.tempo = 97;
    // 1920 ticks at 480 per beat make the 4.0 beats expected below. The last note ends at beat 2,
    // so a length taken from the notes would fail.
    cell.snappedTicks = 1920.0;

    const auto out = render (cell);
    ASSERT_EQ (out->noteCount, 4);
    EXPECT_EQ (out->playable, 1);
    EXPECT_EQ (out->length, 4.0) << "the computed loop length";
    EXPECT_EQ (out->tempo, 97.0);
    EXPECT_EQ (clipPitchOffset (*out), 0);
    // The three notes at beat 0 come out by pitch alone, because the cell's channel 3 has replaced
    // their own by the time they are ordered. Sorted by the file's channels they would read 60,
    // 67, 62.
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

TEST (CellToSnapshot, OnTheDrumChannelOnlyTheFilesDrumNotesPlay)
{
    // Channel 10 sounds every note as a drum: a harp beside its kit, or a
    // song without one, must not play as percussion there. Elsewhere every
    // note plays.
    corvane::test::ScopedTestHome home;
    const auto folder = home.home();
    juce::MidiMessageSequence harp, kit, piano, bass, kicks;
    for (int i = 0; i < 8; ++i)
    {
        // The pitches run 60, 61, 63, 64, 66, 67, 69, 70, none of them shared with the kit's 36
        // and 42, so the pitch set alone tells which part was played.
        addNotes (harp, 480, { { i * 0.5, 0.5, 60 + i + i / 2, 90, 1 } });
        addNotes (kit, 480, { { i * 0.5, 0.25, i % 2 == 0 ? 36 : 42, 110, 10 } });
        addNotes (piano, 480, { { i * 0.5, 0.5, 64 + i % 3, 80, 1 } });
        // The bass uses 36 to 39, which overlaps the kit's pitches. The song must still yield
        // nothing on channel 10, so a low pitch is not enough to count as a drum note.
        addNotes (bass, 480, { { i * 0.5, 0.5, 36 + i % 4, 100, 2 } });
        // These kicks sit on channel 1, yet all eight are expected on the drum channel: a file of
        // drums alone need not use channel 10.
        addNotes (kicks, 480, { { i * 0.5, 0.25, 36, 120, 1 } });
    }
    harp.addEvent (juce::MidiMessage::controllerEvent (1, 7, 30));   // the harp's own volume
    const auto harpAndDrums = writeMidiFile (folder.getChildFile ("harp and drums.mid"), 480, { harp, kit });
    const auto song = writeMidiFile (folder.getChildFile ("ballad.mid"), 480, { piano, bass });
    const auto loop = writeMidiFile (folder.getChildFile ("Kick Loop 124.mid"), 480, { kicks });

    struct Case
    {
        const char* what;
        juce::File file;
        int channel;
        std::set<int> pitches;
        int notes;
    };
    const Case cases[] = {
        { "the kit of a harp-and-drums file", harpAndDrums, 10, { 36, 42 }, 8 },
        { "a song without drums", song, 10, {}, 0 },
        { "a kick loop on channel 1, drums alone", loop, 10, { 36 }, 8 },
        { "a pitched row plays the harp too", harpAndDrums, 4, { 36, 42, 60, 61, 63, 64, 66, 67, 69, 70 }, 16 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto cell = cellFor (c.file, c.channel);
        // The channel 10 cases render on row 0, the drum row, and the pitched case on row 2.
        const auto out = render (cell, 0.0, c.channel == 10 ? 0 : 2);
        // The count catches what the set cannot: 8 kit notes collapse to two pitches, and the
        // pitched row needs 8 harp plus 8 kit notes, 16 in all.
        ASSERT_EQ (out->noteCount, c.notes);
        std::set<int> pitches;
        for (int i = 0; i < out->noteCount; ++i)
        {
            pitches.insert (out->notes[i].pitch);
            EXPECT_EQ (out->notes[i].channel, c.channel);
        }
        EXPECT_EQ (pitches, c.pitches);

        // Exports, drags and mixes read the cell through the same loader.
        const auto loaded = MidiStackBuilder::loadCellSequence (cell);
        std::set<int> loadedPitches;
        int volumes = 0;
        for (const auto* holder : loaded)
        {
            if (holder->message.isNoteOn())
                loadedPitches.insert (holder->message.getNoteNumber());
            volumes += holder->message.isControllerOfType (7) ? 1 : 0;
        }
        EXPECT_EQ (loadedPitches, c.pitches);
        // Just one of the four cases expects the controller: the harp file on channel 4. On
        // channel 10 it has to be dropped together with the harp's notes, or it would change the
        // volume of the drums.
        EXPECT_EQ (volumes, c.file == harpAndDrums && c.channel != 10 ? 1 : 0) << "the harp's volume goes with the harp";
    }
}

TEST (CellToSnapshot, NotesWithoutANoteOffAreCountedInOneLine)
{
    corvane::test::ScopedTestHome home;
    juce::MidiMessageSequence track;
    // The notes end at ticks 480 and 720. In the second pass they would end at 2400 and 2640, so
    // an event that falls exactly on the cut at 2400 is lost too.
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
    // The length is the full target, 2400 / 480 = 5 beats, even though no note of the second pass
    // survives.
    EXPECT_EQ (out->length, 5.0);
}

TEST (CellToSnapshot, MoreThan4096NotesKeepTheEarliest)
{
    corvane::test::ScopedTestHome home;
    auto cell = cellFor (writeNoteRun (home.home().getChildFile ("dense.mid"), 5000, 0.0625, 0.05));
    ScopedLogCapture log;
    const auto out = render (cell);
    EXPECT_EQ (out->noteCount, 4096);
    // The source count keeps the number before truncation, so a reader of the snapshot can tell
    // that 904 notes were left out.
    EXPECT_EQ (out->sourceNoteCount, 5000);
    EXPECT_EQ (log.count ("CellToSnapshot: cell had 5000 notes, truncated to 4096"), 1);
    EXPECT_DOUBLE_EQ (out->notes[4095].start, 4095 * 0.0625);
}

TEST (CellToSnapshot, ATargetLengthRepeatsTheClip)
{
    corvane::test::ScopedTestHome home;
    juce::MidiMessageSequence track;
    addNotes (track, 480, { { 0.0, 1.0, 36 }, { 2.0, 1.0, 38 } });
    // The end-of-track event puts the clip's end at 1920 ticks, a full bar, although the last note
    // stops at 1440.
    track.addEvent (juce::MidiMessage::endOfTrack().withTimeStamp (1920));
    auto cell = cellFor (writeMidiFile (home.home().getChildFile ("bar.mid"), 480, { track }));
    // 7680 / 1920 gives four whole passes of two notes, and the pass with index n starts at beat
    // 4n.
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
    // With this root the pitch 36 moves up two semitones to 38 on row 1, while row 0 ignores the
    // same parameters.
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
    // Row 0 may keep half a bar, 960 ticks, and still reports one bar; the same clip on row 1
    // grows to 1920. In the 3/4 case the ticks prove little, since 5760 is also three bars of 4/4.
    // The count of four bars shows that the file's metre was used.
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
        // The 4/4 cases carry no time signature at all, so they also cover the metre assumed when
        // the file names none.
        if (c.numerator != 4)
            track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (c.numerator, 4).withTimeStamp (0));
        addNotes (track, 480, { { 0.0, c.beats, 60 } });
        auto cell = cellFor (writeMidiFile (home.home().getChildFile ("loop.mid"), 480, { track }));
        computeCellLoopLength (cell, c.row);
        // 7.97 beats are 3825.6 ticks, which a file can store only as a whole number, hence the
        // tolerance of half a tick.
        EXPECT_NEAR (cell.rawTicks, c.beats * 480.0, 0.5) << c.name << ": whole ticks in the file";
        EXPECT_EQ (cell.snappedTicks, c.loopTicks) << c.name;
        EXPECT_EQ (cell.snappedBars, c.bars) << c.name;
        EXPECT_EQ (cell.wasSnapped, c.adjusted) << c.name;
    }

    // Every case above wrote to the same path, so this cell reads the last one, a clip of exactly
    // one bar. Its region of 6 beats is 2880 ticks and rounds up to 3840; the clip's own length
    // would give 1920.
    auto region = cellFor (home.home().getChildFile ("loop.mid"));
    region.loopLenBeats = 6.0;
    computeCellLoopLength (region, 1);
    EXPECT_EQ (region.snappedTicks, 3840.0) << "the loop region's length counts, not the clip's";

    auto gone = cellFor (home.home().getChildFile ("gone.mid"));
    // The stale 99 shows that a file that can't be read clears an earlier result instead of
    // leaving it in place.
    gone.snappedTicks = 99.0;
    computeCellLoopLength (gone, 1);
    EXPECT_EQ (gone.snappedTicks, 0.0);
    EXPECT_EQ (gone.snappedBars, 0);
}
} // namespace CellToSnapshotTest
