/*
 * Exercises the files offered to a drag: transformed renders and channel 10 copies in the cache
 * folder, range cuts and note lists in folders made per drag, and the purging of both places. A
 * test writes a small source song under a temporary home, calls an export function and reads the
 * result back from disk. A song that needs no change gives the source's own path, while a refused
 * request gives an empty path or a File that does not exist. Several names carry a hash of the
 * source path, so equal titles from different folders can be told apart.
 */
#include "ui/pianoroll/export/MidiDragExport.h"

#include "analysis/NoteSequences.h"
#include "foundation/DragFileFolders.h"
#include "foundation/music/MidiFileTracks.h"
#include "platform/files/FileIdentity.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace MidiDragExportTest
{
using namespace MidiDragExport;
using corvane::platform::fileIdentityOf;

juce::MidiMessage at (juce::MidiMessage m, double t) { return m.withTimeStamp (t); }

bool writeFile (const juce::File& file, const juce::MidiFile& midi, int format = 1)
{
    file.getParentDirectory().createDirectory();
    // juce::FileOutputStream continues at the end of an existing file, so an old one has to go
    // first or the new song would be appended to it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && midi.writeTo (out, format);
}

juce::MidiFile readFile (const juce::String& path)
{
    juce::MidiFile midi;
    juce::FileInputStream in { juce::File (path) };
    // A file that cannot be opened or read is reported here, but the test goes on with whatever
    // was parsed. Callers therefore assert track and event counts before indexing.
    EXPECT_TRUE (in.openedOk() && midi.readFrom (in)) << path;
    return midi;
}

int headerFormat (const juce::String& path)
{
    juce::MemoryBlock bytes;
    juce::File (path).loadFileAsData (bytes);
    // A MIDI file starts with four bytes of tag and four of length, followed by the format as two
    // bytes, high byte first. Shorter files give -1.
    return bytes.getSize() > 9 ? (int) (juce::uint8) bytes[8] << 8 | (juce::uint8) bytes[9] : -1;
}

// The pointers lead into midi, so the file must outlive the result; passing a temporary would
// leave them dangling. Events come track by track, so times can go backwards between tracks.
std::vector<const juce::MidiMessage*> eventsWhere (const juce::MidiFile& midi,
                                                   const std::function<bool (const juce::MidiMessage&)>& keep)
{
    std::vector<const juce::MidiMessage*> found;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* h : *midi.getTrack (t))
            if (keep (h->message))
                found.push_back (&h->message);
    return found;
}

/** A two-track song at 480: a conductor track and one of notes on channel 1
    (with a program change), 4 bars long. */
juce::MidiFile twoTrackSong (int channel = 1, int secondChannel = 0)
{
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    juce::MidiMessageSequence conductor, notes;
    conductor.addEvent (at (juce::MidiMessage::tempoMetaEvent (500000), 0));
    conductor.addEvent (at (juce::MidiMessage::textMetaEvent (3, "Song"), 0));
    notes.addEvent (at (juce::MidiMessage::programChange (channel, 5), 0));
    for (int beat = 0; beat < 16; ++beat)
    {
        // With a second channel, the odd beats go there and the even ones stay on the first.
        // Pitches climb from 36 to 51, one per beat.
        const int ch = (secondChannel > 0 && beat % 2 == 1) ? secondChannel : channel;
        notes.addEvent (at (juce::MidiMessage::noteOn (ch, 36 + beat, (juce::uint8) 100), beat * 480.0));
        notes.addEvent (at (juce::MidiMessage::noteOff (ch, 36 + beat), beat * 480.0 + 240));
    }
    midi.addTrack (conductor);
    midi.addTrack (notes);
    return midi;
}

// home is declared before music, which is derived from it. The cache folder resolves below this
// home as well, so a test does not meet another test's renders.
class MidiDragExportFiles : public ::testing::Test
{
protected:
    corvane::test::ScopedTestHome home;
    juce::File music = home.home().getChildFile ("Music");

    /** A path under Music whose hash code has the wanted sign. */
    juce::File sourceWithHashSign (bool negative)
    {
        // Tries names until one has the wanted sign. The sign matters because the hash goes into
        // the rendered file's name as a signed number.
        for (int i = 0;; ++i)
        {
            const auto file = music.getChildFile ("Song " + juce::String (i) + ".mid");
            if ((file.getFullPathName().hashCode() < 0) == negative)
                return file;
        }
    }

    DragRenderSpec activeSpec (const juce::File& source, int semitones = 2)
    {
        DragRenderSpec spec;
        spec.sourcePath = source.getFullPathName();
        spec.transforms.semitones = semitones;
        // The flag is computed once, from the semitones alone. A test that edits the transforms
        // afterwards has to compute it again, or the spec would still count as inactive.
        spec.transformsActive = spec.transforms.isActive();
        spec.outputName = "Song +2 st";
        return spec;
    }
};

