// A play press in the browser window when the built-in synthesiser cannot
// open (no JACK server, no ALSA default): the press never shows "Playing";
// once the open has failed the preview stops, the status bar says why, the
// play buttons and the output chip say so, and a later press that finds a
// way out plays as ever.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "audition/output/FluidSynthOutput.h"
#include "master/audition/MasterAudition.h"
#include "master/FakeSynthOutput.h"
#include "master/MasterProcessorTestSupport.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/header/WindowHeader.h"
#include "ui/browser/status/WindowStatusBar.h"

#include "support/ListedFilesWindow.h"
#include "support/MidiTestFiles.h"
#include "support/QuietWindowSeams.h"

#include <gtest/gtest.h>

namespace built_in_sound_look_test
{
using corvane::test::deliverPendingMessages;

const juce::String failure ("No sound: the built-in synth could not open an audio output. Pick a MIDI device in Settings > MIDI.");
const juce::String chipFailure ("No sound - no audio output");
const juce::String noServer ("No sound: the audio server (JACK) is not running and no other audio device is open. "
                             "Start the audio server, or pick a device in Settings > Audio.");

class BuiltInSoundLook : public corvane::test::ListedFilesWindow
{
protected:
    BuiltInSoundLook()
    {
        juce::MidiMessageSequence beats;
        for (int i = 0; i < 16; ++i)
        {
            beats.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), i * 480.0);
            beats.addEvent (juce::MidiMessage::noteOff (1, 60), i * 480.0 + 240.0);
        }
        beats.updateMatchedPairs();
        addFile (home.home().getChildFile ("Music").getChildFile ("Groove.mid"), beats, { "melody" });
        auto& audition = processor->audition();
        audition.outputs().replaceSystemSynth (std::make_unique<SystemSynthEngine> (
            std::make_unique<corvane::test::master::SwitchedSynthOutput> (opens), SystemSynthEngine::WorkerThread::steppedByCaller));
        audition.setAuditionOutputTarget (0, false);
        processor->prepareToPlay (44100.0, 512);
    }

    ~BuiltInSoundLook() override
    {
        editor.reset();
        deliverPendingMessages();
    }

    void openOnTheFile()
    {
        openWindow (0);
        select ("Groove.mid");
        processor->audition().stopPlayback();
        work();
        slowTick();
    }

    /** What the synthesiser's worker was given, done. */
    void work()
    {
        while (processor->audition().outputs().getSystemSynth().serviceStep())
        {
        }
    }

    /** A block (unless the program has no audio device), then the
        window's timer as often as it takes to look at the output choices
        and the status bar once. */
    void slowTick (bool withABlock = true)
    {
        if (withABlock)
            corvane::test::master::runBlock (*processor);
        for (int i = 0; i < 3; ++i)
            editor->timerCallback();
    }

    void pressPlay() { editor->fileList().getActiveModel()->onPlayClicked (ids.front(), {}); }

    FileTableModel& model() { return *editor->fileList().getActiveModel(); }
    juce::String statusText() { return editor->statusBar().getStatusPanel().getStatusText(); }
    juce::String notice() { return editor->statusBar().getStatusPanel().getNoticeText(); }
    OutputPreviewPicker& chip() { return editor->header().getOutputPreviewPicker(); }
    bool auditionActive() { return processor->audition().getPlaybackState().active; }

    corvane::test::QuietWindowSeams quiet;
    std::shared_ptr<bool> opens = std::make_shared<bool> (false);
};

