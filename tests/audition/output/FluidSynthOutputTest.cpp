// The built-in synthesiser on a real JACK server (the dummy backend, started
// and stopped by the test): it plays into the server's playback ports, where
// a listener hears it, and when the server stops it notices and looks again.
// Without a server the JACK route says why, and nothing is started.

#include "audition/output/FluidSynthOutput.h"
#include "audition/output/SynthTestSupport.h"

#include "support/JackDummyServer.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace FluidSynthOutputTest
{
using corvane::test::synth::ReadyMidiService;
using corvane::test::synth::waitFor;

FluidSynthOutput::Routes jackOnly() { return { true, false }; }

juce::MidiBuffer chord (bool on)
{
    juce::MidiBuffer block;
    for (int note : { 60, 64, 67 })
        block.addEvent (on ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, note),
                        0);
    return block;
}

// FluidSynth's silence is noise near 1e-6; a chord at velocity 100 peaks
// near 0.1 at the synthesiser's gain.
constexpr float silence = 1.0e-4f;
constexpr float heard = 1.0e-2f;

TEST (FluidSynthOutput, intoARunningJackServerItIsHeardOnThePlaybackPortsAndLooksAgainWhenTheServerStops)
{
    corvane::test::ScopedTestHome home;
    corvane::test::JackDummyServer server (home.home());
    ASSERT_TRUE (server.started()) << "jackd (installed by scripts/corvane) did not start:\n" << server.log();
    ReadyMidiService service;
    corvane::test::ScopedLogCapture log;

    SystemSynthEngine engine (std::make_unique<FluidSynthOutput> (FluidSynthRenderer::defaultSoundFont(), jackOnly()));
    engine.requestOpen();
    ASSERT_TRUE (waitFor ([&] { return engine.isReady() || engine.hasOpenFailed(); }, 20000));
    ASSERT_TRUE (engine.isReady()) << juce::StringArray (log.lines().data(), (int) log.lines().size()).joinIntoString ("\n");
    EXPECT_TRUE (log.contains ("[SystemSynth] Output: JACK client \"Corvane GM Synth\" at 48000 Hz, playing into "
                               "system:playback_1, system:playback_2"));

    corvane::test::JackPlaybackListener listener (server);
    ASSERT_TRUE (listener.isOpen());
    EXPECT_EQ (listener.listenToPlayback(),
               juce::StringArray ("system:playback_1 <- Corvane GM Synth:left",
                                  "system:playback_2 <- Corvane GM Synth:right"));
    ASSERT_TRUE (waitFor ([&] { return listener.framesHeard() >= 48000 / 4; }));
    EXPECT_LT (listener.peak(), silence) << "nothing plays before a note";

    engine.postRenderBuffer (chord (true));
    EXPECT_TRUE (waitFor ([&] { return listener.peak() > heard; })) << "peak " << listener.peak();
    engine.postRenderBuffer (chord (false));

    // jackd stops (the studio closes): the engine finds its output gone,
    // and with no other way out it says so instead of holding auditions.
    server.stop();
    EXPECT_TRUE (waitFor ([&] { return engine.hasOpenFailed(); }, 20000));
    EXPECT_TRUE (log.contains ("[SystemSynth] Output went away: Corvane GM Synth; opening it again"));
    EXPECT_FALSE (engine.isReady());
}

TEST (FluidSynthOutput, withoutAJackServerTheJackRouteSaysSoAndTheSynthesiserIsNamedAsNotOpening)
{
    // The test main points JACK at a server nobody runs, and forbids
    // starting one: the open must not start jackd either.
    ReadyMidiService service;
    corvane::test::ScopedLogCapture log;
    SystemSynthEngine engine (std::make_unique<FluidSynthOutput> (FluidSynthRenderer::defaultSoundFont(), jackOnly()));
    engine.requestOpen();
    ASSERT_TRUE (waitFor ([&] { return engine.hasOpenFailed(); }, 20000));
    EXPECT_TRUE (log.contains ("[SystemSynth] No audio output for the synthesiser: JACK: no server running; "
                               "ALSA default: not tried"));
    EXPECT_TRUE (log.contains ("[SystemSynth] Corvane GM Synth would not open: JACK: no server running; "
                               "ALSA default: not tried"));
    EXPECT_FALSE (log.contains ("Wavetable")) << "this build names what it tried, no synthesiser of another system";
    const auto failure = engine.getOpenFailure();
    EXPECT_EQ (failure.cause, SoundBlock::Cause::noSynthOutput);
    EXPECT_TRUE (failure.audioServerMissing) << "the window tells the user to start the audio server";
    EXPECT_EQ (failure.detail, "JACK: no server running; ALSA default: not tried");

    // Without its SoundFont there is no synthesiser to list, and that is
    // known before anything is opened; an installed one is no failure
    // until an open says so.
    corvane::test::ScopedLogCapture second;
    SystemSynthEngine fontless (std::make_unique<FluidSynthOutput> (juce::File ("/nonexistent.sf2"), jackOnly()));
    EXPECT_EQ (fontless.getOpenFailure().cause, SoundBlock::Cause::noSoundFont) << "from the start";
    EXPECT_EQ (fontless.getOpenFailure().detail, "no SoundFont at /nonexistent.sf2");
    EXPECT_FALSE (SystemSynthEngine (std::make_unique<FluidSynthOutput> (FluidSynthRenderer::defaultSoundFont(), jackOnly()))
                      .getOpenFailure()
                      .blocks());
    fontless.requestOpen();
    ASSERT_TRUE (waitFor ([&] { return fontless.hasOpenFailed(); }, 20000));
    EXPECT_TRUE (second.contains ("[SystemSynth] Corvane GM Synth not found (no SoundFont at /nonexistent.sf2). MIDI outputs: "));
    EXPECT_EQ (fontless.getOpenFailure().cause, SoundBlock::Cause::noSoundFont);
}
} // namespace FluidSynthOutputTest
