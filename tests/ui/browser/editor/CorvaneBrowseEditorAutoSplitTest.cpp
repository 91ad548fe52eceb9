// The AutoSplit overlay in the browser window on a real processor: opened
// once over the whole window, its send filling stack rows with the
// source's tempo and key, Cancel and Escape, its part preview followed by
// the window's playback update, the window's close, and the split of a
// whole library file into stack rows.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneLog.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/LibraryTestSupport.h"
#include "master/MasterProcessorTestSupport.h"
#include "master/MasterUpdateCheck.h"
#include "master/audition/MasterAudition.h"
#include "master/split/SplitResults.h"
#include "master/stack/MasterStack.h"
#include "support/LocalHttpServer.h"
#include "support/QuietWindowSeams.h"
#include "support/TestEnvironment.h"
#include "ui/variations/split/autosplit/AutoSplitOverlay.h"
#include "foundation/userdata/MidiStackModel.h"
#include "library/database/CorvaneDatabase.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/drawer/StackHost.h"
#include "ui/browser/drawer/VariationTools.h"
#include "ui/browser/listarea/FileActions.h"
#include "ui/inspector/actions/FileContextMenu.h"
#include "ui/browser/status/WindowStatusBar.h"

#include <gtest/gtest.h>

namespace CorvaneBrowseEditorAutoSplitTest
{
using corvane::test::master::deliverPendingMessages;
using corvane::test::master::pumpUntil;

/** One track per (channel, program, notes): a type-1 song at 480 ticks. */
struct SongTrack
{
    // Channels count from 1, as the JUCE message factories take them, so 10 is the General MIDI
    // drum channel.
    int channel;
    // A zero-based program number. A negative value writes no program change at all, as the drum
    // track does with -1.
    int program;
    std::vector<std::pair<double, int>> notes;   // (beat, pitch)
    // One length for every note of the track, in beats. Each initialiser below that leaves it out
    // gets half a beat.
    double lengthBeats = 0.5;
};

// Writes a metre track in 4/4 followed by one MIDI track for each entry, and hands the file back
// so a test can name it in one expression. A write that fails marks the test failed but does not
// stop it. The output stream appends to a file that already exists, so each song needs a path of
// its own.
juce::File writeSong (const juce::File& file, const std::vector<SongTrack>& tracks)
{
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    juce::MidiMessageSequence metre;
    metre.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);
    midi.addTrack (metre);
    for (const auto& wanted : tracks)
    {
        juce::MidiMessageSequence track;
        if (wanted.program >= 0)
            track.addEvent (juce::MidiMessage::programChange (wanted.channel, wanted.program), 0.0);
        for (const auto& [beat, pitch] : wanted.notes)
        {
            // Beats become ticks here: a note at beat 1.5 starts at tick 720, and with a length of
            // 0.25 its note-off lands on tick 840.
            track.addEvent (juce::MidiMessage::noteOn (wanted.channel, pitch, (juce::uint8) 100), 480.0 * beat);
            track.addEvent (juce::MidiMessage::noteOff (wanted.channel, pitch), 480.0 * (beat + wanted.lengthBeats));
        }
        track.updateMatchedPairs();
        midi.addTrack (track);
    }
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file);
    EXPECT_TRUE (out.openedOk() && midi.writeTo (out));
    return file;
}

// Spaces count notes evenly from beat 0 and cycles through the pitches. A step of 1.0, a count of
// 8 and four pitches give beats 0 to 7 with the pitch list played twice. The list must not be
// empty when count is above zero, since the index is taken modulo its size.
std::vector<std::pair<double, int>> every (double step, int count, std::vector<int> pitches)
{
    std::vector<std::pair<double, int>> notes;
    for (int i = 0; i < count; ++i)
        notes.emplace_back (i * step, pitches[(size_t) i % pitches.size()]);
    return notes;
}

