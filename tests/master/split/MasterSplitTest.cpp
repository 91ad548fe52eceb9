// The processor's split through its entries: proposals of stack rows, the
// mix of part files, the three modes with their names, remap and preview,
// and the message-thread rule.

#include "master/split/MasterSplit.h"

#include "foundation/AppDataFolders.h"
#include "master/LibraryTestSupport.h"
#include "support/LogCapture.h"
#include "support/MidiTestFiles.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace master_split_test
{
// One track of a test song. Times are in quarter-note beats, so the same plan can be written at
// any resolution, and all notes of a track share one length.
struct TrackPlan
{
    const char* name;
    int channel;
    int program;                                   // -1: none
    std::vector<std::pair<double, int>> notes;     // (beat, note)
    double lengthBeats = 0.5;
};

/** A type-1 song: a metre track, then one track per entry. */
juce::File writeSong (const juce::File& file, const std::vector<TrackPlan>& tracks, int tpq = 480,
                      std::pair<int, int> metre = { 4, 4 })
{
    // The conductor track comes first and holds no notes, so the first plan lands on track 1.
    // ChannelModeMovesRemappedParts... relies on this when it expects a part's trackIndex to be
    // its position plus one.
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (tpq);
    juce::MidiMessageSequence conductor;
    conductor.addEvent (juce::MidiMessage::timeSignatureMetaEvent (metre.first, metre.second), 0.0);
    // Microseconds per quarter note: 500000 is 120 beats a minute.
    conductor.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    midi.addTrack (conductor);
    for (const auto& plan : tracks)
    {
        juce::MidiMessageSequence track;
        // Meta event type 3 is the track name in a standard MIDI file.
        track.addEvent (juce::MidiMessage::textMetaEvent (3, plan.name), 0.0);
        if (plan.program >= 0)
            track.addEvent (juce::MidiMessage::programChange (plan.channel, plan.program), 0.0);
        for (const auto& [beat, note] : plan.notes)
        {
            // Beats become ticks here. At 480 ticks per quarter, the drum note at beat 0.5 with
            // length 0.25 starts at tick 240 and ends at tick 360.
            track.addEvent (juce::MidiMessage::noteOn (plan.channel, note, (juce::uint8) 100), beat * tpq);
            track.addEvent (juce::MidiMessage::noteOff (plan.channel, note), (beat + plan.lengthBeats) * tpq);
        }
        track.updateMatchedPairs();
        midi.addTrack (track);
    }
    EXPECT_TRUE (corvane::test::writeMidiFile (file, midi));
    return file;
}

// Notes a fixed step apart that run through the pitches in turn. With step 1.0, count 8 and four
// pitches, they fall on beats 0 to 7 and play the four pitches twice. The pitch list must not be
// empty, since its size is the divisor that picks the next pitch.
std::vector<std::pair<double, int>> every (double step, int count, std::initializer_list<int> pitches)
{
    std::vector<std::pair<double, int>> notes;
    for (int i = 0; i < count; ++i)
        notes.emplace_back (i * step, *(pitches.begin() + i % (int) pitches.size()));
    return notes;
}

// Three different sounds on the drum channel: 36 twice, 42 twice and 38 once. A drum split of this
// part therefore gives three lanes, and as no two notes overlap, a voice split finds a single
// voice.
TrackPlan drums() { return { "Drums", 10, -1, { { 0, 36 }, { 0.5, 42 }, { 1, 36 }, { 1.5, 42 }, { 2, 38 } }, 0.25 }; }
// The note count lets a test make a thinner bass that competes with a busier one for the same row.
TrackPlan bass (int channel = 2, int notes = 8) { return { "Bass", channel, 33, every (1.0, notes, { 36, 38, 40, 43 }) }; }
// Spread over more than an octave: five notes within one would look like a drum part.
TrackPlan keys() { return { "Keys", 3, 0, { { 0, 48 }, { 0, 55 }, { 0, 64 }, { 4, 53 }, { 4, 60 }, { 4, 69 } }, 4.0 }; }
// Twelve notes half a beat apart end at beat 6. Its top pitch, 79, is the highest note in the
// songs that use it.
TrackPlan lead() { return { "Lead", 4, 80, every (0.5, 12, { 72, 74, 76, 79 }) }; }

// Stands in for a library lookup, so no database is needed. With the default id of 0 the source is
// known only by its path, which changes the name of its mix file and the wording of log lines.
CorvaneDatabase::FileRecord recordOf (const juce::File& file, juce::int64 id = 0)
{
    CorvaneDatabase::FileRecord record;
    record.found = true;
    record.id = id;
    record.filePath = file.getFullPathName();
    record.fileName = file.getFileName();
    return record;
}

// Tests share this folder and reuse names such as song.mid, so each one writes its own song before
// splitting it.
juce::File songFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("split-songs");
}

