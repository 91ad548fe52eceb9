// The Split panel's file calls reaching the processor's split: which record
// names the files, and what each mode's parts mean to the panel.

#include "ui/browser/drawer/hosts/ProcessorSplitHost.h"

#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "master/stack/MasterStack.h"
#include "master/transforms/MasterTransformSettings.h"
#include "support/MidiTestFiles.h"
#include "support/TestEnvironment.h"
#include "tools/split/SplitPartWriter.h"

#include <gtest/gtest.h>

#include <set>

namespace processor_split_host_test
{
/** Drums on channel 10 and a two-note chord part on channel 3. */
juce::File writeDrumsAndChords (const juce::File& file)
{
    // The file spans one bar of four beats at 480 ticks each. Drums alternate between notes 36 and
    // 38, two hits each. The chord starts at 48 and 67 and rises a semitone per beat, so its lower
    // voice covers 48 to 51 and its upper voice 67 to 70. The tests' note counts and voice names
    // depend on these numbers.
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    juce::MidiMessageSequence drums, chords;
    for (int beat = 0; beat < 4; ++beat)
    {
        const int drum = beat % 2 == 0 ? 36 : 38;
        drums.addEvent (juce::MidiMessage::noteOn (10, drum, (juce::uint8) 100), beat * 480.0);
        drums.addEvent (juce::MidiMessage::noteOff (10, drum), beat * 480.0 + 120.0);
        for (const int note : { 48, 67 })
        {
            chords.addEvent (juce::MidiMessage::noteOn (3, note + beat, (juce::uint8) 90), beat * 480.0);
            // Each chord note ends 80 ticks before the next beat, so no more than two chord notes
            // sound at once and the part splits into two voices.
            chords.addEvent (juce::MidiMessage::noteOff (3, note + beat), beat * 480.0 + 400.0);
        }
    }
    drums.updateMatchedPairs();
    chords.updateMatchedPairs();
    midi.addTrack (drums);
    midi.addTrack (chords);
    EXPECT_TRUE (corvane::test::writeMidiFile (file, midi));
    return file;
}

juce::File songsFolder()
{
    // Two tests write song.mid here, both through writeDrumsAndChords, so its content is the same
    // whichever runs first.
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("split-host");
}
} // namespace processor_split_host_test

using namespace processor_split_host_test;

TEST (ProcessorSplitHost, TheSelectedRecordsLibraryIdNamesThePartFilesAndOtherFilesGoByPath)
{
    corvane::test::ScopedTestHome home;
    const auto selected = writeDrumsAndChords (songsFolder().getChildFile ("selected.mid"));
    const auto other = writeDrumsAndChords (songsFolder().getChildFile ("other.mid"));
    ProcessorSplitHost host;
    CorvaneDatabase::FileRecord record;
    record.found = true;
    record.id = 57;
    record.filePath = selected.getFullPathName();
    host.setSourceRecord (record);

    const SplitOptions options;
    // Builds the expected end of a part's file name from the source identity and the options. The
    // options must be the ones given to applySplit, as they go into the tag too.
    const auto tagOf = [&] (juce::int64 id, const juce::File& file) {
        return "_" + makeSplitCacheTag (makeSplitSourceIdentity (id, file), options) + ".mid";
    };
    // This record has a path and no library id set, so stableId gives the identity expected for a
    // file that is not the selected one.
    CorvaneDatabase::FileRecord byPath;
    byPath.filePath = other.getFullPathName();
    const struct
    {
        juce::File source;
        juce::String tag;
    } cases[] { { selected, tagOf (57, selected) }, { other, tagOf (byPath.stableId(), other) } };
    for (const auto& c : cases)
    {
        // The selected record stays set for both cases. Splitting the other file must not borrow
        // id 57, or two sources would share one identity.
        const auto result = host.applySplit (c.source, options);
        // An empty result would pass the loop below without a single check, so the count is
        // asserted first.
        ASSERT_EQ (result.parts.size(), 2u) << c.source.getFileName();
        for (const auto& part : result.parts)
            EXPECT_TRUE (part.path.endsWith (c.tag)) << part.path;
    }
}

