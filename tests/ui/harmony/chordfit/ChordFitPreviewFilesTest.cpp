// What the Chord Fit preview computes: the picture of a sequence, the fitted
// preview of a shorter or longer file, the pair file's lengths and events,
// and how a file is written.

#include "ui/harmony/chordfit/ChordFitPreviewFiles.h"

#include "ui/harmony/chordfit/ChordFitTestSupport.h"

#include <gtest/gtest.h>

namespace chord_fit_preview_files_test
{
using namespace chord_fit_test_support;
using namespace ChordFitPreviewFiles;

// The chords come from a MIDI file built in memory at 480 ticks per quarter, so a four-four bar is
// 4 * 480 = 1920 ticks. The other tests in this file count chord ticks on that basis.
MidiAlgorithms::ChordFitData chordsOf (int bars)
{
    return MidiAlgorithms::ChordFitData::fromMidiFile (oneTrackFile (triads (bars), 480), juce::File ("/refs/ref.mid"));
}

// Start times in sequence order, in the sequence's own ticks. JUCE's isNoteOn() is false for a
// velocity of zero, so such an event is not counted as a start.
std::vector<double> noteStarts (const juce::MidiMessageSequence& sequence)
{
    std::vector<double> starts;
    for (const auto* e : sequence)
        if (e->message.isNoteOn())
            starts.push_back (e->message.getTimeStamp());
    return starts;
}

TEST (ChordFitPreviewFiles, APictureQueuesNoteOnsPerChannelAndNote)
{
    // The events are chosen so that the two notes on channel 1, note 60 overlap. With a queue per
    // channel and note, the first lasts 0 to 480 and the second 240 to 960; matching the latest
    // start first would swap those ends.
    juce::MidiMessageSequence s;
    s.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0);
    s.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 80), 240);
    s.addEvent (juce::MidiMessage::noteOff (1, 60), 480);   // ends the first (first in, first out)
    s.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0), 960); // a zero-velocity on ends the second
    s.addEvent (juce::MidiMessage::noteOn (3, 72, (juce::uint8) 70), 960);
    s.addEvent (juce::MidiMessage::noteOff (3, 72), 960);   // ends where it starts
    s.addEvent (juce::MidiMessage::noteOff (2, 50), 1000);  // nothing to end
    s.addEvent (juce::MidiMessage::noteOn (2, 40, (juce::uint8) 60), 1440); // never ends

    const auto pattern = buildPatternFromSequence (s, 480);
    struct Expected
    {
        double start, length;
        int note, velocity, track;
    };
    // Ticks divided by 480 give beats: the second note starts at 240 / 480 = 0.5 and lasts (960 -
    // 240) / 480 = 1.5. A note with no length or no end gets a quarter of a beat, so it can still
    // be seen. Track is the MIDI channel less one, and the stray note-off on channel 2 leaves no
    // row.
    const Expected expected[] {
        { 0.0, 1.0, 60, 90, 0 }, { 0.5, 1.5, 60, 80, 0 }, { 2.0, 0.25, 72, 70, 2 }, { 3.0, 0.25, 40, 60, 1 },
    };
    // Must stop the test on a mismatch, since the loop below indexes the pattern's notes by the
    // table's size.
    ASSERT_EQ (pattern.notes.size(), std::size (expected));
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto& n = pattern.notes[i];
        EXPECT_EQ (n.startBeat, expected[i].start) << i;
        EXPECT_EQ (n.lengthBeats, expected[i].length) << i;
        EXPECT_EQ (n.noteNumber, expected[i].note) << i;
        EXPECT_EQ (n.velocity, expected[i].velocity) << i;
        EXPECT_EQ (n.track, expected[i].track) << i;
    }
    EXPECT_EQ (pattern.lowestNote, 40);
    EXPECT_EQ (pattern.highestNote, 72);
    // The picture ends with its last note: start 3.0 plus the substituted 0.25.
    EXPECT_EQ (pattern.lengthBeats, 3.25);

    // Zero ticks per quarter cannot be turned into beats. The result is an empty pattern whose
    // lowest note stays at 127, instead of a division by zero.
    EXPECT_TRUE (buildPatternFromSequence (s, 0).notes.empty());
    EXPECT_EQ (buildPatternFromSequence (s, 0).lowestNote, 127);
}