// A drum kit, a bass, chords over more than an octave and a high line: one
// part for each stack row.
const SongTrack drums { 10, -1, { { 0, 36 }, { 0.5, 42 }, { 1, 36 }, { 1.5, 42 }, { 2, 38 } }, 0.25 };
const SongTrack bass { 2, 33, every (1.0, 8, { 36, 38, 40, 43 }) };
// The same program and pitches as bass on another channel, with 12 notes instead of 8. Put in one
// song, the two compete for the bass row.
const SongTrack busierBass { 5, 33, every (1.0, 12, { 36, 38, 40, 43 }) };
// Two chords held for four beats each. Both reach 16 semitones from lowest to highest note, 48 to
// 64 and 53 to 69.
const SongTrack keys { 3, 0, { { 0, 48 }, { 0, 55 }, { 0, 64 }, { 4, 53 }, { 4, 60 }, { 4, 69 } }, 4.0 };
const SongTrack lead { 4, 80, every (0.5, 12, { 72, 74, 76, 79 }) };

// Each test starts with a window on a settled processor, an empty stack set, and a proposal of
// three parts ready to hand to the overlay. The proposal and source record are built by hand, so
// the overlay tests depend on no real split or library row.
class AutoSplitWindow : public ::testing::Test
{
protected:
    AutoSplitWindow()
    {
        CorvaneLog::ensureLogger();
        processor = corvane::test::master::makeSettledLibraryProcessor();
        // A closed port leaves the update check with nothing to answer it, so no test depends on
        // the network. It is set before the window is built.
        processor->updateCheck().setUpdateVersionFileUrl (
            corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (900, 600);
        deliverPendingMessages();
        processor->stack().newEmptyStackSet();

        const auto folder = home.home().getChildFile ("parts");
        for (int i = 0; i < 3; ++i)
        {
            const auto file = folder.getChildFile ("part" + juce::String (i) + ".mid");
            // The parts are real files on disk because the tests send them to stack cells and play
            // them.
            corvane::test::master::writeSmallMidiFile (file);
            SplitPartDto part;
            part.name = "Part " + juce::String (i);
            part.channel = i + 1;
            part.noteCount = 4;
            part.filePath = file.getFullPathName();
            proposal.parts.push_back (part);
        }
        // Indexed by part, giving the stack row proposed for it. Parts 0 and 1 go to rows 0 and 1,
        // and the -1 leaves part 2 without a row until a test assigns one.
        proposal.roleOfPart = { 0, 1, -1 };
        proposal.loopLengthBeats = 4.0;
        // A record filled in memory. Its tempo and key are what the sent cells must carry, and
        // both differ from the values used for the library rows in later tests.
        source.found = true;
        source.id = 3;
        source.fileName = "song.mid";
        source.filePath = home.home().getChildFile ("song.mid").getFullPathName();
        source.tempo = 100;
        source.key = "A min";
    }

    ~AutoSplitWindow() override
    {
        // The window refers to the processor, so it goes first. Messages it left behind are then
        // delivered while the processor and the test home still exist.
        editor.reset();
        deliverPendingMessages();
    }

    juce::String partPath (int i) const { return proposal.parts[(size_t) i].filePath; }
    // A snapshot: a test that changes the stack must call this again to see the change.
    MidiStackModel stack() const { return processor->stack().getStackModelCopy(); }
    // State 0 marks a free cell, and one cell in any other state among the 16 makes this false.
    bool stackIsEmpty() const
    {
        const auto model = stack();
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                if (model.cellAt (row, column).state != 0)
                    return false;
        return true;
    }

    // Declared first and so destroyed last, after the processor and window that use files below
    // it.
    corvane::test::ScopedTestHome home;
    std::unique_ptr<CorvaneMasterProcessor> processor;
    std::unique_ptr<CorvaneBrowseEditor> editor;
    AutoSplitProposal proposal;
    CorvaneDatabase::FileRecord source;
    corvane::test::QuietWindowSeams quiet;   // last: its seams go before the window
};

TEST_F (AutoSplitWindow, OneOverlayAtATimeWhoseSendFillsTheChosenRowsOfOneColumn)
{
    editor->variationTools().showAutoSplitOverlay (source, proposal, true);
    auto* overlay = editor->variationTools().getAutoSplitOverlay();
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), overlay);
    EXPECT_EQ (overlay->getTitle(), "Send parts to the MidiStack");

    // A second proposal while it is open is dropped.
    editor->variationTools().showAutoSplitOverlay (source, {}, false);
    EXPECT_EQ (editor->variationTools().getAutoSplitOverlay(), overlay);
    // The second proposal had no parts, so three rows show that the first one is still in place.
    EXPECT_EQ (overlay->getNumRows(), 3);

    // Gives the part without a row the last one and leaves row 2 without a part, so the send has a
    // gap to keep.
    overlay->assignRow (2, 3);
    overlay->getSendButton().triggerClick();
    // A triggered click arrives as a message, so the overlay is still open when the call returns
    // and the loop must run.
    ASSERT_TRUE (pumpUntil ([&] { return editor->variationTools().getAutoSplitOverlay() == nullptr; }));

    const auto model = stack();
    const struct { int row; int part; } placed[] { { 0, 0 }, { 1, 1 }, { 3, 2 } };
    for (const auto& p : placed)
    {
        const auto& cell = model.cellAt (p.row, 0);
        EXPECT_EQ (cell.filePath, partPath (p.part)) << p.row;
        EXPECT_EQ (cell.tempo, 100) << p.row;
        EXPECT_EQ (cell.key, "A min") << p.row;
    }
    EXPECT_EQ (model.cellAt (2, 0).state, 0);
    const auto labels = processor->stack().getStackRowLabels();
    // The notice names the filled rows alone: row 2 is absent, and the channels are the 1, 2 and 3
    // given to the parts in the fixture.
    EXPECT_EQ (editor->statusBar().getStatusPanel().getNoticeText(),
               "Sent to column 1: " + labels[0] + " <- Ch 1 | " + labels[1] + " <- Ch 2 | " + labels[3] + " <- Ch 3");
}

