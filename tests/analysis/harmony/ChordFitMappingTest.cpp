#include "analysis/NoteSequences.h"

#include "analysis/harmony/ChordFitMapping.h"

#include <gtest/gtest.h>

using namespace corvane::test;
using MidiAlgorithms::ChordFitData;
using MidiAlgorithms::DetectedChord;

namespace
{
DetectedChord chord (int root, const char* quality, std::vector<int> pitches, int start = 0, int length = 1920)
{
    return { root, quality, start, length, std::move (pitches) };
}

// C major in bar 0, A minor in bar 1, at the given resolution.
ChordFitData twoBarsOfChords (int ticksPerQuarter = 480)
{
    ChordFitData data;
    data.ticksPerQuarter = ticksPerQuarter;
    data.ticksPerBar = 4 * ticksPerQuarter;
    data.chords = { chord (0, "Major", { 60, 64, 67 }, 0, data.ticksPerBar),
                    chord (9, "Minor", { 57, 60, 64 }, data.ticksPerBar, data.ticksPerBar) };
    data.totalTicks = 2 * data.ticksPerBar;
    return data;
}

juce::MidiFile fileWithTrack (const juce::MidiMessageSequence& track, int ticksPerQuarter = 480)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    file.addTrack (track);
    return file;
}
} // namespace

