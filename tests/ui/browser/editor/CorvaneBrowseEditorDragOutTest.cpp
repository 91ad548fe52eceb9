// Drags leaving the browser window on a real processor in a temporary home:
// the files handed to the other program for a payload (library paths, loop
// cuts, the log line), the render request of a library file and the drag
// image cut to a file's loop region.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "analysis/read/NoteOverview.h"
#include "analysis/read/NotePatternRanges.h"
#include "audition/AuditionPlayer.h"
#include "foundation/CorvaneLog.h"
#include "master/audition/MasterAudition.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/LibraryTestSupport.h"
#include "master/library/MasterLibrary.h"
#include "master/transforms/MasterTransformSettings.h"
#include "master/MasterUpdateCheck.h"
#include "ui/browser/drag/DragImage.h"
#include "ui/browser/drag/DragPayload.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "support/LocalHttpServer.h"
#include "support/MidiTestFiles.h"
#include "support/TestEnvironment.h"
#include "analysis/harmony/KeyShiftSettings.h"
#include "analysis/transform/TransformChain.h"
#include "audition/AuditionClock.h"
#include "library/database/CorvaneDatabase.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/drawer/TransformTools.h"
#include "ui/browser/listarea/FileActions.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/inspector/output/OutputChoice.h"
#include "ui/pianoroll/export/MidiDragExport.h"

#include <gtest/gtest.h>

namespace CorvaneBrowseEditorDragOutTest
{
using corvane::test::master::deliverPendingMessages;
using corvane::test::master::execOnLibrary;
using corvane::test::master::LibraryLogCapture;
using corvane::test::master::makeSettledLibraryProcessor;
using corvane::test::master::scalarOnLibrary;

// Adds a row directly to the library's database and returns its id. The highest id is the new
// row's as long as ids grow and nothing else inserts in between. Name and path go between single
// quotes unchanged, so test files need names without that character. A tempo of 0 or an empty time
// signature is stored as given, which the render request test uses.
juce::int64 insertLibraryFile (const juce::File& file, int tempo, const juce::String& timeSignature,
                               const juce::String& classification = "drums")
{
    const auto sql = "INSERT INTO midi_files (file_name, file_path, midi_classification, tempo, time_signature, date_added)"
                     " VALUES ('" + file.getFileName() + "', '" + file.getFullPathName() + "', '" + classification + "', "
                     + juce::String (tempo) + ", '" + timeSignature + "', 0)";
    EXPECT_TRUE (execOnLibrary (sql.toRawUTF8()));
    return scalarOnLibrary ("SELECT max(id) FROM midi_files");
}

/** Beats files with a time signature of their own at tick 0. */
bool writeMeteredFile (const juce::File& file, int beats, int numerator, int denominator)
{
    // Notes start 480 ticks apart and last 240, each one semitone above the one before, from 40
    // up. Six beats give starts at ticks 0 to 2400 and a last note-off at 2640. The result is that
    // of the file write, so callers have to check it.
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (numerator, denominator), 0.0);
    for (int i = 0; i < beats; ++i)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, 40 + i, (juce::uint8) 100), i * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 40 + i), i * 480.0 + 240.0);
    }
    // Links each note-on to its note-off, which the sequence doesn't do by itself when events are
    // added.
    track.updateMatchedPairs();
    return corvane::test::writeTrackFile (file, track);
}