TEST_F (AutoSplitWindow, CancelAndAPlainEscapeCloseTheOverlayWithoutSending)
{
    // The two routes differ in timing: the Cancel click is posted as a message, while Escape is
    // handed directly to the overlay's key handler. The wait below covers both.
    const struct { const char* what; std::function<void (AutoSplitOverlay&)> close; } closers[] {
        { "Cancel", [] (AutoSplitOverlay& o) { o.getCancelButton().triggerClick(); } },
        { "Escape", [] (AutoSplitOverlay& o) { o.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); } },
    };
    for (const auto& c : closers)
    {
        editor->variationTools().showAutoSplitOverlay (source, proposal, true);
        auto* overlay = editor->variationTools().getAutoSplitOverlay();
        ASSERT_NE (overlay, nullptr) << c.what;
        // The false return says the key was not consumed. Delivering the messages before the next
        // check also catches a close that was merely postponed.
        EXPECT_FALSE (overlay->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0)));
        deliverPendingMessages();
        ASSERT_EQ (editor->variationTools().getAutoSplitOverlay(), overlay) << "Ctrl+Escape leaves it open";

        c.close (*overlay);
        // The overlay must be gone before the next pass, because a proposal shown while one is
        // open is dropped.
        EXPECT_TRUE (pumpUntil ([&] { return editor->variationTools().getAutoSplitOverlay() == nullptr; })) << c.what;
        EXPECT_TRUE (stackIsEmpty()) << c.what;
    }
}