TEST (ChordFitPreviewFiles, AShorterFileRepeatsInWholeBarsAndALongerOneReportsItsEnd)
{
    const auto chords = chordsOf (4);
    ASSERT_EQ (chords.totalTicks, 4 * 1920);

    // Two bars whose last note-off comes half a beat before the bar line:
    // the copy starts on bar 3, not after that note-off.
    const auto shorter = fitPreview (melody (2), 480, chords, 0);
    // Two bars hold 8 notes and the last one ends at tick 7 * 480 + 240 = 3600. Filling four bars
    // takes a second pass, so 16 starts, with the ninth at 2 * 1920 = 3840.
    const auto starts = noteStarts (shorter.sequence);
    ASSERT_EQ (starts.size(), 16u);
    EXPECT_EQ (starts[8], 3840.0);
    // Zero means the file does not run past the chords, so there is no longer end to report.
    EXPECT_EQ (shorter.selectedEndInChordTicks, 0);
    for (int pitch : pitchesOf (shorter.sequence))
        EXPECT_NE (pitch, 61) << "every C# was moved onto a chord tone";

    // A file longer than the chords keeps its own 32 notes; here it is the chords that have to
    // repeat under it.
    const auto longer = fitPreview (melody (8), 480, chords, 0);
    EXPECT_EQ (noteStarts (longer.sequence).size(), 32u);
    // The end is the last note-off, 15120 ticks, not the bar line. That is 7.875 bars, which
    // roundedBars brings to the 8 a user would expect to read.
    EXPECT_EQ (longer.selectedEndInChordTicks, 31 * 480 + 240);
    EXPECT_EQ (roundedBars (longer.selectedEndInChordTicks, 1920), 8);
    EXPECT_EQ (roundedBars (chords.totalTicks, 1920), 4);

    // At 960 ticks per quarter the end is still measured in the chords' ticks.
    juce::MidiMessageSequence fine;
    fine.addEvent (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100), 0);
    fine.addEvent (juce::MidiMessage::noteOff (1, 61), 16 * 3840.0);
    // 16 * 3840 = 61440 ticks at 960 per quarter are 64 beats, which make 30720 ticks at the
    // chords' 480.
    EXPECT_EQ (fitPreview (fine, 960, chords, 0).selectedEndInChordTicks, 16 * 1920);
}

TEST (ChordFitPreviewFiles, ThePairIsRepeatedInWholeBarsOfTheChords)
{
    // A reference of three and a half bars repeats every four.
    auto chords = chordsOf (4);
    // Three and a half bars, 6720 ticks. Repeating at that length would start the second pass in
    // the middle of a bar, so the period is taken up to 4 * 1920 = 7680.
    chords.totalTicks = 7 * 960;
    auto reference = oneTrackFile (triads (4), 480);
    auto selected = oneTrackFile (melody (8), 480);
    // Both files are changed in place; the checks read the same two objects again afterwards.
    alignTogetherLengths (reference, selected, chords);
    const auto referenceStarts = noteStarts (mergeTracks (reference));
    // Four bars of triads give 12 note-ons, so two passes give 24 and index 12 is the first note
    // of the second pass.
    ASSERT_EQ (referenceStarts.size(), 24u);
    EXPECT_EQ (referenceStarts[12], 4 * 1920.0);
    EXPECT_EQ (noteStarts (mergeTracks (selected)).size(), 32u);

    // The other way: a two-bar file at 240 ticks per quarter fills the four bars.
    auto shortReference = oneTrackFile (triads (4), 480);
    juce::MidiMessageSequence coarse;
    for (int beat = 0; beat < 8; ++beat)
    {
        // One note per beat, each half a beat long, in a file where a bar is 4 * 240 = 960 ticks.
        coarse.addEvent (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100), beat * 240.0);
        coarse.addEvent (juce::MidiMessage::noteOff (1, 61), beat * 240.0 + 120.0);
    }
    auto coarseFile = oneTrackFile (coarse, 240);
    alignTogetherLengths (shortReference, coarseFile, chordsOf (4));
    const auto coarseStarts = noteStarts (mergeTracks (coarseFile));
    ASSERT_EQ (coarseStarts.size(), 16u);
    // The repeat is placed in the file's own ticks: the second pass starts after two bars of 960.
    // Using the chords' 1920 ticks per bar here would leave a gap of two bars.
    EXPECT_EQ (coarseStarts[8], 2 * 960.0);
    // The reference already fills the four bars and keeps its 12 notes.
    EXPECT_EQ (noteStarts (mergeTracks (shortReference)).size(), 12u);
}

