// Cutting a file into channel parts, drum lanes, voices and pitch bands, and
// the helpers that name parts and sort events.

#include "tools/split/SplitPartAnalysis.h"

#include "analysis/drums/DrumMapProcessor.h"
#include "analysis/read/RobustMidiLoader.h"
#include "support/TestEnvironment.h"
#include "support/WorkGrowth.h"

#include <gtest/gtest.h>

#include <vector>

namespace split_part_analysis_test
{
using juce::MidiMessage;

// The two events go in unlinked. A caller that needs noteOffObject must either call
// updateMatchedPairs afterwards or pass the track through fileOf. With velocity 0 the first event
// is a note-on byte that JUCE reports as a note-off, so the pair then holds two endings and no
// note.
void addNote (juce::MidiMessageSequence& track, int channel, int note, double start, double length = 120.0,
              int velocity = 100)
{
    // The cast picks JUCE's noteOn overload that takes a velocity of 0 to 127; the float overload
    // expects 0 to 1.
    track.addEvent (MidiMessage::noteOn (channel, note, (juce::uint8) velocity), start);
    track.addEvent (MidiMessage::noteOff (channel, note), start + length);
}

/** The tracks as a file written and read back, as the split meets files:
    each track then ends in its end-of-track marker. */
juce::MidiFile fileOf (const std::vector<juce::MidiMessageSequence>& tracks, int ticksPerQuarter = 480)
{
    juce::MidiFile file;
    // A new MidiFile starts in an SMPTE format, so the tick resolution must be set before writing
    // or the file read back would not carry it.
    file.setTicksPerQuarterNote (ticksPerQuarter);
    for (const auto& track : tracks)
        file.addTrack (track);
    juce::MemoryOutputStream bytes;
    // Type 1 keeps the tracks separate, which the track indices in the tests rely on.
    file.writeTo (bytes, 1);
    // The stream reads the bytes in place, without a copy, so `bytes` has to outlive it.
    juce::MemoryInputStream in (bytes.getData(), bytes.getDataSize(), false);
    juce::MidiFile read;
    // The second argument makes JUCE link note-ons to their note-offs, which the pairing checks
    // need. This is EXPECT rather than ASSERT because gtest's ASSERT macros return without a value
    // and this function returns a file.
    EXPECT_TRUE (read.readFrom (in, true));
    return read;
}

/** The note numbers of a part's note-ons in time order. */
std::vector<int> notesOf (const SplitPart& part)
{
    // JUCE's isNoteOn is false at velocity 0, so silent note-ons are left out of the list.
    std::vector<int> notes;
    for (const auto* h : part.events)
        if (h->message.isNoteOn())
            notes.push_back (h->message.getNoteNumber());
    return notes;
}

/** True when every channel event of the part is on `channel` and every
    note-on is linked to a note-off of its note. */
bool allOnChannelAndPaired (const SplitPart& part, int channel)
{
    for (const auto* h : part.events)
    {
        const auto& m = h->message;
        // Meta and system-exclusive events report channel 0 and pass here; the tests count them
        // separately.
        if (m.getChannel() > 0 && m.getChannel() != channel)
            return false;
        // The null test must come first, since an unlinked note-on has no ending to read a note
        // number from.
        if (m.isNoteOn() && (h->noteOffObject == nullptr || h->noteOffObject->message.getNoteNumber() != m.getNoteNumber()))
            return false;
    }
    return true;
}

// The test is a plain function pointer, so a lambda passed here cannot capture anything.
int countWhere (const juce::MidiMessageSequence& events, bool (*test) (const MidiMessage&))
{
    int n = 0;
    for (const auto* h : events)
        n += test (h->message) ? 1 : 0;
    return n;
}

// A song: a conductor track, then drums, bass, keys and a lead on four
// tracks, with the kinds of events that must end up in neither a part nor
// the global events (names, lyrics) and a channel that has no notes.
juce::MidiFile fourTrackSong()
{
    juce::MidiMessageSequence conductor, drums, bass, keys, lead;
    conductor.addEvent (MidiMessage::textMetaEvent (3, "Song"), 0);
    conductor.addEvent (MidiMessage::tempoMetaEvent (500000), 0);
    conductor.addEvent (MidiMessage::timeSignatureMetaEvent (3, 4), 0);
    // Tick 960 places the marker after the events at tick 0 that later tracks add, so the global
    // list has to be merged by time and not just joined track by track.
    conductor.addEvent (MidiMessage::textMetaEvent (6, "Verse"), 960);

    drums.addEvent (MidiMessage::textMetaEvent (3, "Beat"), 0);
    // Four beats with two hits each give the eight notes expected of the drums. Even beats play 36
    // and odd beats 38, under a steady 42, so the range runs from 36 to 42, which is C1 to F#1.
    for (int beat = 0; beat < 4; ++beat)
    {
        addNote (drums, 10, 42, beat * 480.0, 60);
        addNote (drums, 10, beat % 2 == 0 ? 36 : 38, beat * 480.0, 60);
    }

    // The empty name comes first, so the part is called "Bass" only if empty track names are
    // skipped.
    bass.addEvent (MidiMessage::textMetaEvent (3, ""), 0);
    bass.addEvent (MidiMessage::textMetaEvent (3, "Bass"), 0);
    bass.addEvent (MidiMessage::programChange (2, 33), 0);
    // A second program at tick 480 shows that a part is named by its first one: the test expects
    // 33, not 35.
    bass.addEvent (MidiMessage::programChange (2, 35), 480);
    addNote (bass, 2, 28, 0, 400);
    addNote (bass, 2, 40, 960, 400);
    const juce::uint8 sysex[] { 0x7e, 0x7f, 0x09, 0x01 };
    // This is added last but at tick 0, on a track that otherwise holds channel events and names.
    // It has to reach the global list from outside the conductor track.
    bass.addEvent (MidiMessage::createSysExMessage (sysex, 4), 0);

    keys.addEvent (MidiMessage::textMetaEvent (3, "Keys"), 0);
    keys.addEvent (MidiMessage::programChange (1, 0), 0);
    for (int note : { 60, 64, 67 })
        addNote (keys, 1, note, 0, 900);

    lead.addEvent (MidiMessage::textMetaEvent (3, "Lead"), 0);
    lead.addEvent (MidiMessage::textMetaEvent (4, "Synth"), 0);
    lead.addEvent (MidiMessage::textMetaEvent (5, "la"), 480);
    lead.addEvent (MidiMessage::controllerEvent (5, 7, 100), 0);   // channel 5: no notes, no part
    addNote (lead, 4, 72, 480);
    addNote (lead, 4, 79, 720);
    addNote (lead, 4, 76, 960, 120, 0);                             // velocity 0: not a note

    return fileOf ({ conductor, drums, bass, keys, lead });
}

TEST (SplitChannelParts, AFourTrackSongGivesOneNamedPartPerTrackAndChannel)
{
    juce::MidiMessageSequence global;
    int ticksPerQuarter = 0;
    // The file is a temporary that is gone after this statement, so the parts and the global
    // events must own what they hold.
    const auto parts = collectChannelParts (fourTrackSong(), global, ticksPerQuarter);
    EXPECT_EQ (ticksPerQuarter, 480);

    // `track` is the zero-based index in the file, where the conductor is 0, so the drums are on
    // 1. A `program` of -1 means the part has no program change.
    struct Expected { const char* name; const char* trackName; int channel, track, notes, program; const char* range; };
    const Expected expected[] = {
        { "Drums", "Beat", 10, 1, 8, -1, "C1-F#1" },
        { "Electric Bass (finger)", "Bass", 2, 2, 2, 33, "E0-E1" },
        { "Acoustic Grand Piano", "Keys", 1, 3, 3, 0, "C3-G3" },
        { "Ch 4", "Lead", 4, 4, 2, -1, "C4-G4" },
    };
    // ASSERT stops the test here on a wrong count, because the loop indexes both lists by the same
    // number.
    ASSERT_EQ (parts.size(), std::size (expected));
    for (size_t i = 0; i < parts.size(); ++i)
    {
        const auto& p = parts[i];
        const auto& e = expected[i];
        SCOPED_TRACE (e.name);
        EXPECT_EQ (p.name, e.name);
        EXPECT_EQ (p.trackName, e.trackName);
        EXPECT_EQ (p.channel, e.channel);
        EXPECT_EQ (p.sourceChannel, e.channel);
        EXPECT_EQ (p.trackIndex, e.track);
        EXPECT_EQ (p.noteCount, e.notes);
        EXPECT_EQ (p.program, e.program);
        EXPECT_EQ (noteRangeText (p.lowestNote, p.highestNote), e.range);
        EXPECT_TRUE (allOnChannelAndPaired (p, e.channel));
        EXPECT_EQ (countWhere (p.events, [] (const MidiMessage& m) { return m.isMetaEvent() || m.isSysEx(); }), 0);
    }
    // The velocity-0 note-on stays in the lead as an ending, not as a note.
    EXPECT_EQ (countWhere (parts[3].events, [] (const MidiMessage& m) { return m.isNoteOnOrOff(); }), 6);

    // Tempo, metre, the marker and the system-exclusive message are global,
    // in time order; names, the instrument name and the lyric are dropped.
    std::vector<int> kinds;
    for (const auto* h : global)
        kinds.push_back (h->message.isSysEx() ? 0xF0 : h->message.getMetaEventType());
    // These are tempo, time signature, system-exclusive and marker. The first three share tick 0
    // and keep the order of their tracks; the marker follows at 960.
    const std::vector<int> expectedKinds { 0x51, 0x58, 0xF0, 0x06 };
    // The end markers lie at different times and would be scattered among the other kinds, so they
    // are taken out before the order is compared and then counted by the difference in size.
    auto withoutEnds = kinds;
    withoutEnds.erase (std::remove (withoutEnds.begin(), withoutEnds.end(), 0x2F), withoutEnds.end());
    EXPECT_EQ (withoutEnds, expectedKinds);
    EXPECT_EQ (kinds.size() - withoutEnds.size(), 5u) << "every track's end marker";
}

TEST (SplitChannelParts, NamesTellSharedChannelsApartAndProgramsWinOverDrums)
{
    juce::MidiMessageSequence conductor, a, b, c, d;
    addNote (a, 10, 36, 0);
    addNote (b, 3, 60, 0);
    // The program change is added after the note at the same tick and so lies behind it in the
    // track, yet it still has to name the part.
    b.addEvent (MidiMessage::programChange (3, 0), 0);
    addNote (c, 11, 40, 0);
    c.addEvent (MidiMessage::programChange (11, 0), 0);
    addNote (d, 10, 42, 0);
    d.addEvent (MidiMessage::programChange (10, 0), 0);   // a program names even channel 10

    juce::MidiMessageSequence global;
    int ticksPerQuarter = 0;
    // The resolution of 96 differs from the usual 480, so a fixed or fallback value would be
    // noticed.
    const auto parts = collectChannelParts (fileOf ({ conductor, a, b, c, d }, 96), global, ticksPerQuarter);
    EXPECT_EQ (ticksPerQuarter, 96);

    // Channel 10 on the second and fifth tracks gets 1-based track numbers;
    // one name on two channels does not.
    std::vector<juce::String> names;
    for (const auto& p : parts)
        names.push_back (p.name);
    // The suffix depends on a shared channel, not on a shared name. The two channel-10 parts have
    // different names and both get one, while the pianos on channels 3 and 11 have the same name
    // and get none. Track indices 1 and 4 print as 2 and 5.
    const std::vector<juce::String> expected { "Drums (Track 2)", "Acoustic Grand Piano", "Acoustic Grand Piano",
                                               "Acoustic Grand Piano (Track 5)" };
    EXPECT_EQ (names, expected);
}

TEST (SplitChannelParts, NotesDecideWhatIsAPartAndSmpteTimeCountsAs480)
{
    juce::MidiMessageSequence conductor, controls, two;
    conductor.addEvent (MidiMessage::tempoMetaEvent (400000), 0);
    // This track has a program, a controller and a pitch-wheel move on two channels but no note,
    // so neither channel may become a part.
    controls.addEvent (MidiMessage::programChange (1, 5), 0);
    controls.addEvent (MidiMessage::controllerEvent (1, 64, 127), 10);
    controls.addEvent (MidiMessage::pitchWheel (2, 9000), 20);
    addNote (two, 3, 50, 0);
    // Velocity 0 leaves channel 4 with endings alone, so it makes no part although it has note
    // events.
    addNote (two, 4, 55, 0, 120, 0);

    auto file = fileOf ({ conductor, controls, two });
    // The format is changed after the round trip, so the event times stay as they were. An SMPTE
    // format is stored as a negative number and gives no ticks per quarter, which is why 480 is
    // expected.
    file.setSmpteTimeFormat (25, 40);

    juce::MidiMessageSequence global;
    // An event left in the output sequence shows whether the call clears it first or appends to
    // it.
    global.addEvent (MidiMessage::textMetaEvent (1, "stale"), 0);
    int ticksPerQuarter = 0;
    const auto parts = collectChannelParts (file, global, ticksPerQuarter);
    EXPECT_EQ (ticksPerQuarter, 480);
    ASSERT_EQ (parts.size(), 1u) << "controllers and silent notes make no part";
    EXPECT_EQ (parts[0].channel, 3);
    EXPECT_EQ (parts[0].name, "Ch 3") << "the only channel-3 part needs no track suffix";
    ASSERT_GE (global.getNumEvents(), 1);
    EXPECT_TRUE (global.getEventPointer (0)->message.isTempoMetaEvent()) << "the global events were replaced";

    // A file with no tracks, in JUCE's default SMPTE format.
    const juce::MidiFile empty;
    ASSERT_LT (empty.getTimeFormat(), 0);
    // Resetting to 0 matters, because the 480 left by the earlier call would satisfy the last
    // check even if the function wrote nothing.
    ticksPerQuarter = 0;
    EXPECT_TRUE (collectChannelParts (empty, global, ticksPerQuarter).empty());
    EXPECT_EQ (global.getNumEvents(), 0) << "the earlier file's global events are gone";
    EXPECT_EQ (ticksPerQuarter, 480);
}

SplitPart drumPart()
{
    SplitPart part;
    part.channel = part.sourceChannel = 10;
    part.trackIndex = 3;
    // The hits at tick 0 go in from high to low, so lanes in note order cannot come from the order
    // of the events.
    addNote (part.events, 10, 46, 0, 60);
    addNote (part.events, 10, 42, 0, 60);
    addNote (part.events, 10, 36, 0, 60);
    addNote (part.events, 10, 38, 480, 60);
    addNote (part.events, 10, 42, 480, 60);
    addNote (part.events, 10, 81, 600, 60, 0);   // only an ending: no lane
    part.events.addEvent (MidiMessage::controllerEvent (10, 7, 90), 0);
    // The tempo is not a channel event, yet every lane is expected to carry it, like the
    // controller before it.
    part.events.addEvent (MidiMessage::tempoMetaEvent (600000), 0);
    // Linking comes after the last event is added, because addEvent does not pair notes; the lanes
    // are later checked for linked endings.
    part.events.updateMatchedPairs();
    return part;
}

TEST (SplitDrumLanes, AGeneralMidiKitGivesOneNamedLanePerNoteInNoteOrder)
{
    // The name function returns an empty string for 46, which makes the lane fall back to its note
    // name: 46 is 3 * 12 + 10, so A# in octave 3 - 2 = 1.
    const auto lanes = splitDrumLanes (drumPart(), [] (int note) { return note == 46 ? juce::String() : gmDrumName (note); });

    struct Expected { int note, hits; const char* name; };
    const Expected expected[] = {
        { 36, 1, "Bass Drum 1" }, { 38, 1, "Acoustic Snare" }, { 42, 2, "Closed Hi-Hat" }, { 46, 1, "A#1" },
    };
    ASSERT_EQ (lanes.size(), std::size (expected));
    for (size_t i = 0; i < lanes.size(); ++i)
    {
        const auto& lane = lanes[i];
        SCOPED_TRACE (expected[i].name);
        EXPECT_EQ (lane.name, expected[i].name);
        // A lane stores its note number in `channel` and sets `sourceChannel` to 0, unlike the
        // other parts. Its events still play on channel 10, so `channel` must not be used as a
        // MIDI channel here.
        EXPECT_EQ (lane.channel, expected[i].note);
        EXPECT_EQ (lane.noteCount, expected[i].hits);
        EXPECT_EQ (lane.lowestNote, expected[i].note);
        EXPECT_EQ (lane.highestNote, expected[i].note);
        EXPECT_EQ (lane.sourceChannel, 0);
        EXPECT_EQ (lane.trackIndex, 3);
        EXPECT_EQ (lane.program, -1);
        // The parentheses choose the vector constructor that takes a count and a value: two hits
        // on 42 give { 42, 42 }.
        EXPECT_EQ (notesOf (lane), std::vector<int> ((size_t) expected[i].hits, expected[i].note));
        EXPECT_TRUE (allOnChannelAndPaired (lane, 10)) << "hits keep their channel";
        EXPECT_EQ (countWhere (lane.events, [] (const MidiMessage& m) { return m.isController(); }), 1);
        EXPECT_EQ (countWhere (lane.events, [] (const MidiMessage& m) { return m.isTempoMetaEvent(); }), 1);
    }

    // An empty name function is allowed and must not be called; the lanes then take their note
    // names, C1 for 36. Note 81 has no sounding hit, so there are four lanes and not five.
    const auto unnamed = splitDrumLanes (drumPart(), {});
    ASSERT_EQ (unnamed.size(), 4u);
    EXPECT_EQ (unnamed[0].name, "C1");
}

enum class Endings { noteOff, velocityZero };

/** A part on channel 7 with the given chords: each entry is a start time and
    its notes; a controller at time 0 that every voice must get. Notes end in
    note-offs or in note-ons of velocity 0. */
SplitPart chordPart (const std::vector<std::pair<double, std::vector<int>>>& chords,
                     Endings endings = Endings::noteOff)
{
    SplitPart part;
    part.channel = part.sourceChannel = 7;
    part.trackIndex = 2;
    part.program = 48;
    // The controller goes in first, and addEvent places later events of the same time behind it.
    // It therefore precedes the notes at tick 0, an order the voice test checks.
    part.events.addEvent (MidiMessage::controllerEvent (7, 10, 64), 0);
    for (const auto& [start, notes] : chords)
    {
        for (int note : notes)
        {
            part.events.addEvent (MidiMessage::noteOn (7, note, (juce::uint8) 100), start);
            part.events.addEvent (endings == Endings::noteOff ? MidiMessage::noteOff (7, note)
                                                              : MidiMessage::noteOn (7, note, (juce::uint8) 0),
                                  start + 200);
        }
    }
    // JUCE accepts a velocity-0 note-on as the ending of a note, so both kinds of ending get
    // linked here.
    part.events.updateMatchedPairs();
    return part;
}

bool isNoteEnding (const MidiMessage& m)
{
    return m.isNoteOff();   // velocity-0 note-ons included
}

TEST (SplitByVoice, ChordPositionsFillVoicesFromTheChosenEnd)
{
    struct Case
    {
        // Direction 0 fills voices from the bottom and leaves surplus notes in the highest voice;
        // 1 fills from the top and leaves them in the lowest. With two voices, 60, 64, 67 become
        // 60 | 64, 67 for direction 0 and 60, 64 | 67 for direction 1.
        int voiceCount, direction;
        std::vector<int> chord;
        // Voices without notes are not returned, but the others keep the names of their slots:
        // three notes in five voices give Lowest, Lower, Middle from the bottom and Middle,
        // Higher, Highest from the top. The requested count is held to 1 to 5, so 0 gives one
        // voice called "All" and 9 gives five.
        std::vector<const char*> names;
        std::vector<std::vector<int>> notes;   // per returned voice, lowest voice first
        Endings endings = Endings::noteOff;
    };
    const Case cases[] = {
        { 2, 0, { 67, 60, 64 }, { "Lowest", "Highest" }, { { 60 }, { 64, 67 } } },
        { 2, 1, { 67, 60, 64 }, { "Lowest", "Highest" }, { { 60, 64 }, { 67 } } },
        { 3, 0, { 48, 60, 64, 67 }, { "Lowest", "Middle", "Highest" }, { { 48 }, { 60 }, { 64, 67 } } },
        { 4, 1, { 48, 60, 64, 67, 72 }, { "Lowest", "Lower", "Higher", "Highest" }, { { 48, 60 }, { 64 }, { 67 }, { 72 } } },
        { 5, 0, { 50, 55, 59 }, { "Lowest", "Lower", "Middle" }, { { 50 }, { 55 }, { 59 } } },
        { 5, 1, { 50, 55, 59 }, { "Middle", "Higher", "Highest" }, { { 50 }, { 55 }, { 59 } } },
        { 0, 0, { 50, 55 }, { "All" }, { { 50, 55 } } },
        { 9, 0, { 40, 45, 50, 55, 60, 65 }, { "Lowest", "Lower", "Middle", "Higher", "Highest" },
          { { 40 }, { 45 }, { 50 }, { 55 }, { 60, 65 } } },
        { 2, 1, { 67, 60, 64 }, { "Lowest", "Highest" }, { { 60, 64 }, { 67 } }, Endings::velocityZero },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.voiceCount) + " voices, direction " + juce::String (c.direction)
                      + (c.endings == Endings::velocityZero ? ", velocity-0 endings" : ""));
        auto part = chordPart ({ { 0.0, c.chord } }, c.endings);
        // A note-off no note-on started belongs to no voice.
        part.events.addEvent (MidiMessage::noteOff (7, 90), 100);
        // The pairs are worked out again because the part has gained an event since chordPart
        // linked it. The stray ending has no note-on to link to and stays unpaired.
        part.events.updateMatchedPairs();
        const auto voices = splitByVoice (part, c.voiceCount, c.direction, 480);
        ASSERT_EQ (voices.size(), c.notes.size());
        for (size_t v = 0; v < voices.size(); ++v)
        {
            auto notes = notesOf (voices[v]);
            // Notes of one chord come back in the order they were added, not by pitch. The
            // expected lists are ascending, which also makes front and back the lowest and highest
            // note below.
            std::sort (notes.begin(), notes.end());
            EXPECT_EQ (voices[v].name, c.names[v]);
            EXPECT_EQ (notes, c.notes[v]);
            EXPECT_EQ (voices[v].lowestNote, c.notes[v].front());
            EXPECT_EQ (voices[v].highestNote, c.notes[v].back());
            EXPECT_EQ (voices[v].trackIndex, 2);
            EXPECT_EQ (voices[v].program, 48);
            // The channel is read from the voice, not from a table: this test requires that a
            // voice's fields and events agree on a channel, not which one it is.
            const int channel = voices[v].channel;
            EXPECT_EQ (voices[v].sourceChannel, channel);
            EXPECT_TRUE (allOnChannelAndPaired (voices[v], channel)) << "notes, their endings and controllers move";
            // JUCE counts velocity-0 note-ons as note-offs, so this works for both kinds of
            // ending. A voice that also took the stray ending on note 90 would have one too many.
            EXPECT_EQ (countWhere (voices[v].events, isNoteEnding), (int) c.notes[v].size())
                << "each note's own ending, in its voice; the stray note-off in none";
            EXPECT_EQ (countWhere (voices[v].events, [] (const MidiMessage& m) { return m.isController(); }), 1);
            EXPECT_TRUE (voices[v].events.getEventPointer (0)->message.isController())
                << "a controller stays before the notes of its tick";
        }
    }
}