TEST_F (AutoSplitWindow, APartPreviewEndsTheSplitPanelsMarksAndFollowsTheAudition)
{
    processor->prepareToPlay (48000.0, 512);
    auto* panel = editor->variationTools().getSplitPanel();
    ASSERT_NE (panel, nullptr);
    // Puts a visible mark on the source thumbnail first. A negative playhead means no mark, so
    // without this step the check after playPart could pass with nothing cleared.
    panel->getSourceThumbnail().setPlayhead (0.5f, 4.0);

    editor->variationTools().showAutoSplitOverlay (source, proposal, true);
    auto* overlay = editor->variationTools().getAutoSplitOverlay();
    ASSERT_NE (overlay, nullptr);
    overlay->playPart (1);
    EXPECT_LT (panel->getSourceThumbnail().getPlayhead(), 0.0f);
    EXPECT_EQ (processor->audition().getCurrentAuditionPath(), partPath (1));

    // The audition reports that it is playing once a block has been processed, so a block runs
    // before the state is read.
    corvane::test::master::runBlock (*processor);
    ASSERT_TRUE (processor->audition().getPlaybackState().playing);
    // Called by hand in place of the window's periodic update. This step carries the audition's
    // state to the overlay, which then marks the preview as started and moves the row's playhead.
    editor->audition().updatePanelsPlaybackState();
    EXPECT_TRUE (overlay->hasPreviewStarted());
    EXPECT_GE (overlay->getRow (1)->getThumbnail().getPlayhead(), 0.0f);

    processor->audition().stopPlayback();
    // Stopping also needs a block and an update before the overlay drops its preview. An index of
    // -1 then means that no part is playing.
    corvane::test::master::runBlock (*processor);
    editor->audition().updatePanelsPlaybackState();
    EXPECT_EQ (overlay->getPreviewIndex(), -1);
    EXPECT_FALSE (overlay->getRow (1)->isPlaying());
    processor->releaseResources();
}

TEST_F (AutoSplitWindow, ClosingTheWindowDeletesTheOverlayAndStopsItsPreview)
{
    processor->prepareToPlay (48000.0, 512);
    editor->variationTools().showAutoSplitOverlay (source, proposal, true);
    // A safe pointer turns null when the component is deleted, so it can be compared after the
    // window has gone, where a plain pointer would dangle.
    const juce::Component::SafePointer<AutoSplitOverlay> overlay (editor->variationTools().getAutoSplitOverlay());
    ASSERT_NE (overlay, nullptr);
    overlay->playPart (0);
    corvane::test::master::runBlock (*processor);
    ASSERT_TRUE (processor->audition().getPlaybackState().playing);

    editor.reset();
    EXPECT_EQ (overlay, nullptr);
    EXPECT_TRUE (processor->audition().getCurrentAuditionPath().isEmpty());
    deliverPendingMessages();   // the overlay's modal callback arrives after the window
    processor->releaseResources();
}

TEST_F (AutoSplitWindow, AFileWhosePartsFitTheRowsGoesStraightInAndAConflictAsksFirst)
{
    const auto songs = home.home().getChildFile ("songs");
    const auto fits = writeSong (songs.getChildFile ("fits.mid"), { drums, bass, keys, lead });
    // The lead is swapped for a second bass, so there are still four parts but two of them want
    // the same row.
    const auto clash = writeSong (songs.getChildFile ("clash.mid"), { drums, bass, keys, busierBass });
    // The split is asked for by library id, so both songs need a row in the database. Their tempo
    // of 96 is what the filled cells are checked against.
    for (const auto& [id, file] : { std::pair<int, juce::File> { 21, fits }, std::pair<int, juce::File> { 22, clash } })
        ASSERT_TRUE (corvane::test::master::execOnLibrary (
            ("INSERT INTO midi_files (id, file_name, file_path, date_added, tempo, key) VALUES (" + juce::String (id) + ", '"
             + file.getFileName() + "', '" + file.getFullPathName() + "', 0, 96, 'D min')").toRawUTF8()));

    editor->variationTools().splitTracksIntoStack (21);
    // There is no wait here: the parts are in the stack by the time the call returns, and no
    // overlay has opened.
    EXPECT_EQ (editor->variationTools().getAutoSplitOverlay(), nullptr);
    auto model = stack();
    for (int row = 0; row < 4; ++row)
    {
        EXPECT_NE (model.cellAt (row, 0).state, 0) << row;
        EXPECT_EQ (model.cellAt (row, 0).tempo, 96) << row;
    }

    // Starts the conflict case from an empty stack, so the last check proves that nothing is sent
    // before the user confirms.
    processor->stack().newEmptyStackSet();
    editor->variationTools().splitTracksIntoStack (22);
    auto* overlay = editor->variationTools().getAutoSplitOverlay();
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getTitle(), "Split clash.mid and send it to the MidiStack");
    EXPECT_EQ (overlay->getNumRows(), 4);
    EXPECT_TRUE (stackIsEmpty());
}

