/*
 * Checks the two ways VariationFileWriter puts a MIDI file on disk: writeNewFile refuses a target
 * that exists, while writeReplacing swaps in a complete new file. Each test works in its own
 * temporary home and compares the returned Outcome with what the folder really holds afterwards,
 * hidden leftovers included. Files that were written are read back to prove that the right note
 * arrived.
 */
#include "DrumTestFiles.h"

#include "algorithms/VariationFileWriter.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <limits>

namespace VariationFileWriterTest
{
using namespace corvane::test::drums;

// Builds the smallest useful file. Two files from here differ only in the key, which is one data
// byte, so their sizes on disk are equal.
juce::MidiFile oneNoteFile (int note)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (sequenceOf ({ { note, 0 } }));
    return file;
}

TEST (VariationFileWriter, NewFileNeverWritesIntoAnExistingFile)
{
    corvane::test::ScopedTestHome home;
    const auto target = home.home().getChildFile ("v.mid");
    ASSERT_TRUE (target.replaceWithText ("someone else's"));

    EXPECT_EQ (VariationFileWriter::writeNewFile (oneNoteFile (36), 0, target), VariationFileWriter::Outcome::targetExists);
    EXPECT_EQ (target.loadFileAsString(), "someone else's");
    // This count leaves hidden files out, and the next check looks for names with a leading dot,
    // so together they show that a refused write adds nothing to the folder.
    EXPECT_EQ (home.home().getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (home.home().findChildFiles (juce::File::findFiles, false, ".*").size(), 0) << "no temporary file left";

    const auto fresh = home.home().getChildFile ("w.mid");
    ASSERT_EQ (VariationFileWriter::writeNewFile (oneNoteFile (36), 0, fresh), VariationFileWriter::Outcome::written);
    EXPECT_EQ (noteOnsOf (*readMidi (fresh).getTrack (0)).at (0).note, 36);
}

// JUCE's writer rounds every time to an int: a time it cannot hold, or a
// negative one or none at all, is refused before anything is written.
TEST (VariationFileWriter, TimesAnIntCannotHoldAreRefusedBeforeWriting)
{
    corvane::test::ScopedTestHome home;
    // 2147483648 is one more than the largest 32-bit int, the first whole value that must be
    // refused. NaN needs its own case because every ordered comparison with it is false: a test
    // for "below zero or above the maximum" alone would let it through.
    for (const double time : { 3.0e9, 2147483648.0, -1.0, std::numeric_limits<double>::quiet_NaN() })
    {
        auto file = oneNoteFile (36);
        juce::MidiMessageSequence late;
        late.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100).withTimeStamp (time));
        file.addTrack (late);
        // All rounds share one target name. If a round did leave a file behind, the next
        // writeNewFile would report targetExists instead of cannotWrite.
        const auto target = home.home().getChildFile ("late.mid");
        EXPECT_EQ (VariationFileWriter::writeNewFile (file, 1, target), VariationFileWriter::Outcome::cannotWrite) << time;
        EXPECT_EQ (VariationFileWriter::writeReplacing (file, 1, target), VariationFileWriter::Outcome::cannotWrite) << time;
        EXPECT_FALSE (target.exists()) << time;
    }
    EXPECT_EQ (home.home().findChildFiles (juce::File::findFiles, false, ".*").size(), 0) << "no temporary file left";

    const auto fits = home.home().getChildFile ("fits.mid");
    auto file = oneNoteFile (36);
    juce::MidiMessageSequence late;
    // This time lies 647 below the int maximum of 2147483647, so a large but valid time is shown
    // to pass.
    late.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100).withTimeStamp (2147483000.0));
    file.addTrack (late);
    EXPECT_EQ (VariationFileWriter::writeNewFile (file, 1, fits), VariationFileWriter::Outcome::written);
}

TEST (VariationFileWriter, ReplacingPutsTheWholeNewFileInPlace)
{
    corvane::test::ScopedTestHome home;
    const auto target = home.home().getChildFile ("r.mid");
    ASSERT_EQ (VariationFileWriter::writeReplacing (oneNoteFile (36), 0, target), VariationFileWriter::Outcome::written);
    const auto firstSize = target.getSize();
    ASSERT_EQ (VariationFileWriter::writeReplacing (oneNoteFile (38), 0, target), VariationFileWriter::Outcome::written);

    // Only the key changed from 36 to 38, so an equal size rules out both appended data and a
    // leftover tail.
    EXPECT_EQ (target.getSize(), firstSize) << "replaced, not appended";
    const auto notes = noteOnsOf (*readMidi (target).getTrack (0));
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].note, 38);

    // The writer does not make up for a missing parent folder; a caller has to create it first.
    const auto intoMissingFolder = home.home().getChildFile ("nowhere/x.mid");
    EXPECT_EQ (VariationFileWriter::writeReplacing (oneNoteFile (36), 0, intoMissingFolder),
               VariationFileWriter::Outcome::cannotCreate);
}
} // namespace VariationFileWriterTest