// A sixty-fourth note (30 ticks at 480) from the chord's first note still
// joins the chord; one tick more starts a new one, where the lower note is
// alone and so takes the lowest voice.
TEST (SplitByVoice, NotesWithinASixtyFourthOfTheFirstFormOneChord)
{
    // The limit is a sixteenth of a quarter and belongs to the chord: 480 / 16 = 30 and 96 / 16 =
    // 6, so offsets of 30 and 6 join while 31 and 7 do not.
    struct Case { int ticksPerQuarter; double offset; bool oneChord; };
    const Case cases[] = { { 480, 30, true }, { 480, 31, false }, { 96, 6, true }, { 96, 7, false }, { 480, 0, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.offset) + " ticks at " + juce::String (c.ticksPerQuarter));
        // The first note is the higher one: in one chord the later, lower
        // note goes to the lowest voice and the first to the highest.
        const auto voices = splitByVoice (chordPart ({ { 0.0, { 64 } }, { c.offset, { 60 } } }), 2, 0, c.ticksPerQuarter);
        if (c.oneChord)
        {
            ASSERT_EQ (voices.size(), 2u);
            EXPECT_EQ (notesOf (voices[0]), std::vector<int> { 60 });
            EXPECT_EQ (notesOf (voices[1]), std::vector<int> { 64 });
        }
        else
        {
            // Each note is the first of its own chord and goes to the lowest voice. The highest
            // voice stays empty and is not returned, and the notes keep their time order, 64
            // before 60.
            ASSERT_EQ (voices.size(), 1u);
            EXPECT_EQ (voices[0].name, "Lowest");
            EXPECT_EQ (notesOf (voices[0]), (std::vector<int> { 64, 60 }));
        }
    }

    // Grouping is measured from the chord's first note, not the last one
    // added: 0, 20 and 40 make a chord of two and a new chord of one.
    const auto voices = splitByVoice (chordPart ({ { 0.0, { 70 } }, { 20.0, { 50 } }, { 40.0, { 60 } } }), 2, 0, 480);
    ASSERT_EQ (voices.size(), 2u);
    EXPECT_EQ (notesOf (voices[0]), (std::vector<int> { 50, 60 }));
    EXPECT_EQ (notesOf (voices[1]), std::vector<int> { 70 });
}