// Keeps the order of the parts, because the tests check which part comes first as well as what it
// is called.
juce::StringArray namesOf (const std::vector<SplitPartDto>& parts)
{
    juce::StringArray names;
    for (const auto& p : parts)
        names.add (p.name);
    return names;
}

/** Channels of the note-ons in a written part file's part track. */
std::set<int> noteChannelsIn (const juce::String& path)
{
    // Looks through all tracks of the file, so it serves for mixes as well as single parts. A file
    // that cannot be opened or read gives an empty set, which fails any comparison with expected
    // channels.
    juce::MidiFile midi;
    juce::FileInputStream in { juce::File (path) };
    std::set<int> channels;
    if (in.openedOk() && midi.readFrom (in))
        for (int t = 0; t < midi.getNumTracks(); ++t)
            for (const auto* e : *midi.getTrack (t))
                if (e->message.isNoteOn())
                    channels.insert (e->message.getChannel());
    return channels;
}
} // namespace master_split_test

using namespace master_split_test;

TEST (MasterSplit, AutoSplitProposesOneRowPerRoleAndFlagsTwoPartsWantingOneRow)
{
    corvane::test::ScopedTestHome home;
    struct Case
    {
        const char* what;
        std::vector<TrackPlan> tracks;
        // Entry i is the stack row proposed for part i: 0 drums, 1 bass, 2 harmony, 3 melody, and
        // -1 for a part left without a row.
        std::vector<int> rows;
        bool conflict;
    };
    // In the second case the bass on channel 2 has four notes and the one on channel 5 has eight.
    // Row 1 goes to the latter, part 3, while part 1 gets -1 and the conflict flag is set. The
    // keys keep row 2 either way.
    const Case cases[] {
        { "drums, bass, keys, lead", { drums(), bass(), keys(), lead() }, { 0, 1, 2, 3 }, false },
        { "the busier bass wins", { drums(), bass (2, 4), keys(), bass (5, 8) }, { 0, -1, 2, 1 }, true },
    };
    for (const auto& c : cases)
    {
        const auto song = writeSong (songFolder().getChildFile ("song.mid"), c.tracks);
        const auto proposal = MasterSplit::proposeAutoSplit (recordOf (song));
        EXPECT_EQ (proposal.roleOfPart, c.rows) << c.what;
        EXPECT_EQ (proposal.conflict, c.conflict) << c.what;
        // The keys' second chord starts at beat 4 and lasts 4 beats, so both songs run to beat 8,
        // two bars of 4/4.
        EXPECT_DOUBLE_EQ (proposal.loopLengthBeats, 8.0) << c.what;
        EXPECT_FALSE (proposal.keyShiftBaked);
        ASSERT_EQ (proposal.parts.size(), c.tracks.size()) << c.what;
        // A proposal is more than a plan: the part files are already written when it returns, even
        // for a part that got no row.
        for (const auto& part : proposal.parts)
            EXPECT_TRUE (juce::File (part.filePath).existsAsFile()) << part.name;
    }
}

