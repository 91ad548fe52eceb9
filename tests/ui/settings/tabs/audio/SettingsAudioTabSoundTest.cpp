// The Audio tab's test chord as a user with a JACK server hears it: the
// real built-in synthesiser on a JACK dummy server the test starts, and a
// listener on the server's playback ports.

#include "master/JackSoundRig.h"

#include "ui/settings/tabs/audio/SettingsAudioTab.h"

#include <gtest/gtest.h>

namespace settings_audio_tab_sound_test
{
using namespace corvane::test::master;

TEST (AudioTabSound, ThePlayButtonsChordIsHeardOnTheJackServersPlaybackPorts)
{
    JackSoundRig rig;
    ASSERT_TRUE (rig.server.started()) << "jackd (installed by scripts/corvane) did not start:\n" << rig.server.log();
    SettingsAudioTab::DeviceChoices choices;
    SettingsAudioTab tab (*rig.processor, [] { return (juce::AudioDeviceManager*) nullptr; }, &choices);
    tab.setSize (760, tab.getContentHeight());

    tab.getTestButton().triggerClick();
    deliverPendingMessages();
    ASSERT_TRUE (rig.processor->audition().isSynthTestActive());
    EXPECT_TRUE (rig.playUntil ([&] { return rig.peak() > jackHeardLevel; })) << "peak " << rig.peak();
    EXPECT_EQ (rig.playback, juce::StringArray ("system:playback_1 <- Corvane GM Synth:left",
                                                "system:playback_2 <- Corvane GM Synth:right"));
    tab.getTestButton().triggerClick();
    deliverPendingMessages();
    EXPECT_FALSE (rig.processor->audition().isSynthTestActive());
}
} // namespace settings_audio_tab_sound_test