TEST_F (MidiDragExportFiles, AnInactiveChainReturnsTheSourceAndWritesNothing)
{
    const auto source = music.getChildFile ("a.mid");
    ASSERT_TRUE (writeFile (source, twoTrackSong()));
    DragRenderSpec spec;
    spec.sourcePath = source.getFullPathName();
    EXPECT_EQ (spec.dbId, -1);
    EXPECT_EQ (drumRequestKey (spec), "");
    EXPECT_EQ (renderTransformedFile (spec), spec.sourcePath);
    // The cache folder is not even created when there is nothing to render.
    EXPECT_FALSE (getDragCacheFolder().exists());
    EXPECT_EQ (getDragCacheFolder(), home.home().getChildFile (".cache/Corvane/DragCache"));

    // A drum request gives the spec a key joined from the query's fields, with the folder flag as
    // a final 1. Without a request the key is empty.
    spec.drumRequest = AuditionInstrumentQuery {};
    spec.drumRequest->contextType = "drums";
    spec.drumRequest->classification = "drums;perc";
    spec.drumRequest->fileStem = "Kick";
    spec.drumRequest->inDrumFolder = true;
    EXPECT_EQ (drumRequestKey (spec), "drum|drums|drums;perc|Kick|1");
}

TEST_F (MidiDragExportFiles, AKitMovesWithItsShiftAndAChainThatChangesNothingWritesNothing)
{
    using namespace MidiDragExportTest;
    // A kit alone on channel 10, shifted by the user: its notes move.
    const auto kit = music.getChildFile ("Kit.mid");
    ASSERT_TRUE (writeFile (kit, twoTrackSong (10)));
    const auto shifted = readFile (renderTransformedFile (activeSpec (kit, 3)));
    const auto notes = eventsWhere (shifted, [] (const juce::MidiMessage& m) { return m.isNoteOn(); });
    ASSERT_EQ (notes.size(), 16u);
    // 36 + 3 = 39: the user's own shift applies to channel 10 too.
    EXPECT_EQ (notes.front()->getNoteNumber(), 39);

    // A key shift leaves a kit's notes alone, and a drum map that maps no note
    // of the file changes nothing either: the drag is the file itself.
    auto keyShifted = activeSpec (kit, 0);
    keyShifted.transforms.keyShift = corvane::test::transposeKeyShift (0, 5);
    keyShifted.transformsActive = keyShifted.transforms.isActive();
    // Makes sure the chain counts as active. Otherwise the source path would come back by the
    // shortcut for inactive chains, and the comparison of the notes would go untested.
    ASSERT_TRUE (keyShifted.transformsActive);
    EXPECT_EQ (renderTransformedFile (keyShifted), kit.getFullPathName());
    auto unmapped = activeSpec (kit, 0);
    unmapped.transforms.drumMap.enabled = true;
    // Maps note 100, while the kit uses 36 to 51.
    unmapped.transforms.drumMap.lookup = { { 100, { 101 } } };
    unmapped.transformsActive = unmapped.transforms.isActive();
    ASSERT_TRUE (unmapped.transformsActive);
    EXPECT_EQ (renderTransformedFile (unmapped), kit.getFullPathName());
}

TEST_F (MidiDragExportFiles, ASavedCopyInAnotherKeyCarriesThatKeysSignature)
{
    using namespace MidiDragExportTest;
    // A C major song with its key signature on the conductor track.
    auto song = twoTrackSong();
    corvane::writableTrack (song, 0).addEvent (at (juce::MidiMessage::keySignatureMetaEvent (0, false), 0));
    const auto source = music.getChildFile ("In C.mid");
    ASSERT_TRUE (writeFile (source, song));
    const auto keysOf = [] (const juce::String& path)
    {
        // Kept in a local because eventsWhere returns pointers into it.
        const auto written = readFile (path);
        std::vector<int> keys;
        for (const auto* m : eventsWhere (written, [] (const juce::MidiMessage& e) { return e.isKeySignatureMetaEvent(); }))
            keys.push_back (m->getKeySignatureNumberOfSharpsOrFlats());
        return keys;
    };

    // A semitone above C is Db with five flats, written as -5. Seven semitones above is G with one
    // sharp, written as 1.
    EXPECT_EQ (keysOf (renderTransformedFile (activeSpec (source, 1))), std::vector<int> { -5 }) << "Db major";
    EXPECT_EQ (keysOf (renderTransformedFile (activeSpec (source, 7))), std::vector<int> { 1 }) << "G major";
    auto quantised = activeSpec (source, 0);
    quantised.transforms.keyShift.enabled = true;
    quantised.transforms.keyShift.algorithm = 1;
    quantised.transforms.keyShift.targetRoot = 9;
    quantised.transforms.keyShift.scaleIntervals = getScaleIntervals ("min_penta");
    quantised.transforms.keyShift.foreignNotesMode = "constrain";
    quantised.transformsActive = quantised.transforms.isActive();
    // The song had a signature for C, so an empty list means the old one was removed and not
    // carried along.
    EXPECT_TRUE (keysOf (renderTransformedFile (quantised)).empty()) << "a pentatonic key has no signature";
}