TEST (MasterSplit, PartsGoToTheRowOfWhatTheyPlayNotOfHowNarrowlyTheyPlay)
{
    corvane::test::ScopedTestHome home;
    // A fretless bass on channel 16 walking B0 to B1: six notes within an
    // octave, as a drum rack on another channel would play.
    const TrackPlan fretless { "Ch 16", 16, 35, every (1.0, 8, { 35, 37, 38, 40, 42, 47 }) };
    const auto song = writeSong (songFolder().getChildFile ("stack.mid"), { drums(), fretless, lead() });

    const auto proposal = MasterSplit::proposeAutoSplit (recordOf (song));
    ASSERT_EQ (proposal.parts.size(), 3u);
    // The track is called "Ch 16", so the name comes from the program instead. Program numbers in
    // the file start at 0, and 35 is the Fretless Bass of General MIDI.
    EXPECT_EQ (proposal.parts[1].name, "Fretless Bass");
    EXPECT_EQ (proposal.parts[1].role, 1);
    // Row 2 stays empty because the song has no harmony part. The lead goes to row 3 and does not
    // move up to fill the gap.
    EXPECT_EQ (proposal.roleOfPart, (std::vector<int> { 0, 1, 3 })) << "drums, bass, melody";
    EXPECT_FALSE (proposal.conflict);

    struct Case
    {
        const char* what;
        int mode, sourcePart, voiceCount;
        std::vector<int> roles;
    };
    // Mode 1 splits a part into one lane per drum note, and mode 2 into voices. The drum part has
    // notes 36, 38 and 42, hence three roles. The bass asks for two voices but never sounds two
    // notes at once, so one part comes back.
    const Case cases[] {
        // A lane's channel is its note and it has no track name; a kit's
        // notes sit low enough to pass for a bass line.
        { "lanes of the drum part", 1, 0, 2, { 0, 0, 0 } },
        // A line of single notes is one voice, with all six notes and the
        // bass's program.
        { "voices of the bass", 2, 1, 2, { 1 } },
    };
    for (const auto& c : cases)
    {
        SplitOptions options;
        options.sourcePart = c.sourcePart;
        options.voiceCount = c.voiceCount;
        const auto parts = MasterSplit::applySplit (recordOf (song), c.mode, options, nullptr);
        std::vector<int> roles;
        for (const auto& part : parts)
            roles.push_back (part.role);
        EXPECT_EQ (roles, c.roles) << c.what;
    }
}

TEST (MasterSplit, AutoSplitProposesNothingWithoutASourceItCanMeasureOrOffTheMessageThread)
{
    corvane::test::ScopedTestHome home;
    const auto song = writeSong (songFolder().getChildFile ("song.mid"), { drums(), bass() });
    corvane::test::ScopedLogCapture log;

    // Two ways to have no source: a record whose file does not exist, and an existing file whose
    // record is marked as not found. Both give an empty proposal without logging anything.
    auto missing = recordOf (song.getSiblingFile ("gone.mid"));
    EXPECT_TRUE (MasterSplit::proposeAutoSplit (missing).parts.empty());
    auto notFound = recordOf (song);
    notFound.found = false;
    EXPECT_TRUE (MasterSplit::proposeAutoSplit (notFound).parts.empty());
    // gtest evaluates the streamed message only when the check fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE (log.lines().empty()) << log.lines().front();

    AutoSplitProposal offThread;
    // Set to a value no proposal returns, so the 0.0 below proves that the refused call really
    // delivered a fresh, empty proposal.
    offThread.loopLengthBeats = -1.0;
    // Joined at once, because the lambda uses the test's locals by reference and the results are
    // read right after it.
    std::thread ([&] { offThread = MasterSplit::proposeAutoSplit (recordOf (song)); }).join();
    EXPECT_TRUE (offThread.parts.empty());
    EXPECT_EQ (offThread.loopLengthBeats, 0.0);
}

TEST (MasterSplit, MixOfPartsWithDifferentTimeFormatsFailsWithItsLogLine)
{
    corvane::test::ScopedTestHome home;
    // One beat is 480 ticks in this file and 96 in the other, so copying the events of both into
    // one file would play one of them at the wrong speed.
    const auto a = writeSong (songFolder().getChildFile ("a.mid"), { bass() }, 480);
    const auto b = writeSong (songFolder().getChildFile ("b.mid"), { lead() }, 96);
    corvane::test::ScopedLogCapture log;
    EXPECT_EQ (MasterSplit::mixSplitParts (recordOf (a, 3), { a.getFullPathName(), b.getFullPathName() }), "");
    EXPECT_EQ (log.count ("split: mix failed: parts have different time formats"), 1);
    // The source's id, 3, is part of the mix's file name. The check shows that a failed mix leaves
    // no file under that name.
    EXPECT_FALSE (getTransformsFolder (getAppDataRoot()).getChildFile ("split_mix_preview_3.mid").exists());
}

