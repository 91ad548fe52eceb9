// The built Receiver bundle, loaded as a DAW loads it, next to a Radude
// processor in the same process: the Radude adopts it, stages a clip on it,
// activates the clip once acknowledged, and the bundle plays the clip's notes.

#include "BundleTestSupport.h"

#include "audition/AuditionClip.h"
#include "master/audition/MasterAudition.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/routing/MasterRouting.h"
#include "master/routing/RegistryHandle.h"
#include "registry/SessionRegistry.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// A transport that is always playing and whose position is one number, ppq. The test moves it
// between blocks, so no real time passes for the host clock.
class MovingPlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setPpqPosition (ppq);
        info.setBpm (120.0);
        info.setTimeSignature (TimeSignature { 4, 4 });
        // At 120 BPM and 48000 Hz a quarter note is 24000 samples, so ppq 16 reports sample
        // 384000. The factor must change with the tempo or the prepared rate.
        info.setTimeInSamples ((juce::int64) (ppq * 24000.0));
        return info;
    }

    double ppq = 16.0;
};

bool waitUntil (const std::function<bool()>& condition, int timeoutMs)
{
    // The condition is tested before the first sleep, so one that already holds returns at once.
    // Only the requested sleeps are counted, so the real wait can exceed timeoutMs.
    for (int waited = 0; waited <= timeoutMs; waited += 5)
    {
        if (condition())
            return true;
        juce::Thread::sleep (5);
    }
    return false;
}
} // namespace

TEST (ReceiverBundle, PlaysAClipStagedAndActivatedByARadude)
{
    auto receiver = corvane::test::apps::loadBundle (CORVANERECEIVER_VST3_PATH);
    ASSERT_NE (receiver, nullptr);
    receiver->enableAllBuses();
    receiver->prepareToPlay (48000.0, 512);   // claims its slot

    auto radude = std::make_unique<CorvaneMasterProcessor>();
    radude->routing().runAdoptionTick();
    const auto receivers = radude->routing().listAuditionReceivers();
    ASSERT_EQ (receivers.size(), 1u);
    radude->audition().setAuditionOutputTarget (1, false);
    radude->routing().setAuditionReceiverUuid (receivers[0].uuid);

    AuditionClip clip;
    clip.lengthBeats = 4.0;
    clip.launchMode = AuditionClip::Bar;
    clip.events.push_back ({ 0.0, juce::MidiMessage::noteOn (4, 62, (juce::uint8) 77) });
    clip.events.push_back ({ 1.0, juce::MidiMessage::noteOff (4, 62, (juce::uint8) 0) });
    ASSERT_TRUE (radude->routing().stageClipOnReceiver (clip, false));
    const auto generation = (juce::int64) radude->routing().getStagedReceiverGeneration();

    auto& registry = *radude->registry().getSessionRegistry();
    const int slot = receivers[0].slot;
    // The loaded generation must match the staged one before activation. No audio block has run
    // yet, so this wait depends on work done outside processBlock.
    ASSERT_TRUE (waitUntil ([&] { return registry.getCommandGenerationsRealTime (slot).loaded == generation; }, 2000));
    radude->routing().activateReceiverClip (false);
    ASSERT_EQ (registry.getCommandGenerationsRealTime (slot).active, generation);

    MovingPlayHead head;
    receiver->setPlayHead (&head);
    bool heard = false;
    juce::AudioBuffer<float> audio (juce::jmax (2, receiver->getTotalNumOutputChannels()), 512);
    // Each block advances 512 / 48000 * 2 = 0.0213 beats. The limit of 400 blocks covers about 8.5
    // beats, enough to pass two bar lines for the Bar launch.
    for (int block = 0; block < 400 && ! heard; ++block, head.ppq += 512.0 / 48000.0 * 2.0)
    {
        juce::MidiBuffer midi;
        receiver->processBlock (audio, midi);
        for (const auto m : midi)
            heard = heard || (m.getMessage().isNoteOn() && m.getMessage().getNoteNumber() == 62);
    }
    EXPECT_TRUE (heard);

    // The play head is a local destroyed before the receiver, so the pointer is cleared first.
    receiver->setPlayHead (nullptr);
    radude->routing().stopReceiverClip();
    receiver->releaseResources();
    receiver.reset();
    radude.reset();
}