TEST_F (AutoSplitWindow, TheFileMenuSendsAOneTrackFileWholeToItsRowAndSaysWhenThatCannotBe)
{
    // Starts capturing before the first menu action, since the checks below look for lines logged
    // along the way.
    corvane::test::master::LibraryLogCapture log;
    const auto song = writeSong (home.home().getChildFile ("songs/bass only.mid"), { bass });
    ASSERT_TRUE (corvane::test::master::execOnLibrary (
        ("INSERT INTO midi_files (id, file_name, file_path, date_added, tempo, key) VALUES (31, '" + song.getFileName()
         + "', '" + song.getFullPathName() + "', 0, 92, 'E min')").toRawUTF8()));
    // Plays the user's menu choice with a selection of the given size. The entries are copies of
    // one another, so two entries test the size of the selection and not its contents.
    const auto choose = [&] (juce::int64 id, int item, int entries = 1) {
        std::vector<FileMenuEntry> chosen ((size_t) entries, { id, song.getFullPathName(), song.getFileName(), {}, {}, 92 });
        editor->fileActions().handleFileMenuResult (item, chosen, {});
    };
    const auto labels = processor->stack().getStackRowLabels();

    choose (31, FileMenuIds::splitTracksAutomatically, 2);
    EXPECT_TRUE (stackIsEmpty()) << "one file is split at a time";

    choose (31, FileMenuIds::splitTracksAutomatically);
    EXPECT_EQ (editor->variationTools().getAutoSplitOverlay(), nullptr);
    const auto sent = stack();
    // Row 1 is the bass row, and column 0 is its first free cell in an empty stack.
    const auto& cell = sent.cellAt (1, 0);
    EXPECT_EQ (cell.filePath, song.getFullPathName()) << "the whole file, not a part of it";
    EXPECT_EQ (cell.dbId, 31);
    EXPECT_EQ (cell.tempo, 92);
    EXPECT_EQ (cell.key, "E min");
    EXPECT_EQ (editor->statusBar().getStatusPanel().getNoticeText(), "One track: sent whole file to " + labels[1]);
    EXPECT_TRUE (log.contains ("AutoSplit: bass only.mid parts=1 conflict=0 lenBeats="));

    // A full bass row sends a bass nowhere else: the drum row would play it
    // as drum sounds, the harmony and melody rows on a pad or a piano; the
    // user is told. A full stack says so.
    for (int column = 1; column < 4; ++column)
        ASSERT_EQ (processor->stack().loadStackCellFromFile (1, column, song, 31, 92, "E min", 0.0, 0.0), 0);
    choose (31, FileMenuIds::splitTracksAutomatically);
    EXPECT_EQ (editor->statusBar().getStatusPanel().getNoticeText(), "No free cell in a row that plays this part");
    for (const int row : { 0, 2, 3 })
        EXPECT_EQ (stack().cellAt (row, 0).state, 0) << row;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (stack().cellAt (row, column).state == 0)
            {
                // Fills the 12 cells left in the other rows, which changes the answer from no
                // fitting row to a full stack.
                ASSERT_EQ (processor->stack().loadStackCellFromFile (row, column, song, 31, 92, "E min", 0.0, 0.0), 0);
            }
    choose (31, FileMenuIds::splitTracksAutomatically);
    EXPECT_EQ (editor->statusBar().getStatusPanel().getNoticeText(), "Stack is full");
    EXPECT_TRUE (log.contains ("AutoSplit: single-part send failed, stackFull=1"));

    // No library row has this id. The entry still carries the song's real path, so the failure
    // shows that the file is looked up by id.
    choose (999, FileMenuIds::splitTracksAutomatically);
    EXPECT_EQ (editor->statusBar().getStatusPanel().getNoticeText(), "Split send failed");
    EXPECT_TRUE (log.contains ("AutoSplit: db id not found 999"));
}