TEST (SplitByPitchRanges, EachBoundaryIsTheTopNoteOfItsBand)
{
    struct Case
    {
        // A note equal to a boundary stays below it. With 47, 59, 71 the bands are up to 47, 48 to
        // 59, 60 to 71 and above 71, so 59 falls in the second and 60 in the third.
        std::vector<int> boundaries;
        // Empty bands are left out, and the rest keep their names and channels, so the case with
        // 47 starts at "Lower" on channel 2. Up to five bands have word names; the case with seven
        // bands uses "Voice" and a number.
        std::vector<const char*> names;
        std::vector<std::vector<int>> notes;   // per returned band
        std::vector<int> channels;
        // Cases that give no chord use these four notes, which sit on either side of the boundary
        // at 59.
        std::vector<int> chord { 48, 59, 60, 72 };
    };
    // Twenty boundaries would make 21 bands, more than the 15 channels left without channel 10.
    std::vector<int> twentyBoundaries;   // 40, 42, ..., 78: the fourteenth is 66
    for (int b = 40; b <= 78; b += 2)
        twentyBoundaries.push_back (b);
    const Case cases[] = {
        { { 59 }, { "Lowest", "Highest" }, { { 48, 59 }, { 60, 72 } }, { 1, 2 } },
        { { 47, 59, 71 }, { "Lower", "Higher", "Highest" }, { { 48, 59 }, { 60 }, { 72 } }, { 2, 3, 4 } },
        { { 40, 50, 55, 59, 65, 70 }, { "Voice 2", "Voice 4", "Voice 5", "Voice 7" }, { { 48 }, { 59 }, { 60 }, { 72 } },
          { 2, 4, 5, 7 } },
        { {}, { "All" }, { { 48, 59, 60, 72 } }, { 1 } },
        // One channel per band, and none on the drum kit's channel 10: band
        // 10 plays on 11, and the 15th band takes every note above the
        // fourteenth boundary; the later boundaries make no more bands.
        { twentyBoundaries, { "Voice 1", "Voice 6", "Voice 9", "Voice 10", "Voice 14", "Voice 15" },
          { { 40 }, { 50 }, { 56 }, { 58 }, { 66 }, { 67, 75, 80 } }, { 1, 6, 9, 11, 15, 16 },
          { 40, 50, 56, 58, 66, 67, 75, 80 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int) c.boundaries.size()) + " boundaries");
        // Every kind of channel event must keep its kind on the band's channel.
        auto part = chordPart ({ { 0.0, c.chord } });
        part.events.addEvent (MidiMessage::programChange (7, 48), 0);
        part.events.addEvent (MidiMessage::pitchWheel (7, 9000), 10);
        // This aftertouch belongs to the chord's first note, yet every returned band is expected
        // to hold one copy, including the bands that do not play that note.
        part.events.addEvent (MidiMessage::aftertouchChange (7, c.chord.front(), 20), 10);
        part.events.updateMatchedPairs();
        const auto bands = splitByPitchRanges (part, c.boundaries);
        ASSERT_EQ (bands.size(), c.notes.size());
        for (size_t b = 0; b < bands.size(); ++b)
        {
            auto notes = notesOf (bands[b]);
            std::sort (notes.begin(), notes.end());
            EXPECT_EQ (bands[b].name, c.names[b]);
            EXPECT_EQ (notes, c.notes[b]);
            EXPECT_EQ (bands[b].channel, c.channels[b]);
            EXPECT_EQ (bands[b].sourceChannel, c.channels[b]);
            EXPECT_TRUE (allOnChannelAndPaired (bands[b], c.channels[b]));
            EXPECT_EQ (countWhere (bands[b].events, isNoteEnding), (int) c.notes[b].size());
            EXPECT_EQ (countWhere (bands[b].events, [] (const MidiMessage& m) { return m.isController(); }), 1);
            EXPECT_EQ (countWhere (bands[b].events, [] (const MidiMessage& m) { return m.isProgramChange(); }), 1);
            EXPECT_EQ (countWhere (bands[b].events, [] (const MidiMessage& m) { return m.isPitchWheel(); }), 1);
            EXPECT_EQ (countWhere (bands[b].events, [] (const MidiMessage& m) { return m.isAftertouch(); }), 1);
            // The source part has no system-exclusive message, so one found here would be a
            // channel event whose status byte was damaged when its channel was changed.
            EXPECT_EQ (countWhere (bands[b].events, [] (const MidiMessage& m) { return m.isSysEx(); }), 0);
        }
    }
}

