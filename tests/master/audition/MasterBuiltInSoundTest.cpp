// What the built-in synthesiser means for a file preview, as the window
// reads it to show whether a press is heard: not the way out (another
// target, or a preview MIDI device takes the audition), opening, ready, or
// unavailable once its open failed.

#include "master/audition/MasterAudition.h"
#include "master/FakeSynthOutput.h"
#include "master/MasterProcessorTestSupport.h"

#include "audition/output/MidiOutputSinkEngine.h"
#include "foundation/MidiBootstrap.h"
#include "foundation/music/SoundBlockTexts.h"
#include "master/MasterContext.h"
#include "master/remote/MasterRemote.h"
#include "master/remote/MasterRemoteTarget.h"
#include "master/stack/MasterStack.h"
#include "midistack/engine/MidiStackEngine.h"
#include "remote/RemoteDispatchers.h"
#include "remote/RemoteStateSnapshot.h"
#include "support/MidiTestFiles.h"
#include "support/TestEnvironment.h"

namespace MasterBuiltInSoundTest
{
using namespace corvane::test::master;
using Sound = MasterAudition::BuiltInSound;

/** A preview MIDI device that opens at once. */
struct PreviewPort final : public MidiOutputSink::DeviceIo
{
    std::vector<MidiOutputSink::DeviceInfo> listOutputs() override { return { { "Port", "port-1" } }; }
    bool open (const juce::String&) override { return opened = true; }
    void close() override { opened = false; }
    bool isOpen() const override { return opened; }
    void send (const juce::MidiMessage&) override {}
    bool opened = false;
};

struct Rig
{
    corvane::test::ScopedTestHome home;
    MidiBootstrap::Holder midi;
    std::shared_ptr<bool> opens = std::make_shared<bool> (false);
    std::unique_ptr<CorvaneMasterProcessor> processor;
    std::shared_ptr<std::atomic<juce::int64>> clockOffset;
    MidiOutputSink* sink = nullptr;

    Rig()
    {
        for (int i = 0; i < 100 && ! MidiBootstrap::isReady(); ++i)
            juce::dispatchNextMessageOnSystemQueue (true);
        processor = std::make_unique<CorvaneMasterProcessor>();
        clockOffset = passHostStateWait (*processor);
        auto& outputs = processor->audition().outputs();
        outputs.replaceSystemSynth (std::make_unique<SystemSynthEngine> (std::make_unique<SwitchedSynthOutput> (opens),
                                                                         SystemSynthEngine::WorkerThread::steppedByCaller));
        auto preview = std::make_unique<MidiOutputSink> (std::make_unique<PreviewPort>(), nullptr, false, false);
        sink = preview.get();
        outputs.replacePreviewSink (std::move (preview));
        processor->prepareToPlay (48000.0, 512);
    }