TEST_F (AutoSplitWindow, TheFileMenusRandomSetFillsTheStackAndAsksFirstOnceCellsAreLoaded)
{
    // Five files of each role in one key: four for each row even when the
    // seed (never placed) is one of them.
    juce::String rows;
    int id = 40;
    for (const auto* role : { "drums", "bass", "chord", "melody" })
        for (int i = 0; i < 5; ++i)
        {
            // The id is raised before use, so the files get 41 to 60: drums 41 to 45, bass 46 to
            // 50, chords 51 to 55 and melodies 56 to 60.
            const auto file = home.home().getChildFile ("lib/" + juce::String (role) + " " + juce::String (++id) + ".mid");
            corvane::test::master::writeSmallMidiFile (file);
            rows << (rows.isEmpty() ? "" : ", ") << "(" << id << ", '" << file.getFileName() << "', '"
                 << file.getFullPathName() << "', 0, 'A minor', '" << role << "', 100)";
        }
    ASSERT_TRUE (corvane::test::master::execOnLibrary (
        ("INSERT INTO midi_files (id, file_name, file_path, date_added, key, midi_classification, tempo) VALUES " + rows)
            .toRawUTF8()));
    // The seed is the first drum file by id. Leaving it out still leaves four drum files for the
    // four cells of that row.
    const std::vector<FileMenuEntry> chosen { { 41, "/m/x.mid", "x.mid", {}, {}, 100 } };
    const auto loadedCells = [&] {
        int loaded = 0;
        const auto model = stack();
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                loaded += model.cellAt (row, column).state == 1 ? 1 : 0;
        return loaded;
    };

    // An empty stack is filled without a question.
    editor->fileActions().handleFileMenuResult (FileMenuIds::sendRandomSetToStack, chosen, {});
    ASSERT_EQ (loadedCells(), 16);
    const auto before = stack();

    // Null both when nothing is modal and when the modal component is not an alert window, so the
    // waits below can use it for opening and closing alike.
    const auto question = [] { return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()); };
    // Finds a button by its exact text among the box's direct children. It returns false when
    // there is none, so a renamed button fails at once instead of running into a timeout.
    const auto press = [] (juce::AlertWindow& box, const juce::String& text) {
        for (auto* child : box.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            {
                button->triggerClick();
                return true;
            }
        return false;
    };
    editor->fileActions().handleFileMenuResult (FileMenuIds::sendRandomSetToStack, chosen, {});
    ASSERT_TRUE (pumpUntil ([&] { return question() != nullptr; }));
    EXPECT_EQ (question()->getName(), "MidiStack contains files");
    ASSERT_TRUE (press (*question(), "Cancel"));
    ASSERT_TRUE (pumpUntil ([&] { return question() == nullptr; }));
    // Lets any work queued behind the answer run first, so a fill that came late would show up in
    // the comparison.
    deliverPendingMessages();
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ (stack().cellAt (row, column).dbId, before.cellAt (row, column).dbId) << row << "," << column;

    // "Fill empty only" leaves the loaded cells as they were.
    processor->stack().clearStackCell (2, 3);
    editor->fileActions().handleFileMenuResult (FileMenuIds::sendRandomSetToStack, chosen, {});
    ASSERT_TRUE (pumpUntil ([&] { return question() != nullptr; }));
    ASSERT_TRUE (press (*question(), "Fill empty only"));
    // The fill follows the answer through the message loop, so wait for the freed cell before
    // comparing the rest with the earlier snapshot.
    ASSERT_TRUE (pumpUntil ([&] { return stack().cellAt (2, 3).state == 1; }));
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (row != 2 || column != 3)
            {
                EXPECT_EQ (stack().cellAt (row, column).dbId, before.cellAt (row, column).dbId) << row << "," << column;
            }
}
} // namespace CorvaneBrowseEditorAutoSplitTest