TEST_F (BuiltInSoundLook, APressThatCannotBeHeardNeverShowsPlayingAndEverythingSaysWhy)
{
    openOnTheFile();
    const auto id = ids.front();
    ASSERT_FALSE (auditionActive());

    // The press asks the synthesiser to open: until it has, the row shows a
    // start on its way and nothing claims to play.
    pressPlay();
    slowTick();
    ASSERT_TRUE (auditionActive());
    EXPECT_EQ (processor->audition().getBuiltInSound(), MasterAudition::BuiltInSound::opening);
    EXPECT_EQ (model().playingFileId, -1);
    EXPECT_EQ (model().pendingFileId, id);
    EXPECT_FALSE (statusText().contains ("Playing")) << statusText();

    // The open fails: the preview stops, and the status bar, the play
    // buttons and the chip say why.
    work();
    slowTick();
    EXPECT_FALSE (auditionActive());
    EXPECT_FALSE (statusText().contains ("Playing")) << statusText();
    EXPECT_EQ (notice(), failure);
    EXPECT_EQ (model().playingFileId, -1);
    EXPECT_EQ (model().playUnavailableText, failure);
    EXPECT_EQ (editor->inspector().getInspector().getPlayUnavailableText(), failure);
    EXPECT_EQ (chip().getCurrentLabel(), "Internal Synth (GM) - " + chipFailure);
    EXPECT_TRUE (chip().getTooltip().startsWith (failure)) << chip().getTooltip();
    EXPECT_TRUE (chip().getItems().front().unavailable);

    // A later press finds a way out (a JACK server came, say) and plays.
    *opens = true;
    pressPlay();
    work();
    slowTick();
    EXPECT_TRUE (auditionActive());
    EXPECT_EQ (processor->audition().getBuiltInSound(), MasterAudition::BuiltInSound::ready);
    EXPECT_EQ (statusText(), "Playing: Groove.mid");
    EXPECT_EQ (model().playingFileId, id);
    EXPECT_EQ (model().playUnavailableText, juce::String());
    EXPECT_EQ (editor->inspector().getInspector().getPlayUnavailableText(), juce::String());
    EXPECT_FALSE (chip().getCurrentLabel().contains (chipFailure)) << chip().getCurrentLabel();
    EXPECT_FALSE (chip().getItems().front().unavailable);
}
TEST_F (BuiltInSoundLook, WithoutAnAudioDeviceThePressIsAnsweredAllTheSame)
{
    // A standalone program with no audio device runs no block: the audition
    // never starts, but the press still learns why nothing is heard.
    openOnTheFile();
    pressPlay();
    slowTick (false);
    EXPECT_EQ (notice(), juce::String());
    work();
    slowTick (false);
    EXPECT_EQ (notice(), failure);
    EXPECT_FALSE (statusText().contains ("Playing")) << statusText();
    EXPECT_EQ (model().playUnavailableText, failure);
}
TEST_F (BuiltInSoundLook, WithoutARunningAudioDeviceEveryStateSaysSoFromTheFirstFrameAndRecoversWithIt)
{
    // The standalone program with no JACK server and no other device: its
    // own device check says nothing runs before anything is tried.
    auto device = std::make_shared<SoundBlock> (SoundBlock { SoundBlock::Cause::noAudioDevice, true, "JACK: none" });
    processor->audition().setAudioDeviceCheck ([device] { return *device; });
    openOnTheFile();
    EXPECT_EQ (chip().getCurrentLabel(), "Internal Synth (GM) - No sound - start the audio server") << "no green pill";
    EXPECT_TRUE (chip().getTooltip().startsWith (noServer)) << chip().getTooltip();
    EXPECT_TRUE (chip().getItems().front().unavailable);
    EXPECT_EQ (model().playUnavailableText, noServer);

    pressPlay();
    slowTick (false);
    EXPECT_EQ (notice(), noServer) << "the press is answered with the cause";
    EXPECT_FALSE (auditionActive());
    EXPECT_FALSE (statusText().contains ("Playing")) << statusText();

    // The server starts and the device runs: everything as before.
    *device = {};
    *opens = true;
    pressPlay();
    work();
    slowTick();
    EXPECT_TRUE (auditionActive());
    EXPECT_EQ (statusText(), "Playing: Groove.mid");
    EXPECT_EQ (model().playUnavailableText, juce::String());
    EXPECT_FALSE (chip().getCurrentLabel().contains ("No sound")) << chip().getCurrentLabel();
    EXPECT_FALSE (chip().getItems().front().unavailable);
}
TEST_F (BuiltInSoundLook, AMissingSoundFontIsSaidFromTheFirstFrameBeforeAnythingTriedToOpen)
{
    // The synthesiser's SoundFont is not installed: its file check says so
    // at start, and no open needs to fail first.
    processor->audition().outputs().replaceSystemSynth (std::make_unique<SystemSynthEngine> (
        std::make_unique<FluidSynthOutput> (home.home().getChildFile ("TimGM6mb.sf2"), FluidSynthOutput::Routes { false, false }),
        SystemSynthEngine::WorkerThread::steppedByCaller));
    openWindow (0);
    slowTick();
    const juce::String noFont ("No sound: the built-in synth needs the General MIDI SoundFont (package timgm6mb-soundfont). "
                               "Install it, or pick a MIDI device in Settings > MIDI.");
    EXPECT_EQ (chip().getCurrentLabel(), "Internal Synth (GM) - No sound - no SoundFont") << "no green pill";
    EXPECT_TRUE (chip().getTooltip().startsWith (noFont)) << chip().getTooltip();
    EXPECT_TRUE (chip().getItems().front().unavailable);
    EXPECT_EQ (model().playUnavailableText, noFont);
    EXPECT_EQ (processor->audition().getBuiltInSound(), MasterAudition::BuiltInSound::unavailable);
}
} // namespace built_in_sound_look_test