TEST (ProcessorSplitHost, EachModesPartsShowAndPlayOnTheirOwnChannels)
{
    corvane::test::ScopedTestHome home;
    const auto song = writeDrumsAndChords (songsFolder().getChildFile ("song.mid"));
    ProcessorSplitHost host;

    const auto analysis = host.analyseSplitSource (song);
    ASSERT_EQ (analysis.parts.size(), 2u);
    EXPECT_EQ (analysis.parts[0].name, "Drums");
    EXPECT_EQ (analysis.parts[0].channel, 10);
    EXPECT_EQ (analysis.parts[1].channel, 3);
    // Four beats of two notes make eight.
    EXPECT_EQ (analysis.parts[1].noteCount, 8);

    // What channel means depends on the mode: the source channel when splitting by channels, the
    // drum's note number for drum lanes, and the voice's number for voices. outputChannel is the
    // channel the part plays on.
    struct Row
    {
        juce::String name;
        int channel, outputChannel;
    };
    struct Case
    {
        const char* what;
        SplitMode mode;
        // An index into the parts the analysis lists: 0 is the drums and 1 the chords, which is
        // why the voice case uses 1.
        int sourcePart;
        juce::String remap;
        std::vector<Row> rows;
    };
    // In the remap "0>5" the part at index 0 goes to channel 5: the drums still show as channel 10
    // but play on 5. The voices come highest first although the lowest is number 1, so the rows
    // run 2, then 1. Note names count 60 as C3, which makes 48 C2 and 67 G3.
    const Case cases[] {
        { "channels, the drums sent to channel 5", SplitMode::byChannels, 0, "0>5",
          { { "Drums", 10, 5 }, { "Ch 3", 3, 3 } } },
        { "drum lanes", SplitMode::byDrums, 0, {}, { { "Bass Drum 1 (C1)", 36, 10 }, { "Acoustic Snare (D1)", 38, 10 } } },
        { "voices, highest first", SplitMode::byVoice, 1, {}, { { "Highest (G3-A#3)", 2, 2 }, { "Lowest (C2-D#2)", 1, 1 } } },
    };
    for (const auto& c : cases)
    {
        SplitOptions options;
        options.mode = c.mode;
        options.sourcePart = c.sourcePart;
        options.remap = c.remap;
        const auto result = host.applySplit (song, options);
        // The rows below are read by index, so a differing count has to end the test here.
        ASSERT_EQ (result.parts.size(), c.rows.size()) << c.what;
        std::set<int> pictureTracks;
        for (const auto& note : result.sourcePattern.notes)
            pictureTracks.insert (note.track);
        for (size_t i = 0; i < c.rows.size(); ++i)
        {
            EXPECT_EQ (result.parts[i].name, c.rows[i].name) << c.what;
            EXPECT_EQ (result.parts[i].channel, c.rows[i].channel) << c.what;
            EXPECT_EQ (result.parts[i].outputChannel, c.rows[i].outputChannel) << c.what;
            EXPECT_TRUE (juce::File (result.parts[i].path).existsAsFile()) << c.what;
            // Tracks in the picture count from 1, so the part at index 0 must have notes on track
            // 1. A part with none would be missing from the drawing.
            EXPECT_EQ (pictureTracks.count ((int) i + 1), 1u) << c.what << ": part " << i << " in the picture";
        }
    }
}