TEST_F (MidiDragExportFiles, AnActiveChainRendersTheTracksIntoANameWithTheSignedPathHash)
{
    // A negative hash puts a minus sign in the name, and the check for "_-" below shows that it
    // survives.
    const auto source = sourceWithHashSign (true);
    ASSERT_TRUE (writeFile (source, twoTrackSong()));
    const auto spec = activeSpec (source);

    const auto path = renderTransformedFile (spec);
    const juce::File rendered (path);
    ASSERT_TRUE (rendered.existsAsFile()) << path;
    EXPECT_EQ (rendered.getParentDirectory(), getDragCacheFolder());
    EXPECT_EQ (rendered.getFileName(), "Song +2 st_" + juce::String (source.getFullPathName().hashCode()) + ".mid");
    EXPECT_TRUE (rendered.getFileName().contains ("_-"));

    const auto midi = readFile (path);
    ASSERT_EQ (midi.getNumTracks(), 2);
    EXPECT_EQ (headerFormat (path), 1);
    EXPECT_EQ (midi.getTimeFormat(), 480);
    const auto notes = eventsWhere (midi, [] (const auto& m) { return m.isNoteOn(); });
    ASSERT_EQ (notes.size(), 16u);
    EXPECT_EQ (notes.front()->getNoteNumber(), 38) << "transposed by 2";
    const auto names = eventsWhere (midi, [] (const auto& m) { return m.isTrackNameEvent(); });
    ASSERT_FALSE (names.empty());
    // The conductor track was called "Song", so the output name has replaced it.
    EXPECT_EQ (names.front()->getTextFromTextMetaEvent(), "Song +2 st");
    // The source has no time signature; the render adds exactly one.
    EXPECT_EQ (eventsWhere (midi, [] (const auto& m) { return m.isTimeSignatureMetaEvent(); }).size(), 1u);

    // The same render again keeps the file (a DAW may be reading it); a
    // changed one replaces it by a rename, never by truncating it in place.
    const auto firstIdentity = fileIdentityOf (rendered);
    EXPECT_EQ (renderTransformedFile (spec), path);
    EXPECT_EQ (fileIdentityOf (rendered), firstIdentity);
    // Three semitones with an unchanged output name: the path depends on name and source only, so
    // the new content lands on the same path.
    EXPECT_EQ (renderTransformedFile (activeSpec (source, 3)), path);
    EXPECT_NE (fileIdentityOf (rendered), firstIdentity);
    EXPECT_EQ (getDragCacheFolder().findChildFiles (juce::File::findFiles, false).size(), 1) << "no temporary left";

    auto escaping = activeSpec (source);
    escaping.outputName = "../x";
    EXPECT_EQ (renderTransformedFile (escaping), "") << "a name never leads out of the cache";
    // Looks one level above the cache, where "../x" would have put the file.
    EXPECT_FALSE (getDragCacheFolder().getParentDirectory().getChildFile ("x_" + juce::String (source.getFullPathName().hashCode()) + ".mid").exists());
}

TEST_F (MidiDragExportFiles, ARenderKeepsTheFilesMetreAndATempoThatRoundsToTheRequestedOne)
{
    struct Case { double fileBpm; double expectedBpm; };
    for (const auto c : { Case { 119.6, 119.6 }, Case { 119.4, 120.0 } })
    {
        auto song = twoTrackSong();
        juce::MidiMessageSequence conductor;
        // A tempo event holds whole microseconds per quarter note: 60000000 / 119.6 gives 501672.
        // The tolerance below covers this rounding.
        conductor.addEvent (at (juce::MidiMessage::tempoMetaEvent ((int) std::lround (60000000.0 / c.fileBpm)), 0));
        conductor.addEvent (at (juce::MidiMessage::timeSignatureMetaEvent (7, 8), 0));
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        midi.addTrack (conductor);
        midi.addTrack (*song.getTrack (1));
        const auto source = music.getChildFile ("Tempo " + juce::String (c.fileBpm) + ".mid");
        ASSERT_TRUE (writeFile (source, midi));

        const auto rendered = readFile (renderTransformedFile (activeSpec (source)));
        const auto tempos = eventsWhere (rendered, [] (const auto& m) { return m.isTempoMetaEvent(); });
        ASSERT_EQ (tempos.size(), 1u);
        EXPECT_NEAR (60.0 / tempos[0]->getTempoSecondsPerQuarterNote(), c.expectedBpm, 0.01) << c.fileBpm;
        const auto metres = eventsWhere (rendered, [] (const auto& m) { return m.isTimeSignatureMetaEvent(); });
        ASSERT_EQ (metres.size(), 1u) << "the file's own, none added";
        int num = 0, den = 0;
        metres[0]->getTimeSignatureInfo (num, den);
        EXPECT_EQ (num, 7);
    }
}