TEST (MasterSplit, AMixTakesEveryPartsNotesIntoTheSourcesOneFileWhichTheNextMixReplaces)
{
    corvane::test::ScopedTestHome home;
    const auto song = writeSong (songFolder().getChildFile ("song.mid"), { drums(), bass(), lead() });
    // Mode 0 makes one part per channel, in the order of the tracks: drums, bass, lead.
    const auto parts = MasterSplit::applySplit (recordOf (song), 0, {}, nullptr);
    ASSERT_EQ (parts.size(), 3u);

    const auto withoutId = recordOf (song);
    // Mixes the first and third part and leaves out the bass, so the result must hold channels 10
    // and 4 but not 2.
    const auto mixPath = MasterSplit::mixSplitParts (withoutId, { parts[0].filePath, parts[2].filePath });
    EXPECT_EQ (juce::File (mixPath).getFileName(),
               "split_mix_preview_path_" + juce::String::toHexString (withoutId.stableId()) + ".mid");
    EXPECT_EQ (noteChannelsIn (mixPath), (std::set<int> { 10, 4 }));

    // The same source gives the same path, and the new mix takes the old one's place: only the
    // bass channel is left, with nothing of the drums and lead mixed before.
    const auto again = MasterSplit::mixSplitParts (withoutId, { parts[1].filePath });
    EXPECT_EQ (again, mixPath);
    EXPECT_EQ (noteChannelsIn (again), (std::set<int> { 2 }));
    EXPECT_EQ (juce::File (MasterSplit::mixSplitParts (recordOf (song, 7), { parts[1].filePath })).getFileName(),
               "split_mix_preview_7.mid");

    const auto transforms = getTransformsFolder (getAppDataRoot());
    // No temporary file is left behind by the three mixes. They leave two previews, since the
    // first two shared the path-based name and the third used id 7.
    EXPECT_EQ (transforms.findChildFiles (juce::File::findFiles, false, "*.tmp-*").size(), 0);
    EXPECT_EQ (transforms.findChildFiles (juce::File::findFiles, false, "split_mix_preview_*").size(), 2);
}

TEST (MasterSplit, AMixThatCannotStartSaysWhyInOneLine)
{
    corvane::test::ScopedTestHome home;
    const auto song = writeSong (songFolder().getChildFile ("song.mid"), { bass() });
    auto notFound = recordOf (song);
    notFound.found = false;
    const auto notMidi = songFolder().getChildFile ("notes.txt");
    notMidi.replaceWithText ("not a MIDI file");
    struct Case
    {
        CorvaneDatabase::FileRecord source;
        juce::StringArray paths;
        const char* line;
    };
    // The third case begins with a readable part, which does not rescue the mix: one bad file
    // fails it as a whole. Messages about files give only the file name, as the relative path in
    // the last case shows.
    const Case cases[] {
        { notFound, { song.getFullPathName() }, "split: mix failed: source record not found" },
        { recordOf (song), {}, "split: mix failed: no part files" },
        { recordOf (song), { song.getFullPathName(), notMidi.getFullPathName() }, "split: mix failed: could not read notes.txt" },
        { recordOf (song), { "relative/part.mid" }, "split: mix failed: could not read part.mid" },
    };
    for (const auto& c : cases)
    {
        corvane::test::ScopedLogCapture log;
        EXPECT_EQ (MasterSplit::mixSplitParts (c.source, c.paths), "") << c.line;
        // Compares the whole log, so a second line, or a general message beside the precise one,
        // would fail the case too.
        EXPECT_EQ (log.lines(), std::vector<juce::String> { c.line });
    }
}

TEST (MasterSplit, ChannelModeMovesRemappedPartsAndKeepsWhereTheyCameFrom)
{
    corvane::test::ScopedTestHome home;
    const auto song = writeSong (songFolder().getChildFile ("song.mid"), { drums(), bass(), lead() });
    SplitOptions options;
    // Parts count from 0. The later entry 0>5 replaces 0>10, 1>3 moves the bass, 2>17 names a
    // channel that does not exist and x is no pair, so the lead stays on channel 4.
    options.remap = " 0>10 ;2>17;x;1>3;0>5";
    NotePattern preview;
    const auto parts = MasterSplit::applySplit (recordOf (song), 0, options, &preview);
    ASSERT_EQ (parts.size(), 3u);

    struct Expected
    {
        int channel, sourceChannel, role;
    };
    // The drums keep role 0 although they move from channel 10 to 5: the role follows what the
    // part was in the source, not the channel it is written to.
    const Expected expected[] { { 5, 10, 0 }, { 3, 2, 1 }, { 4, 4, 3 } };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (parts[i].channel, expected[i].channel) << i;
        EXPECT_EQ (parts[i].sourceChannel, expected[i].sourceChannel) << i;
        EXPECT_EQ (parts[i].role, expected[i].role) << i;
        // The reported channel could be right while the file still held the old one, so the
        // note-ons in the written file are checked as well.
        EXPECT_EQ (noteChannelsIn (parts[i].filePath), std::set<int> { expected[i].channel }) << i;
        EXPECT_EQ (parts[i].trackIndex, (int) i + 1);
    }

    std::set<int> previewTracks;
    for (const auto& note : preview.notes)
        previewTracks.insert (note.track);
    EXPECT_EQ (previewTracks, (std::set<int> { 1, 2, 3 })) << "one colour per part, no background";
    // The range covers all the parts together: 36 is the lowest note of drums and bass, 79 the
    // highest of the lead.
    EXPECT_EQ (preview.lowestNote, 36);
    EXPECT_EQ (preview.highestNote, 79);

    // An old time on each file shows whether the repeat wrote it again.
    const juce::Time old (2001, 0, 1, 0, 0);
    for (const auto& part : parts)
        ASSERT_TRUE (juce::File (part.filePath).setLastModificationTime (old));
    // The same source, mode and options must lead to the same paths. Asking for no preview this
    // time does not change them.
    const auto repeat = MasterSplit::applySplit (recordOf (song), 0, options, nullptr);
    ASSERT_EQ (repeat.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (repeat[i].filePath, parts[i].filePath) << "an identical split finds its files";
        EXPECT_EQ (juce::File (repeat[i].filePath).getLastModificationTime(), old) << "and writes none of them";
    }
}