TEST (SplitNames, NoteNamesRangesAndPartNames)
{
    struct NoteCase { int note; const char* name; };
    // The octave is the note divided by 12, less 2: 60 gives 5 - 2 = 3, and 20 gives 1 - 2 = -1
    // with remainder 8, G#. Numbers outside 0 to 127 are printed as they are.
    for (const auto& c : { NoteCase { 60, "C3" }, NoteCase { 36, "C1" }, NoteCase { 0, "C-2" }, NoteCase { 20, "G#-1" },
                           NoteCase { 127, "G8" }, NoteCase { -1, "-1" }, NoteCase { 128, "128" } })
        EXPECT_EQ (noteNameWithOctave (c.note), c.name) << c.note;

    struct RangeCase { int low, high; const char* text; };
    // A low note above the high one means there are no notes and gives a dash; equal ends still
    // print as a range.
    for (const auto& c : { RangeCase { 60, 67, "C3-G3" }, RangeCase { 5, 4, "-" }, RangeCase { 61, 61, "C#3-C#3" },
                           RangeCase { 127, 0, "-" } })
        EXPECT_EQ (noteRangeText (c.low, c.high), c.text) << c.low << ".." << c.high;

    struct PartCase { int channel, program; const char* custom; const char* name; };
    // A program from 0 to 127 wins over both channel 10 and the custom name. Program 128 is out of
    // range and counts as none. On channel 10 without a program, the custom name replaces "Drums"
    // unless it is empty.
    for (const auto& c : { PartCase { 10, 0, "", "Acoustic Grand Piano" }, PartCase { 1, 127, "x", "Gunshot" },
                           PartCase { 10, -1, "", "Drums" }, PartCase { 10, -1, "Kit", "Kit" },
                           PartCase { 3, 128, "", "Ch 3" }, PartCase { 16, -1, "", "Ch 16" } })
        EXPECT_EQ (partDisplayName (c.channel, c.program, c.custom), c.name) << c.channel << "/" << c.program;
}