TEST (ProcessorSplitHost, WithTheProcessorPartsGoToTheirStackRowAndRendersTakeTheSourcesTempoMetreAndScale)
{
    corvane::test::ScopedTestHome home;
    const auto song = writeDrumsAndChords (songsFolder().getChildFile ("song.mid"));
    auto processor = std::make_unique<CorvaneMasterProcessor>();
    ProcessorSplitHost host (processor.get());
    CorvaneDatabase::FileRecord record;
    record.found = true;
    record.id = 12;
    record.filePath = song.getFullPathName();
    // The test file itself holds no tempo or metre, so 97 and 6/8 in the render context can come
    // only from this record.
    record.tempo = 97;
    record.timeSignature = "6/8";
    host.setSourceRecord (record);
    const auto parts = host.applySplit (song, SplitOptions()).parts;
    ASSERT_EQ (parts.size(), 2u);
    EXPECT_EQ (parts[0].role, 0); // the drums
    const juce::File drums (parts[0].path);

    // The settings are stored whole, so they are read first and one field is changed, which keeps
    // the others.
    auto keyShift = processor->transforms().getKeyShiftSettings();
    keyShift.scaleType = "dorian";
    processor->transforms().storeKeyShiftSettings (keyShift);
    processor->audition().setAuditionDrumsOnChannel10 (true);
    // The context is asked for a part's file, yet the tempo and metre are those of the source it
    // was split from.
    const auto context = host.renderContext (drums);
    EXPECT_EQ (context.tempo, 97);
    EXPECT_EQ (context.timeSignature, "6/8");
    EXPECT_EQ (context.keyShiftScale, "dorian");
    ASSERT_TRUE (context.drumRequest.has_value());
    EXPECT_EQ (context.drumRequest->fileStem, drums.getFileNameWithoutExtension());
    // The drum request follows the processor's switch at the time of the call, so the same file
    // gives one above and none here.
    processor->audition().setAuditionDrumsOnChannel10 (false);
    EXPECT_FALSE (host.renderContext (drums).drumRequest.has_value());

    EXPECT_EQ (host.stackRowLabels().size(), 4);
    // A bass part fills the bass row and goes nowhere else: the other rows
    // would play it on a pad or a piano, the drum row as drum sounds.
    for (int sent = 0; sent < 4; ++sent)
    {
        // The row follows the role passed in, not the file's content: a drum file sent as role 1
        // lands in row 1. Columns fill from 0 to 3.
        const auto placed = host.sendPartToStack (1, drums);
        ASSERT_EQ (placed.status, 0) << sent;
        EXPECT_EQ (std::make_pair (placed.row, placed.column), std::make_pair (1, sent));
    }
    // The cell refers to the part file itself and not to a copy of it.
    EXPECT_EQ (processor->stack().getStackModelCopy().cellAt (1, 0).filePath, drums.getFullPathName());
    EXPECT_EQ (host.sendPartToStack (1, drums).status, 4) << "no row that plays a bass has room, but the stack is not full";
    EXPECT_EQ (processor->stack().getStackModelCopy().cellAt (2, 0).state, 0);
    EXPECT_EQ (processor->stack().getStackModelCopy().cellAt (0, 0).state, 0);
    // The drum row is still empty at this point, so status 3 is due to the missing file and not to
    // a lack of room, which gave 4 above.
    EXPECT_EQ (host.sendPartToStack (0, song.getSiblingFile ("missing.mid")).status, 3);
    // The source's length in whole bars of 4/4: one bar.
    EXPECT_DOUBLE_EQ (host.loopLengthBeats (song), 4.0);
}

TEST (ProcessorSplitHost, TheAnalysisCarriesProgramsAndTheMixAndKeyFollowTheSelectedRecord)
{
    corvane::test::ScopedTestHome home;
    const auto song = songsFolder().getChildFile ("programs.mid");
    {
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        juce::MidiMessageSequence bass, lead;
        // The bass track alone gets a program change, so the analysis should give 33 for it and
        // -1, meaning none, for the lead.
        bass.addEvent (juce::MidiMessage::programChange (2, 33), 0.0);
        for (auto* track : { &bass, &lead })
        {
            const int channel = track == &bass ? 2 : 4;
            track->addEvent (juce::MidiMessage::noteOn (channel, 48, (juce::uint8) 100), 0.0);
            track->addEvent (juce::MidiMessage::noteOff (channel, 48), 960.0);
            track->updateMatchedPairs();
            // addTrack copies the sequence, so the notes and their pairing must be complete before
            // it.
            midi.addTrack (*track);
        }
        // A JUCE file stream neither creates missing folders nor empties an existing file but
        // appends to it. The folder is therefore made first and an older file deleted.
        song.getParentDirectory().createDirectory();
        song.deleteFile();
        juce::FileOutputStream out (song);
        ASSERT_TRUE (out.openedOk() && midi.writeTo (out));
    }
    ProcessorSplitHost host;  // no processor: previews play nothing, files still work
    const auto analysis = host.analyseSplitSource (song);
    ASSERT_EQ (analysis.parts.size(), 2u);
    EXPECT_EQ (analysis.parts[0].program, 33);
    EXPECT_EQ (analysis.parts[1].program, -1);

    CorvaneDatabase::FileRecord record;
    record.found = true;
    record.id = 57;
    record.filePath = song.getFullPathName();
    record.key = "A minor";
    // No record has been selected yet, so the key text is empty; the analysis above does not
    // supply one.
    EXPECT_EQ (host.sourceKeyText(), "");
    host.setSourceRecord (record);
    EXPECT_EQ (host.sourceKeyText(), "A minor");

    const auto parts = host.applySplit (song, {});
    ASSERT_EQ (parts.parts.size(), 2u);
    const juce::File mix (host.mixSplitParts (song, { parts.parts[0].path, parts.parts[1].path }));
    // The mix is named after the selected record's library id and not after the song's file name.
    EXPECT_EQ (mix.getFileName(), "split_mix_preview_57.mid");
    EXPECT_TRUE (mix.existsAsFile());
    EXPECT_FALSE (host.playbackState().playing);
}