TEST (MasterSplit, DrumAndVoiceModesNameTheirPartsAndShowTheRestOfTheFileBehind)
{
    corvane::test::ScopedTestHome home;
    // 6/8: three quarter notes a bar in the preview.
    const auto song = writeSong (songFolder().getChildFile ("song.mid"), { drums(), keys() }, 480, { 6, 8 });
    const auto mappings = getDrumMappingsFolder (getAppDataRoot());
    mappings.createDirectory();
    // Maps only note 36. The case that uses it expects "Kick" for that note and the General MIDI
    // names for 38 and 42.
    mappings.getChildFile ("MyKit.csv").replaceWithText ("# Format: SourceNote,SourceName,SourceInst\n36,C1,Kick\n");
    // A readable map that lies outside the mappings folder. If the split used it, the name
    // "Escaped" would turn up among the lanes.
    getAppDataRoot().getChildFile ("Outside.csv").replaceWithText ("36,C1,Escaped\n");

    struct Case
    {
        const char* what;
        int mode, sourcePart, voiceCount, direction;
        const char* drumMap;
        juce::StringArray names;
    };
    // The keys play 48, 55, 64 and then 53, 60, 69. Three voices take one note of each chord, so
    // the highest has 64 and 69, E3 to A3. Two pitch bands cut the range 48 to 69 into halves of
    // eleven semitones: 48 to 58 holds 48, 53 and 55, and 59 to 69 holds 60, 64 and 69.
    const Case cases[] {
        { "GM names", 1, 0, 2, 0, "", { "Bass Drum 1 (C1)", "Acoustic Snare (D1)", "Closed Hi-Hat (F#1)" } },
        { "a map without 38 and 42", 1, 0, 2, 0, "MyKit.csv", { "Kick (C1)", "Acoustic Snare (D1)", "Closed Hi-Hat (F#1)" } },
        { "a map outside its folder", 1, 0, 2, 0, "../Outside.csv", { "Bass Drum 1 (C1)", "Acoustic Snare (D1)", "Closed Hi-Hat (F#1)" } },
        // Names JUCE reads as more than a file name: the parent, a home folder.
        { "the folder's parent", 1, 0, 2, 0, "..", { "Bass Drum 1 (C1)", "Acoustic Snare (D1)", "Closed Hi-Hat (F#1)" } },
        { "the home folder", 1, 0, 2, 0, "~", { "Bass Drum 1 (C1)", "Acoustic Snare (D1)", "Closed Hi-Hat (F#1)" } },
        { "root's home folder", 1, 0, 2, 0, "~root", { "Bass Drum 1 (C1)", "Acoustic Snare (D1)", "Closed Hi-Hat (F#1)" } },
        { "three voices bottom-up", 2, 1, 3, 0, "", { "Highest (E3-A3)", "Middle (G2-C3)", "Lowest (C2-F2)" } },
        { "two pitch bands", 2, 1, 2, 2, "", { "Highest (C3-A3)", "Lowest (C2-G2)" } },
    };
    // Created before the loop so that it collects the events of all cases; the count after the
    // loop then shows exactly one event per split.
    corvane::test::master::ActivityNames activity;
    for (const auto& c : cases)
    {
        SplitOptions options;
        options.sourcePart = c.sourcePart;
        options.voiceCount = c.voiceCount;
        options.direction = c.direction;
        options.drumMap = c.drumMap;
        NotePattern preview;
        const auto parts = MasterSplit::applySplit (recordOf (song), c.mode, options, &preview);
        EXPECT_EQ (namesOf (parts), c.names) << c.what;
        std::set<int> tracks;
        // In the preview, track 0 is the rest of the file and the parts have numbers of their own.
        // That gives one track more than there are parts, as checked below.
        for (const auto& note : preview.notes)
            tracks.insert (note.track);
        EXPECT_EQ (tracks.count (0), 1u) << c.what << ": the other part behind";
        // Behind a voice split of the keys lie the drums, still on channel 10
        // for the chains the pictures are drawn with.
        for (const auto& note : preview.notes)
        {
            if (note.track == 0)
            {
                // Mode 2 splits the keys, which leaves the drums on channel 10 behind them. Mode 1
                // splits the drums and leaves the keys on channel 3.
                EXPECT_EQ (note.channel, c.mode == 2 ? 10 : 3) << c.what;
            }
        }
        EXPECT_EQ ((int) tracks.size(), c.names.size() + 1) << c.what;
        // A bar of 6/8 is six eighths, and beats are counted in quarters, so 6 * 4 / 8 = 3.
        EXPECT_DOUBLE_EQ (preview.beatsPerBar, 3.0) << c.what;

        const auto event = activity.lastOf ("transform.split.apply");
        EXPECT_EQ (event.category, CorvaneActivity::Category::Transform);
        EXPECT_EQ (event.detail, "Applied multitrack split");
        EXPECT_EQ (event.keys, juce::StringArray ("mode"));
        EXPECT_EQ (event.values, juce::StringArray (juce::String (c.mode))) << c.what;
    }
    EXPECT_EQ (activity.count ("transform.split.apply"), (int) std::size (cases));
}