TEST (ChordFitPreviewFiles, ThePairPlaysTheReferenceOnChannelOneAndTheFileOnTwoAt480)
{
    juce::MidiMessageSequence reference;
    // The two files disagree on tempo, and neither value may reach the pair: it gets a single
    // tempo event of its own, half a second per quarter.
    reference.addEvent (juce::MidiMessage::tempoMetaEvent (400000), 0);
    reference.addEvent (juce::MidiMessage::noteOn (5, 60, (juce::uint8) 90), 960);
    reference.addEvent (juce::MidiMessage::controllerEvent (5, 7, 100), 960);
    // Far out at 960 ticks per quarter: times 480 passes 32 bits.
    reference.addEvent (juce::MidiMessage::noteOff (5, 60), 10000000.0);
    reference.addEvent (juce::MidiMessage::endOfTrack(), 10000000.0);
    juce::MidiMessageSequence selected;
    selected.addEvent (juce::MidiMessage::tempoMetaEvent (600000), 0);
    selected.addEvent (juce::MidiMessage::noteOn (9, 64, (juce::uint8) 80), 240);
    selected.addEvent (juce::MidiMessage::noteOff (9, 64), 480);

    const auto both = buildTogetherSequence (oneTrackFile (reference, 960), oneTrackFile (selected, 480));
    // One new tempo, three reference events and two from the selected file. Both source tempos and
    // the end-of-track event are left out.
    ASSERT_EQ (both.getNumEvents(), 6);
    const auto& first = both.getEventPointer (0)->message;
    EXPECT_TRUE (first.isTempoMetaEvent());
    EXPECT_EQ (first.getTimeStamp(), 0.0);
    EXPECT_DOUBLE_EQ (first.getTempoSecondsPerQuarterNote(), 0.5);
    int tempos = 0;
    for (const auto* e : both)
    {
        const auto& m = e->message;
        tempos += m.isTempoMetaEvent() ? 1 : 0;
        EXPECT_FALSE (m.isEndOfTrackMetaEvent());
        // Meta events report channel 0 and are skipped here.
        if (m.getChannel() > 0)
        {
            // For the controller event getNoteNumber() returns its first data byte, the controller
            // number 7. That differs from 64, so the controller too is expected on channel 1 with
            // the rest of the reference.
            EXPECT_EQ (m.getChannel(), m.getNoteNumber() == 64 ? 2 : 1) << m.getDescription();
        }
    }
    EXPECT_EQ (tempos, 1);
    // 10000000 * 480 / 960 = 5000000. The product on the way is 4.8 billion, more than an unsigned
    // 32-bit integer holds, so a narrow calculation would wrap and give a wrong time.
    EXPECT_EQ (both.getEventPointer (5)->message.getTimeStamp(), 5000000.0);
    // The selected file is already at 480 and keeps its tick 240. It comes before the reference's
    // first note, which moves from 960 to 480, so the events are merged by converted time.
    EXPECT_EQ (both.getEventPointer (1)->message.getTimeStamp(), 240.0);

    // Written as a format 1 file with one track at 480 ticks per quarter.
    corvane::test::ScopedTestHome home;
    const auto target = home.home().getChildFile ("pair.mid");
    ASSERT_TRUE (writeSequenceFile (target, both, 480));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (target.loadFileAsData (bytes));
    const auto* b = static_cast<const juce::uint8*> (bytes.getData());
    // The header chunk is 14 bytes: four for the id, four for the length, then three 16-bit
    // fields. The reads below need them all to be there.
    ASSERT_GE (bytes.getSize(), 14u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) b, 4), "MThd");
    // MIDI header fields are big-endian, so the high byte comes first and is shifted.
    EXPECT_EQ ((b[8] << 8) | b[9], 1) << "format";
    EXPECT_EQ ((b[10] << 8) | b[11], 1) << "tracks";
    EXPECT_EQ ((b[12] << 8) | b[13], 480) << "division";

    // A missing parent folder is reported through the return value; the caller has to check it.
    EXPECT_FALSE (writeSequenceFile (home.home().getChildFile ("no/such/folder/x.mid"), both, 480));
}

TEST (ChordFitPreviewFiles, FileNamesCarryTheLibraryId)
{
    EXPECT_EQ (previewFileName (42), "chordfit_preview_42.mid");
    // Zero counts as an id and is written out. A negative one leaves the number off, and files
    // without an id therefore share one name.
    EXPECT_EQ (previewFileName (0), "chordfit_preview_0.mid");
    EXPECT_EQ (previewFileName (-1), "chordfit_preview.mid");
    EXPECT_EQ (togetherFileName (42), "chordfit_both_42.mid");
    EXPECT_EQ (togetherFileName (-1), "chordfit_both.mid");
}
} // namespace chord_fit_preview_files_test
