// The built-in synthesiser's settings, the synth test chord with what it
// borrows and gives back, the panic, and the host-follow switches' re-arm of
// the stack.

#include "master/audition/MasterAudition.h"
#include "master/FakeSynthOutput.h"
#include "master/LibraryTestSupport.h"
#include "master/RecordingStackSeam.h"

#include "master/state/MasterStateBlob.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <thread>

namespace MasterAuditionSynthTest
{
using namespace corvane::test::master;

// One processor with a silent synthesiser and a fake play head. The home is declared first, so it
// exists before the processor is made and is removed after it.
struct Rig
{
    corvane::test::ScopedTestHome home;
    FakePlayHead playHead;
    // Settled: the library's start-up workers log, and a log capture must
    // not swap the process logger under them.
    std::unique_ptr<CorvaneMasterProcessor> processor = makeSettledLibraryProcessor();

    Rig()
    {
        installSilentSynth (*processor);
        processor->setPlayHead (&playHead);
        processor->prepareToPlay (44100.0, 512);
    }
    ~Rig() { processor->setPlayHead (nullptr); }

    // Returns the output target a saved project would hold, by writing the real state and reading
    // it back. The fallback of -1 matches no target, so a missing property fails the comparison.
    int savedTarget()
    {
        juce::MemoryBlock block;
        processor->getStateInformation (block);
        const auto read = readStateBlob (block.getData(), (int) block.getSize());
        EXPECT_TRUE (read.ok);
        return (int) read.tree.getProperty ("unifiedOutputMode", -1);
    }
};

TEST (AuditionSynth, programAndVolumeAreClampedAndReachTheSynthesiser)
{
    Rig rig;
    auto& p = *rig.processor;
    // Given value and stored value: 200 is cut to 127, and any negative number such as -5 becomes
    // -1, meaning no program chosen. The synthesiser then falls back to program 0.
    const std::pair<int, int> programs[] = { { 200, 127 }, { -5, -1 }, { 40, 40 } };
    for (auto [given, stored] : programs)
    {
        p.audition().setAuditionGmProgram (given);
        EXPECT_EQ (p.audition().getAuditionGmProgram(), stored) << given;
        EXPECT_EQ (p.audition().outputs().getSystemSynth().effectiveProgram (1), stored < 0 ? 0 : stored) << given;
    }

    p.audition().outputs().setSynthMasterVolume (1.5f);
    EXPECT_EQ (p.audition().outputs().getSynthMasterVolume(), 1.0f);
    EXPECT_EQ (p.audition().outputs().getSystemSynth().getMasterVolume(), 1.0f);
    // A fresh settings object shows that the limited value, not the 1.5 that was passed in, has
    // been stored as well.
    EXPECT_EQ (CorvaneSettings().getSynthMasterVolume(), 1.0f);
    EXPECT_EQ (p.audition().outputs().loadSynthMasterVolume(), 1.0f);
    p.audition().outputs().setSynthMasterVolume (-1.0f);
    EXPECT_EQ (p.audition().outputs().getSystemSynth().getMasterVolume(), 0.0f);
}

TEST (AuditionSynth, drumModeClearsTheChannelOverrides)
{
    Rig rig;
    auto& p = *rig.processor;
    std::array<int, 16> programs;
    programs.fill (30);
    p.audition().outputs().getSystemSynth().setChannelPrograms (programs);
    // Confirms that the override on channel 3 took hold; otherwise the check after switching to
    // drums would prove nothing.
    ASSERT_EQ (p.audition().outputs().getSystemSynth().effectiveProgram (3), 30);
    p.audition().setAuditionGmDrums (true);
    EXPECT_TRUE (p.audition().getAuditionGmDrums());
    EXPECT_NE (p.audition().outputs().getSystemSynth().effectiveProgram (3), 30);
}

TEST (AuditionSynth, theSynthTestBorrowsTheSynthesiserAndGivesTheTargetBack)
{
    Rig rig;
    auto& p = *rig.processor;
    // Saved this time, unlike in the other tests here, because the settings are read further down
    // to show that they keep target 2.
    p.audition().setAuditionOutputTarget (2, true);
    p.audition().setAuditionLooping (true);
    p.audition().setAuditionLoopRegion (0.25, 0.5);
    corvane::test::ScopedLogCapture log;

    p.audition().startSynthTest();
    EXPECT_TRUE (log.contains ("Synth test started: C/E/G ch1, 2s at 120 BPM, TPQ 480"));
    EXPECT_TRUE (p.audition().isSynthTestActive());
    // The live target is 0 during the test while the saved one stays 2, so saving in the middle of
    // a test does not store the borrowed output.
    EXPECT_EQ (p.audition().getAuditionOutputTarget(), 0);
    EXPECT_FALSE (p.audition().getAuditionLooping());
    EXPECT_FALSE (p.audition().getAuditionLoopRegion().enabled);
    // Saved meanwhile, the project and the settings keep the real target.
    EXPECT_EQ (CorvaneSettings().getUnifiedOutputMode(), 2);
    EXPECT_EQ (rig.savedTarget(), 2);

    // Started again: the first remembered target is given back and kept.
    p.audition().startSynthTest();
    EXPECT_EQ (p.audition().getAuditionOutputTarget(), 0);
    // Had the second start remembered the target in force, it would have kept 0 and lost the
    // user's choice of 2.
    EXPECT_EQ (rig.savedTarget(), 2);

    p.audition().stopSynthTest();
    EXPECT_TRUE (log.contains ("Synth test stopped: audition buffer flushed and previous output restored"));
    EXPECT_FALSE (p.audition().isSynthTestActive());
    EXPECT_EQ (p.audition().getAuditionOutputTarget(), 2);
    EXPECT_TRUE (p.audition().getAuditionLooping());
    EXPECT_EQ (rig.savedTarget(), 2);
}

TEST (AuditionSynth, theTestChordPlaysFromTheStartAndStoppingWithoutATestStillStops)
{
    Rig rig;
    auto& p = *rig.processor;
    p.audition().startSynthTest();
    // Held while the synthesiser warms up or already playing: either way the
    // chord is the clip in the player.
    runBlock (p);
    const auto state = p.audition().getPlaybackState();
    EXPECT_TRUE (state.playing);
    // The chord lasts 2 seconds at 120 BPM, which is 4 beats.
    EXPECT_EQ (state.lengthBeats, 4.0);
    EXPECT_EQ (state.dbId, -1);
    p.audition().stopSynthTest();
    runBlock (p);
    EXPECT_FALSE (p.audition().getPlaybackState().playing);

    // No test runs: the stop still stops the audition.
    p.audition().setAuditionOutputTarget (2, false);
    auto clip = std::make_unique<AuditionClip>();
    clip->lengthBeats = 4.0;
    clip->events.push_back ({ 0.0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90) });
    // The clip goes straight to the player, past the synth test, so nothing has been borrowed when
    // the stop comes.
    p.audition().getAuditionPlayer().startClip (std::move (clip));
    runBlock (p);
    ASSERT_TRUE (p.audition().getPlaybackState().playing);
    p.audition().stopSynthTest();
    runBlock (p);
    EXPECT_FALSE (p.audition().getPlaybackState().playing);
    // Without a running test there is no remembered target to give back, so the stop must leave
    // this one as it is.
    EXPECT_EQ (p.audition().getAuditionOutputTarget(), 2);
}