TEST_F (MidiDragExportFiles, AnSmpteSourceRendersOneTrackAt480WithTempoAndMetreAtTickZero)
{
    juce::MidiFile smpte;
    // 25 frames of 40 ticks make 1000 ticks a second, so the note sounds from second 1 to second
    // 2. Such a file has no beats, and the render has to take tempo and metre from the spec.
    smpte.setSmpteTimeFormat (25, 40);
    juce::MidiMessageSequence track;
    track.addEvent (at (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 1000));
    track.addEvent (at (juce::MidiMessage::noteOff (1, 60), 2000));
    smpte.addTrack (track);
    smpte.addTrack (track);
    const auto source = music.getChildFile ("smpte.mid");
    ASSERT_TRUE (writeFile (source, smpte));

    auto spec = activeSpec (source);
    spec.tempoBpm = 0.0;
    spec.timeSigNumerator = 3;
    spec.timeSigDenominator = 4;
    const auto path = renderTransformedFile (spec);
    ASSERT_TRUE (juce::File (path).existsAsFile()) << path;
    // Format 0 is the single-track format; the two-track render above has format 1.
    EXPECT_EQ (headerFormat (path), 0);
    const auto midi = readFile (path);
    EXPECT_EQ (midi.getTimeFormat(), 480);
    ASSERT_EQ (midi.getNumTracks(), 1);
    const auto& first = *midi.getTrack (0);
    ASSERT_GE (first.getNumEvents(), 4);
    EXPECT_TRUE (first.getEventPointer (0)->message.isTempoMetaEvent());
    EXPECT_DOUBLE_EQ (first.getEventPointer (0)->message.getTempoSecondsPerQuarterNote(), 0.5) << "tempo 0 is 120";
    EXPECT_TRUE (first.getEventPointer (1)->message.isTimeSignatureMetaEvent());
    int num = 0, den = 0;
    first.getEventPointer (1)->message.getTimeSignatureInfo (num, den);
    EXPECT_EQ (num, 3);
    EXPECT_EQ (den, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (first.getEventPointer (i)->message.getTimeStamp(), 0.0);
    // Both tracks hold the same note. Merging them into one keeps the two note-ons.
    EXPECT_EQ (eventsWhere (midi, [] (const auto& m) { return m.isNoteOn(); }).size(), 2u);
}

TEST_F (MidiDragExportFiles, OnlyASingleChannelDrumFileMovesToChannelTen)
{
    struct Case { const char* name; int channel; int second; bool drumRequest; bool moves; };
    const Case cases[] = {
        { "one channel in a drum folder", 1, 0, true, true },
        { "two channels", 1, 2, true, false },
        { "already channel 10", 10, 0, true, false },
        { "option off", 1, 0, false, false },
    };
    for (const auto& c : cases)
    {
        const auto source = music.getChildFile (juce::String ("Kit ") + c.name + ".mid");
        ASSERT_TRUE (writeFile (source, twoTrackSong (c.channel, c.second)));
        // No transforms are set, so a different path can come only from the channel move.
        DragRenderSpec spec;
        spec.sourcePath = source.getFullPathName();
        if (c.drumRequest)
        {
            spec.drumRequest = AuditionInstrumentQuery {};
            spec.drumRequest->inDrumFolder = true;
            spec.drumRequest->fileStem = source.getFileNameWithoutExtension();
        }
        const auto result = prepareDragFile (spec);
        if (! c.moves)
        {
            EXPECT_EQ (result, spec.sourcePath) << c.name;
            continue;
        }
        const juce::File moved (result);
        ASSERT_TRUE (moved.existsAsFile()) << c.name;
        EXPECT_EQ (moved.getParentDirectory(), getDragCacheFolder());
        // The name is built from the stem, the path's hash, a random part and the channel suffix.
        // The random part is why only the start and the end are compared.
        EXPECT_TRUE (moved.getFileName().startsWith (source.getFileNameWithoutExtension() + "_"
                                                     + juce::String (spec.sourcePath.hashCode()) + "_"));
        EXPECT_TRUE (moved.getFileName().endsWith ("_ch10.mid"));
        const auto midi = readFile (result);
        EXPECT_EQ (midi.getNumTracks(), 2);
        const auto notes = eventsWhere (midi, [] (const auto& m) { return m.isNoteOnOrOff(); });
        // 16 note-ons and 16 note-offs. Both must change channel, or the notes would not be ended.
        ASSERT_EQ (notes.size(), 32u);
        for (const auto* m : notes)
            EXPECT_EQ (m->getChannel(), 10);
        // The source's program change is dropped in the move to the drum channel.
        EXPECT_TRUE (eventsWhere (midi, [] (const auto& m) { return m.isProgramChange(); }).empty());
    }

    // The name's random part comes from a generator of the call's own: JUCE's
    // shared one is not safe to use from the preparation worker.
    const auto source = music.getChildFile ("Kit shared generator.mid");
    ASSERT_TRUE (writeFile (source, twoTrackSong()));
    DragRenderSpec spec;
    spec.sourcePath = source.getFullPathName();
    spec.drumRequest = AuditionInstrumentQuery {};
    spec.drumRequest->inDrumFolder = true;
    const auto sharedSeed = juce::Random::getSystemRandom().getSeed();
    // Has to produce a new file; had the move been skipped, no name would be made and the seed
    // check below would prove nothing.
    ASSERT_NE (prepareDragFile (spec), spec.sourcePath);
    EXPECT_EQ (juce::Random::getSystemRandom().getSeed(), sharedSeed);
    DragRenderSpec missing;
    missing.drumRequest = AuditionInstrumentQuery {};
    // A source that cannot be read is handed back as its own path rather than as an error.
    EXPECT_EQ (prepareDrumChannelFile (music.getChildFile ("gone.mid").getFullPathName(), missing),
               music.getChildFile ("gone.mid").getFullPathName());
}

TEST_F (MidiDragExportFiles, ARangeCutChasesHeldStateAndEndsAtTheRangeLength)
{
    // Four bars at 480: a sustain pedal and a modulation move before the
    // range, a note held across its start, one across its end.
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    juce::MidiMessageSequence track;
    track.addEvent (at (juce::MidiMessage::controllerEvent (1, 64, 127), 100));
    track.addEvent (at (juce::MidiMessage::controllerEvent (1, 1, 90), 200));
    track.addEvent (at (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 80), 1800));
    track.addEvent (at (juce::MidiMessage::noteOff (1, 60), 2400));
    track.addEvent (at (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 90), 5000));
    track.addEvent (at (juce::MidiMessage::noteOff (1, 62), 6000));
    track.addEvent (at (juce::MidiMessage::noteOff (1, 64), 3000)); // not sounding: dropped
    // Lies after the range and must not appear in the cut. Its end at 7680 completes the four
    // bars.
    track.addEvent (at (juce::MidiMessage::noteOn (1, 65, (juce::uint8) 70), 7600));
    track.addEvent (at (juce::MidiMessage::noteOff (1, 65), 7680));
    track.sort();
    midi.addTrack (track);
    const auto source = music.getChildFile ("Groove.mid");
    ASSERT_TRUE (writeFile (source, midi));

    // The bounds are fractions of a length given in beats: 16 beats are 7680 ticks, so the range
    // is 1920..5760 and the cut is 3840 ticks long.
    const auto file = writeLoopFilteredFile (source.getFullPathName(), 0.25, 0.75, 16.0, {});
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getFileName(), "Groove_loop.mid");
    EXPECT_EQ (file.getParentDirectory().getParentDirectory(), DragFileFolders::perDragRoot());
    const auto cut = readFile (file.getFullPathName());
    ASSERT_EQ (cut.getNumTracks(), 1);
    const auto& out = *cut.getTrack (0);
    EXPECT_DOUBLE_EQ (out.getEndTime(), 3840.0);
    EXPECT_TRUE (out.getEventPointer (out.getNumEvents() - 1)->message.isEndOfTrackMetaEvent());

    const auto controllers = eventsWhere (cut, [] (const auto& m) { return m.isController(); });
    ASSERT_EQ (controllers.size(), 1u) << "sustain chased, modulation not";
    EXPECT_EQ (controllers[0]->getControllerNumber(), 64);
    EXPECT_EQ (controllers[0]->getTimeStamp(), 0.0);

    std::vector<std::tuple<int, bool, double>> notes;
    for (const auto* m : eventsWhere (cut, [] (const auto& m) { return m.isNoteOnOrOff(); }))
        notes.emplace_back (m->getNoteNumber(), m->isNoteOn(), m->getTimeStamp());
    // Times count from the start of the range. Note 60 began at 1800, so it starts at 0 and ends
    // at 2400 - 1920 = 480. Note 62 starts at 5000 - 1920 = 3080, and its end at 6000 is pulled
    // back to 3840.
    const std::vector<std::tuple<int, bool, double>> expected {
        { 60, true, 0.0 }, { 60, false, 480.0 }, { 62, true, 3080.0 }, { 62, false, 3840.0 },
    };
    EXPECT_EQ (notes, expected);

    EXPECT_FALSE (writeLoopFilteredFile (source.getFullPathName(), 0.5, 0.5, 16.0, {}).exists());
    // 0.00001 of 7680 ticks is about 0.08 of a tick, so start and end fall on the same tick
    // although the fractions differ.
    EXPECT_FALSE (writeLoopFilteredFile (source.getFullPathName(), 0.5, 0.50001, 16.0, {}).exists()) << "rounds to 0 ticks";
}