TEST (MasterSplit, PitchBandsAreAtMostFifteenEvenOnesEachOnAChannelOfItsOwnBesideTheKits)
{
    corvane::test::ScopedTestHome home;
    // Every note from 40 to 69: fifteen even bands hold two notes each.
    TrackPlan run { "Run", 5, 0, {} };
    // Each note starts half a beat after the one before and lasts half a beat, so the run is a
    // single line from beat 0 to beat 15. The split can only come from pitch.
    for (int note = 40; note <= 69; ++note)
        run.notes.emplace_back ((note - 40) * 0.5, note);
    const auto song = writeSong (songFolder().getChildFile ("run.mid"), { run });

    SplitOptions options;
    // More than can be given out: of the 16 MIDI channels, channel 10 is kept for drums, so 20 is
    // cut to 15.
    options.voiceCount = 20;
    options.direction = (int) VoiceDirection::pitchRange;
    const auto parts = MasterSplit::applySplit (recordOf (song), 2, options, nullptr);
    ASSERT_EQ (parts.size(), 15u);
    std::set<int> channels;
    for (const auto& part : parts)
    {
        // Thirty semitones over fifteen bands make bands of two neighbouring notes, such as 40 and
        // 41, so the distance from lowest to highest is 1.
        EXPECT_EQ (part.noteCount, 2) << part.name;
        EXPECT_EQ (part.highestNote - part.lowestNote, 1) << part.name;
        EXPECT_NE (part.role, 0) << part.name << ": a band of a pitched part is no drum part";
        channels.insert (part.channel);
        for (const int channel : noteChannelsIn (part.filePath))
            EXPECT_TRUE (channel >= 1 && channel <= 16 && channel != 10) << part.name << ": note-on on channel " << channel;
    }
    // Fifteen different channels, the lowest 1 and the highest 16, with 10 absent: together the
    // checks prove that each of the others is used exactly once. That includes channel 5, the
    // source's own.
    EXPECT_EQ (channels.size(), 15u);
    EXPECT_EQ (channels.count (10), 0u) << "channel 10 plays drum sounds";
    EXPECT_EQ (*channels.begin(), 1);
    EXPECT_EQ (*channels.rbegin(), 16);
}

