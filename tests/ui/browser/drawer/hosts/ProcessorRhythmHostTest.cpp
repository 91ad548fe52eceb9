// The Rhythm Transform panel's calls reaching the processor: a preview
// rewritten under its old name goes to the stack as its new bytes, the drum
// row fills column by column and then says it is full, and the audition
// choices the panel asks about are the processor's.

#include "ui/browser/drawer/hosts/ProcessorRhythmHost.h"

#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "master/stack/MasterStack.h"
#include "master/MasterProcessorTestSupport.h"
#include "master/audio/ProcessorAudioState.h"
#include "support/FakePlayHead.h"
#include "support/MidiTestFiles.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace processor_rhythm_host_test
{
/** One bar of kicks on channel 10; the velocity changes the bytes, not the size. */
juce::File writeKicks (const juce::File& file, int velocity)
{
    juce::MidiMessageSequence track;
    for (int beat = 0; beat < 4; ++beat)
    {
        track.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) velocity), beat * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (10, 36), beat * 480.0 + 120.0);
    }
    track.updateMatchedPairs();
    EXPECT_TRUE (corvane::test::writeTrackFile (file, track));
    return file;
}

juce::MemoryBlock bytesOf (const juce::String& path)
{
    juce::MemoryBlock block;
    juce::File (path).loadFileAsData (block);
    return block;
}

TEST (ProcessorRhythmHost, APreviewRewrittenUnderItsNameReachesTheStackAsItsNewBytes)
{
    corvane::test::ScopedTestHome home;
    auto processor = std::make_unique<CorvaneMasterProcessor>();
    ProcessorRhythmHost host (*processor);
    const auto preview = home.home().getChildFile ("session").getChildFile ("maqsum.mid");

    writeKicks (preview, 100);
    const auto first = host.sendFileToStackRow (preview, 0, 120, "", true);
    ASSERT_EQ (first.status, RhythmStackPlacement::placed);
    EXPECT_EQ (std::make_pair (first.row, first.column), std::make_pair (0, 0));
    const auto oldBytes = bytesOf (preview.getFullPathName());

    // "Accents" changed only velocities: the same name, the same size.
    writeKicks (preview, 90);
    ASSERT_EQ (bytesOf (preview.getFullPathName()).getSize(), oldBytes.getSize());
    ASSERT_NE (bytesOf (preview.getFullPathName()), oldBytes);
    const auto second = host.sendFileToStackRow (preview, 0, 120, "", true);
    ASSERT_EQ (second.status, RhythmStackPlacement::placed);
    EXPECT_EQ (second.column, 1);

    const auto model = processor->stack().getStackModelCopy();
    const auto firstCopy = model.cellAt (0, 0).filePath;
    const auto secondCopy = model.cellAt (0, 1).filePath;
    EXPECT_NE (firstCopy, preview.getFullPathName()) << "cells hold copies in the stack folder";
    EXPECT_NE (firstCopy, secondCopy);
    EXPECT_EQ (bytesOf (firstCopy), oldBytes);
    EXPECT_EQ (bytesOf (secondCopy), bytesOf (preview.getFullPathName()));

    // The drum row alone: two more columns, then it is full.
    EXPECT_EQ (host.sendFileToStackRow (preview, 0, 120, "", true).column, 2);
    EXPECT_EQ (host.sendFileToStackRow (preview, 0, 120, "", true).column, 3);
    EXPECT_EQ (host.sendFileToStackRow (preview, 0, 120, "", true).status, RhythmStackPlacement::rowFull);
    EXPECT_EQ (host.sendFileToStackRow (preview.getSiblingFile ("gone.mid"), 1, 0, "", true).status,
               RhythmStackPlacement::failed);
    EXPECT_EQ (host.stackRowLabels().size(), 4);
}

TEST (ProcessorRhythmHost, TheAuditionChoicesAreTheProcessors)
{
    corvane::test::ScopedTestHome home;
    auto processor = std::make_unique<CorvaneMasterProcessor>();
    ProcessorRhythmHost host (*processor);
    auto& audition = processor->audition();
    audition.setAuditionGmDrums (true);
    audition.setAuditionGmProgram (12);
    const auto routing = host.auditionRouting();
    EXPECT_EQ (routing.outputTarget, audition.getAuditionOutputTarget());
    EXPECT_TRUE (routing.forcedGmDrums);
    EXPECT_EQ (routing.forcedGmProgram, 12);
    // No DAW sync in a test: auditions start at once.
    EXPECT_EQ (host.previewSyncMode(), 0);
    EXPECT_FALSE (host.playbackState().playing);
}
TEST (ProcessorRhythmHost, APreviewWaitsForTheHostsBeatOrBarOnEveryTargetWhileTheHostPlays)
{
    corvane::test::ScopedTestHome home;
    auto processor = std::make_unique<CorvaneMasterProcessor>();
    corvane::test::FakePlayHead playHead;
    processor->setPlayHead (&playHead);
    processor->prepareToPlay (44100.0, 512);
    auto& audition = processor->audition();
    audition.follow().setDawSyncEnabled (true);
    ProcessorRhythmHost host (*processor);

    struct Case { int target; int quantization; bool hostPlays; int mode; };
    // Targets: 0 the host, 1 a Receiver, 2 the internal synthesiser.
    for (const auto& c : { Case { 1, 1, true, 1 }, Case { 1, 0, true, 2 }, Case { 1, 2, true, 2 },
                           Case { 0, 1, true, 1 }, Case { 2, 0, true, 2 },
                           Case { 1, 1, false, 0 }, Case { 0, 0, false, 0 } })
    {
        audition.setAuditionOutputTarget (c.target, false);
        audition.setPlaybackQuantization (c.quantization);
        playHead.set (c.hostPlays, 8.5, 100.0);
        corvane::test::master::runBlock (*processor);
        EXPECT_EQ (host.previewSyncMode(), c.mode) << "target " << c.target << ", quantisation " << c.quantization
                                                   << (c.hostPlays ? ", host playing" : ", host stopped");
        EXPECT_EQ (previewStartModeOf (*processor), c.mode);
    }
    processor->releaseResources();
    processor->setPlayHead (nullptr);
}
} // namespace processor_rhythm_host_test