TEST_F (MidiDragExportFiles, ARangeCutChasesInAFixedOrderAndEndsBeforeTheRangeEnd)
{
    // Two channels, state set out of order before the range (1920..5760 of
    // four bars at 480), a note of each channel held across its start, and
    // events exactly at its end.
    juce::MidiMessageSequence track;
    const auto add = [&track] (juce::MidiMessage m, double t) { track.addEvent (at (m, t)); };
    add (juce::MidiMessage::tempoMetaEvent (600000), 100);
    add (juce::MidiMessage::timeSignatureMetaEvent (3, 4), 100);
    add (juce::MidiMessage::programChange (2, 7), 100);
    add (juce::MidiMessage::programChange (1, 3), 100);
    add (juce::MidiMessage::controllerEvent (2, 10, 20), 100);
    add (juce::MidiMessage::controllerEvent (1, 7, 100), 100);
    add (juce::MidiMessage::controllerEvent (1, 64, 127), 100);
    add (juce::MidiMessage::controllerEvent (1, 1, 50), 100);
    add (juce::MidiMessage::noteOn (2, 40, (juce::uint8) 60), 1000);
    add (juce::MidiMessage::noteOn (1, 70, (juce::uint8) 80), 1500);
    add (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 2000);
    add (juce::MidiMessage::noteOff (1, 60), 2400);
    // Starts exactly on the end of the range, which is exclusive for note-ons, so neither this
    // note nor its note-off at 6200 is in the cut.
    add (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 90), 5760);
    add (juce::MidiMessage::noteOff (2, 40), 5760);
    add (juce::MidiMessage::noteOff (1, 70), 6000);
    add (juce::MidiMessage::noteOff (1, 72), 6200);
    track.sort();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    const auto source = music.getChildFile ("Chase.mid");
    ASSERT_TRUE (writeFile (source, midi));

    const auto file = writeLoopFilteredFile (source.getFullPathName(), 0.25, 0.75, 16.0, {});
    ASSERT_TRUE (file.existsAsFile());
    const auto describe = [] (const juce::MidiMessage& m)
    {
        juce::String text (m.getTimeStamp());
        // Tempo, metre and end of track are meta events without a channel, so they are answered
        // before the channel is added to the text.
        if (m.isTempoMetaEvent())
            return text + " tempo";
        if (m.isTimeSignatureMetaEvent())
            return text + " metre";
        if (m.isEndOfTrackMetaEvent())
            return text + " end";
        text << " ch" << m.getChannel();
        if (m.isProgramChange())
            return text + " program " + juce::String (m.getProgramChangeNumber());
        if (m.isController())
            return text + " cc" + juce::String (m.getControllerNumber());
        return text + (m.isNoteOn() ? " on " : " off ") + juce::String (m.getNoteNumber());
    };
    const auto cut = readFile (file.getFullPathName());
    ASSERT_EQ (cut.getNumTracks(), 1);
    juce::StringArray events;
    for (const auto* h : *cut.getTrack (0))
        events.add (describe (h->message));
    // Chased state comes in a fixed order, not in the source's: tempo, metre, programs by channel,
    // controllers by channel, then held notes by channel. Channel 1 comes first although channel 2
    // was set first, and cc64 precedes cc7 although it was added later; cc1 is not chased. Note 60
    // at 2000 becomes 80, and the two held notes end at 3840, just before the end event.
    const juce::StringArray expected {
        "0 tempo", "0 metre", "0 ch1 program 3", "0 ch2 program 7", "0 ch1 cc64", "0 ch1 cc7", "0 ch2 cc10",
        "0 ch1 on 70", "0 ch2 on 40", "80 ch1 on 60", "480 ch1 off 60", "3840 ch2 off 40", "3840 ch1 off 70",
        "3840 end",
    };
    EXPECT_EQ (events, expected) << events.joinIntoString (", ");
}

