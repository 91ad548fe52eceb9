// What a user with a JACK server hears from the Radude: the built-in
// synthesiser (the real one, FluidSynth with the GM SoundFont) plays an
// audition of a file into the server's playback ports. The server is a
// dummy one the test starts and stops; a listener on it hears the ports.

#include "master/JackSoundRig.h"


namespace MasterAuditionJackTest
{
using namespace corvane::test::master;

TEST (MasterAuditionJack, anAuditionOnTheBuiltInSynthesiserIsHeardOnTheServersPlaybackPorts)
{
    JackSoundRig rig;
    ASSERT_TRUE (rig.server.started()) << "jackd (installed by scripts/corvane) did not start:\n" << rig.server.log();
    auto& audition = rig.processor->audition();
    audition.setAuditionOutputTarget (0, false);

    // Chosen, the synthesiser opens; quiet while nothing plays.
    ASSERT_TRUE (rig.playUntil ([&] { return rig.listener != nullptr; }));
    rig.playUntil ([] { return false; }, 300);
    EXPECT_LT (rig.peak(), 1.0e-4f);

    // A note a beat for eight beats.
    const auto file = rig.home.home().getChildFile ("beats.mid");
    ASSERT_TRUE (writeBeatsFile (file, 8, 1, 60, 100, 400.0));
    ASSERT_TRUE (audition.auditionFile (file.getFullPathName(), nullptr, 0.0, nullptr, nullptr, false, 0, 120.0, false,
                                        0, nullptr));
    EXPECT_TRUE (rig.playUntil ([&] { return rig.peak() > jackHeardLevel; })) << "peak " << rig.peak();
    EXPECT_EQ (rig.playback, juce::StringArray ("system:playback_1 <- Corvane GM Synth:left",
                                                "system:playback_2 <- Corvane GM Synth:right"));
    audition.stopPlayback();
}
} // namespace MasterAuditionJackTest