    Sound sound() const { return processor->audition().getBuiltInSound(); }
    void work()
    {
        while (processor->audition().outputs().getSystemSynth().serviceStep())
        {
        }
    }
};

TEST (MasterBuiltInSound, aPreviewIsUnavailableOnlyWhenItGoesToASynthesiserThatCouldNotOpen)
{
    Rig rig;
    auto& audition = rig.processor->audition();

    audition.setAuditionOutputTarget (0, false);   // asks the synthesiser to open
    EXPECT_EQ (rig.sound(), Sound::opening);
    rig.work();
    EXPECT_EQ (rig.sound(), Sound::unavailable);

    // Elsewhere, nothing depends on it.
    audition.setAuditionOutputTarget (1, false);
    EXPECT_EQ (rig.sound(), Sound::notInUse) << "a Receiver";
    audition.setAuditionOutputTarget (0, false);
    rig.work();
    ASSERT_EQ (rig.sound(), Sound::unavailable);
    rig.sink->selectDevice ("port-1", "Port");
    rig.sink->getEngine().serviceStep();
    ASSERT_TRUE (rig.sink->isOpen());
    EXPECT_EQ (rig.sound(), Sound::notInUse) << "a preview MIDI device takes the audition";
    audition.startSynthTest();
    EXPECT_EQ (rig.sound(), Sound::opening) << "the synthesiser's own test goes to it whatever is open";
    rig.work();
    EXPECT_EQ (rig.sound(), Sound::unavailable);
    audition.stopSynthTest();
    rig.sink->selectNone();
    rig.sink->getEngine().serviceStep();

    // A later request finds the way out.
    *rig.opens = true;
    audition.prepareSynthForAudition();
    EXPECT_EQ (rig.sound(), Sound::opening);
    rig.work();
    EXPECT_EQ (rig.sound(), Sound::ready);
}
TEST (MasterBuiltInSound, withoutARunningAudioDeviceNothingSoundsFromTheStartWhateverTheOutput)
{
    // The standalone program's own device check: nothing runs the processor.
    Rig rig;
    auto& audition = rig.processor->audition();
    const SoundBlock noDevice { SoundBlock::Cause::noAudioDevice, true, "JACK: none" };
    auto device = std::make_shared<SoundBlock> (noDevice);
    audition.setAudioDeviceCheck ([device] { return *device; });

    audition.setAuditionOutputTarget (0, false);
    EXPECT_EQ (rig.sound(), Sound::unavailable) << "known before the synthesiser has tried anything";
    EXPECT_EQ (audition.whyAuditionsAreSilent(), noDevice);
    EXPECT_EQ (audition.whySynthIsSilent(), noDevice);
    audition.setAuditionOutputTarget (1, false);
    EXPECT_EQ (audition.whyAuditionsAreSilent(), noDevice) << "a Receiver is not reached either";
    rig.sink->selectDevice ("port-1", "Port");
    rig.sink->getEngine().serviceStep();
    audition.setAuditionOutputTarget (0, false);
    EXPECT_EQ (audition.whyAuditionsAreSilent(), noDevice) << "nor a preview MIDI device";
    rig.sink->selectNone();
    rig.sink->getEngine().serviceStep();

    // The device runs again: what the synthesiser itself says counts.
    *device = {};
    audition.setAuditionOutputTarget (0, false);
    EXPECT_EQ (rig.sound(), Sound::opening);
    EXPECT_FALSE (audition.whyAuditionsAreSilent().blocks()) << "not tried yet is no failure";
    rig.work();
    EXPECT_EQ (rig.sound(), Sound::unavailable);
    EXPECT_EQ (audition.whyAuditionsAreSilent().cause, SoundBlock::Cause::noSynthOutput);
    *rig.opens = true;
    audition.prepareSynthForAudition();
    rig.work();
    EXPECT_EQ (rig.sound(), Sound::ready);
    EXPECT_FALSE (audition.whyAuditionsAreSilent().blocks());
    EXPECT_FALSE (audition.whySynthIsSilent().blocks());
}

TEST (MasterBuiltInSound, aSynthesiserWithoutAnAudioOutputIsRefusedByTheRemoteCommandsWithItsReason)
{
    // A plug-in whose host runs its audio, and a synthesiser that finds no
    // audio output of its own: nothing set_output, play or get_state says
    // may read as sound.
    Rig rig;
    auto& p = *rig.processor;
    auto& audition = p.audition();
    const auto file = rig.home.home().getChildFile ("beats.mid");
    ASSERT_TRUE (corvane::test::writeBeatsFile (file, 4));
    audition.setAuditionOutputTarget (2, false);

    // set_output waits for the synthesiser's open, then refuses with the
    // reason and leaves the output as it was.
    auto chosen = p.remote().remoteSetOutput ("systemSynth");
    EXPECT_TRUE (chosen.notReady) << chosen.error;
    rig.work();
    chosen = p.remote().remoteSetOutput ("systemSynth");
    const auto words = soundBlockEnglishMessage (audition.whySynthIsSilent());
    ASSERT_TRUE (words.startsWith ("No sound: the built-in synth")) << words;
    EXPECT_FALSE (chosen.ok);
    EXPECT_FALSE (chosen.notReady);
    EXPECT_EQ (chosen.error, words);
    EXPECT_EQ (audition.getAuditionOutputTarget(), 2);

    // Chosen in the window all the same: play is refused with the reason
    // and nothing starts; get_state says why. (The window's own press
    // starts and asks the synthesiser to open again: its tests see that.)
    audition.setAuditionOutputTarget (0, false);
    rig.work();
    auto played = p.remote().remotePlayFile (file);
    EXPECT_FALSE (played.ok);
    EXPECT_EQ (played.error, words);
    EXPECT_FALSE (p.remote().getRemoteTarget().getPlaybackState().active);
    const auto state = RemoteStateSnapshot::build (p.remote().getRemoteTarget());
    EXPECT_EQ (state.state["audition"]["status"].toString(), words);
    EXPECT_FALSE ((bool) state.state["audition"]["playing"]);

    // An audio output appears: a later play asks the synthesiser again,
    // waits for it, and plays.
    *rig.opens = true;
    rig.clockOffset->store (MasterSavedState::hostStateWaitMs + LoopbackCommandServer::notReadyHoldMs);
    played = p.remote().remotePlayFile (file);
    EXPECT_TRUE (played.notReady) << played.error;
    rig.work();
    played = p.remote().remotePlayFile (file);
    EXPECT_TRUE (played.ok) << played.error;
    EXPECT_EQ (played.route, "internalGM");
    EXPECT_EQ (RemoteStateSnapshot::build (p.remote().getRemoteTarget()).state["audition"]["status"].toString(), "");
}

TEST (MasterBuiltInSound, withoutARunningAudioDeviceAuditionsAndRemoteLaunchesAreRefusedInTheWindowsWords)
{
    Rig rig;
    auto& p = *rig.processor;
    auto& audition = p.audition();
    const auto file = rig.home.home().getChildFile ("beats.mid");
    ASSERT_TRUE (corvane::test::writeBeatsFile (file, 4));
    auto device = std::make_shared<SoundBlock> (SoundBlock { SoundBlock::Cause::noAudioDevice, true, "JACK: no server running" });
    audition.setAudioDeviceCheck ([device] { return *device; });
    std::vector<AuditionRefusal> told;
    p.notifications().onAuditionRefused = [&told] (AuditionRefusal r) { told.push_back (r); };
    const auto words = soundBlockEnglishMessage (*device);
    ASSERT_TRUE (words.startsWith ("No sound: the audio server (JACK) is not running")) << words;

    for (const int target : { 0, 2 })
    {
        audition.setAuditionOutputTarget (target, false);
        EXPECT_FALSE (audition.auditionFile (file.getFullPathName(), nullptr, 0.0, nullptr, nullptr, false, 0, 120.0,
                                             false, 0, nullptr))
            << target;
        EXPECT_EQ (audition.getLastRefusal(), AuditionRefusal::noAudioDevice) << target;
        const auto remote = p.remote().remotePlayFile (file);
        EXPECT_FALSE (remote.ok) << target << ": not \"ok via InternalGM\"";
        EXPECT_EQ (remote.error, words) << target;
        EXPECT_FALSE (p.remote().getRemoteTarget().getPlaybackState().active) << target << ": get_state says nothing plays";
    }
    EXPECT_EQ (told, std::vector<AuditionRefusal> (4, AuditionRefusal::noAudioDevice));

    // The stack's remote launch, as the window's own grid, says so too; a
    // stop is still a stop.
    auto& target = p.remote().getRemoteTarget();
    for (const auto* scope : { "cell", "column", "all" })
    {
        const auto launch = RemoteDispatchers::stackLaunch (target, scope, 0, 0);
        EXPECT_FALSE (launch.ok) << scope;
        EXPECT_EQ (launch.error, words) << scope;
    }
    EXPECT_TRUE (RemoteDispatchers::stackLaunch (target, "stop", 0, 0).ok);
    EXPECT_FALSE (p.stack().isStackPlaybackActive());
    EXPECT_FALSE (p.stack().getStackEngine().hasPendingStackLaunch());

    // With a device running and a synthesiser that opens, it plays (the
    // play waits for the open).
    *device = {};
    *rig.opens = true;
    audition.setAuditionOutputTarget (0, false);
    EXPECT_TRUE (askUntilReady ([&] {
                     rig.work();
                     return p.remote().remotePlayFile (file);
                 }).ok);
    EXPECT_EQ (audition.getLastRefusal(), AuditionRefusal::none);
    EXPECT_TRUE (RemoteDispatchers::stackLaunch (target, "all", 0, 0).ok);
    p.notifications().onAuditionRefused = nullptr;
}
} // namespace MasterBuiltInSoundTest