TEST (MasterSplit, VoicesPlayThePartTheyWereSplitFrom)
{
    corvane::test::ScopedTestHome home;
    // A piano without a program change: its top line moves within an octave
    // (what a drum rack on another channel plays), its lower line is a
    // single line above the bass register (what a melody looks like).
    TrackPlan piano { "Piano", 1, -1, {}, 0.9 };
    const int top[] = { 72, 74, 76, 77, 79, 76 }, low[] = { 48, 52, 55, 60, 64, 55 };
    for (int i = 0; i < 6; ++i)
    {
        piano.notes.emplace_back (i, top[i]);
        piano.notes.emplace_back (i, low[i]);
    }
    TrackPlan organ { "Organ", 2, 16, {}, 0.9 };
    for (int i = 0; i < 6; ++i)
        for (const int note : { 36 + i, 48 + i, 55 + i })
            organ.notes.emplace_back (i, note);
    const auto song = writeSong (songFolder().getChildFile ("voices.mid"), { piano, organ, drums() });

    struct Case
    {
        const char* what;
        int sourcePart, voiceCount;
        std::vector<int> roles;   // highest voice first
    };
    // The source part counts from 0: piano, organ, drums. The organ has three notes to a chord, so
    // with two voices the roles are melody and bass, and the harmony appears only when a third is
    // asked for. The drums play one note at a time and stay a single drum part.
    const Case cases[] {
        { "the piano's top line carries the tune, its lower voice the harmony", 0, 2, { 3, 2 } },
        { "an organ's lowest voice in the bass register plays the bass", 1, 2, { 3, 1 } },
        { "the voice between is harmony", 1, 3, { 3, 2, 1 } },
        { "a voice alone plays what its part plays", 2, 2, { 0 } },
    };
    for (const auto& c : cases)
    {
        SplitOptions options;
        options.sourcePart = c.sourcePart;
        options.voiceCount = c.voiceCount;
        std::vector<int> roles;
        for (const auto& part : MasterSplit::applySplit (recordOf (song), 2, options, nullptr))
            roles.push_back (part.role);
        EXPECT_EQ (roles, c.roles) << c.what;
    }
}

TEST (MasterSplit, NothingToSplitIsAnEmptyListAndOffTheMessageThreadARefusal)
{
    corvane::test::ScopedTestHome home;
    const auto song = writeSong (songFolder().getChildFile ("song.mid"), { keys() });
    SplitOptions voice;
    // Parts count from 0, so in a file with one part index 1 is already past the end.
    voice.sourcePart = 1; // the file has one part
    {
        corvane::test::ScopedLogCapture log;
        EXPECT_TRUE (MasterSplit::applySplit (recordOf (song), 2, voice, nullptr).empty());
        EXPECT_TRUE (MasterSplit::applySplit (recordOf (song), 7, {}, nullptr).empty()) << "no such mode";
        // An index or a mode that does not exist gives an empty list in silence; the "Split
        // skipped" lines are for sources that cannot be used and for calls from the wrong thread.
        EXPECT_EQ (log.count ("Split skipped"), 0);
    }

    corvane::test::ScopedLogCapture log;
    // All three results start out non-empty, so finding them empty afterwards proves that the
    // refused calls returned empty values and that the assignments took place.
    std::vector<SplitPartDto> parts { SplitPartDto {} };
    FileTrackSummary summary;
    summary.tracks.resize (1);
    juce::String mix ("untouched");
    std::thread ([&] {
        parts = MasterSplit::applySplit (recordOf (song), 0, {}, nullptr);
        summary = MasterSplit::analyseSplitSource (recordOf (song));
        mix = MasterSplit::mixSplitParts (recordOf (song), { song.getFullPathName() });
    }).join();
    EXPECT_TRUE (parts.empty());
    EXPECT_TRUE (summary.tracks.empty());
    EXPECT_EQ (mix, "");
    // Two lines for three calls: the split and the analysis share this message, and the mix
    // reports its refusal in words of its own.
    EXPECT_EQ (log.count ("Split skipped: not on message thread"), 2);
    EXPECT_EQ (log.count ("split: mix failed: not on message thread"), 1);
    // The same analysis on the message thread finds the one part, so it was the thread and not the
    // file that led to the refusal.
    EXPECT_EQ (MasterSplit::analyseSplitSource (recordOf (song)).tracks.size(), 1u);
}

