// The processor's MidiStack engine against the real audio callback: a launch
// quantised to the host's next beat starts on its exact sample, a host stop
// abandons a waiting launch, and restored cells are rendered but stay silent
// in a stopped stack.

#include "master/audition/MasterAudition.h"
#include "master/MasterProcessorTestSupport.h"
#include "master/stack/MasterStack.h"
#include "master/transforms/MasterTransformSettings.h"

#include "foundation/CorvaneSettings.h"
#include "midistack/MidiFileFixture.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

namespace MasterStackTest
{
using namespace corvane::test::master;

// Each test gets a processor whose stack was restored from saved state, not filled cell by cell.
// The member order matters: members die in reverse, so the processor goes before the play head it
// points to and before the home folder holding its files.
struct StackRig
{
    corvane::test::ScopedTestHome home;
    FakePlayHead playHead;
    std::unique_ptr<CorvaneMasterProcessor> processor;

    StackRig()
    {
        // Written before the processor is made, so the setting is already in place whenever the
        // processor reads it.
        CorvaneSettings().setDawSyncEnabled (true);
        processor = std::make_unique<CorvaneMasterProcessor>();

        // Rows 0 and 1 hold a one-bar clip with a note on every beat.
        juce::ValueTree tree ("CorvaneMaster");
        // Only column 0 of the two rows is filled. The other cells stay empty, and the tests below
        // use them as silent rows and free places.
        juce::ValueTree cells ("Cells");
        for (int row : { 0, 1 })
        {
            const auto file = home.home().getChildFile ("row" + juce::String (row) + ".mid");
            corvane::test::midistack::writeNoteRun (file, 4, 1.0, 0.5, row == 0 ? 10 : 1);
            juce::ValueTree c ("C");
            c.setProperty ("rowId", row, nullptr);
            c.setProperty ("colId", 0, nullptr);
            c.setProperty ("state", 1, nullptr);
            c.setProperty ("path", file.getFullPathName(), nullptr);
            cells.appendChild (c, nullptr);
        }
        tree.appendChild (cells, nullptr);
        tree.setProperty ("formatVersion", 12, nullptr);
        juce::MemoryOutputStream out;
        // The tag has to come first: the state is these four bytes followed directly by the
        // serialised tree, handed over as one block.
        out.write ("sMvC", 4);
        tree.writeToStream (out);
        processor->setStateInformation (out.getData(), (int) out.getDataSize());
        // Lets work that the restore left on the message queue finish before a test looks at the
        // cells.
        deliverPendingMessages();

        // No block runs in this constructor. A test that needs a launch to wait for a beat must
        // run one first, because until then the stack has no host position to quantise to.
        processor->setPlayHead (&playHead);
        processor->audition().setAuditionOutputTarget (2, false);
        processor->prepareToPlay (48000.0, 480);
    }

    // The processor holds a plain pointer to the play head, so it is detached while both still
    // exist.
    ~StackRig() { processor->setPlayHead (nullptr); }

