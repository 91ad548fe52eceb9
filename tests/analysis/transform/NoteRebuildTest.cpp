// Transformed notes put back into their source tracks.

#include "analysis/transform/NoteRebuild.h"

#include <gtest/gtest.h>

namespace NoteRebuildTest
{
// The two events are added without pairing them; the note-on has velocity 100.
juce::MidiMessageSequence noteTrack (int channel, int pitch, double start, double end)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::noteOn (channel, pitch, (juce::uint8) 100).withTimeStamp (start));
    track.addEvent (juce::MidiMessage::noteOff (channel, pitch).withTimeStamp (end));
    return track;
}

// Keeps the track's event order and skips everything but note-ons, so a track that holds only
// tempo or text events gives an empty list.
std::vector<int> pitchesOf (const juce::MidiMessageSequence& track)
{
    std::vector<int> pitches;
    for (auto* holder : track)
        if (holder->message.isNoteOn())
            pitches.push_back (holder->message.getNoteNumber());
    return pitches;
}

TEST (NoteRebuild, NotesReturnToTheirChannelsTracksAndTheRestStays)
{
    juce::MidiFile source;
    source.setTicksPerQuarterNote (96);
    auto melody = noteTrack (1, 60, 0, 96);
    melody.addEvent (juce::MidiMessage::textMetaEvent (3, "Melody"));
    melody.addEvent (juce::MidiMessage::endOfTrack().withTimeStamp (96));
    auto drums = noteTrack (10, 36, 0, 10);
    // The second hit makes this the track with the most notes, two against the melody's one, which
    // decides where notes of an unknown channel go.
    drums.addSequence (noteTrack (10, 38, 48, 58), 0);
    drums.addEvent (juce::MidiMessage::programChange (10, 1));
    juce::MidiMessageSequence conductor;
    conductor.addEvent (juce::MidiMessage::tempoMetaEvent (500000));
    source.addTrack (conductor);
    source.addTrack (melody);
    source.addTrack (drums);

    // Transformed at 480 per quarter: the melody now runs past its old end.
    juce::MidiMessageSequence notes;
    // At 480 per quarter 960 ticks are two quarters, which is 960 * 96 / 480 = 192 in the source's
    // resolution, twice the old length of 96.
    notes.addSequence (noteTrack (1, 62, 0, 960), 0);
    notes.addSequence (noteTrack (10, 40, 240, 290), 0);
    notes.addSequence (noteTrack (5, 70, 480, 530), 0);

    const auto rebuilt = rebuildMidiFileWithNotes (source, notes, 480);
    ASSERT_EQ (rebuilt.getNumTracks(), 3);
    EXPECT_EQ (rebuilt.getTimeFormat(), 96);
    EXPECT_EQ (pitchesOf (*rebuilt.getTrack (0)), std::vector<int> {});
    EXPECT_EQ (pitchesOf (*rebuilt.getTrack (1)), std::vector<int> { 62 });
    // Channel 5 occurs in no source track. Rescaled, the two notes start at 48 and 96, hence 40
    // before 70.
    EXPECT_EQ (pitchesOf (*rebuilt.getTrack (2)), (std::vector<int> { 40, 70 })) << "channel 5 goes to the track with most notes";
    EXPECT_TRUE (rebuilt.getTrack (0)->getEventPointer (0)->message.isTempoMetaEvent());

    const auto& melodyOut = *rebuilt.getTrack (1);
    EXPECT_EQ (melodyOut.getEndTime(), 192.0);
    EXPECT_TRUE (melodyOut.getEventPointer (melodyOut.getNumEvents() - 1)->message.isEndOfTrackMetaEvent())
        << "the end of track moved past the longer note";
    // The track name stands before the note at tick 0, so the + 1 steps over it to the note-on. An
    // unpaired note-on would give 0 here instead of 192.
    EXPECT_EQ (melodyOut.getTimeOfMatchingKeyUp (melodyOut.getNextIndexAtTime (0) + 1), 192.0);
    int programs = 0;
    for (auto* holder : *rebuilt.getTrack (2))
        programs += holder->message.isProgramChange() ? 1 : 0;
    EXPECT_EQ (programs, 1);
}
} // namespace NoteRebuildTest