TEST_F (MidiDragExportFiles, ARangeCutKeepsTheSourceStemAndCleansOnlyAGivenName)
{
    struct Case { const char* sourceName; const char* name; const char* expected; };
    // Without a given name, the source's stem is kept as it is, with its '#' and comma, and
    // "_loop" is added. A given name gets no suffix and loses its slash, so "../x" becomes "..x"
    // and stays in its folder.
    const Case cases[] = {
        { "C#m Arp, take 2.mid", "", "C#m Arp, take 2_loop.mid" },
        { "Groove.mid", "../x", "..x.mid" },
    };
    for (const auto& c : cases)
    {
        const auto source = music.getChildFile (c.sourceName);
        ASSERT_TRUE (writeFile (source, twoTrackSong()));
        const auto file = writeLoopFilteredFile (source.getFullPathName(), 0.25, 0.75, 16.0, c.name);
        ASSERT_TRUE (file.existsAsFile()) << c.sourceName;
        EXPECT_EQ (file.getFileName(), c.expected);
        EXPECT_EQ (file.getParentDirectory().getParentDirectory(), DragFileFolders::perDragRoot());
    }
}

TEST_F (MidiDragExportFiles, ANoteListStartsAtZeroWithClampedValuesAndANameThatStaysInItsFolder)
{
    // Pitch, start, length, velocity and channel. The first note starts late and has velocity and
    // channel above the MIDI limits; the second has a channel below them.
    const std::vector<DragNote> notes {
        { 60, 960, 240, 200, 20 },
        { 62, 1200, 240, 90, -1 },
    };
    const auto file = writeEventsDragFile (notes, 480, 0.0, "../evil");
    ASSERT_TRUE (file.existsAsFile());
    const auto folder = file.getParentDirectory();
    EXPECT_EQ (folder.getParentDirectory(), DragFileFolders::perDragRoot());
    EXPECT_EQ (folder.getFileName().length(), 32) << "UUID without dashes";
    EXPECT_EQ (file.getFileName(), "..evil.mid");

    const auto midi = readFile (file.getFullPathName());
    EXPECT_EQ (midi.getTimeFormat(), 480);
    const auto ons = eventsWhere (midi, [] (const auto& m) { return m.isNoteOn(); });
    ASSERT_EQ (ons.size(), 2u);
    // The first start of 960 is taken off, so the list begins at tick 0.
    EXPECT_EQ (ons[0]->getTimeStamp(), 0.0);
    EXPECT_EQ (ons[0]->getVelocity(), 127);
    // Channels are clamped to 1..16: 20 becomes 16 and -1 becomes 1.
    EXPECT_EQ (ons[0]->getChannel(), 16);
    EXPECT_EQ (ons[1]->getChannel(), 1);

    // A tempo too slow to write is the slowest the file can hold.
    const auto slow = readFile (writeEventsDragFile (notes, 480, 0.001, "slow").getFullPathName());
    const auto tempos = eventsWhere (slow, [] (const auto& m) { return m.isTempoMetaEvent(); });
    ASSERT_EQ (tempos.size(), 1u);
    // A tempo event has three bytes for microseconds per quarter note. 0.001 BPM would need
    // 60000000000, so the largest value, 0xffffff or about 16.8 seconds, is written.
    EXPECT_DOUBLE_EQ (tempos[0]->getTempoSecondsPerQuarterNote(), 0xffffff / 1.0e6);

    // Names with nothing usable in them, whether empty, only dots and spaces, or only a slash,
    // give no file at all.
    for (const auto* name : { "", "..", " . " , "/" })
        EXPECT_FALSE (writeEventsDragFile (notes, 480, 120.0, name).exists()) << name;
}

