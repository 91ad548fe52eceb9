// The built Receiver bundle next to a Radude processor, run the way a host
// that processes tracks in parallel runs them: once per audio cycle each, in
// an order that changes from cycle to cycle, cycles a block's duration
// apart. Live notes sent through the Receiver keep their lengths.

#include "BundleTestSupport.h"

#include "master/audition/MasterAudition.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/routing/MasterRouting.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

namespace receiver_bundle_live_timing_test
{
constexpr double sampleRate = 48000.0;
constexpr int block = 2048;   // 42.7 ms: the order within a cycle is plain however loaded the machine

struct Note
{
    int pitch, onCycle, offCycle;
};

TEST (ReceiverBundleLiveTiming, LiveNotesKeepTheirLengthsWhicheverPluginTheHostRunsFirst)
{
    auto receiver = corvane::test::apps::loadBundle (CORVANERECEIVER_VST3_PATH, sampleRate, block);
    ASSERT_NE (receiver, nullptr);
    receiver->enableAllBuses();
    receiver->prepareToPlay (sampleRate, block);

    auto radude = std::make_unique<CorvaneMasterProcessor>();
    radude->audition().setAuditionOutputTarget (1, false);
    radude->prepareToPlay (sampleRate, block);
    radude->routing().runAdoptionTick();
    const auto receivers = radude->routing().listAuditionReceivers();
    ASSERT_EQ (receivers.size(), 1u);
    radude->routing().setAuditionReceiverUuid (receivers[0].uuid);

    // Every combination of which plug-in runs first in the cycle of a note's
    // start and in that of its end.
    const Note notes[] = { { 60, 3, 9 }, { 62, 11, 17 }, { 64, 19, 25 }, { 65, 27, 33 } };
    const std::map<int, bool> radudeFirstIn = { { 3, true }, { 9, false }, { 11, false }, { 17, true },
                                                { 19, true }, { 25, true }, { 27, false }, { 33, false } };

    std::map<int, juce::int64> onAt, offAt;   // pitch -> sample of the Receiver's output since cycle 0
    juce::AudioBuffer<float> radudeAudio (2, block), receiverAudio (juce::jmax (2, receiver->getTotalNumOutputChannels()), block);
    for (int cycle = 0; cycle < 38; ++cycle)
    {
        const auto cycleBegan = juce::Time::getMillisecondCounterHiRes();
        for (const auto& n : notes)
        {
            if (n.onCycle == cycle)
            {
                ASSERT_TRUE (radude->audition().pushLiveEvent (0x90, (juce::uint8) n.pitch, 100));
            }
            if (n.offCycle == cycle)
            {
                ASSERT_TRUE (radude->audition().pushLiveEvent (0x80, (juce::uint8) n.pitch, 0));
            }
        }
        auto radudeBlock = [&]
        {
            juce::MidiBuffer midi;
            radude->processBlock (radudeAudio, midi);
        };
        auto receiverBlock = [&]
        {
            juce::MidiBuffer midi;
            receiver->processBlock (receiverAudio, midi);
            for (const auto m : midi)
            {
                const auto message = m.getMessage();
                const auto sample = (juce::int64) cycle * block + m.samplePosition;
                if (message.isNoteOn())
                    onAt.emplace (message.getNoteNumber(), sample);
                else if (message.isNoteOff())
                    offAt.emplace (message.getNoteNumber(), sample);
            }
        };
        const auto order = radudeFirstIn.find (cycle);
        if (order == radudeFirstIn.end() ? cycle % 2 == 0 : order->second)
        {
            radudeBlock();
            receiverBlock();
        }
        else
        {
            receiverBlock();
            radudeBlock();
        }
        // The next cycle begins a block's duration after this one began.
        while (juce::Time::getMillisecondCounterHiRes() < cycleBegan + block * 1000.0 / sampleRate)
            juce::Thread::sleep (1);
    }

    juce::int64 latency = -1;
    for (const auto& n : notes)
    {
        ASSERT_EQ (onAt.count (n.pitch), 1u) << n.pitch;
        ASSERT_EQ (offAt.count (n.pitch), 1u) << n.pitch;
        EXPECT_EQ (offAt[n.pitch] - onAt[n.pitch], (juce::int64) (n.offCycle - n.onCycle) * block)
            << "note " << n.pitch << " lost or gained a block";
        const auto noteLatency = onAt[n.pitch] - (juce::int64) n.onCycle * block;
        if (latency < 0)
            latency = noteLatency;
        EXPECT_EQ (noteLatency, latency) << "note " << n.pitch << " started later than the others";
    }
    EXPECT_EQ (latency, block) << "a note written in one cycle plays in the next";

    receiver->releaseResources();
    receiver.reset();
    radude.reset();
}
} // namespace receiver_bundle_live_timing_test
