// Files whose notes are never switched off are common in the wild (recorded
// takes cut short, broken exporters) and easy to craft in bulk. Pairing their
// note-offs the naive way inserts into the middle of the event list once per
// note, which turns a few megabytes into minutes of work on a scan thread.

#include "analysis/similarity/GalaxyFeatures.h"
#include "analysis/similarity/MidiFingerprint.h"
#include "tools/variations/ChannelPart.h"

#include "support/TestEnvironment.h"
#include "support/WorkGrowth.h"

#include <gtest/gtest.h>

namespace
{
constexpr int noteCount = 500000;

juce::MidiFile fileOfUnterminatedNotes (int count)
{
    juce::MidiMessageSequence track;
    for (int i = 0; i < count; ++i)
        track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), i);
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (track);
    return file;
}

juce::File writtenUnterminated (const juce::MidiFile& midi, const char* name)
{
    auto file = corvane::test::processTestHome().getChildFile (name);
    juce::FileOutputStream out (file);
    out.setPosition (0);
    out.truncate();
    EXPECT_TRUE (midi.writeTo (out));
    return file;
}
} // namespace

TEST (UnterminatedNotes, featureVectorAndChannelSplitStayLinearOnAFileOfUnterminatedNotes)
{
    // The note-off pairing counts a step per event it walks: four times the
    // notes cost four times the steps, where pairing by insertion grows with
    // their square (tens of seconds here), and pairing left to JUCE counts none.
    const auto midi = fileOfUnterminatedNotes (noteCount);
    const auto quarterMidi = fileOfUnterminatedNotes (noteCount / 4);
    const auto file = writtenUnterminated (midi, "unterminated.mid");
    const auto quarterFile = writtenUnterminated (quarterMidi, "unterminated-quarter.mid");
    using corvane::test::countSteps;
    using corvane::test::growsLinearly;

    GalaxyFeatures features;
    const auto smallVectorSteps = countSteps ([&] { buildGalaxyVector (quarterFile, MidiFingerprint {}, GalaxyFileInfo {}); });
    const auto vectorSteps = countSteps ([&] { features = buildGalaxyVector (file, MidiFingerprint {}, GalaxyFileInfo {}); });
    EXPECT_EQ (features.status, 1);
    EXPECT_TRUE (growsLinearly (smallVectorSteps, vectorSteps, 4.0, noteCount)) << "feature vector";

    std::vector<ChannelPart> parts;
    const auto smallSplitSteps = countSteps ([&] { splitByChannel (quarterMidi); });
    const auto splitSteps = countSteps ([&] { parts = splitByChannel (midi); });
    ASSERT_EQ (parts.size(), 1u);
    EXPECT_EQ (parts[0].noteCount, noteCount);
    EXPECT_TRUE (growsLinearly (smallSplitSteps, splitSteps, 4.0, noteCount)) << "channel split";
}