TEST_F (MidiDragExportFiles, ThePurgeRemovesOnlyOldCacheFilesThisSessionDidNotHandOut)
{
    const auto cache = getDragCacheFolder();
    ASSERT_TRUE (cache.createDirectory().wasOk());
    // Read once and used both to date the files and to purge them, so 59 and 61 minutes stay on
    // their own sides of the limit however slowly the test runs.
    const auto now = juce::Time::getCurrentTime();
    const auto make = [&] (const juce::String& name, int minutesAgo)
    {
        const auto f = cache.getChildFile (name);
        f.getParentDirectory().createDirectory();
        f.replaceWithText ("x");
        // Set after the text is written, because writing would move the time back to the present.
        f.setLastModificationTime (now - juce::RelativeTime::minutes (minutesAgo));
        return f;
    };
    const auto young = make ("young.mid", 59);
    const auto old = make ("old.mid", 61);
    // Old enough, but not a .mid file. The next one has the right ending but sits in a subfolder,
    // which the purge does not enter.
    const auto otherKind = make ("old.txt", 120);
    const auto nested = make ("sub/old.mid", 120);
    const auto handedOut = make ("dragged.mid", 120);
    // The note has to be made before the purge: the file is two hours old, and this record alone
    // keeps it.
    DragFileFolders::noteHandedOut (handedOut);

    purgeStaleCacheFiles (cache, now);
    EXPECT_TRUE (young.exists());
    EXPECT_FALSE (old.exists());
    EXPECT_TRUE (otherKind.exists());
    EXPECT_TRUE (nested.exists());
    EXPECT_TRUE (handedOut.exists()) << "a DAW may still read it";

    // The hidden temporaries of a write cut short by a crash go the same way;
    // names the writer does not make stay.
    const auto oldTemporary = make (".gone.mid.tmp-7f3a09c1", 61);
    const auto youngTemporary = make (".busy.mid.tmp-7f3a09c1", 59);
    // A temporary needs both marks to be recognised: the leading dot and a hexadecimal ending
    // after ".mid.tmp-". "later" is not hexadecimal, and the name after it lacks the dot.
    const auto notOurs = make (".gone.mid.tmp-later", 120);
    const auto notHidden = make ("gone.mid.tmp-7f3a09c1", 120);
    purgeStaleCacheFiles (cache, now);
    EXPECT_FALSE (oldTemporary.exists());
    EXPECT_TRUE (youngTemporary.exists());
    EXPECT_TRUE (notOurs.exists());
    EXPECT_TRUE (notHidden.exists());

    // Per-drag folders: an old one goes unless it holds a handed-out file.
    const auto root = DragFileFolders::perDragRoot();
    ASSERT_NE (root, juce::File());
    const auto oldFolder = root.getChildFile ("old"), keptFolder = root.getChildFile ("kept");
    for (const auto& f : { oldFolder, keptFolder })
    {
        ASSERT_TRUE (f.createDirectory().wasOk());
        ASSERT_TRUE (f.getChildFile ("a.mid").replaceWithText ("x"));
        // Dated last, because creating a file inside a folder renews the folder's own modification
        // time and would make it look young.
        f.setLastModificationTime (now - juce::RelativeTime::minutes (61));
    }
    // What is noted is the file, not its folder. The purge has to connect the two to spare the
    // folder.
    DragFileFolders::noteHandedOut (keptFolder.getChildFile ("a.mid"));
    DragFileFolders::purgeStaleFolders (root, now);
    EXPECT_FALSE (oldFolder.exists());
    EXPECT_TRUE (keptFolder.getChildFile ("a.mid").exists());
}