TEST (SplitEvents, ChannelAndGlobalEventsAreTheListedKinds)
{
    const juce::uint8 sysex[] { 0x7e, 0x7f, 0x09, 0x01 };
    // No listed message is both kinds. Those with both flags false, such as track names, lyrics
    // and the MIDI clock, are the ones a split leaves out.
    struct Case { MidiMessage message; bool channel, global; };
    const Case cases[] = {
        { MidiMessage::noteOn (1, 60, (juce::uint8) 100), true, false },
        { MidiMessage::noteOn (1, 60, (juce::uint8) 0), true, false },
        { MidiMessage::noteOff (2, 60), true, false },
        { MidiMessage::controllerEvent (3, 7, 1), true, false },
        { MidiMessage::programChange (4, 1), true, false },
        { MidiMessage::pitchWheel (5, 100), true, false },
        { MidiMessage::aftertouchChange (6, 60, 10), true, false },
        { MidiMessage::channelPressureChange (7, 10), true, false },
        { MidiMessage::createSysExMessage (sysex, 4), false, true },
        { MidiMessage::textMetaEvent (1, "text"), false, true },
        { MidiMessage::textMetaEvent (2, "(c)"), false, true },
        { MidiMessage::textMetaEvent (6, "marker"), false, true },
        { MidiMessage::textMetaEvent (7, "cue"), false, true },
        { MidiMessage::endOfTrack(), false, true },
        { MidiMessage::tempoMetaEvent (500000), false, true },
        { MidiMessage::timeSignatureMetaEvent (6, 8), false, true },
        { MidiMessage::keySignatureMetaEvent (2, true), false, true },
        { MidiMessage::textMetaEvent (3, "name"), false, false },
        { MidiMessage::textMetaEvent (4, "instrument"), false, false },
        { MidiMessage::textMetaEvent (5, "lyric"), false, false },
        { MidiMessage::midiChannelMetaEvent (1), false, false },
        { MidiMessage::midiClock(), false, false },
    };
    for (const auto& c : cases)
    {
        // The description is printed on a failure, since the cases have no names of their own.
        EXPECT_EQ (isChannelMessage (c.message), c.channel) << c.message.getDescription();
        EXPECT_EQ (isGlobalMidiEvent (c.message), c.global) << c.message.getDescription();
    }
}

