#include "DrumTestFiles.h"

#include "algorithms/VariationFileWriter.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace VariationFileWriterTest
{
using namespace corvane::test::drums;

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
    EXPECT_EQ (home.home().getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (home.home().findChildFiles (juce::File::findFiles, false, ".*").size(), 0) << "no temporary file left";

    const auto fresh = home.home().getChildFile ("w.mid");
    ASSERT_EQ (VariationFileWriter::writeNewFile (oneNoteFile (36), 0, fresh), VariationFileWriter::Outcome::written);
    EXPECT_EQ (noteOnsOf (*readMidi (fresh).getTrack (0)).at (0).note, 36);
}

TEST (VariationFileWriter, ReplacingPutsTheWholeNewFileInPlace)
{
    corvane::test::ScopedTestHome home;
    const auto target = home.home().getChildFile ("r.mid");
    ASSERT_EQ (VariationFileWriter::writeReplacing (oneNoteFile (36), 0, target), VariationFileWriter::Outcome::written);
    const auto firstSize = target.getSize();
    ASSERT_EQ (VariationFileWriter::writeReplacing (oneNoteFile (38), 0, target), VariationFileWriter::Outcome::written);

    EXPECT_EQ (target.getSize(), firstSize) << "replaced, not appended";
    const auto notes = noteOnsOf (*readMidi (target).getTrack (0));
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].note, 38);

    const auto intoMissingFolder = home.home().getChildFile ("nowhere/x.mid");
    EXPECT_EQ (VariationFileWriter::writeReplacing (oneNoteFile (36), 0, intoMissingFolder),
               VariationFileWriter::Outcome::cannotCreate);
}
} // namespace VariationFileWriterTest