TEST_F (MidiDragExportFiles, ThePerDragRootIsPrivateAndARootPlantedAsALinkIsRefused)
{
    const auto folder = makeTempDragFolder (true);
    ASSERT_TRUE (folder.isDirectory());
    // With true, the name is a UUID with its dashes, 36 characters; the note list's folder above
    // has 32.
    EXPECT_EQ (folder.getFileName().length(), 36);
    const auto root = folder.getParentDirectory();
    struct stat info {};
    ASSERT_EQ (::stat (root.getFullPathName().toRawUTF8(), &info), 0);
    // Only the owner may read, write or enter the root. The mask removes the file type bits that
    // stat returns in the same field.
    EXPECT_EQ (info.st_mode & 0777, 0700u);
    EXPECT_NE (makeTempDragFolder (true), folder);

    // Someone else's name in the temporary folder: a link to elsewhere.
    ASSERT_TRUE (root.deleteRecursively());
    const auto elsewhere = home.home().getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory().wasOk());
    ASSERT_TRUE (elsewhere.createSymbolicLink (root, true));
    EXPECT_EQ (makeTempDragFolder (true), juce::File());
    // The writer that needs such a folder gives up as well, instead of writing somewhere else.
    EXPECT_FALSE (writeEventsDragFile ({ { 60, 0, 10, 100, 0 } }, 480, 120.0, "x").exists());
    // Nothing was created through the link before it was refused.
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    // Another user's folder under the name is refused and left as it was,
    // not narrowed to 0700 first. Only root can hand a folder to another user.
    if (::geteuid() != 0)
        return;
    // Clears the path, since mkdir fails on a name that already exists.
    ASSERT_TRUE (root.deleteFile());
    ASSERT_EQ (::mkdir (root.getFullPathName().toRawUTF8(), 0755), 0);
    // The mode given to mkdir is reduced by the process's umask, so chmod sets it to exactly 0755
    // for the comparison below.
    ASSERT_EQ (::chmod (root.getFullPathName().toRawUTF8(), 0755), 0);
    ASSERT_EQ (::chown (root.getFullPathName().toRawUTF8(), 65534, 65534), 0);
    EXPECT_EQ (makeTempDragFolder (true), juce::File());
    // Read again after the refusal: mode and owner must be those set above, which shows that the
    // folder was checked before anything was changed.
    ASSERT_EQ (::stat (root.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0755u);
    EXPECT_EQ (info.st_uid, 65534u);
    root.deleteRecursively();
}
} // namespace MidiDragExportTest