TEST (SplitNames, FirstTrackNameSkipsEmptyNamesAndReadsLatin1Bytes)
{
    // A null track is allowed and gives an empty name, so callers need not test for it.
    EXPECT_EQ (firstTrackName (nullptr), "");

    juce::MidiMessageSequence track;
    track.addEvent (MidiMessage::textMetaEvent (1, "not a name"), 0);
    EXPECT_EQ (firstTrackName (&track), "");
    track.addEvent (MidiMessage::textMetaEvent (3, ""), 0);
    // The bytes are a meta event of type 3 with four bytes of text. They are written by hand
    // because textMetaEvent stores UTF-8, and a lone 0xe9 at the end is not valid UTF-8.
    const juce::uint8 latin1[] { 0xff, 0x03, 0x04, 'C', 'a', 'f', 0xe9 };   // "Café" in Latin-1
    track.addEvent (MidiMessage (latin1, (int) sizeof (latin1), 0.0), 0);
    // The names share time 0 and stay in the order they were added, so the result must be the
    // second one: the first is empty and this one comes too late.
    track.addEvent (MidiMessage::textMetaEvent (3, "Later"), 0);
    EXPECT_EQ (firstTrackName (&track), juce::String::fromUTF8 ("Caf\xc3\xa9"));

    juce::MidiMessageSequence utf8;
    // Read as Latin-1, the two bytes c3 9f would become two characters, so valid UTF-8 has to be
    // recognised before the fallback is used.
    utf8.addEvent (MidiMessage::textMetaEvent (3, juce::String::fromUTF8 ("Gro\xc3\x9f")), 0);
    EXPECT_EQ (firstTrackName (&utf8), juce::String::fromUTF8 ("Gro\xc3\x9f"));
}

