#include "ui/variations/split/ChannelSplitHost.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// Two tracks: channel 3 (two notes) and channel 10 (one note, left out
// without drums), 480 ticks a beat; replaces the file when it exists.
juce::File writeTwoChannelSong (const juce::File& folder, bool withDrums = true)
{
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    juce::MidiMessageSequence keys, drums;
    keys.addEvent (juce::MidiMessage::noteOn (3, 60, (juce::uint8) 100), 0);
    keys.addEvent (juce::MidiMessage::noteOff (3, 60), 480);
    keys.addEvent (juce::MidiMessage::noteOn (3, 64, (juce::uint8) 100), 480);
    keys.addEvent (juce::MidiMessage::noteOff (3, 64), 960);
    drums.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100), 0);
    drums.addEvent (juce::MidiMessage::noteOff (10, 36), 240);
    midi.addTrack (keys);
    if (withDrums)
        midi.addTrack (drums);
    const auto file = folder.getChildFile ("song.mid");
    juce::FileOutputStream out (file);
    out.setPosition (0);
    out.truncate();
    midi.writeTo (out);
    return file;
}
} // namespace

TEST (ChannelSplitHost, ThePartsAndTheSourcePictureAgreeAndASecondSplitReplacesTheFirst)
{
    corvane::test::ScopedTestHome home;
    const auto song = writeTwoChannelSong (home.home());
    auto host = makeChannelSplitHost();

    const auto first = host->applySplit (song, {});
    ASSERT_EQ (first.parts.size(), 2u);
    // Each note of the source picture is coloured as the part that holds its channel.
    ASSERT_EQ (first.sourcePattern.notes.size(), 3u);
    for (const auto& note : first.sourcePattern.notes)
    {
        ASSERT_GE (note.track, 1);
        EXPECT_EQ (first.parts[(size_t) note.track - 1].channel, note.noteNumber == 36 ? 10 : 3);
    }

    // The same source split again lands in the same folder, each part file
    // replaced whole (not appended to), and no other folder appears.
    const auto sizeBefore = juce::File (first.parts[0].path).getSize();
    const auto second = host->applySplit (song, {});
    ASSERT_EQ (second.parts.size(), 2u);
    EXPECT_EQ (second.parts[0].path, first.parts[0].path);
    EXPECT_EQ (juce::File (second.parts[0].path).getSize(), sizeBefore);
    EXPECT_EQ (juce::File (first.parts[0].path).getParentDirectory().getParentDirectory()
                   .getNumberOfChildFiles (juce::File::findDirectories), 1);
}

TEST (ChannelSplitHost, APartTheFileNoLongerHasIsRemovedBySplittingAgain)
{
    corvane::test::ScopedTestHome home;
    const auto song = writeTwoChannelSong (home.home());
    auto host = makeChannelSplitHost();
    const auto first = host->applySplit (song, {});
    ASSERT_EQ (first.parts.size(), 2u);

    writeTwoChannelSong (home.home(), false); // the song loses its drums
    const auto second = host->applySplit (song, {});
    ASSERT_EQ (second.parts.size(), 1u);
    const auto folder = juce::File (second.parts[0].path).getParentDirectory();
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*.mid"), 1);
    EXPECT_TRUE (juce::File (second.parts[0].path).existsAsFile());
}