TEST (MasterSplit, ASourceThatCannotBeSplitIsNamedInOneLine)
{
    corvane::test::ScopedTestHome home;
    const auto noNotes = songFolder().getChildFile ("empty.mid");
    // Without plans the file holds only the conductor track: a valid MIDI file, but one with no
    // part to split.
    writeSong (noNotes, {});
    const auto notMidi = songFolder().getChildFile ("text.mid");
    notMidi.replaceWithText ("plain text");
    // Two records marked as not found, one with an id and one without. The log names the source by
    // its id when it has one and by its path otherwise.
    auto unknownId = recordOf (noNotes, 12);
    unknownId.found = false;
    auto unknownPath = recordOf (noNotes);
    unknownPath.found = false;
    const auto smpte = songFolder().getChildFile ("smpte.mid");
    {
        juce::MidiFile midi;
        // 25 frames a second with 40 ticks each make 1000 ticks a second, so the note below lasts
        // half a second. Such a file has no beats, and the split turns it down.
        midi.setSmpteTimeFormat (25, 40);
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60), 500.0);
        midi.addTrack (track);
        ASSERT_TRUE (corvane::test::writeMidiFile (smpte, midi));
    }
    struct Case
    {
        CorvaneDatabase::FileRecord source;
        juce::String line;
    };
    // The second case passes an existing folder as the source. A folder is not a file, so it is
    // reported as missing, here together with its database id.
    const Case cases[] {
        { recordOf (songFolder().getChildFile ("gone.mid")), "Split skipped: source file missing at " + songFolder().getChildFile ("gone.mid").getFullPathName() },
        { recordOf (songFolder(), 4), "Split skipped: source file missing for db id 4 at " + songFolder().getFullPathName() },
        { unknownId, "Split skipped: db id not found 12" },
        { unknownPath, "Split skipped: source record not found for " + noNotes.getFullPathName() },
        { recordOf (smpte), "Split skipped: SMPTE time format not supported: smpte.mid" },
        { recordOf (notMidi), "Split skipped: could not read source " + notMidi.getFullPathName() },
        { recordOf (noNotes), "Split skipped: no channel parts found in empty.mid" },
    };
    for (const auto& c : cases)
    {
        corvane::test::ScopedLogCapture log;
        // Starts as true so that the check below sees the call reset it. The flag reports parts
        // that could not be written, and none of these sources gets that far.
        bool skipped = true;
        EXPECT_TRUE (MasterSplit::splitLibraryFile (c.source, {}, &skipped, -1, nullptr).empty()) << c.line;
        EXPECT_FALSE (skipped) << "nothing failed to be written";
        EXPECT_EQ (log.lines(), std::vector<juce::String> { c.line });
    }
}

TEST (MasterSplit, DataFoldersThatCannotBeMadeMarkTheSplitSkippedAfterThePreviewIsHandedOver)
{
    corvane::test::ScopedTestHome home;
    const auto song = writeSong (songFolder().getChildFile ("song.mid"), { drums(), bass() });
    // A plain file where the "transforms" folder belongs.
    ASSERT_TRUE (getAppDataRoot().createDirectory());
    // A file with the folder's name keeps the folder from being created. The data root has to
    // exist first, or the file itself could not be written.
    ASSERT_TRUE (getTransformsFolder (getAppDataRoot()).replaceWithText ("x"));
    const juce::String line ("Split skipped: could not create Corvane directories");

    corvane::test::ScopedLogCapture log;
    // The opposite start to the test above: here the source is fine and the writing fails, so the
    // call must turn the flag to true.
    bool skipped = false;
    NotePattern preview;
    EXPECT_TRUE (MasterSplit::splitLibraryFile (recordOf (song), {}, &skipped, -1, &preview).empty());
    EXPECT_TRUE (skipped);
    EXPECT_EQ (log.lines(), std::vector<juce::String> { line });
    EXPECT_FALSE (preview.notes.empty()) << "the preview comes before the folders";

    // The proposal meets the same obstacle and logs the same line, which brings the count to two.
    // It returns no rows either, so a caller never gets rows without parts.
    const auto proposal = MasterSplit::proposeAutoSplit (recordOf (song));
    EXPECT_TRUE (proposal.parts.empty());
    EXPECT_TRUE (proposal.roleOfPart.empty());
    EXPECT_EQ (log.count (line), 2);

    // The mix writes into the same folder and fails for the same reason, but under its own prefix,
    // so the log tells the two operations apart.
    EXPECT_EQ (MasterSplit::mixSplitParts (recordOf (song), { song.getFullPathName() }), "");
    EXPECT_EQ (log.count ("split: mix failed: could not create Corvane directories"), 1);
}
