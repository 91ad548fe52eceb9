// The stack's clock: the tempo its rows play at in the standalone program
// (the set's), in a host that gives a tempo (the host's, playing or
// stopped) and in one that gives none (the set's); and a playing stack whose
// audio device goes away.

#include "master/audio/ProcessorAudioState.h"
#include "master/audition/MasterAudition.h"
#include "master/FakeSynthOutput.h"
#include "master/LibraryTestSupport.h"
#include "master/MasterProcessorTestSupport.h"
#include "master/stack/MasterStack.h"

#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <optional>

namespace MasterStackClockTest
{
using namespace corvane::test::master;

/** JUCE tells a standalone application by its application factory being
    set; a processor made meanwhile takes itself for the standalone program. */
struct StandaloneApplication
{
    StandaloneApplication() { juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; }; }
    ~StandaloneApplication() { juce::JUCEApplicationBase::createInstance = nullptr; }
};

/** One bar of quarter notes on channel 1 with the file's own tempo. */
juce::File writeQuarterNotes (const juce::File& file, double bpm)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent ((int) std::lround (60000000.0 / bpm)), 0.0);
    for (int i = 0; i < 4; ++i)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, 60 + i, (juce::uint8) 100), i * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60 + i), i * 480.0 + 240.0);
    }
    track.updateMatchedPairs();
    writeTrackFile (file, track);
    return file;
}

constexpr int blockLength = 480;
constexpr double sampleRate = 48000.0;

struct ClockRig
{
    corvane::test::ScopedTestHome home;
    std::optional<StandaloneApplication> standalone;
    FakePlayHead playHead;
    std::unique_ptr<CorvaneMasterProcessor> processor;

    explicit ClockRig (bool asStandalone)
    {
        if (asStandalone)
            standalone.emplace();
        processor = std::make_unique<CorvaneMasterProcessor>();
        installSilentSynth (*processor);
        processor->audition().setAuditionOutputTarget (2, false);
        processor->prepareToPlay (sampleRate, blockLength);
    }
    ~ClockRig() { processor->setPlayHead (nullptr); }

    /** Loads a file of that tempo into column `column` of the bass row, as a
        file from the library with that tempo is loaded. */
    void load (int column, double bpm)
    {
        const auto file = writeQuarterNotes (home.home().getChildFile ("loop " + juce::String (column) + ".mid"), bpm);
        ASSERT_EQ (processor->stack().loadStackCellFromFile (1, column, file, 0, (int) std::lround (bpm), {}, 0.0, 0.0), 0);
    }

    /** Where the bass row's note-ons fall, in samples from the first block,
        over `blocks` blocks; `beforeBlock` sets the host's play head. */
    std::vector<int> onsets (int blocks, const std::function<void (int block)>& beforeBlock = {})
    {
        std::vector<int> at;
        for (int b = 0; b < blocks; ++b)
        {
            if (beforeBlock)
                beforeBlock (b);
            runBlock (*processor, blockLength);
            for (const auto e : processor->audioState().rowBuffers[1])
                if (e.getMessage().isNoteOn())
                    at.push_back (b * blockLength + e.samplePosition);
        }
        return at;
    }
};

TEST (MasterStackClock, theStackPlaysAtItsSetsTempoWithoutAHostAndAtTheHostsWithOne)
{
    struct Case
    {
        const char* what;
        bool standalone;
        std::vector<double> loadedTempi;   // column 0 first: the first cell sets the set's tempo
        enum Host { none, playing, stopped } host;
        double hostBpm;
        double expectedBpm;
    };
    const Case cases[] = {
        { "standalone, a 90 BPM loop", true, { 90.0 }, Case::none, 0.0, 90.0 },
        { "standalone, a 153 BPM loop", true, { 153.0 }, Case::none, 0.0, 153.0 },
        { "standalone, a 153 BPM loop added to a set begun at 90", true, { 90.0, 153.0 }, Case::none, 0.0, 90.0 },
        { "plug-in in a host playing at 100", false, { 90.0 }, Case::playing, 100.0, 100.0 },
        { "plug-in in a host stopped at 100", false, { 90.0 }, Case::stopped, 100.0, 100.0 },
        { "plug-in whose host gives no tempo", false, { 90.0 }, Case::none, 0.0, 90.0 },
    };
    for (const auto& c : cases)
    {
        ClockRig rig (c.standalone);
        if (c.host != Case::none)
            rig.processor->setPlayHead (&rig.playHead);
        for (size_t column = 0; column < c.loadedTempi.size(); ++column)
            rig.load ((int) column, c.loadedTempi[column]);
        double hostPpq = 0.0;
        auto hostBlock = [&] (int)
        {
            if (c.host == Case::none)
                return;
            rig.playHead.set (c.host == Case::playing, hostPpq, c.hostBpm);
            if (c.host == Case::playing)
                hostPpq += blockLength / sampleRate * c.hostBpm / 60.0;
        };
        // A block runs before the launch, as in a program that plays: the
        // stack's commands read the clock the audio thread last described.
        rig.onsets (1, hostBlock);
        // The cell last loaded plays.
        rig.processor->stack().playStackCell (1, (int) c.loadedTempi.size() - 1);

        const double samplesPerBeat = sampleRate * 60.0 / c.expectedBpm;
        const auto at = rig.onsets ((int) (9 * samplesPerBeat / blockLength), hostBlock);
        ASSERT_GE (at.size(), 8u) << c.what;
        for (size_t i = 1; i < at.size(); ++i)
            EXPECT_NEAR (at[i] - at[i - 1], samplesPerBeat, 1.0) << c.what << ", beat " << i;
    }
}

TEST (MasterStackClock, aStackWhoseAudioDeviceGoesAwayStopsAndWaitsForALaunchWhenSoundReturns)
{
    ClockRig rig (true);
    auto& p = *rig.processor;
    SoundBlock device;
    p.audition().setAudioDeviceCheck ([&device] { return device; });
    rig.load (0, 90.0);
    p.stack().playStackCell (1, 0);
    ASSERT_FALSE (rig.onsets (200).empty());
    p.stack().onStackFollowTimer();
    ASSERT_TRUE (p.stack().getStackPlaybackStatus()[1].audible) << "a running device leaves the stack playing";

    // The JACK server stops: nothing calls the processor any more.
    device.cause = SoundBlock::Cause::noAudioDevice;
    device.audioServerMissing = true;
    device.detail = "JACK: none; ALSA: none";
    corvane::test::ScopedLogCapture log;
    p.stack().onStackFollowTimer();
    EXPECT_EQ (p.stack().getStackEngine().getScope(), StackScope::stopped);
    EXPECT_FALSE (p.stack().getStackPlaybackStatus()[1].audible);
    EXPECT_FALSE (p.stack().isStackPlaybackActive());
    EXPECT_TRUE (log.contains ("MidiStack: stopped, no audio device runs (JACK: none; ALSA: none)"));

    // Sound returns (a new device prepares the processor): the stack stays
    // stopped, and plays again once launched.
    device = {};
    p.prepareToPlay (sampleRate, blockLength);
    p.stack().onStackFollowTimer();
    EXPECT_TRUE (rig.onsets (200).empty());
    p.stack().playStackCell (1, 0);
    EXPECT_FALSE (rig.onsets (200).empty());
}
} // namespace MasterStackClockTest
