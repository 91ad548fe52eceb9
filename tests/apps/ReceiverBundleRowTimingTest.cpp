// The built Receiver bundle playing a stack row of a Radude processor, the
// way a DAW runs both: the host reports each block's position rounded to a
// tick of its own (Ardour: 1,920 to the quarter note, 12.5 samples here).
// A harp line whose notes end where the next ones begin reaches the
// Receiver's track with one note-off per note-on and every note on its
// sample.

#include "BundleTestSupport.h"

#include "master/CorvaneMasterProcessor.h"
#include "master/routing/MasterRouting.h"
#include "master/stack/MasterStack.h"
#include "foundation/CorvaneSettings.h"
#include "support/FakePlayHead.h"
#include "support/MidiTestFiles.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace receiver_bundle_row_timing_test
{
constexpr double sampleRate = 48000.0;
constexpr int block = 512;
constexpr int samplesPerSixteenth = 6000;   // 120 BPM

/** Sixteenths over a bar, each ending where the next begins; pitches repeat
    next to each other and across the loop's end. */
juce::File writeHarpLine (const juce::File& file)
{
    const int pitches[] = { 48, 55, 60, 60, 64, 67, 64, 60, 55, 55, 52, 48, 50, 57, 62, 48 };
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    track.addEvent (juce::MidiMessage::programChange (1, 46), 0.0);
    for (int i = 0; i < 16; ++i)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, pitches[i], (juce::uint8) 90), i * 120.0);
        track.addEvent (juce::MidiMessage::noteOff (1, pitches[i]), (i + 1) * 120.0);
    }
    track.updateMatchedPairs();
    EXPECT_TRUE (corvane::test::writeTrackFile (file, track));
    return file;
}

TEST (ReceiverBundleRowTiming, AStackRowThroughAReceiverEndsEveryNoteOnceAndOnItsSample)
{
    corvane::test::ScopedTestHome home;   // one registry for both plug-ins
    auto receiver = corvane::test::apps::loadBundle (CORVANERECEIVER_VST3_PATH, sampleRate, block);
    ASSERT_NE (receiver, nullptr);
    receiver->enableAllBuses();
    corvane::test::FakePlayHead receiverHead, radudeHead;
    receiver->setPlayHead (&receiverHead);
    receiver->prepareToPlay (sampleRate, block);

    // Launches wait for the next bar of the host, as a producer's would.
    CorvaneSettings().setDawSyncEnabled (true);
    CorvaneSettings().setPlaybackQuantization ("bar");
    auto radude = std::make_unique<CorvaneMasterProcessor>();
    radude->setPlayHead (&radudeHead);
    radude->audition().setAuditionOutputTarget (2, false);
    radude->prepareToPlay (sampleRate, block);
    radude->routing().runAdoptionTick();
    const auto receivers = radude->routing().listAuditionReceivers();
    ASSERT_EQ (receivers.size(), 1u);
    ASSERT_TRUE (radude->routing().setStackRowReceiver (2, receivers[0].uuid));

    const auto harp = writeHarpLine (home.home().getChildFile ("Harp Line.mid"));
    ASSERT_EQ (radude->stack().loadStackCellFromFile (2, 0, harp, 0, 120, {}, 0.0, 0.0), 0);

    // Sixteen bars; the host's position is rounded to its tick in every block.
    juce::AudioBuffer<float> radudeAudio (2, block), receiverAudio (juce::jmax (2, receiver->getTotalNumOutputChannels()), block);
    const int cycles = (int) (64.0 * 24000.0 / block);
    std::map<std::pair<int, int>, int> sounding;   // (channel, pitch) -> notes on
    int ons = 0, offs = 0;
    std::vector<std::string> faults;
    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        const double exact = (double) cycle * block / 24000.0;
        const double reported = std::round (exact * 1920.0) / 1920.0;
        radudeHead.set (true, reported);
        receiverHead.set (true, reported);
        juce::MidiBuffer radudeMidi, receiverMidi;
        radude->processBlock (radudeAudio, radudeMidi);
        receiver->processBlock (receiverAudio, receiverMidi);
        if (cycle == 4)
            radude->stack().playStackCell (2, 0);   // starts on the next bar
        for (const auto m : receiverMidi)
        {
            const auto message = m.getMessage();
            if (! message.isNoteOnOrOff())
                continue;
            const auto at = (juce::int64) cycle * block + m.samplePosition;
            const auto key = std::make_pair (message.getChannel(), message.getNoteNumber());
            if (at % samplesPerSixteenth != 0)
                faults.push_back ("note " + std::to_string (key.second) + " at sample " + std::to_string (at)
                                  + ", off the sixteenths");
            if (message.isNoteOn())
            {
                ++ons;
                if (sounding[key] > 0)
                    faults.push_back ("note " + std::to_string (key.second) + " began at " + std::to_string (at)
                                      + " before the one before it ended");
                ++sounding[key];
            }
            else
            {
                ++offs;
                if (sounding[key] == 0)
                    faults.push_back ("a note-off of " + std::to_string (key.second) + " at " + std::to_string (at)
                                      + " for no note");
                else
                    --sounding[key];
            }
        }
    }
    EXPECT_TRUE (faults.empty()) << faults.size() << " faults, the first: " << faults.front();
    EXPECT_EQ (ons, 16 * 15) << "fifteen bars after the first";
    EXPECT_EQ (offs, ons - 1) << "the last note sounds on";

    receiver->releaseResources();
    receiver.reset();
    radude.reset();
}
} // namespace receiver_bundle_row_timing_test