// The window is opened in the constructor, as these tests change the library, the loop regions and
// the transforms while it is open. No mouse drag takes place: payloads go straight to the window's
// file actions, and the files handed out are then read back from disk.
class BrowseDragOut : public ::testing::Test
{
protected:
    BrowseDragOut()
    {
        // The logger has to exist before the tests capture log lines.
        CorvaneLog::ensureLogger();
        seams.prompts.checkLowDiskSpace = [] {};
        seams.prompts.legacyConnectorInstalled = [] { return false; };
        seams.prompts.legacyImportCandidate = [] { return false; };
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        // The processor is made here and not at its declaration, so that the logger and the seams
        // are in place before it.
        processor = makeSettledLibraryProcessor();
        processor->updateCheck().setUpdateVersionFileUrl (
            corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        deliverPendingMessages();
    }

    ~BrowseDragOut() override
    {
        // The window holds on to the processor, so it is closed first; the seams are shared by
        // later editors and have to be emptied for the next test.
        editor.reset();
        CorvaneBrowseEditor::setSeamsForNewEditors ({});
        deliverPendingMessages();
    }

    juce::File midi (const juce::String& name) const { return home.home().getChildFile ("midi").getChildFile (name); }

    // Passes the payload as the drag's description, with no source component and a position of
    // zero, so the answer can depend only on the payload and the window's state. Both files and
    // canMove are outputs.
    bool dropExternally (const juce::var& payload, juce::StringArray& files, bool& canMove)
    {
        const juce::DragAndDropTarget::SourceDetails details (payload, nullptr, {});
        return editor->fileActions().shouldDropFilesWhenDraggedExternally (details, files, canMove);
    }

    corvane::test::ScopedTestHome home;
    CorvaneBrowseEditor::Seams seams;
    std::unique_ptr<CorvaneMasterProcessor> processor;
    std::unique_ptr<CorvaneBrowseEditor> editor;
};

TEST_F (BrowseDragOut, ThreeFilesLeaveTheWindowAsLibraryFilesWithTheLoopedOneCut)
{
    const auto a = midi ("a.mid"), b = midi ("b.mid"), c = midi ("c.mid");
    ASSERT_TRUE (corvane::test::writeBeatsFile (a, 8));
    ASSERT_TRUE (corvane::test::writeBeatsFile (b, 8));
    ASSERT_TRUE (corvane::test::writeBeatsFile (c, 16));
    const auto idA = insertLibraryFile (a, 120, "4/4");
    const auto idB = insertLibraryFile (b, 120, "4/4");
    // c is outside the library and its id is missing: "dbIds" is shorter than "paths".
    editor->fileList().getLoopRegions().setRegion (c.getFullPathName(), 0.25f, 0.75f);

    // The first path is a stale copy somewhere else: the library's path wins.
    const auto payload = makeDragPayload ({ "/gone/a +1 octave_123.mid", b.getFullPathName(), c.getFullPathName() },
                                          { idA, idB });
    // The capture starts before the drop so that it sees the line the drop writes.
    LibraryLogCapture log;
    juce::StringArray files;
    // Starts as true, so the false checked below must have been set by the call.
    bool canMove = true;
    ASSERT_TRUE (dropExternally (payload, files, canMove));
    EXPECT_FALSE (canMove);
    ASSERT_EQ (files.size(), 3);
    EXPECT_EQ (files[0], a.getFullPathName());
    EXPECT_EQ (files[1], b.getFullPathName());
    const juce::File cut (files[2]);
    // The looped file is replaced by a newly written one, while the other two leave as the
    // library's own files.
    EXPECT_NE (files[2], c.getFullPathName());
    EXPECT_TRUE (cut.existsAsFile());
    EXPECT_TRUE (log.contains (" files=3 loopFiltered=1"));
    EXPECT_TRUE (log.contains ("Browse drag -> external conversion check: mouse="));

    // The cut holds the middle half of the 16 beats.
    const auto overview = loadNoteOverview (cut);
    // On disk such a file is 15.5 beats long, as its last note ends half a beat after beat 15. The
    // region from 0.25 to 0.75 then runs from beat 3.875 to 11.625, which keeps the notes starting
    // on beats 4 to 11: eight.
    EXPECT_EQ (overview.notes.size(), 8u);

    // A region over the whole file is no region; a payload of anything else hands nothing out.
    editor->fileList().getLoopRegions().setRegion (c.getFullPathName(), 0.0f, 1.0f);
    // Emptied so that the next check can't be met by paths from the drop before.
    files.clear();
    ASSERT_TRUE (dropExternally (makeDragPayload (c.getFullPathName(), -1), files, canMove));
    EXPECT_EQ (files, juce::StringArray (c.getFullPathName()));
    files.clear();
    // A refused payload gives false and no files, yet it still writes its log line, with both
    // counts at 0.
    EXPECT_FALSE (dropExternally (juce::var ("not a payload"), files, canMove));
    EXPECT_TRUE (files.isEmpty());
    EXPECT_TRUE (log.contains (" files=0 loopFiltered=0"));
}

TEST_F (BrowseDragOut, WithAKeyShiftOnTheFileLeavesAsItsTransposedRenderCutToItsLoop)
{
    const auto f = midi ("Riff.mid");
    ASSERT_TRUE (corvane::test::writeBeatsFile (f, 8, 1, 60));
    const auto id = insertLibraryFile (f, 120, "4/4", "melody");
    // The shift is counted from the file's stored key: from C to target root 2, which is D, makes
    // two semitones up.
    ASSERT_TRUE (execOnLibrary (("UPDATE midi_files SET key = 'C' WHERE id = " + juce::String (id)).toRawUTF8()));
    KeyShiftSettings keyShift;
    keyShift.enabled = true;
    keyShift.algorithm = "transpose";
    keyShift.targetRoot = 2;
    processor->transforms().setKeyShiftSettings (keyShift);

    // Each call starts a new drop with an empty list, so a loop region or transform set in between
    // shows in the next file.
    const auto handOut = [&]
    {
        juce::StringArray files;
        bool canMove = true;
        EXPECT_TRUE (dropExternally (makeDragPayload (f.getFullPathName(), id), files, canMove));
        return juce::File (files[0]);
    };
    // Sorted, so files are compared by the pitches they hold and not by the order in which the
    // notes were read.
    const auto pitches = [] (const juce::File& file)
    {
        std::vector<int> notes;
        for (const auto& n : loadNoteOverview (file).notes)
            notes.push_back (n.noteNumber);
        std::sort (notes.begin(), notes.end());
        return notes;
    };

    const auto rendered = handOut();
    // The transposed file is written to the drag cache and its name carries the new key, so the
    // library file itself is not what leaves the window.
    EXPECT_EQ (rendered.getParentDirectory(), MidiDragExport::getDragCacheFolder());
    EXPECT_TRUE (rendered.getFileName().startsWith ("Riff D")) << rendered.getFileName();
    auto expected = pitches (f);
    for (auto& n : expected)
        n += 2;
    EXPECT_EQ (pitches (rendered), expected);

    // The loop is cut from the render, not from the source.
    editor->fileList().getLoopRegions().setRegion (f.getFullPathName(), 0.0f, 0.5f);
    const auto cut = handOut();
    // The cut gets a path of its own and doesn't take the place of the whole render.
    EXPECT_NE (cut, rendered);
    // The first half of eight beats holds the notes on beats 0 to 3. Keeping the four lowest of
    // the sorted pitches matches them as long as the file's pitches don't fall over time. They are
    // still two semitones up, which a cut from the source would not be.
    expected.resize (4);
    EXPECT_EQ (pitches (cut), expected);
}

TEST_F (BrowseDragOut, TheRenderRequestTakesTheLibraryValuesAndTheDrumQuestionOnlyWithTheSetting)
{
    // One copy of the file per case, as the library holds each path once.
    int copies = 0;
    // A numbered folder for each copy keeps the paths different while the file name, and with it
    // the expected output name, stays the same. Every copy carries 6/8 itself, so a 6/8 in the
    // result can be told from a library value.
    const auto nextCopy = [&]
    {
        const auto f = midi (juce::String (++copies) + "/Waltz Beat.mid");
        EXPECT_TRUE (writeMeteredFile (f, 6, 6, 8));
        return f;
    };

    // The first two values go into the library row, the next two are the shift passed with the
    // call and the fifth is the processor's setting. The rest is what the request should hold.
    struct Case
    {
        int tempo;
        const char* signatureText;
        int extraOctaves, extraSemitones;
        bool drumsOnChannel10;
        double bpm;
        int numerator, denominator;
        const char* outputName;
        bool active;
    };
    // Tempos of 0 and -5 give 120. "3/4" and "7/8" win over the file's own 6/8, while an empty
    // text and "0/4" leave the file's. Without a shift the request is not active and the name
    // stays plain; with 1 octave and 2 semitones the shift is 14 and the name lists both parts.
    const Case cases[] = {
        { 0, "3/4", 0, 0, false, 120.0, 3, 4, "Waltz Beat", false },
        { 96, "", 1, 2, true, 96.0, 6, 8, "Waltz Beat +1 octave +2 st", true },
        { -5, "0/4", 0, -3, true, 120.0, 6, 8, "Waltz Beat -3 st", true },
        { 140, "7/8", -2, 0, false, 140.0, 7, 8, "Waltz Beat -2 octaves", true },
    };
    for (const auto& c : cases)
    {
        const auto meter = nextCopy();
        const auto id = insertLibraryFile (meter, c.tempo, c.signatureText, "drums;perc");
        // Set in every round, as the processor is shared and would otherwise keep the value of the
        // case before.
        processor->audition().setAuditionDrumsOnChannel10 (c.drumsOnChannel10);
        const auto spec = editor->fileActions().renderTransformedCopy (id, meter.getFullPathName(), c.extraOctaves, c.extraSemitones);
        const auto where = juce::String (c.outputName).toStdString();
        EXPECT_EQ (spec.sourcePath, meter.getFullPathName()) << where;
        EXPECT_EQ (spec.dbId, id) << where;
        EXPECT_EQ (spec.transforms.semitones, 12 * c.extraOctaves + c.extraSemitones) << where;
        EXPECT_EQ (spec.transformsActive, c.active) << where;
        EXPECT_DOUBLE_EQ (spec.tempoBpm, c.bpm) << where;
        EXPECT_EQ (spec.timeSigNumerator, c.numerator) << where;
        EXPECT_EQ (spec.timeSigDenominator, c.denominator) << where;
        EXPECT_EQ (spec.outputName, c.outputName);
        // The drum request exists exactly when the setting is on. This has to be an ASSERT: a
        // mismatch ends the test before the fields are compared.
        ASSERT_EQ (spec.drumRequest.has_value(), c.drumsOnChannel10) << where;
        if (spec.drumRequest.has_value())
        {
            // The stem is that of the source, without the shift text the output name may carry,
            // and the classification arrives with both of its parts.
            EXPECT_EQ (spec.drumRequest->fileStem, "Waltz Beat");
            EXPECT_EQ (spec.drumRequest->classification, "drums;perc");
        }
    }

    // A given chain is taken as it is.
    TransformChain chain;
    chain.semitones = 5;
    const auto meter = nextCopy();
    const auto id = insertLibraryFile (meter, 100, "4/4");
    const auto spec = editor->fileActions().renderTransformedCopy (id, meter.getFullPathName(), 2, 0, &chain);
    // The two extra octaves of the call are not added to a given chain: the result is 5, not 29.
    EXPECT_EQ (spec.transforms.semitones, 5);
    EXPECT_TRUE (spec.transformsActive);
    EXPECT_EQ (spec.outputName, "Waltz Beat +5 st");
}

TEST_F (BrowseDragOut, TheRenderRequestAddsTheShiftTheFileTableShowsForTheFile)
{
    const auto f = midi ("Riff.mid");
    ASSERT_TRUE (corvane::test::writeBeatsFile (f, 8));
    const auto id = insertLibraryFile (f, 120, "4/4", "melody");
    CorvaneDatabase::BrowseRow row;
    row.id = id;
    row.filePath = f.getFullPathName();
    row.octaveOffset = 1;
    row.semitoneOffset = -3;
    ASSERT_NE (editor->fileList().getActiveModel(), nullptr);
    // The row is put into the table's model directly, so the offsets come from what the table
    // holds; the row inserted into the library above has none.
    editor->fileList().getActiveModel()->storePage (0, { row });

    struct Case { int extraOctaves, extraSemitones, semitones; const char* outputName; };
    // The row's shift is 12 - 3 = 9 semitones. An extra octave and two semitones make 9 + 12 + 2 =
    // 23, which the name splits again into 1 octave and 11 semitones, so the name follows the sum
    // and not the separate parts.
    for (const auto c : { Case { 0, 0, 9, "Riff +9 st" }, Case { 1, 2, 23, "Riff +1 octave +11 st" } })
    {
        const auto spec = editor->fileActions().renderTransformedCopy (id, f.getFullPathName(), c.extraOctaves, c.extraSemitones);
        EXPECT_EQ (spec.transforms.semitones, c.semitones);
        EXPECT_EQ (spec.outputName, c.outputName);
    }
}

/** A player that reports one library clip as held, without playing it. */
class HeldClipPlayer final : public AuditionPlayer
{
public:
    // The id is what the loop cut compares with the dragged file; the length is the one it then
    // uses in place of the file's. All other state keeps its defaults.
    HeldClipPlayer (juce::int64 id, double lengthBeats)
    {
        state.active = true;
        state.dbId = id;
        state.lengthBeats = lengthBeats;
    }
    AuditionPlayerState getPlaybackState() const noexcept override { return state; }
    AuditionPlayerState state;
};

TEST_F (BrowseDragOut, TheLoopCutOfTheFileTheAuditionHoldsFollowsTheAuditionsLength)
{
    // Sixteen beats on disk; the audition holds the file as eight beats long.
    const auto f = midi ("held.mid");
    ASSERT_TRUE (corvane::test::writeBeatsFile (f, 16));
    const auto id = insertLibraryFile (f, 120, "4/4");
    // The audition takes ownership of the player, so the test keeps no pointer to it.
    processor->audition().setAuditionPlayer (std::make_unique<HeldClipPlayer> (id, 8.0));
    EXPECT_EQ (editor->fileActions().fileLengthForLoop (id, f.getFullPathName(), nullptr), 8.0);
    // An id the player doesn't hold falls back to the file: the last note starts on beat 15 and
    // lasts half a beat, so 15.5.
    EXPECT_EQ (editor->fileActions().fileLengthForLoop (id + 1, f.getFullPathName(), nullptr), 15.5) << "another file: from disk";

    // The second half of 8 beats is 4 to 8, which holds the notes on beats 4 to 7: four. Measured
    // on the file's 15.5 beats it would begin at 7.75 and hold the eight notes from beat 8 on, so
    // the count shows which length was used.
    editor->fileList().getLoopRegions().setRegion (f.getFullPathName(), 0.5f, 1.0f);
    juce::StringArray files;
    bool canMove = true;
    ASSERT_TRUE (dropExternally (makeDragPayload (f.getFullPathName(), id), files, canMove));
    EXPECT_EQ (loadNoteOverview (juce::File (files[0])).notes.size(), 4u) << "beats 4 to 8 of the audition's length, not 7.75 to 15.5 of the file";
}

TEST_F (BrowseDragOut, TheDragImageShowsOnlyTheNotesOfTheLoopRegion)
{
    // Notes on the first eight of sixteen beats; the region is the second half.
    const auto f = midi ("half.mid");
    juce::MidiMessageSequence track;
    for (int i = 0; i < 8; ++i)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), i * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60), i * 480.0 + 240.0);
    }
    // This last note, from beat 15 to 16, stretches the pattern to its full length. Without it the
    // pattern would end at 7.5 beats and its second half would fall among the first eight notes.
    track.addEvent (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 100), 15 * 480.0);
    track.addEvent (juce::MidiMessage::noteOff (1, 72), 16 * 480.0);
    track.updateMatchedPairs();
    ASSERT_TRUE (corvane::test::writeTrackFile (f, track));
    const auto id = insertLibraryFile (f, 120, "4/4");
    // The cache loads in the background, so the test waits until the pattern is ready; the drag
    // image below needs it too.
    editor->table().getNoteCache().request (id, f.getFullPathName(), 1);
    ASSERT_TRUE (corvane::test::master::pumpUntil ([&] { return editor->table().getNoteCache().getReady (id) != nullptr; }));
    // A copy, so the images expected below don't depend on what the cache does later.
    const auto pattern = *editor->table().getNoteCache().getReady (id);
    ASSERT_GT (pattern.lengthBeats, 15.0);

    // Encodes an image as PNG so that two images can be compared byte by byte.
    const auto pixels = [] (const juce::ScaledImage& image)
    {
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image.getImage(), out);
        return out.getMemoryBlock();
    };
    const juce::StringArray names { "half.mid", "b.mid", "c.mid", "d.mid" };
    const auto whole = pixels (makeDragImage (names, &pattern, 0.0));
    EXPECT_EQ (pixels (editor->fileActions().makeDragImageForFile (names, id)), whole) << "no region: the whole pattern";

    editor->fileList().getLoopRegions().setRegion (f.getFullPathName(), 0.5f, 1.0f);
    const auto length = pattern.lengthBeats;
    // The region is a fraction of the pattern, the slice is in beats: 0.5 to 1.0 of 16 beats is 8
    // to 16. Only the note on beat 15 lies in there.
    const auto slice = slicePatternRange (pattern, 0.5 * length, length);
    // Makes sure that the slice isn't empty, as two images without notes would also be equal.
    ASSERT_EQ (slice.notes.size(), 1u);
    const auto cut = pixels (editor->fileActions().makeDragImageForFile (names, id));
    // The start of the slice goes along with it, so its notes are drawn from beat 8 on and not
    // from 0. The expected image uses the same drawing code, so this checks the choice of notes
    // and range, not the look.
    EXPECT_EQ (cut, pixels (makeDragImage (names, &slice, 0.5 * length)));
    EXPECT_NE (cut, whole);
}
} // namespace CorvaneBrowseEditorDragOutTest