    /** One block of 480 samples (0.02 quarter notes at 120 BPM) at `ppq`. */
    juce::MidiBuffer blockAt (double ppq, bool playing = true)
    {
        // The position has to be set before the block runs, since the callback reads the play head
        // during the block.
        playHead.set (playing, ppq);
        return runBlock (*processor, 480);
    }
};

// A MidiBuffer iterates in sample order, so the first note-on found is the earliest. Sample 0 is a
// valid answer, which is why "none" is -1 and callers test for >= 0.
int firstNoteOnSample (const juce::MidiBuffer& midi)
{
    for (const auto e : midi)
        if (e.getMessage().isNoteOn())
            return e.samplePosition;
    return -1;
}

// Rendering and playing are separate: the published snapshot already has its four notes, and its
// playable flag alone keeps it quiet. The block at 0.0 is where the first note would fall, with
// the host running.
TEST (MasterStack, restoredCellsAreRenderedButSilentWhileStopped)
{
    StackRig rig;
    const auto clip = rig.processor->stack().getStackEngine().getPublishedSnapshot (0);
    EXPECT_EQ (clip->noteCount, 4);
    EXPECT_EQ (clip->playable, 0);
    EXPECT_EQ (clip->cellId, 1u);
    EXPECT_EQ (firstNoteOnSample (rig.blockAt (0.0)), -1);
}

TEST (MasterStack, aLaunchOnARunningHostStartsOnTheExactSampleOfTheNextBeat)
{
    StackRig rig;   // the playback quantisation is "beat" unless the user chose otherwise
    // This block gives the stack its clock. From 1.51 the next whole beat is 2.0; without the
    // block the launch would happen at once.
    rig.blockAt (1.51);
    EXPECT_DOUBLE_EQ (rig.processor->audition().nextLaunchPpq(), 2.0);

    rig.processor->stack().playStackAll();
    const auto launch = rig.processor->stack().getStackEngine().getPendingLaunch (0);
    ASSERT_TRUE (launch.pending);
    EXPECT_DOUBLE_EQ (launch.launchPpq, 2.0);

    int firstBlock = -1, sample = -1;
    // The bound carries the search to 4.09, past the bar line at 4.0, so a launch that came a beat
    // or even a bar late is still found and reported with its block number.
    for (int k = 1; k < 130 && firstBlock < 0; ++k)
    {
        const auto midi = rig.blockAt (1.51 + 0.02 * k);
        if ((sample = firstNoteOnSample (midi)) >= 0)
            firstBlock = k;
    }
    // Block 24 begins at 1.51 + 24 * 0.02 = 1.99. The launch point lies 0.01 quarter notes into
    // it, half of the block's 0.02, hence sample 240. One sample is allowed for rounding.
    EXPECT_EQ (firstBlock, 24) << "the block from 1.99 to 2.01";
    EXPECT_NEAR (sample, 240, 1);

    // Expiry goes by the position at which the last block began, here 1.99, so the launch is still
    // pending although its note has already sounded. Only the block at 2.01 puts the clock past
    // 2.0.
    rig.processor->stack().expireStackLaunches();
    EXPECT_TRUE (rig.processor->stack().getStackEngine().hasPendingStackLaunch()) << "the last block began before 2";
    rig.blockAt (2.01);
    rig.processor->stack().expireStackLaunches();
    EXPECT_FALSE (rig.processor->stack().getStackEngine().hasPendingStackLaunch());
    EXPECT_TRUE (rig.processor->stack().isStackPlaybackActive());
}

TEST (MasterStack, aHostStopBeforeTheLaunchPointRevertsTheLaunch)
{
    StackRig rig;
    rig.blockAt (1.51);
    rig.processor->stack().playStackAll();
    ASSERT_TRUE (rig.processor->stack().getStackEngine().hasPendingStackLaunch());

    rig.blockAt (1.53, false);
    // The result is dropped on purpose. The call has the engine consult the clock, now stopped,
    // before the pending launch is checked.
    rig.processor->stack().getStackEngine().nextLaunchPpq();
    EXPECT_FALSE (rig.processor->stack().getStackEngine().hasPendingStackLaunch());
    // A launch position of -1 means none. The snapshot is checked as well as the pending flag
    // because the audio callback plays from the snapshot.
    EXPECT_EQ (rig.processor->stack().getStackEngine().getPublishedSnapshot (0)->launchPosition, -1.0);

    // The host runs again from 1.55 to 4.53, across the old launch point at 2.0 and the beats
    // after it, so a launch left behind would be heard.
    for (int k = 0; k < 150; ++k)
        EXPECT_EQ (firstNoteOnSample (rig.blockAt (1.55 + 0.02 * k)), -1) << "nothing starts at the old launch point";
}
TEST (MasterStack, keyShiftChangesReRenderOnlyWhatTheStackClipsAreRenderedWith)
{
    StackRig rig;
    auto& p = *rig.processor;
    p.stack().playStackAll();   // no block ran yet: at once
    // The serial changes when a row's clip is rendered anew, so an equal serial shows that the row
    // was left alone. The first values are taken after playStackAll, since the launch may itself
    // publish clips.
    auto serialOf = [&p] (int row) { return p.stack().getStackEngine().getPublishedSnapshot (row)->serial; };
    const auto row0 = serialOf (0), row1 = serialOf (1);

    auto settings = p.transforms().getKeyShiftSettings();
    settings.targetRootChosen = true;
    settings.sourceRoot = 5;
    p.transforms().setKeyShiftSettings (settings);
    EXPECT_EQ (serialOf (1), row1);

    // Roots are clamped to 0..11, not wrapped round the octave: 14 becomes 11 and not 2, and -3
    // becomes 0 and not 9.
    p.transforms().setKeyShiftTargetRoot (14);
    EXPECT_EQ (p.transforms().getKeyShiftSettings().targetRoot, 11);
    p.transforms().setKeyShiftTargetRoot (-3);
    EXPECT_EQ (p.transforms().getKeyShiftSettings().targetRoot, 0);
    EXPECT_EQ (serialOf (1), row1) << "the target root alone re-renders nothing";

    // This copy dates from before the two target root calls, so setting it also puts back its
    // older target root. The checks above show that the root alone re-renders nothing, which
    // leaves the scale as the cause of the new serial.
    settings.scaleType = "dorian";
    p.transforms().setKeyShiftSettings (settings);
    EXPECT_NE (serialOf (1), row1);
    EXPECT_EQ (serialOf (0), row0) << "the drum row is never key-shifted";
    // Cell ids count from 1 with four cells to a row, so row 1, column 0 is 1 * 4 + 0 + 1 = 5. A
    // new render changes the serial and keeps the id.
    EXPECT_EQ (p.stack().getStackEngine().getPublishedSnapshot (1)->cellId, 5u);
}

TEST (MasterStack, transformParameterConversions)
{
    StackRig rig;
    auto& p = *rig.processor;
    auto keyShift = p.transforms().getKeyShiftSettings();
    keyShift.algorithm = "";
    p.transforms().setKeyShiftSettings (keyShift);
    EXPECT_EQ (p.transforms().getKeyShiftParams().algorithm, 1) << "anything but transpose quantises for previews";

    ChordFitSettings chordFit;
    chordFit.mappingMode = "Scale";
    p.transforms().setChordFitSettings (chordFit);
    EXPECT_EQ (p.transforms().getChordFitParams().mode, 0);

    juce::MidiMessageSequence triad;
    // Three notes held together for four beats give the reference a chord to find. A missing file
    // yields a null pointer, so callers must check before reading the chords.
    corvane::test::midistack::addNotes (triad, 480, { { 0.0, 4.0, 60 }, { 0.0, 4.0, 64 }, { 0.0, 4.0, 67 } });
    const auto reference = corvane::test::midistack::writeMidiFile (rig.home.home().getChildFile ("triad.mid"), 480, { triad });
    const auto chords = p.transforms().loadChordFitReference (reference.getFullPathName());
    ASSERT_NE (chords, nullptr);
    EXPECT_FALSE (chords->chords.empty());
    EXPECT_EQ (p.transforms().loadChordFitReference (rig.home.home().getChildFile ("none.mid").getFullPathName()), nullptr);

    // The order of these calls is the point. Setting the groove marks the preset as changed,
    // giving it a name and path keeps that mark, and only setting its identity clears it.
    p.transforms().setGrooveSettings ({});
    EXPECT_TRUE (p.transforms().isGroovePresetDirty());
    p.transforms().setGroovePresetNameAndPath ("Swing", "/x/swing.agr");
    EXPECT_TRUE (p.transforms().isGroovePresetDirty());
    EXPECT_EQ (p.transforms().getGroovePresetPath(), "/x/swing.agr");
    p.transforms().setGroovePresetIdentity ("Swing", "/x/swing.agr");
    EXPECT_FALSE (p.transforms().isGroovePresetDirty());
}
TEST (MasterStack, aDroppedFileIsPlacedOrRefusedWithOneLine)
{
    StackRig rig;
    auto& p = *rig.processor;
    // Made after the rig, so lines logged while the processor was built and restored are not
    // counted.
    corvane::test::ScopedLogCapture log;
    const auto gone = rig.home.home().getChildFile ("gone.mid");
    EXPECT_EQ (p.stack().loadFileIntoStackCell (2, 0, gone, 0, 0.0, 0.0), 1);
    EXPECT_EQ (log.count ("Cell drop skipped: no resolvable file (dbId 0)"), 1);
    // Rows and columns run from 0 to 3. The file is missing here too, so the unchanged line count
    // shows that the indices are rejected before the file is looked at.
    EXPECT_EQ (p.stack().loadFileIntoStackCell (4, 0, gone, 0, 0.0, 0.0), 1);
    EXPECT_EQ (p.stack().loadFileIntoStackCell (0, 7, gone, 0, 0.0, 0.0), 1);
    EXPECT_EQ (log.count ("Cell drop skipped"), 1) << "bad indices are refused without a line";

    const auto dropped = rig.home.home().getChildFile ("dropped.mid");
    corvane::test::midistack::writeNoteRun (dropped, 4, 1.0, 0.5);
    EXPECT_EQ (p.stack().loadFileIntoStackCell (2, 1, dropped, 0, 0.0, 0.0), 0);
    const auto model = p.stack().getStackModelCopy();
    EXPECT_EQ (model.cellAt (2, 1).filePath, dropped.getFullPathName());
    EXPECT_EQ (model.getActiveVariation (2), 1) << "a silent row takes the dropped cell";

    p.stack().loadLibraryFileIntoStackRow (16, 1);
    EXPECT_EQ (log.count ("Library load skipped"), 0);
}
TEST (MasterStack, theExportWritesWhatPlaysThroughItsDialog)
{
    StackRig rig;
    auto& p = *rig.processor;
    p.stack().setStackRowMuted (1, true);
    juce::File proposed;
    std::function<void (const juce::File&)> complete;
    // Stands in for the file dialog and keeps its callback, so the test can answer when it likes.
    // It answers twice, first with an empty file for a cancel and then with a real target.
    p.stack().setStackExportChooser ([&] (const juce::File& file, std::function<void (const juce::File&)> done)
    {
        proposed = file;
        complete = std::move (done);
    });

    p.stack().exportStackToMidi();
    ASSERT_TRUE (complete != nullptr);
    EXPECT_EQ (proposed.getFileName(), "Untitled Set.mid");
    complete (juce::File());   // cancelled
    const auto target = rig.home.home().getChildFile ("export.mid");
    EXPECT_FALSE (target.exists());

    complete (target);
    juce::MidiFile written;
    juce::FileInputStream in (target);
    ASSERT_TRUE (in.openedOk() && written.readFrom (in));
    EXPECT_EQ (written.getNumTracks(), 2) << "the tempo track and row 0; the muted row adds none";

    const auto drag = p.stack().renderStackCellDragFile (0, 0);
    EXPECT_TRUE (drag.ok);
    EXPECT_EQ (drag.path, p.stack().getStackModelCopy().cellAt (0, 0).filePath) << "nothing changes the cell: its own file";
    EXPECT_FALSE (p.stack().renderStackCellDragFile (0, 3).ok);
}
TEST (MasterStack, theStackSeamReachesTheEngine)
{
    StackRig rig;
    auto& seam = rig.processor->audition().follow().getStackSeam();
    EXPECT_TRUE (seam.hasLoadedStackCells());
    // Read before the launch, because only a change in the generation tells that a new play began;
    // its value means nothing by itself.
    const auto generation = seam.getStackPlayGeneration();

    seam.playStackAll();
    EXPECT_EQ (seam.getStackLaunchScope().scope, StackScope::all);
    EXPECT_NE (seam.getStackPlayGeneration(), generation);
    // Kept on the heap because a snapshot has room for 4096 notes, which is a lot for a stack
    // frame.
    auto clip = std::make_unique<RowSnapshot>();
    ASSERT_TRUE (seam.copyPlayingRowClip (0, *clip));
    EXPECT_EQ (clip->cellId, 1u);
    EXPECT_FALSE (seam.copyPlayingRowClip (2, *clip)) << "row 2 plays no cell";
    EXPECT_TRUE (seam.getStackPlaybackStatus().rows[0].playing);

    const auto part = rig.home.home().getChildFile ("remote.mid");
    corvane::test::midistack::writeNoteRun (part, 4, 1.0, 0.5);
    EXPECT_FALSE (seam.sendFileToStackRow ("remote.mid", 2)) << "a relative path names no file";
    EXPECT_TRUE (seam.sendFileToStackRow (part.getFullPathName(), 2));
    EXPECT_TRUE (seam.loadPathIntoStackCell (part.getFullPathName(), 3, 3));
    EXPECT_EQ (rig.processor->stack().getStackModelCopy().cellAt (3, 3).state, 1);

    seam.stopStack();
    EXPECT_EQ (seam.getStackLaunchScope().scope, StackScope::stopped);
}
// The length a split source loops over: whole bars of the file's own metre,
// measured to the last event of any track.
TEST (MasterStack, theLoopLengthOfAFileIsItsLastEventRoundedUpToWholeBars)
{
    corvane::test::ScopedTestHome home;
    namespace fx = corvane::test::midistack;
    // Builds a track with one note, a beat long, that ends at lastBeat in quarter notes. The
    // denominator is given as a power of two, as MIDI files store it: 2 stands for 4 and 3 for 8.
    auto withMetre = [] (int numerator, int denominatorPower, double lastBeat, int tpq)
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (numerator, 1 << denominatorPower));
        // The time-signature helper cannot write a numerator of 0.
        if (numerator == 0)
        {
            // The bytes of a time-signature meta event: type 0x58, four data bytes, then numerator
            // 0, the denominator's power, 24 clocks a click and 8 thirty-seconds a quarter note.
            // It replaces the only event so far, at index 0.
            const juce::uint8 raw[] = { 0xff, 0x58, 0x04, 0x00, (juce::uint8) denominatorPower, 24, 8 };
            track.getEventPointer (0)->message = juce::MidiMessage (raw, (int) sizeof (raw));
        }
        fx::addNotes (track, tpq, { { lastBeat - 1.0, 1.0 } });
        return track;
    };

    struct Case { const char* what; juce::File file; double beats; };
    const auto dir = home.home();
    juce::MidiMessageSequence drumsOnly, longTail;
    fx::addNotes (drumsOnly, 480, { { 0.0, 0.5 } });
    fx::addNotes (longTail, 480, { { 0.0, 13.0 } });
    const auto smpte = dir.getChildFile ("smpte.mid");
    {
        // SMPTE files count time in frames and have no quarter note, so no length in beats can be
        // given. The inner scope closes the stream, so the file is complete on disk before it is
        // measured.
        juce::MidiFile midi;
        midi.setSmpteTimeFormat (25, 40);
        midi.addTrack (drumsOnly);
        juce::FileOutputStream out (smpte);
        midi.writeTo (out, 1);
    }
    const auto text = dir.getChildFile ("text.mid");
    text.replaceWithText ("not a midi file");

    // A bar lasts numerator * 4 / denominator quarter notes. In 6/8 that is 3, so an end at 4
    // rounds up to 6; in 3/4 an end at 10 needs four bars, 12. An end exactly on a bar line adds
    // no bar. Files that cannot be measured give 0, which callers must not take for a loop length.
    const Case cases[] = {
        { "3/4 ending at 10", fx::writeMidiFile (dir.getChildFile ("a.mid"), 480, { withMetre (3, 2, 10.0, 480) }), 12.0 },
        { "6/8 ending at 4", fx::writeMidiFile (dir.getChildFile ("b.mid"), 96, { withMetre (6, 3, 4.0, 96) }), 6.0 },
        { "on a bar line", fx::writeMidiFile (dir.getChildFile ("c.mid"), 480, { withMetre (4, 2, 8.0, 480) }), 8.0 },
        { "no metre: 4/4", fx::writeMidiFile (dir.getChildFile ("d.mid"), 480, { drumsOnly }), 4.0 },
        { "numerator 0: 4/4", fx::writeMidiFile (dir.getChildFile ("e.mid"), 480, { withMetre (0, 2, 5.0, 480) }), 8.0 },
        { "the longest track counts", fx::writeMidiFile (dir.getChildFile ("f.mid"), 480, { drumsOnly, longTail }), 16.0 },
        { "no events", fx::writeMidiFile (dir.getChildFile ("g.mid"), 480, { juce::MidiMessageSequence() }), 0.0 },
        { "SMPTE time", smpte, 0.0 },
        { "not MIDI", text, 0.0 },
        { "missing", dir.getChildFile ("gone.mid"), 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (MasterStack::computeLoopLengthBeats (c.file), c.beats) << c.what;
}
// The grid's key-shift label reads the processor's own settings and cells;
// a cell outside the grid has nothing to show rather than a neighbour's label.
TEST (MasterStack, aCellsKeyShiftLabelComesFromTheProcessorsSettings)
{
    StackRig rig;
    KeyShiftSettings settings;
    settings.enabled = true;
    settings.algorithm = "quantize";
    settings.targetRoot = 2;
    settings.scaleType = "minor";
    rig.processor->transforms().setKeyShiftSettings (settings);

    struct Case { int row, column, status; const char* targetKey; };
    // Target root 2 is D, counted in semitones from C. The out-of-range cases step one past each
    // edge of the grid: with four cells to a row, an unchecked column 4 of row 1 would land on the
    // first cell of row 2.
    const Case cases[] = {
        { 0, 0, CellKeyShiftInfo::drumRow, "" },
        { 1, 0, CellKeyShiftInfo::shifted, "D min" },
        { 1, 1, CellKeyShiftInfo::nothingToShow, "" },   // empty cell
        { 4, 0, CellKeyShiftInfo::nothingToShow, "" },
        { -1, 0, CellKeyShiftInfo::nothingToShow, "" },
        { 1, 4, CellKeyShiftInfo::nothingToShow, "" },
        { 1, -1, CellKeyShiftInfo::nothingToShow, "" },
    };
    for (const auto& c : cases)
    {
        const auto info = rig.processor->stack().resolveCellKeyShift (c.row, c.column);
        EXPECT_EQ (info.status, c.status) << c.row << "," << c.column;
        EXPECT_EQ (info.targetKey, c.targetKey) << c.row << "," << c.column;
    }

    // The same cell showed a shift a moment ago, so the label has to follow the current settings
    // and not an earlier answer.
    settings.enabled = false;
    rig.processor->transforms().setKeyShiftSettings (settings);
    EXPECT_EQ (rig.processor->stack().resolveCellKeyShift (1, 0).status, CellKeyShiftInfo::nothingToShow);
}
} // namespace MasterStackTest
