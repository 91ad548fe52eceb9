/*
 * Checks how splitByChannel turns a MIDI file into one part per used channel, with files built in
 * memory. Two of the tests share threeTrackFile, whose tracks and channels deliberately do not
 * line up: one channel spans two tracks and one track holds two channels. The expected names,
 * programs and pitch ranges follow from the order in which its events and tracks are added, so a
 * change there shifts several expectations. The remaining tests build their own small files for
 * name encoding and for input without channel events.
 */
#include "tools/variations/ChannelPart.h"

#include <gtest/gtest.h>

namespace
{
using juce::MidiMessage;

// With velocity 0 the first event counts as a note-off for isNoteOn(), so the call adds no note at
// all.
void addNote (juce::MidiMessageSequence& track, int channel, int note, double start, double length, int velocity = 100)
{
    track.addEvent (MidiMessage::noteOn (channel, note, (juce::uint8) velocity), start);
    track.addEvent (MidiMessage::noteOff (channel, note), start + length);
}

int countMeta (const juce::MidiMessageSequence& events, int type)
{
    int n = 0;
    for (const auto* h : events)
        n += (h->message.isMetaEvent() && h->message.getMetaEventType() == type) ? 1 : 0;
    return n;
}

// Track 0: tempo and name. Track 1 "Bass Line": channel 2 notes with two
// program changes, a controller on channel 5, a system-exclusive message.
// Track 2 "Kit": drums on channel 10 and more channel 2 notes.
juce::MidiFile threeTrackFile()
{
    juce::MidiMessageSequence conductor, bass, kit;
    conductor.addEvent (MidiMessage::textMetaEvent (3, "Conductor"), 0);
    conductor.addEvent (MidiMessage::tempoMetaEvent (500000), 0);

    // The empty name comes first so that the search for a part's name has to go past it.
    bass.addEvent (MidiMessage::textMetaEvent (3, ""), 0);
    bass.addEvent (MidiMessage::textMetaEvent (3, "Bass Line"), 0);
    bass.addEvent (MidiMessage::programChange (2, 33), 0);
    bass.addEvent (MidiMessage::programChange (2, 40), 10);
    addNote (bass, 2, 40, 0, 240);
    // Later but lower than the first note, so the lowest pitch cannot simply be taken from the
    // first one.
    addNote (bass, 2, 28, 480, 240);
    bass.addEvent (MidiMessage::controllerEvent (5, 7, 100), 0);
    const juce::uint8 sysex[] = { 0x7e, 0x7f, 0x09, 0x01 };
    bass.addEvent (MidiMessage::createSysExMessage (sysex, 4), 0);

    kit.addEvent (MidiMessage::textMetaEvent (3, "Kit"), 0);
    addNote (kit, 10, 36, 0, 60);
    addNote (kit, 10, 42, 0, 60, 0);   // velocity 0: an off, not a note
    // The channel of the bass in another track: it raises that part's highest note from 40 to 52
    // without changing its name.
    addNote (kit, 2, 52, 960, 240);

    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    for (auto* t : { &conductor, &bass, &kit })
        file.addTrack (*t);
    return file;
}
} // namespace

TEST (ChannelPart, SplitGroupsChannelEventsAcrossTracksInChannelOrder)
{
    const auto parts = splitByChannel (threeTrackFile());
    ASSERT_EQ (parts.size(), 3u);

    const auto& bass = parts[0];
    EXPECT_EQ (bass.channel, 2);
    EXPECT_EQ (bass.name, "Bass Line"); // the first non-empty name of the track it first appears in
    EXPECT_EQ (bass.program, 33);       // the first program change wins
    EXPECT_EQ (bass.noteCount, 3);      // notes of both tracks
    EXPECT_EQ (bass.lowestNote, 28);
    EXPECT_EQ (bass.highestNote, 52);

    const auto& volumeOnly = parts[1];
    EXPECT_EQ (volumeOnly.channel, 5);
    EXPECT_EQ (volumeOnly.noteCount, 0);
    // Without notes the range stays inverted, 127 down to 0, so check noteCount before using it.
    EXPECT_EQ (volumeOnly.lowestNote, 127);
    EXPECT_EQ (volumeOnly.highestNote, 0);
    EXPECT_EQ (volumeOnly.program, -1);

    const auto& drums = parts[2];
    EXPECT_EQ (drums.channel, 10);
    EXPECT_EQ (drums.name, "Kit");
    EXPECT_EQ (drums.noteCount, 1);
    EXPECT_EQ (drums.lowestNote, 36);
    EXPECT_EQ (drums.highestNote, 36);
}

TEST (ChannelPart, EveryPartCarriesTheFilesMetaEventsInTimeOrderWithMatchedNotes)
{
    for (const auto& part : splitByChannel (threeTrackFile()))
    {
        EXPECT_EQ (countMeta (part.events, 0x51), 1) << part.channel;
        // "Conductor", the empty name, "Bass Line" and "Kit": every part gets all four, not just
        // those of its own tracks.
        EXPECT_EQ (countMeta (part.events, 3), 4) << part.channel;

        double last = 0;
        for (const auto* h : part.events)
        {
            EXPECT_FALSE (h->message.isSysEx()) << part.channel;
            EXPECT_TRUE (h->message.isMetaEvent() || h->message.getChannel() == part.channel);
            EXPECT_GE (h->message.getTimeStamp(), last);
            last = h->message.getTimeStamp();
            if (h->message.isNoteOn())
            {
                // The link to the note-off exists only if the pairs were matched after the part
                // was put together.
                EXPECT_NE (h->noteOffObject, nullptr) << part.channel;
            }
        }
    }
}

TEST (ChannelPart, ReadsLatin1TrackNamesThatAreNotUtf8)
{
    // A track-name meta event holding "B\xe4sse" in Latin-1.
    const juce::uint8 raw[] = { 0xff, 0x03, 0x05, 'B', 0xe4, 's', 's', 'e' };
    // In UTF-8, 0xe4 must be followed by continuation bytes, and "s" is none, so the text is read
    // as Latin-1. There 0xe4 is "ä", which is c3 a4 in UTF-8.
    juce::MidiMessageSequence track;
    track.addEvent (MidiMessage (raw, (int) sizeof (raw), 0));
    addNote (track, 1, 60, 0, 100);

    juce::MidiFile file;
    file.addTrack (track);
    const auto parts = splitByChannel (file);
    ASSERT_EQ (parts.size(), 1u);
    EXPECT_EQ (parts[0].name, juce::String::fromUTF8 ("B\xc3\xa4sse"));
}

TEST (ChannelPart, FileWithoutChannelEventsHasNoParts)
{
    juce::MidiMessageSequence track;
    track.addEvent (MidiMessage::tempoMetaEvent (600000), 0);
    juce::MidiFile file;
    file.addTrack (track);
    // A tempo alone makes no part, since parts come from channel events; a file without tracks
    // gives the same empty list.
    EXPECT_TRUE (splitByChannel (file).empty());
    EXPECT_TRUE (splitByChannel (juce::MidiFile()).empty());
}