/** `steps` steps of three-note chords (12 notes in turn, as drums would
    play them) with a pitch-wheel move between chords, all on channel 2. */
SplitPart busyPart (int steps)
{
    SplitPart part;
    part.channel = part.sourceChannel = 2;
    for (int s = 0; s < steps; ++s)
    {
        for (int k = 0; k < 3; ++k)
            addNote (part.events, 2, 36 + (s + k * 4) % 12, s * 120.0, 100);
        // The wheel moves at tick 60 of a step, while the chord still sounds, so channel events
        // lie among the notes all through the part. The value stays within 8192 to 8291, inside
        // the 14-bit range.
        part.events.addEvent (MidiMessage::pitchWheel (2, 8192 + s % 100), s * 120.0 + 60.0);
    }
    part.events.updateMatchedPairs();
    return part;
}

// Every cut hands a part its events in time order; one that added the
// controllers after the notes would move half the part for each of them.
TEST (SplitPartAnalysis, EveryCutGrowsLinearlyWithThePart)
{
    using corvane::test::countSteps;
    using corvane::test::growsLinearly;
    using Cut = void (*) (const SplitPart&);
    struct Case { const char* name; Cut cut; };
    const Case cases[] = {
        { "voices", [] (const SplitPart& p) { splitByVoice (p, 3, 0, 480); } },
        { "voices top-down", [] (const SplitPart& p) { splitByVoice (p, 2, 1, 480); } },
        { "bands", [] (const SplitPart& p) { splitByPitchRanges (p, { 39, 43 }); } },
        { "drum lanes", [] (const SplitPart& p) { splitDrumLanes (p, {}); } },
        { "channel parts", [] (const SplitPart& p)
          {
              juce::MidiFile file;
              file.setTicksPerQuarterNote (480);
              // The same events go in as two tracks, so the cut has to deal with two parts on one
              // channel.
              file.addTrack (p.events);
              file.addTrack (p.events);
              juce::MidiMessageSequence global;
              int ticksPerQuarter = 0;
              collectChannelParts (file, global, ticksPerQuarter);
          } },
    };
    // A step makes seven events, six for the notes and one wheel move, so the parts hold 3500 and
    // 14000. They are built before the counting starts, and their cost is not part of the measured
    // steps.
    const auto small = busyPart (500), large = busyPart (2000);
    for (const auto& c : cases)
    {
        const auto smallSteps = countSteps ([&] { c.cut (small); });
        const auto largeSteps = countSteps ([&] { c.cut (large); });
        // The factor 4.0 is the ratio of the sizes, 2000 to 500 steps; a cut whose work grew with
        // the square would take about 16 times as many.
        EXPECT_TRUE (growsLinearly (smallSteps, largeSteps, 4.0, (std::uint64_t) large.events.getNumEvents())) << c.name;
    }
}
} // namespace split_part_analysis_test

namespace split_part_analysis_test
{
TEST (ChannelParts, theFileTheFuzzingFoundGivesNoPartOfNotesAbove127)
{
    // Its notes are "90 FB 40" and "80 FB 40": the split read it as a part
    // of the range 127..251 and wrote those bytes into the part's file. Read
    // as the split reads its source, it holds no note at all.
    juce::MidiFile midi;
    // The load has to succeed before the last check means anything: a failed load could leave
    // `midi` without tracks, which also gives no parts.
    ASSERT_TRUE (loadMidiFileWithRecovery (corvane::test::fixturesFolder().getChildFile ("split__property-note-range-251.mid"),
                                           midi, true)
                     .ok);
    juce::MidiMessageSequence global;
    int ticksPerQuarter = 0;
    EXPECT_TRUE (collectChannelParts (midi, global, ticksPerQuarter).empty());
}
} // namespace split_part_analysis_test