TEST (ChordFitMapping, NearestChordToneTakesTheShortestMoveInRange)
{
    struct Case { int note; std::vector<int> pitches; int expected; };
    const std::vector<Case> cases {
        { 61, { 0, 4, 7 }, 60 },
        { 62, { 0, 4 }, 60 },        // equally near: the lower pitch class, listed first
        { 62, { 4, 0 }, 64 },        // ... or whichever is listed first
        { 66, { 0 }, 60 },           // a tritone always moves down
        { 127, { 0 }, 120 },         // +5 would leave the range
        { 0, { 11 }, 11 },           // -1 would leave the range
        { 70, { 48, 57 }, 69 },      // octaves of the chord pitches do not matter
        { 64, {}, 64 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (nearestChordTone (c.note, c.pitches), c.expected) << c.note;
}

TEST (ChordFitMapping, ModesMapNotesOntoTheChord)
{
    const auto aMinor = chord (9, "Minor", { 57, 60, 64 });
    struct Case { int mode; int note; int expected; };
    for (auto c : { Case { 0, 65, 64 },
                    Case { 1, 64, 64 },      // chord tone
                    Case { 1, 71, 71 },      // interval 2 is in the minor chord scale
                    Case { 1, 65, 64 },      // interval 8 is not
                    Case { 1, 66, 64 },      // the sixth (interval 9) is never a scale tone
                    Case { 2, 64, 69 },
                    Case { 7, 65, 65 } })    // unknown modes leave notes alone
        EXPECT_EQ (MidiAlgorithms::mapNoteToChord (c.note, aMinor, c.mode), c.expected) << c.mode << "/" << c.note;

    // Major chords with and without a minor seventh imply different scales:
    // B is a scale tone over C major, not over C7 (where it moves up to C).
    EXPECT_EQ (MidiAlgorithms::mapNoteToChord (71, chord (0, "Dom7", { 60, 64, 67, 70 }), 1), 72);
    EXPECT_EQ (MidiAlgorithms::mapNoteToChord (71, chord (0, "Major", { 60, 64, 67 }), 1), 71);
    EXPECT_EQ (MidiAlgorithms::mapNoteToChord (70, chord (0, "Major", { 60, 64, 67 }), 1), 72); // a tone above Bb

    // Unknown qualities and power chords imply no scale: non-chord tones move.
    EXPECT_EQ (MidiAlgorithms::mapNoteToChord (62, chord (0, "Unknown", { 48, 60 }), 1), 60);
    EXPECT_EQ (MidiAlgorithms::mapNoteToChord (62, chord (0, "5", { 48, 55 }), 1), 60);

    EXPECT_EQ (MidiAlgorithms::mapNoteToChord (127, chord (11, "Major", { 59, 63, 66 }), 2), 127); // 131 clamps
}

TEST (ChordFitMapping, ModeNamesAreExact)
{
    struct Case { const char* name; int mode; };
    for (auto c : { Case { "nearest", 0 }, Case { "scale", 1 }, Case { "root", 2 }, Case { "Scale", 0 },
                    Case { "ROOT", 0 }, Case { "", 0 } })
        EXPECT_EQ (parseChordFitMode (c.name), c.mode) << c.name;

    EXPECT_EQ (chordFitModeName (1), "scale");
    EXPECT_EQ (chordFitModeName (2), "root");
    EXPECT_EQ (chordFitModeName (5), "nearest");
}

TEST (ChordFitMapping, FitsEachNoteToTheChordAtItsStart)
{
    // F# is nearest to G over C major and to E over A minor.
    const auto data = twoBarsOfChords();
    const auto source = pairedSequenceOf ({ { 66, 0 }, { 66, 100, 120, 10 }, { 66, 1920 }, { 66, 4000 } });

    // Drums and notes past the chords' end stay.
    const auto fitted = MidiAlgorithms::fitSequenceToChords (source, data, 0, 480, true, false);
    EXPECT_EQ (noteNumbersOf (fitted), (std::vector<int> { 67, 66, 64, 66 }));
    EXPECT_TRUE (everyNoteIsPaired (fitted));

    // With wrap, tick 4000 reads the chords at 4000 - 3840 = 160.
    const auto wrapped = MidiAlgorithms::fitSequenceToChords (pairedSequenceOf ({ { 66, 4000 } }), data, 0, 480, true, true);
    EXPECT_EQ (noteNumbersOf (wrapped), std::vector<int> { 67 });

    // Without skipDrums, drum notes are fitted too.
    const auto drums = MidiAlgorithms::fitSequenceToChords (pairedSequenceOf ({ { 66, 100, 120, 10 } }), data, 0, 480, false, false);
    EXPECT_EQ (noteNumbersOf (drums), std::vector<int> { 67 });
}

TEST (ChordFitMapping, ConvertsTheSourceResolutionWithoutOverflow)
{
    // A source at 96 ticks per quarter: its tick 96 is the chords' tick 480.
    const auto data = twoBarsOfChords();
    EXPECT_EQ (noteNumbersOf (MidiAlgorithms::fitSequenceToChords (pairedSequenceOf ({ { 66, 96 }, { 66, 384 } }), data, 0, 96,
                                                                   true, false)),
               (std::vector<int> { 67, 64 }));

    // Tick 5,000,000 at 480 is tick 10,000,000 of chords at 960: beyond 32
    // bits before the division. Wrapped into two bars it lands in the first.
    const auto fine = twoBarsOfChords (960);
    EXPECT_EQ (noteNumbersOf (MidiAlgorithms::fitSequenceToChords (pairedSequenceOf ({ { 66, 5'000'000 } }), fine, 0, 480,
                                                                   true, true)),
               std::vector<int> { 67 });

    // A damaged file can put a note absurdly late: 10^17 ticks at one tick
    // per quarter is a multiple of the two bars, so it wraps to the C chord.
    // Scaled to 480 ticks per quarter it is beyond 64 bits.
    EXPECT_EQ (noteNumbersOf (MidiAlgorithms::fitSequenceToChords (pairedSequenceOf ({ { 66, 1.0e17 } }), data, 0, 1, true, true)),
               std::vector<int> { 67 });
}

TEST (ChordFitMapping, EmptyDataOrResolutionLeavesTheSequence)
{
    const auto source = pairedSequenceOf ({ { 66, 0 } });
    EXPECT_EQ (noteNumbersOf (MidiAlgorithms::fitSequenceToChords (source, ChordFitData(), 0, 480, true, true)),
               std::vector<int> { 66 });
    EXPECT_EQ (noteNumbersOf (MidiAlgorithms::fitSequenceToChords (source, twoBarsOfChords(), 0, 0, true, true)),
               std::vector<int> { 66 });
}

TEST (ChordFitMapping, LoopsAFileInWholeBarsWithoutEndingItEarly)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::noteOn (1, 66, (juce::uint8) 100).withTimeStamp (0));
    track.addEvent (juce::MidiMessage::noteOff (1, 66).withTimeStamp (1000));
    track.addEvent (juce::MidiMessage::endOfTrack().withTimeStamp (1000));
    const auto file = fileWithTrack (track);

    EXPECT_EQ (MidiAlgorithms::getLastEventTick (file), 1000);

    // 1000 ticks fill one bar of 1920; four bars make 7680.
    const auto looped = MidiAlgorithms::loopToChordLength (file, 7680, 1920);
    const auto notes = pairedNotesOf (*looped.getTrack (0));
    ASSERT_EQ (notes.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (notes[i].start, 1920.0 * (double) i);

    // Written and read back, every copy survives: no end-of-track marker was
    // repeated into the middle of the track.
    juce::MemoryOutputStream out;
    ASSERT_TRUE (looped.writeTo (out));
    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    juce::MidiFile reread;
    ASSERT_TRUE (reread.readFrom (in));
    EXPECT_EQ (pairedNotesOf (*reread.getTrack (0)).size(), 4u);

    // Already long enough, or no positive bar: unchanged.
    EXPECT_EQ (pairedNotesOf (*MidiAlgorithms::loopToChordLength (file, 1000, 1920).getTrack (0)).size(), 1u);
    EXPECT_EQ (pairedNotesOf (*MidiAlgorithms::loopToChordLength (file, 7680, 0).getTrack (0)).size(), 1u);

    // loopMidiFileToLength drops copies whose events would pass the length.
    const auto repeated = MidiAlgorithms::loopMidiFileToLength (file, 2500, 0); // period = its own length, 1000
    const auto repeatedNotes = pairedNotesOf (*repeated.getTrack (0));
    ASSERT_EQ (repeatedNotes.size(), 3u);
    EXPECT_EQ (repeatedNotes[2].start, 2000.0);
    EXPECT_EQ (repeatedNotes[2].length, -1.0); // its note-off at 3000 is past the length
}

TEST (ChordFitMapping, FitsEveryTrackOfAFileAndLoopsItToTheChords)
{
    const auto data = twoBarsOfChords();
    const auto file = fileWithTrack (pairedSequenceOf ({ { 66, 0 } }));

    const auto plain = MidiAlgorithms::fitMidiFileToChords (file, data, 0, true, false);
    EXPECT_EQ (plain.getTimeFormat(), 480);
    EXPECT_EQ (noteNumbersOf (*plain.getTrack (0)), std::vector<int> { 67 });

    // Looped to the chords' two bars, the copy in bar 1 meets A minor.
    const auto looped = MidiAlgorithms::fitMidiFileToChords (file, data, 0, true, true);
    EXPECT_EQ (noteNumbersOf (*looped.getTrack (0)), (std::vector<int> { 67, 64 }));

    // A file at 960 ticks per quarter loops in bars of 3840 of its own ticks.
    const auto fine = MidiAlgorithms::fitMidiFileToChords (fileWithTrack (pairedSequenceOf ({ { 66, 0 } }), 960), data, 0, true, true);
    const auto fineNotes = pairedNotesOf (*fine.getTrack (0));
    ASSERT_EQ (fineNotes.size(), 2u);
    EXPECT_EQ (fineNotes[1].start, 3840.0);
    EXPECT_EQ (fineNotes[1].note, 64);
}