TEST (AuditionSynth, theSynthTestRefusesOtherThreads)
{
    Rig rig;
    corvane::test::ScopedLogCapture log;
    std::thread other ([&rig] { rig.processor->audition().startSynthTest(); });
    // Joined before the log is read, so the refusal has certainly been written by then.
    other.join();
    EXPECT_TRUE (log.contains ("Synth test skipped: not on message thread"));
    EXPECT_FALSE (rig.processor->audition().isSynthTestActive());
}

TEST (AuditionSynth, aPanicSilencesTheNextBlockWhereverTheAuditionGoes)
{
    Rig rig;
    auto& p = *rig.processor;
    p.audition().setAuditionOutputTarget (2, false);
    corvane::test::ScopedLogCapture log;
    p.audition().panicPreviewOutputs();
    EXPECT_TRUE (log.contains ("[Panic] preview destinations: device=<none>, built-in synth packet queued for the next block"));

    // Counts the all-notes-off controller messages in one block's MIDI output.
    auto countAllNotesOff = [] (const juce::MidiBuffer& midi)
    {
        int n = 0;
        for (const auto e : midi)
            n += e.getMessage().isAllNotesOff() ? 1 : 0;
        return n;
    };
    // One message for each of the 16 MIDI channels in the first block. The second block must hold
    // none, which shows that the panic is sent once and not repeated.
    EXPECT_EQ (countAllNotesOff (runBlock (p)), 16);
    EXPECT_EQ (countAllNotesOff (runBlock (p)), 0);
}

TEST (AuditionSynth, everyFollowSwitchChangeRearmsTheStack)
{
    Rig rig;
    auto& p = *rig.processor;
    auto seam = std::make_unique<RecordingStackSeam>();
    // The raw pointer is taken before the ownership moves to the follow object, and is good for as
    // long as that object keeps the seam.
    auto* stack = seam.get();
    p.audition().follow().setStackSeam (std::move (seam));

    p.audition().follow().setDawSyncEnabled (true);
    EXPECT_EQ (stack->count ("refreshStackPrearm"), 1);
    p.audition().follow().setAutoFollowDawTransport (false);
    EXPECT_EQ (stack->count ("refreshStackPrearm"), 2);
    EXPECT_FALSE (CorvaneSettings().getAutoFollowDAWTransport());
    // Reading the same switches again re-arms nothing; a switch another
    // instance changed does.
    p.audition().follow().refreshDawFollowSettings();
    EXPECT_EQ (stack->count ("refreshStackPrearm"), 2);
    // Writes the stored switch directly, behind the back of the processor, as another instance
    // would. The refresh then finds a value that differs from its own and re-arms, taking the
    // count from 2 to 3.
    CorvaneSettings().setAutoFollowDAWTransport (true);
    p.audition().follow().refreshDawFollowSettings();
    EXPECT_EQ (stack->count ("refreshStackPrearm"), 3);
}
} // namespace MasterAuditionSynthTest
