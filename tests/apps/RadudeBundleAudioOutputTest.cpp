// The built Radude bundle in a host, sending to a Receiver or to its own
// track: it leaves the machine's default audio output alone. The test gives
// ALSA a configuration of its own whose default output is a file, so that
// opening it is seen (and no sound card is ever touched).

#include "BundleTestSupport.h"
#include "support/MessagePump.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace radude_bundle_audio_output_test
{
/** While it lives, ALSA reads only its configuration, whose default output
    is a null device that creates `written` when it is opened for playing.
    ALSA reads the variable again on every open, so this holds even when
    another test of the process used ALSA before. */
struct DefaultOutputIntoAFile
{
    explicit DefaultOutputIntoAFile (const juce::File& folder)
        : written (folder.getChildFile ("default-output.raw")), config (folder.getChildFile ("alsa.conf"))
    {
        config.replaceWithText ("pcm.!default { type file slave.pcm { type null } file \"" + written.getFullPathName()
                                + "\" format \"raw\" }\n");
        if (const char* old = std::getenv ("ALSA_CONFIG_PATH"))
            previous = old;
        ::setenv ("ALSA_CONFIG_PATH", config.getFullPathName().toRawUTF8(), 1);
    }
    ~DefaultOutputIntoAFile()
    {
        if (previous.has_value())
            ::setenv ("ALSA_CONFIG_PATH", previous->c_str(), 1);
        else
            ::unsetenv ("ALSA_CONFIG_PATH");
    }

    const juce::File written, config;
    std::optional<std::string> previous;
};

/** Opens and closes the default output as any program would. */
bool openDefaultOutput()
{
    std::unique_ptr<juce::AudioIODeviceType> alsa (juce::AudioIODeviceType::createAudioIODeviceType_ALSA());
    if (alsa == nullptr)
        return false;
    alsa->scanForDevices();
    const auto names = alsa->getDeviceNames (false);
    if (names.isEmpty())
        return false;
    std::unique_ptr<juce::AudioIODevice> device (alsa->createDevice (names[alsa->getDefaultDeviceIndex (false)], {}));
    if (device == nullptr)
        return false;
    juce::BigInteger stereo;
    stereo.setRange (0, 2, true);
    const bool opened = device->open ({}, stereo, 48000.0, 512).isEmpty();
    device->close();
    return opened;
}

juce::MemoryBlock hostStateWithOutput (int target)
{
    juce::ValueTree tree ("CorvaneMaster");
    tree.setProperty ("unifiedOutputMode", target, nullptr);
    tree.setProperty ("formatVersion", 12, nullptr);
    return corvane::test::apps::hostStateFor (corvane::test::apps::radudeBlob (tree));
}

/** Blocks with messages delivered in between, as a host's audio and message
    threads would run them, for about `ms` or until the output was opened.
    A plug-in that opens its synthesiser at prepare has done so well within
    this time (its MIDI service is made on the message thread first). */
void runBlocks (juce::AudioPluginInstance& plugin, int ms, const juce::File& written)
{
    juce::AudioBuffer<float> audio (juce::jmax (2, plugin.getTotalNumOutputChannels()), 512);
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (juce::Time::getMillisecondCounter() < end && ! written.existsAsFile())
    {
        juce::MidiBuffer midi;
        plugin.processBlock (audio, midi);
        corvane::test::deliverPendingMessages();
        juce::Thread::sleep (10);
    }
}

TEST (RadudeBundleAudioOutput, aRadudeThatSendsToAReceiverOrItsTrackNeverOpensTheDefaultAudioOutput)
{
    corvane::test::ScopedTestHome home;
    const DefaultOutputIntoAFile output (home.home());
    const auto& written = output.written;

    // The file shows an open: opening the output from here writes it.
    ASSERT_TRUE (openDefaultOutput());
    ASSERT_TRUE (written.existsAsFile());
    ASSERT_TRUE (written.deleteFile());

    for (const int target : { 1, 2 })
    {
        written.deleteFile();
        auto radude = corvane::test::apps::loadBundle (CORVANERADUDE_VST3_PATH);
        ASSERT_NE (radude, nullptr);

        // A project that opens: the state, prepare, play for a while, and
        // the release and prepare hosts do around a change of settings.
        const auto state = hostStateWithOutput (target);
        radude->setStateInformation (state.getData(), (int) state.getSize());
        radude->prepareToPlay (48000.0, 512);
        runBlocks (*radude, 3000, written);
        radude->releaseResources();
        radude->prepareToPlay (48000.0, 512);
        runBlocks (*radude, 500, written);
        radude->releaseResources();
        radude.reset();

        EXPECT_FALSE (written.existsAsFile()) << "output target " << target;
    }
}
} // namespace radude_bundle_audio_output_test
